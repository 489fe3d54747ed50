// CChartCtrl: the chart control a host places in its window: lays out title, footer, legend
// and plot, maps chart types onto the plot and its scale, passes fonts and colours to its
// children, forwards mouse events on the chart to the host and exports the chart as a bitmap.
#pragma once

#include "CChartWnd.h"
#include "CLegendWnd.h"
#include "CTitleWnd.h"

#include <vector>

class CChartCtrl : public CWnd {
public:
    enum enFontFor {
        FONT_TITLE = 1,
        FONT_FOOTER = 2,
        FONT_AXIS_X = 3,
        FONT_AXIS_Y = 4,
        FONT_AXIS_NUMBERS = 5,
        FONT_LEGEND = 6,
        FONT_ALL = 0,
    };

    CChartCtrl();
    ~CChartCtrl() override;

    virtual void updateAllWindows();
    virtual void refresh(BOOL erase);

    void setChartType(CHART_TYPE type);
    void setHeaderText(CHART_WINDOW_POSITION position, const CString& text);
    void setFont(int size, wchar_t* faceName, unsigned char style, enFontFor target);
    void setWindowColor(unsigned long color);
    void setAxisScale(AXIS axis, double min, double max);
    int addDataPoint(CDataPoint* point, int series);
    // Writes the chart as a Windows bitmap at the display's depth: 1 when written, 0 when the
    // image cannot be converted or the file cannot be written (no partial file is left).
    int exportBMPToFile(CString* path);

    // Accessors through which the host reaches the parts of the chart.
    C2DScale& getScale() { return m_chartWnd.scale(); }
    CDataSeriesArray& getDataSeries() { return m_chartWnd.data(); }
    CLegendWnd& getLegend() { return m_legendWnd; }
    CChartWnd& getChartWindow() { return m_chartWnd; }
    CTitleWnd& getTitleWindow() { return m_titleWnd; }
    CTitleWnd& getFooterWindow() { return m_footerWnd; }
    int getChartType() const { return m_chartType; }
    const RECT& titleRect() const { return m_titleRect; }
    const RECT& footerRect() const { return m_footerRect; }
    const RECT& legendRect() const { return m_legendRect; }
    const RECT& chartRect() const { return m_chartRect; }

    // Public settings, read at the next layout.
    int m_showTitle = 1;
    int m_showFooter = 1;
    int m_showLegend = 1;
    CHART_WINDOW_POSITION m_legendPosition = CHART_POSITION_BOTTOM;

    void _setAxisStyle(unsigned long style);
    void _recalculateAllWindows(CRect* area);

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    LRESULT OnPointHover(WPARAM wParam, LPARAM lParam);
    LRESULT OnPointDoubleClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnRotated(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int exportBitmap(CString* path);
    void forwardToHost(UINT message, UINT flags, CPoint point);
    void copyShift(unsigned long axis);

    CTitleWnd m_titleWnd;
    CTitleWnd m_footerWnd;
    CLegendWnd m_legendWnd;
    CChartWnd m_chartWnd;
    RECT m_titleRect;
    RECT m_footerRect;
    RECT m_legendRect;
    RECT m_chartRect;
    int m_chartType = 0;
    // The export's off-screen bitmaps and converted image, kept for the next export: fresh
    // multi-megabyte buffers on every export cost more than drawing the chart.
    CBitmap m_exportImage;
    CBitmap m_exportParts[4];
    std::vector<unsigned char> m_exportDib;
};
