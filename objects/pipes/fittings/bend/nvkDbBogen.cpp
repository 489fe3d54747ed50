#include "nvkDbBogen.h"

#include <cmath>
#include <limits>
#include <memory>

#include "AcDbExtents.h"
#include "AcGeLine3d.h"
#include "connectedObjectModifyFlags.h"
#include "GeometryConstants.h"
#include "NvkAnschlussBauteilData.h"
#include "nvkBezug.h"
#include "nvkDbBogenDataDict.h"
#include "nvkExtents.h"
#include "nvkFittingAttributes.h"
#include "nvkFittingAudit.h"
#include "nvkFittingCommon.h"
#include "nvkGeoCache.h"
#include "nvkPartsSet.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipeShared.h"
#include "nvkPipesModule.h"
#include "nvkStrUtil.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbBogen)

namespace {

constexpr double kLargest = 1.7976931348623157e308;

// The point where the two lines meet, with the tolerance; false when they do not.
bool meet(const AcGePoint3d& p0, const AcGeVector3d& u0, const AcGePoint3d& p1, const AcGeVector3d& u1,
          const AcGeTol& tol, AcGePoint3d& point)
{
    if (u0.isZeroLength() || u1.isZeroLength()) return false;
    return AcGeLine3d(p0, u0).intersectWith(AcGeLine3d(p1, u1), point, tol);
}

// The distance of q from the points on the arc's side of both arc-end planes: (p - s) . d >= 0
// and (p - e) . d1 <= 0, with d and d1 unit vectors.
double distanceToWedge(const AcGePoint3d& q, const AcGePoint3d& s, const AcGeVector3d& d, const AcGePoint3d& e,
                       const AcGeVector3d& d1)
{
    const double before = (s - q).dotProduct(d);
    const double beyond = (q - e).dotProduct(d1);
    if (before <= 0.0 && beyond <= 0.0) return 0.0;
    constexpr double kSlack = 1e-9;
    // The foot on a plane that is crossed, when it lies on the kept side of the other plane.
    if (before > 0.0 && ((q + d * before) - e).dotProduct(d1) <= kSlack) return before;
    if (beyond > 0.0 && ((q - d1 * beyond) - s).dotProduct(d) >= -kSlack) return beyond;
    // Otherwise the nearest point lies on the line where the two planes meet.
    const AcGeVector3d along = d.crossProduct(d1);
    if (along.length() <= 1e-12) return std::fmax(before, beyond);
    const double k = d.dotProduct(d1);
    const double c0 = AcGeVector3d(s.x, s.y, s.z).dotProduct(d);
    const double c1 = AcGeVector3d(e.x, e.y, e.z).dotProduct(d1);
    const double den = 1.0 - k * k;
    const AcGePoint3d onLine = AcGePoint3d::kOrigin + d * ((c0 - k * c1) / den) + d1 * ((c1 - k * c0) / den);
    const AcGeVector3d u = along.normal();
    const AcGeVector3d off = q - onLine;
    return (off - u * off.dotProduct(u)).length();
}

// The box of the part of the ball (centre q, radius r) on the inner side of the plane through
// p with the unit normal inward: false when no part of the ball lies there. Along each axis the
// ball reaches its own extreme when that lies inside, else the rim of the cut.
bool ballInSideRange(const AcGePoint3d& q, double r, const AcGePoint3d& p, const AcGeVector3d& inward,
                     AcGePoint3d& low, AcGePoint3d& high)
{
    const double t = (q - p).dotProduct(inward);
    if (t <= -r) return false;
    const AcGePoint3d foot = q - inward * t;
    const double rim = t >= r ? 0.0 : std::sqrt(std::fmax(0.0, r * r - t * t));
    for (int k = 0; k < 3; ++k) {
        const double across = rim * std::sqrt(std::fmax(0.0, 1.0 - inward[k] * inward[k]));
        high[k] = t + r * inward[k] >= 0.0 ? q[k] + r : foot[k] + across;
        low[k] = t - r * inward[k] >= 0.0 ? q[k] - r : foot[k] - across;
    }
    return true;
}

}  // namespace

