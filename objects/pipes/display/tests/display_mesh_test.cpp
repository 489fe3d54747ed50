// The body primitives of the pipe views, checked on the host's draw record: where the points
// lie, which edges a wire or hidden view shows, what reaches the geometry cache, and the two
// solids of the solid output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcGeCone.h"
#include "AcGeCylinder.h"
#include "AcGePlane.h"
#include "AcGeTorus.h"
#include "AcGiDrawRecorder.h"
#include "nvkGeoCache.h"
#include "nvkPipeMesh.h"

namespace {

// Calls the drawing functions with known geometry on a recording host, then reads back the points,
// edge visibilities and cache counts they left. A draw call fills the fixture's recorder and
// cache; onlyMesh picks the recorded mesh, vertex reads its points, and splitEdges turns its flat
// visibility list into rows and columns for allEqual. Because the fixture's state lasts through a
// test, loops over cases clear the recorder before drawing again and reset the cache where its
// count is checked. The regeneration type has to be set before the draw call. The solid tests at
// the end use none of this and compare volumes with the closed formulas.
constexpr double kPi = 3.14159265358979323846;
// Absolute tolerance for coordinates that follow directly from the input. Points found by
// intersecting surfaces are checked with the looser 1e-7 instead.
constexpr double kTol = 1e-9;

// Looking along Z, a pipe along X has its outline points at +Y and -Y, which is what the wire view
// checks rely on.
const AcGeVector3d kViewZ(0.0, 0.0, 1.0);

// Removes from the offset its component along the line and measures what is left. For (7, 3, 4)
// and the X axis, taking away (7, 0, 0) leaves (0, 3, 4), so the distance is 5. The direction is
// normalised first, so its length does not matter.
double distanceToLine(const AcGePoint3d& point, const AcGePoint3d& linePoint, const AcGeVector3d& lineDirection)
{
    const AcGeVector3d unit = lineDirection.normal();
    const AcGeVector3d offset = point - linePoint;
    return (offset - unit * offset.dotProduct(unit)).length();
}

// The edge visibilities of a mesh split as the host lists them.
struct MeshEdges {
    std::vector<std::vector<std::uint8_t>> rows;     // per row, its columns-1 edges
    std::vector<std::vector<std::uint8_t>> columns;  // per column, its rows-1 edges
};

// The flat list holds the edges along the rows first, row by row, then the edges along the
// columns, column by column. A mesh of 2 rows and 17 columns has 2 * 16 = 32 row edges followed by
// 17 * 1 = 17 column edges, 49 in total. The mesh needs at least one row and one column, since the
// counts are unsigned and subtract one.
MeshEdges splitEdges(const DrawPrimitive& mesh)
{
    MeshEdges edges;
    const std::size_t rows = mesh.rows;
    const std::size_t columns = mesh.columns;
    EXPECT_EQ(mesh.edgeVisibility.size(), rows * (columns - 1) + columns * (rows - 1));
    // One position runs through both loops, so the column edges start where the row edges stopped;
    // the loops cannot change places.
    std::size_t at = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        edges.rows.emplace_back(mesh.edgeVisibility.begin() + static_cast<long>(at),
                                mesh.edgeVisibility.begin() + static_cast<long>(at + columns - 1));
        at += columns - 1;
    }
    for (std::size_t c = 0; c < columns; ++c) {
        edges.columns.emplace_back(mesh.edgeVisibility.begin() + static_cast<long>(at),
                                   mesh.edgeVisibility.begin() + static_cast<long>(at + rows - 1));
        at += rows - 1;
    }
    return edges;
}

// The visibilities compared here are 0 for an invisible edge, 1 for a visible one and 2 for a
// silhouette, which the host shows only where it forms an outline. An empty list counts as equal,
// because std::all_of is true for an empty range.
bool allEqual(const std::vector<std::uint8_t>& values, std::uint8_t expected)
{
    return std::all_of(values.begin(), values.end(), [&](std::uint8_t v) { return v == expected; });
}

// Points are stored row by row: with 17 columns, row 1 and column 8 give index 1 * 17 + 8 = 25.
// Row and column must lie inside the mesh, as the index is not checked. The reference points into
// the mesh and lives no longer than it does.
const AcGePoint3d& vertex(const DrawPrimitive& mesh, std::size_t row, std::size_t column)
{
    return mesh.points[row * mesh.columns + column];
}

// Returns a reference into the record, so a test that clears the recorder and still needs the mesh
// has to copy it first. With several meshes the check fails but the first one is still returned;
// with none, at(0) throws and ends the test.
const DrawPrimitive& onlyMesh(const DrawRecord& record)
{
    const auto meshes = record.indicesOf(PrimitiveKind::Mesh);
    EXPECT_EQ(meshes.size(), 1u);
    return record.primitives[meshes.at(0)];
}

// GoogleTest builds a new fixture for every test, so recorder and cache start empty each time.
// Inside one test they keep their contents between draw calls.
class PipeMesh : public ::testing::Test {
protected:
    AcGiDrawRecorder recorder;
    nvkGeoCache cache;
    // Must stay even, so that column n / 2 lies exactly opposite column 0, and a multiple of 4, so
    // that the ring also has points a quarter turn away; the saddle depth check needs both.
    const int n = 16;
    // 22.5 degrees. The 16 is written out again here and has to change together with n, because n
    // steps must make one full turn.
    const double step = 2.0 * kPi / 16;
};

// A pipe along X seen from above: ring positions 0 and n/2 on the two outlines (y = -r, +r in
// some order), only those long edges visible, the rings as the caller asks.
TEST_F(PipeMesh, CylinderInWireViewShowsOutlinesAndRequestedEndCircles)
{
    // The two flags serve twice: they are passed to the draw call and they give the visibility
    // expected for the two ring rows.
    struct Case {
        const char* name;
        bool startRing;
        bool endRing;
    };
    // The case with only the start ring tells the two flags apart; with equal flags a mix-up of
    // the two ends would go unnoticed.
    for (const Case& c : {Case{"both rings", true, true}, Case{"no rings", false, false},
                          Case{"start ring only", true, false}}) {
        SCOPED_TRACE(c.name);
        // Both are emptied for each case, since exactly one recorded mesh and one cached mesh are
        // expected every time round.
        recorder.clear();
        cache.reset();
        drawCylinderMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), 5.0, n,
                         step, 0.0, 0.0, c.startRing, c.endRing);
        const DrawRecord& record = recorder.record();
        ASSERT_EQ(record.count(PrimitiveKind::Mesh), 1u);
        const DrawPrimitive& mesh = onlyMesh(record);
        ASSERT_EQ(mesh.rows, 2u);
        ASSERT_EQ(mesh.columns, static_cast<Adesk::UInt32>(n + 1));
        // Runs to n inclusive: a ring of 16 segments is stored as 17 columns, the last one
        // repeating the first to close the tube.
        for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) {
            EXPECT_NEAR(vertex(mesh, 0, k).x, 0.0, kTol);
            EXPECT_NEAR(vertex(mesh, 1, k).x, 100.0, kTol);
            EXPECT_NEAR(distanceToLine(vertex(mesh, 0, k), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)), 5.0, kTol);
        }
        // Outline points: in the view plane, on opposite sides.
        EXPECT_NEAR(std::fabs(vertex(mesh, 0, 0).y), 5.0, kTol);
        EXPECT_NEAR(vertex(mesh, 0, n / 2).y, -vertex(mesh, 0, 0).y, kTol);
        EXPECT_TRUE(vertex(mesh, 0, n).isEqualTo(vertex(mesh, 0, 0)));

        const MeshEdges edges = splitEdges(mesh);
        EXPECT_TRUE(allEqual(edges.rows[0], c.startRing ? 1 : 0));
        EXPECT_TRUE(allEqual(edges.rows[1], c.endRing ? 1 : 0));
        for (std::size_t column = 0; column < edges.columns.size(); ++column) {
            SCOPED_TRACE(column);
            // Column n lies on the same line as column 0 but is expected to be hidden, so that the
            // outline at the seam is shown once and not twice. With n = 16 the visible columns are
            // 0 and 8.
            const std::uint8_t expected = (column == 0 || column == static_cast<std::size_t>(n / 2)) ? 1 : 0;
            EXPECT_TRUE(allEqual(edges.columns[column], expected));
        }
        EXPECT_EQ(cache.meshCount(), 1);
        EXPECT_TRUE(cache.isValid());
    }
}

