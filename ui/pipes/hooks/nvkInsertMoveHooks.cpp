#include "nvkInsertMoveHooks.h"

#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "connectedObjectModifyFlags.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkBezug.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkFrameworkManager.h"
#include "nvkUebergangSearch.h"

namespace {

double unitFactorOf(AcDbDatabase* db)
{
    SolidbaseDbData* data = SolidbaseDbData::instance(db);
    return data ? data->zeinh() : 1.0;
}

// Chain parts that were made but are handed to nobody.
void deleteChain(nvkChainParts& parts)
{
    for (int i = 0; i < parts.length(); ++i) {
        if (parts[i] && parts[i]->objectId().isNull()) delete parts[i];
    }
    parts.removeAll();
}

// Moves the chain's parts into an out list; anything that is no connected part is dropped.
void handOver(nvkChainParts& parts, nvkConnectedObjectArray& out)
{
    for (int i = 0; i < parts.length(); ++i) {
        if (auto* part = nvkDbConnectedObject::cast(parts[i]))
            out.push_back(part);
        else
            delete parts[i];
    }
    parts.removeAll();
}

// The pipe's insulation on every connection of a chain part.
struct PipeInsulation {
    AcDbObjectId record;
    std::wstring description;
    double thickness = 0.0;
};

void giveInsulation(AcDbEntity* entity, const PipeInsulation& insulation)
{
    auto* part = nvkDbPipeBaseObject::cast(entity);
    if (!part) return;
    part->setIsoDictRecId(insulation.record);
    part->setIsoDescription(insulation.description);
    if (auto* transition = nvkDbUebergang::cast(entity))
        transition->setIsostaerken(insulation.thickness, insulation.thickness);
    else if (auto* tee = nvkDbTStueck::cast(entity))
        tee->setIsostaerken(insulation.thickness, insulation.thickness, insulation.thickness);
    else
        part->setIsostaerke(insulation.thickness);
    // The thickness setters only store the value, and the chain search placed the part with its
    // own: the reference edge is laid again (by way of the axis, which stays) on this insulation.
    const int type = part->getBezugTypeAt(0);
    if (type == kBezugAchse) return;
    part->setBezugTypeAt(0, kBezugAchse);
    part->setBezugTypeAt(0, type);
}

// What one end of the pipe is joined to: the neighbour's connection, or (free end, or a
// neighbour that does not open) the end itself turned round with the type that would join it.
struct RunTarget {
    nvkDbConnectedObject* neighbour = nullptr;  // open for read while set
    int number = -1;
    NvkAnschluss reversed;
};

void targetOf(const NvkAnschluss& end, RunTarget& target)
{
    const AcDbObjectId partner = end.getConBauteilId();
    if (!partner.isNull() && end.getConAnsNr() >= 0) {
        nvkDbConnectedObject* neighbour = nullptr;
        if (acdbOpenObject(neighbour, partner, AcDb::kForRead) == Acad::eOk) {
            if (neighbour->getAnschluss(end.getConAnsNr())) {
                target.neighbour = neighbour;
                target.number = end.getConAnsNr();
                return;
            }
            neighbour->close();
        }
    }
    target.reversed = end;
    target.reversed.clearConnection();
    target.reversed.setCoords(-end.getXVec(), end.getYVec());
    target.reversed.setVerbindungsTyp(end.getKomplementaerVerbindungsTyp());
}

}  // namespace

int createLeitungsbauteileForRohr(nvkDbConnectedObject* part, AcDbObjectId pipeId, nvkConnectedObjectArray& first,
                                  nvkConnectedObjectArray& second, CString& message)
{
    if (!part || part->anschlussAnzahl(false) < 2) return 0;
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) return 0;
    const NvkAnschluss* ends[2] = {pipe->getAnschluss(0), pipe->getAnschluss(1)};
    if (!ends[0] || !ends[1]) {
        pipe->close();
        return 0;
    }
    const AcDbObjectId partsSet = pipe->getPartsSetId();
    const PipeInsulation insulation{pipe->getIsoDictRecId(), pipe->getIsoDescription(), pipe->isostaerke()};
    const double unitFactor = unitFactorOf(pipe->database());

    RunTarget targets[2];
    for (int i = 0; i < 2; ++i) targetOf(*ends[i], targets[i]);

    // The part's connection nearer to the pipe's start faces the start.
    const AcGePoint3d start = ends[0]->getPosition();
    const bool turned = start.distanceTo(part->getAnschluss(1)->getPosition()) <
                        start.distanceTo(part->getAnschluss(0)->getPosition());
    const int facing[2] = {turned ? 1 : 0, turned ? 0 : 1};

    nvkChainParts chains[2];
    bool found = true;
    CString reason;
    for (int i = 0; i < 2 && found; ++i) {
        AcDbObjectId set1 = partsSet;
        AcDbObjectId set2 = partsSet;
        int freeNumber = 0;
        if (targets[i].neighbour) {
            found = findUebergaengeBetweenParts(chains[i], nullptr, freeNumber, reason, unitFactor, part, facing[i],
                                                targets[i].neighbour, targets[i].number, set1, set2, 2, 0, 0) != 0;
        } else {
            found = findUebergaengeToPart(chains[i], nullptr, freeNumber, reason, unitFactor, part, facing[i],
                                          targets[i].reversed, set1, set2, 2, 0, 0) != 0;
        }
    }
    for (RunTarget& target : targets) {
        if (target.neighbour) target.neighbour->close();
        target.neighbour = nullptr;
    }
    if (!found) {
        for (nvkChainParts& chain : chains) deleteChain(chain);
        pipe->close();
        message = reason;
        return -2;
    }

    message = CString();
    connectedObjectModifyFlags tableOnly;
    tableOnly.dataDict = 1;
    for (nvkChainParts& chain : chains) {
        for (int k = 0; k < chain.length(); ++k) {
            giveInsulation(chain[k], insulation);
            // The pieces are the pipe cut in two, not new parts: they keep the colour, layer,
            // linetype and lineweight the planner gave that pipe, as the manager's own cut (a
            // copy of the pipe) does when no creator is registered. The display scheme's pipe
            // look is for new parts (the inserted tee, adapters next to a changed part).
            chain[k]->setPropertiesFrom(pipe);
            if (auto* piece = nvkDbRohr::cast(chain[k])) {
                // The piece belongs to the run: it takes the run's table where it has its DN.
                std::wstring remark;
                piece->takeOverNeighbourChange(tableOnly, pipe, nullptr, remark);
                if (!remark.empty()) message = CString(remark.c_str());
            }
        }
    }
    first.clear();
    second.clear();
    handOver(chains[0], first);
    handOver(chains[1], second);
    pipe->close();
    return 1;
}

