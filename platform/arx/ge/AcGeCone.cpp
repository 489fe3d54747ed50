/*
 * Models one nappe of a cone by a base point, a unit frame, a base radius, a cosine and sine pair,
 * a height interval and an angle range. The set methods normalise the pair and the frame, and the
 * queries rely on that. Line intersection solves a quadratic for the endless double cone and then
 * filters the hits by line bounds, nappe, height and angle. closestPointTo works in a half plane
 * through the axis and ignores the angle range, so isOn checks the angles separately.
 */
#include "AcGeCone.h"

#include <algorithm>
#include <cmath>

#include "AcGeLinearEnt3d.h"
#include "AcGeMatrix3d.h"
#include "AcGeNumeric.h"

AcGeCone::AcGeCone() = default;

AcGeCone::AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                   const AcGeVector3d& axisOfSymmetry)
{
    set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry);
}

AcGeCone::AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                   const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
                   double startAngle, double endAngle)
{
    set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, refAxis, height, startAngle, endAngle);
}

namespace {

// Scales the pair to unit length and makes the cosine non-negative while keeping the ratio s / c,
// which fixes the slope. (3, 4) becomes (0.6, 0.8) and (-3, 4) becomes (0.6, -0.8).
void normalisePair(double& c, double& s)
{
    const double h = std::hypot(c, s);
    if (h == 0.0) {
        c = 1.0;
        s = 0.0;
        return;
    }
    c /= h;
    s /= h;
    if (c < 0.0) {
        c = -c;
        s = -s;
    }
}

}  // namespace

void AcGeCone::setFrame(const AcGeVector3d& axis, const AcGeVector3d& ref)
{
    m_axis = axis.lengthSqrd() == 0.0 ? AcGeVector3d::kZAxis : axis.normal(AcGeTol(0.0, 0.0));
    AcGeVector3d r = ref - m_axis * ref.dotProduct(m_axis);
    // Covers a zero reference, as the short set passes, and one so close to the axis that the
    // remainder is mere rounding noise.
    if (r.lengthSqrd() == 0.0 || r.length() <= 1e-12 * ref.length())
        r = m_axis.perpVector();
    m_refAxis = r.normal(AcGeTol(0.0, 0.0));
}

AcGeCone& AcGeCone::set(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                        const AcGeVector3d& axisOfSymmetry)
{
    normalisePair(cosineAngle, sineAngle);
    m_cos = cosineAngle;
    m_sin = sineAngle;
    m_origin = baseOrigin;
    m_baseRadius = baseRadius;
    setFrame(axisOfSymmetry, AcGeVector3d());
    // The length must come from the argument, since setFrame keeps just the direction: axis
    // (0,0,5) gives heights 0 to 5, and a zero axis gives the interval [0, 0].
    m_height = AcGeInterval(0.0, axisOfSymmetry.length());
    m_startAngle = 0.0;
    m_endAngle = AcGeNumeric::kTwoPi;
    return *this;
}

AcGeCone& AcGeCone::set(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                        const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis,
                        const AcGeInterval& height, double startAngle, double endAngle)
{
    normalisePair(cosineAngle, sineAngle);
    m_cos = cosineAngle;
    m_sin = sineAngle;
    m_origin = baseOrigin;
    m_baseRadius = baseRadius;
    setFrame(axisOfSymmetry, refAxis);
    m_height = height;
    return setAngles(startAngle, endAngle);
}

AcGeCone& AcGeCone::setAngles(double startAngle, double endAngle)
{
    m_startAngle = startAngle;
    // Adds a single turn when the end is below the start, so 3pi/2 to pi/2 is kept as 3pi/2 to
    // 5pi/2. Equal angles are stored unchanged.
    m_endAngle = endAngle < startAngle ? endAngle + AcGeNumeric::kTwoPi : endAngle;
    return *this;
}

double AcGeCone::halfAngle() const
{
    return std::atan2(m_sin, m_cos);
}

// With base radius 2, cosine 0.8 and sine 0.6, the radius is 1.25 at height 1, zero at about 2.67,
// and negative past the apex. Callers use the sign to tell the nappes apart or limit the value
// themselves.
double AcGeCone::radiusAt(double height) const
{
    return std::fabs(m_baseRadius) - height * m_sin / m_cos;
}