nvkDbBogen::nvkDbBogen() : m_geradeLaenge0(kLargest), m_geradeLaenge1(kLargest)
{
    m_port0 = NvkAnschluss(1, 0.0, 0.0, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    m_port1 = NvkAnschluss(1, 0.0, 0.0, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    m_port0.setParent(this);
    m_port1.setParent(this);
    for (nvkGeoCache*& cache : m_surfaceCaches) cache = new nvkGeoCache();
}

nvkDbBogen::~nvkDbBogen()
{
    for (nvkGeoCache*& cache : m_surfaceCaches) {
        delete cache;
        cache = nullptr;
    }
}

// --- Getters ---

double nvkDbBogen::angle() const { assertReadEnabled(); return m_angle; }
double nvkDbBogen::isostaerke() const { assertReadEnabled(); return m_isostaerke; }
double nvkDbBogen::bogenRadius() const { assertReadEnabled(); return m_bogenRadius; }
double nvkDbBogen::minAngle() const { assertReadEnabled(); return m_minAngle; }
double nvkDbBogen::maxAngle() const { assertReadEnabled(); return m_maxAngle; }
int nvkDbBogen::isAngleFix() const { assertReadEnabled(); return m_angleFix; }
AcGePoint3d nvkDbBogen::bogenCenterpoint() const { assertReadEnabled(); return m_bogenCenter; }
AcGePoint3d nvkDbBogen::bauteilCenterpoint() const { assertReadEnabled(); return m_bauteilCenter; }
double nvkDbBogen::rohrRadius() const { assertReadEnabled(); return m_rohrRadius; }
double nvkDbBogen::geradeLaenge0() const { assertReadEnabled(); return m_geradeLaenge0; }
double nvkDbBogen::geradeLaenge1() const { assertReadEnabled(); return m_geradeLaenge1; }
double nvkDbBogen::tangentLength() const { assertReadEnabled(); return m_tangentLength; }
AcGePoint3d nvkDbBogen::bogenStart() const { assertReadEnabled(); return m_bogenStart; }
AcGePoint3d nvkDbBogen::bogenEnde() const { assertReadEnabled(); return m_bogenEnde; }
const AcGeTorus& nvkDbBogen::torus() const { assertReadEnabled(); return m_torus; }
const AcGeCylinder& nvkDbBogen::cylinder(int index) const
{
    assertReadEnabled();
    return index == 0 ? m_cylinder0 : m_cylinder1;
}
double nvkDbBogen::dn() const { return nvkFittingDn(this); }
double nvkDbBogen::durchmesser() const { assertReadEnabled(); return m_port0.getDurchmesser(); }
AcGeVector3d nvkDbBogen::spToBauteilCenVec() const { assertReadEnabled(); return -m_port0.getXVec(); }
AcGePoint3d nvkDbBogen::startPoint() const { assertReadEnabled(); return m_port0.getPosition(); }
AcGePoint3d nvkDbBogen::endPoint() const { assertReadEnabled(); return m_port1.getPosition(); }
AcGeVector3d nvkDbBogen::normal() const { assertReadEnabled(); return m_normal; }

AcGePoint3d nvkDbBogen::midpoint() const
{
    assertReadEnabled();
    AcGePoint3d middle = m_bogenStart;
    return middle.rotateBy(m_angle * 0.5, m_normal, m_bogenCenter);
}

AcGePoint3d nvkDbBogen::achsenZentrum() const
{
    assertReadEnabled();
    AcGePoint3d corner;
    if (meet(m_port0.getPosition(), -m_port0.getNormal(), m_port1.getPosition(), -m_port1.getNormal(),
             NvkAnschluss::getTol(), corner))
        return corner;
    return m_bogenCenter - m_port0.getNormal() * (m_bogenRadius * objZeinh());
}

bool nvkDbBogen::hasInsulationToDraw() const
{
    assertReadEnabled();
    return std::fabs(m_isostaerke) > 1e-10 && !getIsoDictRecId().isNull();
}

void nvkDbBogen::insulationEdited()
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    resetAllGeoCaches();
    recomputeBezugOffsets();
}

Acad::ErrorStatus nvkDbBogen::setIsostaerke(double thickness)
{
    // A thickness beyond any insulation would be saved and then refused by the reader: the
    // part would be lost on reopening.
    if (!isInsulationThickness(thickness)) return Acad::eInvalidInput;
    if (std::fabs(m_isostaerke - thickness) <= 1e-10) return Acad::eOk;
    assertWriteEnabled();
    recordGraphicsModified(true);
    m_isostaerke = thickness;
    // The insulation's kept meshes are keyed without the thickness: the next draw makes them anew.
    resetAllGeoCaches();
    return Acad::eOk;
}

bool nvkDbBogen::getAngleDimension(CNvkAngleDim*& dim, const AcGeVector3d&, const AcGeVector3d&, bool flag) const
{
    assertReadEnabled();
    dim = new (std::nothrow) CNvkAngleDim();
    if (!dim) return true;
    const double s = (m_bogenRadius + m_rohrRadius) * objZeinh();
    dim->centre = m_bogenCenter;
    dim->firstLeg = (m_bogenStart - m_bogenCenter).normal() * s;
    dim->secondLeg = (m_bogenEnde - m_bogenCenter).normal() * s;
    dim->normal = m_normal;
    dim->flags[0] = 1;
    dim->flags[1] = flag ? 1 : 0;
    dim->flags[2] = 0;
    return true;
}

// --- Ports ---

int nvkDbBogen::anschlussAnzahl(bool mitAusschnitten) const { return nvkPipePortCount(*this, mitAusschnitten); }

NvkAnschluss* nvkDbBogen::getAnschluss(int index)
{
    return nvkPipePortAt(*this, m_port0, m_port1, index);
}

const NvkAnschluss* nvkDbBogen::getAnschluss(int index) const
{
    return nvkPipePortAt(*this, const_cast<NvkAnschluss&>(m_port0), const_cast<NvkAnschluss&>(m_port1), index);
}

int nvkDbBogen::moveStartPoint(const AcGePoint3d& point)
{
    const AcGePoint3d start = startPoint();
    if (point.isEqualTo(start)) return 1;
    transformBy(AcGeMatrix3d::translation(point - start));
    return 1;
}

int nvkDbBogen::moveEndPoint(const AcGePoint3d& point)
{
    const AcGePoint3d end = endPoint();
    if (point.isEqualTo(end)) return 1;
    transformBy(AcGeMatrix3d::translation(point - end));
    return 1;
}

void nvkDbBogen::translateBy(const AcGeVector3d& offset)
{
    transformBy(AcGeMatrix3d::translation(offset));
}

// --- Reference edge ---

int nvkDbBogen::getBezugTypeAt(int index) const
{
    const int type = getBezugType();
    return index == 1 ? nvkBezug::spiegelbild(type, true) : type;
}

int nvkDbBogen::setBezugTypeAt(int index, int type) { return setBezugAt(index, type); }

int nvkDbBogen::setBezugAt(int index, int type)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (index == 0) setBezugType(type);
    else if (index == 1) setBezugType(nvkBezug::spiegelbild(type, true));
    recomputeBezugOffsets();
    return 1;
}

