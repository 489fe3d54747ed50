/*
 * Models a straight pipe as a drawing entity fixed by two ports, one at each end of its axis. The
 * run direction, the normal, the offset to the reference edge and the cylinder are derived from
 * the ports by recomputeGeometry, so a change of position, catalogue row, reference type or
 * switched flag ends there or moves the derived values along. Row data reaches the ports and the
 * radius through updateAnschlussData, which has to run before the recompute. Sizes stay in
 * catalogue units and are multiplied by objZeinh() where they meet drawing coordinates.
 * takeOverFromNeighbour chains these steps when a connected part changes.
 */
#include "nvkDbRohr.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "AcDbExtents.h"
#include "AcGeCylinder.h"
#include "AcGeInterval.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBezug.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDynDimSeam.h"
#include "nvkExtents.h"
#include "nvkFittingAttributes.h"
#include "nvkFittingCommon.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipeDisplay.h"
#include "nvkPipePcf.h"
#include "nvkPipeShared.h"
#include "nvkPipesModule.h"
#include "sformat.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbRohr)

namespace {

// Two thicknesses closer than this count as equal, and a thickness no larger than this counts as
// no insulation.
constexpr double kThicknessTol = 1e-10;

// A point whose coordinates are all the largest double: "no such point".
AcGePoint3d noPoint() { return AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX); }

}  // namespace

// --- Construction ---

nvkDbRohr::nvkDbRohr()
{
    // Both ends start with the same connection type until updateAnschlussData reads the real types
    // from the catalogue table.
    m_port0.setVerbindungsTyp(1);
    m_port1.setVerbindungsTyp(1);
    m_port0.setParent(this);
    m_port1.setParent(this);
}

nvkDbRohr::~nvkDbRohr() = default;

// --- Placement ---

int nvkDbRohr::setGeometry(const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& up)
{
    const AcGeVector3d v = end - start;
    // The checks come before the write access, so a refused placement leaves the pipe as it was.
    // An up vector along the run is refused because it gives no side direction for the port axes.
    if (up.isZeroLength() || v.isParallelTo(up)) return 0;
    const double z = objZeinh();
    const double length = v.length();
    // The minimum run is ten catalogue units with one unit of slack: at a scale of 1 a length of
    // 9.5 passes and 8.9 is refused.
    if (length < 10.0 * z && std::fabs(length - 10.0 * z) > z) return 0;
    // This keeps only the part of up that is square to the run. With v = (1,0,0) and up = (1,0,1),
    // v x up is (0,-1,0), and crossing that with v gives (0,0,1).
    const AcGeVector3d y = v.crossProduct(up).crossProduct(v).normal();
    if (y.isZeroLength()) return 0;
    assertWriteEnabled();
    recordGraphicsModified(true);
    // Port 1 gets the negated x axis, so that at both ends x cross y points out of the pipe, away
    // from its middle.
    const AcGeVector3d x = v.crossProduct(y).normal();
    m_port0.setPosition(start);
    m_port0.setCoords(x, y);
    m_port1.setPosition(end);
    m_port1.setCoords(-x, y);
    recomputeGeometry();
    return 1;
}

int nvkDbRohr::setDimensions(const AcDbObjectId& rowId)
{
    if (rowId == getPartRecId()) return 1;
    assertWriteEnabled();
    recordGraphicsModified(true);
    setCatalogueRow(rowId);
    // Seen along its axis the pipe shows a shadow block; it is loaded now rather than while
    // drawing (see loadShadowPipeBlocks).
    if (!rowId.isNull()) loadShadowPipeBlocks(rowId.database());
    // The order matters: this call sets m_radius from the new row, and the recompute needs it for
    // the reference offset and the cylinder.
    updateAnschlussData();
    recomputeGeometry();
    return 1;
}

void nvkDbRohr::setSwitchedRecordUsage(int flag)
{
    if (flag == getSwitchedRecordUsage()) return;
    // The base class stores the flag. It must be stored before updateAnschlussData runs, since
    // that reads it to decide which end gets which connection type.
    nvkDbPipeBaseObject::setSwitchedRecordUsage(flag);
    if (!getPartRecId().isNull()) {
        updateAnschlussData();
        recomputeGeometry();
    }
}

