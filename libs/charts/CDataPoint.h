// CDataPoint: one value of a chart series as the host builds it; the series keep copies.
#pragma once

#include "ChartTypes.h"
#include "CString.h"

class CDataPoint {
public:
    CDataPoint() = default;
    CDataPoint(double x, double y, COLORREF color = 0, const CString& label = CString())
        : m_x(x), m_y(y), m_color(color), m_label(label)
    {
    }
    CDataPoint(const CDataPoint&) = default;
    CDataPoint& operator=(const CDataPoint&) = default;
    virtual ~CDataPoint() = default;

    double m_x = 0;
    double m_y = 0;
    COLORREF m_color = 0;   // bar, pie slice and legend entry
    CString m_label;        // legend text and bar caption
    int m_id = -1;          // set when stored
    int m_series = 0;       // index of the series it was added to
    HICON m_icon = nullptr; // drawn at the point when set
    RECT m_hitRect;         // set by hit testing; anchor of the popup
};
