/*
 * Implements a flexible hose entity that runs between two ports and takes its dimensions from a
 * catalogue row. The ports hold the master positions and directions. Setters change ports or row,
 * then call recalcPath, which derives the stored directions and the cylinder again and drops
 * cached geometry, so a row must be read into the ports before that call. The curved run is fitted
 * on demand from the path points and port directions and kept until an input changes. Changes at a
 * joined neighbour enter through takeOverNeighbourChange, which picks a matching row and then
 * moves the hose. Lengths from the catalogue are multiplied by objZeinh() for drawing coordinates.
 */
#include "nvkDbFlexRohr.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>

#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGeCone.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "connectedObjectModifyFlags.h"
#include "NvkAnschlussBauteilData.h"
#include "nvkBezug.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDynDimSeam.h"
#include "nvkExtents.h"
#include "nvkFittingAttributes.h"
#include "nvkFittingCommon.h"
#include "nvkGeoCache.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipePcf.h"
#include "nvkPipeShared.h"
#include "nvkPipesModule.h"
#include "sformat.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbFlexRohr)

namespace {

constexpr double kTiny = 1e-10;
// Port indices 0 and 1 are the hose's own ends; cut-outs follow from index 2, which is why
// subTransformBy asks for kOwnPorts + i.
constexpr int kOwnPorts = 2;

// Marks "no such point" for bezugPointAt, since a point return value has no room for an error
// code.
AcGePoint3d farPoint() { return AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX); }

}  // namespace

// One fitted run and the inputs it was fitted for.
struct nvkDbFlexRohr::RunCacheEntry {
    // Everything from here down to maxFailures is the key that flexRun compares; run is the value
    // stored for it. A new input to the fit has to be added to both the key and the comparison, or
    // stale runs would be returned.
    nvkFlexPathSettings settings;
    std::vector<AcGePoint3d> points;
    AcGeVector3d startDirection;
    AcGeVector3d endDirection;
    int mode = 0;
    int maxFailures = 0;
    nvkFlexRun run;
};

nvkDbFlexRohr::nvkDbFlexRohr()
{
    // Type 1 is only the starting value; updateAnschlussData replaces it once the part table can
    // be opened.
    for (NvkAnschluss& port : m_ports) {
        port.setVerbindungsTyp(1);
        port.setParent(this);
    }
    // getGeoCaches hands out these pointers without a null test, so each holder is filled here and
    // stays filled for the life of the object.
    for (auto& holder : m_coneHolders) {
        holder = std::make_unique<nvkGeoCache>();
        holder->addSurface(AcGeCone());
    }
}

// Defaulted here and not in the header because m_runs owns RunCacheEntry objects through
// unique_ptr, and deleting them needs the complete type defined above.
nvkDbFlexRohr::~nvkDbFlexRohr() = default;

// --- Placement and setters ---

void nvkDbFlexRohr::setPortSystem(NvkAnschluss& port, const AcGeVector3d& direction)
{
    // Builds a right-handed frame whose x cross y is the given direction; the roll about that
    // direction is whatever perpVector yields. For direction (0,0,1) and x = (1,0,0), y = (1,0,0)
    // x (0,0,-1) = (0,1,0), and x cross y gives (0,0,1) again.
    const AcGeVector3d x = direction.perpVector().normal();
    const AcGeVector3d y = x.crossProduct(-direction).normal();
    port.setCoords(x, y);
}

int nvkDbFlexRohr::setGeometry(const AcGePoint3dArray& points, const AcGeVector3d& startDirection,
                               const AcGeVector3d& endDirection)
{
    // front() and back() below need at least one point. An empty array changes nothing but still
    // counts as success.
    if (points.isEmpty()) return 1;
    assertWriteEnabled();
    recordGraphicsModified(true);
    m_pathPoints.assign(points.begin(), points.end());
    m_ports[0].setPosition(m_pathPoints.front());
    setPortSystem(m_ports[0], startDirection);
    m_ports[1].setPosition(m_pathPoints.back());
    setPortSystem(m_ports[1], endDirection);
    // Comes after both ports have position and direction, because it reads them to derive the
    // stored vectors and, for a row of fixed length, may move the second port again.
    recalcPath();
    return 1;
}

