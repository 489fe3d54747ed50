/*
 * Adds four numbers and a flag to the shared record fields and files them behind the base part.
 * Writing uses the current layout, while reading also accepts older versions. For DXF, only the
 * class name and version are handed to the base class's helpers.
 */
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
    // Starts from the present values, so whatever an older version doesn't hold stays as it is.
    double read[4] = {values[0], values[1], values[2], values[3]};
    for (int i = 0; i < 3; ++i) {
        if (filer->readDouble(&read[i]) != Acad::eOk) return filer->filerStatus();
    }
    int readFlag = flag;
    // The fourth number and the flag are read from version 3 on. For version 2, three doubles are
    // read, and values[3] and flag keep what they had.
    if (version >= 3) {
        if (filer->readDouble(&read[3]) != Acad::eOk) return filer->filerStatus();
        Adesk::Boolean stored = false;
        if (filer->readBoolean(&stored) != Acad::eOk) return filer->filerStatus();
        readFlag = stored ? 1 : 0;
    }
    // Checked before anything is taken over: with a NaN among the numbers, this class's own fields
    // stay unchanged, though the base part has already been read.
    if ((es = damagedUnlessFinite(filer, read, 4)) != Acad::eOk) return es;
    m_version = version;
    for (int i = 0; i < 4; ++i) values[i] = read[i];
    flag = readFlag;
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
