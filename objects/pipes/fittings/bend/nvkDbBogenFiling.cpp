// Stored format of the bend: the pipe-part base's fields, the class version, both ports, both
// reference offsets, the angle and the insulation thickness. Records older than the current
// layout go through the base's legacy reader.
#include "nvkDbBogen.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "GeometryConstants.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "nvkPipeShared.h"
#include "resbuf.h"

namespace {

// A bend turns at most once round: the views draw a number of points that grows with the
// angle, so a damaged angle of a million radians would draw millions of them.
bool isStoredAngle(double angle) { return std::isfinite(angle) && std::fabs(angle) <= 2.0 * kPi; }

}  // namespace

Acad::ErrorStatus nvkDbBogen::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    m_port0.writeDwgFields(filer);
    m_port1.writeDwgFields(filer);
    filer->writeVector3d(m_bezugOffset0);
    filer->writeVector3d(m_bezugOffset1);
    filer->writeDouble(m_angle);
    filer->writeDouble(m_isostaerke);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBogen::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    Adesk::Int32 version = 0;
    // Every version below 3 is an old record, 0 and below included; only a newer one is refused.
    Acad::ErrorStatus es =
        nvkPipeReadOwnClassVersion(filer, nvkDbPipeBaseObject::dwgInFields(filer), *this, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    m_readVersion = version;
    if (version < kPipeFirstCurrentLayout) return nvkPipeDwgInFieldsLegacy(*this, filer, version);
    const CloneLinks linksBefore = snapshotCloneLinks(filer, {&m_port0, &m_port1});
    m_port0.readDwgFields(filer);
    m_port1.readDwgFields(filer);
    m_port0.setParent(this);
    m_port1.setParent(this);
    freeUncopiedCloneLinks(linksBefore, {&m_port0, &m_port1});
    filer->readVector3d(&m_bezugOffset0);
    filer->readVector3d(&m_bezugOffset1);
    filer->readDouble(&m_angle);
    filer->readDouble(&m_isostaerke);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Offsets, an angle or an insulation that are no numbers, or beyond any drawing, would
    // draw the bend at infinity: the record is damaged.
    for (double value : {m_bezugOffset0.x, m_bezugOffset0.y, m_bezugOffset0.z, m_bezugOffset1.x, m_bezugOffset1.y,
                         m_bezugOffset1.z, m_angle, m_isostaerke}) {
        if (isSaneCoordinate(value)) continue;
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    if (!isStoredAngle(m_angle) || !isInsulationThickness(m_isostaerke)) {
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    followRowOrPorts(takeRowData());
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBogen::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = solidbase::dxfOutHeader(filer, L"nvkDbBogen", kCurrentVersion)) != Acad::eOk) return es;
    m_port0.writeDxfFields(filer);
    m_port1.writeDxfFields(filer);
    filer->writePoint3d(10, AcGePoint3d::kOrigin + m_bezugOffset0);
    filer->writePoint3d(10, AcGePoint3d::kOrigin + m_bezugOffset1);
    filer->writeDouble(40, m_angle);
    filer->writeDouble(40, m_isostaerke);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBogen::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = nvkPipeDxfInOwnHeader(filer, L"nvkDbBogen", kCurrentVersion, version)) != Acad::eOk) return es;
    m_readVersion = version;
    m_port0.readDxfFields(filer);
    m_port1.readDxfFields(filer);
    m_port0.setParent(this);
    m_port1.setParent(this);
    // The offsets, the angle and the insulation follow as far as the list holds them; an item
    // that holds no number of its kind (a text or an id in its place, or a value that is no
    // number) is damage and leaves the bend's own fields as they were.
    AcGeVector3d offsets[2] = {m_bezugOffset0, m_bezugOffset1};
    double reals[2] = {m_angle, m_isostaerke};
    resbuf item;
    for (int i = 0; i < 4; ++i) {
        if (filer->readItem(&item) != Acad::eOk) break;
        const bool point = i < 2;
        if (resbufValueKind(item.restype) != (point ? ResbufValueKind::kPoint : ResbufValueKind::kReal))
            return Acad::eInvalidDxfCode;
        if (point) {
            const AcGeVector3d offset(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
            if (!isSaneCoordinate(offset.x) || !isSaneCoordinate(offset.y) || !isSaneCoordinate(offset.z))
                return Acad::eInvalidDxfCode;
            offsets[i] = offset;
        } else {
            const double value = item.resval.rreal;
            if (!isSaneCoordinate(value)) return Acad::eInvalidDxfCode;
            if (i == 2 ? !isStoredAngle(value) : !isInsulationThickness(value)) return Acad::eInvalidDxfCode;
            reals[i - 2] = value;
        }
    }
    m_bezugOffset0 = offsets[0];
    m_bezugOffset1 = offsets[1];
    m_angle = reals[0];
    m_isostaerke = reals[1];
    followRowOrPorts(takeRowData());
    return filer->filerStatus();
}
