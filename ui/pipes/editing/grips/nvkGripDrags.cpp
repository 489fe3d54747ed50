// Grip drags, typed dimension values and the end of a grip edit of rigid pipe parts.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "NvkAnschluss.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkGripCommon.h"
#include "nvkPartsDataDict.h"
#include "nvkPipeGrips.h"
#include "HostLog.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"

using nvkGrips::named;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Only the first entry counts, even when several grips are dragged together; an empty array gives
// null, which hasPrefix then turns down.
CGripUtil* firstRecord(const AcDbVoidPtrArray& appData)
{
    return appData.isEmpty() ? nullptr : CGripUtil::fromAppData(appData[0]);
}

bool hasPrefix(const CGripUtil* grip, const wchar_t* prefix)
{
    // The drag functions use this to refuse a record made for another part kind. A name shorter
    // than the prefix compares unequal, so it needs no length check.
    const std::wstring p(prefix);
    return grip && grip->gripName.compare(0, p.size(), p) == 0;
}

AcGeVector3d unit(const AcGeVector3d& v)
{
    // A zero vector has no direction to normalise and is handed back unchanged.
    return v.isZeroLength() ? v : v.normal();
}

// The angle a free-angle bend takes for a dragged one: within the bend's own range and at most
// half a turn, as a typed angle is. The cursor carried on round the circle past the largest
// angle stops the bend there; carried back past its start (the far side of the circle, nearer
// to a full turn) it stops at the smallest. False when the bend allows no angle at all.
bool dragAngleWithinRange(const nvkDbBogen* bend, double& alpha)
{
    // The floor of 1e-6 keeps the bend from collapsing to a zero angle when minAngle() is 0.
    const double lo = std::max(bend->minAngle(), 1e-6);
    const double hi = std::min(bend->maxAngle(), std::numbers::pi);
    if (!(lo <= hi)) return false;
    if (alpha >= lo && alpha <= hi) return true;
    // Measures how far the cursor lies past each limit, going round the circle, and takes the
    // nearer one. With limits 10 and 90 degrees, 200 is 110 beyond the upper and 170 before the
    // lower, so 90 is taken; 300 is 210 beyond and 70 before, so 10 is taken. Below the lower
    // limit beyond is 0, which selects lo.
    const double beyond = alpha > hi ? alpha - hi : 0.0;
    const double before = alpha < lo ? lo - alpha : lo + 2.0 * std::numbers::pi - alpha;
    alpha = beyond > 0.0 && beyond <= before ? hi : lo;
    return true;
}

}  // namespace