int createLeitungsbauteileForFlexRohr(nvkDbConnectedObject*, AcDbObjectId pipeId, nvkConnectedObjectArray&,
                                      nvkConnectedObjectArray&, CString&)
{
    nvkDbFlexRohr* hose = nullptr;
    if (acdbOpenObject(hose, pipeId, AcDb::kForRead, true) != Acad::eOk) return 0;
    hose->close();
    return 1;
}

int createUebergaenge(nvkDbConnectedObject* part, int connection, AcDbObjectId otherId, int otherConnection,
                      nvkConnectedObjectArray& created, NvkAnschluss* port, CString& message)
{
    if (!part) return 0;
    AcDbObjectId set1;
    if (nvkDbPipeBaseObject::cast(part)) set1 = part->getPartsSetId();
    nvkDbConnectedObject* other = nullptr;
    if (acdbOpenObject(other, otherId, AcDb::kForRead) != Acad::eOk) return 0;
    AcDbObjectId set2;
    if (nvkDbPipeBaseObject::cast(other)) set2 = other->getPartsSetId();
    if (set1.isNull()) set1 = set2;
    if (set2.isNull()) set2 = set1;
    // The other part stays open for the search: the chain starts at its connection.
    nvkChainParts chain;
    int freeNumber = 0;
    const int found = findUebergaengeBetweenParts(chain, port, freeNumber, message, unitFactorOf(other->database()),
                                                  other, otherConnection, part, connection, set1, set2, 0, 0, 0);
    other->close();
    if (!found) {
        deleteChain(chain);
        return 0;
    }
    handOver(chain, created);
    return 1;
}

int propagateToNeighbour(nvkDbConnectedObject* changed, int connection, nvkDbConnectedObject* neighbour,
                         int neighbourConnection, NvkAnschluss* port, AcDbObjectIdArray& created, CString& message)
{
    created.removeAll();
    if (!changed || !neighbour) return 0;
    AcDbObjectId partsSet;
    if (nvkDbPipeBaseObject::cast(changed))
        partsSet = changed->getPartsSetId();
    else if (nvkDbPipeBaseObject::cast(neighbour))
        partsSet = neighbour->getPartsSetId();
    AcDbObjectId set1 = partsSet;
    AcDbObjectId set2 = partsSet;
    AcDbDatabase* db = changed->database() ? changed->database() : neighbour->database();
    nvkChainParts chain;
    int freeNumber = 0;
    if (!findUebergaengeBetweenParts(chain, port, freeNumber, message, unitFactorOf(db), changed, connection, neighbour,
                                     neighbourConnection, set1, set2, 0, 1, 0)) {
        deleteChain(chain);
        return 0;
    }
    if (chain.length() == 0) return 1;
    AcDbBlockTableRecord* space = nullptr;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        deleteChain(chain);
        return 0;
    }
    // The adapters are pipe parts: they take the pipe layer of the changed part's storey, trade
    // and medium, also when the changed part is a valve or flange on a layer of its own. A
    // drawing without that layer keeps them on the changed part's layer.
    const nvkEntPropsContainer props = nvkFrameworkManager::instance()->getEntityPropsFor(changed, L"ROHRE");
    for (int i = 0; i < chain.length(); ++i) {
        AcDbEntity* part = chain[i];
        AcDbObjectId id;
        if (space->appendAcDbEntity(id, part) != Acad::eOk) {
            delete part;
            continue;
        }
        part->setColor(props.color);
        if (props.layer.empty() || part->setLayer(props.layer.c_str()) != Acad::eOk) part->setLayer(changed->layerId());
        part->setLinetype(props.linetype.c_str());
        part->setLineWeight(static_cast<AcDb::LineWeight>(props.lineWeight));
        part->close();
        created.append(id);
    }
    space->close();
    return created.length() > 0 ? 1 : 0;
}
