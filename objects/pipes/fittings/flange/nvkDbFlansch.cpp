/*
 * Places a flange with two ports in the drawing, fills it from its catalogue row and lets it
 * follow the changes of a joined neighbour. Port 0 leads: a new row is copied into the ports and
 * fields by takeRowData(), then recomputeGeometry() derives the body direction, both end points,
 * port 1 and the reference offset from port 0. Radii and length are kept in catalogue units and
 * multiplied by objZeinh() where geometry is made. Later moves go through transformBy(), so that
 * ports, cut-outs, points and cached graphics stay together.
 */
#include "nvkDbFlansch.h"

#include <algorithm>

#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGeLine3d.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBezug.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkExtents.h"
#include "nvkFittingAttributes.h"
#include "nvkFittingAudit.h"
#include "nvkFittingCommon.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipesModule.h"
#include "sformat.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbFlansch)
NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(nvkDbFlansch)

namespace {

// The text is translated before sformat() fills it in, so each translation has to keep the one
// %.0f placeholder for the DN.
const wchar_t* const kNoRowMessage = L"Kein Flansch mit passender Dimension (DN %.0f) vorhanden.";
const wchar_t* const kTypeMisfitMessage = L"Verbindungstyp der Bauteile unpassend.";

}  // namespace

// --- Construction ---

nvkDbFlansch::nvkDbFlansch()
{
    // The ports count as welded until takeRowData() reads the types of the parts table, and they
    // stay so if the table cannot be opened.
    for (NvkAnschluss& port : m_ports) {
        port.setParent(this);
        port.setVerbindungsTyp(kVerbindungGeschweisst);
    }
}

nvkDbFlansch::~nvkDbFlansch() = default;

// --- Placement ---

int nvkDbFlansch::setDataWithStartPoint(const AcDbObjectId& row, const AcGePoint3d& point, const AcGeVector3d& dir,
                                        const AcGeVector3d& normal)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // Port 0 has Y along the up vector and its normal against the body. With dir (1, 0, 0) and
    // normal (0, 0, 1) X becomes (0, -1, 0), and X cross Y gives (-1, 0, 0), which is -dir. The
    // two vectors passed in have to be square to each other.
    const AcGeVector3d xAxis = dir.crossProduct(normal);
    // Two null ids are equal as well, so a flange without a row that is given none is just moved.
    // This branch reads nothing from the catalogue and does not work out the reference offset
    // anew.
    if (row == getPartRecId()) {
        // The same row: only move and turn port 0's frame onto the new one.
        const NvkAnschluss& port = m_ports[0];
        const AcGeMatrix3d align = AcGeMatrix3d::alignCoordSys(port.getPosition(), port.getXVec(), port.getYVec(),
                                                               port.getNormal(), point, xAxis, normal, -dir);
        transformBy(align);
        return 1;
    }
    // The row has to be set first, because takeRowData() finds the row and its table through the
    // stored ids. Likewise port 0 must be in place before recomputeGeometry() reads it.
    setCatalogueRow(row);
    nvkFittingLoadRowBlock<nvkDbFlanschDataDictRecord>(row);
    m_ports[0].setPosition(point);
    m_ports[0].setCoords(xAxis, normal);
    takeRowData();
    recomputeGeometry();
    return 1;
}

int nvkDbFlansch::setDataWithEndPoint(const AcDbObjectId& row, const AcGePoint3d& point, const AcGeVector3d& dir,
                                      const AcGeVector3d& normal)
{
    setDataWithStartPoint(row, point, dir, normal);
    // The flange first stands with its start on the point and is then drawn back by its own
    // length. With length 50 along X and a point at x = 1000 the end lies at 1050, so the shift of
    // -50 brings it to 1000.
    translateBy(m_startPoint - m_endPoint);
    return 1;
}

// --- Row data and geometry ---

nvkDbFlanschDataDictRecord* nvkDbFlansch::openRow() const
{
    nvkDbFlanschDataDictRecord* row = nullptr;
    if (getPartRecId().isNull()) return nullptr;
    // The row is handed out open for read, so the caller has to close it. Null means that there is
    // no row, or that it could not be opened as a flange row.
    if (acdbOpenObject(row, getPartRecId(), AcDb::kForRead) != Acad::eOk) return nullptr;
    return row;
}

