/*
 * Stores, files, transforms and draws a connection-point marker. The two axes are kept as
 * perpendicular unit vectors: setCoords, both readers and the transform pass them through
 * orthonormalise, and the normal is computed from them on demand instead of being stored. Both
 * readers collect the fields in local variables first and change the marker only after the
 * connection data have been read. The write and read methods must keep the same field order.
 */
#include "AcDbAnschluss.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "SolidbaseDxf.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAnschluss, AcDbEntity, 25, 0, 1, ACDBANSCHLUSS, NorvakSolidbase)

namespace {

bool& visibleFlag()
{
    // One flag serves all markers and is not stored with them, so markers start visible in each
    // session.
    static bool visible = true;
    return visible;
}

bool isFinite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Writes x and y only when the axes are usable.
bool orthonormalise(const AcGeVector3d& v1, const AcGeVector3d& v2, AcGeVector3d& x, AcGeVector3d& y)
{
    if (!isFinite(v1) || !isFinite(v2)) return false;
    const AcGeVector3d first = v1.normal();
    if (first.isZeroLength()) return false;
    // Removes from v2 its part along the first axis. With v1 = (2,0,0) and v2 = (3,4,0) the first
    // axis is (1,0,0), the remainder is (0,4,0) and the second axis becomes (0,1,0). Parallel
    // vectors leave no remainder and are refused.
    const AcGeVector3d second = (v2 - first * first.dotProduct(v2)).normal();
    if (second.isZeroLength()) return false;
    x = first;
    y = second;
    return true;
}

}  // namespace

AcDbAnschluss::AcDbAnschluss() = default;

int AcDbAnschluss::getSwpNr() const { assertReadEnabled(); return m_data.getSwpNr(); }

Acad::ErrorStatus AcDbAnschluss::setSwpNr(int number)
{
    assertWriteEnabled();
    m_data.setSwpNr(number);
    return Acad::eOk;
}

AcGePoint3d AcDbAnschluss::position() const { assertReadEnabled(); return m_position; }

Acad::ErrorStatus AcDbAnschluss::setPosition(const AcGePoint3d& position)
{
    assertWriteEnabled();
    m_position = position;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::setCoords(const AcGePoint3d& position, const AcGeVector3d& v1, const AcGeVector3d& v2)
{
    AcGeVector3d x, y;
    // The axes are checked before the marker is marked as modified, so refused input leaves it
    // wholly untouched.
    if (!orthonormalise(v1, v2, x, y)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_position = position;
    m_xAxis = x;
    m_yAxis = y;
    return Acad::eOk;
}

AcGeVector3d AcDbAnschluss::xAxis() const { assertReadEnabled(); return m_xAxis; }
AcGeVector3d AcDbAnschluss::yAxis() const { assertReadEnabled(); return m_yAxis; }
AcGeVector3d AcDbAnschluss::normal() const { assertReadEnabled(); return m_xAxis.crossProduct(m_yAxis); }
NvkAnschlussBauteilData AcDbAnschluss::getBauteilData() const { assertReadEnabled(); return m_data; }

Acad::ErrorStatus AcDbAnschluss::setBauteilData(const NvkAnschlussBauteilData& data)
{
    assertWriteEnabled();
    m_data = data;
    return Acad::eOk;
}

NvkAnschlussBauteilData& AcDbAnschluss::bauteilData()
{
    // Write access is checked only here, when the reference is handed out; later changes through
    // the reference are not checked again.
    assertWriteEnabled();
    return m_data;
}

const NvkAnschlussBauteilData& AcDbAnschluss::bauteilData() const
{
    assertReadEnabled();
    return m_data;
}

bool AcDbAnschluss::toggleVisibleFlag()
{
    visibleFlag() = !visibleFlag();
    return visibleFlag();
}

bool AcDbAnschluss::isVisibleFlag() { return visibleFlag(); }
void AcDbAnschluss::setVisibleFlag(bool visible) { visibleFlag() = visible; }

Acad::ErrorStatus AcDbAnschluss::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writePoint3d(m_position);
    filer->writeVector3d(m_xAxis);
    filer->writeVector3d(m_yAxis);
    if ((es = filer->filerStatus()) != Acad::eOk) return es;
    return m_data.writeDwgFields(filer);
}

Acad::ErrorStatus AcDbAnschluss::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    AcGePoint3d position;
    AcGeVector3d v1, v2;
    filer->readPoint3d(&position);
    filer->readVector3d(&v1);
    filer->readVector3d(&v2);
    if ((es = filer->filerStatus()) != Acad::eOk) return es;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        // The status is set on the filer as well as returned, so that code which looks only at the
        // filer also sees the failure.
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    NvkAnschlussBauteilData data;
    if ((es = data.readDwgFields(filer)) != Acad::eOk) return es;
    m_position = position;
    // Unusable axes do not make the drawing unreadable: the marker falls back to the world X and Y
    // axes and keeps its position and data.
    if (!orthonormalise(v1, v2, m_xAxis, m_yAxis)) {
        m_xAxis = AcGeVector3d::kXAxis;
        m_yAxis = AcGeVector3d::kYAxis;
    }
    m_data = data;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::dxfOutFields(AcDbDxfFiler* filer) const
{
    // Only filers that are not DXF files, such as entity lists in memory, get past this point;
    // dxfInFields makes the same distinction.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = solidbase::dxfOutHeader(filer, L"AcDbAnschluss", kCurrentVersion)) != Acad::eOk) return es;
    filer->writePoint3d(10, m_position);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(11), m_xAxis);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(12), m_yAxis);
    return m_data.writeDxfFields(filer);
}

