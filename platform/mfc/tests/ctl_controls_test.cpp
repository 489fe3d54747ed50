/*
 * Drives common controls, combo and list boxes, property sheets and tooltips, and checks the
 * notifications and state that result. Most dialog tests queue text actions first and then call
 * DoModal, which carries them out against the live controls; handlers in the dialog append each
 * notification to a list that is compared afterwards. The action queue, the log and the registered
 * templates are shared between tests, so the fixture resets the queue and log before each of its
 * tests. Combo box, list box and tooltip tests call the controls directly under a plain parent
 * window.
 */
#include "CDialog.h"
#include "CPropertySheet.h"
#include "CToolTipCtrl.h"
#include "DialogAutomation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kPanel = 9101;

DlgTemplate panelTemplate()
{
    DlgTemplate t;
    t.id = kPanel;
    t.caption = L"Panel";
    t.cx = 260;
    t.cy = 180;
    // Each entry gives id, kind, x, y, width and height, then an optional text and extra style.
    // The ids are repeated as plain numbers in the message map, the data exchange and the queued
    // actions, so a changed id must be changed there too.
    t.items = {
        {200, DlgItemKind::ListControl, 5, 5, 120, 60, L"", LVS_SINGLESEL | LVS_EDITLABELS},
        {201, DlgItemKind::TreeControl, 130, 5, 120, 60},
        {202, DlgItemKind::TabControl, 5, 70, 120, 20},
        {203, DlgItemKind::Slider, 130, 70, 120, 15},
        {204, DlgItemKind::Edit, 5, 95, 40, 14},
        {205, DlgItemKind::Spin, 45, 95, 10, 14},
        {206, DlgItemKind::Progress, 130, 95, 120, 10},
        {207, DlgItemKind::OwnerDrawButton, 5, 115, 60, 14, L"Drawn"},
        {208, DlgItemKind::DropDown, 130, 115, 80, 50},
        {209, DlgItemKind::ScrollBar, 5, 135, 100, 10},
        {IDOK, DlgItemKind::DefPushButton, 150, 160, 50, 14, L"OK"},
        {IDCANCEL, DlgItemKind::PushButton, 205, 160, 50, 14, L"Cancel"},
    };
    return t;
}

// Counts the draw requests that reach it, so a test can tell that the parent passed WM_DRAWITEM
// back to the button.
class DrawnButton : public CButton {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        if (item && item->CtlType == ODT_BUTTON)
            ++draws;
    }
};

// A dialog with one control of each kind under test. Its handlers turn notifications into strings
// in events, in arrival order, and the tests compare that list exactly, so an extra notification
// fails a test just as a missing one does.
class PanelDialog : public CDialog {
public:
    PanelDialog() : CDialog(kPanel) {}
    CListCtrl list;
    DrawnButton drawn;
    std::vector<std::string> events;
    // Makes OnTabChanging answer TRUE, which vetoes the change.
    bool refuseTabChange = false;
    int sliderPos = -1;
    CString renamed;
    CString comboText;

