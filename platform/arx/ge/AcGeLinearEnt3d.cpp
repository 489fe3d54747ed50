/*
 * Solves distance, containment and intersection for lines, rays and segments with one set of
 * formulas on a point and a vector. Results are first found as parameters on the unbounded lines,
 * then clamped (closest points) or tested (intersections) against the range that the kind allows.
 * Parameters count in vector lengths, not in drawing units, so tolerances are converted before
 * they are compared with them.
 */
#include "AcGeLinearEnt3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlanarEnt.h"

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

AcGeLine3d AcGeLinearEnt3d::getLine() const
{
    return AcGeLine3d(m_point, m_vector);
}

// Projects onto the vector and divides by its squared length, so no normalising is needed. From
// the origin along (2,0,0), the point (3,5,0) gives 6 / 4 = 1.5. A zero vector yields 0, the
// stored point.
double AcGeLinearEnt3d::paramOf(const AcGePoint3d& point) const
{
    const double l2 = m_vector.lengthSqrd();
    if (l2 == 0.0)
        return 0.0;
    return (point - m_point).dotProduct(m_vector) / l2;
}

bool AcGeLinearEnt3d::isParamInside(double param, const AcGeTol& tol) const
{
    if (m_kind == Kind::Line)
        return true;
    const double len = m_vector.length();
    // Turns the point tolerance into parameter units: 0.01 on a vector of length 10 is 0.001. A
    // zero vector gets infinite slack, because every parameter then means the same point.
    const double slack = len > 0.0 ? tol.equalPoint() / len : kInf;
    if (param < -slack)
        return false;
    return m_kind == Kind::Ray || param <= 1.0 + slack;
}

bool AcGeLinearEnt3d::isOn(const AcGePoint3d& point, const AcGeTol& tol) const
{
    if (m_vector.lengthSqrd() == 0.0)
        return point.isEqualTo(m_point, tol);
    const double t = paramOf(point);
    return point.distanceTo(evalPoint(t)) <= tol.equalPoint() && isParamInside(t, tol);
}

AcGePoint3d AcGeLinearEnt3d::closestPointTo(const AcGePoint3d& point, const AcGeTol&) const
{
    double t = paramOf(point);
    if (m_kind != Kind::Line && t < 0.0)
        t = 0.0;
    if (m_kind == Kind::Segment && t > 1.0)
        t = 1.0;
    return evalPoint(t);
}

namespace {

struct Range {
    double lo;
    double hi;
    double clamp(double v) const { return std::min(std::max(v, lo), hi); }
};

}  // namespace

// Minimises |r + s d1 - t d2|, where s runs on this entity and t on the other. It solves s for the
// unbounded lines, clamps it, takes the best t for that s, clamps that, and then refits s. For
// segments (0,0,0)-(1,0,0) and (3,1,0)-(3,2,0), s comes out as 3 and is clamped to 1, t as -1 and
// is clamped to 0, giving (1,0,0) and (3,1,0).
AcGePoint3d AcGeLinearEnt3d::closestPointTo(const AcGeLinearEnt3d& other, AcGePoint3d& pointOnOther,
                                            const AcGeTol&) const
{
    auto rangeOf = [](Kind k) {
        return k == Kind::Line ? Range{-kInf, kInf} : (k == Kind::Ray ? Range{0.0, kInf} : Range{0.0, 1.0});
    };
    const Range rs = rangeOf(m_kind);
    const Range rt = rangeOf(other.m_kind);
    const AcGeVector3d& d1 = m_vector;
    const AcGeVector3d& d2 = other.m_vector;
    const AcGeVector3d r = m_point - other.m_point;
    const double a = d1.lengthSqrd(), e = d2.lengthSqrd(), f = d2.dotProduct(r);
    double s = 0.0, t = 0.0;
    if (a == 0.0 && e == 0.0) {
        s = t = 0.0;
    } else if (a == 0.0) {
        s = 0.0;
        t = rt.clamp(f / e);
    } else {
        const double c = d1.dotProduct(r);
        if (e == 0.0) {
            t = 0.0;
            s = rs.clamp(-c / a);
        } else {
            const double b = d1.dotProduct(d2);
            const double denom = a * e - b * b;
            // denom / (a * e) is the squared sine of the angle between the directions, so the
            // relative limit treats sines below about 1e-12 as parallel; the absolute one keeps
            // vanishing products out of the division.
            if (denom > 1e-300 && denom > 1e-24 * a * e)
                s = rs.clamp((b * f - c * e) / denom);
            else
                s = rs.clamp(0.0);  // parallel: any s works; start from the bounded end or 0
            t = rt.clamp((b * s + f) / e);
            // Clamping t may have moved the nearest point on this entity, so s must be computed
            // again from the final t.
            s = rs.clamp((b * t - c) / a);
        }
    }
    pointOnOther = other.evalPoint(t);
    return evalPoint(s);
}

