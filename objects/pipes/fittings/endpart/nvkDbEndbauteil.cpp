/*
 * Holds the geometry of a fitting that closes a pipe end with a single port of its own and keeps
 * it consistent through edits. Catalogue table and row supply kind, radii and length in row units;
 * recomputeGeometry turns these and the port's frame into start, end, body direction and reference
 * offset, scaled by objZeinh(). takeRowData must therefore run before recomputeGeometry. Moves go
 * through transformBy, so port, cut-outs, points and caches change together. A neighbour's change
 * arrives in takeOverNeighbourChange, which looks for a fitting row first and sets row, pressure
 * and place only once it has one.
 */
#include "nvkPipeShared.h"
#include "nvkDbEndbauteil.h"

#include <cmath>

#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBezug.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkExtents.h"
#include "nvkFittingAttributes.h"
#include "nvkFittingAudit.h"
#include "nvkFittingCommon.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipesModule.h"
#include "sformat.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbEndbauteil)
NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(nvkDbEndbauteil)

nvkDbEndbauteil::nvkDbEndbauteil()
{
    m_port.setParent(this);
    m_port.setVerbindungsTyp(1);
}

nvkDbEndbauteil::~nvkDbEndbauteil() = default;

// --- Row data and geometry ---

Acad::ErrorStatus nvkDbEndbauteil::takeRowData()
{
    {
        // The table is optional: if it cannot be opened, pressures, kind and connection type keep
        // their former values and the row is read all the same. It comes first because m_kind
        // decides below which row radius becomes the body radius.
        AcDbObjectPointer<nvkDbEndbauteilDataDict> table(getPartDictId(), AcDb::kForRead);
        if (table) {
            m_port.data().setMinPn(table->minPressure());
            m_port.data().setPn(table->maxPressure());
            m_kind = table->getEndteilArt();
            m_port.setVerbindungsTyp(table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA));
        }
    }
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (!row) return row.openStatus();
    m_port.data().setDn(row->dn);
    m_port.data().setDurchmesser(row->durchmesser);
    m_port.data().setDimensionBezeichnung(row->getAnsDesc(0));
    // Radii and length are stored unscaled; their users multiply by objZeinh(). A blind flange
    // with radius2 110 on a pipe of outer radius 57 gets 57 here and 110 as body radius.
    m_pipeRadius = row->aussenRadius;
    m_bodyRadius = m_kind == kBlindflansch ? row->radius2 : row->aussenRadius;
    // A blind flange's row holds the sum of its two section lengths here.
    m_length = row->laenge;
    return Acad::eOk;
}

void nvkDbEndbauteil::recomputeGeometry()
{
    const double z = objZeinh();
    // The port's normal points away from the body, so the body runs against it. With the port at
    // the origin, normal (-1,0,0), length 50 and objZeinh() 2, the end lands at (100,0,0). Offset
    // and cached drawings depend on these values, hence the last two calls.
    m_normal = m_port.getYVec();
    m_bodyDir = -m_port.getNormal();
    m_start = m_port.getPosition();
    m_end = m_start + m_bodyDir * (m_length * z);
    recomputeBezugOffset();
    resetAllGeoCaches();
}

void nvkDbEndbauteil::recompute()
{
    nvkFittingRecompute([this] { takeRowData(); }, [this] { recomputeGeometry(); });
}

void nvkDbEndbauteil::recomputeBezugOffset()
{
    // The distance includes the insulation: pipe radius 57 and thickness 30 at scale 1 give 87. A
    // change of radius, thickness or reference type makes the stored offset stale, so this has to
    // run after it.
    m_bezugOffset = nvkBezug::calcBezugVec(getBezugType(), m_port.getYVec(), m_port.getNormal(),
                                           (m_pipeRadius + getIsostaerke()) * objZeinh());
}

void nvkDbEndbauteil::translate(const AcGeVector3d& offset)
{
    transformBy(AcGeMatrix3d::translation(offset));
}

// --- Placement and setters ---

