/*
 * Turns a pre-wall's values into the corner points of its body, and reads the values back from
 * those corners. computeOutline lays the corners out in the wall's own frame (x depth, y along the
 * wall, z up), moves them to the world and ends in dimensionsFromOutline, which derives axes,
 * planes, angles and rounded sizes from the net. The net therefore has the last word over the
 * fields. getHeight and getFaceSystem read those planes, matrices and corners, and buildBody hands
 * on the same net, so the outline has to be computed before them.
 */
#include "CVorwand.h"

#include "MontageLayouts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "AcGeLine3d.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "SiteNoise.h"
#include "WashplanModule.h"
#include "nvkGeschossManager.h"
#include "nvkLine3d.h"

namespace {

double drawingUnit()
{
    return GetNorvakVarsPtr()->getDouble(L"ZEICHNUNGSEINHEIT", DBL_MAX);
}

double roundMm(double value)
{
    // Halves go up on both sides of zero: 2.5 gives 3, -2.5 gives -2.
    return std::floor(value + 0.5);
}

bool nonZero(double value)
{
    return std::fabs(value) > kTol;
}

// The height of a point above a plane along Z (the plane is never vertical here).
double distanceAbove(const AcGePlane& plane, const AcGePoint3d& point)
{
    return std::fabs(plane.signedDistanceTo(point));
}

// Where the vertical line through (x, y) meets the plane; false for a vertical plane.
bool heightOnPlane(const AcGePlane& plane, double x, double y, double& z)
{
    const AcGeVector3d n = plane.normal();
    if (std::fabs(n.z) < 1e-12) return false;
    const AcGePoint3d origin = plane.pointOnPlane();
    // The plane equation solved for z. With normal (0, -0.6, 0.8) through (0, 0, 1000), y = 400
    // gives 1000 + 240 / 0.8 = 1300.
    z = origin.z - (n.x * (x - origin.x) + n.y * (y - origin.y)) / n.z;
    return true;
}

}  // namespace

CVorwand* asVorwand(CInstwand* wall)
{
    // The form range is tested before the cast, so null and an object carrying a corner form both
    // give null.
    return wall && wall->formCode >= kFormPlain && wall->formCode <= kFormBare ? dynamic_cast<CVorwand*>(wall) : nullptr;
}

// Turns the vector about Z and adds it to the base in plan; the result's z is the vector's alone.
// With scale the vector is multiplied by the drawing unit, without it divided. At unit 1, base
// (10, 20), a quarter turn and vector (1000, 0) give (10, 1020).
AcGePoint3d rotatePlanVector(const AcGePoint3d& base, double angle, const AcGeVector3d& vector, bool scale)
{
    const double unit = drawingUnit();
    const AcGeVector3d v = scale ? vector * unit : vector / unit;
    return AcGePoint3d(base.x + std::cos(angle) * v.x - std::sin(angle) * v.y,
                       base.y + std::sin(angle) * v.x + std::cos(angle) * v.y, v.z);
}

CVorwand::CVorwand()
{
    std::array<double, 6> levels{};
    nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels);
    roomHeight = levels[3] - levels[0];
    wallKind = kKindPreWall;
    formCode = kFormPlain;
    preAssembly = 0;
}

CVorwand::~CVorwand() = default;

void CVorwand::clearCouplings()
{
    // The pointers are only forgotten; nothing is deleted through them.
    startNeighbour = endNeighbour = farStartNeighbour = farEndNeighbour = baseStartNeighbour = baseEndNeighbour =
        nullptr;
    farNeighbours.clear();
    baseNeighbours.clear();
}

void CVorwand::setFrame()
{
    // Needs the start point and all three axes set. Both matrices change together here, so that a
    // point taken into the wall's frame comes back to the same place.
    localToWorld.setCoordSystem(startPoint, axisX, axisY, axisZ);
    worldToLocal = localToWorld.inverse();
}

double CVorwand::depthSide() const
{
    // For axisY (0, 1, 0) the cross product is (1, 0, 0): an axisX of (1, 0, 0) gives 1, the
    // mirrored (-1, 0, 0) gives -1.
    return axisX.dotProduct(axisY.crossProduct(AcGeVector3d::kZAxis)) < 0.0 ? -1.0 : 1.0;
}

