// Stored format of the straight pipe: the pipe-part base's fields, the class version, both ports,
// the reference offset, the insulation thickness and two reserved values. Records older than the
// current layout go through the base's legacy reader.
#include "nvkDbRohr.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "SaneCoordinates.h"
#include "AcDbDxfFiler.h"
#include "SolidbaseDxf.h"
#include "nvkPipeShared.h"
#include "resbuf.h"

namespace {

// The value of a DXF item read without looking at its group code.
double itemReal(const resbuf& item, int index = 0)
{
    switch (resbufValueKind(item.restype)) {
    case ResbufValueKind::kPoint: return item.resval.rpoint[index];
    case ResbufValueKind::kReal: return index == 0 ? item.resval.rreal : 0.0;
    case ResbufValueKind::kInt16: return index == 0 ? item.resval.rint : 0.0;
    case ResbufValueKind::kInt32: return index == 0 ? item.resval.rlong : 0.0;
    case ResbufValueKind::kInt64: return index == 0 ? double(item.resval.mnInt64) : 0.0;
    default: return 0.0;
    }
}

bool isFiniteVector(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether the ports, reference offset, insulation thickness or reserved values of a list as
// read would put the pipe or its body at infinity.
bool dxfListIsDamaged(const NvkAnschluss (&ports)[2], const AcGeVector3d& offset, const double (&values)[3])
{
    for (const NvkAnschluss& port : ports) {
        if (!isSanePoint(port.getPosition()) || !isFiniteVector(port.getXVec()) || !isFiniteVector(port.getYVec()))
            return true;
        // The sizes and pressures a saved port record is refused for.
        const NvkAnschlussBauteilData& data = port.data();
        for (double value : {data.getDn(), data.getPn(), data.getMinPn(), data.getSystemDruck()})
            if (!std::isfinite(value)) return true;
        if (!isSaneCoordinate(data.getDurchmesser())) return true;
    }
    return !isSanePoint(AcGePoint3d(offset.x, offset.y, offset.z)) || !isSaneCoordinate(values[0]) ||
           !std::isfinite(values[1]) || !std::isfinite(values[2]);
}

}  // namespace

Acad::ErrorStatus nvkDbRohr::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    if ((es = m_port0.writeDwgFields(filer)) != Acad::eOk) return es;
    if ((es = m_port1.writeDwgFields(filer)) != Acad::eOk) return es;
    filer->writeVector3d(m_bezugOffset);
    filer->writeDouble(m_isostaerke);
    filer->writeDouble(m_reserved1);
    filer->writeDouble(m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbRohr::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const CloneLinks linksBefore = snapshotCloneLinks(filer, {&m_port0, &m_port1});

    Adesk::Int32 version = 0;
    const Acad::ErrorStatus base = nvkDbPipeBaseObject::dwgInFields(filer);
    Acad::ErrorStatus es = Acad::eOk;
    if (base == Acad::eOk) {
        // Every version below the current layout is an old record, 0 and below included.
        if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
        if (version > kCurrentVersion) return Acad::eNewerVersion;
    } else {
        es = nvkPipeReadClassVersion(filer, base, *this, kCurrentVersion, version);
    }
    if (es != Acad::eOk) return es;
    m_storedVersion = version;
    if (version < kPipeFirstCurrentLayout) return nvkPipeDwgInFieldsLegacy(*this, filer, version);

    NvkAnschluss ports[2];
    for (NvkAnschluss& port : ports) {
        if ((es = port.readDwgFields(filer)) != Acad::eOk) return es;
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    }
    AcGeVector3d offset;
    double thickness = 0.0, reserved1 = 0.0, reserved2 = 0.0;
    filer->readVector3d(&offset);
    filer->readDouble(&thickness);
    filer->readDouble(&reserved1);
    if (filer->readDouble(&reserved2) != Acad::eOk || filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // An offset or insulation that is no number, or beyond any drawing, would draw the pipe's
    // body at infinity, and an insulation below 0 (which no setter takes) inside the pipe:
    // the record is damaged.
    if (!isSaneCoordinate(offset.x) || !isSaneCoordinate(offset.y) || !isSaneCoordinate(offset.z) ||
        !isSaneCoordinate(thickness) || thickness < 0.0 || !std::isfinite(reserved1) || !std::isfinite(reserved2)) {
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    m_port0 = ports[0];
    m_port1 = ports[1];
    m_port0.setParent(this);
    m_port1.setParent(this);
    freeUncopiedCloneLinks(linksBefore, {&m_port0, &m_port1});
    m_bezugOffset = offset;
    m_isostaerke = thickness;
    m_reserved1 = reserved1;
    m_reserved2 = reserved2;
    updateAnschlussData();
    recomputeGeometry();
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbRohr::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = solidbase::dxfOutHeader(filer, L"nvkDbRohr", kCurrentVersion)) != Acad::eOk) return es;
    if ((es = m_port0.writeDxfFields(filer)) != Acad::eOk) return es;
    if ((es = m_port1.writeDxfFields(filer)) != Acad::eOk) return es;
    filer->writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(m_bezugOffset.x, m_bezugOffset.y, m_bezugOffset.z));
    filer->writeDouble(AcDb::kDxfReal, m_isostaerke);
    filer->writeDouble(AcDb::kDxfReal, m_reserved1);
    filer->writeDouble(AcDb::kDxfReal, m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbRohr::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = nvkPipeDxfInOwnHeader(filer, L"nvkDbRohr", kCurrentVersion, version)) != Acad::eOk) return es;
    // Lists carry no ids: each port is read over a copy of the port as it is, so its connection stays.
    NvkAnschluss ports[2] = {m_port0, m_port1};
    for (NvkAnschluss& port : ports) {
        if ((es = port.readDxfFields(filer)) != Acad::eOk) return es;
    }
    // A list that ends early is an error even where the filer keeps its status: the pipe would
    // otherwise report as read what it never got.
    auto readNext = [filer](resbuf& item) {
        item = resbuf{};
        const Acad::ErrorStatus read = filer->readItem(&item);
        return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : read;
    };
    resbuf item{};
    if ((es = readNext(item)) != Acad::eOk) return es;
    const AcGeVector3d offset(itemReal(item, 0), itemReal(item, 1), itemReal(item, 2));
    double values[3] = {0.0, 0.0, 0.0};
    for (double& value : values) {
        if ((es = readNext(item)) != Acad::eOk) return es;
        value = itemReal(item);
    }
    // A list is refused as a saved record is when it would put the pipe or its body at infinity;
    // the pipe keeps what it held.
    if (dxfListIsDamaged(ports, offset, values))
        return filer->setError(Acad::eInvalidDxfCode, L"nvkDbRohr: damaged position, offset or insulation");
    m_storedVersion = version;
    m_port0 = ports[0];
    m_port1 = ports[1];
    m_port0.setParent(this);
    m_port1.setParent(this);
    m_bezugOffset = offset;
    m_isostaerke = values[0];
    m_reserved1 = values[1];
    m_reserved2 = values[2];
    updateAnschlussData();
    recomputeGeometry();
    return filer->filerStatus();
}
