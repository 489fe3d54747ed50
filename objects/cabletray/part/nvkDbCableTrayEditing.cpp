// Editing of a cable-tray part: ports and their sizes, positions and angles, the length and
// its grips, cut-out and separator setters.
#include "nvkDbCableTray.h"

#include <cmath>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "CAnschlussGeo.h"
#include "SaneCoordinates.h"
#include "nvkBezug.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkTrayPortGeometry.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;

// A unit vector whose components below 1e-10 are made exactly 0.
AcGeVector3d cleanVec(const AcGeVector3d& v)
{
    // Normalised before the thresholds, so 1e-10 is measured against a length of 1 and a short but
    // valid vector does not lose its components.
    AcGeVector3d result = v.normal();
    if (std::fabs(result.x) < 1e-10) result.x = 0.0;
    if (std::fabs(result.y) < 1e-10) result.y = 0.0;
    if (std::fabs(result.z) < 1e-10) result.z = 0.0;
    // Zeroing a component can shorten the vector slightly, so it is brought back to unit length.
    return result.normal();
}

// Built once, on the first call. The grip code compares directions with it: two unit vectors count
// as codirectional when they differ by no more than about 1e-5, which is about 0.01 sideways over
// a distance of 1000.
const AcGeTol& directionTolerance()
{
    static AcGeTol tolerance = [] {
        AcGeTol tol;
        tol.setEqualVector(0.00001);
        return tol;
    }();
    return tolerance;
}

// Applies the setter to the slot at index (eInvalidInput when there is none there), or for a
// negative index to every filled slot from the first on.
template <class Slot, int N, class Setter>
Acad::ErrorStatus setOnOneOrAll(Slot* (&slots)[N], int index, Setter set)
{
    // Only this branch can fail: an index past the array or an empty slot gives eInvalidInput.
    if (index >= 0) {
        Slot* slot = index < N ? slots[index] : nullptr;
        if (!slot) return Acad::eInvalidInput;
        set(*slot);
        return Acad::eOk;
    }
    // Stops at the first empty slot, so the slots have to be filled without gaps. With no slot
    // filled nothing is set and the result is still eOk.
    for (int i = 0; i < N && slots[i]; ++i) set(*slots[i]);
    return Acad::eOk;
}

// Fills the next free slot with a new port or cut-out of the part; null when all are taken.
template <class Slot, int N>
Slot* addToSlots(Slot* (&slots)[N], int& count, nvkDbCableTray* parent)
{
    if (count >= N) return nullptr;
    // The count before the increment is both the array position and the port index. With two slots
    // in use, the new object goes to slots[2], gets index 2 and the count becomes 3.
    const int slot = count;
    // A slot at or beyond the count may still hold an object; it is freed here before its pointer
    // is overwritten. Deleting null does nothing.
    delete slots[slot];
    auto* created = new Slot();
    created->setParent(parent);
    created->setPortIndex(slot);
    created->setVerbindungsTyp(kVerbindungKabeltrasse);
    slots[slot] = created;
    ++count;
    return created;
}

// A tee's or cross's run and first branch point span the part's plane only when the points are
// within any drawing, the run's ends apart and the branch point off the run's line.
bool runAndBranchSpanAPlane(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& branch)
{
    // These tests come first because the direction below needs two distinct, finite ends.
    if (!isSanePoint(start) || !isSanePoint(end) || !isSanePoint(branch) || start.isEqualTo(end)) return false;
    const AcGeVector3d e1 = (end - start).normal();
    const AcGeVector3d towardsBranch = branch - start;
    // Takes away the share along the run and looks at what is left. For a run from (0,0,0) to
    // (10,0,0), a branch at (4,3,0) leaves (0,3,0) and passes, while one at (4,0,0) leaves nothing
    // and is refused.
    return !(towardsBranch - e1 * towardsBranch.dotProduct(e1)).isZeroLength();
}

// A size of a port or cut-out: positive and within any drawing.
bool isSaneSize(double value) { return value > 0.0 && isSaneCoordinate(value); }

}  // namespace

// ---------------- Ports ----------------

nvkDbCableTrayAnschluss* nvkDbCableTray::addAnschluss()
{
    markChanged();
    return addToSlots(m_anschluesse, m_anschlussAnzahl, this);
}

// A negative index sets the width on every filled port. An unusable width is refused before any
// port is touched, so the ports never end up partly changed. The height setter works the same way.
Acad::ErrorStatus nvkDbCableTray::setAnschlussBreite(const double& width, int index)
{
    markChanged();
    if (!isSaneSize(width)) return Acad::eInvalidInput;
    return setOnOneOrAll(m_anschluesse, index, [&](nvkDbCableTrayAnschluss& slot) { slot.setBreite(width); });
}

