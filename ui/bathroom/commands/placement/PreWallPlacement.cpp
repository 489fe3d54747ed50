// Placing a pre-wall: the user's points and the values its dimensions leave to be asked.
#include "PreWallPlacement.h"

#include <cmath>

#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "SystemVariables.h"
#include "Archkit.h"
#include "CDialog.h"
#include "CVorwand.h"
#include "DimensionWords.h"
#include "FindWallLines.h"
#include "FrameworkHelpers.h"
#include "NORVAKVARS.h"
#include "NvkReactorAppArx.h"
#include "UcsToEbene.h"
#include "WallSysVars.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "istRechts.h"
#include "nvkSetUcs.h"

namespace {

constexpr double kFar = 99999999.0;

bool is(double value, double word)
{
    return std::fabs(value - word) <= kTol;
}

void setSnapAngle(const AcGeVector3d& direction)
{
    const AcGePlane ucs = UcsToEbene();
    AcGePoint3d origin;
    AcGeVector3d x, y;
    ucs.getCoordSystem(origin, x, y);
    setRealVar(L"SNAPANG", std::atan2(direction.dotProduct(y), direction.dotProduct(x)));
}

bool promptPoint(const AcGePoint3d* base, const wchar_t* prompt, AcGePoint3d& world)
{
    ads_point from, picked;
    if (base) KoordtransWCS_UCS(*base, from);
    if (acedGetPoint(base ? from : nullptr, washplanText(prompt).c_str(), picked) != RTNORM) return false;
    world = KoordtransUCS_WCS(picked);
    return true;
}

// A distance; Enter answers the default when one is given. A distance below 0 or no number
// is refused with a message and asked again.
bool promptDistance(const AcGePoint3d* base, const wchar_t* prompt, double& value, const double* emptyAnswer = nullptr)
{
    for (;;) {
        ads_point from;
        if (base) KoordtransWCS_UCS(*base, from);
        double typed = 0.0;
        const int result = acedGetDist(base ? from : nullptr, washplanText(prompt).c_str(), &typed);
        if (result == RTNONE && emptyAnswer) {
            value = *emptyAnswer;
            return true;
        }
        if (result != RTNORM) return false;
        if (!std::isfinite(typed) || typed < 0.0 || typed > 1.0e6) {
            acutPrintError(L"%ls\n", washplanText(L"\nDer Wert muss zwischen 0 und 1000000 mm liegen.").c_str());
            continue;
        }
        value = typed;
        return true;
    }
}

// A distance that must be above 0 (a length, a depth, a height).
bool promptPositive(const AcGePoint3d* base, const wchar_t* prompt, double& value)
{
    for (;;) {
        if (!promptDistance(base, prompt, value)) return false;
        if (value > 0.0) return true;
        acutPrintError(L"%ls\n", washplanText(L"\nDer Wert muss größer als 0 sein.").c_str());
    }
}

std::vector<std::wstring> wallLayerList()
{
    return {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"),
            FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"MASSIV"),
            L"MSVWAND", L"LBWAND", L"INSTWAND"};
}

std::vector<std::wstring> architecturalWallLayers()
{
    return {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"),
            FrameworkHelpers::ComposeLayerMaskFor(L"A", L"MASSIV"), L"MSVWAND", L"LBWAND", L"INSWAND"};
}

}  // namespace

