#include "nvkDbUebergang.h"

#include <cmath>
#include <memory>

#include "AcDb3dSolid.h"
#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGeInterval.h"
#include "AcGeLine3d.h"
#include "AcGeTol.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBezug.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkExtents.h"
#include "nvkFittingAttributes.h"
#include "nvkFittingAudit.h"
#include "nvkFittingCommon.h"
#include "nvkIsoThicknessManager.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipeShared.h"
#include "nvkPipesModule.h"
#include "sformat.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbUebergang)
NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(nvkDbUebergang)

namespace {

constexpr double kEps = 1e-10;
constexpr double kFullTurn = 6.283185307179586476925286766559;

// The same turn within one full turn either way: a turn summed up by a jig or typed at a prompt
// may exceed any bound the reader accepts, while the offset it gives depends only on this.
double withinOneTurn(double angle) { return std::fabs(angle) < kFullTurn ? angle : std::fmod(angle, kFullTurn); }

}  // namespace

// --- Construction ---

nvkDbUebergang::nvkDbUebergang()
{
    m_port0.setParent(this);
    m_port1.setParent(this);
    m_port0.setPosition(AcGePoint3d::kOrigin);
    m_port0.setCoords(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    m_port0.setVerbindungsTyp(kVerbindungGeschweisst);
    m_port1.setVerbindungsTyp(kVerbindungGeschweisst);
}

nvkDbUebergang::~nvkDbUebergang() = default;

// --- Values ---

int nvkDbUebergang::getUebergangArt() const
{
    assertReadEnabled();
    return m_art;
}

double nvkDbUebergang::getRotationExz() const
{
    assertReadEnabled();
    return m_rotationExz;
}

double nvkDbUebergang::getRadius0() const { return m_radius0; }
double nvkDbUebergang::getRadius1() const { return m_radius1; }
double nvkDbUebergang::getLaenge() const { return m_laenge; }
double nvkDbUebergang::getIsostaerke0() const { return m_isostaerke0; }
double nvkDbUebergang::getIsostaerke1() const { return m_isostaerke1; }

// --- Ports and axis ---

int nvkDbUebergang::anschlussAnzahl(bool mitAusschnitten) const
{
    return mitAusschnitten ? 2 + ausschnittAnzahl() : 2;
}

NvkAnschluss* nvkDbUebergang::getAnschluss(int index)
{
    if (index == 0) return &m_port0;
    if (index == 1) return &m_port1;
    if (index < 0) return nullptr;
    // The base keeps no own ports of the connected object: its index i is cut-out i.
    return nvkDbPipeBaseObject::getAnschluss(index - 2);
}

const NvkAnschluss* nvkDbUebergang::getAnschluss(int index) const
{
    return const_cast<nvkDbUebergang*>(this)->getAnschluss(index);
}

AcGePoint3d nvkDbUebergang::startPoint() const { return m_startPoint; }
AcGePoint3d nvkDbUebergang::endPoint() const { return m_endPoint; }
AcGePoint3d nvkDbUebergang::midPoint() const { return m_midPoint; }
AcGePoint3d nvkDbUebergang::axisPoint() const { return m_midPoint; }
AcGeVector3d nvkDbUebergang::normal() const { return m_normal; }

int nvkDbUebergang::moveStartPoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_startPoint)) return 1;
    assertWriteEnabled();
    translatePart(point - m_startPoint);
    return 1;
}

int nvkDbUebergang::moveEndPoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_endPoint)) return 1;
    assertWriteEnabled();
    translatePart(point - m_endPoint);
    return 1;
}

void nvkDbUebergang::translatePart(const AcGeVector3d& offset)
{
    transformBy(AcGeMatrix3d::translation(offset));
}

bool nvkDbUebergang::isFlanschArtig() const { return m_art == kFlanschdichtung; }

// --- Catalogue row ---

