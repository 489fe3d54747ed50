#include "WallCommands.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

#include "AcDbExtents.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "CDialog.h"
#include "CEcke.h"
#include "CInstwand.h"
#include "CIwKonstruktion.h"
#include "CVorwand.h"
#include "CornerPlacement.h"
#include "FrameConstruction.h"
#include "FramePlannerBoxes.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "OptionalMessages.h"
#include "VorwandCoupling.h"
#include "WallFromForm.h"
#include "WallKinds.h"
#include "WallPick.h"
#include "WallSysVars.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "nvkSetUcs.h"
#include "GeometryConstants.h"
#include "CornerDrawing.h"
#include "MitresFollowErase.h"
#include "PreWallDrawing.h"
#include "PreWallPlacement.h"
#include "sformat.h"

namespace {

// Builds the wall's frame for its weight, prints the weight and deletes the construction with the
// wall object the driver opened for it; the weight, 0 when no frame was built.
double buildAndPrintWeight(CInstwand& wall, CIwKonstruktion* construction)
{
    if (!construction) return 0.0;
    std::unique_ptr<CInstwand> opened(construction->wall);
    return printWallWeight(wall, construction);
}

// The weight of a changed corner unit (modes 1 and 2 of the completion).
void reportCornerWeight(CEcke& unit, int mode)
{
    if (mode != 1 && mode != 2) return;
    AcDbObjectId id = unit.entityId;
    FramePlannerBoxes planner;
    CIwKonstruktion* construction = createKonstruktionForId(id, &planner);
    unit.load(0);
    buildAndPrintWeight(unit, construction);
}

// The corner unit's limits, a refusal shown; false then.
bool validateCorner(CEcke& unit)
{
    const bool valid = unit.validate() != 0;
    showRuleMessages(unit);
    return valid;
}

AcDbObjectId drawCorner(WallForm& form, AcDbObjectId id)
{
    CEcke unit;
    const bool isNew = id.isNull();
    if (!isNew) {
        unit.entityId = id;
        // A unit that no longer loads is left as it is.
        const int loaded = unit.load(0);
        showRuleMessages(unit);
        if (!loaded) return id;
    }
    cornerFromForm(unit, form);
    // A refused value, a cancelled prompt or a refused join leaves the drawing unchanged.
    if (!validateCorner(unit) || !placeCornerUnit(unit) || !unit.updateJoins() || !validateCorner(unit)) return id;
    if (!drawCornerUnit(unit)) return id;
    if (isNew) unit.makeLinkData();
    reportCornerWeight(unit, washplanAutoKomplett());
    formFromCorner(unit, form);
    if (isNew && isHmVersion5Cached() && unit.joinA == 3 && unit.joinB == 3)
        OptionalMessages::ShowMessage(L"Bei Montage der Ecklösung vor Vorwänden muss eine bauseitige Befestigung erfolgen "
                                      L"(Schichtholzplatten oder Beplankung mit einer OSB-Platte).",
                                      64, L"EckeCreateVorwand");
    return unit.entityId;
}

// Names the pre-wall the placed or changed wall would overlap, if there is one, and says so.
bool refuseOverlapWith(AcDbObjectId other, const wchar_t* message)
{
    if (other.isNull()) return false;
    AfxMessageBox(sformat(washplanText(message).c_str(), handleTextOf(other).c_str()).c_str(), MB_ICONWARNING);
    return true;
}

// Two pre-walls sharing a stretch of one line against the same face would be two bodies in one
// space that neither couple nor frame as one: the placed or changed wall is refused, named.
bool refuseInLineOverlap(const CVorwand& wall)
{
    return refuseOverlapWith(findInLineOverlap(wall),
                             L"Die Vorwand würde die Installationswand %ls in derselben Flucht überlappen; "
                             L"die Zeichnung bleibt unverändert.");
}

// Two pre-walls whose plans share an area otherwise, such as two walls of unequal depth both drawn
// into one room corner, would be two bodies in one space with their frames doubled there: refused
// too, named.
bool refusePlanOverlap(const CVorwand& wall)
{
    return refuseOverlapWith(findPlanOverlap(wall), L"Die Vorwand würde den Körper der Installationswand %ls überlappen; "
                                                    L"die Zeichnung bleibt unverändert.");
}

AcDbObjectId drawPreWall(WallForm& form, AcDbObjectId wall)
{
    CVorwand preWall;
    double loadedDepth = 0.0;
    bool wallInFront = false;
    if (!wall.isNull()) {
        preWall.entityId = wall;
        // A wall that no longer loads is left as it is.
        const int loaded = preWall.load(0);
        showRuleMessages(preWall);
        if (!loaded) return wall;
        loadedDepth = preWall.depth;
        detectVorwandCouplings(&preWall, nullptr, 0);
        wallInFront = preWall.farStartNeighbour || preWall.farEndNeighbour || !preWall.farNeighbours.empty();
    }
    preWallFromForm(preWall, form);
    // A cancelled prompt, a refused join or rule leaves the drawing unchanged.
    if (!placePreWall(preWall, form.partition)) return wall;
    // Before the joins: they redraw mitred neighbours, and a refusal leaves the drawing as it was.
    // A changed depth is let through: the walls standing in front are warned about below, and
    // what the deeper or shallower body now overlaps is named by the audit.
    const bool depthChanged = !wall.isNull() && std::fabs(preWall.depth - loadedDepth) > kTol;
    if (refuseInLineOverlap(preWall) || (!depthChanged && refusePlanOverlap(preWall))) return wall;
    if (!joinWall(preWall) || !validateWall(preWall) || !drawWall(preWall)) return wall;
    preWall.makeLinkData();
    if (!wall.isNull() && std::fabs(preWall.depth - loadedDepth) > kTol) {
        preWall.moveFittingsByDepth(preWall.depth - loadedDepth, true);
        if (wallInFront)
            AfxMessageBox(washplanText(L"Sie haben die Tiefe der Vorwand geändert.\nBitte korrigieren Sie jetzt noch die "
                                       L"Lage der davor liegenden Vorwände,\nda diese jetzt nicht mehr stimmt.\nDies kann "
                                       L"auch zu unerwarteten Konstruktions-Fehlern und -Meldungen führen.\n")
                              .c_str(),
                          MB_ICONWARNING);
    }
    completeWall(preWall, washplanAutoKomplett());
    formFromPreWall(preWall, form);
    return preWall.entityId;
}

}  // namespace

