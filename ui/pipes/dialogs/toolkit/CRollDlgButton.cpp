/*
 * Lets a header window grow to hold its own pane: opening enlarges the header by openExtent,
 * pushes the siblings below it down by the same amount and puts the pane into the space gained,
 * and closing takes openAmount back out. Mouse input, BM_CLICK and the two roll messages end in
 * openPane or closePane, which notify the parent with synchronous messages. The height of the
 * closed header row is measured once and is then the base for hit testing, painting and placing
 * the pane.
 */
#include "CRollDlgButton.h"

#include "AfxResourceImages.h"
#include "CExpandingDialog.h"
#include "CModuleResourceSwitch.h"
#include "CRollDlg.h"
#include "WinGdi.h"
#include "WinInput.h"
#include "WinShellInput.h"

BEGIN_MESSAGE_MAP(CRollDlgButton, CButton)
    ON_MESSAGE(WM_ROLLDLG_OPEN, OnRollOpen)
    ON_MESSAGE(WM_ROLLDLG_CLOSE, OnRollClose)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
// Both ids have to match those registered in registerTubeplanToolkitResources; when a bitmap
// cannot be loaded, OnPaint draws the header without an arrow.
constexpr UINT kArrowClosed = 26128;
constexpr UINT kArrowOpen = 26129;

CRect windowRectInParent(const CWnd* window)
{
    CRect r;
    window->GetWindowRect(&r);
    // Converts both corners into the parent's client coordinates, which SetWindowPos expects for a
    // child; without a parent the result stays in screen coordinates.
    if (CWnd* parent = window->GetParent()) parent->ScreenToClient(&r);
    return r;
}
}  // namespace

CRollDlgButton::~CRollDlgButton()
{
    // An attached pane therefore has to come from new and must not be deleted by anyone else.
    delete m_pane;
    m_pane = nullptr;
}

BOOL CRollDlgButton::DestroyWindow()
{
    // Only the pane's window ends here; the object lives on until the destructor, so pane() still
    // returns it.
    if (m_pane && m_pane->m_hWnd) m_pane->DestroyWindow();
    return CButton::DestroyWindow();
}

int CRollDlgButton::attachPane(CRollDlg* pane)
{
    if (!pane) return 1;
    if (open) return 0;
    m_pane = pane;
    pane->m_header = this;
    return 1;
}

