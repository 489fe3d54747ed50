/*
 * Tests dialogs from template to result: modal and modeless running, data exchange, validation
 * messages, focus and click notifications, child pages, templates per module, pictures and timers.
 * Scripted lines go into a shared queue, DoModal replays those for its dialog, and the test then
 * compares members, recorded events, log lines and message boxes. A dialog that runs out of
 * actions while still open is cancelled, so a modal test always comes to an end. With a modeless
 * dialog already open, a line acts at once. The fixture clears the shared queue, log and message
 * box records before each of its tests.
 */
#include "CDialog.h"
#include "DialogAutomation.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT kSettings = 9001;

DlgTemplate settingsTemplate()
{
    DlgTemplate t;
    t.id = kSettings;
    t.caption = L"Settings";
    t.cx = 200;
    t.cy = 120;
    // The order counts. The edit comes first and so gets the initial focus, and the radio group
    // runs from the WS_GROUP on 103 up to the next WS_GROUP on 105, which makes 103 and 104
    // exclude each other.
    t.items = {
        {100, DlgItemKind::Edit, 60, 10, 50, 14},
        {-1, DlgItemKind::Label, 10, 12, 45, 8, L"Depth:"},
        {101, DlgItemKind::CheckBox, 10, 30, 80, 10, L"Flexible"},
        {102, DlgItemKind::DropDownList, 10, 45, 80, 60},
        {103, DlgItemKind::RadioButton, 10, 65, 60, 10, L"Left", WS_GROUP | WS_TABSTOP},
        {104, DlgItemKind::RadioButton, 80, 65, 60, 10, L"Right"},
        {105, DlgItemKind::ListBox, 120, 30, 70, 40, L"", WS_GROUP},
        {IDOK, DlgItemKind::DefPushButton, 90, 100, 50, 14, L"OK"},
        {IDCANCEL, DlgItemKind::PushButton, 145, 100, 50, 14, L"Cancel"},
    };
    return t;
}

// Records the notifications the controls send, as "code:id".
class SettingsDialog : public CDialog {
public:
    SettingsDialog() : CDialog(kSettings) {}
    // These starting values are written into the controls when the dialog opens and are what a
    // cancelled dialog must still hold.
    int depth = 5;
    int flexible = 0;
    int kind = 0;
    int side = 0;
    int listIndex = -1;
    std::vector<std::string> events;