Acad::ErrorStatus nvkDbCableTray::setAnschlussHoehe(const double& height, int index)
{
    markChanged();
    if (!isSaneSize(height)) return Acad::eInvalidInput;
    return setOnOneOrAll(m_anschluesse, index, [&](nvkDbCableTrayAnschluss& slot) { slot.setHoehe(height); });
}

Acad::ErrorStatus nvkDbCableTray::setAnschlussHasDeckel(bool cover, int index)
{
    markChanged();
    return setOnOneOrAll(m_anschluesse, index, [&](nvkDbCableTrayAnschluss& slot) { slot.setHasDeckel(cover); });
}

// Moves one port and leaves the axes of both ends as they are; the last argument is not used. The
// overload with two points is the one that also turns the ports.
Acad::ErrorStatus nvkDbCableTray::setAnschlussPosition(AcGePoint3d point, int index, int)
{
    markChanged();
    nvkDbCableTrayAnschluss* port = getKanalAnschluss(index);
    // A point of no number or beyond any drawing: the part would no longer read back.
    if (!port || !isSanePoint(point)) return Acad::eInvalidInput;
    port->setPosition(point);
    recompute();
    return Acad::eOk;
}

// Lays a straight run between two points and turns both ports to face along it. The last argument
// is not used.
Acad::ErrorStatus nvkDbCableTray::setAnschlussPosition(AcGePoint3d start, AcGePoint3d end, AcGeVector3d up, int)
{
    markChanged();
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return Acad::eInvalidInput;
    // Two picks on one point, an up vector along the run or a point beyond any drawing give no
    // axes for the ports: refused before anything moves.
    if (!isSanePoint(start) || !isSanePoint(end) || start.isEqualTo(end)) return Acad::eInvalidInput;
    const AcGeVector3d d = (end - start).normal();
    // Perpendicular to the run and to up. It comes out as zero when up lies along the run, which
    // the next test catches. For a run along (1,0,0) with up (0,0,1), x is (0,1,0).
    const AcGeVector3d x = up.crossProduct(d).normal();
    if (x.isZeroLength() || !isSanePoint(AcGePoint3d::kOrigin + up)) return Acad::eInvalidInput;
    port0->setPosition(start);
    port1->setPosition(end);
    // Both ports share up and take opposite X axes, so they face away from each other, out of the
    // two ends of the run.
    port0->setCoords(-x, up);
    port1->setCoords(x, up);
    // The stored length is in millimetres, so the drawing distance is divided by the unit factor.
    // With a factor of 0.001, a run 3 units long is stored as 3000.
    m_parameterDouble[0] = start.distanceTo(end) / unitFactor();
    recompute();
    return Acad::eOk;
}

// Places port "other" at the far end of a bend that starts at port "index", which stays where it
// is. The angle is in radians and its sign chooses the side to which the bend turns.
Acad::ErrorStatus nvkDbCableTray::setAnschlussWinkel(int index, int other, double angle, double extensionIndex,
                                                     double extensionOther, double innerRadius)
{
    markChanged();
    nvkDbCableTrayAnschluss* portI = getKanalAnschluss(index);
    nvkDbCableTrayAnschluss* portJ = getKanalAnschluss(other);
    if (!portI || !portJ) return Acad::eInvalidInput;
    // An angle, extension or radius that is no number or beyond any drawing would put port j
    // at infinity: refused, nothing changed.
    if (!isSaneCoordinate(angle) || !isSaneCoordinate(extensionIndex) || !isSaneCoordinate(extensionOther) ||
        !isSaneCoordinate(innerRadius))
        return Acad::eInvalidInput;
    // Without an angle there is no bend to build, so the ports and the stored parameters stay as
    // they are and the call counts as successful.
    if (angle == 0.0) return Acad::eOk;
    m_parameterDouble[6] = extensionIndex;
    m_parameterDouble[5] = extensionOther;
    m_parameterDouble[11] = innerRadius;
    // Lengths enter unscaled here (drawings in millimetres).
    const AcGePoint3d s = portI->getPosition() - portI->getNormal() * extensionIndex;
    const double r = portI->getBreite() / 2.0 + innerRadius;
    // The centre lies on the port's X axis line, at half the width plus the inner radius from the
    // arc's start. With position (0,0,0), normal (1,0,0), X (0,1,0), width 200, radius 100 and
    // extension 50, s is (-50,0,0), r is 200 and a positive angle gives c = (-50,-200,0).
    const AcGePoint3d c = angle > 0.0 ? s - portI->getXVec() * r : s + portI->getXVec() * r;
    const AcGeMatrix3d m = AcGeMatrix3d::rotation(angle, portI->getYVec(), c);
    // The end of the arc is its start turned about the centre. In the example above, with Y
    // (0,0,1) and a quarter turn, e is (-250,-200,0).
    const AcGePoint3d e = m * s;
    AcGeVector3d x = portI->getXVec();
    AcGeVector3d y = portI->getYVec();
    x.transformBy(m);
    y.transformBy(m);
    // The turned X axis is negated so that the port looks out of the part. The axes have to be set
    // before the position, as the next line reads the port's new normal.
    portJ->setCoords(-x, y);
    portJ->setPosition(e + portJ->getNormal() * extensionOther);
    CAnschlussGeo& geometry = nvkTrayPortGeometry();
    geometry.setAnschluesse(portI, portJ);
    // Needs both ports in their final place, so it comes after the last setPosition.
    m_basePoint = geometry.intersect(0, 1);
    recompute();
    return Acad::eOk;
}

