// Bodies of the parts that change direction or branch: bends swept in segments, angles with a
// mitre, tees and crosses with rounded inner corners, the ladder rails and rungs of bends, and
// the list of visible body edges by part kind.
#include "nvkDbCableTrayBodyUtils.h"

#include <algorithm>
#include <cmath>

#include "AcGeLine3d.h"
#include "AcGePlane.h"
#include "CAnschlussGeo.h"
#include "GeometryConstants.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkTrayPortGeometry.h"

namespace {

// The point is passed by value because rotateBy changes it in place, so the caller's point stays
// where it was.
AcGePoint3d rotated(AcGePoint3d point, double angle, const AcGeVector3d& axis, const AcGePoint3d& centre)
{
    return point.rotateBy(angle, axis, centre);
}

// A radius of 0 counts as 1 mm (drawing units through u).
double radiusOf(const nvkDbCableTray& part, int index, double u)
{
    const double r = part.getParameterDouble(index);
    return (r == 0.0 ? 1.0 : r) * u;
}

}  // namespace

// The two big faces of a tee or cross and the state of the walk around it.
struct nvkDbCableTrayBodyUtils::OutlineWalk {
    // faceA and faceB collect the vertex indices of the two faces in walking order. previousB and
    // previousA are the last pair reached, one on each face, and the next side quad starts from
    // them. Both lists run the same way round, so the builders reverse faceB before adding it,
    // which makes the two faces look in opposite directions.
    std::vector<int> faceA;
    std::vector<int> faceB;
    int previousB = 0;
    int previousA = 0;
};

int nvkDbCableTrayBodyUtils::bendSegmentCount(const nvkDbCableTray& part)
{
    const int stored = part.getParameterInt(1);
    // A stored count of at least 1 wins. Otherwise there is one segment for each 22.5 degrees,
    // rounded: 90 degrees give 4, 30 degrees give 1, and 5 degrees give 0, which is raised to 1.
    // Callers divide the angle by the result, so it must not be 0.
    int count = stored >= 1 ? stored : static_cast<int>(std::floor(std::fabs(part.getParameterDouble(15)) / 22.5 + 0.5));
    if (count < 1) count = 1;
    // A damaged stored count must not make millions of rings.
    return std::min(count, kMaxBendSegments);
}

int nvkDbCableTrayBodyUtils::cornerArcSteps()
{
    // A quarter of the circle's segments, rounded: 16 gives 4 and 18 gives 5. The result can be 0,
    // and a corner is then closed with one straight quad.
    const int steps = static_cast<int>(std::floor(nvkTrayMesh().circleSegments / 4.0 + 0.5));
    return std::clamp(steps, 0, 64);
}

int nvkDbCableTrayBodyUtils::buildRichtungsaenderung(bool isBogen, NvkStreamAcad*, NvkDispRepTData*)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const double u = part->objZeinh();
    // The order is crossed: double parameter 6 belongs to port 0 and parameter 5 to port 1.
    const double extension[2] = {part->getParameterDouble(6) * u, part->getParameterDouble(5) * u};
    for (int port = 0; port < 2; ++port) {
        // Written as a negation so that a value that is no number is skipped as well.
        if (!(extension[port] > 0.0)) continue;
        const nvkDbCableTrayAnschluss* anschluss = part->getKanalAnschluss(port);
        // When double parameters 2 and 4 are equal the ring is moved by the port's own extension,
        // otherwise both ports use parameter 17.
        const double d = part->getParameterDouble(2) == part->getParameterDouble(4) ? extension[port]
                                                                                     : part->getParameterDouble(17) * u;
        // The port normals point out of the part, so the plane lies d inside it. The rings have to
        // be in place before the body is built, because buildBogen and buildWinkel start from
        // ringIndexOf.
        projectRingOnPlane(port, AcGePlane(anschluss->getPosition() - anschluss->getNormal() * d, anschluss->getNormal()));
    }
    if (isBogen) {
        buildBogen(0, 1, 4);
        addBendSilhouette(part->getParameterDouble(17), part->arcCenter(1), part->getParameterDouble(11),
                          part->getParameterDouble(15) * kPi / 180.0);
    } else {
        buildWinkel(0, 1, 4);
        // Seam lines are stored as pairs of points. These two pairs join corners 0 and 3 and
        // corners 1 and 2 of the mitre ring.
        if (!mesh.midRings.empty()) {
            const int m = mesh.midRings.front();
            mesh.seamLines.push_back(mesh.vertices[m]);
            mesh.seamLines.push_back(mesh.vertices[m + 3]);
            mesh.seamLines.push_back(mesh.vertices[m + 1]);
            mesh.seamLines.push_back(mesh.vertices[m + 2]);
        }
    }
    return 1;
}

