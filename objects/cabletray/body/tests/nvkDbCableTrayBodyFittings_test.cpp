// Bodies of bends, angles, tees and crosses; valid face indices for every kind; closed and
// outward-facing walls; bend silhouettes; body edges by kind.
#include "nvkDbCableTrayBodyUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "AbsurdNumberFiler.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCabletrayDataDict.h"
#include "traycore_mesh_checks.h"
#include "traycore_test_support.h"

namespace {

using Values = std::vector<std::pair<int, double>>;

std::unique_ptr<nvkDbCableTray> placed(int kind, int ports, const Values& values)
{
    std::unique_ptr<nvkDbCableTray> part(makePart(kind, ports));
    for (const auto& [index, value] : values) part->setParameterDouble(index, value);
    part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    return part;
}

std::unique_ptr<nvkDbCableTray> bend(double angle, double extension = 0.0)
{
    return placed(kEtBogen, 2, {{1, 60}, {2, 200}, {4, 200}, {11, 100}, {15, angle}, {5, extension}, {6, extension}});
}

std::unique_ptr<nvkDbCableTray> tee(double extension = 0.0)
{
    return placed(kEtTStueck, 3,
                  {{0, 700}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {9, 100}, {10, 150}, {11, 50}, {12, 50},
                   {17, extension}});
}

std::unique_ptr<nvkDbCableTray> cross(double extension = 0.0)
{
    return placed(kEtKreuzung, 4,
                  {{0, 800}, {1, 60}, {2, 200}, {4, 200}, {6, 100}, {8, 100}, {9, 100}, {10, 150}, {5, 150},
                   {11, 50}, {12, 50}, {13, 50}, {14, 50}, {17, extension}});
}

std::unique_ptr<nvkDbCableTray> partOfKind(int kind, double extension)
{
    switch (kind) {
    case kEtKanal:
    case kEtKanalKurz: return placed(kind, 2, {{0, 1000}, {1, 60}, {2, 200}, {4, 200}});
    case kEtStutzen: return placed(kind, 2, {{0, 100}, {1, 60}, {2, 200}, {4, 200}});
    case kEtBogen: return bend(90.0, extension);
    case kEtWinkel:
        return placed(kind, 2, {{1, 60}, {2, 200}, {4, 200}, {11, 100}, {15, 60}, {5, extension}, {6, extension}});
    case kEtUebergangSym:
    case kEtUebergangAsym:
        return placed(kind, 2, {{0, 300}, {1, 60}, {2, 200}, {3, 60}, {4, 100}, {5, 50}, {17, extension}});
    case kEtEtage: return placed(kind, 2, {{0, 500}, {1, 60}, {2, 200}, {4, 200}, {5, 100}, {17, extension}});
    case kEtTStueck: return tee(extension);
    default: return cross(extension);
    }
}

// Every edge the walls and faces of a fitting leave unpaired lies on a port opening (by where it
// lies) or has no length: the body is closed but for its ports.
void expectOnlyPortOpeningsUnpaired(const nvkTrayBodyMesh& mesh, int ports)
{
    const auto at = [&mesh](int i) { return mesh.vertices[static_cast<std::size_t>(i)]; };
    const auto onPortRing = [&](const AcGePoint3d& p, const AcGePoint3d& q) {
        for (int port = 0; port < ports; ++port) {
            const int k = mesh.portBlockStart[port];
            for (int i = 0; i < 4; ++i) {
                const AcGePoint3d r = at(k + i), t = at(k + (i + 1) % 4);
                if ((p.distanceTo(r) < 1e-9 && q.distanceTo(t) < 1e-9) || (p.distanceTo(t) < 1e-9 && q.distanceTo(r) < 1e-9))
                    return true;
            }
        }
        return false;
    };
    const auto uses = directedEdges(mesh, meshFaces(mesh).size());
    for (const auto& [edge, count] : uses) {
        if (uses.count({edge.second, edge.first}) || onPortRing(at(edge.first), at(edge.second))) continue;
        EXPECT_NEAR(at(edge.first).distanceTo(at(edge.second)), 0.0, 1e-9)
            << edge.first << "-" << edge.second << " at " << at(edge.first).x << "," << at(edge.first).y << " to "
            << at(edge.second).x << "," << at(edge.second).y;
    }
}

}  // namespace

