/*
 * Finds where a ray first meets one surface or a list of them. The list version calls the single
 * one per surface and compares the ray parameters of the results; hit is written only on success.
 */
#include "AcGeRay3d.h"

#include "AcGeSurface.h"

bool AcGeRay3d::nearestIntersection(const AcGeSurface& surface, AcGePoint3d& hit, const AcGeTol& tol) const
{
    AcGePoint3dArray points;
    if (surface.intersectLine(*this, points, tol) == 0)
        return false;
    // Scans all the hits, so the result does not depend on their order in the array.
    int best = 0;
    for (int i = 1; i < points.length(); ++i)
        if (paramOf(points[i]) < paramOf(points[best])) best = i;
    hit = points[best];
    return true;
}

bool AcGeRay3d::nearestIntersection(const AcArray<const AcGeSurface*>& surfaces, AcGePoint3d& hit,
                                    const AcGeTol& tol) const
{
    bool found = false;
    double bestParam = 0.0;
    for (const AcGeSurface* surface : surfaces) {
        AcGePoint3d p;
        if (surface == nullptr || !nearestIntersection(*surface, p, tol))
            continue;
        const double t = paramOf(p);
        if (!found || t < bestParam) {
            found = true;
            bestParam = t;
            hit = p;
        }
    }
    return found;
}
