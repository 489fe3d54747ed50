/*
 * Paints a legend marker: background, optional line, then a shape filled with one colour and
 * outlined with another. The shape sits in a square as large as the shorter side allows.
 * Coordinates count from (0, 0), so the area passed to draw is expected to start there.
 */
#include "CShape.h"

#include "CMemDC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CShape, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CShape::CShape() : m_bkColor(GetSysColor(COLOR_BTNFACE))
{
}

void CShape::draw(CMemDC* dc, const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int a = std::min(width, height);
    // Centres the square across a wide area: 30 by 10 gives a = 10 and b = 10, so the marker spans
    // x = 10 to 19. In a tall area b is 0 and the marker stays at the top.
    const int b = a < width ? (width - a) / 2 : 0;
    dc->fillRect(area, m_bkColor);
    if (m_lineStyle != 5 && m_lineStyle >= 6 && m_lineStyle <= 10) {
        // Styles 6 to 10 are the solid, dashed, dotted, dash-dot and dash-dot-dot pens.
        CPen pen(m_lineStyle - 6, 1, m_penColor);
        CPen* old = dc->SelectObject(&pen);
        // The line runs the full width and is drawn first, so the filled shape covers its middle.
        dc->moveTo(0, height / 2);
        dc->lineTo(width - 1, height / 2);
        dc->SelectObject(old);
    }
    CPen pen(PS_SOLID, 1, m_penColor);
    CBrush brush(m_fillColor);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    switch (m_kind) {
    case 0: {
        const POINT square[] = {{b, 0}, {b, a - 1}, {a + b - 1, a - 1}, {a + b - 1, 0}};
        dc->polygon(square, 4);
        break;
    }
    case 1: dc->ellipse(b, 0, a + b, a); break;
    case 2: {
        const POINT triangle[] = {{b + a / 2 - 1, 0}, {b, a - 1}, {a + b - 2, a - 1}};
        dc->polygon(triangle, 3);
        break;
    }
    case 3: {
        const POINT diamond[] = {{b + a / 2 - 1, 1}, {b, a / 2}, {b + a / 2 - 1, a - 1}, {a + b - 2, a / 2}};
        dc->polygon(diamond, 4);
        break;
    }
    case 4: {
        // The arms are cut at thirds: a = 10 gives t = 3 and e = 9, with corners at 0, 3, 6 and 9.
        const int t = (a - 1) / 3;
        const int e = a - 1;
        const POINT plus[] = {{b + t, 0},     {b + 2 * t, 0},     {b + 2 * t, t}, {b + e, t},
                              {b + e, 2 * t}, {b + 2 * t, 2 * t}, {b + 2 * t, e}, {b + t, e},
                              {b + t, 2 * t}, {b, 2 * t},         {b, t},         {b + t, t}};
        dc->polygon(plus, 12);
        break;
    }
    // Any other kind leaves just the background and the line.
    default: break;
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CShape::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CBitmap bitmap;
    CMemDC surface(&paint, &client, &bitmap);
    draw(&surface, client);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &surface, 0, 0, SRCCOPY);
}

BOOL CShape::OnEraseBkgnd(CDC*)
{
    // Reports the background as done. OnPaint covers the whole client area, and erasing first
    // would only flicker.
    return TRUE;
}