void showRuleMessages(CInstwand& wall)
{
    for (const std::wstring& message : wall.ruleMessages) AfxMessageBox(message.c_str(), MB_ICONWARNING);
    wall.ruleMessages.clear();
}

bool drawWall(CVorwand& wall)
{
    const bool drawn = drawPreWall(wall) != 0;
    showRuleMessages(wall);
    return drawn;
}

bool joinWall(CVorwand& wall)
{
    const bool joined = joinPreWall(wall) != 0;
    // What the redrawn neighbours removed, shown where their redraw happened.
    showRuleMessages(wall);
    if (joined) return true;
    AfxMessageBox(washplanText(wall.joinRefusal.c_str()).c_str(), MB_ICONWARNING);
    return false;
}

bool validateWall(CVorwand& wall)
{
    wall.oversizeAccepted = false;
    bool valid = wall.validate() != 0;
    showRuleMessages(wall);
    if (!valid && !wall.ruleQuestion.empty() &&
        AfxMessageBox(wall.ruleQuestion.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES) {
        wall.oversizeAccepted = true;
        valid = true;
    }
    return valid;
}

AcDbObjectId drawWallFromForm(WallForm& form, AcDbObjectId wall)
{
    if (form.tab == WallForm::kTabEcke1 || form.tab == WallForm::kTabEcke2) return drawCorner(form, wall);
    return drawPreWall(form, wall);
}

bool fetchWallIntoForm(WallForm& form, FetchedWallPlace& place)
{
    // The pick is the last point while the wall is read; the planner's own comes back after.
    SysVarKeeper lastPoint(L"LASTPOINT");
    const AcDbObjectId body = pickInstwandBody();
    if (body.isNull()) return false;
    const int formCode = readInstwandForm(body);
    if (refuseUnreadableWall(formCode)) return false;
    std::unique_ptr<CInstwand> wall(createInstwandForForm(formCode));
    if (!wall) return false;
    wall->entityId = body;
    const bool loaded = wall->load(1) != 0;
    showRuleMessages(*wall);
    if (formCode >= kFormPlain && formCode <= kFormBare && !loaded) {
        AfxMessageBox(washplanText(L"Das ist keine Frambox-Installationswand.").c_str(), MB_ICONWARNING);
        return false;
    }
    if (auto* preWall = dynamic_cast<CVorwand*>(wall.get()))
        formFromPreWall(*preWall, form);
    else if (auto* unit = dynamic_cast<CEcke*>(wall.get()))
        formFromCorner(*unit, form);
    place.storeyId = wall->storeyId;
    place.plantId = wall->plantId;
    place.planTypeId = wall->planTypeId;
    return true;
}

int deleteWall(AcDbObjectId wallBody)
{
    // Neighbours are kept by body id: rebuilding one reloads the walls around it.
    std::vector<AcDbObjectId> neighbours;
    if (washplanAutoKomplett() == 2) {
        std::unique_ptr<CInstwand> wall(openInstwand(wallBody, 1));
        if (CVorwand* preWall = asVorwand(wall)) neighbours = coupledWallIdsOf(*preWall);
    }
    tNetGeometry body;
    getPNet(wallBody, body);
    eraseInstwand(wallBody);
    FramePlannerBoxes planner;
    for (AcDbObjectId neighbour : neighbours) updateKonstruktionForId(neighbour, &planner);
    // The dialog deletes outside any command: the neighbours the wall mitred are squared here,
    // after their frames were built from their joins.
    squareNeighboursOfErasedBody(std::vector<AcGePoint3d>(body.vertices.begin() + (body.vertices.empty() ? 0 : 1),
                                                          body.vertices.end()));
    acedCommand(RTSTR, L"brisok", RTNONE);
    return 1;
}

// mm: a wall whose body comes this close to an erased body's box stood at it.
constexpr double kTouchTolerance = 1.1;

void rebuildFramesAroundErasedWalls(const std::vector<AcGePoint3d>& erasedCorners)
{
    if (erasedCorners.empty() || washplanAutoKomplett() != 2) return;
    // The walls that touched an erased body: those it was coupled to lie among them, and a
    // frame built again for a wall that was not gives the frame it had.
    AcDbExtents box;
    for (const AcGePoint3d& corner : erasedCorners) box.addPoint(corner);
    box.expandBy(AcGeVector3d(kTouchTolerance, kTouchTolerance, kTouchTolerance));
    FramePlannerBoxes planner;
    for (AcDbObjectId id : selectWallBodiesNear(box))
        if (!id.isErased()) updateKonstruktionForId(id, &planner);
}

void followWallBodyErases()
{
    followErasedMitres(&rebuildFramesAroundErasedWalls);
}

void completeWall(CVorwand& wall, int mode)
{
    // Without completion a change builds no frame.
    if (mode != 1 && mode != 2) return;
    AcDbObjectId id = wall.entityId;
    FramePlannerBoxes planner;
    CIwKonstruktion* construction = createKonstruktionForId(id, &planner);
    if (mode == 2) {
        // By body id: every rebuild detects couplings again and with that deletes the wall
        // objects a pointer would name.
        for (AcDbObjectId neighbour : coupledWallIdsOf(wall)) updateKonstruktionForId(neighbour, &planner);
    }
    wall.load(0);
    // A wall whose frame could not be built has no weight to tell.
    if (!construction) return;
    const double weight = buildAndPrintWeight(wall, construction);
    // A damaged stored limit (no number, below zero) must not silence the warning.
    const double limit = getIwMaxWandgewicht();
    if (wall.preAssembly && weight > limit) {
        std::wstring message = sformat(washplanText(L"Das Gewicht der Installationswand übersteigt mit %.1f kg\ndas Maximalgewicht für die "
                                   L"Vormontage von %.1f kg um %.1f kg.")
                          .c_str(),
                      weight, limit, weight - limit);
        AfxMessageBox(message.c_str(), MB_ICONWARNING);
    }
}

namespace {

// A typed real number at the prompt: Enter or a cancel ends (false); a value out of the range
// is refused with a message and asked again.
bool promptMillimetres(const wchar_t* prompt, double minimum, bool minimumAllowed, double& value)
{
    for (;;) {
        double typed = 0.0;
        if (acedGetReal(washplanText(prompt).c_str(), &typed) != RTNORM) return false;
        const bool low = minimumAllowed ? typed < minimum : typed <= minimum;
        if (!std::isfinite(typed) || low || typed > 100000.0) {
            acutPrintError(L"%ls\n", washplanText(minimumAllowed ? L"\nDer Wert muss zwischen 0 und 100000 mm liegen."
                                                                   : L"\nDer Wert muss größer als 0 und höchstens 100000 mm "
                                                                     L"sein.")
                                           .c_str());
            continue;
        }
        value = typed;
        return true;
    }
}

}  // namespace

void cmdDrawOpening()
{
    ads_point a, b;
    if (acedGetPoint(nullptr, washplanText(L"\nStartpunkt des Fensters: ").c_str(), a) != RTNORM) return;
    if (acedGetPoint(a, washplanText(L"\nEndpunkt des Fensters: ").c_str(), b) != RTNORM) return;
    CVorwand wall;
    const int found = selectVorwandAt(wall, AcGePoint3d(a[0], a[1], a[2]), 1);
    showRuleMessages(wall);
    if (!found) return;
    AcGePoint3d first = KoordtransUCS_WCS(a), second = KoordtransUCS_WCS(b);
    first.transformBy(wall.worldToLocal);
    second.transformBy(wall.worldToLocal);
    const double position = std::min(first.y, second.y);
    double sill = 0.0, width = 0.0, height = 0.0;
    if (!promptMillimetres(L"\nBrüstung: ", 0.0, true, sill)) return;
    if (!promptMillimetres(L"\nBreite: ", 0.0, false, width)) return;
    if (!promptMillimetres(L"\nHöhe: ", 0.0, false, height)) return;
    tOpening opening;
    opening.position = position;
    opening.sill = sill;
    opening.width = width;
    opening.height = height;
    wall.openings.push_back(opening);
    if (drawWall(wall)) completeWall(wall, washplanAutoKomplett());
}

