// Pre-walls standing in one line against the same face that share a stretch of it, and pre-walls
// whose plans share an area otherwise (a room corner reached by two walls of unequal depth): two
// bodies in one space, neither coupled nor framed as one. A new or moved wall is refused before it
// is drawn, and the audit names such pairs in a drawing that already holds them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "AcDbExtents.h"
#include "AcGePoint2d.h"
#include "AcGeVector2d.h"
#include "CVorwand.h"
#include "VorwandCoupling.h"
#include "WallKinds.h"

namespace {

struct Extent {
    AcGePoint3d start, end, far;  // A, C and B of the outline
    double low = 0.0, high = 0.0;  // the lowest and highest outline point
};

// The base line, a far corner and the height range of the wall's outline; false when the outline
// is missing or holds a point that is no number.
bool extentOf(const CVorwand& wall, Extent& extent)
{
    const std::vector<AcGePoint3d>& v = wall.netGeometry.vertices;
    const int count = wall.vertexCountOfForm();
    if (count < 5 || static_cast<int>(v.size()) <= count) return false;
    extent.start = v[1];
    extent.far = v[2];
    extent.end = v[3];
    extent.low = extent.high = v[1].z;
    for (int k = 1; k <= count; ++k) {
        const AcGePoint3d& p = v[static_cast<std::size_t>(k)];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        extent.low = std::min(extent.low, p.z);
        extent.high = std::max(extent.high, p.z);
    }
    return true;
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether the two walls stand on one storey with height ranges sharing more than the tolerance.
bool shareHeights(const Extent& ea, const Extent& eb, double tolerance)
{
    if (std::min(ea.high, eb.high) - std::max(ea.low, eb.low) <= tolerance) return false;
    return rawFloorUnder(ea.low) == rawFloorUnder(eb.low);
}

using Plan = std::vector<AcGePoint2d>;

// The wall's ground plan without its ends' extensions, counter-clockwise: the base line and the
// far line at the depth; the depth through *depth.
Plan footprintOf(const Extent& e, double* depth)
{
    const AcGeVector2d run(e.end.x - e.start.x, e.end.y - e.start.y);
    const AcGeVector2d toFar(e.far.x - e.start.x, e.far.y - e.start.y);
    const double length = run.length();
    const AcGeVector2d unit = run / length;
    const AcGeVector2d across = toFar - unit * (unit.x * toFar.x + unit.y * toFar.y);
    *depth = across.length();
    const AcGePoint2d a(e.start.x, e.start.y), c(e.end.x, e.end.y);
    Plan plan{a, c, c + across, a + across};
    if (cross(run.x, run.y, across.x, across.y) < 0.0) std::reverse(plan.begin(), plan.end());
    return plan;
}

// The part of the convex polygon on the left of the directed line p->q.
Plan clipLeftOf(const Plan& polygon, const AcGePoint2d& p, const AcGePoint2d& q)
{
    Plan kept;
    auto side = [&](const AcGePoint2d& r) { return cross(q.x - p.x, q.y - p.y, r.x - p.x, r.y - p.y); };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const AcGePoint2d& r = polygon[i];
        const AcGePoint2d& s = polygon[(i + 1) % polygon.size()];
        const double sr = side(r), ss = side(s);
        if (sr >= 0.0) kept.push_back(r);
        if ((sr < 0.0) != (ss < 0.0)) kept.push_back(r + (s - r) * (sr / (sr - ss)));
    }
    return kept;
}

// The narrowest breadth of a convex polygon: 0 for a line or a point.
double breadthOf(const Plan& polygon)
{
    if (polygon.size() < 3) return 0.0;
    double narrowest = HUGE_VAL;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const AcGePoint2d& p = polygon[i];
        const AcGeVector2d edge = polygon[(i + 1) % polygon.size()] - p;
        if (edge.length() < 1e-9) continue;
        double widest = 0.0;
        for (const AcGePoint2d& r : polygon)
            widest = std::max(widest, std::fabs(cross(edge.x, edge.y, r.x - p.x, r.y - p.y)) / edge.length());
        narrowest = std::min(narrowest, widest);
    }
    return narrowest == HUGE_VAL ? 0.0 : narrowest;
}

// The first pre-wall near the wall's base line for which the test holds; the wall's own body and
// the body it replaces are left out.
AcDbObjectId findOverlapNear(const CVorwand& wall, const std::function<bool(const CVorwand&)>& overlaps)
{
    Extent extent;
    if (!extentOf(wall, extent)) return AcDbObjectId();
    const double tolerance = couplingTolerance();
    AcDbExtents near;
    near.addPoint(AcGePoint3d(extent.start.x, extent.start.y, 0.0));
    near.addPoint(AcGePoint3d(extent.end.x, extent.end.y, 0.0));
    near.addPoint(AcGePoint3d(extent.far.x, extent.far.y, 0.0));
    const AcGeVector3d far = extent.far - extent.start;
    near.addPoint(AcGePoint3d(extent.end.x + far.x, extent.end.y + far.y, 0.0));
    const AcGeVector3d margin(2.0 * tolerance, 2.0 * tolerance, 0.0);
    near = AcDbExtents(near.minPoint() - margin, near.maxPoint() + margin);
    for (const AcDbObjectId& id : selectWallBodiesNear(near)) {
        if (id == wall.entityId || id == wall.previousEntityId) continue;
        std::unique_ptr<CInstwand> other(openInstwand(id, 0));
        const CVorwand* preWall = asVorwand(other.get());
        if (preWall && overlaps(*preWall)) return id;
    }
    return AcDbObjectId();
}

}  // namespace

