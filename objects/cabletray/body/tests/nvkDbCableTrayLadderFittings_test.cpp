// Ladder tees and crosses: every rail band, rung and corner band lies on the fitting's own
// floor (inside the outline its walls walk), in several sizes, reducing, turned and mirrored.
#include "nvkDbCableTrayBodyUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "GeometryConstants.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "traycore_mesh_checks.h"
#include "traycore_test_support.h"

namespace {

using Values = std::vector<std::pair<int, double>>;

// One row of the test table: the label shown in failure traces, the part kind, and the index/value
// pairs that fittingOf hands to setParameterDouble one by one.
struct Fitting {
    const char* name;
    int kind;
    Values values;
};

// Builds the same fitting in one of two forms. With ladder false it is the plain part that floorOf
// measures, and the rung arguments are ignored; with ladder true it is the part under test. Both
// must get the same placement, because their points are compared directly in world coordinates.
std::unique_ptr<nvkDbCableTray> fittingOf(const Fitting& fitting, const AcGeMatrix3d& placement, bool ladder,
                                          double rungWidth = 50.0, double rungSpacing = 150.0)
{
    // Three ports for a tee and four for any other kind, which suits a table holding only tees and
    // crosses; another kind would need its own port count here.
    std::unique_ptr<nvkDbCableTray> part(makePart(fitting.kind, fitting.kind == kEtTStueck ? 3 : 4));
    for (const auto& [index, value] : fitting.values) part->setParameterDouble(index, value);
    // Each part is first set at the origin along +X, and only then moved by the placement, so one
    // matrix carries the plain part and its ladder twin to the same spot.
    part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    part->transformBy(placement);
    if (ladder) {
        part->setBauteilStyle(kEsKabelleiter);
        part->setLadderWidth(rungWidth);
        part->setLadderSpace(rungSpacing);
    } else {
        part->setHasDeckel(true);
    }
    return part;
}

// A point in the plane of the fitting's floor (axes along the run and across it).
struct FloorPoint {
    double along, across;
};

// The reference area for the ladder checks, kept as 2D outlines along run and side. The points are
// copied out of the shared mesh, so a Floor stays valid after the next build replaces that mesh.
struct Floor {
    AcGeVector3d run, side;
    // The big face's outline and the strips between port rings and their extension rings.
    std::vector<std::vector<FloorPoint>> outlines;

    FloorPoint of(const AcGePoint3d& p) const
    {
        // Measured from the world origin, not from the part's start; that is enough because
        // outlines and tested points go through the same projection. The component along the
        // part's normal drops out, so height above the floor is not compared.
        const AcGeVector3d v = p.asVector();
        return {v.dotProduct(run), v.dotProduct(side)};
    }

    bool holds(const AcGePoint3d& point, double tol) const
    {
        // One outline is enough: a point on an extension strip lies outside the big face, and a
        // point on the seam between them is accepted by either through the tolerance.
        for (const auto& outline : outlines) {
            if (inside(outline, of(point), tol)) return true;
        }
        return false;
    }

    // Inside the outline or on it (within tol): distance to the edges, then winding number.
    static bool inside(const std::vector<FloorPoint>& outline, const FloorPoint& p, double tol)
    {
        const std::size_t n = outline.size();
        int winding = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const FloorPoint a = outline[i], b = outline[(i + 1) % n];
            const double dx = b.along - a.along, dy = b.across - a.across;
            const double len2 = dx * dx + dy * dy;
            // Position of the nearest point along the edge, 0 at a and 1 at b. A zero-length edge
            // from a repeated point gives 0, which avoids a division by zero and measures the
            // distance to a itself.
            double t = len2 > 0 ? ((p.along - a.along) * dx + (p.across - a.across) * dy) / len2 : 0.0;
            // Clamping keeps the nearest point on the edge instead of its endless line: for an
            // edge from 0 to 10 and a point at 12, t = 1.2 becomes 1 and the distance is 2, not 0.
            t = std::fmin(1.0, std::fmax(0.0, t));
            if (std::hypot(a.along + t * dx - p.along, a.across + t * dy - p.across) <= tol) return true;
            const double cross = dx * (p.across - a.across) - dy * (p.along - a.along);
            // The start counts when level with the point, the end does not, so a corner at exactly
            // that height is counted once. With p.across = 10, an edge rising from 0 to 10 is
            // skipped and the next one from 10 to 20 is counted.
            if (a.across <= p.across) {
                if (b.across > p.across && cross > 0) ++winding;
            } else if (b.across <= p.across && cross < 0) {
                --winding;
            }
        }
        // Any non-zero value counts as inside, so outlines walked clockwise and anticlockwise both
        // work.
        return winding != 0;
    }
};