Acad::ErrorStatus nvkDbRohr::setIsostaerke(double thickness)
{
    // A thickness beyond any insulation would be saved and then refused by the reader: the
    // part would be lost on reopening.
    if (!isInsulationThickness(thickness)) return Acad::eInvalidInput;
    if (std::fabs(thickness - m_isostaerke) <= kThicknessTol) return Acad::eOk;
    assertWriteEnabled();
    recordGraphicsModified(true);
    m_isostaerke = thickness;
    // The insulation meshes are kept under a key without the thickness.
    resetAllGeoCaches();
    return Acad::eOk;
}

double nvkDbRohr::isostaerke() const
{
    assertReadEnabled();
    return m_isostaerke;
}

double nvkDbRohr::durchmesser() const { return nvkPipeDurchmesser(m_port0); }

// The radius is in catalogue units, as is the insulation thickness; callers multiply by objZeinh()
// to get drawing units.
double nvkDbRohr::radius() const { return m_radius; }

double nvkDbRohr::dn() const { return nvkFittingDn(this); }

double nvkDbRohr::wandstaerke() const
{
    nvkDbRohrDataDictRecord* row = nullptr;
    // Without a row, or with one that cannot be opened, the wall thickness is reported as 0.0, so
    // a caller that divides by it or subtracts it has to expect zero.
    if (getPartRecId().isNull() || acdbOpenObject(row, getPartRecId(), AcDb::kForRead) != Acad::eOk) return 0.0;
    const double wall = row->getWandstaerke();
    row->close();
    return wall;
}

double nvkDbRohr::length(bool) const { return length(); }

double nvkDbRohr::length() const
{
    const double z = objZeinh();
    // The drawing distance is turned back into catalogue units: 2.5 drawing units at a scale of
    // 0.001 give 2500. A scale that is zero or negative is treated as 1 to avoid dividing by it.
    return startPoint().distanceTo(endPoint()) / (z > 0.0 ? z : 1.0);
}

const AcGeVector3d& nvkDbRohr::richtVec() const { return m_richtVec; }

AcGePoint3d nvkDbRohr::midpoint() const { return nvkPipeChordMidpoint(startPoint(), endPoint()); }

AcGePoint3d nvkDbRohr::startPoint() const { return m_port0.getPosition(); }

AcGePoint3d nvkDbRohr::endPoint() const { return m_port1.getPosition(); }

AcGeVector3d nvkDbRohr::normal() const { return m_normal; }

// Moves one end and holds the other. The present normal is handed to setGeometry as the up vector,
// so the pipe keeps its turn about the axis as far as the new direction allows; a new run parallel
// to that normal is therefore refused. A point equal to the present one counts as success without
// any change.
int nvkDbRohr::moveStartPoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(startPoint())) return 1;
    const AcGePoint3d end = endPoint();
    if (point.distanceTo(end) < 10.0 * objZeinh()) return 0;
    if ((end - point).isParallelTo(m_normal)) return 0;
    return setGeometry(point, end, m_normal);
}

int nvkDbRohr::moveEndPoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(endPoint())) return 1;
    const AcGePoint3d start = startPoint();
    const double distance = point.distanceTo(start);
    const double minimum = 10.0 * objZeinh();
    // The small tolerance lets a pipe of exactly the minimum length through when rounding leaves
    // the distance a hair short, such as 9.99999999999 at a scale of 1.
    if (distance < minimum && std::fabs(distance - minimum) > 1e-10) return 0;
    if ((point - start).isParallelTo(m_normal)) return 0;
    return setGeometry(start, point, m_normal);
}

// --- Geometry ---

