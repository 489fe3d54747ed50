// Remove, rotate and move of a picked pipe part.
#include <cmath>
#include <numbers>
#include <vector>

#include "AcDbExtents.h"
#include "AcDbGroup.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "CDialog.h"
#include "InsertAndMoveManager.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "NvkBasisBauteilEditing.h"
#include "SolidbaseDbData.h"
#include "SystemVariables.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkEditCommandSupport.h"
#include "nvkEditCommands.h"
#include "nvkPlaceholderGuard.h"
#include "nvkTubeplanModule.h"
#include "nvkInsertMoveHooks.h"
#include "nvkPipePorts.h"
#include "nvkJointLists.h"
#include "nvkUebergangSearch.h"

using namespace nvkEditCmd;

namespace {

using Partner = nvkPortPartner;

// What a joint command put on a joint (the screws of a flange pair, the weld points) goes with
// the joint: listed at a connection of a part that is removed, or at the partner's connection
// that met it.
const wchar_t* const kJointLists[] = {L"SRDATA", L"WELD_DATA"};

void eraseJointListsAt(nvkDbConnectedObject* part, int port)
{
    for (const wchar_t* name : kJointLists) {
        AcDbObjectIdArray ids;
        if (!part->getExtIdArrayData(port, name, ids)) continue;
        nvkEraseListed(ids);
        part->setExtIdArrayData(port, name, AcDbObjectIdArray());
    }
}

// Every connection's joint lists of a part about to be erased.
void eraseJointListsOf(AcDbObjectId partId)
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForWrite) != Acad::eOk) return;
    for (int port = 0; port < part->anschlussAnzahl(true); ++port) eraseJointListsAt(part, port);
    part->close();
}

void eraseJointListsAt(const Partner& partner)
{
    nvkDbConnectedObject* part = nullptr;
    if (partner.id.isNull() || acdbOpenObject(part, partner.id, AcDb::kForWrite) != Acad::eOk) return;
    if (partner.port >= 0 && partner.port < part->anschlussAnzahl(true)) eraseJointListsAt(part, partner.port);
    part->close();
}

// Erases what the part's "AUTO_CONNECT" lists of its connections 0 and 1 name.
void eraseAutoConnected(const nvkDbConnectedObject* part)
{
    for (int side = 0; side < 2; ++side) {
        AcDbObjectIdArray ids;
        if (!part->getExtIdArrayData(side, L"AUTO_CONNECT", ids)) continue;
        for (const AcDbObjectId& id : ids) {
            if (!id.isNull() && !id.isErased()) eraseDetached(id);
        }
    }
}

bool isFitting(const AcDbEntity* entity)
{
    return nvkDbUebergang::cast(entity) != nullptr || nvkDbFlansch::cast(entity) != nullptr;
}

// Joins the far end of `gone` (the pipe merged into `kept`) to whatever `gone` was joined to
// there: that partner now meets `kept` at `keptPort`.
void relinkFarEnd(nvkDbRohr* kept, int keptPort, nvkDbRohr* gone, int goneFarPort)
{
    // The joint at the far end stays where it was: what is listed for it goes over to `kept`.
    for (const wchar_t* name : {L"SRDATA", L"WELD_DATA", L"AUTO_CONNECT"}) {
        AcDbObjectIdArray moved, own;
        if (!gone->getExtIdArrayData(goneFarPort, name, moved) || moved.isEmpty()) continue;
        kept->getExtIdArrayData(keptPort, name, own);
        for (const AcDbObjectId& id : moved)
            if (!own.contains(id)) own.append(id);
        kept->setExtIdArrayData(keptPort, name, own);
        gone->setExtIdArrayData(goneFarPort, name, AcDbObjectIdArray());
    }
    NvkAnschluss* far = gone->getAnschluss(goneFarPort);
    if (!far || far->isFree()) return;
    const AcDbObjectId partnerId = far->getConBauteilId();
    const int partnerPort = far->getConAnsNr();
    far->clearConnection();
    if (NvkAnschluss* own = kept->getAnschluss(keptPort)) own->clearConnection();
    nvkDbConnectedObject* partner = nullptr;
    if (acdbOpenObject(partner, partnerId, AcDb::kForWrite) != Acad::eOk) return;
    // A link to a port the partner does not have is a free end: nothing to join there.
    freePortsNaming(partner, gone->objectId(), goneFarPort);
    // A port that is still joined elsewhere was never this link's other side.
    const NvkAnschluss* back = partner->getAnschluss(partnerPort);
    const NvkAnschluss* own = kept->getAnschluss(keptPort);
    if (back && back->isFree() && own && own->fitsLage(*back)) kept->connectTo(keptPort, partner, partnerPort);
    partner->close();
}

