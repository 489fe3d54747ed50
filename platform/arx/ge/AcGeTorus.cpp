/*
 * Models a torus patch and answers line intersection, closest point and containment queries on it.
 * The setters funnel into setFrame, which keeps the axis and reference axis perpendicular unit
 * vectors, and into the angle setters, which keep each range ascending; the other methods rely on
 * both. Intersection solves a quartic for the full torus and then filters the roots through the
 * line's bounds and insideRanges. The radii may be stored negative, so the geometry takes their
 * absolute values at each use.
 */
#include "AcGeTorus.h"

#include <cmath>

#include "AcGeLinearEnt3d.h"
#include "AcGeMatrix3d.h"
#include "AcGeNumeric.h"

AcGeTorus::AcGeTorus() = default;

AcGeTorus::AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axis)
{
    set(majorRadius, minorRadius, origin, axis);
}

AcGeTorus::AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axis,
                     const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                     double endAngleV)
{
    set(majorRadius, minorRadius, origin, axis, refAxis, startAngleU, endAngleU, startAngleV, endAngleV);
}

void AcGeTorus::setFrame(const AcGeVector3d& axis, const AcGeVector3d& ref)
{
    // The zero tolerances let a very short but nonzero axis still be normalised instead of being
    // treated as zero.
    m_axis = axis.lengthSqrd() == 0.0 ? AcGeVector3d::kZAxis : axis.normal(AcGeTol(0.0, 0.0));
    AcGeVector3d r = ref - m_axis * ref.dotProduct(m_axis);
    // What is left of ref after removing its part along the axis is zero or rounding noise when
    // ref is zero or parallel to the axis. Normalising that would give a random direction, so a
    // perpendicular is taken from the axis itself.
    if (r.lengthSqrd() == 0.0 || r.length() <= 1e-12 * ref.length())
        r = m_axis.perpVector();
    m_refAxis = r.normal(AcGeTol(0.0, 0.0));
}

AcGeTorus& AcGeTorus::set(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axis)
{
    // The zero reference vector makes setFrame choose the perpendicular itself.
    return set(majorRadius, minorRadius, origin, axis, AcGeVector3d(), 0.0, AcGeNumeric::kTwoPi, 0.0,
               AcGeNumeric::kTwoPi);
}

AcGeTorus& AcGeTorus::set(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                          const AcGeVector3d& axis, const AcGeVector3d& refAxis, double startAngleU,
                          double endAngleU, double startAngleV, double endAngleV)
{
    m_major = majorRadius;
    m_minor = minorRadius;
    m_origin = origin;
    setFrame(axis, refAxis);
    setAnglesInU(startAngleU, endAngleU);
    return setAnglesInV(startAngleV, endAngleV);
}

AcGeTorus& AcGeTorus::setAnglesInU(double start, double end)
{
    m_startU = start;
    // A range that passes angle zero is unrolled by one turn: 3pi/2 to pi/2 is stored as 3pi/2 to
    // 5pi/2. Equal angles stay an empty sweep and do not become a full turn.
    m_endU = end < start ? end + AcGeNumeric::kTwoPi : end;
    return *this;
}

AcGeTorus& AcGeTorus::setAnglesInV(double start, double end)
{
    m_startV = start;
    m_endV = end < start ? end + AcGeNumeric::kTwoPi : end;
    return *this;
}

AcGePoint3d AcGeTorus::evalPoint(double u, double v) const
{
    const AcGeVector3d side = m_axis.crossProduct(m_refAxis);
    const double R = std::fabs(m_major), r = std::fabs(m_minor);
    const double ring = R + r * std::cos(u);
    return m_origin + m_refAxis * (ring * std::cos(v)) + side * (ring * std::sin(v)) + m_axis * (r * std::sin(u));
}

bool AcGeTorus::insideRanges(const AcGePoint3d& p, const AcGeTol& tol) const
{
    const AcGeVector3d rel = p - m_origin;
    const AcGeVector3d side = m_axis.crossProduct(m_refAxis);
    const double x = rel.dotProduct(m_refAxis), y = rel.dotProduct(side), z = rel.dotProduct(m_axis);
    const double R = std::fabs(m_major), r = std::fabs(m_minor);
    const double rho = std::hypot(x, y);
    const double v = (rho == 0.0) ? 0.0 : std::atan2(y, x);
    const double u = std::atan2(z, rho - R);
    // Turns the distance tolerance into an angle at this radius: 1e-10 at rho = 2 gives 5e-11
    // radians. The fmax caps it at one radian near the axis, where v loses its meaning.
    const double tolV = tol.equalPoint() / std::fmax(rho, tol.equalPoint());
    // With no tube radius u means nothing, so a tolerance of half a turn to either side stands in
    // for the division by zero.
    const double tolU = r > 0.0 ? tol.equalPoint() / r : AcGeNumeric::kPi;
    return AcGeNumeric::angleInRange(v, m_startV, m_endV, tolV) && AcGeNumeric::angleInRange(u, m_startU, m_endU, tolU);
}