// Builds a bend from its two ends and the corner where the legs meet. The start and end points
// only give the directions of the legs; where the ports finally sit follows from the widths, the
// radius q8 and the extensions q4 and q7. The unnamed arguments are not used.
Acad::ErrorStatus nvkDbCableTray::setAnschlussWinkel(AcGePoint3d start, AcGePoint3d corner, AcGePoint3d end, double,
                                                     double q2, double, double q4, double q5, double, double q7,
                                                     double q8, int)
{
    markChanged();
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return Acad::eInvalidInput;
    // An end on the corner or legs along one line span no plane, and a width, extension or radius
    // of no number or beyond any drawing puts a port at no number: refused before anything
    // moves, as the part would no longer read back.
    if (!isSanePoint(start) || !isSanePoint(corner) || !isSanePoint(end) || start.isEqualTo(corner) ||
        end.isEqualTo(corner) || (start - corner).isParallelTo(end - corner))
        return Acad::eInvalidInput;
    if (!isSaneSize(q2) || !isSaneSize(q5) || !isSaneCoordinate(q4) || !isSaneCoordinate(q7) ||
        !isSaneCoordinate(q8))
        return Acad::eInvalidInput;
    const double z = unitFactor();
    m_basePoint = corner;
    const AcGeVector3d a = (start - corner).normal();
    const AcGeVector3d b = (end - corner).normal();
    // The angle between the legs as seen from the corner. The bend turns by the rest of a half
    // circle, theta below: legs at 60 degrees to each other give a turn of 120 degrees.
    const double phi = a.angleTo(b);
    const AcGeVector3d planeNormal = a.crossProduct(b).normal();
    AcGeVector3d x0, y0, x1, y1;
    CAnschlussGeo::getAlignmentCoords(start, corner, end, -planeNormal, x0, y0, x1, y1);
    port0->setCoords(x0, y0);
    const double theta = 3.141592653589793 - phi;
    // Distance from the corner to the point where the arc touches the leg, in millimetres: centre
    // line radius times the tangent of half the turn. For a right angle, width 200 and radius 100
    // this is (100 + 100) * 1 = 200.
    m_tangentLength1 = (q5 / 2.0 + q8) * std::tan(theta / 2.0);
    m_tangentLength2 = (q2 / 2.0 + q8) * std::tan(theta / 2.0);
    port1->setCoords(x1, y1);
    // The tangent lengths are in millimetres and the points in drawing units, hence the factor z.
    const AcGePoint3d t1 = corner + a * (z * m_tangentLength1);
    const AcGePoint3d t2 = corner + b * (z * m_tangentLength2);
    AcGePoint3d centre;
    // The arc's centre is where the lines across the two ports meet, so both ports need their new
    // axes by now. If the lines do not meet, the stored centre keeps its former value.
    if (AcGeLine3d(t1, port0->getXVec()).intersectWith(AcGeLine3d(t2, port1->getXVec()), centre)) {
        m_arcCenter[0] = centre;
    }
    recompute();
    // The ports sit beyond the tangent points by the extensions. With a tangent length of 200, q4
    // = 50 and a factor of 1, port 0 ends up 250 from the corner.
    setAnschlussPosition(t1 + a * (z * q4), 0, kBezugAchse);
    setAnschlussPosition(t2 + b * (z * q7), 1, kBezugAchse);
    m_parameterDouble[6] = q4;
    m_parameterDouble[5] = q7;
    // Stored in degrees, whereas the overload with port indices takes its angle in radians.
    m_parameterDouble[15] = theta * 180.0 / 3.141592653589793;
    m_parameterDouble[11] = q8;
    return Acad::eOk;
}