Acad::ErrorStatus nvkDbUebergang::takeRowData()
{
    {
        AcDbObjectPointer<nvkDbUebergangDataDict> table(getPartDictId(), AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) {
            m_art = table->getUebergangArt();
            for (NvkAnschluss* port : {&m_port0, &m_port1}) {
                port->data().setMinPn(table->minPressure());
                port->data().setPn(table->maxPressure());
            }
            m_port0.setVerbindungsTyp(table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA));
            m_port1.setVerbindungsTyp(table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE));
        }
    }
    nvkDbUebergangDataDictRecord* row = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(row, getPartRecId(), AcDb::kForRead);
    if (es != Acad::eOk) return es;
    m_port0.data().setDn(row->dn1);
    m_port1.data().setDn(row->dn2);
    m_port0.data().setDurchmesser(row->durchmesser1);
    m_port1.data().setDurchmesser(row->durchmesser2);
    m_port0.data().setDimensionBezeichnung(row->getAnsDesc(0));
    m_port1.data().setDimensionBezeichnung(row->getAnsDesc(1));
    m_radius0 = row->durchmesser1 * 0.5;
    m_radius1 = row->durchmesser2 * 0.5;
    m_laenge = row->laenge;
    m_rowValuesKnown = true;
    return row->close();
}

void nvkDbUebergang::followRowOrPorts(bool rowTaken)
{
    if (rowTaken || m_rowValuesKnown) {
        recomputeGeometry();
        return;
    }
    // Without the row the length is unknown: recomputing would pull port 1 onto port 0, and
    // the next save would keep it there. The stored ports stay as read (audit brings the row
    // back); the points follow them.
    resetAllGeoCaches();
    const AcGePoint3d p0 = m_port0.getPosition();
    const AcGeVector3d flow = -m_port0.getNormal();
    m_normal = m_port0.getYVec();
    m_startPoint = p0;
    m_endPoint = m_port1.getPosition();
    m_midPoint = p0 + flow * ((m_endPoint - p0).dotProduct(flow) / 2.0);
    recomputeBezugOffsets();
}

void nvkDbUebergang::recomputeGeometry()
{
    resetAllGeoCaches();
    const double z = objZeinh();
    const AcGePoint3d p0 = m_port0.getPosition();
    const AcGeVector3d x0 = m_port0.getXVec();
    const AcGeVector3d y0 = m_port0.getYVec();
    const AcGeVector3d n0 = m_port0.getNormal();
    m_normal = y0;
    m_startPoint = p0;
    m_endPoint = p0 - n0 * (m_laenge * z);
    if (m_art == kExzentrisch) {
        m_endPoint += y0 * ((m_radius0 - m_radius1) * z);
        m_endPoint.rotateBy(m_rotationExz, -n0, m_startPoint);
    }
    m_midPoint = p0 - n0 * (m_laenge * 0.5 * z);
    m_port1.setPosition(m_endPoint);
    m_port1.setCoords(-x0, y0);
    recomputeBezugOffsets();

    if (!getPartRecId().isNull()) {
        const AcGeVector3d a = (m_endPoint - m_startPoint).normal();
        // A part without length has no slope; its cone degenerates to the base circle.
        const double s = m_laenge != 0.0 ? std::sin(std::atan((m_radius0 - m_radius1) / m_laenge)) : 0.0;
        const double r0 = m_radius0 * z;
        const double r1 = m_radius1 * z;
        m_cone.set(0.0, 0.0, m_startPoint - a * (r0 * s), r0, a);
        m_cone.setHeight(AcGeInterval(0.0, m_startPoint.distanceTo(m_endPoint) + r0 * s + r1 * s, 1e-12));
    }
}

void nvkDbUebergang::recompute()
{
    nvkFittingRecompute([this] { takeRowData(); }, [this] { recomputeGeometry(); });
}

Acad::ErrorStatus nvkDbUebergang::audit(AcDbAuditInfo* auditInfo)
{
    return nvkFittingAudit(*this, auditInfo, [this] { recompute(); });
}

AcDbEntity* nvkDbUebergang::subSubentPtr() const { return nvkFittingSubentPtr(*this); }

void nvkDbUebergang::saveAs(AcGiWorldDraw* mode) { nvkFittingSaveAs(this, mode); }

Acad::ErrorStatus nvkDbUebergang::subExplode(AcDbVoidPtrArray& entitySet) const
{
    return nvkDbPipeBaseObject::subExplode(entitySet);
}

