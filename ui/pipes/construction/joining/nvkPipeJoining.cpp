/*
 * Joins a new part to the connection a construct step continues from, and moves the end of a
 * flexible pipe to meet a part. For each candidate connection an adapter chain is computed in
 * memory; the shortest is kept and the others are deleted. Its adapters go into the drawing, are
 * joined to the owner and each other, and new step data at the chain's free end is handed back.
 * The new part needs its row and position beforehand, because the chain is sought between its
 * connection and the owner's.
 */
#include "nvkPipeJoining.h"

#include <memory>

#include "AcDbDatabase.h"
#include "CDialog.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "connectedObjectModifyFlags.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkPartCreation.h"
#include "nvkPartGathering.h"
#include "nvkPipePorts.h"
#include "nvkPipeConstructItems.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"

namespace {

constexpr std::size_t kMaxCandidates = 4;

// The pointers in parts are plain and have no owner that frees them: until the adapters are
// appended to the drawing, a candidate that is dropped must go through deleteParts.
struct Candidate {
    int connection = -1;
    bool found = false;
    std::vector<AcDbEntity*> parts;
    NvkAnschluss freeEnd;
    int freeEndNumber = -1;
};

void deleteParts(std::vector<AcDbEntity*>& parts)
{
    for (AcDbEntity* part : parts) delete part;
    parts.clear();
}

// Every listed part joins its free ports to the free ports of the others that lie on them.
void joinAmongEachOther(const AcDbObjectIdArray& ids)
{
    for (int i = 0; i < ids.length(); ++i) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, ids[i], AcDb::kForWrite) != Acad::eOk) continue;
        AcDbObjectIdArray others;
        for (int j = 0; j < ids.length(); ++j) {
            if (j != i) others.append(ids[j]);
        }
        part->establishConnectionsFor(others);
        part->close();
    }
}

}  // namespace

// newData is non-null only when adapters were appended, so callers read a null one as "the part
// sits directly at the owner". joining is written only once a chain is chosen and otherwise keeps
// the caller's value.
int connectToPreviousPart(int& joining, nvk3dBaseConstructData*& newData, double unitFactor,
                          nvk3dBaseConstructData* data, std::vector<int> candidates, nvkDbConnectedObject* part)
{
    newData = nullptr;
    if (!data || !data->connected || data->connection.getVerbindungsTyp() == -1) return 1;
    if (candidates.size() > kMaxCandidates || !part) return 0;
    nvkDbConnectedObject* owner = nullptr;
    if (acdbOpenObject(owner, data->connectionOwner, AcDb::kForRead) != Acad::eOk) return 0;
    AcDbObjectId partsSet;
    if (const auto* base = nvkDbPipeBaseObject::cast(part)) partsSet = base->getPartsSetId();
    std::vector<Candidate> results;
    for (int connection : candidates) {
        Candidate candidate;
        candidate.connection = connection;
        nvkChainParts parts;
        CString reason;
        AcDbObjectId set1 = partsSet, set2 = partsSet;
        candidate.found = findUebergaengeBetweenParts(parts, &candidate.freeEnd, candidate.freeEndNumber, reason,
                                                      unitFactor, owner, data->connectionIndex, part, connection,
                                                      set1, set2, 0, 0, 0) != 0;
        for (int i = 0; i < parts.length(); ++i) candidate.parts.push_back(parts[i]);
        if (!candidate.found) deleteParts(candidate.parts);
        results.push_back(std::move(candidate));
    }
    // Read while the owner is still open, because the adapters get this pressure after it is
    // closed; 0 when the connection does not exist.
    const double ownerPressure = [&] {
        const NvkAnschluss* port = owner->getAnschluss(data->connectionIndex);
        return port ? port->getSystemDruck() : 0.0;
    }();
    owner->close();
    // The shortest chain wins; the first of equal ones.
    std::size_t best = results.size();
    std::size_t bestCount = 9999;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Chains of 2, 1 and 1 parts give index 1, since an equal count does not replace the best
        // so far. A direct fit has 0 parts and wins over a chain with adapters.
        if (results[i].found && results[i].parts.size() < bestCount) {
            best = i;
            bestCount = results[i].parts.size();
        }
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (i != best) deleteParts(results[i].parts);
    }
    // best still has its start value when no candidate was found. After a yes the step goes on
    // with joining unchanged and newData null.
    if (best == results.size()) {
        const std::wstring question = nvkTubeplanText(
            L"Es konnte kein Anschluss hergestellt werden.\nDie Verbindungen passen nicht. Trotzdem weiter zeichnen?");
        return AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
    }
    Candidate& chosen = results[best];
    joining = chosen.connection;
    if (chosen.parts.empty()) return 1;

    // The adapters go into the drawing in chain order, joined to the owner and each other.
    AcDbObjectIdArray ids;
    for (AcDbEntity* adapter : chosen.parts) {
        const AcDbObjectId id = nvkAppendToModelSpace(adapter);
        if (!id.isNull()) ids.append(id);
    }
    // Emptied without deleting: the appended adapters now belong to the drawing.
    chosen.parts.clear();
    if (ids.isEmpty()) return 0;
    AcDbObjectIdArray withOwner;
    // The owner is part of the list so that the first adapter is joined to it as well as to the
    // next adapter.
    withOwner.append(data->connectionOwner);
    for (int i = 0; i < ids.length(); ++i) withOwner.append(ids[i]);
    joinAmongEachOther(withOwner);
    connectedObjectModifyFlags flags;
    flags.bezug = 1;
    NvkBasisBauteilEditing::changePropsOnNeighboursEx(data->connectionOwner, flags, nullptr, nullptr, 1);

    auto* next = new nvkPipeConstructData(*data);
    next->repeatCounter = 0;
    // The last adapter in chain order carries the free end, so it becomes the connection owner of
    // the continued step.
    next->setBasicData(data->constructItem, chosen.freeEnd, ids[ids.length() - 1], chosen.freeEndNumber,
                       data->axisPoint);
    next->startVec = chosen.freeEnd.getNormal();
    // The copy can bring ids along from data's own list; only the adapters of this joining may
    // stay in it.
    next->idList3.setLogicalLength(0);
    for (int i = 0; i < ids.length(); ++i) next->idList3.append(ids[i]);
    newData = next;
    // Comes after next has taken its construct item and axis point from data.
    data->setBasicData(kItemSetByJoining, data);

    nvkGathered props;
    nvkGatherDisplayProps(props, data);
    AcDbObjectIdArray toColour = ids;
    setDisplayPropsOfParts(toColour, props.colour, props.layer, props.linetype, props.lineweight, ownerPressure);
    for (int i = 0; i < ids.length(); ++i) {
        nvkDbConnectedObject* adapter = nullptr;
        if (acdbOpenObject(adapter, ids[i], AcDb::kForWrite) != Acad::eOk) continue;
        nvkCarryPressure(adapter, ownerPressure);
        adapter->close();
    }
    return 1;
}