int nvkDbEndbauteil::setDataWithStartPoint(const AcDbObjectId& row, const AcGePoint3d& point, const AcGeVector3d& dir,
                                           const AcGeVector3d& normal)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // dir and normal must not be parallel, or this product is the null vector. With dir (1,0,0)
    // and normal (0,1,0) it is (0,0,1), and x cross y then gives (-1,0,0): the port's normal,
    // pointing back against the body.
    const AcGeVector3d xAxis = dir.crossProduct(normal);
    if (row == getPartRecId()) {
        // Same row: only moved and turned, the row values stay as they are.
        transformBy(AcGeMatrix3d::alignCoordSys(m_port.getPosition(), m_port.getXVec(), m_port.getYVec(),
                                                m_port.getNormal(), point, xAxis.normal(), normal.normal(),
                                                (-dir).normal()));
        return 1;
    }
    // Callers pass rows of the drawing; one that cannot be opened leaves the link as it was.
    nvkDbBaseObject::changePartRecord(row);
    nvkFittingLoadRowBlock<nvkDbEndbauteilDataDictRecord>(getPartRecId());
    // point and normal may refer to this object's own m_start and m_normal, as in
    // changeRowKeepingPosition. They are used up here, before recomputeGeometry overwrites those
    // members; keep that order.
    m_port.setPosition(point);
    m_port.setCoords(xAxis, normal);
    takeRowData();
    recomputeGeometry();
    return 1;
}

int nvkDbEndbauteil::setDataWithEndPoint(const AcDbObjectId& row, const AcGePoint3d& point, const AcGeVector3d& dir,
                                         const AcGeVector3d& normal)
{
    // The length is known only after the row is read, so the part is first placed with its start
    // at the point and then pulled back by its own length: start 0 and end 50 become -50 and 0.
    setDataWithStartPoint(row, point, dir, normal);
    translate(m_start - m_end);
    return 1;
}

// Stores the thickness without refreshing the reference offset or moving the part. A caller that
// needs the offset must follow with recomputeBezugOffset(), as takeOverNeighbourChange does.
Acad::ErrorStatus nvkDbEndbauteil::setIsostaerke(const double& thickness)
{
    // A thickness beyond any insulation would be saved and then refused by the reader: the
    // part would be lost on reopening.
    if (!isInsulationThickness(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    recordGraphicsModified(true);
    return nvkDbMediumObject::setIsostaerke(thickness);
}

int nvkDbEndbauteil::setBezugAt(int port, int type)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // Only port 0 has a reference type; another index changes no type, yet the offset is still
    // recomputed and 1 returned.
    if (port == 0) setBezugType(type);
    recomputeBezugOffset();
    return 1;
}

int nvkDbEndbauteil::applyIsostaerke(double& thickness)
{
    if (!isInsulationThickness(thickness)) return 0;
    assertWriteEnabled();
    recordGraphicsModified(true);
    // Taken before the thickness changes, for the shift below. If the offset grows from (0,-87,0)
    // to (0,-107,0), the part is moved up by 20, which brings the edge back to its old place. A
    // refused thickness returns 0 before anything has moved.
    const AcGePoint3d before = bezugPointAtMidPoint();
    if (nvkDbMediumObject::setIsostaerke(thickness) != Acad::eOk) return 0;
    recomputeBezugOffset();
    // The reference edge stays where it was; the part moves around it.
    translate(before - bezugPointAtMidPoint());
    resetAllGeoCaches();
    return 1;
}

int nvkDbEndbauteil::changeRowKeepingPosition(AcDbObjectId row)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // The new row may have another radius and thus another offset. The part is rebuilt at the same
    // start, then shifted by the difference of the two reference points, so the edge stays fixed
    // and the axis moves.
    const AcGePoint3d before = bezugPointAtMidPoint();
    setDataWithStartPoint(row, m_start, eingangVec(), m_normal);
    translate(before - bezugPointAtMidPoint());
    return 1;
}

