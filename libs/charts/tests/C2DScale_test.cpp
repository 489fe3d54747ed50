/*
 * Checks how a 2-D scale holds its ranges, maps values to pixels, picks round numbers, formats
 * labels and draws axes and walls. The drawing tests follow one order: set styles and ranges, call
 * prepare with a plot rectangle that it may shrink, then draw or map. They compare pixels on a
 * white off-screen surface. Ranges are handed over by reference and come back as held, so later
 * calls use the changed variables.
 */
#include "C2DScale.h"
#include "CMemDC.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <iomanip>

namespace {

// A white surface to draw a scale into.
struct Surface {
    // The member order matters: dc is built from screen, area and bitmap, so it must come last. It
    // is then also destroyed first and releases the bitmap.
    CClientDC screen{nullptr};
    CBitmap bitmap;
    CRect area;
    CMemDC dc;
    explicit Surface(int width = 400, int height = 300) : area(0, 0, width, height), dc(&screen, &area, &bitmap)
    {
        // CMemDC starts out black, so the surface is painted white to let black axes show.
        dc.FillSolidRect(&area, RGB(255, 255, 255));
    }
    // Looks at every third pixel both ways, 13400 of the 120000 on a default surface. That finds
    // any coloured patch at least three pixels wide and high.
    bool untouched() const
    {
        for (int y = 0; y < area.Height(); y += 3)
            for (int x = 0; x < area.Width(); x += 3)
                if (dc.GetPixel(x, y) != RGB(255, 255, 255))
                    return false;
        return true;
    }
};

// A held value is the caller's value plus the offset: -5 with offset 5 is held as 0, and 3 with
// offset -3 as 0. The cases expect Y to start at 0 whatever its minimum, while X moves only when
// its minimum is negative.
TEST(C2DScale, RangesAreShiftedToStartAtZero)
{
    struct Case {
        const char* name;
        unsigned long axis;
        double min, max;
        double heldMin, heldMax, offset;
    };
    const Case cases[] = {
        {"Y -5..20 is held as 0..25", AXIS_Y, -5, 20, 0, 25, 5},
        {"Y 3..8 starts at 0 too", AXIS_Y, 3, 8, 0, 5, -3},
        {"X 10..20 stays", AXIS_X, 10, 20, 10, 20, 0},
        {"X -3..7 becomes 0..10", AXIS_X, -3, 7, 0, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C2DScale scale;
        double min = c.min, max = c.max;
        scale.setRange(c.axis, min, max);
        double heldMin = 0, heldMax = 0;
        scale.getAxisScale(static_cast<AXIS>(c.axis), heldMin, heldMax);
        EXPECT_DOUBLE_EQ(heldMin, c.heldMin);
        EXPECT_DOUBLE_EQ(heldMax, c.heldMax);
        EXPECT_DOUBLE_EQ(scale.getOffset(c.axis), c.offset);
        EXPECT_DOUBLE_EQ(min, c.heldMin);  // handed back shifted
        EXPECT_DOUBLE_EQ(max, c.heldMax);
    }
}

// With equal ends the span is 0, and mapping would divide by it. The range is therefore expected
// to come back with min below max, for zero, negative and large values alike.
TEST(C2DScale, EqualEndsAreWidenedSoMappingStaysFinite)
{
    for (double value : {0.0, 1.0, 5.0, 4.0, 1234567.0, -42.0}) {
        SCOPED_TRACE(value);
        for (unsigned long axis : {static_cast<unsigned long>(AXIS_X), static_cast<unsigned long>(AXIS_Y)}) {
            SCOPED_TRACE(axis == AXIS_X ? "X" : "Y");
            C2DScale scale;
            double min = value, max = value;
            scale.setRange(axis, min, max);
            EXPECT_LT(min, max);
            RECT plot = {10, 10, 310, 210};
            scale.setPlotRect(&plot);
            // The widened ends span the plot less its 3-D depth; values beyond them land beyond
            // its edges, on the right side, however far out they are.
            auto map = [&](double held) { return axis == AXIS_X ? scale.mapX(held) : scale.mapY(held); };
            // Pixel rows grow downwards, so the low end of Y is the bottom, 210, and the high end
            // is near the top. The 3-D depth is taken off at the high end of each axis.
            const int low = axis == AXIS_X ? 10 : 210;
            const int high = axis == AXIS_X ? 310 - scale.depthX() : 10 + scale.depthY();
            EXPECT_NEAR(map(min), low, 1);
            EXPECT_NEAR(map(max), high, 1);
            EXPECT_NEAR(map(min + (max - min) / 2), (low + high) / 2, 1);
            // 1e300 fits no int, so a plain conversion could land anywhere. The checks ask only
            // that the result lies beyond the correct edge.
            const int far = map(1e300);
            const int farBelow = map(min - 1e9);
            if (axis == AXIS_X) {
                EXPECT_GT(far, high);
                EXPECT_LT(farBelow, low);
            } else {
                EXPECT_LT(far, high);
                EXPECT_GT(farBelow, low);
            }
            // plot is declared after scale and is gone first, so the scale is given null and is
            // left with no address of it.
            scale.setPlotRect(nullptr);
        }
    }
}

// Rungs are one digit times a power of ten. Direction 0 goes up and 1 goes down by value, not by
// size, so -37 gives -30 going up and -40 going down. A value on a rung stays put going up, but
// going down 40 is expected to give 30, while 1 stays 1.
TEST(C2DScale, NiceNumbers)
{
    struct Case { double value; int direction; double expected; };
    const Case cases[] = {
        {37, 0, 40}, {37, 1, 30}, {-37, 1, -40}, {-37, 0, -30}, {0, 0, 0}, {0, 1, 0},
        {0.37, 0, 0.4}, {40, 1, 30}, {40, 0, 40}, {1, 1, 1}, {201, 0, 300}, {1234, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " dir " << c.direction);
        EXPECT_NEAR(C2DScale::niceNumber(c.value, c.direction), c.expected, 1e-12);
    }
}

// Near the largest double the next rung up lies beyond it: the value itself is the bound, never
// infinity (an axis up to infinity maps every value onto one row).
TEST(C2DScale, NiceNumbersNearTheLargestDoubleStayFinite)
{
    struct Case { double value; int direction; double expected; };
    const Case cases[] = {
        {1e308, 0, 1e308}, {-1e308, 1, -1e308}, {DBL_MAX, 0, DBL_MAX}, {-DBL_MAX, 1, -DBL_MAX},
        {1e308, 1, 1e308}, {1.5e308, 1, 1e308}, {9e307, 1, 9e307}, {9.5e307, 0, 1e308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " dir " << c.direction);
        const double nice = C2DScale::niceNumber(c.value, c.direction);
        EXPECT_TRUE(std::isfinite(nice)) << nice;
        // The tolerance is relative because neighbouring doubles near 1e308 lie far more than
        // 1e-12 apart.
        EXPECT_NEAR(nice, c.expected, 1e-12 * std::fabs(c.expected));
    }
}

TEST(C2DScale, MappingAtTheEdgesOfTheRanges)
{
    struct Case {
        const char* name;
        unsigned char depth;
        double angle;
        int share;  // trunc(sin(angle) * depth)
    };
    // sin(30 degrees) * 30 is 14.999999999999998 in doubles, so its share truncates to 14.
    const Case cases[] = {{"flat", 0, 0, 0}, {"default depth 30 at 30 degrees", 30, 30, 14}, {"50 at 50", 50, 50, 38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C2DScale scale;
        scale.setDepth(c.depth);
        scale.setAngles(c.angle, c.angle);
        double minX = -3, maxX = 7, minY = -5, maxY = 20;
        scale.setRange(AXIS_X, minX, maxX);
        scale.setRange(AXIS_Y, minY, maxY);
        RECT plot = {10, 20, 410, 320};
        scale.setPlotRect(&plot);
        EXPECT_EQ(scale.depthX(), c.share);
        // The mapping itself uses the unrounded share.
        const double share = std::sin(c.angle / 180.0 * M_PI) * c.depth;
        EXPECT_EQ(scale.mapX(minX), 10);
        // With depth 50 at 50 degrees the share is 38.30, so the upper end of X lands at 10 +
        // trunc(361.70) = 371. The upper end of Y lands at trunc(58.30) = 58.
        EXPECT_EQ(scale.mapX(maxX), 10 + static_cast<int>(std::trunc(400 - share)));
        EXPECT_EQ(scale.mapY(minY), 320);
        EXPECT_EQ(scale.mapY(maxY), static_cast<int>(std::trunc(320 - (300 - share))));
        // The value 0 of a -5..20 axis sits a fifth of the way up.
        EXPECT_EQ(scale.mapY(0 + scale.getOffset(AXIS_Y)), static_cast<int>(std::trunc(320 - (300 - share) / 5.0)));
        scale.setPlotRect(nullptr);
    }
}

// Compares the plot before and after prepare: numbers should take room on the side where their
// axis has them, and ticks alone only at the bottom.
TEST(C2DScale, NumbersTakeRoomOnTheSideOfTheirAxis)
{
    struct Case {
        const char* name;
        unsigned long styleX;
        unsigned long styleY;
        bool bottomRises;
        bool topDrops;
        int widerSide;  // -1 left, 1 right, 0 neither moved
    };
    const Case cases[] = {
        {"X below, Y left (defaults)", 0x100000B9, 0x200004B9, true, true, -1},
        {"X on top, Y right", 0x10000039, 0x20000439, true, true, 1},
        {"no numbers, ticks only", 0x10000089, 0x20000089, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        C2DScale scale;
        scale.setDepth(0);
        // One setter takes all three style words; the top bits tell the chart-wide word from those
        // for X and Y. Depth is 0 here, so the room taken is not mixed with a 3-D share.
        scale.setStyle(0x80000001);
        scale.setStyle(c.styleX);
        scale.setStyle(c.styleY);
        CRect plot(5, 5, 395, 295);
        scale.prepare(&s.dc, &plot);
        EXPECT_EQ(plot.bottom < 295, c.bottomRises);
        EXPECT_EQ(plot.top > 5, c.topDrops);
        const int leftRoom = plot.left - 5;
        const int rightRoom = 395 - plot.right;
        // Compares the room taken on each side, counted from the original 5 pixel margin. Only the
        // wider side counts, not the exact width, which depends on the font.
        EXPECT_EQ((leftRoom > rightRoom) ? -1 : (rightRoom > leftRoom ? 1 : 0), c.widerSide);
        // After the plot shrank, the range still spans exactly the plot.
        EXPECT_EQ(scale.mapX(0), plot.left);
        EXPECT_EQ(scale.mapY(0), plot.bottom);
        scale.setPlotRect(nullptr);
    }
}

TEST(C2DScale, LabelStepDoublesUntilTheLabelsFit)
{
    // Returns the step that prepare settles on for a given surface width, with the range 0 to 100
    // and a large step of 5 held constant, so only the width makes the difference.
    auto labelStep = [](int width) {
        Surface s(width, 300);
        C2DScale scale;
        scale.setDepth(0);
        scale.setStyle(0x80000001);
        scale.setAxisFormatString(AXIS_X, L"%.0f");
        double min = 0, max = 100;
        scale.setRange(AXIS_X, min, max);
        scale.setScaleStep(AXIS_X, 1, 5);
        CRect plot(5, 5, width - 5, 295);
        scale.prepare(&s.dc, &plot);
        const double step = scale.getLabelStep(AXIS_X);
        scale.setPlotRect(nullptr);
        return step;
    };
    EXPECT_DOUBLE_EQ(labelStep(2000), 5);  // 20 labels fit
    const double narrow = labelStep(200);
    EXPECT_GT(narrow, 5);
    // A step of 20 gives log2(4) = 2 and passes; 15 would give about 1.58 and fail, since it is no
    // doubling of 5.
    const double doublings = std::log2(narrow / 5);
    EXPECT_DOUBLE_EQ(doublings, std::round(doublings));  // the large step times a power of two
}

// A format may hold one plain floating-point conversion and other text, with %% counting as text.
// In printf terms %s would read the number as a pointer and %n would write through one, so such
// formats are expected to give the default six decimals.
TEST(C2DScale, AxisFormatsWithOtherConversionsFallBackToTheDefault)
{
    struct Case { const char* name; const wchar_t* format; const wchar_t* expected; };
    const Case cases[] = {
        {"one conversion", L"%.1f", L"1.5"},
        {"with text and percent", L"%5.2f %%", L" 1.50 %"},
        {"string conversion", L"%s", L"1.500000"},
        {"write-back conversion", L"%n", L"1.500000"},
        {"integer conversion", L"%d", L"1.500000"},
        {"two conversions", L"%f %f", L"1.500000"},
        {"long double", L"%Lf", L"1.500000"},
        {"star width", L"%*f", L"1.500000"},
        {"no conversion", L"Wert", L"1.500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(C2DScale::formatNumber(c.format, 1.5), c.expected);
    }
    // And a whole pass with a "%s" format draws without harm.
    Surface s;
    C2DScale scale;
    scale.setStyle(0x80000001);
    scale.setAxisFormatString(AXIS_X, L"%s%s%s");
    scale.setAxisFormatString(AXIS_Y, L"%n");
    CRect plot(5, 5, 395, 295);
    // No result is compared here; the test asks only that measuring and drawing get through with
    // these formats.
    scale.prepare(&s.dc, &plot);
    scale.drawGridAndTicks(&s.dc);
    scale.drawAxes(&s.dc);
    scale.setPlotRect(nullptr);
}

TEST(C2DScale, WithoutChartWideBitOneNothingIsDrawn)
{
    Surface s;
    C2DScale scale;  // chart-wide word 0, depth 30: walls would show if anything were drawn
    CRect plot(5, 5, 395, 295);
    scale.prepare(&s.dc, &plot);
    scale.drawGridAndTicks(&s.dc);
    scale.drawAxes(&s.dc);
    EXPECT_TRUE(s.untouched());
    // With the scale switched off, prepare must not take room for numbers either, so the plot
    // keeps its full size.
    EXPECT_EQ(plot, CRect(5, 5, 395, 295));
    scale.setPlotRect(nullptr);
}

TEST(C2DScale, WallColourOffLeavesWallsUnfilledButDrawsAxes)
{
    for (bool walls : {true, false}) {
        SCOPED_TRACE(walls ? "walls" : "no walls");
        Surface s;
        C2DScale scale;
        scale.setStyle(0x80000001);
        scale.setStyle(0x10000080);  // X below, no numbers, no ticks, no grid
        scale.setStyle(0x20000080);  // Y left, likewise
        // 0x1000000 is one more than the largest 24-bit colour, so it cannot be confused with a
        // real one; the test expects it to turn the filling off.
        if (!walls)
            scale.setWallColor(0x1000000);
        CRect plot(20, 20, 380, 280);
        scale.prepare(&s.dc, &plot);
        scale.drawAxes(&s.dc);
        const int dX = scale.depthX();
        const int dY = scale.depthY();
        // Without depth the sample points below would fall on the axis lines instead of inside the
        // walls, so the test stops here in that case.
        ASSERT_GT(dX, 0);
        // Inside the floor, and inside the back wall.
        const COLORREF floor = s.dc.GetPixel(plot.left + dX, plot.bottom - dY / 2);
        const COLORREF back = s.dc.GetPixel(plot.left + dX / 2, (plot.top + plot.bottom) / 2);
        // The two walls have different shades, 30 apart per channel, so the checks also show that
        // floor and back wall are not swapped.
        EXPECT_EQ(floor, walls ? RGB(225, 225, 225) : RGB(255, 255, 255));
        EXPECT_EQ(back, walls ? RGB(195, 195, 195) : RGB(255, 255, 255));
        EXPECT_EQ(s.dc.GetPixel((plot.left + plot.right) / 2, plot.bottom), RGB(0, 0, 0));  // the X axis
        scale.setPlotRect(nullptr);
    }
}

TEST(C2DScale, TimeAxesUseAClockFormat)
{
    C2DScale scale;
    EXPECT_EQ(scale.getFormat(AXIS_X), L"%f");
    scale.setStyle(0x80000101);
    EXPECT_TRUE(scale.isTimeAxis());
    EXPECT_EQ(scale.getFormat(AXIS_X), L"%H:%M:%S");
    EXPECT_EQ(scale.getStyle(kChartStyleSelector), 0x80000101u);
    // 0x1234 has none of the top bits that name X, Y or the chart-wide word, so no style belongs
    // to it and 0 is expected.
    EXPECT_EQ(scale.getStyle(0x1234), 0u);
}

}  // namespace

namespace {

// Labels must undo the shift by taking the offset off again. On Y the offset is 5, so held 0 reads
// -5, 5 reads 0 and 25 reads 20; on X it is 3, so held 10 reads 7.0.
TEST(C2DScale, ShiftedRangesAreLabelledWithTheCallersValues)
{
    C2DScale scale;
    scale.setAxisFormatString(AXIS_Y, L"%.0f");
    scale.setAxisFormatString(AXIS_X, L"%.1f");
    double minY = -5, maxY = 20, minX = -3, maxX = 7;
    scale.setRange(AXIS_Y, minY, maxY);
    scale.setRange(AXIS_X, minX, maxX);
    EXPECT_EQ(scale.axisLabel(AXIS_Y, 0), L"-5");
    EXPECT_EQ(scale.axisLabel(AXIS_Y, 5), L"0");
    EXPECT_EQ(scale.axisLabel(AXIS_Y, 25), L"20");
    EXPECT_EQ(scale.axisLabel(AXIS_X, 0), L"-3.0");
    EXPECT_EQ(scale.axisLabel(AXIS_X, 10), L"7.0");
}

}  // namespace

// 0.1 + 0.2 is slightly more than 0.3 in doubles, so going up it must reach 0.4 and going down
// 0.3. The plain 0.3 stays 0.3 going up.
TEST(C2DScale, NiceNumbersBelowOneAreTheRungsThemselves)
{
    struct Case { double value; int direction; double expected; };
    const Case cases[] = {
        {0.6, 0, 0.6}, {0.6, 1, 0.5}, {0.7, 1, 0.6}, {0.3, 0, 0.3}, {0.3, 1, 0.2},
        {0.1 + 0.2, 0, 0.4}, {0.1 + 0.2, 1, 0.3}, {-0.65, 1, -0.7}, {-0.65, 0, -0.6}, {0.061, 0, 0.07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value << " dir " << c.direction);
        // Compared exactly, without a tolerance: 6 * 0.1 is 0.6000000000000001 in doubles and
        // would fail against 0.6. The trace prints 17 digits so that such neighbours can be told
        // apart.
        EXPECT_EQ(C2DScale::niceNumber(c.value, c.direction), c.expected);
    }
}
