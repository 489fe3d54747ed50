/*
 * Turns a cable tray part into a mesh of points, a face list and edge flags. buildBodyFor clears
 * the one mesh that nvkTrayMesh hands out, writes a four-point ring for each port with an optional
 * extension ring behind it, bounds the ladder sizes and then picks a body by port count and part
 * kind. The body builders and small add helpers append to that same mesh and find rings by index,
 * so the port rings have to come first and in port order. A build also writes measured values back
 * into the part's parameters.
 */
#include "nvkDbCableTrayBodyUtils.h"

#include <algorithm>
#include <cmath>

#include "AcGeLine3d.h"
#include "AcGePlane.h"
#include "CAnschlussGeo.h"
#include "GeometryConstants.h"
#include "NvkStreamAcad.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCableTrayGeometry.h"
#include "nvkTrayPortGeometry.h"
#include "nvkVpDispCfg.h"

namespace {

// Rotation of a cut-out lying on side k of the rings.
constexpr double kSideAngle[4] = {3 * kPi / 2, 0.0, kPi / 2, kPi};

// Called before each batch of appends, so the three arrays grow by the same rule.
void reserveInSteps(nvkTrayBodyMesh& mesh)
{
    nvkDbCableTrayBodyUtils::growFor(mesh.vertices, 8);
    nvkDbCableTrayBodyUtils::growFor(mesh.faces, 8);
    nvkDbCableTrayBodyUtils::growFor(mesh.edges, 8);
}

}  // namespace

// The list holds a corner count followed by that many indices. A hole carries a negative count, so
// its size is skipped but not counted: {4, 0, 1, 2, 3, -4, 8, 9, 10, 11} gives 1.
int nvkTrayBodyMesh::faceCount() const
{
    int count = 0;
    for (std::size_t i = 0; i < faces.size();) {
        const int n = std::abs(faces[i]);
        if (faces[i] > 0) ++count;
        i += static_cast<std::size_t>(n) + 1;
    }
    return count;
}

// One mesh lives for the whole process and is refilled by each build. A reference kept from one
// build shows the next part's data, so use or copy the result before building again.
nvkTrayBodyMesh& nvkTrayMesh()
{
    static nvkTrayBodyMesh mesh;
    return mesh;
}

// buildBody takes its part from here, so this has to be called before it; buildBodyFor sets the
// part itself.
void nvkDbCableTrayBodyUtils::setCurrentPart(nvkDbCableTray* part) { nvkTrayMesh().part = part; }

// Gives the leg length behind a port in drawing units. Bends and angles read parameter 6 for port
// 0 and parameter 5 for the other port; the range test relies on the order of the kind constants.
// Whether the result is zero decides the index layout, so buildBodyFor and ringIndexOf must both
// ask here.
double nvkDbCableTrayBodyUtils::extensionOf(const nvkDbCableTray& part, int port)
{
    const double u = part.objZeinh();
    const int kind = part.bauteilTyp();
    if (kind == kEtBogen || kind == kEtWinkel) return (port == 0 ? part.getParameterDouble(6) : part.getParameterDouble(5)) * u;
    if (kind >= kEtUebergangSym && kind <= kEtKreuzung) return part.getParameterDouble(17) * u;
    return 0.0;
}

int nvkDbCableTrayBodyUtils::buildBody(NvkStreamAcad* stream, NvkDispRepTData&)
{
    // Mode 1, the one that allows ladder rungs, also applies when there is no stream or no display
    // configuration.
    int mode = 1;
    if (stream && stream->getVpDispCfg()) mode = stream->getVpDispCfg()->bauteilDisplayMode();
    nvkTrayMesh().viewDirection = stream ? stream->viewDirection() : AcGeVector3d::kZAxis;
    return buildBodyFor(nvkTrayMesh().part, mode);
}