// Both pipes lie on one line: only then is one pipe across the removed part the same run.
bool onOneLine(const nvkDbRohr* a, const nvkDbRohr* b)
{
    const AcGePoint3d aStart = a->startPoint(), aEnd = a->endPoint();
    if (aStart.isEqualTo(aEnd)) return false;
    const AcGeLine3d line(aStart, aEnd);
    const AcGeTol& tol = NvkAnschluss::getTol();
    return line.isOn(b->startPoint(), tol) && line.isOn(b->endPoint(), tol);
}

// The cut-outs of `gone` (weld-in branches on the pipe merged into `kept`) go over to `kept`,
// their branches joined to it; a branch that does not point back is left free.
void takeOverCutOuts(nvkDbRohr* kept, nvkDbRohr* gone)
{
    for (int k = gone->anschlussAnzahl(false); k < gone->anschlussAnzahl(true); ++k) {
        NvkAnschluss* cut = gone->getAnschluss(k);
        if (!cut) continue;
        const Partner branch = nvkLinkedPartner(cut);
        auto* moved = new NvkAnschluss(*cut);
        moved->clearConnection();
        cut->clearConnection();
        int index = -1;
        if (!kept->appendAusschnitt(moved, index)) {
            delete moved;
            continue;
        }
        nvkDbConnectedObject* partner = nullptr;
        if (branch.id.isNull() || acdbOpenObject(partner, branch.id, AcDb::kForWrite) != Acad::eOk) continue;
        NvkAnschluss* back = partner->getAnschluss(branch.port);
        if (back && back->getConBauteilId() == gone->objectId() && back->getConAnsNr() == k) {
            back->clearConnection();
            kept->connectTo(index, partner, branch.port);
        }
        partner->close();
    }
}

// The run on each side of a removed part: the fittings next to it go with it, the first other
// part ends the walk and is the partner that gets joined again (a side that ends in a pipe
// comes first).
struct RunSides {
    DisplayProps props;
    AcDbObjectId partsSet;
    Partner partner[2];
    AcDbObjectIdArray fittings;
};

RunSides walkRunSides(AcDbObjectId partId, const Partner (&direct)[2], const AcGePoint3d& removedC0)
{
    RunSides sides;
    bool firstMet = false;
    bool endsInPipe[2] = {false, false};
    for (int s = 0; s < 2; ++s) {
        AcDbObjectIdArray neighbours = NvkBasisBauteilEditing::getNeighbours(partId, 6, s);
        neighbours.remove(partId);
        AcDbObjectId lastFitting;
        for (const AcDbObjectId& id : neighbours) {
            nvkDbConnectedObject* neighbour = nullptr;
            if (acdbOpenObject(neighbour, id, AcDb::kForRead) != Acad::eOk) continue;
            if (!firstMet) {
                firstMet = true;
                // The adapter chain is made of pipe parts: the neighbour's pipe look.
                sides.props.takePipePropsFor(neighbour);
                sides.partsSet = neighbour->getPartsSetId();
            }
            if (isFitting(neighbour)) {
                lastFitting = id;
                sides.fittings.append(id);
                neighbour->close();
                continue;
            }
            endsInPipe[s] = nvkDbRohr::cast(neighbour) != nullptr;
            neighbour->close();
            break;
        }
        sides.partner[s] = direct[s];
        if (lastFitting.isNull()) continue;
        nvkDbConnectedObject* fitting = nullptr;
        sides.partner[s] = Partner();
        if (acdbOpenObject(fitting, lastFitting, AcDb::kForRead, true) != Acad::eOk) continue;
        if (fitting->anschlussAnzahl(false) > 1) {
            const NvkAnschluss* f0 = fitting->getAnschluss(0);
            const NvkAnschluss* f1 = fitting->getAnschluss(1);
            const NvkAnschluss* far =
                f0->getPosition().distanceTo(removedC0) > f1->getPosition().distanceTo(removedC0) ? f0 : f1;
            sides.partner[s] = nvkLinkedPartner(far);
        }
        fitting->close();
    }
    if (!endsInPipe[0] && endsInPipe[1]) std::swap(sides.partner[0], sides.partner[1]);
    return sides;
}

