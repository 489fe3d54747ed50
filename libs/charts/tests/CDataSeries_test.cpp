/*
 * Checks the data side of the charts without a control: series with their moving window and
 * extents, the container that applies a chart type to them, and the drawing of pies, bars, areas
 * and bands. The drawing tests follow one path: a white memory surface, a scale with its plot
 * rectangle, a container with type, series and points, one draw, then single pixels read back. The
 * scale needs its plot rectangle before draw, and it is taken away again afterwards.
 */
#include "C2DScale.h"
#include "CDataSeriesArray.h"
#include "CMemDC.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ctime>

namespace {

TEST(CDataSeries, MovingWindowDropsTheOldestPointOnceFull)
{
    CDataSeries series;
    // A window of 16 spans 16 steps and so holds 17 points, which is why the first 17 calls answer
    // 0 and the 18th answers 1.
    series.m_window = 16;
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(series.addPoint(CDataPoint(i, i * 2.0)), 0) << i;
    EXPECT_EQ(series.count(), 17);
    EXPECT_EQ(series.addPoint(CDataPoint(17, 0)), 1);
    EXPECT_EQ(series.count(), 17);
    // The points behind the removed one moved one to the left; ids keep counting.
    EXPECT_DOUBLE_EQ(series.point(0)->m_x, 0);
    // This was the point (1, 2): its x went from 1 to 0 and its y stayed. The point just added
    // keeps its x of 17, so the shift applies to the older ones alone.
    EXPECT_DOUBLE_EQ(series.point(0)->m_y, 2);
    EXPECT_DOUBLE_EQ(series.point(16)->m_x, 17);
    EXPECT_EQ(series.point(16)->m_id, 17);
    EXPECT_EQ(series.removeAt(99), 1);
    EXPECT_EQ(series.removeAt(-1), 1);
}

TEST(CDataSeries, ExtentsRestartFromTheSmallestPositiveDouble)
{
    CDataSeries series;
    series.addPoint(CDataPoint(-1, -5));
    series.addPoint(CDataPoint(-2, -3));
    EXPECT_DOUBLE_EQ(series.m_maxY, -3);
    // Adding points gave the true maximum of -3. The recalculation starts the maximum at DBL_MIN,
    // a tiny positive number that negative values can't exceed, so a series below zero ends with a
    // maximum of practically 0 while its minimum stays right.
    series.recalculateExtents();
    EXPECT_EQ(series.m_maxY, DBL_MIN);
    EXPECT_EQ(series.m_maxX, DBL_MIN);
    EXPECT_DOUBLE_EQ(series.m_minY, -5);
}

TEST(CDataSeriesArray, ChartTypesDecideModeAndWindow)
{
    struct Case {
        int type;
        int mode;
        int containerWindow;
        int seriesWindow;
    };
    const Case cases[] = {{16, 256, 16, 16}, {601, 256, 601, 601}, {17, 512, 16, 17},
                          {62, 512, 61, 62},  {2, 2, 0, 5},       {99, 99, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CDataSeriesArray data;
        data.addDataSeries(L"a", 0, 1, 0);
        // The 5 is a marker: types 2 and 99 must leave the series' own window alone, while the
        // time types overwrite it. For 17 and 62 the series gets one more than the container, 17
        // against 16 and 62 against 61.
        data.getDataSeries(0)->m_window = 5;
        EXPECT_EQ(data.applyChartType(c.type), c.mode);
        EXPECT_EQ(data.m_window, c.containerWindow);
        EXPECT_EQ(data.getDataSeries(0)->m_window, c.seriesWindow);
    }
}

TEST(CDataSeriesArray, TimeSeriesArePrefilledWithZeros)
{
    CDataSeriesArray data;
    // The type has to be set before the series is added, as the prefill happens on adding. The new
    // series takes its window from the container, 16, and not the 17 that a series already present
    // would get.
    data.applyChartType(17);
    // The clock may tick during the call, so the newest time is held between two readings instead
    // of compared with one.
    const double before = static_cast<double>(std::time(nullptr));
    EXPECT_EQ(data.addDataSeries(L"Vorlauf", RGB(255, 0, 0), 1, 0), 0);
    const double after = static_cast<double>(std::time(nullptr));
    CDataSeries* s = data.getDataSeries(0);
    ASSERT_EQ(s->count(), 16);
    EXPECT_EQ(s->m_window, 16);
    const double last = s->point(15)->m_x;
    EXPECT_GE(last, before);
    EXPECT_LE(last, after);
    EXPECT_DOUBLE_EQ(s->point(0)->m_x, last - 15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s->point(i)->m_y, 0);
}

TEST(CDataSeriesArray, IndexRules)
{
    CDataSeriesArray data;
    EXPECT_EQ(data.addDataSeries(L"a", RGB(1, 2, 3), 2, 0), 0);
    EXPECT_EQ(data.addDataSeries(L"b", RGB(4, 5, 6), 3, 0), 1);
    // The index -1 is accepted quietly by the colour and line weight calls, and the getters answer
    // 0. getDataSeries makes no such exception and throws for -1.
    data.setColor(RGB(9, 9, 9), -1);  // nothing happens
    EXPECT_EQ(data.getColor(-1), 0u);
    EXPECT_EQ(data.getLineWeight(-1), 0);
    EXPECT_EQ(data.getColor(0), RGB(1, 2, 3));
    data.setLineWeight(7, 1);
    EXPECT_EQ(data.getLineWeight(1), 7);
    // Bad indices of the exported accessors are the caller's error and raise the exception.
    EXPECT_THROW(data.getColor(2), CInvalidArgException);
    EXPECT_THROW(data.setColor(0, 5), CInvalidArgException);
    EXPECT_THROW(data.getDataSeries(-1), CInvalidArgException);
    // Points for a series that does not exist are dropped.
    EXPECT_EQ(data.addPoint(CDataPoint(1, 1), -1), 0);
    EXPECT_EQ(data.addPoint(CDataPoint(1, 1), 2), 0);
    // addPoint answers 0 for a dropped point and for one simply added, so the count is what shows
    // that both were dropped.
    EXPECT_EQ(data.maxPointCount(), 0);
    EXPECT_EQ(data.addPoint(CDataPoint(1, 1), 1), 0);
    EXPECT_EQ(data.getDataSeries(1)->point(0)->m_series, 1);
    data.purge();
    EXPECT_EQ(data.seriesCount(), 0);
    EXPECT_EQ(data.m_maxY, DBL_MIN);
}

TEST(CDataSeriesArray, PieShapeValuesAreClamped)
{
    struct Case { double value; double depth; double tilt; };
    // Depth is held within 0 to 100 and tilt within 5 to 49.5. So 4.9 passes as a depth but
    // becomes 5 as a tilt, and 150 ends as 100 and 49.5.
    const Case cases[] = {{-1, 0, 5}, {50, 50, 49.5}, {20, 20, 20}, {150, 100, 49.5}, {4.9, 4.9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CDataSeriesArray data;
        data.setPieDepth(c.value);
        data.setPieTilt(c.value);
        EXPECT_DOUBLE_EQ(data.m_pieDepth, c.depth);
        EXPECT_DOUBLE_EQ(data.m_pieTilt, c.tilt);
    }
}

TEST(CDataSeriesArray, BarWidth)
{
    EXPECT_EQ(CDataSeriesArray::barWidth(430, 2, 10), 11);
    EXPECT_EQ(CDataSeriesArray::barWidth(430, 0, 10), 0);
    EXPECT_EQ(CDataSeriesArray::barWidth(10, 3, 10), 0);  // too narrow: no bars at all
}

// Draws the first series as a pie into a 200 x 200 surface.
struct PieCanvas {
    // The order of the members matters: dc is built from screen, area and bitmap, so they must be
    // declared before it. Destruction runs backwards, and dc releases the bitmap before the bitmap
    // goes.
    CClientDC screen{nullptr};
    CBitmap bitmap;
    CRect area{0, 0, 200, 200};
    CMemDC dc{&screen, &area, &bitmap};
    C2DScale scale;
    CDataSeriesArray data;
    RECT plot = {0, 0, 200, 200};

    PieCanvas()
    {
        dc.FillSolidRect(&area, RGB(255, 255, 255));
        data.applyChartType(CHART_PIE);
        data.addDataSeries(L"pie", 0, 1, 0);
    }
    void draw()
    {
        scale.setPlotRect(&plot);
        data.draw(&dc, &scale);
        scale.setPlotRect(nullptr);
    }
    COLORREF at(double angle, double radius = 70) const
    {
        // Angles run clockwise from twelve o'clock, hence sine for x and a subtracted cosine for
        // y, which grows downwards. An angle of 90 with radius 70 reads the pixel (170, 100).
        const double a = angle / 180.0 * M_PI;
        return dc.GetPixel(100 + static_cast<int>(std::sin(a) * radius), 100 - static_cast<int>(std::cos(a) * radius));
    }
};

TEST(CDataSeriesArray, PieSlicesRunClockwiseInAscendingSize)
{
    PieCanvas pie;
    const COLORREF one = RGB(255, 0, 0), two = RGB(0, 160, 0), three = RGB(0, 0, 255);
    // The magnitudes add up to 6, so 1, 2 and 3 get 60, 120 and 180 degrees. The points go in as
    // 1, 3, -2 to show that the slices are sorted by size and not drawn in the order of adding.
    pie.data.addPoint(CDataPoint(0, 1, one), 0);
    pie.data.addPoint(CDataPoint(0, 3, three), 0);
    pie.data.addPoint(CDataPoint(0, -2, two), 0);  // sizes count by magnitude
    pie.draw();
    struct Case { double angle; COLORREF expected; };
    // Slices of 60, 120 and 180 degrees clockwise from twelve o'clock.
    const Case cases[] = {{30, one}, {55, one}, {65, two}, {120, two}, {175, two}, {185, three}, {270, three}, {355, three}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(pie.at(c.angle), c.expected);
    }
}

TEST(CDataSeriesArray, PieOfZerosDrawsNothingAndASingleValueFillsTheDisc)
{
    PieCanvas zeros;
    // The sum is 0, so no share can be computed and the white background must stay. A single value
    // is the other extreme, a slice of 360 degrees whose start and end fall together.
    zeros.data.addPoint(CDataPoint(0, 0, RGB(255, 0, 0)), 0);
    zeros.data.addPoint(CDataPoint(0, 0, RGB(0, 255, 0)), 0);
    zeros.draw();
    EXPECT_EQ(zeros.at(90), RGB(255, 255, 255));

    PieCanvas single;
    single.data.addPoint(CDataPoint(0, 5, RGB(255, 0, 0)), 0);
    single.draw();
    for (double angle : {10.0, 90.0, 180.0, 270.0, 355.0})
        EXPECT_EQ(single.at(angle), RGB(255, 0, 0)) << angle;
}

}  // namespace

namespace {

// Whether anything was drawn in the rows below the bars, where the captions go.
bool captionsDrawn(int width, const wchar_t* labelFormat)
{
    CClientDC screen(nullptr);
    CBitmap bitmap;
    // The canvas is 60 rows higher than the plot, which leaves room for captions underneath.
    const CRect area(0, 0, width, 260);
    CMemDC dc(&screen, &area, &bitmap);
    dc.FillSolidRect(&area, RGB(255, 255, 255));
    C2DScale scale;
    scale.setDepth(0);
    double minX = 0, maxX = 4, minY = 0, maxY = 40;
    scale.setRange(AXIS_X, minX, maxX);
    scale.setRange(AXIS_Y, minY, maxY);
    CDataSeriesArray data;
    data.applyChartType(CHART_BARS);
    data.m_flags = 0x1000;
    data.addDataSeries(L"q", 0, 1, 0);
    for (int i = 1; i <= 3; ++i) {
        CDataPoint p(i, 10.0 * i, RGB(0, 0, 0));
        p.m_label.Format(labelFormat, i);
        data.addPoint(p, 0);
    }
    RECT plot = {0, 0, width, 200};
    scale.setPlotRect(&plot);
    data.draw(&dc, &scale);
    scale.setPlotRect(nullptr);
    // The search starts 5 rows below the plot's edge at 200, which keeps the bottom of the bars
    // from being taken for a caption.
    for (int y = 205; y < 240; ++y)
        for (int x = 0; x < width; ++x)
            if (dc.GetPixel(x, y) != RGB(255, 255, 255))
                return true;
    return false;
}

TEST(CDataSeriesArray, BarCaptionsVanishAllAtOnceWhenCrowded)
{
    EXPECT_TRUE(captionsDrawn(600, L"Heizkreis %d"));
    EXPECT_FALSE(captionsDrawn(90, L"Heizkreis %d"));  // bars still drawn, captions overlap
    // The same 90 pixels are enough for one-digit captions, so the long text and not the narrow
    // canvas alone makes them vanish.
    EXPECT_TRUE(captionsDrawn(90, L"%d"));
}

}  // namespace

namespace {

// A value far beyond a fixed Y range of 0..40 (1e9 lies some 5e9 pixels above the plot): the
// band between two lines, the area and the bar are drawn as far as they show, and the drawing
// ends as quickly as any other (it filled row by row up to the value's pixel, for minutes).
TEST(CDataSeriesArray, ValuesFarBeyondTheRangeAreDrawnAsFarAsTheyShow)
{
    const COLORREF red = RGB(200, 0, 0);
    const struct {
        const char* name;
        CHART_TYPE type;
        COLORREF seriesColour;
        COLORREF fill;
        COLORREF expected;  // at x = 2, y = 30 in scale values
    } cases[] = {
        {"band of a line chart", CHART_LINES, RGB(0, 0, 0), RGB(0, 120, 0), chart_colors::darken(RGB(0, 120, 0))},
        {"area", CHART_AREAS, red, 0, red},
        {"bar", CHART_BARS, red, 0, chart_colors::darken(red)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CClientDC screen(nullptr);
        CBitmap bitmap;
        const CRect canvas(0, 0, 200, 200);
        CMemDC dc(&screen, &canvas, &bitmap);
        dc.FillSolidRect(&canvas, RGB(255, 255, 255));
        C2DScale scale;
        scale.setDepth(0);
        double minX = 0, maxX = 4, minY = 0, maxY = 40;
        // Over 200 pixels X gets 50 pixels a unit and Y gets 5. The value 1e9 therefore lies about
        // 5e9 pixels up, more than a 32-bit int can hold.
        scale.setRange(AXIS_X, minX, maxX);
        scale.setRange(AXIS_Y, minY, maxY);
        CDataSeriesArray data;
        data.applyChartType(c.type);
        data.addDataSeries(L"upper", c.seriesColour, 1, c.fill);
        data.addDataSeries(L"lower", RGB(0, 0, 0), 1, 0);
        // Bars stand at their index + 1 (the first series left of it): the far value is the bar
        // at 2. Areas run by index.
        const double xs[] = {0, 1, 3};
        // The upper series runs 20, 1e9, 20, with x at 0, 2 and 6 for lines and 0, 1 and 2 for the
        // others. The lower one stays at 0 and closes the band from below.
        for (int k = 0; k < 3; ++k)
            data.addPoint(CDataPoint(c.type == CHART_LINES ? xs[k] * 2 : k, k == 1 ? 1e9 : 20, red), 0);
        for (int k = 0; k < 3; ++k)
            data.addPoint(CDataPoint(k * 2, 0, red), 1);
        RECT plot = {0, 0, 200, 200};
        scale.setPlotRect(&plot);
        // The probe is computed while the scale still has its plot rectangle. Areas run by index,
        // so their far value is at 1 instead of 2.
        const CPoint probe(scale.mapX(c.type == CHART_AREAS ? 1 : 2), scale.mapY(30));
        data.draw(&dc, &scale);
        scale.setPlotRect(nullptr);
        // The first series' bar stands left of x = 2, so the bar is read 5 pixels to the left of
        // the probe.
        EXPECT_EQ(dc.GetPixel(probe.x - (c.type == CHART_BARS ? 5 : 0), probe.y), c.expected);
    }
}

}  // namespace
