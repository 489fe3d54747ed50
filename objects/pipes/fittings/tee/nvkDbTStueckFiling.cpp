// Stored format of the tee: the pipe-part base's fields, the class version, the three ports, the
// branch rotation and reference, and per port the insulation thickness and extra length; DXF only
// for the host's own filers.
#include "nvkDbTStueck.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "nvkBezug.h"
#include "nvkPipeShared.h"

Acad::ErrorStatus nvkDbTStueck::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    for (const NvkAnschluss* port : {&m_anschlussA, &m_anschlussE, &m_anschlussT}) {
        if ((es = port->writeDwgFields(filer)) != Acad::eOk) return es;
    }
    filer->writeDouble(m_rotationT);
    filer->writeInt32(m_bezugTypeT);
    filer->writeDouble(m_isostaerkeA);
    filer->writeDouble(m_isostaerkeE);
    filer->writeDouble(m_isostaerkeT);
    filer->writeDouble(m_zusatzLaengeA);
    filer->writeDouble(m_zusatzLaengeE);
    filer->writeDouble(m_zusatzLaengeT);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbTStueck::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const Acad::ErrorStatus base = nvkDbPipeBaseObject::dwgInFields(filer);
    Adesk::Int32 version = 0;
    // Every version below 3 is an old record, 0 and below included; only a newer one is refused.
    const Acad::ErrorStatus es = nvkPipeReadOwnClassVersion(filer, base, *this, kCurrentVersion, version);
    if (es == Acad::eOk || es == Acad::eNewerVersion) m_readVersion = version;
    if (es != Acad::eOk) return es;
    if (version < kPipeFirstCurrentLayout) return nvkPipeDwgInFieldsLegacy(*this, filer, version);

    const CloneLinks linksBefore = snapshotCloneLinks(filer, {&m_anschlussA, &m_anschlussE, &m_anschlussT});
    NvkAnschluss ports[kOwnPorts] = {m_anschlussA, m_anschlussE, m_anschlussT};
    for (NvkAnschluss& port : ports) {
        Acad::ErrorStatus es = port.readDwgFields(filer);
        if (es == Acad::eOk) es = filer->filerStatus();
        if (es != Acad::eOk) return es;
        port.setParent(this);
    }
    double rotation = 0.0, isoA = 0.0, isoE = 0.0, isoT = 0.0, qA = 0.0, qE = 0.0, qT = 0.0;
    Adesk::Int32 bezugT = kBezugAchse;
    filer->readDouble(&rotation);
    filer->readInt32(&bezugT);
    filer->readDouble(&isoA);
    filer->readDouble(&isoE);
    filer->readDouble(&isoT);
    filer->readDouble(&qA);
    filer->readDouble(&qE);
    if (filer->readDouble(&qT) != Acad::eOk || filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A turn, insulation or extra length that is no number, or beyond any drawing, would draw
    // the tee at infinity: the record is damaged.
    for (double value : {rotation, isoA, isoE, isoT, qA, qE, qT}) {
        if (isSaneCoordinate(value)) continue;
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    // A thickness the setters refuse (a negative one would draw the insulation inside the pipe)
    // is damage as well.
    if (!isInsulationThickness(isoA) || !isInsulationThickness(isoE) || !isInsulationThickness(isoT)) {
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    freeUncopiedCloneLinks(linksBefore, {&ports[0], &ports[1], &ports[2]});
    m_anschlussA = ports[kPortA];
    m_anschlussE = ports[kPortE];
    m_anschlussT = ports[kPortT];
    m_rotationT = rotation;
    m_bezugTypeT = bezugT;
    m_isostaerkeA = isoA;
    m_isostaerkeE = isoE;
    m_isostaerkeT = isoT;
    m_zusatzLaengeA = qA;
    m_zusatzLaengeE = qE;
    m_zusatzLaengeT = qT;
    followRowOrPorts(takeRowData() == Acad::eOk);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbTStueck::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    const Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    solidbase::dxfOutHeader(filer, L"nvkDbTStueck", kCurrentVersion);
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbTStueck::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = kCurrentVersion;
    if ((es = nvkPipeDxfInOwnHeader(filer, L"nvkDbTStueck", kCurrentVersion, version)) != Acad::eOk) return es;
    m_readVersion = version;
    return Acad::eOk;
}