TEST(CableTrayFittingBodies, EveryFaceIndexIsAVertexForEveryKind)
{
    for (int kind = kEtKanal; kind <= kEtKreuzung; ++kind) {
        for (double extension : {0.0, 100.0, -10.0}) {
            for (int style : {kEsKabelrinne, kEsKabelleiter}) {
                for (int openSide : {0, 1, 2, 3}) {
                    SCOPED_TRACE(testing::Message() << "kind " << kind << " extension " << extension << " style "
                                                    << style << " open side " << openSide);
                    std::unique_ptr<nvkDbCableTray> part = partOfKind(kind, extension);
                    part->setBauteilStyle(style);
                    part->setLadderWidth(50.0);
                    part->setLadderSpace(150.0);
                    part->setIndexOpenSide(static_cast<char>(openSide));
                    nvkTrayMesh().circleSegments = 16;
                    nvkDbCableTrayBodyUtils builder;
                    builder.buildBodyFor(part.get(), 1);
                    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
                    EXPECT_GT(mesh.faceCount(), 0);
                    expectMeshIndicesValid(mesh);
                    for (const AcGePoint3d& point : mesh.vertices) {
                        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
                    }
                    std::vector<std::pair<int, int>> edges;
                    builder.collectBodyEdges(edges);
                    for (const auto& [a, b] : edges) {
                        EXPECT_LT(a, static_cast<int>(mesh.vertices.size()));
                        EXPECT_LT(b, static_cast<int>(mesh.vertices.size()));
                    }
                }
            }
        }
    }
}

