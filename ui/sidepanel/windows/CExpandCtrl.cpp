/*
 * Implements a frame with a header button that folds its content away and moves the windows around
 * it to fit. The content windows are siblings of the frame, not its children, so m_inner records
 * which of them belong inside. DDX_Control puts the frame in place of a placeholder, OnCreate
 * collects the siblings it overlaps, and SetDialog can add a dialog. A header click or Expand ends
 * in OnExpand, which shifts the windows below, resizes parent and frame, and shows or hides the
 * content.
 */
#include "CExpandCtrl.h"

#include "CDataExchange.h"
#include "CDialog.h"
#include "DialogTemplate.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"
#include "SidedeckText.h"
#include "AfxResourceImages.h"

#include <vector>

namespace {

// The header's arrow pictures by number, registered under the library's instance.
UINT arrowId(bool up)
{
    static bool registered = false;
    constexpr UINT kDown = 0x5D11;
    constexpr UINT kUp = 0x5D12;
    if (!registered) {
        // Set at the first call, so the pictures are registered once however many frames use them.
        registered = true;
        mfcRegisterBitmapResource(sidedeckInstance(), kDown, sidedeckBitmap(L"IDB_EXPAND_ARROWDOWN"));
        mfcRegisterBitmapResource(sidedeckInstance(), kUp, sidedeckBitmap(L"IDB_EXPAND_ARROWUP"));
    }
    return up ? kUp : kDown;
}

}  // namespace

