/*
 * Files a project record: the base part, a version number and two reals. Reading takes the same
 * order, works on copies and assigns them after the checks, so a failed read leaves value1 and
 * value2 untouched.
 */
#include "ZonecoreProjektRecord.h"

#include "AcDbDwgFiler.h"
#include "nvkZonecoreClassMacros.h"

ZONECORE_DEFINE_MEMBERS(ZonecoreProjektRecord, ZonecoreBaseRecord, L"ZonecoreProjektRecord")

ZonecoreProjektRecord::ZonecoreProjektRecord() : ZonecoreBaseRecord(kKind) {}

Acad::ErrorStatus ZonecoreProjektRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeDouble(value1);
    filer->writeDouble(value2);
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreProjektRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    if (version < 1 || version > kCurrentVersion) return Acad::eNewerVersion;
    // Starting from the present values lets versions 1 and 2, which lack both reals, keep them: a
    // version 2 record read into a new project leaves value1 at 0.0.
    double read[2] = {value1, value2};
    if (version >= 3) {
        if (filer->readDouble(&read[0]) != Acad::eOk) return filer->filerStatus();
        if (filer->readDouble(&read[1]) != Acad::eOk) return filer->filerStatus();
    }
    // One value that is not finite refuses both, before m_version or either field is changed.
    if ((es = damagedUnlessFinite(filer, read, 2)) != Acad::eOk) return es;
    m_version = version;
    value1 = read[0];
    value2 = read[1];
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreProjektRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutKind(filer, L"ZonecoreProjektRecord", kCurrentVersion);
}

Acad::ErrorStatus ZonecoreProjektRecord::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInKind(filer, L"ZonecoreProjektRecord", kCurrentVersion, m_version);
}
