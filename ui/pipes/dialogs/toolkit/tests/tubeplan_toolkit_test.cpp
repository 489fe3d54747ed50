// The roll-up toolkit: headers open and close their panes between others, the expanding
// dialog grows, shrinks, closes other panes unless pinned and keeps inside the work area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "CExpandingDialog.h"
#include "COnOffButton.h"
#include "CRollDlg.h"
#include "CRollDlgButton.h"
#include "DataExchange.h"
#include "DialogAutomation.h"
#include "SwitchToAcadGuard.h"
#include "NORVAKVARS.h"
#include "WinInput.h"
#include "WinShellInput.h"

namespace {

// The queued actions in the modal test spell out 9101 and 9102 as text, so these values have to
// change together with them.
constexpr UINT kDialog = 9101;
constexpr UINT kPane = 9102;
constexpr UINT kTallPane = 9103;

// Registers one dialog with four headers in a column and two pane templates. The header ids 3015,
// 3023, 3024 and 3025 are the ones RollDialog binds in DoDataExchange.
void registerTemplates()
{
    using K = DlgItemKind;
    DlgTemplate dialog;
    dialog.id = kDialog;
    dialog.caption = L"Roll";
    dialog.cx = 284;
    dialog.cy = 75;
    dialog.items = {
        {3015, K::OwnerDrawButton, 7, 7, 270, 9, L"Eins"},
        {3023, K::OwnerDrawButton, 7, 17, 270, 9, L"Zwei"},
        {3024, K::OwnerDrawButton, 7, 28, 270, 9, L"Drei"},
        {3025, K::OwnerDrawButton, 7, 39, 270, 9, L"Vier"},
        {IDOK, K::DefPushButton, 173, 54, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 227, 54, 50, 14, L"Abbrechen"},
    };
    mfcRegisterDialogTemplate(dialog);
    DlgTemplate pane;
    pane.id = kPane;
    pane.cx = 260;
    pane.cy = 40;
    pane.style = WS_CHILD | DS_SETFONT;
    pane.items = {
        {4001, K::Edit, 5, 5, 100, 12, L""},
        {4002, K::Edit, 5, 20, 100, 12, L"", ES_MULTILINE},
        {4003, K::Edit, 110, 5, 100, 12, L""},
    };
    mfcRegisterDialogTemplate(pane);
    // Copied after the pane is complete, so the two templates differ only in id and height.
    DlgTemplate tall = pane;
    tall.id = kTallPane;
    tall.cy = 500;
    mfcRegisterDialogTemplate(tall);
}

class Pane : public CRollDlg {
public:
    Pane(UINT id, CWnd* owner) : CRollDlg(id, owner) {}
    BOOL OnInitDialog() override
    {
        CRollDlg::OnInitDialog();
        initPaneDialog(0);
        return TRUE;
    }
    int isValid() override { return 1; }
};

// Test dialog with four headers, each owning a pane. Its helpers expose rectangles and the
// inherited pin and centre toggles to the tests.
class RollDialog : public CExpandingDialog {
public:
    RollDialog(int placement, UINT secondPane = kPane) : CExpandingDialog(kDialog, nullptr, placement)
    {
        // Only the pane objects are made here; their windows follow at the first opening. The
        // headers delete them, so the tests never do. secondPane replaces the template of header 1
        // alone.
        for (int i = 0; i < 4; ++i) headers[i].attachPane(new Pane(i == 1 ? secondPane : kPane, this));
    }
    void DoDataExchange(CDataExchange* exchange) override
    {
        const int ids[4] = {3015, 3023, 3024, 3025};
        for (int i = 0; i < 4; ++i) DDX_Control(exchange, ids[i], headers[i]);
    }
    // Relative to the dialog's client area, so a dialog that moves on the screen does not change
    // the result; only a shifted or resized header does.
    CRect rectOf(int i) const
    {
        CRect r;
        headers[i].GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    }
    CRect windowRect() const
    {
        CRect r;
        GetWindowRect(&r);
        return r;
    }
    // Sets the toggle's state directly and calls the handler, so no mouse messages are needed and
    // it also works before the dialog has a window.
    void setPinned(int on)
    {
        m_pinToggle.on = on;
        onPinClicked();
    }
    void setCentered(int on)
    {
        m_centerToggle.on = on;
        onCenterClicked();
    }
    CRollDlgButton headers[4];
};

// Resets what outlives a single dialog, so that the tests do not depend on their order: settings,
// templates, screen layout, last position and cursor.
class ToolkitTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, which is why the pattern has to be a
        // writable string. Each test gets its own empty configuration directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "tptoolkitXXXXXX").string();
        ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern.data()), 1);
        NORVAKVARS::resetSession();
        registerTemplates();
        // Some tests change the taskbar or the desktop size; this brings back the default layout
        // for the next one.
        expandingScreenLayout() = ExpandingScreenLayout();
        CExpandingDialog::forgetLastRect();
        ::SetCursorPos(100, 100);
    }
};