// Seen along its axis the pipe has no outline: the start falls back to the fixed perpendicular.
TEST_F(PipeMesh, CylinderSeenAlongItsAxisStartsAtThePerpendicular)
{
    drawCylinderMesh(&cache, recorder.worldDraw(), AcGeVector3d(0, 0, 1), AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 50),
                     2.0, n, step, 0.0, 0.0, false, false);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    // The start ring is centred on the origin, so the first vertex taken as a vector is the radius
    // vector: the fixed perpendicular of the axis, scaled to the radius 2.
    const AcGeVector3d expected = AcGeVector3d(0, 0, 1).perpVector() * 2.0;
    EXPECT_TRUE((vertex(mesh, 0, 0) - AcGePoint3d::kOrigin).isEqualTo(expected));
}

// The shaded display keeps the perpendicular start, so that shading does not follow the view.
TEST_F(PipeMesh, CylinderInShadedDisplayStartsAtThePerpendicular)
{
    // Set before drawing, because the draw call chooses its start direction by the regeneration
    // type. The view along Z would otherwise put the first point on the outline.
    recorder.setRegenType(kAcGiShadedDisplay);
    drawCylinderMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), 1.0, n, step,
                     0.0, 0.0, true, true);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    // The radius is 1, so the unit perpendicular is already the expected first point.
    const AcGeVector3d expected = AcGeVector3d(1, 0, 0).perpVector();
    EXPECT_TRUE((vertex(mesh, 0, 0) - AcGePoint3d::kOrigin).isEqualTo(expected));
}

// In this regeneration the plain cylinder becomes a shell of triangles, two per segment, and
// nothing reaches the cache, which therefore stays invalid. With 8 segments that makes 16 points,
// 16 faces and 6 * 8 = 48 edge visibilities.
TEST_F(PipeMesh, CylinderInHideOrShadeIsAnUncachedTriangleShellWithSilhouettes)
{
    recorder.setRegenType(kAcGiHideOrShadeCommand);
    const int segments = 8;
    drawCylinderMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), 1.0, segments,
                     2.0 * kPi / segments, 0.0, 0.0, false, false);
    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.count(PrimitiveKind::Shell), 1u);
    EXPECT_EQ(record.count(PrimitiveKind::Mesh), 0u);
    EXPECT_EQ(cache.meshCount(), 0);
    EXPECT_FALSE(cache.isValid());
    EXPECT_TRUE(record.rejectedCalls.empty());

    const DrawPrimitive& shell = record.primitives[record.indicesOf(PrimitiveKind::Shell)[0]];
    // Two points per ring position and no repeated closing column, unlike the mesh form: the last
    // segment's faces refer back to the first points.
    ASSERT_EQ(shell.points.size(), static_cast<std::size_t>(2 * segments));
    std::vector<ShellFace> faces;
    ASSERT_TRUE(parseShellFaces(shell.faceList.data(), shell.faceList.size(), shell.points.size(), faces));
    ASSERT_EQ(faces.size(), static_cast<std::size_t>(2 * segments));
    ASSERT_EQ(shell.edgeVisibility.size(), static_cast<std::size_t>(6 * segments));
    EXPECT_TRUE(shell.autoGenerateNormals);

    // Classify every edge by its two vertices: even indices lie on the start ring, odd on the
    // end ring. Same ring: ring edge (1); same position: long edge; else a diagonal (2).
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const auto& loop = faces[f].outer;
        ASSERT_EQ(loop.size(), 3u);
        for (std::size_t e = 0; e < 3; ++e) {
            SCOPED_TRACE(testing::Message() << "face " << f << " edge " << e);
            const int a = loop[e];
            const int b = loop[(e + 1) % 3];
            // The visibilities follow the faces, three per triangle, starting at the face's first
            // vertex: edge 2 of face 5 is entry 3 * 5 + 2 = 17.
            const std::uint8_t visibility = shell.edgeVisibility[3 * f + e];
            // Two even or two odd indices mean an edge along one end circle. It is expected to be
            // visible although both ring flags were passed as false, so the flags do not hide the
            // end circles of the shell.
            if (a % 2 == b % 2) {
                EXPECT_EQ(visibility, 1);
            } else if (a / 2 == b / 2) {
                // Vertices 8 and 9 both halve to position 4, which is segments / 2 and so an
                // outline with visibility 1. Vertices 6 and 7 give position 3, a long edge between
                // the outlines, which is left to the host as a silhouette.
                const int position = a / 2;
                EXPECT_EQ(visibility, (position == 0 || position == segments / 2) ? 1 : 2);
            } else {
                // Different ring and different position, such as vertices 0 and 3: the diagonal
                // that splits a side face into two triangles. It must not show as a plain visible
                // edge.
                EXPECT_EQ(visibility, 2);
            }
        }
    }
}