int nvkPullHoseEnd(nvkDbConnectedObject* part, int port, const AcGePoint3d& point)
{
    auto* hose = nvkDbFlexRohr::cast(part);
    if (!hose || (port != 0 && port != 1)) return 0;
    const NvkAnschluss* end = hose->getAnschluss(port);
    AcGePoint3dArray path = hose->getControlPoints();
    if (!end || path.length() < 2) return 0;
    const AcGeVector3d exit = end->getNormal();
    if (exit.isZeroLength()) return 0;
    const int at = port == 0 ? 0 : path.length() - 1;
    const AcGeVector3d n = exit.normal();
    // Only the part of the pull along the exit direction counts: with the end at (0,0,0), exit
    // (1,0,0) and point (50,20,0) the end moves to (50,0,0).
    const AcGePoint3d moved = path[at] + n * (point - path[at]).dotProduct(n);
    if (moved.isEqualTo(path[at])) return 1;
    // The last stretch keeps the hose's minimum length and still leaves its neighbour point
    // towards the end: a pull past it would turn the hose back on itself.
    const AcGePoint3d& neighbour = path[port == 0 ? 1 : path.length() - 2];
    const double z = hose->objZeinh() > 0.0 ? hose->objZeinh() : 1.0;
    // The projection turns negative when the moved end lies behind its neighbour, so this one test
    // refuses both a stretch that is too short and one that is reversed.
    if ((moved - neighbour).dotProduct(n) < nvkDbConnectedObject::kMinLengthInUnits * z) return 0;
    path[at] = moved;
    hose->setControlPoints(path);
    hose->recalcPath();
    return 1;
}

// An owner that is no flexible pipe is closed again unchanged and answered with 0, so callers can
// pass any previous part without checking its kind.
int nvkPullHoseEnd(AcDbObjectId owner, int port, const AcGePoint3d& point)
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, owner, AcDb::kForWrite) != Acad::eOk) return 0;
    const int pulled = nvkDbFlexRohr::cast(part) ? nvkPullHoseEnd(part, port, point) : 0;
    part->close();
    return pulled;
}
