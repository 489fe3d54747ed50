/*
 * Corrects the connection ray for a small miss and cuts it with the pipe axis; if they do not
 * meet, planes through the connection are cut with the axis instead. The branch direction comes
 * from whichever stage gave the point, and the normal is derived from the branch last. Without a
 * point, branch and normal keep their defaults.
 */
#include "nvkTeePosition.h"

#include <cmath>
#include <numbers>

#include "AcGePlane.h"
#include "NvkAnschluss.h"
#include "nvkTeeVariants.h"

nvkTeePosition nvkFindTeePosition(const NvkAnschluss& port, const AcGeLineSeg3d& pipeAxis, const AcGeVector3d& run)
{
    nvkTeePosition r;
    r.angleTolerance = nvkTeeAngleTolerance();
    const AcGePoint3d origin = port.getPosition();
    const AcGeVector3d normal = port.getNormal();
    r.portRay = AcGeRay3d(origin, normal);

    // Closest points of ray and axis; a small miss re-aims the ray through the axis point.
    AcGePoint3d onAxis;
    const AcGePoint3d onRay = r.portRay.closestPointTo(pipeAxis, onAxis);
    const double gap = onAxis.distanceTo(onRay);
    const double along = origin.distanceTo(onRay);
    // Stays at 90 when the nearest ray point is the connection itself but the axis lies elsewhere,
    // as with a ray pointing away, so a large miss is assumed.
    double gapAngle = 90.0;
    if (along > 0.0) gapAngle = std::atan(gap / along) * 180.0 / std::numbers::pi;
    else if (gap == 0.0) gapAngle = 0.0;
    if (gapAngle <= r.angleTolerance && onAxis.distanceTo(origin) > 0.0) {
        r.portRay = AcGeRay3d(origin, onAxis);
        r.reAimed = gap > 0.0;
    }

    const AcGeTol& tol = NvkAnschluss::getTol();
    AcGePoint3d hit;
    if (r.portRay.intersectWith(pipeAxis, hit, tol)) {
        r.directHit = true;
        r.found = true;
        r.point = hit;
        r.branch = (origin - hit).length() > 0.0 ? (origin - hit).normal() : -normal;
    } else {
        AcGePoint3d byY, byX;
        const bool hasY = pipeAxis.intersectWith(AcGePlane(origin, port.getYVec(), normal), byY, tol);
        const bool hasX = pipeAxis.intersectWith(AcGePlane(origin, port.getXVec(), normal), byX, tol);
        if (hasY && hasX) {
            r.point = origin.distanceTo(byY) < origin.distanceTo(byX) ? byY : byX;
            r.found = true;
        } else if (hasX || hasY) {
            r.point = hasX ? byX : byY;
            r.found = true;
        } else if (pipeAxis.intersectWith(port.getPlane(), r.point, tol)) {
            r.found = true;
        }
        if (r.found) {
            const AcGePoint3d q = origin.orthoProject(AcGePlane(r.point, normal));
            // The branch is zero, although a point was found, when the projected connection falls
            // on that point.
            r.branch = (q - r.point).length() > 0.0 ? (q - r.point).normal() : AcGeVector3d();
        }
    }
    if (r.found && run.length() > 0.0) {
        // The double product keeps the branch's part across the run: run (2,0,0) and branch
        // (0.6,0,0.8) give (0,0,3.2), normalised to (0,0,1).
        const AcGeVector3d n = run.crossProduct(r.branch).crossProduct(run);
        r.normal = n.length() > 0.0 ? n.normal() : AcGeVector3d();
    }
    return r;
}