// Sweeps port 0's ring round the bend's centre. A bend of n segments gets n - 1 new rings, and the
// last strip goes to port 1's existing ring and not to a turned copy, so the body ends exactly on
// the port. With 90 degrees and 4 segments that is 3 new rings, 22.5 degrees apart. Each new ring
// is noted in midRings for collectBodyEdges.
int nvkDbCableTrayBodyUtils::buildBogen(int port0, int port1, int n)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const double u = part->objZeinh();
    const double angle = part->getParameterDouble(15) * kPi / 180.0;
    const int segments = bendSegmentCount(*part);
    const double step = angle / segments;
    const AcGeVector3d axis = part->normal();
    const AcGePoint3d centre = part->arcCenter(1);
    // The strips get the edge flag 1 only when the segment count is stored in the part. With a
    // count worked out from the angle they get 0.
    const int edge = part->getParameterInt(1) >= 1 ? 1 : 0;
    int previous = ringIndexOf(port0);
    std::vector<AcGePoint3d> ring(static_cast<std::size_t>(n));
    // The ring is copied out of the mesh because the loop below appends to the same vertex
    // storage. The copy is turned in place, so each round goes on from the ring before.
    for (int k = 0; k < n; ++k) ring[static_cast<std::size_t>(k)] = mesh.vertices[static_cast<std::size_t>(previous + k)];
    for (int i = 1; i < segments; ++i) {
        const int start = static_cast<int>(mesh.vertices.size());
        for (AcGePoint3d& point : ring) {
            point.rotateBy(step, axis, centre);
            mesh.vertices.push_back(point);
        }
        mesh.midRings.push_back(start);
        addRingStrip(previous, start, n, edge, edge);
        previous = start;
    }
    addRingStrip(previous, ringIndexOf(port1), n, edge, edge);
    if (mesh.ladder) {
        const nvkDbCableTrayAnschluss* a0 = part->getKanalAnschluss(port0);
        const nvkDbCableTrayAnschluss* a1 = part->getKanalAnschluss(port1);
        const int s0 = mesh.oppositeSide;
        const int s1 = (s0 + 1) % 4;
        // The rails start at the port's own ring and not at the extension ring, since
        // buildLadderBogen adds the straight legs itself. The two corners are neighbours, with 3
        // followed by 0.
        const int block = mesh.portBlockStart[port0];
        // Copies: the ladder appends vertices, which may move the mesh's vertex storage.
        const AcGePoint3d railStartA = mesh.vertices[block + s0], railStartB = mesh.vertices[block + s1];
        buildLadderBogen(railStartA, railStartB, a0->getNormal(),
                         part->getParameterDouble(6) * u, a1->getNormal(), part->getParameterDouble(5) * u, axis,
                         centre, segments);
    }
    return 1;
}

// Joins two straight legs with one mitre ring: for each corner, the wall line running in from port
// 0 is cut with the matching one from port 1. The n hits are appended in ring order, so corner i
// is vertex mitre + i. The strips and the ladder below count on this, and so does the seam drawn
// by buildRichtungsaenderung.
int nvkDbCableTrayBodyUtils::buildWinkel(int port0, int port1, int n)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const nvkDbCableTrayAnschluss* a0 = part->getKanalAnschluss(port0);
    const nvkDbCableTrayAnschluss* a1 = part->getKanalAnschluss(port1);
    // The rings come from the port blocks: a port without extension has no extension ring.
    const int body0 = ringIndexOf(port0);
    const int body1 = ringIndexOf(port1);
    const int ring1 = mesh.portBlockStart[port1];
    const int mitre = static_cast<int>(mesh.vertices.size());
    for (int i = 0; i < n; ++i) {
        const AcGePoint3d p = mesh.vertices[static_cast<std::size_t>(body0 + i)];
        const AcGePoint3d q = mesh.vertices[static_cast<std::size_t>(ring1 + i)];
        AcGePoint3d hit;
        // Parallel walls (no angle left) meet half way.
        if (!AcGeLine3d(p, -a0->getNormal()).intersectWith(AcGeLine3d(q, -a1->getNormal()), hit)) {
            hit = p + (q - p) * 0.5;
        }
        mesh.vertices.push_back(hit);
    }
    mesh.midRings.push_back(mitre);
    addRingStrip(body0, mitre, n, 0, 0);
    addRingStrip(mitre, body1, n, 0, 0);
    if (mesh.ladder) {
        const int s0 = mesh.oppositeSide;
        const int s1 = (s0 + 1) % 4;
        const int block0 = mesh.portBlockStart[port0];
        // Each rail is a line of three points: port 0's corner, the mitre corner and port 1's
        // corner.
        const std::vector<AcGePoint3d> railA = {mesh.vertices[block0 + s0], mesh.vertices[mitre + s0],
                                                mesh.vertices[ring1 + s0]};
        const std::vector<AcGePoint3d> railB = {mesh.vertices[block0 + s1], mesh.vertices[mitre + s1],
                                                mesh.vertices[ring1 + s1]};
        // This points from rail A to rail B. Rail B gets the opposite direction, so both bands
        // grow towards each other and stay between the two corners.
        const AcGeVector3d across = (railB[0] - railA[0]).normal();
        const bool translate = part->getParameterDouble(1) > part->getParameterDouble(2);
        addRailBand(railA, mesh.rungWidth, across, translate);
        addRailBand(railB, mesh.rungWidth, -across, translate);
    }
    return 1;
}