Acad::ErrorStatus nvkDbEndbauteil::changePartRecord(AcDbObjectId rowId, bool)
{
    // setDataWithStartPoint calls the base class's changePartRecord by name, because this override
    // would lead straight back into it.
    changeRowKeepingPosition(rowId);
    return Acad::eOk;
}

// --- Queries ---

int nvkDbEndbauteil::kind() const
{
    assertReadEnabled();
    return m_kind;
}

double nvkDbEndbauteil::pipeRadius() const
{
    assertReadEnabled();
    return m_pipeRadius;
}

double nvkDbEndbauteil::bodyRadius() const
{
    assertReadEnabled();
    return m_bodyRadius;
}

double nvkDbEndbauteil::rowLength() const
{
    assertReadEnabled();
    return m_length;
}

AcGeVector3d nvkDbEndbauteil::bodyDirection() const
{
    assertReadEnabled();
    return m_bodyDir;
}

AcGeVector3d nvkDbEndbauteil::bezugOffset() const
{
    assertReadEnabled();
    return m_bezugOffset;
}

AcGePoint3d nvkDbEndbauteil::bezugPointAtMidPoint() const
{
    assertReadEnabled();
    return m_start + m_bezugOffset;
}

int nvkDbEndbauteil::anschlussAnzahl(bool mitAusschnitten) const
{
    return mitAusschnitten ? 1 + ausschnittAnzahl() : 1;
}

NvkAnschluss* nvkDbEndbauteil::getAnschluss(int index)
{
    // Index 0, or a negative one, is the own port; cut-outs follow from 1. With two cut-outs
    // anschlussAnzahl(true) is 3, and index 2 asks the base for its index 1.
    if (index <= 0) return &m_port;
    // The base keeps the cut-outs behind no own ports of its own.
    return nvkDbPipeBaseObject::getAnschluss(index - 1);
}

const NvkAnschluss* nvkDbEndbauteil::getAnschluss(int index) const
{
    return const_cast<nvkDbEndbauteil*>(this)->getAnschluss(index);
}

AcGePoint3d nvkDbEndbauteil::startPoint() const
{
    assertReadEnabled();
    return m_start;
}

AcGePoint3d nvkDbEndbauteil::endPoint() const
{
    assertReadEnabled();
    return m_end;
}

// This is the joint end, not the centre of the body: the far end is reached from here by adding
// the body direction times the scaled length, as subGetOsnapPoints does.
AcGePoint3d nvkDbEndbauteil::midPoint() const { return startPoint(); }

AcGePoint3d nvkDbEndbauteil::axisPoint() const { return endPoint(); }

AcGeVector3d nvkDbEndbauteil::normal() const
{
    assertReadEnabled();
    return m_normal;
}

int nvkDbEndbauteil::moveStartPoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_start)) return 1;
    translate(point - m_start);
    return 1;
}

int nvkDbEndbauteil::moveEndPoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_end)) return 1;
    translate(point - m_end);
    return 1;
}

int nvkDbEndbauteil::getBezugTypeAt(int) const { return getBezugType(); }

int nvkDbEndbauteil::setBezugTypeAt(int index, int type) { return setBezugAt(index, type); }

AcGeVector3d nvkDbEndbauteil::bezugOffsetAt(int) const { return bezugOffset(); }

AcGePoint3d nvkDbEndbauteil::bezugPointAt(int) const { return bezugPointAtMidPoint(); }

std::wstring nvkDbEndbauteil::getPcfText() const
{
    assertReadEnabled();
    return std::wstring();
}