void nvkDbRohr::recomputeGeometry()
{
    // Cached meshes belong to the old ports and radius, so they are dropped before anything is
    // derived anew.
    resetAllGeoCaches();
    const double z = objZeinh();
    // Direction and normal are taken from the ports first, because the reference offset, the fixed
    // length and the cylinder below all build on them.
    m_richtVec = (m_port1.getPosition() - m_port0.getPosition()).normal();
    m_normal = m_port0.getYVec();
    // The reference edge lies on the outside of the insulation, so the thickness is part of the
    // distance: radius 50 and thickness 30 at a scale of 0.001 give 0.08 drawing units.
    m_bezugOffset = nvkBezug::calcBezugVec(getBezugType(), m_normal, -m_richtVec, (m_radius + m_isostaerke) * z);
    if (database()) {
        const double fixed = nvkPipeRowFixedLength(getPartRecId());
        // A row with a fixed length overrides the end point that was asked for. Port 0 stays and
        // port 1 moves along the run: a length of 500 at a scale of 0.001 puts it 0.5 from the
        // start. Code that sets the end must read endPoint() again afterwards.
        if (fixed > 0.0) m_port1.setPosition(m_port0.getPosition() + m_richtVec * (fixed * z));
    }
    m_cylinderHolder.reset();
    // The cylinder needs an axis even while both ports still lie on the same point, hence the
    // stand-by Z axis.
    AcGeCylinder cylinder(m_radius * z, m_port0.getPosition(), m_richtVec.isZeroLength() ? AcGeVector3d::kZAxis : m_richtVec);
    // The height is measured from the ports again, as the fixed length above may just have moved
    // port 1.
    cylinder.setHeight(AcGeInterval(0.0, m_port0.getPosition().distanceTo(m_port1.getPosition())));
    m_cylinderHolder.addSurface(cylinder);
    m_cylinderHolder.setValid(true);
}

void nvkDbRohr::updateAnschlussData()
{
    // The ports are filled from two sources: the table gives pressures and connection types, the
    // row gives sizes and descriptions. If one of them is missing or cannot be opened, the values
    // it would have supplied keep their former state.
    const bool switched = getSwitchedRecordUsage() != 0;
    nvkDbPipeBaseDataDict* table = nullptr;
    if (!getPartDictId().isNull() && acdbOpenObject(table, getPartDictId(), AcDb::kForRead) == Acad::eOk) {
        const int typeA = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA);
        const int typeE = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE);
        for (NvkAnschluss* port : {&m_port0, &m_port1}) {
            port->data().setMinPn(table->minPressure());
            port->data().setPn(table->maxPressure());
        }
        // A switched row is one laid the other way round, so the type of table end A goes to port
        // 1 and that of end E to port 0.
        m_port0.setVerbindungsTyp(switched ? typeE : typeA);
        m_port1.setVerbindungsTyp(switched ? typeA : typeE);
        table->close();
    }
    nvkDbRohrDataDictRecord* row = nullptr;
    if (!getPartRecId().isNull() && acdbOpenObject(row, getPartRecId(), AcDb::kForRead) == Acad::eOk) {
        for (NvkAnschluss* port : {&m_port0, &m_port1}) {
            port->data().setDn(row->getDimValue1());
            port->data().setDurchmesser(row->durchmesser);
        }
        // The port descriptions follow the port numbers, also for a switched row.
        m_port0.data().setDimensionBezeichnung(row->getAnsDesc(0));
        m_port1.data().setDimensionBezeichnung(row->getAnsDesc(1));
        // The radius is kept unscaled: a diameter of 114.3 gives 57.15.
        m_radius = row->durchmesser * 0.5;
        row->close();
    }
}

Acad::ErrorStatus nvkDbRohr::audit(AcDbAuditInfo* auditInfo)
{
    const Acad::ErrorStatus status = nvkDbPipeBaseObject::audit(auditInfo);
    // A repair by the base class may have touched what the ports and the derived geometry rest on,
    // so both are built again; with any other status they are left alone.
    if (status == Acad::eFixedAllErrors) {
        assertWriteEnabled();
        updateAnschlussData();
        recomputeGeometry();
    }
    return status;
}

// --- Row change, insulation, reference edge ---

void nvkDbRohr::translateBy(const AcGeVector3d& offset) { subTransformBy(AcGeMatrix3d::translation(offset)); }

// Swaps the catalogue row while the reference point at mid-run stays put. The point is measured
// before and after the change, and the pipe is shifted by the difference. If the offset grows from
// (0,0,-0.05) to (0,0,-0.08), the axis rises by 0.03. A fixed-length row also moves the midpoint,
// and the same shift makes up for that.
int nvkDbRohr::changeRowKeepingPosition(const AcDbObjectId& rowId)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const AcGePoint3d before = bezugPointAtMidpoint();
    if (!setDimensions(rowId)) return 0;
    translateBy(before - bezugPointAtMidpoint());
    return 1;
}

