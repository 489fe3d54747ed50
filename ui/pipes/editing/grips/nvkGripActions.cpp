// The option menus of rigid pipe parts and their actions, and the drag preparation.
#include <cmath>
#include <numbers>

#include "AcDbObjectPointer.h"
#include "CDialog.h"
#include "CModuleResourceSwitch.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "SystemVariables.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkGripCommon.h"
#include "nvkPipePorts.h"
#include "nvkGripMenus.h"
#include "nvkPipeProp.h"
#include "nvkPipingCommands.h"
#include "InsertAndMoveManager.h"
#include "nvkPartsDataDict.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeGrips.h"
#include "nvkTubeplanModule.h"

using AcDbGripOperations::ReturnValue;
using nvkGrips::named;

namespace {

// The three possible answers to a hot grip: go on with the drag, fall back to warm, or rebuild the
// grips.
constexpr ReturnValue kDrag = AcDbGripOperations::eOk;
constexpr ReturnValue kWarm = AcDbGripOperations::eGripHotToWarm;
constexpr ReturnValue kNewGrips = AcDbGripOperations::eGetNewGripPoints;

// Grip names have the form class::grip, so comparing the tail recognises the same grip on
// different part classes.
bool endsWith(const std::wstring& text, const wchar_t* tail)
{
    return text.ends_with(tail);
}

// Connected: one of the part's own ports (0 and 1; a tee's 0 to 2; an end part's 0) is not free.
bool isConnected(const nvkDbConnectedObject* part)
{
    int count = 2;
    if (nvkDbTStueck::cast(part)) count = 3;
    else if (nvkDbEndbauteil::cast(part)) count = 1;
    for (int i = 0; i < count; ++i) {
        const NvkAnschluss* port = part->getAnschluss(i);
        if (nvkLinkedPartner(port).joined()) return true;
    }
    return false;
}

// Shows the menu and returns the chosen keyword. An empty string means nothing was chosen, which
// hotGrip treats as a cancel.
CString showMenu(const std::wstring& text)
{
    CModuleResourceSwitch resources;
    NvkKeyWordManager keywords(true);
    keywords.init(CString(text), false, nullptr);
    return keywords.getCommandFromContextMenu(1, nullptr);
}

// The order of the conditions matters: the user is asked only if the part really changed and had a
// neighbour. The caller must determine connected before the change.
void followIfWanted(const AcDbObjectId& id, bool changed, bool connected, bool dimension)
{
    if (changed && connected && nvkGrips::askNeighboursFollow()) nvkGrips::neighboursFollow(id, dimension);
}

// MOVE: by the grip's port, or by a point with the entry direction.
ReturnValue moveAction(const CGripUtil* grip, bool pipeOrBend)
{
    const AcDbObjectId id = grip->entityId;
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return pipeOrBend ? kNewGrips : kWarm;
    const bool connected = isConnected(part);
    const AcGeVector3d in = part->eingangVec();
    // The axis point is the default for fittings. Pipes, bends and the end grip of an end part
    // replace it below; point and flags2 matter only when the move does not go by a port.
    AcGePoint3d point = part->axisPoint();
    int flags2 = 1088;
    const std::wstring& name = grip->gripName;
    if (const nvkDbRohr* pipe = nvkDbRohr::cast(part)) {
        point = pipe->midpoint();
        flags2 = 1024;
    } else if (const nvkDbBogen* bend = nvkDbBogen::cast(part)) {
        point = bend->achsenZentrum();
        flags2 = 1024;
    } else if (nvkDbEndbauteil::cast(part) && endsWith(name, L"::MoveEndGrip")) {
        point = part->endPoint();
    }
    // All values are collected before this close, because startMove receives only the id.
    part->close();
    const bool endPart = name.rfind(L"nvkDbEndbauteil::", 0) == 0;
    int port = nvkGrips::portOfGrip(grip);
    if (endPart && port == 1) port = -1;  // the end part's end grip moves by its end point
    const bool moved = port >= 0 ? InsertAndMoveManager::startMove(id, 64, port, 64, false)
                                 : InsertAndMoveManager::startMove(id, 1024, point, in, flags2, false);
    followIfWanted(id, moved, connected, false);
    // Reads as (pipeOrBend || moved): pipes and bends get new grips even if the move was not
    // carried out, while a fitting then falls back to warm.
    return pipeOrBend || moved ? kNewGrips : kWarm;
}

// KONS (fittings, construct item 6) and KONS-X / KONS-E (pipes, item 7).
// A part that does not open ends the action at once (early): 3 for pipes, 4 for fittings.
ReturnValue continueAction(const CGripUtil* grip, int item, bool axisPoint, bool pipe, bool& early)
{
    const int port = nvkGrips::portOfGrip(grip);
    nvkDbConnectedObject* part = nullptr;
    // Starts as true so that each failure exit reports it, and is cleared once the port has been
    // found. hotGrip then skips the final examination of the part.
    early = true;
    // The port is tested before the open, so a grip without a port leaves no object open.
    if (port < 0 || acdbOpenObject(part, grip->entityId, pipe ? AcDb::kForWrite : AcDb::kForRead) != Acad::eOk)
        return pipe ? kWarm : kNewGrips;
    const NvkAnschluss* connection = part->getAnschluss(port);
    if (!connection) {
        part->close();
        return pipe ? kWarm : kNewGrips;
    }
    early = false;
    // The copy outlives the part, whose own port must not be used after close. The construct data
    // built from it is passed on and not deleted here.
    const NvkAnschluss copy = *connection;
    part->close();
    auto* data = new nvkPipeConstructData();
    data->setBasicData(item, copy, grip->entityId, port, axisPoint);
    nvkContinuePiping(data);
    return kWarm;
}

// The catalogue row for a new DN n at the grip.
AcDbObjectId dnRow(const nvkDbConnectedObject* part, const nvkPartsDataDict* table, const std::wstring& name, double n)
{
    if (const nvkDbBogen* bend = nvkDbBogen::cast(part))
        return bend->isAngleFix() ? table->getAt(n, bend->angle() * 180.0 / std::numbers::pi) : table->getAt(n);
    if (const nvkDbTStueck* tee = nvkDbTStueck::cast(part)) {
        const double a = tee->dnA(), e = tee->dnE(), t = tee->dnT();
        // Equal run ends change together, unequal ones separately. A 100/100/50 tee set to 80 at
        // the start looks for 80/80/50; a 100/80/50 tee set to 125 there looks for 125/80/50. The
        // branch size stays the same in both cases.
        if (endsWith(name, L"::MoveStartGrip")) return a == e ? table->getAt(n, n, t) : table->getAt(n, e, t);
        if (endsWith(name, L"::MoveEndGrip")) return a == e ? table->getAt(n, n, t) : table->getAt(a, n, t);
        if (endsWith(name, L"::MoveTGrip")) return table->getAt(a, e, n);
        return AcDbObjectId();
    }
    if (nvkDbUebergang::cast(part)) {
        const NvkAnschluss* p0 = part->getAnschluss(0);
        const NvkAnschluss* p1 = part->getAnschluss(1);
        // A missing port counts as size 0. As with the tee, equal ends change together; a 100/80
        // part set to 65 at its end grip looks for 100/65.
        const double d0 = p0 ? p0->getDn() : 0, d1 = p1 ? p1->getDn() : 0;
        if (endsWith(name, L"::MoveStartGrip")) return d0 == d1 ? table->getAt(n, n) : table->getAt(n, d1);
        if (endsWith(name, L"::MoveEndGrip")) return d0 == d1 ? table->getAt(n, n) : table->getAt(d0, n);
        return AcDbObjectId();
    }
    return table->getAt(n);
}

ReturnValue dnAction(const CGripUtil* grip, double n)
{
    const AcDbObjectId id = grip->entityId;
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) return kNewGrips;
    const bool connected = isConnected(part);
    AcDbObjectId row;
    {
        AcDbObjectPointer<nvkPartsDataDict> table(part->getPartDictId(), AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) row = dnRow(part, table.object(), grip->gripName, n);
    }
    bool changed = false;
    if (!row.isNull()) {
        changed = part->changePartRecord(row) == Acad::eOk;
    }
    // The part is closed before the message box and before the neighbours are adjusted. The box
    // appears only if no row was found.
    part->close();
    if (row.isNull()) {
        AfxMessageBox(nvkTubeplanText(L"Die Dimensionsänderung konnte nicht durchgeführt werden.Bitte verwenden Sie den "
                                      L"Eigenschaften-Dialog.")
                          .c_str(),
                      MB_OK);
    }
    followIfWanted(id, changed, connected, true);
    return kNewGrips;
}