namespace {

// Object snap modes of the placement's prompts.
constexpr int kSnapEndpoint = 1;
constexpr int kSnapPerpendicular = 128;
constexpr int kSnapNearest = 512;
constexpr int kSnapOff = 16384;

// What the steps of one placement share.
struct Placement {
    Placement(SysVarKeeper& osmodeKeeper, SysVarKeeper& orthoModeKeeper)
        : osmode(osmodeKeeper), orthoMode(orthoModeKeeper)
    {
    }
    SysVarKeeper& osmode;
    SysVarKeeper& orthoMode;
    std::vector<std::wstring> layers = wallLayerList();
    std::vector<AcDbObjectId> excluded;
    AcGeVector3d direction;
    bool linePicked = false;
    AcGePoint3d lineEnd, referencePoint;
    AcDbObjectId foundWall;
};

// Step 1 of a new wall: its start, picked as a point or as a corner of a wall line with the
// distance from it (the storey and plant then from the wall's layer); false when cancelled.
bool pickStart(CVorwand& wall, Placement& p)
{
    setShortVar(L"OSMODE", kSnapNearest);
    AcGePoint3d picked;
    const bool answered = promptPoint(nullptr, L"\nStartpunkt oder Wandlinie wählen: ", picked);
    p.osmode.restore();
    // A cancel leaves the wall unplaced.
    if (!answered) return false;
    ads_point ucs;
    KoordtransWCS_UCS(picked, ucs);
    ucs[2] = 0.0;
    picked = KoordtransUCS_WCS(ucs);
    AcGePoint3d lineStart;
    if (!Archkit::getConnPoints(picked, p.layers, NvkReactorAppArx::isAecAvailable(), lineStart, p.lineEnd)) {
        wall.startPoint = picked;
        setPointVar(L"LASTPOINT", wall.startPoint);
        return true;
    }
    // The corner nearer to the pick is where the distance is measured from.
    if (picked.distanceTo(p.lineEnd) < picked.distanceTo(lineStart)) std::swap(lineStart, p.lineEnd);
    p.linePicked = true;
    wall.startPoint = lineStart;
    p.direction = (p.lineEnd - lineStart).normal();
    setSnapAngle(p.direction);
    setPointVar(L"SNAPBASE", wall.startPoint);
    setShortVar(L"OSMODE", kSnapOff);
    const double zero = 0.0;
    double distance = 0.0;
    // The start lies on the wall line picked: a distance beyond its other end would set the wall
    // off the line (and "max" would run it on away from the line) and is asked again.
    const double lineLength = lineStart.distanceTo(p.lineEnd);
    bool given = false;
    while ((given = promptDistance(&wall.startPoint, L"\nAbstand aus der Ecke <0>: ", distance, &zero)) &&
           distance > lineLength + kTol)
        acutPrintError(L"%ls\n", washplanText(L"\nDer Abstand aus der Ecke ist länger als die Wandlinie.").c_str());
    p.osmode.restore();
    // A cancel at the distance leaves the wall unplaced.
    if (!given) return false;
    wall.startPoint += p.direction * distance;
    p.foundWall = FindWallLines(lineStart, p.lineEnd, picked, architecturalWallLayers(), p.referencePoint);
    if (!p.foundWall.isNull()) {
        const std::wstring layer = layerOfEntity(p.foundWall);
        FrameworkHelpers::DecomposeLayerPart(layer, 0, wall.storeyId);
        FrameworkHelpers::DecomposeLayerPart(layer, 1, wall.plantId);
    }
    setPointVar(L"LASTPOINT", wall.startPoint);
    return true;
}

// The end point shown by the user; its distance becomes the length.
bool askEndPoint(CVorwand& wall, Placement& p)
{
    setShortVar(L"OSMODE", kSnapPerpendicular);
    const bool given = promptPoint(&wall.startPoint, L"\nEndpunkt der Wand: ", wall.endPoint);
    p.osmode.restore();
    if (!given) return false;
    wall.length = wall.startPoint.distanceTo(wall.endPoint);
    return true;
}

// Step 2 of a new wall: its end, along the picked wall line (the length asked, or to the line's
// end) or in a direction shown (the length given, asked as an end point, or to the next wall);
// false when cancelled.
bool placeEnd(CVorwand& wall, Placement& p, bool asPartition)
{
    if (p.linePicked && (!asPartition || wall.formCode == kFormBare)) {
        if (is(wall.length, DimensionWord::kShow)) {
            setShortVar(L"OSMODE", p.osmode.intValue() | kSnapNearest | kSnapEndpoint);
            const bool given = promptPositive(&wall.startPoint, L"\nLänge der Wand: ", wall.length);
            p.osmode.restore();
            if (!given) return false;
        } else if (is(wall.length, DimensionWord::kToNextWall)) {
            wall.length = wall.startPoint.distanceTo(p.lineEnd);
        }
        wall.endPoint = wall.startPoint + p.direction * wall.length;
        return true;
    }
    if (is(wall.length, DimensionWord::kShow)) return askEndPoint(wall, p);
    AcGePoint3d towards;
    if (!promptPoint(&wall.startPoint, L"\nRichtung der Wand: ", towards)) return false;
    p.direction = (towards - wall.startPoint).normal();
    if (!is(wall.length, DimensionWord::kToNextWall)) {
        wall.endPoint = wall.startPoint + p.direction * wall.length;
        return true;
    }
    const AcGePoint3d far = wall.startPoint + p.direction * kFar;
    wall.endPoint = Archkit::getNextConn(wall.startPoint, far, p.layers, p.excluded);
    // No wall in that direction: the end is shown.
    if (wall.endPoint.isEqualTo(far)) return askEndPoint(wall, p);
    wall.length = wall.startPoint.distanceTo(wall.endPoint);
    return true;
}

// A placed wall changed: the start or end shown again, the length asked, or both ends to the
// next walls; false when cancelled.
bool replaceEnds(CVorwand& wall, Placement& p)
{
    if (wall.startUnset()) {
        setSnapAngle(p.direction);
        const AcGePoint3d oldStart = wall.netGeometry.vertices.size() > 1 ? wall.netGeometry.vertices[1] : wall.endPoint;
        setPointVar(L"SNAPBASE", oldStart);
        if (!promptPoint(&oldStart, L"\nneuer Anfangspunkt der Wand: ", wall.startPoint)) return false;
        wall.length = wall.startPoint.distanceTo(wall.endPoint);
    } else if (wall.endUnset()) {
        setSnapAngle(p.direction);
        const AcGePoint3d oldEnd = wall.netGeometry.vertices.size() > 3 ? wall.netGeometry.vertices[3] : wall.startPoint;
        setPointVar(L"SNAPBASE", oldEnd);
        if (!promptPoint(&oldEnd, L"\nneuer Endpunkt der Wand: ", wall.endPoint)) return false;
        wall.length = wall.startPoint.distanceTo(wall.endPoint);
    } else if (is(wall.length, DimensionWord::kShow)) {
        if (!promptPositive(&wall.startPoint, L"\nLänge der Wand: ", wall.length)) return false;
        p.direction = (wall.endPoint - wall.startPoint).normal();
        wall.endPoint = wall.startPoint + p.direction * wall.length;
    } else if (is(wall.length, DimensionWord::kToNextWall)) {
        const AcGePoint3d far = wall.startPoint + p.direction * kFar;
        const AcGePoint3d forward = Archkit::getNextConn(wall.startPoint, far, p.layers, p.excluded);
        if (!forward.isEqualTo(far)) wall.endPoint = forward;
        const AcGePoint3d back = wall.endPoint - p.direction * kFar;
        const AcGePoint3d backward = Archkit::getNextConn(wall.endPoint, back, p.layers, p.excluded);
        if (!backward.isEqualTo(back)) wall.startPoint = backward;
        wall.length = wall.startPoint.distanceTo(wall.endPoint);
    }
    return true;
}

// Step 3: the ridge positions, depth and heights the form leaves to be asked; false when one
// was cancelled.
bool askOpenDimensions(CVorwand& wall)
{
    const int form = wall.formCode;
    const AcGePoint3d* start = &wall.startPoint;
    if (form == 1 && is(wall.ridge1Position, DimensionWord::kShow) &&
        !promptPositive(start, L"\nAbstand zum Firstpunkt: ", wall.ridge1Position))
        return false;
    if (form == 2 && is(wall.ridge1Position, DimensionWord::kShow) &&
        !promptPositive(start, L"\nAbstand zum ersten Firstpunkt: ", wall.ridge1Position))
        return false;
    if (form == 2 && is(wall.ridge2Position, DimensionWord::kShow) &&
        !promptPositive(start, L"\nAbstand zum zweiten Firstpunkt: ", wall.ridge2Position))
        return false;
    if (is(wall.depth, DimensionWord::kShow) && !promptPositive(nullptr, L"\nTiefe der Wand: ", wall.depth)) return false;
    if (is(wall.height[0], DimensionWord::kShow) && !promptPositive(start, L"\nHöhe links: ", wall.height[0])) return false;
    if (is(wall.height[1], DimensionWord::kShow) && !promptPositive(&wall.endPoint, L"\nHöhe rechts: ", wall.height[1])) return false;
    if ((form == 1 || form == 2) && is(wall.height[2], DimensionWord::kShow) &&
        !promptPositive(start, L"\nHöhe des ersten Firstpunkts: ", wall.height[2]))
        return false;
    if (form == 2 && is(wall.height[3], DimensionWord::kShow) &&
        !promptPositive(start, L"\nHöhe des zweiten Firstpunkts: ", wall.height[3]))
        return false;
    return true;
}

// The side of the build-up shown by the user over the drawn base line.
bool showBuildUpSide(CVorwand& wall, Placement& p, AcGePoint3d& shown)
{
    setShortVar(L"ORTHOMODE", 0);
    const AcCmColor colour = getLayerColor(FrameworkHelpers::GetLayerNameFor(L"VWÄNDE", L"$OHNE$"));
    ads_point from, to;
    KoordtransWCS_UCS(wall.startPoint, from);
    KoordtransWCS_UCS(wall.endPoint, to);
    acedGrDraw(from, to, colour.colorIndex(), 0);
    const bool given = promptPoint(&wall.startPoint, L"\nAufbau-Seite der Wand zeigen: ", shown);
    p.orthoMode.restore();
    setShortVar(L"ORTHOMODE", 1);
    return given;
}

// Step 4 of a new wall: its ends swapped so that the build-up lies to the right of the run: a
// partition towards the side shown, or towards the picked line's far end; a wall against a found
// room wall away from it; any other towards the side shown. False when cancelled.
bool orientBuildUp(CVorwand& wall, Placement& p, bool asPartition, const AcGePlane& ucsPlane)
{
    auto swapEnds = [&]() {
        std::swap(wall.startPoint, wall.endPoint);
        p.direction = (wall.endPoint - wall.startPoint).normal();
    };
    if (asPartition && p.linePicked && wall.formCode != kFormBare) {
        if (!istRechts(wall.startPoint, wall.endPoint, p.lineEnd, ucsPlane)) swapEnds();
        return true;
    }
    if (!(asPartition && !p.linePicked) && !p.foundWall.isNull()) {
        if (istRechts(wall.startPoint, wall.endPoint, p.referencePoint, ucsPlane)) swapEnds();
        return true;
    }
    AcGePoint3d shown;
    if (!showBuildUpSide(wall, p, shown)) return false;
    if (!istRechts(wall.startPoint, wall.endPoint, shown, ucsPlane)) swapEnds();
    return true;
}

}  // namespace