// Takes pressures and connection types from the table, dimensions from the row. The two are read
// independently: without the table the ports keep their former pressures and types, and without
// the row the sizes stay as they were and the open error is returned.
Acad::ErrorStatus nvkDbFlansch::takeRowData()
{
    assertWriteEnabled();
    {
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(getPartDictId(), AcDb::kForRead);
        if (table) {
            for (NvkAnschluss& port : m_ports) {
                port.data().setMinPn(table->minPressure());
                port.data().setPn(table->maxPressure());
            }
            // The two ends can have different connection types, so the order matters: port 0 takes
            // the table's A side, port 1 its E side.
            m_ports[0].setVerbindungsTyp(table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA));
            m_ports[1].setVerbindungsTyp(table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE));
        }
    }
    AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (!row) return row.openStatus();
    for (NvkAnschluss& port : m_ports) {
        port.data().setDn(row->dn);
        port.data().setDurchmesser(row->durchmesser);
    }
    m_ports[0].data().setDimensionBezeichnung(row->getAnsDesc(0));
    m_ports[1].data().setDimensionBezeichnung(row->getAnsDesc(1));
    m_pipeRadius = row->aussenRadius;
    // Kept without the unit factor, as are the radii. recomputeGeometry() applies it.
    m_laenge = row->flanschWert;
    // The body is at least as wide as the pipe: a radius3 of 0 leaves the pipe's outer radius.
    m_bodyRadius = std::max(row->aussenRadius, row->radius3);
    return Acad::eOk;
}

void nvkDbFlansch::recomputeGeometry()
{
    // The cached graphics show the old shape and must not be drawn again.
    resetAllGeoCaches();
    const double z = objZeinh();
    const NvkAnschluss& start = m_ports[0];
    m_normal = start.getYVec();
    // The port normal points out of the part, so the body runs the opposite way.
    m_bodyDirection = -start.getNormal();
    m_startPoint = start.getPosition();
    // A catalogue length of 52 with a unit factor of 0.001 gives 0.052 in the drawing.
    m_endPoint = m_startPoint + m_bodyDirection * (m_laenge * z);
    // Port 1 faces along the body: X turned round, Y kept.
    m_ports[1].setPosition(m_endPoint);
    // For a flange along X this gives X = (0, 1, 0) and Y = (0, 0, 1), whose cross product (1, 0,
    // 0) points out of the far end.
    m_ports[1].setCoords(-start.getXVec(), start.getYVec());
    recomputeBezugOffset();
}

void nvkDbFlansch::recompute()
{
    nvkFittingRecompute([this] { takeRowData(); }, [this] { recomputeGeometry(); });
}

void nvkDbFlansch::recomputeBezugOffset()
{
    const NvkAnschluss& start = m_ports[0];
    // Radius and insulation are both in catalogue units and are scaled together: 57.15 + 30 with
    // factor 1 puts the edge 87.15 from the axis. The offset has to be worked out again whenever
    // the type, the radius or the insulation changes.
    m_bezugOffset = nvkBezug::calcBezugVec(getBezugType(), start.getYVec(), start.getNormal(),
                                           (m_pipeRadius + m_isostaerke) * objZeinh());
}

// A translation leaves directions and scale alone, so subTransformBy() moves the cached graphics
// along and does not drop them.
void nvkDbFlansch::translateBy(const AcGeVector3d& offset) { transformBy(AcGeMatrix3d::translation(offset)); }

// --- Fields ---

double nvkDbFlansch::pipeRadius() const
{
    // In catalogue units, without the unit factor, like bodyRadius() and flanschLaenge().
    assertReadEnabled();
    return m_pipeRadius;
}

double nvkDbFlansch::bodyRadius() const
{
    assertReadEnabled();
    return m_bodyRadius;
}

double nvkDbFlansch::flanschLaenge() const
{
    assertReadEnabled();
    return m_laenge;
}

// Unit vector from the start point towards the end point.
AcGeVector3d nvkDbFlansch::bodyDirection() const
{
    assertReadEnabled();
    return m_bodyDirection;
}

// Already in drawing units, unlike the radii and the length, so it can be added to a point as it
// is.
AcGeVector3d nvkDbFlansch::bezugOffset() const
{
    assertReadEnabled();
    return m_bezugOffset;
}