AcGeVector3d nvkDbBogen::bezugOffsetAt(int index) const
{
    assertReadEnabled();
    if (index == 0) return m_bezugOffset0;
    if (index == 1) return m_bezugOffset1;
    return AcGeVector3d();
}

AcGePoint3d nvkDbBogen::bezugPointAt(int index) const
{
    assertReadEnabled();
    if (index == 0) return m_port0.getPosition() + m_bezugOffset0;
    if (index == 1) return m_port1.getPosition() + m_bezugOffset1;
    return AcGePoint3d(kLargest, kLargest, kLargest);
}

AcGePoint3d nvkDbBogen::bezugPointAtMidpoint() const
{
    assertReadEnabled();
    AcGePoint3d corner;
    if (meet(m_port0.getPosition() + m_bezugOffset0, m_port0.getNormal(), m_port1.getPosition() + m_bezugOffset1,
             m_port1.getNormal(), AcGeContext::gTol, corner))
        return corner;
    return achsenZentrum();
}

void nvkDbBogen::recomputeBezugOffsets()
{
    const double size = (m_isostaerke + m_rohrRadius) * objZeinh();
    const int type = getBezugType();
    m_bezugOffset0 = nvkBezug::calcBezugVec(type, m_normal, m_port0.getNormal(), size);
    m_bezugOffset1 = nvkBezug::calcBezugVec(type, m_normal, -m_port1.getNormal(), size);
}

// --- Placement ---

void nvkDbBogen::placeStart(const AcDbObjectId& rowId, const double& angle)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    setCatalogueRow(rowId);
    nvkFittingLoadRowBlock<nvkDbBogenDataDictRecord>(rowId);
    m_angle = angle;
}

