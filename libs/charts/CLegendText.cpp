/*
 * Shows one legend entry, a square marker followed by a line of text, as a small child window or
 * on a surface supplied from outside. The setters keep the entry's own values and hand them on to
 * the marker and the base class. draw() measures the text, fits rectangle and window to it and
 * paints both parts; OnPaint calls it through an off-screen bitmap. Since OnPaint takes its area
 * from m_textRect, measure() or draw() must have run before anything appears.
 */
#include "CLegendText.h"

#include "CMemDC.h"

BEGIN_MESSAGE_MAP(CLegendText, CChartWndBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CLegendText::CLegendText() : m_entryBkColor(GetSysColor(COLOR_BTNFACE))
{
}

CLegendText::~CLegendText()
{
    // The window goes first, while the object is still complete and its font still exists.
    if (GetSafeHwnd())
        DestroyWindow();
    delete m_entryFont;
}

// Refuses the general form of creation; createItem gets past this override by naming CWnd::Create
// explicitly.
BOOL CLegendText::Create(LPCTSTR, LPCTSTR, DWORD, const RECT&, CWnd*, UINT, void*)
{
    return FALSE;
}

BOOL CLegendText::createItem(const CString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    m_text = text;
    if (!CWnd::Create(L"STATIC", L"", style, rect, parent, id))
        return FALSE;
    // The marker starts empty and gets its size in draw(). Its failure does not fail the entry, as
    // draw() checks for the marker's window before moving it.
    m_marker.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kLegendMarkerId);
    return TRUE;
}

int CLegendText::setFont(int size, const CString& faceName, unsigned char style)
{
    if (!m_entryFont)
        m_entryFont = new CFont;
    if (!buildPointFont(*m_entryFont, this, size, faceName, style))
        return 0;
    m_fontSize = static_cast<unsigned char>(size);
    m_fontName = faceName;
    m_fontStyle = style;
    return 1;
}

COLORREF CLegendText::setBkColor(COLORREF color)
{
    const COLORREF old = m_entryBkColor;
    m_entryBkColor = color;
    m_marker.m_bkColor = color;
    CChartWndBase::setBkColor(color);
    return old;
}

COLORREF CLegendText::setTextColor(COLORREF color)
{
    const COLORREF old = m_entryTextColor;
    m_entryTextColor = color;
    // This also recolours the marker's outline, so a different outline needs setMarkerPenColor
    // afterwards.
    m_marker.m_penColor = color;
    CChartWndBase::setTextColor(color);
    return old;
}

COLORREF CLegendText::setMarkerColor(COLORREF color)
{
    const COLORREF old = m_markerColor;
    m_markerColor = color;
    m_marker.m_fillColor = color;
    return old;
}

COLORREF CLegendText::setMarkerPenColor(COLORREF color)
{
    const COLORREF old = m_markerPenColor;
    m_markerPenColor = color;
    m_marker.m_penColor = color;
    return old;
}

void CLegendText::setExternalDC(CMemDC* dc)
{
    CChartWndBase::setExternalDC(dc);
    m_entrySurface = dc;
}

int CLegendText::gap(int height) const
{
    return m_externalDC ? height / 4 : 5;
}

void CLegendText::measure(const CString& text)
{
    // Without a window this is the DC of the whole screen, so measuring works before createItem.
    CClientDC window(GetSafeHwnd() ? this : nullptr);
    CDC* dc = m_entrySurface ? static_cast<CDC*>(m_entrySurface) : &window;
    HGDIOBJ old = nullptr;
    if (!m_entrySurface && m_entryFont && m_entryFont->GetSafeHandle())
        old = ::SelectObject(dc->m_hDC, m_entryFont->m_hObject);
    CRect r(m_textRect.left, m_textRect.top, m_textRect.left, m_textRect.top);
    dc->DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE);
    // Adds the marker, half the text height wide, and the gap, as draw() does: text 50 by 16 with
    // a gap of 5 gives 50 + 8 + 5 = 63.
    r.right += r.Height() / 2 + gap(r.Height());
    m_textRect = r;
    if (old)
        ::SelectObject(dc->m_hDC, old);
}

void CLegendText::draw(CMemDC* dc)
{
    if (!dc)
        return;
    dc->SetTextColor(m_entryTextColor);
    dc->SetBkColor(m_entryBkColor);
    HGDIOBJ oldFont = nullptr;
    if (!m_externalDC && m_entryFont && m_entryFont->GetSafeHandle())
        oldFont = ::SelectObject(dc->m_hDC, m_entryFont->m_hObject);
    CRect measured(0, 0, 0, 0);
    dc->DrawText(m_text, &measured, DT_CALCRECT | DT_SINGLELINE);
    const int textWidth = measured.Width();
    const int h = measured.Height();
    const int a = h / 2;
    const int b = gap(h);
    m_textRect = CRect(0, 0, textWidth + b + a, h);
    dc->fillRect(m_textRect, m_entryBkColor);
    if (GetSafeHwnd()) {
        CRect window;
        GetWindowRect(&window);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&window);
        // MoveWindow expects parent coordinates, hence the conversion. FALSE suppresses a repaint,
        // since this can run inside OnPaint.
        MoveWindow(window.left, window.top, textWidth + b + a, h, FALSE);
    }
    // Centres the marker vertically: for h = 16 it is 8 wide and covers rows 4 to 11.
    const CRect markerRect(0, (h - a) / 2, a, (h - a) / 2 + a);
    if (a > 0) {
        if (m_marker.GetSafeHwnd())
            m_marker.MoveWindow(&markerRect, FALSE);
        CBitmap bitmap;
        const CRect markerArea(0, 0, a, a);
        CMemDC surface(dc, &markerArea, &bitmap);
        m_marker.draw(&surface, markerArea);
        dc->bitBlt(markerRect, &surface, CPoint(0, 0), SRCCOPY);
    }
    CRect textArea(a + b, 0, m_textRect.right, h);
    dc->drawText(m_text, &textArea, DT_VCENTER | DT_SINGLELINE);
    m_textRect.left = 0;  // the entry covers its marker
    if (oldFont)
        ::SelectObject(dc->m_hDC, oldFont);
}

void CLegendText::OnPaint()
{
    // Must come before the early returns: it validates the window, and without that WM_PAINT would
    // keep arriving.
    CPaintDC paint(this);
    if (m_externalDC)
        return;
    CRect area(m_textRect);
    area.OffsetRect(-area.left, -area.top);
    if (area.IsRectEmpty())
        return;
    CBitmap bitmap;
    CMemDC surface(&paint, &area, &bitmap);
    draw(&surface);
    paint.BitBlt(0, 0, area.Width(), area.Height(), &surface, 0, 0, SRCCOPY);
}