    BOOL OnInitDialog() override
    {
        // The base call runs the first data exchange, which attaches list and drawn to their
        // windows. It has to come first because the lines below already use list.
        CDialog::OnInitDialog();
        list.InsertColumn(0, L"Part", LVCFMT_LEFT, 80);
        list.InsertColumn(1, L"DN", LVCFMT_RIGHT, 40);
        list.InsertItem(0, L"Pipe");
        list.SetItemText(0, 1, L"15");
        list.InsertItem(1, L"Bend");
        list.SetItemText(1, 1, L"20");
        auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(201));
        HTREEITEM root = tree->InsertItem(L"Heating");
        tree->InsertItem(L"Radiator", root);
        tree->InsertItem(L"Manifold", root);
        auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(202));
        tabs->InsertItem(0, L"Pipes");
        tabs->InsertItem(1, L"Fittings");
        static_cast<CSliderCtrl*>(GetDlgItem(203))->SetRange(0, 50);
        // The upper end of 10 is what makes the action "set 205 40" fail while "set 205 4" works.
        static_cast<CSpinButtonCtrl*>(GetDlgItem(205))->SetRange32(0, 10);
        static_cast<CProgressCtrl*>(GetDlgItem(206))->SetRange32(0, 4);
        auto* combo = static_cast<CComboBox*>(GetDlgItem(208));
        combo->AddString(L"15");
        combo->AddString(L"20");
        static_cast<CScrollBar*>(GetDlgItem(209))->SetScrollRange(0, 100);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, 200, list);
        DDX_Control(dx, 207, drawn);
        DDX_Slider(dx, 203, sliderPos);
        DDX_CBString(dx, 208, comboText);
    }
    void OnItemChanged(NMHDR* header, LRESULT*)
    {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // One selection change arrives as two notifications, one for the item losing the selection
        // and one for the item gaining it; the new state's selected bit tells them apart.
        events.push_back("LVN_ITEMCHANGED " + std::to_string(change->iItem) + ((change->uNewState & LVIS_SELECTED) ? " on" : " off"));
    }
    void OnEndEdit(NMHDR* header, LRESULT* result)
    {
        // The text is copied into a CString member, so it remains available after the notification
        // and the dialog are gone. The TRUE result accepts the new label.
        renamed = reinterpret_cast<NMLVDISPINFO*>(header)->item.pszText;
        *result = TRUE;
    }
    void OnTreeSelected(NMHDR* header, LRESULT*)
    {
        auto* change = reinterpret_cast<NMTREEVIEW*>(header);
        // The action field tells a selection made by mouse from one made by code, so the expected
        // text also proves that the queued action acts as a user click.
        events.push_back("TVN_SELCHANGED " + CString(change->itemNew.pszText).toUtf8() +
                         (change->action == TVC_BYMOUSE ? " by mouse" : ""));
    }
    void OnTabChanging(NMHDR*, LRESULT* result)
    {
        // A nonzero result keeps the current tab, and TCN_SELCHANGE then does not follow.
        events.push_back("TCN_SELCHANGING");
        *result = refuseTabChange ? TRUE : FALSE;
    }
    void OnTabChange(NMHDR*, LRESULT*) { events.push_back("TCN_SELCHANGE"); }
    void OnHScroll(UINT code, UINT pos, CScrollBar*)
    {
        // The slider and the scroll bar both report here. TB_THUMBPOSITION and SB_THUMBPOSITION
        // have the same value, so one test serves both; other scroll codes are ignored.
        if (code == TB_THUMBPOSITION)
            events.push_back("WM_HSCROLL " + std::to_string(pos));
    }
    void OnSpin(NMHDR* header, LRESULT*)
    {
        auto* spin = reinterpret_cast<NMUPDOWN*>(header);
        // iPos is the position before the change and iDelta the step asked for, so going from 0 to
        // 4 is recorded as "0+4".
        events.push_back("UDN_DELTAPOS " + std::to_string(spin->iPos) + "+" + std::to_string(spin->iDelta));
    }
    void OnComboEdit() { events.push_back("CBN_EDITCHANGE"); }
    void OnDrawn() { events.push_back("BN_CLICKED 207"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PanelDialog, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, 200, OnItemChanged)
    ON_NOTIFY(LVN_ENDLABELEDIT, 200, OnEndEdit)
    ON_NOTIFY(TVN_SELCHANGED, 201, OnTreeSelected)
    ON_NOTIFY(TCN_SELCHANGING, 202, OnTabChanging)
    ON_NOTIFY(TCN_SELCHANGE, 202, OnTabChange)
    ON_WM_HSCROLL()
    ON_NOTIFY(UDN_DELTAPOS, 205, OnSpin)
    ON_CBN_EDITCHANGE(208, OnComboEdit)
    ON_BN_CLICKED(207, OnDrawn)
END_MESSAGE_MAP()

class ControlTest : public ::testing::Test {
protected:
    // The template registry, action queue and log outlive a single test, so leftovers from an
    // earlier one are cleared here.
    void SetUp() override
    {
        mfcRegisterDialogTemplate(panelTemplate());
        nvkDialogs::clearActions();
        nvkDialogs::clearLog();
    }
    // Puts the dialog id in front of each action; 9101 must stay equal to kPanel. A failed
    // ASSERT_TRUE leaves just this helper, and the calling test goes on.
    static void queue(const std::vector<std::wstring>& lines)
    {
        for (const std::wstring& line : lines)
            ASSERT_TRUE(nvkDialogs::queueAction(L"9101 " + line));
    }
};

TEST_F(ControlTest, CommonControlsNotifyAsTheirUsersWould)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> actions;
        std::vector<std::string> events;
    };
    // Each case lists its actions and the exact notifications expected. For the scroll bar, 400 is
    // limited to the range's end and reported as 100, while the spin control refuses 40 outright
    // and reports nothing.
    const Case cases[] = {
        {"list selection moves from item to item",
         {L"select 200 Pipe", L"select 200 1"},
         {"LVN_ITEMCHANGED 0 on", "LVN_ITEMCHANGED 0 off", "LVN_ITEMCHANGED 1 on"}},
        {"tree selection by text", {L"select 201 Manifold"}, {"TVN_SELCHANGED Manifold by mouse"}},
        {"tab change asks first", {L"select 202 Fittings"}, {"TCN_SELCHANGING", "TCN_SELCHANGE"}},
        {"slider position", {L"set 203 30"}, {"WM_HSCROLL 30"}},
        {"spin position", {L"set 205 4"}, {"UDN_DELTAPOS 0+4"}},
        {"spin refuses values outside its range", {L"set 205 40"}, {}},
        {"scroll bar thumb, kept inside its range", {L"set 209 40", L"set 209 400"}, {"WM_HSCROLL 40", "WM_HSCROLL 100"}},
        {"typing into an editable combo box", {L"set 208 25"}, {"CBN_EDITCHANGE"}},
        {"an owner-drawn button click", {L"click 207"}, {"BN_CLICKED 207"}},
        {"a progress bar takes no input", {L"set 206 2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDialogs::clearActions();
        queue(c.actions);
        // The closing OK is added to every case; without it the dialog would run out of actions
        // and end as cancelled.
        queue({L"click IDOK"});
        // A new dialog per case starts with an empty event list and freshly filled controls.
        PanelDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.events, c.events);
    }
}

