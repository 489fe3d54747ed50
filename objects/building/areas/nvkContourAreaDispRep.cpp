/*
 * Draws a contour area either as its outline with a mark or as a filled face, and files the view's
 * version. The draw entry sets the traits, fetches the contour points once and picks the branch by
 * the area's type. DWG filing goes through the shared view helpers, while DXF filing is done here
 * and turned down when the filer works on a DXF file.
 */
#include "nvkContourAreaDispRep.h"

#include <cmath>
#include <vector>

#include "AcDbRegion.h"
#include "AcGi.h"
#include "NORVAKVARS.h"
#include "NvkStreamAcad.h"
#include "nvkAreaViewSupport.h"
#include "nvkDbContourArea.h"
#include "nvkZonecoreClassMacros.h"
#include "nvkZonecoreFiling.h"
#include "nvkZonecoreModule.h"

ZONECORE_DEFINE_MEMBERS(nvkContourAreaDispRep, NvkDbDispRep, L"nvkContourAreaDispRep")

namespace {

// One list for every draw of the process: grown to the point count and refilled each time.
std::vector<std::uint8_t>& sharedVisibility()
{
    static std::vector<std::uint8_t> visibility;
    return visibility;
}

// Draws the contour and then one mark: a leader and circle if the area has a reference point,
// otherwise a circle with a diagonal at the centre. Mark sizes scale with the drawing unit, so at
// a unit of 1 the radii are 100 and 500.
void drawOutline(NvkStreamAcad* stream, const nvkDbContourArea* area, const AcGePoint3dArray& outline)
{
    const int n = outline.length();
    const nvkFlaecheMitPunkten& polygon = area->polygon();
    stream->polyline(static_cast<Adesk::UInt32>(n), outline.asArrayPtr(), nullptr, -1);
    // The polyline is open, so the last point is joined to the first separately. Without the check
    // an empty outline would be indexed at -1.
    if (n > 0) {
        const AcGePoint3d closing[2] = {outline[n - 1], outline[0]};
        stream->polyline(2, closing);
    }
    const double unit = area->objZeinh();
    const AcGeVector3d normal = polygon.normal();
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    if (area->hasRefPoint()) {
        const AcGePoint3d ref = area->refPoint();
        const AcGePoint3d nearest = polygon.getClosestPoint(ref);
        // The reference colour holds for the leader and circle only; the entity's colour is put
        // back before returning.
        traits.setColor(nvkContourAreaDispRep::kRefColor);
        const AcGePoint3d leader[2] = {ref, nearest};
        stream->polyline(2, leader);
        stream->geometry()->circle(ref, 100.0 * unit, normal);
        traits.setTrueColor(area->entityColor());
        return;
    }
    NORVAKVARS* vars = zonecoreVars();
    int drawingType = 0;
    // The centre mark is left out when the variables are unavailable, the lookup fails or the
    // drawing type is 2.
    if (!vars || !vars->get(L"SLDB_ZEICHNUNGSTYP", drawingType, VST_DRAWING) || drawingType == 2) return;
    const double size = 500.0 * unit;
    const AcGePoint3d centre = polygon.getCenterPoint(true);
    // Scaled to unit length, so each end lies exactly one radius from the centre: for 500 that is
    // about 353.55 in both x and y.
    const AcGeVector3d diagonal = AcGeVector3d(1.0, 1.0, 0.0).normal();
    // Both early returns come before this point, so an opened section is always closed.
    stream->openSection(2);
    stream->geometry()->circle(centre, size, normal);
    const AcGePoint3d cross[2] = {centre - diagonal * size, centre + diagonal * size};
    stream->polyline(2, cross);
    stream->closeSection();
}

// Sends the area as one shell. An area with holes goes out with its full outline; the region check
// further down applies only to one without holes.
void drawFace(NvkStreamAcad* stream, const nvkDbContourArea* area, const AcGePoint3dArray& outline)
{
    const nvkFlaecheMitPunkten& polygon = area->polygon();
    std::vector<AcGePoint3dArray> holes;
    for (int i = 0; i < polygon.lochCount(); ++i) holes.push_back(polygon.getLochPoints(i));
    std::vector<std::uint8_t>& visibility = sharedVisibility();
    if (!holes.empty()) {
        // Holes without points are left out of the face list.
        zonecoreDrawAreaShell(stream, outline, holes, -1, visibility);
        return;
    }
    int n = outline.length();
    // Only whether a region can be built matters here. If not, the last point is dropped, so 12
    // points become a face of 11. The region belongs to this function and is deleted at once,
    // which does nothing for null.
    if (n >= 12 && area->type() == nvkDbContourArea::eFilled) {
        AcDbRegion* region = polygon.getRegion(false);
        if (!region) --n;
        delete region;
    }
    AcGePoint3dArray face;
    for (int i = 0; i < n; ++i) face.append(outline[i]);
    zonecoreDrawAreaShell(stream, face, {}, -1, visibility);
}

}  // namespace

AcRxClass* nvkContourAreaDispRep::entityClass() const { return nvkDbContourArea::desc(); }

// Returns 0 with nothing drawn if there is no stream or its entity is not a contour area,
// otherwise 1. Every type except eOutline is drawn as a face.
int nvkContourAreaDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbContourArea* area = stream ? nvkDbContourArea::cast(stream->entity()) : nullptr;
    if (!area) return 0;
    zonecoreSetAreaTraits(stream, area);
    const AcGePoint3dArray outline = area->polygon().getKonturPoints();
    if (area->type() == nvkDbContourArea::eOutline) {
        drawOutline(stream, area, outline);
    } else {
        drawFace(stream, area, outline);
    }
    return 1;
}

Acad::ErrorStatus nvkContourAreaDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return zonecoreViewDwgOut(this, filer, kCurrentVersion);
}

Acad::ErrorStatus nvkContourAreaDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    return zonecoreViewDwgIn(this, filer, kCurrentVersion);
}

Acad::ErrorStatus nvkContourAreaDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    // Refused before the base class writes, so a DXF file gets no partial record.
    if (zonecoreIsDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = NvkDbDispRep::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return zonecoreDxfOutHeader(filer, L"nvkContourAreaDispRep", kCurrentVersion);
}

Acad::ErrorStatus nvkContourAreaDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    if (zonecoreIsDxfFile(filer)) return zonecoreRefuseDxfFile(filer);
    Acad::ErrorStatus es = NvkDbDispRep::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    // The base fields and then the header are read in the order dxfOutFields writes them. The
    // version is passed on only once the header has been accepted.
    Adesk::Int32 version = kCurrentVersion;
    if ((es = zonecoreDxfInHeader(filer, L"nvkContourAreaDispRep", kCurrentVersion, version)) != Acad::eOk) return es;
    setVersionRead(version);
    return Acad::eOk;
}
