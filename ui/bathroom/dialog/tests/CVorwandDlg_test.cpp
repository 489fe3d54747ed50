// The pre-wall dialog: its numeric fields and words, the heights between the two floor
// references, the preset lists of its pages, the count of corner-unit dimensions, and the road
// of a corner unit through "Zeichnen", "Holen", "Ändern" and "Löschen".
#include "washplan_test_support.h"

#include "AcApDocManager.h"
#include "CVorwandDlg.h"
#include "CVwNumString.h"
#include "DialogAutomation.h"

namespace {

// An ASSERT in a helper leaves only the helper. A test that depends on the action having worked
// must check the result itself, as the tests do with currentTab().
void act(const wchar_t* action)
{
    ASSERT_TRUE(nvkDialogs::queueAction(action));
}

// A missing page or control gives an empty text, so a comparison with the expected text fails
// instead of crashing.
std::wstring textOf(CWnd* page, int id)
{
    CString text;
    if (CWnd* control = page ? page->GetDlgItem(id) : nullptr) control->GetWindowText(text);
    return text.str();
}

// The page must exist; a missing combo box gives an empty list.
std::vector<std::wstring> itemsOf(CWnd* page, int id)
{
    std::vector<std::wstring> items;
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString item;
        combo->GetLBText(i, item);
        items.push_back(item.str());
    }
    return items;
}

// Gives each test an empty action queue and a dialog of its own. The dialog is reached through
// vorwandDlg() and outlives the command that opened it, so without the teardown its field values
// would carry over into the next test.
class VorwandDialogTest : public WashplanTest {
protected:
    void SetUp() override
    {
        WashplanTest::SetUp();
        GetNorvakVarsPtr()->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
        nvkDialogs::clearActions();
    }
    void TearDown() override
    {
        // The queue is emptied before the dialog goes, so no leftover action can meet a dialog
        // that is being destroyed or the one of the next test.
        nvkDialogs::clearActions();
        destroyVorwandDlg();
        WashplanTest::TearDown();
    }
    // Opens the dialog through its command, as a planner would. ASSERT cannot be used in a
    // function that returns a value, so callers have to test the pointer themselves.
    CVorwandDlg* open()
    {
        acedEditor->runCommand(L"BP_InstallWall");
        EXPECT_NE(vorwandDlg(), nullptr);
        return vorwandDlg();
    }
};

}  // namespace

TEST(VwNumString, NumbersAndWordsAreWrittenAsTheDialogShowsThem)
{
    // 1150.4 loses its fraction through the default format "%.0f". -3.5 lies between two word
    // values, equals neither, and is therefore rounded and written as a number.
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {{1150, L"1150"}, {1150.4, L"1150"}, {-1, L"zeigen"}, {-2, L"max"},
                 {-3, L"min"},    {-4, L"auto"},     {0, L"0"},        {-3.5, L"-4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CVwNumString field;
        field.setValue(c.value);
        EXPECT_EQ(field.GetText(), c.text);
    }
    const struct {
        double value;
        double expected;
    } steps[] = {{820, 830}, {598.28, 605}, {599.99999999995, 600}, {600, 610}};
    // With step 5, 820 first gives 825, which is more than 1e-10 away, so one more step makes 830.
    // 599.99999999995 first gives 600, only 5e-11 away, and that is returned; an exact 600 goes
    // through 605 to 610.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        EXPECT_DOUBLE_EQ(roundUpToStep(s.value, 5), s.expected);
    }
}