bool CVorwand::computeOutline(bool fromDimensions)
{
    if (fromDimensions) {
        if (startUnset() || endUnset()) return false;
        // The depth stays on the side the wall's own axes give it: a mirrored copy keeps its
        // body where the mirror put it when it is drawn again.
        const double side = depthSide();
        axisY = (endPoint - startPoint);
        // Only the plan direction counts: ends at different heights still give a level axis, while
        // ends above one another give none and are refused.
        axisY.z = 0.0;
        if (axisY.length() <= kTol) return false;
        axisY = axisY.normal();
        axisZ = AcGeVector3d::kZAxis;
        axisX = side * axisY.crossProduct(axisZ).normal();
        setFrame();
        const double L = length, T = depth;
        // A and C lie on the base line, B and D at full depth. With L = 2000 and extensions 200
        // and 100, B stands at y = -200 and D at 2100, so the far side is 2300 long. The end point
        // only gave the direction: C comes from length, and reading the outline back moves
        // endPoint there.
        const AcGePoint3d A(0, 0, 0), B(T, -startExtension, 0), C(0, L, 0), D(T, L + endExtension, 0);
        auto up = [](const AcGePoint3d& p, double h) { return p + AcGeVector3d(0, 0, h); };
        std::vector<AcGePoint3d> local = {A, B, C, D};
        if (formCode == kFormPlain || formCode == kFormBare) {
            rise = T * std::tan(inclination);
            local.insert(local.end(), {up(A, height[0]), up(B, height[0] + rise), up(C, height[1]), up(D, height[1] + rise)});
        } else if (formCode == kFormRoof1 || formCode == kFormRoof2) {
            local.insert(local.end(), {up(A, height[0]), up(B, height[0]), up(C, height[1]), up(D, height[1])});
            const AcGePoint3d r1(0, ridge1Position, height[2]);
            local.insert(local.end(), {r1, r1 + AcGeVector3d(T, 0, 0)});
            if (formCode == kFormRoof2) {
                const AcGePoint3d r2(0, ridge2Position, height[3]);
                local.insert(local.end(), {r2, r2 + AcGeVector3d(T, 0, 0)});
            }
        } else if (formCode == kFormSteep) {
            // Only w, the depth without the last 130, is inclined: T = 330 leaves w = 200, and at
            // 45 degrees a rise of 200.
            const double w = T - 130.0;
            rise = w * std::tan(inclination);
            flatWidth = 130.0;
            const AcGePoint3d a1 = up(A, height[0]), c1 = up(C, height[1]);
            local.insert(local.end(), {a1, up(B, height[0] + rise), c1, up(D, height[1] + rise)});
            // The break line has to end on the mitred end face, so it takes the extension's share
            // at its depth: with w = 200, T = 330 and an extension of 165 it shifts by 100.
            local.push_back(a1 + AcGeVector3d(w, -(w / T) * startExtension, rise));
            local.push_back(c1 + AcGeVector3d(w, (w / T) * endExtension, rise));
        } else {
            return false;
        }
        netGeometry.prepare(static_cast<int>(local.size()));
        for (std::size_t k = 0; k < local.size(); ++k) {
            AcGePoint3d world = local[k];
            world.transformBy(localToWorld);
            // Net vertices count from 1 and are read back by index, so the order in which the
            // corners were appended is fixed: base 1 to 4, tops 5 to 8, ridge or break points from
            // 9.
            netGeometry.vertices[k + 1] = world;
        }
    }
    return dimensionsFromOutline();
}