int nvkDbFlexRohr::setDimensions(const AcDbObjectId& rowId)
{
    // Choosing the current row again does nothing, so no undo record is written. A caller that
    // changed something else the ports depend on, such as the switched flag, must call
    // updateAnschlussData itself.
    if (rowId == getPartRecId()) return 1;
    assertWriteEnabled();
    recordGraphicsModified(true);
    // The order matters: updateAnschlussData opens the row through getPartRecId, and recalcPath
    // then uses the radius that it has read.
    setCatalogueRow(rowId);
    updateAnschlussData();
    recalcPath();
    return 1;
}

int nvkDbFlexRohr::setAns1Richtung(const AcGeVector3d& direction)
{
    setPortSystem(m_ports[0], direction);
    recalcPath();
    return 1;
}

int nvkDbFlexRohr::setAns2Richtung(const AcGeVector3d& direction)
{
    setPortSystem(m_ports[1], direction);
    recalcPath();
    return 1;
}

void nvkDbFlexRohr::translateBy(const AcGeVector3d& offset)
{
    // Leaves early so that a correction of zero neither opens the object for writing nor records a
    // change.
    if (offset.isZeroLength()) return;
    subTransformBy(AcGeMatrix3d::translation(offset));
}

// Returns 0 for a thickness that isInsulationThickness rejects, and 1 both when the value is
// stored and when it differs from the current one by no more than kTiny. The reference point at
// the middle of the chord is taken before and after the recalculation, and the hose is shifted
// back by the difference.
int nvkDbFlexRohr::setFlexIsostaerke(double thickness)
{
    if (!isInsulationThickness(thickness)) return 0;
    if (std::fabs(thickness - m_isostaerke) <= kTiny) return 1;
    assertWriteEnabled();
    recordGraphicsModified(true);
    const AcGePoint3d before = bezugPointAtMidpoint();
    m_isostaerke = thickness;
    recalcPath();
    translateBy(before - bezugPointAtMidpoint());
    return 1;
}

// A row with a fixed length moves the second port and with it the chord's midpoint; the shift puts
// the midpoint back. With the start at 0, the end at 500 and a new fixed length of 600, the end
// goes to 600 and the midpoint from 250 to 300, so the hose moves by -50 and spans -50 to 550.
int nvkDbFlexRohr::changeRowKeepingPosition(const AcDbObjectId& rowId)
{
    const AcGePoint3d before = bezugPointAtMidpoint();
    setDimensions(rowId);
    translateBy(before - bezugPointAtMidpoint());
    return 1;
}

Acad::ErrorStatus nvkDbFlexRohr::changePartRecord(AcDbObjectId rowId, bool)
{
    changeRowKeepingPosition(rowId);
    return Acad::eOk;
}

// --- Getters ---

const AcGeVector3d& nvkDbFlexRohr::richtVecFirstAns() const { return m_startDirection; }
const AcGeVector3d& nvkDbFlexRohr::richtVecSecondAns() const { return m_endDirection; }
double nvkDbFlexRohr::isostaerke() const { return m_isostaerke; }
AcGePoint3d nvkDbFlexRohr::midpoint() const { return nvkPipeChordMidpoint(startPoint(), endPoint()); }
double nvkDbFlexRohr::durchmesser() const { return nvkPipeDurchmesser(m_ports[0]); }
double nvkDbFlexRohr::dn() const { return nvkFittingDn(this); }
// Needs both a thickness and an insulation record; a thickness alone does not widen the extents.
bool nvkDbFlexRohr::hasFlexInsulation() const { return std::fabs(m_isostaerke) > kTiny && !getIsoDictRecId().isNull(); }
AcGePoint3d nvkDbFlexRohr::startPoint() const { return m_ports[0].getPosition(); }
AcGePoint3d nvkDbFlexRohr::endPoint() const { return m_ports[1].getPosition(); }

AcGePoint3dArray nvkDbFlexRohr::getControlPoints() const
{
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : m_pathPoints) points.append(p);
    return points;
}

int nvkDbFlexRohr::setControlPoints(const AcGePoint3dArray& points)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    m_pathPoints.assign(points.begin(), points.end());
    // An empty list clears the path but leaves both ports where they are, as there is no first or
    // last point to take.
    if (!m_pathPoints.empty()) {
        m_ports[0].setPosition(m_pathPoints.front());
        m_ports[1].setPosition(m_pathPoints.back());
    }
    return 1;
}