    BOOL OnInitDialog() override
    {
        // The lists are filled before the base call, because its initial exchange selects entries
        // by index: with kind at 0, "Alpha" must already exist.
        auto* kinds = static_cast<CComboBox*>(GetDlgItem(102));
        kinds->AddString(L"Alpha");
        kinds->AddString(L"Beta");
        kinds->AddString(L"Gamma");
        auto* list = static_cast<CListBox*>(GetDlgItem(105));
        list->AddString(L"one");
        list->AddString(L"two");
        return CDialog::OnInitDialog();
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, 100, depth);
        // Checks the value that DDX_Text has just read, so it has to follow directly; a failure is
        // then reported for that edit.
        DDV_MinMaxInt(dx, depth, 0, 1000);
        DDX_Check(dx, 101, flexible);
        DDX_CBIndex(dx, 102, kind);
        // Names just the first button of the group. side is the index within the group: 0 for 103
        // and 1 for 104.
        DDX_Radio(dx, 103, side);
        DDX_LBIndex(dx, 105, listIndex);
    }
    void OnDepthChange() { events.push_back("EN_CHANGE:100"); }
    void OnDepthKillFocus() { events.push_back("EN_KILLFOCUS:100"); }
    void OnFlexible() { events.push_back("BN_CLICKED:101"); }
    void OnKindChange() { events.push_back("CBN_SELCHANGE:102"); }
    void OnKindOk() { events.push_back("CBN_SELENDOK:102"); }
    // One handler serves both radio buttons; the range entry in the message map passes the id of
    // the one clicked.
    void OnSide(UINT id) { events.push_back("BN_CLICKED:" + std::to_string(id)); }
    void OnListChange() { events.push_back("LBN_SELCHANGE:105"); }
    void OnListDouble() { events.push_back("LBN_DBLCLK:105"); }
    void OnOK() override
    {
        // Recorded before the base call, so the press is noted even if validation then keeps the
        // dialog open.
        events.push_back("OnOK");
        CDialog::OnOK();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SettingsDialog, CDialog)
    ON_EN_CHANGE(100, OnDepthChange)
    ON_EN_KILLFOCUS(100, OnDepthKillFocus)
    ON_BN_CLICKED(101, OnFlexible)
    ON_CBN_SELCHANGE(102, OnKindChange)
    ON_CBN_SELENDOK(102, OnKindOk)
    ON_CONTROL_RANGE(BN_CLICKED, 103, 104, OnSide)
    ON_LBN_SELCHANGE(105, OnListChange)
    ON_LBN_DBLCLK(105, OnListDouble)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
    // Message box records and prepared answers are shared as well, and the tests count boxes, so
    // they are cleared with the rest.
    void SetUp() override
    {
        mfcRegisterDialogTemplate(settingsTemplate());
        nvkDialogs::clearActions();
        nvkDialogs::clearLog();
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::clearAnswers();
    }
    // Some tests end with an action still queued on purpose; it must not reach a dialog opened by
    // a later test.
    void TearDown() override { nvkDialogs::clearActions(); }

    // Adds the dialog id, which must stay equal to kSettings. A failed ASSERT_TRUE returns from
    // this helper but does not stop the calling test.
    static void queue(const std::vector<std::wstring>& lines)
    {
        for (const std::wstring& line : lines)
            ASSERT_TRUE(nvkDialogs::queueAction(L"9001 " + line));
    }
    // Looks for the text anywhere within a log line, so tests can leave out the prefix.
    static bool logHas(const std::wstring& text)
    {
        for (const std::wstring& line : nvkDialogs::logLines())
            if (line.find(text) != std::wstring::npos)
                return true;
        return false;
    }
};

TEST_F(DialogTest, ModalRunsQueuedActionsAndExchangesDataOnlyOnOk)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> actions;
        INT_PTR result;
        int depth, flexible, kind, side, listIndex;
    };
    // The five numbers after the result are depth, flexible, kind, side and listIndex. Cancelled
    // cases expect the starting values 5, 0, 0, 0, -1 even after edits. In the range case 5000
    // fails the first OK, the dialog stays open, and 900 passes the second.
    const Case cases[] = {
        {"ok stores every value",
         {L"set 100 42", L"check 101 1", L"select 102 Beta", L"check 104 1", L"select 105 \"two\"", L"click IDOK"},
         IDOK, 42, 1, 1, 1, 1},
        {"select by index", {L"select 102 2", L"click 1"}, IDOK, 5, 0, 2, 0, -1},
        {"cancel stores nothing", {L"set 100 42", L"check 101 1", L"click IDCANCEL"}, IDCANCEL, 5, 0, 0, 0, -1},
        {"no actions cancels", {}, IDCANCEL, 5, 0, 0, 0, -1},
        {"Enter presses the default button", {L"set 100 8", L"key 100 RETURN"}, IDOK, 8, 0, 0, 0, -1},
        {"Escape cancels", {L"set 100 8", L"key 0 ESCAPE"}, IDCANCEL, 5, 0, 0, 0, -1},
        {"a bad integer keeps the dialog open, then it is cancelled", {L"set 100 4x", L"click IDOK"}, IDCANCEL, 5, 0, 0, 0, -1},
        {"out of range keeps it open until corrected", {L"set 100 5000", L"click IDOK", L"set 100 900", L"click IDOK"}, IDOK, 900, 0, 0, 0, -1},
        {"an unknown control is skipped", {L"click 999", L"set 100 7", L"click IDOK"}, IDOK, 7, 0, 0, 0, -1},
        {"an unknown list item is skipped", {L"select 102 Delta", L"click IDOK"}, IDOK, 5, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Actions left by a failed case must not leak into the next one.
        nvkDialogs::clearActions();
        queue(c.actions);
        SettingsDialog dialog;
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.depth, c.depth);
        EXPECT_EQ(dialog.flexible, c.flexible);
        EXPECT_EQ(dialog.kind, c.kind);
        EXPECT_EQ(dialog.side, c.side);
        EXPECT_EQ(dialog.listIndex, c.listIndex);
        EXPECT_FALSE(dialog.m_hWnd);
        // Skipped actions count as used too, so the queue is empty even in the cases with an
        // unknown control or list item.
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    }
}

