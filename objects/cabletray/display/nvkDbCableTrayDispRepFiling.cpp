// Stored fields of the cable-tray views: the base view's fields and the view's own version.
#include "nvkDbCableTrayDispReps.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "FilingVersion.h"
#include "SolidbaseDxf.h"

namespace {

// An error from the reader goes back unchanged. After a good read only the exact number 1 passes,
// so a stored 0 ends in eNewerVersion just as any other number would.
Acad::ErrorStatus readViewVersion(AcDbDwgFiler* filer, Adesk::Int32& version)
{
    // The literal 1 here and the kViewVersion that the out methods write belong together. Raising
    // one without the other would make this check refuse the views' own data.
    Acad::ErrorStatus es = readFilingVersion(filer, 1, version);
    if (es != Acad::eOk) return es;
    // Only version 1 exists; an older number is no layout we know either.
    return version == 1 ? Acad::eOk : Acad::eNewerVersion;
}

}  // namespace

// Generates the four filing methods of one view class. The base fields go first and the version
// second, in reading as in writing, because DWG data is a plain sequence without tags and a
// changed order would misread every value that follows. The DXF pair turns a DXF file away before
// the base class touches the filer, so other DXF filers alone get as far as the header. The
// version read is a local that is only checked, never stored in the view.
#define NVK_TRAY_VIEW_FILING_DEFINITIONS(CLASS_NAME)                                          \
    Acad::ErrorStatus CLASS_NAME::dwgOutFields(AcDbDwgFiler* filer) const                     \
    {                                                                                         \
        Acad::ErrorStatus es = NvkDbDispRep::dwgOutFields(filer);                             \
        if (es != Acad::eOk) return es;                                                       \
        filer->writeInt32(kViewVersion);                                                      \
        return filer->filerStatus();                                                          \
    }                                                                                         \
    Acad::ErrorStatus CLASS_NAME::dwgInFields(AcDbDwgFiler* filer)                            \
    {                                                                                         \
        Acad::ErrorStatus es = NvkDbDispRep::dwgInFields(filer);                              \
        if (es != Acad::eOk) return es;                                                       \
        Adesk::Int32 version = 0;                                                             \
        es = readViewVersion(filer, version);                                                 \
        if (es != Acad::eOk) return es;                                                       \
        return filer->filerStatus();                                                          \
    }                                                                                         \
    Acad::ErrorStatus CLASS_NAME::dxfOutFields(AcDbDxfFiler* filer) const                     \
    {                                                                                         \
        if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;                     \
        Acad::ErrorStatus es = NvkDbDispRep::dxfOutFields(filer);                             \
        if (es != Acad::eOk) return es;                                                       \
        return solidbase::dxfOutHeader(filer, L"" #CLASS_NAME, kViewVersion);                 \
    }                                                                                         \
    Acad::ErrorStatus CLASS_NAME::dxfInFields(AcDbDxfFiler* filer)                            \
    {                                                                                         \
        if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);              \
        Acad::ErrorStatus es = NvkDbDispRep::dxfInFields(filer);                              \
        if (es != Acad::eOk) return es;                                                       \
        Adesk::Int32 version = 0;                                                             \
        return solidbase::dxfInHeader(filer, L"" #CLASS_NAME, kViewVersion, version);         \
    }

// The macro argument also becomes text: L"" #CLASS_NAME turns into the wide literal
// L"nvkDbCableTrayBodyDispRep", which the DXF header is written with and read by. Renaming a class
// here therefore changes the stored data as well as the code, and a further view class needs its
// own line to get the four methods.
NVK_TRAY_VIEW_FILING_DEFINITIONS(nvkDbCableTrayBodyDispRep)
NVK_TRAY_VIEW_FILING_DEFINITIONS(nvkDbCableTrayBezugDispRep)
NVK_TRAY_VIEW_FILING_DEFINITIONS(nvkDbCableTrayLineDispRep)
