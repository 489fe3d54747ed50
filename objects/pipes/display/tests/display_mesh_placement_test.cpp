// Exact placement of the ring points of the body primitives: the first point lies on the side
// vector, every further point is the previous one turned right-handedly by the step about the
// ring's axis (the cylinder's and cone's axis, the ring's normal, the negated arc tangent).
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "AcGiDrawRecorder.h"
#include "nvkGeoCache.h"
#include "nvkPipeMesh.h"

namespace {

// Draws each primitive into a recorder and compares the recorded mesh points with positions
// computed independently by rotating a start vector about the ring's axis. The tests share the
// helpers for rotating, fetching the single mesh and comparing points. The start vector comes from
// the cross product of ring axis and view direction, so the expected values depend on the view as
// well as on the geometry.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;

// start turned right-handedly by angle about the unit axis through centre.
AcGePoint3d turned(const AcGePoint3d& centre, const AcGeVector3d& start, const AcGeVector3d& unitAxis, double angle)
{
    // Rodrigues' rotation formula, which needs a unit axis. The last term keeps the part of start
    // along the axis and vanishes when the two are perpendicular. For example, (1,0,0) turned by a
    // quarter turn about (0,0,1) gives (0,1,0).
    const AcGeVector3d v = start * std::cos(angle) + unitAxis.crossProduct(start) * std::sin(angle) +
                           unitAxis * (unitAxis.dotProduct(start) * (1.0 - std::cos(angle)));
    return centre + v;
}

const DrawPrimitive& onlyMesh(const DrawRecord& record)
{
    // A wrong mesh count is reported without stopping the test; with no mesh at all, at(0) throws.
    // The returned reference points into the record, so the recorder must outlive its use.
    const auto meshes = record.indicesOf(PrimitiveKind::Mesh);
    EXPECT_EQ(meshes.size(), 1u);
    return record.primitives[meshes.at(0)];
}

void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
    EXPECT_NEAR(actual.z, expected.z, kTol);
}

}  // namespace

TEST(PipeMeshPlacement, RingsStartOnTheSideVectorAndTurnRightHanded)
{
    const int n = 12;
    const double s = 2.0 * kPi / n;
    const AcGeVector3d view(0.3, -0.4, 0.866);
    const AcGePoint3d start(1, 2, 3);
    const AcGePoint3d end(41, 12, -7);
    const AcGeVector3d axis = (end - start).normal();
    // Normalising removes the effect of the view vector's length, which is not exactly 1. The view
    // must not be parallel to the axis, or the cross product would be zero.
    const AcGeVector3d r0 = axis.crossProduct(view).normal();

    struct Case {
        const char* name;
        int primitive;  // 0 cylinder, 1 cone
    };
    for (const Case& c : {Case{"cylinder", 0}, Case{"cone", 1}}) {
        SCOPED_TRACE(c.name);
        AcGiDrawRecorder recorder;
        nvkGeoCache cache;
        const double r1 = 4.0;
        const double r2 = c.primitive == 0 ? 4.0 : 2.5;
        // Inner radii of 0 suppress the flat end rings, so the shell is the one mesh onlyMesh
        // expects.
        if (c.primitive == 0)
            drawCylinderMesh(&cache, recorder.worldDraw(), view, start, end, r1, n, s, 0.0, 0.0, true, true);
        else
            drawConeMesh(&cache, recorder.worldDraw(), view, start, end, end - start, r1, r2, n, s);
        const DrawPrimitive& mesh = onlyMesh(recorder.record());
        // Each ring repeats its first point to close, giving 2 * 13 = 26 points for 12 segments.
        // The end ring therefore starts at index 13.
        ASSERT_EQ(mesh.points.size(), static_cast<std::size_t>(2 * (n + 1)));
        for (int k = 0; k <= n; ++k) {
            SCOPED_TRACE(k);
            expectPoint(mesh.points[static_cast<std::size_t>(k)], turned(start, r0 * r1, axis, k * s));
            expectPoint(mesh.points[static_cast<std::size_t>(n + 1 + k)], turned(end, r0 * r2, axis, k * s));
        }
    }
}

TEST(PipeMeshPlacement, AnnulusPointsAlternateInnerAndOuterAboutTheNormal)
{
    const int n = 10;
    const AcGeVector3d view(0.0, 0.6, 0.8);
    const AcGeVector3d normal(1.0, 0.0, 0.0);
    const AcGePoint3d centre(5, 5, 5);
    AcGiDrawRecorder recorder;
    nvkGeoCache cache;
    drawAnnulusMesh(&cache, recorder.worldDraw(), centre, 2.0, 3.0, normal, view, n, false, true, true);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    ASSERT_EQ(mesh.rows, static_cast<Adesk::UInt32>(n + 1));
    ASSERT_EQ(mesh.columns, 2u);
    // Here the side vector is (0, -0.8, 0.6), so the first inner point is (5, 3.4, 6.2) and the
    // first outer one (5, 2.6, 6.8).
    const AcGeVector3d start = normal.crossProduct(view).normal();
    for (int i = 0; i <= n; ++i) {
        SCOPED_TRACE(i);
        expectPoint(mesh.points[static_cast<std::size_t>(2 * i)], turned(centre, start * 2.0, normal, i * 2.0 * kPi / n));
        expectPoint(mesh.points[static_cast<std::size_t>(2 * i + 1)],
                    turned(centre, start * 3.0, normal, i * 2.0 * kPi / n));
    }
}

TEST(PipeMeshPlacement, TorusRingsTurnAboutTheNegatedTangent)
{
    const int n = 8;
    const double s = 2.0 * kPi / n;
    const AcGeVector3d view(0.0, 0.0, 1.0);
    const AcGePoint3d torusCentre(0, 0, 0);
    const AcGePoint3d tubeStart(50, 0, 0);
    const AcGeVector3d torusAxis(0, 0, 1);
    // Two steps of this size make up the whole sweep of a quarter of pi, so the fit flag can stay
    // false.
    const double sweepStep = kPi / 8;
    AcGiDrawRecorder recorder;
    nvkGeoCache cache;
    drawTorusMesh(&cache, recorder.worldDraw(), view, tubeStart, torusCentre, torusAxis, kPi / 4, 5.0, 2, sweepStep, n,
                  s, false, true, true);
    const DrawPrimitive& mesh = onlyMesh(recorder.record());
    ASSERT_EQ(mesh.rows, 3u);
    AcGePoint3d centre = tubeStart;
    // This gives (0, -1, 0), against the sweep, which leaves the start towards +y. Negating it
    // below yields the direction of travel.
    AcGeVector3d tangent = (tubeStart - torusCentre).crossProduct(torusAxis).normal();
    for (int ring = 0; ring <= 2; ++ring) {
        SCOPED_TRACE(ring);
        // At ring 0 the side is (-1, 0, 0), so the negated side puts the first point at (55, 0,
        // 0), on the outside of the bend. Point 2, a quarter turn on, is (50, 0, -5).
        const AcGeVector3d side = tangent.crossProduct(view).normal();
        for (int k = 0; k <= n; ++k) {
            SCOPED_TRACE(k);
            expectPoint(mesh.points[static_cast<std::size_t>(ring * (n + 1) + k)],
                        turned(centre, -side * 5.0, -tangent, k * s));
        }
        centre = turned(torusCentre, centre - torusCentre, torusAxis, sweepStep);
        // The tangent has to turn along with the centre. Because turned returns a point, the
        // vector is rotated about the origin and the origin subtracted again.
        tangent = turned(AcGePoint3d::kOrigin, tangent, torusAxis, sweepStep) - AcGePoint3d::kOrigin;
    }
}