Acad::ErrorStatus AcDbAnschluss::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = solidbase::dxfInHeader(filer, L"AcDbAnschluss", kCurrentVersion, version)) != Acad::eOk) return es;
    AcGePoint3d position;
    AcGeVector3d v1, v2;
    if ((es = solidbase::readDxfPoint(filer, 10, position)) != Acad::eOk) return es;
    if ((es = solidbase::readDxfVector(filer, 11, v1)) != Acad::eOk) return es;
    if ((es = solidbase::readDxfVector(filer, 12, v2)) != Acad::eOk) return es;
    // Starts from the present record, whereas dwgInFields starts from a new one.
    NvkAnschlussBauteilData data = m_data;
    if ((es = data.readDxfFields(filer)) != Acad::eOk) return es;
    m_position = position;
    // Axes that cannot be used leave the present ones in place, because orthonormalise writes its
    // results only on success.
    orthonormalise(v1, v2, m_xAxis, m_yAxis);
    m_data = data;
    return filer->filerStatus();
}

bool AcDbAnschluss::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    // Returning true tells the host that drawing is complete, so a hidden marker gets no
    // viewport-dependent drawing either.
    if (!visibleFlag()) return true;
    // With a marker size of 10 each arm of the cross reaches 5 to both sides of the position,
    // while the normal line runs 10 to one side and so shows the direction.
    const double h = kMarkerSize * 0.5;
    const AcGeVector3d n = m_xAxis.crossProduct(m_yAxis);
    const AcGePoint3d xLine[2] = {m_position - m_xAxis * h, m_position + m_xAxis * h};
    const AcGePoint3d yLine[2] = {m_position - m_yAxis * h, m_position + m_yAxis * h};
    const AcGePoint3d nLine[2] = {m_position, m_position + n * kMarkerSize};
    worldDraw->geometry().polyline(2, xLine);
    worldDraw->geometry().polyline(2, yLine);
    worldDraw->geometry().polyline(2, nLine);
    return true;
}

Acad::ErrorStatus AcDbAnschluss::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    m_position.transformBy(transform);
    AcGeVector3d x = m_xAxis, y = m_yAxis;
    x.transformBy(transform);
    y.transformBy(transform);
    // Example: a mirror that reverses world X turns the axes (1,0,0), (0,1,0) into (-1,0,0),
    // (0,1,0), whose cross product is (0,0,-1), although the mirrored normal is still (0,0,1).
    // With Y negated to (0,-1,0) the product is (0,0,1) again.
    if (transform.det() < 0.0) y.negate();  // keep the normal the mirror image of the old one
    // Takes scale and shear out of the axes. A transform that collapses them leaves the old axes,
    // though the position has moved.
    orthonormalise(x, y, m_xAxis, m_yAxis);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAnschluss::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    const double h = kMarkerSize * 0.5;
    extents.addPoint(m_position - AcGeVector3d(h, h, h));
    extents.addPoint(m_position + AcGeVector3d(h, h, h));
    return Acad::eOk;
}