// Lays ports 0 and 1 on the run and port 2 on the branch. The end point is also an output: the
// caller's point is changed when the stored length overrides it.
Acad::ErrorStatus nvkDbCableTray::setTeeFromPoints(const AcGePoint3d& start, AcGePoint3d& end,
                                                   const AcGePoint3d& branch, int type)
{
    markChanged();
    if (!getKanalAnschluss(0) || !getKanalAnschluss(1) || !getKanalAnschluss(2)) return Acad::eInvalidInput;
    if (!runAndBranchSpanAPlane(start, end, branch)) return Acad::eInvalidInput;
    const double z = unitFactor();
    const AcGeVector3d d = (end - start).normal();
    // A positive stored length wins over the distance between the points; only the direction is
    // kept. With 1000 stored and a factor of 1, an end at (1200,0,0) from a start at (0,0,0)
    // becomes (1000,0,0).
    if (z * m_parameterDouble[0] > 0.0) end = start + d * (z * m_parameterDouble[0]);
    const AcGePoint3d middle = start + (end - start) * 0.5;
    const AcGeVector3d e1 = (end - middle).normal();
    const AcGeVector3d towardsBranch = branch - middle;
    // Unit direction from the run to the branch, square to the run even if the branch point is not
    // opposite the middle. The check above guarantees that something is left to normalise.
    const AcGeVector3d e2 = (towardsBranch - e1 * towardsBranch.dotProduct(e1)).normal();
    const AcGeVector3d up = e1.crossProduct(e2).normal();
    m_anschluesse[0]->setPosition(start);
    // The three ports share up and differ in X: ports 0 and 1 face out along the run in opposite
    // directions and port 2 faces the branch. For a run along (1,0,0) and a branch towards
    // (0,1,0), up is (0,0,1).
    m_anschluesse[0]->setCoords(-e2, up);
    m_anschluesse[1]->setPosition(end);
    m_anschluesse[1]->setCoords(e2, up);
    m_anschluesse[2]->setPosition(branch);
    m_anschluesse[2]->setCoords(-e1, up);
    // May move port 1 off the end point, so it has to run before the base point is taken from the
    // ports.
    alignAnschlussAtBezug(0, 1, type);
    CAnschlussGeo& geometry = nvkTrayPortGeometry();
    geometry.setAnschluesse(m_anschluesse[0], m_anschluesse[1], m_anschluesse[2]);
    m_basePoint = geometry.intersect(0, 2);
    recompute();
    return Acad::eOk;
}

// Like the tee, but with a fourth port and without the stored length: the end point is taken as
// given.
Acad::ErrorStatus nvkDbCableTray::setCrossFromPoints(const AcGePoint3d& start, const AcGePoint3d& end,
                                                     const AcGePoint3d& branch, const AcGePoint3d& branch2, int type)
{
    markChanged();
    for (int i = 0; i < 4; ++i) {
        if (!getKanalAnschluss(i)) return Acad::eInvalidInput;
    }
    // The second branch only has to be a usable point. The plane and the axes come from the first
    // branch alone, and port 3 simply faces the opposite way to port 2.
    if (!runAndBranchSpanAPlane(start, end, branch) || !isSanePoint(branch2)) return Acad::eInvalidInput;
    const AcGePoint3d middle = start + (end - start) * 0.5;
    const AcGeVector3d e1 = (end - middle).normal();
    const AcGeVector3d towardsBranch = branch - middle;
    const AcGeVector3d e2 = (towardsBranch - e1 * towardsBranch.dotProduct(e1)).normal();
    const AcGeVector3d up = e1.crossProduct(e2).normal();
    const AcGePoint3d positions[4] = {start, end, branch, branch2};
    // In port order. Each X crossed with up gives the port's outward direction: back along the
    // run, forward along it, towards the first branch and away from it.
    const AcGeVector3d xs[4] = {-e2, e2, -e1, e1};
    for (int i = 0; i < 4; ++i) {
        m_anschluesse[i]->setPosition(positions[i]);
        m_anschluesse[i]->setCoords(xs[i], up);
    }
    alignAnschlussAtBezug(0, 1, type);
    CAnschlussGeo& geometry = nvkTrayPortGeometry();
    geometry.setAnschluesse(m_anschluesse[0], m_anschluesse[1], m_anschluesse[2], m_anschluesse[3]);
    m_basePoint = geometry.intersect(0, 2);
    m_basePoint2 = geometry.intersect(0, 3);
    recompute();
    return Acad::eOk;
}

// Puts the moved port on the axis of the fixed one, shifted by the offset that belongs to the
// reference type. The axes of both ports stay as they are, and the result is 0 in every case.
int nvkDbCableTray::alignAnschlussAtBezug(int fixedPort, int movedPort, int type)
{
    nvkDbCableTrayAnschluss* a = getKanalAnschluss(fixedPort);
    nvkDbCableTrayAnschluss* b = getKanalAnschluss(movedPort);
    if (a && b) {
        CAnschlussGeo& geometry = nvkTrayPortGeometry();
        geometry.setAnschluesse(a, b);
        // The numbers 0 and 1 are places in the geometry object as just loaded, not port numbers
        // of the part. The offset is read before the port moves.
        const AcGeVector3d offset = geometry.xyOffset(0, 1, type);
        AcGePoint3d hit;
        // An axis parallel to the moved port's plane gives no hit, and the port then stays where
        // it is.
        if (b->getPlane().intersectWith(AcGeLine3d(a->getPosition(), a->getNormal()), hit)) {
            b->setPosition(hit + offset);
        }
    }
    recompute();
    return 0;
}