void nvkDbUebergang::recomputeBezugOffsets()
{
    const double z = objZeinh();
    m_bezugOffset0 = nvkBezug::calcBezugVec(getBezugType(), m_port0.getYVec(), m_port0.getNormal(),
                                                  (m_radius0 + m_isostaerke0) * z);
    m_bezugOffset1 = m_bezugOffset0.normal() * ((m_radius1 + m_isostaerke1) * z);
}

int nvkDbUebergang::setDataWithStartPoint(const AcDbObjectId& rowId, const AcGePoint3d& point,
                                          const AcGeVector3d& dir, const AcGeVector3d& normal,
                                          const double& rotation)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (rowId == getPartRecId()) {
        if (std::fabs(m_rotationExz - rotation) <= kEps) {
            const AcGeMatrix3d align = AcGeMatrix3d::alignCoordSys(
                m_port0.getPosition(), m_port0.getXVec(), m_port0.getYVec(), m_port0.getNormal(), point,
                dir.crossProduct(normal), normal, -dir);
            transformBy(align);
            return 1;
        }
        m_rotationExz = rotation;
        m_port0.setPosition(point);
        m_port0.setCoords(dir.crossProduct(normal), normal);
        recomputeGeometry();
        return 1;
    }
    setCatalogueRow(rowId);
    nvkFittingLoadRowBlock<nvkDbUebergangDataDictRecord>(rowId);
    m_rotationExz = rotation;
    m_port0.setPosition(point);
    m_port0.setCoords(dir.crossProduct(normal).normal(), normal);
    takeRowData();
    recomputeGeometry();
    return 1;
}

int nvkDbUebergang::setDataWithEndPoint(const AcDbObjectId& rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                                        const AcGeVector3d& normal, const double& rotation)
{
    setDataWithStartPoint(rowId, point, dir, normal, rotation);
    translatePart(m_startPoint - m_endPoint);
    return 1;
}

int nvkDbUebergang::changeRotationExzAt(int portIndex, const double& requested)
{
    // A turn that is no number would put the end at no place; the saved part would not read back.
    if (!std::isfinite(requested)) return 0;
    // Without the row's radii and length the turned end cannot be computed; recomputing would
    // pull port 1 onto port 0 and the next save would keep it there.
    if (!m_rowValuesKnown) return 0;
    const double angle = withinOneTurn(requested);
    if (angle == m_rotationExz) return 1;
    const NvkAnschluss* port = getAnschluss(portIndex);
    const AcGePoint3d before = port ? port->getPosition() : AcGePoint3d::kOrigin;
    assertWriteEnabled();
    recordGraphicsModified(true);
    m_rotationExz = angle;
    recomputeGeometry();
    port = getAnschluss(portIndex);
    const AcGePoint3d after = port ? port->getPosition() : AcGePoint3d::kOrigin;
    translatePart(before - after);
    return 1;
}

int nvkDbUebergang::changeRotationExzAt(int portIndex, const AcGeVector3d& direction)
{
    double angle = m_port0.getYVec().angleTo(direction, -m_port0.getNormal());
    if (portIndex == 1) angle = -angle;
    return changeRotationExzAt(portIndex, angle);
}

Acad::ErrorStatus nvkDbUebergang::setIsostaerken(const double& t0, const double& t1)
{
    // A thickness beyond any insulation would be saved and then refused by the reader: the
    // part would be lost on reopening.
    if (!isInsulationThickness(t0) || !isInsulationThickness(t1)) return Acad::eInvalidInput;
    assertWriteEnabled();
    recordGraphicsModified(true);
    // The insulation's kept meshes are keyed without the thicknesses: the next draw makes them anew.
    if (t0 != m_isostaerke0 || t1 != m_isostaerke1) resetAllGeoCaches();
    m_isostaerke0 = t0;
    m_isostaerke1 = t1;
    return Acad::eOk;
}

int nvkDbUebergang::changeRowKeepingPosition(const AcDbObjectId& rowId)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const AcGePoint3d before = bezugPointAtMidPoint();
    const double rotation = m_rotationExz;
    setDataWithStartPoint(rowId, m_startPoint, eingangVec(), m_normal, rotation);
    translatePart(before - bezugPointAtMidPoint());
    return 1;
}

