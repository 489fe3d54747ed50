/*
 * Gives curves their default answers, which refuse, and the plane arithmetic that planar curves
 * share. A curve that overrides the start and end parameters and getPointAtParam gets its start
 * and end points from here. The helpers take the X and Y axes from the first two columns of
 * planeToWorld(normal), so an angle from angleInPlane put into pointOnCircle leads back in the
 * same direction.
 */
#include "AcDbCurve.h"

#include <cmath>

#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcRxMembers.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbCurve, AcDbEntity)

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
}

Acad::ErrorStatus AcDbCurve::getStartParam(double&) const { return Acad::eNotImplemented; }
Acad::ErrorStatus AcDbCurve::getEndParam(double&) const { return Acad::eNotImplemented; }

Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& point) const
{
    double param = 0.0;
    Acad::ErrorStatus es = getStartParam(param);
    // A curve without parameters passes its own error on, and the point stays untouched.
    return es == Acad::eOk ? getPointAtParam(param, point) : es;
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& point) const
{
    double param = 0.0;
    Acad::ErrorStatus es = getEndParam(param);
    return es == Acad::eOk ? getPointAtParam(param, point) : es;
}

Acad::ErrorStatus AcDbCurve::getPointAtParam(double, AcGePoint3d&) const { return Acad::eNotImplemented; }
Acad::ErrorStatus AcDbCurve::getDistAtParam(double, double&) const { return Acad::eNotImplemented; }

Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d&, AcGePoint3d&, bool) const
{
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbCurve::getArea(double&) const { return Acad::eNotImplemented; }

Acad::ErrorStatus AcDbCurve::mapPlane(const AcGeMatrix3d& transform, const AcGeVector3d& normal,
                                      AcGeVector3d& newNormal, double& scale)
{
    AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal);
    AcGeVector3d x = transform * AcGeVector3d(toWorld(0, 0), toWorld(1, 0), toWorld(2, 0));
    AcGeVector3d y = transform * AcGeVector3d(toWorld(0, 1), toWorld(1, 1), toWorld(2, 1));
    double lx = x.length(), ly = y.length();
    // Refuses a transform that flattens an axis to nothing, which would leave no normal to
    // compute; the negated form catches NaN as well.
    if (!(lx > 1e-12) || !(ly > 1e-12)) return Acad::eNotApplicable;
    const double relative = 1e-9;
    // The tolerance grows with the lengths: 1000 and 1000.0000005 count as equal, 1 and 2 do not.
    if (std::fabs(lx - ly) > relative * std::fmax(lx, ly)) return Acad::eNotApplicable;
    // The dot product is lx * ly times the cosine of the angle, so this limits the cosine itself,
    // whatever the scale.
    if (std::fabs(x.dotProduct(y)) > relative * lx * ly) return Acad::eNotApplicable;
    // Mirroring X in the XY plane gives (-1, 0, 0) x (0, 1, 0) = (0, 0, -1): the normal flips.
    AcGeVector3d n = x.crossProduct(y);
    newNormal = n / n.length();
    scale = lx;
    return Acad::eOk;
}

double AcDbCurve::normalizeAngle(double angle)
{
    if (!std::isfinite(angle)) return 0.0;
    double a = std::fmod(angle, kTwoPi);
    // fmod keeps the sign of its input, so -pi/2 arrives here unchanged and becomes 3pi/2.
    if (a < 0) a += kTwoPi;
    // A tiny negative angle such as -1e-20 plus 2pi rounds to 2pi itself, which lies outside the
    // range.
    if (a >= kTwoPi) a = 0.0;
    return a;
}

double AcDbCurve::angleInPlane(const AcGeVector3d& vector, const AcGeVector3d& normal)
{
    AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal);
    AcGeVector3d x(toWorld(0, 0), toWorld(1, 0), toWorld(2, 0));
    AcGeVector3d y(toWorld(0, 1), toWorld(1, 1), toWorld(2, 1));
    // The vector needs neither unit length nor to lie in the plane: its part along the normal
    // drops out of both products.
    return normalizeAngle(std::atan2(vector.dotProduct(y), vector.dotProduct(x)));
}

AcGePoint3d AcDbCurve::pointOnCircle(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal,
                                     double angle)
{
    AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal);
    AcGeVector3d x(toWorld(0, 0), toWorld(1, 0), toWorld(2, 0));
    AcGeVector3d y(toWorld(0, 1), toWorld(1, 1), toWorld(2, 1));
    return centre + x * (radius * std::cos(angle)) + y * (radius * std::sin(angle));
}

void AcDbCurve::addArcExtents(AcDbExtents& extents, const AcGePoint3d& centre, double radius,
                              const AcGeVector3d& normal, double startAngle, double sweep)
{
    extents.addPoint(pointOnCircle(centre, radius, normal, startAngle));
    extents.addPoint(pointOnCircle(centre, radius, normal, startAngle + sweep));
    AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal);
    // Along world axis i the circle c + r(cos t X + sin t Y) is extreme where
    // t = atan2(Y_i, X_i) and that plus pi.
    for (int axis = 0; axis < 3; ++axis) {
        double xi = toWorld(axis, 0), yi = toWorld(axis, 1);
        // The plane is square to this axis, so the circle has no extreme along it and the angle
        // would be noise.
        if (std::fabs(xi) < 1e-15 && std::fabs(yi) < 1e-15) continue;
        double t0 = std::atan2(yi, xi);
        for (double t : {t0, t0 + kTwoPi / 2}) {
            // Counts from the start angle, so arcs across 0 work: with start 3pi/2 and sweep pi,
            // the extreme at 0 has offset pi/2 and is added.
            double offset = normalizeAngle(t - startAngle);
            if (offset <= sweep) extents.addPoint(pointOnCircle(centre, radius, normal, t));
        }
    }
}
