// Stored format of the reducer: the pipe-part base's fields, the class version, its kind, both
// ports, the eccentric rotation and both insulation thicknesses; DXF only for the host's own
// filers.
#include "nvkDbUebergang.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "nvkPipeShared.h"

Acad::ErrorStatus nvkDbUebergang::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(m_art);
    m_port0.writeDwgFields(filer);
    m_port1.writeDwgFields(filer);
    filer->writeDouble(m_rotationExz);
    filer->writeDouble(m_isostaerke0);
    filer->writeDouble(m_isostaerke1);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbUebergang::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    Adesk::Int32 version = 0;
    // The reducer has one layout: only a newer version is refused, any other is read as it.
    Acad::ErrorStatus es =
        nvkPipeReadOwnClassVersion(filer, nvkDbPipeBaseObject::dwgInFields(filer), *this, kCurrentVersion, version);
    if (es == Acad::eOk || es == Acad::eNewerVersion) m_readVersion = version;
    if (es != Acad::eOk) return es;
    const CloneLinks linksBefore = snapshotCloneLinks(filer, {&m_port0, &m_port1});
    Adesk::Int32 art = 0;
    NvkAnschluss port0, port1;
    double rotation = 0.0, t0 = 0.0, t1 = 0.0;
    filer->readInt32(&art);
    if ((es = port0.readDwgFields(filer)) != Acad::eOk) return es;
    if ((es = port1.readDwgFields(filer)) != Acad::eOk) return es;
    filer->readDouble(&rotation);
    filer->readDouble(&t0);
    if (filer->readDouble(&t1) != Acad::eOk) return filer->filerStatus();
    // A turn or insulation that is no number, or beyond any drawing, would draw the reducer at
    // infinity: the record is damaged.
    for (double value : {rotation, t0, t1}) {
        if (isSaneCoordinate(value)) continue;
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    m_art = art;
    m_port0 = port0;
    m_port1 = port1;
    m_port0.setParent(this);
    m_port1.setParent(this);
    freeUncopiedCloneLinks(linksBefore, {&m_port0, &m_port1});
    m_rotationExz = rotation;
    m_isostaerke0 = t0;
    m_isostaerke1 = t1;
    followRowOrPorts(takeRowData() == Acad::eOk);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbUebergang::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkDbUebergang", kCurrentVersion);
}

Acad::ErrorStatus nvkDbUebergang::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = nvkPipeDxfInOwnHeader(filer, L"nvkDbUebergang", kCurrentVersion, version);
    if (es == Acad::eOk) m_readVersion = version;
    return es;
}