// Adds the lines where the curved walls turn away from the viewer. On a wall curved about the y
// axis this happens where the radial direction is at right angles to the view, which is the cross
// product of y and the view. The result depends on viewDirection and has to be built again for
// another view.
void nvkDbCableTrayBodyUtils::addBendSilhouette(double straightLength, const AcGePoint3d& centre, double innerRadius,
                                                double angle)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const nvkDbCableTray* part = mesh.part;
    const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
    const double u = part->objZeinh();
    const AcGeVector3d view = mesh.viewDirection.normal();
    const AcGeVector3d y = port0->getYVec();
    // Seen along the axis, the curved walls have no such line, and the cross product below would
    // have no direction.
    if (view.isZeroLength() || view.isParallelTo(y)) return;
    double height = port0->getHoehe();
    if (port0->istOval()) {
        // An oval duct has a flat part only between its round ends. With height 100 and width 60
        // that part is 40 high. When the oval is wider than high there is none.
        if (port0->getHoehe() < port0->getBreite()) return;
        height = port0->getHoehe() - port0->getBreite();
    }
    const AcGePoint3d bottom = centre - y * (height / 2.0 * u);
    const AcGePoint3d top = centre + y * (height / 2.0 * u);
    // From the centre to the start of the arc: the port's position moved inwards by the straight
    // length.
    const AcGeVector3d a = port0->getPosition() - port0->getNormal() * (straightLength * u) - centre;
    // Angles are measured in the sense of the bend, so that the arc runs from 0 to |angle|.
    const AcGeVector3d sense = angle >= 0.0 ? y : -y;
    AcGeVector3d b = a;
    b.rotateBy(angle, y);
    AcGeVector3d g = y.crossProduct(view).normal();
    if (a.isZeroLength() || g.isZeroLength()) return;
    const auto angleOf = [&](const AcGeVector3d& v) { return a.angleTo(v, sense); };
    const double angleB = angleOf(b);
    double angleG = angleOf(g);
    // The cross product fits in two opposite directions. If the first lies outside the arc, the
    // other is tried: in a bend of 90 degrees, a direction at 210 degrees is turned to 30 degrees,
    // which is inside. If neither fits, the outline is already given by the ends and no line is
    // added.
    if (!(angleG > 0.0 && angleG < angleB)) {
        g = -g;
        angleG = angleOf(g);
    }
    if (!(angleG > 0.0 && angleG < angleB)) return;
    const double r1 = u * innerRadius;
    const double r2 = u * (port0->getBreite() + innerRadius);
    // The inner line is left out when openSide is 3, and the outer one when it is 1.
    if (mesh.openSide != 3) {
        mesh.seamLines.push_back(bottom + g * r1);
        mesh.seamLines.push_back(top + g * r1);
    }
    if (mesh.openSide != 1) {
        mesh.seamLines.push_back(bottom + g * r2);
        mesh.seamLines.push_back(top + g * r2);
    }
}

// Lays the two rails and the rungs of a ladder bend. A rail runs from the port along the first
// leg, round the arc and along the second leg. The rungs come in three groups: from port 0
// inwards, round the arc, and from port 1 inwards.
void nvkDbCableTrayBodyUtils::buildLadderBogen(const AcGePoint3d& pA, const AcGePoint3d& pB,
                                               const AcGeVector3d& normal0, double extension0,
                                               const AcGeVector3d& normal1, double extension1,
                                               const AcGeVector3d& axis, const AcGePoint3d& centre, int segments)
{
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const nvkDbCableTray* part = mesh.part;
    const double w = mesh.rungWidth;
    const double pitch = w + mesh.rungSpacing;
    const double unit = part->objZeinh();
    const double angle = part->getParameterDouble(15) * kPi / 180.0;
    const double step = angle / segments;
    // The points are the port corner, the end of the first leg, one for each segment and the end
    // of the second leg. With 4 segments that makes 7. The arc steps are the same as in
    // buildBogen, so the rail follows the body's facets.
    const auto railFrom = [&](const AcGePoint3d& start) {
        std::vector<AcGePoint3d> rail = {start, start - normal0 * extension0};
        for (int i = 0; i < segments; ++i) rail.push_back(rotated(rail.back(), step, axis, centre));
        rail.push_back(rail.back() + normal1 * extension1);
        return rail;
    };
    const std::vector<AcGePoint3d> railA = railFrom(pA);
    const std::vector<AcGePoint3d> railB = railFrom(pB);
    const AcGeVector3d across = (pB - pA).normal();
    // If the direction across the ladder is parallel to the bend's axis it stays the same all the
    // way round. Otherwise it turns with the arc, which is why the direction at the far end is
    // passed as well.
    const bool translate = axis.isParallelTo(across);
    const AcGeVector3d acrossEnd = (railB.back() - railA.back()).normal(), acrossEndBack = -acrossEnd;
    addRailBand(railA, w, across, translate, &acrossEnd);
    addRailBand(railB, w, -across, translate, &acrossEndBack);
    // Without a positive pitch the rungs could not be spaced, so only the rails are drawn.
    if (!(pitch > 0.0)) return;
    // Rungs of the first straight leg.
    AcGePoint3d c = pA, d = pB;
    for (int k = stepCountFor(extension0, pitch, unit); k > 0; --k) {
        // Each rung is w wide, starts at the current pair of points and runs inwards. The next one
        // begins one pitch further on, which leaves rungSpacing free between them.
        addQuadPoints(c, d, d - normal0 * w, c - normal0 * w);
        c = c - normal0 * pitch;
        d = d - normal0 * pitch;
    }
    // Rungs along the arc, the first centred on its start.
    AcGePoint3d q[4] = {pA - normal0 * (extension0 - w / 2.0), pB - normal0 * (extension0 - w / 2.0),
                        pB - normal0 * (extension0 + w / 2.0), pA - normal0 * (extension0 + w / 2.0)};
    // There is one rung more than there are segments: with 4 segments, 5 rungs stand at the start,
    // at the three joints and at the end of the arc.
    for (int k = 0; k <= segments; ++k) {
        AcGePoint3d rung[4] = {q[0], q[1], q[2], q[3]};
        // The first rung is centred on the arc's start and the last on its end: beside a leg
        // shorter than half a rung they would stand beyond the port, over the neighbour. They
        // end at the port instead.
        if (k == 0 && extension0 < w / 2.0) {
            rung[0] = pA;
            rung[1] = pB;
        }
        if (k == segments && extension1 < w / 2.0) {
            rung[2] = railB.back();
            rung[3] = railA.back();
        }
        addQuadPoints(rung[0], rung[1], rung[2], rung[3]);
        // The full-width rung q is turned and not the shortened copy, so cutting the first rung at
        // the port does not carry over to the later ones.
        for (AcGePoint3d& point : q) point.rotateBy(step, axis, centre);
    }
    // Rungs of the second straight leg, from the rails' ends.
    c = railA.back();
    d = railB.back();
    for (int k = stepCountFor(extension1, pitch, unit); k > 0; --k) {
        addQuadPoints(c, d, d - normal1 * w, c - normal1 * w);
        c = c - normal1 * pitch;
        d = d - normal1 * pitch;
    }
}

