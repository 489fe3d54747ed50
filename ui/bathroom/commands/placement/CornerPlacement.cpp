// Placing a corner unit at the prompts: its corner or base picked on a wall line, the direction
// shown where no wall gives it, the sides the form leaves to be shown.
#include "CornerPlacement.h"

#include <cmath>
#include <string>
#include <vector>

#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "Archkit.h"
#include "CDialog.h"
#include "CEcke.h"
#include "DimensionWords.h"
#include "FindWallLines.h"
#include "FrameworkHelpers.h"
#include "GeometryConstants.h"
#include "NvkReactorAppArx.h"
#include "SystemVariables.h"
#include "WallSysVars.h"
#include "WashplanModule.h"
#include "nvkSetUcs.h"

namespace {

// A point prompt with the object snap "nearest" on; the answer in world coordinates.
bool promptPointOnWall(const std::wstring& prompt, const SysVarKeeper& osmode, AcGePoint3d& point)
{
    setShortVar(L"OSMODE", 512);
    ads_point picked;
    const int result = acedGetPoint(nullptr, washplanText(prompt).c_str(), picked);
    // Put back before the result is checked, so a cancelled pick does not leave the snap mode
    // changed either.
    osmode.restore();
    if (result != RTNORM) return false;
    point = KoordtransUCS_WCS(picked);
    return true;
}

// acedGetPoint takes and returns coordinates of the current UCS, so the base is converted on the
// way in and the answer on the way out. On a cancel, point keeps its old value.
bool promptPointFrom(const AcGePoint3d& base, const std::wstring& prompt, AcGePoint3d& point)
{
    ads_point from, picked;
    KoordtransWCS_UCS(base, from);
    if (acedGetPoint(from, washplanText(prompt).c_str(), picked) != RTNORM) return false;
    point = KoordtransUCS_WCS(picked);
    return true;
}

// A distance prompt from a base point (none when base is null); Enter answers emptyAnswer when
// given, else ends like any other non-distance.
bool promptDistance(const AcGePoint3d* base, const std::wstring& prompt, double& distance, const double* emptyAnswer = nullptr)
{
    ads_point from;
    if (base) KoordtransWCS_UCS(*base, from);
    const int result = acedGetDist(base ? from : nullptr, washplanText(prompt).c_str(), &distance);
    // Enter comes back as RTNONE, with no distance read. It counts as an answer only for callers
    // that pass emptyAnswer; for the others it ends the placement like a cancel.
    if (result == RTNONE && emptyAnswer) {
        distance = *emptyAnswer;
        return true;
    }
    return result == RTNORM;
}

// Layers on which the picked line may lie. Unlike buildingWallLayers, they include VWÄNDE and
// INSTWAND, so a unit can stand at such a line, while its second side and its storey and plant are
// read from the shorter list only.
std::vector<std::wstring> cornerSearchLayers()
{
    return {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"),
            FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE"), L"MSVWAND", L"LBWAND", L"INSTWAND"};
}

std::vector<std::wstring> buildingWallLayers()
{
    return {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"),
            L"MSVWAND", L"LBWAND"};
}

// Sides shown at the prompts that span no triangle (a length of 0) are said, not left silent.
// (A form-1 unit with all three sides given stays refused without a word.)
void tellWhenNoTriangle(const CEcke& unit)
{
    const bool zeroSide = std::fabs(unit.sideA) <= kTol || std::fabs(unit.sideB) <= kTol || std::fabs(unit.sideC) <= kTol;
    if (zeroSide) AfxMessageBox(washplanText(L"Aus den Maßen ergibt sich kein gültiges Dreieck.").c_str(), MB_OK);
}

// Said for a negative result of solveTriangle; a result of 0 goes to tellWhenNoTriangle instead.
void showNoTriangle()
{
    AfxMessageBox(washplanText(L"Bei gewähltem Eck-Winkel entstehen links und rechts zu kleine Winkel.\nÜberprüfen Sie die "
                               L"vorgegebenen Längen im Dialog!")
                      .c_str(),
                  MB_OK);
}


// Finds the corner and the two directions leaving it, then asks for the open sides and has the
// triangle solved from them. A new unit gets its directions from the walls or a shown point, a
// placed one keeps its own. Values already written to the unit stay there when 0 is returned.
int placeFormOne(CEcke& unit)
{
    SysVarKeeper osmode(L"OSMODE");
    SysVarKeeper snapang(L"SNAPANG");
    SysVarKeeper lastPoint(L"LASTPOINT");
    AcGeVector3d left, right;
    if (!unit.isPlaced()) {
        AcGePoint3d picked;
        if (!promptPointOnWall(L"\nWandlinie wählen: ", osmode, picked)) return 0;
        AcGePoint3d e1, e2;
        if (!Archkit::getConnPoints(picked, cornerSearchLayers(), NvkReactorAppArx::isAecAvailable(), e1, e2)) return 0;
        unit.origin = e1;
        right = (e2 - e1).normal();
        std::vector<ArchLine> lines;
        // Only lines in the horizontal plane through the corner are candidates for the second
        // side.
        Archkit::getLineSetInPlane(AcGePlane(e1, AcGeVector3d::kZAxis), {{{L"LINE"}, buildingWallLayers()}}, {}, lines);
        bool found = false;
        for (const ArchLine& line : lines) {
            const bool atStart = line.start.isEqualTo(e1), atEnd = line.end.isEqualTo(e1);
            if (!atStart && !atEnd) continue;
            // Always points away from the corner, whichever end touches it: with e1 at (0,0), a
            // line from (0,3000) to (0,0) matches at its end and gives (0,1).
            const AcGeVector3d along = ((atStart ? line.end : line.start) - e1).normal();
            // The picked line itself and any straight continuation of it are in the set too, but
            // span no angle with it.
            if (along.isParallelTo(right)) continue;
            // The search goes on after a match, so with several walls at the corner the last one
            // in the set decides.
            left = along;
            found = true;
        }
        if (found) {
            AcGePoint3d reference;
            const AcDbObjectId wall = FindWallLines(e1, e2, picked, buildingWallLayers(), reference, 1);
            if (!wall.isNull()) {
                const std::wstring layer = layerOfEntity(wall);
                FrameworkHelpers::DecomposeLayerPart(layer, 0, unit.storeyId);
                FrameworkHelpers::DecomposeLayerPart(layer, 1, unit.plantId);
            }
        } else {
            AcGePoint3d towards;
            if (!promptPointFrom(e1, L"\nRichtung der zweiten Dreieckseite: ", towards)) return 0;
            left = (towards - e1).normal();
        }
        // Keeps the z of left x right positive, so that sideA and sideB go with the right
        // directions. With left (0,1) and right (1,0) the z is -1, and the swap makes left (1,0)
        // and right (0,1).
        if (left.crossProduct(right).z <= 0.0) std::swap(left, right);
    } else {
        left = unit.dirA;
        right = unit.dirB;
    }
    // Only a side marked kShow is asked for. The snap angle follows that side during its prompt
    // and is restored before a cancel is acted on.
    if (unit.sideA == DimensionWord::kShow) {
        setRealVar(L"SNAPANG", std::atan2(left.y, left.x));
        const bool ok = promptDistance(&unit.origin, L"\nLänge der linken Seite: ", unit.sideA);
        snapang.restore();
        if (!ok) return 0;
    }
    if (unit.sideB == DimensionWord::kShow) {
        setRealVar(L"SNAPANG", std::atan2(right.y, right.x));
        const bool ok = promptDistance(&unit.origin, L"\nLänge der rechten Seite: ", unit.sideB);
        snapang.restore();
        if (!ok) return 0;
    }
    if (unit.sideC == DimensionWord::kShow) {
        const AcGePoint3d p2 = unit.origin + right * unit.sideB, p3 = unit.origin + left * unit.sideA;
        // The front is measured from the far end of the right side, or of the left one if the
        // right has no length above 0. Without either, the prompt has no base point.
        const AcGePoint3d* base = unit.sideB > 0.0 ? &p2 : unit.sideA > 0.0 ? &p3 : nullptr;
        if (!promptDistance(base, L"\nLänge der Front: ", unit.sideC)) return 0;
    }
    unit.gamma = left.angleTo(right);
    unit.dirB = right;
    const int solved = unit.solveTriangle(false);
    if (solved < 0) showNoTriangle();
    if (solved == 0) tellWhenNoTriangle(unit);
    return solved > 0 ? 1 : 0;
}

// Settles a base point and a base direction first, then solves the triangle from its sides, and
// only then sets it on that base.
int placeFormTwo(CEcke& unit)
{
    SysVarKeeper osmode(L"OSMODE");
    SysVarKeeper snapang(L"SNAPANG");
    SysVarKeeper lastPoint(L"LASTPOINT");
    AcGePoint3d base;
    AcGeVector3d direction;
    if (!unit.isPlaced()) {
        AcGePoint3d start;
        if (!promptPointOnWall(L"\nStartpunkt oder Wandlinie wählen: ", osmode, start)) return 0;
        ArchWallFace face;
        if (Archkit::getWallFaceWithConnectingWalls(AcDbObjectId::kNull, start, AcGeMatrix3d(),
                                                    NvkReactorAppArx::isAecAvailable(), face)) {
            double distance = 0.0;
            const double none = 0.0;
            if (!promptDistance(&face.first, L"\nAbstand aus der Ecke <0>: ", distance, &none)) return 0;
            direction = (face.second - face.first).normal();
            // Measured from the face's first point: with first (0,0), second (3000,0) and a
            // distance of 500, the base is (500,0).
            base = face.first + direction * distance;
            // Comes after the base is computed, so the flip turns the direction without moving the
            // point. Direction (1,0) with face normal (0,-1) gives a z of -1 and becomes (-1,0).
            if (direction.crossProduct(face.plane.normal()).z < 0.0) direction = -direction;
        } else {
            AcGePoint3d towards;
            if (!promptPointFrom(start, L"\nAusrichtung des Dreiecks: ", towards)) return 0;
            base = start;
            direction = (towards - start).normal();
        }
    } else {
        const AcGePoint3d& p2 = unit.netGeometry.vertices[2];
        const AcGePoint3d& p3 = unit.netGeometry.vertices[3];
        // A placed unit is held at the middle of its old base edge: p3 (0,0) and p2 (1000,0) give
        // (500,0) and direction (1,0).
        base = p3 + (p2 - p3) * 0.5;
        direction = (p2 - p3).normal();
    }
    // These prompts have no base point, because the triangle's corners are not fixed until
    // standOnBase.
    if (unit.sideA == DimensionWord::kShow && !promptDistance(nullptr, L"\nLänge der linken Seite: ", unit.sideA)) return 0;
    if (unit.sideB == DimensionWord::kShow && !promptDistance(nullptr, L"\nLänge der rechten Seite: ", unit.sideB)) return 0;
    if (unit.sideC == DimensionWord::kShow && !promptDistance(nullptr, L"\nLänge der Basis-Seite: ", unit.sideC)) return 0;
    const int solved = unit.solveTriangle(true);
    if (solved < 0) showNoTriangle();
    if (solved == 0) tellWhenNoTriangle(unit);
    if (solved <= 0) return 0;
    unit.standOnBase(base, direction);
    return 1;
}

}  // namespace

int placeCornerUnit(CEcke& unit)
{
    // The number is given before any prompt, so the unit keeps it even if the placement is then
    // cancelled.
    if (unit.wallNumber < 1) unit.assignNextNumber();
    // Every form code other than kFormCorner2 is placed by its corner.
    const int placed = unit.formCode == kFormCorner2 ? placeFormTwo(unit) : placeFormOne(unit);
    if (!placed) return 0;
    unit.computeGeometry(true);
    return 1;
}