AcGeVector3d nvkDbFlexRohr::firstAnsRichtung() const { return m_startDirection; }
AcGeVector3d nvkDbFlexRohr::secondAnsRichtung() const { return m_endDirection; }

void nvkDbFlexRohr::recalcPath()
{
    // Cached geometry was built from the old ports and radius, so it is dropped before anything is
    // derived again.
    resetAllGeoCaches();
    // These members are copies of the port normals. A port turned through setPortSystem shows up
    // in them only after this method has run.
    m_startDirection = m_ports[0].getNormal().normal();
    m_endDirection = m_ports[1].getNormal().normal();
    m_normal = m_ports[0].getYVec();
    // Outside a database the row is not looked up, and the end port keeps the position it was
    // given.
    if (database()) {
        const double fixed = nvkPipeRowFixedLength(getPartRecId());
        if (fixed > 0.0) {
            // A hose of fixed length ends that far into it (the start direction points out of it).
            m_ports[1].setPosition(m_ports[0].getPosition() - m_startDirection * fixed);
        }
    }
    // m_radius is in catalogue units and the cylinder in drawing units, hence the factor. m_radius
    // must already belong to the current row.
    m_cylinder.set(m_radius * objZeinh(), startPoint(), m_startDirection);
}

// Copies pressures and connection types from the part table, and sizes and bend radii from the
// row. The two are opened separately: if one fails, its values stay as they were and the other is
// still tried. Callers follow up with recalcPath when the radius or a fixed length may have
// changed.
void nvkDbFlexRohr::updateAnschlussData()
{
    {
        // The enclosing block ends the pointer's life, so the table is closed before the row is
        // opened.
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(getPartDictId(), AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) {
            for (NvkAnschluss& port : m_ports) {
                port.data().setMinPn(table->minPressure());
                port.data().setPn(table->maxPressure());
            }
            const bool switched = getSwitchedRecordUsage() != 0;
            const int typeA = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA);
            const int typeE = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE);
            // Switched usage means the part is fitted the other way round, so port 0 takes the
            // type of side E and port 1 that of side A.
            m_ports[0].setVerbindungsTyp(switched ? typeE : typeA);
            m_ports[1].setVerbindungsTyp(switched ? typeA : typeE);
        }
    }
    AcDbObjectPointer<nvkDbRohrDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return;
    for (int i = 0; i < kOwnPorts; ++i) {
        m_ports[i].data().setDn(row->dn);
        m_ports[i].data().setDurchmesser(row->durchmesser);
        m_ports[i].data().setDimensionBezeichnung(row->getAnsDesc(i));
    }
    m_radius = row->durchmesser * 0.5;
    m_standardBendRadius = row->flexWert1;
    m_minimumBendRadius = row->flexWert2;
}

// --- The fitted run ---

nvkFlexPathSettings nvkDbFlexRohr::pathSettings(double pipeRadiusDefault) const
{
    nvkFlexPathSettings settings;
    // The caller's default radius survives only if the row cannot be opened; the bend values then
    // keep the defaults of nvkFlexPathSettings.
    settings.pipeRadius = pipeRadiusDefault;
    AcDbObjectPointer<nvkDbRohrDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (row.openStatus() == Acad::eOk) {
        settings.bendRadius = row->flexWert1;
        settings.minimumBendRadius = row->flexWert2;
        settings.upperBendLimit = row->flexWert3;
        settings.pipeRadius = row->durchmesser * 0.5;
    }
    return settings;
}