TEST_F(DialogTest, FailuresAreLoggedAndShownAsTheFrameworkDoes)
{
    // The bad integer makes OK fail with a message box, the click on 999 is logged and skipped,
    // and then the queue is empty with the dialog still open, so it is cancelled.
    queue({L"set 100 4x", L"click IDOK", L"click 999"});
    SettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Please enter an integer.");
    EXPECT_TRUE(logHas(L"the dialog has no control 999; skipped"));
    EXPECT_TRUE(logHas(L"still open after its queued actions: cancelled."));

    // Emptied so that the next check cannot be met by lines from the first dialog.
    nvkDialogs::clearLog();
    SettingsDialog unanswered;
    EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
    EXPECT_TRUE(logHas(L"[dialog 9001] no queued actions: cancelled."));

    // The box from the first dialog is dropped, since the count below must be 1 again.
    nvkMessageBoxes::clearRecords();
    queue({L"set 100 5000", L"click IDOK"});
    SettingsDialog range;
    EXPECT_EQ(range.DoModal(), IDCANCEL);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    // The limits in the text come from the DDV_MinMaxInt call in DoDataExchange.
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Please enter an integer between 0 and 1000.");
}

TEST_F(DialogTest, ActionsFireTheNotificationsOfARealClickEditOrSelection)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> actions;
        std::vector<std::string> events;
    };
    // The lists leave out the change caused by opening the dialog. Typing "12" gives two changes,
    // one per character, whereas checking an already checked box gives no second click. The double
    // click on row 1 first moves the selection there, hence two LBN_SELCHANGE before the
    // LBN_DBLCLK.
    const Case cases[] = {
        {"typing fires a change per character, leaving fires kill focus",
         {L"set 100 12", L"click IDOK"},
         {"EN_CHANGE:100", "EN_CHANGE:100", "EN_KILLFOCUS:100", "OnOK"}},
        {"clearing a field is one change", {L"set 100 \"\"", L"click IDCANCEL"}, {"EN_CHANGE:100", "EN_KILLFOCUS:100"}},
        // The edit is the first tab stop, so it has the focus until another control takes it.
        {"a check box click, once only", {L"check 101 1", L"check 101 1", L"click IDCANCEL"},
         {"EN_KILLFOCUS:100", "BN_CLICKED:101"}},
        {"a drop-down selection", {L"select 102 Gamma", L"click IDCANCEL"},
         {"EN_KILLFOCUS:100", "CBN_SELCHANGE:102", "CBN_SELENDOK:102"}},
        {"radio buttons", {L"check 104 1", L"check 103 1", L"click IDCANCEL"},
         {"EN_KILLFOCUS:100", "BN_CLICKED:104", "BN_CLICKED:103"}},
        {"a list selection and double click", {L"select 105 0", L"dblclick 105 1", L"click IDCANCEL"},
         {"EN_KILLFOCUS:100", "LBN_SELCHANGE:105", "LBN_SELCHANGE:105", "LBN_DBLCLK:105"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDialogs::clearActions();
        queue(c.actions);
        SettingsDialog dialog;
        dialog.DoModal();
        // The initial exchange writes "5" into the edit: one change before any action.
        ASSERT_FALSE(dialog.events.empty());
        EXPECT_EQ(dialog.events.front(), "EN_CHANGE:100");
        // Drops the opening change, so the cases describe just what their actions caused. The
        // assertion above makes begin() + 1 valid.
        const std::vector<std::string> after(dialog.events.begin() + 1, dialog.events.end());
        EXPECT_EQ(after, c.events);
    }
}

TEST_F(DialogTest, RadioButtonsOfAGroupExcludeEachOther)
{
    // The second line tries to clear the chosen button. It is refused and logged, so side stays 1.
    queue({L"check 104 1", L"check 104 0", L"click IDOK"});
    SettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.side, 1);
    EXPECT_TRUE(logHas(L"a radio button is cleared by choosing another one; skipped"));
}