// Builds the plain part and reads its floor from the shared mesh. It leaves that mesh in place,
// and the tests rely on this when they take the vertex count straight after the call.
Floor floorOf(nvkDbCableTray& part)
{
    nvkTrayMesh().circleSegments = 16;
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(&part, 1);
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const std::vector<MeshFace> faces = meshFaces(mesh);
    Floor floor;
    floor.run = part.richtVec().normal();
    // Run and side are perpendicular unit vectors, so distances in the projection are true lengths
    // and the 1e-6 tolerance keeps its meaning in turned and mirrored placements.
    floor.side = part.normal().crossProduct(floor.run).normal();
    // The bottom face (side 0) comes second to last: the walk's outline in walking order.
    floor.outlines.emplace_back();
    for (int index : faces[faces.size() - 2].indices) floor.outlines.back().push_back(floor.of(mesh.vertices[index]));
    for (int port = 0; port < part.kanalAnschlussAnzahl(); ++port) {
        // The builder has to be the one that just built this part, since ringIndexOf is paired
        // here with the port blocks of the same mesh.
        const int ring = mesh.portBlockStart[port], body = builder.ringIndexOf(port);
        // Equal indices mean the port has no separate extension ring, so there is no strip to add
        // and the big face already reaches the port.
        if (ring == body) continue;
        // The corners go out along the port ring and back along the body ring. Swapping the last
        // two would cross the quad over itself and leave parts of the strip outside.
        floor.outlines.push_back({floor.of(mesh.vertices[ring]), floor.of(mesh.vertices[ring + 1]),
                                  floor.of(mesh.vertices[body + 1]), floor.of(mesh.vertices[body])});
    }
    return floor;
}

// The damaged-size test picks rows 0, 7 and 8 by position (first tee, first cross, reducing
// cross), so add new rows at the end or adjust those indices.
const Fitting kFittings[] = {
    {"tee 200, radii 50", kEtTStueck,
     {{0, 700}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {9, 100}, {10, 150}, {11, 50}, {12, 50}}},
    {"tee 300, radii 100", kEtTStueck,
     {{0, 700}, {1, 60}, {2, 300}, {4, 300}, {8, 200}, {9, 200}, {10, 250}, {11, 100}, {12, 100}}},
    {"tee 400, radii 150, extensions 50", kEtTStueck,
     {{0, 1100}, {1, 85}, {2, 400}, {4, 400}, {8, 300}, {9, 350}, {10, 400}, {11, 150}, {12, 150}, {17, 50}}},
    {"reducing tee 200/100", kEtTStueck,
     {{0, 700}, {1, 60}, {2, 200}, {4, 100}, {8, 100}, {9, 160}, {10, 150}, {11, 50}, {12, 50}}},
    {"reducing tee 200/100, centred", kEtTStueck,
     {{0, 700}, {1, 60}, {2, 200}, {4, 100}, {5, -50}, {8, 100}, {9, 160}, {10, 150}, {11, 50}, {12, 50}}},
    {"reducing tee 200/100, flush on the branch side", kEtTStueck,
     {{0, 700}, {1, 60}, {2, 200}, {4, 100}, {5, -100}, {8, 100}, {9, 160}, {10, 150}, {11, 50}, {12, 50}}},
    {"widening tee 200/300", kEtTStueck,
     {{0, 700}, {1, 60}, {2, 200}, {4, 300}, {8, 100}, {9, 250}, {10, 150}, {11, 50}, {12, 50}}},
    {"cross 200, radii 50", kEtKreuzung,
     {{0, 800}, {1, 60}, {2, 200}, {4, 200}, {6, 100}, {8, 100}, {9, 100}, {10, 150}, {5, 150}, {11, 50}, {12, 50},
      {13, 50}, {14, 50}}},
    {"reducing cross 200/100", kEtKreuzung,
     {{0, 800}, {1, 60}, {2, 200}, {4, 100}, {6, 100}, {8, 100}, {9, 110}, {10, 150}, {5, 150}, {11, 50}, {12, 50},
      {13, 50}, {14, 50}}},
    {"cross 300, radii 100, extensions 30", kEtKreuzung,
     {{0, 1000}, {1, 60}, {2, 300}, {4, 300}, {6, 200}, {8, 200}, {9, 230}, {10, 280}, {5, 280}, {11, 100},
      {12, 100}, {13, 100}, {14, 100}, {17, 30}}},
};

}  // namespace

