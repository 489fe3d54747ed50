// Placement of a cable-tray part by its family from a catalogue row, a point and two
// directions (D into the part, B across its width).
#include "nvkDbCableTray.h"

#include <cmath>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "CAnschlussGeo.h"
#include "GeometryConstants.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkDrawingUtil.h"
#include "nvkTrayPortGeometry.h"

namespace {

double radians(double degrees) { return degrees * kPi / 180.0; }

// rotateBy changes the vector it is called on, so a copy is turned and the caller's direction
// stays as it was. The angle is in radians, so catalogue angles in degrees go through radians()
// first.
AcGeVector3d turned(const AcGeVector3d& v, double angle, const AcGeVector3d& axis)
{
    AcGeVector3d result = v;
    result.rotateBy(angle, axis);
    return result;
}

// Crosses two unbounded lines, each given by a point and a direction, so the result may lie
// outside the part. Where there is no crossing, as with parallel lines, the fallback is returned
// and the callers need no failure path.
AcGePoint3d lineCrossing(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q, const AcGeVector3d& v,
                         const AcGePoint3d& fallback)
{
    AcGePoint3d result;
    if (AcGeLine3d(p, u).intersectWith(AcGeLine3d(q, v), result)) return result;
    return fallback;
}

}  // namespace

// The common opening of every family placement: write access, catalogue links, up vector and
// (unless the family places it itself) port 0.
class nvkCableTrayAccess {
public:
    // Walks up the ownership chain from the row: its owner is the table, and the table's owner is
    // the parts set. The normal is b cross d, so d = (1,0,0) with b = (0,-1,0) gives (0,0,1). The
    // families call this before testing their port count, so links and normal are already stored
    // when such a placement answers 0. Pass placePort0 as false where p is not port 0's position
    // or where the port's axes depend on the mirroring of a bend.
    static void begin(nvkDbCableTray& part, const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                      const AcGeVector3d& b, bool placePort0)
    {
        part.markChanged();
        part.setPartRecId(row);
        const AcDbObjectId table = ownerIdFrom(row);
        part.setPartDictId(table);
        part.setPartsSetId(ownerIdFrom(table));
        part.m_normal = b.crossProduct(d);
        if (placePort0 && part.m_anschluesse[0]) {
            part.m_anschluesse[0]->setPosition(p);
            part.m_anschluesse[0]->setCoords(b, part.m_normal);
        }
    }
    static void setBasePoint(nvkDbCableTray& part, const AcGePoint3d& point) { part.m_basePoint = point; }
    static void setBasePoint2(nvkDbCableTray& part, const AcGePoint3d& point) { part.m_basePoint2 = point; }
    static void setNormal(nvkDbCableTray& part, const AcGeVector3d& normal) { part.m_normal = normal; }
    // Both legs get the same tangent length. It is kept unscaled, in the units of the parameters,
    // and the placements multiply it by unitFactor.
    static void setTangents(nvkDbCableTray& part, double t)
    {
        part.m_tangentLength1 = t;
        part.m_tangentLength2 = t;
    }
    // Answers a reference into the part's own array, so assigning through it changes the part,
    // which prepareBend relies on. The index is not checked.
    static double& p(nvkDbCableTray& part, int index) { return part.m_parameterDouble[index]; }

    // A level change or nozzle: port 1 the row's length along D and shifted across by the
    // family's offset; parts of that family take the row's two heights and the width.
    template <class Offset>
    static int placeShiftedEnd(nvkDbCableTray& part, const AcDbObjectId& row, const AcGePoint3d& p,
                               const AcGeVector3d& d, const AcGeVector3d& b, int sizedType, Offset offset);
};

namespace {

using Access = nvkCableTrayAccess;

void setSize(nvkDbCableTrayAnschluss* port, double height, double width)
{
    if (!port) return;
    port->setHoehe(height);
    port->setBreite(width);
}

// A missing port is skipped. Callers pass the normal as y and choose x so that x cross y points
// out of the part: with d and b perpendicular unit vectors, b cross normal is -d at port 0 and -b
// cross normal is d at port 1. Swapping the sign of x would turn the port to face inwards.
void place(nvkDbCableTrayAnschluss* port, const AcGePoint3d& position, const AcGeVector3d& x, const AcGeVector3d& y)
{
    if (!port) return;
    port->setPosition(position);
    port->setCoords(x, y);
}

}  // namespace

