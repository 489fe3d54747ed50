// CShape: the coloured marker of a legend entry (square, circle, triangle, diamond or plus
// sign, with an optional line through it).
#pragma once

#include "ChartTypes.h"
#include "CWnd.h"

class CMemDC;

class CShape : public CWnd {
public:
    CShape();

    // Draws the marker into a surface of the given size.
    void draw(CMemDC* dc, const RECT& area);

    COLORREF m_fillColor = 0;
    COLORREF m_penColor = 0;
    COLORREF m_bkColor;
    unsigned char m_kind = 0;       // 0 square, 1 circle, 2 triangle, 3 diamond, 4 plus sign
    unsigned char m_lineStyle = 5;  // 5 no line, 6 solid, 7 dashed, 8 dotted, 9 dash-dot, 10 dash-dot-dot

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};