// Changes a bend to another catalogue angle of the same size. The end opposite the grip stays in
// place: the start grip keeps the end point, any other grip keeps the start point and entry
// direction. Without a matching row the bend is not touched.
ReturnValue angleAction(const CGripUtil* grip, double degrees)
{
    const AcDbObjectId id = grip->entityId;
    nvkDbBogen* bend = nullptr;
    if (acdbOpenObject(bend, id, AcDb::kForWrite) != Acad::eOk) return kNewGrips;
    const bool connected = isConnected(bend);
    AcDbObjectId row;
    {
        AcDbObjectPointer<nvkPartsDataDict> table(bend->getPartDictId(), AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) row = table->getAt(bend->dn(), degrees);
    }
    bool changed = false;
    if (!row.isNull()) {
        if (named(grip, L"nvkDbBogen::MoveStartGrip")) {
            const AcGePoint3d c = bend->bogenCenterpoint();
            AcGeVector3d n = bend->normal();
            n = n.isZeroLength() ? n : n.normal();
            // Turns the radius to the end point back by the new angle to find the new start. With
            // centre (0,0,0), normal Z, end (0,10,0) and 45 degrees, v becomes about
            // (7.07,7.07,0).
            AcGeVector3d v = bend->endPoint() - c;
            v.rotateBy(degrees * std::numbers::pi / 180.0, -n);
            // The cross product gives the tangent at the new start; for the radius (7.07,7.07,0)
            // and normal Z it is (-0.71,0.71,0), pointing towards the kept end. The reversed
            // radius passed along with it points to the centre.
            AcGeVector3d dir = v.crossProduct(-n);
            changed = bend->setDataWithStartPoint(row, c + v, dir.isZeroLength() ? dir : dir.normal(),
                                                  v.isZeroLength() ? v : (-v).normal(), 0.0) != 0;
        } else {
            changed = bend->setDataWithStartPoint(row, bend->startPoint(), bend->eingangVec(),
                                                  bend->spToBauteilCenVec(), 0.0) != 0;
        }
    }
    bend->close();
    followIfWanted(id, changed, connected, false);
    return kNewGrips;
}

