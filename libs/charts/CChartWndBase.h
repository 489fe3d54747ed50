// CChartWndBase: the base of every child window of the chart control; holds the window's
// font and colours and passes mouse messages up to the parent.
#pragma once

#include "ChartTypes.h"
#include "CWnd.h"

class CMemDC;

class CChartWndBase : public CWnd {
public:
    CChartWndBase();
    ~CChartWndBase() override;

    virtual void setExternalDC(CMemDC* dc);
    virtual void setRect(const RECT& rect);
    // Builds the window font: size in points (taken as an 8-bit value), style bits 0x1 bold,
    // 0x2 italic, 0x4 underlined. Answers 0 and keeps the old font when it cannot be made.
    virtual int setFont(int size, const CString& faceName, unsigned char style);
    virtual COLORREF setTextColor(COLORREF color);
    virtual COLORREF getTextColor();
    virtual COLORREF setBkColor(COLORREF color);
    virtual COLORREF getBkColor();
    virtual void draw(CMemDC* dc);
    virtual CFont* getFont();
    virtual int getTextHeight();
    virtual unsigned char getFontSize();
    virtual CString getFontName();

    // The point font the windows of the chart use, with an optional turn in tenths of a degree.
    static bool buildPointFont(CFont& font, CWnd* window, int size, const CString& faceName, unsigned char style,
                               LONG escapement = 0);

protected:
    // Sends a mouse message on to the parent with the point in the parent's client coordinates.
    LRESULT forwardToParent(UINT message, UINT flags, CPoint point);

    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    RECT m_rect;
    COLORREF m_bkColor = 0;
    COLORREF m_textColor = 0;
    CFont* m_font = nullptr;
    unsigned char m_fontSize = 0;
    CString m_fontName;
    unsigned char m_fontStyle = 0;
    CMemDC* m_paintDC = nullptr;
    CMemDC* m_externalDC = nullptr;
};