TEST_F(ControlTest, ExchangedAndBoundControlsKeepTheirState)
{
    // The selection comes first because "set 200 Elbow" names no item: it renames the selected one
    // through a label edit. 25 is not among the combo box's entries, so it has to travel as typed
    // text.
    queue({L"select 200 1", L"set 200 Elbow", L"set 203 12", L"set 208 25", L"click IDOK"});
    PanelDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.renamed, CString(L"Elbow"));
    // The members are checked after DoModal, when the controls are gone; the exchange on OK has
    // copied the values out.
    EXPECT_EQ(dialog.sliderPos, 12);
    EXPECT_EQ(dialog.comboText, CString(L"25"));
    EXPECT_FALSE(dialog.list.m_hWnd);  // destroyed with the dialog
}

TEST_F(ControlTest, RefusedTabChangeKeepsTheTab)
{
    class Refusing : public PanelDialog {
    public:
        int tabAtOk = -1;
        BOOL OnInitDialog() override
        {
            // Set before the base call so that the veto is already in force while the tabs are
            // filled and when the queued action arrives.
            refuseTabChange = true;
            return PanelDialog::OnInitDialog();
        }
        void OnOK() override
        {
            // The current tab is read before the base OnOK, while the control still exists, and
            // kept for the check after DoModal.
            tabAtOk = static_cast<CTabCtrl*>(GetDlgItem(202))->GetCurSel();
            PanelDialog::OnOK();
        }
    };
    queue({L"select 202 1", L"click IDOK"});
    Refusing dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"TCN_SELCHANGING"}));
    // The refused change leaves the first tab, index 0, selected.
    EXPECT_EQ(dialog.tabAtOk, 0);
}