TEST_F(DialogTest, DisabledAndHiddenControlsCannotBeUsed)
{
    // Locks two controls after the base set-up, so the lists are filled and the first exchange is
    // done by then.
    class Locked : public SettingsDialog {
        BOOL OnInitDialog() override
        {
            SettingsDialog::OnInitDialog();
            GetDlgItem(101)->EnableWindow(FALSE);
            GetDlgItem(102)->ShowWindow(SW_HIDE);
            return TRUE;
        }
    };
    queue({L"check 101 1", L"select 102 1", L"click IDOK"});
    Locked dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.flexible, 0);
    EXPECT_EQ(dialog.kind, 0);  // as the initial exchange left it
    EXPECT_TRUE(logHas(L"the control is disabled; skipped"));
    EXPECT_TRUE(logHas(L"the control is hidden; skipped"));
}

TEST_F(DialogTest, PostedKeysPassTheDialogsKeyHandlingAsInAMessageLoop)
{
    class SelfClosing : public SettingsDialog {
        BOOL OnInitDialog() override
        {
            SettingsDialog::OnInitDialog();
            // 0x1B is the Escape key; the lParam is that of an ordinary press, with repeat count 1
            // and scan code 1. Being posted, it waits for the modal loop and is handled there
            // ahead of the queued action.
            PostMessage(WM_KEYDOWN, 0x1B, 0x00010001);
            return TRUE;
        }
    };
    queue({L"set 100 3"});
    SelfClosing dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(logHas(L"cancelled."));  // Escape closed it, not the lack of answers
    EXPECT_EQ(nvkDialogs::pendingActions(), 1u);  // the answer waits for the next opening
}