bool CVorwand::dimensionsFromOutline()
{
    const std::vector<AcGePoint3d>& v = netGeometry.vertices;
    const int count = vertexCountOfForm();
    // Slot 0 is unused, hence the size has to exceed the count. Nothing is written before this
    // check, so a net that is too short leaves the wall's values alone.
    if (netGeometry.vertexCount <= 0 || static_cast<int>(v.size()) <= count) return false;
    const AcGePoint3d A = v[1], B = v[2], C = v[3];
    startPoint = A;
    endPoint = C;
    directionAngle = std::atan2(C.y - A.y, C.x - A.x);
    const AcGeLine3d base(A, C);
    // B is dropped square onto the base line because a mitre shifts it along the wall; B - A would
    // give a skewed axisX.
    const AcGePoint3d foot = base.closestPointTo(B);
    axisX = (B - foot).normal();
    axisY = (C - A).normal();
    axisZ = AcGeVector3d::kZAxis;
    setFrame();
    // Far out in site coordinates the corners carry the noise of their last bits into the wall's
    // own frame: a square end came out 1e-7 skewed, which gave its angle 1e-9 rad and moved what
    // stands against its neighbours. Taken to the site step once here, the ends, extensions and
    // angles are those the wall has at the origin.
    const double siteSteps = siteStepsPerMm(A);
    for (int k = 0; k < 4; ++k) {
        baseCorners[k] = v[static_cast<std::size_t>(k + 1)];
        baseCorners[k].transformBy(worldToLocal);
        baseCorners[k] = withoutSiteNoise(baseCorners[k], siteSteps);
    }
    const int tops = count - 4;
    // Clears all eight first, so a form with fewer tops keeps no points of an earlier one.
    for (int k = 0; k < 8; ++k) topCorners[k] = AcGePoint3d();
    for (int k = 0; k < tops; ++k) {
        topCorners[k] = v[static_cast<std::size_t>(k + 5)];
        topCorners[k].transformBy(worldToLocal);
        topCorners[k] = withoutSiteNoise(topCorners[k], siteSteps);
    }
    // Turning by a quarter circle less the wall's direction makes the wall run along Y; this is
    // the world origin as seen from the start point in that turned plan.
    planOrigin = rotatePlanVector(AcGePoint3d(), kPi / 2 - directionAngle, AcGePoint3d() - startPoint, false);
    lengthExact = A.distanceTo(C);
    // A wall measured at 1999.6 gets length 2000, and the next outline made from dimensions is
    // built with 2000; lengthExact keeps the measured value.
    length = roundMm(lengthExact);
    const AcGePoint3d A1 = v[5], B1 = v[6], C1 = v[7];
    const AcGePoint3d D = v[4];
    rise = B1.z - A1.z;
    bottomPlane = AcGePlane(A, B, D);
    backPlane = AcGePlane(D, B, B1);
    // Measured square to the back plane, so mitred ends do not add to the depth.
    depth = roundMm(std::fabs(backPlane.signedDistanceTo(A)));
    const double T = depth;
    auto h = [&](const AcGePoint3d& p) { return distanceAbove(bottomPlane, p); };
    // How high the wall's base stands over the raw floor of its own storey: a top reaches the
    // ceiling by the room height over that floor, on whichever storey the wall stands.
    const double overFloor = startPoint.z - rawFloorUnder(startPoint.z);
    // The steep form rises over part of its depth only, so its angle is taken from the break point
    // further down.
    if (formCode != kFormSteep) inclination = std::atan2(rise, T);
    if (formCode == kFormPlain || formCode == kFormBare) {
        topPlane[0] = topPlane[1] = topPlane[2] = AcGePlane(B1, A1, C1);
        height[0] = h(A1);
        height[1] = height[2] = height[3] = h(C1);
        const double s = std::atan2(C1.z - A1.z, lengthExact);
        slope[0] = slope[1] = slope[2] = s;
        // A wall 2300 high standing 200 over the raw floor reaches a room height of 2500. Testing
        // height[0] alone is enough, as different end heights already count through the slope.
        const bool high = std::fabs(height[0] - roomHeight) <= 1.0 || std::fabs(height[0] + overFloor - roomHeight) <= 1.0 ||
                          nonZero(s) || nonZero(inclination);
        roomHigh[1] = roomHigh[2] = roomHigh[3] = high ? 1 : 0;
    } else if (formCode == kFormRoof1 || formCode == kFormRoof2) {
        const AcGePoint3d R1 = v[9], R1b = v[10];
        const AcGePoint3d R1f(R1.x, R1.y, A.z);
        ridgePlane[0] = AcGePlane(R1b, R1, R1f);
        height[0] = h(A1);
        height[1] = h(C1);
        height[2] = h(R1);
        // The ridge plane stands upright across the wall, so its distance from A is the ridge's
        // position along the base line.
        ridge1Position = std::fabs(ridgePlane[0].signedDistanceTo(A));
        auto along = [&](const AcGePoint3d& p, const AcGePoint3d& q) {
            // Positive when the top climbs from start to end, since the run is measured along
            // axisY.
            return std::atan2(q.z - p.z, (q - p).dotProduct(axisY));
        };
        if (formCode == kFormRoof1) {
            topPlane[0] = AcGePlane(B1, A1, R1);
            topPlane[1] = topPlane[2] = AcGePlane(R1b, R1, C1);
            // With a single ridge the second one's height, and the third field's plane and slope
            // below, repeat their neighbours, so all indexes hold usable values.
            height[3] = height[2];
            slope[0] = along(A1, R1);
            slope[1] = slope[2] = along(R1, C1);
            roomHigh[1] = nonZero(slope[0]) || std::fabs(overFloor + height[0] - roomHeight) <= kTol;
            roomHigh[2] = roomHigh[3] = nonZero(slope[1]) || std::fabs(overFloor + height[1] - roomHeight) <= kTol;
        } else {
            const AcGePoint3d R2 = v[11], R2b = v[12];
            const AcGePoint3d R2f(R2.x, R2.y, A.z);
            ridgePlane[1] = AcGePlane(R2b, R2, R2f);
            topPlane[0] = AcGePlane(B1, A1, R1);
            topPlane[1] = AcGePlane(R1b, R1, R2);
            topPlane[2] = AcGePlane(R2b, R2, C1);
            height[3] = h(R2);
            ridge2Position = std::fabs(ridgePlane[1].signedDistanceTo(A));
            slope[0] = along(A1, R1);
            slope[1] = along(R1, R2);
            slope[2] = along(R2, C1);
            roomHigh[1] = nonZero(slope[0]) || std::fabs(overFloor + height[0] - roomHeight) <= kTol;
            // Heights are stored as start, end, first ridge, second ridge: the middle field is
            // therefore tested with height[2] and the last with height[1].
            roomHigh[2] = nonZero(slope[1]) || std::fabs(overFloor + height[2] - roomHeight) <= kTol;
            roomHigh[3] = nonZero(slope[2]) || std::fabs(overFloor + height[1] - roomHeight) <= kTol;
        }
    } else if (formCode == kFormSteep) {
        const AcGePoint3d S = v[9], S1 = v[10];
        // Plane 0 is the inclined part from the front edge to the break; planes 1 and 2 are both
        // the part behind it.
        topPlane[0] = AcGePlane(S, A1, C1);
        topPlane[1] = topPlane[2] = AcGePlane(B1, S, S1);
        height[0] = h(A1);
        height[1] = height[2] = height[3] = h(C1);
        flatWidth = S.distanceTo(AcGePoint3d(B1.x, B1.y, S.z)) > 0 ? S.distanceTo(B1) : 0.0;
        slope[0] = slope[1] = slope[2] = 0.0;
        AcGePoint3d sLocal = S, aLocal = A1;
        sLocal.transformBy(worldToLocal);
        aLocal.transformBy(worldToLocal);
        // Taken over the inclined part only: a rise of 200 over 200 gives 45 degrees, where the
        // full depth of 330 would give about 31.
        inclination = std::atan2(sLocal.z - aLocal.z, sLocal.x - aLocal.x);
        roomHigh[1] = 1;
        roomHigh[2] = 0;
        roomHigh[3] = 1;
    }
    // Positive when the far side reaches beyond the base line. B at y = -200 against A at 0 gives
    // 200, which at depth 200 is a start angle of 45 degrees.
    startExtension = baseCorners[0].y - baseCorners[1].y;
    endExtension = baseCorners[3].y - baseCorners[2].y;
    startAngle = std::atan2(startExtension, T);
    endAngle = std::atan2(endExtension, T);
    return true;
}