void nvkDbCableTrayBodyUtils::addArcBand(AcGePoint3d p1, AcGePoint3d p2, const AcGeVector3d& axis,
                                         AcGePoint3d centre, double angle, int steps)
{
    // The angle is divided by steps below, so at least one step is needed.
    if (steps < 1) return;
    std::vector<AcGePoint3d> line = {p1};
    for (int i = 0; i < steps; ++i) line.push_back(rotated(line.back(), angle / steps, axis, centre));
    const AcGeVector3d across = (p2 - p1).normal();
    // The band is as wide as p1 and p2 are apart and grows from the line through p1 towards p2. As
    // in buildLadderBogen, the width keeps its direction only when it is parallel to the axis.
    addRailBand(line, p1.distanceTo(p2), across, axis.isParallelTo(across));
}

// Carries the outline from the current pair round one inner corner to the pair endB and endA of
// the next ring. The vertices in between are added to both faces by walkArc. The end pair is not:
// the caller adds it, because only the caller can tell whether the arc already ends there.
void nvkDbCableTrayBodyUtils::walkCorner(OutlineWalk& walk, const AcGePoint3d& centre, const AcGeVector3d& inward,
                                         double straight, int endB, int endA)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const AcGeVector3d axis = mesh.part->normal();
    // Records the corner for collectBodyEdges, which draws its edges later. The start pair has to
    // be saved now, since walkArc moves the walk on.
    nvkTrayBodyMesh::CornerArc arc;
    arc.startB = walk.previousB;
    arc.startA = walk.previousA;
    arc.endB = endB;
    arc.endA = endA;
    // The points are copied, not referenced, because walkArc appends to the vertex storage they
    // come from.
    AcGePoint3d pointB = mesh.vertices[static_cast<std::size_t>(walk.previousB)];
    AcGePoint3d pointA = mesh.vertices[static_cast<std::size_t>(walk.previousA)];
    // straight is the distance from the ring to the start of the arc. At 0 or below, the arc
    // starts from the ring itself. The moved points are not stored as vertices: the first quad
    // runs from the ring to the first turned pair.
    if (straight > 0.0) {
        pointB = pointB + inward * straight;
        pointA = pointA + inward * straight;
    }
    const int steps = cornerArcSteps();
    // The corner turns towards the ring it reaches.
    const AcGePoint3d target = mesh.vertices[static_cast<std::size_t>(endA)];
    // Turns the point by a quarter circle each way and keeps the direction that lands nearer to
    // the ring to be reached. The caller therefore need not know in which sense a corner bends.
    const double sense = rotated(pointA, kPi / 2.0, axis, centre).distanceTo(target) <=
                                 rotated(pointA, -kPi / 2.0, axis, centre).distanceTo(target)
                             ? 1.0
                             : -1.0;
    arc.firstPair = static_cast<int>(mesh.vertices.size());
    arc.pairs = steps;
    walkArc(walk, pointB, pointA, sense * (kPi / 2.0), steps, axis, centre);
    // Closes the gap between the arc's last pair and the ring. With 0 arc steps this is the only
    // quad and cuts straight across the corner.
    addQuad(walk.previousB, endB, endA, walk.previousA, 1, 0, 1, 0);
    mesh.arcs.push_back(arc);
}

// Turns both points step by step and appends them as a pair, B first and A right after it. Reading
// a corner back from firstPair depends on this order. Each pair is joined to the one before by a
// quad and becomes the new previous pair. With 0 steps nothing is divided and nothing changes.
void nvkDbCableTrayBodyUtils::walkArc(OutlineWalk& walk, AcGePoint3d pointB, AcGePoint3d pointA, double angle,
                                      int steps, const AcGeVector3d& axis, const AcGePoint3d& centre)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    for (int j = 0; j < steps; ++j) {
        pointB.rotateBy(angle / steps, axis, centre);
        pointA.rotateBy(angle / steps, axis, centre);
        const int indexB = static_cast<int>(mesh.vertices.size());
        mesh.vertices.push_back(pointB);
        mesh.vertices.push_back(pointA);
        walk.faceA.push_back(indexB + 1);
        walk.faceB.push_back(indexB);
        addQuad(walk.previousB, indexB, indexB + 1, walk.previousA, 1, 0, 1, 0);
        walk.previousB = indexB;
        walk.previousA = indexB + 1;
    }
}

int nvkDbCableTrayBodyUtils::buildAbzweig()
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    // Only the mesh depends on isAbzweig(). The port geometry and double parameter 0 below are
    // brought up to date in either case.
    if (part->isAbzweig()) buildAbzweigMesh(0, 1, 2);
    const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = part->getKanalAnschluss(1);
    nvkTrayPortGeometry().setAnschluesse(port0, port1, part->getKanalAnschluss(2));
    // Measured at right angles to port 0's plane, so a sideways shift of port 1 does not count. It
    // is stored back in the part's own unit.
    const double distance = port1->getPosition().distanceTo(port0->getPlane().closestPointTo(port1->getPosition()));
    part->setParameterDouble(0, distance / part->objZeinh());
    return 1;
}

int nvkDbCableTrayBodyUtils::buildDoppelabzweig()
{
    buildDoppelabzweigMesh(0, 1, 2, 3);
    return 1;
}

