// Pre-walls standing in one line against the same face that share a stretch of it: two bodies in
// one space, neither coupled nor framed as one. A new or changed wall is refused before it is
// drawn, and the audit names such pairs in a drawing that already holds them.
#include <algorithm>
#include <cmath>
#include <memory>

#include "AcDbExtents.h"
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

}  // namespace

bool overlapsInLine(const CVorwand& a, const CVorwand& b, double tolerance)
{
    Extent ea, eb;
    if (!extentOf(a, ea) || !extentOf(b, eb)) return false;
    // Stacked walls (ranges that only touch) and walls of another storey are left to themselves.
    if (std::min(ea.high, eb.high) - std::max(ea.low, eb.low) <= tolerance) return false;
    if (rawFloorUnder(ea.low) != rawFloorUnder(eb.low)) return false;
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
    Extent extent;
    if (!extentOf(wall, extent)) return AcDbObjectId();
    const double tolerance = couplingTolerance();
    AcDbExtents near;
    near.addPoint(AcGePoint3d(extent.start.x, extent.start.y, 0.0));
    near.addPoint(AcGePoint3d(extent.end.x, extent.end.y, 0.0));
    const AcGeVector3d margin(2.0 * tolerance, 2.0 * tolerance, 0.0);
    near = AcDbExtents(near.minPoint() - margin, near.maxPoint() + margin);
    for (const AcDbObjectId& id : selectWallBodiesNear(near)) {
        if (id == wall.entityId || id == wall.previousEntityId) continue;
        std::unique_ptr<CInstwand> other(openInstwand(id, 0));
        const CVorwand* preWall = asVorwand(other.get());
        if (preWall && overlapsInLine(wall, *preWall, tolerance)) return id;
    }
    return AcDbObjectId();
}

std::vector<std::pair<AcDbObjectId, AcDbObjectId>> inLineOverlaps(const std::vector<const CInstwand*>& walls)
{
    std::vector<std::pair<AcDbObjectId, AcDbObjectId>> pairs;
    const double tolerance = couplingTolerance();
    std::vector<const CVorwand*> preWalls;
    for (const CInstwand* wall : walls)
        if (const CVorwand* preWall = dynamic_cast<const CVorwand*>(wall)) preWalls.push_back(preWall);
    for (std::size_t i = 0; i < preWalls.size(); ++i)
        for (std::size_t j = i + 1; j < preWalls.size(); ++j)
            if (overlapsInLine(*preWalls[i], *preWalls[j], tolerance))
                pairs.emplace_back(preWalls[i]->entityId, preWalls[j]->entityId);
    return pairs;
}