// Port 0 stays at p, and port 1 goes to p + d * q[0] + b * o, both lengths scaled by unitFactor.
// With q[0] = 500, an offset of -50 and a factor of 1, port 1 lies 500 along d and 50 against b.
// Both ports share the height q[1]; the widths are q[2] and q[4]. Another type than sizedType
// keeps the port sizes it has.
template <class Offset>
int nvkCableTrayAccess::placeShiftedEnd(nvkDbCableTray& part, const AcDbObjectId& row, const AcGePoint3d& p,
                                        const AcGeVector3d& d, const AcGeVector3d& b, int sizedType, Offset offset)
{
    begin(part, row, p, d, b, true);
    if (part.m_anschlussAnzahl < 2) return 0;
    const double u = part.unitFactor();
    const double* q = part.m_parameterDouble;
    if (part.m_bauteilTyp == sizedType) {
        setSize(part.m_anschluesse[0], q[1], q[2]);
        setSize(part.m_anschluesse[1], q[1], q[4]);
    }
    // The offset callable answers in parameter units, so it must not apply unitFactor itself; the
    // next line does that.
    const double o = offset(part);
    place(part.m_anschluesse[1], p + d * (q[0] * u) + b * (o * u), -b, part.m_normal);
    part.recompute();
    return 1;
}

// The family is chosen by part group, not by type. An unknown group answers 0 before anything in
// the part is changed.
int nvkDbCableTray::setDataWithStartPoint(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                          const AcGeVector3d& b)
{
    switch (m_bauteilGruppe) {
    case kEgKanal: return setDataWithStartPointKanal(row, p, d, b);
    case kEgAbzweig: return setDataWithStartPointAbzweig(row, p, d, b);
    case kEgDoppelabzweig: return setDataWithStartPointDoppelabzweig(row, p, d, b);
    case kEgEtage: return setDataWithStartPointEtage(row, p, d, b);
    case kEgRichtungsaenderung: return setDataWithStartPointRichtungsaenderung(row, p, d, b);
    case kEgStutzen: return setDataWithStartPointStutzen(row, p, d, b);
    case kEgUebergang: return setDataWithStartPointUebergang(row, p, d, b);
    default: return 0;
    }
}

int nvkDbCableTray::setDataWithAxisPoint(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                         const AcGeVector3d& b)
{
    // The straight, level-change, nozzle and transition placements do not assign m_basePoint
    // themselves. Presetting it to p makes the translation at the end zero for them, unless
    // recompute moves the point.
    m_basePoint = p;
    // Only a bend or an angle has a corner: a stray angle on a tee or a straight part (a stored
    // part's damaged value) would lay it out as a bend.
    if (m_parameterDouble[15] != 0.0 && m_bauteilGruppe == kEgRichtungsaenderung) {
        return setDataWithAxisPointRichtungsaenderung(row, p, d, b);
    }
    if (setDataWithStartPoint(row, p, d, b) == 0) return 0;
    // The start-point placement has put port 0 at p, so the whole part is moved until its base
    // point lies there instead. A tee whose base point came out 150 along d is moved back by 150.
    transformBy(AcGeMatrix3d::translation(p - m_basePoint));
    return 1;
}

int nvkDbCableTray::setDataWithStartPointKanal(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                               const AcGeVector3d& b)
{
    Access::begin(*this, row, p, d, b, true);
    if (m_bauteilGruppe == kEgKanal) {
        nvkDbCabletrayDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, row, AcDb::kForRead) == Acad::eOk) {
            // An article of fixed size takes height and width from the catalogue row; otherwise
            // the part's own parameters 1 and 2 count. If the row cannot be opened, the ports keep
            // their sizes.
            const bool fixed = record->fixArtikel;
            const double height = fixed ? record->hoehe() : m_parameterDouble[1];
            const double width = fixed ? record->breite() : m_parameterDouble[2];
            // The sizes are copied out first because the record may not be used after close, and
            // it has to be closed on this path so that others can open it for writing.
            record->close();
            setSize(m_anschluesse[0], height, width);
            setSize(m_anschluesse[1], height, width);
        }
    }
    const double u = unitFactor();
    place(m_anschluesse[1], p + d * (m_parameterDouble[0] * u), -b, m_normal);
    if (m_bauteilGruppe == kEgKanal && m_anschluesse[1]) {
        const double partLength = p.distanceTo(m_anschluesse[1]->getPosition());
        // The limit is scaled like the length, so a unitFactor of 0.001 makes it 0.9 drawing
        // units. The small allowance keeps a piece of exactly 900 on the short side despite
        // rounding; one of 901 becomes kEtKanal.
        setBauteilTyp(partLength <= 900.0 * u + 1e-9 ? kEtKanalKurz : kEtKanal);
    }
    recompute();
    return 1;
}