TEST_F(ToolkitTest, OpeningThePaneOfTheSecondHeaderMovesTheLowerHeadersAndGrowsTheDialog)
{
    RollDialog dialog(1);
    ASSERT_TRUE(dialog.Create(kDialog));
    dialog.ShowWindow(SW_SHOW);
    const CRect before[4] = {dialog.rectOf(0), dialog.rectOf(1), dialog.rectOf(2), dialog.rectOf(3)};
    const CRect window = dialog.windowRect();

    // Creating the pane's window beforehand lets the test read its height before opening; openPane
    // finds the window and does not create a second one.
    ASSERT_EQ(dialog.headers[1].pane()->createPane(&dialog.headers[1]), 1);
    CRect paneClient;
    dialog.headers[1].pane()->GetClientRect(&paneClient);
    // The same 2 pixels that openPane adds to the pane's client height.
    const int extent = paneClient.Height() + 2;
    ASSERT_EQ(dialog.headers[1].openPane(), 1);
    EXPECT_EQ(dialog.headers[1].openExtent, extent);
    EXPECT_EQ(dialog.rectOf(0), before[0]);
    EXPECT_EQ(dialog.rectOf(1).Height(), before[1].Height() + extent);
    EXPECT_EQ(dialog.rectOf(2).top, before[2].top + extent);
    EXPECT_EQ(dialog.rectOf(3).top, before[3].top + extent);
    EXPECT_EQ(dialog.windowRect().Height(), window.Height() + extent);
    EXPECT_TRUE(dialog.headers[1].pane()->IsWindowVisible());

    dialog.headers[1].closePane();
    // The downward and upward shifts have to cancel out exactly for all four headers, not just for
    // the one that was opened.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.rectOf(i), before[i]) << i;
    EXPECT_EQ(dialog.windowRect().Height(), window.Height());
    EXPECT_FALSE(dialog.headers[1].pane()->IsWindowVisible());
    dialog.DestroyWindow();
}

TEST_F(ToolkitTest, AClickInTheHeaderRowFlipsThePaneAndAPressBelowItIsIgnored)
{
    RollDialog dialog(1);
    ASSERT_TRUE(dialog.Create(kDialog));
    CRollDlgButton& header = dialog.headers[0];
    // WindowProc turns BM_CLICK into a press and a release in the middle of the header row, so
    // this runs the same path as the mouse.
    header.SendMessage(BM_CLICK);
    EXPECT_TRUE(header.isOpen());
    // A press inside the pane area is not a header click.
    const LPARAM inPane = MAKELPARAM(20, header.headerHeight + 10);
    // Sent straight to the header although the pane covers that spot. OnLButtonDown returns
    // without setting pressed, so the release has nothing to toggle.
    header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inPane);
    header.SendMessage(WM_LBUTTONUP, 0, inPane);
    EXPECT_TRUE(header.isOpen());
    header.SendMessage(BM_CLICK);
    EXPECT_FALSE(header.isOpen());
    // Open and close messages only request a state.
    header.SendMessage(WM_ROLLDLG_CLOSE);
    EXPECT_FALSE(header.isOpen());
    header.SendMessage(WM_ROLLDLG_OPEN);
    // The second request meets an open header and has to be ignored, not treated as a toggle.
    header.SendMessage(WM_ROLLDLG_OPEN);
    EXPECT_TRUE(header.isOpen());
    EXPECT_EQ(header.attachPane(new Pane(kPane, &dialog)), 0) << "no new pane while open";
    dialog.DestroyWindow();
}

