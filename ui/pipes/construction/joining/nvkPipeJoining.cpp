#include "nvkPipeJoining.h"

#include <memory>

#include "AcDbDatabase.h"
#include "CDialog.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "connectedObjectModifyFlags.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkPartCreation.h"
#include "nvkPartGathering.h"
#include "nvkPipePorts.h"
#include "nvkPipeConstructItems.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"

namespace {

constexpr std::size_t kMaxCandidates = 4;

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
    const double ownerPressure = [&] {
        const NvkAnschluss* port = owner->getAnschluss(data->connectionIndex);
        return port ? port->getSystemDruck() : 0.0;
    }();
    owner->close();
    // The shortest chain wins; the first of equal ones.
    std::size_t best = results.size();
    std::size_t bestCount = 9999;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i].found && results[i].parts.size() < bestCount) {
            best = i;
            bestCount = results[i].parts.size();
        }
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (i != best) deleteParts(results[i].parts);
    }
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
    chosen.parts.clear();
    if (ids.isEmpty()) return 0;
    AcDbObjectIdArray withOwner;
    withOwner.append(data->connectionOwner);
    for (int i = 0; i < ids.length(); ++i) withOwner.append(ids[i]);
    joinAmongEachOther(withOwner);
    connectedObjectModifyFlags flags;
    flags.bezug = 1;
    NvkBasisBauteilEditing::changePropsOnNeighboursEx(data->connectionOwner, flags, nullptr, nullptr, 1);

    auto* next = new nvkPipeConstructData(*data);
    next->repeatCounter = 0;
    next->setBasicData(data->constructItem, chosen.freeEnd, ids[ids.length() - 1], chosen.freeEndNumber,
                       data->axisPoint);
    next->startVec = chosen.freeEnd.getNormal();
    next->idList3.setLogicalLength(0);
    for (int i = 0; i < ids.length(); ++i) next->idList3.append(ids[i]);
    newData = next;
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
