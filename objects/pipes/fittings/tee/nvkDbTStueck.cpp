// The tee: construction, ports, geometry from the row, placement and transform.
#include "nvkDbTStueck.h"

#include <cmath>

#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "nvkBezug.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDynDimSeam.h"
#include "nvkExtents.h"
#include "nvkFittingAttributes.h"
#include "nvkFittingAudit.h"
#include "nvkFittingCommon.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipeShared.h"

// Keeps a three-legged pipe fitting consistent with the catalogue row it is linked to. The frame
// of port A, the branch angle, the rotation and the row's lengths are the inputs;
// recomputeGeometry derives ports E and T, the axis point, the directions, the reference offsets
// and the two cylinders from them. takeRowData has to bring in the row's values first, and until
// that has succeeded once deriveFromPorts works the other way, from the stored ports back to the
// directions. Placement sets the frame of A and rebuilds, or moves the whole tee through
// transformBy when row and rotation stay the same. Lengths are kept in row units and multiplied by
// objZeinh() wherever they become coordinates.
NVK_PIPE_DEFINE_MEMBERS(nvkDbTStueck)
NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(nvkDbTStueck)

namespace {

// In radians, as the rotation goes straight into cos and sin. Placements whose rotation differs by
// no more than this move the finished tee rigidly instead of rebuilding it.
constexpr double kRotationTol = 1e-10;

}  // namespace

// --- Construction ---

nvkDbTStueck::nvkDbTStueck()
{
    // Connection type 1 stands until takeRowData reads the types from the part table; a tee whose
    // table cannot be opened keeps it.
    for (NvkAnschluss* port : {&m_anschlussA, &m_anschlussE, &m_anschlussT}) {
        port->setParent(this);
        port->setVerbindungsTyp(1);
    }
}

nvkDbTStueck::~nvkDbTStueck() = default;

// Turns NaN, infinities and magnitudes from 1e300 up into 0, so that a damaged extension length
// drops out of the sums instead of spoiling every coordinate built on them. Ordinary negative
// values pass unchanged: -5 stays -5.
double nvkDbTStueck::usable(double length) { return std::isfinite(length) && std::fabs(length) < 1e300 ? length : 0.0; }

// --- Ports ---

int nvkDbTStueck::anschlussAnzahl(bool mitAusschnitten) const
{
    // The cut-outs are numbered directly after the tee's own ports, so the count with cut-outs is
    // also the upper bound for the indexes getAnschluss understands.
    return mitAusschnitten ? kOwnPorts + ausschnittAnzahl() : kOwnPorts;
}

// Own ports are answered from the members, higher indexes go to the base with the own ports taken
// off: with three own ports, index 4 asks the base for its port 1. A negative index gives nullptr.
NvkAnschluss* nvkDbTStueck::getAnschluss(int index)
{
    switch (index) {
    case kPortA: return &m_anschlussA;
    case kPortE: return &m_anschlussE;
    case kPortT: return &m_anschlussT;
    default: break;
    }
    // The base keeps no own ports of the tee: its first port is the first cut-out.
    return index > kPortT ? nvkDbPipeBaseObject::getAnschluss(index - kOwnPorts) : nullptr;
}

const NvkAnschluss* nvkDbTStueck::getAnschluss(int index) const
{
    return const_cast<nvkDbTStueck*>(this)->getAnschluss(index);
}

// --- Getters ---

double nvkDbTStueck::isostaerkeA() const { assertReadEnabled(); return m_isostaerkeA; }
double nvkDbTStueck::isostaerkeE() const { assertReadEnabled(); return m_isostaerkeE; }
double nvkDbTStueck::isostaerkeT() const { assertReadEnabled(); return m_isostaerkeT; }
double nvkDbTStueck::dnA() const { return nvkFittingDn(this); }
double nvkDbTStueck::dnE() const { assertReadEnabled(); return m_anschlussE.getDn(); }
double nvkDbTStueck::dnT() const { assertReadEnabled(); return m_anschlussT.getDn(); }
double nvkDbTStueck::durchmesserA() const { assertReadEnabled(); return m_durchmesserA; }
double nvkDbTStueck::durchmesserE() const { assertReadEnabled(); return m_durchmesserE; }
double nvkDbTStueck::durchmesserT() const { assertReadEnabled(); return m_durchmesserT; }
double nvkDbTStueck::angleT() const { assertReadEnabled(); return m_winkelT; }
double nvkDbTStueck::rotationT() const { assertReadEnabled(); return m_rotationT; }
int nvkDbTStueck::getBezugTypeT() const { assertReadEnabled(); return m_bezugTypeT; }
double nvkDbTStueck::laengeA() const { assertReadEnabled(); return m_laengeA; }
double nvkDbTStueck::laengeE() const { assertReadEnabled(); return m_laengeE; }
double nvkDbTStueck::laengeT() const { assertReadEnabled(); return m_laengeT; }
double nvkDbTStueck::zusatzLaengeA() const { assertReadEnabled(); return m_zusatzLaengeA; }
double nvkDbTStueck::zusatzLaengeE() const { assertReadEnabled(); return m_zusatzLaengeE; }
double nvkDbTStueck::zusatzLaengeT() const { assertReadEnabled(); return m_zusatzLaengeT; }
double nvkDbTStueck::reduzierLaenge() const { assertReadEnabled(); return m_reduzierLaenge; }
double nvkDbTStueck::radiusA() const { assertReadEnabled(); return m_radiusA; }
double nvkDbTStueck::radiusE() const { assertReadEnabled(); return m_radiusE; }
double nvkDbTStueck::radiusT() const { assertReadEnabled(); return m_radiusT; }
AcGeVector3d nvkDbTStueck::runDirection() const { assertReadEnabled(); return m_richtung; }
AcGeVector3d nvkDbTStueck::branchDirection() const { assertReadEnabled(); return m_richtungT; }
AcGePoint3d nvkDbTStueck::branchPoint() const { assertReadEnabled(); return m_anschlussT.getPosition(); }
// Hands out the member itself, not a copy: a reference that is kept shows new values after the
// next rebuild or transform.
const AcGeCylinder& nvkDbTStueck::runCylinder() const { return m_runCylinder; }
const AcGeCylinder& nvkDbTStueck::branchCylinder() const { return m_branchCylinder; }
Adesk::Int32 nvkDbTStueck::readVersion() const { return m_readVersion; }