Acad::ErrorStatus nvkDbUebergang::changePartRecord(AcDbObjectId rowId, bool keepReferencePoint)
{
    if (!keepReferencePoint) {
        const double rotation = m_rotationExz;
        assertWriteEnabled();
        setDataWithStartPoint(rowId, m_startPoint, eingangVec(), m_normal, rotation);
        return Acad::eOk;
    }
    changeRowKeepingPosition(rowId);
    return Acad::eOk;
}

// --- Reference edge ---

int nvkDbUebergang::getBezugTypeAt(int index) const
{
    if (index == 1) return nvkBezug::spiegelbild(getBezugType(), true);
    return getBezugType();
}

int nvkDbUebergang::setBezugAt(int portIndex, int type)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (portIndex == 0) setBezugType(type);
    else if (portIndex == 1) setBezugType(nvkBezug::spiegelbild(type, true));
    recomputeBezugOffsets();
    return 1;
}

int nvkDbUebergang::setBezugTypeAt(int index, int type) { return setBezugAt(index, type); }

int nvkDbUebergang::setBezugFromNeighbour(int portIndex, int type)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // Without the row's values the offset cannot be turned (see changeRotationExzAt).
    if (type == kBezugAchse || m_art != kExzentrisch || !m_rowValuesKnown) return setBezugAt(portIndex, type);
    // The eccentric rotation turns Y0 about the flow direction onto the offset, so the
    // rotation that puts the offset under the reference edge is the angle from Y0 to the
    // edge's offset (measured the other way round, a side edge would get the offset on the
    // opposite side).
    const AcGeVector3d flow = -m_port0.getNormal();
    const double current = m_port0.getYVec().angleTo(m_bezugOffset0, flow);
    if (getBezugType() != kBezugAchse && std::fabs(current - m_rotationExz) > kEps) {
        return setBezugAt(portIndex, type);
    }
    setBezugAt(portIndex, type);
    m_rotationExz = m_port0.getYVec().angleTo(m_bezugOffset0, flow);
    recomputeGeometry();
    return 1;
}

AcGeVector3d nvkDbUebergang::bezugOffsetAt(int index) const
{
    if (index == 0) return m_bezugOffset0;
    if (index == 1) return m_bezugOffset1;
    return AcGeVector3d(0.0, 0.0, 0.0);
}

AcGePoint3d nvkDbUebergang::bezugPointAt(int index) const
{
    return index == 0 ? m_startPoint + m_bezugOffset0 : m_endPoint + m_bezugOffset1;
}

AcGePoint3d nvkDbUebergang::bezugPointAtMidPoint() const { return m_midPoint + m_bezugOffset0; }

// --- Insulation ---

int nvkDbUebergang::applyIsostaerke(double& t0, double& t1)
{
    if (!isInsulationThickness(t0) || !isInsulationThickness(t1)) return 0;
    assertWriteEnabled();
    recordGraphicsModified(true);
    const AcGePoint3d before = bezugPointAtMidPoint();
    m_isostaerke0 = t0;
    m_isostaerke1 = t1;
    recomputeBezugOffsets();
    translatePart(before - bezugPointAtMidPoint());
    resetAllGeoCaches();
    return 1;
}

int nvkDbUebergang::applyIsostaerke(double& thickness)
{
    double other = thickness;
    return applyIsostaerke(thickness, other);
}

int nvkDbUebergang::getIsoData(int portFlag, AcDbObjectId& isoRecId, double& thickness,
                               std::wstring& description) const
{
    assertReadEnabled();
    if (m_art == kUebergang || m_art == kFlanschdichtung || m_art == kSchraubuebergang) return 0;
    isoRecId = getIsoDictRecId();
    thickness = portFlag ? m_isostaerke1 : m_isostaerke0;
    description = getIsoDescription();
    return 1;
}

double nvkDbUebergang::getIsostaerke() const { return m_isostaerke0; }

double nvkDbUebergang::getMaxIsostaerke() const { return std::fmax(m_isostaerke0, m_isostaerke1); }

bool nvkDbUebergang::hasReducerInsulation(const nvkDbUebergang* part)
{
    return part && std::fabs(part->m_isostaerke0 + part->m_isostaerke1) > kEps && !part->getIsoDictRecId().isNull();
}