bool overlapsInLine(const CVorwand& a, const CVorwand& b, double tolerance)
{
    Extent ea, eb;
    if (!extentOf(a, ea) || !extentOf(b, eb)) return false;
    // Stacked walls (ranges that only touch) and walls of another storey are left to themselves.
    if (!shareHeights(ea, eb, tolerance)) return false;
    const double dx = ea.end.x - ea.start.x, dy = ea.end.y - ea.start.y;
    const double length = std::hypot(dx, dy);
    if (!(length > tolerance)) return false;
    const double ux = dx / length, uy = dy / length;
    // Signed distance of a plan point from a's base line, and its place along it.
    auto across = [&](const AcGePoint3d& p) { return cross(ux, uy, p.x - ea.start.x, p.y - ea.start.y); };
    auto along = [&](const AcGePoint3d& p) { return ux * (p.x - ea.start.x) + uy * (p.y - ea.start.y); };
    if (std::fabs(across(eb.start)) > tolerance || std::fabs(across(eb.end)) > tolerance) return false;
    // Against the same face: both depths on one side of the line.
    if (across(ea.far) * across(eb.far) <= 0.0) return false;
    const double from = std::min(along(eb.start), along(eb.end)), to = std::max(along(eb.start), along(eb.end));
    return std::min(length, to) - std::max(0.0, from) > tolerance;
}

AcDbObjectId findInLineOverlap(const CVorwand& wall)
{
    const double tolerance = couplingTolerance();
    return findOverlapNear(wall, [&](const CVorwand& other) { return overlapsInLine(wall, other, tolerance); });
}

bool overlapsInPlan(const CVorwand& a, const CVorwand& b, double tolerance)
{
    Extent ea, eb;
    if (!extentOf(a, ea) || !extentOf(b, eb) || !shareHeights(ea, eb, tolerance)) return false;
    if (!(ea.start.distanceTo(ea.end) > tolerance) || !(eb.start.distanceTo(eb.end) > tolerance)) return false;
    if (overlapsInLine(a, b, tolerance)) return false;
    double depthA = 0.0, depthB = 0.0;
    const Plan planA = footprintOf(ea, &depthA), planB = footprintOf(eb, &depthB);
    // Walls of one depth whose base lines meet at an end join in a mitre, which takes away what
    // their plain plans share.
    if (std::fabs(depthA - depthB) <= 1e-6) {
        auto meet = [&](const AcGePoint3d& p, const AcGePoint3d& q) {
            return std::hypot(p.x - q.x, p.y - q.y) <= tolerance;
        };
        for (const AcGePoint3d& p : {ea.start, ea.end})
            for (const AcGePoint3d& q : {eb.start, eb.end})
                if (meet(p, q)) return false;
    }
    Plan shared = planA;
    for (std::size_t i = 0; i < planB.size() && !shared.empty(); ++i)
        shared = clipLeftOf(shared, planB[i], planB[(i + 1) % planB.size()]);
    return breadthOf(shared) > tolerance;
}

AcDbObjectId findPlanOverlap(const CVorwand& wall)
{
    const double tolerance = couplingTolerance();
    return findOverlapNear(wall, [&](const CVorwand& other) { return overlapsInPlan(wall, other, tolerance); });
}

namespace {

// Every pair of pre-walls among the walls for which the test holds, each pair once.
std::vector<std::pair<AcDbObjectId, AcDbObjectId>> overlappingPairs(
    const std::vector<const CInstwand*>& walls, bool (*overlaps)(const CVorwand&, const CVorwand&, double))
{
    std::vector<std::pair<AcDbObjectId, AcDbObjectId>> pairs;
    const double tolerance = couplingTolerance();
    std::vector<const CVorwand*> preWalls;
    for (const CInstwand* wall : walls)
        if (const CVorwand* preWall = dynamic_cast<const CVorwand*>(wall)) preWalls.push_back(preWall);
    for (std::size_t i = 0; i < preWalls.size(); ++i)
        for (std::size_t j = i + 1; j < preWalls.size(); ++j)
            if (overlaps(*preWalls[i], *preWalls[j], tolerance))
                pairs.emplace_back(preWalls[i]->entityId, preWalls[j]->entityId);
    return pairs;
}

} // namespace

std::vector<std::pair<AcDbObjectId, AcDbObjectId>> planOverlaps(const std::vector<const CInstwand*>& walls)
{
    return overlappingPairs(walls, overlapsInPlan);
}

std::vector<std::pair<AcDbObjectId, AcDbObjectId>> inLineOverlaps(const std::vector<const CInstwand*>& walls)
{
    return overlappingPairs(walls, overlapsInLine);
}
