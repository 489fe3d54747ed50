#include "ZonecoreRaumbauteilRecord.h"

#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "nvkExtents.h"
#include "nvkZonecoreClassMacros.h"

ZONECORE_DEFINE_MEMBERS(ZonecoreRaumbauteilRecord, ZonecoreBaseRecord, L"ZonecoreRaumbauteilRecord")

ZonecoreRaumbauteilRecord::ZonecoreRaumbauteilRecord() : ZonecoreBaseRecord(kKind) {}

namespace {

Acad::ErrorStatus readContour(AcDbDwgFiler* filer, AcGePoint3dArray& contour)
{
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    if (count < 0 || count > ZonecoreRaumbauteilRecord::kMaxContourPoints) {
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    contour.removeAll();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcGePoint3d point;
        if (filer->readPoint3d(&point) != Acad::eOk) return filer->filerStatus();
        contour.append(point);
    }
    return Acad::eOk;
}

void writeContour(AcDbDwgFiler* filer, const AcGePoint3dArray& contour)
{
    filer->writeInt32(contour.length());
    for (const AcGePoint3d& point : contour) filer->writePoint3d(point);
}

}  // namespace

bool ZonecoreRaumbauteilRecord::collectExtents(AcDbExtents& box, bool secondContour) const
{
    assertReadEnabled();
    nvkBeginExtents(box);
    const AcGePoint3dArray& contour = secondContour ? m_contour2 : m_contour1;
    if (contour.isEmpty()) return false;
    // The component adds its points to the box like every other record, so a room's extents
    // cover all of its components, not only the last one.
    for (const AcGePoint3d& point : contour) box.addPoint(point);
    return true;
}

void ZonecoreRaumbauteilRecord::setKonturPoints(const AcGePoint3dArray& points, bool second)
{
    assertWriteEnabled();
    (second ? m_contour2 : m_contour1) = points;
}

int ZonecoreRaumbauteilRecord::getKonturPoints(AcGePoint3dArray& points, bool second) const
{
    assertReadEnabled();
    points = second ? m_contour2 : m_contour1;
    return points.length();
}

bool ZonecoreRaumbauteilRecord::eraseMarker()
{
    AcDbObjectPointer<AcDbEntity> marker(markerId, AcDb::kForWrite);
    if (marker.openStatus() != Acad::eOk) return false;
    marker->erase();
    return true;
}

Acad::ErrorStatus ZonecoreRaumbauteilRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeInt8(static_cast<Adesk::Int8>(small1));
    filer->writeInt8(static_cast<Adesk::Int8>(small2));
    for (int i = 0; i < 4; ++i) filer->writeDouble(values[i]);
    filer->writeString(text);
    filer->writeHardPointerId(objectId);
    filer->writeHardPointerId(markerId);
    filer->writeVector3d(direction);
    writeContour(filer, m_contour1);
    writeContour(filer, m_contour2);
    filer->writeDouble(values[4]);
    filer->writeDouble(values[5]);
    filer->writeBoolean(flag != 0);
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreRaumbauteilRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    if (version < 1 || version > kCurrentVersion) return Acad::eNewerVersion;
    m_version = version;
    Adesk::Int8 first = 0;
    Adesk::Int8 second = 0;
    if (filer->readInt8(&first) != Acad::eOk || filer->readInt8(&second) != Acad::eOk) return filer->filerStatus();
    small1 = first;
    small2 = second;
    for (int i = 0; i < 4; ++i) {
        if (filer->readDouble(&values[i]) != Acad::eOk) return filer->filerStatus();
    }
    if (filer->readString(text) != Acad::eOk) return filer->filerStatus();
    AcDbHardPointerId id;
    AcDbHardPointerId marker;
    if (filer->readHardPointerId(&id) != Acad::eOk || filer->readHardPointerId(&marker) != Acad::eOk)
        return filer->filerStatus();
    objectId = id;
    markerId = marker;
    if (filer->readVector3d(&direction) != Acad::eOk) return filer->filerStatus();
    if ((es = readContour(filer, m_contour1)) != Acad::eOk) return es;
    if ((es = readContour(filer, m_contour2)) != Acad::eOk) return es;
    if (version >= 3 && filer->readDouble(&values[4]) != Acad::eOk) return filer->filerStatus();
    if (version >= 4) {
        if (filer->readDouble(&values[5]) != Acad::eOk) return filer->filerStatus();
        Adesk::Boolean stored = false;
        if (filer->readBoolean(&stored) != Acad::eOk) return filer->filerStatus();
        flag = stored ? 1 : 0;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreRaumbauteilRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutKind(filer, L"ZonecoreRaumbauteilRecord", kCurrentVersion);
}

Acad::ErrorStatus ZonecoreRaumbauteilRecord::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInKind(filer, L"ZonecoreRaumbauteilRecord", kCurrentVersion, m_version);
}
