/*
 * Drives the panel through its manager and checks what comes out: window heights, callback events,
 * registry values and the bitmap handle a button keeps. The tests that need a panel add pages,
 * sub-pages and controls to m, call show() to attach it, and then fetch windows by control name.
 * The two resize tests and the state key test call the helper directly, without showing a panel.
 * Selection callbacks write to one shared list, which must be empty before a step whose events are
 * compared.
 */
#include "PanelFixture.h"

#include "CDesktopButton.h"
#include "CDesktopExpandWnd.h"
#include "CDesktopTopContainer.h"
#include "CDialog.h"
#include "SidedeckImages.h"
#include "SidedeckMessages.h"
#include "WinError.h"
#include "WinInput.h"
#include "WinRegistry.h"

#include <string>
#include <vector>

namespace {

// The callbacks receive names and a flag but no context pointer, so they record into this
// file-level list. An entry reads "page P1 1" for selected and "page P1 0" for left, and the order
// of the entries is part of what the test compares.
std::vector<std::wstring> g_events;
void pageSelected(const CString& page, int on) { g_events.push_back(L"page " + page.str() + L" " + std::to_wstring(on)); }
void subSelected(const CString& page, const CString& sub, int on)
{
    g_events.push_back(L"sub " + page.str() + L"\\" + sub.str() + L" " + std::to_wstring(on));
}

}  // namespace

using SidedeckPanelTest = PanelFixture;

TEST_F(SidedeckPanelTest, ResizeExpandingWindowClamps)
{
    struct Case {
        int height, minimum, maximum, expected;
    };
    // A maximum of 0 means no upper bound, and a maximum below the minimum wins: 120 with bounds
    // 200 and 150 gives 150, while 120 with bounds 200 and 0 gives 200.
    const Case cases[] = {{120, 200, 150, 150}, {120, 200, 0, 200}, {120, 0, 0, 120}, {300, 0, 250, 250}};
    for (const Case& c : cases) {
        CDialog dialog;
        DlgTemplate t;
        t.cx = 100;
        t.cy = 50;
        t.style = WS_CHILD;
        ASSERT_TRUE(dialog.CreateIndirect(t, host.get()));
        DesktopUtils::ResizeExpandingWindow(&dialog, c.height, c.minimum, c.maximum);
        RECT r;
        dialog.GetClientRect(&r);
        // A client rectangle starts at 0, so its bottom is the height.
        EXPECT_EQ(r.bottom, c.expected);
        dialog.DestroyWindow();
    }
    mfcProcessPostedMessages();
}