AcGePoint3d AcGeCone::apex() const
{
    if (m_sin == 0.0)
        return m_origin;
    // A negative sine puts the apex at a negative height, behind the base origin.
    return m_origin + m_axis * (std::fabs(m_baseRadius) * m_cos / m_sin);
}

bool AcGeCone::isClosed(const AcGeTol&) const
{
    // The small slack absorbs the rounding left when a full turn is added to a start angle and
    // subtracted again.
    return m_endAngle - m_startAngle >= AcGeNumeric::kTwoPi - 1e-12;
}

AcGePoint3d AcGeCone::evalPoint(double angle, double height) const
{
    const AcGeVector3d side = m_axis.crossProduct(m_refAxis);
    const double r = radiusAt(height);
    return m_origin + m_axis * height + m_refAxis * (r * std::cos(angle)) + side * (r * std::sin(angle));
}

int AcGeCone::intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points, const AcGeTol& tol) const
{
    const AcGeVector3d v = line.vector();
    const double vlen = v.length();
    if (vlen == 0.0)
        return 0;
    // With a unit direction the line parameter is a true distance, so roots can be compared with
    // the point tolerance.
    const AcGeVector3d d = v / vlen;
    // Start from the point of the line nearest the base origin (small numbers).
    const AcGePoint3d q = line.pointOnLine() + d * (m_origin - line.pointOnLine()).dotProduct(d);
    const AcGeVector3d rel = q - m_origin;
    const double h0 = rel.dotProduct(m_axis), hd = d.dotProduct(m_axis);
    // Splits the line into a height part h0 + hd t and a part w0 + wd t perpendicular to the axis.
    // On the surface, c times the length of the latter equals k0 - s hd t; squaring this gives the
    // quadratic and also lets in the other nappe.
    const AcGeVector3d w0 = rel - m_axis * h0, wd = d - m_axis * hd;
    const double c = m_cos, s = m_sin, r0 = std::fabs(m_baseRadius);
    const double k0 = c * r0 - s * h0;  // c times the surface radius at height h0
    // c^2 |w(t)|^2 - (k0 - s hd t)^2 = 0
    const double A = c * c * wd.lengthSqrd() - s * s * hd * hd;
    const double B = 2.0 * c * c * w0.dotProduct(wd) + 2.0 * k0 * s * hd;
    const double C = c * c * w0.lengthSqrd() - k0 * k0;
    // Adds the two terms that A subtracts, which makes the zero test below relative to their size.
    const double scaleA = c * c * wd.lengthSqrd() + s * s * hd * hd;
    double ts[2];
    int n = 0;
    if (std::fabs(A) <= 1e-14 * scaleA) {
        // The line runs parallel to a generator: one crossing at most.
        if (std::fabs(B) <= 1e-300)
            return 0;
        ts[n++] = -C / B;
    } else {
        // Coefficients run from the constant term upwards. The merge below and the order of the
        // output depend on ascending roots.
        const double coeffs[3] = {C, B, A};
        n = AcGeNumeric::realRoots(coeffs, 2, ts);
        if (n == 0) {
            // Grazing within the point tolerance: accept the closest approach.
            const double tm = -B / (2.0 * A);
            const AcGePoint3d p = q + d * tm;
            if (p.distanceTo(closestPointTo(p, tol)) <= tol.equalPoint())
                ts[n++] = tm;
        } else if (n == 2 && (ts[1] - ts[0]) <= tol.equalPoint()) {
            // Two crossings closer than the point tolerance count as one tangent point, placed
            // midway.
            ts[0] = 0.5 * (ts[0] + ts[1]);
            n = 1;
        }
    }
    const AcGeInterval heights = AcGeInterval(m_height).setTolerance(m_height.tolerance() + tol.equalPoint());
    const AcGeVector3d side = m_axis.crossProduct(m_refAxis);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const AcGePoint3d p = q + d * ts[i];
        if (!line.isParamInside(line.paramOf(p), tol))
            continue;
        const AcGeVector3d pr = p - m_origin;
        // The nappe test uses the radius multiplied by c, so it needs no division; its tolerance
        // lets hits at the apex through.
        const double h = pr.dotProduct(m_axis);
        // Other nappe (negative radius).
        if (c * r0 - s * h < -tol.equalPoint() * c)
            continue;
        if (!heights.contains(h))
            continue;
        if (!isClosed()) {
            // The point tolerance is a length, so dividing by the radius turns it into an angle.
            // The lower limit on the radius keeps that angle at one radian or less near the apex.
            const double radius = std::fmax(radiusAt(h), tol.equalPoint());
            const double ang = std::atan2(pr.dotProduct(side), pr.dotProduct(m_refAxis));
            if (!AcGeNumeric::angleInRange(ang, m_startAngle, m_endAngle, tol.equalPoint() / radius))
                continue;
        }
        // Hits are added to whatever the array already holds; the count covers this call alone.
        points.append(p);
        ++count;
    }
    return count;
}

