// Stored format of the end part (see the class header).
#include "nvkDbEndbauteil.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "SolidbaseDxf.h"
#include "nvkPipeShared.h"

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
    const CloneLinks linkBefore = snapshotCloneLinks(filer, {&m_port});

    // Records of the base's old layouts carry no class version of their own: the base's counts.
    Adesk::Int32 version = 0;
    // The end part has one layout: only a newer version is refused, any other is read as it.
    Acad::ErrorStatus es =
        nvkPipeReadOwnClassVersion(filer, nvkDbPipeBaseObject::dwgInFields(filer), *this, kCurrentVersion, version);
    if (es == Acad::eOk || es == Acad::eNewerVersion) m_readVersion = version;
    if (es != Acad::eOk) return es;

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
    freeUncopiedCloneLinks(linkBefore, {&m_port});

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
    if ((es = nvkPipeDxfInOwnHeader(filer, L"nvkDbEndbauteil", kCurrentVersion, version)) != Acad::eOk) return es;
    m_readVersion = version;
    return filer->filerStatus();
}