// Port 0 is at p, port 1 ends the main run and port 2 is the branch. For kEtTStueck sizes, branch
// distance and angle are derived from the parameters first, because the geometry below reads them
// back; another type uses parameters 23 and 24 and the port widths as stored, with no sideways
// shift.
int nvkDbCableTray::setDataWithStartPointAbzweig(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                                 const AcGeVector3d& b)
{
    Access::begin(*this, row, p, d, b, true);
    if (m_anschlussAnzahl < 3) return 0;
    const double u = unitFactor();
    double o = 0.0;
    if (m_bauteilTyp == kEtTStueck) {
        for (int i = 0; i < 3; ++i) m_anschluesse[i]->setHoehe(m_parameterDouble[1]);
        m_anschluesse[0]->setBreite(m_parameterDouble[2]);
        m_anschluesse[1]->setBreite(m_parameterDouble[4]);
        m_anschluesse[2]->setBreite(m_parameterDouble[8]);
        // The branch axis lies half the branch width plus the lead-in from the start: width 200
        // and parameter 10 at 50 give 150.
        m_parameterDouble[23] = m_parameterDouble[8] / 2.0 + m_parameterDouble[10];
        m_parameterDouble[24] = 90.0;
        // Half the width difference brings the edges on the b side into line, and parameter 5
        // shifts port 1 further. Widths of 300 and 200 with parameter 5 at 0 give 50: port 1 then
        // reaches from -50 to 150, and port 0 from -150 to 150.
        o = m_anschluesse[0]->getBreite() / 2.0 - m_anschluesse[1]->getBreite() / 2.0 + m_parameterDouble[5];
    }
    place(m_anschluesse[1], p + d * (m_parameterDouble[0] * u) + b * (o * u), -b, m_normal);
    const AcGePoint3d p1 = m_anschluesse[1]->getPosition();
    const AcGeVector3d mainDirection = p1 - p;
    const AcGePoint3d q = p + d * (m_parameterDouble[23] * u);
    // The base point lies on the line joining the two main ports, which runs askew to d when port
    // 1 is shifted. With a length of 500, a shift of 50 and the branch at 150, it sits 15 towards
    // b from q.
    m_basePoint = lineCrossing(p, mainDirection, q, b, q);
    const double w1 = m_anschluesse[1]->getBreite();
    const AcGePoint3d r = p1 - b * ((w1 / 2.0 + m_parameterDouble[9]) * u);
    const AcGePoint3d t = lineCrossing(q, b, r, -d, r);
    // The branch length is measured from the base point to the level that lies parameter 9 beyond
    // port 1's edge on the side away from b. Continuing that example with width 200 and parameter
    // 9 at 100, t is 150 away from b, so k is 15 + 150 = 165.
    const double k = m_basePoint.distanceTo(t);
    const double angle = radians(m_parameterDouble[24]);
    // Turning about b cross d takes d towards -b, so at 90 degrees the branch leaves on the side
    // away from b. The across vector turns by the same angle to keep the branch port square to its
    // axis.
    const AcGeVector3d branchDirection = turned(d, angle, m_normal);
    const AcGeVector3d branchAcross = turned(b, angle, m_normal);
    place(m_anschluesse[2], m_basePoint + branchDirection * k, -branchAcross, m_normal);
    recompute();
    return 1;
}