bool AcGeLinearEnt3d::isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const
{
    return m_vector.isParallelTo(other.m_vector, tol);
}

bool AcGeLinearEnt3d::isPerpendicularTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const
{
    return m_vector.isPerpendicularTo(other.m_vector, tol);
}

bool AcGeLinearEnt3d::isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const
{
    // getLine() drops the bounds, so two separate segments on the same infinite line count as
    // colinear.
    return isParallelTo(other, tol) && getLine().isOn(other.m_point, tol);
}

bool AcGeLinearEnt3d::intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& point, const AcGeTol& tol) const
{
    if (m_vector.isZeroLength(tol) || other.m_vector.isZeroLength(tol) || isParallelTo(other, tol))
        return false;
    const AcGeVector3d& d1 = m_vector;
    const AcGeVector3d& d2 = other.m_vector;
    const AcGeVector3d r = m_point - other.m_point;
    const double a = d1.lengthSqrd(), e = d2.lengthSqrd(), b = d1.dotProduct(d2);
    const double c = d1.dotProduct(r), f = d2.dotProduct(r);
    const double denom = a * e - b * b;
    // Nearly parallel directions can pass the test above and still cancel to zero here through
    // rounding.
    if (denom <= 0.0)
        return false;
    const double s = (b * f - c * e) / denom;
    const double t = (a * f - b * c) / denom;
    const AcGePoint3d p1 = evalPoint(s);
    const AcGePoint3d p2 = other.evalPoint(t);
    // Skew lines have a closest pair but no common point; the distance between p1 and p2 rejects
    // them. The output point is written only on success.
    if (p1.distanceTo(p2) > tol.equalPoint() || !isParamInside(s, tol) || !other.isParamInside(t, tol))
        return false;
    point = p1;
    return true;
}

bool AcGeLinearEnt3d::intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& point, const AcGeTol& tol) const
{
    return plane.intersectWith(*this, point, tol);
}

bool AcGeLinearEnt3d::projIntersectWith(const AcGeLinearEnt3d& other, const AcGeVector3d& projectDirection,
                                        AcGePoint3d& pointOnThis, AcGePoint3d& pointOnOther,
                                        const AcGeTol& tol) const
{
    const AcGeVector3d n = projectDirection.normal(tol);
    if (n.isZeroLength(tol))
        return false;
    // Removes the component along the unit vector n, which is what looking along the projection
    // direction does.
    auto flat = [&n](const AcGeVector3d& v) { return v - n * v.dotProduct(n); };
    const AcGeVector3d d1 = flat(m_vector);
    const AcGeVector3d d2 = flat(other.m_vector);
    if (d1.isZeroLength(tol) || d2.isZeroLength(tol) || d1.isParallelTo(d2, tol))
        return false;
    const AcGeVector3d r = flat(m_point - other.m_point);
    // Solve r + s d1 - t d2 = 0 in the projection plane.
    const double a = d1.lengthSqrd(), e = d2.lengthSqrd(), b = d1.dotProduct(d2);
    const double c = d1.dotProduct(r), f = d2.dotProduct(r);
    const double denom = a * e - b * b;
    if (denom <= 0.0)
        return false;
    const double s = (b * f - c * e) / denom;
    const double t = (a * f - b * c) / denom;
    if (!isParamInside(s, tol) || !other.isParamInside(t, tol))
        return false;
    // Flattening is linear, so parameters solved in the projection plane hold for the original
    // entities as well. Seen along Z, the X axis and a line along Y through (0,0,5) give (0,0,0)
    // and (0,0,5).
    pointOnThis = evalPoint(s);
    pointOnOther = other.evalPoint(t);
    return true;
}

AcGeLinearEnt3d& AcGeLinearEnt3d::transformBy(const AcGeMatrix3d& m)
{
    const AcGePoint3d p = m * m_point;
    // Transforming the tip and subtracting cancels the translation, which must not enter the
    // vector, while rotation and scale stay in it.
    const AcGePoint3d q = m * (m_point + m_vector);
    m_point = p;
    m_vector = q - p;
    return *this;
}