Acad::ErrorStatus nvkDbRohr::changePartRecord(AcDbObjectId rowId, bool keepReferencePoint)
{
    if (keepReferencePoint) {
        changeRowKeepingPosition(rowId);
    } else {
        setDimensions(rowId);
    }
    return Acad::eOk;
}

int nvkDbRohr::applyIsostaerke(double& thickness)
{
    // A thickness beyond any insulation (typed at the grip: 1e11, inf, nan) would move the pipe
    // beyond what its reader takes back, and the pipe would be lost on the next save.
    if (!isInsulationThickness(thickness)) return 0;
    if (std::fabs(m_isostaerke - thickness) <= kThicknessTol) return 1;
    assertWriteEnabled();
    recordGraphicsModified(true);
    // This must be measured before the thickness changes, since the offset contains the thickness.
    // The shift at the end then moves the axis and leaves the reference edge in place.
    const AcGePoint3d before = bezugPointAtMidpoint();
    m_isostaerke = thickness;
    recomputeGeometry();
    translateBy(before - bezugPointAtMidpoint());
    return 1;
}

// The pipe has one insulation along its whole run, so the port index is ignored and both ends give
// the same answer.
int nvkDbRohr::getIsoData(int, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const
{
    isoRecId = getIsoDictRecId();
    thickness = m_isostaerke;
    description = getIsoDescription();
    return 1;
}

bool nvkDbRohr::hasInsulationToDraw() const
{
    // Both a thickness and an insulation record are needed; a thickness alone is neither counted
    // in the extents nor reported here as something to draw.
    return std::fabs(m_isostaerke) > kThicknessTol && !getIsoDictRecId().isNull();
}

int nvkDbRohr::setBezugAt(int portIndex, int type)
{
    // The stored type is the one seen from port 0. A type given at port 1 is seen from the
    // opposite direction and is mirrored first, so that the comparison with the stored one holds.
    if (portIndex == 1) type = nvkBezug::spiegelbild(type);
    if (type == getBezugType()) return 1;
    assertWriteEnabled();
    recordGraphicsModified(true);
    setBezugType(type);
    recomputeGeometry();
    return 1;
}

int nvkDbRohr::getBezugTypeAt(int portIndex) const { return nvkPipeBezugTypeAt(getBezugType(), portIndex); }

AcGeVector3d nvkDbRohr::bezugOffsetAt(int portIndex) const
{
    // The offset is the same at both ends because the run is straight; indexes of cut-outs get a
    // zero vector.
    return portIndex == 0 || portIndex == 1 ? m_bezugOffset : AcGeVector3d(0.0, 0.0, 0.0);
}

AcGePoint3d nvkDbRohr::bezugPointAt(int portIndex) const
{
    // Only the two pipe ends have a reference point. For other indexes the caller gets the point
    // made of largest doubles and must test for it before calculating with it.
    if (portIndex == 0) return m_port0.getPosition() + m_bezugOffset;
    if (portIndex == 1) return m_port1.getPosition() + m_bezugOffset;
    return noPoint();
}

AcGePoint3d nvkDbRohr::bezugPointAtMidpoint() const { return midpoint() + m_bezugOffset; }

// --- Ports ---

int nvkDbRohr::anschlussAnzahl(bool mitAusschnitten) const { return nvkPipePortCount(*this, mitAusschnitten); }

NvkAnschluss* nvkDbRohr::getAnschluss(int index)
{
    return nvkPipePortAt(*this, m_port0, m_port1, index);
}

const NvkAnschluss* nvkDbRohr::getAnschluss(int index) const
{
    return const_cast<nvkDbRohr*>(this)->getAnschluss(index);
}

int nvkDbRohr::isCatalogRecordCondition() const { return nvkPipeRowHasFixedLength(getPartRecId()); }

bool nvkDbRohr::startJoinsCutOut() const { return nvkPipeEndJoinsCutOut(m_port0); }

bool nvkDbRohr::endJoinsCutOut() const { return nvkPipeEndJoinsCutOut(m_port1); }

double nvkDbRohr::getMuffenTiefeAt(int portIndex) const
{
    return nvkPipeMuffenTiefeAt(getPartRecId(), getSwitchedRecordUsage() != 0, portIndex);
}

int nvkDbRohr::getGeoCaches(std::vector<nvkGeoCache*>& caches) const
{
    caches.clear();
    // The cylinder is handed out as a writable pointer from a const method, and it remains owned
    // by the pipe, so the caller must not delete it.
    caches.push_back(const_cast<nvkGeoCache*>(&m_cylinderHolder));
    return 1;
}

// --- Dimensions ---

bool nvkDbRohr::getLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& cursorSide,
                                   bool flag) const
{
    const double z = objZeinh();
    // The vector lies square to both the view and the run, and points across the pipe on the
    // screen. Scaled by the radius below, it moves the dimension points from the axis to the
    // pipe's outline.
    AcGeVector3d n = viewDir.crossProduct(m_richtVec).normal();
    const double a = m_radius * z;
    AcGePoint3d first, second;
    if (CDynDimUtil::isVectorOnCorrectDimSide(viewDir.crossProduct(m_richtVec), viewDir, cursorSide)) {
        first = endPoint() + n * a;
        second = startPoint() + n * a;
    } else {
        // Changing the side turns the vector round and exchanges the two points as well, so the
        // order of the points relative to the side remains the same.
        n.negate();
        first = startPoint() + n * a;
        second = endPoint() + n * a;
    }
    // The dimension is newly allocated and passes to the caller through the pointer reference.
    dim = new CNvkAlignedDim(first, second, n, flag, CDynDimUtil::createMillimeterDimText(first, second, z), 0);
    return true;
}