bool nvkDbTStueck::hasInsulation() const
{
    assertReadEnabled();
    // One insulated leg is enough, as with thicknesses 0, 0 and 20, but a thickness without a
    // linked insulation record does not count. The extents use this to choose between bare and
    // insulated radii.
    return std::fabs(m_isostaerkeA + m_isostaerkeE + m_isostaerkeT) > 1e-10 && !getIsoDictRecId().isNull();
}

double nvkDbTStueck::getIsostaerke() const { return isostaerkeA(); }

double nvkDbTStueck::getDimValue1() const { return dnA(); }
double nvkDbTStueck::getDimValue2() const { return dnE(); }
double nvkDbTStueck::getDimValue3() const { return dnT(); }
double nvkDbTStueck::getDimValue4() const { return 0.0; }

std::wstring nvkDbTStueck::getTypeName() const { return std::wstring(); }

// --- Axis ---

AcGePoint3d nvkDbTStueck::startPoint() const { assertReadEnabled(); return m_anschlussA.getPosition(); }
AcGePoint3d nvkDbTStueck::endPoint() const { assertReadEnabled(); return m_anschlussE.getPosition(); }
AcGePoint3d nvkDbTStueck::midPoint() const { assertReadEnabled(); return m_achsPunkt; }
AcGePoint3d nvkDbTStueck::axisPoint() const { assertReadEnabled(); return m_achsPunkt; }
AcGeVector3d nvkDbTStueck::normal() const { assertReadEnabled(); return m_normal; }

// The tee is rigid: moving the start carries the end and the branch along by the same offset and
// changes no length. The answer is 1 even when the point is already there and nothing moves.
int nvkDbTStueck::moveStartPoint(const AcGePoint3d& point)
{
    const AcGePoint3d start = startPoint();
    if (point.isEqualTo(start)) return 1;
    transformBy(AcGeMatrix3d::translation(point - start));
    return 1;
}

// Shifts the whole tee so that port E lands on the point; port A moves too, the run is not
// stretched.
int nvkDbTStueck::moveEndPoint(const AcGePoint3d& point)
{
    const AcGePoint3d end = endPoint();
    if (point.isEqualTo(end)) return 1;
    transformBy(AcGeMatrix3d::translation(point - end));
    return 1;
}

// --- Row data and geometry ---

Acad::ErrorStatus nvkDbTStueck::takeRowData()
{
    // Copies the table's and the row's values into the members and ports but moves nothing; a
    // geometry rebuild has to follow. Only the row decides the result: when the table does not
    // open, the angle, pressures and connection types simply keep their former values.
    assertWriteEnabled();
    {
        // The inner block ends the table's lifetime here, which closes it before the row is
        // opened.
        AcDbObjectPointer<nvkDbTStueckDataDict> table(getPartDictId(), AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) {
            m_winkelT = table->getAbzweigWinkel();
            const double minPn = table->minPressure();
            const double maxPn = table->maxPressure();
            NvkAnschluss* ports[kOwnPorts] = {&m_anschlussA, &m_anschlussE, &m_anschlussT};
            // The table numbers the ports with its own constants, so the loop goes through this
            // mapping instead of passing i on.
            const int tablePorts[kOwnPorts] = {nvkDbPipeBaseDataDict::kPortA, nvkDbPipeBaseDataDict::kPortE,
                                               nvkDbPipeBaseDataDict::kPortT};
            for (int i = 0; i < kOwnPorts; ++i) {
                ports[i]->data().setMinPn(minPn);
                ports[i]->data().setPn(maxPn);
                ports[i]->setVerbindungsTyp(table->getVerbindungstypAt(tablePorts[i]));
            }
        }
    }
    nvkDbTStueckDataDictRecord* row = nullptr;
    const Acad::ErrorStatus opened = acdbOpenObject(row, getPartRecId(), AcDb::kForRead);
    // Leaves before any row value is touched, so a failed open keeps the lengths and diameters of
    // the last successful read, and m_rowValuesKnown as it was.
    if (opened != Acad::eOk || !row) return opened != Acad::eOk ? opened : Acad::eNullObjectId;
    m_zusatzLaengeA = row->zusatzLaengeA;
    m_zusatzLaengeE = row->zusatzLaengeE;
    m_zusatzLaengeT = row->zusatzLaengeT;
    m_laengeA = row->laengeA;
    m_laengeE = row->laengeE;
    m_laengeT = row->laengeT;
    m_reduzierLaenge = row->zusatzwert;
    const double dns[kOwnPorts] = {row->dnA, row->dnE, row->dnT};
    const double diameters[kOwnPorts] = {row->durchmesserA, row->durchmesserE, row->durchmesserT};
    // The order A, E, T must match dns, diameters and the index given to getAnsDesc, since a
    // single i runs through all of them.
    NvkAnschluss* ports[kOwnPorts] = {&m_anschlussA, &m_anschlussE, &m_anschlussT};
    for (int i = 0; i < kOwnPorts; ++i) {
        ports[i]->data().setDn(dns[i]);
        ports[i]->data().setDurchmesser(diameters[i]);
        ports[i]->data().setDimensionBezeichnung(row->getAnsDesc(i));
    }
    m_durchmesserA = m_anschlussA.getDurchmesser();
    m_durchmesserE = m_anschlussE.getDurchmesser();
    m_durchmesserT = m_anschlussT.getDurchmesser();
    m_radiusA = m_durchmesserA / 2.0;
    m_radiusE = m_durchmesserE / 2.0;
    m_radiusT = m_durchmesserT / 2.0;
    // Set once all values are in and never cleared here: from now on rebuilding from the lengths
    // is allowed, even if a later read of the row fails.
    m_rowValuesKnown = true;
    // The row was opened through a plain pointer, so it has to be closed by hand; the closing
    // status becomes the result.
    return row->close();
}