int nvkDbBogen::setDataWithStartPoint(const AcDbObjectId& rowId, const AcGePoint3d& p, const AcGeVector3d& dir,
                                      const AcGeVector3d& turn, const double& angle)
{
    // Copies first: the caller may pass this part's own fields.
    const AcGePoint3d start = p;
    const AcGeVector3d d = dir, n = turn;
    placeStart(rowId, angle);
    m_port0.setPosition(start);
    m_port0.setCoords(-n, -(n.crossProduct(d)));
    followRowOrPorts(takeRowData());
    return 1;
}

int nvkDbBogen::setDataWithAxisPoint(const AcDbObjectId& rowId, const AcGePoint3d& k, const AcGeVector3d& dir,
                                     const AcGeVector3d& turn, const double& angle)
{
    const AcGePoint3d corner = k;
    const AcGeVector3d d = dir, n = turn;
    placeStart(rowId, angle);
    takeRowData();
    m_port0.setPosition(corner - d * ((m_tangentLength + m_geradeLaenge0) * objZeinh()));
    m_port0.setCoords(-n, -(n.crossProduct(d)));
    recomputeGeometry();
    return 1;
}

// --- Catalogue row ---

int nvkDbBogen::takeRowData()
{
    const bool switched = getSwitchedRecordUsage() != 0;
    nvkDbBogenDataDict* table = nullptr;
    if (acdbOpenObject(table, getPartDictId(), AcDb::kForRead) == Acad::eOk && table) {
        for (NvkAnschluss* port : {&m_port0, &m_port1}) {
            port->data().setMinPn(table->minPressure());
            port->data().setPn(table->maxPressure());
        }
        const int typeA = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA);
        const int typeE = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE);
        m_port0.setVerbindungsTyp(switched ? typeE : typeA);
        m_port1.setVerbindungsTyp(switched ? typeA : typeE);
        table->close();
    }
    nvkDbBogenDataDictRecord* row = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(row, getPartRecId(), AcDb::kForRead);
    if (es != Acad::eOk || !row) return es != Acad::eOk ? es : Acad::eNullObjectId;
    const double diameter = row->getDurchmesser();
    for (NvkAnschluss* port : {&m_port0, &m_port1}) {
        port->data().setDn(row->dn);
        port->data().setDurchmesser(diameter);
    }
    m_port0.data().setDimensionBezeichnung(row->getAnsDesc(0));
    m_port1.data().setDimensionBezeichnung(row->getAnsDesc(1));
    if (row->isAngleVariable() != 0) {
        m_angleFix = 0;
    } else {
        m_angleFix = 1;
        m_angle = row->winkelKey / 180.0 * kPi;
    }
    m_minAngle = row->getMinAngle();
    m_maxAngle = row->getMaxAngle();
    m_rohrRadius = diameter * 0.5;
    m_bogenRadius = row->getBogenRadius();
    m_tangentLength = std::tan(m_angle * 0.5) * m_bogenRadius;
    m_geradeLaenge0 = switched ? row->geradeLaengeE : row->geradeLaengeA;
    m_geradeLaenge1 = switched ? row->geradeLaengeA : row->geradeLaengeE;
    return row->close();
}

void nvkDbBogen::recomputeGeometry()
{
    resetAllGeoCaches();
    const double z = objZeinh();
    const AcGePoint3d p0 = m_port0.getPosition();
    const AcGeVector3d x0 = m_port0.getXVec();
    const AcGeVector3d n0 = m_port0.getNormal();
    m_normal = m_port0.getYVec();
    m_bauteilCenter = p0 - x0 * (m_bogenRadius * z);
    AcGeVector3d x1 = -x0;
    x1.rotateBy(m_angle, m_normal);
    m_port1.setCoords(x1, m_normal);
    const AcGeVector3d n1 = m_port1.getNormal();
    m_bogenStart = p0 - n0 * (m_geradeLaenge0 * z);
    m_bogenCenter = m_bogenStart - x0 * (m_bogenRadius * z);
    m_bogenEnde = m_bogenStart;
    m_bogenEnde.rotateBy(m_angle, m_normal, m_bogenCenter);
    m_port1.setPosition(m_bogenEnde + n1 * (m_geradeLaenge1 * z));
    recomputeBezugOffsets();
    if (!getPartRecId().isNull() && m_normal.isUnitLength()) {
        m_torus.set(m_bogenRadius * z, m_rohrRadius * z, m_bogenCenter, m_normal, x0, 0.0, 6.283185307179586, 0.0,
                    m_angle);
        m_cylinder0.set(m_rohrRadius * z, m_bogenStart, n0);
        m_cylinder0.setHeight(AcGeInterval(0.0, (m_geradeLaenge0 + 1.0) * z, 1e-12));
        m_cylinder1.set(m_rohrRadius * z, m_bogenEnde, n1);
        m_cylinder1.setHeight(AcGeInterval(0.0, (m_geradeLaenge1 + 1.0) * z, 1e-12));
    }
    rebuildSurfaceCaches();
}

