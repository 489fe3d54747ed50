// Placing a pre-wall from the dialog's values and the user's points, and the pre-wall's
// place in the module (its creators and the dialog's wall tabs).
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
#include "CVorwandDlg.h"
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

// Length, depth, heights and ridge positions carry marker values beside real measures: -1 has the
// user asked for the value, and -2, for the length, runs the wall to the next connection. They are
// doubles, so they are compared within kTol instead of with ==.
bool is(double value, double word)
{
    return std::fabs(value - word) <= kTol;
}

// SNAPANG counts from the X axis of the current UCS, so the world direction is first projected on
// the two UCS axes. A wall along the UCS Y axis gives atan2(1, 0), a quarter turn. With ORTHOMODE
// on, the cursor then moves along or across the wall.
void setSnapAngle(const AcGeVector3d& direction)
{
    const AcGePlane ucs = UcsToEbene();
    AcGePoint3d origin;
    AcGeVector3d x, y;
    ucs.getCoordSystem(origin, x, y);
    setRealVar(L"SNAPANG", std::atan2(direction.dotProduct(y), direction.dotProduct(x)));
}

// Base and result are world points while acedGetPoint works in the UCS, hence a conversion each
// way. On any answer but a point, Enter included, the result is false and world keeps its value.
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
        // Without a default, Enter ends here just like a cancel, and value stays as it was.
        if (result != RTNORM) return false;
        // The finite test is needed as well as the limits, because a NaN compares false with both
        // of them.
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

// The layers searched for the wall line under the first pick and for the next connection along a
// run. Pre-wall layers are among them, so a new wall can also start from or end at another
// pre-wall.
std::vector<std::wstring> wallLayerList()
{
    return {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"),
            FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"MASSIV"),
            L"MSVWAND", L"LBWAND", L"INSTWAND"};
}

// The layers FindWallLines searches for the wall behind the pre-wall. A hit there supplies the
// storey and plant ids and decides the build-up side without asking the user.
std::vector<std::wstring> architecturalWallLayers()
{
    return {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"),
            FrameworkHelpers::ComposeLayerMaskFor(L"A", L"MASSIV"), L"MSVWAND", L"LBWAND", L"INSWAND"};
}

}  // namespace