bool nvkDbRohr::getAxisLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir,
                                       const AcGeVector3d& cursorSide, bool flag) const
{
    AcGePoint3d a = nextAxisPointToAnschluss(0);
    AcGePoint3d b = nextAxisPointToAnschluss(1);
    // If both axis points coincide with the pipe ends, this dimension would only repeat the plain
    // length, so none is made and dim stays untouched.
    if (a.isEqualTo(startPoint()) && b.isEqualTo(endPoint())) return false;
    const double z = objZeinh();
    AcGeVector3d n = viewDir.crossProduct(m_richtVec).normal();
    if (!CDynDimUtil::isVectorOnCorrectDimSide(viewDir.crossProduct(m_richtVec), viewDir, cursorSide)) {
        n.negate();
        std::swap(a, b);
    }
    a += n * (m_radius * z);
    b += n * (m_radius * z);
    dim = new CNvkAlignedDim(a, b, n, flag, CDynDimUtil::createMillimeterDimText(a, b, z), 0);
    return true;
}

bool nvkDbRohr::getInstallationPlanDimensions(std::vector<CNvkAlignedDim*>& dims, std::vector<CNvkAlignedDim*>,
                                              const AcGeVector3d& viewDir, const AcGeVector3d& cursorSide,
                                              int flags) const
{
    // For a unit view direction, a run within about 45 degrees of the line of sight is too
    // foreshortened to dimension.
    if (std::fabs(m_richtVec.dotProduct(viewDir)) > 0.7) return false;
    const bool axisMode = (flags & 1) != 0;
    const AcGePoint3d start = startPoint();
    const AcGePoint3d end = endPoint();
    const AcGePoint3d axis0 = nextAxisPointToAnschluss(0);
    const AcGePoint3d axis1 = nextAxisPointToAnschluss(1);
    if (axisMode && axis0.isEqualTo(start) && axis1.isEqualTo(end)) return false;
    const AcGePoint3d first = axisMode ? axis0 : start;
    const AcGePoint3d last = axisMode ? axis1 : end;
    const double z = objZeinh();

    std::vector<AcGePoint3d> middle;
    const AcGeLine3d line(start, end);
    for (int i = 0; i < ausschnittAnzahl(); ++i) {
        const NvkAnschluss* port = getAusschnitt(i);
        // Branch positions are dropped onto the pipe axis, so the partial lengths are measured
        // along the run and not out to the branch port.
        if (port && port->isConnected()) middle.push_back(line.closestPointTo(port->getPosition()));
    }
    // Sorting by distance from the first point puts the branches in order along the run, which the
    // chain of neighbouring points below depends on.
    std::stable_sort(middle.begin(), middle.end(), [&](const AcGePoint3d& p, const AcGePoint3d& q) {
        return first.distanceTo(p) < first.distanceTo(q);
    });
    std::vector<AcGePoint3d> points{first};
    std::vector<AcGePoint3d> kept;
    for (const AcGePoint3d& p : middle) {
        bool near = false;
        // Branches within one catalogue unit of a kept one share its point, which avoids
        // dimensions of nearly zero length. At a scale of 1, branches at 100, 100.5 and 101.2
        // leave 100 and 101.2. The pipe ends are not part of this comparison.
        for (const AcGePoint3d& q : kept) near = near || p.distanceTo(q) <= z;
        if (near) continue;
        kept.push_back(p);
        points.push_back(p);
    }
    points.push_back(last);

    AcGeVector3d n = viewDir.crossProduct(m_richtVec).normal();
    if (CDynDimUtil::isVectorOnCorrectDimSide(viewDir.crossProduct(m_richtVec), viewDir, cursorSide)) {
        std::reverse(points.begin(), points.end());
    } else {
        n.negate();
    }
    const AcGeVector3d offset = n * (m_radius * z);
    // Each pair of neighbouring points gives one dimension: two kept branches make four points and
    // three dimensions. They are appended to dims, so entries already there remain.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const AcGePoint3d& p = points[i];
        const AcGePoint3d& q = points[i + 1];
        dims.push_back(new CNvkAlignedDim(q + offset, p + offset, n, 1, CDynDimUtil::createMillimeterDimText(p, q, z), 0));
    }
    return true;
}

