/*
 * Paints the window text centred on the background colour, then a raised frame: black outside at
 * the right and bottom, a darker shade inside it, white at the left and top. Pens and font are
 * selected out again before the function ends.
 */
#include "CPopupWindow.h"

BEGIN_MESSAGE_MAP(CPopupWindow, CChartWndBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPopupWindow::CPopupWindow() = default;

void CPopupWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_bkColor);
    const COLORREF oldText = dc.SetTextColor(m_textColor);
    CFont* oldFont = (m_font && m_font->GetSafeHandle()) ? dc.SelectObject(m_font) : nullptr;
    CString text;
    GetWindowText(text);
    CRect textRect(r.left, r.top + 1, r.right, r.bottom);
    dc.DrawText(text, &textRect, DT_CENTER);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen shadow(PS_SOLID, 1, chart_colors::darken(m_bkColor));
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&black);
    dc.MoveTo(r.left, r.bottom - 1);
    dc.LineTo(r.right - 1, r.bottom - 1);
    // LineTo leaves out its end pixel, so the target r.top - 1 is needed to colour row r.top. In a
    // 100 by 20 window black takes x = 99 and y = 19.
    dc.LineTo(r.right - 1, r.top - 1);
    dc.SelectObject(&shadow);
    dc.MoveTo(r.right - 2, r.top + 1);
    dc.LineTo(r.right - 2, r.bottom - 2);
    dc.LineTo(r.left, r.bottom - 2);
    dc.SelectObject(&white);
    dc.MoveTo(r.left + 1, r.bottom - 3);
    dc.LineTo(r.left + 1, r.top + 1);
    dc.LineTo(r.right - 2, r.top + 1);
    dc.SelectObject(oldPen);
    if (oldFont)
        dc.SelectObject(oldFont);
    dc.SetTextColor(oldText);
}