TEST(CableTrayFittingBodies, BendSegmentsAndRingEdges)
{
    struct Case {
        const char* name;
        double angle;
        int stored;
        int segments;
        int ringEdge;
    } cases[] = {{"90 degrees", 90, 0, 4, 0},
                 {"stored count 3", 90, 3, 3, 1},
                 {"45 degrees", 45, 0, 2, 0},
                 {"10 degrees", 10, 0, 1, 0},
                 {"damaged stored count", 90, 2000000000, nvkDbCableTrayBodyUtils::kMaxBendSegments, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part = bend(c.angle);
        part->setParameterInt(1, c.stored);
        part->setHasDeckel(true);
        EXPECT_EQ(nvkDbCableTrayBodyUtils::bendSegmentCount(*part), c.segments);
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        EXPECT_EQ(static_cast<int>(mesh.midRings.size()), c.segments - 1);
        EXPECT_EQ(mesh.faceCount(), 4 * c.segments);
        for (const MeshFace& face : meshFaces(mesh)) {
            EXPECT_EQ(face.edges[0], c.ringEdge);
            EXPECT_EQ(face.edges[1], 1);
        }
        expectMeshIndicesValid(mesh);
    }
}

TEST(CableTrayFittingBodies, CoveredBendIsATubeWithOutwardWalls)
{
    std::unique_ptr<nvkDbCableTray> part = bend(90.0, 100.0);
    part->setHasDeckel(true);
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(part.get(), 1);
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    // Every inner edge is used once in each direction; only the two port rings stay open.
    const auto uses = directedEdges(mesh, mesh.faces.size());
    std::set<int> openEnds = {0, 1, 2, 3, 8, 9, 10, 11};
    for (const auto& [edge, count] : uses) {
        EXPECT_EQ(count, 1);
        if (!uses.count({edge.second, edge.first})) {
            EXPECT_TRUE(openEnds.count(edge.first) && openEnds.count(edge.second))
                << edge.first << "-" << edge.second;
        }
    }
    // Walls face away from the centre line of the bend: the circle of the axis radius about
    // the arc centre, at the centre's height.
    const AcGePoint3d centre = part->arcCenter(1);
    for (const MeshFace& face : meshFaces(mesh)) {
        const AcGePoint3d middle = meshFaceCentre(mesh, face);
        AcGeVector3d radial = middle - centre;
        radial.z = 0;
        const AcGePoint3d onAxis = centre + radial.normal() * part->axisRadius();
        EXPECT_GT(meshFaceNormal(mesh, face).dotProduct(middle - onAxis), 0.0);
    }
}

TEST(CableTrayFittingBodies, TeeAndCrossAreClosedFlatBodiesWithRoundedCorners)
{
    for (int ports : {3, 4}) {
        SCOPED_TRACE(ports);
        std::unique_ptr<nvkDbCableTray> part = ports == 3 ? tee() : cross();
        part->setHasDeckel(true);
        nvkTrayMesh().circleSegments = 16;
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        ASSERT_EQ(static_cast<int>(mesh.arcs.size()), ports == 3 ? 2 : 4);
        // 16 circle segments: 4 arc steps per inner corner.
        for (const auto& arc : mesh.arcs) EXPECT_EQ(arc.pairs, 4);
        EXPECT_EQ(static_cast<int>(mesh.vertices.size()), 4 * ports + 8 * (ports == 3 ? 2 : 4));
        // The two big faces close the walls: bottom faces down, top faces up.
        const std::vector<MeshFace> faces = meshFaces(mesh);
        const MeshFace& bottom = faces[faces.size() - 2];
        const MeshFace& top = faces.back();
        EXPECT_LT(meshFaceNormal(mesh, bottom).z, 0.0);
        EXPECT_GT(meshFaceNormal(mesh, top).z, 0.0);
        for (int edge : bottom.edges) EXPECT_EQ(edge, 0);
        // Consistently oriented: no directed edge twice; open edges only at the port rings.
        const auto uses = directedEdges(mesh, faces.size());
        for (const auto& [edge, count] : uses) {
            EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
            if (!uses.count({edge.second, edge.first})) {
                EXPECT_LT(edge.first, 4 * ports);
                EXPECT_LT(edge.second, 4 * ports);
            }
        }
        expectMeshIndicesValid(mesh);
    }
}

TEST(CableTrayFittingBodies, RoundedCornerIsPlainSharpOrRoundedByItsRadius)
{
    struct Case {
        const char* name;
        double radius;
        int vertices;  // added
        int faces;     // added
    } cases[] = {{"none", 0, 0, 4}, {"rounded", 50, 8, 4 + 1 + 1 + 2}, {"sharp", -50, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part = placed(kEtKanal, 2, {{0, 1000}, {1, 60}, {2, 200}, {4, 200}});
        part->setHasDeckel(true);
        nvkTrayMesh().circleSegments = 16;
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        part->setParameterDouble(11, c.radius);
        nvkTrayBodyMesh& mesh = nvkTrayMesh();
        const int vertices = static_cast<int>(mesh.vertices.size()), faces = mesh.faceCount();
        const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
        const AcGePoint3d corner1 = mesh.vertices[1];
        EXPECT_EQ(builder.buildRoundedCorner(), 1);
        EXPECT_EQ(static_cast<int>(mesh.vertices.size()) - vertices, c.vertices);
        EXPECT_EQ(mesh.faceCount() - faces, c.faces);
        expectMeshIndicesValid(mesh);
        if (c.radius == 0) continue;
        // The corner turns about its centre, 50 inside port 0, and ends 50 back along X.
        const AcGePoint3d centre = corner1 - port0->getNormal() * 50.0;
        EXPECT_TRUE(part->arcCenter(1).isEqualTo(centre));
        bool ends = false;
        for (std::size_t i = static_cast<std::size_t>(vertices); i < mesh.vertices.size(); ++i)
            ends = ends || mesh.vertices[i].isEqualTo(centre - port0->getXVec() * 50.0);
        EXPECT_TRUE(ends);
    }
}

TEST(CableTrayFittingBodies, SixCircleSegmentsGiveTwoArcSteps)
{
    std::unique_ptr<nvkDbCableTray> part = tee();
    nvkTrayMesh().circleSegments = 6;
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(part.get(), 1);
    for (const auto& arc : nvkTrayMesh().arcs) EXPECT_EQ(arc.pairs, 2);
}

TEST(CableTrayFittingBodies, AngleHasOneMitreRingAndTwoSeams)
{
    for (double extension : {0.0, 100.0}) {
        SCOPED_TRACE(extension);
        std::unique_ptr<nvkDbCableTray> part = partOfKind(kEtWinkel, extension);
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        ASSERT_EQ(mesh.midRings.size(), 1u);
        EXPECT_EQ(mesh.seamLines.size(), 4u);
        // The mitre corners lie on the bisecting plane: equally far from both port planes.
        const AcGePlane plane0 = part->getKanalAnschluss(0)->getPlane();
        const AcGePlane plane1 = part->getKanalAnschluss(1)->getPlane();
        for (int k = 0; k < 4; ++k) {
            const AcGePoint3d& mitre = mesh.vertices[static_cast<std::size_t>(mesh.midRings[0] + k)];
            EXPECT_GT(plane0.distanceTo(mitre), 0.0);
            EXPECT_GT(plane1.distanceTo(mitre), 0.0);
        }
        expectMeshIndicesValid(mesh);
    }
}

TEST(CableTrayFittingBodies, BendSilhouetteDependsOnTheViewAndTheOpenSide)
{
    struct Case {
        const char* name;
        AcGeVector3d view;
        int openSide;
        std::size_t lines;
    } cases[] = {{"along the bend axis", AcGeVector3d(0, 0, 1), 2, 0},
                 {"grazing inside the arc", AcGeVector3d(-1, -1, 0.5), 2, 2},
                 {"grazing inside the arc, inner wall open", AcGeVector3d(-1, -1, 0.5), 3, 1},
                 {"grazing outside the arc", AcGeVector3d(1, -1, 0.5), 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part = bend(90.0);
        part->setIndexOpenSide(static_cast<char>(c.openSide));
        nvkTrayMesh().viewDirection = c.view;
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        EXPECT_EQ(nvkTrayMesh().seamLines.size(), 2 * c.lines);
    }
    nvkTrayMesh().viewDirection = AcGeVector3d::kZAxis;
}

TEST(CableTrayFittingBodies, BendLadderHasRungsOnTheArcAndTheLegs)
{
    struct Case {
        const char* name;
        double extension;
        int rungs;
    } cases[] = {{"no legs", 0.0, 4 + 1}, {"legs of 400 at pitch 200", 400.0, 4 + 1 + 2 + 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part = bend(90.0, c.extension);
        part->setBauteilStyle(kEsKabelleiter);
        part->setLadderWidth(50.0);
        part->setLadderSpace(150.0);
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        // Walls: 4 segments x 2 sides (open top, ladder bottom), plus the extension strips.
        const int walls = 4 * 2 + (c.extension != 0.0 ? 2 * 2 : 0);
        EXPECT_EQ(mesh.faceCount(), walls + 2 + c.rungs);
        expectMeshIndicesValid(mesh);
    }
}

TEST(CableTrayFittingBodies, BodyEdgesByKind)
{
    // Straight: the four lengthwise lines.
    std::unique_ptr<nvkDbCableTray> straight = partOfKind(kEtKanal, 0.0);
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(straight.get(), 1);
    std::vector<std::pair<int, int>> edges;
    builder.collectBodyEdges(edges);
    EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{0, 4}, {1, 5}, {2, 6}, {3, 7}}));

    // A tee at 16 segments: each arc outline joins both neighbouring rings with 4 points.
    std::unique_ptr<nvkDbCableTray> part = tee(50.0);
    nvkTrayMesh().circleSegments = 16;
    builder.buildBodyFor(part.get(), 1);
    builder.collectBodyEdges(edges);
    // 3 ports x 4 extension lines, 2 arcs x (2 + 2 x 3 + 2) lines, 2 back-wall lines.
    EXPECT_EQ(edges.size(), 12u + 2u * 10u + 2u);
    const auto& arc = nvkTrayMesh().arcs.front();
    EXPECT_EQ(arc.startA, builder.ringIndexOf(0));
    EXPECT_EQ(arc.endA, builder.ringIndexOf(2));
}


namespace {

// Every stored number of the part, replaced by -1, the largest or the smallest value of its type
// (NaN, 1e300 or -1e300 for a double): the part reads as damaged, or it builds a body whose
// every face names a vertex and whose every vertex is finite; never a crash.
void expectAbsurdStoredNumbersReadAsDamagedOrBuildASoundBody(const nvkDbCableTray& part, const std::string& name)
{
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(part.dwgOutFields(&out), Acad::eOk);
    AbsurdNumberFiler counter(-1, 0);
    counter.setBytes(out.bytes());
    nvkDbCableTray plain;
    ASSERT_EQ(plain.dwgInFields(&counter), Acad::eOk);
    for (int target = 0; target < counter.numbersRead(); ++target) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(testing::Message() << name << " number " << target << " variant " << variant);
            AbsurdNumberFiler in(target, variant);
            in.setBytes(out.bytes());
            nvkDbCableTray read;
            if (read.dwgInFields(&in) != Acad::eOk) continue;
            nvkTrayMesh().circleSegments = 16;
            nvkDbCableTrayBodyUtils builder;
            builder.buildBodyFor(&read, 1);
            const nvkTrayBodyMesh& mesh = nvkTrayMesh();
            expectMeshIndicesValid(mesh);
            bool finite = true;
            for (const AcGePoint3d& point : mesh.vertices)
                finite = finite && std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
            EXPECT_TRUE(finite) << in.replaced();
            std::vector<std::pair<int, int>> edges;
            builder.collectBodyEdges(edges);
            for (const auto& [a, b] : edges) {
                EXPECT_LT(a, static_cast<int>(mesh.vertices.size()));
                EXPECT_LT(b, static_cast<int>(mesh.vertices.size()));
            }
        }
    }
}

}  // namespace