// Returns 1 on every path, also for a null part or an empty port slot, so the return value does
// not tell whether a body was made. Those two cases leave the mesh without vertices and faces.
int nvkDbCableTrayBodyUtils::buildBodyFor(nvkDbCableTray* part, int displayMode)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    mesh.part = part;
    mesh.vertices.clear();
    mesh.faces.clear();
    mesh.edges.clear();
    mesh.seamLines.clear();
    mesh.midRings.clear();
    mesh.arcs.clear();
    mesh.runningTotal = 0;
    if (!part) return 1;
    const double u = part->objZeinh();
    mesh.displayMode = displayMode;
    mesh.cover = part->hasDeckel();
    mesh.ladder = part->bauteilStyle() == kEsKabelleiter;
    if (displayMode == 1) {
        mesh.rungSpacing = part->getParameterDouble(21) * u;
        mesh.rungWidth = part->getParameterDouble(22) * u;
    } else {
        // Other modes draw a ladder as a plain tray with its floor face. Rung width and spacing
        // then keep the values of an earlier build, which is why the ladder flag has to be tested
        // before they are read.
        mesh.ladder = false;
    }
    mesh.openSide = part->getIndexOpenSide();
    // Sides are numbered round the ring, so the opposite one is two further on: 0 and 2 swap, and
    // so do 1 and 3.
    mesh.oppositeSide = mesh.openSide <= 1 ? mesh.openSide + 2 : mesh.openSide - 2;
    const int ports = part->kanalAnschlussAnzahl();
    // A damaged part with an empty port slot gets no body rather than a mesh with holes in
    // its index space.
    for (int i = 0; i < ports && i < 4; ++i) {
        if (!part->getKanalAnschluss(i)) return 1;
    }
    for (int i = 0; i < ports && i < 4; ++i) {
        const nvkDbCableTrayAnschluss* port = part->getKanalAnschluss(i);
        // A block is 4 points, or 8 with an extension. If port 0 has an extension, its ring is at
        // 0 to 3, the extension at 4 to 7, and port 1 starts at 8; without it port 1 starts at 4.
        mesh.portBlockStart[i] = mesh.runningTotal;
        AcGePoint3dArray ring;
        port->getAnschlussOutlinePoints(part, ring, 0.0);
        // An outline with fewer than four points is filled up with the port position, and further
        // points are dropped, so each ring has exactly four entries and the index arithmetic
        // holds.
        for (int k = 0; k < 4; ++k) mesh.vertices.push_back(k < ring.length() ? ring[k] : port->getPosition());
        mesh.runningTotal += 4;
        const double e = extensionOf(*part, i);
        if (e != 0.0) {
            addExtensionRing(*port, e, mesh.portBlockStart[i]);
            // Port 0's strip runs from port to extension, the others from extension to port, so
            // all strips wind the same way along the run. In both cases the port end gets edge
            // flag 1 and the inner seam 0.
            if (i == 0) addRingStrip(mesh.portBlockStart[0], mesh.portBlockStart[0] + 4, 4, 1, 0);
            else addRingStrip(mesh.portBlockStart[i] + 4, mesh.portBlockStart[i], 4, 0, 1);
            mesh.runningTotal += 4;
        }
    }
    // Has to stand between the port loop and the body builders: it measures the rings just
    // written, and the builders read the width it limits.
    if (mesh.ladder) boundLadderSizes(ports);
    const int kind = part->bauteilTyp();
    const double angle = part->getParameterDouble(15);
    if (ports == 2) {
        if (kind == kEtStutzen || kind == kEtUebergangSym || kind == kEtUebergangAsym || kind == kEtEtage) {
            buildKanal(true, nullptr, nullptr);
        } else if (kind == kEtBogen && angle != 0.0) {
            buildRichtungsaenderung(true, nullptr, nullptr);
        } else if (kind == kEtWinkel && angle != 0.0) {
            buildRichtungsaenderung(false, nullptr, nullptr);
        } else {
            // Bends and angles with angle 0 end up here too and are drawn as a straight run
            // between their ports.
            buildKanal(false, nullptr, nullptr);
        }
    } else if (ports == 3) {
        buildAbzweig();
    } else if (ports == 4) {
        buildDoppelabzweig();
    }
    part->recordGraphicsModified(true);
    part->setGraphicsDirty(false, false);
    return 1;
}