// Needs the directions, the port frames, the radii and the thicknesses to be current, so it runs
// after they are set. The distance handed over reaches the outside of the insulation: radius 50
// and thickness 5 at a unit factor of 1 give 55.
void nvkDbTStueck::recomputeBezugOffsets()
{
    const double z = objZeinh();
    m_bezugOffset = nvkBezug::calcBezugVec(getBezugType(), m_anschlussA.getYVec(), -m_richtung,
                                           (m_isostaerkeA + m_radiusA) * z);
    m_bezugOffsetT = nvkBezug::calcBezugVec(m_bezugTypeT, m_anschlussT.getYVec(), m_richtungT,
                                            (m_isostaerkeT + m_radiusT) * z);
}

// Builds everything outward from the frame of port A, which it reads but never changes. Callers
// that want another place or orientation set that frame first.
void nvkDbTStueck::recomputeGeometry()
{
    assertWriteEnabled();
    // Without the row values the leg lengths are unknown: building on them would pull E and T
    // onto A. A tee that never had its row keeps its ports, whatever edit asks for its geometry.
    if (!m_rowValuesKnown) {
        deriveFromPorts();
        return;
    }
    resetAllGeoCaches();
    const double z = objZeinh();
    const double qA = usable(m_zusatzLaengeA);
    const double qE = usable(m_zusatzLaengeE);
    const double qT = usable(m_zusatzLaengeT);
    const AcGeVector3d xA = m_anschlussA.getXVec();
    const AcGeVector3d yA = m_anschlussA.getYVec();
    // The normal of A points out of the tee, so its opposite runs along the run from A towards E.
    const AcGeVector3d d = -m_anschlussA.getNormal();
    m_richtung = d;

    // With lengths 100 and 120, an extension of 10 at A, none at E and a unit factor of 1, E lies
    // 230 from A, and the axis point further down lies 110 from A.
    m_anschlussE.setPosition(m_anschlussA.getPosition() + d * ((m_laengeA + qA + m_laengeE + qE) * z));
    // Turning X round while keeping Y reverses X x Y, so E faces outward along d, opposite to A.
    m_anschlussE.setCoords(-xA, yA);

    // d turned by the branch angle about -yA, then by the rotation about -d.
    const double alpha = m_winkelT;
    // At a branch angle of 90 degrees and rotation 0 the branch b equals xA; at rotation 90
    // degrees it equals xA x d. With xA = (0,0,1) and d = (1,0,0) that is a swing from (0,0,1) to
    // (0,1,0).
    const double rho = m_rotationT;
    const AcGeVector3d b =
        d * std::cos(alpha) + (xA * std::cos(rho) + xA.crossProduct(d) * std::sin(rho)) * std::sin(alpha);
    m_richtungT = b;

    m_achsPunkt = m_anschlussA.getPosition() + d * ((m_laengeA + qA) * z);
    m_anschlussT.setPosition(m_achsPunkt + b * ((qT + m_laengeT) * z));
    // Stands square to the plane of run and branch, so b and d must not be parallel. With X = o x
    // b and Y = o, the product X x Y is b again, and T faces outward along its branch. At 90
    // degrees and rotation 0, T's Y equals A's Y.
    const AcGeVector3d o = b.crossProduct(d).normal();
    m_anschlussT.setCoords(o.crossProduct(b), o);
    m_normal = m_anschlussT.getYVec();

    // Has to come after T's frame and both directions are in place, because the offsets are
    // measured with them.
    recomputeBezugOffsets();

    if (!getPartRecId().isNull()) {
        m_runCylinder.set(m_radiusA * z, m_achsPunkt, d);
        m_branchCylinder.set(m_radiusT * z, m_achsPunkt, b);
        // The cylinder was set at the axis point; half the leg's length moves its origin midway
        // between there and port T.
        m_branchCylinder.transformBy(AcGeMatrix3d::translation(b * ((qT + m_laengeT) * z / 2.0)));
    }
}

void nvkDbTStueck::recompute()
{
    // The first callable leaves its outcome here for the second, so the rebuild knows whether this
    // read succeeded. It stays false if the row is not read.
    bool taken = false;
    nvkFittingRecompute([&] { taken = takeRowData() == Acad::eOk; }, [&] { followRowOrPorts(taken); });
}

