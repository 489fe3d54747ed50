/*
 * Keeps a plane as an origin and a right-handed unit frame, and answers distance, projection and
 * line intersection queries from it. The signed distance along the normal is the basis of the
 * point queries, which therefore need a unit normal. setFrame establishes that, and transformFrame
 * goes through it again after mapping the origin and axes.
 */
#include "AcGePlanarEnt.h"

#include <cmath>

#include "AcGeLinearEnt3d.h"
#include "AcGeMatrix3d.h"

void AcGePlanarEnt::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const
{
    origin = m_origin;
    axis1 = m_xAxis;
    axis2 = m_yAxis;
}

double AcGePlanarEnt::signedDistanceTo(const AcGePoint3d& point) const
{
    return (point - m_origin).dotProduct(m_normal);
}

double AcGePlanarEnt::distanceTo(const AcGePoint3d& point, const AcGeTol&) const
{
    return std::fabs(signedDistanceTo(point));
}

AcGePoint3d AcGePlanarEnt::closestPointTo(const AcGePoint3d& point, const AcGeTol&) const
{
    return point - m_normal * signedDistanceTo(point);
}

bool AcGePlanarEnt::isOn(const AcGePoint3d& point, const AcGeTol& tol) const
{
    return distanceTo(point) <= tol.equalPoint();
}

bool AcGePlanarEnt::isParallelTo(const AcGePlanarEnt& other, const AcGeTol& tol) const
{
    return m_normal.isParallelTo(other.m_normal, tol);
}

bool AcGePlanarEnt::isCoplanarTo(const AcGePlanarEnt& other, const AcGeTol& tol) const
{
    // Parallelism is tested first, because a shared point alone would also accept planes that
    // cross there.
    return isParallelTo(other, tol) && isOn(other.m_origin, tol);
}

void AcGePlanarEnt::setFrame(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& normal)
{
    m_origin = origin;
    const double nlen = normal.length();
    // A zero normal discards the requested X axis too, but keeps the origin.
    if (nlen == 0.0) {
        m_xAxis = AcGeVector3d::kXAxis;
        m_yAxis = AcGeVector3d::kYAxis;
        m_normal = AcGeVector3d::kZAxis;
        return;
    }
    m_normal = normal / nlen;
    // Keep only the in-plane part of the requested X axis; fall back to the arbitrary axis.
    AcGeVector3d x = xAxis - m_normal * xAxis.dotProduct(m_normal);
    const double xlen = x.length();
    if (xlen == 0.0 || xlen <= 1e-12 * xAxis.length())
        x = m_normal.perpVector();
    else
        x /= xlen;
    // For xAxis (3, 0, 4) and normal (0, 0, 2), the in-plane part is (3, 0, 0), so X = (1, 0, 0)
    // and Y = Z x X = (0, 1, 0).
    m_xAxis = x;
    m_yAxis = m_normal.crossProduct(m_xAxis);
}

void AcGePlanarEnt::transformFrame(const AcGeMatrix3d& m)
{
    const AcGePoint3d origin = m * m_origin;
    const AcGeVector3d x = m * m_xAxis;
    const AcGeVector3d y = m * m_yAxis;
    // The normal is rebuilt from the mapped axes, since under uneven scaling a mapped normal need
    // not stay perpendicular to the plane.
    setFrame(origin, x, x.crossProduct(y));
}

bool AcGePlanarEnt::intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point, const AcGeTol& tol) const
{
    const AcGeVector3d v = line.vector();
    const double vlen = v.length();
    if (vlen == 0.0)
        return false;
    const double denom = v.dotProduct(m_normal);
    // Scaling the tolerance by vlen makes the test depend on the angle only, not on the length of
    // the direction vector.
    if (std::fabs(denom) <= tol.equalVector() * vlen)
        return false;
    // t counts multiples of v: from (0, 0, 5) along (0, 0, -2) to the XY plane, t = -5 / -2 = 2.5.
    // The output point is written only after the bounds test passes.
    const double t = (m_origin - line.pointOnLine()).dotProduct(m_normal) / denom;
    if (!line.isParamInside(t, tol))
        return false;
    point = line.evalPoint(t);
    return true;
}

int AcGePlanarEnt::intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points, const AcGeTol& tol) const
{
    AcGePoint3d p;
    if (!intersectWith(line, p, tol))
        return 0;
    // Appends without clearing, so points already in the array stay.
    points.append(p);
    return 1;
}
