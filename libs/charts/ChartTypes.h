// Enumerations, message numbers and colour rules shared by the chart control's classes.
#pragma once

#include "CRect.h"

enum AXIS : unsigned long {
    AXIS_X = 0x10000000,
    AXIS_Y = 0x20000000,
};

// Selects the chart-wide style word in the style operations.
constexpr unsigned long kChartStyleSelector = 0x80000000;

enum CHART_WINDOW_POSITION {
    CHART_POSITION_TOP = 0,
    CHART_POSITION_BOTTOM = 1,
    CHART_POSITION_LEFT = 2,
    CHART_POSITION_CENTER = 3,
    CHART_POSITION_RIGHT = 4,
};

// The value passed to CChartCtrl::setChartType; the time types name their moving window.
enum CHART_TYPE {
    CHART_LINES = 1,
    CHART_BARS = 2,
    CHART_BARS_3D = 3,
    CHART_POINTS = 4,
    CHART_POINTS_JOINED = 5,
    CHART_PIE = 6,
    CHART_PIE_3D = 7,
    CHART_AREAS = 8,
    CHART_TIME_LINES_16 = 16,
    CHART_TIME_AREAS_16 = 17,
    CHART_TIME_LINES_30 = 31,
    CHART_TIME_AREAS_30 = 32,
    CHART_TIME_LINES_60 = 61,
    CHART_TIME_AREAS_60 = 62,
    CHART_TIME_LINES_120 = 121,
    CHART_TIME_AREAS_120 = 122,
    CHART_TIME_LINES_300 = 301,
    CHART_TIME_AREAS_300 = 302,
    CHART_TIME_LINES_600 = 601,
    CHART_TIME_AREAS_600 = 602,
    CHART_TIME_LINES = 256,
    CHART_TIME_AREAS = 512,
};

// Messages between the chart's windows and to the host.
constexpr UINT kChartMsgPointHover = 2034;        // wParam CDataPoint*, lParam CHART_POPUP_TEXT*
constexpr UINT kChartMsgPointDoubleClick = 2035;  // wParam CDataPoint*, lParam 0
constexpr UINT kChartMsgRotated = 3024;           // plot window to control after a rotation drag

// Child window ids.
constexpr UINT kChartWndId = 101;
constexpr UINT kTitleWndId = 102;
constexpr UINT kFooterWndId = 103;
constexpr UINT kLegendWndId = 104;
constexpr UINT kPopupWndId = 111;
constexpr UINT kLegendMarkerId = 1010;

namespace chart_colors {

// Each of red, green and blue lowered by 30, not below 0.
inline COLORREF darken(COLORREF c)
{
    auto down = [](int v) { return v > 30 ? v - 30 : 0; };
    return RGB(down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c)));
}

// Each channel halved.
inline COLORREF halve(COLORREF c)
{
    return (c >> 1) & 0x7F7F7F;
}

}  // namespace chart_colors

// Series the legend must know the type of a chart for: the time charts.
inline bool isTimeChartType(int type)
{
    return type == CHART_TIME_LINES || type == CHART_TIME_AREAS;
}