void nvkDbCableTrayBodyUtils::boundLadderSizes(int ports)
{
    // Rung width and spacing come from catalogue rows and stored parts: one that is no number
    // or negative lays no rungs, and a rail band wider than the ladder's floor at its narrowest
    // port would reach over the other rail and off the part.
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    // The negated comparison also catches a value that is no number, since every comparison with
    // one is false; the isfinite test adds the infinite ones.
    if (!std::isfinite(mesh.rungWidth) || !(mesh.rungWidth > 0.0)) mesh.rungWidth = 0.0;
    if (!std::isfinite(mesh.rungSpacing) || !(mesh.rungSpacing >= 0.0)) mesh.rungSpacing = 0.0;
    // With both at 0 the pitch is 0, so addLadderRungs lays no rungs, and the rail helpers drop
    // out on the zero width.
    if (mesh.rungWidth == 0.0) mesh.rungSpacing = 0.0;
    // Brings the side into 0 to 3 even if the part reports an odd open side, so that the vertex
    // lookups below stay inside the ring; -1 becomes 3.
    const int s0 = (mesh.oppositeSide % 4 + 4) % 4, s1 = (s0 + 1) % 4;
    for (int i = 0; i < ports && i < 4; ++i) {
        const int ring = mesh.portBlockStart[i];
        const double floor = mesh.vertices[static_cast<std::size_t>(ring + s0)].distanceTo(
            mesh.vertices[static_cast<std::size_t>(ring + s1)]);
        // The minimum carries over from port to port: a width of 250 with floors of 300 and 200
        // ends as 200.
        mesh.rungWidth = std::min(mesh.rungWidth, floor);
    }
}

// Lays the side faces if both ports are of type kVerbindungKabeltrasse, then, for plain straight
// parts with a positive parameter 20, one upright plate along the run. Fittings and ports of
// unlike type stop before the plate.
int nvkDbCableTrayBodyUtils::buildKanal(bool isFitting, NvkStreamAcad*, NvkDispRepTData*)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = part->getKanalAnschluss(1);
    if (!port0 || !port1) return 1;
    const bool bothRectangularDucts =
        port0->getVerbindungsTyp() == kVerbindungKabeltrasse && port1->getVerbindungsTyp() == kVerbindungKabeltrasse;
    if (bothRectangularDucts) buildSideFaces(isFitting);
    if (isFitting || port0->getVerbindungsTyp() != port1->getVerbindungsTyp()) return 1;
    const int kind = part->bauteilTyp();
    if (!(part->getParameterDouble(20) > 0.0) || (kind != kEtKanal && kind != kEtKanalKurz)) return 1;
    const double b = port0->getBreite();
    const double h = port0->getHoehe();
    // A plate position outside the width goes to the middle, and this is stored in the part: with
    // b = 200 a value of 250 becomes 100. The check after it still stops a width of zero or less
    // and a value that is no number.
    if (part->getParameterDouble(18) <= 0.0 || part->getParameterDouble(18) >= b) {
        part->setParameterDouble(18, b / 2.0);
        part->setParameterDouble(20, h);
    }
    if (!(part->getParameterDouble(18) > 0.0)) return 1;
    const double u = part->objZeinh();
    const AcGePoint3d& p = port0->getPosition();
    const AcGeVector3d& x = port0->getXVec();
    const AcGeVector3d& y = port0->getYVec();
    const AcGeVector3d n = -port0->getNormal();
    const double runLength = port0->distanceTo(*port1);
    // Parameter 18 counts from one edge of the width, while the offset counts from the port
    // position: 50 in a width of 200 gives -50, and 100 gives 0.
    const double offset = u * part->getParameterDouble(18) - u * b / 2.0;
    // The plate is 10 units lower than the port and centred on its position: a height of 60 gives
    // 50, reaching 25 to each side.
    const double plate = u * h - u * 10.0;
    const AcGePoint3d q0 = p + x * offset - y * (plate / 2.0);
    const AcGePoint3d q1 = q0 + y * plate;
    const AcGePoint3d q2 = q1 + n * runLength;
    const AcGePoint3d q3 = q2 - y * plate;
    addQuadPoints(q0, q1, q2, q3);
    return 1;
}

// The open side gets a face only under a cover, and a ladder has rungs in place of the opposite
// side. addRingStrip applies the same rule to the extensions; change both together or the legs
// will not match the body.
bool nvkDbCableTrayBodyUtils::sideDrawn(int side) const
{
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    if (side == mesh.openSide && !mesh.cover) return false;
    if (side == mesh.oppositeSide && mesh.ladder) return false;
    return true;
}