void nvkDbTStueck::followRowOrPorts(bool rowTaken)
{
    // Without the row values the leg lengths are unknown: recomputing would pull E and T
    // onto A, and the next save would keep them there. The stored ports stay as read.
    if (rowTaken || m_rowValuesKnown) {
        recomputeGeometry();
    } else {
        deriveFromPorts();
    }
}

// The reverse of recomputeGeometry: the ports are the source and are left alone, only the values
// derived from them are made anew. Lengths, radii and cylinders are not touched.
void nvkDbTStueck::deriveFromPorts()
{
    assertWriteEnabled();
    resetAllGeoCaches();
    m_richtung = -m_anschlussA.getNormal();
    m_richtungT = m_anschlussT.getNormal();
    m_normal = m_anschlussT.getYVec();
    // The axis point is the foot of the perpendicular from T on the run. With A at the origin, the
    // run along X and T at (100, 80, 0) it is (100, 0, 0). Without a run direction there is no
    // line to project on, so A's own position serves.
    m_achsPunkt = m_richtung.isZeroLength()
                      ? m_anschlussA.getPosition()
                      : AcGeLine3d(m_anschlussA.getPosition(), m_richtung).closestPointTo(m_anschlussT.getPosition());
    recomputeBezugOffsets();
}

// --- Placement ---

void nvkDbTStueck::setInletFrame(const AcGePoint3d& position, const AcGeVector3d& dir, const AcGeVector3d& normal)
{
    // Expects dir and normal to be perpendicular unit vectors. Normal (0,0,1) and dir (1,0,0) give
    // Y = (0,1,0), and X x Y = (-1,0,0), which is -dir: A faces out of the tee. Only A changes, so
    // E and T are out of step until the geometry is rebuilt.
    m_anschlussA.setPosition(position);
    m_anschlussA.setCoords(normal, normal.crossProduct(dir));
}

void nvkDbTStueck::linkRow(AcDbObjectId rowId)
{
    // Changes the link only. Lengths and diameters remain those of the old row until takeRowData
    // runs.
    setCatalogueRow(rowId);
    nvkFittingLoadRowBlock<nvkDbTStueckDataDictRecord>(rowId);
}

void nvkDbTStueck::alignTo(const AcGePoint3d& origin, const AcGeVector3d& dir, const AcGeVector3d& normal)
{
    // A's Y is negated so that X, Y and the run direction form a right-handed system, like the
    // target system normal, dir x normal, dir. Were only one of them left-handed, the matrix would
    // be a mirror and subTransformBy would go into its rebuild instead of the plain move.
    const AcGeMatrix3d align =
        AcGeMatrix3d::alignCoordSys(m_anschlussA.getPosition(), m_anschlussA.getXVec(), -m_anschlussA.getYVec(),
                                    m_richtung, origin, normal, dir.crossProduct(normal), dir);
    transformBy(align);
}

int nvkDbTStueck::setDataWithStartPoint(const AcDbObjectId& rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                                        const AcGeVector3d& normal, const double& rotation)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const bool currentRow = rowId == getPartRecId();
    // Nothing but the place differs, so the finished geometry is moved as a whole, without opening
    // the row or recomputing.
    if (currentRow && std::fabs(rotation - m_rotationT) <= kRotationTol) {
        alignTo(point, dir, normal);
        return 1;
    }
    if (currentRow) {
        m_rotationT = rotation;
        setInletFrame(point, dir, normal);
        recomputeGeometry();
        return 1;
    }
    // The link comes before takeRowData, which opens whatever row is linked at that moment. The
    // inlet frame can be set before or after the read, as it uses no row value here.
    linkRow(rowId);
    m_rotationT = rotation;
    setInletFrame(point, dir, normal);
    takeRowData();
    recomputeGeometry();
    return 1;
}

int nvkDbTStueck::setDataWithAxisPoint(const AcDbObjectId& rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                                       const AcGeVector3d& normal, const double& rotation)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const double z = objZeinh();
    const bool currentRow = rowId == getPartRecId();
    if (currentRow && std::fabs(rotation - m_rotationT) <= kRotationTol) {
        // The inlet is set back from the given point by m_laengeA along dir: length 100, factor 1,
        // dir along X and point (500, 0, 0) put A at (400, 0, 0).
        alignTo(point - dir * (m_laengeA * z), dir, normal);
        return 1;
    }
    if (currentRow) {
        m_rotationT = rotation;
        // Set back along the new direction, as the branches with another row do.
        setInletFrame(point - dir * (m_laengeA * z), dir, normal);
        recomputeGeometry();
        return 1;
    }
    linkRow(rowId);
    // Unlike in setDataWithStartPoint, the row must be read before the inlet frame is set, because
    // the setback below needs the new row's m_laengeA.
    takeRowData();
    m_rotationT = rotation;
    setInletFrame(point - dir * (m_laengeA * z), dir, normal);
    recomputeGeometry();
    return 1;
}

int nvkDbTStueck::changeRotationT(double rotation)
{
    // Compared exactly, without kRotationTol, so the smallest change rebuilds. Port A and the run
    // stay where they are; the branch swings round the run.
    if (rotation != m_rotationT) {
        assertWriteEnabled();
        recordGraphicsModified(true);
        m_rotationT = rotation;
        recomputeGeometry();
    }
    return 1;
}