// Places the tee from its branch: p is the position of port 2 and d runs from there into the main
// run. Port 0 is therefore left out of the common opening and placed last, from the base point.
int nvkDbCableTray::setDataWithGegenstromStartPointAbzweig(const AcDbObjectId& row, const AcGePoint3d& p,
                                                           const AcGeVector3d& d, const AcGeVector3d& b)
{
    Access::begin(*this, row, p, d, b, false);
    if (m_anschlussAnzahl < 3) return 0;
    const double u = unitFactor();
    place(m_anschluesse[2], p, b, m_normal);
    if (m_bauteilTyp == kEtTStueck) {
        for (int i = 0; i < 3; ++i) m_anschluesse[i]->setHoehe(m_parameterDouble[1]);
        m_anschluesse[0]->setBreite(m_parameterDouble[2]);
        m_anschluesse[1]->setBreite(m_parameterDouble[4]);
        m_anschluesse[2]->setBreite(m_parameterDouble[8]);
        m_parameterDouble[23] = m_parameterDouble[8] / 2.0 + m_parameterDouble[10];
        m_parameterDouble[24] = 90.0;
    }
    const double k = (m_anschluesse[1]->getBreite() / 2.0 + m_parameterDouble[9]) * u;
    m_basePoint = p + d * k;
    const double angle = radians(180.0 - m_parameterDouble[24]);
    // The branch points outwards along -d, and port 0 lies 180 degrees minus the branch angle from
    // it. At 90 degrees e equals b, so port 0 lies towards b and port 1 opposite.
    const AcGeVector3d e = turned(-d, angle, m_normal);
    const AcGeVector3d f = turned(-b, angle, m_normal);
    place(m_anschluesse[0], m_basePoint + e * (m_parameterDouble[23] * u), -f, m_normal);
    // The two main legs add up to the full length: with length 500 and the branch at 150, port 0
    // is 150 from the base point and port 1 is 350 the other way.
    place(m_anschluesse[1], m_basePoint - e * ((m_parameterDouble[0] - m_parameterDouble[23]) * u), f, m_normal);
    recompute();
    return 1;
}

// Lays out a main run with a branch on each side, each with its own base point, so the two may
// leave at different places. Parameter meanings depend on the family: parameter 5 shifts port 1 of
// a tee sideways, but here it is the lead-in before the branch at port 3, and parameter 6 is that
// branch's width.
int nvkDbCableTray::setDataWithStartPointDoppelabzweig(const AcDbObjectId& row, const AcGePoint3d& p,
                                                       const AcGeVector3d& d, const AcGeVector3d& b)
{
    Access::begin(*this, row, p, d, b, true);
    if (m_anschlussAnzahl < 4) return 0;
    const double u = unitFactor();
    if (m_bauteilTyp == kEtKreuzung) {
        for (int i = 0; i < 4; ++i) m_anschluesse[i]->setHoehe(m_parameterDouble[1]);
        m_anschluesse[0]->setBreite(m_parameterDouble[2]);
        m_anschluesse[1]->setBreite(m_parameterDouble[4]);
        m_anschluesse[2]->setBreite(m_parameterDouble[8]);
        m_anschluesse[3]->setBreite(m_parameterDouble[6]);
        // Each branch axis is half its width plus its lead-in from the start: 200 and 50 give 150
        // for port 2, while 300 and 100 give 250 for port 3.
        m_parameterDouble[23] = m_parameterDouble[8] / 2.0 + m_parameterDouble[10];
        m_parameterDouble[26] = m_parameterDouble[6] / 2.0 + m_parameterDouble[5];
        m_parameterDouble[24] = 90.0;
        m_parameterDouble[27] = 90.0;
    }
    place(m_anschluesse[1], p + d * (m_parameterDouble[0] * u), -b, m_normal);
    const AcGePoint3d p1 = m_anschluesse[1]->getPosition();
    const AcGeVector3d mainDirection = p1 - p;
    const AcGePoint3d q1 = p + d * (m_parameterDouble[23] * u);
    const AcGePoint3d q2 = p + d * (m_parameterDouble[26] * u);
    m_basePoint = lineCrossing(p, mainDirection, q1, b, q1);
    m_basePoint2 = lineCrossing(p, mainDirection, q2, b, q2);
    const double w1 = m_anschluesse[1]->getBreite();
    // r1 and r2 mark the branch ends on the two sides of the run. Port 1's width of 300 with
    // parameter 9 at 100 puts each 250 from the axis.
    const AcGePoint3d r1 = p1 - b * ((w1 / 2.0 + m_parameterDouble[9]) * u);
    const AcGePoint3d r2 = p1 + b * ((w1 / 2.0 + m_parameterDouble[9]) * u);
    const double k1 = m_basePoint.distanceTo(lineCrossing(q1, b, r1, -d, r1));
    const double k2 = m_basePoint2.distanceTo(lineCrossing(q2, b, r2, -d, r2));
    const double angle1 = radians(m_parameterDouble[24]);
    place(m_anschluesse[2], m_basePoint + turned(d, angle1, m_normal) * k1, -turned(b, angle1, m_normal), m_normal);
    const double angle2 = -radians(m_parameterDouble[24]);
    place(m_anschluesse[3], m_basePoint2 + turned(d, angle2, m_normal) * k2, -turned(b, angle2, m_normal), m_normal);
    recompute();
    return 1;
}