// Call this directly after the side's addQuad, because a loop with a negative count cuts the face
// before it in the list. Rotations are compared as stored, without taking off full turns, so side
// 1 accepts 0 but not 2 pi.
void nvkDbCableTrayBodyUtils::addHolesOfSide(int side)
{
    const nvkDbCableTray* part = nvkTrayMesh().part;
    for (int i = 0; i < part->ausschnittAnzahl(); ++i) {
        const nvkDbCableTrayAusschnitt* cutOut = part->getKanalAusschnitt(i);
        if (cutOut && !cutOut->isErased() && std::fabs(cutOut->rotation() - kSideAngle[side]) <= 1e-10) {
            addAusschnittHole(i);
        }
    }
}

// Without offset the mesh is reduced to eight points and rebuilt as a straight box. With offset
// the existing rings stay, and the faces join the inner rings, which may differ in size and
// position.
int nvkDbCableTrayBodyUtils::buildSideFaces(bool withOffset)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const double u = part->objZeinh();
    const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = part->getKanalAnschluss(1);
    if (!withOffset) {
        // Straight bodies run from port ring to port ring. A bend or angle drawn straight (no
        // angle) may carry extension rings: take the two port rings from their blocks rather
        // than the first eight points, which would be port 0's ring and its extension.
        const AcGePoint3d ring0[4] = {mesh.vertices[mesh.portBlockStart[0]], mesh.vertices[mesh.portBlockStart[0] + 1],
                                      mesh.vertices[mesh.portBlockStart[0] + 2], mesh.vertices[mesh.portBlockStart[0] + 3]};
        const AcGePoint3d ring1[4] = {mesh.vertices[mesh.portBlockStart[1]], mesh.vertices[mesh.portBlockStart[1] + 1],
                                      mesh.vertices[mesh.portBlockStart[1] + 2], mesh.vertices[mesh.portBlockStart[1] + 3]};
        // The rings were copied first because the resize can cut port 1's block off: with an
        // extension on port 0 it starts at 8.
        mesh.vertices.resize(8);
        for (int k = 0; k < 4; ++k) {
            mesh.vertices[k] = ring0[k];
            mesh.vertices[4 + k] = ring1[k];
        }
        mesh.portBlockStart[0] = 0;
        mesh.portBlockStart[1] = 4;
        // Drops the extension strips laid earlier, whose indices no longer fit the eight points.
        mesh.faces.clear();
        mesh.edges.clear();
        const int quads[4][4] = {{1, 0, 4, 5}, {2, 1, 5, 6}, {3, 2, 6, 7}, {0, 3, 7, 4}};
        for (int side = 0; side < 4; ++side) {
            if (!sideDrawn(side)) continue;
            addQuad(quads[side][0], quads[side][1], quads[side][2], quads[side][3], 1, 1, 1, 1);
            addHolesOfSide(side);
        }
        if (mesh.ladder && !sideDrawn(mesh.oppositeSide)) {
            const int s0 = mesh.oppositeSide;
            const int s1 = (s0 + 1) % 4;
            const AcGePoint3d p1 = mesh.vertices[s0], p2 = mesh.vertices[s1];
            const AcGePoint3d p3 = mesh.vertices[4 + s0], p4 = mesh.vertices[4 + s1];
            addLadderRungs(p1, p2, p3, p4, part->richtVec(), false, true);
        }
        // The measured length goes back into the part in its own units, hence the division by the
        // unit factor.
        part->setParameterDouble(0, port0->distanceTo(*port1) / u);
        return 1;
    }
    const double b0 = part->getAnschlussBreite(0), b1 = part->getAnschlussBreite(1);
    const double h0 = part->getAnschlussHoehe(0), h1 = part->getAnschlussHoehe(1);
    CAnschlussGeo& geometry = nvkTrayPortGeometry();
    geometry.setAnschluesse(port0, port1);
    double o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    bool centred = false;
    geometry.getVersatz(0, 1, o1, o2, o3, o4, centred);
    const double dx = nvkTrayRoundHalfUp(o1 / u);
    const double dy = nvkTrayRoundHalfUp(o3 / u);
    part->setParameterDouble(5, dx);
    part->setParameterDouble(6, dy);
    // Tells whether the side across from the one measured by dx stays flush. Widths 300 and 200
    // match at dx = 100, but not at dx = 50 or 0, where both or just that side moves.
    const bool widthMatch = dx == 0.0 ? b0 == b1 : dx == b0 - b1;
    const bool heightMatch = dy == 0.0 ? h0 == h1 : dy == h0 - h1;
    if (part->isEtage()) {
        AcGePlane first, second;
        if (part->offsetMitrePlanes(first, second)) {
            // Moves ring points in place, so extension strips that already refer to them follow.
            // It has to happen before the ladder code below copies the coordinates.
            projectRingOnPlane(0, first);
            projectRingOnPlane(1, second);
        }
    }
    const int k = ringIndexOf(0);
    const int l = ringIndexOf(1);
    const int quads[4][4] = {{k + 1, k, l, l + 1}, {k + 2, k + 1, l + 1, l + 2}, {k + 3, k + 2, l + 2, l + 3},
                             {k, k + 3, l + 3, l}};
    // Flags the edges where a side face meets its two rings. They are set only if that side shifts
    // between the ports; a flush side runs on without a line. The long edges are always flagged.
    const bool ringEdges[4] = {!heightMatch, !widthMatch, dy != 0.0, dx != 0.0};
    for (int side = 0; side < 4; ++side) {
        if (!sideDrawn(side)) continue;
        const int e = ringEdges[side] ? 1 : 0;
        addQuad(quads[side][0], quads[side][1], quads[side][2], quads[side][3], e, 1, e, 1);
        addHolesOfSide(side);
    }
    if (mesh.ladder && !sideDrawn(mesh.oppositeSide)) {
        // Rail corners are taken from the port blocks, so parts without extensions work too.
        const int s0 = mesh.oppositeSide;
        const int s1 = (s0 + 1) % 4;
        // With extensions on both ports these are 0, 4, 12 and 8; without any they are 0, 0, 4 and
        // 4, and addRailBand drops the repeated points.
        const int corners[4] = {mesh.portBlockStart[0], k, l, mesh.portBlockStart[1]};
        std::vector<AcGePoint3d> railA, railB;
        for (int corner : corners) {
            railA.push_back(mesh.vertices[corner + s0]);
            railB.push_back(mesh.vertices[corner + s1]);
        }
        const AcGeVector3d across = (railB[0] - railA[0]).normal();
        const bool zUp = part->normal().isParallelTo(AcGeVector3d::kZAxis);
        // A rail that leaves the plane square to the part's normal cannot be offset within that
        // plane, so its band is made by shifting each segment across the ladder instead.
        const bool translate = (dy != 0.0 && zUp) || (dx != 0.0 && !zUp);
        addRailBand(railA, mesh.rungWidth, across, translate);
        addRailBand(railB, mesh.rungWidth, -across, translate);
        addLadderRungs(railA[1], railB[1], railA[2], railB[2], (railA[2] - railA[1]).normal(), true, false);
    }
    // Measured square to port 1's plane, so sideways offset does not count: a run of 120 with an
    // offset of 50 stores 120, not 130.
    part->setParameterDouble(0, port0->getPosition().distanceTo(port1->getPlane().closestPointTo(port0->getPosition())) / u);
    return 1;
}