// A child page that writes into its host's event list, so the order of events across both dialogs
// can be seen. It holds a reference, so the list must outlive the page.
class PageDialog : public CDialog {
public:
    explicit PageDialog(std::vector<std::string>& log) : m_log(log) {}
    std::vector<std::string>& m_log;

protected:
    void OnInsulated() { m_log.push_back("BN_CLICKED:400"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PageDialog, CDialog)
    ON_BN_CLICKED(400, OnInsulated)
END_MESSAGE_MAP()

TEST_F(DialogTest, ChildPagesTakeTheirActionsInScriptOrder)
{
    DlgTemplate page;
    page.id = 9301;
    // As a child of the host, the page is created inside it and stays open until the host closes.
    page.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    page.cx = 100;
    page.cy = 40;
    page.items = {{400, DlgItemKind::CheckBox, 5, 5, 80, 10, L"Insulated"}};
    mfcRegisterDialogTemplate(page);

    class Host : public SettingsDialog {
    public:
        // events is a base class member, so it is built before page and destroyed after it; the
        // reference stays valid throughout.
        PageDialog page{events};
        BOOL OnInitDialog() override
        {
            SettingsDialog::OnInitDialog();
            page.Create(9301, this);
            return TRUE;
        }
    };
    queue({L"check 101 1"});
    // Queued directly because the helper would put 9001 in front. It sits between two lines for
    // the host, which is what tests the order across dialogs.
    ASSERT_TRUE(nvkDialogs::queueAction(L"9301 check 400 1"));
    queue({L"click IDOK"});
    Host dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Checking 101 moves the focus away from the edit, so the kill focus event comes before the
    // click. The page's click then falls between the host's click and OnOK.
    const std::vector<std::string> expected = {"EN_CHANGE:100", "EN_KILLFOCUS:100", "BN_CLICKED:101", "BN_CLICKED:400", "OnOK"};
    EXPECT_EQ(dialog.events, expected);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
}

TEST_F(DialogTest, StaticTextsAnswerToIdMinusOne)
{
    class Probe : public SettingsDialog {
    public:
        CString label;
        BOOL OnInitDialog() override
        {
            SettingsDialog::OnInitDialog();
            // IDC_STATIC is -1, the id given to the label in the template.
            if (CWnd* w = GetDlgItem(IDC_STATIC))
                w->GetWindowText(label);
            return TRUE;
        }
    };
    Probe dialog;
    // With nothing queued the dialog is cancelled at once, but OnInitDialog has run and label is
    // filled.
    dialog.DoModal();
    EXPECT_EQ(dialog.label, CString(L"Depth:"));
}

TEST_F(DialogTest, UnusedActionsAreReportedWithTheirLines)
{
    EXPECT_TRUE(mfcDialogDirective(L"9009 click IDOK", 12));
    // Reporting returns the number of unused actions and also removes them, as the empty queue
    // below shows. The log names the button as 1, the value of IDOK.
    EXPECT_EQ(nvkDialogs::reportUnusedActions(), 1u);
    EXPECT_TRUE(logHas(L"[dialog 9009] click 1: no dialog 9009 opened to take it (script line 12)."));
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
}

TEST_F(DialogTest, DoModalAnswersZeroWithoutATemplate)
{
    // No template is registered under this id, so no window can be made and DoModal returns 0,
    // which is neither IDOK nor IDCANCEL.
    CDialog missing(4242);
    EXPECT_EQ(missing.DoModal(), 0);
    EXPECT_TRUE(logHas(L"Dialog 4242 could not be shown"));
}

TEST_F(DialogTest, ResourceScopePicksTheModulesOwnTemplate)
{
    // The addresses of these two objects serve as module handles; nothing is loaded behind them.
    HINSTANCE__ moduleA{}, moduleB{};
    DlgTemplate a;
    a.id = 2000;
    a.caption = L"From A";
    DlgTemplate b = a;
    b.caption = L"From B";
    // Both templates have id 2000, so just the module in scope decides which one is found.
    mfcRegisterDialogTemplate(a, &moduleA);
    mfcRegisterDialogTemplate(b, &moduleB);
    {
        CMfcResourceScope scope(&moduleB);
        EXPECT_EQ(mfcFindDialogTemplate(2000)->caption, L"From B");
    }
    {
        CMfcResourceScope scope(&moduleA);
        EXPECT_EQ(mfcFindDialogTemplate(2000)->caption, L"From A");
        try {
            // The exception leaves the inner scope early. Its destructor must still put module A
            // back, as checked after the catch.
            CMfcResourceScope inner(&moduleB);
            throw 1;
        } catch (int) {
        }
        EXPECT_EQ(AfxGetResourceHandle(), &moduleA);
    }
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    // The keys are addresses of local variables, so the entries must go before this test returns.
    mfcUnregisterDialogTemplates(&moduleA);
    mfcUnregisterDialogTemplates(&moduleB);
    EXPECT_EQ(mfcFindDialogTemplate(2000), nullptr);
}

TEST_F(DialogTest, ModelessDialogTakesActionsAtOnceAndHidesOnCancel)
{
    SettingsDialog dialog;
    dialog.m_pParentWnd = nullptr;
    DlgTemplate t = settingsTemplate();
    // Nothing shows a modeless dialog after Create here, so the template itself has to ask for a
    // visible window. Registering under the same id replaces the template from SetUp.
    t.style |= WS_VISIBLE;
    mfcRegisterDialogTemplate(t);
    ASSERT_TRUE(dialog.Create(kSettings));
    EXPECT_TRUE(dialog.IsWindowVisible());
    // The dialog is already open, so the line is carried out during this call and nothing is
    // queued.
    EXPECT_TRUE(mfcDialogDirective(L"9001 check 101 1", 3));
    EXPECT_EQ(dialog.IsDlgButtonChecked(101), 1u);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    EXPECT_TRUE(mfcDialogDirective(L"9001 click IDCANCEL", 4));
    // The default Cancel hides a modeless dialog and records the result but keeps the window;
    // destroying it is up to the owner.
    EXPECT_TRUE(dialog.IsWindow());
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.modalResult(), IDCANCEL);
}

// A modeless dialog that destroys and deletes itself from its own Cancel handler.
class SelfDeleting : public SettingsDialog {
public:
    explicit SelfDeleting(bool& deleted) : m_deleted(deleted) {}
    ~SelfDeleting() override { m_deleted = true; }

protected:
    // Replaces the default hiding. DestroyWindow leads to PostNcDestroy, which deletes the object,
    // so no member may be touched after this call.
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }

private:
    bool& m_deleted;
};