// Walks the outline from port 0 round corner 1 to the branch at port 2, round corner 2 to port 1,
// and back along the straight rear wall. The side walls are made on the way, and the two big faces
// are closed from the collected indices at the end. A ladder then gets its main run, the branch
// run and the bands along the corners.
int nvkDbCableTrayBodyUtils::buildAbzweigMesh(int port0, int port1, int port2)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const double u = part->objZeinh();
    const auto A = [part, u](int index) { return part->getParameterDouble(index) * u; };
    const double length = part->length();
    const nvkDbCableTrayAnschluss* a0 = part->getKanalAnschluss(port0);
    const nvkDbCableTrayAnschluss* a2 = part->getKanalAnschluss(port2);
    const int k0 = ringIndexOf(port0), k1 = ringIndexOf(port1), k2 = ringIndexOf(port2);
    // A short branch takes a smaller first corner (the part's geometry places its centre so).
    const double firstRadius = part->teeFirstCornerRadius();
    const double secondRadius = part->branchCornerRadius(2);
    // The smaller radius from the part's geometry is used when it is below the stored one. A
    // stored radius of 0 fails this comparison and goes to radiusOf, which makes it 1 unit.
    const double r1 = firstRadius < A(11) ? firstRadius : radiusOf(*part, 11, u);
    const double r2 = secondRadius < A(12) ? secondRadius : radiusOf(*part, 12, u);
    OutlineWalk walk;
    walk.faceA.push_back(k0);
    walk.faceB.push_back(k0 + 3);
    walk.previousB = k0 + 3;
    walk.previousA = k0;
    walkCorner(walk, part->arcCenter(1), -a0->getNormal(), A(10) - std::min(A(11), firstRadius) - A(17), k2 + 3, k2);
    // Port 2 stands A_4 - A_5 + A_9 from port 0's far side: [5] moves port 1 towards the
    // branch when negative (a reducing tee centred or flush on the branch side).
    if (A(4) - A(5) + A(9) > A(17) + r1 + A(2) - 1e-9 * u) {
        // The ring's first pair is added only where the arc ends before it. Otherwise the arc has
        // already put a point there, and the face would get the same corner twice.
        walk.faceA.push_back(k2);
        walk.faceB.push_back(k2 + 3);
    }
    walk.faceA.push_back(k2 + 1);
    walk.faceB.push_back(k2 + 2);
    // The walk goes on from the other side of the branch opening, so no wall is made across the
    // port.
    walk.previousB = k2 + 2;
    walk.previousA = k2 + 1;
    walkCorner(walk, part->arcCenter(2), -a2->getNormal(), A(9) - r2 - A(17), k1 + 3, k1);
    if (length > A(10) + A(8) + r2 + A(17)) {
        walk.faceA.push_back(k1);
        walk.faceB.push_back(k1 + 3);
    }
    walk.faceA.push_back(k1 + 1);
    walk.faceB.push_back(k1 + 2);
    // The wall opposite the branch has no corner and is one quad from port to port.
    addQuad(k0 + 2, k0 + 1, k1 + 1, k1 + 2, 0, 1, 0, 1);
    walk.faceA.push_back(k0 + 1);
    walk.faceB.push_back(k0 + 2);
    if (sideDrawn(0)) addFaceFromIndices(walk.faceA, std::vector<int>(walk.faceA.size(), 0));
    // Reversed so that this face is wound against the first one and looks the other way.
    std::reverse(walk.faceB.begin(), walk.faceB.end());
    if (sideDrawn(2)) addFaceFromIndices(walk.faceB, std::vector<int>(walk.faceB.size(), 0));
    if (!mesh.ladder) return 1;
    const int s0 = mesh.oppositeSide;
    const int s1 = (s0 + 1) % 4;
    const int b2 = mesh.portBlockStart[port2];
    addMainRunLadder(port0, port1, true);
    const AcGeVector3d in2 = -a2->getNormal();
    // From port 2 to port 0's edge on the branch side (see above for [5]).
    const double branch = A(9) + (part->getAnschlussBreite(1) - part->getAnschlussBreite(0)) * u - A(5);
    const AcGePoint3d q1 = mesh.vertices[b2 + s0], q2 = mesh.vertices[b2 + s1];
    addLadderRungs(q1, q2, q1 + in2 * branch, q2 + in2 * branch, in2, false, true);
    const double w = mesh.rungWidth;
    // A band of width w is added only where the stored corner radius is larger than w.
    if (w < A(11)) cornerBand(part->arcCenter(1), r1, part->richtVec(), -kPi / 2.0);
    if (w < A(12)) cornerBand(part->arcCenter(2), r2, -part->richtVec(), kPi / 2.0);
    return 1;
}

