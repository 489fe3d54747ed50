/*
 * Stacks three part windows in one client area: a head at the top, a foot at the bottom and a
 * scrolling body with its scroll bar between them. Creation makes the bar and then the parts;
 * after that, resizing, showing and refresh messages run through RecalcLayout, which asks the
 * parts for their heights by message. Scrolling passes through OnVScroll both ways: the bar's
 * messages go to the body, and the body's reported offset sets the bar's position.
 */
#include "CDesktopSubPageWnd.h"

#include "CDesktopPartWnd.h"
#include "DialogTemplate.h"
#include "SidedeckImages.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"

namespace {
// Starting size of new part windows. RecalcLayout takes a client area of exactly this size as not
// placed yet and leaves it alone.
const RECT kCreationRect{0, 0, 10, 10};
}

BEGIN_MESSAGE_MAP(CDesktopSubPageWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
ON_WM_VSCROLL()
ON_MESSAGE(WM_DESKTOP_REFRESH, OnDesktopRefresh)
END_MESSAGE_MAP()

CDesktopSubPageWnd::CDesktopSubPageWnd(CDesktopSubPage* subPage) : CWndEx<CDesktopSubPage>(subPage)
{
}

// When the bar cannot be created, its width stays 0 and the body gets that room. When a part
// cannot be created, -1 cancels the whole window.
int CDesktopSubPageWnd::OnCreate(LPCREATESTRUCT)
{
    const UINT placeholderId = desktopNextControlId();
    auto* placeholder = new CStatic();
    placeholder->Create(L"", WS_CHILD | WS_VISIBLE, RECT{}, this, placeholderId);
    {
        CMfcResourceScope resources(sidedeckInstance());
        const wchar_t* names[5] = {L"IDB_VERTICAL_SCROLLBAR_THUMB", L"IDB_VERTICAL_SCROLLBAR_UPARROW",
                                   L"IDB_VERTICAL_SCROLLBAR_DOWNARROW", L"IDB_VERTICAL_SCROLLBAR_CHANNEL",
                                   L"IDB_VERTICAL_SCROLLBAR_THUMB_NO_COLOR"};
        HBITMAP bitmaps[5];
        for (int i = 0; i < 5; ++i)
            bitmaps[i] = sidedeckBitmap(Sidedeck::AddColorSchemeSuffix(names[i]));
        if (isDarkComplexDesign())
            m_scrollBar.SetThumbColor(0x232323);
        if (m_scrollBar.CreateFromStatic(WS_CHILD | WS_VISIBLE | SS_NOTIFY, this, placeholderId, desktopNextControlId())) {
            m_scrollBar.SetBitmaps(bitmaps[0], bitmaps[1], bitmaps[2], bitmaps[3], bitmaps[4]);
            m_scrollBarWidth = 9;
        } else {
            for (HBITMAP b : bitmaps)
                if (b)
                    ::DeleteObject(b);
        }
    }
    // The placeholder's window went with CreateFromStatic; its object goes now.
    mfcDeleteLater(std::unique_ptr<CWnd>(placeholder));
    if (!CreateChildren())
        return -1;
    return static_cast<int>(Default());
}

// Parts that already have a window are skipped, so a further call fills only the gaps.
BOOL CDesktopSubPageWnd::CreateChildren()
{
    for (int i = 0; i < 3; ++i) {
        CDesktopPart* part = m_model->GetPart(i);
        if (part->GetWnd())
            continue;
        auto* w = new CDesktopPartWnd(part);
        if (!w->Create(nullptr, L"DesktopPartWnd", WS_CHILD | WS_VISIBLE, kCreationRect, this, desktopNextControlId())) {
            delete w;
            return FALSE;
        }
        part->SetWnd(w, 1);
    }
    return TRUE;
}

// Places head and foot first, because the body takes what they leave. Example: client 200 by 400,
// head 40 and foot 30 high, both with controls, bar width 9: the foot starts at 370, the body
// spans 3 to 188 across and 46 to 364 down, the bar starts at 189. With 500 pixels of content the
// scroll range is 0 to 182.
void CDesktopSubPageWnd::RecalcLayout()
{
    RECT c;
    GetClientRect(&c);
    if (::IsRectEmpty(&c) || ::EqualRect(&c, &kCreationRect))
        return;
    CDesktopPart* head = m_model->GetPart(Sidedeck::ePartHead);
    CDesktopPart* body = m_model->GetPart(Sidedeck::ePartBody);
    CDesktopPart* foot = m_model->GetPart(Sidedeck::ePartFoot);
    int headBottom = 0;
    if (CWnd* w = head->GetWnd()) {
        const int h = HIWORD(w->SendMessage(WM_DESKTOP_GETEXTENT));
        w->MoveWindow(c.left + 3, c.top, c.right - c.left - 6, h, TRUE);
        headBottom = c.top + h;
    }
    int footTop = 0;
    if (CWnd* w = foot->GetWnd()) {
        const int h = HIWORD(w->SendMessage(WM_DESKTOP_GETEXTENT));
        int top = c.bottom - h;
        if (top < headBottom)
            top = headBottom + 3;
        w->MoveWindow(c.left + 3, top, c.right - c.left - 6, std::max<int>(0, c.bottom - top), TRUE);
        footTop = top;
    }
    CWnd* bodyWnd = body->GetWnd();
    if (!bodyWnd)
        return;
    int top = headBottom + 3 + (head->m_controls.GetCount() > 0 ? 3 : 0);
    int bottom = foot->m_controls.GetCount() > 0 ? footTop - 6 : c.bottom - 3;
    bottom = std::max(bottom, top);
    const int left = c.left + 3;
    const int right = c.right - m_scrollBarWidth - 3;
    bodyWnd->MoveWindow(left, top, std::max(0, right - left), bottom - top, TRUE);
    if (designInt(Design::PostSizeAfterMove))
        bodyWnd->PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    // A visible child needs visible ancestors, so the two differ only when the sub-page is shown
    // and its body is still hidden.
    if ((bodyWnd->IsWindowVisible() != FALSE) != (IsWindowVisible() != FALSE))
        ShowChildren(IsWindowVisible());
    if (right - left > 0 && m_scrollBar.GetSafeHwnd()) {
        m_scrollBar.MoveWindow(right + 1, top, m_scrollBarWidth, bottom - top, TRUE);
        const int content = HIWORD(bodyWnd->SendMessage(WM_DESKTOP_GETEXTENT));
        m_scrollBar.SetScrollRange(0, std::max(0, content - (bottom - top)), TRUE);
        m_scrollBar.SetScrollPage(content);
    }
}

void CDesktopSubPageWnd::ShowChildren(BOOL show)
{
    for (int i = 0; i < 3; ++i)
        if (CWnd* w = m_model->GetPart(i)->GetWnd())
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDesktopSubPageWnd::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

void CDesktopSubPageWnd::OnShowWindow(BOOL show, UINT)
{
    Default();
    if (show) {
        RecalcLayout();
        ShowChildren(TRUE);
    }
}

// The layout runs even when only the body is repainted, because changed content can alter the
// heights and the scroll range.
LRESULT CDesktopSubPageWnd::OnDesktopRefresh(WPARAM sender, LPARAM partId)
{
    CWnd* bodyWnd = m_model->GetPart(Sidedeck::ePartBody)->GetWnd();
    auto* from = reinterpret_cast<CWnd*>(sender);
    if (from && bodyWnd && from == bodyWnd && partId == 1) {
        RECT r;
        bodyWnd->GetWindowRect(&r);
        ScreenToClient(&r);
        InvalidateRect(&r);
    } else {
        Invalidate();
    }
    RecalcLayout();
    return 0;
}

// The sender decides the direction: the bar's own messages are forwarded and return at once, so
// its position is set only from the body's report. An offset of 40000 that arrives sign-extended
// as 0xFFFF9C40 is masked back to 40000.
void CDesktopSubPageWnd::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    CWnd* from = reinterpret_cast<CWnd*>(bar);
    if (from && from == &m_scrollBar) {
        if (CWnd* body = m_model->GetPart(Sidedeck::ePartBody)->GetWnd())
            body->SendMessage(WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(m_scrollBar.m_hWnd));
        return;
    }
    // The body reports its offset as an unsigned word: a body taller than 32767 pixels
    // reports positions beyond the range of a signed one.
    m_scrollBar.SetScrollPos(static_cast<int>(position & 0xFFFF), TRUE);
}

// Outside the complex design a sunken frame surrounds body and bar: a body from 3 to 188 and a bar
// of 9 give a frame from 0 to 200.
void CDesktopSubPageWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT c;
    GetClientRect(&c);
    dc.FillSolidRect(&c, panelBackground());
    CWnd* body = m_model->GetPart(Sidedeck::ePartBody)->GetWnd();
    if (isComplexDesign() || !body)
        return;
    RECT r;
    body->GetWindowRect(&r);
    ScreenToClient(&r);
    if (::IsRectEmpty(&r))
        return;
    ::InflateRect(&r, 3, 3);
    r.right += m_scrollBarWidth;
    dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}