// Turns the part about its own run when the cut-out it is connected to lies in a host large enough
// for it. It returns false, with nothing changed, when a port is missing, the reference type is
// not one of the four handled or the host is too small.
bool nvkDbCableTray::reorientStutzen()
{
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    if (!port0 || !getKanalAnschluss(1)) return false;
    // Stays 0 when no host cut-out is found, and the size test further down then refuses any
    // positive size.
    double hostDimension = 0.0;
    if (!port0->getConBauteilId().isNull()) {
        nvkDbCableTray* host = nullptr;
        if (acdbOpenObject(host, port0->getConBauteilId(), AcDb::kForRead) == Acad::eOk) {
            const int number = port0->getConAnsNr();
            // Connection numbers count the host's ports first and its cut-outs after them. On a
            // host with two ports, number 3 means cut-out 1.
            if (number >= host->kanalAnschlussAnzahl()) {
                const nvkDbCableTrayAusschnitt* cutOut = host->getKanalAusschnitt(number - host->kanalAnschlussAnzahl());
                if (cutOut) {
                    const double r = cutOut->rotation();
                    // A cut-out turned by a quarter or three quarters of a circle is measured
                    // against the host's width, any other against its height.
                    const bool side = std::fabs(r - kTwoPi / 4) <= 1e-10 || std::fabs(r - 3 * kTwoPi / 4) <= 1e-10;
                    hostDimension = side ? host->getAnschlussBreite(0) : host->getAnschlussHoehe(0);
                }
            }
            // The host is closed once for the successful open, whether or not a cut-out was found;
            // cutOut must not be used after this.
            host->close();
        }
    }
    const int type = getBezugType();
    double size = 0.0;
    if (type == kBezugMitteLinks || type == kBezugMitteRechts) size = getAnschlussBreite(1);
    else if (type == kBezugObenMitte || type == kBezugUntenMitte) size = getAnschlussHoehe(1);
    else return false;
    // The host has to take the size plus parameter 11. With a size of 60 and a parameter of 50, a
    // host of 100 is refused and one of 110 is enough.
    if (hostDimension < size + m_parameterDouble[11]) return false;
    markChanged();
    // Copies of the axes from before the turn; the reference type can only be translated at the
    // end by comparing them with the new ones.
    const AcGeVector3d oldX = port0->getXVec();
    const AcGeVector3d oldY = port0->getYVec();
    if (type == kBezugObenMitte || type == kBezugUntenMitte) std::swap(m_parameterDouble[1], m_parameterDouble[4]);
    // Has to follow the swap, as it builds on parameter 4 in its new role.
    m_parameterDouble[2] = m_parameterDouble[4] + m_parameterDouble[11];
    AcGeVector3d newX = oldX;
    if (type == kBezugObenMitte) newX = -oldY;
    else if (type == kBezugUntenMitte) newX = oldY;
    // Start and direction are copied first, because the call below sets the part's data anew.
    const AcGePoint3d start = startPoint();
    const AcGeVector3d direction = m_richtVec;
    setDataWithStartPoint(getPartRecId(), start, direction, newX);
    setBezugType(nvkBezug::translate(oldX, oldY, port0->getXVec(), port0->getYVec(), type));
    recompute();
    return true;
}

// ---------------- Length ----------------

int nvkDbCableTray::setPossibleStartpoint(const AcGePoint3d& point)
{
    markChanged();
    if (!isSanePoint(point)) return 0;
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return 0;
    const double z = unitFactor();
    const double oldLength = length();
    const double b = point.distanceTo(port1->getPosition());
    const double delta = b - oldLength;
    // Only the distance to the other end counts here: a point just as far away but beside the axis
    // is ignored too.
    if (std::fabs(delta) <= 1e-10) return 0;
    const AcGeVector3d v = cleanVec(port0->getNormal());
    // The start position at minimum length. The point is accepted only if it lies beyond q on the
    // line of the run; a point too close or off the axis puts the start on q instead, and the
    // result is 0.
    const AcGePoint3d q = port1->getPosition() + port0->getNormal() * (kMinLengthMM * z);
    const AcGeVector3d t = cleanVec(point - q);
    if (!v.isCodirectionalTo(t, directionTolerance())) {
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            // A cut-out's x counts from the start, so it changes by as much as the length does.
            // Shortening from 500 to 100 takes 400 off each x, and the cut-outs stay put in the
            // world.
            cutOut->setLocalCoordinatesIntern(cutOut->localX() + (kMinLengthMM * z - oldLength), cutOut->localY());
        }
        port0->setPosition(q);
        recompute();
        return 0;
    }
    const auto shiftCutOuts = [this](double by) {
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            cutOut->setLocalCoordinatesIntern(cutOut->localX() + by, cutOut->localY());
        }
    };
    // Moving outwards cannot run into a cut-out, so the point is taken without a closer look.
    if (delta > 0.0 || m_ausschnittAnzahl == 0) {
        shiftCutOuts(delta);
        port0->setPosition(point);
        recompute();
        return 1;
    }
    const AcGePoint3d endPointNow = port1->getPosition();
    const AcGeLine3d axis(port0->getPosition(), endPointNow);
    double m = 0.0;
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        const nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
        AcGePoint3d onAxis, onCutOutLine;
        const AcGeLine3d cutOutLine(cutOut->getPosition(), cutOut->getNormal());
        // Viewed along the part's normal, this finds where the cut-out sits on the axis. The
        // largest distance from the fixed end, plus half the width, is the shortest length that
        // still holds all cut-outs found this way.
        if (cutOutLine.projIntersectWith(axis, m_normal, onCutOutLine, onAxis)) {
            m = std::max(m, endPointNow.distanceTo(onAxis) + cutOut->getBreite() / 2.0);
        }
    }
    // Leaves 25 mm of tray beyond the outermost cut-out. With a factor of 1, a cut-out 300 from
    // the end and 100 wide needs 300 + 50 + 25 = 375, so a point at 400 is taken and one at 360
    // stops at 375.
    m += 25.0 * z;
    if (b >= m) {
        shiftCutOuts(delta);
        port0->setPosition(point);
    } else {
        // As close to the point as the cut-outs allow; the cut-outs keep their place in the
        // world, so their distance from the start follows the new length.
        shiftCutOuts(m - oldLength);
        port0->setPosition(endPointNow - m_richtVec * m);
    }
    recompute();
    return 1;
}