// Tells the shared hotGrip which part it serves, since some keywords are accepted only for certain
// parts.
enum class Part { Rohr, Bogen, TStueck, Uebergang, Flansch, Endbauteil };

// Common course of all rigid parts: show the menu, run the chosen action, then examine the part.
// Branches that start a drag return early, because nothing has changed yet.
ReturnValue hotGrip(AcDbGripData* data, Part kind)
{
    CGripUtil* grip = nvkGrips::recordOf(data);
    if (!grip) return kWarm;
    if (kind == Part::Rohr &&
        (named(grip, L"nvkDbRohr::StretchStartGrip") || named(grip, L"nvkDbRohr::StretchEndGrip"))) {
        setRohrGripUcs(grip);
        return kDrag;
    }
    const nvkGripMenu menu = nvkMakeGripMenu(grip);
    const std::wstring keyword = showMenu(menu.text).str();
    if (keyword.empty()) return kWarm;
    const bool pipeOrBend = kind == Part::Rohr || kind == Part::Bogen;
    ReturnValue result = kNewGrips;
    if (keyword == L"EDIT") {
        editPipePartProperties(grip->entityId);
    } else if (keyword == L"DIMEDIT") {
        if (kind == Part::Bogen) {
            // The mode must be set before setBogenGripUcs, which reads it. In mode 2 only the
            // middle grip gets a coordinate system; mode 1, set for DRAG-ANGLE, also covers the
            // port grips.
            bogenGripMode = 2;
            setBogenGripUcs(grip);
        }
        return kDrag;
    } else if (keyword == L"DRAG-ANGLE" && kind == Part::Bogen) {
        bogenGripMode = 1;
        setBogenGripUcs(grip);
        return kDrag;
    } else if (keyword == L"STRETCH" && kind == Part::Rohr) {
        setRohrGripUcs(grip);
        return kDrag;
    } else if (keyword == L"MOVE") {
        result = moveAction(grip, pipeOrBend);
    } else if (keyword == L"ROTATE") {
        if (!InsertAndMoveManager::startRotate(grip->entityId, 64, nvkGrips::portOfGrip(grip), 64)) return kWarm;
    } else if ((keyword == L"KONS" && kind != Part::Rohr) ||
               ((keyword == L"KONS-X" || keyword == L"KONS-E") && kind == Part::Rohr)) {
        bool early = false;
        result = kind == Part::Rohr ? continueAction(grip, 7, keyword == L"KONS-X", true, early)
                                    : continueAction(grip, 6, false, false, early);
        if (early) return result;
    } else if (auto dn = menu.dnEntries.find(keyword); dn != menu.dnEntries.end()) {
        result = dnAction(grip, dn->second);
    } else if (auto angle = menu.angleEntries.find(keyword); angle != menu.angleEntries.end()) {
        result = angleAction(grip, angle->second);
    }
    nvkGrips::examineChanged(grip->entityId);
    return result;
}

}  // namespace

