/*
 * Collects the intersections of one ray with several surfaces and keeps the nearest ahead of the
 * start point.
 */
#include "nvkSurfaceHit.h"

#include <limits>

#include "AcGeRay3d.h"
#include "AcGeSurface.h"

AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeVector3d& direction,
                           const std::vector<const AcGeSurface*>& surfaces)
{
    if (direction.length() < 1e-12) return point;
    const AcGeVector3d unit = direction.normal();
    const AcGeRay3d ray(point, unit);
    double best = std::numeric_limits<double>::max();
    AcGePoint3d hit = point;
    for (const AcGeSurface* surface : surfaces) {
        if (!surface) continue;
        AcGePoint3dArray points;
        surface->intersectLine(ray, points);
        for (int i = 0; i < points.length(); ++i) {
            const double along = (points[i] - point).dotProduct(unit);
            // With a unit direction, along is the distance from the start. The small negative
            // bound keeps a hit at the start that rounding put just behind it.
            if (along >= -1e-9 && along < best) {
                best = along;
                hit = points[i];
            }
        }
    }
    return hit;
}
