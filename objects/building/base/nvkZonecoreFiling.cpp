/*
 * Writes and reads the opening of a class's DXF record, its subclass marker and version, and turns
 * away file filers in both directions.
 */
#include "nvkZonecoreFiling.h"

#include "resbuf.h"

bool zonecoreIsDxfFile(const AcDbDxfFiler* filer) { return filer->filerType() == AcDb::kFileFiler; }

Acad::ErrorStatus zonecoreRefuseDxfFile(AcDbDxfFiler* filer)
{
    filer->setError(Acad::eInvalidDxfCode, L"dxfNotSupported");
    return Acad::eInvalidDxfCode;
}

Acad::ErrorStatus zonecoreDxfOutHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 version)
{
    if (zonecoreIsDxfFile(filer)) return Acad::eNotImplementedYet;
    filer->writeItem(AcDb::kDxfSubclass, className);
    // A bag filer gets no version item; on reading, the current version then stands in for it.
    if (filer->filerType() != AcDb::kBagFiler) filer->writeInt32(AcDb::kDxfInt32, version);
    return filer->filerStatus();
}

Acad::ErrorStatus zonecoreDxfInHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 current,
                                      Adesk::Int32& version)
{
    if (zonecoreIsDxfFile(filer)) return zonecoreRefuseDxfFile(filer);
    if (!filer->atSubclassData(className)) return Acad::eInvalidDxfCode;
    version = current;
    resbuf item{};
    if (filer->readItem(&item) != Acad::eOk) {
        // Nothing follows the marker: the version is the current one.
        return Acad::eOk;
    }
    if (item.restype == AcDb::kDxfInt32) {
        const Adesk::Int16 stored = static_cast<Adesk::Int16>(item.resval.rlong);
        // Only newer records are refused: with current 1, a stored 2 fails and version stays at 1.
        if (stored > current) return Acad::eNewerVersion;
        version = stored;
    } else {
        // The item is not a version but already the first field, so it goes back for the caller to
        // read.
        filer->pushBackItem();
    }
    return Acad::eOk;
}