BEGIN_MESSAGE_MAP(CExpandCtrl, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_MESSAGE(WM_EXPANDCTRL_EXPAND, OnExpand)
END_MESSAGE_MAP()

CExpandCtrl::CExpandCtrl() = default;

void DDX_Control(CDataExchange* exchange, int placeholderId, CExpandCtrl& frame)
{
    // A frame that already has a window is left alone, so running the dialog's data exchange again
    // does not create it twice.
    if (!exchange || !exchange->m_pDlgWnd || frame.GetSafeHwnd())
        return;
    CWnd* dialog = exchange->m_pDlgWnd;
    CWnd* placeholder = dialog->GetDlgItem(placeholderId);
    if (!placeholder)
        return;
    placeholder->ShowWindow(SW_HIDE);
    const RECT r = desktopRectInParent(placeholder);
    CString text;
    placeholder->GetWindowText(text);
    placeholder->SetWindowText(L"");
    // The placeholder still touches the frame's corner, so OnCreate records it as content and
    // OnExpand may show it again. Without text and one pixel in size, it leaves almost nothing to
    // see.
    placeholder->MoveWindow(r.left, r.top, 1, 1, FALSE);
    frame.Create(nullptr, text, WS_CHILD | WS_VISIBLE, r, dialog, 0);
}

// The header sits at the top of the frame, so its bottom in client coordinates is also the height
// of the closed frame. It is 0 as long as there is no header.
int CExpandCtrl::headerBottom() const
{
    return m_header.GetSafeHwnd() ? desktopRectInParent(const_cast<CDesktopButton*>(&m_header)).bottom : 0;
}

int CExpandCtrl::OnCreate(LPCREATESTRUCT)
{
    CString text;
    GetWindowText(text);
    RECT client;
    GetClientRect(&client);
    RECT header{client.left + 3, client.top, client.right - 3, 16};
    if (!m_header.Create(text, WS_CHILD | WS_VISIBLE, header, this, 1))
        return -1;
    m_header.SetUseXPLook(1);
    m_header.SetNoDefaultButton(1);
    m_header.SetBitmapId(arrowId(m_open != 0), sidedeckInstance(), 0x200);
    m_header.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    m_width = client.right;
    m_openHeight = client.bottom;
    if (CWnd* parent = GetParent()) {
        RECT own;
        GetWindowRect(&own);
        // Membership is decided once, here: siblings that overlap the frame at creation count as
        // content. Later additions come only through SetDialog.
        for (CWnd* sibling : std::vector<CWnd*>(parent->children())) {
            if (sibling == this)
                continue;
            RECT r, overlap;
            sibling->GetWindowRect(&r);
            if (::IntersectRect(&overlap, &r, &own)) {
                const RECT inParent = desktopRectInParent(sibling);
                m_inner[sibling->m_hWnd] = POINT{inParent.left, inParent.top};
            }
        }
    }
    return static_cast<int>(Default());
}

// Has to run before the frame itself is resized, because it compares siblings with the frame's
// current bottom. With that bottom at 116 and delta 83, a sibling at top 120 moves to 203, one at
// top 110 stays, and the parent grows by 83. A negative delta reverses this.
void CExpandCtrl::shiftBelow(int delta)
{
    CWnd* parent = GetParent();
    if (!parent || delta == 0)
        return;
    const RECT own = desktopRectInParent(this);
    // Loops over a copy, since moving a window runs its handlers, which could change the parent's
    // child list.
    for (CWnd* sibling : std::vector<CWnd*>(parent->children())) {
        if (sibling == this || m_inner.count(sibling->m_hWnd))
            continue;
        const RECT r = desktopRectInParent(sibling);
        if (r.top >= own.bottom)
            sibling->MoveWindow(r.left, r.top + delta, r.right - r.left, r.bottom - r.top, TRUE);
    }
    RECT p;
    parent->GetWindowRect(&p);
    parent->SetWindowPos(nullptr, 0, 0, p.right - p.left, p.bottom - p.top + delta, SWP_NOMOVE | SWP_NOZORDER);
}

void CExpandCtrl::SetDialog(CDialog* dialog, UINT templateId)
{
    // Made as a child of the frame's dialog at once: a dialog of child style cannot stand
    // without a parent.
    if (!GetSafeHwnd() || !dialog || !dialog->Create(templateId, GetParent()))
        return;
    m_dialog = dialog;
    CWnd* parent = GetParent();
    dialog->SetParent(parent);
    const RECT own = desktopRectInParent(this);
    const int headerHeight = headerBottom();
    const int x = own.left + 3;
    const int y = own.top + headerHeight + 1;
    RECT d;
    dialog->GetWindowRect(&d);
    dialog->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | (m_open ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // Recorded before shiftBelow runs. In a frame already reduced to its header the dialog starts
    // one pixel below the frame's bottom and would otherwise be moved along with the windows
    // below.
    m_inner[dialog->m_hWnd] = POINT{x, y};
    m_width = (d.right - d.left) + 2;
    // With a 16 pixel header and a dialog 80 high, the open height is 16 + 80 + 3 = 99.
    m_openHeight = headerHeight + (d.bottom - d.top) + 3;
    // The windows below move by what the frame grows now: a closed frame stays a header, and
    // opening it later moves them by the rest.
    const int height = m_open ? m_openHeight : headerHeight;
    shiftBelow(height - (own.bottom - own.top));
    MoveWindow(own.left, own.top, own.right - own.left, height, TRUE);
}

// SendMessage returns only after OnExpand has finished, so the new layout is in place when this
// returns.
void CExpandCtrl::Expand(int how)
{
    SendMessage(WM_EXPANDCTRL_EXPAND, static_cast<WPARAM>(how), 0);
}

LRESULT CExpandCtrl::OnExpand(WPARAM how, LPARAM)
{
    // 0 toggles, 1 opens and any other value closes. The result is 0 if the state was already
    // right and 1 if it changed.
    const int open = how != 0 ? (how == 1 ? 1 : 0) : !m_open;
    if (open == m_open)
        return 0;
    m_open = open;
    m_header.SetBitmapId(arrowId(open != 0), sidedeckInstance(), 0x200);
    m_header.Invalidate();
    const int headerHeight = headerBottom();
    // With an open height of 99 and a header of 16 this is +83 or -83, so closing takes back
    // exactly what opening added.
    const int delta = open ? m_openHeight - headerHeight : -(m_openHeight - headerHeight);
    // Windows below the old bottom move (opening) or below the open bottom (closing).
    shiftBelow(delta);
    const RECT own = desktopRectInParent(this);
    MoveWindow(own.left, own.top, own.right - own.left, open ? m_openHeight : headerHeight, TRUE);
    CWnd* parent = GetParent();
    for (const auto& [handle, at] : m_inner)
        if (CWnd* w = CWnd::FromHandle(handle))
            w->ShowWindow(open ? SW_SHOW : SW_HIDE);
    if (parent) {
        const RECT now = desktopRectInParent(this);
        for (CWnd* sibling : std::vector<CWnd*>(parent->children())) {
            // Hidden siblings are skipped, because the hide and show below would reveal them; for
            // visible ones it forces a redraw at their new place.
            if (sibling == this || !sibling->IsWindowVisible())
                continue;
            if (desktopRectInParent(sibling).top >= now.bottom) {
                sibling->ShowWindow(SW_HIDE);
                sibling->ShowWindow(SW_SHOW);
            }
        }
    }
    return 1;
}

BOOL CExpandCtrl::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The header was created with control id 1, and code 0 is BN_CLICKED. TRUE ends the routing,
    // so the click does not reach other handlers.
    if (code == 0 && id == 1) {
        // Style 0 is a plain push button, which takes away a default-button look the click may
        // have left.
        m_header.SendMessage(BM_SETSTYLE, 0, TRUE);
        SendMessage(WM_EXPANDCTRL_EXPAND, 0, 0);
        return TRUE;
    }
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

LRESULT CExpandCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // Keeps the visible title in step with the frame's window text; before OnCreate has made the
    // header there is nothing to update.
    if (message == WM_SETTEXT && m_header.GetSafeHwnd())
        m_header.SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
    return result;
}

void CExpandCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    const RECT header = desktopRectInParent(&m_header);
    // For a header from 0 to 16 the line starts at y = 6, and a closed frame ends at 11. The 5
    // taken off again further down therefore leads back to the starting height.
    const int start = (header.top + header.bottom) / 2 - 2;
    CPen dark(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
    CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* old = dc.SelectObject(&dark);
    const int bottom = m_open ? client.bottom - 1 : start + 5;
    dc.MoveTo(header.left, start);
    dc.LineTo(header.left - 3, start);
    dc.LineTo(header.left - 3, bottom);
    dc.SelectObject(&light);
    dc.LineTo(client.right - 4, bottom);
    dc.LineTo(client.right - 4, m_open ? start : bottom - 5);
    dc.SelectObject(&dark);
    dc.LineTo(client.right - 7, m_open ? start : bottom - 5);
    // The old pen goes back into the DC before the two local pens are destroyed.
    dc.SelectObject(old);
    // The fill above covered the whole client area, the header's place included, so the button has
    // to draw itself again.
    m_header.Invalidate();
}
