/*
 * Routes the chart's notifications and two mouse messages to ChartHost's recording handlers.
 */
#include "ChartHost.h"

BEGIN_MESSAGE_MAP(ChartHost, CWnd)
    ON_MESSAGE(kChartMsgPointHover, OnHover)
    ON_MESSAGE(kChartMsgPointDoubleClick, OnDoubleClickPoint)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()