// An inner radius above zero adds one annulus at that end, so the mesh count is 1 for the tube
// plus one per positive radius. Zero and negative values both mean no annulus.
TEST_F(PipeMesh, CylinderEndRingsOnlyForAPositiveInnerRadius)
{
    struct Case {
        const char* name;
        double startInner;
        double endInner;
        int meshes;
    };
    for (const Case& c : {Case{"none", 0.0, 0.0, 1}, Case{"negative", -1.0, -1.0, 1}, Case{"start", 3.0, 0.0, 2},
                          Case{"both", 3.0, 4.0, 3}}) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        cache.reset();
        drawCylinderMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), 5.0, n,
                         step, c.startInner, c.endInner, true, true);
        const DrawRecord& record = recorder.record();
        ASSERT_EQ(record.count(PrimitiveKind::Mesh), static_cast<std::size_t>(c.meshes));
        EXPECT_EQ(cache.meshCount(), c.meshes);
        if (c.meshes >= 2) {
            // The tube is recorded first and the start annulus second, so index 1 is the start
            // ring both with and without an end ring.
            const DrawPrimitive& ring = record.primitives[record.indicesOf(PrimitiveKind::Mesh)[1]];
            EXPECT_EQ(ring.columns, 2u);
            // Column 0 of an annulus is its inner circle and column 1 its outer one, here with
            // radius 3 and the pipe's radius 5.
            EXPECT_NEAR(vertex(ring, 0, 0).distanceTo(AcGePoint3d::kOrigin), 3.0, kTol);
            EXPECT_NEAR(vertex(ring, 0, 1).distanceTo(AcGePoint3d::kOrigin), 5.0, kTol);
            // Faces away from the pipe: the ring turns clockwise seen from +X.
            const AcGeVector3d turn = (vertex(ring, 0, 1) - AcGePoint3d::kOrigin)
                                          .crossProduct(vertex(ring, 1, 1) - AcGePoint3d::kOrigin);
            // The x component of the cross product gives the sense of turning. Going from (0, 5,
            // 0) to (0, 4.62, -1.91) gives 5 * -1.91, about -9.6, so the normal points to -X, out
            // of the pipe's start.
            EXPECT_LT(turn.x, 0.0);
        }
    }
}

// In an annulus the rows go round the circle and the columns go from inner to outer, so row edges
// are the radial lines and the two columns are the circles. Twelve segments give 13 rows.
TEST_F(PipeMesh, AnnulusEdgesFollowTheFlagsAndInnerRadiusZeroIsADisc)
{
    struct Case {
        const char* name;
        bool radial;
        bool inner;
        bool outer;
    };
    // Away from the origin, so that points computed without the centre would fail. The normal Z
    // and the view X span the Y direction, which puts the first outer point at y = 24 or y = 16.
    const AcGePoint3d centre(10, 20, 30);
    for (const Case& c : {Case{"none", false, false, false}, Case{"all", true, true, true},
                          Case{"outer", false, false, true}, Case{"radial and inner", true, true, false}}) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        drawAnnulusMesh(&cache, recorder.worldDraw(), centre, 0.0, 4.0, AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0),
                        12, c.radial, c.inner, c.outer);
        const DrawPrimitive& mesh = onlyMesh(recorder.record());
        ASSERT_EQ(mesh.rows, 13u);
        ASSERT_EQ(mesh.columns, 2u);
        for (std::size_t i = 0; i < mesh.rows; ++i) {
            // With an inner radius of zero the whole inner column collapses onto the centre and
            // the ring becomes a disc. The number of points stays the same.
            EXPECT_TRUE(vertex(mesh, i, 0).isEqualTo(centre));
            EXPECT_NEAR(vertex(mesh, i, 1).distanceTo(centre), 4.0, kTol);
            EXPECT_NEAR(vertex(mesh, i, 1).z, 30.0, kTol);
        }
        // Normal x view direction: the first outer point lies along -Y or +Y (towards the outline).
        EXPECT_NEAR(std::fabs(vertex(mesh, 0, 1).y - 20.0), 4.0, kTol);
        const MeshEdges edges = splitEdges(mesh);
        // Requested radial lines are silhouettes (2) and not plain visible edges, whereas the two
        // circles use 1.
        for (const auto& row : edges.rows) EXPECT_TRUE(allEqual(row, c.radial ? 2 : 0));
        EXPECT_TRUE(allEqual(edges.columns[0], c.inner ? 1 : 0));
        EXPECT_TRUE(allEqual(edges.columns[1], c.outer ? 1 : 0));
    }
}

// A branch (radius r along +Z, ending at the origin) meets a run (radius q through the origin,
// or with the extend flag through the point where the branch axis leaves the run's surface).
// Every cut point with |r sin(theta - o)| <= q lies on the run's surface; the others keep the
// full length.
TEST_F(PipeMesh, MitredCylinderFollowsTheSaddleCurve)
{
    // The branch has radius r and the run radius q. The run axis is varied to cover right angles
    // and tilted runs, and extend moves the run's axis further along the branch.
    struct Case {
        const char* name;
        double r;
        double q;
        AcGeVector3d runAxis;
        bool extend;
    };
    const AcGePoint3d start(0, 0, -40);
    const AcGePoint3d end(0, 0, 0);
    for (const Case& c : {Case{"equal radii", 5.0, 5.0, AcGeVector3d(1, 0, 0), false},
                          Case{"thin branch", 2.0, 5.0, AcGeVector3d(1, 0, 0), false},
                          Case{"branch wider than run", 8.0, 5.0, AcGeVector3d(0, 1, 0), false},
                          Case{"thin branch extended", 2.0, 5.0, AcGeVector3d(1, 0, 0), true},
                          Case{"run at 60 degrees", 2.0, 5.0, AcGeVector3d(0.5, 0, std::sqrt(3.0) / 2), false},
                          Case{"run at 120 degrees extended", 2.0, 5.0, AcGeVector3d(-0.5, 0, std::sqrt(3.0) / 2),
                               true}}) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        drawMitredCylinderMesh(&cache, recorder.worldDraw(), AcGeVector3d(0, -1, 0), start, end, c.r, c.q, c.runAxis, n,
                               step, c.extend);
        const DrawPrimitive& mesh = onlyMesh(recorder.record());
        ASSERT_EQ(mesh.rows, 2u);
        ASSERT_EQ(mesh.columns, static_cast<Adesk::UInt32>(n + 1));
        // Deviation of the run from a right angle to the branch. For the axis (0.5, 0, 0.866) the
        // angle to Z is 30 degrees, so the tilt is -60 degrees; the sign does not matter, as only
        // its cosine is used.
        const double tilt = std::acos(c.runAxis.normal().dotProduct(AcGeVector3d(0, 0, 1))) - kPi / 2;
        // An extended branch ends on the run's surface: the run's axis lies q / cos(tilt) further on.
        const double reach = c.extend ? c.q / std::cos(tilt) : 0.0;
        // The branch itself is 40 long. A right-angled run of radius 5 makes it 45 when extended;
        // with a tilt of 60 degrees the reach is 5 / 0.5 = 10 and the length 50.
        const double length = 40.0 + reach;
        const AcGePoint3d runPoint = end + AcGeVector3d(0, 0, 1) * reach;
        // Counts how many points took each path below, so that a case cannot pass without having
        // tested the rule it is there for.
        int onRun = 0;
        int fullLength = 0;
        for (std::size_t k = 0; k < mesh.columns; ++k) {
            SCOPED_TRACE(k);
            const AcGePoint3d& base = vertex(mesh, 0, k);
            const AcGePoint3d& cut = vertex(mesh, 1, k);
            EXPECT_NEAR(base.z, -40.0, kTol);
            // Trimming moves a point only along the branch axis: x and y of the cut ring must
            // match the start ring.
            EXPECT_NEAR(cut.x, base.x, kTol);
            EXPECT_NEAR(cut.y, base.y, kTol);
            // Offset of the ring point from the plane spanned by the branch and run axes.
            const AcGeVector3d sideways = AcGeVector3d(0, 0, 1).crossProduct(c.runAxis).normal();
            // For the branch of radius 8 on the run of radius 5, a point 22.5 degrees from the
            // plane has offset 8 * 0.383 = 3.06 and meets the run, while one at 45 degrees has
            // 5.66 and passes beside it.
            const double offset = std::fabs((base - AcGePoint3d(0, 0, -40)).dotProduct(sideways));
            if (offset <= c.q) {
                ++onRun;
                // Measures from the run's axis, so it accepts the near and the far side of the run
                // alike. The saddle depth test pins down the side by its z values.
                EXPECT_NEAR(distanceToLine(cut, runPoint, c.runAxis), c.q, 1e-7);
            } else {
                ++fullLength;
                // Minus 40 plus the length is just the reach, so these points end level with the
                // point where the branch axis meets the run's axis.
                EXPECT_NEAR(cut.z, -40.0 + length, kTol);
            }
        }
        EXPECT_GT(onRun, 0);
        // Points beside the run can exist only if the branch is wider than the run; for equal or
        // smaller radii the count may be zero.
        if (c.r > c.q) {
            EXPECT_GT(fullLength, 0);
        }
        const MeshEdges edges = splitEdges(mesh);
        EXPECT_TRUE(allEqual(edges.rows[0], 1));
        EXPECT_TRUE(allEqual(edges.rows[1], 1));
        EXPECT_TRUE(allEqual(edges.columns[0], 1));
        EXPECT_TRUE(allEqual(edges.columns[n / 2], 1));
        // Column 1 stands for the lines between the two outlines, which a wire view hides.
        EXPECT_TRUE(allEqual(edges.columns[1], 0));
    }
}