// p1 and p2 are the rail starts, p3 and p4 their ends in the same order. The run direction must
// have length 1, since widths and gaps are multiplied by it. Returns the number of rungs laid,
// including the closing one.
int nvkDbCableTrayBodyUtils::addLadderRungs(AcGePoint3d p1, AcGePoint3d p2, AcGePoint3d p3,
                                            AcGePoint3d p4, const AcGeVector3d& run, bool closingRung,
                                            bool rails)
{
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const double w = mesh.rungWidth;
    const double m = mesh.rungSpacing;
    const double pitch = w + m;
    const double runLength = p1.distanceTo(p3);
    const AcGeVector3d across = (p2 - p1).normal();
    const bool straight = (p3 - p1).normal().isParallelTo((p4 - p2).normal());
    if (rails) {
        if (straight) {
            addRailBands(p1, p2, runLength, run, across);
        } else {
            addRailBand({p1, p3}, w, across, false);
            addRailBand({p2, p4}, w, -across, false);
        }
    }
    // Comes after the rails, so a pitch of 0 skips all rungs, the closing one too, but not the
    // rail bands.
    if (!(pitch > 0.0)) return 0;
    const int rungs = rungsWithin(runLength, w, m, mesh.part ? mesh.part->objZeinh() : 1.0);
    const AcGeLine3d railOne(p1, p3 - p1);
    const AcGeLine3d railTwo(p2, p4 - p2);
    // On tapering rails each long rung edge is cut to both rails. Both edges change their corner
    // order from rail two first to rail one first and back again, so the four corners still go
    // round the rung; swapping just one edge would make it cross itself.
    const auto cutToRails = [&](AcGePoint3d& c, AcGePoint3d& d, AcGePoint3d& e, AcGePoint3d& f) {
        if (straight) return;
        AcGePoint3d hit;
        const AcGeLine3d first(c, d - c), second(e, f - e);
        AcGePoint3d nc = c, nd = d, ne = e, nf = f;
        if (first.intersectWith(railOne, hit)) nc = hit;
        if (first.intersectWith(railTwo, hit)) nd = hit;
        if (second.intersectWith(railTwo, hit)) ne = hit;
        if (second.intersectWith(railOne, hit)) nf = hit;
        c = nc;
        d = nd;
        e = ne;
        f = nf;
    };
    // The first rung stands half a gap from the start: width 50 and gap 250 put rungs at 125, 425
    // and 725.
    AcGePoint3d c = p2 + run * (m / 2.0), d = p1 + run * (m / 2.0);
    AcGePoint3d e = d + run * w, f = c + run * w;
    for (int k = 0; k < rungs; ++k) {
        AcGePoint3d qc = c, qd = d, qe = e, qf = f;
        cutToRails(qc, qd, qe, qf);
        addQuadPoints(qc, qd, qe, qf);
        c = c + run * pitch;
        d = d + run * pitch;
        e = e + run * pitch;
        f = f + run * pitch;
    }
    if (closingRung) {
        AcGePoint3d qc = p4, qd = p3, qe = p3 - run * w, qf = p4 - run * w;
        cutToRails(qc, qd, qe, qf);
        addQuadPoints(qc, qd, qe, qf);
    }
    return rungs + (closingRung ? 1 : 0);
}

