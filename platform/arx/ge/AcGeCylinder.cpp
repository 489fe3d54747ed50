/*
 * Models a cylinder by an origin, a unit frame, a radius, a height interval and an angle range.
 * Both set methods build the frame through makeFrame, and the queries rely on its axes being unit
 * length and perpendicular. Line intersection finds the middle of the chord, steps half a chord
 * each way and filters the hits by line bounds, height and angle. closestPointTo respects both
 * ranges, so isOn needs nothing but a distance test.
 */
#include "AcGeCylinder.h"

#include <cmath>

#include "AcGeLinearEnt3d.h"
#include "AcGeMatrix3d.h"
#include "AcGeNumeric.h"

namespace {

// Unit axis (Z when zero) and a unit reference axis perpendicular to it.
void makeFrame(const AcGeVector3d& axis, const AcGeVector3d& ref, AcGeVector3d& outAxis, AcGeVector3d& outRef)
{
    outAxis = axis.lengthSqrd() == 0.0 ? AcGeVector3d::kZAxis : axis.normal(AcGeTol(0.0, 0.0));
    AcGeVector3d r = ref - outAxis * ref.dotProduct(outAxis);
    // The limit is relative to the reference's own length, so a reference along the axis is
    // replaced whatever its scale; a zero one is replaced too.
    if (r.length() <= 1e-12 * ref.length() || r.lengthSqrd() == 0.0)
        r = outAxis.perpVector();
    outRef = r.normal(AcGeTol(0.0, 0.0));
}

}  // namespace

AcGeCylinder::AcGeCylinder() = default;

AcGeCylinder::AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axis)
{
    set(radius, origin, axis);
}

AcGeCylinder::AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axis,
                           const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle, double endAngle)
{
    set(radius, origin, axis, refAxis, height, startAngle, endAngle);
}

AcGeCylinder& AcGeCylinder::set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axis)
{
    m_radius = radius;
    m_origin = origin;
    // The zero reference makes makeFrame pick its own perpendicular axis.
    makeFrame(axis, AcGeVector3d(), m_axis, m_refAxis);
    m_height = AcGeInterval();
    m_startAngle = 0.0;
    m_endAngle = AcGeNumeric::kTwoPi;
    return *this;
}

AcGeCylinder& AcGeCylinder::set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axis,
                                const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle,
                                double endAngle)
{
    m_radius = radius;
    m_origin = origin;
    makeFrame(axis, refAxis, m_axis, m_refAxis);
    m_height = height;
    return setAngles(startAngle, endAngle);
}

AcGeCylinder& AcGeCylinder::setAngles(double startAngle, double endAngle)
{
    m_startAngle = startAngle;
    // Shifts the end by one turn at most: 3pi/2 to pi/2 becomes 3pi/2 to 5pi/2, while equal angles
    // stay equal.
    m_endAngle = endAngle < startAngle ? endAngle + AcGeNumeric::kTwoPi : endAngle;
    return *this;
}

bool AcGeCylinder::isClosed(const AcGeTol&) const
{
    return m_endAngle - m_startAngle >= AcGeNumeric::kTwoPi - 1e-12;
}

AcGePoint3d AcGeCylinder::evalPoint(double angle, double height) const
{
    const AcGeVector3d side = m_axis.crossProduct(m_refAxis);
    // The radius is stored with whatever sign it was given, so its size is taken wherever it is
    // used as a length.
    const double r = std::fabs(m_radius);
    return m_origin + m_axis * height + m_refAxis * (r * std::cos(angle)) + side * (r * std::sin(angle));
}