int nvkDbCableTray::setDataWithStartPointEtage(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                               const AcGeVector3d& b)
{
    return Access::placeShiftedEnd(*this, row, p, d, b, kEtEtage, [](nvkDbCableTray& part) {
        // Parameter 5 is the step of the edge away from b, not of the centre line. Widths of 300
        // and 200 with a step of 100 give half = -50 and a shift of -150, which moves that edge
        // from -150 to -250. A step of 0 means centred, not flush.
        const double half = (Access::p(part, 4) - Access::p(part, 2)) / 2.0;
        const double given = Access::p(part, 5);
        return given != 0.0 && std::fabs(given - half) > 1e-10 ? half - given : 0.0;
    });
}

int nvkDbCableTray::setDataWithStartPointStutzen(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                                 const AcGeVector3d& b)
{
    return Access::placeShiftedEnd(*this, row, p, d, b, kEtStutzen, [](nvkDbCableTray& part) {
        // The sign of parameter 11 is dropped, so port 1 shifts away from b: 150 and -150 both
        // give -75.
        return Access::p(part, 11) != 0.0 ? -std::fabs(Access::p(part, 11)) / 2.0 : 0.0;
    });
}

int nvkDbCableTray::setDataWithStartPointUebergang(const AcDbObjectId& row, const AcGePoint3d& p,
                                                   const AcGeVector3d& d, const AcGeVector3d& b)
{
    Access::begin(*this, row, p, d, b, true);
    if (m_anschlussAnzahl < 2) return 0;
    const double u = unitFactor();
    m_anschluesse[0]->setVerbindungsTyp(kVerbindungKabeltrasse);
    m_anschluesse[1]->setVerbindungsTyp(kVerbindungKabeltrasse);
    if (m_bauteilGruppe == kEgUebergang) {
        setSize(m_anschluesse[0], m_parameterDouble[1], m_parameterDouble[2]);
        setSize(m_anschluesse[1], m_parameterDouble[3], m_parameterDouble[4]);
    }
    // Starts as the zero vector, so types other than kEtUebergangAsym keep port 1 on the axis.
    AcGeVector3d v;
    if (m_bauteilTyp == kEtUebergangAsym) {
        CAnschlussGeo& geometry = nvkTrayPortGeometry();
        // The geometry object has to be given both ports before it is asked for an offset between
        // them, and by now they carry their new sizes. The answer is added to the position without
        // multiplying by unitFactor.
        geometry.setAnschluesse(m_anschluesse[0], m_anschluesse[1]);
        v = geometry.getOffsetVec(0, 1, m_parameterDouble[5], m_parameterDouble[6]);
    }
    place(m_anschluesse[1], p + d * (m_parameterDouble[0] * u) + v, -b, m_normal);
    recompute();
    return 1;
}

namespace {

// Sizes and tangent length shared by both bend forms; answers the angle (degrees, positive)
// and whether the part is mirrored.
// A change of direction of half a turn or more has legs that never meet (the tangent length
// grows without bound towards 180 degrees), and one of no number has no corner.
bool bendAngleCanBePlaced(double degrees) { return std::fabs(degrees) < 180.0; }

// Parameter 15 is overwritten with its absolute value, so after this call the bend's side is known
// only from mirrored. Types other than kEtBogen and kEtWinkel keep their port sizes and the
// tangent lengths already stored.
double prepareBend(nvkDbCableTray& part, bool& mirrored)
{
    double& angle = Access::p(part, 15);
    mirrored = angle < 0.0;
    if (mirrored) angle = std::fabs(angle);
    if (part.bauteilTyp() == kEtBogen || part.bauteilTyp() == kEtWinkel) {
        for (int i = 0; i < 2; ++i) setSize(part.getKanalAnschluss(i), Access::p(part, 1), Access::p(part, 2));
        part.setParameterInt(1, part.bauteilTyp() == kEtWinkel ? 2 : 0);
        // The centre line has the inner radius plus half the width as its radius, and its tangent
        // length is that times the tangent of half the angle. Width 200, radius 100 and 90 degrees
        // give 200 * 1 = 200; 45 degrees give about 83.
        const double t = (Access::p(part, 2) / 2.0 + Access::p(part, 11)) * std::tan(radians(angle) / 2.0);
        Access::setTangents(part, t);
    }
    return angle;
}

}  // namespace