// Returns a stored run if every input matches, otherwise fits a new one and replaces the entry
// with the same mode and attempt limit. The reference points into an entry owned by m_runs: it
// survives calls with another mode or limit, but a later call with the same pair and different
// inputs destroys it, so it should not be held across such calls.
const nvkFlexRun& nvkDbFlexRohr::flexRun(const nvkFlexPathSettings& settings, const std::vector<AcGePoint3d>& points,
                                         int mode, int maxFailures) const
{
    // Read from the ports and not from m_startDirection and m_endDirection, so a turned port is
    // noticed even before recalcPath has copied its normal.
    const AcGeVector3d startDirection = m_ports[0].getNormal().normal();
    const AcGeVector3d endDirection = m_ports[1].getNormal().normal();
    auto same = [&](const RunCacheEntry& entry) {
        if (entry.mode != mode || entry.maxFailures != maxFailures || !entry.settings.sameInputs(settings)) return false;
        // Compared exactly, without tolerance: the smallest shift of an input leads to a new fit,
        // and a run is never reused for inputs that are merely close.
        if (entry.startDirection.x != startDirection.x || entry.startDirection.y != startDirection.y ||
            entry.startDirection.z != startDirection.z || entry.endDirection.x != endDirection.x ||
            entry.endDirection.y != endDirection.y || entry.endDirection.z != endDirection.z) {
            return false;
        }
        if (entry.points.size() != points.size()) return false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const AcGePoint3d& a = entry.points[i];
            const AcGePoint3d& b = points[i];
            if (a.x != b.x || a.y != b.y || a.z != b.z) return false;
        }
        return true;
    };
    for (const auto& entry : m_runs) {
        if (same(*entry)) return entry->run;
    }
    // One run per mode and attempt limit is kept: the views and the length each ask with their own.
    m_runs.erase(std::remove_if(m_runs.begin(), m_runs.end(),
                                [&](const auto& entry) { return entry->mode == mode && entry->maxFailures == maxFailures; }),
                 m_runs.end());
    auto entry = std::make_unique<RunCacheEntry>();
    entry->settings = settings;
    entry->points = points;
    entry->startDirection = startDirection;
    entry->endDirection = endDirection;
    entry->mode = mode;
    entry->maxFailures = maxFailures;
    entry->run = runFlexFit(settings, points, startDirection, endDirection, mode, maxFailures);
    // The vector holds pointers, so growing it moves only those; references to runs of other
    // entries stay valid.
    m_runs.push_back(std::move(entry));
    return m_runs.back()->run;
}

double nvkDbFlexRohr::flexPathLength() const
{
    // Uses its own mode and attempt limit, so asking for the length does not push out runs kept
    // for other modes.
    const nvkFlexRun& run = flexRun(pathSettings(), m_pathPoints, kFlexFitLength, kFlexLengthAttempts);
    return flexRunLength(run);
}

// --- Pipe-base slots ---

int nvkDbFlexRohr::applyIsostaerke(double& thickness) { return setFlexIsostaerke(thickness); }

int nvkDbFlexRohr::getIsoData(int, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const
{
    isoRecId = getIsoDictRecId();
    thickness = m_isostaerke;
    description = getIsoDescription();
    return 1;
}

int nvkDbFlexRohr::getGeoCaches(std::vector<nvkGeoCache*>& caches) const
{
    // Appends to the caller's list without clearing it. The pointers are borrowed: m_coneHolders
    // keeps ownership, and they must not be deleted or outlive the hose.
    for (const auto& holder : m_coneHolders) caches.push_back(holder.get());
    return 1;
}

double nvkDbFlexRohr::getMuffenTiefeAt(int portIndex) const
{
    return nvkPipeMuffenTiefeAt(getPartRecId(), getSwitchedRecordUsage() != 0, portIndex);
}

// --- Ports ---

int nvkDbFlexRohr::anschlussAnzahl(bool mitAusschnitten) const { return nvkPipePortCount(*this, mitAusschnitten); }

NvkAnschluss* nvkDbFlexRohr::getAnschluss(int index) { return nvkPipePortAt(*this, m_ports[0], m_ports[1], index); }

const NvkAnschluss* nvkDbFlexRohr::getAnschluss(int index) const
{
    // The non-const overload does the lookup for both; the result is handed on as const, so the
    // cast does not give the caller write access.
    return const_cast<nvkDbFlexRohr*>(this)->getAnschluss(index);
}

int nvkDbFlexRohr::isCatalogRecordCondition() const { return nvkPipeRowHasFixedLength(getPartRecId()); }

int nvkDbFlexRohr::moveStartPoint(const AcGePoint3d& point)
{
    // Staying in place is accepted before the length test, so a hose that is already shorter than
    // the minimum can still keep its end.
    if (point.isEqualTo(startPoint())) return 1;
    if (point.distanceTo(endPoint()) < nvkDbConnectedObject::kMinLengthInUnits * objZeinh()) return 0;
    return (endPoint() - point).isParallelTo(m_normal) ? 0 : 1;
}

int nvkDbFlexRohr::moveEndPoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(endPoint())) return 1;
    const double distance = point.distanceTo(startPoint());
    const double least = nvkDbConnectedObject::kMinLengthInUnits * objZeinh();
    // The kTiny term lets a length pass that falls short of the minimum only by rounding.
    if (distance < least && std::fabs(distance - least) > kTiny) return 0;
    return (point - startPoint()).isCodirectionalTo(m_normal) ? 0 : 1;
}

