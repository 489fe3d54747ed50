/*
 * Sends mouse messages straight to the plot window and checks what the host receives, what the
 * popup shows and how the view turns. build lays out and paints a chart first, because the tests
 * take their target pixels from that layout, through pixelOf or barGeometry. SendMessage returns
 * only after the message is handled, so each result can be read at once from the host's list or
 * the chart.
 */
#include "ChartHost.h"

namespace {

class ChartMouse : public ChartFixture {
protected:
    // A chart at (10, 20) in the host with one series of three points at x 1, 2, 3.
    void build(CHART_TYPE type, int seriesCount = 1)
    {
        create(CRect(10, 20, 510, 420));
        chart.setChartType(type);
        for (int s = 0; s < seriesCount; ++s)
            chart.getDataSeries().addDataSeries(L"s", RGB(0, 0, 200), 1, 0);
        for (int s = 0; s < seriesCount; ++s)
            for (int i = 1; i <= 3; ++i) {
                // Series 0 gets 10, 20 and 30, series 1 gets 11, 21 and 31: all inside the scale
                // from 0 to 40, and different, so a hit can be told by its value.
                CDataPoint p(i, 10.0 * i + s, RGB(200, 0, 0));
                p.m_label.Format(L"P%d", i);
                chart.addDataPoint(&p, s);
            }
        chart.setAxisScale(AXIS_X, 0, 4);
        chart.setAxisScale(AXIS_Y, 0, 40);
        chart.refresh(TRUE);
        mfcPaintPendingWindows();
    }
    CChartWnd& plot() { return chart.getChartWindow(); }
    // The point is in the plot window's client coordinates, the same that pixelOf returns.
    LRESULT send(UINT message, UINT flags, CPoint p) { return plot().SendMessage(message, flags, MAKELPARAM(p.x, p.y)); }
    // Searches from the newest message back and gives null when none matches. The result points to
    // the sender's point, so it must be read while the chart still holds it.
    const CDataPoint* lastPoint(UINT message) const
    {
        for (auto it = host.received.rbegin(); it != host.received.rend(); ++it)
            if (it->message == message)
                return reinterpret_cast<const CDataPoint*>(it->wParam);
        return nullptr;
    }
    // A point in the plot window as the host sees it.
    CPoint inHost(CPoint p)
    {
        plot().ClientToScreen(&p);
        host.ScreenToClient(&p);
        return p;
    }
};

TEST_F(ChartMouse, DoubleClickOnAPointOfALineChartReachesTheHost)
{
    build(CHART_LINES);
    const CPoint onPoint = pixelOf(2, 20);
    // 4 pixels off in both directions is still inside the hit square, which reaches 5 pixels from
    // the point.
    send(WM_LBUTTONDBLCLK, 0, onPoint + CPoint(4, -4));
    ASSERT_EQ(host.count(kChartMsgPointDoubleClick), 1);
    EXPECT_DOUBLE_EQ(lastPoint(kChartMsgPointDoubleClick)->m_y, 20);
    EXPECT_EQ(CRect(lastPoint(kChartMsgPointDoubleClick)->m_hitRect),
              CRect(onPoint.x - 5, onPoint.y - 5, onPoint.x + 5, onPoint.y + 5));

    // Beside every point: a plain double click in the host's coordinates.
    const CPoint beside = onPoint + CPoint(0, 40);
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, beside);
    ASSERT_EQ(host.count(WM_LBUTTONDBLCLK), 1);
    const LPARAM l = host.received.back().lParam;
    EXPECT_EQ(CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)), inHost(beside));
    EXPECT_EQ(host.received.back().wParam, static_cast<WPARAM>(MK_LBUTTON));

    // A right click anywhere is passed on as well.
    send(WM_RBUTTONDOWN, 0, CPoint(3, 3));
    EXPECT_EQ(host.count(WM_RBUTTONDOWN), 1);
}