TEST_F(ControlTest, BoundMembersAreTheDialogsControls)
{
    class Checking : public PanelDialog {
    public:
        bool sameWindow = false;
        int paintedBeforeOk = 0;
        BOOL OnInitDialog() override
        {
            PanelDialog::OnInitDialog();
            // Comparing pointers shows that GetDlgItem returns the bound member itself and not a
            // separate wrapper. The item count and text show that the member reaches the real
            // control.
            sameWindow = GetDlgItem(200) == &list && list.GetItemCount() == 2 && list.GetItemText(1, 1) == CString(L"20");
            return TRUE;
        }
        void OnOK() override
        {
            // Carries out outstanding painting now, so the draw count is not read before the
            // button had its turn to draw.
            mfcPaintPendingWindows();
            paintedBeforeOk = drawn.draws;
            PanelDialog::OnOK();
        }
    };
    queue({L"click IDOK"});
    Checking dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.sameWindow);
    EXPECT_GE(dialog.paintedBeforeOk, 1);  // the parent handed WM_DRAWITEM back to the button
}

TEST_F(ControlTest, ComboAndListBoxesSortFindAndKeepItemData)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"", L"", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 100), &parent, 1));
    combo.AddString(L"Warmwasser");
    combo.AddString(L"Alle");
    combo.AddString(L"Kaltwasser");
    // CBS_SORT orders the entries as Alle, Kaltwasser, Warmwasser, whatever the order of adding,
    // so index 0 is Alle.
    combo.SetItemData(0, 77);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text, CString(L"Kaltwasser"));
    // FindString matches the start of an entry without regard to case, and -1 searches from the
    // beginning. FindStringExact needs the whole text, so "kalt" finds nothing there.
    EXPECT_EQ(combo.FindString(-1, L"kalt"), 1);
    EXPECT_EQ(combo.FindStringExact(-1, L"kalt"), CB_ERR);
    EXPECT_EQ(combo.SelectString(-1, L"W"), 2);
    // The selection by text in between must not disturb the data stored with an entry.
    EXPECT_EQ(combo.GetItemData(0), 77u);
    // An index out of range is an error and also clears the selection that SelectString made, so
    // GetCurSel gives -1.
    EXPECT_EQ(combo.SetCurSel(9), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    // The result is the number of entries left, not the index deleted.
    EXPECT_EQ(combo.DeleteString(0), 2);

    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_MULTIPLESEL, CRect(0, 0, 100, 100), &parent, 2));
    list.AddString(L"a");
    list.AddString(L"b");
    list.AddString(L"c");
    list.SetSel(0);
    list.SetSel(2);
    int selected[4] = {};
    EXPECT_EQ(list.GetSelCount(), 2);
    // The buffer has room for four, but two indexes are written: 0 and 2.
    EXPECT_EQ(list.GetSelItems(4, selected), 2);
    EXPECT_EQ(selected[1], 2);
}

TEST_F(ControlTest, AListBoxScrollsTheRowItSelectsIntoView)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"", L"", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CListBox list;
    // Five rows of 16 pixels in view.
    ASSERT_TRUE(list.Create(WS_CHILD, CRect(0, 0, 100, 80), &parent, 1));
    for (int i = 0; i < 30; ++i) list.AddString(std::to_wstring(i).c_str());
    // The steps run on one list, so each top row depends on the step before. The list scrolls just
    // far enough: selecting 5 with rows 0 to 4 in view moves the top to 1, and 20 moves it to 16.
    // Row 18 is then already among rows 16 to 20, so nothing moves, while 3 lies above and becomes
    // the top row itself.
    const struct {
        int select, top;
    } cases[] = {{2, 0}, {4, 0}, {5, 1}, {20, 16}, {18, 16}, {3, 3}, {29, 25}};
    for (const auto& c : cases) {
        EXPECT_EQ(list.SetCurSel(c.select), c.select);
        EXPECT_EQ(list.GetTopIndex(), c.top) << "selecting " << c.select;
    }
    // Emptying the list must also forget the scroll position, which was 25.
    list.ResetContent();
    EXPECT_EQ(list.GetTopIndex(), 0);
}

constexpr UINT kPageA = 9201;
constexpr UINT kPageB = 9202;

// A page with one integer field, exchanged through control 300, that counts its OnApply calls.
// Both pages in a sheet use the same control id, so an action has to reach the right page by the
// active tab or the page's own id.
class OptionsPage : public CPropertyPage {
public:
    explicit OptionsPage(UINT id) : CPropertyPage(id) {}
    int value = 1;
    int applied = 0;
    BOOL OnApply() override
    {
        ++applied;
        return CPropertyPage::OnApply();
    }

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 300, value); }
};