bool placePreWall(CVorwand& wall, bool asPartition)
{
    const AcGePlane ucsPlane = UcsToEbene();
    if (wall.wallNumber < 1) wall.assignNextNumber();
    SysVarKeeper osmode(L"OSMODE"), snapAngle(L"SNAPANG"), snapBase(L"SNAPBASE"), orthoMode(L"ORTHOMODE");
    setShortVar(L"ORTHOMODE", 1);
    Placement p(osmode, orthoMode);
    if (!wall.entityId.isNull()) p.excluded.push_back(wall.entityId);
    const bool newWall = wall.startUnset() && wall.endUnset();
    // A changed wall whose start or end is shown again snaps along its own stored direction.
    if (newWall)
        p.direction = AcGeVector3d::kXAxis;
    else if (wall.startUnset() || wall.endUnset())
        p.direction = wall.axisY;
    else
        p.direction = (wall.endPoint - wall.startPoint).normal();
    if (newWall) {
        // The fastening layers stay visible while the new wall's ends are picked.
        CBefestLayerGuard guard;
        if (!pickStart(wall, p) || !placeEnd(wall, p, asPartition)) return false;
    } else if (!replaceEnds(wall, p)) {
        return false;
    }
    wall.placed = !newWall;
    if (wall.startPoint.distanceTo(wall.endPoint) <= kTol) {
        acutPrintError(L"%ls\n", washplanText(L"\nAnfangs- und Endpunkt der Wand fallen zusammen.").c_str());
        return false;
    }
    p.direction = (wall.endPoint - wall.startPoint).normal();
    setSnapAngle(p.direction);
    if (!askOpenDimensions(wall)) return false;
    if (newWall && !orientBuildUp(wall, p, asPartition, ucsPlane)) return false;
    // A new wall has its build-up to the right of its run; a changed one keeps its own side (a
    // mirrored copy has it on the left).
    const double side = newWall ? 1.0 : wall.depthSide();
    wall.axisZ = AcGeVector3d::kZAxis;
    wall.axisY = p.direction;
    wall.axisX = side * p.direction.crossProduct(wall.axisZ).normal();
    if (!wall.computeOutline(true)) return false;
    wall.clearCouplings();
    return true;
}
