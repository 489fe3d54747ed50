/*
 * Files a room component and gives access to its two contours and its marker entity. The DWG form
 * is the base part, a version, the fixed fields, both contours as counted point lists, and the
 * fields that newer versions append. Reading fills locals, checks them and assigns them last. The
 * contours are private to the get and set methods, which check that the object is open in the
 * right mode.
 */
#include "ZonecoreRaumbauteilRecord.h"

#include <utility>

#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "SaneCoordinates.h"
#include "nvkExtents.h"
#include "nvkZonecoreClassMacros.h"

ZONECORE_DEFINE_MEMBERS(ZonecoreRaumbauteilRecord, ZonecoreBaseRecord, L"ZonecoreRaumbauteilRecord")

ZonecoreRaumbauteilRecord::ZonecoreRaumbauteilRecord() : ZonecoreBaseRecord(kKind) {}

namespace {

// Reads a count and then that many points into contour, replacing what it held. On failure contour
// may hold part of the points, which is why dwgInFields passes locals.
Acad::ErrorStatus readContour(AcDbDwgFiler* filer, AcGePoint3dArray& contour)
{
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    // The count is checked before the loop, since a damaged one would otherwise drive the number
    // of reads and appended points. The status is also set on the filer, so that it carries the
    // failure as well as the return value.
    if (count < 0 || count > ZonecoreRaumbauteilRecord::kMaxContourPoints) {
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    contour.removeAll();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcGePoint3d point;
        if (filer->readPoint3d(&point) != Acad::eOk) return filer->filerStatus();
        // A contour point that is no number, or beyond any drawing, spoils the extents of the
        // room it belongs to: the record is damaged.
        if (!isSaneCoordinate(point.x) || !isSaneCoordinate(point.y) || !isSaneCoordinate(point.z)) {
            filer->setFilerStatus(Acad::eDwgCorrupt);
            return Acad::eDwgCorrupt;
        }
        contour.append(point);
    }
    return Acad::eOk;
}

// The count goes first because readContour needs it to know where the points end; an empty contour
// is stored as just a 0.
void writeContour(AcDbDwgFiler* filer, const AcGePoint3dArray& contour)
{
    filer->writeInt32(contour.length());
    for (const AcGePoint3d& point : contour) filer->writePoint3d(point);
}

}  // namespace

// False means the chosen contour has no points; nvkBeginExtents has still been applied to box.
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

// The object must be open for write. The points are copied, so the caller's array stays
// independent.
void ZonecoreRaumbauteilRecord::setKonturPoints(const AcGePoint3dArray& points, bool second)
{
    assertWriteEnabled();
    (second ? m_contour2 : m_contour1) = points;
}

// Replaces the contents of points and returns their number, 0 for an empty contour.
int ZonecoreRaumbauteilRecord::getKonturPoints(AcGePoint3dArray& points, bool second) const
{
    assertReadEnabled();
    points = second ? m_contour2 : m_contour1;
    return points.length();
}

// Opening fails for a null or already erased id, and then false is returned. The smart pointer
// closes the entity when the method ends.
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
    // small1 and small2 take one signed byte each, so values from -128 to 127 come back unchanged.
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
    // The flag is stored as a truth value: any non-zero number reads back as 1.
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
    // Read into copies: a damaged record keeps the component's fields as they were.
    Adesk::Int8 first = 0;
    Adesk::Int8 second = 0;
    if (filer->readInt8(&first) != Acad::eOk || filer->readInt8(&second) != Acad::eOk) return filer->filerStatus();
    // read starts with the present values because versions below 3 lack value 4 and versions below
    // 4 lack value 5.
    double read[6];
    for (int i = 0; i < 6; ++i) read[i] = values[i];
    for (int i = 0; i < 4; ++i) {
        if (filer->readDouble(&read[i]) != Acad::eOk) return filer->filerStatus();
    }
    std::wstring readText;
    if (filer->readString(readText) != Acad::eOk) return filer->filerStatus();
    AcDbHardPointerId id;
    AcDbHardPointerId marker;
    if (filer->readHardPointerId(&id) != Acad::eOk || filer->readHardPointerId(&marker) != Acad::eOk)
        return filer->filerStatus();
    AcGeVector3d readDirection;
    if (filer->readVector3d(&readDirection) != Acad::eOk) return filer->filerStatus();
    AcGePoint3dArray contour1;
    AcGePoint3dArray contour2;
    if ((es = readContour(filer, contour1)) != Acad::eOk) return es;
    if ((es = readContour(filer, contour2)) != Acad::eOk) return es;
    if (version >= 3 && filer->readDouble(&read[4]) != Acad::eOk) return filer->filerStatus();
    // Kept for versions below 4, which store no flag.
    int readFlag = flag;
    if (version >= 4) {
        if (filer->readDouble(&read[5]) != Acad::eOk) return filer->filerStatus();
        Adesk::Boolean stored = false;
        if (filer->readBoolean(&stored) != Acad::eOk) return filer->filerStatus();
        readFlag = stored ? 1 : 0;
    }
    // The contours were checked point by point in readContour; the reals and the direction are
    // checked here, before the first field is assigned.
    const double xyz[3] = {readDirection.x, readDirection.y, readDirection.z};
    if ((es = damagedUnlessFinite(filer, read, 6)) != Acad::eOk) return es;
    if ((es = damagedUnlessFinite(filer, xyz, 3)) != Acad::eOk) return es;
    m_version = version;
    small1 = first;
    small2 = second;
    for (int i = 0; i < 6; ++i) values[i] = read[i];
    text = std::move(readText);
    objectId = id;
    markerId = marker;
    direction = readDirection;
    m_contour1 = std::move(contour1);
    m_contour2 = std::move(contour2);
    flag = readFlag;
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
