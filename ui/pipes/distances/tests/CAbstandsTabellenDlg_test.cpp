// The distance-table editor's preview and the table menu of the side panel, driven as a
// script would: menu answers from the input queue, dialog actions from the automation queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CAbstandsTabellenDlg.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "HostLog.h"
#include "WinMessageBox.h"
#include "NORVAKVARS.h"
#include "nvkAbstandsTabelle.h"
#include "nvkAbstandsTabellenManager.h"
#include "nvkDistanceTableMenu.h"

namespace {

// The store is one object for the whole process, so tables left by one test would show up in the
// next. Each test therefore gets its own temporary folder, its own settings object and cleared
// queues and logs.
class DistanceEditorTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CAbstandsTabellenDlg::registerTemplate(nullptr); }
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "disteditXXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        NORVAKVARS::resetSession();
        m_vars = std::make_unique<NORVAKVARS>();
        // Must come before loadFromFile, which looks for old settings to migrate and would
        // otherwise search the module's own.
        store()->setSettings(m_vars.get());
        // The new folder holds no such file yet, so this call mainly gives the store its file name
        // and drops what it held before.
        store()->loadFromFile((m_folder / "distTable.prd").wstring());
        store()->reload();
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        // Leaves the store with just what the file holds; it has to run before the folder is
        // deleted below.
        store()->reload();
        // The store keeps only a raw pointer, so it is detached before the settings object is
        // destroyed on the next line.
        store()->setSettings(nullptr);
        m_vars.reset();
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(m_folder);
    }
    static nvkAbstandsTabellenManager* store() { return nvkAbstandsTabellenManager::instance(); }
    // Queues one action for the dialog with template number 30025. The ASSERT leaves only this
    // helper when it fails, not the calling test.
    static void act(const std::wstring& action) { ASSERT_TRUE(nvkDialogs::queueAction(L"30025 " + action)); }
    // Row or column of a nominal diameter in the preview.
    static int at(int diameter)
    {
        // The position in this list is the grid index, so order and length must match the editor's
        // own diameters: 6 gives 0, 100 gives 11, 200 gives 13, 1200 gives 25 and 3600 gives 37.
        const int diameters[] = {6,   8,   10,  15,  20,  25,   30,   40,   50,   65,   80,   100,  150,
                                 200, 250, 300, 350, 400, 450,  500,  600,  700,  800,  900,  1000, 1200,
                                 1400, 1600, 1800, 2000, 2200, 2400, 2600, 2800, 3000, 3200, 3400, 3600};
        for (int i = 0; i < 38; ++i) {
            if (diameters[i] == diameter) return i;
        }
        // Reached only for a diameter that is not listed; -1 is no row or column of the grid.
        return -1;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<NORVAKVARS> m_vars;
};

}  // namespace