bool AcGeCone::intersectWith(const AcGeLinearEnt3d& line, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                             const AcGeTol& tol) const
{
    AcGePoint3dArray pts;
    numInt = intersectLine(line, pts, tol);
    // Outputs without a matching hit keep the caller's values, so numInt must be read before p1
    // and p2.
    if (numInt > 0) p1 = pts[0];
    if (numInt > 1) p2 = pts[1];
    return numInt > 0;
}

AcGePoint3d AcGeCone::closestPointTo(const AcGePoint3d& point, const AcGeTol&) const
{
    // Work in the half plane (height along the axis, distance from the axis).
    const AcGeVector3d rel = point - m_origin;
    const double hp = rel.dotProduct(m_axis);
    const AcGeVector3d radial = rel - m_axis * hp;
    const double rp = radial.length();
    // A point on the axis is equally far from every side, so the reference axis decides the
    // direction.
    const AcGeVector3d e = rp > 0.0 ? radial / rp : m_refAxis;
    const double r0 = std::fabs(m_baseRadius);
    // Generator: (h, r0 - h tan) = (0, r0) + u (c, -s), u in [uLo, uHi].
    double uLo = -1e300, uHi = 1e300;
    // u is measured along the slanted generator, so heights are divided by the cosine.
    if (m_height.isBoundedBelow()) uLo = m_height.lowerBound() / m_cos;
    if (m_height.isBoundedAbove()) uHi = m_height.upperBound() / m_cos;
    if (m_sin > 0.0) uHi = std::min(uHi, r0 / m_sin);   // up to the apex
    // A widening cone has its apex at negative u, where it limits the range from below. Both apex
    // limits keep the radius from going negative.
    if (m_sin < 0.0) uLo = std::max(uLo, r0 / m_sin);
    // Projects the point onto the generator. For the default cone and the point (2,0,1), u is 0
    // and the nearest point is (1,0,0).
    double u = hp * m_cos - (rp - r0) * m_sin;
    u = std::min(std::max(u, uLo), uHi);
    const double h = u * m_cos;
    const double r = r0 - u * m_sin;
    return m_origin + m_axis * h + e * r;
}

bool AcGeCone::isOn(const AcGePoint3d& point, const AcGeTol& tol) const
{
    if (point.distanceTo(closestPointTo(point, tol)) > tol.equalPoint())
        return false;
    if (isClosed())
        return true;
    const AcGeVector3d rel = point - m_origin;
    const AcGeVector3d side = m_axis.crossProduct(m_refAxis);
    const double ang = std::atan2(rel.dotProduct(side), rel.dotProduct(m_refAxis));
    const double radius = std::fmax(radiusAt(rel.dotProduct(m_axis)), tol.equalPoint());
    return AcGeNumeric::angleInRange(ang, m_startAngle, m_endAngle, tol.equalPoint() / radius);
}

AcGeCone& AcGeCone::transformBy(const AcGeMatrix3d& m)
{
    const AcGeVector3d axis = m * m_axis;
    const AcGeVector3d ref = m * m_refAxis;
    // Must be taken before setFrame overwrites the old axes.
    const AcGeVector3d sideImage = m * m_axis.crossProduct(m_refAxis);
    m_origin = m * m_origin;
    m_baseRadius *= ref.length();
    m_height.scaleBy(axis.length());
    setFrame(axis, ref);
    // A negative product means the transform mirrors. The axis keeps its transformed direction, so
    // the angles are negated and swapped instead: 0 to pi/2 becomes -pi/2 to 0.
    if (m_axis.crossProduct(m_refAxis).dotProduct(sideImage) < 0.0) {
        const double start = -m_endAngle, end = -m_startAngle;
        m_startAngle = start;
        m_endAngle = end;
    }
    return *this;
}