// Gives the lowest top over a square of the given size around the point, measured from the wall's
// start point. The planes are taken without bounds: beyond a gable's ridge the continued plane
// runs above the other, so the minimum picks the actual top.
double CVorwand::getHeight(const AcGePoint3d& point, double size) const
{
    AcGePoint3d local = point;
    local.transformBy(worldToLocal);
    const int planes = (formCode == kFormRoof2) ? 3 : (formCode == kFormRoof1 || formCode == kFormSteep) ? 2 : 1;
    double lowest = DBL_MAX;
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of the counter picks the side in depth, bit 1 the side along the wall: size 100 at
        // y = 500 tests 450 and 550.
        const double x = local.x + ((corner & 1) ? size / 2 : -size / 2);
        const double y = local.y + ((corner & 2) ? size / 2 : -size / 2);
        for (int p = 0; p < planes; ++p) {
            // The top planes are kept in world coordinates; the corner goes back to the world.
            AcGePoint3d world(x, y, 0);
            world.transformBy(localToWorld);
            double z = 0.0;
            if (heightOnPlane(topPlane[p], world.x, world.y, z)) lowest = std::min(lowest, z);
        }
    }
    if (lowest == DBL_MAX) return 0.0;
    return lowest - (startPoint.z == kUnset ? 0.0 : startPoint.z);
}