// Works like buildAbzweigMesh but goes round four corners: from port 0 to port 2, port 1, port 3
// and back to port 0. No straight rear wall is left, as both sides have a branch.
int nvkDbCableTrayBodyUtils::buildDoppelabzweigMesh(int port0, int port1, int port2, int port3)
{
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    const double u = part->objZeinh();
    const auto A = [part, u](int index) { return part->getParameterDouble(index) * u; };
    const double length = part->length();
    const nvkDbCableTrayAnschluss* a0 = part->getKanalAnschluss(port0);
    const nvkDbCableTrayAnschluss* a1 = part->getKanalAnschluss(port1);
    const nvkDbCableTrayAnschluss* a2 = part->getKanalAnschluss(port2);
    const nvkDbCableTrayAnschluss* a3 = part->getKanalAnschluss(port3);
    const double w0 = part->getAnschlussBreite(port0) * u, w1 = part->getAnschlussBreite(port1) * u;
    const double w3 = part->getAnschlussBreite(port3) * u;
    // Short branches take smaller corners on port 0's side (the part's geometry places their centres so).
    double r[5] = {};
    for (int corner = 1; corner <= 4; ++corner) {
        const double room = part->branchCornerRadius(corner);
        r[corner] = room < A(10 + corner) ? room : radiusOf(*part, 10 + corner, u);
    }
    const double r1 = r[1], r2 = r[2], r3 = r[3], r4 = r[4];
    const int k0 = ringIndexOf(port0), k1 = ringIndexOf(port1), k2 = ringIndexOf(port2), k3 = ringIndexOf(port3);
    OutlineWalk walk;
    walk.faceA.push_back(k0);
    walk.faceB.push_back(k0 + 3);
    walk.previousB = k0 + 3;
    walk.previousA = k0;
    // Passes a port opening: adds its ring to both faces and sets the walk on the ring's far pair,
    // from which the next corner starts. The first pair is added only on request, since the corner
    // before may already end on it.
    const auto reach = [&walk](int ring, bool withFirstCorners) {
        if (withFirstCorners) {
            walk.faceA.push_back(ring);
            walk.faceB.push_back(ring + 3);
        }
        walk.faceA.push_back(ring + 1);
        walk.faceB.push_back(ring + 2);
        walk.previousB = ring + 2;
        walk.previousA = ring + 1;
    };
    walkCorner(walk, part->arcCenter(1), -a0->getNormal(), A(10) - r1 - A(17), k2 + 3, k2);
    // A ring's first corner is a vertex of its own where the corner before it ends short of the port:
    // each corner's own room against its own radius (the run may narrow, the radii may differ).
    // A corner cut to its branch's room ends on the ring: the ring's vertex is taken then too.
    const double touch = 1e-9 * u;
    reach(k2, A(9) + (w1 - w0) / 2.0 > r1 + A(17) - touch);
    walkCorner(walk, part->arcCenter(2), -a2->getNormal(), A(9) - r2 - A(17), k1 + 3, k1);
    reach(k1, length > A(10) + A(8) + r2 + A(17));
    walkCorner(walk, part->arcCenter(3), -a1->getNormal(), length - A(5) - w3 - r3 - A(17), k3 + 3, k3);
    reach(k3, A(9) > r3 + A(17) - touch);
    // The last corner ends on corners 1 and 2 of port 0's own ring and closes the outline, which
    // started at corners 0 and 3. Those two are added below only if the arc stops short of them.
    walkCorner(walk, part->arcCenter(4), -a3->getNormal(), w1 / 2.0 + A(9) - (w0 / 2.0 + r4 + A(17)), k0 + 2, k0 + 1);
    if (A(5) > r4 + A(17) - touch) {
        walk.faceA.push_back(k0 + 1);
        walk.faceB.push_back(k0 + 2);
    }
    if (sideDrawn(0)) addFaceFromIndices(walk.faceA, std::vector<int>(walk.faceA.size(), 0));
    std::reverse(walk.faceB.begin(), walk.faceB.end());
    if (sideDrawn(2)) addFaceFromIndices(walk.faceB, std::vector<int>(walk.faceB.size(), 0));
    if (!mesh.ladder) return 1;
    const int s0 = mesh.oppositeSide;
    const int s1 = (s0 + 1) % 4;
    addMainRunLadder(port0, port1, false);
    // With equal widths at ports 0 and 1 this is simply A(9).
    const double branch = w1 + A(9) - w0;
    const double w = mesh.rungWidth;
    // Lays the rungs of one branch from its port inwards and then the bands along its two corners.
    // The two branches point in opposite directions, so the calls below pass the directions along
    // the run the other way round for port 3. The turns stay the same.
    const auto branchRun = [&](int port, const nvkDbCableTrayAnschluss* anschluss, int cornerA, int cornerB,
                               const AcGeVector3d& alongA, const AcGeVector3d& alongB) {
        const int block = mesh.portBlockStart[port];
        const AcGeVector3d in = -anschluss->getNormal();
        const AcGePoint3d q1 = mesh.vertices[block + s0], q2 = mesh.vertices[block + s1];
        addLadderRungs(q1, q2, q1 + in * branch, q2 + in * branch, in, false, true);
        const auto band = [&](int corner, const AcGeVector3d& along, double turn) {
            if (w < A(10 + corner)) cornerBand(part->arcCenter(corner), r[corner], along, turn);
        };
        band(cornerA, alongA, -kPi / 2.0);
        band(cornerB, alongB, kPi / 2.0);
    };
    branchRun(port2, a2, 1, 2, part->richtVec(), -part->richtVec());
    branchRun(port3, a3, 3, 4, -part->richtVec(), part->richtVec());
    return 1;
}

void nvkDbCableTrayBodyUtils::cornerBand(const AcGePoint3d& centre, double radius, const AcGeVector3d& along,
                                         double turn)
{
    // The band follows the rounded corner from where its arc meets the branch wall (the centre
    // moved by the radius along the run) round to the run's edge, w wide on the floor's side.
    // Taken from the branch run's far end instead, as for an equal tee, it would start off the
    // corner where the branch run stops short of the run's edge (a reducing tee or cross).
    const AcGePoint3d start = centre + along * radius;
    // Four steps make a quarter circle in steps of 22.5 degrees, whatever cornerArcSteps() gives
    // for the body.
    addArcBand(start, start + along * nvkTrayMesh().rungWidth, nvkTrayMesh().part->normal(), centre, turn, 4);
}