int nvkDbFlexRohr::getBezugTypeAt(int index) const { return nvkPipeBezugTypeAt(getBezugType(), index); }

int nvkDbFlexRohr::setBezugTypeAt(int index, int type)
{
    // One type is stored for the whole hose, as seen from port 0. Port 1 looks at it from the
    // opposite side, so its type is mirrored before it is compared and stored.
    if (index == 1) type = nvkBezug::spiegelbild(type);
    if (type == getBezugType()) return 1;
    assertWriteEnabled();
    recordGraphicsModified(true);
    setBezugType(type);
    recalcPath();
    return 1;
}

AcGeVector3d nvkDbFlexRohr::bezugOffsetAt(int index) const
{
    return index >= 0 && index < kOwnPorts ? m_referenceOffset : AcGeVector3d();
}

AcGePoint3d nvkDbFlexRohr::bezugPointAt(int index) const
{
    // Callers must check the index or recognise the DBL_MAX point; bezugOffsetAt answers a bad
    // index with a zero vector instead.
    if (index < 0 || index >= kOwnPorts) return farPoint();
    return m_ports[index].getPosition() + m_referenceOffset;
}

AcGePoint3d nvkDbFlexRohr::bezugPointAtMidpoint() const { return midpoint() + m_referenceOffset; }

// --- Entity operations ---

NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(nvkDbFlexRohr)

void nvkDbFlexRohr::saveAs(AcGiWorldDraw* mode, int) { nvkFittingSaveAs(this, mode); }