// --- Take-over of a neighbour's change ---

const NvkAnschluss* nvkDbRohr::neighbourPort(const nvkDbConnectedObject* other,
                                             const NvkAnschlussBauteilData* data) const
{
    if (!other) return nullptr;
    const int count = other->anschlussAnzahl(true);
    // The port is first looked up by the address of its data, so a copy of the data will not
    // match. Only then is the port sought that names this pipe as its partner.
    if (data) {
        for (int i = 0; i < count; ++i) {
            const NvkAnschluss* port = other->getAnschluss(i);
            if (port && &port->data() == data) return port;
        }
    }
    const AcDbObjectId self = objectId();
    // A pipe not yet in a database has a null id, which could match the empty partner id of an
    // unconnected port.
    if (self.isNull()) return nullptr;
    for (int i = 0; i < count; ++i) {
        const NvkAnschluss* port = other->getAnschluss(i);
        if (port && port->getConBauteilId() == self) return port;
    }
    return nullptr;
}

int nvkDbRohr::takeOverFromNeighbour(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                     const NvkAnschlussBauteilData* otherPortData, std::wstring& message)
{
    // Table, row and connection types are settled in local variables first. The reference type,
    // row, insulation and position of the pipe follow only once a row has been found.
    assertWriteEnabled();
    recordGraphicsModified(true);
    const NvkAnschluss* otherPort = neighbourPort(other, otherPortData);
    int otherIndex = -1;
    for (int i = 0; otherPort && i < other->anschlussAnzahl(true); ++i) {
        if (other->getAnschluss(i) == otherPort) otherIndex = i;
    }
    // The port data may come without its port (a part not yet connected).
    const NvkAnschlussBauteilData noData;
    const NvkAnschlussBauteilData& data = otherPortData ? *otherPortData : noData;

    double pressure = 0.0, nominalPressure = 0.0;
    AcDbObjectId tableId;
    if (!findDataDictForChange(flags, other, data, message, pressure, nominalPressure, tableId)) return 0;

    // If the dimension is not among the changes, the pipe looks for its own size in the table that
    // was found.
    const double wantedDn = flags.dimension && otherPortData ? otherPortData->getDn() : getDimValue1();
    nvkDbPipeBaseDataDict* table = nullptr;
    if (tableId.isNull() || acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) {
        message = sformat(nvkPipesTranslate(L"Keine Rohrleitung mit passender Dimension (DN %.0f) vorhanden.").c_str(),
                             wantedDn);
        return 0;
    }
    AcDbObjectId rowId = table->getAt(wantedDn);
    // This is the number of the pipe's own port that faces the neighbour, or -1 if no port was
    // found; the steps that concern one end are skipped then.
    const int k = otherPort ? otherPort->getConAnsNr() : -1;
    int newSwitched = getSwitchedRecordUsage();
    if (rowId.isNull()) {
        message = sformat(nvkPipesTranslate(L"Keine Rohrleitung mit passender Dimension (DN %.0f) vorhanden.").c_str(),
                             wantedDn);
    } else if (otherPortData && (k == 0 || k == 1)) {
        const int typeA = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA);
        const int typeE = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE);
        const bool switched = newSwitched != 0;
        // Works out which table end meets the neighbour, matching the exchange in
        // updateAnschlussData: port 0 unswitched and port 1 switched both give end A.
        const bool aEnd = (k == 0) != switched;
        const int typeHere = aEnd ? typeA : typeE;
        const int typeThere = aEnd ? typeE : typeA;
        const int otherType = otherPortData->getVerbindungsTyp();
        // If the facing end does not fit but the other one does, turning the row round solves it.
        // If neither fits, the row id is cleared, which serves as the sign of failure once the
        // table has been closed.
        if (!NvkAnschlussBauteilData::fitsVerbindungstyp(typeHere, otherType)) {
            if (NvkAnschlussBauteilData::fitsVerbindungstyp(typeThere, otherType)) {
                newSwitched = newSwitched ? 0 : 1;
            } else {
                message = nvkPipesTranslate(L"Verbindungstyp der Bauteile unpassend.");
                rowId = AcDbObjectId();
            }
        }
    }
    table->close();
    if (rowId.isNull()) return 0;

    // The neighbour's reference type is translated into the axes of the own port. This happens
    // before the row change, so that the row change holds the new edge in place and not the former
    // one.
    if (flags.bezug && other && otherPort && (k == 0 || k == 1)) {
        const NvkAnschluss& own = k == 0 ? m_port0 : m_port1;
        const int type = nvkBezug::translate(otherPort->getXVec(), otherPort->getYVec(), own.getXVec(), own.getYVec(),
                                             other->getBezugTypeAt(otherIndex));
        setBezugAt(k, type);
    }

    nvkDbPipeBaseObject::setSwitchedRecordUsage(newSwitched);
    changeRowKeepingPosition(rowId);
    setSystemDruckAt(0, pressure);

    if ((flags.isoDictRec || flags.isostaerke) && other) {
        double thickness = 0.0;
        AcDbObjectId isoRecId;
        std::wstring description;
        // The neighbour is held open by the caller: the look-up reads it in place.
        if (findIsoDataAmAnschluss(other, otherIndex, thickness, isoRecId, description)) {
            if (flags.isostaerke) {
                applyIsostaerke(thickness);
                setIsoDescription(description);
            }
            // A pipe without an insulation record takes the neighbour's even if only the thickness
            // changed, because hasInsulationToDraw needs both.
            if (flags.isoDictRec || getIsoDictRecId().isNull()) setIsoDictRecId(other->getIsoDictRecId());
        }
    }

    if (k != 0 && k != 1) return 1;
    // The ends are read only now, since the row and insulation changes above may have shifted the
    // pipe.
    const AcGePoint3d joined = k == 0 ? startPoint() : endPoint();
    const AcGePoint3d far = k == 0 ? endPoint() : startPoint();
    const int follow = flags.position;
    if (follow != 0) {
        if (!flags.noStretch && otherPort) {
            const AcGePoint3d target = otherPort->getPosition();
            const AcGeTol& tol = NvkAnschluss::getTol();
            const bool onLine = AcGeLine3d(startPoint(), endPoint()).isOn(target, tol);
            // The line test also accepts points behind the far end, where stretching would turn
            // the pipe round. With far at 0 and joined at 1000, a target at 400 gives a positive
            // product and passes, while one at -50 gives a negative product and does not.
            const bool onRay = (target - far).dotProduct(joined - far) >= 0.0;
            if (onLine && onRay) {
                // A refused move leaves the pipe where it was: the take-over says so.
                return k == 0 ? moveStartPoint(target) : moveEndPoint(target);
            }
        }
        // When stretching is not possible, the value 1 lets the whole pipe move to the neighbour's
        // port at its present length. Other non-zero values report 0, although row and insulation
        // have already been taken over.
        if (follow == 1) {
            if (otherPort) translateBy(otherPort->getPosition() - joined);
            return 1;
        }
        return 0;
    }
    if (!otherPort) return 1;
    // Without a position change the pipe only shifts sideways, until its joined end lies on the
    // axis through the neighbour's port. Its distance along that axis is kept.
    const AcGeLine3d axis(otherPort->getPosition(), otherPort->getNormal());
    translateBy(axis.closestPointTo(joined) - joined);
    return 1;
}

