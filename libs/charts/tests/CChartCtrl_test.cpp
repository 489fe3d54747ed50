/*
 * Checks the chart control from outside: how it splits its area into title, plot, legend and
 * footer, which styles a chart type sets, how axis ranges are fitted or refused, and how added
 * points reach series and legend. Tests on the fixture create a window, while the plain ones use a
 * bare control for state that needs no layout. The usual order is create, chart type, series,
 * points, refresh, then the checks. A series has to exist before its points, because a point for a
 * missing series is dropped.
 */
#include "ChartHost.h"

#include <cmath>

namespace {

using ChartLayout = ChartFixture;

// Fills series 0 with (1, 10), (2, 20), (3, 30) and so on, labelled P1, P2, P3. That series must
// have been added before. The answers of addDataPoint are ignored here.
void addPoints(CChartCtrl& chart, int count)
{
    for (int i = 0; i < count; ++i) {
        CDataPoint p(i + 1, 10.0 * (i + 1), RGB(200, 0, 0));
        p.m_label.Format(L"P%d", i + 1);
        chart.addDataPoint(&p, 0);
    }
}

TEST_F(ChartLayout, BandsLegendAndPlotAtSeveralSizes)
{
    create(CRect(10, 20, 410, 320));
    chart.setChartType(CHART_LINES);
    chart.getDataSeries().addDataSeries(L"a", RGB(200, 0, 0), 1, 0);
    addPoints(chart, 3);
    chart.refresh(TRUE);
    // The row height depends on the font, so it is measured on the first entry. Title and footer
    // take a tenth of the height, 30 each, and the plot gets the rest: with a row of 15 the legend
    // is 35 high, from 265 to 300, the footer lies at 235 to 265 and the plot at 30 to 235.
    const int b = chart.getLegend().pointItem(0)->textRect().bottom - chart.getLegend().pointItem(0)->textRect().top;
    ASSERT_GT(b, 0);
    const int legendHeight = b + 20;  // one row, plus the margin
    EXPECT_EQ(CRect(chart.titleRect()), CRect(0, 0, 400, 30));
    EXPECT_EQ(CRect(chart.legendRect()), CRect(0, 300 - legendHeight, 400, 300));
    EXPECT_EQ(CRect(chart.footerRect()), CRect(0, 300 - legendHeight - 30, 400, 300 - legendHeight));
    EXPECT_EQ(CRect(chart.chartRect()), CRect(0, 30, 400, 300 - legendHeight - 30));
    EXPECT_EQ(windowRectIn(chart.getChartWindow(), chart), CRect(chart.chartRect()));
    EXPECT_EQ(windowRectIn(chart.getLegend(), chart), CRect(chart.legendRect()));

    // At a tenth of 100 pixels the same legend is too big: it hides and takes no room.
    chart.MoveWindow(10, 20, 400, 100);
    EXPECT_EQ(chart.legendRect().top, 100);
    EXPECT_EQ(CRect(chart.footerRect()), CRect(0, 90, 400, 100));
    EXPECT_EQ(CRect(chart.chartRect()), CRect(0, 10, 400, 90));

    // Legend on the left: columns between title and footer.
    chart.MoveWindow(10, 20, 600, 400);
    chart.m_legendPosition = CHART_POSITION_LEFT;
    chart.getLegend().setPosition(CHART_POSITION_LEFT);
    chart.getLegend().setAutoHide(50, 10);
    // Assigning the position member moves nothing by itself, so the layout is run by hand; nullptr
    // stands for the control's own client area.
    chart._recalculateAllWindows(nullptr);
    const CRect legend(chart.legendRect());
    // Title and footer now take 40 of 400 each, so the legend column runs from 40 to 360. Its
    // width follows from the text, hence just a lower bound; the plot must start exactly where the
    // column ends.
    EXPECT_EQ(legend.left, 0);
    EXPECT_EQ(legend.top, 40);
    EXPECT_EQ(legend.bottom, 360);
    EXPECT_GT(legend.right, 20);
    EXPECT_EQ(chart.chartRect().left, legend.right);
    EXPECT_EQ(CRect(chart.titleRect()), CRect(0, 0, 600, 40));
    EXPECT_EQ(CRect(chart.footerRect()), CRect(0, 360, 600, 400));
}

TEST_F(ChartLayout, EmptyLegendTakesNoRoom)
{
    create(CRect(0, 0, 400, 300));
    EXPECT_EQ(chart.legendRect().top, 300);
    EXPECT_EQ(CRect(chart.footerRect()), CRect(0, 270, 400, 300));
    EXPECT_EQ(CRect(chart.chartRect()), CRect(0, 30, 400, 270));
    // Without title and footer the plot fills the control.
    chart.m_showTitle = 0;
    chart.m_showFooter = 0;
    chart.m_showLegend = 0;
    chart._recalculateAllWindows(nullptr);
    EXPECT_TRUE(CRect(chart.titleRect()).IsRectNull());
    EXPECT_TRUE(CRect(chart.legendRect()).IsRectNull());
    EXPECT_EQ(CRect(chart.chartRect()), CRect(0, 0, 400, 300));
}

TEST_F(ChartLayout, FrameInsetOnlyForTheClientRectangle)
{
    create(CRect(0, 0, 400, 300));
    chart.getChartWindow().setStyle(0x109);  // sunken frame
    // The sunken frame takes 2 pixels off each side, leaving 396 by 296. The title's left, top and
    // right edges move in, but its bottom is 296 / 10 = 29 counted from 0, so the band is 27 high.
    chart._recalculateAllWindows(nullptr);
    EXPECT_EQ(CRect(chart.titleRect()), CRect(2, 2, 398, 29));  // a tenth of 296, from the top
    chart.getChartWindow().setStyle(0x10A);  // thin frame
    chart._recalculateAllWindows(nullptr);
    EXPECT_EQ(CRect(chart.titleRect()), CRect(1, 1, 399, 29));
    chart.getChartWindow().setStyle(0x109);
    // The style still asks for the sunken frame, yet a rectangle handed in is divided as it is:
    // 200 by 100 gives bands of 10, with no inset.
    CRect area(0, 0, 200, 100);
    chart._recalculateAllWindows(&area);
    EXPECT_EQ(CRect(chart.titleRect()), CRect(0, 0, 200, 10));
    EXPECT_EQ(CRect(chart.chartRect()), CRect(0, 10, 200, 90));
}

TEST(CChartCtrl, LayoutWithoutAWindowDoesNothing)
{
    CChartCtrl chart;
    chart._recalculateAllWindows(nullptr);
    EXPECT_TRUE(CRect(chart.titleRect()).IsRectNull());
    CString path(L"/tmp/never-written.bmp");
    EXPECT_EQ(chart.exportBMPToFile(&path), 0);
}

TEST(CChartCtrl, ChartTypesMapOntoModeAndScaleStyles)
{
    // A row holds the type passed in and what must come of it: the type stored, the chart-wide
    // style word, the depth, the plot window's mode and the container's m_window.
    struct Case {
        int type;
        int stored;
        unsigned long chartWide;
        int depth;
        int mode;
        int window;
    };
    // Several numbers end in one stored type: 16, 61 and 256 become 256, while 17, 512 and 602
    // become 512. The length survives in the last column, where 602 gives 601. A number outside
    // these groups, 99, is stored as it came.
    const Case cases[] = {
        {1, 1, 0x80000001, 0, 1, 0},        {2, 2, 0x80000001, 0, 2, 0},
        {3, 3, 0x80000001, 50, 3, 0},       {6, 6, 0x80000002, 0, 6, 0},
        {7, 7, 0x80000002, 50, 7, 0},       {8, 8, 0x80000001, 0, 8, 0},
        {16, 256, 0x80000101, 0, 256, 16},  {256, 256, 0x80000101, 0, 256, 16},
        {61, 256, 0x80000101, 0, 256, 61},  {17, 512, 0x80000201, 0, 512, 16},
        {512, 512, 0x80000201, 0, 512, 16}, {602, 512, 0x80000201, 0, 512, 601},
        {99, 99, 0x80000001, 0, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh control for each case, since a type can leave styles behind for the next one, as
        // the end of this test shows.
        CChartCtrl chart;
        chart.setChartType(static_cast<CHART_TYPE>(c.type));
        EXPECT_EQ(chart.getChartType(), c.stored);
        EXPECT_EQ(chart.getScale().getStyle(kChartStyleSelector), c.chartWide);
        EXPECT_EQ(chart.getScale().getDepth(), c.depth);
        EXPECT_EQ(chart.getChartWindow().chartType(), c.mode);
        EXPECT_EQ(chart.getDataSeries().m_window, c.window);
    }
    // Type 3 leaves its X style behind when type 2 follows; depth and angles go back to 0.
    CChartCtrl chart;
    chart.setChartType(CHART_BARS_3D);
    chart.setChartType(CHART_BARS);
    EXPECT_EQ(chart.getScale().getDepth(), 0);
    EXPECT_EQ(chart.getScale().getAngleX(), 0);
    EXPECT_EQ(chart.getScale().getStyle(AXIS_X), 0x100001E3u);
}

TEST(CChartCtrl, HeaderTextsOnlyForLeftCentreAndRight)
{
    CChartCtrl chart;
    chart.setHeaderText(CHART_POSITION_TOP, L"oben");
    chart.setHeaderText(CHART_POSITION_BOTTOM, L"unten");
    EXPECT_TRUE(chart.getTitleWindow().getLeftText().IsEmpty());
    EXPECT_TRUE(chart.getTitleWindow().getCenterText().IsEmpty());
    EXPECT_TRUE(chart.getTitleWindow().getRightText().IsEmpty());
    chart.setHeaderText(CHART_POSITION_LEFT, L"L");
    chart.setHeaderText(CHART_POSITION_CENTER, L"C");
    chart.setHeaderText(CHART_POSITION_RIGHT, L"R");
    EXPECT_EQ(chart.getTitleWindow().getLeftText(), L"L");
    EXPECT_EQ(chart.getTitleWindow().getCenterText(), L"C");
    EXPECT_EQ(chart.getTitleWindow().getRightText(), L"R");
}

TEST_F(ChartLayout, ExplicitRangeSwitchesOffTheAutomaticRange)
{
    create(CRect(0, 0, 400, 300));
    chart.setChartType(CHART_LINES);
    chart.getDataSeries().addDataSeries(L"a", 0, 1, 0);
    addPoints(chart, 3);  // y 10..30
    // Bit 0x100 turns on the automatic range, which is fitted to the points already present. The
    // offset is the negated low end, so 9 gives -9, and the series container has to hold the same
    // number.
    chart._setAxisStyle(chart.getScale().getStyle(AXIS_Y) | 0x100);
    double min = 0, max = 0;
    chart.getScale().getAxisScale(AXIS_Y, min, max);
    EXPECT_DOUBLE_EQ(max - min, 21);  // 10 rounds down to the rung below, 9; 30 stays 30
    EXPECT_DOUBLE_EQ(chart.getScale().getOffset(AXIS_Y), -9);
    EXPECT_DOUBLE_EQ(chart.getDataSeries().m_offsetY, -9);

    // An explicit range is shifted to start at 0 and the shift kept as the offset: -5 to 50
    // becomes 0 to 55 with offset 5. It is read after a refresh to show that the points do not
    // replace it.
    chart.setAxisScale(AXIS_Y, -5, 50);
    EXPECT_EQ(chart.getScale().getStyle(AXIS_Y) & 0x100, 0u);
    chart.refresh(TRUE);
    chart.getScale().getAxisScale(AXIS_Y, min, max);
    EXPECT_DOUBLE_EQ(min, 0);
    EXPECT_DOUBLE_EQ(max, 55);
    EXPECT_DOUBLE_EQ(chart.getDataSeries().m_offsetY, 5);
}

TEST(CChartCtrl, AutomaticRangeWithoutPointsKeepsTheRange)
{
    CChartCtrl chart;
    chart.setChartType(CHART_LINES);
    chart._setAxisStyle(0x20000000 | 0x4B9 | 0x100);
    chart._setAxisStyle(0x10000000 | 0xB9 | 0x100);
    double min = 0, max = 0;
    chart.getScale().getAxisScale(AXIS_Y, min, max);
    EXPECT_DOUBLE_EQ(min, 0);
    EXPECT_DOUBLE_EQ(max, 10);
    chart.getScale().getAxisScale(AXIS_X, min, max);
    EXPECT_DOUBLE_EQ(max, 10);
}

TEST(CChartCtrl, RangesWithoutFiniteEndsAreRefusedAndTheRangeKept)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case { const char* name; AXIS axis; double min, max; };
    // The wide cases have finite ends, but 1e308 minus -1e308 is 2e308, above the largest double
    // of about 1.8e308, so the width overflows to infinity.
    const Case cases[] = {
        {"Y from NaN", AXIS_Y, nan, 5}, {"Y to NaN", AXIS_Y, 0, nan}, {"Y to inf", AXIS_Y, 0, inf},
        {"Y from -inf", AXIS_Y, -inf, 5}, {"X from NaN", AXIS_X, nan, 5}, {"X to inf", AXIS_X, 2, inf},
        {"X from -inf", AXIS_X, -inf, 3}, {"Y wider than a double reaches", AXIS_Y, -1e308, 1e308},
        {"X wider than a double reaches", AXIS_X, -1e308, 1e308}, {"Y reversed", AXIS_Y, 50, -5},
        {"X reversed", AXIS_X, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChartCtrl chart;
        chart.setChartType(CHART_LINES);
        // The range -4 to 16 is held as 0 to 20 with offset 4, and these values must survive the
        // refused call. Setting it clears bit 0x100, so the bit is put back afterwards; without
        // points there is nothing to fit and the range stays.
        chart.setAxisScale(c.axis, -4, 16);
        chart._setAxisStyle(chart.getScale().getStyle(c.axis) | 0x100);
        chart.setAxisScale(c.axis, c.min, c.max);
        double min = 0, max = 0;
        chart.getScale().getAxisScale(c.axis, min, max);
        EXPECT_DOUBLE_EQ(min, 0);
        EXPECT_DOUBLE_EQ(max, 20);
        EXPECT_DOUBLE_EQ(chart.getScale().getOffset(c.axis), 4);
        EXPECT_DOUBLE_EQ(c.axis == AXIS_X ? chart.getDataSeries().m_offsetX : chart.getDataSeries().m_offsetY, 4);
        EXPECT_NE(chart.getScale().getStyle(c.axis) & 0x100, 0u);  // the automatic range stays on
    }
}

TEST_F(ChartLayout, EveryChartTypeSurvivesAWindowShrunkToNothingAndBack)
{
    create(CRect(0, 0, 400, 300));
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 17};
    for (int type : types) {
        SCOPED_TRACE(type);
        chart.MoveWindow(CRect(0, 0, 400, 300));
        // Without the purge each round would add two more series to the old ones. The type is set
        // before the series, because a time chart prefills a series when it is added.
        chart.getDataSeries().purge();
        chart.setChartType(static_cast<CHART_TYPE>(type));
        chart.getDataSeries().addDataSeries(L"a", RGB(200, 0, 0), 1, RGB(0, 200, 0));
        chart.getDataSeries().addDataSeries(L"b", RGB(0, 0, 200), 1, 0);
        addPoints(chart, 3);
        chart.refresh(TRUE);
        mfcPaintPendingWindows();
        // The sizes pass through empty, one pixel and 12 by 12, and end at full size so that the
        // last check can find a plot area again. There are no expectations in between: layout,
        // painting and mouse handling just have to get through, even where a point such as (3, 3)
        // lies outside the window.
        for (const CRect& size : {CRect(0, 0, 0, 0), CRect(0, 0, 1, 1), CRect(0, 0, 12, 12), CRect(0, 0, 400, 300)}) {
            chart.MoveWindow(size);
            chart.refresh(TRUE);
            mfcPaintPendingWindows();
            CWnd& plot = chart.getChartWindow();
            plot.SendMessage(WM_LBUTTONDOWN, MK_CONTROL | MK_LBUTTON, MAKELPARAM(3, 3));
            plot.SendMessage(WM_MOUSEMOVE, MK_CONTROL | MK_LBUTTON, MAKELPARAM(5, 5));
            plot.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            plot.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(2, 2));
        }
        EXPECT_EQ(CRect(chart.getChartWindow().plotArea()).IsRectEmpty(), FALSE);
    }
}