Acad::ErrorStatus nvkDbTStueck::setIsostaerken(double a, double e, double t)
{
    // A thickness beyond any insulation would be saved and then refused by the reader: the
    // part would be lost on reopening.
    if (!isInsulationThickness(a) || !isInsulationThickness(e) || !isInsulationThickness(t)) {
        return Acad::eInvalidInput;
    }
    // Stores the thicknesses without moving the tee. The reference offsets still belong to the old
    // values until they are next recomputed; applyIsostaerke is the way that updates them and
    // holds the reference point.
    assertWriteEnabled();
    recordGraphicsModified(true);
    const bool changed = a != m_isostaerkeA || e != m_isostaerkeE || t != m_isostaerkeT;
    m_isostaerkeA = a;
    m_isostaerkeE = e;
    m_isostaerkeT = t;
    // The insulation's kept meshes are keyed without the thicknesses: the next draw makes them anew.
    if (changed) resetAllGeoCaches();
    return Acad::eOk;
}

int nvkDbTStueck::applyIsostaerke(double a, double e, double t)
{
    // Checked before anything is changed, so a refused thickness returns 0 and leaves the tee
    // untouched.
    if (!isInsulationThickness(a) || !isInsulationThickness(e) || !isInsulationThickness(t)) return 0;
    assertWriteEnabled();
    recordGraphicsModified(true);
    // Has to be taken before the rebuild, as it is computed from the stored offsets. If an edge
    // offset grows from 50 to 70, the edge would wander by 20; the translation afterwards moves
    // the tee back by that amount, so the point the user placed stands still.
    const AcGePoint3d before = bezugPointAtMidPoint();
    m_isostaerkeA = a;
    m_isostaerkeE = e;
    m_isostaerkeT = t;
    recomputeGeometry();
    translateBy(before - bezugPointAtMidPoint());
    resetAllGeoCaches();
    return 1;
}

int nvkDbTStueck::applyIsostaerke(double& thickness)
{
    // The one-value slot gives every leg the same thickness.
    return applyIsostaerke(thickness, thickness, thickness);
}

int nvkDbTStueck::changeRowKeepingPosition(AcDbObjectId rowId)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    const AcGePoint3d before = bezugPointAtMidPoint();
    // Local copies, because the members they come from are rewritten while the new row is being
    // placed.
    const AcGePoint3d start = m_anschlussA.getPosition();
    const AcGeVector3d dir = m_richtung;
    const AcGeVector3d xA = m_anschlussA.getXVec();
    const double rotation = m_rotationT;
    setDataWithStartPoint(rowId, start, dir, xA, rotation);
    // The new row may have other radii and leg lengths, which shift the reference point although A
    // stayed put; this moves the tee so that the point is where it was before the change.
    translateBy(before - bezugPointAtMidPoint());
    return 1;
}

Acad::ErrorStatus nvkDbTStueck::changePartRecord(AcDbObjectId rowId, bool)
{
    // The result of the placement is not passed on: the answer is eOk for every row.
    changeRowKeepingPosition(rowId);
    return Acad::eOk;
}

void nvkDbTStueck::translateBy(const AcGeVector3d& offset)
{
    transformBy(AcGeMatrix3d::translation(offset));
}

// --- Reference edges ---

int nvkDbTStueck::getBezugTypeAt(int index) const
{
    // The run stores one type, as seen from A. E looks along the run the opposite way, so its
    // answer is the mirrored type. Unknown indexes answer with the axis.
    assertReadEnabled();
    switch (index) {
    case kPortA: return getBezugType();
    case kPortE: return nvkBezug::spiegelbild(getBezugType(), true);
    case kPortT: return m_bezugTypeT;
    default: return kBezugAchse;
    }
}

// A type set at E is mirrored back before it is stored, so it changes the edge at A as well. Only
// types and offsets change; the tee does not move. An unknown index leaves both types alone.
int nvkDbTStueck::setBezugAt(int index, int type)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (index == kPortA) {
        setBezugType(type);
    } else if (index == kPortE) {
        setBezugType(nvkBezug::spiegelbild(type, true));
    } else if (index == kPortT) {
        m_bezugTypeT = type;
    }
    recomputeBezugOffsets();
    return 1;
}

int nvkDbTStueck::setBezugTypeAt(int index, int type) { return setBezugAt(index, type); }

AcGeVector3d nvkDbTStueck::bezugOffsetAt(int index) const
{
    assertReadEnabled();
    // A and E share one offset because the reference edge runs parallel to the run, at the
    // distance computed for A.
    if (index == kPortA || index == kPortE) return m_bezugOffset;
    if (index == kPortT) return m_bezugOffsetT;
    return AcGeVector3d(0.0, 0.0, 0.0);
}

AcGePoint3d nvkDbTStueck::bezugPointAt(int index) const
{
    assertReadEnabled();
    if (index < kPortA || index > kPortT) return AcGePoint3d();
    return getAnschluss(index)->getPosition() + bezugOffsetAt(index);
}

// Finds where the run's reference edge passes through the plane that holds the branch's reference
// edge and m_normal. With both offsets zero this is the axis point itself, which is also the
// answer when a direction is missing or there is no intersection. The methods that change
// insulation or row use it as their fixed point.
AcGePoint3d nvkDbTStueck::bezugPointAtMidPoint() const
{
    assertReadEnabled();
    const AcGeLine3d runEdge(m_anschlussA.getPosition() + m_bezugOffset, -m_anschlussA.getNormal());
    const AcGeVector3d normalT = m_anschlussT.getNormal();
    if (runEdge.direction().isZeroLength() || m_normal.isZeroLength() || normalT.isZeroLength() ||
        m_normal.isParallelTo(normalT)) {
        return m_achsPunkt;
    }
    const AcGePlane branchPlane(m_anschlussT.getPosition() + m_bezugOffsetT, m_normal, normalT);
    AcGePoint3d point;
    if (!runEdge.intersectWith(branchPlane, point, AcGeContext::gTol)) return m_achsPunkt;
    return point;
}