void nvkDbCableTrayBodyUtils::addMainRunLadder(int port0, int port1, bool closingRung)
{
    // The run of a tee or cross from port 0 to port 1. Where port 1 is narrower or wider on a
    // side that has a branch, that side's wall steps at the branch (port 0's edge before it,
    // port 1's after it): a rail straight from corner to corner would cut across the corner
    // and off the floor. Such a rail keeps to port 0's edge up to the branch's middle and to
    // port 1's edge after it, and the run is laid in pieces between the steps. A side without
    // a branch follows its straight (possibly slanted) back wall.
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const nvkDbCableTray* part = mesh.part;
    const int s0 = mesh.oppositeSide;
    const int s1 = (s0 + 1) % 4;
    const int b0 = mesh.portBlockStart[port0], b1 = mesh.portBlockStart[port1];
    const AcGeVector3d run = part->richtVec().normal();
    const nvkDbCableTrayAnschluss* a0 = part->getKanalAnschluss(port0);
    struct Rail {
        AcGePoint3d start, end;
        double length = 0.0;   // along the run
        double step = -1.0;    // station of the step, or none
        // Gives the rail's point at distance t along the run. Before the step it is measured from
        // the start, after it backwards from the end. At the step itself, after decides: with
        // length 1000 and step 400, false gives the start plus 400 and true gives the end minus
        // 600, two points side by side.
        AcGePoint3d at(double t, bool after) const
        {
            if (step < 0.0) return length > 0.0 ? start + (end - start) * (t / length) : start;
            return t < step || (t == step && !after) ? start + run() * t : end - run() * (length - t);
        }
        AcGeVector3d direction;
        const AcGeVector3d& run() const { return direction; }
    };
    Rail rails[2];
    const int corners[2] = {s0, s1};
    std::vector<double> stations = {0.0};
    for (int r = 0; r < 2; ++r) {
        Rail& rail = rails[r];
        rail.start = mesh.vertices[static_cast<std::size_t>(b0 + corners[r])];
        rail.end = mesh.vertices[static_cast<std::size_t>(b1 + corners[r])];
        rail.direction = run;
        rail.length = (rail.end - rail.start).dotProduct(run);
        // What is left after taking out the part along the run is the sideways shift between the
        // rail's two ends.
        const AcGeVector3d offset = (rail.end - rail.start) - run * rail.length;
        // Port 2's branch leaves on the side of -x(0), port 3's on the side of +x(0).
        const int branch = (rail.start - a0->getPosition()).dotProduct(a0->getXVec()) < 0.0 ? 2 : 3;
        // A tee has no port 3, so a rail on that side gets no branch port and stays a straight
        // line between its ends.
        const nvkDbCableTrayAnschluss* branchPort =
            branch < part->kanalAnschlussAnzahl() ? part->getKanalAnschluss(branch) : nullptr;
        if (!branchPort || offset.length() <= 1e-9 * rail.length) continue;
        const double station = (branchPort->getPosition() - rail.start).dotProduct(run);
        // A branch whose middle lies outside the run gives no step, since there would be no length
        // on one side of it.
        if (!(station > 0.0 && station < rail.length)) continue;
        rail.step = station;
        stations.push_back(station);
    }
    const double total = std::min(rails[0].length, rails[1].length);
    if (!(total > 0.0)) return;
    std::sort(stations.begin(), stations.end());
    stations.push_back(total);
    for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
        const double from = stations[i], to = stations[i + 1];
        // Two rails stepping at the same place give equal stations, for example 0, 400, 400, 1000.
        // The empty piece in the middle is left out, and 0 to 400 and 400 to 1000 remain.
        if (!(to > from)) continue;
        const bool last = i + 2 == stations.size();
        const bool whole = stations.size() == 2;
        // A run without steps is laid from the ring corners themselves, as always.
        addLadderRungs(whole ? rails[0].start : rails[0].at(from, true), whole ? rails[1].start : rails[1].at(from, true),
                       whole ? rails[0].end : rails[0].at(to, false), whole ? rails[1].end : rails[1].at(to, false), run,
                       closingRung && last, true);
    }
}

int nvkDbCableTrayBodyUtils::buildRoundedCorner()
{
    // The corner at port 0's corners 1 and 2 with the radius of double parameter 11: none
    // (one strip from ring to ring), sharp (negative, or a single arc step) or rounded.
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    nvkDbCableTray* part = mesh.part;
    // A missing part counts as radius 0. That case uses the fixed rings at vertices 0 and 4 and
    // needs nothing from the part.
    const double x = part ? part->getParameterDouble(11) : 0.0;
    if (x == 0.0) {
        addRingStrip(0, 4, 4, 1, 1);
        return 1;
    }
    const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
    if (!port0 || part->kanalAnschlussAnzahl() < 2) return 1;
    // The sign only chooses the sharp form. The size of the corner comes from the absolute value.
    const double radius = std::fabs(x) * part->objZeinh();
    const int k0 = ringIndexOf(0), k1 = ringIndexOf(1);
    const AcGeVector3d inward = -port0->getNormal();
    const AcGePoint3d centre1 = mesh.vertices[static_cast<std::size_t>(k0 + 1)] + inward * radius;
    const AcGePoint3d centre2 = mesh.vertices[static_cast<std::size_t>(k0 + 2)] + inward * radius;
    // The centres are written back to the part as arc centres 1 and 2, in the rounded and in the
    // sharp form alike.
    part->setArcCenter(1, centre1);
    part->setArcCenter(2, centre2);
    const int steps = cornerArcSteps();
    if (x < 0.0 || steps == 1) {
        const int a = static_cast<int>(mesh.vertices.size());
        // The sharp form needs just one new pair, where the quarter turn would end, and one quad
        // from port 0 to it.
        mesh.vertices.push_back(centre1 - port0->getXVec() * radius);
        mesh.vertices.push_back(centre2 - port0->getXVec() * radius);
        addQuad(k0 + 2, a + 1, a, k0 + 1, 1, 0, 1, 0);
        return 1;
    }
    OutlineWalk walk;
    walk.faceA = {k0, k0 + 1};
    walk.faceB = {k0 + 3, k0 + 2};
    walk.previousB = k0 + 2;
    walk.previousA = k0 + 1;
    // Both points turn about one axis through centre1, parallel to port 0's y direction. walkArc
    // is called directly here, so no entry is made in mesh.arcs.
    walkArc(walk, mesh.vertices[static_cast<std::size_t>(k0 + 2)], mesh.vertices[static_cast<std::size_t>(k0 + 1)],
            kPi / 2.0, steps, -port0->getYVec(), centre1);
    addQuad(walk.previousB, k1 + 2, k1 + 1, walk.previousA, 1, 0, 1, 0);
    addQuad(k0 + 3, k0, k1, k1 + 3, 0, 1, 0, 1);
    // The faces were begun with port 0's pair and filled by the arc. Port 1's corners come last
    // and in reverse order, so that the outline closes without crossing itself.
    walk.faceA.insert(walk.faceA.end(), {k1 + 1, k1});
    walk.faceB.insert(walk.faceB.end(), {k1 + 2, k1 + 3});
    if (sideDrawn(0)) addFaceFromIndices(walk.faceA, std::vector<int>(walk.faceA.size(), 0));
    std::reverse(walk.faceB.begin(), walk.faceB.end());
    if (sideDrawn(2)) addFaceFromIndices(walk.faceB, std::vector<int>(walk.faceB.size(), 0));
    return 1;
}