TEST_F(DistanceEditorTest, PreviewCellsOfTheDefaultTable)
{
    nvkAbstandsTabelle table;
    // A null pointer marks an unused action slot. The column stands before the row, as in the grid
    // calls, although the case names mention the row first.
    struct Case {
        const char* name;
        const wchar_t* actions[3];
        int column, row;
        const wchar_t* expected;
        bool marked;
    };
    // The expected texts follow from the default values. Wall: 100 + 10 % of 6 = 100.6, raised to
    // 120; 100 + 10 % of 1200 = 220, cut to 200 unless the maximum is 0. Pipes 100 and 200: 100 +
    // 7 + 20 = 127, rounded to 130 by the step of 10. Insulated pipes 6 and 10: 8 + 0.42 + 1 =
    // 9.42, raised to 80. Of the mirrored pair, the cell whose row diameter is the larger one is
    // marked.
    const Case cases[] = {
        {"wall, diameter 6 raised to the minimum", {nullptr}, 0, at(6), L"120", false},
        {"wall, diameter 1200 cut to the maximum", {nullptr}, 0, at(1200), L"200", false},
        {"maximum 0 removes the clamp at once", {L"set 6229 0", nullptr}, 0, at(1200), L"220", false},
        {"pipes, row 100 column 200", {L"select 6222 2", nullptr}, at(200), at(100), L"130", false},
        {"pipes, row 200 column 100 is the same and marked", {L"select 6222 2", nullptr}, at(100), at(200), L"130",
         true},
        {"pipes insulated, minimum 80", {L"select 6222 3", nullptr}, at(10), at(6), L"80", false},
        {"step 0: the fraction is cut off", {L"select 6222 2", L"set 6232 0", nullptr}, at(200), at(100), L"127",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkAbstandsTabelle edited;
        for (const wchar_t* action : c.actions) {
            if (action) act(action);
        }
        // Queued last, because it ends the dialog: the case's own actions must have reached the
        // preview by then.
        act(L"click IDCANCEL");
        CAbstandsTabellenDlg dialog(&edited);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // The grid still holds its cells after DoModal has returned, so they can be compared here.
        EXPECT_EQ(dialog.grid().GetCellText(c.column, c.row).str(), c.expected);
        EXPECT_EQ(dialog.grid().IsCellMarked(c.column, c.row), c.marked);
    }
}

// A wall distance depends on one diameter and needs a single column; a pipe-to-pipe distance
// depends on two, which gives 38 by 38 cells. Without a selection the editor opens on a wall
// group.
TEST_F(DistanceEditorTest, GridLayoutPerGroup)
{
    nvkAbstandsTabelle table;
    act(L"click IDCANCEL");
    CAbstandsTabellenDlg wall(&table);
    wall.DoModal();
    EXPECT_EQ(wall.grid().GetColumnCount(), 1);
    EXPECT_EQ(wall.grid().GetRowCount(), 38);
    EXPECT_EQ(wall.grid().GetRowTitle(at(1200)).str(), L"ø 1200");
    EXPECT_EQ(wall.grid().GetColumnTitle(0).str(), L"Abstand\nzur Wand");

    act(L"select 6222 2");
    act(L"click IDCANCEL");
    CAbstandsTabellenDlg pipes(&table);
    pipes.DoModal();
    EXPECT_EQ(pipes.grid().GetColumnCount(), 38);
    // Column titles put the diameter on a second line, while row titles keep it on one.
    EXPECT_EQ(pipes.grid().GetColumnTitle(at(3600)).str(), L"ø\n3600");
}

TEST_F(DistanceEditorTest, FieldsChangeTheTableWhenTheyLoseTheFocus)
{
    nvkAbstandsTabelle table;
    act(L"set 6233 \"Keller\"");
    // The number fields belong to the group selected at that moment, so this has to precede the
    // two values below; 6225 is the base and 6227 the share of the smaller pipe.
    act(L"select 6222 3");
    act(L"set 6225 12");
    act(L"set 6227 5");
    act(L"click IDOK");
    CAbstandsTabellenDlg dialog(&table);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(table.getName(), L"Keller");
    double base, smaller, larger, minimum, maximum, step;
    table.getRohrRohrIsoliert(base, smaller, larger, minimum, maximum, step);
    EXPECT_EQ(base, 12);
    EXPECT_EQ(smaller, 5);
    // Overwrites base, which held the 12 of the insulated pipe group, so the next check really
    // sees the wall group.
    table.getRohrWandUnisoliert(base, larger, minimum, maximum, step);
    EXPECT_EQ(base, 100);  // the other groups are untouched
}

TEST_F(DistanceEditorTest, ValuesOutOfRangeAndAMinimumAboveTheMaximumAreRefused)
{
    struct Case {
        const char* name;
        // The last case types 400 as minimum, which lies above both the typed maximum 300 and the
        // default maximum 200.
        std::vector<std::wstring> fields;  // "<id> <text>"
    } cases[] = {
        {"a negative base", {L"6225 -219.45"}},
        {"an absurd base", {L"6225 1e300"}},
        {"a negative share", {L"6226 -5"}},
        {"a minimum above the maximum", {L"6228 400", L"6229 300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message from the previous case would satisfy the check for a refusal.
        nvkMessageBoxes::clearRecords();
        nvkDialogs::clearActions();
        nvkAbstandsTabelle table;
        double before[5];
        table.getRohrWandUnisoliert(before[0], before[1], before[2], before[3], before[4]);
        act(L"select 6222 0");
        for (const std::wstring& field : c.fields) act(L"set " + field);
        act(L"click IDOK");  // refused: the dialog stays open
        act(L"click IDCANCEL");
        CAbstandsTabellenDlg dialog(&table);
        // IDCANCEL proves that the OK before it did not close the dialog; otherwise the result
        // would be IDOK.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Has to stop the test here, since calling back() on an empty list is undefined.
        ASSERT_FALSE(nvkMessageBoxes::records().empty());
        EXPECT_NE(nvkMessageBoxes::records().back().text.find(L"Der Wert bleibt unverändert."), std::wstring::npos)
            << std::string(nvkMessageBoxes::records().back().text.begin(), nvkMessageBoxes::records().back().text.end());
        double after[5];
        table.getRohrWandUnisoliert(after[0], after[1], after[2], after[3], after[4]);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], before[i]) << i;
    }
}

// Texts no distance can be made of, typed into every number field of the pipe-to-pipe group
// (which shows them all): OK refuses each with a message and the table keeps its values.
TEST_F(DistanceEditorTest, AbsurdTextsInEveryNumberFieldAreRefusedAndTheTableKept)
{
    const int fields[] = {CAbstandsTabellenDlg::kBase,    CAbstandsTabellenDlg::kShareLarger,
                          CAbstandsTabellenDlg::kShareSmaller, CAbstandsTabellenDlg::kMinimum,
                          CAbstandsTabellenDlg::kMaximum, CAbstandsTabellenDlg::kStep};
    // The first text is a 1 with 399 zeros, beyond the largest double (about 1.8e308); 1e300 still
    // fits but is no usable distance. C number parsing accepts "nan" and "inf" and reads "12a" as
    // 12 with a rest, so each needs its own refusal. The last text is empty.
    const std::wstring texts[] = {L"1" + std::wstring(399, L'0'), L"-1e300", L"1e300", L"nan", L"inf", L"12a", L""};
    nvkAbstandsTabelle table;
    double before[6];
    table.getRohrRohrUnisoliert(before[0], before[1], before[2], before[3], before[4], before[5]);
    for (int field : fields) {
        for (const std::wstring& typed : texts) {
            // Only the first 12 characters go into the trace, which keeps the 400-digit text out
            // of the failure output.
            SCOPED_TRACE(testing::Message() << "field " << field << " text \""
                                            << std::string(typed.begin(), typed.begin() + std::min<std::size_t>(typed.size(), 12)) << "\"");
            nvkMessageBoxes::clearRecords();
            nvkDialogs::clearActions();
            act(L"select 6222 2");
            act(L"set " + std::to_wstring(field) + L" \"" + typed + L"\"");
            act(L"click IDOK");  // refused: the dialog stays open
            act(L"click IDCANCEL");
            CAbstandsTabellenDlg dialog(&table);
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            // Both clicks were used up: had OK closed the dialog, the Cancel would still be
            // waiting.
            EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
            EXPECT_GE(nvkMessageBoxes::records().size(), 1u) << "the planner is told why";
            double after[6];
            table.getRohrRohrUnisoliert(after[0], after[1], after[2], after[3], after[4], after[5]);
            for (int i = 0; i < 6; ++i) EXPECT_EQ(after[i], before[i]) << i;
        }
    }
}

// A new table enters the store before its editor opens. Cancel reloads the file, which does not
// know the table, and that is what removes it again.
TEST_F(DistanceEditorTest, NewTableAndCancelLeavesNoTable)
{
    HostInput::instance().push(L"NEW");
    act(L"click IDCANCEL");
    onAbstaendeButton(L"pipingAbstaende");
    EXPECT_EQ(store()->tabelleCount(), 0);

    HostInput::instance().push(L"NEW");
    act(L"set 6233 \"Erste\"");
    act(L"click IDOK");
    onAbstaendeButton(L"pipingAbstaende");
    ASSERT_EQ(store()->tabelleCount(), 1);
    // A second store reading the same file shows that the table was written, not just kept in
    // memory.
    nvkAbstandsTabellenManager reread;
    reread.setSettings(m_vars.get());
    reread.loadFromFile(store()->fileName());
    ASSERT_EQ(reread.tabelleCount(), 1);
    POSITION pos = reread.getFirstTabellePosition();
    EXPECT_EQ(reread.getNextTabelle(pos)->getName(), L"Erste");
}

TEST_F(DistanceEditorTest, DeleteThenCancelAnotherEditBringsTheTableBack)
{
    nvkAbstandsTabelle* first = store()->newTabelle();
    nvkAbstandsTabelle* second = store()->newTabelle();
    // The ids are copied because the reload builds the tables anew, after which first and second
    // must not be used.
    const std::wstring firstId = first->getId();
    const std::wstring secondId = second->getId();
    // Puts both tables into the file; the later reload can only bring back what was saved here.
    ASSERT_TRUE(store()->saveToFile());

    HostInput::instance().push(L"DEL" + firstId);
    onAbstaendeButton(L"pipingAbstaende");
    EXPECT_EQ(store()->findTabelle(firstId), nullptr);
    EXPECT_EQ(store()->tabelleCount(), 1);

    // Cancelling the edit of the second table reloads the whole store, which also undoes the
    // unsaved deletion of the first.
    HostInput::instance().push(secondId);
    act(L"click IDCANCEL");
    onAbstaendeButton(L"pipingAbstaende");
    EXPECT_NE(store()->findTabelle(firstId), nullptr);
    EXPECT_EQ(store()->tabelleCount(), 2);
}

TEST_F(DistanceEditorTest, HostileTableTextsStayOneEntry)
{
    // Names and ids as a file could hold them: brackets and bars that would add, close or turn
    // entries if they went into the menu as they are.
    nvkAbstandsTabelle* hostile = store()->newTabelle();
    hostile->setName(L"A|B>C");
    nvkAbstandsTabelle* victim = store()->newTabelle();
    // Placed in a menu unescaped, the ">" would close this entry and the "<" would open another
    // that looks like a delete command.
    victim->setId(L"X>|<DELTAB1");
    victim->setName(L"<DEL" + hostile->getId() + L"||weg>");
    ASSERT_TRUE(store()->saveToFile());

    struct Case {
        std::wstring answer;
        // These pointers stay valid through the loop because every case ends with OK, which saves
        // and does not reload.
        nvkAbstandsTabelle* edited;
    };
    const Case cases[] = {
        {L"A|B>C", hostile},               // by its display text
        {hostile->getId(), hostile},       // by its id
        {L"X>|<DELTAB1", victim},          // an id full of menu characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.answer).toUtf8());
        HostInput::instance().push(c.answer);
        act(L"set 6233 \"geändert\"");
        act(L"click IDOK");
        onAbstaendeButton(L"pipingAbstaende");
        EXPECT_EQ(store()->tabelleCount(), 2);  // nothing deleted
        EXPECT_EQ(c.edited->getName(), L"geändert");
        // Takes the edited name away again, so the second case on the same table cannot pass on
        // the result of the first. The answer by display text has to be the first case, as that
        // name is gone afterwards.
        c.edited->setName(L"zurück");
    }
    // Dismissed: nothing changes, and the menu listed the hostile id as one entry.
    HostInput::instance().push(L"");
    onAbstaendeButton(L"pipingAbstaende");
    EXPECT_EQ(store()->tabelleCount(), 2);
    // The delete keyword is "DEL" plus the table id, so the complete hostile id must appear behind
    // it in the log.
    EXPECT_NE(HostLog::instance().text().find("DELX>|<DELTAB1"), std::string::npos);
    EXPECT_EQ(HostLog::instance().errors().size(), 0u);
}

// An answer that matches no offered keyword is logged as one error, and neither an edit nor a
// deletion follows: the unsaved table is still there, so no reload took place either.
TEST_F(DistanceEditorTest, AnswerNotOfferedDoesNothing)
{
    store()->newTabelle();
    HostInput::instance().push(L"TAB_NOT_THERE");
    onAbstaendeButton(L"pipingAbstaende");
    EXPECT_EQ(store()->tabelleCount(), 1);
    EXPECT_EQ(HostLog::instance().errors().size(), 1u);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
}