// Settles the wall's run, then asks for the measures still at -1, then fixes the side and the
// axes. The unset ends choose the way: both unset is a new wall, one unset moves that end, none
// unset changes at most the length. A false return can leave members already changed, so the
// caller must not draw after it.
bool CVorwand::placeInteractively(bool asPartition)
{
    const AcGePlane ucsPlane = UcsToEbene();
    if (wallNumber < 1) assignNextNumber();
    SysVarKeeper osmode(L"OSMODE"), snapAngle(L"SNAPANG"), snapBase(L"SNAPBASE"), orthoMode(L"ORTHOMODE");
    setShortVar(L"ORTHOMODE", 1);
    const std::vector<std::wstring> layers = wallLayerList();
    std::vector<AcDbObjectId> excluded;
    // Handed to getNextConn so that a wall being edited does not count as its own next connection.
    if (!entityId.isNull()) excluded.push_back(entityId);
    AcGeVector3d direction = endUnset() || startUnset() ? AcGeVector3d::kXAxis : (endPoint - startPoint).normal();
    bool linePicked = false, newWall = false;
    AcGePoint3d lineEnd, referencePoint;
    AcDbObjectId foundWall;

    if (startUnset() && endUnset()) {
        newWall = true;
        // Keeps the fastening layer visible for the picks in this branch; the destructor switches
        // it back on the early returns too.
        CBefestLayerGuard guard;
        // Object snap 512 is "nearest", so the pick lands on a wall line and not just beside it.
        setShortVar(L"OSMODE", 512);
        AcGePoint3d picked;
        const bool answered = promptPoint(nullptr, L"\nStartpunkt oder Wandlinie wählen: ", picked);
        osmode.restore();
        if (!answered) return false;
        // The height is dropped in UCS coordinates, since the UCS may be raised or tilted against
        // the world. A snap to a wall's top edge at 2500 thus still starts the wall on the UCS
        // plane.
        ads_point ucs;
        KoordtransWCS_UCS(picked, ucs);
        ucs[2] = 0.0;
        picked = KoordtransUCS_WCS(ucs);
        AcGePoint3d lineStart;
        if (Archkit::getConnPoints(picked, layers, NvkReactorAppArx::isAecAvailable(), lineStart, lineEnd)) {
            // The corner nearer to the pick is where the distance is measured from.
            if (picked.distanceTo(lineEnd) < picked.distanceTo(lineStart)) std::swap(lineStart, lineEnd);
            linePicked = true;
            startPoint = lineStart;
            direction = (lineEnd - lineStart).normal();
            setSnapAngle(direction);
            setPointVar(L"SNAPBASE", startPoint);
            // 16384 suppresses the running object snaps while the distance is entered.
            setShortVar(L"OSMODE", 16384);
            const double zero = 0.0;
            double distance = 0.0;
            const bool given = promptDistance(&startPoint, L"\nAbstand aus der Ecke <0>: ", distance, &zero);
            osmode.restore();
            if (!given) return false;
            startPoint += direction * distance;
            // lineStart is still the corner here, while startPoint has already moved by the
            // distance: with 300 entered, the wall begins 300 from the corner towards lineEnd.
            foundWall = FindWallLines(lineStart, lineEnd, picked, architecturalWallLayers(), referencePoint);
            if (!foundWall.isNull()) {
                // The new wall takes over the storey and plant parts of the layer name of the wall
                // it stands against.
                const std::wstring layer = layerOfEntity(foundWall);
                FrameworkHelpers::DecomposeLayerPart(layer, 0, storeyId);
                FrameworkHelpers::DecomposeLayerPart(layer, 1, plantId);
            }
        } else {
            startPoint = picked;
        }
        setPointVar(L"LASTPOINT", startPoint);
        // On a picked line the direction is already known and only the length can be open. A
        // partition other than form 4 does not follow the line, so it needs an end point or a
        // direction of its own.
        if (linePicked && (!asPartition || formCode == 4)) {
            if (is(length, -1)) {
                setShortVar(L"OSMODE", osmode.intValue() | 512 | 1);
                const bool given = promptPositive(&startPoint, L"\nLänge der Wand: ", length);
                osmode.restore();
                if (!given) return false;
            } else if (is(length, -2)) {
                // Runs to the far corner: on a line of 4000 with a distance of 300 the length
                // becomes 3700.
                length = startPoint.distanceTo(lineEnd);
            }
            endPoint = startPoint + direction * length;
        } else if (is(length, -1)) {
            // Object snap 128 is "perpendicular", which lets the end meet an opposite wall
            // squarely.
            setShortVar(L"OSMODE", 128);
            const bool given = promptPoint(&startPoint, L"\nEndpunkt der Wand: ", endPoint);
            osmode.restore();
            if (!given) return false;
            length = startPoint.distanceTo(endPoint);
        } else {
            AcGePoint3d towards;
            if (!promptPoint(&startPoint, L"\nRichtung der Wand: ", towards)) return false;
            direction = (towards - startPoint).normal();
            if (is(length, -2)) {
                const AcGePoint3d far = startPoint + direction * kFar;
                endPoint = Archkit::getNextConn(startPoint, far, layers, excluded);
                // getNextConn handing back the far point means that nothing was met on the way;
                // the end is then asked for instead of drawing a wall of length kFar.
                if (!endPoint.isEqualTo(far)) {
                    length = startPoint.distanceTo(endPoint);
                } else {
                    setShortVar(L"OSMODE", 128);
                    const bool given = promptPoint(&startPoint, L"\nEndpunkt der Wand: ", endPoint);
                    osmode.restore();
                    if (!given) return false;
                    length = startPoint.distanceTo(endPoint);
                }
            } else {
                endPoint = startPoint + direction * length;
            }
        }
    } else if (startUnset()) {
        setSnapAngle(direction);
        // The rubber band starts at the old corner, read from the loaded body's vertices, which
        // count from 1: vertex 1 is the start, vertex 3 the end. Without a loaded body the end
        // that stays serves as base.
        const AcGePoint3d oldStart = netGeometry.vertices.size() > 1 ? netGeometry.vertices[1] : endPoint;
        setPointVar(L"SNAPBASE", oldStart);
        if (!promptPoint(&oldStart, L"\nneuer Anfangspunkt der Wand: ", startPoint)) return false;
        length = startPoint.distanceTo(endPoint);
    } else if (endUnset()) {
        setSnapAngle(direction);
        const AcGePoint3d oldEnd = netGeometry.vertices.size() > 3 ? netGeometry.vertices[3] : startPoint;
        setPointVar(L"SNAPBASE", oldEnd);
        if (!promptPoint(&oldEnd, L"\nneuer Endpunkt der Wand: ", endPoint)) return false;
        length = startPoint.distanceTo(endPoint);
    } else if (is(length, -1)) {
        // The start stays and the end moves along the present run: a wall from 0 to 2000 given
        // length 2500 ends at 2500.
        if (!promptPositive(&startPoint, L"\nLänge der Wand: ", length)) return false;
        direction = (endPoint - startPoint).normal();
        endPoint = startPoint + direction * length;
    } else if (is(length, -2)) {
        // Stretches the wall both ways, first the end, then the start seen from the new end. An
        // end that meets nothing stays in place: with a connection at 3000 ahead of a wall from 0
        // to 2000 and none behind, the length becomes 3000.
        const AcGePoint3d far = startPoint + direction * kFar;
        const AcGePoint3d forward = Archkit::getNextConn(startPoint, far, layers, excluded);
        if (!forward.isEqualTo(far)) endPoint = forward;
        const AcGePoint3d back = endPoint - direction * kFar;
        const AcGePoint3d backward = Archkit::getNextConn(endPoint, back, layers, excluded);
        if (!backward.isEqualTo(back)) startPoint = backward;
        length = startPoint.distanceTo(endPoint);
    }
    placed = !newWall;
    // Must come before the direction is taken again, because two coinciding points have none.
    if (startPoint.distanceTo(endPoint) <= kTol) {
        acutPrintError(L"%ls\n", washplanText(L"\nAnfangs- und Endpunkt der Wand fallen zusammen.").c_str());
        return false;
    }

    // Taken afresh, since an end point picked by hand need not lie on the earlier direction.
    direction = (endPoint - startPoint).normal();
    setSnapAngle(direction);
    // From here only measures still at -1 are asked for; values given in the dialog pass
    // unprompted. Form 1 has one ridge with its height in height[2], form 2 a second one in
    // height[3].
    if (formCode == 1 && is(ridge1Position, -1) &&
        !promptPositive(&startPoint, L"\nAbstand zum Firstpunkt: ", ridge1Position))
        return false;
    if (formCode == 2 && is(ridge1Position, -1) &&
        !promptPositive(&startPoint, L"\nAbstand zum ersten Firstpunkt: ", ridge1Position))
        return false;
    if (formCode == 2 && is(ridge2Position, -1) &&
        !promptPositive(&startPoint, L"\nAbstand zum zweiten Firstpunkt: ", ridge2Position))
        return false;
    if (is(depth, -1) && !promptPositive(nullptr, L"\nTiefe der Wand: ", depth)) return false;
    if (is(height[0], -1) && !promptPositive(&startPoint, L"\nHöhe links: ", height[0])) return false;
    if (is(height[1], -1) && !promptPositive(&endPoint, L"\nHöhe rechts: ", height[1])) return false;
    if ((formCode == 1 || formCode == 2) && is(height[2], -1) &&
        !promptPositive(&startPoint, L"\nHöhe des ersten Firstpunkts: ", height[2]))
        return false;
    if (formCode == 2 && is(height[3], -1) && !promptPositive(&startPoint, L"\nHöhe des zweiten Firstpunkts: ", height[3]))
        return false;

    // The build-up lies to the right of the run from start to end, so choosing the side means
    // choosing which end is the start. A wall that already had an end keeps its sense.
    if (newWall) {
        auto swapEnds = [&]() {
            std::swap(startPoint, endPoint);
            direction = (endPoint - startPoint).normal();
        };
        // The wall is not drawn yet, so a temporary line in the layer's colour shows its run.
        // Ortho is off for this one pick, because the side may be pointed at from any angle, and
        // goes on again afterwards.
        auto showSide = [&](AcGePoint3d& shown) {
            setShortVar(L"ORTHOMODE", 0);
            const AcCmColor colour = getLayerColor(FrameworkHelpers::GetLayerNameFor(L"VWÄNDE", L"$OHNE$"));
            ads_point from, to;
            KoordtransWCS_UCS(startPoint, from);
            KoordtransWCS_UCS(endPoint, to);
            acedGrDraw(from, to, colour.colorIndex(), 0);
            const bool given = promptPoint(&startPoint, L"\nAufbau-Seite der Wand zeigen: ", shown);
            orthoMode.restore();
            setShortVar(L"ORTHOMODE", 1);
            return given;
        };
        if (asPartition && !linePicked) {
            AcGePoint3d shown;
            if (!showSide(shown)) return false;
            if (!istRechts(startPoint, endPoint, shown, ucsPlane)) swapEnds();
        } else if (asPartition && linePicked && formCode != 4) {
            // The rest of the picked line, towards lineEnd, marks the build-up side, so no
            // question is needed.
            if (!istRechts(startPoint, endPoint, lineEnd, ucsPlane)) swapEnds();
        } else if (!foundWall.isNull()) {
            // The test is reversed here: the reference point belongs to the wall behind, which has
            // to lie on the left, away from the build-up.
            if (istRechts(startPoint, endPoint, referencePoint, ucsPlane)) swapEnds();
        } else {
            AcGePoint3d shown;
            if (!showSide(shown)) return false;
            if (!istRechts(startPoint, endPoint, shown, ucsPlane)) swapEnds();
        }
    }
    // axisX points to the build-up side: a run along (1, 0, 0) crossed with (0, 0, 1) gives (0,
    // -1, 0), the right-hand side seen from above. The axes therefore have to follow any swap of
    // the ends.
    axisZ = AcGeVector3d::kZAxis;
    axisY = direction;
    axisX = direction.crossProduct(axisZ).normal();
    if (!computeOutline(true)) return false;
    clearCouplings();
    return true;
}