TEST_F(VorwandDialogTest, WordsAndHeightsBetweenTheTwoFloors)
{
    CVorwandDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog->m_floorOffset, 70);
    // Reference 1 adds the floor offset of 70 to a number, so 1000 reads as 1070, while reference
    // 0 leaves it at 1000. Words get no offset: the show word stays -1 and the room height stays
    // 2750 even with reference 1.
    const struct {
        const char* name;
        const wchar_t* text;
        int reference;
        double height;
    } cases[] = {
        {"finished floor", L"1000", 1, 1070}, {"raw floor", L"1000", 0, 1000}, {"show word", L"zeigen", 1, -1},
        {"show word with capital", L"Zeigen", 1, -1}, {"room height", L"RH", 1, 2750}, {"room height lower case", L"rh", 1, 2750},
        {"auto", L"auto", 1, -4}, {"max", L"max", 1, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->m_heightReference = c.reference;
        dialog->field(CVorwandDlg::kHeight1) = std::wstring(c.text);
        EXPECT_DOUBLE_EQ(dialog->getHeightValue(CVorwandDlg::kHeight1), c.height);
    }
    dialog->m_heightReference = 1;
    // The way back takes the offset off again: 1070 - 70 = 1000.
    dialog->setHeightValue(CVorwandDlg::kHeight1, 1070);
    EXPECT_EQ(dialog->field(CVorwandDlg::kHeight1).GetText(), L"1000");
    dialog->m_heightReference = 2;
    // 500 must differ from the 1000 already in the field, or a write that should not happen would
    // go unnoticed.
    dialog->setHeightValue(CVorwandDlg::kHeight1, 500);
    EXPECT_EQ(dialog->field(CVorwandDlg::kHeight1).GetText(), L"1000") << "no reference: nothing written";
}

TEST_F(VorwandDialogTest, TheFormCarriesEachWordBesideItsNumberAndBack)
{
    CVorwandDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->m_heightReference = 1;
    using State = DimensionField::State;
    // Each text goes from the dialog field into the form and back through a second form. Words
    // appear on lengths, heights and sides because heights also pass through the floor offset,
    // which must not shift a word's value.
    const struct {
        const char* name;
        int field;
        const wchar_t* text;
        State state;
        double number;  // for a number: the form's value; for a word: its millimetres in a wall
    } cases[] = {
        {"a length", CVorwandDlg::kLength1, L"2400", State::kNumber, 2400},
        {"shown", CVorwandDlg::kLength1, L"zeigen", State::kShow, -1},
        {"to the next wall", CVorwandDlg::kLength1, L"max", State::kToNextWall, -2},
        {"auto", CVorwandDlg::kSideC, L"auto", State::kAuto, -4},
        {"min", CVorwandDlg::kLength1, L"min", State::kMin, -3},
        {"a height min", CVorwandDlg::kHeight1, L"min", State::kMin, -3},
        {"a side auto", CVorwandDlg::kSideA, L"auto", State::kAuto, -4},
        {"a height above the finished floor", CVorwandDlg::kHeight2, L"1000", State::kNumber, 1070},
        {"a height shown", CVorwandDlg::kHeight2, L"zeigen", State::kShow, -1},
        {"a zero", CVorwandDlg::kSideA, L"0", State::kNumber, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->field(c.field) = std::wstring(c.text);
        // form() is called anew for each case, so it picks up the text assigned just before.
        const DimensionField read = dialog->form().field(c.field);
        EXPECT_EQ(read.state, c.state);
        EXPECT_DOUBLE_EQ(read.millimetres(), c.number);
        // For a word only the state and millimetres() are compared; number is checked just where
        // the state says it is one.
        if (c.state == State::kNumber) EXPECT_DOUBLE_EQ(read.number, c.number);

        // Written back by a wall, the field shows what the planner typed.
        dialog->field(c.field) = std::wstring(L"1");
        // The field now holds "1", which is none of the expected texts, so the last check passes
        // only if showForm really writes. For the height, 1070 in the form has to come back as the
        // typed 1000.
        WallForm back;
        back.write(c.field, read);
        dialog->showForm(back);
        EXPECT_EQ(dialog->field(c.field).GetText(), c.text);
    }
}

TEST_F(VorwandDialogTest, PresetsOfThePagesAtACladdingOf20)
{
    // Only the depth in control 1235 depends on the edition; the heights and the length are
    // expected to be the same in both rounds.
    const struct {
        const char* name;
        int edition;
        const wchar_t* depth;
    } editions[] = {{"ordinary edition", 0, L"230"}, {"edition 5", 5, L"185"}};
    for (const auto& e : editions) {
        SCOPED_TRACE(e.name);
        // The old dialog is destroyed and the cached edition dropped before opening again.
        // Otherwise the second round could still find pages filled for the first edition, with a
        // depth of 230 instead of 185.
        destroyVorwandDlg();
        setHmVersion(e.edition);
        resetHmVersion5Cache();
        CVorwandDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->currentTab(), 0);
        CWnd* page = dialog->page(0);
        EXPECT_EQ(itemsOf(page, 1157), (std::vector<std::wstring>{L"860", L"1000", L"1150", L"RH", L"zeigen"}));
        EXPECT_EQ(textOf(page, 1157), L"1150");
        EXPECT_EQ(textOf(page, 1167), L"zeigen");
        EXPECT_EQ(textOf(page, 1235), e.depth);
    }
    // The dialog of the last round is still open, so the corner pages below are checked under
    // edition 5.
    CVorwandDlg* dialog = vorwandDlg();
    // The action text gives the dialog, the verb, the control and the value: here entry 1 of tab
    // control 1231 in dialog 2009.
    act(L"2009 select 1231 1");
    ASSERT_EQ(dialog->currentTab(), 1);
    EXPECT_EQ(itemsOf(dialog->page(1), 1132), (std::vector<std::wstring>{L"605", L"725", L"auto", L"zeigen"}));
    EXPECT_EQ(textOf(dialog->page(1), 1132), L"auto");
    EXPECT_EQ(textOf(dialog->page(1), 1136), L"855");
    act(L"2009 select 1231 2");
    // Only the first entry is compared; the rest of this list is not fixed by the test.
    EXPECT_EQ(itemsOf(dialog->page(2), 1133).front(), L"830");
    EXPECT_EQ(textOf(dialog->page(2), 1137), L"auto");
    EXPECT_EQ(textOf(dialog->page(2), 1147), L"90");
    // The default of -1 is no valid tab, so a variable that was never stored fails the check as
    // well.
    EXPECT_EQ(GetNorvakVarsPtr()->getInt(L"lastFormTab", -1, 3), 2) << "leaving a page stores the tab shown now";
}

