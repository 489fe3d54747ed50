/*
 * Paints a band with up to three texts, at the left, centre and right, on one background. OnPaint
 * draws through an off-screen surface unless an external one is set, in which case it only
 * validates the window.
 */
#include "CTitleWnd.h"

#include "CMemDC.h"

BEGIN_MESSAGE_MAP(CTitleWnd, CChartWndBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CTitleWnd::CTitleWnd() = default;

void CTitleWnd::draw(CMemDC* dc)
{
    if (!dc)
        return;
    CRect client;
    GetClientRect(&client);
    // Drawing also brings m_rect up to date with the present client area.
    m_rect = client;
    dc->fillRect(client, m_bkColor);
    HGDIOBJ oldFont = nullptr;
    if (m_font && m_font->GetSafeHandle())
        oldFont = ::SelectObject(dc->m_hDC, m_font->m_hObject);
    dc->SetTextColor(m_textColor);
    const int width = client.Width();
    const int height = client.Height();
    auto place = [&](const CString& text, int which) {
        if (text.IsEmpty())
            return;
        CRect r(0, 0, 0, 0);
        // Measured with the font selected above, as the position depends on the text size.
        dc->drawText(text, &r, DT_CALCRECT | DT_SINGLELINE);
        const int w = r.Width();
        const int h = r.Height();
        const int x = which == 0 ? 5 : (which == 1 ? (width - w) / 2 : width - w - 5);
        // Centres the text vertically: height 40 and h = 16 give (40 - 16 - 10) / 2 + 5 = 12,
        // which leaves 12 below as well.
        CRect at(x, (height - h - 10) / 2 + 5, x + w, (height - h - 10) / 2 + 5 + h);
        dc->drawText(text, &at, DT_SINGLELINE | DT_CENTER);
    };
    place(m_leftText, 0);
    place(m_centerText, 1);
    place(m_rightText, 2);
    if (oldFont)
        ::SelectObject(dc->m_hDC, oldFont);
}

void CTitleWnd::OnPaint()
{
    CPaintDC paint(this);
    if (m_externalDC)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CBitmap bitmap;
    CMemDC surface(&paint, &client, &bitmap);
    draw(&surface);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &surface, 0, 0, SRCCOPY);
}
