/*
 * Implements a line whose whole state is two end points, a unit normal and a signed thickness.
 * Length, parameters, snap points and extents are worked out from these on request, so nothing has
 * to be refreshed after a change. The curve parameter is the distance from the start, running from
 * 0 to the length, which lets parameter and distance stand for each other. Nearest-point queries
 * and the near snap share one projection helper, and zero-length lines are handled as valid input.
 */
#include "AcDbLine.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, 25, 0, 0, LINE, AcDb)

namespace {

// Written ahead of the fields and handed to readFilingVersion on reading. The fields carry no
// tags, so dwgOutFields and dwgInFields must keep the same order.
constexpr Adesk::Int32 kLineFilingVersion = 1;

// Projects p onto the line and limits the result to the segment. From (0,0,0) to (10,0,0), the
// point (4,3,0) gives t = 0.4 and so (4,0,0), while (12,5,0) gives t = 1.2, cut to 1, the end
// point.
AcGePoint3d closestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p)
{
    AcGeVector3d d = b - a;
    double lengthSqrd = d.lengthSqrd();
    // Coinciding ends have no direction and would divide by zero below.
    if (lengthSqrd <= 0.0) return a;
    double t = (p - a).dotProduct(d) / lengthSqrd;
    t = std::fmin(1.0, std::fmax(0.0, t));
    return a + d * t;
}

}  // namespace

AcDbLine::AcDbLine() = default;

AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point)
{
    assertWriteEnabled();
    m_start = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point)
{
    assertWriteEnabled();
    m_end = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& normal)
{
    double length = normal.length();
    // Written as a negated comparison so that a NaN length is refused as well; length <= 1e-12
    // would let it through.
    if (!(length > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal / length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setThickness(double thickness)
{
    // Negative values are accepted and extrude against the normal; only NaN and infinity are
    // refused.
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartParam(double& param) const
{
    assertReadEnabled();
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getEndParam(double& param) const
{
    assertReadEnabled();
    param = m_start.distanceTo(m_end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& point) const
{
    assertReadEnabled();
    point = m_start;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& point) const
{
    assertReadEnabled();
    point = m_end;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& point) const
{
    assertReadEnabled();
    double length = m_start.distanceTo(m_end);
    // The tolerance absorbs rounding in a parameter computed elsewhere. The value isn't clamped,
    // so a result may lie up to 1e-10 beyond an end.
    if (param < -1e-10 || param > length + 1e-10) return Acad::eInvalidInput;
    point = length > 0 ? m_start + (m_end - m_start) * (param / length) : m_start;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    if (param < -1e-10 || param > m_start.distanceTo(m_end) + 1e-10) return Acad::eInvalidInput;
    // The parameter is itself a distance from the start, so after the range check it is returned
    // unchanged.
    dist = param;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve, bool) const
{
    assertReadEnabled();
    pointOnCurve = closestOnSegment(m_start, m_end, givenPoint);
    return Acad::eOk;
}

// A line encloses nothing, so the area is 0 and the call still succeeds.
Acad::ErrorStatus AcDbLine::getArea(double& area) const
{
    area = 0.0;
    return Acad::eOk;
}

bool AcDbLine::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    AcGePoint3d points[2] = {m_start, m_end};
    worldDraw->geometry().polyline(2, points);
    return true;
}

// The length of the transformed unit normal serves as the scale for the thickness. Scaling by 2
// turns (0,0,1) into (0,0,2), so a thickness of 3 becomes 6 and the normal is brought back to unit
// length.
Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& transform)
{
    AcGeVector3d normal = transform * m_normal;
    double length = normal.length();
    // A transform that flattens the normal away keeps the old one: the line itself is fine.
    if (length > 1e-12) {
        m_normal = normal / length;
        m_thickness *= length;
    }
    m_start = transform * m_start;
    m_end = transform * m_end;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetGeomExtents(AcDbExtents& extents) const
{
    extents.addPoint(m_start);
    extents.addPoint(m_end);
    // Thickness sweeps the line along the normal, so the two swept ends count too. With normal
    // (0,0,1) and thickness 5, a line at z = 0 reaches up to z = 5; with -5 it reaches down to z =
    // -5.
    if (m_thickness != 0.0) {
        extents.addPoint(m_start + m_normal * m_thickness);
        extents.addPoint(m_end + m_normal * m_thickness);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d& pickPoint,
                                              const AcGePoint3d&, const AcGeMatrix3d&,
                                              AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    switch (mode) {
    case AcDb::kOsModeEnd:
        snapPoints.append(m_start);
        snapPoints.append(m_end);
        break;
    case AcDb::kOsModeMid:
        snapPoints.append(m_start + (m_end - m_start) * 0.5);
        break;
    case AcDb::kOsModeNear:
        snapPoints.append(closestOnSegment(m_start, m_end, pickPoint));
        break;
    // Other snap modes add no points, and the call still returns eOk.
    default:
        break;
    }
    return Acad::eOk;
}

// The order is a contract with subMoveStretchPointsAt: index 0 is the start, index 1 the end.
Acad::ErrorStatus AcDbLine::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    stretchPoints.append(m_start);
    stretchPoints.append(m_end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // All indices are checked before anything moves, so {0, 2} is refused with the start still in
    // place.
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] < 0 || indices[i] > 1) return Acad::eInvalidInput;
    }
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] == 0) m_start += offset;
        else m_end += offset;
    }
    return Acad::eOk;
}