// The smallest catalogue angle (degrees) of the bend's DN above the given angle (radians);
// false when the table does not open or no angle is above it. The row of that angle.
bool nvkNextCatalogueAngle(const nvkDbBogen* bend, double above, double& degrees, AcDbObjectId& row)
{
    AcDbObjectPointer<nvkPartsDataDict> table(bend->getPartDictId(), AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return false;
    std::vector<double> angles;
    table->getDataArray(2, angles, bend->dn());
    bool found = false;
    for (double a : angles) {
        // The list need not be sorted, and the comparison is strict: of 30, 45 and 90 degrees, a
        // cursor at 40 gives 45. The found flag is tested before degrees is read, so the caller's
        // start value plays no part.
        if (a * kDegree > above && (!found || a < degrees)) {
            degrees = a;
            found = true;
        }
    }
    if (!found) return false;
    // degrees is already set here even if the row turns out null, so callers must go by the return
    // value.
    row = table->getAt(bend->dn(), degrees);
    return !row.isNull();
}

Acad::ErrorStatus moveRohrGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& appData, const AcGeVector3d& offset,
                                       int)
{
    nvkDbRohr* pipe = entity ? nvkDbRohr::cast(entity) : nullptr;
    CGripUtil* grip = firstRecord(appData);
    if (!pipe || !hasPrefix(grip, L"nvkDbRohr::")) return Acad::eInvalidGripName;
    // The cursor is the record's base point plus the offset. Only currentPoint is written below;
    // basePoint stays the fixed origin of the drag.
    const AcGePoint3d p = grip->basePoint + offset;
    const AcGePoint3d s = pipe->startPoint();
    const AcGeVector3d d = pipe->richtVec();
    if (named(grip, L"nvkDbRohr::MoveAllGrip")) {
        if (pipe->transformBy(AcGeMatrix3d::translation(offset)) == Acad::eOk) grip->currentPoint = pipe->midpoint();
    } else if (named(grip, L"nvkDbRohr::StretchStartGrip") || named(grip, L"nvkDbRohr::StretchEndGrip")) {
        // Only the length changes: the cursor is projected onto the pipe's axis.
        const AcGePoint3d q = s + d * (p - s).dotProduct(d);
        // The projection needs d at unit length: from start (0,0,0) along X, a cursor at
        // (500,80,0) gives (500,0,0). currentPoint follows only if the pipe accepted the new end,
        // so the grip does not run ahead of the geometry.
        const bool start = named(grip, L"nvkDbRohr::StretchStartGrip");
        if (start ? pipe->moveStartPoint(q) : pipe->moveEndPoint(q)) grip->currentPoint = q;
    } else if (named(grip, L"nvkDbRohr::MoveStartGrip")) {
        if (pipe->moveStartPoint(p)) grip->currentPoint = p;
    } else if (named(grip, L"nvkDbRohr::MoveEndGrip")) {
        if (pipe->moveEndPoint(p)) grip->currentPoint = p;
    }
    // Runs after a refused move too, and the drag still reports eOk; an invalid grip name is the
    // one error returned.
    CGripUtil::updateDimensions(pipe);
    return Acad::eOk;
}

Acad::ErrorStatus moveBogenGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& appData,
                                        const AcGeVector3d& offset, int)
{
    nvkDbBogen* bend = entity ? nvkDbBogen::cast(entity) : nullptr;
    CGripUtil* grip = firstRecord(appData);
    if (!bend || !hasPrefix(grip, L"nvkDbBogen::")) return Acad::eInvalidGripName;
    const bool startGrip = named(grip, L"nvkDbBogen::MoveStartGrip");
    const bool endGrip = named(grip, L"nvkDbBogen::MoveEndGrip");
    // Only mode 1 reshapes the bend, and only from its two end grips. In other modes the drag
    // leaves the geometry alone and just refreshes the grip point and the dimensions.
    if (bogenGripMode == 1 && offset.length() > 1e-10 && (startGrip || endGrip)) {
        const double z = bend->objZeinh();
        const AcGePoint3d c = bend->bogenCenterpoint();
        const AcGeVector3d n = unit(bend->normal());
        // The radius is scaled by objZeinh to match the drawing points c, s and e.
        const double radius = bend->bogenRadius() * z;
        const AcGePoint3d s = bend->startPoint();
        const AcGePoint3d e = bend->endPoint();
        const AcGePoint3d cursor = (startGrip ? s : e) + offset;
        // Drops the part of the cursor offset that is normal to the bend's plane. A cursor on the
        // axis through the centre leaves a zero vector, which defines no angle, so the bend stays
        // as it is.
        AcGeVector3d inPlane = (cursor - c).orthoProject(n);
        if (!inPlane.isZeroLength()) {
            const AcGePoint3d q = c + inPlane.normal() * radius;
            const AcDbObjectId ownRow = bend->getPartRecId();
            if (startGrip) {
                // The end point is held, so the angle is measured from the end back to the cursor,
                // about -n. With n along Z and the end at 90 degrees on the circle, a cursor at
                // -45 degrees gives 135.
                double alpha = (e - c).angleTo(q - c, -n);
                if (bend->isAngleFix()) {
                    double degrees = 0;
                    AcDbObjectId row;
                    // A fixed-angle bend jumps to the next catalogue angle above the cursor's;
                    // past the largest one there is no row and the bend keeps its shape.
                    if (nvkNextCatalogueAngle(bend, alpha, degrees, row)) {
                        AcGeVector3d v = e - c;
                        v.rotateBy(degrees * kDegree, -n);
                        // v runs from the centre to the new start, so -v points back to the centre
                        // and v x -n is the tangent there. The new row is passed with angle 0,
                        // whereas the free-angle branch keeps the bend's row and passes the angle
                        // itself.
                        bend->setDataWithStartPoint(row, c + v, unit(v.crossProduct(-n)), unit(-v), 0.0);
                    }
                } else if (dragAngleWithinRange(bend, alpha)) {
                    AcGeVector3d v = e - c;
                    v.rotateBy(alpha, -n);
                    const AcGePoint3d start = c + v;
                    const AcGeVector3d toCentre = unit(c - start);
                    bend->setDataWithStartPoint(ownRow, start, toCentre.crossProduct(n), toCentre, alpha);
                }
            } else {
                const AcGeVector3d ref = bend->spToBauteilCenVec();
                // Here the start is held. ref points from the start to the centre, so -ref is the
                // start's direction seen from the centre, and the angle grows about +n towards the
                // cursor.
                double alpha = (-ref).angleTo(q - c, n);
                if (bend->isAngleFix()) {
                    double degrees = 0;
                    AcDbObjectId row;
                    if (nvkNextCatalogueAngle(bend, alpha, degrees, row))
                        bend->setDataWithStartPoint(row, s, bend->eingangVec(), ref, 0.0);
                } else if (dragAngleWithinRange(bend, alpha)) {
                    bend->setDataWithStartPoint(ownRow, s, bend->eingangVec(), ref, alpha);
                }
            }
        }
    }
    // The grip point is read back from the bend instead of the cursor, because the angle may have
    // been limited or moved to a catalogue step.
    if (named(grip, L"nvkDbBogen::MoveMidGrip")) grip->currentPoint = bend->midpoint();
    else if (startGrip) grip->currentPoint = bend->startPoint();
    else if (endGrip) grip->currentPoint = bend->endPoint();
    CGripUtil::updateDimensions(bend);
    return Acad::eOk;
}