int nvkDbCableTrayBodyUtils::rungsWithin(double runLength, double w, double m, double unit)
{
    // The rungs stand at m/2 + k (w + m) from the start, each w long: only those that end
    // within the run are laid (rounding the count half up would put the last one past the
    // run's end, over the neighbour or off a fitting's floor).
    const double pitch = w + m;
    if (!(pitch > 0.0) || !std::isfinite(runLength)) return 0;
    // The small allowance keeps a rung that ends exactly at the run's end from being lost to
    // rounding. For a run of 1000, width 50 and gap 250, the room is 825, which holds two pitches
    // of 300 and so gives three rungs.
    const double room = runLength - m / 2.0 - w + 1e-9 * (unit > 0.0 ? unit : 1.0);
    if (!(room >= 0.0)) return 0;
    // One rung, and one more per whole pitch left: bounded as every other step count.
    return std::min(stepCountFor(runLength, pitch, unit), 1 + static_cast<int>(std::min(
                                                                  std::floor(room / pitch), double(kMaxStepsPerRun))));
}

int nvkDbCableTrayBodyUtils::stepCountFor(double length, double pitch, double unit)
{
    // A pitch from damaged catalogue values must not loop for ever: no pitch, no rungs; and
    // never more rungs than the length holds at 1 mm apart.
    if (!(pitch > 0.0) || !(length > 0.0) || !std::isfinite(length)) return 0;
    // Rounds to the nearest count, then limits it: length 10 at pitch 0.1 would give 100, but with
    // unit 1 it stops at 11. The limits come before the cast because a double too large for int
    // has no defined conversion.
    double count = std::floor(length / pitch + 0.5);
    count = std::min(count, std::floor(length / (unit > 0.0 ? unit : 1.0)) + 1.0);
    count = std::min(count, static_cast<double>(kMaxStepsPerRun));
    return count > 0.0 ? static_cast<int>(count) : 0;
}

// Both bands grow inward from their rail, so they stay within the floor as long as the width does
// not exceed it.
void nvkDbCableTrayBodyUtils::addRailBands(AcGePoint3d p1, AcGePoint3d p2, double length,
                                           const AcGeVector3d& run, const AcGeVector3d& across)
{
    const double w = nvkTrayMesh().rungWidth;
    if (!(w > 0.0)) return;
    addQuadPoints(p1, p1 + across * w, p1 + across * w + run * length, p1 + run * length);
    addQuadPoints(p2 - across * w, p2, p2 + run * length, p2 + run * length - across * w);
}