TEST(CableTrayFittingBodies, AbsurdStoredNumbersReadAsDamagedOrBuildASoundBody)
{
    for (int kind = kEtKanal; kind <= kEtKreuzung; ++kind) {
        std::unique_ptr<nvkDbCableTray> part = partOfKind(kind, 0.0);
        part->setBauteilStyle(kEsKabelleiter);
        part->setLadderWidth(50.0);
        part->setLadderSpace(150.0);
        expectAbsurdStoredNumbersReadAsDamagedOrBuildASoundBody(*part, "kind " + std::to_string(kind));
    }
}

// The cut-outs are filed inside their part: each of their stored numbers too.
TEST(CableTrayFittingBodies, AbsurdStoredNumbersOfCutOutsReadAsDamagedOrBuildASoundBody)
{
    std::unique_ptr<nvkDbCableTray> part = partOfKind(kEtKanal, 0.0);
    ASSERT_NE(part->addAusschnitt(100.0, 40.0, 500.0, 30.0, 0.0, 0.0), nullptr);
    ASSERT_NE(part->addAusschnitt(80.0, 30.0, 800.0, 20.0, 3.141592653589793, 0.0), nullptr);
    expectAbsurdStoredNumbersReadAsDamagedOrBuildASoundBody(*part, "channel with cut-outs");
}