Adesk::Int32 nvkDbFlansch::readVersion() const
{
    assertReadEnabled();
    return m_readVersion;
}

Acad::ErrorStatus nvkDbFlansch::getCompoundObjectTransform(AcGeMatrix3d& transform) const
{
    assertReadEnabled();
    const NvkAnschluss& port = m_ports[0];
    // The model frame is that of a flange starting at the origin and running along +X with Z up:
    // its port 0 has X = (0, -1, 0), Y = (0, 0, 1) and normal (-1, 0, 0). Aligning this frame with
    // the real port 0 puts the body in place.
    const AcGeMatrix3d align =
        AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                    -AcGeVector3d::kXAxis, m_startPoint, port.getXVec(), port.getYVec(),
                                    port.getNormal());
    // The scaling acts first, about the origin of the model. In the other order it would scale the
    // position in the drawing too.
    transform = align * AcGeMatrix3d::scaling(objZeinh());
    return Acad::eOk;
}

AcGePoint3d nvkDbFlansch::bezugPointAtMidPoint() const
{
    assertReadEnabled();
    // Lies beside the start point, not halfway along the body. changePartRecord() relies on this
    // point to hold the flange in place.
    return m_startPoint + m_bezugOffset;
}

// --- Shared fitting operations ---

void nvkDbFlansch::saveAs(AcGiWorldDraw* mode) { nvkFittingSaveAs(this, mode); }

Acad::ErrorStatus nvkDbFlansch::audit(AcDbAuditInfo* auditInfo)
{
    return nvkFittingAudit(*this, auditInfo, [this] { recompute(); });
}

AcDbEntity* nvkDbFlansch::subSubentPtr() const { return nvkFittingSubentPtr(*this); }

Acad::ErrorStatus nvkDbFlansch::subExplode(AcDbVoidPtrArray& entitySet) const
{
    return nvkDbPipeBaseObject::subExplode(entitySet);
}

// --- Ports and points ---

int nvkDbFlansch::anschlussAnzahl(bool mitAusschnitten) const
{
    assertReadEnabled();
    // Indices 0 and 1 are the flange's own ports, and the cut-outs follow from 2 on.
    // getAnschluss() counts the same way.
    return mitAusschnitten ? 2 + ausschnittAnzahl() : 2;
}

NvkAnschluss* nvkDbFlansch::getAnschluss(int index)
{
    // A negative index, such as the -1 that joinedOwnPort() gives for no port, answers null.
    if (index < 0) return nullptr;
    if (index < 2) return &m_ports[index];
    return const_cast<NvkAnschluss*>(getAusschnitt(index - 2));
}

const NvkAnschluss* nvkDbFlansch::getAnschluss(int index) const
{
    // The shared lookup changes nothing, so the const version can borrow it.
    return const_cast<nvkDbFlansch*>(this)->getAnschluss(index);
}

AcGePoint3d nvkDbFlansch::startPoint() const
{
    assertReadEnabled();
    return m_startPoint;
}

AcGePoint3d nvkDbFlansch::endPoint() const
{
    assertReadEnabled();
    return m_endPoint;
}

AcGePoint3d nvkDbFlansch::midPoint() const
{
    assertReadEnabled();
    return m_startPoint + (m_endPoint - m_startPoint) / 2.0;
}

AcGePoint3d nvkDbFlansch::axisPoint() const
{
    assertReadEnabled();
    return m_startPoint;
}

AcGeVector3d nvkDbFlansch::normal() const
{
    assertReadEnabled();
    // This is the up vector, the Y axis of port 0, and not the direction of the body.
    return m_normal;
}

int nvkDbFlansch::moveStartPoint(const AcGePoint3d& point)
{
    // A move within the tolerance leaves the flange untouched, so its graphics are not marked as
    // modified.
    if (point.isEqualTo(m_startPoint)) return 1;
    translateBy(point - m_startPoint);
    return 1;
}

int nvkDbFlansch::moveEndPoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_endPoint)) return 1;
    translateBy(point - m_endPoint);
    return 1;
}

// --- Reference edge ---