// --- Insulation, sockets, caches ---

int nvkDbTStueck::getIsoData(int portIndex, AcDbObjectId& isoRecId, double& thickness,
                             std::wstring& description) const
{
    assertReadEnabled();
    // The record and the description are filled in for any index; for an unknown one the thickness
    // is left as the caller passed it and the answer is 0.
    isoRecId = getIsoDictRecId();
    description = getIsoDescription();
    switch (portIndex) {
    case kPortA: thickness = m_isostaerkeA; return 1;
    case kPortE: thickness = m_isostaerkeE; return 1;
    case kPortT: thickness = m_isostaerkeT; return 1;
    default: return 0;
    }
}

double nvkDbTStueck::getMuffenTiefeAt(int portIndex) const
{
    assertReadEnabled();
    // Read from the row at each call, not kept in the tee. The depth is in row units, so callers
    // multiply by objZeinh() for drawing lengths. A row that does not open counts as having no
    // socket.
    AcDbObjectPointer<nvkDbTStueckDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return 0.0;
    switch (portIndex) {
    case kPortA: return row->muffenTiefeA;
    case kPortE: return row->muffenTiefeE;
    case kPortT: return row->muffenTiefeT;
    default: return 0.0;
    }
}

// Refills both caches from the current cylinders at each call. The pointers handed out refer to
// the tee's own members: callers must not delete them or keep them beyond the tee's life.
int nvkDbTStueck::getGeoCaches(std::vector<nvkGeoCache*>& caches) const
{
    assertReadEnabled();
    caches.clear();
    m_runCache.reset();
    m_runCache.addSurface(m_runCylinder);
    m_branchCache.reset();
    m_branchCache.addSurface(m_branchCylinder);
    caches.push_back(&m_runCache);
    caches.push_back(&m_branchCache);
    return 1;
}

// --- Dimension ---

bool nvkDbTStueck::getTLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& side,
                                       bool flag) const
{
    assertReadEnabled();
    const double z = objZeinh();
    // Lies across the branch as seen in the view, so moving by s * r goes from the branch axis to
    // its outline. Needs a view direction that is not parallel to the branch.
    AcGeVector3d s = m_richtungT.crossProduct(viewDir).normal();
    const double r = m_durchmesserT / 2.0 * z;
    AcGePoint3d p1, p2;
    if (CDynDimUtil::isVectorOnCorrectDimSide(s, viewDir, side)) {
        p1 = m_achsPunkt + s * r;
        p2 = m_anschlussT.getPosition() + s * r;
    } else {
        // Going to the other side also swaps the two points, so that the direction from p1 to p2
        // keeps the same sense relative to s.
        s = -s;
        p1 = m_anschlussT.getPosition() + s * r;
        p2 = m_achsPunkt + s * r;
    }
    // Allocated here and left to the caller.
    dim = new CNvkAlignedDim(p1, p2, s, flag ? 1 : 0, CDynDimUtil::createMillimeterDimText(p1, p2, z), 0);
    return true;
}

// --- Entity protocol ---

void nvkDbTStueck::transformCutOuts(const AcGeMatrix3d& transform)
{
    for (int i = 0; i < ausschnittAnzahl(); ++i) {
        if (NvkAnschluss* port = getAnschluss(kOwnPorts + i)) port->doTransformBy(transform);
    }
}