int AcGeTorus::intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points, const AcGeTol& tol) const
{
    const AcGeVector3d v = line.vector();
    const double vlen = v.length();
    if (vlen == 0.0)
        return 0;
    const AcGeVector3d d = v / vlen;
    // Parametrise from the point of the line nearest the centre: p . d = 0.
    const AcGePoint3d q = line.pointOnLine() + d * (m_origin - line.pointOnLine()).dotProduct(d);
    // Measuring from this near point keeps the coefficients from growing with the distance of the
    // line's own base point, which would cost digits in the quartic.
    const AcGeVector3d p = q - m_origin;
    const double R = std::fabs(m_major), r = std::fabs(m_minor);
    const double pp = p.lengthSqrd(), pa = p.dotProduct(m_axis), da = d.dotProduct(m_axis);
    const double B = 2.0 * p.dotProduct(d);  // ~0 by construction, kept for exactness
    // A point P relative to the centre is on the torus when (|P|^2 + R^2 - r^2)^2 = 4 R^2 (|P|^2 -
    // z^2), with z its height along the axis. Here |P|^2 = t^2 + B t + pp and z = pa + t da.
    const double C = pp + R * R - r * r;
    const double R4 = 4.0 * R * R;
    // (t^2 + B t + C)^2 - 4 R^2 (t^2 + B t + pp - (pa + t da)^2) = 0
    const double c4 = 1.0;
    const double c3 = 2.0 * B;
    const double c2 = B * B + 2.0 * C - R4 * (1.0 - da * da);
    const double c1 = 2.0 * B * C - R4 * (B - 2.0 * pa * da);
    const double c0 = C * C - R4 * (pp - pa * pa);
    // Lowest power first. For R = 2, r = 1 and a line through the centre across the axis this is
    // t^4 - 10 t^2 + 9, with roots -3, -1, 1 and 3.
    const double coeffs[5] = {c0, c1, c2, c3, c4};
    double ts[4];
    const int n = AcGeNumeric::realRoots(coeffs, 4, ts);
    int count = 0;
    AcGePoint3d last;
    for (int i = 0; i < n; ++i) {
        const AcGePoint3d hit = q + d * ts[i];
        // A tangent line can give the same point twice. Only the last accepted hit is compared, so
        // this relies on equal roots being neighbours in ts.
        if (count > 0 && hit.isEqualTo(last, tol))
            continue;
        // ts[i] is a length from q, not the line's own parameter, so paramOf has to work that out
        // before the bounds are tested.
        if (!line.isParamInside(line.paramOf(hit), tol) || !insideRanges(hit, tol))
            continue;
        points.append(hit);
        last = hit;
        ++count;
    }
    return count;
}

bool AcGeTorus::intersectWith(const AcGeLinearEnt3d& line, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                              AcGePoint3d& p3, AcGePoint3d& p4, const AcGeTol& tol) const
{
    AcGePoint3dArray pts;
    numInt = intersectLine(line, pts, tol);
    AcGePoint3d* out[4] = {&p1, &p2, &p3, &p4};
    // Outputs past numInt keep whatever the caller had in them.
    for (int i = 0; i < numInt && i < 4; ++i)
        *out[i] = pts[i];
    return numInt > 0;
}

AcGePoint3d AcGeTorus::closestPointTo(const AcGePoint3d& point, const AcGeTol&) const
{
    const AcGeVector3d rel = point - m_origin;
    const AcGeVector3d planar = rel - m_axis * rel.dotProduct(m_axis);
    const double len = planar.length();
    // From a point on the axis all directions are equally near, so the reference axis settles the
    // choice.
    const AcGeVector3d e = len > 0.0 ? planar / len : m_refAxis;
    const AcGePoint3d tubeCentre = m_origin + e * std::fabs(m_major);
    const AcGeVector3d out = point - tubeCentre;
    const double olen = out.length();
    // A point on the tube's centre circle has no outward direction either and is pushed away from
    // the axis. Otherwise, with R = 2 and r = 1, a point 5 out on the equator plane goes to tube
    // centre 2 and lands at 3.
    const AcGeVector3d dir = olen > 0.0 ? out / olen : e;
    return tubeCentre + dir * std::fabs(m_minor);
}

bool AcGeTorus::isOn(const AcGePoint3d& point, const AcGeTol& tol) const
{
    return point.distanceTo(closestPointTo(point, tol)) <= tol.equalPoint() && insideRanges(point, tol);
}

AcGeTorus& AcGeTorus::transformBy(const AcGeMatrix3d& m)
{
    const AcGeVector3d axis = m * m_axis;
    const AcGeVector3d ref = m * m_refAxis;
    // The three images must be taken before setFrame overwrites the axes they come from.
    const AcGeVector3d sideImage = m * m_axis.crossProduct(m_refAxis);
    // m_refAxis has unit length, so the length of its image is the uniform scale for both radii.
    const double s = ref.length();
    m_origin = m * m_origin;
    m_major *= s;
    m_minor *= s;
    setFrame(axis, ref);
    // A mirror reverses the sweep about the axis; u keeps its sense because the new axis is
    // the image of the old one.
    if (m_axis.crossProduct(m_refAxis).dotProduct(sideImage) < 0.0) {
        // Under a mirror v becomes -v, so the ends also swap to stay ascending: 0 to pi/2 becomes
        // -pi/2 to 0.
        const double start = -m_endV, end = -m_startV;
        m_startV = start;
        m_endV = end;
    }
    return *this;
}