// --- Transform and extents ---

NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(nvkDbRohr)

void nvkDbRohr::saveAs(AcGiWorldDraw* mode, int) { nvkFittingSaveAs(this, mode); }

Acad::ErrorStatus nvkDbRohr::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // A mirroring matrix would reverse the handedness of the port axes, so the ports are not
    // transformed directly. The end points and the up vector are, and setGeometry builds fresh
    // axes from them.
    if (transform.det() < 0.0) {
        AcGePoint3d start = startPoint(), end = endPoint();
        AcGeVector3d up = m_normal;
        start.transformBy(transform);
        end.transformBy(transform);
        up.transformBy(transform);
        // The mirrored up vector and run give the mirror image's left on the other side: an
        // edge on the left (the wall the pipe runs along) must come out on the mirrored wall.
        setBezugType(nvkBezug::spiegelbild(getBezugType(), true));
        if (!setGeometry(start, end, up)) return Acad::eNotApplicable;
        // The branches stay on the mirrored axis instead of being purged later.
        for (int i = 0; i < ausschnittAnzahl(); ++i) {
            const_cast<NvkAnschluss*>(getAusschnitt(i))->doTransformBy(transform);
        }
        return Acad::eOk;
    }
    const double scale = transform.scale();
    // The scale factor goes into objZeinh() while the catalogue sizes stay as they are. Enlarging
    // by 2 doubles both the drawing distance and the unit, so length() gives the same value as
    // before.
    if (scale != 1.0 && scale > 0.0) setObjZeinh(objZeinh() * scale);
    m_port0.doTransformBy(transform);
    m_port1.doTransformBy(transform);
    for (int i = 0; i < ausschnittAnzahl(); ++i) const_cast<NvkAnschluss*>(getAusschnitt(i))->doTransformBy(transform);
    m_richtVec.transformBy(transform);
    // Direction and normal must remain unit vectors after scaling. The reference offset below is a
    // real distance and has to grow with the scale, so it is not normalised.
    m_richtVec.normalize();
    m_normal.transformBy(transform);
    m_normal.normalize();
    m_bezugOffset.transformBy(transform);
    m_cylinderHolder.transformBy(transform);
    double sum = 0.0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) sum += transform(r, c);
    }
    if (sum == 3.0) {
        transformAllGeoCaches(transform);
    } else {
        resetAllGeoCaches();
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbRohr::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*& copy) const
{
    copy = nullptr;
    return Acad::eOk;
}

// The half width covers the insulation only if it is drawn: diameter 100 with thickness 30 gives
// 80 catalogue units, or 50 without an insulation record. Both ends are widened by it along the
// port axes and around the section.
Acad::ErrorStatus nvkDbRohr::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    nvkBeginExtents(extents);
    // The insulation lies on the outer radius: its whole thickness counts, not half of it,
    // or zooming to the extents cuts the insulation.
    const double w = objZeinh() * (durchmesser() * 0.5 + (hasInsulationToDraw() ? m_isostaerke : 0.0));
    const AcGeVector3d x = m_port0.getXVec() * w;
    const AcGeVector3d y = m_port0.getYVec() * w;
    for (const AcGePoint3d& p : {startPoint(), endPoint()}) {
        extents.addPoint(p);
        extents.addPoint(p + x);
        extents.addPoint(p - x);
        extents.addPoint(p + y);
        extents.addPoint(p - y);
        // A pipe turned about its axis reaches beyond the points on its port axes.
        nvkAddSectionExtents(extents, p, m_richtVec, w);
    }
    return Acad::eOk;
}
