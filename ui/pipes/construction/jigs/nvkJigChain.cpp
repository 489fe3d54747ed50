/*
 * Finds, joins and cleans up the adapter parts that bridge a pipe's end and a connection. The
 * search fills a chain of new parts that are not yet in the drawing, so the caller must pass that
 * chain on: either to one of the two drop functions, which delete the parts and tell the user why,
 * or to the append function. Appending works by position: parts are joined where free ports
 * coincide, and the port still free at the pipe's end is handed back.
 */
#include "nvkJigChain.h"

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkPipeBaseJigger.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"

int nvkJigChainSearch(const nvkDbConnectedObject* pipe, int pipePort, AcDbObjectId target, int targetPort,
                      std::vector<nvkDbConnectedObject*>& chain, AcGePoint3d& pipeEnd, std::wstring& message)
{
    // The vector is emptied without deleting, so parts of an earlier search must have been dropped
    // or appended before this call.
    chain.clear();
    const NvkAnschluss* end = pipe ? pipe->getAnschluss(pipePort) : nullptr;
    if (!end) return 0;
    nvkDbConnectedObject* targetPart = nullptr;
    // A return of 0 here, or above for a missing port, leaves message as it was; only an
    // unsuccessful search writes a reason.
    if (acdbOpenObject(targetPart, target, AcDb::kForRead) != Acad::eOk) return 0;
    nvkChainParts parts;
    NvkAnschluss freeEnd;
    int freeEndNumber = -1;
    CString reason;
    AcDbObjectId set1, set2;
    const double z = pipe->objZeinh() > 0.0 ? pipe->objZeinh() : 1.0;
    // From the snapped connection towards the pipe: the chain ends where the pipe must end.
    const int found = findUebergaengeToPart(parts, &freeEnd, freeEndNumber, reason, z, targetPart, targetPort, *end,
                                            set1, set2, 0, 0, 0);
    targetPart->close();
    for (int i = 0; i < parts.length(); ++i) {
        auto* part = nvkDbConnectedObject::cast(parts[i]);
        // Parts go to the caller only when the search succeeded; after a failure, whatever it had
        // already produced is deleted here.
        if (part && found) chain.push_back(part);
        else delete parts[i];
    }
    if (!found) {
        message = reason.GetString();
        for (nvkDbConnectedObject* part : chain) delete part;
        chain.clear();
        return 0;
    }
    // A successful search without parts means that no adapter is needed, so the pipe keeps its
    // present end.
    pipeEnd = chain.empty() ? end->getPosition() : freeEnd.getPosition();
    return 1;
}

int nvkFreePortAt(AcDbObjectId part, const AcGePoint3d& point)
{
    nvkDbConnectedObject* object = nullptr;
    if (acdbOpenObject(object, part, AcDb::kForRead) != Acad::eOk) return -1;
    int found = -1;
    for (int i = 0; i < object->anschlussAnzahl(true) && found < 0; ++i) {
        // The tolerance is absolute, 1e-3 drawing units, and the lowest port number wins when
        // several free ports lie there.
        const NvkAnschluss* port = object->getAnschluss(i);
        if (port && !port->isConnected() && port->getPosition().distanceTo(point) <= 1e-3) found = i;
    }
    object->close();
    return found;
}

bool nvkJoinCoincidentPorts(AcDbObjectId a, AcDbObjectId b)
{
    nvkDbConnectedObject* first = nullptr;
    if (acdbOpenObject(first, a, AcDb::kForRead) != Acad::eOk) return false;
    // Positions are copied so that the first part can be closed before the second is opened and
    // the join runs on ids alone.
    std::vector<std::pair<int, AcGePoint3d>> ports;
    for (int i = 0; i < first->anschlussAnzahl(true); ++i) {
        const NvkAnschluss* port = first->getAnschluss(i);
        if (port && !port->isConnected()) ports.emplace_back(i, port->getPosition());
    }
    first->close();
    for (const auto& [index, position] : ports) {
        const int other = nvkFreePortAt(b, position);
        // The first coinciding pair ends the search, so one call joins at most one pair and
        // returns that join's result.
        if (other >= 0) return nvkJoinPorts(a, index, b, other);
    }
    return false;
}

void nvkDropChainNotFound(std::vector<nvkDbConnectedObject*>& chain, const std::wstring& reason)
{
    for (nvkDbConnectedObject* part : chain) delete part;
    chain.clear();
    nvkJigMessage(nvkTubeplanText(L"Es konnte kein Übergang zum gezeigten Anschluss gefunden werden.\nGrund:\n") +
                  reason);
}

void nvkDropChainPipeTooShort(std::vector<nvkDbConnectedObject*>& chain)
{
    for (nvkDbConnectedObject* part : chain) delete part;
    chain.clear();
    nvkJigMessage(L"Die Rohrleitung ist für die benötigten Übergänge zu kurz.");
}

void nvkAppendChain(const std::vector<nvkDbConnectedObject*>& chain, AcDbObjectId target, const AcGePoint3d& end,
                    AcDbObjectId& endPart, int& endPort)
{
    endPart = AcDbObjectId();
    endPort = -1;
    std::vector<AcDbObjectId> ids;
    for (nvkDbConnectedObject* part : chain) {
        const AcDbObjectId id = nvkAppendToModelSpace(part);
        if (!id.isNull()) ids.push_back(id);
    }
    // Every part joins the parts and the target whose ports lie on its own.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        nvkJoinCoincidentPorts(ids[i], target);
        // Starting at i + 1 visits each pair once: three parts give 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < ids.size(); ++j) nvkJoinCoincidentPorts(ids[i], ids[j]);
    }
    // This runs after the joins because connected ports no longer count as free, which leaves the
    // port meant for the pipe.
    for (const AcDbObjectId& id : ids) {
        const int port = nvkFreePortAt(id, end);
        if (port >= 0) {
            endPart = id;
            endPort = port;
            return;
        }
    }
}
