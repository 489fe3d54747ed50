// Stored format of the end part (see the class header).
#include "nvkDbEndbauteil.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "SolidbaseDxf.h"

Acad::ErrorStatus nvkDbEndbauteil::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(m_kind);
    if ((es = m_port.writeDwgFields(filer)) != Acad::eOk) return es;
    filer->writeDouble(getIsostaerke());
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbEndbauteil::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const bool translating = filer->filerType() == AcDb::kIdXlateFiler;
    const AcDbObjectId linkBefore = m_port.getConBauteilId();

    Acad::ErrorStatus es = nvkDbPipeBaseObject::dwgInFields(filer);
    if (es == Acad::eOk) {
        Adesk::Int32 version = 0;
        if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
        m_readVersion = version;
        if (version < 1 || version > kCurrentVersion) return Acad::eNewerVersion;
    } else if (es == Acad::eMakeMeProxy) {
        // Records of the base's old layouts carry no class version of their own.
        m_readVersion = storedVersion();
    } else {
        return es;
    }

    Adesk::Int32 kind = 0;
    if (filer->readInt32(&kind) != Acad::eOk) return filer->filerStatus();
    // Read into a fresh port so that a damaged record leaves the part's port as it was.
    NvkAnschluss port;
    es = port.readDwgFields(filer);
    if (es == Acad::eOk) es = filer->filerStatus();
    if (es != Acad::eOk) return es;
    double thickness = 0.0;
    if (filer->readDouble(&thickness) != Acad::eOk) return filer->filerStatus();

    m_kind = kind;
    m_port = port;
    m_port.setParent(this);
    // The base read the same value; a damaged one here leaves the base's.
    nvkDbMediumObject::setIsostaerke(thickness);
    // After a copy the id translation rewrites links to copied partners only; a link that
    // comes back unchanged points at a part that was left behind.
    if (translating) {
        NvkAnschluss* const own[1] = {&m_port};
        freeLinksToUncopiedPartners(own, &linkBefore, 1);
    }

    takeRowData();
    recomputeGeometry();
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbEndbauteil::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkDbEndbauteil", kCurrentVersion);
}

Acad::ErrorStatus nvkDbEndbauteil::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = solidbase::dxfInHeader(filer, L"nvkDbEndbauteil", kCurrentVersion, version)) != Acad::eOk) return es;
    m_readVersion = version;
    return filer->filerStatus();
}