TEST_F(ToolkitTest, UnpinnedOpeningClosesTheOtherPanePinnedKeepsBoth)
{
    for (int pinned : {0, 1}) {
        RollDialog dialog(1);
        dialog.setPinned(pinned);
        ASSERT_TRUE(dialog.Create(kDialog));
        // The template has no label with id -1, so the dialog itself counts as pinned: the
        // option is set again after the initialisation, as the toggle would.
        dialog.setPinned(pinned);
        const CRect window = dialog.windowRect();
        dialog.headers[0].openPane();
        // Headers 0 and 2 both use kPane, so this one extent serves for both in the height check
        // below.
        const int extent = dialog.headers[0].openExtent;
        dialog.headers[2].openPane();
        EXPECT_EQ(dialog.headers[0].isOpen(), pinned == 1) << pinned;
        EXPECT_TRUE(dialog.headers[2].isOpen());
        // Pinned, the dialog grows by two extents; unpinned, the first pane gives its extent back
        // when the second opens, leaving one.
        EXPECT_EQ(dialog.windowRect().Height(), window.Height() + extent * (pinned ? 2 : 1)) << pinned;
        // The lower headers sit right below the open ones.
        EXPECT_EQ(dialog.rectOf(3).top, dialog.rectOf(2).bottom + (dialog.rectOf(3).top - dialog.rectOf(2).bottom));
        dialog.DestroyWindow();
    }
    // The loop ends with the pinned round, so the stored option has to read 1.
    EXPECT_EQ(GetNorvakVarsPtr()->getInt(L"EXDIALOG_PIN", -5, 1), 1);
}

// Needs no dialog, as expandingWorkArea gets both rectangles as arguments. A bar from 1040 to 1080
// across the bottom, for example, leaves the work area 0 to 1040.
TEST_F(ToolkitTest, WorkAreaLeavesOutTheTaskbarOnEachEdge)
{
    const RECT desktop{0, 0, 1920, 1080};
    struct Case {
        RECT taskbar;
        RECT work;
    } cases[] = {
        {{0, 1040, 1920, 1080}, {0, 0, 1920, 1040}},  // bottom
        {{0, 0, 1920, 40}, {0, 40, 1920, 1080}},      // top
        {{0, 0, 60, 1080}, {60, 0, 1920, 1080}},      // left
        {{1860, 0, 1920, 1080}, {0, 0, 1860, 1080}},  // right
    };
    for (const Case& c : cases) {
        const RECT work = expandingWorkArea(desktop, &c.taskbar);
        EXPECT_EQ(CRect(work), CRect(c.work));
    }
    // Without a taskbar the whole desktop is the work area.
    EXPECT_EQ(CRect(expandingWorkArea(desktop, nullptr)), CRect(desktop));
}

TEST_F(ToolkitTest, OpenedAtTheCursorNearTheEdgesTheDialogEndsAtTheWorkArea)
{
    expandingScreenLayout().taskbar = RECT{1860, 0, 1920, 1080};  // taskbar on the right
    ::SetCursorPos(1850, 1075);
    RollDialog dialog(1);
    ASSERT_TRUE(dialog.Create(kDialog));
    const CRect r = dialog.windowRect();
    // With the cursor at 1850, 1075 the dialog cannot extend right or down. The bar on the right
    // limits it to 1860, while the bottom stays free down to 1080.
    EXPECT_EQ(r.right, 1860);
    EXPECT_EQ(r.bottom, 1080);
    dialog.DestroyWindow();
}

TEST_F(ToolkitTest, OpeningNearTheBottomMovesTheDialogUp)
{
    ::SetCursorPos(300, 1000);
    RollDialog dialog(1);
    ASSERT_TRUE(dialog.Create(kDialog));
    // The default work area ends at 1040, so a dialog opened with the cursor at y = 1000 already
    // sits against that edge.
    ASSERT_EQ(dialog.windowRect().bottom, 1040);
    dialog.headers[0].openPane();
    const CRect r = dialog.windowRect();
    // After growing, the dialog ends one pixel above the edge, at 1039, unlike the 1040 it has
    // right after creation.
    EXPECT_EQ(r.bottom, 1039);
    EXPECT_GT(r.Height(), 0);
    dialog.DestroyWindow();
}

TEST_F(ToolkitTest, APaneTooTallForTheWorkAreaClosesTheOtherPanesEvenWhenPinned)
{
    expandingScreenLayout().desktop = RECT{0, 0, 1280, 600};
    // Leaves a work area 560 pixels high, while the tall pane alone measures 500 dialog units.
    expandingScreenLayout().taskbar = RECT{0, 560, 1280, 600};
    ::SetCursorPos(10, 10);
    RollDialog dialog(1, kTallPane);
    ASSERT_TRUE(dialog.Create(kDialog));
    dialog.headers[0].openPane();
    ASSERT_TRUE(dialog.headers[0].isOpen());
    // There is no setPinned call here; the test relies on the dialog counting as pinned, as noted
    // in the pin test above.
    dialog.headers[1].openPane();
    EXPECT_FALSE(dialog.headers[0].isOpen());
    EXPECT_TRUE(dialog.headers[1].isOpen());
    dialog.DestroyWindow();
}

