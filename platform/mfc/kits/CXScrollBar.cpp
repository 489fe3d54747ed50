/*
 * Keeps a scroll position inside a range, paints the bar from bitmaps and turns requests into
 * WM_VSCROLL for the parent. A request does not move the thumb: m_position changes only in
 * SetScrollPos and SetScrollRange, so the parent has to answer with one of them.
 */
#include "CXScrollBar.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CXScrollBar, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CXScrollBar::~CXScrollBar()
{
    for (HBITMAP& b : m_bitmaps)
        if (b)
            ::DeleteObject(b);
}

BOOL CXScrollBar::CreateFromStatic(DWORD style, CWnd* parent, UINT placeholderId, UINT id)
{
    CWnd* placeholder = parent ? parent->GetDlgItem(static_cast<int>(placeholderId)) : nullptr;
    if (!placeholder)
        return FALSE;
    // The rectangle must be read before the placeholder is destroyed, and converted because Create
    // expects the parent's client coordinates. With id 0 the bar inherits the placeholder's id.
    RECT r;
    placeholder->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    placeholder->DestroyWindow();
    return Create(L"", style, r, parent, id ? id : placeholderId);
}

void CXScrollBar::SetBitmaps(HBITMAP thumb, HBITMAP upArrow, HBITMAP downArrow, HBITMAP channel, HBITMAP thumbNoColor)
{
    HBITMAP given[5] = {thumb, upArrow, downArrow, channel, thumbNoColor};
    for (int i = 0; i < 5; ++i) {
        if (m_bitmaps[i])
            ::DeleteObject(m_bitmaps[i]);
        m_bitmaps[i] = given[i];
    }
}

void CXScrollBar::SetScrollRange(int minimum, int maximum, BOOL redraw)
{
    m_minimum = minimum;
    // A maximum below the minimum collapses the range, (5, 2) to 5..5, which also keeps the bounds
    // valid for std::clamp.
    m_maximum = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
    if (redraw)
        Invalidate();
}

void CXScrollBar::GetScrollRange(int* minimum, int* maximum) const
{
    if (minimum)
        *minimum = m_minimum;
    if (maximum)
        *maximum = m_maximum;
}

int CXScrollBar::SetScrollPos(int position, BOOL redraw)
{
    const int old = m_position;
    m_position = std::clamp(position, m_minimum, m_maximum);
    if (redraw)
        Invalidate();
    return old;
}

void CXScrollBar::notify(UINT code, int position)
{
    // The position travels in the high word, so only its low 16 bits arrive. SendMessage returns
    // after the parent has handled it.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(m_hWnd));
}

void CXScrollBar::requestLine(bool up)
{
    notify(up ? SB_LINEUP : SB_LINEDOWN, m_position);
}

void CXScrollBar::requestThumbTrack(int position)
{
    notify(SB_THUMBTRACK, std::clamp(position, m_minimum, m_maximum));
}

void CXScrollBar::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    const int width = client.right;
    const int height = client.bottom;
    HDC from = ::CreateCompatibleDC(dc.GetSafeHdc());
    // Answers false when nothing could be drawn, which lets the channel and thumb fall back to a
    // plain fill.
    auto stretch = [&](HBITMAP b, int y, int h) {
        BITMAP info{};
        if (!b || !::GetObjectW(b, sizeof(info), &info) || h <= 0)
            return false;
        HGDIOBJ old = ::SelectObject(from, b);
        ::StretchBlt(dc.GetSafeHdc(), 0, y, width, h, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        ::SelectObject(from, old);
        return true;
    };
    if (!stretch(m_bitmaps[3], 0, height))
        dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    // The up arrow's height serves both arrows; without that bitmap it is 0, both are skipped and
    // the track takes the full height.
    int arrow = 0;
    BITMAP info{};
    if (m_bitmaps[1] && ::GetObjectW(m_bitmaps[1], sizeof(info), &info))
        arrow = info.bmHeight;
    stretch(m_bitmaps[1], 0, arrow);
    stretch(m_bitmaps[2], height - arrow, arrow);
    const int track = height - 2 * arrow;
    const int span = m_maximum - m_minimum;
    if (span > 0 && track > 0) {
        // Height 200, arrows 16, range 0..90, page 10: the track is 168 and the thumb 168 * 10 /
        // 100 = 16. Position 45 puts its top at 16 + 152 * 45 / 90 = 92.
        const int total = span + std::max(1, m_page);
        const int thumb = std::max(8, track * std::max(1, m_page) / total);
        const int top = arrow + (track - thumb) * (m_position - m_minimum) / span;
        if (!stretch(m_bitmaps[0], top, thumb)) {
            RECT t{0, top, width, top + thumb};
            dc.FillSolidRect(&t, m_thumbColor);
        }
    }
    ::DeleteDC(from);
}