TEST_F(ChartMouse, BarsAreHitOnTheirFaces)
{
    build(CHART_BARS, 2);
    CChartWnd& window = plot();
    RECT area = window.plotArea();
    C2DScale& scale = chart.getScale();
    scale.setPlotRect(&area);
    const CDataPoint* second = chart.getDataSeries().getDataSeries(1)->point(2);
    // The arguments after the point are its index 2, series 1 of 2 series, and 3 points.
    const BarGeometry bar = CDataSeriesArray::barGeometry(scale, area, *second, 2, 1, 2, 3, chart.getDataSeries().m_offsetY);
    scale.setPlotRect(nullptr);
    // A bar without width would have no face to click on.
    ASSERT_GT(bar.width, 0);
    send(WM_LBUTTONDBLCLK, 0, CPoint((bar.left + bar.right) / 2, (bar.top + bar.base) / 2));
    ASSERT_EQ(host.count(kChartMsgPointDoubleClick), 1);
    // Compares addresses: the host must get the chart's own point, not a copy.
    EXPECT_EQ(lastPoint(kChartMsgPointDoubleClick), second);
    // Right of the bar and above its top, so the click counts as a plain one.
    send(WM_LBUTTONDBLCLK, 0, CPoint(bar.right + 40, bar.top - 40));
    EXPECT_EQ(host.count(WM_LBUTTONDBLCLK), 1);
}

TEST_F(ChartMouse, PiesHaveNoPointRegions)
{
    build(CHART_PIE);
    const RECT& area = plot().plotArea();
    // The middle of the plot, where a pie would be hit if it had regions.
    send(WM_LBUTTONDBLCLK, 0, CPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2));
    EXPECT_EQ(host.count(kChartMsgPointDoubleClick), 0);
    EXPECT_EQ(host.count(WM_LBUTTONDBLCLK), 1);
}

TEST_F(ChartMouse, PopupShowsTheHostsTextAtThePoint)
{
    build(CHART_LINES);
    host.replacementText = L"Vorlauf 20";
    const CPoint onPoint = pixelOf(2, 20);
    send(WM_MOUSEMOVE, 0, onPoint);
    ASSERT_EQ(host.count(kChartMsgPointHover), 1);
    CPopupWindow& popup = plot().popup();
    EXPECT_TRUE(popup.IsWindowVisible());
    CString text;
    popup.GetWindowText(text);
    EXPECT_EQ(text, L"Vorlauf 20");
    // Default style 0x108: the popup's bottom-right corner on the hit rectangle's.
    CRect popupRect;
    popup.GetWindowRect(&popupRect);
    plot().ScreenToClient(&popupRect);
    // The hit square ends 5 pixels from the point: for a point at (100, 80) the popup's corner is
    // at (105, 85).
    EXPECT_EQ(popupRect.BottomRight(), CPoint(onPoint.x + 5, onPoint.y + 5));

    send(WM_MOUSEMOVE, 0, onPoint + CPoint(1, 1));  // same point: no second message
    EXPECT_EQ(host.count(kChartMsgPointHover), 1);
    send(WM_MOUSEMOVE, 0, onPoint + CPoint(0, 60));  // off every point
    EXPECT_FALSE(popup.IsWindowVisible());
    // Coming back to the same point counts as a new hover, because leaving it has ended the first.
    send(WM_MOUSEMOVE, 0, onPoint);
    EXPECT_EQ(host.count(kChartMsgPointHover), 2);
}

TEST_F(ChartMouse, PopupStaysInsideThePlotWindow)
{
    build(CHART_LINES);
    plot().setStyle(0x112);  // below the point
    chart.setAxisScale(AXIS_Y, 0, 40);
    chart._setAxisStyle(0x20000080);  // Y without numbers
    chart._setAxisStyle(0x10000080);  // X without numbers or ticks: the plot reaches the bottom
    chart.refresh(TRUE);
    mfcPaintPendingWindows();
    // 0.5 on a scale from 0 to 40 lies just above the bottom, so a popup below it has no room.
    const CPoint low = pixelOf(1, 0.5);
    CDataPoint bottom(1, 0.5, RGB(0, 0, 0), L"low");
    // No refresh follows, so the hover has to find the point in the data as it now stands.
    chart.addDataPoint(&bottom, 0);
    send(WM_MOUSEMOVE, 0, low);
    ASSERT_EQ(host.count(kChartMsgPointHover), 1);
    CRect popupRect;
    plot().popup().GetWindowRect(&popupRect);
    plot().ScreenToClient(&popupRect);
    CRect client;
    plot().GetClientRect(&client);
    // The popup is moved up until it ends 10 pixels above the window's bottom edge.
    EXPECT_EQ(popupRect.bottom, client.bottom - 10);
}

