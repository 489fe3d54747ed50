/*
 * Resizes and places a dialog as its roll-up panes open and close. A pane reports its size change
 * by message; OnPaneOpened and OnPaneClosed add it to or take it from the window rectangle, then
 * move the window once. The pin state decides whether opening a pane collapses the others, and the
 * center state whether the window is centred again. The last position is shared by all expanding
 * dialogs through lastRect, written on destruction and read on the next start.
 */
#include "CExpandingDialog.h"

#include <algorithm>

#include "CRollDlg.h"
#include "CRollDlgButton.h"
#include "NORVAKVARS.h"
#include "WinShellInput.h"
#include "nvkTubeplanModule.h"

namespace {
constexpr UINT kPinBitmap = 26136;
constexpr UINT kCenterBitmap = 26138;

NORVAKVARS* vars()
{
    return nvkTubeplanVars() ? nvkTubeplanVars() : GetNorvakVarsPtr();
}
}  // namespace

ExpandingScreenLayout& expandingScreenLayout()
{
    static ExpandingScreenLayout layout;
    return layout;
}

RECT expandingWorkArea(const RECT& desktop, const RECT* taskbar)
{
    RECT work = desktop;
    if (taskbar) {
        const RECT& t = *taskbar;
        // Each edge is recognised by the gap the taskbar leaves on its opposite side. A bar with
        // top 1040 on a 1080 desktop cuts the work area's bottom to 1040; one from 0 to 40 leaves
        // room below and moves the top to 40.
        if (t.top > work.top) work.bottom = t.top;
        if (t.bottom < work.bottom) work.top = t.bottom;
        if (t.left > work.left) work.right = t.left;
        if (t.right < work.right) work.left = t.right;
    }
    return work;
}

RECT& CExpandingDialog::lastRect()
{
    // A top of -1 marks that no position is remembered; OnInitDialog tests just that field.
    static RECT rect{-1, -1, 0, 0};
    return rect;
}

void CExpandingDialog::forgetLastRect()
{
    lastRect() = RECT{-1, -1, 0, 0};
}

BEGIN_MESSAGE_MAP(CExpandingDialog, CDialogExt)
    ON_MESSAGE(WM_EXPDLG_PANE_OPENED, OnPaneOpened)
    ON_MESSAGE(WM_EXPDLG_PANE_CLOSED, OnPaneClosed)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExpandingDialog::CExpandingDialog(UINT templateId, CWnd* parent, int placement)
    : CDialogExt(templateId, parent), m_templateId(templateId), m_placement(placement)
{
    m_pinToggle.setBitmapId(kPinBitmap);
    m_centerToggle.setBitmapId(kCenterBitmap);
    // Without a settings store the member defaults stay: pinned, not centred.
    if (NORVAKVARS* v = vars()) {
        m_pinned = v->getInt(L"EXDIALOG_PIN", 1, 1);
        m_centered = v->getInt(L"EXDIALOG_CENTER", 0, 1);
    }
    m_pinToggle.on = m_pinned;
    m_centerToggle.on = m_centered;
    const ExpandingScreenLayout& screen = expandingScreenLayout();
    m_workArea = expandingWorkArea(screen.desktop, screen.hasTaskbar ? &screen.taskbar : nullptr);
}

CExpandingDialog::~CExpandingDialog() = default;

BOOL CExpandingDialog::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, contextNumber(), nvkTubeplanTranslation());
    bool hasLabel = false;
    for (CWnd* child : children())
        if ((child->GetDlgCtrlID() == -1 || child->GetDlgCtrlID() == 0xFFFF) && child->IsWindowVisible()) hasLabel = true;
    // A dialog without a visible label child, one with the static id -1 or 0xFFFF, is pinned for
    // this run. The stored option and the toggle are left as they are.
    if (!hasLabel) m_pinned = 1;

    CRect r;
    GetWindowRect(&r);
    if (m_placement == 0) {
        RECT& last = lastRect();
        if (last.top >= 0) {
            r.MoveToXY(last.left, last.top);
            MoveWindow(&r);
            last.right = r.right;
            last.bottom = r.bottom;
        }
    } else if (m_placement & 1) {
        POINT cursor{0, 0};
        ::GetCursorPos(&cursor);
        RECT work = m_workArea;
        // A cursor on a second monitor to the right is still inside.
        while (work.right < cursor.x && work.right > 0) work.right *= 2;
        // Keeps the right and bottom edges inside: a 400 wide dialog with the cursor at 1800 on a
        // 1920 wide area opens at 1520.
        const int x = std::min(static_cast<int>(cursor.x), static_cast<int>(work.right) - r.Width());
        const int y = std::min(static_cast<int>(cursor.y), static_cast<int>(work.bottom) - r.Height());
        r.MoveToXY(x, y);
        MoveWindow(&r);
    }
    return TRUE;
}