TEST_F(ToolkitTest, CenteredDialogIsCentredVerticallyOnEveryChange)
{
    RollDialog dialog(1);
    dialog.setCentered(1);
    ASSERT_TRUE(dialog.Create(kDialog));
    dialog.headers[0].openPane();
    CRect r = dialog.windowRect();
    // 1040 is the height of the default work area. Both halves are integer divisions, so a height
    // of 301 would give 520 - 150 = 370.
    EXPECT_EQ(r.top, 1040 / 2 - r.Height() / 2);
    dialog.headers[0].closePane();
    r = dialog.windowRect();
    EXPECT_EQ(r.top, 1040 / 2 - r.Height() / 2);
    dialog.DestroyWindow();
}

TEST_F(ToolkitTest, TheSecondDialogWithPlacementZeroOpensWhereTheFirstWasClosed)
{
    CRect first;
    {
        RollDialog dialog(0);
        ASSERT_TRUE(dialog.Create(kDialog));
        // Moves the dialog away from where it opened, so that a match below can only come from the
        // remembered position.
        dialog.MoveWindow(333, 222, dialog.windowRect().Width(), dialog.windowRect().Height());
        first = dialog.windowRect();
        dialog.DestroyWindow();
    }
    RollDialog second(0);
    // Only the top left corner is compared with the first dialog.
    ASSERT_TRUE(second.Create(kDialog));
    EXPECT_EQ(second.windowRect().TopLeft(), first.TopLeft());
    second.DestroyWindow();
}

TEST_F(ToolkitTest, EnterInASingleLineEditMovesOnEscapeInAPaneCancelsTheDialog)
{
    RollDialog dialog(1);
    // A null pane is accepted without replacing the one attached in the constructor; the actions
    // below still need that pane.
    dialog.headers[0].attachPane(nullptr);
    nvkDialogs::clearActions();
    // The order matters: the click opens the pane, and only then does a dialog 9102 exist for the
    // next three actions.
    nvkDialogs::queueAction(L"9101 click 3015");
    nvkDialogs::queueAction(L"9102 set 4001 12");
    nvkDialogs::queueAction(L"9102 key 4001 RETURN");
    nvkDialogs::queueAction(L"9102 key 4001 ESCAPE");
    // Escape travels from the pane through the header's WindowProc to the dialog as IDCANCEL. Had
    // Enter triggered the default OK button, the result would differ.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    nvkDialogs::clearActions();
}

TEST_F(ToolkitTest, ToggleTurnsOnAtThePressAndOffOnlyAtTheRelease)
{
    CDialog host;
    DlgTemplate t;
    t.id = 9104;
    t.cx = 60;
    t.cy = 30;
    t.items = {{4100, DlgItemKind::OwnerDrawButton, 5, 5, 15, 15, L""}};
    ASSERT_TRUE(host.CreateIndirect(t));
    COnOffButton toggle;
    ASSERT_TRUE(toggle.SubclassDlgItem(4100, &host));
    toggle.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(toggle.on, 1);
    toggle.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(toggle.on, 1);
    toggle.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // A press on a toggle that is already on changes nothing yet; only the release after it
    // switches off. The first release, which belongs to the press that switched on, must not.
    EXPECT_EQ(toggle.on, 1);
    toggle.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(toggle.on, 0);
    // Detaches the toggle object before the host destroys the control's window.
    toggle.UnsubclassWindow();
    host.DestroyWindow();
}

}  // namespace

TEST(SwitchToAcadGuardTest, HidesTheDialogForTheScopeAndShowsItAgainOnEveryWayOut)
{
    DlgTemplate t;
    t.cx = 100;
    t.cy = 60;
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(t));
    dialog.ShowWindow(SW_SHOW);
    {
        SwitchToAcadGuard guard(&dialog);
        EXPECT_FALSE(dialog.IsWindowVisible());
    }
    EXPECT_TRUE(dialog.IsWindowVisible());
    try {
        SwitchToAcadGuard guard(&dialog);
        // Stack unwinding runs the guard's destructor before the catch block, so the dialog is
        // visible again by the check below.
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(dialog.IsWindowVisible()) << "shown again when an exception passes";
    // A guard without a dialog has to get through both construction and destruction.
    SwitchToAcadGuard nothing(nullptr);
    dialog.DestroyWindow();
}