int nvkDbFlansch::getBezugTypeAt(int index) const
{
    assertReadEnabled();
    // The type is stored as seen from port 0. Port 1 looks the other way, so it sees the mirror
    // image.
    return index == 1 ? nvkBezug::spiegelbild(getBezugType()) : getBezugType();
}

int nvkDbFlansch::setBezugTypeAt(int index, int type)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (index == 0) setBezugType(type);
    // A type given as seen from port 1 is mirrored back before it is stored. Reading it again at
    // port 1 mirrors once more, so spiegelbild() has to undo itself.
    if (index == 1) setBezugType(nvkBezug::spiegelbild(type));
    recomputeBezugOffset();
    return 1;
}

// Both ends share one offset, whatever the index.
AcGeVector3d nvkDbFlansch::bezugOffsetAt(int) const
{
    assertReadEnabled();
    return m_bezugOffset;
}

AcGePoint3d nvkDbFlansch::bezugPointAt(int index) const
{
    assertReadEnabled();
    return (index == 0 ? m_startPoint : m_endPoint) + m_bezugOffset;
}

// --- Insulation and dimensions ---

double nvkDbFlansch::getIsostaerke() const
{
    assertReadEnabled();
    return m_isostaerke;
}

int nvkDbFlansch::getIsoData(int, AcDbObjectId&, double&, std::wstring&) const
{
    // A flange carries no insulation of its own: the lookup passes through it.
    assertReadEnabled();
    // The output arguments stay as the caller passed them.
    return 0;
}

int nvkDbFlansch::getGeoCaches(std::vector<nvkGeoCache*>&) const
{
    assertReadEnabled();
    return 0;
}

double nvkDbFlansch::getDimValue1() const { return nvkFittingDn(this); }

double nvkDbFlansch::getMuffenTiefeAt(int portIndex) const
{
    assertReadEnabled();
    // Only port 1 can have a socket. Its depth is read from the row at each call and is 0 when the
    // row cannot be opened.
    if (portIndex != 1) return 0.0;
    AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    return row ? row->muffenTiefe : 0.0;
}

// --- Change of row and take-over ---

Acad::ErrorStatus nvkDbFlansch::changePartRecord(AcDbObjectId rowId, bool keepReferencePoint)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // Has to be taken before the row changes, as the new radius moves the reference edge. With a
    // bottom edge, a change from radius 57.15 to 84.15 would lower it by 27, so the flange is
    // lifted by 27 and the edge stays where it was.
    const AcGePoint3d before = bezugPointAtMidPoint();
    setDataWithStartPoint(rowId, m_startPoint, eingangVec(), m_normal);
    if (keepReferencePoint) translateBy(before - bezugPointAtMidPoint());
    return Acad::eOk;
}

int nvkDbFlansch::joinedOwnPort(const nvkDbConnectedObject* other, const NvkAnschlussBauteilData* otherPortData,
                                const NvkAnschluss*& otherPort, int& otherIndex) const
{
    otherPort = nullptr;
    otherIndex = -1;
    if (!other) return -1;
    const AcDbObjectId self = objectId();
    if (otherPortData) {
        const int count = other->anschlussAnzahl(true);
        for (int k = 0; k < count; ++k) {
            const NvkAnschluss* port = other->getAnschluss(k);
            // Compares addresses, not values, since two ports may hold equal data. A copy of the
            // port data therefore matches none, and the search goes on through the own links.
            if (port && &port->data() == otherPortData) {
                otherPort = port;
                otherIndex = k;
                break;
            }
        }
    }
    // The neighbour's port must be linked back to this flange. A flange without an id is ruled
    // out, because the null id of a free port would otherwise match it. Even when -1 is returned,
    // otherPort and otherIndex stay set.
    if (otherPort) return otherPort->getConBauteilId() == self && !self.isNull() ? otherPort->getConAnsNr() : -1;
    // The data came without its port: the own port linked to the neighbour tells.
    const AcDbObjectId otherId = other->objectId();
    // The own free ports hold a null id too and would pass as joined to a neighbour without one.
    if (otherId.isNull()) return -1;
    for (int i = 0; i < 2; ++i) {
        if (m_ports[i].getConBauteilId() != otherId) continue;
        otherIndex = m_ports[i].getConAnsNr();
        otherPort = other->getAnschluss(otherIndex);
        return otherPort ? i : -1;
    }
    return -1;
}