// The cut height is -sqrt(25 - offset^2), with the offset measured across the run. The ring points
// beside the run's axis plane at offset 5 end at z = 0, those in the plane at offset 0 end at z =
// -5. Both extremes are met exactly because the ring has points at quarter turns.
TEST_F(PipeMesh, MitredCylinderWithRightAngleHasTheClassicSaddleDepth)
{
    // r = q: the cut reaches from the crown (full length) down to r below it at the sides.
    drawMitredCylinderMesh(&cache, recorder.worldDraw(), AcGeVector3d(0, -1, 0), AcGePoint3d(0, 0, -40),
                           AcGePoint3d(0, 0, 0), 5.0, 5.0, AcGeVector3d(1, 0, 0), n, step, false);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    double highest = -1e9;
    double lowest = 1e9;
    for (std::size_t k = 0; k < mesh.columns; ++k) {
        highest = std::max(highest, vertex(mesh, 1, k).z);
        lowest = std::min(lowest, vertex(mesh, 1, k).z);
    }
    EXPECT_NEAR(highest, 0.0, kTol);
    EXPECT_NEAR(lowest, -5.0, kTol);
}

// Unlike the plain cylinder, the mitred one stays a mesh in this regeneration and is still cached.
// Its long edges become silhouettes, the two outline columns included, while the start ring
// remains a visible edge.
TEST_F(PipeMesh, MitredCylinderInHideOrShadeMarksAllColumnsAsSilhouettes)
{
    recorder.setRegenType(kAcGiHideOrShadeCommand);
    drawMitredCylinderMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, -40), AcGePoint3d(0, 0, 0), 2.0,
                           5.0, AcGeVector3d(1, 0, 0), n, step, true);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    const MeshEdges edges = splitEdges(mesh);
    for (const auto& column : edges.columns) EXPECT_TRUE(allEqual(column, 2));
    EXPECT_TRUE(allEqual(edges.rows[0], 1));
    EXPECT_EQ(cache.meshCount(), 1);
}

// Covers the choice of the first ring point and of the outline columns. The axis is passed with
// length 2, so the radii 10 and 4 only come out right if the length of that vector has no
// influence.
TEST_F(PipeMesh, ConeRingsAndOutlineColumns)
{
    struct Case {
        const char* name;
        AcGiRegenType regen;
        int segments;
        AcGeVector3d view;
    };
    for (const Case& c : {Case{"wire, even", kAcGiStandardDisplay, 16, kViewZ},
                          Case{"wire, odd", kAcGiStandardDisplay, 15, kViewZ},
                          Case{"along the axis", kAcGiStandardDisplay, 16, AcGeVector3d(1, 0, 0)},
                          Case{"hide", kAcGiHideOrShadeCommand, 16, kViewZ}}) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        recorder.setRegenType(c.regen);
        // The step follows the segment count of the case, 22.5 degrees for 16 and 24 degrees for
        // 15; the fixture's own step would not close the odd ring.
        const double coneStep = 2.0 * kPi / c.segments;
        drawConeMesh(&cache, recorder.worldDraw(), c.view, AcGePoint3d(0, 0, 0), AcGePoint3d(30, 0, 0),
                     AcGeVector3d(2, 0, 0), 10.0, 4.0, c.segments, coneStep);
        const DrawPrimitive& mesh = onlyMesh(recorder.record());
        ASSERT_EQ(mesh.columns, static_cast<Adesk::UInt32>(c.segments + 1));
        for (std::size_t k = 0; k < mesh.columns; ++k) {
            EXPECT_NEAR(distanceToLine(vertex(mesh, 0, k), AcGePoint3d::kOrigin, AcGeVector3d(1, 0, 0)), 10.0, kTol);
            EXPECT_NEAR(distanceToLine(vertex(mesh, 1, k), AcGePoint3d::kOrigin, AcGeVector3d(1, 0, 0)), 4.0, kTol);
            EXPECT_NEAR(vertex(mesh, 1, k).x, 30.0, kTol);
        }
        const AcGeVector3d first = vertex(mesh, 0, 0) - AcGePoint3d::kOrigin;
        // Two situations start the ring at the axis's fixed perpendicular: a hide or shade
        // regeneration, and a view along the axis, where no outline exists.
        const bool perpendicularStart =
            c.regen == kAcGiHideOrShadeCommand || c.view.isParallelTo(AcGeVector3d(1, 0, 0));
        if (perpendicularStart) {
            EXPECT_TRUE(first.isEqualTo(AcGeVector3d(1, 0, 0).perpVector() * 10.0));
        } else {
            EXPECT_NEAR(std::fabs(first.y), 10.0, kTol);
        }
        const MeshEdges edges = splitEdges(mesh);
        EXPECT_TRUE(allEqual(edges.rows[0], 1));
        EXPECT_TRUE(allEqual(edges.rows[1], 1));
        const bool hide = c.regen == kAcGiHideOrShadeCommand;
        for (std::size_t column = 0; column < edges.columns.size(); ++column) {
            // Rounds half a turn up to a whole column: 16 segments give 17 / 2 = 8, exactly
            // opposite column 0, and 15 segments give 16 / 2 = 8, the column just past the
            // opposite point at 7.5.
            const bool outline = column == 0 || column == static_cast<std::size_t>((c.segments + 1) / 2);
            EXPECT_TRUE(allEqual(edges.columns[column], hide ? 2 : (outline ? 1 : 0))) << column;
        }
    }
}