void AcDbLine::subList() const
{
    AcDbEntity::subList();
    AcGeVector3d delta = m_end - m_start;
    acutPrintf(L"    from point, X=%10.4f  Y=%10.4f  Z=%10.4f\n", m_start.x, m_start.y, m_start.z);
    acutPrintf(L"      to point, X=%10.4f  Y=%10.4f  Z=%10.4f\n", m_end.x, m_end.y, m_end.z);
    double angle = std::atan2(delta.y, delta.x) * 180.0 / 3.14159265358979323846;
    // atan2 gives -180 to 180 degrees, listed here as 0 to 360: a line pointing down the Y axis
    // has -90 and prints 270.
    if (angle < 0) angle += 360.0;
    acutPrintf(L"    Length =%10.4f,  Angle in XY Plane =%8.2f\n", delta.length(), angle);
    acutPrintf(L"    Delta X =%10.4f, Delta Y =%10.4f, Delta Z =%10.4f\n", delta.x, delta.y, delta.z);
}

Acad::ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kLineFilingVersion);
    filer->writePoint3d(m_start);
    filer->writePoint3d(m_end);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_thickness);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kLineFilingVersion, version)) != Acad::eOk) return es;
    // Read into locals and stored only once the filer reports success, so a read that breaks off
    // leaves the line's own fields as they were.
    AcGePoint3d start, end;
    AcGeVector3d normal;
    double thickness = 0.0;
    filer->readPoint3d(&start);
    filer->readPoint3d(&end);
    filer->readVector3d(&normal);
    filer->readDouble(&thickness);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_start = start;
    m_end = end;
    // Stored data may break what the setters enforce, so it is mended instead of refused: a zero
    // or NaN normal becomes the Z axis, and a thickness that isn't finite becomes 0.
    m_normal = normal.length() > 1e-12 ? normal / normal.length() : AcGeVector3d::kZAxis;
    m_thickness = std::isfinite(thickness) ? thickness : 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbLine");
    // Thickness and normal are left out at their defaults, 0 and the Z axis, which DXF readers
    // assume when groups 39 and 210 are absent.
    if (m_thickness != 0.0) filer->writeDouble(39, m_thickness);
    filer->writePoint3d(10, m_start);
    filer->writePoint3d(11, m_end);
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<AcDb::DxfCode>(210), m_normal);
    return filer->filerStatus();
}