void nvkDbBogen::followRowOrPorts(int rowStatus)
{
    // A bend read while its row cannot be opened, and that never had row values, still holds
    // the unset straight ends: geometry built on them runs off to infinity and drags port 1
    // along. The ports stay as read (audit brings the row back) and the arc collapses onto them.
    if (rowStatus == Acad::eOk || m_geradeLaenge0 != kLargest) {
        recomputeGeometry();
        return;
    }
    resetAllGeoCaches();
    m_normal = m_port0.getYVec();
    m_bauteilCenter = m_bogenStart = m_bogenCenter = m_port0.getPosition();
    m_bogenEnde = m_port1.getPosition();
    recomputeBezugOffsets();
}

void nvkDbBogen::framePort1FromPort0()
{
    if (!std::isfinite(m_angle)) return;
    AcGeVector3d x1 = -m_port0.getXVec();
    x1.rotateBy(m_angle, m_port0.getYVec());
    m_port1.setCoords(x1, m_port0.getYVec());
    recomputeBezugOffsets();
}

void nvkDbBogen::rebuildSurfaceCaches()
{
    m_surfaceCaches[0]->reset();
    m_surfaceCaches[0]->addSurface(m_torus);
    m_surfaceCaches[1]->reset();
    m_surfaceCaches[1]->addSurface(m_cylinder0);
    m_surfaceCaches[2]->reset();
    m_surfaceCaches[2]->addSurface(m_cylinder1);
}

void nvkDbBogen::recompute()
{
    // AUDIT recomputes a part whose row it could not load as well: a bend that never had its
    // row must keep its ports then, as it does when read.
    followRowOrPorts(takeRowData());
}

int nvkDbBogen::changeRowKeepingPosition(AcDbObjectId rowId)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const AcGePoint3d before = bezugPointAtMidpoint();
    const AcGePoint3d start = startPoint();
    const AcGeVector3d entry = eingangVec();
    const AcGeVector3d turn = spToBauteilCenVec();
    const double currentAngle = m_angle;
    setDataWithStartPoint(rowId, start, entry, turn, currentAngle);
    const AcGeVector3d back = before - bezugPointAtMidpoint();
    if (!back.isZeroLength()) translateBy(back);
    return 1;
}

Acad::ErrorStatus nvkDbBogen::changePartRecord(AcDbObjectId rowId, bool)
{
    changeRowKeepingPosition(rowId);
    return Acad::eOk;
}

// --- Pipe-part operations ---

double nvkDbBogen::getDimValue1() const { return dn(); }
double nvkDbBogen::getDimValue2() const { assertReadEnabled(); return m_angle * 180.0 / kPi; }

double nvkDbBogen::getMuffenTiefeAt(int portIndex) const
{
    assertReadEnabled();
    nvkDbBogenDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, getPartRecId(), AcDb::kForRead) != Acad::eOk || !row) return 0.0;
    const bool switched = getSwitchedRecordUsage() != 0;
    double depth = 0.0;
    if (portIndex == 0) depth = switched ? row->muffenTiefeE : row->muffenTiefeA;
    else if (portIndex == 1) depth = switched ? row->muffenTiefeA : row->muffenTiefeE;
    row->close();
    return depth;
}

int nvkDbBogen::applyIsostaerke(double& thickness)
{
    if (!isInsulationThickness(thickness)) return 0;
    assertWriteEnabled();
    recordGraphicsModified(true);
    const AcGePoint3d before = bezugPointAtMidpoint();
    m_isostaerke = thickness;
    recomputeGeometry();
    const AcGeVector3d back = before - bezugPointAtMidpoint();
    translateBy(back);
    return 1;
}

