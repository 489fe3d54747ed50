/*
 * Files the records that carry nothing beyond the base data. In a DWG the base part comes first,
 * then one version number; in DXF the shared dxfOutKind and dxfInKind do the work.
 */
#include "ZonecorePlainRecords.h"

#include "AcDbDwgFiler.h"
#include "AcRxClass.h"
#include "nvkZonecoreClassMacros.h"

ZONECORE_DEFINE_MEMBERS(ZonecoreGebaeudeRecord, ZonecoreBaseRecord, L"ZonecoreGebaeudeRecord")
ZONECORE_DEFINE_MEMBERS(ZonecoreBauabschnittRecord, ZonecoreBaseRecord, L"ZonecoreBauabschnittRecord")
ZONECORE_DEFINE_MEMBERS(ZonecoreWohnungRecord, ZonecoreBaseRecord, L"ZonecoreWohnungRecord")

Acad::ErrorStatus ZonecorePlainRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecorePlainRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = ZonecoreBaseRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    // m_version changes only after this check, so a refused version leaves it as it was.
    if (version < 1 || version > kCurrentVersion) return Acad::eNewerVersion;
    m_version = version;
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecorePlainRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    // The name comes from the object's real class, so one method writes the right marker for each
    // derived kind.
    return dxfOutKind(filer, isA()->name(), kCurrentVersion);
}

Acad::ErrorStatus ZonecorePlainRecord::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInKind(filer, isA()->name(), kCurrentVersion, m_version);
}
