#include "ZonecoreGeschossRecord.h"

#include "AcDbDwgFiler.h"
#include "nvkZonecoreClassMacros.h"

ZONECORE_DEFINE_MEMBERS(ZonecoreGeschossRecord, ZonecoreBaseRecord, L"ZonecoreGeschossRecord")

ZonecoreGeschossRecord::ZonecoreGeschossRecord() : ZonecoreBaseRecord(kKind) {}

Acad::ErrorStatus ZonecoreGeschossRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    for (double value : values) filer->writeDouble(value);
    filer->writeBoolean(flag != 0);
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreGeschossRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    if (version < 1 || version > kCurrentVersion) return Acad::eNewerVersion;
    m_version = version;
    for (int i = 0; i < 3; ++i) {
        if (filer->readDouble(&values[i]) != Acad::eOk) return filer->filerStatus();
    }
    if (version >= 3) {
        if (filer->readDouble(&values[3]) != Acad::eOk) return filer->filerStatus();
        Adesk::Boolean stored = false;
        if (filer->readBoolean(&stored) != Acad::eOk) return filer->filerStatus();
        flag = stored ? 1 : 0;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreGeschossRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutKind(filer, L"ZonecoreGeschossRecord", kCurrentVersion);
}

Acad::ErrorStatus ZonecoreGeschossRecord::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInKind(filer, L"ZonecoreGeschossRecord", kCurrentVersion, m_version);
}
