/*
 * Builds planes from several kinds of input, converts them to and from equation coefficients, and
 * intersects two of them. The constructors forward to the set overloads, which reduce their input
 * to an origin, an X direction and a normal for setFrame. That shared step normalises the frame,
 * and the other methods count on its unit normal.
 */
#include "AcGePlane.h"

#include <cmath>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"

const AcGePlane AcGePlane::kXYPlane;
// The axis order fixes the normal: Y x Z = X here, and Z x X = Y for the next plane.
const AcGePlane AcGePlane::kYZPlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
const AcGePlane AcGePlane::kZXPlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) { set(origin, normal); }
AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) { set(origin, uAxis, vAxis); }
AcGePlane::AcGePlane(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) { set(p1, p2, p3); }
AcGePlane::AcGePlane(double a, double b, double c, double d) { set(a, b, c, d); }

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& normal)
{
    setFrame(origin, normal.perpVector(), normal);
    return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis)
{
    setFrame(origin, uAxis, uAxis.crossProduct(vAxis));
    return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
{
    const AcGeVector3d u = p2 - p1;
    setFrame(p1, u, u.crossProduct(p3 - p1));
    return *this;
}

AcGePlane& AcGePlane::set(double a, double b, double c, double d)
{
    const AcGeVector3d n(a, b, c);
    const double l2 = n.lengthSqrd();
    // With a, b and c all zero there is no direction to use, so d is ignored and the XY plane
    // results.
    if (l2 == 0.0) {
        setFrame(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        return *this;
    }
    // The point of the plane nearest the origin.
    return set(AcGePoint3d::kOrigin - n * (d / l2), n);
}

void AcGePlane::getCoefficients(double& a, double& b, double& c, double& d) const
{
    a = m_normal.x;
    b = m_normal.y;
    c = m_normal.z;
    d = -m_normal.dotProduct(m_origin.asVector());
}

AcGePlane& AcGePlane::transformBy(const AcGeMatrix3d& m)
{
    transformFrame(m);
    return *this;
}

AcGePlane& AcGePlane::reverseNormal()
{
    m_normal.negate();
    // Y must flip along with the normal to keep X x Y = normal.
    m_yAxis.negate();
    return *this;
}

bool AcGePlane::isEqualTo(const AcGePlane& other, const AcGeTol& tol) const
{
    // Compares whole frames, so the same flat surface with another origin or turned axes is
    // unequal; isCoplanarTo ignores those differences.
    return m_origin.isEqualTo(other.m_origin, tol) && m_xAxis.isEqualTo(other.m_xAxis, tol)
        && m_yAxis.isEqualTo(other.m_yAxis, tol) && m_normal.isEqualTo(other.m_normal, tol);
}

bool AcGePlane::intersectWith(const AcGePlane& other, AcGeLine3d& line, const AcGeTol& tol) const
{
    const AcGeVector3d dir = m_normal.crossProduct(other.m_normal);
    // Both normals are unit vectors, so s is the sine of the angle between the planes.
    const double s = dir.length();
    if (s <= tol.equalVector())
        return false;
    // Point on both planes nearest to this origin: origin + a n1 + b n2 with
    // n1 . (x - o1) = 0 and n2 . (x - o2) = 0.
    const AcGeVector3d& n1 = m_normal;
    const AcGeVector3d& n2 = other.m_normal;
    const double c = n1.dotProduct(n2);
    const double h2 = (other.m_origin - m_origin).dotProduct(n2);
    // a + b c = 0, a c + b = h2  ->  b = h2 / (1 - c^2), a = -c b
    const double b = h2 / (1.0 - c * c);
    const double a = -c * b;
    // With n1 = (0, 0, 1) at the origin and n2 = (0.6, 0, 0.8) through (3, 0, 0), c = 0.8 and h2 =
    // 1.8 give b = 5, a = -4 and the point (3, 0, 0).
    line.set(m_origin + n1 * a + n2 * b, dir / s);
    return true;
}