int nvkDbEndbauteil::getIsoData(int, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const
{
    assertReadEnabled();
    isoRecId = getIsoDictRecId();
    thickness = getIsostaerke();
    description = getIsoDescription();
    return 1;
}

int nvkDbEndbauteil::getGeoCaches(std::vector<nvkGeoCache*>&) const { return 0; }

double nvkDbEndbauteil::getDimValue1() const
{
    assertReadEnabled();
    return m_port.getDn();
}

double nvkDbEndbauteil::getMuffenTiefeAt(int portIndex) const
{
    assertReadEnabled();
    // The depth is not stored in the part, so the row is opened for each call. It is in row units,
    // unscaled; a row that cannot be opened gives 0, as does a port other than 0.
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (!row) return 0.0;
    return portIndex == 0 ? row->muffenTiefe : 0.0;
}

// --- Take-over from a changed neighbour ---

int nvkDbEndbauteil::joinedPortIndexOf(const nvkDbConnectedObject* other) const
{
    if (!other) return -1;
    // The part's own record is tried first and counts only if the neighbour really has that port.
    // Otherwise the neighbour's ports, cut-outs included, are searched for one that points back to
    // port 0 of this part; that needs an object id, so without one the answer is -1.
    if (!other->objectId().isNull() && m_port.getConBauteilId() == other->objectId() &&
        other->getAnschluss(m_port.getConAnsNr()))
        return m_port.getConAnsNr();
    if (objectId().isNull()) return -1;
    for (int i = 0; i < other->anschlussAnzahl(true); ++i) {
        const NvkAnschluss* candidate = other->getAnschluss(i);
        if (candidate && candidate->getConBauteilId() == objectId() && candidate->getConAnsNr() == 0) return i;
    }
    return -1;
}

int nvkDbEndbauteil::takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                             const NvkAnschlussBauteilData* otherPortData, std::wstring& message)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const bool needsPortData = flags.dimension || flags.isostaerke || flags.druck || flags.bezug;
    if ((needsPortData && !otherPortData) || !other) return 0;

    const NvkAnschlussBauteilData noData;
    const NvkAnschlussBauteilData& otherData = otherPortData ? *otherPortData : noData;
    double pressure = getSystemDruckAt(0);
    double nominalPressure = 0.0;
    AcDbObjectId tableId = getPartDictId();
    if (!findDataDictForChange(flags, other, otherData, message, pressure, nominalPressure, tableId)) return 0;

    // With own DN 100 and neighbour DN 80, the search is for 80 if the dimension changed and for
    // 100 if not; the table searched may be another one either way.
    const double dn = flags.dimension ? otherData.getDn() : getDimValue1();
    AcDbObjectId rowId;
    {
        AcDbObjectPointer<nvkDbEndbauteilDataDict> table(tableId, AcDb::kForRead);
        if (!table) return 0;
        rowId = table->getAt(dn);
        if (rowId.isNull()) {
            message = sformat(nvkPipesTranslate(L"Kein Endbauteil mit passender Dimension (DN %.0f) vorhanden.").c_str(),
                              dn);
        } else if (otherPortData &&
                   !NvkAnschlussBauteilData::fitsVerbindungstyp(
                       table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA), otherPortData->getVerbindungsTyp())) {
            rowId = AcDbObjectId();
            message = nvkPipesTranslate(L"Verbindungstyp der Bauteile unpassend.");
        }
    }
    // The setters below run only with a row in hand. One with the right DN but an unsuitable
    // connection type was cleared above, so the caller gets 0 and the message.
    if (rowId.isNull()) return 0;

    // The neighbour's port that faces this part's port.
    const int otherIndex = joinedPortIndexOf(other);
    const NvkAnschluss* otherPort = otherIndex >= 0 ? other->getAnschluss(otherIndex) : nullptr;
    // The edge type is relative to a port's own axes, which may be turned against the neighbour's,
    // so it is translated between the two frames. It is set before the row changes, because
    // changeRowKeepingPosition holds the reference point of the type in force.
    if (flags.bezug && otherPort) {
        setBezugAt(0, nvkBezug::translate(otherPort->getXVec(), otherPort->getYVec(), m_port.getXVec(),
                                          m_port.getYVec(), other->getBezugTypeAt(otherIndex)));
    }

    changeRowKeepingPosition(rowId);
    setSystemDruckAt(0, pressure);

    if ((flags.isoDictRec || flags.isostaerke) && otherPort) {
        double thickness = 0.0;
        AcDbObjectId isoRecId;
        std::wstring description;
        if (findIsoDataAmAnschluss(other, otherIndex, thickness, isoRecId, description)) {
            // A damaged neighbour's thickness is refused: the part keeps its own and its text.
            if (flags.isostaerke && setIsostaerke(thickness) == Acad::eOk) {
                setIsoDescription(description);
                recomputeBezugOffset();
            }
            // The insulation record is taken over when asked for, or when the part has none yet,
            // even if the thickness above was refused.
            if (flags.isoDictRec || getIsoDictRecId().isNull()) setIsoDictRecId(isoRecId);
        }
    }

    if (otherPort) {
        if (flags.position) {
            // The neighbour's record tells which end of this part it meets: 0 puts the start on
            // its port, 1 the end. Another number moves nothing.
            const int joinedAt = otherPort->getConAnsNr();
            if (joinedAt == 0)
                translate(otherPort->getPosition() - m_start);
            else if (joinedAt == 1)
                translate(otherPort->getPosition() - m_end);
            else
                transformBy(AcGeMatrix3d::kIdentity);
        } else if (otherPortData) {
            // Without a position change the part is only brought back into line: its start drops
            // at right angles onto the neighbour's port axis. With that axis along X through the
            // origin, a start at (50,3,0) moves to (50,0,0).
            const AcGeLine3d line(otherPort->getPosition(), otherPort->getNormal());
            translate(line.closestPointTo(m_start) - m_start);
        }
    }
    return 1;
}

