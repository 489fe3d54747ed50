/*
 * Stores an arc as a centre, a perpendicular unit frame, a radius and two angles, and answers
 * point queries from these. The two setters that take a normal go through setAxes and setAngles,
 * which establish the frame and the sweep; the three-point one derives the same fields itself.
 * evalPoint turns an angle into a point and paramOf turns a point back into an angle, and
 * closestPointTo and isOn build on this pair.
 */
#include "AcGeCircArc3d.h"

#include <cmath>

#include "AcGeMatrix3d.h"
#include "AcGeNumeric.h"
#include "AcGePlane.h"

using AcGeNumeric::kTwoPi;

AcGeCircArc3d::AcGeCircArc3d() = default;

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
{
    set(center, normal, radius);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                             double radius, double startAngle, double endAngle)
{
    set(center, normal, refVec, radius, startAngle, endAngle);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& pointOnArc, const AcGePoint3d& endPoint)
{
    set(startPoint, pointOnArc, endPoint);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
{
    m_center = center;
    m_radius = radius;
    setAxes(normal, normal.perpVector());
    return setAngles(0.0, kTwoPi);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                                  double radius, double startAngle, double endAngle)
{
    m_center = center;
    m_radius = radius;
    setAxes(normal, refVec);
    return setAngles(startAngle, endAngle);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
{
    const AcGeVector3d a = p1 - p3;
    const AcGeVector3d b = p2 - p3;
    const AcGeVector3d axb = a.crossProduct(b);
    const double denom = 2.0 * axb.lengthSqrd();
    const AcGeVector3d n = (p2 - p1).crossProduct(p3 - p2);
    // Both products equal the same vector in exact arithmetic, but rounding can zero just one of
    // them. Testing both protects the division by denom as well as the normalising of n.
    if (denom == 0.0 || n.lengthSqrd() == 0.0) {
        m_center = p1;
        m_radius = 0.0;
        m_normal = AcGeVector3d::kZAxis;
        m_refVec = AcGeVector3d::kXAxis;
        m_startAngle = 0.0;
        m_endAngle = kTwoPi;
        return *this;
    }
    // Circumcentre relative to p3: ((|a|^2 b - |b|^2 a) x (a x b)) / (2 |a x b|^2).
    const AcGeVector3d rel = (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(axb) / denom;
    // For p1 (1,0,0), p2 (0,1,0), p3 (-1,0,0): a x b is (0,0,2), denom 8 and rel (1,0,0), so the
    // centre is the origin and the end angle below becomes pi.
    m_center = p3 + rel;
    m_radius = m_center.distanceTo(p1);
    m_normal = n.normal(AcGeTol(0.0, 0.0));
    m_refVec = (p1 - m_center).normal(AcGeTol(0.0, 0.0));
    m_startAngle = 0.0;
    // paramOf reads the centre, both axes and the start angle, so they must be set before this
    // call.
    double end = paramOf(p3);
    if (end <= 0.0)
        end = kTwoPi;
    m_endAngle = end;
    return *this;
}

AcGeCircArc3d& AcGeCircArc3d::setAxes(const AcGeVector3d& normal, const AcGeVector3d& refVec)
{
    m_normal = normal.lengthSqrd() == 0.0 ? AcGeVector3d::kZAxis : normal.normal(AcGeTol(0.0, 0.0));
    AcGeVector3d r = refVec - m_normal * refVec.dotProduct(m_normal);
    // A reference nearly parallel to the normal leaves only rounding noise after the projection;
    // the limit is relative to its length, so the scale of the input does not matter.
    if (r.lengthSqrd() == 0.0 || r.length() <= 1e-12 * refVec.length())
        r = m_normal.perpVector();
    m_refVec = r.normal(AcGeTol(0.0, 0.0));
    return *this;
}

AcGeCircArc3d& AcGeCircArc3d::setAngles(double startAngle, double endAngle)
{
    // Lifts the end by as many whole turns as needed: start 5, end -10 adds three turns and gives
    // about 8.85.
    if (endAngle < startAngle)
        endAngle += kTwoPi * std::ceil((startAngle - endAngle) / kTwoPi);
    if (endAngle - startAngle > kTwoPi)
        endAngle = startAngle + kTwoPi;
    // Also catches an end that landed exactly on the start after whole turns were added, so the
    // sweep is never zero.
    if (endAngle == startAngle)
        endAngle = startAngle + kTwoPi;
    m_startAngle = startAngle;
    m_endAngle = endAngle;
    return *this;
}

bool AcGeCircArc3d::isClosed(const AcGeTol& tol) const
{
    return startPoint().isEqualTo(endPoint(), tol);
}

double AcGeCircArc3d::length() const
{
    return std::fabs(m_radius) * (m_endAngle - m_startAngle);
}

AcGePlane AcGeCircArc3d::getPlane() const
{
    return AcGePlane(m_center, m_refVec, m_normal.crossProduct(m_refVec));
}

AcGePoint3d AcGeCircArc3d::evalPoint(double angle) const
{
    const AcGeVector3d side = m_normal.crossProduct(m_refVec);
    return m_center + m_refVec * (m_radius * std::cos(angle)) + side * (m_radius * std::sin(angle));
}

double AcGeCircArc3d::paramOf(const AcGePoint3d& point) const
{
    const AcGeVector3d rel = point - m_center;
    const AcGeVector3d side = m_normal.crossProduct(m_refVec);
    const double x = rel.dotProduct(m_refVec), y = rel.dotProduct(side);
    // A point on the axis has no direction and is treated as angle 0, which need not be the start
    // angle.
    const double ang = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
    // With start 3pi/2, a point at angle 0 gives 2pi, so the result can be compared directly with
    // m_endAngle.
    return m_startAngle + AcGeNumeric::normalizeAngle(ang - m_startAngle);
}

AcGePoint3d AcGeCircArc3d::closestPointTo(const AcGePoint3d& point, const AcGeTol&) const
{
    const AcGeVector3d rel = point - m_center;
    const AcGeVector3d planar = rel - m_normal * rel.dotProduct(m_normal);
    if (planar.lengthSqrd() == 0.0)
        return startPoint();
    const double ang = paramOf(point);
    // paramOf never returns less than the start angle, so the upper bound is the only one to test.
    if (ang <= m_endAngle)
        return evalPoint(ang);
    const AcGePoint3d s = startPoint(), e = endPoint();
    return point.distanceTo(s) <= point.distanceTo(e) ? s : e;
}

bool AcGeCircArc3d::isOn(const AcGePoint3d& point, const AcGeTol& tol) const
{
    return point.distanceTo(closestPointTo(point, tol)) <= tol.equalPoint();
}

AcGeCircArc3d& AcGeCircArc3d::transformBy(const AcGeMatrix3d& m)
{
    const AcGeVector3d side = m_normal.crossProduct(m_refVec);
    const AcGeVector3d ref = m * m_refVec;
    const AcGeVector3d sideImage = m * side;
    m_radius *= ref.length();
    m_center = m * m_center;
    // The normal comes from the images of both in-plane axes, so a mirror flips it and the stored
    // angles still describe the same points. The radius was scaled first because setAxes discards
    // the length of ref.
    setAxes(ref.crossProduct(sideImage), ref);
    return *this;
}