TEST_F(VorwandDialogTest, TheCornerUnitDimensionsMustDetermineTheTriangle)
{
    CVorwandDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // On form 1, which has no angle control, two sides are enough and a third is too many. On form
    // 2 the front with the angle is enough, one leg with the angle is not, and three sides are
    // accepted as long as the angle is open. The pre-wall tab is no corner unit, so four open
    // values raise no warning there.
    const struct {
        const char* name;
        int tab;
        const wchar_t *a, *b, *c, *angle;
        bool usable;
        const wchar_t* warning;
    } cases[] = {
        {"form 1, two legs", 1, L"1000", L"1000", L"auto", L"auto", true, nullptr},
        {"form 1, nothing given", 1, L"auto", L"auto", L"auto", L"auto", false, L"zu wenige"},
        {"form 1, all three", 1, L"1000", L"1000", L"1400", L"auto", false, L"zu viele"},
        {"form 2, one leg and the angle", 2, L"900", L"auto", L"auto", L"90", false, L"zu wenige"},
        {"form 2, front and angle", 2, L"auto", L"auto", L"1000", L"90", true, nullptr},
        {"form 2, everything", 2, L"900", L"900", L"1000", L"90", false, L"zu viele"},
        {"form 2, two legs and the front", 2, L"900", L"900", L"1000", L"auto", true, nullptr},
        {"pre-wall tab", 0, L"auto", L"auto", L"auto", L"auto", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tab is chosen before the fields are set, so that nothing the tab change writes into
        // them can replace the values of the case.
        dialog->selectTab(c.tab);
        dialog->field(CVorwandDlg::kSideA) = std::wstring(c.a);
        dialog->field(CVorwandDlg::kSideB) = std::wstring(c.b);
        dialog->field(CVorwandDlg::kSideC) = std::wstring(c.c);
        dialog->field(CVorwandDlg::kGamma) = std::wstring(c.angle);
        // Cleared for each case, so that the count below covers this call alone.
        nvkMessageBoxes::clearRecords();
        EXPECT_EQ(dialog->checkDimensionCount() == 1, c.usable);
        const auto records = nvkMessageBoxes::records();
        EXPECT_EQ(records.size(), c.warning ? 1u : 0u);
        // Just a fragment is searched for, which leaves the rest of the message free to change.
        // The test for an empty list keeps records[0] valid when the count above has already
        // failed.
        if (c.warning && !records.empty()) EXPECT_NE(records[0].text.find(c.warning), std::wstring::npos);
    }
}

TEST_F(VorwandDialogTest, ACornerUnitIsDrawnFetchedChangedAndDeletedFromTheDialog)
{
    // The room has to be there before the unit is drawn at the point answered below.
    roomCorner();
    CVorwandDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    act(L"2009 select 1231 1");
    // Legs of 1000 and 800 with an open front are exactly the two given sides that form 1 accepts,
    // so the drawing is not stopped by the dimension check.
    act(L"2010 set 1132 1000");
    act(L"2010 set 1134 800");
    act(L"2010 set 1136 auto");
    // Drawing from the dialog refuses writes without the document lock, as the host would.
    acDocManager->setRefuseUnlockedChanges(true);
    // The point must be waiting before the click, because the click runs the drawing command,
    // which asks for it.
    answer({L"2000,0"});
    act(L"2009 click 1256");
    ASSERT_FALSE(dialog->m_currentWall.isNull());
    // Kept separately, since the tab change below clears m_currentWall and the id is needed to
    // fetch the wall again.
    const AcDbObjectId body = dialog->m_currentWall;
    EXPECT_EQ(getInstwandNumber(body), 1);
    EXPECT_EQ(dialog->field(CVorwandDlg::kSideC).GetText(), L"auto") << "form 1 writes its front back as auto";
    EXPECT_TRUE(dialog->GetDlgItem(1102)->IsWindowEnabled()) << "Ändern is offered for the new wall";

    // A tab change forgets the wall; "Holen" brings it back with its tab.
    act(L"2009 select 1231 0");
    EXPECT_TRUE(dialog->m_currentWall.isNull());
    // "Holen" asks for an object; the handle of the body stands for the planner's pick.
    answer({handleTextOf(body).c_str()});
    act(L"2009 click 1101");
    EXPECT_EQ(dialog->currentTab(), 1);
    EXPECT_EQ(dialog->m_currentWall, body);
    EXPECT_EQ(dialog->field(CVorwandDlg::kSideA).GetText(), L"1000");

    // "Ändern" with a new height redraws the same body without asking for points.
    act(L"2010 set 1157 1430");
    // With no answers queued, a prompt would get no input. The height reaching the wall therefore
    // shows that the change asked for none.
    answer({});
    act(L"2009 click 1102");
    EXPECT_EQ(dialog->m_currentWall, body);
    CInstwand* changed = openInstwand(body, 0);
    ASSERT_NE(changed, nullptr);
    // The reference is the finished floor: 1430 typed plus the offset of 70 gives 1500 from the
    // raw floor.
    EXPECT_NEAR(changed->getHeight({}), 1500, 1e-9) << "1430 above the finished floor";
    // The test has to release the wall it opened, and does so before the next button erases that
    // same body.
    delete changed;

    act(L"2009 click 1185");
    EXPECT_TRUE(body.isErased());
    EXPECT_TRUE(dialog->m_currentWall.isNull());
    // The setting belongs to the document manager, not to the dialog, so it is switched back here
    // instead of being left to the teardown.
    acDocManager->setRefuseUnlockedChanges(false);
    EXPECT_EQ(acDocManager->unlockedChangeCount(), 0) << "every change from the dialog held the lock";
}

TEST_F(VorwandDialogTest, APreWallCancelledAtItsFirstPromptDrawsNothing)
{
    CVorwandDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // An empty answer list acts as the cancel at the first prompt.
    answer({});
    act(L"2009 click 1256");
    EXPECT_TRUE(dialog->m_currentWall.isNull());
    EXPECT_FALSE(logged(L"not available yet"));
    // In the corner-unit test the first wall drawn gets number 1. That number still being free
    // shows that no body was created and then left behind.
    EXPECT_EQ(findNextInstwandNumber(), 1) << "no wall body was made";
    EXPECT_EQ(dialog->field(CVorwandDlg::kLength2).GetText(), L"zeigen");
}

TEST_F(VorwandDialogTest, TheKeyboardFollowsTheDialogWhenShownAndWhenThePointerComesOver)
{
    CVorwandDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    CWnd* page = dialog->page(dialog->currentTab());
    ASSERT_TRUE(page && page->GetSafeHwnd());
    CWnd elsewhere;
    // A second window is needed to hold the keyboard, so that a change of focus to the dialog can
    // be seen at all.
    ASSERT_TRUE(elsewhere.CreateEx(0, nullptr, L"Drawing", WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));

    // Hidden by "Beenden" and shown again by the next BP_InstallWall: the page has the keyboard.
    dialog->ShowWindow(SW_HIDE);
    // The focus is taken away after hiding; open() must then bring it back itself instead of
    // finding it still in the page.
    elsewhere.SetFocus();
    open();
    EXPECT_EQ(CWnd::GetFocus(), page);

    // The pointer over the dialog brings the keyboard from elsewhere ...
    elsewhere.SetFocus();
    dialog->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    // The pointer gives the keyboard to the dialog itself, whereas opening the dialog gives it to
    // the page.
    EXPECT_EQ(CWnd::GetFocus(), dialog);
    // ... but leaves it in a field being typed.
    CWnd* field = page->GetDlgItem(1157);
    ASSERT_NE(field, nullptr);
    // A control on the page counts as inside the dialog although it is a child of the page and not
    // of the dialog window.
    field->SetFocus();
    dialog->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(12, 10));
    EXPECT_EQ(CWnd::GetFocus(), field);
    // The window belongs to a local CWnd, so it is destroyed before that object goes out of scope.
    elsewhere.DestroyWindow();
}