Acad::ErrorStatus nvkDbFlexRohr::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const double scale = transform.scale();
    // The catalogue values are not scaled themselves. Changing the unit factor carries the scale
    // to everything computed as value times objZeinh(), such as the radius and the insulation.
    if (scale != 1.0) setObjZeinh(objZeinh() * scale);
    for (NvkAnschluss& port : m_ports) port.doTransformBy(transform);
    for (AcGePoint3d& point : m_pathPoints) point.transformBy(transform);
    // Cut-outs are ports beyond the hose's own two and must move along with it; an index without a
    // port is skipped.
    for (int i = 0; i < ausschnittAnzahl(); ++i) {
        if (NvkAnschluss* port = getAnschluss(kOwnPorts + i)) port->doTransformBy(transform);
    }
    m_startDirection.transformBy(transform);
    // Scaling would stretch the direction vectors, so they are brought back to unit length.
    // m_referenceOffset is a real distance and keeps its scaled length.
    m_startDirection = m_startDirection.normal();
    m_endDirection.transformBy(transform);
    m_endDirection = m_endDirection.normal();
    m_normal.transformBy(transform);
    m_normal = m_normal.normal();
    m_referenceOffset.transformBy(transform);
    m_cylinder.transformBy(transform);
    // The sum covers all nine entries of the rotation and scale part, not just the diagonal. A
    // pure translation gives exactly 3, and the caches are moved along. A uniform scale of 2 gives
    // 6 and a quarter turn about z gives 0 - 1 + 1 + 0 + 1 = 1, so the caches are dropped and
    // built anew.
    double diagonalSum = 0.0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) diagonalSum += transform(row, col);
    }
    if (diagonalSum != 3.0) resetAllGeoCaches();
    else transformAllGeoCaches(transform);
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbFlexRohr::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*& copy) const
{
    copy = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbFlexRohr::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    nvkBeginExtents(extents);
    // The insulation lies on the outer radius: its whole thickness counts, not half of it.
    const double halfWidth = objZeinh() * (durchmesser() * 0.5 + (hasFlexInsulation() ? m_isostaerke : 0.0));
    const AcGeVector3d x = m_ports[0].getXVec() * halfWidth;
    const AcGeVector3d y = m_ports[0].getYVec() * halfWidth;
    for (const AcGePoint3d& p : {startPoint(), endPoint()}) {
        extents.addPoint(p);
        extents.addPoint(p + x);
        extents.addPoint(p - x);
        extents.addPoint(p + y);
        extents.addPoint(p - y);
    }
    // Each end section whole, across its own port's direction, whatever way the hose is turned.
    nvkAddSectionExtents(extents, startPoint(), m_ports[0].getNormal(), halfWidth);
    nvkAddSectionExtents(extents, endPoint(), m_ports[1].getNormal(), halfWidth);
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbFlexRohr::audit(AcDbAuditInfo* auditInfo)
{
    const Acad::ErrorStatus status = nvkDbPipeBaseObject::audit(auditInfo);
    // Repairs by the base class may have touched the data the ports were filled from, so port data
    // and derived geometry are refreshed. Any other status is passed on without a refresh.
    if (status == Acad::eFixedAllErrors) {
        updateAnschlussData();
        recalcPath();
    }
    return status;
}

// --- Take-over of a neighbour's change ---

int nvkDbFlexRohr::takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                           const NvkAnschlussBauteilData* otherPortData, std::wstring& message)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const double ownPressure = m_ports[0].getSystemDruck();
    NvkAnschlussBauteilData portData;
    // The search below gets a local copy, so the neighbour's own port data stays untouched.
    // Without port data it works on a default object.
    if (otherPortData) portData = *otherPortData;
    double pressure = ownPressure;
    double nominal = 0.0;
    AcDbObjectId tableId;
    if (!findDataDictForChange(flags, other, portData, message, pressure, nominal, tableId)) return 0;

    // The end of this hose that the neighbour is joined to.
    int joined = -1;
    int partnerPort = -1;
    if (other) {
        for (int i = 0; i < kOwnPorts; ++i) {
            // The null test matters for a neighbour that is not in a database: its null id would
            // otherwise equal the null id of an unconnected port.
            if (m_ports[i].getConBauteilId() == other->objectId() && !other->objectId().isNull()) {
                joined = i;
                partnerPort = m_ports[i].getConAnsNr();
                break;
            }
        }
    }

    // The neighbour's size is taken only if the dimension is flagged as changed and port data came
    // along; otherwise the hose looks for its present size in the new table.
    const double dnWanted = flags.dimension && otherPortData ? otherPortData->getDn() : dn();
    AcDbObjectId rowId;
    {
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) rowId = table->getAt(dnWanted);
    }
    if (rowId.isNull()) {
        const std::wstring format = nvkPipesTranslate(L"Keine Rohrleitung mit passender Dimension (DN %.0f) vorhanden.");
        message = sformat(format.c_str(), dnWanted);
        return 0;
    }

    if (otherPortData && joined >= 0) {
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) {
            const int typeA = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA);
            const int typeE = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE);
            const bool switched = getSwitchedRecordUsage() != 0;
            // Side A lies at port 0 in normal use and at port 1 when switched. For joined = 0
            // unswitched, true != false picks typeA; for joined = 0 switched, true != true picks
            // typeE; for joined = 1 the results are the reverse.
            const int atJoined = (joined == 0) != switched ? typeA : typeE;
            const int atOther = (joined == 0) != switched ? typeE : typeA;
            const int otherType = otherPortData->getVerbindungsTyp();
            if (!NvkAnschlussBauteilData::fitsVerbindungstyp(atJoined, otherType)) {
                // If only the far side's type fits the neighbour, the part is turned round by
                // flipping the flag. The ports still carry the old types until updateAnschlussData
                // runs further down.
                if (NvkAnschlussBauteilData::fitsVerbindungstyp(atOther, otherType)) {
                    setSwitchedRecordUsage(switched ? 0 : 1);
                } else {
                    message = nvkPipesTranslate(L"Verbindungstyp der Bauteile unpassend.");
                    return 0;
                }
            }
        }
    }

    // The neighbour's port may be one of its cut-outs: its type there is what it answers for it.
    if (flags.bezug && other && joined >= 0 && partnerPort >= 0) {
        if (const NvkAnschluss* otherPort = other->getAnschluss(partnerPort)) {
            const int otherType = other->getBezugTypeAt(partnerPort);
            // The type is translated from the neighbour's axes into those of the joined port, and
            // setBezugTypeAt mirrors it for port 1 before storing.
            setBezugTypeAt(joined, nvkBezug::translate(otherPort->getXVec(), otherPort->getYVec(),
                                                       m_ports[joined].getXVec(), m_ports[joined].getYVec(),
                                                       otherType));
        }
    }

    changeRowKeepingPosition(rowId);
    setSystemDruckAt(0, pressure);
    m_ports[0].setSystemDruck(pressure);
    // The switched flag may have changed with the same row: the ports take the row again.
    updateAnschlussData();

    if ((flags.isostaerke || flags.isoDictRec) && other && partnerPort >= 0) {
        double thickness = 0.0;
        AcDbObjectId isoRecId;
        std::wstring description;
        if (findIsoDataAmAnschluss(other, partnerPort, thickness, isoRecId, description)) {
            if (flags.isostaerke) {
                setFlexIsostaerke(thickness);
                setIsoDescription(description);
            }
            // The record is also taken if only the thickness was flagged but the hose has none
            // yet, because hasFlexInsulation ignores a thickness without a record.
            if (flags.isoDictRec || getIsoDictRecId().isNull()) setIsoDictRecId(isoRecId);
        }
    }

    if (joined < 0 || !otherPortData) return 1;
    const NvkAnschluss* otherPort = other ? other->getAnschluss(partnerPort) : nullptr;
    if (!otherPort) return 1;
    // Positions are read only now, since changing the row or the insulation above may have shifted
    // the hose.
    const AcGePoint3d target = otherPort->getPosition();
    const AcGePoint3d joinedPoint = m_ports[joined].getPosition();
    const AcGePoint3d farEnd = m_ports[1 - joined].getPosition();
    if (flags.position) {
        const AcGeLine3d chord(startPoint(), endPoint() - startPoint());
        const AcGeVector3d ray = joinedPoint - farEnd;
        // The target must lie on the same side of the far end as the joined end. With the far end
        // at 0 and the joined end at 100, a target at 150 gives 150 * 100 >= 0 and qualifies; one
        // at -20 gives -2000 and would turn the hose round.
        const bool onRay = (target - farEnd).dotProduct(ray) >= 0.0;
        if (!flags.noStretch && chord.isOn(target) && onRay) {
            // The hose's end slots only check a move; its ends follow through its path points.
            if (joined == 0) {
                moveStartPoint(target);
            } else {
                moveEndPoint(target);
            }
            return 1;
        }
        // Off the chord, or with stretching barred, value 1 allows the whole hose to be moved
        // rigidly onto the target; any other non-zero value refuses the change.
        if (flags.position == 1) {
            translateBy(target - joinedPoint);
            return 1;
        }
        return 0;
    }
    // Without a position change the hose is only brought sideways onto the axis of the neighbour's
    // port. With the axis along x through the origin and the joined end at (40,5,0), the closest
    // point is (40,0,0) and the hose moves by (0,-5,0).
    const AcGeLine3d axis(target, otherPort->getNormal());
    translateBy(axis.closestPointTo(joinedPoint) - joinedPoint);
    return 1;
}