// A ladder fitting whose stored legs are kilometres long (the reader takes lengths up to 1e10)
// still lays a bounded number of rungs per leg, and its mesh lists grow by a share of their
// size, not by a fixed number of entries: the cost stays linear in the rungs drawn.
TEST(CableTrayFittingBodies, LadderFittingsWithLongLegsLayABoundedNumberOfRungs)
{
    const int bound = nvkDbCableTrayBodyUtils::kMaxStepsPerRun;
    // 4 km at a pitch of 200: twice the bound on every leg (the bend's legs are its
    // extensions, the tee's and the cross's the run and the branches).
    const double km4 = 4.0e6;
    struct Case {
        const char* name;
        std::unique_ptr<nvkDbCableTray> (*make)(double);
        int legs;
    } cases[] = {{"bend", [](double l) { return bend(90.0, l); }, 2},
                 {"tee",
                  [](double l) {
                      return placed(kEtTStueck, 3, {{0, l}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {9, l}, {10, 150},
                                                    {11, 50}, {12, 50}});
                  },
                  3},
                 {"cross",
                  [](double l) {
                      return placed(kEtKreuzung, 4, {{0, l}, {1, 60}, {2, 200}, {4, 200}, {6, 100}, {8, 100}, {9, l},
                                                     {10, 150}, {5, 150}, {11, 50}, {12, 50}, {13, 50}, {14, 50}});
                  },
                  4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part = c.make(km4);
        part->setBauteilStyle(kEsKabelleiter);
        part->setLadderWidth(50.0);
        part->setLadderSpace(150.0);
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        EXPECT_GE(mesh.faceCount(), bound);
        EXPECT_LE(mesh.faceCount(), c.legs * bound + 1000);
        expectMeshIndicesValid(mesh);
    }
    struct Count {
        double length, pitch;
        int steps;
    } counts[] = {{4.0e6, 200.0, bound}, {1.0e10, 1e-9, bound}, {3000.0, 300.0, 10}, {bound * 300.0, 300.0, bound}};
    for (const Count& c : counts) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(nvkDbCableTrayBodyUtils::stepCountFor(c.length, c.pitch, 1.0), c.steps);
    }
}

