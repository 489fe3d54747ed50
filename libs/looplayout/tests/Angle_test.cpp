/*
 * Checks that an Angle built from any finite number of degrees holds an equal direction from 0 up
 * to, but not including, 360, and that differences, opposites and radians follow from that value.
 */
#include "Angle.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Angle, NormalisesIntoZeroTo360)
{
    struct Case {
        const char* name;
        double input;
        double expected;
    };
    // The tiny negative needs care: -1e-20 + 360 rounds to exactly 360.0 in a double, which lies
    // outside the range and has to come out as 0.
    const Case cases[] = {
        {"negative", -30.0, 330.0},    {"full turn", 360.0, 0.0},         {"two turns and five", 725.0, 5.0},
        {"zero", 0.0, 0.0},            {"minus full turn", -360.0, 0.0},  {"tiny negative", -1e-20, 0.0},
        {"just below 360", 359.5, 359.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Angle(c.input).getDegrees(), c.expected, 1e-9);
    }
}

// Adding 360 in a loop never ended for huge negative angles; any finite angle now
// normalises at once.
TEST(Angle, HugeNegativeAnglesNormaliseAtOnce)
{
    // Around -4.7e18 neighbouring doubles are 1024 apart, so adding 360 changes nothing; -1e15
    // would still move, but only after trillions of steps.
    for (double value : {-1e15, -1e19, -4.7e18, -1.7976931348623157e308}) {
        SCOPED_TRACE(value);
        const double degrees = Angle(value).getDegrees();
        EXPECT_GE(degrees, 0.0);
        EXPECT_LT(degrees, 360.0);
    }
}

TEST(Angle, DifferenceIsTheUnsignedAngleBetweenDirections)
{
    struct Case {
        const char* name;
        double a;
        double b;
        double expected;
    };
    // Across zero the raw gap is 340, so the shorter way round, 360 - 340 = 20, is expected.
    const Case cases[] = {
        {"across zero", 350.0, 10.0, 20.0},
        {"opposite", 0.0, 180.0, 180.0},
        {"same", 45.0, 45.0, 0.0},
        {"obtuse", 30.0, 200.0, 170.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Angle(c.a).getDifference(Angle(c.b)).getDegrees(), c.expected, 1e-9);
    }
    EXPECT_NEAR(Angle(90.0).getOpposite().getDegrees(), 270.0, 1e-12);
    EXPECT_NEAR(Angle(180.0).toRadians(), M_PI, 1e-12);
}