// A height below zero or taller than any screen that no bound brings into range leaves the
// client dialog as it is: the expanding panel adds the client's height to its header's.
TEST_F(SidedeckPanelTest, ResizeExpandingWindowRefusesHeightsOutOfRange)
{
    // The bounds are applied before the range is judged: -40 with a minimum of 80 becomes 80, and
    // 2000000000 with a maximum of 300 becomes 300. Without a bound both are refused.
    struct Case {
        int height, minimum, maximum, expected;
    };
    // expected -1: the dialog keeps its height.
    const Case cases[] = {{-40, 0, 0, -1}, {-40, 80, 0, 80}, {2000000000, 0, 0, -1}, {2000000000, 0, 300, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        CDialog dialog;
        DlgTemplate t;
        t.cx = 100;
        t.cy = 50;
        t.style = WS_CHILD;
        ASSERT_TRUE(dialog.CreateIndirect(t, host.get()));
        // The template gives its size in dialog units, so the starting height in pixels is
        // measured here instead of being written into the table.
        RECT before;
        dialog.GetClientRect(&before);
        DesktopUtils::ResizeExpandingWindow(&dialog, c.height, c.minimum, c.maximum);
        RECT r;
        dialog.GetClientRect(&r);
        EXPECT_EQ(r.bottom, c.expected < 0 ? before.bottom : c.expected);
        dialog.DestroyWindow();
    }
    mfcProcessPostedMessages();
}

TEST_F(SidedeckPanelTest, SelectionCallbacksOfTabsAndSubPages)
{
    g_events.clear();
    m->AddPage(L"P1", L"Erste", Sidedeck::tImage(), &pageSelected);
    m->AddSubpage(L"S0", L"P1", L"", Sidedeck::tImage(), &subSelected);
    m->AddSubpage(L"S1", L"P1", L"", Sidedeck::tImage(), &subSelected);
    m->AddPage(L"P2", L"Zweite", Sidedeck::tImage(), &pageSelected);
    show();
    // Showing the page makes sub-page 0 without its callback; the tab control then reports the
    // page and its current sub-page.
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"page P1 1", L"sub P1\\S0 1"}));
    g_events.clear();
    EXPECT_EQ(m->Select(L"P1\\S1"), 1);
    // The page stays the same, so just the sub-pages report, the one being left before the one
    // being entered.
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"sub P1\\S0 0", L"sub P1\\S1 1"}));
    g_events.clear();
    EXPECT_EQ(m->Select(L"P1\\S1"), 1);
    // Selecting what is already selected succeeds but must not call back again.
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(m->Select(L"P2"), 1);
    // Leaving a page reports the page first and then its current sub-page, which is S1 since the
    // step above. P2 has no sub-pages, so its page event stands alone.
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"page P1 0", L"sub P1\\S1 0", L"page P2 1"}));
    g_events.clear();
    EXPECT_EQ(m->Select(L""), 1);
    EXPECT_EQ(g_events, std::vector<std::wstring>{L"page P2 1"});
    m->SetVisible(L"P1", 0);
    // P1 was selectable earlier in this test; hiding it is what makes the same call return 0.
    EXPECT_EQ(m->Select(L"P1"), 0);
    EXPECT_EQ(m->Select(L"P1\\Nope"), 0);
}

TEST_F(SidedeckPanelTest, ButtonClicksReachTheirCallbacks)
{
    // Static so that the lambda below can reach it without a capture. It outlives the test body,
    // hence the clear for repeated runs in one process.
    static std::vector<std::wstring> clicked;
    clicked.clear();
    m->AddPage(L"P", L"", Sidedeck::tImage(), nullptr);
    m->AddSubpage(L"S", L"P", L"", Sidedeck::tImage(), nullptr);
    m->AddButton(L"go", L"P\\S", body, L"Los", L"", [](const CString& n) { clicked.push_back(n.str()); });
    m->AddButton(L"dead", L"P\\S", body, L"Nichts", L"", nullptr);
    show();
    auto* go = dynamic_cast<CDesktopButton*>(m->GetControlWindow(L"go"));
    auto* dead = dynamic_cast<CDesktopButton*>(m->GetControlWindow(L"dead"));
    ASSERT_NE(go, nullptr);
    ASSERT_NE(dead, nullptr);
    // A null callback is what marks a button as having no function. Clicking it further down must
    // add nothing to the list.
    EXPECT_EQ(dead->GetHasNoFunction(), 1);
    // SendMessage returns after the click has been handled, so the list can be read without
    // draining the queue.
    go->SendMessage(BM_CLICK);
    dead->SendMessage(BM_CLICK);
    EXPECT_EQ(clicked, std::vector<std::wstring>{L"go"});
}