TEST_F(DialogTest, ModelessDialogMayDeleteItselfFromItsOwnHandler)
{
    DlgTemplate t = settingsTemplate();
    t.style |= WS_VISIBLE;
    mfcRegisterDialogTemplate(t);
    bool deleted = false;
    // Must come from new, because PostNcDestroy deletes it; the test does not delete it and must
    // not use the pointer after the cancel line.
    auto* dialog = new SelfDeleting(deleted);
    ASSERT_TRUE(dialog->Create(kSettings));
    EXPECT_TRUE(mfcDialogDirective(L"9001 click IDCANCEL", 1));
    EXPECT_TRUE(deleted);
    // The automation must have forgotten the dialog, or the next line would act on freed memory.
    EXPECT_EQ(nvkDialogs::openDialog(L"9001"), nullptr);
    EXPECT_TRUE(mfcDialogDirective(L"9001 key 0 ESCAPE", 2));  // queued for the next opening
    EXPECT_EQ(nvkDialogs::pendingActions(), 1u);
}

TEST_F(DialogTest, DirectiveLinesThatDoNotParseAreRefusedWithTheirLine)
{
    // In turn: an unknown action, a missing control, a missing value, an empty line, a control
    // that is neither a number nor a known name, and a wait without a number.
    const wchar_t* bad[] = {L"9001 press 1", L"9001 click", L"9001 check 101", L"", L"9001 click abc", L"9001 wait x"};
    for (const wchar_t* line : bad) {
        SCOPED_TRACE(std::string(line, line + std::wcslen(line)));
        EXPECT_FALSE(mfcDialogDirective(line, 17));
    }
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    EXPECT_TRUE(logHas(L"(script line 17)"));
}