// A 100 degree bend drawn in 15 degree steps: with the fit flag the two end steps are 12.5
// degrees, the last ring sits exactly at 100 degrees, and every ring lies on the torus.
TEST_F(PipeMesh, TorusWithFitCoversTheSweepExactly)
{
    const double sweep = 100.0 * kPi / 180.0;
    const double sweepStep = 15.0 * kPi / 180.0;
    // Seven steps cover the sweep: five inner ones of 15 degrees make 75, and the remaining 25 are
    // shared by the two end steps of 12.5.
    const int m = 7;
    const AcGePoint3d torusCentre(0, 0, 0);
    const AcGePoint3d tubeStart(50, 0, 0);
    drawTorusMesh(&cache, recorder.worldDraw(), kViewZ, tubeStart, torusCentre, AcGeVector3d(0, 0, 1), sweep, 8.0, m,
                  sweepStep, n, step, true, true, true);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    ASSERT_EQ(mesh.rows, static_cast<Adesk::UInt32>(m + 1));
    ASSERT_EQ(mesh.columns, static_cast<Adesk::UInt32>(n + 1));

    const AcGeTorus torus(50.0, 8.0, torusCentre, AcGeVector3d(0, 0, 1));
    std::vector<double> ringAngles;
    for (std::size_t row = 0; row < mesh.rows; ++row) {
        AcGePoint3d centre(0, 0, 0);
        // Stops before column n, which repeats column 0. Counting that point twice would pull the
        // average off the tube's centre.
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
            EXPECT_TRUE(torus.isOn(vertex(mesh, row, k))) << row << "/" << k;
            centre += (vertex(mesh, row, k) - AcGePoint3d::kOrigin) / n;
        }
        // The average of evenly spaced ring points is the tube's centre, so its angle about Z
        // tells how far along the bend the ring sits. The sweep of 100 degrees stays within the
        // range of atan2, which ends at 180.
        ringAngles.push_back(std::atan2(centre.y, centre.x));
    }
    EXPECT_NEAR(ringAngles.front(), 0.0, 1e-9);
    EXPECT_NEAR(ringAngles.back(), sweep, 1e-9);
    EXPECT_NEAR(ringAngles[1], 12.5 * kPi / 180.0, 1e-9);
    // The last but one ring is ring 6, at 100 - 12.5 = 87.5 degrees.
    EXPECT_NEAR(ringAngles[m - 1], sweep - 12.5 * kPi / 180.0, 1e-9);

    // The fit flag shows every ring.
    const MeshEdges edges = splitEdges(mesh);
    for (const auto& row : edges.rows) EXPECT_TRUE(allEqual(row, 1));
    EXPECT_TRUE(allEqual(edges.columns[0], 1));
    EXPECT_TRUE(allEqual(edges.columns[n / 2], 1));
    EXPECT_TRUE(allEqual(edges.columns[1], 0));
}

// One sweep step with the fit flag: the step is the whole sweep (the shared end-step rule
// would give (sweep + step) / 2 here).
TEST_F(PipeMesh, TorusWithFitAndASingleStepCoversTheSweep)
{
    // With a step of 15 degrees the shared end-step rule would place the last ring at (40 + 15) /
    // 2 = 27.5 degrees instead of 40.
    const double sweep = 40.0 * kPi / 180.0;
    drawTorusMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(50, 0, 0), AcGePoint3d(0, 0, 0),
                  AcGeVector3d(0, 0, 1), sweep, 8.0, 1, 15.0 * kPi / 180.0, n, step, true, false, false);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    ASSERT_EQ(mesh.rows, 2u);
    AcGePoint3d centre(0, 0, 0);
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
        centre += (vertex(mesh, 1, k) - AcGePoint3d::kOrigin) / n;
    EXPECT_NEAR(std::atan2(centre.y, centre.x), sweep, 1e-9);
}

// A branch along its own run has no intersection curve to follow: the mesh keeps a plain end
// instead of dividing by cos(90 degrees).
TEST_F(PipeMesh, MitredCylinderAlongTheRunKeepsAPlainEnd)
{
    // The extend flag would normally lengthen the branch up to the run's surface. Along the run
    // there is no such point, so both settings must end at z = 0.
    for (bool extend : {false, true}) {
        SCOPED_TRACE(extend);
        recorder.clear();
        drawMitredCylinderMesh(&cache, recorder.worldDraw(), AcGeVector3d(0, -1, 0), AcGePoint3d(0, 0, -40),
                               AcGePoint3d(0, 0, 0), 2.0, 5.0, AcGeVector3d(0, 0, 1), n, step, extend);
        const DrawPrimitive& mesh = onlyMesh(recorder.record());
        for (std::size_t k = 0; k < mesh.columns; ++k) {
            EXPECT_TRUE(std::isfinite(vertex(mesh, 1, k).z));
            EXPECT_NEAR(vertex(mesh, 1, k).z, 0.0, kTol);
        }
    }
}

// Zero segments must stop each function before it draws or caches. The cylinder gets positive
// inner radii and both ring flags, so its end annuli must stay away as well, not just the tube.
TEST_F(PipeMesh, NoSegmentsDrawNothing)
{
    drawCylinderMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), 1.0, 0, 0.0,
                     0.5, 0.5, true, true);
    EXPECT_FALSE(drawAnnulusMesh(&cache, recorder.worldDraw(), AcGePoint3d(0, 0, 0), 0.0, 1.0, AcGeVector3d(0, 0, 1),
                                 kViewZ, 0, true, true, true));
    EXPECT_FALSE(drawConeMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0),
                              AcGeVector3d(1, 0, 0), 2.0, 1.0, 0, 0.0));
    EXPECT_TRUE(recorder.record().primitives.empty());
    EXPECT_EQ(cache.meshCount(), 0);
}

// Two picks on one point, a branch axis of zero, a tube centred on its own torus centre: the
// primitives draw degenerate but finite points in every kind of regeneration, never NaN.
TEST_F(PipeMesh, ZeroLengthAxesDrawOnlyFinitePoints)
{
    const AcGePoint3d p(100, 200, 300);
    const AcGeVector3d zero(0, 0, 0);
    AcGeSurfacePtrArray none;
    // The draw calls are stored as functions so that each one can be repeated under several
    // regeneration types. They pass a null cache, which the functions have to accept as drawing
    // without caching.
    const struct {
        const char* name;
        std::function<void(AcGiWorldDraw*)> draw;
    } cases[] = {
        {"cylinder with end rings", [&](AcGiWorldDraw* d) { drawCylinderMesh(nullptr, d, kViewZ, p, p, 5.0, n, step, 2.0, 2.0, true, true); }},
        {"mitred cylinder", [&](AcGiWorldDraw* d) { drawMitredCylinderMesh(nullptr, d, kViewZ, p, p, 5.0, 8.0, zero, n, step, true); }},
        {"trimmed cylinder", [&](AcGiWorldDraw* d) { drawTrimmedCylinderMesh(nullptr, d, kViewZ, p, p, 5.0, n, step, none, none); }},
        {"cone without axis", [&](AcGiWorldDraw* d) { drawConeMesh(nullptr, d, kViewZ, p, p, zero, 5.0, 3.0, n, step); }},
        {"annulus without normal", [&](AcGiWorldDraw* d) { drawAnnulusMesh(nullptr, d, p, 1.0, 5.0, zero, kViewZ, n, true, true, true); }},
        {"torus about its own tube centre", [&](AcGiWorldDraw* d) { drawTorusMesh(nullptr, d, kViewZ, p, p, AcGeVector3d(0, 0, 1), kPi / 2, 5.0, 4, kPi / 8, n, step, true, true, true); }},
        {"torus without axis", [&](AcGiWorldDraw* d) { drawTorusMesh(nullptr, d, kViewZ, p + AcGeVector3d(50, 0, 0), p, zero, kPi / 2, 5.0, 4, kPi / 8, n, step, false, true, true); }},
    };
    for (const auto& c : cases) {
        for (AcGiRegenType regen : {kAcGiStandardDisplay, kAcGiHideOrShadeCommand, kAcGiShadedDisplay}) {
            SCOPED_TRACE(std::string(c.name) + ", regeneration " + std::to_string(static_cast<int>(regen)));
            recorder.clear();
            recorder.setRegenType(regen);
            c.draw(recorder.worldDraw());
            // Looks at whatever was recorded. A function that draws nothing for degenerate input
            // passes too, since the loop then has no points to check.
            for (const DrawPrimitive& primitive : recorder.record().primitives)
                for (const AcGePoint3d& q : primitive.points)
                    ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
        }
    }
}