// Counterpart of setPossibleStartpoint for the other end. Cut-outs keep their x here, because it
// counts from the start and the start does not move. The result is 1 when the end went to the
// point or as near as the cut-outs allow.
int nvkDbCableTray::setPossibleEndpoint(const AcGePoint3d& point)
{
    markChanged();
    if (!isSanePoint(point)) return 0;
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return 0;
    const double z = unitFactor();
    const double oldLength = length();
    const double b = point.distanceTo(port0->getPosition());
    const double delta = b - oldLength;
    if (std::fabs(delta) <= 1e-10) return 0;
    const AcGeVector3d v = cleanVec(port1->getNormal());
    const AcGePoint3d q = port0->getPosition() + port1->getNormal() * (kMinLengthMM * z);
    const AcGeVector3d t = cleanVec(point - q);
    if (!v.isCodirectionalTo(t, directionTolerance())) {
        port1->setPosition(q);
        recompute();
        return 0;
    }
    if (delta > 0.0 || m_ausschnittAnzahl == 0) {
        port1->setPosition(point);
        recompute();
        return 1;
    }
    const AcGePoint3d start = port0->getPosition();
    const AcGeLine3d axis(start, port1->getPosition());
    double m = 0.0;
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        const nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
        AcGePoint3d onAxis, onCutOutLine;
        const AcGeLine3d cutOutLine(cutOut->getPosition(), cutOut->getNormal());
        if (cutOutLine.projIntersectWith(axis, m_normal, onCutOutLine, onAxis)) {
            m = std::max(m, start.distanceTo(onAxis) + cutOut->getBreite() / 2.0);
        }
    }
    m += 25.0 * z;
    // The direction vector runs from start to end, so the limit is measured forwards from the
    // start.
    port1->setPosition(b >= m ? point : start + m_richtVec * m);
    recompute();
    return 1;
}

// Keeps one end and puts the other at the given length along its own outward normal; a nonzero
// moveStart moves the start. Only the position is written, with no recompute call.
void nvkDbCableTray::setLength(double lengthMM, int moveStart)
{
    markChanged();
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return;
    const double z = unitFactor();
    nvkDbCableTrayAnschluss* moved = moveStart ? port0 : port1;
    const AcGePoint3d target =
        (moveStart ? port1 : port0)->getPosition() + moved->getNormal() * (lengthMM * z);
    // No other check, as asked; but a length of no number or beyond any drawing would put the
    // port where the part can no longer be read back.
    if (!isSanePoint(target)) return;
    moved->setPosition(target);
}

