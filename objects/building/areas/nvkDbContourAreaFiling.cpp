#include "nvkDbContourArea.h"

#include <utility>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "NORVAKVARS.h"
#include "SaneCoordinates.h"
#include "nvkDrawingUtil.h"
#include "nvkZonecoreFiling.h"
#include "nvkZonecoreModule.h"

namespace {

Acad::ErrorStatus damaged(AcDbDwgFiler* filer)
{
    filer->setFilerStatus(Acad::eDwgCorrupt);
    return Acad::eDwgCorrupt;
}

}  // namespace

Acad::ErrorStatus nvkDbContourArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    if ((es = m_polygon.writeDwgFields(filer, 2)) != Acad::eOk) return es;
    filer->writeBool(true);
    for (int i = 0; i < m_polygon.konturPointCount(); ++i) {
        filer->writeDouble(i < static_cast<int>(m_heights.size()) ? m_heights[static_cast<std::size_t>(i)] : 0.0);
    }
    filer->writeInt32(m_type);
    filer->writePoint3d(m_refPoint);
    filer->writeSoftPointerId(m_labelId);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbContourArea::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbBaseObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    if (version < 1 || version > kCurrentVersion) return Acad::eNewerVersion;
    // Read into copies: a damaged record leaves the area as it was.
    nvkFlaecheMitPunkten polygon = m_polygon;
    if ((es = polygon.readDwgFields(filer, 2)) != Acad::eOk) return es;
    bool filled = true;
    if (filer->readBool(&filled) != Acad::eOk) return filer->filerStatus();
    std::vector<double> heights(static_cast<std::size_t>(polygon.konturPointCount()), 0.0);
    if (version >= 2) {
        for (double& height : heights) {
            if (filer->readDouble(&height) != Acad::eOk) return filer->filerStatus();
            // A height that is no number, or beyond any drawing, would raise a roof point to
            // infinity: the record is damaged.
            if (!isSaneCoordinate(height)) return damaged(filer);
        }
    }
    if (version < 3) {
        m_version = version;
        m_polygon = std::move(polygon);
        m_heights = std::move(heights);
        m_type = filled ? eUndefined : eOutline;
        takeOldRoomLabel(filer->database());
        return filer->filerStatus();
    }
    Adesk::Int32 type = eUndefined;
    if (filer->readInt32(&type) != Acad::eOk) return filer->filerStatus();
    AcGePoint3d refPoint;
    if (filer->readPoint3d(&refPoint) != Acad::eOk) return filer->filerStatus();
    AcDbSoftPointerId label;
    if (filer->readSoftPointerId(&label) != Acad::eOk) return filer->filerStatus();
    // A reference mark outside any drawing is damage. Any type number is kept: the view shows
    // every value other than the outline's as a filled face.
    if (!isSaneCoordinate(refPoint.x) || !isSaneCoordinate(refPoint.y) || !isSaneCoordinate(refPoint.z))
        return damaged(filer);
    m_version = version;
    m_polygon = std::move(polygon);
    m_heights = std::move(heights);
    m_type = static_cast<EType>(type);
    m_refPoint = refPoint;
    m_labelId = label;
    return filer->filerStatus();
}

void nvkDbContourArea::takeOldRoomLabel(AcDbDatabase* database)
{
    NORVAKVARS* vars = zonecoreVars();
    if (!vars || objectId().isNull()) return;
    std::wstring handle;
    if (!vars->get(L"RoomLabel", handle, VST_OBJECT, objectId())) return;
    // The handle names an object of the drawing the area is read into, which need not be the
    // drawing the user works in.
    if (!database) database = this->database();
    m_labelId = objIdFromHandleString(handle.c_str(), database, nullptr, false);
}

Acad::ErrorStatus nvkDbContourArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (zonecoreIsDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return zonecoreDxfOutHeader(filer, L"nvkDbContourArea", kCurrentVersion);
}

Acad::ErrorStatus nvkDbContourArea::dxfInFields(AcDbDxfFiler* filer)
{
    if (zonecoreIsDxfFile(filer)) return zonecoreRefuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return zonecoreDxfInHeader(filer, L"nvkDbContourArea", kCurrentVersion, m_version);
}