// --- Values for the UI ---

int nvkDbUebergang::getGeoCaches(std::vector<nvkGeoCache*>& caches) const
{
    caches.clear();
    m_coneHolder.reset();
    m_coneHolder.addSurface(m_cone);
    caches.push_back(&m_coneHolder);
    return 1;
}

double nvkDbUebergang::getDimValue1() const { return nvkFittingDn(this); }
double nvkDbUebergang::getDimValue2() const { return m_port1.getDn(); }

double nvkDbUebergang::getMuffenTiefeAt(int portIndex) const
{
    assertReadEnabled();
    AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return 0.0;
    if (portIndex == 0) return row->muffenTiefeA;
    if (portIndex == 1) return row->muffenTiefeE;
    return 0.0;
}

Acad::ErrorStatus nvkDbUebergang::getCompoundObjectTransform(AcGeMatrix3d& transform) const
{
    const AcGeVector3d n0 = m_port0.getNormal();
    // The turn acts first, in the block's own frame, whose run is its X axis (the frame below
    // maps it onto the flow direction): turning about the world direction of N0 there would
    // tilt the block off the run, or turn its offset the wrong way.
    const AcGeMatrix3d r = AcGeMatrix3d::rotation(m_rotationExz, AcGeVector3d::kXAxis, AcGePoint3d::kOrigin);
    const AcGeMatrix3d s = AcGeMatrix3d::scaling(objZeinh(), AcGePoint3d::kOrigin);
    const AcGeMatrix3d a = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis,
                                                       AcGeVector3d::kZAxis, -AcGeVector3d::kXAxis, m_startPoint,
                                                       m_port0.getXVec(), m_port0.getYVec(), n0);
    transform = a * s * r;
    return Acad::eOk;
}

// --- Geometry protocol ---