// Three ways: a mirror without row values only moves the ports, a mirror with them rebuilds the
// tee, and everything else carries the stored geometry along. The rebuild can come back here
// through alignTo, but with a right-handed matrix, so it then takes the last way and does not
// loop.
Acad::ErrorStatus nvkDbTStueck::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    if (transform.det() < 0.0 && !m_rowValuesKnown) return mirrorPortsWithoutRow(transform);
    if (transform.det() < 0.0) {
        // A mirrored tee would be a left-handed one: the tee is rebuilt unmirrored at the
        // mirrored place, with its cut-outs moved along.
        AcGePoint3d start = m_anschlussA.getPosition();
        AcGeVector3d dir = -m_anschlussA.getNormal();
        AcGeVector3d xA = m_anschlussA.getXVec();
        AcGeVector3d b = m_richtungT;
        start.transformBy(transform);
        dir.transformBy(transform);
        xA.transformBy(transform);
        b.transformBy(transform);
        // The rotation is measured in the frame the rebuilt tee gets (X = xA, Y = xA x dir):
        // the mirrored Y vector of A points the other way, and measured against it a turned
        // branch would come back on the unmirrored side.
        const double rotation = b.angleOnPlane(AcGePlane(start, xA, xA.crossProduct(dir)));
        // The rebuild may move the cut-outs with the tee; they take the mirror instead.
        std::vector<NvkAnschluss> cutOuts;
        for (int i = 0; i < ausschnittAnzahl(); ++i) cutOuts.push_back(*getAnschluss(kOwnPorts + i));
        const AcDbObjectId row = getPartRecId();
        const int placed = setDataWithStartPoint(row, start, dir, xA, rotation);
        // The rebuilt tee's Y vectors are the opposite of the mirrored ones (a mirror image
        // turns cross products round), so an edge above the run or the branch would come out
        // below it: both types are turned upside down and the offsets made again.
        setBezugType(nvkBezug::spiegelbild(getBezugType(), false));
        m_bezugTypeT = nvkBezug::spiegelbild(m_bezugTypeT, false);
        recomputeBezugOffsets();
        for (int i = 0; i < static_cast<int>(cutOuts.size()); ++i) {
            // Fetched again by index after the rebuild, since a pointer taken before it might no
            // longer be valid.
            NvkAnschluss* port = getAnschluss(kOwnPorts + i);
            if (!port) break;
            *port = cutOuts[static_cast<std::size_t>(i)];
            port->doTransformBy(transform);
        }
        return placed != 0 ? Acad::eOk : Acad::eNotApplicable;
    }
    const double scale = transform.scale();
    // Row lengths stay as they are and the factor takes the scaling: with scale 2, a leg of 100 is
    // drawn 200 long, and the next rebuild gives the same size as this transform.
    if (scale != 1.0) setObjZeinh(objZeinh() * scale);
    for (NvkAnschluss* port : {&m_anschlussA, &m_anschlussE, &m_anschlussT}) port->doTransformBy(transform);
    transformCutOuts(transform);
    m_normal.transformBy(transform);
    // A scaling matrix stretches vectors too, so the directions are brought back to unit length.
    // The reference offsets below are not, because their length is a real distance that has to
    // scale.
    m_normal = m_normal.normal();
    m_richtung.transformBy(transform);
    m_richtung = m_richtung.normal();
    m_richtungT.transformBy(transform);
    m_richtungT = m_richtungT.normal();
    m_achsPunkt.transformBy(transform);
    m_bezugOffset.transformBy(transform);
    m_bezugOffsetT.transformBy(transform);
    m_runCylinder.transformBy(transform);
    m_branchCylinder.transformBy(transform);
    // A pure translation has the unit matrix as its linear part, whose nine entries add up to 3,
    // so the kept meshes can simply be moved. A quarter turn about Z gives 0 - 1 + 1 + 0 + 1 = 1,
    // and the meshes are dropped to be made again.
    double sum = 0.0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) sum += transform(row, col);
    }
    if (sum == 3.0) {
        transformAllGeoCaches(transform);
    } else {
        resetAllGeoCaches();
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbTStueck::mirrorPortsWithoutRow(const AcGeMatrix3d& transform)
{
    // No rebuild is possible without the leg lengths: the three ports go where the mirror puts
    // them, in right-handed frames along the mirrored run and branch.
    AcGePoint3d a = m_anschlussA.getPosition(), e = m_anschlussE.getPosition(), t = m_anschlussT.getPosition();
    AcGeVector3d d = -m_anschlussA.getNormal(), xA = m_anschlussA.getXVec(), b = m_anschlussT.getNormal();
    for (AcGePoint3d* p : {&a, &e, &t}) p->transformBy(transform);
    for (AcGeVector3d* v : {&d, &xA, &b}) v->transformBy(transform);
    // Gives A the Y vector xA x d computed from the mirrored vectors, instead of mirroring Y
    // itself, which would leave the frame left-handed.
    setInletFrame(a, d, xA);
    m_anschlussE.setPosition(e);
    m_anschlussE.setCoords(-m_anschlussA.getXVec(), m_anschlussA.getYVec());
    m_anschlussT.setPosition(t);
    const AcGeVector3d o = b.crossProduct(d);
    // With run and branch parallel there is no plane to take a frame from; T then keeps its former
    // orientation and only its position moves.
    if (!o.isZeroLength()) m_anschlussT.setCoords(o.normal().crossProduct(b.normal()), o.normal());
    transformCutOuts(transform);
    setBezugType(nvkBezug::spiegelbild(getBezugType(), false));
    m_bezugTypeT = nvkBezug::spiegelbild(m_bezugTypeT, false);
    // Comes last because it reads the finished port frames and makes the offsets with the types
    // just turned over.
    deriveFromPorts();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbTStueck::subExplode(AcDbVoidPtrArray& entitySet) const
{
    return nvkDbPipeBaseObject::subExplode(entitySet);
}

Acad::ErrorStatus nvkDbTStueck::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*& copy) const
{
    copy = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbTStueck::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    const AcGePoint3d origin;
    nvkBeginExtents(extents);
    const double z = objZeinh();
    const bool insulated = hasInsulation();
    // Insulation lies on top of the pipe, so radius 50 with thickness 20 gives a box radius of 70,
    // before the unit factor.
    const double rA = (insulated ? m_radiusA + m_isostaerkeA : m_radiusA) * z;
    const double rE = (insulated ? m_radiusE + m_isostaerkeE : m_radiusE) * z;
    const double rT = (insulated ? m_radiusT + m_isostaerkeT : m_radiusT) * z;
    const AcGePoint3d start = m_anschlussA.getPosition();
    const AcGePoint3d end = m_anschlussE.getPosition();
    const AcGePoint3d t = m_anschlussT.getPosition();
    extents.addPoint(start);
    extents.addPoint(end);
    const struct {
        AcGePoint3d at;
        const NvkAnschluss* port;
        double r;
    } legs[] = {{start, &m_anschlussA, rA}, {end, &m_anschlussE, rE}, {t, &m_anschlussT, rT}};
    for (const auto& leg : legs) {
        extents.addPoint(leg.at + leg.port->getXVec() * leg.r);
        extents.addPoint(leg.at - leg.port->getXVec() * leg.r);
        extents.addPoint(leg.at + leg.port->getYVec() * leg.r);
        extents.addPoint(leg.at - leg.port->getYVec() * leg.r);
        // A tee turned about a leg's axis reaches beyond the points on the port's axes.
        nvkAddSectionExtents(extents, leg.at, leg.port->getNormal(), leg.r);
    }
    addRowPartExtents(extents);
    return Acad::eOk;
}

void nvkDbTStueck::addRowPartExtents(AcDbExtents& extents) const
{
    // The sockets stand beyond the ports, wider than the body, and the extensions and the
    // rings at open ends may be wider too: the views draw them from the row, so the box takes
    // them from there.
    if (getPartRecId().isNull()) return;
    AcDbObjectPointer<nvkDbTStueckDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return;
    const double z = objZeinh();
    // A damaged row's absurd sizes would make the box useless; the views refuse them as well.
    auto drawable = [](double length) { return length > 0.0 && std::isfinite(length) && length < 1e12; };
    const struct {
        const NvkAnschluss* port;
        double socketDepth, socketDiameter, extensionDiameter, diameter, extension;
    } legs[kOwnPorts] = {
        {&m_anschlussA, row->muffenTiefeA, row->muffenDurchmesserA, row->anschlusswertA3, row->durchmesserA,
         m_zusatzLaengeA},
        {&m_anschlussE, row->muffenTiefeE, row->muffenDurchmesserE, row->anschlusswertE3, row->durchmesserE,
         m_zusatzLaengeE},
        {&m_anschlussT, row->muffenTiefeT, row->muffenDurchmesserT, row->anschlusswertT3, row->durchmesserT,
         m_zusatzLaengeT},
    };
    for (const auto& leg : legs) {
        const AcGeVector3d outward = leg.port->getNormal();
        if (outward.isZeroLength()) continue;
        const AcGeVector3d out = outward.normal();
        const AcGePoint3d at = leg.port->getPosition();
        const double socketRadius = leg.socketDiameter * 0.5 * z;
        // The socket reaches outward from the port: depth 30 and diameter 120 add a circle of
        // radius 60 at the port and another 30 beyond it. Without a usable depth or diameter
        // neither is added.
        if (drawable(leg.socketDepth * z) && drawable(socketRadius)) {
            nvkAddSectionExtents(extents, at, out, socketRadius);
            nvkAddSectionExtents(extents, at + out * (leg.socketDepth * z), out, socketRadius);
        }
        const double extensionRadius = leg.extensionDiameter * 0.5 * z;
        if (drawable(extensionRadius)) {
            nvkAddSectionExtents(extents, at, out, extensionRadius);
            // The extension lies on the inner side of the port, since its length is already part
            // of the distance from the axis point to the port. Its second circle is therefore set
            // back against the outward direction.
            const double length = usable(leg.extension) * z;
            if (drawable(length)) nvkAddSectionExtents(extents, at - out * length, out, extensionRadius);
        }
        if (drawable(leg.diameter * 0.5 * z)) nvkAddSectionExtents(extents, at, out, leg.diameter * 0.5 * z);
    }
}

Acad::ErrorStatus nvkDbTStueck::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker,
                                                  const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                  const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray& geomIds) const
{
    assertReadEnabled();
    // Appends the tee's own points to what the base collected, and the base's status does not stop
    // them.
    nvkDbPipeBaseObject::subGetOsnapPoints(mode, marker, pickPoint, lastPoint, viewTransform, snapPoints, geomIds);
    // The base snaps to the ports it keeps itself; the tee keeps its own.
    if (mode == AcDb::kOsModeEnd) {
        for (const NvkAnschluss* port : {&m_anschlussA, &m_anschlussE, &m_anschlussT}) {
            snapPoints.append(port->getPosition());
        }
    } else if (mode == AcDb::kOsModeMid) {
        snapPoints.append(m_achsPunkt);
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbTStueck::subGetPlane(AcGePlane&, int&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus nvkDbTStueck::getCompoundObjectTransform(AcGeMatrix3d& transform) const
{
    assertReadEnabled();
    const AcGePoint3d a = m_anschlussA.getPosition();
    const AcGeVector3d nA = m_anschlussA.getNormal();
    // The foot of the perpendicular from T on the run gives a direction square to the run even
    // when the branch is slanted. T must lie off the run's axis, or u would have no direction.
    const AcGePoint3d c = AcGeLine3d(a, nA).closestPointTo(m_anschlussT.getPosition());
    const AcGeVector3d u = (m_anschlussT.getPosition() - c).normal();
    // The right-hand factor acts first: the local shape is scaled, then its origin goes to port A,
    // its -X to A's outward normal and its Z to the branch side.
    transform = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                                            -AcGeVector3d::kYAxis, a, nA, u, nA.crossProduct(u)) *
                AcGeMatrix3d::scaling(objZeinh());
    return Acad::eOk;
}

AcDbEntity* nvkDbTStueck::subSubentPtr() const { return nvkFittingSubentPtr(*this); }

void nvkDbTStueck::saveAs(AcGiWorldDraw* mode) { nvkFittingSaveAs(this, mode); }

// --- Audit ---

Acad::ErrorStatus nvkDbTStueck::audit(AcDbAuditInfo* auditInfo)
{
    return nvkFittingAudit(*this, auditInfo, [this] { recompute(); });
}
