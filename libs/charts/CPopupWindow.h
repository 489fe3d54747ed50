// CPopupWindow: the small window that shows a text for the data point under the mouse.
#pragma once

#include "CChartWndBase.h"

class CPopupWindow : public CChartWndBase {
public:
    CPopupWindow();

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// The record sent with the hover message: the host may replace the text.
struct CHART_POPUP_TEXT {
    CString text;
    unsigned char reserved[8] = {};
    RECT popupRect;  // the popup's window rectangle, filled in after the message
    RECT hitRect;    // the point's hit rectangle, plot-window client coordinates
};