TEST(PropertySheet, PagesExchangeOnOkAndSwitchThroughTheTabs)
{
    for (UINT id : {kPageA, kPageB}) {
        DlgTemplate page;
        page.id = id;
        // The caption becomes the text of the page's tab, which is how a queued action can pick
        // "Sizes".
        page.caption = id == kPageA ? L"General" : L"Sizes";
        page.style = WS_CHILD | DS_CONTROL;
        page.cx = 150;
        page.cy = 80;
        page.items = {{300, DlgItemKind::Edit, 10, 10, 50, 14}};
        mfcRegisterDialogTemplate(page);
    }
    nvkDialogs::clearActions();
    OptionsPage a(kPageA), b(kPageB);
    CPropertySheet sheet(L"Options");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    // A line can name the sheet by its caption or a page by its id. The first line reaches control
    // 300 on the page in front, page a; after the tab change the third line addresses page b as
    // 9202.
    for (const wchar_t* line : {L"Options set 300 5", L"Options select 12320 Sizes", L"9202 set 300 9", L"Options click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(line));
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a.value, 5);
    EXPECT_EQ(b.value, 9);
    // OK applies both pages, once each, not just the one in front.
    EXPECT_EQ(a.applied, 1);
    EXPECT_EQ(b.applied, 1);

    // A page whose value does not read keeps its tab and the sheet; it is cancelled at the end.
    OptionsPage c(kPageA), d(kPageB);
    CPropertySheet again(L"Options");
    again.AddPage(&c);
    again.AddPage(&d);
    // "x" is no integer, so the exchange fails twice: when leaving the page for the other tab and
    // again on OK. That gives the two message boxes counted below, and c keeps its value 1. With
    // no actions left, the sheet is then cancelled.
    for (const wchar_t* line : {L"Options set 300 x", L"Options select 12320 1", L"Options click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(line));
    nvkMessageBoxes::clearRecords();
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(c.value, 1);
    EXPECT_EQ(nvkMessageBoxes::records().size(), 2u);
}

// A page outliving its sheet (a module's options page) must not point at the gone sheet: the
// owner takes it out of "its" sheet before freeing it, and a later sheet shows it again.
TEST(PropertySheet, APageForgetsASheetThatIsGone)
{
    OptionsPage page(kPageA);
    {
        // The inner block ends the sheet's life before the page's, and the sheet must clear the
        // page's pointer to it on the way out.
        CPropertySheet sheet(L"Options");
        sheet.AddPage(&page);
        ASSERT_EQ(page.sheet(), &sheet);
    }
    EXPECT_EQ(page.sheet(), nullptr);
    CPropertySheet next(L"Options");
    next.AddPage(&page);
    EXPECT_EQ(page.sheet(), &next);
    // Removing a page by hand clears the same pointer while the sheet is still alive.
    next.RemovePage(&page);
    EXPECT_EQ(page.sheet(), nullptr);
}

}  // namespace

namespace {

TEST(ToolTips, RecordTheirToolsAndSettings)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"", L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CButton button;
    ASSERT_TRUE(button.Create(L"Go", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &parent, 5));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    EXPECT_TRUE(tips.AddTool(&button, L"Starts the run"));
    // The result is the previous width, and -1 means that none was set.
    EXPECT_EQ(tips.SetMaxTipWidth(250), -1);
    tips.UpdateTipText(L"Starts it", &button);
    EXPECT_EQ(tips.toolText(&button), CString(L"Starts it"));
    MSG message;
    tips.RelayEvent(&message);
    // The relayed message is merely counted here; no tip is shown.
    EXPECT_EQ(tips.relayedMessages(), 1);
    tips.DelTool(&button);
    EXPECT_EQ(tips.GetToolCount(), 0);
    {
        // The count follows the object's lifetime, so it is 1 inside the block and back to 0 after
        // it.
        CWaitCursor wait;
        EXPECT_EQ(CWaitCursor::activeCount(), 1);
    }
    EXPECT_EQ(CWaitCursor::activeCount(), 0);
}

}  // namespace