// --- Entity protocol ---

Acad::ErrorStatus nvkDbEndbauteil::audit(AcDbAuditInfo* auditInfo)
{
    return nvkFittingAudit(*this, auditInfo, [this] { recompute(); });
}

AcDbEntity* nvkDbEndbauteil::subSubentPtr() const { return nvkFittingSubentPtr(*this); }

void nvkDbEndbauteil::saveAs(AcGiWorldDraw* mode) { nvkFittingSaveAs(this, mode); }

Acad::ErrorStatus nvkDbEndbauteil::subGetCompoundObjectTransform(AcGeMatrix3d& transform) const
{
    assertReadEnabled();
    // Places a catalogue block: its origin goes to the start and its +X axis along the body, since
    // -X is mapped to the port normal. Scaling stands on the right and so acts first: at
    // objZeinh() 0.001 the block point (50,0,0) lands 0.05 from the start.
    const AcGeMatrix3d align =
        AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                    -AcGeVector3d::kXAxis, m_start, m_port.getXVec(), m_port.getYVec(),
                                    m_port.getNormal());
    transform = align * AcGeMatrix3d::scaling(objZeinh());
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbEndbauteil::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker,
                                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                     const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                                     AcDbIntArray& geomIds) const
{
    nvkDbPipeBaseObject::subGetOsnapPoints(mode, marker, pickPoint, lastPoint, viewTransform, snapPoints, geomIds);
    switch (mode) {
    case AcDb::kOsModeMid:
        snapPoints.append(midPoint());
        break;
    case AcDb::kOsModeEnd:
        // The connected-object base snaps only to the ports it keeps itself; the end part keeps
        // its port on its own, so its position is given here, as every other fitting gives its
        // ports.
        snapPoints.append(m_port.getPosition());
        snapPoints.append(midPoint() + m_bodyDir * (m_length * objZeinh()));
        break;
    case AcDb::kOsModeCen:
        snapPoints.append(midPoint() + m_bodyDir * (m_length * objZeinh()));
        break;
    default:
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbEndbauteil::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (transform.det() < 0.0) {
        // A mirror image of an end part is an end part turned round: rebuilt unmirrored at the
        // mirrored place. Its cut-outs go where the mirror puts them.
        std::vector<NvkAnschluss> mirroredCuts;
        // Copies are taken now because the placement below turns the real cut-outs by a plain
        // rotation. They are written back afterwards, cut-out 0 to port index 1.
        for (int i = 0; i < ausschnittAnzahl(); ++i) {
            mirroredCuts.push_back(*getAusschnitt(i));
            mirroredCuts.back().doTransformBy(transform);
        }
        AcGePoint3d start = m_start;
        AcGeVector3d dir = -m_port.getNormal();
        AcGeVector3d up = m_normal;
        start.transformBy(transform);
        dir.transformBy(transform);
        up.transformBy(transform);
        // Rebuilt from the mirrored direction and up vector, whose left is the mirror image's
        // right: an edge on the left must come out on the mirrored side.
        setBezugType(nvkBezug::spiegelbild(getBezugType(), true));
        // The row is unchanged, so this takes the align branch and comes back into this method
        // with a rotation, whose determinant is positive: no second mirroring. The vectors are
        // normalised because the transform may also scale.
        const int placed = setDataWithStartPoint(getPartRecId(), start, dir.normal(), up.normal());
        // The same row only turns the part onto the new frame, carrying the old offset along.
        recomputeBezugOffset();
        for (int i = 0; i < static_cast<int>(mirroredCuts.size()); ++i) {
            if (NvkAnschluss* cut = getAnschluss(1 + i)) *cut = mirroredCuts[static_cast<std::size_t>(i)];
        }
        return placed != 0 ? Acad::eOk : static_cast<Acad::ErrorStatus>(2);
    }
    const double scale = transform.scale();
    // Radii and length stay in row units, so a scaling must go into objZeinh(). Scaling by 2 moves
    // an end 50 away to 100; a later recomputeGeometry gets the same from 50 times 2.
    if (scale != 1.0) setObjZeinh(objZeinh() * scale);
    m_port.doTransformBy(transform);
    for (int i = 0; i < ausschnittAnzahl(); ++i) {
        if (NvkAnschluss* cut = getAnschluss(1 + i)) cut->doTransformBy(transform);
    }
    // The offset is a distance in drawing units and keeps the scale, while normal and body
    // direction are brought back to unit length.
    m_bezugOffset.transformBy(transform);
    m_normal.transformBy(transform).normalize();
    m_bodyDir.transformBy(transform).normalize();
    m_start.transformBy(transform);
    m_end.transformBy(transform);
    // For a pure shift these nine entries are those of the unit matrix and add up to 3, so the
    // caches are moved along instead of reset. A quarter turn about Z gives a sum of 1 and resets
    // them.
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) sum += transform.entry[r][c];
    if (sum == 3.0)
        transformAllGeoCaches(transform);
    else
        resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbEndbauteil::subExplode(AcDbVoidPtrArray& entitySet) const
{
    return nvkDbPipeBaseObject::subExplode(entitySet);
}

Acad::ErrorStatus nvkDbEndbauteil::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*& copy) const
{
    // No copy is made; the caller must not be left holding whatever it passed in.
    copy = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbEndbauteil::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    nvkBeginExtents(extents);
    // The insulation around the pipe radius may reach beyond the body: it counts too, or
    // zooming to the extents cuts it.
    const double t = getIsostaerke();
    const bool insulated = std::fabs(t) > 1e-10 && !getIsoDictRecId().isNull();
    // Insulation counts only with a thickness and an insulation record, the condition under which
    // the insulation display draws it. Pipe radius 57 with thickness 30 gives 87, which outranks a
    // body of 57 but not a flange of 110.
    const double r = std::fmax(m_bodyRadius, insulated ? m_pipeRadius + t : 0.0) * objZeinh();
    const AcGeVector3d x = m_port.getXVec() * r;
    const AcGeVector3d y = m_port.getYVec() * r;
    const AcGePoint3d points[] = {m_start,     m_end,     m_start + x, m_start - x, m_start + y,
                                  m_start - y, m_end + x, m_end - x,   m_end + y,   m_end - y};
    for (const AcGePoint3d& point : points) extents.addPoint(point);
    // A part turned about its axis reaches beyond the points on the port axes.
    nvkAddSectionExtents(extents, m_start, m_port.getNormal(), r);
    nvkAddSectionExtents(extents, m_end, m_port.getNormal(), r);
    return Acad::eOk;
}