void CVorwand::getFaceSystem(const AcGePoint3d& point, AcGeVector3d& direction, AcGeVector3d& normal,
                             AcGeVector3d& up) const
{
    const std::vector<AcGePoint3d>& v = netGeometry.vertices;
    // Without eight corners after the unused slot 0 there are no faces to compare, and the wall's
    // axes stand in.
    if (v.size() < 9) {
        direction = axisY;
        up = axisZ;
        normal = up.crossProduct(direction);
        return;
    }
    const AcGePoint3d &A = v[1], &B = v[2], &C = v[3], &D = v[4], &A1 = v[5], &B1 = v[6], &C1 = v[7], &D1 = v[8];
    auto distance = [&](const AcGePoint3d& a, const AcGePoint3d& b) { return nvkLine3d(a, b).distanceTo(point); };
    const double far = distance(B, D), baseLine = distance(A, C), start = distance(A, B), end = distance(C, D);
    const double best = std::min({far, baseLine, start, end});
    // Ties within the tolerance go to the earlier branch. On a pre-wall, a point nearest the base
    // line is answered with the far face; other kinds have a system of their own there.
    if (far <= best + kTol || (baseLine <= best + kTol && wallKind == kKindPreWall)) {
        direction = (D - B).normal();
        up = (B1 - B).normal();
    } else if (baseLine <= best + kTol) {
        direction = (A - C).normal();
        up = (C1 - C).normal();
    } else if (start <= best + kTol) {
        direction = (B - A).normal();
        up = (A1 - A).normal();
    } else {
        direction = (C - D).normal();
        up = (D1 - D).normal();
    }
    // The edges are directed to suit this product: with axisX (1, 0, 0) and axisY (0, 1, 0) the
    // far face gives (-1, 0, 0) and the start face (0, 1, 0), both pointing into the body.
    normal = up.crossProduct(direction);
}

void CVorwand::getAngle(const AcGePoint3d& point, double& angle) const
{
    AcGeVector3d direction, normal, up;
    getFaceSystem(point, direction, normal, up);
    angle = std::atan2(direction.y, direction.x);
}

bool CVorwand::canChangeHeight() const
{
    if (stateFlags & 1) return false;
    if (formCode == kFormBare) return true;
    // A single number can replace the heights only of a level top; a bare wall is let through
    // above whatever its top.
    return formCode == kFormPlain && std::fabs(height[0] - height[1]) <= kTol && std::fabs(inclination) <= kTol;
}

int CVorwand::setHeight(double newHeight)
{
    if (!canChangeHeight()) return 0;
    const double remembered = height[0];
    for (double& h : height) h = newHeight;
    // Checked before the outline is computed, so a refused height never reaches the net.
    if (!validate()) {
        for (double& h : height) h = remembered;
        return 0;
    }
    computeOutline(true);
    return 1;
}

AcDbObjectId CVorwand::createMontagePlan()
{
    const AcDbObjectId layout = getMontageLayout(getDisplayName(), true);
    if (layout.isNull()) return layout;
    setCurrentLayout(layout);
    // The wall's face normal in the drawing: from the base line towards the room side, where
    // the planner looks at the frame from.
    createWallViewport(layout, axisX, entityId, wallNumber);
    return layout;
}

int CVorwand::buildBody()
{
    // The body takes over the values and the net as they stand now; a dimension changed since the
    // last outline would not show in it.
    body.formCode = formCode;
    body.freeStanding = wallKind == kKindPartition ? 1 : 0;
    body.depth = depth;
    return body.build(netGeometry, openings);
}
