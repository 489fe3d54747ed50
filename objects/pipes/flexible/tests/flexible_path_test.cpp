// The run fitted to a hose's path points: lead corners, radius reduction, retries, the capped
// start lead, and arcs that a sweep from their first point follows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AcGeMatrix3d.h"
#include "nvkFlexPathFit.h"

namespace {

// Row values of the sample hoses (bend radius, minimum, upper limit, outer radius).
nvkFlexPathSettings hose(double bend, double least, double upper, double radius)
{
    nvkFlexPathSettings settings;
    settings.bendRadius = bend;
    settings.minimumBendRadius = least;
    settings.upperBendLimit = upper;
    settings.pipeRadius = radius;
    return settings;
}

const nvkFlexPathSettings kDn32 = hose(225, 105, 1500, 21.5);
const nvkFlexPathSettings kDn50 = hose(300, 160, 2000, 32);

void expectSamePoint(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(FlexiblePath, StartLeadCloseToTheLineMovesTheInnerPointThenRunsStraight)
{
    nvkFlexPathSettings settings = kDn32;
    std::vector<AcGePoint3d> work{AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 20, 0), AcGePoint3d(1000, 1000, 0)};
    nvkFlexPathOutput out;
    EXPECT_FALSE(fitFlexPath(settings, work, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), kFlexFitBody, out));
    ASSERT_EQ(work.size(), 3u);
    expectSamePoint(work[0], AcGePoint3d(0, 0, 0));
    expectSamePoint(work[1], AcGePoint3d(1000, 0, 0));
    expectSamePoint(work[2], AcGePoint3d(1000, 1000, 0));
    EXPECT_TRUE(out.straights.empty());

    EXPECT_TRUE(fitFlexPath(settings, work, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), kFlexFitBody, out));
    EXPECT_TRUE(settings.firstCornerStraight);
    EXPECT_TRUE(work.empty());
}

TEST(FlexiblePath, TightCornersShrinkTheRadiusAndTheNextStartsAfresh)
{
    const std::vector<AcGePoint3d> points{AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 300, 0),
                                          AcGePoint3d(3000, 300, 0), AcGePoint3d(3000, 3000, 0)};
    const nvkFlexRun run =
        runFlexFit(kDn32, points, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), kFlexFitLength, kFlexLengthAttempts);
    ASSERT_TRUE(run.fitted);
    ASSERT_EQ(run.output.radiiAngles.size(), 6u);
    EXPECT_DOUBLE_EQ(run.output.radiiAngles[0], 145.0);
    EXPECT_DOUBLE_EQ(run.output.radiiAngles[2], 145.0);
    EXPECT_DOUBLE_EQ(run.output.radiiAngles[4], 225.0);
    for (std::size_t i = 0; i < run.output.radiiAngles.size(); i += 2) EXPECT_GT(run.output.radiiAngles[i], 105.0);
}

// The last inner corner is fitted last, against the end lead; one that does not fit even
// at the smallest radius is nudged and tried again like every other corner, not dropped.
TEST(FlexiblePath, LastInnerCornerIsNudgedLikeAnyCorner)
{
    struct Case {
        const char* name;
        double leg;  // from the start lead corner (11 in from the start) to the corner
        bool fitted;
    };
    const Case cases[] = {
        // At radius 105 a right angle needs 105 of each leg, at most half of it.
        {"fits once the leg is 5 longer", 207.0, true},
        {"fits as it is", 215.0, true},
        {"too short even after the nudge", 200.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double x = 11.0 + c.leg;
        const std::vector<AcGePoint3d> points{AcGePoint3d(0, 0, 0), AcGePoint3d(x, 0, 0), AcGePoint3d(x, 2000, 0)};
        const nvkFlexRun run =
            runFlexFit(kDn32, points, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), kFlexFitLength, kFlexLengthAttempts);
        EXPECT_EQ(run.fitted, c.fitted);
        if (!c.fitted) continue;
        ASSERT_EQ(run.output.radiiAngles.size(), 2u);
        EXPECT_DOUBLE_EQ(run.output.radiiAngles[0], 105.0);
        // Both ends straight: from the start to the arc, the quarter circle, on to the end.
        EXPECT_NEAR(flexRunLength(run), (x - 105.0) + 105.0 * M_PI / 2 + (2000.0 - 105.0), 1e-6);
    }
}

TEST(FlexiblePath, NothingWhenTheBendRadiusDoesNotExceedTheMinimum)
{
    const std::vector<AcGePoint3d> points{AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 1000, 0)};
    const nvkFlexRun run = runFlexFit(hose(100, 100, 600, 30), points, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0),
                                      kFlexFitLength, kFlexLengthAttempts);
    EXPECT_FALSE(run.attempted);
    EXPECT_EQ(flexRunLength(run), 0.0);
}