// Without the fit flag the sweep is simply the number of steps times the step, here 6 * 15 = 90
// degrees, and the ring flags alone decide which rings show: the start ring is requested, the end
// ring is not.
TEST_F(PipeMesh, TorusWithoutFitStepsEvenlyAndShowsOnlyTheRequestedRings)
{
    const double sweepStep = 15.0 * kPi / 180.0;
    drawTorusMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(50, 0, 0), AcGePoint3d(0, 0, 0),
                  AcGeVector3d(0, 0, 1), 6 * sweepStep, 8.0, 6, sweepStep, n, step, false, true, false);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    const MeshEdges edges = splitEdges(mesh);
    EXPECT_TRUE(allEqual(edges.rows.front(), 1));
    for (std::size_t row = 1; row < edges.rows.size(); ++row) EXPECT_TRUE(allEqual(edges.rows[row], 0)) << row;
    // Seen from above, the outline points lie in the bend's plane: inner and outer arc.
    for (std::size_t row = 0; row < mesh.rows; ++row) {
        // Column 0 may lie on the inner or the outer arc, so the two radii are compared as minimum
        // and maximum: 50 - 8 = 42 and 50 + 8 = 58.
        const double r0 = std::hypot(vertex(mesh, row, 0).x, vertex(mesh, row, 0).y);
        const double rHalf = std::hypot(vertex(mesh, row, n / 2).x, vertex(mesh, row, n / 2).y);
        EXPECT_NEAR(std::min(r0, rHalf), 42.0, kTol);
        EXPECT_NEAR(std::max(r0, rHalf), 58.0, kTol);
        EXPECT_NEAR(vertex(mesh, row, 0).z, 0.0, kTol);
    }
}

// Seen from the side, the arc's tangent turns past the view direction: the outline points
// keep to one side of the tube instead of jumping over, and the ring where that happens is
// shown.
TEST_F(PipeMesh, TorusSeenFromTheSideKeepsItsOutlineContinuous)
{
    // Twelve steps over half a turn put ring 6 at 90 degrees, where the arc's tangent is parallel
    // to the view along X. Beyond it, the cross product of tangent and view changes sign, which
    // would move column 0 to the other side of the tube.
    const int m = 12;
    const double sweepStep = kPi / m;
    drawTorusMesh(&cache, recorder.worldDraw(), AcGeVector3d(1, 0, 0), AcGePoint3d(50, 0, 0), AcGePoint3d(0, 0, 0),
                  AcGeVector3d(0, 0, 1), kPi, 8.0, m, sweepStep, n, step, false, false, false);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    const double firstSide = vertex(mesh, 0, 0).z;
    EXPECT_NEAR(std::fabs(firstSide), 8.0, kTol);
    for (std::size_t row = 0; row < mesh.rows; ++row) {
        const AcGePoint3d& p = vertex(mesh, row, 0);
        // At the turning ring the outline has no defined side and its first point may lie in the
        // bend's plane, so a z near zero is left out of the comparison.
        if (std::fabs(p.z) > 1e-6) {
            EXPECT_GT(p.z * firstSide, 0.0) << row;
        }
    }
    const MeshEdges edges = splitEdges(mesh);
    const auto shownRings = std::count_if(edges.rows.begin(), edges.rows.end(),
                                          [](const std::vector<std::uint8_t>& row) { return allEqual(row, 1); });
    // None of the ring flags is set, so the single visible ring must be the one at the turn.
    EXPECT_EQ(shownRings, 1);
}

// The first point of each ring is fixed by the torus axis and not by the view: with the axis along
// +Z it lies at z = -8 on the whole bend.
TEST_F(PipeMesh, TorusInHideOrShadeUsesTheAxisSideAndSilhouettes)
{
    recorder.setRegenType(kAcGiHideOrShadeCommand);
    const double sweepStep = kPi / 8;
    drawTorusMesh(&cache, recorder.worldDraw(), AcGeVector3d(1, 0, 0), AcGePoint3d(50, 0, 0), AcGePoint3d(0, 0, 0),
                  AcGeVector3d(0, 0, 1), kPi / 2, 8.0, 4, sweepStep, n, step, false, false, true);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    for (std::size_t row = 0; row < mesh.rows; ++row) EXPECT_NEAR(vertex(mesh, row, 0).z, -8.0, kTol);
    const MeshEdges edges = splitEdges(mesh);
    // Rings that were not requested become silhouettes here, where a wire view would hide them.
    // The last ring is checked separately because its flag is set.
    for (std::size_t row = 0; row + 1 < edges.rows.size(); ++row) EXPECT_TRUE(allEqual(edges.rows[row], 2));
    EXPECT_TRUE(allEqual(edges.rows.back(), 1));
    for (const auto& column : edges.columns) EXPECT_TRUE(allEqual(column, 2));
}