// --- Dimensions ---

bool nvkDbFlexRohr::dimensionPoints(const AcGePoint3d& first, const AcGePoint3d& second,
                                    const AcGeVector3d& viewDirection, const AcGeVector3d& cursorSide, bool flag,
                                    CNvkAlignedDim*& dim) const
{
    // Perpendicular to both the view and the hose's start direction, so the dimension is set off
    // sideways by the hose radius. For view (0,0,1) and start direction (1,0,0) this is (0,1,0).
    AcGeVector3d n = viewDirection.crossProduct(m_startDirection).normal();
    const double offset = m_radius * objZeinh();
    AcGePoint3d a, b;
    if (CDynDimUtil::isVectorOnCorrectDimSide(n, viewDirection, cursorSide)) {
        // The point order is swapped together with the side: if n is kept the points run from
        // second to first, if n is reversed they run from first to second.
        // getInstallationPlanDimensions follows the same rule.
        a = second + n * offset;
        b = first + n * offset;
    } else {
        n = -n;
        a = first + n * offset;
        b = second + n * offset;
    }
    // Created with new and handed out as a raw pointer; nothing here keeps or deletes it.
    dim = new CNvkAlignedDim(a, b, n, flag ? 1 : 0, CDynDimUtil::createMillimeterDimText(a, b, objZeinh()), 0);
    return true;
}