int nvkDbFlansch::takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                          const NvkAnschlussBauteilData* otherPortData, std::wstring& message)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // These four changes are read from the neighbour's port data, so without the data the request
    // is turned down. A change of position needs the neighbour's port alone.
    const bool needsPortData = flags.dimension || flags.isostaerke || flags.druck || flags.bezug;
    if (!other || (needsPortData && !otherPortData)) return 0;

    // The present pressure and table go into the search as start values, and what they hold after
    // it is used for the new row.
    double pressure = getSystemDruckAt(0);
    double nominalPressure = 0.0;
    AcDbObjectId tableId = getPartDictId();
    const NvkAnschlussBauteilData noData;
    if (!findDataDictForChange(flags, other, otherPortData ? *otherPortData : noData, message, pressure,
                               nominalPressure, tableId)) {
        return 0;
    }

    const NvkAnschluss* otherPort = nullptr;
    int otherIndex = -1;
    const int joined = joinedOwnPort(other, otherPortData, otherPort, otherIndex);

    // Without a change of dimension the own DN is looked up again, because the search may have led
    // to another table. With one, the check above makes sure that the port data are there.
    const double dn = flags.dimension ? otherPortData->getDn() : getDimValue1();
    AcDbObjectId rowId;
    {
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
        if (!table) return 0;
        rowId = table->getAt(dn);
        if (rowId.isNull()) {
            message = sformat(nvkPipesTranslate(kNoRowMessage).c_str(), dn);
        } else if (otherPortData && (joined == 0 || joined == 1)) {
            // The type comes from the table that is to be used, not from the port, which still
            // holds the old one. Only the end joined to the neighbour is compared.
            const int ownType = table->getVerbindungstypAt(joined == 0 ? nvkDbPipeBaseDataDict::kPortA
                                                                       : nvkDbPipeBaseDataDict::kPortE);
            if (!NvkAnschlussBauteilData::fitsVerbindungstyp(ownType, otherPortData->getVerbindungsTyp())) {
                // A null row id stands for a refusal, with the reason in message.
                rowId = AcDbObjectId();
                message = nvkPipesTranslate(kTypeMisfitMessage);
            }
        }
    }
    // Neither the row nor the placement has been changed by this function so far, so a refused
    // flange stays as it stands.
    if (rowId.isNull()) return 0;

    if (flags.bezug && otherPort && (joined == 0 || joined == 1)) {
        const int otherType = other->getBezugTypeAt(otherIndex);
        const NvkAnschluss& own = m_ports[joined];
        // The neighbour's type is turned from its port frame into the own one. This comes before
        // the change of row, as changePartRecord() holds the reference point of the type then in
        // force.
        setBezugTypeAt(joined, nvkBezug::translate(otherPort->getXVec(), otherPort->getYVec(), own.getXVec(),
                                                   own.getYVec(), otherType));
    }

    changePartRecord(rowId, true);
    setSystemDruckAt(0, pressure);

    if (joined != 0 && joined != 1) {
        // Moves nothing, but runs through subTransformBy() as a real move would.
        transformBy(AcGeMatrix3d::kIdentity);
        return 1;
    }
    // Without the move switch only the neighbour's port data bring the flange onto its axis.
    if (!otherPort || (!flags.position && !otherPortData)) return 1;
    // Read after the change of row, since a new length has moved the end point.
    const AcGePoint3d ownPoint = joined == 0 ? m_startPoint : m_endPoint;
    AcGePoint3d target = otherPort->getPosition();
    if (!flags.position) {
        // Shifts the flange sideways onto the neighbour's axis and keeps its place along it. With
        // a port at (1000, 0, 0) facing along X and an own point at (1002, 0, 5) the target is
        // (1002, 0, 0), a move of -5 in Z.
        target = AcGeLine3d(otherPort->getPosition(), otherPort->getNormal()).closestPointTo(ownPoint);
    }
    translateBy(target - ownPoint);
    return 1;
}

// --- Transform, extents, snap ---