// Returns the id passed in, null for a new wall, whenever a step fails or is cancelled, and the
// drawn body's id on success.
AcDbObjectId CVorwand::drawFromDialog(CVorwandDlg* dialog, AcDbObjectId wall)
{
    double loadedDepth = 0.0;
    bool wallInFront = false;
    if (!wall.isNull()) {
        entityId = wall;
        if (!load(0)) return wall;
        // Kept before fromDialog overwrites the members; the difference later tells how far the
        // fittings must move.
        loadedDepth = depth;
        if (auto detect = vorwandCouplingHooks().detectVorwandCouplings) {
            // The neighbours in front must be looked up now, because placeInteractively clears the
            // couplings.
            detect(this, nullptr, 0);
            wallInFront = farStartNeighbour || farEndNeighbour || !farNeighbours.empty();
        }
    }
    fromDialog(dialog);
    if (!placeInteractively(dialog->m_partition != 0)) return wall;
    // The order matters: the joins are updated before the limits are checked, and nothing is drawn
    // unless both succeed.
    if (!updateJoins() || !validate() || !draw()) return wall;
    makeLinkData();
    if (!wall.isNull() && std::fabs(depth - loadedDepth) > kTol) {
        // The shift is signed: a wall going from 200 to 250 deep passes 50, one going back passes
        // -50.
        moveFittingsByDepth(depth - loadedDepth, true);
        if (wallInFront)
            AfxMessageBox(washplanText(L"Sie haben die Tiefe der Vorwand geändert.\nBitte korrigieren Sie jetzt noch die "
                                       L"Lage der davor liegenden Vorwände,\nda diese jetzt nicht mehr stimmt.\nDies kann "
                                       L"auch zu unerwarteten Konstruktions-Fehlern und -Meldungen führen.\n")
                              .c_str(),
                          MB_ICONWARNING);
    }
    if (auto complete = vorwandCouplingHooks().autoComplete) complete(this, washplanAutoKomplett());
    // Writes the prompted values back, so the dialog shows measures in place of -1 or -2.
    toDialog(dialog);
    return entityId;
}

namespace {

// The object comes from new and is not kept here; the caller of the creator has to take ownership.
CInstwand* newPreWall()
{
    return new CVorwand();
}

AcDbObjectId drawPreWallFromDialog(CVorwandDlg* dialog, AcDbObjectId wall)
{
    // The wall object lives only for this call; what remains is the drawn body, reached through
    // the returned id.
    CVorwand preWall;
    return preWall.drawFromDialog(dialog, wall);
}

}  // namespace

void preWallsAttach()
{
    // Forms 0 to 4 share one creator, as formCode and not the class tells them apart.
    for (int form = 0; form <= 4; ++form) registerInstwandCreator(form, &newPreWall);
    for (int tab : {CVorwandDlg::kTabVorwand, CVorwandDlg::kTabDach1, CVorwandDlg::kTabDach2})
        setVorwandWallRoad(tab, &drawPreWallFromDialog);
}

void preWallsDetach()
{
    // The tabs have to match those in preWallsAttach, or a tab would keep pointing at this
    // module's function.
    for (int tab : {CVorwandDlg::kTabVorwand, CVorwandDlg::kTabDach1, CVorwandDlg::kTabDach2})
        setVorwandWallRoad(tab, nullptr);
}