TEST_F(SidedeckPanelTest, ExpandingPanelStateKeys)
{
    CDesktopPart subPart(1, CDesktopPart::kSubPage, L"Rohr", L"Bauen");
    CDesktopPart pagePart(0, CDesktopPart::kPage, L"Rohr");
    CDesktopPart topPart(2, CDesktopPart::kTop);
    struct Case {
        const char* title;
        const wchar_t* root;
        const CDesktopPart* part;
        const wchar_t* key;
    };
    // The key is the root followed by the page name, the sub-page name and, for a sub-page part,
    // the part number: the 1 given to subPart ends up as the last element. A page part stops at
    // the page name and leaves out its number 0, and a top part adds nothing to the root.
    const Case cases[] = {
        {"sub-page part", L"Software\\Norvak\\Panel", &subPart, L"Software\\Norvak\\Panel\\Rohr\\Bauen\\1"},
        {"page part", L"Software\\Norvak\\Panel", &pagePart, L"Software\\Norvak\\Panel\\Rohr"},
        {"top part", L"Software\\Norvak\\Panel", &topPart, L"Software\\Norvak\\Panel"},
        {"no key without a root", L"", &subPart, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // StateKey gets no root as an argument; it takes it from the current design, so the
        // property has to be set before the call.
        CDesktopDesignManager::GetInstance()->GetDesign(-1)->SetPropertyStr(Design::StateRegistryKey, c.root);
        EXPECT_EQ(CDesktopExpandWnd::StateKey(nullptr, c.part), CString(c.key));
    }
}

namespace {
// Client factory for AddExpandWnd: it makes the dialog as a child of the window it is given,
// passes it back through the reference and returns 1. The dialog is allocated with new and not
// deleted in this file.
int makeClient(CWnd*& window, CWnd* parent)
{
    auto* dialog = new CDialog();
    DlgTemplate t;
    t.cx = 100;
    t.cy = 40;
    t.style = WS_CHILD;
    dialog->CreateIndirect(t, parent);
    window = dialog;
    return 1;
}
}  // namespace

TEST_F(SidedeckPanelTest, ExpandingPanelKeepsItsStateInTheRegistry)
{
    // A value left behind by an interrupted run would make the "nothing saved yet" check fail.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NorvakTest\\Panel");
    struct Case {
        const char* title;
        const wchar_t* root;
        bool written;
    };
    const Case cases[] = {{"with a key", L"Software\\NorvakTest\\Panel", true}, {"without a key", L"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The previous pass ended by releasing the manager, so each case starts from a newly
        // fetched one.
        m = CDesktopManager::GetDesktopManager();
        CDesktopDesignManager::GetInstance()->GetDesign(-1)->SetPropertyStr(Design::StateRegistryKey, c.root);
        m->AddPage(L"Rohr", L"", Sidedeck::tImage(), nullptr);
        m->AddSubpage(L"Bauen", L"Rohr", L"", Sidedeck::tImage(), nullptr);
        m->AddExpandWnd(L"opts", L"Rohr\\Bauen", body, L"Optionen", L"", nullptr, &makeClient, 0);
        show();
        auto* panel = dynamic_cast<CDesktopExpandWnd*>(m->GetControlWindow(L"opts"));
        ASSERT_NE(panel, nullptr);
        // Sending the message with 1 opens the panel, which was added closed; its client window
        // must exist afterwards.
        EXPECT_EQ(panel->SendMessage(WM_DESKTOP_EXPAND, 1, 0), 1);
        EXPECT_EQ(panel->isOpen(), 1);
        EXPECT_NE(m->GetControlClient(L"opts"), nullptr);
        int state = -1;
        EXPECT_EQ(m->GetExpandWndSavedState(L"opts", state), 0);  // nothing saved yet
        // Releasing the manager is the step that saves the state: nothing was saved just before
        // it, and the value is looked for in the registry just after it.
        CDesktopManager::Release();
        useDesign(false);
        HKEY key = nullptr;
        // The path is the root of the first case plus page, sub-page and the number 1 of the body
        // part. Both cases look in this same place, so the second one proves that nothing was
        // written there.
        const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\NorvakTest\\Panel\\Rohr\\Bauen\\1", 0, KEY_READ, &key);
        EXPECT_EQ(opened == ERROR_SUCCESS, c.written);
        if (opened == ERROR_SUCCESS) {
            DWORD value = 0, size = sizeof(value), type = 0;
            EXPECT_EQ(RegQueryValueExW(key, L"opts", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
            // 1 stands for the open state that the message above brought about.
            EXPECT_EQ(value, 1u);
            RegCloseKey(key);
        }
        // Without this the second case would find the key of the first one.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NorvakTest\\Panel");
    }
    // The pointer from the last pass is stale after Release, so the fixture gets a current one
    // back.
    m = CDesktopManager::GetDesktopManager();
}

namespace {
// Counts the key presses that reach the drawing view and still hands each message on to the normal
// window handling.
struct KeyCounter : CWnd {
    int keys = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            ++keys;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
}  // namespace

TEST_F(SidedeckPanelTest, KeysGoToTheDrawingButF1)
{
    CWnd main, frame, first;
    KeyCounter view;
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"Main", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"Frame", WS_CHILD, RECT{0, 0, 10, 10}, &main, 1));
    ASSERT_TRUE(view.CreateEx(0, nullptr, L"View", WS_CHILD, RECT{0, 0, 10, 10}, &frame, 3));
    ASSERT_TRUE(first.CreateEx(0, nullptr, L"First", WS_CHILD, RECT{0, 0, 10, 10}, &frame, 2));
    // The lambdas below capture nothing and find the windows through these statics. They point at
    // locals of this test, so the host frames must be reset before it returns.
    static CWnd* s_main;
    static CWnd* s_frame;
    s_main = &main;
    s_frame = &frame;
    SidedeckHostFrames frames;
    frames.mainWindow = [] { return s_main; };
    frames.activeFrame = [] { return s_frame; };
    sidedeckSetHostFrames(frames);
    show();
    auto* top = m->impl()->top();
    struct Case {
        WPARAM key;
        int seen;
    };
    // The window after the frame's first child (the drawing view) gets every key but F1.
    const Case cases[] = {{'A', 1}, {0x70, 0}, {VK_RETURN, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starting from zero makes the count belong to this one key.
        view.keys = 0;
        MSG k;
        k.hwnd = top->m_hWnd;
        k.message = WM_KEYDOWN;
        k.wParam = c.key;
        // Called directly, without a message loop. The message is addressed to the panel's own top
        // window, so a count of 1 in the view shows that the key was passed on.
        top->PreTranslateMessage(&k);
        EXPECT_EQ(view.keys, c.seen);
    }
    MSG none;
    sidedeckSetHostFrames(SidedeckHostFrames());
    EXPECT_EQ(SendMessageToActiveFrame(&none), 0);
    m->Detach();
}

// A name that already holds another kind of control in a collection cannot become a row (the
// control has no row buttons to show); the other kinds only change how the control is drawn.
TEST_F(SidedeckPanelTest, ANonRowControlIsNotTurnedIntoARow)
{
    m->AddPage(L"P1", L"Erste", Sidedeck::tImage(), nullptr);
    ASSERT_EQ(m->AddButton(L"X", L"P1", body, L"Knopf", L"", nullptr), 1);
    ASSERT_EQ(m->AddRow(L"R", L"P1", body), 1);
    // X is already a button in P1, so both ways of making it a row, adding and copying, return 0.
    EXPECT_EQ(m->AddRow(L"X", L"P1", body), 0);
    EXPECT_EQ(m->CopyControl(L"R", L"X", L"P1", body), 0);
    ASSERT_EQ(m->AddButton(L"Y", L"", body, L"", L"", nullptr), 1);
    EXPECT_EQ(m->CopyControl(L"R", L"Y", L"", body), 0);
    // The opposite direction is accepted: a button may be added under the name of a row.
    EXPECT_EQ(m->AddButton(L"R", L"P1", body, L"Zeile", L"", nullptr), 1);
    show();
    m->DoRefresh(L"");
    mfcProcessPostedMessages();
    // After the refused calls X must still come up as a button window.
    EXPECT_NE(dynamic_cast<CDesktopButton*>(m->GetControlWindow(L"X")), nullptr);
}

// Heights below zero or taller than any screen are refused and the stored height kept: the
// part window sums the heights of its controls.
TEST_F(SidedeckPanelTest, OutOfRangeHeightsAreRefused)
{
    m->AddPage(L"P1", L"Erste", Sidedeck::tImage(), nullptr);
    _PlacementInfo own = body;
    own.height = 30;
    ASSERT_EQ(m->AddButton(L"A", L"P1", own, L"a", L"", nullptr), 1);
    // Each height is tried in three ways: on a new control, on an existing control added again,
    // and through ModifyControl. 10001 is the smallest refused height above the range, as 10000 is
    // accepted below.
    for (int height : {-1, -30, 10001, 2000000000}) {
        SCOPED_TRACE(height);
        _PlacementInfo bad = body;
        bad.height = height;
        EXPECT_EQ(m->AddButton(L"B", L"P1", bad, L"b", L"", nullptr), 0);
        EXPECT_EQ(m->AddButton(L"A", L"P1", bad, L"neu", L"", nullptr), 0);
        EXPECT_EQ(m->ModifyControl(L"A", L"neu", L"", height), 0);
    }
    // A refused add must not leave a half-made control behind.
    EXPECT_EQ(m->ControlExists(L"B"), 0);
    _PlacementInfo tall = body;
    tall.height = 10000;
    EXPECT_EQ(m->AddButton(L"C", L"P1", tall, L"c", L"", nullptr), 1);
    show();
    RECT r;
    m->GetControlWindow(L"A")->GetWindowRect(&r);
    // The refused calls carried the caption "neu" as well as a height. A keeping 30 pixels and "a"
    // shows that a refusal changes neither.
    EXPECT_EQ(r.bottom - r.top, 30);
    CString caption;
    m->GetControlWindow(L"A")->GetWindowText(caption);
    EXPECT_EQ(caption.str(), L"a");
}

// A module that unloads takes its pictures with it: a control of the same name added later by
// the module loaded again (at another handle) shows no bitmap of the old handle.
TEST_F(SidedeckPanelTest, RemovedModuleLeavesNoPictureOfItsResources)
{
    // The resource handle is shared by the whole process, so it is saved here and put back before
    // the windows are made.
    HINSTANCE previous = AfxGetResourceHandle();
    // The two handle values just have to differ, since the test compares which of them a button
    // holds.
    auto* first = reinterpret_cast<HINSTANCE>(0x3000);
    auto* again = reinterpret_cast<HINSTANCE>(0x4000);
    m->AddPage(L"P1", L"Erste", Sidedeck::tImage(), nullptr);
    AfxSetResourceHandle(first);
    m->AddButton(L"PicSet", L"P1", body, L"", L"", nullptr);
    m->AddButton(L"PicKept", L"P1", body, L"", L"", nullptr);
    EXPECT_EQ(m->SetControlBitmap(L"PicSet", 100, L"", 0), 1);
    EXPECT_EQ(m->SetControlBitmap(L"PicKept", 101, L"", 0), 1);
    // Removes the controls added while first was the resource handle, which frees both names for
    // the second round.
    m->RemoveControls(first);
    AfxSetResourceHandle(again);
    m->AddButton(L"PicSet", L"P1", body, L"", L"", nullptr);
    m->AddButton(L"PicKept", L"P1", body, L"", L"", nullptr);
    // PicSet alone gets a bitmap again. PicKept was added again without one, so a handle on it
    // could come from nowhere but the removed control.
    EXPECT_EQ(m->SetControlBitmap(L"PicSet", 100, L"", 0), 1);
    AfxSetResourceHandle(previous);
    show();
    auto* set = dynamic_cast<CDesktopButton*>(m->GetControlWindow(L"PicSet"));
    auto* kept = dynamic_cast<CDesktopButton*>(m->GetControlWindow(L"PicKept"));
    ASSERT_NE(set, nullptr);
    ASSERT_NE(kept, nullptr);
    // The resource handle was already back to the previous one when the windows were made, so this
    // one must have been remembered earlier.
    EXPECT_EQ(set->bitmapModule(), again);
    EXPECT_EQ(kept->bitmapModule(), nullptr);
}
