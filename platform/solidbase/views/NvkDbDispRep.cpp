/*
 * Runs the draw sequence of one view and gives neutral answers for what a derived view leaves out:
 * no grips, stretch points, snap points or commands. The draw data links preDraw to postDraw,
 * since the transform count left there decides how many pops follow. The filer methods let
 * AcDbObject go first and stop at its first error, then handle the version and, in DWG, the
 * stretch point flag, which must be read in the order it was written.
 */
#include "NvkDbDispRep.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "NvkDispRepTData.h"
#include "NvkStreamAcad.h"
#include "SolidbaseClasses.h"
#include "SolidbaseDxf.h"

// No constructor is registered for this class, so create() on it gives null and registerView
// answers eNotThatKindOfClass for the base itself.
ACRX_NO_CONS_DEFINE_MEMBERS(NvkDbDispRep, AcDbObject)

int NvkDbDispRep::drawView(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    if (!stream || !stream->entity()) return 0;
    // Used when the caller passes no data, so that a transform count set in preDraw still reaches
    // postDraw.
    NvkDispRepTData fallback;
    NvkDispRepTData* drawData = data ? data : &fallback;
    // A refusal skips postDraw as well, so an override that returns false must first pop whatever
    // it pushed.
    if (!preDraw(stream, drawData)) return 0;
    const int result = draw(stream, drawData);
    postDraw(stream, drawData);
    return result;
}

int NvkDbDispRep::draw(NvkStreamAcad*, NvkDispRepTData*) { return 0; }

bool NvkDbDispRep::preDraw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    // An override that pushes transforms must call the base before it records its count, or the
    // count is lost here.
    if (data) data->setPushedTransforms(0);
    return stream && stream->entity() && stream->commonDraw();
}

void NvkDbDispRep::postDraw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    if (!stream || !data) return;
    AcGiGeometry* geometry = stream->geometry();
    // A count of 2 pops twice; the count is then zeroed, so a second call pops nothing.
    for (int i = 0; geometry && i < data->pushedTransforms(); ++i) geometry->popModelTransform();
    data->setPushedTransforms(0);
}

Acad::ErrorStatus NvkDbDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double, int,
                                              const AcGeVector3d&, int) const
{
    return Acad::eOk;
}

Acad::ErrorStatus NvkDbDispRep::moveGripPointsAt(AcDbEntity*, const AcDbGripDataPtrArray&, const AcGeVector3d&, int)
{
    return Acad::eOk;
}

Acad::ErrorStatus NvkDbDispRep::getStretchPoints(const AcDbEntity*, AcGePoint3dArray&) const { return Acad::eOk; }

Acad::ErrorStatus NvkDbDispRep::moveStretchPointsAt(AcDbEntity*, const AcDbIntArray&, const AcGeVector3d&)
{
    return Acad::eOk;
}

int NvkDbDispRep::getLogicalOsnapPoints(const nvkVpDispCfg*, const AcDbEntity*, AcDb::OsnapMode, Adesk::LongPtr,
                                        const AcGePoint3d&, const AcGePoint3d&, const AcGeMatrix3d&,
                                        AcGePoint3dArray&, AcDbIntArray&) const
{
    return 0;
}

bool NvkDbDispRep::existsVirtualCmd(const std::wstring&) const { return false; }

int NvkDbDispRep::doVirtualCmd(AcDbEntity*, const std::wstring&) { return 0; }

Acad::ErrorStatus NvkDbDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeBool(m_stretchPointsEnabled);
    return filer->filerStatus();
}

Acad::ErrorStatus NvkDbDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    // Set only once the version was read without error, so a failed read keeps the earlier value.
    m_version = version;
    filer->readBool(&m_stretchPointsEnabled);
    return filer->filerStatus();
}

Acad::ErrorStatus NvkDbDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    // Tested before AcDbObject writes its fields, so a refused file receives nothing from this
    // object.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"NvkDbDispRep", kCurrentVersion);
}

Acad::ErrorStatus NvkDbDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = solidbase::dxfInHeader(filer, L"NvkDbDispRep", kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    m_version = version;
    return filer->filerStatus();
}
