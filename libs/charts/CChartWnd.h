// CChartWnd: the plot window; owns the scale and the series, paints them double-buffered,
// keeps copies of its image, shows a popup for the point under the mouse, reports double
// clicks on points and turns the three-dimensional view on Ctrl-drag.
#pragma once

#include "C2DScale.h"
#include "CChartWndBase.h"
#include "CDataSeriesArray.h"
#include "CPopupWindow.h"

class CChartWnd : public CChartWndBase {
public:
    CChartWnd();
    ~CChartWnd() override;

    // The window font, the Y caption font (turned 90 degrees) and the axis-number font.
    int setFont(int size, const CString& faceName, unsigned char style) override;
    int setCaptionFontX(int size, const CString& faceName, unsigned char style);
    int setCaptionFontY(int size, const CString& faceName, unsigned char style);
    int setTickFont(int size, const CString& faceName, unsigned char style);

    void applyChartType(int type);
    CDataPoint* hitTest(CPoint point);
    // The full drawing pass, without the caches (bitmap export).
    void draw(CMemDC* dc) override;

    C2DScale& scale() { return m_scale; }
    CDataSeriesArray& data() { return m_data; }
    CPopupWindow& popup() { return m_popup; }
    int chartType() const { return m_chartType; }
    // Popup alignment and enable (0x100), and the control's frame bits 0x1 and 0x2.
    unsigned long getStyle() const { return m_style; }
    void setStyle(unsigned long style) { m_style = style; }
    void setGridOnTop(int onTop) { m_gridOnTop = onTop; }
    int rotating() const { return m_rotating; }
    int scrollMode() const { return m_scrollMode; }
    const RECT& plotArea() const { return m_plotArea; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void drawPass(CMemDC* dc, RECT& plot, bool forExport);
    void updatePopup(CPoint point);

    CDataSeriesArray m_data;
    C2DScale m_scale;
    CFont* m_yCaptionFont = nullptr;
    CFont* m_tickFont = nullptr;
    int m_rotating = 0;
    unsigned long m_style = 0x108;
    int m_chartType = 1;
    int m_gridOnTop = 0;
    CPopupWindow m_popup;
    CDataPoint* m_lastHover = nullptr;
    CBitmap m_savedImage;
    CBitmap m_cache;
    int m_scrollMode = 0;
    int m_fullRedraw = 0;
    RECT m_plotArea;
};