Acad::ErrorStatus moveFittingGripPointsAt(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d&, int)
{
    // Reports success without touching the part, so dragging these grips changes no geometry.
    return Acad::eOk;
}

// ---------------------------------------------------------------- typed values

void setRohrGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value)
{
    nvkDbRohr* pipe = entity ? nvkDbRohr::cast(entity) : nullptr;
    if (!pipe || !grip || index < 0 || index > 1) return;
    // A length out of range (0 or negative would turn the pipe round) is refused with a message.
    if (!nvkCheckLimit(nvkLimit::kLength, value)) return;
    // Typed lengths are scaled by objZeinh before they are added to drawing points: 2500 with a
    // factor of 0.001 is 2.5 drawing units.
    const double z = pipe->objZeinh();
    const AcGeVector3d d = pipe->richtVec();
    // Starts true so that a grip other than the two stretch grips, which changes nothing, prints
    // no message.
    bool moved = true;
    if (named(grip, L"nvkDbRohr::StretchStartGrip")) {
        // The opposite end is the reference. Index 0 measures the pipe itself from its end point;
        // index 1 measures from the next axis point beyond port 1, which takes in the part
        // connected there.
        const AcGePoint3d from = index == 0 ? pipe->endPoint() : pipe->nextAxisPointToAnschluss(1);
        moved = pipe->moveStartPoint(from - d * (value * z));
    } else if (named(grip, L"nvkDbRohr::StretchEndGrip")) {
        const AcGePoint3d from = index == 0 ? pipe->startPoint() : pipe->nextAxisPointToAnschluss(0);
        moved = pipe->moveEndPoint(from + d * (value * z));
    }
    if (!moved)
        acutPrintError(L"\n%ls\n",
                       nvkTubeplanText(L"Das Rohr kann nicht auf diese Länge gebracht werden; es bleibt unverändert.")
                           .c_str());
}