void CRollDlgButton::takeHeaderHeight()
{
    // Measured once, on the first call that finds a window. Until then the request stays pending
    // and headerHeight keeps its default of 20.
    if (!headerHeightPending || !m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // Takes off the part added for a pane: a client height of 102 with 82 open gives a row of 20.
    headerHeight = client.Height() - openAmount;
    headerHeightPending = 0;
}

void CRollDlgButton::moveFollowingSiblings(int y, int dy)
{
    CWnd* parent = GetParent();
    if (!parent) return;
    // Follows the z-order, so a sibling placed before this header is not moved even if it lies
    // lower. SWP_NOZORDER keeps the order intact during the walk. With y = 50 and dy = 82, a top
    // of 52 becomes 134 and a top of 40 stays.
    for (CWnd* next = GetWindow(GW_HWNDNEXT); next; next = next->GetWindow(GW_HWNDNEXT)) {
        CRect r = windowRectInParent(next);
        if (r.top >= y) next->SetWindowPos(nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

void CRollDlgButton::repaintFollowingSiblings()
{
    for (CWnd* next = GetWindow(GW_HWNDNEXT); next; next = next->GetWindow(GW_HWNDNEXT))
        next->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

int CRollDlgButton::openPane()
{
    SetFocus();
    if (needsMeasure) {
        takeHeaderHeight();
        CRect row(0, 0, 0, headerHeight);
        CRect client;
        GetClientRect(&client);
        row.right = client.right;
        RedrawWindow(&row, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // needsMeasure is still set at this point, so a pane attached later is measured at the
        // next opening.
        if (!m_pane) return 0;
        // The pane's window is created at the first opening, unless the caller has already created
        // it.
        if (!m_pane->m_hWnd) m_pane->createPane(this);
        CRect paneClient;
        m_pane->GetClientRect(&paneClient);
        openExtent = paneClient.Height() + 2;
        needsMeasure = 0;
    }
    if (soundEnabled) PlaySound(L"open.wav", nullptr, SND_ASYNC | SND_FILENAME);
    CWnd* parent = GetParent();
    // Without a following sibling, both the message to the dialog and the move are skipped.
    if (parent && GetWindow(GW_HWNDNEXT)) {
        if (auto* dialog = dynamic_cast<CDialog*>(parent)) {
            // Has to precede the message, so that the dialog already knows which header is opening
            // when its handler runs.
            if (auto* expanding = dynamic_cast<CExpandingDialog*>(dialog)) expanding->setLastOpenedHeader(this);
            dialog->SendMessage(WM_EXPDLG_PANE_OPENED, 0, openExtent);
        }
        // Taken after the dialog has closed the other panes, before this header grows.
        moveFollowingSiblings(windowRectInParent(this).bottom, openExtent);
    }
    if (!m_pane) return 0;
    CRect mine = windowRectInParent(this);
    // Set before the redraws below, because OnPaint derives the height of the outer frame from it.
    openAmount = openExtent;
    SetWindowPos(nullptr, 0, 0, mine.Width(), mine.Height() + openExtent, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CRect client;
    GetClientRect(&client);
    // Leaves 4 pixels on each side and 6 at the bottom. A pane measured at 80 gives an extent of
    // 82; with a row of 20 the client is 102 high and the pane gets 102 - 6 - 20 = 76.
    m_pane->MoveWindow(4, headerHeight, client.Width() - 8, client.Height() - 6 - headerHeight);
    m_pane->ShowWindow(SW_SHOW);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    repaintFollowingSiblings();
    open = 1;
    return 1;
}

int CRollDlgButton::closePane()
{
    if (soundEnabled) PlaySound(L"close.wav", nullptr, SND_ASYNC | SND_FILENAME);
    CWnd* parent = GetParent();
    CRect mine = windowRectInParent(this);
    // Saved because openAmount is cleared before the last use of this value. For a header that is
    // not open it is 0, and nothing shifts.
    const int shrink = openAmount;
    if (parent) {
        CRect vacated(mine.left, mine.bottom - shrink, mine.right, mine.bottom);
        parent->InvalidateRect(&vacated);
    }
    openAmount = 0;
    SetWindowPos(nullptr, 0, 0, mine.Width(), mine.Height() - shrink, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    if (parent) parent->SendMessage(WM_EXPDLG_PANE_CLOSED, 0, shrink);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    if (m_pane && m_pane->m_hWnd) m_pane->ShowWindow(SW_HIDE);
    // The limit is the bottom after shrinking. A header shrinking from bottom 112 to 30 with
    // shrink 82 pulls a sibling from top 114 back to 32.
    moveFollowingSiblings(windowRectInParent(this).bottom, -shrink);
    repaintFollowingSiblings();
    open = 0;
    return 1;
}

LRESULT CRollDlgButton::OnRollOpen(WPARAM, LPARAM)
{
    // The test makes repeated requests harmless; a second openPane would add openExtent to the
    // height again.
    if (!open) openPane();
    return 0;
}

LRESULT CRollDlgButton::OnRollClose(WPARAM, LPARAM)
{
    if (open) closePane();
    return 0;
}

void CRollDlgButton::OnLButtonDown(UINT flags, CPoint point)
{
    takeHeaderHeight();
    CRect client;
    GetClientRect(&client);
    // Presses in the pane area end here, before pressed is set, so the matching release does not
    // toggle anything.
    if (point.y < 0 || point.y >= headerHeight || point.x < 0 || point.x >= client.right) return;
    pressed = 1;
    headerClicked = 1;
    SetCapture();
    CButton::OnLButtonDown(flags, point);
}

void CRollDlgButton::OnLButtonUp(UINT flags, CPoint point)
{
    if (pressed) {
        if (GetCapture() == this) ReleaseCapture();
        // Cleared before toggling, since openPane and closePane repaint at once and OnPaint draws
        // the arrow zone sunken while pressed is set.
        pressed = 0;
        if (open)
            closePane();
        else
            openPane();
    } else {
        pressed = 0;
    }
    RedrawWindow();
    if (!headerClicked && m_pane && m_pane->m_hWnd) m_pane->UpdateData(TRUE);
    // The header does its own opening and closing; the button's own click handling (and its
    // BN_CLICKED) stays out so that the press is not counted twice.
    (void)flags;
}

LRESULT CRollDlgButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BM_CLICK) {
        // A click as a user gives it: in the middle of the header row.
        takeHeaderHeight();
        CRect client;
        GetClientRect(&client);
        const LPARAM at = MAKELPARAM(client.Width() / 2, headerHeight / 2);
        // Handling the press may destroy the header; the token tells afterwards whether the object
        // still exists, and m_hWnd is read only if it does.
        const auto alive = aliveToken();
        SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (*alive && m_hWnd) SendMessage(WM_LBUTTONUP, 0, at);
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        // The Escape a pane hands up: it cancels the hosting dialog.
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CRollDlgButton::DrawItem(LPDRAWITEMSTRUCT)
{
    takeHeaderHeight();
    CRect client;
    GetClientRect(&client);
    CRect row(0, 0, client.right, headerHeight);
    // Leaves all drawing to OnPaint, so the item structure is not needed. No erase is requested
    // because OnPaint fills the whole client area itself.
    InvalidateRect(&row, FALSE);
    UpdateWindow();
}

void CRollDlgButton::OnPaint()
{
    CPaintDC dc(this);
    takeHeaderHeight();
    CRect client;
    GetClientRect(&client);
    CFont* font = GetParent() ? GetParent()->GetFont() : nullptr;
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    CString text;
    GetWindowText(text);
    // The text height scales the layout; an empty caption is measured as "X". A height of 15
    // insets the row by 5 on each side and makes the arrow zone int(19.5) = 19 wide.
    const int h = std::max(1, static_cast<int>(dc.GetTextExtent(text.IsEmpty() ? CString(L"X") : text).cy));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // The dialog's background behind the header and around the pane.
    dc.FillSolidRect(&client, face);
    // Outer frame around header and pane.
    CRect frame(client.left, 5, client.right, openAmount + headerHeight - 5);
    dc.Draw3dRect(&frame, dark, IsWindowEnabled() ? light : shadow);
    // Header row.
    CRect row(h / 3, 0, client.Width() - h / 3, headerHeight);
    dc.FillSolidRect(&row, face);
    const int zoneWidth = static_cast<int>(h * 1.3);
    CRect zone(row.right - zoneWidth, row.top, row.right, row.bottom);
    {
        CModuleResourceSwitch resources;
        COLORMAP map = {0x00C0C0C0, face};
        if (HBITMAP arrow = ::CreateMappedBitmap(AfxGetResourceHandle(), open ? kArrowOpen : kArrowClosed, 0, &map, 1)) {
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(arrow));
            dc.BitBlt(zone.left + zone.Width() / 2 - 4, headerHeight / 2 - 2, 8, 4, &memory, 0, 0, SRCCOPY);
            // The bitmap has to leave the memory DC before it is deleted, since GDI does not
            // delete a bitmap that is still selected.
            memory.SelectObject(old);
            ::DeleteObject(arrow);
        }
    }
    if (pressed)
        dc.Draw3dRect(&zone, shadow, light);
    else
        dc.Draw3dRect(&zone, light, shadow);
    CRect label(row.left, row.top, zone.left, row.bottom);
    dc.Draw3dRect(&label, light, shadow);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(h, (headerHeight - h) / 2, text);
    if (oldFont) dc.SelectObject(oldFont);
}