// Reads the picture's size with Python's Pillow library, so the check does not depend on the code
// that wrote it. load() decodes the pixels as well, so a damaged file fails and not just a bad
// header. The result is "width height", or an empty string if the pipe does not open or nothing is
// printed.
std::string pngSize(const std::string& path)
{
    const std::string command = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + path +
                                "'); im.load(); print(im.size[0], im.size[1])\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    char buffer[64] = {};
    std::string out;
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    // print ends its output with a newline, which would spoil the comparison with the expected
    // text.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST_F(DialogTest, PicturesOpenWithAnOutsideReaderAtTheDialogsSize)
{
    const RECT client = dlgUnitsToPixels(settingsTemplate(), 0, 0, 200, 120);
    // The picture is 2 pixels wider and 24 pixels higher than the converted client area.
    const std::string expected = std::to_string(client.right + 2) + " " + std::to_string(client.bottom + 2 + 22);
    const std::string fromTemplate = std::string(NORVAK_BINARY_DIR) + "/dlg_template.png";
    const std::string fromDialog = std::string(NORVAK_BINARY_DIR) + "/dlg_state.png";
    // Files from an earlier run are removed, so an old picture cannot satisfy the check.
    std::remove(fromTemplate.c_str());
    std::remove(fromDialog.c_str());

    // No dialog 9001 is open yet, but the picture is written during this call, not left waiting in
    // the queue.
    EXPECT_TRUE(mfcDialogDirective(L"9001 png " + std::wstring(fromTemplate.begin(), fromTemplate.end()), 1));
    EXPECT_EQ(pngSize(fromTemplate), expected);

    // Here the png line stands between the edits and OK, so the picture is taken from the open
    // dialog.
    queue({L"set 100 77", L"check 101 1", L"png " + std::wstring(fromDialog.begin(), fromDialog.end()), L"click IDOK"});
    SettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(pngSize(fromDialog), expected);
}

// Timers fire in the order they come due, each followed by what it posted.
class TimerWnd : public CWnd {
public:
    std::vector<std::string> seen;

protected:
    void OnTimer(UINT_PTR id)
    {
        seen.push_back("timer " + std::to_string(id) + " at " + std::to_string(mfcTimerClock()));
        // Timer 1 posts a message each time it fires, which shows whether posted messages are
        // handled before the next timer.
        if (id == 1)
            PostMessage(WM_USER + 1, id);
        // Timer 2 stops itself, so it fires once although time goes on.
        if (id == 2)
            KillTimer(2);
    }
    LRESULT OnPosted(WPARAM w, LPARAM)
    {
        seen.push_back("posted " + std::to_string(w));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimerWnd, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 1, OnPosted)
END_MESSAGE_MAP()

TEST(Timers, FireInDueOrderWithPostedMessagesBetween)
{
    TimerWnd w;
    ASSERT_TRUE(w.CreateEx(0, L"", L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // The clock is shared and need not start at zero, so the expected times are taken relative to
    // this value.
    const unsigned start = mfcTimerClock();
    w.SetTimer(1, 100);
    w.SetTimer(2, 250);
    w.PostMessage(WM_USER + 1, 7);
    // Advancing by 300 fires timer 1 at 100, 200 and 300 and timer 2 at 250, which makes four. The
    // posted messages are handled in between but not counted, and "posted 7" comes first because
    // it was waiting before any timer was due.
    EXPECT_EQ(mfcAdvanceTimers(300), 4);
    const auto at = [start](unsigned t) { return std::to_string(start + t); };
    const std::vector<std::string> expected = {"posted 7",          "timer 1 at " + at(100), "posted 1", "timer 1 at " + at(200),
                                               "posted 1",          "timer 2 at " + at(250), "timer 1 at " + at(300),
                                               "posted 1"};
    EXPECT_EQ(w.seen, expected);
    w.KillTimer(1);
    w.seen.clear();
    // Timer 2 has already stopped itself and timer 1 was just killed, so a long advance finds
    // nothing to fire.
    EXPECT_EQ(mfcAdvanceTimers(1000), 0);
    EXPECT_TRUE(w.seen.empty());
}

}  // namespace

TEST(AfxMessageBoxCaption, IsTheApplicationsNameOnceTheProgramGaveOne)
{
    nvkMessageBoxes::clearRecords();
    AfxMessageBox(L"Weiter?", MB_YESNO | MB_ICONQUESTION);
    // The caption is fixed when a box is recorded, so setting the name here changes the second box
    // but not the first.
    AfxSetAppName(L"cadhost");
    AfxMessageBox(L"Weiter?", MB_YESNO | MB_ICONQUESTION);
    // The name is global to the program, so it is taken back for the tests that follow.
    AfxSetAppName(nullptr);
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, nvkMessageBoxes::defaultCaption()) << "no program name: the box's own default";
    EXPECT_EQ(boxes[1].caption, L"cadhost");
    EXPECT_EQ(boxes[1].icon, L"question");
}
