/*
 * Moves, measures and projects 3D points. The transforming methods change the object in place and
 * return it for chaining, while the projections leave it alone and return a new point. Matrix work
 * runs through the one operator*, and mirror and orthoProject count on plane.normal() having unit
 * length.
 */
#include "AcGePoint3d.h"

#include <cmath>

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGePoint2d.h"

const AcGePoint3d AcGePoint3d::kOrigin(0.0, 0.0, 0.0);
const AcGePoint3d AcGePoint3d::kUnset(AcGePoint3d::kUnsetValue, AcGePoint3d::kUnsetValue, AcGePoint3d::kUnsetValue);

AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p)
{
    const double rx = m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2] * p.z + m.entry[0][3];
    const double ry = m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2] * p.z + m.entry[1][3];
    const double rz = m.entry[2][0] * p.x + m.entry[2][1] * p.y + m.entry[2][2] * p.z + m.entry[2][3];
    const double w = m.entry[3][0] * p.x + m.entry[3][1] * p.y + m.entry[3][2] * p.z + m.entry[3][3];
    // An affine matrix gives w = 1 and needs no division, and w = 0 cannot be divided by, so both
    // return the raw sums. A last row of (0, 0, 0, 2) gives w = 2 and halves the coordinates.
    if (w == 1.0 || w == 0.0)
        return {rx, ry, rz};
    return {rx / w, ry / w, rz / w};
}

AcGePoint3d& AcGePoint3d::setToProduct(const AcGeMatrix3d& m, const AcGePoint3d& p)
{
    // The product is complete before the assignment, so p may be this very point.
    return *this = m * p;
}

double AcGePoint3d::distanceTo(const AcGePoint3d& p) const
{
    return (*this - p).length();
}

bool AcGePoint3d::isEqualTo(const AcGePoint3d& p, const AcGeTol& tol) const
{
    return distanceTo(p) <= tol.equalPoint();
}

AcGePoint3d& AcGePoint3d::rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& wrtPoint)
{
    return *this = AcGeMatrix3d::rotation(angle, axis, wrtPoint) * *this;
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m)
{
    return *this = m * *this;
}

AcGePoint3d& AcGePoint3d::scaleBy(double factor, const AcGePoint3d& wrtPoint)
{
    return *this = wrtPoint + (*this - wrtPoint) * factor;
}

AcGePoint3d& AcGePoint3d::mirror(const AcGePlane& plane)
{
    const AcGeVector3d n = plane.normal();
    // Signed distance from the plane: a point at d = 3 moves back by 6 and ends at -3.
    const double d = (*this - plane.pointOnPlane()).dotProduct(n);
    return *this -= n * (2.0 * d);
}

AcGePoint3d AcGePoint3d::project(const AcGePlane& plane, const AcGeVector3d& projectDirection) const
{
    const AcGeVector3d n = plane.normal();
    const double denom = projectDirection.dotProduct(n);
    // Scaling the tolerance by the direction's length makes this a test of the angle alone. A zero
    // direction also ends here (0 <= 0), which keeps the division below from dividing by zero.
    if (std::fabs(denom) <= AcGeContext::gTol.equalVector() * projectDirection.length())
        return *this;
    const double t = (plane.pointOnPlane() - *this).dotProduct(n) / denom;
    return *this + projectDirection * t;
}

AcGePoint3d AcGePoint3d::orthoProject(const AcGePlane& plane) const
{
    const AcGeVector3d n = plane.normal();
    return *this - n * (*this - plane.pointOnPlane()).dotProduct(n);
}

AcGePoint2d AcGePoint3d::convert2d(const AcGePlanarEnt& plane) const
{
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis;
    plane.getCoordSystem(origin, xAxis, yAxis);
    const AcGeVector2d c = (*this - origin).convert2d(plane);
    return {c.x, c.y};
}