TEST_F(ChartLayout, PointsOfTheFirstSeriesBecomeLegendEntries)
{
    create(CRect(0, 0, 400, 300));
    chart.setChartType(CHART_LINES);
    chart.getDataSeries().addDataSeries(L"a", 0, 1, 0);
    chart.getDataSeries().addDataSeries(L"b", 0, 1, 0);
    addPoints(chart, 3);
    CDataPoint other(1, 1);
    chart.addDataPoint(&other, 1);
    EXPECT_EQ(chart.getLegend().pointItemCount(), 3);
    // A series with a window: the point that pushes the oldest out also drops its entry.
    chart.getDataSeries().getDataSeries(0)->m_window = 2;
    CDataPoint fourth(4, 40, RGB(0, 0, 200), L"P4");
    // A window of 2 lets 3 points stand, so the fourth pushes P1 out and the answer is 1. The
    // legend then holds P2, P3 and P4.
    EXPECT_EQ(chart.addDataPoint(&fourth, 0), 1);
    EXPECT_EQ(chart.getScale().getWindowMoved(), 1);
    EXPECT_EQ(chart.getLegend().pointItemCount(), 3);
    EXPECT_EQ(chart.getLegend().pointItem(0)->getText(), L"P2");
    // The answer 0 means that no point was pushed out, and a null pointer or a missing series
    // gives it too. The legend count below has to prove that nothing was added.
    EXPECT_EQ(chart.addDataPoint(nullptr, 0), 0);
    CDataPoint stray(9, 9, 0, L"stray");
    EXPECT_EQ(chart.addDataPoint(&stray, 5), 0);
    EXPECT_EQ(chart.getLegend().pointItemCount(), 3);
}