// Every numeric field of every page, typed with texts no wall can be built from: each is refused
// with a message where it is typed, and the field keeps the value it held.
TEST_F(VorwandDialogTest, AbsurdTextsInEveryFieldAreRefusedAndTheValueKept)
{
    CVorwandDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The pairs mirror the exchange tables in CVorwandPages.cpp, plus 1203 with field 8, which is
    // exchanged by a function of its own. A control added to a page is covered only once it is
    // listed here too.
    const struct {
        int tab;
        std::vector<std::pair<int, int>> controls;  // control, field
    } pages[] = {
        {0, {{1157, 1}, {1158, 2}, {1167, 5}, {1235, 9}, {1203, 8}}},
        {1, {{1157, 1}, {1132, 10}, {1134, 11}, {1136, 12}}},
        {2, {{1157, 1}, {1133, 10}, {1135, 11}, {1137, 12}, {1147, 13}}},
        {3, {{1157, 1}, {1158, 2}, {1159, 3}, {1167, 5}, {1168, 6}, {1235, 9}}},
        {4, {{1157, 1}, {1158, 2}, {1159, 3}, {1160, 4}, {1167, 5}, {1168, 6}, {1169, 7}, {1235, 9}}},
    };
    // A 1 with 399 zeros lies far beyond the largest double, about 1.8e308, so it has no finite
    // value.
    const std::wstring digits400 = L"1" + std::wstring(399, L'0');
    // A negative number is refused also where it shares its value with a word (-3 is "min").
    const std::wstring texts[] = {digits400, L"-1e300", L"1e300", L"-5",   L"nan", L"12a", L"",
                                  L"-1",     L"-2",     L"-3",    L"-4",   L" -3 ", L"-0.5", L"max+0"};
    // "max+0" evaluates to -2 like the word, but holdsWord matches only a word standing alone, so
    // it is refused as a negative number. " -3 " is likewise still digits once its blanks are
    // trimmed.
    for (const auto& p : pages) {
        act((L"2009 select 1231 " + std::to_wstring(p.tab)).c_str());
        ASSERT_EQ(dialog->currentTab(), p.tab);
        CWnd* page = dialog->page(p.tab);
        ASSERT_NE(page, nullptr);
        // If the presets themselves were refused, the refusals below would prove nothing about the
        // typed texts.
        ASSERT_EQ(dialog->updateAllData(1), 1) << "the page's own values pass";
        for (const auto& [control, field] : p.controls) {
            CWnd* edit = page->GetDlgItem(control);
            ASSERT_NE(edit, nullptr) << control;
            // Control and field are remembered separately: after a refusal the control may still
            // show the bad text, while the field must be back at the value it held.
            const std::wstring before = textOf(page, control);
            const std::wstring held = dialog->field(field).GetText();
            for (const std::wstring& text : texts) {
                // The hidden inclination edit left empty means an upright front.
                if (control == 1203 && text.empty()) continue;
                SCOPED_TRACE(testing::Message() << "tab " << p.tab << " control " << control << " text \""
                                                << std::string(text.begin(), text.begin() + std::min<std::size_t>(text.size(), 12))
                                                << "\"");
                nvkMessageBoxes::clearRecords();
                edit->SetWindowText(text.c_str());
                EXPECT_EQ(dialog->updateAllData(1), 0);
                // The focus moving to the refused field lets the field it leaves check the page
                // too: the message may come twice then.
                EXPECT_GE(nvkMessageBoxes::records().size(), 1u) << "the planner is told why";
                EXPECT_EQ(dialog->field(field).GetText(), held) << "the field keeps its value";
                // The good text is put back before the next round, because an exchange stops at
                // the first refused control and a leftover would hide the result of the others.
                edit->SetWindowText(before.c_str());
                ASSERT_EQ(dialog->updateAllData(1), 1);
            }
        }
    }
    // Values in range and the words still pass.
    act(L"2009 select 1231 0");
    // "RH" passes as the number it stands for, 2750, since holdsWord does not count it as a word.
    // "MIN" and " auto " cover case and surrounding blanks.
    for (const wchar_t* text : {L"0", L"5080", L"zeigen", L"RH", L"auto", L"max", L"min", L"MIN", L" auto "}) {
        SCOPED_TRACE(std::string(text, text + std::wcslen(text)));
        dialog->page(0)->GetDlgItem(1158)->SetWindowText(text);
        EXPECT_EQ(dialog->updateAllData(1), 1);
    }
}

// A word that came back from a wall was once shown, and so remembered, as its number ("-3" for
// "min"): the page shows the word again, and the page's values pass.
TEST_F(VorwandDialogTest, ARememberedNumberOfAWordIsShownAsTheWord)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // The variables are set before open(), because the dialog takes over remembered values as it
    // fills its pages. Tab 0 is chosen so that the page with both controls is the one created.
    vars->set(L"lastFormTab", 0, 3);
    vars->set(L"lastLAENGE12", std::wstring(L"-3"), 3);
    vars->set(L"lastHOEHE2", std::wstring(L"-1"), 3);
    CVorwandDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    CWnd* page = dialog->page(0);
    EXPECT_EQ(textOf(page, 1167), L"min");
    EXPECT_EQ(textOf(page, 1158), L"zeigen");
    // The visible text alone would not prove it: the state shows that the field holds the word and
    // not a length of -3.
    EXPECT_EQ(dialog->form().field(CVorwandDlg::kLength1).state, DimensionField::State::kMin);
}
