/*
 * Checks the spline against values worked out by hand, in its natural cubic and its linear mode.
 * Points are set first and the curve is then evaluated, or its stored second derivatives are read
 * by walking the point list. Both end points belong to the curve, while a position outside them
 * gives 0.
 */
#include "CSpline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CSpline, NaturalCubicMatchesKnownInterpolants)
{
    struct Case {
        const char* name;
        std::vector<double> x, y;
        double at;
        double expected;
    };
    // Three points (0,0) (1,1) (2,0): y''(1) = -3, so y(0.5) = 0.5 + 0.375 * 3 / 6 = 0.6875.
    // A natural spline reproduces straight lines exactly, also on uneven spacing.
    // Natural spline on (0,0) (1,1) (2,8) (3,27): y''(1) = 4.8, y''(2) = 16.8 (solved by
    // hand below), so y(0.5) = 0.5 - 0.375 * 4.8 / 6 = 0.2 and y(1.5) = 4.5 - 0.375 * 21.6 / 6.
    const Case cases[] = {
        {"hat", {0, 1, 2}, {0, 1, 0}, 0.5, 0.6875},
        {"hat, right half", {0, 1, 2}, {0, 1, 0}, 1.5, 0.6875},
        {"line, uneven spacing", {0, 0.3, 1.0, 2.5}, {1, 1.6, 3.0, 6.0}, 1.7, 1.0 + 2.0 * 1.7},
        {"cubic samples, first interval", {0, 1, 2, 3}, {0, 1, 8, 27}, 0.5,
         0.2},
        {"cubic samples, middle", {0, 1, 2, 3}, {0, 1, 8, 27}, 1.5,
         3.15},
        {"on a point", {0, 1, 2, 3}, {0, 1, 8, 27}, 2.0, 8.0},
        {"left end", {0, 1, 2}, {0, 1, 0}, 0.0, 0.0},
        {"right end", {0, 1, 2}, {4, 1, 7}, 2.0, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSpline spline(CSpline::kNaturalCubic);
        spline.SetPoints(c.x.data(), c.y.data(), static_cast<int>(c.x.size()));
        EXPECT_NEAR(spline.Evaluate(c.at), c.expected, 1e-12);
    }
}

TEST(CSpline, SecondDerivativesOfANaturalSpline)
{
    const double x[] = {0, 1, 2, 3};
    const double y[] = {0, 1, 8, 27};
    CSpline spline(CSpline::kNaturalCubic);
    spline.SetPoints(x, y, 4);
    // 4 M1 + M2 = 6 (8 - 2 + 0) = 36 and M1 + 4 M2 = 6 (27 - 16 + 1) = 72.
    const double expected[] = {0.0, 4.8, 16.8, 0.0};
    // Four times the second equation minus the first gives 15 M2 = 252, so M2 = 16.8 and M1 = 72 -
    // 67.2 = 4.8. The end values are 0 because the spline is natural.
    int i = 0;
    for (POSITION pos = spline.GetHeadPosition(); pos; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(spline.GetNext(pos).y2, expected[i], 1e-12);
    }
}

TEST(CSpline, LinearModeAndTheEdges)
{
    const double x[] = {0, 1, 3};
    const double y[] = {2, 4, 4};
    CSpline spline(CSpline::kLinear);
    spline.SetPoints(x, y, 3);
    EXPECT_DOUBLE_EQ(spline.Evaluate(0.25), 2.5);
    EXPECT_DOUBLE_EQ(spline.Evaluate(2.0), 4.0);
    EXPECT_DOUBLE_EQ(spline.Evaluate(-0.1), 0.0);  // outside: 0
    EXPECT_DOUBLE_EQ(spline.Evaluate(3.1), 0.0);

    spline.SetMode(CSpline::kNaturalCubic);  // prepares at once
    // The points stay in place when the mode changes. Their middle second derivative is now -2,
    // which lifts the curve at 2.0 from 4 to 4.5.
    EXPECT_NE(spline.Evaluate(2.0), 4.0);

    CSpline single(CSpline::kNaturalCubic);
    // Only the first point is taken, and even at its own position the answer is 0, not its y of 2.
    single.SetPoints(x, y, 1);
    EXPECT_DOUBLE_EQ(single.Evaluate(0.0), 0.0);  // fewer than two points
}

}  // namespace
