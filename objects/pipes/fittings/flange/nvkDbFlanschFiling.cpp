// Stored format of the flange: the pipe-part base's fields, the class version, both ports and
// the insulation thickness; DXF only for the host's own filers.
#include "nvkDbFlansch.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "nvkPipeShared.h"

Acad::ErrorStatus nvkDbFlansch::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    for (const NvkAnschluss& port : m_ports) {
        if ((es = port.writeDwgFields(filer)) != Acad::eOk) return es;
    }
    filer->writeDouble(m_isostaerke);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlansch::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const CloneLinks linksBefore = snapshotCloneLinks(filer, {&m_ports[0], &m_ports[1]});

    Adesk::Int32 version = 0;
    Acad::ErrorStatus es =
        nvkPipeReadClassVersion(filer, nvkDbPipeBaseObject::dwgInFields(filer), *this, kCurrentVersion, version);
    if (es == Acad::eOk || es == Acad::eNewerVersion) m_readVersion = version;
    if (es != Acad::eOk) return es;

    NvkAnschluss ports[2];
    for (NvkAnschluss& port : ports) {
        es = port.readDwgFields(filer);
        if (es == Acad::eOk) es = filer->filerStatus();
        if (es != Acad::eOk) return es;
    }
    double thickness = 0.0;
    if (filer->readDouble(&thickness) != Acad::eOk) return filer->filerStatus();

    for (NvkAnschluss& port : ports) port.setParent(this);
    freeUncopiedCloneLinks(linksBefore, {&ports[0], &ports[1]});
    m_ports[0] = ports[0];
    m_ports[1] = ports[1];
    // No planner gives such a thickness: a damaged one keeps the flange's own rather than carry
    // the reference offset, and each change of row that keeps the reference point, off to NaN.
    if (std::isfinite(thickness) && thickness >= 0.0 && thickness <= kSaneCoordinateLimit) m_isostaerke = thickness;
    takeRowData();
    recomputeGeometry();
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlansch::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkDbFlansch", kCurrentVersion);
}

Acad::ErrorStatus nvkDbFlansch::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = solidbase::dxfInHeader(filer, L"nvkDbFlansch", kCurrentVersion, version);
    if (es == Acad::eNewerVersion) m_readVersion = version;
    if (es != Acad::eOk) return es;
    m_readVersion = version;
    return filer->filerStatus();
}