int nvkDbCableTray::setDataWithStartPointRichtungsaenderung(const AcDbObjectId& row, const AcGePoint3d& p,
                                                            const AcGeVector3d& d, const AcGeVector3d& b)
{
    // Tested before the common opening, so a refused angle leaves the part as it was.
    if (!bendAngleCanBePlaced(m_parameterDouble[15])) return 0;
    Access::begin(*this, row, p, d, b, false);
    if (m_anschlussAnzahl < 2) return 0;
    bool mirrored = false;
    const double angle = prepareBend(*this, mirrored);
    const double u = unitFactor();
    const double t = m_tangentLength1;
    // s is the side the bend turns towards: away from b for a positive angle, towards b for a
    // mirrored one. Building the normal as d cross s lets the same positive rotation serve both
    // cases, and it replaces the normal set by begin.
    const AcGeVector3d s = mirrored ? b : -b;
    m_normal = d.crossProduct(s);
    place(m_anschluesse[0], p, mirrored ? -b : b, m_normal);
    // The corner lies one straight leg plus the tangent length ahead of p: a leg of 50 and a
    // tangent of 200 put it 250 along d. Port 1 is then reached from the corner along the turned
    // direction.
    m_basePoint = p + d * ((m_parameterDouble[6] + t) * u);
    const AcGeVector3d d2 = turned(d, radians(angle), m_normal);
    const AcGeVector3d s2 = turned(s, radians(angle), m_normal);
    place(m_anschluesse[1], m_basePoint + d2 * ((m_parameterDouble[5] + t) * u), s2, m_normal);
    recompute();
    return 1;
}

// Uses the same frame as the start-point form, but p is the corner itself, so port 0 is found by
// going back along d. A change to the legs or axes in one form has to be made in the other, or the
// same bend would differ by how it was placed.
int nvkDbCableTray::setDataWithAxisPointRichtungsaenderung(const AcDbObjectId& row, const AcGePoint3d& p,
                                                           const AcGeVector3d& d, const AcGeVector3d& b)
{
    if (!bendAngleCanBePlaced(m_parameterDouble[15])) return 0;
    Access::begin(*this, row, p, d, b, false);
    if (m_anschlussAnzahl < 2) return 0;
    bool mirrored = false;
    const double angle = prepareBend(*this, mirrored);
    const double u = unitFactor();
    const double t = m_tangentLength1;
    const AcGeVector3d s = mirrored ? b : -b;
    m_normal = d.crossProduct(s);
    m_basePoint = p;
    const AcGeVector3d d2 = turned(d, radians(angle), m_normal);
    const AcGeVector3d s2 = turned(s, radians(angle), m_normal);
    place(m_anschluesse[0], p - d * ((m_parameterDouble[6] + t) * u), mirrored ? -b : b, m_normal);
    place(m_anschluesse[1], p + d2 * ((m_parameterDouble[5] + t) * u), s2, m_normal);
    recompute();
    return 1;
}

// No preset of m_basePoint is needed here, since the tee's placement assigns it before answering
// 1.
int nvkDbCableTray::setDataWithAxisPointAbzweig(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                                const AcGeVector3d& b)
{
    if (setDataWithStartPointAbzweig(row, p, d, b) == 0) return 0;
    transformBy(AcGeMatrix3d::translation(p - m_basePoint));
    return 1;
}

int nvkDbCableTray::setDataWithGegenstromAxisPointAbzweig(const AcDbObjectId& row, const AcGePoint3d& p,
                                                          const AcGeVector3d& d, const AcGeVector3d& b)
{
    if (setDataWithGegenstromStartPointAbzweig(row, p, d, b) == 0) return 0;
    transformBy(AcGeMatrix3d::translation(abzweigpoint() - m_basePoint));
    return 1;
}

// The reference is the base point of the branch at port 2; m_basePoint2 may lie elsewhere along
// the run.
int nvkDbCableTray::setDataWithAxisPointDoppelabzweig(const AcDbObjectId& row, const AcGePoint3d& p,
                                                      const AcGeVector3d& d, const AcGeVector3d& b)
{
    if (setDataWithStartPointDoppelabzweig(row, p, d, b) == 0) return 0;
    transformBy(AcGeMatrix3d::translation(p - m_basePoint));
    return 1;
}
