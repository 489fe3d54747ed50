/*
 * Adds to nvkDbBaseArea what a marker area needs of its own: a type name, a summary with the area
 * in square metres, end snaps on the outline and a version number filed after the base's fields.
 * The outline is reached through getFlMp(). Reading and erasing also set the changed mark, and the
 * order of those calls matters because the base's read can overwrite it.
 */
#include "nvkDbMarkerArea.h"

#include <cfloat>
#include <cstdio>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "nvkZonecoreClassMacros.h"
#include "nvkZonecoreFiling.h"
#include "nvkZonecoreModule.h"
#include "sformat.h"

ZONECORE_DEFINE_MEMBERS(nvkDbMarkerArea, nvkDbBaseArea, L"nvkDbMarkerArea")

namespace {

// A point the marker does not have.
const AcGePoint3d kNoPoint(DBL_MAX, DBL_MAX, DBL_MAX);

}  // namespace

nvkDbMarkerArea::nvkDbMarkerArea() = default;

const NvkAnschluss* nvkDbMarkerArea::getAnschluss(int index) const
{
    // The cast selects the overload for non-const objects, so both give the same answer. Without
    // it this method would call itself without end. That overload must not modify the object,
    // since callers here hold it as const.
    return const_cast<nvkDbMarkerArea*>(this)->getAnschluss(index);
}

// Each coordinate is DBL_MAX, so a caller has to compare with that before calculating; adding or
// scaling could overflow to infinity.
AcGePoint3d nvkDbMarkerArea::midPoint() const { return kNoPoint; }

AcGePoint3d nvkDbMarkerArea::axisPoint() const { return kNoPoint; }

std::wstring nvkDbMarkerArea::getTypeName() const
{
    static const std::wstring name = zonecoreTranslate(L"Flächenmarkierung");
    return name;
}

std::wstring nvkDbMarkerArea::summaryInfo() const
{
    std::wstring text = nvkDbBaseArea::summaryInfo();
    const double unit = objZeinh();
    // The polygon's area is in squared drawing units. In a drawing in metres (unit 0.001) an area
    // of 12 becomes 12,000,000 square millimetres and then 12 square metres.
    const double squareMetres = getFlMp().getArea(true) / (unit * unit) / 1000000.0;
    std::wstring value = sformat(L"%.2f", squareMetres);
    if (!text.empty()) text += L"\n";
    return text + zonecoreTranslate(L"Fläche (m²)") + L": " + value;
}

Acad::ErrorStatus nvkDbMarkerArea::changePartRecord(AcDbObjectId, bool) { return Acad::eOk; }

// This runs for erasing and for taking an erase back, and both set the mark. The qualified call
// goes straight to AcDbObject, so an override in a class between them would not run.
Acad::ErrorStatus nvkDbMarkerArea::subErase(bool erasing)
{
    setChanged(true);
    return AcDbObject::subErase(erasing);
}

Acad::ErrorStatus nvkDbMarkerArea::subGetPlane(AcGePlane&, int&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus nvkDbMarkerArea::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d&,
                                                     const AcGePoint3d&, const AcGeMatrix3d&,
                                                     AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    assertReadEnabled();
    // Only the corners of the outline are offered; other snap modes are declined instead of
    // answered with an empty list.
    if (mode != AcDb::kOsModeEnd) return Acad::eNotApplicable;
    snapPoints.append(getFlMp().getKonturPoints());
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbMarkerArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbBaseArea::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The version follows the base's fields, and dwgInFields() has to read in the same order.
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbMarkerArea::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    setChanged(true);
    Acad::ErrorStatus es = nvkDbBaseArea::dwgInFields(filer);
    // The object base files its changed mark: a read marker stays marked whatever it read.
    setChanged(true);
    // The status is looked at only after the mark has been set again, so a failed base read leaves
    // the marker marked as well.
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    // Only the current version is read; a lower number gets the same status as a higher one, and
    // m_version keeps its earlier value.
    if (version != kCurrentVersion) return Acad::eNewerVersion;
    m_version = version;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbMarkerArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (zonecoreIsDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbBaseArea::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return zonecoreDxfOutHeader(filer, L"nvkDbMarkerArea", kCurrentVersion);
}

Acad::ErrorStatus nvkDbMarkerArea::dxfInFields(AcDbDxfFiler* filer)
{
    // The refusal comes before the first mark, so an attempt to read from a DXF file does not mark
    // the object as changed.
    if (zonecoreIsDxfFile(filer)) return zonecoreRefuseDxfFile(filer);
    setChanged(true);
    Acad::ErrorStatus es = nvkDbBaseArea::dxfInFields(filer);
    setChanged(true);
    if (es != Acad::eOk) return es;
    return zonecoreDxfInHeader(filer, L"nvkDbMarkerArea", kCurrentVersion, m_version);
}