TEST_F(ChartMouse, CtrlDragTurnsTheViewExceptForLinesAndFlatPies)
{
    struct Case {
        CHART_TYPE type;
        bool turns;
    };
    const Case cases[] = {{CHART_LINES, false}, {CHART_PIE, false}, {CHART_BARS, true}, {CHART_BARS_3D, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CChartCtrl other;
        // A new chart for each case, so no angle is carried over; its id is free again when the
        // case ends.
        ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 9));
        other.setChartType(c.type);
        CChartWnd& window = other.getChartWindow();
        CRect client;
        window.GetClientRect(&client);
        window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 10));
        EXPECT_EQ(window.rotating() != 0, c.turns);
        window.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(client.Width() / 3, client.Height() / 2));
        if (c.turns) {
            // The angle is the mouse's share of the window times 90 degrees. The pixel is a whole
            // number, so the expectation divides the same way: at a width of 400, x is 133 and the
            // angle 29.925, not 30.
            EXPECT_DOUBLE_EQ(other.getScale().getAngleX(), (client.Width() / 3) * 90.0 / client.Width());
            EXPECT_DOUBLE_EQ(other.getScale().getAngleY(), (client.Height() / 2) * 90.0 / client.Height());
        } else {
            EXPECT_EQ(other.getScale().getAngleX(), 0);
        }
        window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        // Releasing the button ends the turning, even though the control key is no longer
        // reported.
        EXPECT_EQ(window.rotating(), 0);
    }
    // The three-dimensional pie turns its depth and tilt instead.
    CChartCtrl pie;
    ASSERT_TRUE(pie.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 10));
    pie.setChartType(CHART_PIE_3D);
    CChartWnd& window = pie.getChartWindow();
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 10));
    // x 0 gives no depth; y 1000 is far below the 300 pixel high control, and the tilt must stop
    // at 49.5.
    window.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(0, 1000));
    EXPECT_DOUBLE_EQ(pie.getDataSeries().m_pieDepth, 0);
    EXPECT_DOUBLE_EQ(pie.getDataSeries().m_pieTilt, 49.5);
}

}  // namespace

namespace {

// A value far outside a fixed axis range maps hundreds of thousands of pixels away. Its bar or
// area is still hit where it shows, and the hit rectangle (the popup's anchor) stays near the
// plot instead of reaching to where the value would lie; the region was worked out row by row
// down there, for every mouse move.
TEST_F(ChartMouse, ValuesFarOutsideTheRangeAreHitWhereTheyShow)
{
    const struct {
        const char* name;
        CHART_TYPE type;
    } cases[] = {{"bars", CHART_BARS}, {"areas", CHART_AREAS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the case before, so that the count below starts at zero.
        host.received.clear();
        build(c.type);
        // In a plot 300 pixels high, 100000 / 40 * 300 puts this value 750000 pixels above the
        // base line.
        CDataPoint far(2, 1e5, RGB(200, 0, 0));
        chart.addDataPoint(&far, 0);
        chart.setAxisScale(AXIS_X, 0, 4);
        chart.setAxisScale(AXIS_Y, 0, 40);
        chart.refresh(TRUE);
        mfcPaintPendingWindows();
        const RECT area = plot().plotArea();
        // The far value is the fourth one added, and its bar is probed at position 4, not at its x
        // of 2. The area is probed at x 3, close to the base line.
        const CPoint inside = c.type == CHART_BARS ? pixelOf(4, 20) : pixelOf(3, 1);
        send(WM_LBUTTONDBLCLK, 0, inside);
        ASSERT_EQ(host.count(kChartMsgPointDoubleClick), 1);
        const CRect hit(lastPoint(kChartMsgPointDoubleClick)->m_hitRect);
        // 1024 pixels of margin are allowed, little beside the distance at which the value itself
        // would lie.
        EXPECT_GE(hit.top, area.top - 1024);
        EXPECT_LE(hit.bottom, area.bottom + 1024);
        // The next case calls Create on this same chart object, which must not have a window then.
        chart.DestroyWindow();
    }
}

}  // namespace