int nvkDbBogen::getIsoData(int, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const
{
    assertReadEnabled();
    isoRecId = getIsoDictRecId();
    thickness = m_isostaerke;
    description = getIsoDescription();
    return 1;
}

int nvkDbBogen::getGeoCaches(std::vector<nvkGeoCache*>& caches) const
{
    assertReadEnabled();
    caches.clear();
    for (nvkGeoCache* cache : m_surfaceCaches) caches.push_back(cache);
    return 1;
}

Acad::ErrorStatus nvkDbBogen::getCompoundObjectTransform(AcGeMatrix3d& transform) const
{
    assertReadEnabled();
    AcGeMatrix3d align;
    if (getSwitchedRecordUsage() == 0) {
        align = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
                                            -AcGeVector3d::kZAxis, m_bogenStart, m_port0.getXVec(),
                                            m_port0.getYVec(), m_port0.getNormal());
    } else {
        align = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
                                            -AcGeVector3d::kZAxis, m_bogenEnde, -m_port1.getXVec(),
                                            -m_port1.getYVec(), m_port1.getNormal());
    }
    transform = align * AcGeMatrix3d::scaling(objZeinh());
    return Acad::eOk;
}

AcDbEntity* nvkDbBogen::subentPtr() const { return nvkFittingSubentPtr(*this); }

void nvkDbBogen::saveAs(AcGiWorldDraw* mode) { nvkFittingSaveAs(this, mode); }

// --- Entity operations ---

NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(nvkDbBogen)

Acad::ErrorStatus nvkDbBogen::subExplode(AcDbVoidPtrArray& entitySet) const
{
    return nvkDbPipeBaseObject::subExplode(entitySet);
}

Acad::ErrorStatus nvkDbBogen::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*& copy) const
{
    copy = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbBogen::audit(AcDbAuditInfo* auditInfo)
{
    return nvkFittingAudit(*this, auditInfo, [this] { recompute(); });
}

Acad::ErrorStatus nvkDbBogen::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (transform.det() < 0.0) {
        AcGePoint3d start = startPoint();
        AcGeVector3d entry = -m_port0.getNormal();
        AcGeVector3d turn = spToBauteilCenVec();
        start.transformBy(transform);
        entry.transformBy(transform);
        turn.transformBy(transform);
        // The branches on the cut-outs follow the mirror too, or they would be purged later.
        for (int i = 0; i < ausschnittAnzahl(); ++i) getAnschluss(2 + i)->doTransformBy(transform);
        // The rebuilt bend's normal is the opposite of the mirrored one (entry x turn of a
        // mirror image turns round), so an edge above the pipe would come out below it.
        setBezugType(nvkBezug::spiegelbild(getBezugType(), false));
        // A bend that never had its row keeps its ports through the rebuild: port 1 goes where
        // the mirror puts it, in the frame the angle gives it.
        AcGePoint3d end = m_port1.getPosition();
        end.transformBy(transform);
        m_port1.setPosition(end);
        const double currentAngle = m_angle;
        const int placed = setDataWithStartPoint(getPartRecId(), start, entry.normal(), turn.normal(), currentAngle);
        if (m_geradeLaenge0 == kLargest) framePort1FromPort0();
        return placed != 0 ? Acad::eOk : Acad::eNotApplicable;
    }
    const double scale = transform.scale();
    if (scale != 1.0) setObjZeinh(objZeinh() * scale);
    for (int i = 0; i < anschlussAnzahl(true); ++i) getAnschluss(i)->doTransformBy(transform);
    m_normal.transformBy(transform);
    m_normal.normalize();
    m_bauteilCenter.transformBy(transform);
    m_bogenStart.transformBy(transform);
    m_bogenCenter.transformBy(transform);
    m_bogenEnde.transformBy(transform);
    m_bezugOffset0.transformBy(transform);
    m_bezugOffset1.transformBy(transform);
    m_torus.transformBy(transform);
    m_cylinder0.transformBy(transform);
    m_cylinder1.transformBy(transform);
    for (nvkGeoCache* cache : m_surfaceCaches) cache->transformBy(transform);
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) sum += transform(r, c);
    if (sum == 3.0) transformAllGeoCaches(transform);
    else resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbBogen::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    nvkBeginExtents(extents);
    // The insulation lies on the outer radius: its whole thickness counts, not half of it, or
    // zooming to the extents cuts the insulation.
    const double r = (m_port0.getDurchmesser() * 0.5 + (hasInsulationToDraw() ? m_isostaerke : 0.0)) * objZeinh();
    const AcGePoint3d s = m_port0.getPosition();
    const AcGePoint3d e = m_port1.getPosition();
    for (const AcGePoint3d& p : {s, e, s + m_port0.getXVec() * r, s - m_port0.getXVec() * r,
                                 s + m_port0.getYVec() * r, s - m_port0.getYVec() * r, e + m_port1.getXVec() * r,
                                 e - m_port1.getXVec() * r, e + m_port1.getYVec() * r, e - m_port1.getYVec() * r})
        extents.addPoint(p);
    // A bend turned about its port axes reaches beyond the points on them.
    nvkAddSectionExtents(extents, s, m_port0.getNormal(), r);
    nvkAddSectionExtents(extents, e, m_port1.getNormal(), r);
    addArcExtents(extents, r);
    addRowPartExtents(extents);
    addTightElbowExtents(extents);
    return Acad::eOk;
}