// Lays a band along a line of points, either as one quad per segment, shifted by a fixed vector,
// or as a single polygon with mitred corners in the plane square to the part's normal.
void nvkDbCableTrayBodyUtils::addRailBand(const std::vector<AcGePoint3d>& input, double width,
                                          const AcGeVector3d& direction, bool translate, const AcGeVector3d* endDirection)
{
    if (!(width > 0.0)) return;
    // Points that coincide (a port without extension) make no segment.
    std::vector<AcGePoint3d> points;
    for (const AcGePoint3d& point : input) {
        if (points.empty() || !points.back().isEqualTo(point)) points.push_back(point);
    }
    if (points.size() < 2) return;
    if (translate) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            addQuadPoints(points[i], points[i + 1], points[i + 1] + direction * width, points[i] + direction * width);
        }
        return;
    }
    const nvkDbCableTray* part = nvkTrayMesh().part;
    const AcGeVector3d up = part ? part->normal() : AcGeVector3d::kZAxis;
    const std::size_t n = points.size();
    const AcGeVector3d firstSide = (points[1] - points[0]).normal().crossProduct(up);
    // The band's side from the first segment: the given direction need not be square to it
    // (a tapered rail, a band swept round a corner), only on the same side.
    const double sign = firstSide.dotProduct(direction) >= 0.0 ? 1.0 : -1.0;
    std::vector<AcGePoint3d> offsets(n);
    offsets[0] = points[0] + direction * width;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const AcGeVector3d previous = (points[i] - points[i - 1]).normal();
        const AcGeVector3d next = (points[i + 1] - points[i]).normal();
        const AcGePoint3d shifted = points[i] + next.crossProduct(up) * (sign * width);
        AcGePoint3d hit = shifted;
        // The corner is where the two offset edges meet. For (0,0), (100,0), (100,100), width 10
        // and direction +y, the edges y = 10 and x = 90 meet at (90,10). If there is no
        // intersection, the plain offset point stays.
        AcGeLine3d(offsets[i - 1], previous).intersectWith(AcGeLine3d(shifted, next), hit);
        offsets[i] = hit;
    }
    const AcGeVector3d last = (points[n - 1] - points[n - 2]).normal();
    offsets[n - 1] = points[n - 1] + last.crossProduct(up) * (sign * width);
    // A band that ends on a port ends square to it: where the last segment is a chord of an arc
    // (a bend without a leg), square to the chord would reach past the port.
    if (endDirection && !endDirection->isZeroLength() && !endDirection->isParallelTo(last)) {
        AcGePoint3d hit;
        if (AcGeLine3d(offsets[n - 2], last).intersectWith(AcGeLine3d(points[n - 1], *endDirection), hit)) {
            offsets[n - 1] = hit;
        }
    }
    std::vector<AcGePoint3d> polygon(points);
    // Runs out along the rail and back along the offsets, giving one outline of 2n corners. The
    // test before the decrement lets the unsigned index reach 0 without wrapping round.
    for (std::size_t i = n; i-- > 0;) polygon.push_back(offsets[i]);
    addPolygonPoints(polygon);
}


// The flags belong to the edges a-b, b-c, c-d and d-a. Each index in the face list has one flag; a
// mismatch would shift the flags of all later faces.
void nvkDbCableTrayBodyUtils::addQuad(int a, int b, int c, int d, int ea, int eb, int ec, int ed)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    reserveInSteps(mesh);
    for (int value : {4, a, b, c, d}) mesh.faces.push_back(value);
    for (int flag : {ea, eb, ec, ed}) mesh.edges.push_back(static_cast<Adesk::UInt8>(flag));
}

void nvkDbCableTrayBodyUtils::addRingStrip(int ringA, int ringB, int n, int edgeA, int edgeB)
{
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const auto skipped = [&mesh](int i) {
        return (i == mesh.openSide && !mesh.cover) || (i == mesh.oppositeSide && mesh.ladder);
    };
    for (int i = 0; i + 1 < n; ++i) {
        if (skipped(i)) continue;
        addQuad(ringA + i + 1, ringA + i, ringB + i, ringB + i + 1, edgeA, 1, edgeB, 1);
    }
    // Closes the ring from its last point back to the first, which the loop cannot reach by adding
    // 1.
    if (!skipped(n - 1)) addQuad(ringA, ringA + n - 1, ringB + n - 1, ringB, edgeA, 1, edgeB, 1);
}