// Every face the ladder added (beyond the walk's vertices) with every corner and points along
// every edge on the floor; answers the number of such faces.
int expectLadderOnFloor(const Floor& floor, std::size_t walkVertices)
{
    // Reads whatever was built last, so the ladder part must be built after floorOf and directly
    // before this call.
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    int ladderFaces = 0;
    for (const MeshFace& face : meshFaces(mesh)) {
        // Faces that start below walkVertices belong to the walls and floor shared with the plain
        // part. This needs the ladder build to append its vertices after the same walk.
        if (face.indices.front() < static_cast<int>(walkVertices)) continue;
        ++ladderFaces;
        for (std::size_t i = 0; i < face.indices.size(); ++i) {
            const AcGePoint3d a = mesh.vertices[face.indices[i]];
            const AcGePoint3d b = mesh.vertices[face.indices[(i + 1) % face.indices.size()]];
            // Nine points per edge, ends included. Corners alone would not do: the outline of a
            // tee or cross is not convex, so an edge can start and end on the floor yet cut across
            // an inner corner.
            for (int k = 0; k <= 8; ++k) {
                const AcGePoint3d p = a + (b - a) * (k / 8.0);
                EXPECT_TRUE(floor.holds(p, 1e-6)) << "face " << ladderFaces << " at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
    }
    return ladderFaces;
}

// Rung sizes from a damaged catalogue row or part: no rungs of a negative width, and no rail band
// wider than the narrowest port's floor (the branch of a tee here is 100 wide).
TEST(CableTrayLadderFittings, DamagedRungSizesKeepTheLadderOnTheFloor)
{
    // Only the negative width must yield no ladder faces at all; the other rows are judged by
    // position. A band of 80 fits a 100 wide branch but takes more than half of it, while 5000
    // fits none of the floors.
    const struct {
        const char* name;
        double width, spacing;
        bool rungs;
    } cases[] = {{"negative width", -50, 150, false},
                 {"negative spacing", 50, -150, true},
                 {"width 5000, wider than the floor", 5000, 150, true},
                 {"width 80 over a branch 100 wide", 80, 150, true}};
    for (const auto& c : cases) {
        for (const Fitting& fitting : {kFittings[0], kFittings[7], kFittings[8]}) {
            SCOPED_TRACE(std::string(c.name) + ", " + fitting.name);
            std::unique_ptr<nvkDbCableTray> plain = fittingOf(fitting, AcGeMatrix3d(), false);
            const Floor floor = floorOf(*plain);
            // Taken before the ladder build overwrites the shared mesh; this count separates walk
            // vertices from ladder vertices.
            const std::size_t walkVertices = nvkTrayMesh().vertices.size();
            std::unique_ptr<nvkDbCableTray> ladder = fittingOf(fitting, AcGeMatrix3d(), true, c.width, c.spacing);
            nvkDbCableTrayBodyUtils builder;
            builder.buildBodyFor(ladder.get(), 1);
            const int faces = expectLadderOnFloor(floor, walkVertices);
            if (!c.rungs) EXPECT_EQ(faces, 0);
        }
    }
}

TEST(CableTrayLadderFittings, EveryRungAndRailLiesOnTheFittingsOwnFloor)
{
    // About 40 degrees around a tilted axis, so neither the run nor the floor lines up with the
    // world axes and a mix-up of world and part directions shows.
    const AcGeMatrix3d turned = AcGeMatrix3d::rotation(0.7, AcGeVector3d(0.2, -0.3, 1.0).normal(), AcGePoint3d(50, 80, 0));
    const AcGeMatrix3d mirrored = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 300, 0), AcGeVector3d(1, 2, 0)));
    const struct {
        const char* name;
        AcGeMatrix3d matrix;
    } placements[] = {{"as placed", AcGeMatrix3d()}, {"turned", turned}, {"mirrored", mirrored}};
    for (const Fitting& fitting : kFittings) {
        for (const auto& placement : placements) {
            // Rails half as wide as the narrowest floor, and a hair narrower.
            for (double width : {50.0, 49.99}) {
                SCOPED_TRACE(std::string(fitting.name) + ", " + placement.name + ", rung width " +
                             std::to_string(width));
                std::unique_ptr<nvkDbCableTray> plain = fittingOf(fitting, placement.matrix, false);
                const Floor floor = floorOf(*plain);
                const std::size_t walkVertices = nvkTrayMesh().vertices.size();
                std::unique_ptr<nvkDbCableTray> ladder = fittingOf(fitting, placement.matrix, true, width);
                nvkDbCableTrayBodyUtils builder;
                builder.buildBodyFor(ladder.get(), 1);
                // The position checks pass trivially when no ladder faces exist, so a minimum
                // count proves that there was something to check.
                EXPECT_GT(expectLadderOnFloor(floor, walkVertices), 4);
            }
        }
    }
}

