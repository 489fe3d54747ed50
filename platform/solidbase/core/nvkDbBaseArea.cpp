/*
 * Keeps a polygon with holes as the geometry of an area part and adds it to filing, transforming
 * and the extents. Each filing method lets the medium object handle its fields first and then adds
 * its own, so reading and writing must keep the same order. The polygon itself goes through the
 * DWG filers only.
 */
#include "nvkDbBaseArea.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "SolidbaseDxf.h"

ACRX_NO_CONS_DEFINE_MEMBERS(nvkDbBaseArea, nvkDbMediumObject)

nvkDbBaseArea::nvkDbBaseArea() = default;

const nvkFlaecheMitPunkten& nvkDbBaseArea::getFlMp() const
{
    assertReadEnabled();
    return m_polygon;
}

// Hands out the stored polygon itself, so edits through the reference do not pass the cache reset
// in setFlMp.
nvkFlaecheMitPunkten& nvkDbBaseArea::getFlMp()
{
    assertWriteEnabled();
    return m_polygon;
}

Acad::ErrorStatus nvkDbBaseArea::setFlMp(const nvkFlaecheMitPunkten& polygon)
{
    assertWriteEnabled();
    m_polygon = polygon;
    resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbBaseArea::audit(AcDbAuditInfo* auditInfo) { return nvkDbMediumObject::audit(auditInfo); }

Acad::ErrorStatus nvkDbBaseArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbMediumObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    // The form number 2 must match the one in dwgInFields, or the polygon is read in another
    // layout than it was written.
    return m_polygon.writeDwgFields(filer, 2);
}

Acad::ErrorStatus nvkDbBaseArea::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbMediumObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    return m_polygon.readDwgFields(filer, 2);
}

Acad::ErrorStatus nvkDbBaseArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    // Asked before the base class runs, so that a file filer does not receive the base's items
    // either.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbMediumObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkDbBaseArea", kCurrentVersion);
}

Acad::ErrorStatus nvkDbBaseArea::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbMediumObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    return solidbase::dxfInHeader(filer, L"nvkDbBaseArea", kCurrentVersion, version);
}

Acad::ErrorStatus nvkDbBaseArea::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    m_polygon.transformBy(transform);
    return nvkDbMediumObject::subTransformBy(transform);
}

Acad::ErrorStatus nvkDbBaseArea::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // Starts from a fresh box, so the caller's old extents do not count. A polygon without points
    // leaves that box as constructed and still answers eOk.
    extents = AcDbExtents();
    for (const AcGePoint3d& point : m_polygon.getKonturPoints()) extents.addPoint(point);
    for (int hole = 0; hole < m_polygon.lochCount(); ++hole) {
        for (const AcGePoint3d& point : m_polygon.getLochPoints(hole)) extents.addPoint(point);
    }
    return Acad::eOk;
}