bool nvkDbBogen::tightElbow(double outerDiameter, TightElbow& elbow) const
{
    assertReadEnabled();
    const double z = objZeinh();
    const AcGeVector3d d = eingangVec();
    const AcGeVector3d n = spToBauteilCenVec();
    if (d.isZeroLength() || n.isZeroLength() || m_normal.isZeroLength()) return false;
    elbow.x = d.normal();
    elbow.y = n.normal();
    elbow.z = m_normal.normal();
    elbow.tube = outerDiameter * 0.5 * z;
    elbow.major = 0.96 * outerDiameter * z;
    // The tube's middle circle runs through both arc ends, its centre beyond the arc centre as
    // seen from the arc's middle, so that the short piece kept between the two arc-end planes
    // joins the two ports at every angle; a circle placed from the arc start alone swings wide
    // of the arc end once the bend turns further than a right angle.
    const AcGePoint3d chordMiddle = m_bogenStart + (m_bogenEnde - m_bogenStart) * 0.5;
    AcGeVector3d inwards = bogenCenterpoint() - midpoint();
    inwards = inwards.isZeroLength() ? elbow.y : inwards.normal();
    const double halfChord = m_bogenStart.distanceTo(m_bogenEnde) * 0.5;
    elbow.centre =
        chordMiddle + inwards * std::sqrt(std::max(0.0, elbow.major * elbow.major - halfChord * halfChord));
    return elbow.tube > 0.0 && std::isfinite(elbow.major) && std::isfinite(elbow.centre.x) &&
           std::isfinite(elbow.centre.y) && std::isfinite(elbow.centre.z);
}

void nvkDbBogen::addTightElbowExtents(AcDbExtents& extents) const
{
    if (m_rohrRadius < m_bogenRadius) return;  // the views loft the arc itself
    TightElbow e;
    if (!tightElbow(m_port0.getDurchmesser(), e)) return;
    const AcGeVector3d exit = ausgangVec();
    if (exit.isZeroLength()) return;
    const AcGeVector3d d1 = exit.normal();
    // Every point of the kept elbow lies within the tube radius of a ring point that is itself
    // within the tube radius of the kept wedge. Ring points a step apart lie within half a step
    // of arc of any ring point between them, which the slack covers.
    constexpr int kSteps = 720;
    const double step = 2.0 * kPi / kSteps;
    const double slack = e.major * step * 0.5;
    const double reach = e.tube + slack;
    if (!std::isfinite(reach)) return;
    for (int i = 0; i < kSteps; ++i) {
        const double phi = i * step;
        const AcGePoint3d q = e.centre + (e.x * std::cos(phi) + e.y * std::sin(phi)) * e.major;
        if (distanceToWedge(q, m_bogenStart, e.x, m_bogenEnde, d1) > reach) continue;
        AcGePoint3d low, high;
        if (!ballInSideRange(q, reach, m_bogenStart, e.x, low, high)) continue;
        AcGePoint3d low1, high1;
        if (!ballInSideRange(q, reach, m_bogenEnde, -d1, low1, high1)) continue;
        for (int k = 0; k < 3; ++k) {
            low[k] = std::fmax(low[k], low1[k]);
            high[k] = std::fmin(high[k], high1[k]);
        }
        if (low.x > high.x || low.y > high.y || low.z > high.z) continue;
        extents.addPoint(low);
        extents.addPoint(high);
    }
}