// A bend ladder's arc rungs are centred on the arc's ends: with legs shorter than half a rung
// the first and last stood beyond the ports, over the neighbours. Every ladder point now lies
// between the two port planes, turned or mirrored too.
TEST(CableTrayLadderFittings, BendRungsStayBetweenThePorts)
{
    const AcGeMatrix3d turned = AcGeMatrix3d::rotation(0.7, AcGeVector3d(0.2, -0.3, 1.0).normal(), AcGePoint3d(50, 80, 0));
    const AcGeMatrix3d mirrored = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 300, 0), AcGeVector3d(1, 2, 0)));
    // With rungs 50 wide, half a rung is 25: legs of 0 and 10 are too short for it, 25 is the
    // exact limit and 400 leaves plenty of room.
    for (double legs : {0.0, 10.0, 25.0, 400.0}) {
        for (double angle : {90.0, 45.0, -60.0}) {
            for (const AcGeMatrix3d& placement : {AcGeMatrix3d(), turned, mirrored}) {
                SCOPED_TRACE(testing::Message() << "legs " << legs << " angle " << angle);
                std::unique_ptr<nvkDbCableTray> part(makePart(kEtBogen, 2));
                for (const auto& [index, value] : Values{{1, 60}, {2, 200}, {4, 200}, {11, 100}, {15, angle},
                                                         {5, legs}, {6, legs}}) {
                    part->setParameterDouble(index, value);
                }
                part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0),
                                            AcGeVector3d(0, -1, 0));
                part->transformBy(placement);
                part->setBauteilStyle(kEsKabelleiter);
                part->setLadderWidth(50.0);
                part->setLadderSpace(150.0);
                nvkDbCableTrayBodyUtils builder;
                builder.buildBodyFor(part.get(), 1);
                const nvkTrayBodyMesh& mesh = nvkTrayMesh();
                for (int port = 0; port < 2; ++port) {
                    const nvkDbCableTrayAnschluss* anschluss = part->getKanalAnschluss(port);
                    // Walks the whole mesh, walls included, so no plain twin or vertex count is
                    // needed here.
                    for (const AcGePoint3d& point : mesh.vertices) {
                        // The port normal is taken as pointing out of the part, so the product is
                        // the depth behind the port plane: a point 3 beyond the port gives -3 and
                        // fails, one on the plane gives 0 and passes.
                        EXPECT_GE((point - anschluss->getPosition()).dotProduct(-anschluss->getNormal()), -1e-6)
                            << "port " << port << " at " << point.x << ", " << point.y << ", " << point.z;
                    }
                }
            }
        }
    }
}