namespace {

// Moves the part so that its axis point lies value millimetres from the axis point beyond
// port index, along that port's axis.
void placeAtAxisDistance(nvkDbConnectedObject* part, int index, double value, int portCount)
{
    // portCount limits the index to the ports the part kind has, so a dimension without a port is
    // ignored.
    if (index < 0 || index >= portCount) return;
    // A distance no part can stand at (negative, no number, beyond any drawing) is refused
    // with a message, as a typed pipe length is.
    if (!nvkCheckLimit(nvkLimit::kLength, value)) return;
    const NvkAnschluss* port = part->getAnschluss(index);
    if (!port) return;
    const AcGePoint3d P = part->nextAxisPointToAnschluss(index);
    const AcGeVector3d n = unit(port->getNormal());
    const double z = part->objZeinh();
    // The wanted axis point lies back from P against the port normal, and the whole part is
    // shifted by the difference. With P at x 1000, the normal along +X, value 300 and factor 1,
    // the target is x 700; a part whose axis point is at 600 moves by 100.
    const AcGeVector3d move = (P - n * (value * z)) - part->axisPoint();
    part->transformBy(AcGeMatrix3d::translation(move));
}

}  // namespace

void setBogenGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value)
{
    nvkDbBogen* bend = entity ? nvkDbBogen::cast(entity) : nullptr;
    if (!bend || !grip) return;
    // The mode decides what the typed number means: a distance to the neighbouring axis point in
    // mode 2, an angle in radians in mode 1. Other modes ignore it, and in mode 1 the index is not
    // used.
    if (bogenGripMode == 2) {
        placeAtAxisDistance(bend, index, value, 2);
    } else if (bogenGripMode == 1) {
        if (!nvkCheckLimit(nvkLimit::kBendAngle, value)) return;
        const AcDbObjectId row = bend->getPartRecId();
        // As in the drag, the start grip holds the end point and rebuilds the start from it by
        // turning about -n; the other grips hold the start and change only the angle.
        if (named(grip, L"nvkDbBogen::MoveStartGrip")) {
            const AcGePoint3d c = bend->bogenCenterpoint();
            const AcGeVector3d n = unit(bend->normal());
            AcGeVector3d v = bend->endPoint() - c;
            v.rotateBy(value, -n);
            bend->setDataWithStartPoint(row, c + v, unit(v.crossProduct(-n)), unit(-v), value);
        } else {
            bend->setDataWithStartPoint(row, bend->startPoint(), bend->eingangVec(), bend->spToBauteilCenVec(), value);
        }
    }
}

void setTStueckGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value)
{
    nvkDbTStueck* tee = entity ? nvkDbTStueck::cast(entity) : nullptr;
    // Three ports, so index 2 measures along the branch.
    if (tee && grip) placeAtAxisDistance(tee, index, value, 3);
}

void setUebergangGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value)
{
    nvkDbUebergang* part = entity ? nvkDbUebergang::cast(entity) : nullptr;
    if (part && grip) placeAtAxisDistance(part, index, value, 2);
}

// A flange takes no typed values.
void setFlanschGripDimValue(CGripUtil*, AcDbEntity*, int, double) {}

void setEndbauteilGripDimValue(CGripUtil* grip, AcDbEntity* entity, int index, double value)
{
    nvkDbEndbauteil* part = entity ? nvkDbEndbauteil::cast(entity) : nullptr;
    // An end part has one port, so only index 0 has an effect.
    if (part && grip) placeAtAxisDistance(part, index, value, 1);
}

// ---------------------------------------------------------------- end of the edit

void onBogenGripStatus(CGripUtil*, const AcDbObjectId& entityId, int status)
{
    // Neighbours are updated only on status 1, and only in the two modes in which a bend can have
    // been changed through its grips.
    if (status != 1 || (bogenGripMode != 1 && bogenGripMode != 2)) return;
    nvkGrips::neighboursFollow(entityId, false);
}

void onFittingGripStatus(CGripUtil*, const AcDbObjectId& entityId, int status)
{
    // Unlike the bend, fittings depend on no grip mode. The false marks a change of position, not
    // of dimension.
    if (status != 1) return;
    nvkGrips::neighboursFollow(entityId, false);
}