// A start lead whose arc never starts within 10 of the start: the turn at the lead corner is so
// slight that its tangent stays below one unit while the corner walks 1500 units in.
TEST(FlexiblePath, CappedStartLeadGivesBackTheUserPoints)
{
    const std::vector<AcGePoint3d> points{AcGePoint3d(0, 0, 0), AcGePoint3d(100000, 500, 0),
                                          AcGePoint3d(100000, 5000, 0)};
    nvkFlexPathSettings settings = kDn50;
    std::vector<AcGePoint3d> work = points;
    nvkFlexPathOutput out;
    EXPECT_FALSE(fitFlexPath(settings, work, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), kFlexFitBody, out));
    ASSERT_EQ(work.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) expectSamePoint(work[i], points[i]);
    EXPECT_TRUE(out.straights.empty());
    EXPECT_TRUE(out.arcs.empty());

    const nvkFlexRun run =
        runFlexFit(kDn50, points, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), kFlexFitBody, kFlexDrawAttempts);
    EXPECT_FALSE(run.fitted);
    ASSERT_EQ(run.workingList.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) expectSamePoint(run.workingList[i], points[i]);
    const nvkFlexRun length =
        runFlexFit(kDn50, points, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), kFlexFitLength, kFlexLengthAttempts);
    EXPECT_EQ(flexRunLength(length), 0.0);
}

TEST(FlexiblePath, EachArcIsFollowedBySweepingItsFirstPoint)
{
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> points;
        AcGeVector3d start;
        AcGeVector3d end;
        std::size_t arcs;
    };
    const Case cases[] = {
        {"left then right",
         {AcGePoint3d(0, 0, 0), AcGePoint3d(1500, 0, 0), AcGePoint3d(1500, 1500, 0), AcGePoint3d(3000, 1500, 0),
          AcGePoint3d(3000, 3000, 0)},
         AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), 3},
        {"rising",
         {AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0), AcGePoint3d(2000, 0, 2000), AcGePoint3d(2000, 2000, 2000)},
         AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0), 2},
        {"bent leads", {AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 1000, 0), AcGePoint3d(4000, 0, 0)},
         AcGeVector3d(-1, 0, 0), AcGeVector3d(1, 0, 0), 3},
        // Bends in planes tilted a little from vertical: a normal turned to point upwards
        // (z >= 0) would sweep these arcs away from their second point.
        {"bend in a plane tilted 0.57 degrees from vertical",
         {AcGePoint3d(1020, 26.65, 2665), AcGePoint3d(-298, 9.77, 977), AcGePoint3d(1071, -7.89, -789)},
         AcGeVector3d(1318, 16.88, 1688), AcGeVector3d(1369, -17.66, -1766), 1},
        {"a second bend in such a plane",
         {AcGePoint3d(761, -28.45, -2845), AcGePoint3d(-2585, -19.67, -1967), AcGePoint3d(1933, -8.75, -875)},
         AcGeVector3d(3346, -8.78, -878), AcGeVector3d(4518, 10.92, 1092), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nvkFlexRun run = runFlexFit(kDn32, c.points, c.start, c.end, kFlexFitBody, kFlexDrawAttempts);
        ASSERT_TRUE(run.fitted);
        const std::vector<AcGePoint3d>& arcs = run.output.arcs;
        ASSERT_EQ(arcs.size(), 3 * c.arcs);
        for (std::size_t i = 0; i < arcs.size() / 3; ++i) {
            const AcGePoint3d& a = arcs[3 * i];
            const AcGePoint3d& m = arcs[3 * i + 1];
            const AcGePoint3d& b = arcs[3 * i + 2];
            const double radius = run.output.radiiAngles[2 * i];
            const double angle = run.output.radiiAngles[2 * i + 1];
            const AcGePoint3d centre = m + ((a + (b - a) * 0.5) - m).normal() * radius;
            AcGePoint3d swept = a;
            swept.transformBy(AcGeMatrix3d::rotation(std::fabs(angle), run.output.normals[i], centre));
            expectSamePoint(swept, b, 1e-6);
            EXPECT_NEAR(centre.distanceTo(a), radius, 1e-6);
        }
    }
}

// Row values as a damaged drawing or catalogue may hold them (within the rows' sane 1e10, or
// the largest double a row keeps for "unset"). The fit must end as it does for sample rows:
// the radius is lowered in steps of 10 to the one that fits, and no lead corner walks further
// than the far lead points stand out.
TEST(FlexiblePath, HugeRowValuesEndLikeSampleRows)
{
    const double unset = 1.7976931348623157e308;
    const std::vector<AcGePoint3d> corner{AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 1000, 0)};
    // The end port's last inner point 60 beside its lead line: the lead arc never starts at the port.
    const std::vector<AcGePoint3d> besideEnd{AcGePoint3d(0, 0, 0), AcGePoint3d(1060, 0, 0),
                                             AcGePoint3d(1000, 1000, 0)};
    struct Case {
        const char* name;
        nvkFlexPathSettings settings;
        std::vector<AcGePoint3d> points;
        bool fitted;
        double radius;  // of the only arc, when fitted
    };
    const Case cases[] = {
        {"sample-like bend radius", hose(500, 105, 2000, 21.5), corner, true, 490.0},
        {"bend radius 1e10 below an unset limit", hose(1e10, 105, unset, 21.5), corner, true, 490.0},
        {"bend radius 1e10 below a limit of 2e10", hose(1e10, 105, 2e10, 21.5), corner, true, 490.0},
        {"end lead under an unset limit", hose(225, 105, unset, 21.5), besideEnd, false, 0.0},
        {"end lead under a limit of 1e10", hose(225, 105, 1e10, 21.5), besideEnd, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nvkFlexRun run = runFlexFit(c.settings, c.points, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0),
                                          kFlexFitLength, kFlexLengthAttempts);
        EXPECT_EQ(run.fitted, c.fitted);
        if (!c.fitted) continue;
        ASSERT_EQ(run.output.radiiAngles.size(), 2u);
        EXPECT_DOUBLE_EQ(run.output.radiiAngles[0], c.radius);
    }
}