Acad::ErrorStatus nvkDbUebergang::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (transform.det() < 0.0) {
        const AcGeVector3d n0 = m_port0.getNormal();
        // The direction the turn points to (Y0 turned about the flow), not the offset itself:
        // an enlarging reducer's offset points against it, and the offset of a part whose end
        // lies on its axis is only rounding noise, which turned its block by chance.
        const AcGeVector3d turned = AcGeVector3d(m_port0.getYVec()).rotateBy(m_rotationExz, -n0);
        const AcGePoint3d start = AcGePoint3d(m_startPoint).transformBy(transform);
        const AcGeVector3d flow = AcGeVector3d(-n0).transformBy(transform).normal();
        const AcGeVector3d up = AcGeVector3d(m_normal).transformBy(transform).normal();
        const AcGeVector3d mirroredTurn = AcGeVector3d(turned).transformBy(transform);
        // The cut-outs follow the mirror; the rebuild below must not move them again.
        std::vector<NvkAnschluss> cutOuts;
        for (int i = 0; i < ausschnittAnzahl(); ++i) {
            NvkAnschluss copy = *getAusschnitt(i);
            copy.doTransformBy(transform);
            cutOuts.push_back(copy);
        }
        // The frame is rebuilt from the mirrored flow and up vector, whose left is the mirror
        // image's right: an edge on the left must come out on the mirrored side.
        setBezugType(nvkBezug::spiegelbild(getBezugType(), true));
        int placed = 1;
        if (m_rowValuesKnown) {
            const double zero = 0.0;
            placed = setDataWithStartPoint(getPartRecId(), start, flow, up, zero);
            changeRotationExzAt(0, mirroredTurn);
        } else {
            // Read while its row could not be opened: the end cannot be computed, so the stored
            // end goes where the mirror puts it, and the turn is kept for when the row is back.
            const AcGePoint3d end = AcGePoint3d(m_endPoint).transformBy(transform);
            m_port0.setPosition(start);
            m_port0.setCoords(flow.crossProduct(up).normal(), up);
            m_rotationExz = withinOneTurn(m_port0.getYVec().angleTo(mirroredTurn, flow));
            m_port1.setPosition(end);
            m_port1.setCoords(-m_port0.getXVec(), m_port0.getYVec());
            followRowOrPorts(false);
        }
        for (int i = 0; i < static_cast<int>(cutOuts.size()); ++i) {
            if (NvkAnschluss* port = getAnschluss(2 + i)) *port = cutOuts[static_cast<std::size_t>(i)];
        }
        return placed ? Acad::eOk : Acad::eNotApplicable;
    }
    const double scale = transform.scale();
    if (scale != 1.0) setObjZeinh(objZeinh() * scale);
    m_port0.doTransformBy(transform);
    m_port1.doTransformBy(transform);
    for (int i = 2; i < anschlussAnzahl(true); ++i) {
        if (NvkAnschluss* port = getAnschluss(i)) port->doTransformBy(transform);
    }
    m_normal.transformBy(transform).normalize();
    m_bezugOffset0.transformBy(transform);
    m_bezugOffset1.transformBy(transform);
    m_startPoint.transformBy(transform);
    m_endPoint.transformBy(transform);
    m_midPoint.transformBy(transform);
    m_cone.transformBy(transform);
    double sum = 0.0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) sum += transform(r, c);
    }
    if (sum == 3.0) transformAllGeoCaches(transform);
    else resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbUebergang::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*& copy) const
{
    // No copy is made; the caller must not be left holding whatever it passed in.
    copy = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbUebergang::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    nvkBeginExtents(extents);
    // The insulation the insulation view draws around each end counts too, or zooming to the
    // extents cuts it.
    const bool insulated = (m_art == kKonzentrisch || m_art == kExzentrisch || m_art == kUebergang ||
                            m_art == kSchraubuebergang) &&
                           hasReducerInsulation(this);
    const double a = (m_radius0 + (insulated ? std::fmax(0.0, m_isostaerke0) : 0.0)) * objZeinh();
    const double b = (m_radius1 + (insulated ? std::fmax(0.0, m_isostaerke1) : 0.0)) * objZeinh();
    extents.addPoint(m_startPoint);
    extents.addPoint(m_endPoint);
    extents.addPoint(m_startPoint + m_port0.getXVec() * a);
    extents.addPoint(m_startPoint - m_port0.getXVec() * a);
    extents.addPoint(m_startPoint + m_port0.getYVec() * a);
    extents.addPoint(m_startPoint - m_port0.getYVec() * a);
    extents.addPoint(m_endPoint + m_port1.getXVec() * b);
    extents.addPoint(m_endPoint - m_port1.getXVec() * b);
    extents.addPoint(m_endPoint + m_port1.getYVec() * b);
    extents.addPoint(m_endPoint - m_port1.getYVec() * b);
    // A part turned about its axis reaches beyond the points on the port axes.
    nvkAddSectionExtents(extents, m_startPoint, m_port0.getNormal(), a);
    nvkAddSectionExtents(extents, m_endPoint, m_port1.getNormal(), b);
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbUebergang::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker,
                                                    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                    const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                                    AcDbIntArray& geomIds) const
{
    nvkDbPipeBaseObject::subGetOsnapPoints(mode, marker, pickPoint, lastPoint, viewTransform, snapPoints, geomIds);
    // The connected-object base snaps to the ports it keeps itself; the reducer keeps its own.
    if (mode == AcDb::kOsModeEnd) {
        snapPoints.append(m_startPoint);
        snapPoints.append(m_endPoint);
    }
    if (mode == AcDb::kOsModeMid) snapPoints.append(m_midPoint);
    if (mode == AcDb::kOsModeCen && m_art != kFlanschdichtung) {
        AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(getPartRecId(), AcDb::kForRead);
        if (row.openStatus() == Acad::eOk) {
            double lo = row->muffenTiefeA;
            double hi = row->muffenTiefeE;
            double sum = 0.0;
            for (std::size_t i = 0; i + 1 < row->kontur.size(); i += 2) {
                sum += row->kontur[i];
                if (sum < lo) lo = sum;
                if (sum > hi) hi = sum;
            }
            const double z = objZeinh();
            if (lo < 0.0) snapPoints.append(m_startPoint - m_port0.getNormal() * (lo * z));
            if (hi > 0.0) snapPoints.append(m_startPoint + m_port1.getNormal() * (hi * z));
        }
    }
    // Callers tell "no snap point" by status 3.
    return snapPoints.isEmpty() ? Acad::eInvalidInput : Acad::eOk;
}