bool nvkDbFlexRohr::getLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDirection,
                                       const AcGeVector3d& cursorSide, bool flag) const
{
    return dimensionPoints(startPoint(), endPoint(), viewDirection, cursorSide, flag, dim);
}

bool nvkDbFlexRohr::getAxisLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDirection,
                                           const AcGeVector3d& cursorSide, bool flag) const
{
    const AcGePoint3d a = nextAxisPointToAnschluss(0);
    const AcGePoint3d b = nextAxisPointToAnschluss(1);
    // If both axis points coincide with the ends, this dimension would only repeat the one from
    // getLengthDimension, so none is made and dim stays unset.
    if (a.isEqualTo(startPoint()) && b.isEqualTo(endPoint())) return false;
    return dimensionPoints(a, b, viewDirection, cursorSide, flag, dim);
}

bool nvkDbFlexRohr::getInstallationPlanDimensions(std::vector<CNvkAlignedDim*>& dims,
                                                  const AcGeVector3d& viewDirection, const AcGeVector3d& cursorSide,
                                                  int flags) const
{
    // For unit vectors, 0.7 is an angle of about 45.6 degrees: a hose seen more nearly end-on than
    // that gets no dimensions, and dims stays as it was.
    if (std::fabs(m_startDirection.dotProduct(viewDirection)) > 0.7) return false;
    const bool axisMode = (flags & 1) != 0;
    const AcGePoint3d first = axisMode ? nextAxisPointToAnschluss(0) : startPoint();
    const AcGePoint3d last = axisMode ? nextAxisPointToAnschluss(1) : endPoint();
    const AcGeLine3d chord(startPoint(), endPoint() - startPoint());
    std::vector<AcGePoint3d> middle;
    for (int i = 0; i < ausschnittAnzahl(); ++i) {
        const NvkAnschluss* port = getAusschnitt(i);
        // Connected cut-outs are projected onto the straight line between the ends, so the partial
        // lengths are measured along it.
        if (port && port->isConnected()) middle.push_back(chord.closestPointTo(port->getPosition()));
    }
    // Sorted by distance from the first point, so that neighbouring entries form the segments of
    // the chain.
    std::sort(middle.begin(), middle.end(), [&](const AcGePoint3d& a, const AcGePoint3d& b) {
        return a.distanceTo(first) < b.distanceTo(first);
    });
    std::vector<AcGePoint3d> points{first};
    for (const AcGePoint3d& p : middle) {
        // Points within one unit factor of a point already kept are dropped, to avoid tiny
        // segments. With a factor of 1, first at 0, cut-outs at 0.5, 300 and 300.8 and last at
        // 1000, the points 0, 300 and 1000 remain and give dimensions of 300 and 700. The last
        // point is added without this test.
        const bool close = std::any_of(points.begin(), points.end(),
                                       [&](const AcGePoint3d& kept) { return kept.distanceTo(p) <= objZeinh(); });
        if (!close) points.push_back(p);
    }
    points.push_back(last);
    AcGeVector3d n = viewDirection.crossProduct(m_startDirection).normal() * (m_radius * objZeinh());
    if (CDynDimUtil::isVectorOnCorrectDimSide(n, viewDirection, cursorSide)) std::reverse(points.begin(), points.end());
    else n = -n;
    // n carries the radius as its length for the offset, while the dimension takes a pure
    // direction.
    const AcGeVector3d unit = n.normal();
    // The list holds at least first and last, so one dimension or more is appended; entries
    // already in dims are kept.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const AcGePoint3d a = points[i] + n;
        const AcGePoint3d b = points[i + 1] + n;
        dims.push_back(new CNvkAlignedDim(a, b, unit, 1, CDynDimUtil::createMillimeterDimText(a, b, objZeinh()), 0));
    }
    return true;
}