Acad::ErrorStatus nvkDbFlansch::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // A negative determinant turns a right-handed frame into a left-handed one, which the port
    // frames, with their normal from X cross Y, cannot hold.
    if (transform.det() < 0.0) {
        // Mirroring: rebuilt unmirrored at the mirrored place. The cut-outs are mirrored as
        // they are, or they would stay behind and be purged later.
        std::vector<NvkAnschluss> cutOuts;
        for (int i = 0; i < ausschnittAnzahl(); ++i) {
            NvkAnschluss mirrored = *getAusschnitt(i);
            mirrored.doTransformBy(transform);
            cutOuts.push_back(mirrored);
        }
        AcGePoint3d start = m_startPoint;
        AcGeVector3d dir = -m_ports[0].getNormal();
        AcGeVector3d up = m_normal;
        start.transformBy(transform);
        dir.transformBy(transform);
        up.transformBy(transform);
        // The matrix may also scale, and the frame is built from unit vectors.
        dir.normalize();
        up.normalize();
        // Rebuilt from the mirrored direction and up vector, whose left is the mirror image's
        // right: an edge on the left must come out on the mirrored side.
        setBezugType(nvkBezug::spiegelbild(getBezugType(), true));
        // The row is the present one, so this takes the branch that only aligns the frame. It
        // calls transformBy() again with a plain rotation and shift, so the mirroring is not
        // entered a second time.
        const int placed = setDataWithStartPoint(getPartRecId(), start, dir, up);
        // The same row only turns the part onto the new frame, carrying the old offset along.
        recomputeBezugOffset();
        // The aligning has turned the old cut-outs along with the part, so they are overwritten
        // with the mirrored copies taken before.
        for (int i = 0; i < static_cast<int>(cutOuts.size()); ++i)
            *getAnschluss(2 + i) = cutOuts[static_cast<std::size_t>(i)];
        return placed != 0 ? Acad::eOk : Acad::eNotApplicable;
    }

    const double scale = transform.scale();
    // Sizes are worked out from catalogue values, so a scaling has to go into the unit factor:
    // factor 1 scaled by 2 becomes 2, and the radii double with the points.
    if (scale != 1.0) setObjZeinh(objZeinh() * scale);
    for (NvkAnschluss& port : m_ports) port.doTransformBy(transform);
    for (int i = 0; i < ausschnittAnzahl(); ++i) getAnschluss(2 + i)->doTransformBy(transform);
    // The offset is a length in the drawing and keeps the scale of the matrix. The two directions
    // below are brought back to unit length, as they are multiplied by lengths elsewhere.
    m_bezugOffset.transformBy(transform);
    m_normal.transformBy(transform);
    m_normal.normalize();
    m_bodyDirection.transformBy(transform);
    m_bodyDirection.normalize();
    m_startPoint.transformBy(transform);
    m_endPoint.transformBy(transform);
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

Acad::ErrorStatus nvkDbFlansch::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*& copy) const
{
    assertReadEnabled();
    copy = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbFlansch::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    nvkBeginExtents(extents);
    const double z = objZeinh();
    const double body = m_bodyRadius * z;
    const double pipe = m_pipeRadius * z;
    const NvkAnschluss& start = m_ports[0];
    const NvkAnschluss& end = m_ports[1];
    extents.addPoint(m_startPoint);
    extents.addPoint(m_endPoint);
    // The wide body is taken at the start and the pipe radius at the end, both in drawing units: a
    // body radius of 110 with factor 0.001 reaches 0.11 from the axis.
    extents.addPoint(m_startPoint + start.getXVec() * body);
    extents.addPoint(m_startPoint - start.getXVec() * body);
    extents.addPoint(m_startPoint + start.getYVec() * body);
    extents.addPoint(m_startPoint - start.getYVec() * body);
    extents.addPoint(m_endPoint + end.getXVec() * pipe);
    extents.addPoint(m_endPoint - end.getXVec() * pipe);
    extents.addPoint(m_endPoint + end.getYVec() * pipe);
    extents.addPoint(m_endPoint - end.getYVec() * pipe);
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbFlansch::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker,
                                                  const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                  const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray& geomIds) const
{
    nvkDbPipeBaseObject::subGetOsnapPoints(mode, marker, pickPoint, lastPoint, viewTransform, snapPoints, geomIds);
    // Added to the points the base class has already put into the list.
    if (mode == AcDb::kOsModeMid) snapPoints.append(midPoint());
    return Acad::eOk;
}
