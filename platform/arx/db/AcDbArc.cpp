/*
 * Keeps a circular arc as centre, radius, unit normal and two angles, and derives points, lengths
 * and area from them. Nearly everything rests on totalAngle(): the sweep is added to the start
 * angle rather than reading the end angle directly, which keeps arcs that cross angle zero
 * correct. Setters, constructors and dwgInFields uphold a positive radius and a unit normal, on
 * which the formulas rely. Transforming and grip editing both rebuild the angles from points,
 * because the angles only have meaning relative to the current normal and centre.
 */
#include "AcDbArc.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, 25, 0, 0, ARC, AcDb)

namespace {
constexpr Adesk::Int32 kArcFilingVersion = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Angles are held in radians; listing and DXF output convert them here.
double degrees(double radians) { return radians * 180.0 / kPi; }
}  // namespace

AcDbArc::AcDbArc() = default;

AcDbArc::AcDbArc(const AcGePoint3d& centre, double radius, double startAngle, double endAngle)
    : AcDbArc(centre, AcGeVector3d::kZAxis, radius, startAngle, endAngle)
{
}

AcDbArc::AcDbArc(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : m_centre(centre), m_startAngle(normalizeAngle(startAngle)), m_endAngle(normalizeAngle(endAngle))
{
    // A constructor cannot report an error, so an unusable normal or radius leaves the member
    // default in place: world Z and 1.0.
    if (normal.length() > 1e-12) m_normal = normal / normal.length();
    if (radius > 0 && std::isfinite(radius)) m_radius = radius;
}

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& centre)
{
    assertWriteEnabled();
    m_centre = centre;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setRadius(double radius)
{
    // The negated comparison also refuses NaN, which would pass a test for radius <= 0.
    if (!(radius > 0) || !std::isfinite(radius)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& normal)
{
    double length = normal.length();
    // A vector this short has no dependable direction to normalize. Longer ones are stored with
    // unit length, so (0,0,2) becomes (0,0,1).
    if (!(length > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // The stored angles keep their numbers and are from now on measured from the X axis that
    // belongs to the new normal.
    m_normal = normal / length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setThickness(double thickness)
{
    // Negative values are accepted and extrude against the normal.
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setStartAngle(double angle)
{
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_startAngle = normalizeAngle(angle);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double angle)
{
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_endAngle = normalizeAngle(angle);
    return Acad::eOk;
}

double AcDbArc::totalAngle() const
{
    // Normalizing the difference handles arcs that cross zero: from 350 to 10 degrees the
    // difference is -340, which becomes a sweep of 20. Equal angles give 0, which is taken as a
    // full turn, so an arc of zero length cannot be expressed.
    double sweep = normalizeAngle(m_endAngle - m_startAngle);
    return sweep > 0.0 ? sweep : kTwoPi;
}

Acad::ErrorStatus AcDbArc::getStartParam(double& param) const
{
    assertReadEnabled();
    param = m_startAngle;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getEndParam(double& param) const
{
    assertReadEnabled();
    // May exceed 2pi and so differ from endAngle(): an arc from 350 to 10 degrees ends at
    // parameter 370 degrees. This keeps parameters increasing along the arc.
    param = m_startAngle + totalAngle();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& point) const
{
    assertReadEnabled();
    // The tolerance lets through end parameters that have picked up rounding error. The parameter
    // is not wrapped: on an arc from 350 to 10 degrees, 365 is valid but 5 is refused.
    if (!std::isfinite(param) || param < m_startAngle - 1e-10 || param > m_startAngle + totalAngle() + 1e-10)
        return Acad::eInvalidInput;
    point = pointOnCircle(m_centre, m_radius, m_normal, param);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    if (!std::isfinite(param) || param < m_startAngle - 1e-10 || param > m_startAngle + totalAngle() + 1e-10)
        return Acad::eInvalidInput;
    // Arc length is angle times radius: a quarter turn at radius 2 gives about 3.1416. Within the
    // tolerance before the start the result can be minutely negative.
    dist = (param - m_startAngle) * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve, bool) const
{
    assertReadEnabled();
    AcGeVector3d v = givenPoint - m_centre;
    // Drops the part along the normal, so that the angle is measured in the arc's plane.
    v -= m_normal * v.dotProduct(m_normal);
    double sweep = totalAngle();
    // Angle from the start point, counter-clockwise. A point on the arc's axis is equally far from
    // the whole arc and has no angle, so it gets the start point.
    double offset = v.length() > 1e-12 ? normalizeAngle(angleInPlane(v, m_normal) - m_startAngle) : 0.0;
    if (offset > sweep) {
        // Outside the arc: the nearer end point.
        AcGePoint3d start = pointOnCircle(m_centre, m_radius, m_normal, m_startAngle);
        AcGePoint3d end = pointOnCircle(m_centre, m_radius, m_normal, m_startAngle + sweep);
        // On an arc from 0 to 90 degrees, a point at 200 degrees is 110 away from the end and 160
        // from the start, so the end is chosen. A tie goes to the start.
        pointOnCurve = givenPoint.distanceTo(start) <= givenPoint.distanceTo(end) ? start : end;
        return Acad::eOk;
    }
    pointOnCurve = pointOnCircle(m_centre, m_radius, m_normal, m_startAngle + offset);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getArea(double& area) const
{
    assertReadEnabled();
    double sweep = totalAngle();
    // Sector minus triangle: a quarter turn at radius 2 gives 2 x (1.5708 - 1), about 1.14. Past
    // half a turn the sine is negative and the triangle is added; a full turn gives the whole
    // circle.
    area = 0.5 * m_radius * m_radius * (sweep - std::sin(sweep));
    return Acad::eOk;
}

bool AcDbArc::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    AcGePoint3d start = pointOnCircle(m_centre, m_radius, m_normal, m_startAngle);
    worldDraw->geometry().circularArc(m_centre, m_radius, m_normal, start - m_centre, totalAngle());
    return true;
}

Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& transform)
{
    AcGeVector3d normal;
    double scale = 1.0;
    // Runs before any member changes, so a refused transform leaves the arc as it was.
    Acad::ErrorStatus es = mapPlane(transform, m_normal, normal, scale);
    if (es != Acad::eOk) return es;
    // Sweep and start point must be taken from the old centre, radius, normal and angles, which
    // are overwritten below.
    double sweep = totalAngle();
    AcGePoint3d start = transform * pointOnCircle(m_centre, m_radius, m_normal, m_startAngle);
    AcGePoint3d centre = transform * m_centre;
    // Scales by how much the transform stretches the old normal, so it has to come before m_normal
    // is replaced.
    m_thickness *= (transform * m_normal).length();
    m_centre = centre;
    m_radius *= scale;
    m_normal = normal;
    // The sweep about the new normal is unchanged: the normal follows image X x image Y.
    m_startAngle = angleInPlane(start - centre, normal);
    m_endAngle = normalizeAngle(m_startAngle + sweep);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGeomExtents(AcDbExtents& extents) const
{
    addArcExtents(extents, m_centre, m_radius, m_normal, m_startAngle, totalAngle());
    // Thickness extrudes the arc along its normal, so the far copy of the arc bounds the other
    // end.
    if (m_thickness != 0.0)
        addArcExtents(extents, m_centre + m_normal * m_thickness, m_radius, m_normal, m_startAngle, totalAngle());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d& pickPoint,
                                             const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const
{
    double sweep = totalAngle();
    switch (mode) {
    case AcDb::kOsModeEnd:
        snapPoints.append(pointOnCircle(m_centre, m_radius, m_normal, m_startAngle));
        snapPoints.append(pointOnCircle(m_centre, m_radius, m_normal, m_startAngle + sweep));
        break;
    case AcDb::kOsModeMid:
        snapPoints.append(pointOnCircle(m_centre, m_radius, m_normal, m_startAngle + sweep / 2));
        break;
    case AcDb::kOsModeCen:
        snapPoints.append(m_centre);
        break;
    case AcDb::kOsModeQuad:
        for (int i = 0; i < 4; ++i) {
            // Quadrant points count from the plane's X axis and are offered only if the arc
            // reaches them. From 45 to 200 degrees the sweep is 155: 90 and 180 lie 45 and 135
            // past the start and qualify, while 0 and 270 lie 315 and 225 past it and do not.
            if (normalizeAngle(i * kPi / 2 - m_startAngle) <= sweep)
                snapPoints.append(pointOnCircle(m_centre, m_radius, m_normal, i * kPi / 2));
        }
        break;
    case AcDb::kOsModeNear: {
        AcGePoint3d nearest;
        getClosestPointTo(pickPoint, nearest);
        snapPoints.append(nearest);
        break;
    }
    // Other snap modes add no points and still return eOk.
    default:
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    double sweep = totalAngle();
    // The order start, middle, end is a contract: subMoveStretchPointsAt takes indices 0, 1 and 2
    // in this order.
    stretchPoints.append(pointOnCircle(m_centre, m_radius, m_normal, m_startAngle));
    stretchPoints.append(pointOnCircle(m_centre, m_radius, m_normal, m_startAngle + sweep / 2));
    stretchPoints.append(pointOnCircle(m_centre, m_radius, m_normal, m_startAngle + sweep));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    if (indices.length() == 0) return Acad::eOk;
    AcGePoint3dArray points;
    subGetStretchPoints(points);
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] < 0 || indices[i] > 2) return Acad::eInvalidInput;
        // Works on a local array, so an invalid index further on leaves the arc unchanged. An
        // index listed twice moves its point twice.
        points[indices[i]] += offset;
    }
    // The arc through the three points, in the arc's plane (offsets along the normal are
    // dropped, as the arc cannot leave its plane).
    AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(m_normal);
    AcGePoint3d a = toPlane * points[0], b = toPlane * points[1], c = toPlane * points[2];
    AcGePoint3d ocsCentre = toPlane * m_centre;
    // Four times the signed area of triangle abc: its size shows whether a circle exists, its sign
    // which way the points turn.
    double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    double scale = std::fmax(a.distanceTo(b), b.distanceTo(c));
    // Points on one line have no circle through them. The limit grows with the square of the size
    // because d is an area. Moving just the middle of a full turn also ends here, since start and
    // end coincide.
    if (std::fabs(d) <= 1e-12 * scale * scale) return Acad::eInvalidInput;
    double aa = a.x * a.x + a.y * a.y, bb = b.x * b.x + b.y * b.y, cc = c.x * c.x + c.y * c.y;
    // Centre of the circle through a, b and c. Dragging the middle of a unit half circle from
    // (0,1) to (0,2), with ends (1,0) and (-1,0), gives d = 8, centre (0, 0.75) and radius 1.25.
    double ux = (aa * (b.y - c.y) + bb * (c.y - a.y) + cc * (a.y - b.y)) / d;
    double uy = (aa * (c.x - b.x) + bb * (a.x - c.x) + cc * (b.x - a.x)) / d;
    AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(m_normal);
    // Reuses the old height along the normal, which keeps the arc in its plane.
    m_centre = toWorld * AcGePoint3d(ux, uy, ocsCentre.z);
    m_radius = std::hypot(a.x - ux, a.y - uy);
    double angleA = normalizeAngle(std::atan2(a.y - uy, a.x - ux));
    double angleC = normalizeAngle(std::atan2(c.y - uy, c.x - ux));
    // d > 0: a, b, c run counter-clockwise.
    m_startAngle = d > 0 ? angleA : angleC;
    // The arc is stored counter-clockwise, so if the middle was dragged across the chord the ends
    // swap roles; otherwise the arc would take the side without b. Grip indices 0 and 2 then swap
    // as well.
    m_endAngle = d > 0 ? angleC : angleA;
    return Acad::eOk;
}

void AcDbArc::subList() const
{
    AcDbEntity::subList();
    double area = 0.0;
    getArea(area);
    acutPrintf(L"    center point, X=%10.4f  Y=%10.4f  Z=%10.4f\n", m_centre.x, m_centre.y, m_centre.z);
    acutPrintf(L"    radius %10.4f\n", m_radius);
    acutPrintf(L"    start angle %8.2f\n", degrees(m_startAngle));
    acutPrintf(L"      end angle %8.2f\n", degrees(m_endAngle));
    acutPrintf(L"    length %10.4f\n", length());
    acutPrintf(L"    area %10.4f\n", area);
}

Acad::ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kArcFilingVersion);
    filer->writePoint3d(m_centre);
    filer->writeDouble(m_radius);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_thickness);
    filer->writeDouble(m_startAngle);
    filer->writeDouble(m_endAngle);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kArcFilingVersion, version)) != Acad::eOk) return es;
    AcGePoint3d centre;
    AcGeVector3d normal;
    double radius = 0.0, thickness = 0.0, startAngle = 0.0, endAngle = 0.0;
    filer->readPoint3d(&centre);
    filer->readDouble(&radius);
    filer->readVector3d(&normal);
    filer->readDouble(&thickness);
    filer->readDouble(&startAngle);
    filer->readDouble(&endAngle);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A bad radius or normal rejects the record before any arc member is assigned, since no arc
    // can be built from it. A non-finite thickness is merely reset to 0 below.
    if (!(radius > 0) || !std::isfinite(radius) || !(normal.length() > 1e-12)) return Acad::eDwgCorrupt;
    m_centre = centre;
    m_radius = radius;
    m_normal = normal / normal.length();
    m_thickness = std::isfinite(thickness) ? thickness : 0.0;
    m_startAngle = normalizeAngle(startAngle);
    m_endAngle = normalizeAngle(endAngle);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    // Centre, radius, thickness and normal belong to the circle subclass and the angles to the arc
    // subclass, so each group must follow its own marker.
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbCircle");
    if (m_thickness != 0.0) filer->writeDouble(39, m_thickness);
    // DXF expects an arc's centre in the coordinates of its own plane, not in world coordinates.
    filer->writePoint3d(10, AcGeMatrix3d::worldToPlane(m_normal) * m_centre);
    filer->writeDouble(40, m_radius);
    // Readers assume world Z when group 210 is absent, so it is written only for other normals.
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<AcDb::DxfCode>(210), m_normal);
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbArc");
    filer->writeDouble(50, degrees(m_startAngle));
    filer->writeDouble(51, degrees(m_endAngle));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::subGetPlane(AcGePlane& plane, int& planarity) const
{
    plane = AcGePlane(m_centre, m_normal);
    planarity = 1;
    return Acad::eOk;
}