// Each row is the profile turned by one more step, and each column is the circle of one profile
// point. Visible rows come every m / divisor steps and the closing row counts too: with m = 16, a
// divisor of 2 shows rows 0, 8 and 16, and a divisor of 8 shows every second row, nine in all. A
// divisor of 0 shows none.
TEST_F(PipeMesh, RevolvedProfileShowsEveryMByDivisorLine)
{
    struct Case {
        const char* name;
        int divisor;
        bool silhouette;
        AcGiRegenType regen;
        int visibleRows;
    };
    const int m = 16;
    for (const Case& c : {Case{"two lines", 2, false, kAcGiStandardDisplay, 3},
                          Case{"eight lines", 8, true, kAcGiStandardDisplay, 9},
                          Case{"no lines", 0, false, kAcGiStandardDisplay, 0},
                          Case{"hide", 2, false, kAcGiHideOrShadeCommand, 3}}) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        recorder.setRegenType(c.regen);
        // Four points in the XY plane, clear of the X axis they are turned about. They give the
        // mesh its four columns.
        AcGePoint3dArray profile;
        profile.append(AcGePoint3d(0, 10, 0));
        profile.append(AcGePoint3d(5, 12, 0));
        profile.append(AcGePoint3d(10, 12, 0));
        profile.append(AcGePoint3d(15, 10, 0));
        drawRevolvedMesh(&cache, recorder.worldDraw(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), 2 * kPi / m, m,
                         profile, c.divisor, c.silhouette);
        const DrawPrimitive& mesh = onlyMesh(recorder.record());
        ASSERT_EQ(mesh.rows, static_cast<Adesk::UInt32>(m + 1));
        ASSERT_EQ(mesh.columns, 4u);
        // After the full turn the last row returns to the profile itself and closes the surface.
        EXPECT_TRUE(vertex(mesh, m, 1).isEqualTo(AcGePoint3d(5, 12, 0)));
        // A quarter turn takes the point at y = 12 to z = 12, which fixes the sense of rotation as
        // right-handed about +X.
        EXPECT_NEAR(vertex(mesh, m / 4, 1).z, 12.0, kTol);
        const MeshEdges edges = splitEdges(mesh);
        const bool hide = c.regen == kAcGiHideOrShadeCommand;
        int visibleRows = 0;
        for (const auto& row : edges.rows) {
            if (allEqual(row, 1)) {
                ++visibleRows;
            } else {
                // Rows between the requested lines are hidden in a wire view and silhouettes in a
                // hide.
                EXPECT_TRUE(allEqual(row, hide ? 2 : 0));
            }
        }
        EXPECT_EQ(visibleRows, c.visibleRows);
        EXPECT_TRUE(allEqual(edges.columns.front(), 1));
        EXPECT_TRUE(allEqual(edges.columns.back(), 1));
        // The circles of the first and last profile points always show in these cases. Those in
        // between are silhouettes when the flag or the hide regeneration asks for it, and hidden
        // otherwise.
        EXPECT_TRUE(allEqual(edges.columns[1], (c.silhouette || hide) ? 2 : 0));
    }
}

// With nothing to trim against, the trimmed version must give the same points and edge
// visibilities as drawCylinderMesh with both rings shown. The pipe runs at a slant to the axes, so
// the comparison does not rest on a simple orientation.
TEST_F(PipeMesh, TrimmedCylinderWithoutNeighboursIsThePlainCylinder)
{
    const AcGePoint3d start(1, 2, 3);
    const AcGePoint3d end(41, 2, 33);
    // Drawn without a cache, so that the one cached mesh expected at the end can only come from
    // the trimmed cylinder.
    drawCylinderMesh(nullptr, recorder.worldDraw(), kViewZ, start, end, 3.0, n, step, 0.0, 0.0, true, true);
    // A copy and not a reference, because the recorder is cleared before the second drawing.
    const DrawPrimitive plain = onlyMesh(recorder.record());
    recorder.clear();

    // A plane is not a neighbour the pipe trims against.
    const AcGePlane plane(AcGePoint3d(20, 0, 0), AcGeVector3d(1, 0, 0));
    AcGeSurfacePtrArray startSurfaces;
    AcGeSurfacePtrArray endSurfaces;
    // The array holds pointers, so the surface has to stay alive until the draw call has returned.
    endSurfaces.append(&plane);
    drawTrimmedCylinderMesh(&cache, recorder.worldDraw(), kViewZ, start, end, 3.0, n, step, startSurfaces,
                            endSurfaces);
    const DrawPrimitive& trimmed = onlyMesh(recorder.record());
    ASSERT_EQ(trimmed.points.size(), plain.points.size());
    for (std::size_t i = 0; i < plain.points.size(); ++i)
        EXPECT_TRUE(trimmed.points[i].isEqualTo(plain.points[i], AcGeTol(1e-9, 1e-9))) << i;
    EXPECT_EQ(trimmed.edgeVisibility, plain.edgeVisibility);
    EXPECT_EQ(cache.meshCount(), 1);
}

// A pipe ending in a run (cylinder) and starting in a reducer (cone) or a torus: each ring
// point lies on the nearest neighbour surface.
TEST_F(PipeMesh, TrimmedCylinderEndsOnItsNeighbours)
{
    const AcGePoint3d start(0, 0, 0);
    const AcGePoint3d end(100, 0, 0);
    const double radius = 3.0;
    // The run has radius 10 about an axis through x = 100, so the end ring is cut back by 9.5 to
    // 10: x is 90 where the point's z is 0 and about 90.46 where it is 3 or -3.
    const AcGeCylinder run(10.0, AcGePoint3d(100, 0, 0), AcGeVector3d(0, 1, 0));
    // A cone widening towards the pipe start, reaching past it, so the start is trimmed back.
    const AcGeCone cone(std::cos(0.3), -std::sin(0.3), AcGePoint3d(5, 0, 0), 2.0, AcGeVector3d(-1, 0, 0),
                        AcGeVector3d(0, 1, 0), AcGeInterval(0.0, 20.0), 0.0, 2 * kPi);
    AcGeSurfacePtrArray startSurfaces;
    startSurfaces.append(&cone);
    AcGeSurfacePtrArray endSurfaces;
    endSurfaces.append(&run);
    drawTrimmedCylinderMesh(&cache, recorder.worldDraw(), kViewZ, start, end, radius, n, step, startSurfaces,
                            endSurfaces);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    for (std::size_t k = 0; k < mesh.columns; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(distanceToLine(vertex(mesh, 0, k), start, AcGeVector3d(1, 0, 0)), radius, kTol);
        EXPECT_NEAR(distanceToLine(vertex(mesh, 1, k), start, AcGeVector3d(1, 0, 0)), radius, kTol);
        EXPECT_LT(run.distanceTo(vertex(mesh, 1, k)), 1e-7);
        // The pipe's line also meets the far side of the run near x = 110, which would satisfy the
        // distance check above. This bound insists on the near side.
        EXPECT_LT(vertex(mesh, 1, k).x, 100.0);
        EXPECT_LT(cone.distanceTo(vertex(mesh, 0, k)), 1e-7);
        // The cone has radius 2 at x = 5 and reaches the pipe's radius 3 after 1 / tan(0.3) =
        // 3.23, so the trimmed start lies near x = 1.77.
        EXPECT_GT(vertex(mesh, 0, k).x, 0.0);
    }

    // A torus about the pipe's axis that the pipe runs through: every start ray stops where
    // (rho - 10)^2 + (x - 20)^2 = 81 on the side facing the pipe's end.
    recorder.clear();
    const AcGeTorus ring(10.0, 9.0, AcGePoint3d(20, 0, 0), AcGeVector3d(1, 0, 0));
    AcGeSurfacePtrArray ringSurfaces;
    ringSurfaces.append(&ring);
    drawTrimmedCylinderMesh(&cache, recorder.worldDraw(), kViewZ, start, end, radius, n, step, ringSurfaces,
                            AcGeSurfacePtrArray());
    const DrawPrimitive& withTorus = onlyMesh(recorder.record());
    for (std::size_t k = 0; k < withTorus.columns; ++k) {
        // On the pipe's surface rho is 3, so (x - 20)^2 = 81 - 49 = 32 and the ray crosses the
        // torus near x = 14.34 and x = 25.66. The start takes the second, so the pipe begins where
        // it has left the torus for good.
        EXPECT_NEAR(vertex(withTorus, 0, k).x, 20.0 + std::sqrt(32.0), 1e-7) << k;
        // The end has no neighbours here and must stay at its full length.
        EXPECT_NEAR(vertex(withTorus, 1, k).x, 100.0, kTol) << k;
    }
}