// Joins the partners a and b again: two pipes of one row become one pipe (A reaching over B to
// B's far end, B then to be erased), a pipe A is lengthened to the chain from B, anything else
// gets the chain between them. True when they were joined.
bool joinPartners(nvkDbConnectedObject* a, nvkDbConnectedObject* b, const Partner& A, const Partner& B,
                  AcDbObjectId partsSet, nvkChainParts& chain, bool& eraseB)
{
    nvkDbRohr* pipeA = nvkDbRohr::cast(a);
    nvkDbRohr* pipeB = nvkDbRohr::cast(b);
    CString reason;
    NvkAnschluss freeEnd;
    int freeEndNumber = -1;
    const double unitFactor = SolidbaseDbData::instance()->zeinh();
    AcDbObjectId set1 = partsSet, set2 = partsSet;
    // Two pipes at an angle (a removed bend) are no one pipe: the chain search below runs for them.
    if (pipeA && pipeB && !pipeA->getPartRecId().isNull() && pipeA->getPartRecId() == pipeB->getPartRecId() &&
        onOneLine(pipeA, pipeB)) {
        const AcGePoint3d aStart = pipeA->startPoint(), aEnd = pipeA->endPoint();
        const AcGePoint3d bStart = pipeB->startPoint(), bEnd = pipeB->endPoint();
        const AcGePoint3d target = bStart.distanceTo(aEnd) > bEnd.distanceTo(aEnd) ? bStart : bEnd;
        const int bFarPort = target == bStart ? 0 : 1;
        const bool endMoves = bStart.distanceTo(aEnd) < bStart.distanceTo(aStart);
        const int moved = endMoves ? pipeA->moveEndPoint(target) : pipeA->moveStartPoint(target);
        if (!moved) return false;
        relinkFarEnd(pipeA, endMoves ? 1 : 0, pipeB, bFarPort);
        takeOverCutOuts(pipeA, pipeB);
        eraseB = true;
        return true;
    }
    if (pipeA) {
        if (!findUebergaengeBetweenParts(chain, &freeEnd, freeEndNumber, reason, unitFactor, b, B.port, a, A.port, set1,
                                         set2, 0, 1, 0))
            return false;
        const AcGePoint3d to = freeEnd.getPosition();
        if (pipeA->startPoint().distanceTo(to) < pipeA->endPoint().distanceTo(to))
            pipeA->moveStartPoint(to);
        else
            pipeA->moveEndPoint(to);
        return true;
    }
    return findUebergaengeBetweenParts(chain, &freeEnd, freeEndNumber, reason, unitFactor, a, A.port, b, B.port, set1,
                                       set2, 2, 1, 0) != 0;
}

// The partners A and B joined again once the part and its fittings are gone.
void rejoinPartners(const RunSides& sides, nvkRemoveResult& result)
{
    const Partner A = sides.partner[0];
    const Partner B = sides.partner[1];
    nvkDbConnectedObject* a = nullptr;
    nvkDbConnectedObject* b = nullptr;
    if (A.id.isNull() || B.id.isNull() || A.id == B.id || acdbOpenObject(a, A.id, AcDb::kForWrite) != Acad::eOk)
        return;
    if (acdbOpenObject(b, B.id, AcDb::kForWrite) != Acad::eOk) {
        a->close();
        return;
    }
    nvkChainParts chain;
    bool eraseB = false;
    result.reconnected = joinPartners(a, b, A, B, sides.partsSet, chain, eraseB);
    if (!result.reconnected) {
        for (AcDbEntity* piece : chain) delete piece;
        chain.removeAll();
    }
    a->close();
    b->close();
    if (eraseB) eraseDetached(B.id);
    AcDbObjectIdArray ends;
    ends.append(A.id);
    if (!eraseB) ends.append(B.id);
    insertJoined(chain, sides.props, ends, result.inserted);
}

