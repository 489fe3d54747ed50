/*
 * Files a room record: base part, version, then reals, 2D points, a text and an object id in a
 * fixed order that the reader must mirror. The version read decides how many trailing fields are
 * expected. New data lands in locals and is assigned in one block at the end, after the checks.
 */
#include "ZonecoreRaumRecord.h"

#include <utility>

#include "AcDbDwgFiler.h"
#include "nvkZonecoreClassMacros.h"

ZONECORE_DEFINE_MEMBERS(ZonecoreRaumRecord, ZonecoreBaseRecord, L"ZonecoreRaumRecord")

ZonecoreRaumRecord::ZonecoreRaumRecord() : ZonecoreBaseRecord(kKind) {}

Acad::ErrorStatus ZonecoreRaumRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    // The stored order is not the array order: values 0 to 6, points 0 and 1, value 7, points 2
    // and 3, then values 8 and 9. Existing drawings depend on it, so a new field belongs at the
    // end, with a higher kCurrentVersion.
    for (int i = 0; i < 7; ++i) filer->writeDouble(values[i]);
    filer->writePoint2d(points[0]);
    filer->writePoint2d(points[1]);
    filer->writeDouble(values[7]);
    filer->writePoint2d(points[2]);
    filer->writePoint2d(points[3]);
    filer->writeDouble(values[8]);
    filer->writeDouble(values[9]);
    filer->writeString(text);
    filer->writeHardPointerId(objectId);
    filer->writeDouble(values[10]);
    filer->writeDouble(values[11]);
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreRaumRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    if (version < 1 || version > kCurrentVersion) return Acad::eNewerVersion;
    // Read into copies: a damaged record keeps the room's fields as they were.
    double read[12];
    AcGePoint2d corners[4];
    // Preloading the locals gives fields missing from an older version their present value when
    // the block at the end assigns all of them.
    for (int i = 0; i < 12; ++i) read[i] = values[i];
    for (int i = 0; i < 4; ++i) corners[i] = points[i];
    std::wstring readText = text;
    AcDbObjectId readId = objectId;
    for (int i = 0; i < 7; ++i) {
        if (filer->readDouble(&read[i]) != Acad::eOk) return filer->filerStatus();
    }
    if (filer->readPoint2d(&corners[0]) != Acad::eOk || filer->readPoint2d(&corners[1]) != Acad::eOk ||
        filer->readDouble(&read[7]) != Acad::eOk || filer->readPoint2d(&corners[2]) != Acad::eOk ||
        filer->readPoint2d(&corners[3]) != Acad::eOk)
        return filer->filerStatus();
    // Version 3 brings values 8 and 9, version 4 the text, 5 the object id, 6 values 10 and 11. A
    // version 3 record therefore ends after value 9 and the later steps are skipped.
    if (version >= 3) {
        if (filer->readDouble(&read[8]) != Acad::eOk || filer->readDouble(&read[9]) != Acad::eOk)
            return filer->filerStatus();
    }
    if (version >= 4 && filer->readString(readText) != Acad::eOk) return filer->filerStatus();
    if (version >= 5) {
        AcDbHardPointerId id;
        if (filer->readHardPointerId(&id) != Acad::eOk) return filer->filerStatus();
        readId = id;
    }
    if (version >= 6) {
        if (filer->readDouble(&read[10]) != Acad::eOk || filer->readDouble(&read[11]) != Acad::eOk)
            return filer->filerStatus();
    }
    if ((es = damagedUnlessFinite(filer, read, 12)) != Acad::eOk) return es;
    // The points are no part of read, so their coordinates need their own check.
    for (const AcGePoint2d& corner : corners) {
        const double xy[2] = {corner.x, corner.y};
        if ((es = damagedUnlessFinite(filer, xy, 2)) != Acad::eOk) return es;
    }
    // From here on the fields change, so a new check belongs above this line.
    m_version = version;
    for (int i = 0; i < 12; ++i) values[i] = read[i];
    for (int i = 0; i < 4; ++i) points[i] = corners[i];
    text = std::move(readText);
    objectId = readId;
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreRaumRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutKind(filer, L"ZonecoreRaumRecord", kCurrentVersion);
}

Acad::ErrorStatus ZonecoreRaumRecord::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInKind(filer, L"ZonecoreRaumRecord", kCurrentVersion, m_version);
}
