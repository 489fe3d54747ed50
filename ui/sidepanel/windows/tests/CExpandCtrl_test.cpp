/*
 * Checks that an expandable frame hides its contents when closed and moves what lies below it.
 * FramedDialog builds a real dialog under the fixture's host window and binds the frame control to
 * its group box. The tests then drive the frame by message, by direct call and by header click,
 * and compare window rectangles with those taken while it was open.
 */
#include "WindowsFixture.h"

#include "CDataExchange.h"
#include "CDialog.h"
#include "CExpandCtrl.h"
#include "SidedeckMessages.h"
#include "SidedeckText.h"

namespace {

// A dialog with a placeholder frame, a check box inside it and a button below it.
struct FramedDialog {
    FramedDialog(CWnd* parent)
    {
        DlgTemplate t;
        t.cx = 160;
        t.cy = 120;
        t.style = WS_CHILD | WS_VISIBLE;
        t.items.push_back(DlgItemTemplate(100, DlgItemKind::GroupBox, 4, 4, 150, 60, L"Optionen"));
        // The check box spans 20 to 30 and so lies within the group box, 4 to 64; the button
        // starts at 80, below it.
        t.items.push_back(DlgItemTemplate(101, DlgItemKind::CheckBox, 10, 20, 100, 10, L"Inside"));
        t.items.push_back(DlgItemTemplate(102, DlgItemKind::PushButton, 10, 80, 60, 14, L"Below"));
        dialog.CreateIndirect(t, parent);
        CDataExchange exchange(&dialog, FALSE);
        // Binds the frame to control 100, which exists only once CreateIndirect has run.
        DDX_Control(&exchange, 100, frame);
    }
    CDialog dialog;
    CExpandCtrl frame;
};

}  // namespace

using ExpandCtrlTest = WindowsFixture;

TEST_F(ExpandCtrlTest, CollapsingHidesTheInsideAndMovesTheWindowsBelow)
{
    FramedDialog d(host.get());
    ASSERT_TRUE(d.frame.GetSafeHwnd());
    CWnd* inside = d.dialog.GetDlgItem(101);
    CWnd* below = d.dialog.GetDlgItem(102);
    EXPECT_TRUE(d.frame.isInnerWindow(inside->m_hWnd));
    EXPECT_FALSE(d.frame.isInnerWindow(below->m_hWnd));
    EXPECT_EQ(d.frame.isOpen(), 1);
    CString header;
    d.frame.headerButton().GetWindowText(header);
    EXPECT_EQ(header, CString(L"Optionen"));

    const RECT belowOpen = desktopRectInParent(below);
    RECT dialogOpen;
    d.dialog.GetWindowRect(&dialogOpen);
    // The height that closing takes away. The button below and the dialog's own height must both
    // shrink by exactly this amount.
    const int delta = d.frame.openHeight() - desktopRectInParent(&d.frame.headerButton()).bottom;
    ASSERT_GT(delta, 0);

    struct Step {
        const char* title;
        int how;
        LRESULT result;
        int open;
        int belowShift;
    };
    // The request is 0 to toggle, 1 to open and 2 to close. The result is 1 when the state changed
    // and 0 when the frame already was as asked. The steps build on each other, so their order
    // matters.
    const Step steps[] = {
        {"open again changes nothing", 1, 0, 1, 0},
        {"toggle closes", 0, 1, 0, -delta},
        {"close again changes nothing", 2, 0, 0, -delta},
        {"toggle opens", 0, 1, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        EXPECT_EQ(d.frame.SendMessage(WM_EXPANDCTRL_EXPAND, static_cast<WPARAM>(s.how), 0), s.result);
        EXPECT_EQ(d.frame.isOpen(), s.open);
        EXPECT_EQ(inside->IsWindowVisible() != FALSE, s.open == 1);
        EXPECT_EQ(desktopRectInParent(below).top, belowOpen.top + s.belowShift);
        RECT now;
        d.dialog.GetWindowRect(&now);
        EXPECT_EQ(now.bottom - now.top, dialogOpen.bottom - dialogOpen.top + s.belowShift);
    }
    // A click on the header toggles.
    d.frame.headerButton().SendMessage(BM_CLICK);
    // The last step left the frame open, so one click closes it.
    EXPECT_EQ(d.frame.isOpen(), 0);
    // The caption set on the frame must reach the header button even while the frame is closed.
    d.frame.SetWindowText(L"Neu");
    d.frame.headerButton().GetWindowText(header);
    EXPECT_EQ(header, CString(L"Neu"));
}

// A dialog template of child style placed into a frame, open or already closed: the frame
// shows it only while open, and the windows below keep their distance to the frame's bottom in
// every state.
TEST_F(ExpandCtrlTest, APlacedDialogFollowsTheFrameOpenOrClosed)
{
    DlgTemplate inner;
    inner.id = 4711;
    inner.cx = 100;
    inner.cy = 30;
    inner.style = WS_CHILD;
    // SetDialog finds the template by its id, so it is registered before either case runs.
    mfcRegisterDialogTemplate(inner, AfxGetResourceHandle());
    struct Case {
        const char* title;
        bool closedFirst;
    };
    const Case cases[] = {{"frame open", false}, {"frame closed before", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FramedDialog d(host.get());
        CWnd* below = d.dialog.GetDlgItem(102);
        // Taken before anything is placed; the frame may change its height later, but this
        // distance must stay.
        const int gap = desktopRectInParent(below).top - desktopRectInParent(&d.frame).bottom;
        if (c.closedFirst)
            d.frame.Expand(2);
        CDialog placed;
        d.frame.SetDialog(&placed, 4711);
        ASSERT_TRUE(placed.GetSafeHwnd());
        EXPECT_TRUE(d.frame.isInnerWindow(placed.m_hWnd));
        const RECT frame = desktopRectInParent(&d.frame);
        const RECT at = desktopRectInParent(&placed);
        EXPECT_EQ(at.left, frame.left + 3);
        EXPECT_EQ(at.top, frame.top + 16 + 1);
        // The open height is 16 for the header, the dialog's height and 3 below it.
        EXPECT_EQ(d.frame.openHeight(), 16 + (at.bottom - at.top) + 3);
        // The -1 checks the state that SetDialog left behind. After that, 1 opens or changes
        // nothing, 2 closes, 1 opens, and the two toggles close and open again.
        for (int how : {-1, 1, 2, 1, 0, 0}) {
            SCOPED_TRACE(how);
            if (how >= 0)
                d.frame.Expand(how);
            EXPECT_EQ(placed.IsWindowVisible() != FALSE, d.frame.isOpen() == 1);
            EXPECT_EQ(desktopRectInParent(below).top - desktopRectInParent(&d.frame).bottom, gap);
        }
        placed.DestroyWindow();
    }
}