void CExpandingDialog::collapseOtherPanes()
{
    // Works on a copy of the child list, so handlers that run during SendMessage cannot disturb
    // the loop.
    const std::vector<CWnd*> kids = children();
    for (CWnd* child : kids)
        if (dynamic_cast<CButton*>(child) && child != m_lastOpened) child->SendMessage(WM_ROLLDLG_CLOSE);
}

void CExpandingDialog::onPinClicked()
{
    // The toggle changes its state before it notifies the parent, so its value is already the new
    // one here.
    m_pinned = m_pinToggle.on;
    if (NORVAKVARS* v = vars()) v->set(L"EXDIALOG_PIN", m_pinned, 1);
}

void CExpandingDialog::onCenterClicked()
{
    m_centered = m_centerToggle.on;
    if (NORVAKVARS* v = vars()) v->set(L"EXDIALOG_CENTER", m_centered, 1);
}

void CExpandingDialog::centre(CRect& r, bool horizontal, bool vertical) const
{
    const int workWidth = m_workArea.right - m_workArea.left;
    const int workHeight = m_workArea.bottom - m_workArea.top;
    // Half the free space goes to each side: a 400 wide dialog in a 1920 wide area starts at 960 -
    // 200 = 760.
    if (horizontal) r.MoveToXY(m_workArea.left + workWidth / 2 - r.Width() / 2, r.top);
    if (vertical) r.MoveToXY(r.left, m_workArea.top + workHeight / 2 - r.Height() / 2);
}

LRESULT CExpandingDialog::OnPaneOpened(WPARAM wParam, LPARAM lParam)
{
    const int dw = static_cast<int>(wParam);
    const int dh = static_cast<int>(lParam);
    // Collapsing comes before the rectangle is read, so any shrinking it causes is included. The
    // header being opened must already be set with setLastOpenedHeader, or it is told to close as
    // well.
    if (!m_pinned) collapseOtherPanes();
    CRect r;
    GetWindowRect(&r);
    r.right += dw;
    r.bottom += dh;
    if (r.bottom > m_workArea.bottom) {
        // A window that fits is just moved up: 700 to 1100 with a work area bottom of 1040 shifts
        // by -61, to 639 to 1039. One that is too tall has the other panes collapsed instead.
        if (r.Height() < m_workArea.bottom) {
            r.OffsetRect(0, (m_workArea.bottom - 1) - r.bottom);
        } else {
            collapseOtherPanes();
            // The earlier rectangle is out of date once panes have closed, so it is read again and
            // the growth is added anew.
            GetWindowRect(&r);
            r.right += dw;
            r.bottom += dh;
        }
    }
    // Centres only along a direction that grew, so a pane that adds height leaves the horizontal
    // position alone.
    if (m_centered) centre(r, dw >= 1, dh > 0);
    MoveWindow(&r, TRUE);
    return 0;
}

LRESULT CExpandingDialog::OnPaneClosed(WPARAM wParam, LPARAM lParam)
{
    const int dw = static_cast<int>(wParam);
    const int dh = static_cast<int>(lParam);
    CRect r;
    GetWindowRect(&r);
    r.right -= dw;
    r.bottom -= dh;
    if (m_centered) centre(r, dw >= 1, dh >= 1);
    MoveWindow(&r, TRUE);
    return 0;
}

void CExpandingDialog::OnDestroy()
{
    // The rectangle has to be read while the window still exists, before the base class handles
    // the destruction.
    CRect r;
    GetWindowRect(&r);
    lastRect() = r;
    CDialogExt::OnDestroy();
}