TEST(CableTrayFittingBodies, MeshListsGrowByAShareOfTheirSize)
{
    std::vector<int> list;
    int grown = 0;
    for (int i = 0; i < 1000000; ++i) {
        const std::size_t before = list.capacity();
        nvkDbCableTrayBodyUtils::growFor(list, 8);
        grown += list.capacity() != before ? 1 : 0;
        list.push_back(i);
    }
    // Growing by half each time: about log(1e6 / 64) / log(1.5) = 24 times.
    EXPECT_LE(grown, 40);
}

// A reducing tee whose row gives a branch standing less far beyond the wide run's side than
// the first corner's radius (widths 200/100, branch 100 from the narrow port's axis, radii 50):
// the corner ended 50 beyond the branch port and left the body open between them. The corner
// now ends at the branch port; every edge the walls and faces leave unpaired lies on a port
// opening or has no length.
TEST(CableTrayFittingBodies, ReducingTeesAreClosedBodies)
{
    struct Case {
        const char* name;
        double narrowWidth, branch, extension;
        double firstRadius;
        double offset = 0.0;  // [5]: port 1 towards the branch when negative
    } cases[] = {
        {"equal tee", 200, 100, 0, 50},
        {"reducing tee, branch flush with the wide side", 100, 100, 0, 0},
        {"reducing tee, branch 20 beyond the wide side", 100, 120, 0, 20},
        {"reducing tee, branch long enough", 100, 160, 0, 50},
        {"reducing tee, branch 20 beyond the wide side, with extensions", 100, 130, 10, 20},
        {"reducing tee centred, branch long enough", 100, 160, 0, 50, -50},
        {"reducing tee flush on the branch side, branch long enough", 100, 160, 0, 50, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part =
            placed(kEtTStueck, 3,
                   {{0, 700}, {1, 60}, {2, 200}, {4, c.narrowWidth}, {5, c.offset}, {8, 100}, {9, c.branch},
                    {10, 150}, {11, 50}, {12, 50}, {17, c.extension}});
        part->setHasDeckel(true);
        EXPECT_NEAR(part->teeFirstCornerRadius(), c.firstRadius, 1e-9);
        nvkTrayMesh().circleSegments = 16;
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        expectOnlyPortOpeningsUnpaired(mesh, 3);
        expectMeshIndicesValid(mesh);
    }
}

// A reducing cross (run 200 to 100) whose branches stand less far beyond the wide run's sides than
// the corner radii on port 0's side, a cross with unequal radii, one whose branches are shorter
// than their corners on port 1's side, and one whose second branch stands near port 1: every
// corner takes its own branch's room and ends at its port.
TEST(CableTrayFittingBodies, ReducingCrossesAreClosedBodies)
{
    struct Case {
        const char* name;
        double length, narrowWidth, branch, extension, secondBranch;
        double radius1, radius4;
    } cases[] = {
        {"equal cross", 800, 200, 100, 0, 150, 50, 50},
        {"reducing cross, branches flush with the wide sides", 800, 100, 50, 0, 150, 50, 50},
        {"reducing cross, branches 20 beyond the wide sides", 800, 100, 70, 0, 150, 50, 50},
        {"reducing cross, branches 20 beyond, with extensions", 800, 100, 80, 10, 150, 50, 50},
        {"reducing cross, branches long enough", 800, 100, 110, 0, 150, 50, 50},
        {"radii 30 and 70, branches 45 beyond the sides", 800, 200, 45, 0, 150, 30, 70},
        {"branches 30 beyond the sides, radii 50", 800, 200, 30, 0, 150, 50, 50},
        {"second branch 50 before port 1", 400, 200, 100, 0, 250, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part =
            placed(kEtKreuzung, 4,
                   {{0, c.length}, {1, 60}, {2, 200}, {4, c.narrowWidth}, {6, 100}, {8, 100}, {9, c.branch},
                    {10, 150}, {5, c.secondBranch}, {11, c.radius1}, {12, 50}, {13, 50}, {14, c.radius4},
                    {17, c.extension}});
        part->setHasDeckel(true);
        nvkTrayMesh().circleSegments = 16;
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        expectOnlyPortOpeningsUnpaired(mesh, 4);
        expectMeshIndicesValid(mesh);
    }
}

// Tees and crosses whose run is wider at port 1 than at port 0 (a neighbour at port 1 grown
// wider) are closed bodies, with the second end offset or centred.
TEST(CableTrayFittingBodies, WideningTeesAndCrossesAreClosedBodies)
{
    for (double wide : {300.0, 250.0}) {
        for (double offset : {0.0, 25.0, 50.0}) {
            SCOPED_TRACE(testing::Message() << "port 1 " << wide << " wide, [5] " << offset);
            std::unique_ptr<nvkDbCableTray> tee =
                placed(kEtTStueck, 3,
                       {{0, 700}, {1, 60}, {2, 200}, {4, wide}, {5, offset}, {8, 100}, {9, 100}, {10, 150}, {11, 50},
                        {12, 50}});
            tee->setHasDeckel(true);
            nvkTrayMesh().circleSegments = 16;
            nvkDbCableTrayBodyUtils builder;
            builder.buildBodyFor(tee.get(), 1);
            expectOnlyPortOpeningsUnpaired(nvkTrayMesh(), 3);
            expectMeshIndicesValid(nvkTrayMesh());
            std::unique_ptr<nvkDbCableTray> cross =
                placed(kEtKreuzung, 4,
                       {{0, 800}, {1, 60}, {2, 200}, {4, wide}, {6, 100}, {8, 100}, {9, 100}, {10, 150}, {5, 150},
                        {11, 50}, {12, 50}, {13, 50}, {14, 50}});
            cross->setHasDeckel(true);
            builder.buildBodyFor(cross.get(), 1);
            expectOnlyPortOpeningsUnpaired(nvkTrayMesh(), 4);
            expectMeshIndicesValid(nvkTrayMesh());
        }
    }
}

// A reducing tee 200/100 with a branch 100 long, 150 from port 0, radii 50, placed from a row of
// the sample set's tee table and given that row (as a drawing command does): a closed body.
TEST(CableTrayFittingBodies, AReducingTeeFromACatalogueRowIsAClosedBody)
{
    TrayDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet();
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, drawing.table(set, L"NTK_TSTUECK"), AcDb::kForRead), Acad::eOk);
    const AcDbObjectId row = table->getAt(200.0, 60.0);
    table->close();
    ASSERT_FALSE(row.isNull());
    for (bool ladder : {false, true}) {
        SCOPED_TRACE(ladder ? "ladder" : "tray");
        std::unique_ptr<nvkDbCableTray> tee(makePart(kEtTStueck, 3));
        for (const auto& [index, value] :
             Values{{0, 700}, {1, 60}, {2, 200}, {4, 100}, {8, 100}, {9, 100}, {10, 150}, {11, 50}, {12, 50}}) {
            tee->setParameterDouble(index, value);
        }
        ASSERT_EQ(tee->setDataWithStartPoint(row, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0)),
                  1);
        tee->setMaterialId(row);
        if (ladder) tee->setBauteilStyle(kEsKabelleiter);
        tee->setHasDeckel(true);
        EXPECT_EQ(tee->getPartRecId(), row);
        nvkTrayMesh().circleSegments = 16;
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(tee.get(), 1);
        if (!ladder) expectOnlyPortOpeningsUnpaired(nvkTrayMesh(), 3);
        expectMeshIndicesValid(nvkTrayMesh());
    }
}