// After a flip connection 0 stands where connection 1 stood and the other way round: each
// neighbour stays joined to the connection now at its place (and so do the objects listed per
// connection), not to the one that went to the other end.
void swapMainConnections(nvkDbConnectedObject* part)
{
    NvkAnschluss* c[2] = {part->getAnschluss(0), part->getAnschluss(1)};
    if (!c[0] || !c[1]) return;
    const Partner was[2] = {nvkLinkedPartner(c[0]), nvkLinkedPartner(c[1])};
    for (int k = 0; k < 2; ++k) c[k]->clearConnection();
    for (int k = 0; k < 2; ++k) {
        if (was[k].id.isNull()) continue;
        c[1 - k]->setConnection(was[k].id, was[k].port);
        if (k == 1 && was[1].id == was[0].id) continue;  // one neighbour at both ends: opened once
        nvkDbConnectedObject* neighbour = nullptr;
        if (acdbOpenObject(neighbour, was[k].id, AcDb::kForWrite) != Acad::eOk) continue;
        for (int j = k; j < 2; ++j) {
            if (was[j].id != was[k].id) continue;
            NvkAnschluss* back = neighbour->getAnschluss(was[j].port);
            if (back && back->getConBauteilId() == part->objectId() && back->getConAnsNr() == j)
                back->setConnection(part->objectId(), 1 - j);
        }
        neighbour->close();
    }
    for (const wchar_t* name : {L"SRDATA", L"WELD_DATA", L"AUTO_CONNECT"}) {
        AcDbObjectIdArray at0, at1;
        const bool has0 = part->getExtIdArrayData(0, name, at0);
        const bool has1 = part->getExtIdArrayData(1, name, at1);
        if (!has0 && !has1) continue;
        part->setExtIdArrayData(0, name, at1);
        part->setExtIdArrayData(1, name, at0);
    }
}

}  // namespace

nvkRemoveResult nvkRemoveBauteil(AcDbObjectId partId)
{
    nvkRemoveResult result;
    if (nvkRefusePlaceholder(partId)) return result;
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) {
        // Not a pipe part: the object goes as it is.
        result.removed = eraseDetached(partId);
        return result;
    }
    const NvkAnschluss* c0 = part->getAnschluss(0);
    const NvkAnschluss* c1 = part->getAnschluss(1);
    Partner direct[2];
    if (part->anschlussAnzahl(false) >= 2 && c0 && c1) {
        direct[0] = nvkLinkedPartner(c0);
        direct[1] = nvkLinkedPartner(c1);
    }
    if (direct[0].id.isNull() || direct[1].id.isNull()) {
        eraseAutoConnected(part);
        std::vector<Partner> joined;
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) joined.push_back(nvkLinkedPartner(part->getAnschluss(i)));
        part->close();
        for (const Partner& partner : joined) eraseJointListsAt(partner);
        eraseJointListsOf(partId);
        result.removed = eraseDetached(partId);
        return result;
    }
    const AcGePoint3d removedC0 = c0->getPosition();
    part->close();

    const RunSides sides = walkRunSides(partId, direct, removedC0);
    // The part and its fittings go with the joints at them; the partners' ports that pointed
    // at them are freed.
    for (const Partner& partner : sides.partner) eraseJointListsAt(partner);
    eraseJointListsOf(partId);
    for (const AcDbObjectId& id : sides.fittings) {
        eraseJointListsOf(id);
        eraseDetached(id);
    }
    result.removed = eraseDetached(partId);
    rejoinPartners(sides, result);
    return result;
}

void nvkRotateBauteil(AcDbObjectId partId, const AcGePoint3d& pickPoint)
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk || part->anschlussAnzahl(false) < 1) {
        if (part) part->close();
        runHostCommandOn(partId, L"_rotate\r");
        return;
    }
    const int found = part->getAnschlussOn(pickPoint, viewDirection());
    if (found < 0) {
        part->close();
        return;
    }
    if (part->anschlussAnzahl(false) > 1 && found <= 1) {
        const NvkAnschluss* c0 = part->getAnschluss(0);
        const NvkAnschluss* c1 = part->getAnschluss(1);
        const bool inLine = c0->isFluchtendTo(*c1, false);
        const bool fit = NvkAnschlussBauteilData::fitsDn(c0->getDn(), c1->getDn()) &&
                         c0->getVerbindungsTyp() == c1->getVerbindungsTyp();
        // A connection naming a part that is gone (erased by the host's ERASE) is free.
        const bool bothFree = nvkLinkedPartner(c0).id.isNull() && nvkLinkedPartner(c1).id.isNull();
        if (inLine && (fit || bothFree)) {
            const AcGePoint3d p0 = c0->getPosition();
            const AcGeVector3d n = c0->getNormal();
            const double d = p0.distanceTo(c1->getPosition());
            part->close();
            const std::wstring answer =
                showContextMenu(nvkTubeplanText(L"|CMD|<FLIP|Einbaurichtung wechseln><ROT|Um Achse rotieren>"));
            if (answer.empty()) return;
            if (answer == L"FLIP") {
                // Half a turn about an axis across the part through its centre: the two
                // connections change places.
                const AcGePoint3d centre = p0 - 0.5 * d * n;
                if (acdbOpenObject(part, partId, AcDb::kForWrite) != Acad::eOk) return;
                if (part->transformBy(AcGeMatrix3d::rotation(std::numbers::pi, n.perpVector(), centre)) == Acad::eOk)
                    swapMainConnections(part);
                part->close();
                return;
            }
            InsertAndMoveManager::startRotate(partId, 64, found, 64);
            return;
        }
    }
    part->close();
    InsertAndMoveManager::startRotate(partId, 64, found, 64);
}