// Unlike setPossibleStartpoint, the point may lie off the axis, which turns the run. A point that
// would make the part too short or cut into a cut-out is refused with 0 rather than replaced by
// the nearest possible one.
int nvkDbCableTray::moveStartPoint(const AcGePoint3d& point)
{
    markChanged();
    if (!isSanePoint(point)) return 0;
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return 0;
    const double z = unitFactor();
    const AcGeVector3d delta = point - port0->getPosition();
    if (delta.isZeroLength()) return 1;
    const double e = point.distanceTo(port1->getPosition());
    if (e < kMinLengthMM * z) return 0;
    if (m_ausschnittAnzahl > 0) {
        const double oldLength = length();
        // A cut-out's x counts from the start, e from the end: the new start keeps clear of
        // the cut-out's far side when e reaches past it, measured from the end.
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            // With a length of 1000 and a cut-out at x = 300 that is 100 wide, e has to be at
            // least 1000 - 300 + 50 = 750. All cut-outs are tested before the first is shifted, so
            // a refusal leaves them untouched.
            if (e < oldLength - m_ausschnitte[i]->localX() + z * m_ausschnitte[i]->getBreite() / 2.0) return 0;
        }
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            cutOut->setLocalCoordinatesIntern(cutOut->localX() + e - oldLength, cutOut->localY());
        }
    }
    port0->setPosition(point);
    recompute();
    if (m_anschlussAnzahl == 2) {
        // A kEgUebergang part keeps the axes of its ends. Other parts with two ports are turned to
        // face along the new run by the call below.
        if (m_bauteilGruppe == kEgUebergang) return 1;
        setAnschlussPosition(port0->getPosition(), port1->getPosition(), port0->getYVec(), kBezugAchse);
    } else if (m_anschlussAnzahl == 3) {
        // The branch follows the start by the same offset before the tee is built anew from its
        // points.
        m_anschluesse[2]->setPosition(m_anschluesse[2]->getPosition() + delta);
        // A copy, since setTeeFromPoints may change the end point it is given.
        AcGePoint3d end = port1->getPosition();
        setTeeFromPoints(port0->getPosition(), end, m_anschluesse[2]->getPosition(), kBezugAchse);
    } else if (m_anschlussAnzahl == 4) {
        m_anschluesse[2]->setPosition(m_anschluesse[2]->getPosition() + delta);
        m_anschluesse[3]->setPosition(m_anschluesse[3]->getPosition() + delta);
        setCrossFromPoints(port0->getPosition(), port1->getPosition(), m_anschluesse[2]->getPosition(),
                           m_anschluesse[3]->getPosition(), kBezugAchse);
    }
    return 1;
}

int nvkDbCableTray::moveEndPoint(const AcGePoint3d& point)
{
    markChanged();
    if (!isSanePoint(point)) return 0;
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return 0;
    const double z = unitFactor();
    const AcGePoint3d oldEnd = port1->getPosition();
    if ((point - oldEnd).isZeroLength()) return 1;
    const double e = point.distanceTo(port0->getPosition());
    if (e < kMinLengthMM * z) return 0;
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        // Measured from the start, where x begins, so no length is needed: a cut-out at 700 that
        // is 100 wide demands at least 750.
        if (e < z * m_ausschnitte[i]->getBreite() / 2.0 + m_ausschnitte[i]->localX()) return 0;
    }
    port1->setPosition(point);
    recompute();
    if (m_anschlussAnzahl == 2) {
        if (m_bauteilGruppe == kEgUebergang) return 1;
        setAnschlussPosition(port0->getPosition(), port1->getPosition(), port0->getYVec(), kBezugAchse);
    } else if (m_anschlussAnzahl >= 3) {
        const AcGeVector3d shift = oldEnd - point;
        for (int i = 2; i < m_anschlussAnzahl; ++i) {
            m_anschluesse[i]->setPosition(m_anschluesse[i]->getPosition() + shift);
        }
        if (m_anschlussAnzahl == 3) {
            AcGePoint3d end = port1->getPosition();
            setTeeFromPoints(port0->getPosition(), end, m_anschluesse[2]->getPosition(), kBezugAchse);
        } else {
            setCrossFromPoints(port0->getPosition(), port1->getPosition(), m_anschluesse[2]->getPosition(),
                               m_anschluesse[3]->getPosition(), kBezugAchse);
        }
    }
    return 1;
}

