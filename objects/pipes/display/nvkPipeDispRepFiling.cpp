/*
 * Writes and reads the stored form of pipe views: the base's fields, then one version number. DWG
 * values carry no tags, so reading must follow the order of writing. Each function stops at the
 * first failing base call, leaving the version untouched.
 */
#include "nvkPipeDispRepFiling.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "NvkDbDispRep.h"
#include "SolidbaseDxf.h"

namespace {
constexpr Adesk::Int32 kPipeDispRepVersion = 1;
}  // namespace

Acad::ErrorStatus pipeDispRepDwgOutFields(const NvkDbDispRep& rep, AcDbDwgFiler* filer)
{
    rep.assertReadEnabled();
    // The qualified call bypasses virtual dispatch; the view's own dwgOutFields leads here, so a
    // plain call would recurse without end.
    Acad::ErrorStatus es = rep.NvkDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kPipeDispRepVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus pipeDispRepDwgInFields(NvkDbDispRep& rep, AcDbDwgFiler* filer)
{
    rep.assertWriteEnabled();
    Acad::ErrorStatus es = rep.NvkDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    filer->readInt32(&version);
    // Stored before the check, so a refused view still knows its version; 0 and 2 are both
    // refused.
    rep.setVersionRead(version);
    if (version != kPipeDispRepVersion) return Acad::eNewerVersion;
    return filer->filerStatus();
}

Acad::ErrorStatus pipeDispRepDxfOutFields(const NvkDbDispRep& rep, AcDbDxfFiler* filer, const wchar_t* className)
{
    // Checked before anything is written.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    rep.assertReadEnabled();
    Acad::ErrorStatus es = rep.NvkDbDispRep::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    (void)filer->dwgVersion();
    return solidbase::dxfOutHeader(filer, className, kPipeDispRepVersion);
}

Acad::ErrorStatus pipeDispRepDxfInFields(NvkDbDispRep& rep, AcDbDxfFiler* filer, const wchar_t* className)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    rep.assertWriteEnabled();
    Acad::ErrorStatus es = rep.NvkDbDispRep::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = kPipeDispRepVersion;
    if ((es = solidbase::dxfInHeader(filer, className, kPipeDispRepVersion, version)) != Acad::eOk) return es;
    rep.setVersionRead(version);
    return filer->filerStatus();
}
