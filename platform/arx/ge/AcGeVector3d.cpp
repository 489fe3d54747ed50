/*
 * Computes matrix products, unit vectors, tolerant comparisons, angles and projections for 3D
 * vectors. The comparisons share tol.equalVector() as their bound and take their unit vectors from
 * normal(), and the angle with a reference builds on the plain angleTo(). Methods that change the
 * vector work out the whole new value before they assign it, so an argument may be the vector
 * itself.
 */
#include "AcGeVector3d.h"

#include <cmath>

#include "AcGeMatrix3d.h"
#include "AcGePlanarEnt.h"
#include "AcGePoint3d.h"
#include "AcGeVector2d.h"

namespace {
constexpr double kTwoPi = 6.283185307179586476925286766559;
}

// The constructor is constexpr and its arguments are constants, so these are ready before any
// dynamic initialiser runs and other statics may use them.
const AcGeVector3d AcGeVector3d::kIdentity(0.0, 0.0, 0.0);
const AcGeVector3d AcGeVector3d::kXAxis(1.0, 0.0, 0.0);
const AcGeVector3d AcGeVector3d::kYAxis(0.0, 1.0, 0.0);
const AcGeVector3d AcGeVector3d::kZAxis(0.0, 0.0, 1.0);

AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v)
{
    return {m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
            m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
            m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z};
}

AcGeVector3d& AcGeVector3d::setToProduct(const AcGeMatrix3d& m, const AcGeVector3d& v)
{
    return *this = m * v;
}

double AcGeVector3d::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const
{
    const double len = length();
    if (len <= tol.equalVector() || len == 0.0)
        return {0.0, 0.0, 0.0};
    return {x / len, y / len, z / len};
}

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol)
{
    return *this = normal(tol);
}

AcGeVector3d AcGeVector3d::perpVector() const
{
    const double len = length();
    if (len == 0.0)
        return {0.0, 0.0, 0.0};
    const AcGeVector3d n(x / len, y / len, z / len);
    const double limit = 1.0 / 64.0;
    // The base is never close to parallel with n, so plen stays well above zero. For (0, 0, 5), n
    // is (0, 0, 1), the base is Y and the result is (1, 0, 0).
    const AcGeVector3d base = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? kYAxis : kZAxis;
    const AcGeVector3d p = base.crossProduct(n);
    const double plen = p.length();
    return {p.x / plen, p.y / plen, p.z / plen};
}

int AcGeVector3d::largestElement() const
{
    int best = 0;
    if (std::fabs(y) > std::fabs((*this)[best])) best = 1;
    if (std::fabs(z) > std::fabs((*this)[best])) best = 2;
    return best;
}

bool AcGeVector3d::isZeroLength(const AcGeTol& tol) const
{
    return length() <= tol.equalVector();
}

bool AcGeVector3d::isUnitLength(const AcGeTol& tol) const
{
    return std::fabs(length() - 1.0) <= tol.equalVector();
}

bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    return (*this - v).length() <= tol.equalVector();
}

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    // The length of the cross product is the sine of the angle, so opposite vectors count as
    // parallel too.
    return normal(tol).crossProduct(v.normal(tol)).length() <= tol.equalVector();
}

bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    // Opposite unit vectors differ by length 2, so they fail here although they pass
    // isParallelTo().
    return (normal(tol) - v.normal(tol)).length() <= tol.equalVector();
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    return std::fabs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
}

double AcGeVector3d::angleTo(const AcGeVector3d& v) const
{
    if (lengthSqrd() == 0.0 || v.lengthSqrd() == 0.0)
        return 0.0;
    // atan2 of |u x v| and u . v keeps full precision near 0 and pi, unlike acos.
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const
{
    const double angle = angleTo(v);
    if (angle == 0.0)
        return 0.0;
    // From X to Y with reference -Z, the cross product is +Z and its dot product is -1, so pi/2
    // becomes 3pi/2.
    if (crossProduct(v).dotProduct(reference) < 0.0) {
        const double turned = kTwoPi - angle;
        // A tiny angle can round 2pi - angle up to 2pi itself, which would leave the half-open
        // range.
        return turned >= kTwoPi ? 0.0 : turned;
    }
    return angle;
}

double AcGeVector3d::angleOnPlane(const AcGePlanarEnt& plane) const
{
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis;
    plane.getCoordSystem(origin, xAxis, yAxis);
    const double u = dotProduct(xAxis.normal());
    const double w = dotProduct(yAxis.normal());
    if (u == 0.0 && w == 0.0)
        return 0.0;
    double angle = std::atan2(w, u);
    if (angle < 0.0)
        angle += kTwoPi;
    return angle >= kTwoPi ? 0.0 : angle;
}

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis)
{
    return *this = AcGeMatrix3d::rotation(angle, axis) * *this;
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m)
{
    return *this = m * *this;
}

AcGeVector3d& AcGeVector3d::mirror(const AcGeVector3d& planeNormal)
{
    const AcGeVector3d n = planeNormal.normal();
    // Mirroring (1, 2, 3) with normal (0, 0, 2) gives n = (0, 0, 1), takes away (0, 0, 6) and
    // leaves (1, 2, -3).
    return *this -= n * (2.0 * dotProduct(n));
}

AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal) const
{
    const AcGeVector3d n = planeNormal.normal();
    return *this - n * dotProduct(n);
}

AcGeVector3d AcGeVector3d::project(const AcGeVector3d& planeNormal, const AcGeVector3d& projectDirection) const
{
    const double denom = projectDirection.dotProduct(planeNormal);
    // Scaling the bound by both lengths makes this a test on the cosine between them. A zero
    // direction or normal also ends here, before the division.
    if (std::fabs(denom) <= AcGeContext::gTol.equalVector() * projectDirection.length() * planeNormal.length())
        return *this;
    return *this - projectDirection * (dotProduct(planeNormal) / denom);
}

AcGeVector2d AcGeVector3d::convert2d(const AcGePlanarEnt& plane) const
{
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis;
    plane.getCoordSystem(origin, xAxis, yAxis);
    // Solve this = a X + b Y in the least-squares sense so skewed or scaled axes work too.
    const double xx = xAxis.dotProduct(xAxis), xy = xAxis.dotProduct(yAxis), yy = yAxis.dotProduct(yAxis);
    const double bx = dotProduct(xAxis), by = dotProduct(yAxis);
    // This determinant is zero when an axis is zero or both are parallel. With X = (2, 0, 0) and Y
    // = (0, 1, 0), the vector (4, 3, 0) gives d = 4 and the result (2, 3).
    const double d = xx * yy - xy * xy;
    if (d == 0.0)
        return {0.0, 0.0};
    return {(bx * yy - by * xy) / d, (by * xx - bx * xy) / d};
}

AcGePoint3d AcGeVector3d::asPoint() const
{
    return {x, y, z};
}