bool nvkMoveBauteil(AcDbObjectId partId, const AcGePoint3d& pickPoint)
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) {
        runHostCommandOn(partId, L"_move\r");
        return false;
    }
    bool connected = false;
    for (int i = 0; i < part->anschlussAnzahl(); ++i) {
        const NvkAnschluss* c = part->getAnschluss(i);
        // A link to a part that is gone (erased by the host's ERASE) joins nothing to follow.
        if (c && !nvkLinkedPartner(c).id.isNull()) connected = true;
    }
    AcDbExtents before;
    const bool hasExtents = part->getGeomExtents(before) == Acad::eOk;
    const int found = part->getAnschlussOn(pickPoint, viewDirection());
    const int type = found >= 0 ? part->getAnschluss(found)->getVerbindungsTyp() : 0;
    part->close();

    bool moved = false;
    if (found >= 0) {
        const int mode = type == -1 ? 1024 : 64;
        moved = InsertAndMoveManager::startMove(partId, mode, found, mode, false);
    } else {
        moved = InsertAndMoveManager::startMove(partId, 1024, pickPoint, AcGeVector3d::kZAxis, 1024, false);
    }
    if (!moved) return false;

    resbuf pickStyle{};
    const AcDbObjectId group = arxFirstGroupOfEntity(partId);
    if (hasExtents && !group.isNull() && acedGetVar(L"PICKSTYLE", &pickStyle) == RTNORM &&
        pickStyle.restype == RTSHORT && pickStyle.resval.rint == 1) {
        AcDbExtents after;
        if (acdbOpenObject(part, partId, AcDb::kForRead) == Acad::eOk) {
            part->getGeomExtents(after);
            part->close();
        }
        const AcGeVector3d shift = after.minPoint() - before.minPoint();
        // The part itself has moved already: only the other members follow.
        for (const AcDbObjectId& member : arxGroupMembers(group, AcDbEntity::desc())) {
            if (member == partId) continue;
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, member, AcDb::kForWrite) != Acad::eOk) continue;
            entity->transformBy(AcGeMatrix3d::translation(shift));
            entity->close();
        }
    }
    if (connected && AfxMessageBox(nvkTubeplanText(L"Angeschlossene Bauteile nachführen?").c_str(),
                                   MB_YESNO | MB_ICONQUESTION) == IDYES) {
        connectedObjectModifyFlags flags;
        flags.position = 1;
        NvkBasisBauteilEditing::changePropsOnNeighboursEx(partId, flags, &propagateToNeighbour, nullptr,
                                                           0);
    }
    return true;
}

void cmdStartRemoveBauteil()
{
    AcDbObjectId id;
    AcGePoint3d point;
    if (pickEntity(nvkTubeplanText(L"Bauteil wählen:"), id, point)) nvkRemoveBauteil(id);
}

void cmdStartRotateBauteil()
{
    AcDbObjectId id;
    AcGePoint3d point;
    if (pickEntity(nvkTubeplanText(L"Bauteil wählen:"), id, point)) nvkRotateBauteil(id, point);
}

void cmdStartMoveBauteil()
{
    AcDbObjectId id;
    AcGePoint3d point;
    if (pickEntity(nvkTubeplanText(L"Bauteil wählen:"), id, point)) nvkMoveBauteil(id, point);
}