int AcGeCylinder::intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points, const AcGeTol& tol) const
{
    const AcGeVector3d v = line.vector();
    const double vlen = v.length();
    if (vlen == 0.0)
        return 0;
    const AcGeVector3d d = v / vlen;
    const AcGeVector3d wd = d - m_axis * d.dotProduct(m_axis);
    // This is the squared sine of the angle between line and axis. A line parallel to the axis
    // meets the surface nowhere or along a whole generator, so it reports no points; leaving here
    // also avoids dividing by zero below.
    const double a = wd.lengthSqrd();
    if (std::sqrt(a) <= tol.equalVector())
        return 0;
    // Work from the point of the line nearest the axis to keep the numbers small.
    const AcGeVector3d q0 = line.pointOnLine() - m_origin;
    const AcGeVector3d w0raw = q0 - m_axis * q0.dotProduct(m_axis);
    // Minimises the distance from the axis along the line. For radius 5 about Z and a line through
    // (-10,3,0) along X, tMid is 10, dist is 3 and half is 4, giving hits at (-4,3,0) and (4,3,0).
    const double tMid = -w0raw.dotProduct(wd) / a;
    const AcGePoint3d mid = line.pointOnLine() + d * tMid;
    const AcGeVector3d qm = mid - m_origin;
    const AcGeVector3d w0 = qm - m_axis * qm.dotProduct(m_axis);
    const double r = std::fabs(m_radius);
    const double dist = w0.length();  // distance of the line from the axis
    if (dist > r + tol.equalPoint())
        return 0;
    // Half chord along the line; below the point tolerance the line is tangent.
    const double half = std::sqrt(std::fmax(0.0, (r - dist) * (r + dist)) / a);
    // In half, fmax covers a line that passes just outside the radius but within tolerance.
    // Dividing by a stretches the chord for slanted lines: at 30 degrees to the axis, a is 0.25
    // and the length doubles.
    double ts[2];
    int n = 0;
    if (half <= tol.equalPoint()) {
        ts[n++] = 0.0;
    } else {
        // The negative step comes first so that points are returned in the direction of the line.
        ts[n++] = -half;
        ts[n++] = half;
    }
    // Converts the point tolerance to an angle at this radius. At radius zero angles mean nothing,
    // so half a turn is allowed.
    const double angTol = r > 0.0 ? tol.equalPoint() / r : AcGeNumeric::kPi;
    const AcGeVector3d side = m_axis.crossProduct(m_refAxis);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const AcGePoint3d p = mid + d * ts[i];
        if (!line.isParamInside(line.paramOf(p), tol))
            continue;
        const AcGeVector3d rel = p - m_origin;
        const double h = rel.dotProduct(m_axis);
        // Widens a copy, leaving the stored interval and its tolerance as they were.
        if (!AcGeInterval(m_height).setTolerance(m_height.tolerance() + tol.equalPoint()).contains(h))
            continue;
        if (!isClosed()) {
            const double ang = std::atan2(rel.dotProduct(side), rel.dotProduct(m_refAxis));
            if (!AcGeNumeric::angleInRange(ang, m_startAngle, m_endAngle, angTol))
                continue;
        }
        points.append(p);
        ++count;
    }
    return count;
}

bool AcGeCylinder::intersectWith(const AcGeLinearEnt3d& line, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                                 const AcGeTol& tol) const
{
    AcGePoint3dArray pts;
    numInt = intersectLine(line, pts, tol);
    // p1 and p2 stay untouched unless a matching hit exists.
    if (numInt > 0) p1 = pts[0];
    if (numInt > 1) p2 = pts[1];
    return numInt > 0;
}

AcGePoint3d AcGeCylinder::closestPointTo(const AcGePoint3d& point, const AcGeTol&) const
{
    const AcGeVector3d rel = point - m_origin;
    const double h = m_height.clamp(rel.dotProduct(m_axis));
    const AcGeVector3d side = m_axis.crossProduct(m_refAxis);
    // Points on the axis have no direction and use angle 0, the side of the reference axis.
    double ang = 0.0;
    const double x = rel.dotProduct(m_refAxis), y = rel.dotProduct(side);
    if (x != 0.0 || y != 0.0)
        ang = std::atan2(y, x);
    if (!isClosed() && !AcGeNumeric::angleInRange(ang, m_startAngle, m_endAngle, 0.0)) {
        // Measures the gap forward to the start and the gap back to the end, then takes the
        // smaller, with ties going to the start. For a range of 0 to pi/2 and an angle of pi, the
        // gaps are pi and pi/2, so the end is chosen.
        const double toStart = AcGeNumeric::normalizeAngle(m_startAngle - ang);
        const double fromEnd = AcGeNumeric::normalizeAngle(ang - m_endAngle);
        ang = toStart <= fromEnd ? m_startAngle : m_endAngle;
    }
    return evalPoint(ang, h);
}

bool AcGeCylinder::isOn(const AcGePoint3d& point, const AcGeTol& tol) const
{
    return point.distanceTo(closestPointTo(point, tol)) <= tol.equalPoint();
}

AcGeCylinder& AcGeCylinder::transformBy(const AcGeMatrix3d& m)
{
    const AcGeVector3d axis = m * m_axis;
    const AcGeVector3d ref = m * m_refAxis;
    const double s = axis.length();
    m_origin = m * m_origin;
    m_radius *= ref.length();
    m_height.scaleBy(s);
    // Has to precede makeFrame, which overwrites the old axes that this product needs.
    const AcGeVector3d side = m * m_axis.crossProduct(m_refAxis);
    makeFrame(axis, ref, m_axis, m_refAxis);
    // A mirror turns the angles the other way round.
    if (m_axis.crossProduct(m_refAxis).dotProduct(side) < 0.0) {
        // Both bounds are computed before either is stored, because each new one depends on the
        // other's old value.
        const double start = -m_endAngle, end = -m_startAngle;
        m_startAngle = start;
        m_endAngle = end;
    }
    return *this;
}