// Lists the edges as pairs of vertex indices. It reads the mesh as the last build left it,
// including midRings and arcs, so it has to run after the body is built.
void nvkDbCableTrayBodyUtils::collectBodyEdges(std::vector<std::pair<int, int>>& lines) const
{
    lines.clear();
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const nvkDbCableTray* part = mesh.part;
    if (!part || mesh.vertices.empty()) return;
    const int vertexCount = static_cast<int>(mesh.vertices.size());
    const auto line = [&](int a, int b) {
        // Pairs that point outside the mesh or join a vertex to itself are dropped here, so the
        // cases below need not check their indices.
        if (a >= 0 && b >= 0 && a < vertexCount && b < vertexCount && a != b) lines.emplace_back(a, b);
    };
    const auto ringLines = [&](int a, int b) {
        if (a == b) return;
        for (int i = 0; i < 4; ++i) line(a + i, b + i);
    };
    const int ports = std::min(part->kanalAnschlussAnzahl(), 4);
    // Port ring to extension ring at every extended port.
    const auto extensionLines = [&]() {
        for (int i = 0; i < ports; ++i) {
            // A port has an extension ring exactly when ringIndexOf differs from the start of its
            // port block.
            if (ringIndexOf(i) != mesh.portBlockStart[i]) ringLines(mesh.portBlockStart[i], ringIndexOf(i));
        }
    };
    const auto ringOutline = [&](int ring) {
        for (int i = 0; i < 4; ++i) line(ring + i, ring + (i + 1) % 4);
    };
    switch (part->bauteilTyp()) {
    case kEtKanal:
    case kEtKanalKurz:
        if (ports >= 2) ringLines(mesh.portBlockStart[0], mesh.portBlockStart[1]);
        break;
    case kEtBogen:
    case kEtWinkel: {
        if (ports < 2) break;
        extensionLines();
        // Follows the rings in the order they were built. A bend of 4 segments has 3 middle rings,
        // which gives 4 stretches of 4 lines.
        int previous = ringIndexOf(0);
        for (int ring : mesh.midRings) {
            ringLines(previous, ring);
            previous = ring;
        }
        ringLines(previous, ringIndexOf(1));
        break;
    }
    case kEtUebergangSym:
    case kEtUebergangAsym:
        if (ports < 2) break;
        extensionLines();
        if (ringIndexOf(0) != mesh.portBlockStart[0]) ringOutline(ringIndexOf(0));
        if (ringIndexOf(1) != mesh.portBlockStart[1]) ringOutline(ringIndexOf(1));
        ringLines(ringIndexOf(0), ringIndexOf(1));
        break;
    case kEtEtage: {
        if (ports < 2) break;
        extensionLines();
        const int k = ringIndexOf(0), l = ringIndexOf(1);
        // Double parameter 6 decides which two opposite sides of each ring are drawn: 0-1 and 2-3
        // when it is set, 1-2 and 3-0 when it is 0.
        if (part->getParameterDouble(6) != 0.0) {
            for (int ring : {k, l}) {
                line(ring, ring + 1);
                line(ring + 2, ring + 3);
            }
        } else {
            for (int ring : {k, l}) {
                line(ring + 1, ring + 2);
                line(ring + 3, ring);
            }
        }
        ringLines(k, l);
        break;
    }
    case kEtTStueck:
    case kEtKreuzung:
        if (ports < 3) break;
        extensionLines();
        for (const nvkTrayBodyMesh::CornerArc& arc : mesh.arcs) {
            // A corner without arc steps has no vertices of its own, so firstPair must not be used
            // and the line goes straight from ring to ring.
            if (arc.pairs == 0) {
                line(arc.startB, arc.endB);
                line(arc.startA, arc.endA);
                continue;
            }
            line(arc.startB, arc.firstPair);
            line(arc.startA, arc.firstPair + 1);
            for (int j = 1; j < arc.pairs; ++j) {
                // The pairs lie one after the other with B on the even offset and A on the odd
                // one. With firstPair 20 and 4 pairs, B runs 20, 22, 24, 26 and A runs 21, 23, 25,
                // 27.
                line(arc.firstPair + 2 * (j - 1), arc.firstPair + 2 * j);
                line(arc.firstPair + 2 * (j - 1) + 1, arc.firstPair + 2 * j + 1);
            }
            const int last = arc.firstPair + 2 * (arc.pairs - 1);
            line(last + 1, arc.endA);
            line(last, arc.endB);
        }
        // Only a tee has the plain rear wall. In a cross both sides are covered by the corner arcs
        // above.
        if (ports == 3) {
            const int k0 = ringIndexOf(0), k1 = ringIndexOf(1);
            line(k0 + 1, k1 + 1);
            line(k0 + 2, k1 + 2);
        }
        break;
    default:
        break;
    }
}