void nvkDbBogen::addRowPartExtents(AcDbExtents& extents) const
{
    // The sockets stand beyond the ports, wider than the body, and a straight end may be wider
    // than the body too: the views draw both from the row, so the box takes them from there.
    nvkDbBogenDataDictRecord* row = nullptr;
    if (getPartRecId().isNull() || acdbOpenObject(row, getPartRecId(), AcDb::kForRead) != Acad::eOk || !row) return;
    const bool switched = getSwitchedRecordUsage() != 0;
    struct End {
        double socketDepth, socketDiameter, endDiameter, straight;
        AcGePoint3d port, arcEnd;
        AcGeVector3d outward;
    };
    const End ends[2] = {
        {switched ? row->muffenTiefeE : row->muffenTiefeA, switched ? row->muffenDurchmesserE : row->muffenDurchmesserA,
         switched ? row->anschlusswertE2 : row->anschlusswertA2, m_geradeLaenge0, m_port0.getPosition(), m_bogenStart,
         -eingangVec()},
        {switched ? row->muffenTiefeA : row->muffenTiefeE, switched ? row->muffenDurchmesserA : row->muffenDurchmesserE,
         switched ? row->anschlusswertA2 : row->anschlusswertE2, m_geradeLaenge1, m_port1.getPosition(), m_bogenEnde,
         ausgangVec()},
    };
    row->close();
    const double z = objZeinh();
    // A damaged row's absurd sizes would make the box useless; the views refuse them as well.
    auto usable = [](double length) { return length > 0.0 && std::isfinite(length) && length < 1e12; };
    for (const End& e : ends) {
        if (e.outward.isZeroLength()) continue;
        const AcGeVector3d out = e.outward.normal();
        const double socketRadius = e.socketDiameter * 0.5 * z;
        if (usable(e.socketDepth * z) && usable(socketRadius)) {
            nvkAddSectionExtents(extents, e.port, out, socketRadius);
            nvkAddSectionExtents(extents, e.port + out * (e.socketDepth * z), out, socketRadius);
        }
        const double endRadius = e.endDiameter * 0.5 * z;
        if (usable(e.straight * z) && usable(endRadius)) {
            nvkAddSectionExtents(extents, e.port, out, endRadius);
            nvkAddSectionExtents(extents, e.arcEnd, out, endRadius);
        }
    }
}

void nvkDbBogen::addArcExtents(AcDbExtents& extents, double r) const
{
    // The straight ends lie between the ports and the arc's ends, so their box is that of the
    // sections there. The arc itself reaches beyond its ends once it turns past a coordinate
    // direction (every bend above 90 degrees, and smaller ones turned in space). Along a
    // coordinate the tube's reach is a convex function of the arc's own reach there, so it is
    // largest where the arc's is largest or smallest: at the ends or where the arc runs across
    // that coordinate. The sections at those points bound the whole tube, thick insulation on a
    // tight arc included.
    const AcGeVector3d u0 = m_bogenStart - m_bogenCenter;
    const double radius = u0.length();
    AcGeVector3d axis = m_normal;
    double sweep = m_angle;
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(sweep) || axis.isZeroLength()) return;
    axis.normalize();
    if (sweep < 0.0) {
        // Turning back about the axis is turning forward about the opposite one.
        axis = -axis;
        sweep = -sweep;
    }
    const AcGeVector3d v0 = axis.crossProduct(u0);
    auto addSectionAt = [&](double theta) {
        const AcGeVector3d u = u0 * std::cos(theta) + v0 * std::sin(theta);
        nvkAddSectionExtents(extents, m_bogenCenter + u, axis.crossProduct(u), r);
    };
    addSectionAt(0.0);
    addSectionAt(std::fmin(sweep, 2.0 * kPi));
    for (const AcGeVector3d& d : {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis}) {
        const double first = std::atan2(d.dotProduct(v0), d.dotProduct(u0));
        for (double theta : {first, first + kPi}) {
            theta = std::fmod(theta + 4.0 * kPi, 2.0 * kPi);
            if (theta <= sweep) addSectionAt(theta);
        }
    }
}

Acad::ErrorStatus nvkDbBogen::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const
{
    nvkDbPipeBaseObject::subGetOsnapPoints(mode, marker, pickPoint, lastPoint, viewTransform, snapPoints, geomIds);
    // The base snaps to the ports it keeps itself; the bend keeps its two own.
    if (mode == AcDb::kOsModeEnd) {
        snapPoints.append(m_port0.getPosition());
        snapPoints.append(m_port1.getPosition());
    } else if (mode == AcDb::kOsModeMid) {
        snapPoints.append(bauteilCenterpoint());
        snapPoints.append(achsenZentrum());
    }
    return Acad::eOk;
}
