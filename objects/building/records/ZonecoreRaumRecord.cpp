#include "ZonecoreRaumRecord.h"

#include "AcDbDwgFiler.h"
#include "nvkZonecoreClassMacros.h"

ZONECORE_DEFINE_MEMBERS(ZonecoreRaumRecord, ZonecoreBaseRecord, L"ZonecoreRaumRecord")

ZonecoreRaumRecord::ZonecoreRaumRecord() : ZonecoreBaseRecord(kKind) {}

Acad::ErrorStatus ZonecoreRaumRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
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
    m_version = version;
    for (int i = 0; i < 7; ++i) {
        if (filer->readDouble(&values[i]) != Acad::eOk) return filer->filerStatus();
    }
    if (filer->readPoint2d(&points[0]) != Acad::eOk || filer->readPoint2d(&points[1]) != Acad::eOk ||
        filer->readDouble(&values[7]) != Acad::eOk || filer->readPoint2d(&points[2]) != Acad::eOk ||
        filer->readPoint2d(&points[3]) != Acad::eOk)
        return filer->filerStatus();
    if (version >= 3) {
        if (filer->readDouble(&values[8]) != Acad::eOk || filer->readDouble(&values[9]) != Acad::eOk)
            return filer->filerStatus();
    }
    if (version >= 4 && filer->readString(text) != Acad::eOk) return filer->filerStatus();
    if (version >= 5) {
        AcDbHardPointerId id;
        if (filer->readHardPointerId(&id) != Acad::eOk) return filer->filerStatus();
        objectId = id;
    }
    if (version >= 6) {
        if (filer->readDouble(&values[10]) != Acad::eOk || filer->readDouble(&values[11]) != Acad::eOk)
            return filer->filerStatus();
    }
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