// These callbacks only add the part kind; the object id and the number passed in are not used, as
// the grip record already holds the entity id.
ReturnValue onRohrHotGrip(AcDbGripData* grip, const AcDbObjectId&, int) { return hotGrip(grip, Part::Rohr); }
ReturnValue onBogenHotGrip(AcDbGripData* grip, const AcDbObjectId&, int) { return hotGrip(grip, Part::Bogen); }
ReturnValue onTStueckHotGrip(AcDbGripData* grip, const AcDbObjectId&, int) { return hotGrip(grip, Part::TStueck); }
ReturnValue onUebergangHotGrip(AcDbGripData* grip, const AcDbObjectId&, int)
{
    return hotGrip(grip, Part::Uebergang);
}
ReturnValue onFlanschHotGrip(AcDbGripData* grip, const AcDbObjectId&, int) { return hotGrip(grip, Part::Flansch); }
ReturnValue onEndbauteilHotGrip(AcDbGripData* grip, const AcDbObjectId&, int)
{
    return hotGrip(grip, Part::Endbauteil);
}

void setRohrGripUcs(CGripUtil* grip)
{
    if (!grip) return;
    CGripUtil::setUcsIconVisibility(false);
    const bool stretch = named(grip, L"nvkDbRohr::StretchStartGrip") || named(grip, L"nvkDbRohr::StretchEndGrip");
    // Stretching needs the full coordinate system of the grip; the other grips only shift the
    // origin to the base point.
    if (stretch) CGripUtil::setUcs(grip->basePoint, grip->glyphDirection, grip->glyphNormal);
    else CGripUtil::setUcsOrigin(grip->basePoint);
    if (stretch || named(grip, L"nvkDbRohr::MoveStartGrip") || named(grip, L"nvkDbRohr::MoveEndGrip"))
        CGripUtil::activateOsnapAns(false);
}

void setBogenGripUcs(CGripUtil* grip)
{
    if (!grip) return;
    // The middle grip gets its coordinate system in every mode, so it is handled before the mode
    // is tested.
    if (named(grip, L"nvkDbBogen::MoveMidGrip")) {
        CGripUtil::setUcs(grip->basePoint, grip->glyphDirection, grip->glyphNormal);
        return;
    }
    if (bogenGripMode != 1) return;
    const int port = nvkGrips::portOfGrip(grip);
    nvkDbBogen* bend = nullptr;
    if (port < 0 || acdbOpenObject(bend, grip->entityId, AcDb::kForRead) != Acad::eOk) return;
    const NvkAnschluss* p = bend->getAnschluss(port);
    // The port is copied so that the bend can be closed before the coordinate system changes.
    // havePort remembers whether the copy is real, as a default one has no meaningful position.
    const NvkAnschluss copy = p ? *p : NvkAnschluss();
    const bool havePort = p != nullptr;
    bend->close();
    if (!havePort) return;
    CGripUtil::setUcs(copy.getPosition(), copy.getXVec(), copy.getNormal());
    // The angle drag follows the cursor around the arc: no orthogonal locking.
    arxSetVarFromText(L"ORTHOMODE", L"0");
}