void nvkDbCableTrayBodyUtils::addQuadPoints(AcGePoint3d p, AcGePoint3d q, AcGePoint3d r,
                                            AcGePoint3d s)
{
    addPolygonPoints({p, q, r, s});
}

// Appends new points instead of reusing ring points, so the port blocks at the front keep their
// indices. Corners must be given in order round the outline.
void nvkDbCableTrayBodyUtils::addPolygonPoints(const std::vector<AcGePoint3d>& points)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    reserveInSteps(mesh);
    const int first = static_cast<int>(mesh.vertices.size());
    mesh.faces.push_back(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        mesh.vertices.push_back(points[i]);
        mesh.faces.push_back(first + static_cast<int>(i));
        mesh.edges.push_back(1);
    }
}

void nvkDbCableTrayBodyUtils::addFaceFromIndices(const std::vector<int>& indices, const std::vector<int>& flags)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    reserveInSteps(mesh);
    mesh.faces.push_back(static_cast<int>(indices.size()));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        mesh.faces.push_back(indices[i]);
        // Edges without a given flag count as 1, so a short or empty flag list still yields one
        // flag per corner.
        mesh.edges.push_back(static_cast<Adesk::UInt8>(i < flags.size() ? (flags[i] & 0xff) : 1));
    }
}

// The port's ring must be the last thing in the vertex list, because callers expect the copy at
// ringStart + 4. The port normal points away from the body, so the shift goes against it.
int nvkDbCableTrayBodyUtils::addExtensionRing(const nvkDbCableTrayAnschluss& port, double extension, int ringStart)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const AcGeVector3d shift = -port.getNormal() * extension;
    for (int k = 0; k < 4; ++k) mesh.vertices.push_back(mesh.vertices[ringStart + k] + shift);
    return 4;
}

// Returns the ring the body attaches to: the extension if there is one, otherwise the port ring.
// With port 0 extended and port 1 not, the results are 4 and 8; with both extended they are 4 and
// 12.
int nvkDbCableTrayBodyUtils::ringIndexOf(int port) const
{
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    int index = 0;
    for (int i = 0; i < mesh.part->kanalAnschlussAnzahl() && i < 4; ++i) {
        // The same test as the build: any non-zero extension has a ring (a negative one too).
        const bool extended = extensionOf(*mesh.part, i) != 0.0;
        if (i == port) return extended ? index + 4 : index;
        index += extended ? 8 : 4;
    }
    return index;
}

void nvkDbCableTrayBodyUtils::addAusschnittHole(int index)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const nvkDbCableTrayAnschluss* port0 = mesh.part->getKanalAnschluss(0);
    const nvkDbCableTrayAusschnitt* cutOut = mesh.part->getKanalAusschnitt(index);
    if (!port0 || !cutOut || !port0->istRechteckig()) return;
    AcGePoint3dArray outline;
    cutOut->getAnschlussOutlinePoints(mesh.part, outline, 0.0);
    if (outline.length() == 0) return;
    reserveInSteps(mesh);
    const int first = static_cast<int>(mesh.vertices.size());
    // The minus sign marks the loop as a hole, which faceCount leaves out and readers must take as
    // an absolute length.
    mesh.faces.push_back(-outline.length());
    for (int k = 0; k < outline.length(); ++k) {
        mesh.vertices.push_back(outline[k]);
        mesh.faces.push_back(first + k);
        mesh.edges.push_back(1);
    }
}

// Slides each corner along the port's axis until it meets the plane, so the leg keeps its
// cross-section and only its end is slanted. A corner whose line misses the plane stays where it
// is.
void nvkDbCableTrayBodyUtils::projectRingOnPlane(int port, const AcGePlane& plane)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const nvkDbCableTrayAnschluss* anschluss = mesh.part->getKanalAnschluss(port);
    if (!anschluss) return;
    const int start = ringIndexOf(port);
    const AcGeVector3d direction = -anschluss->getNormal();
    for (int k = 0; k < 4 && start + k < static_cast<int>(mesh.vertices.size()); ++k) {
        AcGePoint3d hit;
        if (plane.intersectWith(AcGeLine3d(mesh.vertices[start + k], direction), hit)) mesh.vertices[start + k] = hit;
    }
}
