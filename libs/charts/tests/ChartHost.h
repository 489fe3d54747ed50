// A host window for the chart control in tests: records what the control sends it.
#pragma once

#include "CChartCtrl.h"
#include "CLegendText.h"

#include <gtest/gtest.h>

#include <vector>

// The handlers append to one list in order of arrival; a test that uses the host for several
// charts has to clear it itself.
class ChartHost : public CWnd {
public:
    // Parameters are kept raw. Where they carry pointers, these can be followed only as long as
    // the sender's objects live.
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Received> received;
    // While this is empty, a hover leaves the control's own popup text alone.
    CString replacementText;

    int count(UINT message) const
    {
        int n = 0;
        for (const Received& r : received)
            n += r.message == message ? 1 : 0;
        return n;
    }

protected:
    LRESULT OnHover(WPARAM wParam, LPARAM lParam)
    {
        received.push_back({kChartMsgPointHover, wParam, lParam});
        // The answer travels back through the sender's structure behind lParam, not through the
        // return value.
        if (!replacementText.IsEmpty())
            reinterpret_cast<CHART_POPUP_TEXT*>(lParam)->text = replacementText;
        return 0;
    }
    LRESULT OnDoubleClickPoint(WPARAM wParam, LPARAM lParam)
    {
        received.push_back({kChartMsgPointDoubleClick, wParam, lParam});
        return 0;
    }
    void OnLButtonDblClk(UINT flags, CPoint p) { received.push_back({WM_LBUTTONDBLCLK, flags, MAKELPARAM(p.x, p.y)}); }
    void OnRButtonDown(UINT flags, CPoint p) { received.push_back({WM_RBUTTONDOWN, flags, MAKELPARAM(p.x, p.y)}); }
    DECLARE_MESSAGE_MAP()
};

// A host at the screen's origin with a chart control inside it.
class ChartFixture : public testing::Test {
protected:
    ChartHost host;
    CChartCtrl chart;

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0));
    }
    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void create(const CRect& rect) { ASSERT_TRUE(chart.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, &host, 7)); }
    // Where a value lands in the plot window after the last paint.
    CPoint pixelOf(double x, double y)
    {
        C2DScale& scale = chart.getScale();
        RECT area = chart.getChartWindow().plotArea();
        // The scale points at the local rectangle until it is cleared below; the data series'
        // offsets are added because the scale maps shifted values.
        scale.setPlotRect(&area);
        const CPoint p(scale.mapX(x + chart.getDataSeries().m_offsetX), scale.mapY(y + chart.getDataSeries().m_offsetY));
        scale.setPlotRect(nullptr);
        return p;
    }
    // Goes by way of screen coordinates, so the window need not be a direct child of parent.
    CRect windowRectIn(CWnd& window, CWnd& parent)
    {
        CRect r;
        window.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    }
};