// Like the mitred form, the trimmed cylinder remains a mesh in a hide even without neighbours,
// where the plain cylinder would turn into a shell.
TEST_F(PipeMesh, HideOrShadeColumnsOfTrimmedCylinderAreSilhouettes)
{
    recorder.setRegenType(kAcGiHideOrShadeCommand);
    drawTrimmedCylinderMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), 1.0, n,
                            step, AcGeSurfacePtrArray(), AcGeSurfacePtrArray());
    const MeshEdges edges = splitEdges(onlyMesh(recorder.record()));
    for (const auto& column : edges.columns) EXPECT_TRUE(allEqual(column, 2));
    EXPECT_TRUE(allEqual(edges.rows[0], 1));
}

TEST_F(PipeMesh, CacheReplaysWhatTheMeshesDrew)
{
    drawCylinderMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), 5.0, n, step,
                     4.0, 4.0, true, true);
    drawConeMesh(&cache, recorder.worldDraw(), kViewZ, AcGePoint3d(100, 0, 0), AcGePoint3d(120, 0, 0),
                 AcGeVector3d(1, 0, 0), 5.0, 3.0, n, step);
    // Takes the record out of the recorder, so that the second one holds the replay alone.
    const DrawRecord first = recorder.takeRecord();
    // Three meshes from the cylinder, its tube and an annulus at either end, and one from the
    // cone.
    ASSERT_EQ(cache.meshCount(), 4);
    // The cache draws straight to the raw geometry, with no view or regeneration type given; it
    // repeats the stored points and visibilities in the order they were drawn.
    EXPECT_FALSE(cache.draw(recorder.worldDraw()->rawGeometry()));
    const DrawRecord replay = recorder.takeRecord();
    ASSERT_EQ(replay.primitives.size(), first.primitives.size());
    for (std::size_t i = 0; i < first.primitives.size(); ++i) {
        EXPECT_EQ(replay.primitives[i].points, first.primitives[i].points);
        EXPECT_EQ(replay.primitives[i].edgeVisibility, first.primitives[i].edgeVisibility);
    }
}

// The stub is a tube plus annuli at its ends. With inner 10 and outer 14 both annuli are drawn.
// With both radii 14 the end annulus is dropped, while the start one is still drawn with zero
// width, which leaves two meshes.
TEST_F(PipeMesh, PipeStubDrawsShellWithEndCirclesAndItsRings)
{
    struct Case {
        const char* name;
        double inner;
        double outer;
        std::size_t meshes;
    };
    for (const Case& c : {Case{"socket", 10.0, 14.0, 3}, Case{"flush", 14.0, 14.0, 2}}) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        cache.reset();
        const AcGePoint3d start(0, 0, 0);
        const AcGeVector3d direction(-1, 0, 0);
        drawPipeStub(&cache, start, direction, 30.0, c.inner, c.outer, recorder.worldDraw(), kViewZ, n, step);
        const DrawRecord& record = recorder.record();
        const auto meshes = record.indicesOf(PrimitiveKind::Mesh);
        ASSERT_EQ(meshes.size(), c.meshes);
        EXPECT_EQ(cache.meshCount(), static_cast<int>(c.meshes));

        const DrawPrimitive& shell = record.primitives[meshes[0]];
        EXPECT_NEAR(vertex(shell, 1, 0).x, -30.0, kTol);
        EXPECT_NEAR(distanceToLine(vertex(shell, 1, 3), start, direction), c.outer, kTol);
        const MeshEdges shellEdges = splitEdges(shell);
        EXPECT_TRUE(allEqual(shellEdges.rows[0], 1));
        EXPECT_TRUE(allEqual(shellEdges.rows[1], 1));

        for (std::size_t i = 1; i < meshes.size(); ++i) {
            const DrawPrimitive& ring = record.primitives[meshes[i]];
            // The annuli show no edges of their own; the end circles already come from the tube's
            // visible rings.
            EXPECT_TRUE(allEqual(ring.edgeVisibility, 0));
            // After the tube at index 0 comes the start annulus and then the end annulus, 30
            // further along -X.
            const AcGePoint3d centre = i == 1 ? start : start + direction * 30.0;
            EXPECT_NEAR(vertex(ring, 0, 0).distanceTo(centre), c.inner, kTol);
            EXPECT_NEAR(vertex(ring, 0, 1).distanceTo(centre), c.outer, kTol);
            // The start ring faces into the part (+X), the end ring away from it (-X).
            const AcGeVector3d turn = (vertex(ring, 0, 1) - centre).crossProduct(vertex(ring, 1, 1) - centre);
            EXPECT_GT(i == 1 ? turn.x : -turn.x, 0.0);
        }
    }
}

// Volumes are compared with a tolerance relative to their size. The cylinder's axis is slanted,
// with components 30 and 40, so its length is 50 and its volume pi * 25 * 50, about 3927.
TEST(PipeSolids, CylinderAndConeSolidsHaveTheirVolumes)
{
    AcDb3dSolid cylinder;
    ASSERT_TRUE(createCylinderSolid(&cylinder, AcGePoint3d(10, 0, 0), AcGePoint3d(10, 30, 40), 5.0));
    double volume = 0.0;
    ASSERT_EQ(cylinder.getVolume(volume), Acad::eOk);
    EXPECT_NEAR(volume, kPi * 25.0 * 50.0, 1e-6 * volume);

    AcDb3dSolid cone;
    ASSERT_TRUE(createConeSolid(&cone, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 20), AcGeVector3d(0, 0, 1), 6.0, 3.0));
    ASSERT_EQ(cone.getVolume(volume), Acad::eOk);
    // The volume of a truncated cone is pi * h / 3 * (R^2 + R * r + r^2). For R = 6, r = 3 and h =
    // 20 the bracket is 63 and the result 420 * pi, about 1319.
    EXPECT_NEAR(volume, kPi * 20.0 / 3.0 * (36.0 + 18.0 + 9.0), 1e-6 * volume);
}

// Covers zero length, zero radius, a null solid and a cone whose ends coincide although its axis
// vector is valid. Each must be reported by a false result.
TEST(PipeSolids, DegenerateInputBuildsNothing)
{
    AcDb3dSolid solid;
    EXPECT_FALSE(createCylinderSolid(&solid, AcGePoint3d(1, 1, 1), AcGePoint3d(1, 1, 1), 5.0));
    EXPECT_FALSE(createCylinderSolid(&solid, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), 0.0));
    EXPECT_FALSE(createCylinderSolid(nullptr, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), 1.0));
    EXPECT_FALSE(createConeSolid(&solid, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2.0, 1.0));
    // The same solid went through the failing calls, so it would no longer be null if one of them
    // had left a partial body behind.
    EXPECT_TRUE(solid.isNull());
}

}  // namespace
