/*
 * Stores a circle as centre, radius, normal and thickness and answers curve queries, snaps,
 * stretch points, drawing and filing from these. Parameters are angles in the plane axes that
 * AcDbCurve derives from the normal, so the point, distance and closest-point methods agree with
 * one another. The constructor, the setters and dwgInFields let in only a positive, finite radius
 * and bring the normal to length one; the other methods rely on that. A transform is taken only if
 * the result is still a circle.
 */
#include "AcDbCircle.h"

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

ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, 25, 0, 0, CIRCLE, AcDb)

namespace {
// Stands for the order and number of the fields in dwgOutFields and dwgInFields; changing those
// calls for a new number.
constexpr Adesk::Int32 kCircleFilingVersion = 1;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

AcDbCircle::AcDbCircle() = default;

AcDbCircle::AcDbCircle(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius) : m_centre(centre)
{
    // A constructor cannot answer an error, so unusable values leave the member defaults: a radius
    // of -3 gives 1, a zero normal gives the Z axis.
    if (normal.length() > 1e-12) m_normal = normal / normal.length();
    if (radius > 0 && std::isfinite(radius)) m_radius = radius;
}

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& centre)
{
    assertWriteEnabled();
    m_centre = centre;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setRadius(double radius)
{
    // Written as a negated comparison so that NaN is refused too. Testing before the write
    // assertion means a refused value records no undo state.
    if (!(radius > 0) || !std::isfinite(radius)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& normal)
{
    double length = normal.length();
    if (!(length > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // Stored at length one: (0, 0, 5) becomes (0, 0, 1).
    m_normal = normal / length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setThickness(double thickness)
{
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getStartParam(double& param) const
{
    assertReadEnabled();
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getEndParam(double& param) const
{
    assertReadEnabled();
    // One full turn, so the end point falls on the start point, apart from rounding.
    param = 2.0 * kPi;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& point) const
{
    assertReadEnabled();
    if (!std::isfinite(param)) return Acad::eInvalidInput;
    // Angles outside one turn are welcome and wrap around: 5pi/2 gives the same point as pi/2.
    point = pointOnCircle(m_centre, m_radius, m_normal, param);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    // The small slack lets through an end parameter that rounding has pushed just past 2pi.
    if (param < -1e-10 || param > 2.0 * kPi + 1e-10) return Acad::eInvalidInput;
    // Arc length is angle times radius: half a turn at radius 3 gives 3pi, about 9.4248.
    dist = param * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve, bool) const
{
    assertReadEnabled();
    AcGeVector3d v = givenPoint - m_centre;
    // Removes the part along the normal, leaving the offset within the plane. For a circle of
    // radius 10 about the origin in the XY plane, (3, 4, 7) becomes (3, 4, 0) and the nearest
    // point is (6, 8, 0).
    v -= m_normal * v.dotProduct(m_normal);
    // A point on the axis is equally far from the whole circle; angle 0 is taken so that the
    // answer is still defined.
    pointOnCurve = pointOnCircle(m_centre, m_radius, m_normal, v.length() > 1e-12 ? angleInPlane(v, m_normal) : 0.0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getArea(double& area) const
{
    assertReadEnabled();
    area = kPi * m_radius * m_radius;
    return Acad::eOk;
}

bool AcDbCircle::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    worldDraw->geometry().circle(m_centre, m_radius, m_normal);
    return true;
}

Acad::ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& transform)
{
    AcGeVector3d normal;
    double scale = 1.0;
    // Done before any member changes, so a refused transform leaves the circle as it was.
    Acad::ErrorStatus es = mapPlane(transform, m_normal, normal, scale);
    if (es != Acad::eOk) return es;
    m_centre = transform * m_centre;
    m_radius *= scale;
    // Thickness follows the stretch along the old normal, so this has to come before m_normal is
    // replaced. Scaling by 2 in the plane and 3 along the normal turns radius 5 and thickness 4
    // into 10 and 12.
    m_thickness *= (transform * m_normal).length();
    m_normal = normal;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetGeomExtents(AcDbExtents& extents) const
{
    addArcExtents(extents, m_centre, m_radius, m_normal, 0.0, 2.0 * kPi);
    // The boxes of the bottom and top circles together also hold the wall between them. A negative
    // thickness works the same way, on the other side.
    if (m_thickness != 0.0) addArcExtents(extents, m_centre + m_normal * m_thickness, m_radius, m_normal, 0.0, 2.0 * kPi);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d& pickPoint,
                                                const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray&) const
{
    switch (mode) {
    case AcDb::kOsModeCen:
        snapPoints.append(m_centre);
        break;
    case AcDb::kOsModeQuad:
        // The quarter points start at the plane's own X axis, so they turn with the normal and
        // need not lie along the world axes.
        for (int i = 0; i < 4; ++i) snapPoints.append(pointOnCircle(m_centre, m_radius, m_normal, i * kPi / 2));
        break;
    case AcDb::kOsModeNear: {
        AcGePoint3d nearest;
        getClosestPointTo(pickPoint, nearest);
        snapPoints.append(nearest);
        break;
    }
    // Other snap modes add no points, and that is not an error.
    default:
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    stretchPoints.append(m_centre);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // Index 0, the centre, is the one stretch point offered. The whole array is checked before
    // anything moves.
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] != 0) return Acad::eInvalidInput;
    }
    // Moves once, even if index 0 is listed several times.
    if (indices.length() > 0) m_centre += offset;
    return Acad::eOk;
}

void AcDbCircle::subList() const
{
    AcDbEntity::subList();
    acutPrintf(L"    center point, X=%10.4f  Y=%10.4f  Z=%10.4f\n", m_centre.x, m_centre.y, m_centre.z);
    acutPrintf(L"    radius %10.4f\n", m_radius);
    acutPrintf(L"    circumference %10.4f\n", 2.0 * kPi * m_radius);
    acutPrintf(L"    area %10.4f\n", kPi * m_radius * m_radius);
}

Acad::ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The fields that follow have no tags, so dwgInFields must read them in exactly this order.
    filer->writeInt32(kCircleFilingVersion);
    filer->writePoint3d(m_centre);
    filer->writeDouble(m_radius);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_thickness);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCircleFilingVersion, version)) != Acad::eOk) return es;
    AcGePoint3d centre;
    AcGeVector3d normal;
    double radius = 0.0, thickness = 0.0;
    filer->readPoint3d(&centre);
    filer->readDouble(&radius);
    filer->readVector3d(&normal);
    filer->readDouble(&thickness);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // The values were read into locals, so a corrupt record leaves the circle's own fields
    // unchanged.
    if (!(radius > 0) || !std::isfinite(radius) || !(normal.length() > 1e-12)) return Acad::eDwgCorrupt;
    m_centre = centre;
    m_radius = radius;
    m_normal = normal / normal.length();
    // An unusable thickness does not cost the drawing its circle: it is read as flat.
    m_thickness = std::isfinite(thickness) ? thickness : 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbCircle");
    // Group 39, like 210 below, is left out when it holds the DXF default: no thickness, and a
    // normal along world Z.
    if (m_thickness != 0.0) filer->writeDouble(39, m_thickness);
    // DXF keeps the centre in the circle's own coordinate system.
    filer->writePoint3d(10, AcGeMatrix3d::worldToPlane(m_normal) * m_centre);
    filer->writeDouble(40, m_radius);
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<AcDb::DxfCode>(210), m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::subGetPlane(AcGePlane& plane, int& planarity) const
{
    plane = AcGePlane(m_centre, m_normal);
    planarity = 1;
    return Acad::eOk;
}
