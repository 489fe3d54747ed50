/*
 * Checks a 3D segment and the signed turn between two legs against results worked out by hand. The
 * segment tests cover meeting, distance, parallelism, overlap and shared end points, with the
 * tolerances passed to each call. The turn tests fix one sign rule for getAnschlussWinkel and
 * istRechts: right is positive, left is negative and straight back is -pi. Each test builds its
 * own segments, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AcGePlane.h"
#include "istRechts.h"
#include "nvkLine3d.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

TEST(NvkLine3d, SegmentsMeetWithinTheirTolerances)
{
    const struct {
        const char* name;
        nvkLine3d a, b;
        // skew limits how far apart the two lines may pass, ends how far a segment may fall short
        // of the meeting point. A segment ending at 9.5 misses the line at x = 10 by 0.5: too much
        // for 0.001, within 1.0. The point reported is then (10, 0, 0), not the segment's own end.
        double skew, ends;
        int meets;
        AcGePoint3d at;
    } cases[] = {
        {"crossing", {{0, 0, 0}, {10, 0, 0}}, {{5, -5, 0}, {5, 5, 0}}, 0.001, 0.001, 1, {5, 0, 0}},
        {"touching an end", {{0, 0, 0}, {10, 0, 0}}, {{10, -5, 0}, {10, 5, 0}}, 0.001, 0.001, 1, {10, 0, 0}},
        {"short of the end", {{0, 0, 0}, {9.5, 0, 0}}, {{10, -5, 0}, {10, 5, 0}}, 0.001, 0.001, 0, {}},
        {"short within the end tolerance", {{0, 0, 0}, {9.5, 0, 0}}, {{10, -5, 0}, {10, 5, 0}}, 0.001, 1.0, 1, {10, 0, 0}},
        {"skew beyond tolerance", {{0, 0, 0}, {10, 0, 0}}, {{5, -5, 1}, {5, 5, 1}}, 0.001, 0.001, 0, {}},
        {"parallel", {{0, 0, 0}, {10, 0, 0}}, {{0, 1, 0}, {10, 1, 0}}, 0.001, 0.001, 0, {}},
        {"in a vertical face", {{5, 0, 10}, {5, 0, -30000}}, {{0, 0, 0}, {20, 0, 0}}, 0.001, 1.0, 1, {5, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value that no row expects, so a hit that failed to set the point would show up.
        AcGePoint3d at(-1, -1, -1);
        EXPECT_EQ(c.a.intersectWith(c.b, c.skew, c.ends, at), c.meets);
        if (c.meets) EXPECT_LT(at.distanceTo(c.at), 1e-9);
    }
}

TEST(NvkLine3d, TurnsAreRightPositiveAndStraightBackIsMinusPi)
{
    // With the first leg along +X, a second leg of (1, 1, 5) counts as (1, 1) in plan: 45 degrees
    // to the left, hence -pi / 4.
    const struct {
        AcGePoint3d p1, p2, p3;
        double angle;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.0},
        {{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, kPi / 2},   // heading east, turning south: right
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, -kPi / 2},   // turning north: left
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, -kPi},       // straight back
        {{0, 0, 0}, {1, 0, 0}, {2, 1, 5}, -kPi / 4},   // height does not count in plan
    };
    for (const auto& c : cases) EXPECT_NEAR(nvkLine3d::getAnschlussWinkel(c.p1, c.p2, c.p3), c.angle, 1e-12);
    // In a vertical plane seen from -Y (the normal), up then along +X is a right turn.
    EXPECT_NEAR(nvkLine3d::getAnschlussWinkel({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, AcGeVector3d(0, -1, 0)), kPi / 2, 1e-12);
}

TEST(NvkLine3d, IstRechtsAnswersTheSideAndTheTurn)
{
    // A default plane is the XY plane, so the side is judged as seen from above.
    const AcGePlane plan;
    double angle = 0.0;
    EXPECT_TRUE(istRechts({0, 0, 0}, {10, 0, 0}, {20, -5, 0}, plan, &angle));
    EXPECT_GT(angle, 0.0);
    EXPECT_FALSE(istRechts({0, 0, 0}, {10, 0, 0}, {20, 5, 0}, plan, &angle));
    EXPECT_LT(angle, 0.0);
    // Going from (10, 0, 0) back to (5, 0, 0) is a reversal; its angle of -pi is negative and
    // therefore does not count as right.
    EXPECT_FALSE(istRechts({0, 0, 0}, {10, 0, 0}, {5, 0, 0}, plan, &angle));
    EXPECT_NEAR(angle, -kPi, 1e-12);
}

TEST(NvkLine3d, DistanceAndParallel)
{
    const nvkLine3d a({0, 0, 0}, {10, 0, 0});
    EXPECT_DOUBLE_EQ(a.distanceTo({5, 3, 0}), 3.0);
    // The foot of (13, 4) lies beyond the end, so the distance is taken to (10, 0): the root of 9
    // + 16 is 5, where the endless line would give 4.
    EXPECT_DOUBLE_EQ(a.distanceTo({13, 4, 0}), 5.0);
    // Opposite directions count as parallel too.
    EXPECT_TRUE(a.isParallelTo(nvkLine3d({0, 1, 0}, {-5, 1, 0}), 1e-9));
    EXPECT_FALSE(a.isParallelTo(nvkLine3d({0, 1, 0}, {5, 2, 0}), 1e-9));
}

TEST(NvkLine3d, OverlapNeedsOneCarrierAndASharedStretch)
{
    // The tolerance of 2 applies sideways, where 1.5 passes and 2.5 does not. Along the line a
    // shared stretch of 3 is enough, mere contact is not.
    const nvkLine3d face({0, 0, 0}, {3000, 0, 0});
    const struct {
        const char* name;
        nvkLine3d other;
        bool overlaps;
    } cases[] = {
        {"the same edge reversed", nvkLine3d({3000, 0, 0}, {0, 0, 0}), true},
        {"a short edge inside", nvkLine3d({1000, 1.5, 0}, {1200, 1.5, 0}), true},
        {"beyond the tolerance beside", nvkLine3d({1000, 2.5, 0}, {1200, 2.5, 0}), false},
        {"touching end to end", nvkLine3d({3000, 0, 0}, {3200, 0, 0}), false},
        {"sharing 3 mm at the end", nvkLine3d({2997, 0, 0}, {3200, 0, 0}), true},
        {"crossing at right angles", nvkLine3d({1000, -100, 0}, {1000, 100, 0}), false},
        {"a point", nvkLine3d({1000, 0, 0}, {1000, 0, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(face.ueberlappt(c.other, 2.0), c.overlaps);
        // The answer must not depend on which segment is asked.
        EXPECT_EQ(c.other.ueberlappt(face, 2.0), c.overlaps);
    }
}

TEST(NvkLine3d, CommonPointAtTheStartTheEndOrNeither)
{
    const nvkLine3d face({0, 0, 0}, {3000, 0, 0});
    // -1 stands for the start of the face, 1 for its end and 0 for neither. Either end of the
    // other segment may touch, and 1 is within the tolerance of 2 while 3 is not.
    EXPECT_EQ(face.gemeinsamerPunkt(nvkLine3d({1, 0, 0}, {1, 200, 0}), 2.0), -1);
    EXPECT_EQ(face.gemeinsamerPunkt(nvkLine3d({3000, 200, 0}, {3000, 1, 0}), 2.0), 1);
    EXPECT_EQ(face.gemeinsamerPunkt(nvkLine3d({1500, 0, 0}, {1500, 200, 0}), 2.0), 0);
    EXPECT_EQ(face.gemeinsamerPunkt(nvkLine3d({3, 0, 0}, {3, 200, 0}), 2.0), 0);
}