// A value that is no number, or infinite, has no place on an axis: such a point is dropped as a
// point for a missing series is (answer 0, no legend entry), and what the chart holds and shows
// stays as it was. Values a double reaches but whose span it does not leave the fitted range as
// it was, and the paint ends.
TEST_F(ChartLayout, PointsWithoutAFiniteValueAreDroppedAndTheRangeStaysFinite)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    create(CRect(0, 0, 400, 300));
    chart.setChartType(CHART_LINES);
    chart.getDataSeries().addDataSeries(L"a", RGB(200, 0, 0), 1, 0);
    addPoints(chart, 3);
    // Index 0 holds X and index 1 holds Y, picked by axis == AXIS_Y. These fitted ranges are the
    // reference for the second fit after the bad points.
    double fittedMin[2] = {0, 0}, fittedMax[2] = {0, 0};
    for (const AXIS axis : {AXIS_X, AXIS_Y}) {
        chart._setAxisStyle(chart.getScale().getStyle(axis) | axis | 0x100);
        chart.getScale().getAxisScale(axis, fittedMin[axis == AXIS_Y], fittedMax[axis == AXIS_Y]);
    }
    struct Case { const char* name; double x, y; };
    const Case cases[] = {
        {"y NaN", 4, nan}, {"x NaN", nan, 4}, {"y infinite", 4, inf}, {"y minus infinite", 4, -inf},
        {"x infinite", inf, 4}, {"both", -inf, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataPoint p(c.x, c.y, RGB(0, 0, 200), L"bad");
        EXPECT_EQ(chart.addDataPoint(&p, 0), 0);
        EXPECT_EQ(chart.getDataSeries().getDataSeries(0)->count(), 3);
        EXPECT_EQ(chart.getLegend().pointItemCount(), 3);
        // The container is also asked directly, past the control, since it has to refuse such a
        // point by itself.
        EXPECT_EQ(chart.getDataSeries().addPoint(p, 0), 0);
        EXPECT_EQ(chart.getDataSeries().getDataSeries(0)->count(), 3);
        EXPECT_DOUBLE_EQ(chart.getDataSeries().m_maxY, 30);
        EXPECT_DOUBLE_EQ(chart.getDataSeries().m_maxX, 3);
    }
    double min = 0, max = 0;
    for (const AXIS axis : {AXIS_X, AXIS_Y}) {
        chart._setAxisStyle(chart.getScale().getStyle(axis) | axis | 0x100);
        chart.getScale().getAxisScale(axis, min, max);
        EXPECT_DOUBLE_EQ(min, fittedMin[axis == AXIS_Y]);
        EXPECT_DOUBLE_EQ(max, fittedMax[axis == AXIS_Y]);
    }
    chart.refresh(TRUE);
    mfcPaintPendingWindows();

    // Far ends a double still holds: the fitted range keeps finite ends and the paint ends.
    for (const double far : {1e308, -1e308}) {
        // Both points are finite, but the distance between them is more than a double holds. That
        // is why max - min is checked below and not just the two ends.
        CDataPoint p(4, far);
        EXPECT_EQ(chart.addDataPoint(&p, 0), 0);
    }
    for (const AXIS axis : {AXIS_X, AXIS_Y}) {
        chart._setAxisStyle(chart.getScale().getStyle(axis) | axis | 0x100);
        chart.getScale().getAxisScale(axis, min, max);
        EXPECT_TRUE(std::isfinite(min) && std::isfinite(max) && std::isfinite(max - min) && min < max) << min << " " << max;
    }
    chart.refresh(TRUE);
    mfcPaintPendingWindows();
}

