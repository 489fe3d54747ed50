// Stored format of the hose: its ports, path points, reference offset and insulation after the
// pipe-part base's fields; DXF for the host's internal filers.
#include "nvkDbFlexRohr.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "DwgMemoryFiler.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "resbuf.h"
#include "nvkPipeShared.h"

namespace {

const wchar_t* const kClassName = L"nvkDbFlexRohr";

// The bytes one path point takes in a record of this filer kind.
std::size_t pointRecordBytes(AcDb::FilerType type)
{
    DwgMemoryFiler probe(type, nullptr);
    probe.writePoint3d(AcGePoint3d());
    return probe.bytes().empty() ? 1 : probe.bytes().size();
}

// Reads the next item whatever its group code; an item that holds no number of the kind asked
// for (a text or an id in its place, or a value that is no number) is damage.
Acad::ErrorStatus readNumberItem(AcDbDxfFiler* filer, ResbufValueKind kind, resbuf& item)
{
    Acad::ErrorStatus es = filer->readItem(&item);
    if (es == Acad::eOk) es = filer->filerStatus();
    if (es != Acad::eOk) return es;
    if (resbufValueKind(item.restype) != kind) return Acad::eInvalidDxfCode;
    const int count = kind == ResbufValueKind::kPoint ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        const double value = kind == ResbufValueKind::kPoint ? item.resval.rpoint[i] : item.resval.rreal;
        if (!std::isfinite(value)) return Acad::eInvalidDxfCode;
    }
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus nvkDbFlexRohr::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    for (const NvkAnschluss& port : m_ports) {
        if ((es = port.writeDwgFields(filer)) != Acad::eOk) return es;
    }
    filer->writeInt32(static_cast<Adesk::Int32>(m_pathPoints.size()));
    for (const AcGePoint3d& point : m_pathPoints) filer->writePoint3d(point);
    filer->writeVector3d(m_referenceOffset);
    filer->writeDouble(m_isostaerke);
    filer->writeDouble(m_reserved1);
    filer->writeDouble(m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlexRohr::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const CloneLinks linksBefore = snapshotCloneLinks(filer, {&m_ports[0], &m_ports[1]});
    Adesk::Int32 version = 0;
    Acad::ErrorStatus es =
        nvkPipeReadClassVersion(filer, nvkDbPipeBaseObject::dwgInFields(filer), *this, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    m_storedVersion = version;

    // Read into a copy: a damaged record leaves the hose's own fields as they were.
    NvkAnschluss ports[2];
    for (NvkAnschluss& port : ports) {
        es = port.readDwgFields(filer);
        if (es == Acad::eOk) es = filer->filerStatus();
        if (es != Acad::eOk) return es;
    }
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    // A damaged count is refused before anything is allocated for it.
    bool damaged = count < 0;
    if (auto* memory = dynamic_cast<DwgMemoryFiler*>(filer)) {
        damaged = damaged || static_cast<std::size_t>(count) > memory->remainingBytes() / pointRecordBytes(filer->filerType());
    }
    if (damaged) {
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    std::vector<AcGePoint3d> points;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcGePoint3d point;
        if (filer->readPoint3d(&point) != Acad::eOk || filer->filerStatus() != Acad::eOk) {
            return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eFilerError;
        }
        points.push_back(point);
    }
    AcGeVector3d offset;
    double values[3] = {0.0, 0.0, 0.0};
    if (filer->readVector3d(&offset) != Acad::eOk) return filer->filerStatus();
    for (double& value : values) {
        if (filer->readDouble(&value) != Acad::eOk) return filer->filerStatus();
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A path point, offset or insulation that is no number, or beyond any drawing, would lay
    // the hose's run through infinity, and an insulation below 0 (which the setter refuses)
    // would be drawn inside the hose: the record is damaged.
    bool sane = isSaneCoordinate(offset.x) && isSaneCoordinate(offset.y) && isSaneCoordinate(offset.z) &&
                isSaneCoordinate(values[0]) && values[0] >= 0.0 && std::isfinite(values[1]) && std::isfinite(values[2]);
    for (const AcGePoint3d& point : points)
        sane = sane && isSaneCoordinate(point.x) && isSaneCoordinate(point.y) && isSaneCoordinate(point.z);
    if (!sane) {
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }

    for (int i = 0; i < 2; ++i) {
        m_ports[i] = ports[i];
        m_ports[i].setParent(this);
    }
    freeUncopiedCloneLinks(linksBefore, {&m_ports[0], &m_ports[1]});
    m_pathPoints = std::move(points);
    m_referenceOffset = offset;
    m_isostaerke = values[0];
    m_reserved1 = values[1];
    m_reserved2 = values[2];
    updateAnschlussData();
    recalcPath();
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlexRohr::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = solidbase::dxfOutHeader(filer, kClassName, kCurrentVersion)) != Acad::eOk) return es;
    for (const NvkAnschluss& port : m_ports) {
        if ((es = port.writeDxfFields(filer)) != Acad::eOk) return es;
    }
    filer->writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(m_referenceOffset.x, m_referenceOffset.y, m_referenceOffset.z));
    filer->writeDouble(AcDb::kDxfReal, m_isostaerke);
    filer->writeDouble(AcDb::kDxfReal, m_reserved1);
    filer->writeDouble(AcDb::kDxfReal, m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlexRohr::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbPipeBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = solidbase::dxfInHeader(filer, kClassName, kCurrentVersion, version)) != Acad::eOk) return es;
    m_storedVersion = version;
    for (NvkAnschluss& port : m_ports) {
        if ((es = port.readDxfFields(filer)) != Acad::eOk) return es;
        port.setParent(this);
    }
    // Only this class's own writer feeds the reader, so the items come in its order.
    resbuf item;
    if ((es = readNumberItem(filer, ResbufValueKind::kPoint, item)) != Acad::eOk) return es;
    const AcGeVector3d offset(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    double values[3] = {0.0, 0.0, 0.0};
    for (double& value : values) {
        if ((es = readNumberItem(filer, ResbufValueKind::kReal, item)) != Acad::eOk) return es;
        value = item.resval.rreal;
    }
    m_referenceOffset = offset;
    m_isostaerke = values[0];
    m_reserved1 = values[1];
    m_reserved2 = values[2];
    updateAnschlussData();
    recalcPath();
    return filer->filerStatus();
}