// Grips 0 and 1 are the two ends. Moving both, or any grip of a part outside the three groups
// handled below, shifts the whole part. Moves that are refused still return eOk and leave the part
// as it was.
Acad::ErrorStatus nvkDbCableTray::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    if (!isSanePoint(AcGePoint3d::kOrigin + offset)) return Acad::eOk;
    const int count = indices.length();
    const auto moveWhole = [&] { transformBy(AcGeMatrix3d::translation(offset)); };
    // A port moved on its own stays in front of the other end along the run: past or onto it
    // the part turns inside out or has no length. Shorter than a grip allows (100 mm) only
    // when it was shorter still before.
    const auto staysInFront = [&](int index) {
        const nvkDbCableTrayAnschluss* moved = getKanalAnschluss(index);
        // Works only for index 0 or 1, which both callers check beforehand.
        const nvkDbCableTrayAnschluss* other = getKanalAnschluss(1 - index);
        if (!moved || !other) return false;
        const AcGeVector3d outwards = moved->getNormal();
        const double before = (moved->getPosition() - other->getPosition()).dotProduct(outwards);
        const double after = (moved->getPosition() + offset - other->getPosition()).dotProduct(outwards);
        // With a minimum of 100, going from 500 to 90 is refused, while a part already at 80 may
        // grow to 90 but not shrink to 70.
        return after > 0.0 && (after >= kMinLengthMM * unitFactor() || after >= before);
    };
    if (m_bauteilGruppe == kEgKanal) {
        if (count == 2) {
            moveWhole();
            return Acad::eOk;
        }
        if (count != 1 || (indices[0] != 0 && indices[0] != 1)) return Acad::eOk;
        const int index = indices[0];
        // From 1000 mm on, the end goes through the move methods with their minimum length and
        // cut-out checks. A shorter part has its port shifted directly, guarded by staysInFront
        // alone.
        if (length() >= 1000.0 * unitFactor()) {
            if (index == 0) moveStartPoint(startPoint() + offset);
            else moveEndPoint(endPoint() + offset);
        } else {
            if (!staysInFront(index)) return Acad::eOk;
            markChanged();
            if (nvkDbCableTrayAnschluss* port = getKanalAnschluss(index)) port->setPosition(port->getPosition() + offset);
        }
        wasBinIch();
        return Acad::eOk;
    }
    // These groups have no length limit for the choice of method: a single end is always shifted
    // directly and keeps its axes, so the two ends can be offset sideways from each other.
    if (m_bauteilGruppe == kEgUebergang || m_bauteilGruppe == kEgEtage) {
        if (count == 2) {
            moveWhole();
        } else if (count == 1 && (indices[0] == 0 || indices[0] == 1)) {
            if (!staysInFront(indices[0])) return Acad::eOk;
            markChanged();
            if (nvkDbCableTrayAnschluss* port = getKanalAnschluss(indices[0])) {
                port->setPosition(port->getPosition() + offset);
            }
            wasBinIch();
        }
        return Acad::eOk;
    }
    moveWhole();
    return Acad::eOk;
}

// ---------------- Cut-outs, separators, fitting lengths ----------------

nvkDbCableTrayAusschnitt* nvkDbCableTray::addAusschnitt()
{
    markChanged();
    return addToSlots(m_ausschnitte, m_ausschnittAnzahl, this);
}

// Follows the same index rule as the port setters: one cut-out, or all of them for a negative
// index.
Acad::ErrorStatus nvkDbCableTray::setAusschnittBreite(const double& width, int index)
{
    markChanged();
    if (!isSaneSize(width)) return Acad::eInvalidInput;
    return setOnOneOrAll(m_ausschnitte, index, [&](nvkDbCableTrayAusschnitt& slot) { slot.setBreite(width); });
}

Acad::ErrorStatus nvkDbCableTray::setAusschnittHoehe(const double& height, int index)
{
    markChanged();
    if (!isSaneSize(height)) return Acad::eInvalidInput;
    return setOnOneOrAll(m_ausschnitte, index, [&](nvkDbCableTrayAusschnitt& slot) { slot.setHoehe(height); });
}

Acad::ErrorStatus nvkDbCableTray::setAusschnittRotation(const double& angle, int index)
{
    markChanged();
    // Radians, with both limits allowed. Written as a negated range so that a value that is no
    // number, for which every comparison is false, is refused as well.
    if (!(angle >= 0.0 && angle <= kTwoPi)) return Acad::eInvalidInput;
    return setOnOneOrAll(m_ausschnitte, index, [&](nvkDbCableTrayAusschnitt& slot) { slot.setRotation(angle); });
}

// An unusable value is dropped without notice and the stored one stays; there is no status to tell
// the caller. The three setters below do the same, and none of them asks for a positive value as
// the port sizes do.
void nvkDbCableTray::setPositionTrennstegHoch(double position)
{
    markChanged();
    if (isSaneCoordinate(position)) m_parameterDouble[18] = position;
}

void nvkDbCableTray::setTrennstegHoehe(double height)
{
    markChanged();
    if (isSaneCoordinate(height)) m_parameterDouble[20] = height;
}

void nvkDbCableTray::setLadderSpace(double spacing)
{
    markChanged();
    if (isSaneCoordinate(spacing)) m_parameterDouble[21] = spacing;
}

void nvkDbCableTray::setLadderWidth(double width)
{
    markChanged();
    if (isSaneCoordinate(width)) m_parameterDouble[22] = width;
}

// In a kEgKanal part only one end carries a fitting length: giving 30 to port 1 sets port 0 to 0.
// Other groups keep a separate value at each port.
void nvkDbCableTray::setPasslaenge(int index, double lengthMM)
{
    markChanged();
    nvkDbCableTrayAnschluss* port = getKanalAnschluss(index);
    // A length of no number or beyond any drawing would make the port unreadable: not taken,
    // and the other end keeps its own.
    if (!port || !isSaneCoordinate(lengthMM)) return;
    port->setPasslaenge(lengthMM);
    if (m_bauteilGruppe == kEgKanal) {
        if (nvkDbCableTrayAnschluss* other = getKanalAnschluss(index == 0 ? 1 : 0)) other->setPasslaenge(0.0);
    }
}