TEST_F(ChartLayout, TimeChartMovesItsWindow)
{
    create(CRect(0, 0, 500, 300));
    chart.setChartType(CHART_TIME_LINES_16);
    chart.getDataSeries().addDataSeries(L"Vorlauf", RGB(200, 0, 0), 1, 0);
    CDataSeries* series = chart.getDataSeries().getDataSeries(0);
    ASSERT_EQ(series->count(), 16);
    const double newest = series->point(15)->m_x;
    CDataPoint p(newest + 1, 35);
    EXPECT_EQ(chart.addDataPoint(&p, 0), 0);  // 17 points now
    EXPECT_EQ(series->count(), 17);
    CDataPoint q(newest + 2, 36);
    EXPECT_EQ(chart.addDataPoint(&q, 0), 1);  // the oldest went
    EXPECT_EQ(series->count(), 17);
    EXPECT_EQ(chart.getScale().getWindowMoved(), 1);
    EXPECT_EQ(chart.getLegend().pointItemCount(), 0);  // time charts add no point entries
    // The initial X word carries no selector bit; a word for X needs it.
    chart._setAxisStyle(chart.getScale().getStyle(AXIS_X) | AXIS_X | 0x100);
    double min = 0, max = 0;
    chart.getScale().getAxisScale(AXIS_X, min, max);
    // Dropping the oldest point moved every remaining point one second back.
    EXPECT_DOUBLE_EQ(series->point(15)->m_x, newest);
    // Dropping the oldest point moved the older ones back, while q kept its x. The points now run
    // from newest - 15 to newest + 2, a span of 17 with a gap of two seconds at the end.
    EXPECT_DOUBLE_EQ(max - min, 17);
    EXPECT_DOUBLE_EQ(chart.getScale().getStep(AXIS_X, true), 10);
    // A paint of the time chart runs without the popup.
    mfcPaintPendingWindows();
    CPoint pixel = pixelOf(newest + 1, 35);
    chart.getChartWindow().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pixel.x, pixel.y));
    EXPECT_EQ(host.count(kChartMsgPointHover), 0);
    EXPECT_EQ(chart.getChartWindow().hitTest(pixel), nullptr);
}

}  // namespace
