/*
 * Draws a marker area as one filled shell and files the view's own version. draw() takes the
 * outline and holes from the entity's polygon and leaves the building of the face list to
 * zonecoreDrawAreaShell(). The DWG methods hand the whole record to shared helpers, while the DXF
 * methods call the base first and then handle the version header.
 */
#include "nvkMarkerAreaDispRep.h"

#include <vector>

#include "NvkStreamAcad.h"
#include "nvkAreaViewSupport.h"
#include "nvkDbMarkerArea.h"
#include "nvkZonecoreClassMacros.h"
#include "nvkZonecoreFiling.h"

ZONECORE_DEFINE_MEMBERS(nvkMarkerAreaDispRep, NvkDbDispRep, L"nvkMarkerAreaDispRep")

AcRxClass* nvkMarkerAreaDispRep::entityClass() const { return nvkDbMarkerArea::desc(); }

int nvkMarkerAreaDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    // A missing stream and an entity of another class both end as a null area, so one test covers
    // them.
    const nvkDbMarkerArea* area = stream ? nvkDbMarkerArea::cast(stream->entity()) : nullptr;
    if (!area) return 0;
    // Traits apply to what is drawn after them, so they are set before the shell goes out.
    zonecoreSetAreaTraits(stream, area);
    const nvkFlaecheMitPunkten& polygon = area->getFlMp();
    const AcGePoint3dArray outline = polygon.getKonturPoints();
    // Fewer than three points enclose no face, and nothing is sent to the stream.
    if (outline.length() < 3) return 0;
    std::vector<AcGePoint3dArray> holes;
    // The holes keep the polygon's order.
    for (int i = 0; i < polygon.lochCount(); ++i) holes.push_back(polygon.getLochPoints(i));
    // A hole without points (only a damaged record holds one) is left out of the face list: a
    // face of 0 points makes the whole shell unreadable and the area would not be drawn at all.
    std::vector<std::uint8_t> visibility;
    zonecoreDrawAreaShell(stream, outline, holes, -1, visibility);
    return 1;
}

Acad::ErrorStatus nvkMarkerAreaDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return zonecoreViewDwgOut(this, filer, kCurrentVersion);
}

Acad::ErrorStatus nvkMarkerAreaDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    // The helper gets the view itself and the one version it should accept, matching what
    // dwgOutFields() passes.
    return zonecoreViewDwgIn(this, filer, kCurrentVersion);
}

Acad::ErrorStatus nvkMarkerAreaDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (zonecoreIsDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = NvkDbDispRep::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return zonecoreDxfOutHeader(filer, L"nvkMarkerAreaDispRep", kCurrentVersion);
}

Acad::ErrorStatus nvkMarkerAreaDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    if (zonecoreIsDxfFile(filer)) return zonecoreRefuseDxfFile(filer);
    Acad::ErrorStatus es = NvkDbDispRep::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = kCurrentVersion;
    // A refused header returns here, before the version is recorded, so the view does not claim a
    // version it has not read.
    if ((es = zonecoreDxfInHeader(filer, L"nvkMarkerAreaDispRep", kCurrentVersion, version)) != Acad::eOk) return es;
    setVersionRead(version);
    return Acad::eOk;
}
