// The start-data dialog with its parts-set, class and insulation panes, driven as a user
// would: the pressure list, the DN list of both classes, validity, what OK stores and what
// Cancel leaves alone.
#include <gtest/gtest.h>

#include <cwchar>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "CIsoRollDlg.h"
#include "CKlassenRollDlg.h"
#include "CStartDataExpDlg.h"
#include "tubeplan_dialog_test_support.h"
#include "DialogAutomation.h"
#include "DrawingSettingsStorage.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "TubeplanDialogSupport.h"
#include "TubeplanDialogs.h"
#include "WinMessageBox.h"
#include "WinShellInput.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkIsoThicknessManager.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanSettings.h"

namespace {

using namespace dialogtest;

// Gives every test a drawing with one parts set whose classes differ in pressure range and DNs, so
// that each list has something to leave out. Tests either create the dialog modeless and call the
// pane's fillers themselves, or queue user actions first and let DoModal play them.
class StartDataTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Each table names its group, lowest and highest pressure and DNs; the last list holds the
        // suggested pressures. The ranges are chosen to differ: at 25 bar both bend classes still
        // serve but no pipe class does, and 80 is the one DN that ROHR_ST shares with BOGEN_5D.
        // FLEX alone carries the extra text and is the table the pane must treat as flexible.
        m_steel = addSet(m_db, L"Stahl Nord", L"Werk Nord",
                         {{L"ROHR_ST", L"Rohre", 1, 16, {15, 20, 25, 32, 50, 80}},
                          {L"BOGEN_3D", L"Boegen", 1, 40, {20, 25, 80, 100}},
                          {L"BOGEN_5D", L"Boegen", 1, 40, {80, 100}},
                          {L"FLEX", L"Rohre", 0, 10, {16, 20, 26}, L"Flexrohre rawData V1"}},
                         {6, 10, 16, 25});
    }
    AcDbObjectId m_steel;
};

// Of the suggestions 6, 10, 16 and 25 the last lies above the upper bound 16 and drops out. The
// lower bound 1 is added although nobody suggested it, and 16 appears once although it is both a
// suggestion and a bound.
TEST_F(StartDataTest, PressureListOffersTheSuggestionsBetweenTheBoundsAndTheBoundsOnce)
{
    CStartDataExpDlg dialog;
    ASSERT_TRUE(dialog.Create(27259));
    CKlassenRollDlg* pane = dialog.classesPane();
    // The only parts set of the drawing is taken by itself.
    EXPECT_EQ(pane->partsSet, m_steel);
    // Pipes 1..16, bends 1..40 (tees report 0 and count as 630): lower 1, upper 16.
    EXPECT_EQ(itemsOf(pane->m_pressures), (std::vector<std::wstring>{L"1.0 bar", L"6.0 bar", L"10.0 bar", L"16.0 bar"}));
    dialog.DestroyWindow();
}

TEST_F(StartDataTest, DnListHoldsTheDnsOfBothClassesAndEveryDnOfAFlexibleClass)
{
    CStartDataExpDlg dialog;
    ASSERT_TRUE(dialog.Create(27259));
    CKlassenRollDlg* pane = dialog.classesPane();
    // The fields are set directly, past the combo box handlers, so fillDns() has to work from the
    // members alone.
    pane->pressure = 10;
    pane->pipeClass = tableOf(m_steel, L"ROHR_ST");
    pane->bendClass = tableOf(m_steel, L"BOGEN_3D");
    pane->fillDns();
    // ROHR_ST has 15, 20, 25, 32, 50, 80 and BOGEN_3D has 20, 25, 80, 100; the common ones are 20,
    // 25 and 80. The prompt leads the list as long as no offered DN is chosen.
    EXPECT_EQ(itemsOf(pane->m_dns), (std::vector<std::wstring>{L"- bitte wählen -", L"DN 20", L"DN 25", L"DN 80"}));
    pane->bendClass = tableOf(m_steel, L"BOGEN_5D");
    pane->fillDns();
    // Even a single common DN is not taken by itself: the prompt stays in front of it.
    EXPECT_EQ(itemsOf(pane->m_dns), (std::vector<std::wstring>{L"- bitte wählen -", L"DN 80"}));

    pane->pipeClass = tableOf(m_steel, L"FLEX");
    pane->bendClass = AcDbObjectId();
    // 26 is a DN of FLEX, so the list has a valid choice and the prompt disappears.
    dialog.currentDn = 26;
    pane->fillDns();
    EXPECT_EQ(itemsOf(pane->m_dns), (std::vector<std::wstring>{L"DN 16", L"DN 20", L"DN 26"}));
    EXPECT_TRUE(pane->flexible);
    EXPECT_EQ(pane->isValid(), 1) << "a flexible class needs no bend class";
    // Refilling the bend list after a flexible class takes 10 bar as the pressure.
    pane->pressure = 6;
    pane->fillBendClasses();
    EXPECT_EQ(pane->pressure, 10.0);
    dialog.DestroyWindow();
}

TEST_F(StartDataTest, ChoosingAMakerOffersItsSetsOnlyAndTakesTheOnlyOne)
{
    // With a second set in the drawing neither is the only one any more; choosing the maker has to
    // narrow the list to one before that one is taken.
    const AcDbObjectId copper = addSet(m_db, L"Kupfer, Süd", L"Kupfer & Co., Süd",
                                       {{L"CU_ROHR", L"Rohre", 1, 16, {15, 20}}, {L"CU_BOGEN", L"Boegen", 1, 16, {15, 20}}},
                                       {6, 10});
    // The name is picked for its comma and dot. In AutoCAD wildcard patterns a comma separates
    // alternatives, so the name used unescaped as a pattern would be split in two and not match
    // itself.
    nvkDialogs::queueAction(L"27257 select 3002 \"Kupfer & Co., Süd\"");
    nvkDialogs::queueAction(L"27259 click IDCANCEL");
    CStartDataExpDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The pane object outlives its window, so its members can still be read after DoModal() has
    // returned.
    CKlassenRollDlg* pane = dialog.classesPane();
    ASSERT_EQ(pane->partsSetInfos.size(), 1u) << "a maker name holding wildcard characters stands for itself";
    EXPECT_EQ(pane->partsSetInfos[0].displayName, L"Kupfer, Süd");
    EXPECT_EQ(pane->partsSet, copper);
}

TEST_F(StartDataTest, ScriptChoosesClassesDnAndInsulationAndOkStoresThem)
{
    // The one insulation material of the drawing; no action selects it, yet it is expected among
    // the stored values, so the pane has to take it by itself.
    nvkIsoManager::createNewIsoDictRec(L"MW-Schale");
    // The order follows the dependence of the lists: the pressure decides which classes are
    // offered, and both classes decide which DNs are. TAB makes the thickness field lose the focus
    // after its text was set, before OK is clicked.
    const std::vector<std::wstring> actions = {
        L"27257 select 3001 \"10.0 bar\"",
        L"27257 select 3020 ROHR_ST",
        L"27257 select 3004 BOGEN_5D",
        L"27257 select 3021 \"DN 80\"",
        L"27257 check 3138 1",
        L"27256 set 3019 40 mm",
        L"27256 key 3019 TAB",
        L"27259 click IDOK",
    };
    for (const auto& a : actions) ASSERT_TRUE(nvkDialogs::queueAction(a)) << std::string(a.begin(), a.end());
    CStartDataExpDlg dialog;
    nvkDialogs::clearLog();
    const INT_PTR result = dialog.DoModal();
    // A script that fails shows up only as a wrong result, so the dialog log is added to the test
    // output to tell which action went astray.
    if (result != IDOK)
        for (const auto& line : nvkDialogs::logLines()) ADD_FAILURE() << std::string(line.begin(), line.end());
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(vars()->getString(L"3DT_CURRENT_PARTS_SET", L"", 2), L"Stahl Nord");
    EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_SYS_PN", 0, 2), 10.0);
    EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_L1_DATA", 0, 2), 80.0);
    EXPECT_EQ(vars()->getInt(L"3DT_START_WITH_REVERSED_PIPE", 0, 2), 1);
    EXPECT_EQ(vars()->getDouble(L"3DT_CUR_ISOSTAERKE", 0, 2), 40.0);
    EXPECT_EQ(vars()->getString(L"3DT_CUR_ISOMAT", L"", 2), L"MW-Schale");
    AcDbObjectPointer<nvkPartsSet> set(m_steel, AcDb::kForRead);
    // OK also notes the chosen class in the parts set itself, one entry for each group.
    EXPECT_EQ(set->getLruDictFor(L"Rohre"), tableOf(m_steel, L"ROHR_ST"));
    EXPECT_EQ(set->getLruDictFor(L"Boegen"), tableOf(m_steel, L"BOGEN_5D"));
}

// The refusal happens in the field and does not block the dialog: OK still succeeds, and the 30
// stored beforehand must come through unchanged.
TEST_F(StartDataTest, AThicknessOutOfRangeIsRefusedAndTheStoredOneKept)
{
    nvkIsoManager::createNewIsoDictRec(L"MW-Schale");
    // A negative number, an absurdly large one, no number at all, and a number followed by text
    // that is not a unit; "40 mm" is accepted in the script test above.
    for (const wchar_t* typed : {L"-100", L"1e300", L"abc", L"40abc"}) {
        SCOPED_TRACE(std::string(typed, typed + std::wcslen(typed)));
        vars()->set(L"3DT_CUR_ISOSTAERKE", 30.0, 2);
        // Records and actions are shared by all rounds; without clearing, the box of one round
        // would be counted in the next.
        nvkMessageBoxes::clearRecords();
        nvkDialogs::clearActions();
        for (const std::wstring& a : {std::wstring(L"27257 select 3001 \"10.0 bar\""),
                                      std::wstring(L"27257 select 3020 ROHR_ST"),
                                      std::wstring(L"27257 select 3004 BOGEN_5D"),
                                      std::wstring(L"27257 select 3021 \"DN 80\""),
                                      L"27256 set 3019 " + std::wstring(typed), std::wstring(L"27256 key 3019 TAB"),
                                      std::wstring(L"27259 click IDOK")})
            ASSERT_TRUE(nvkDialogs::queueAction(a));
        CStartDataExpDlg dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        const auto boxes = nvkMessageBoxes::records();
        // Exactly one box: leaving the field warns, and the later OK must not warn again.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(L"Der Wert bleibt unverändert."), std::wstring::npos);
        EXPECT_EQ(vars()->getDouble(L"3DT_CUR_ISOSTAERKE", 0, 2), 30.0);
    }
}

// The fraction is cut off, not rounded: 40.6 is stored as 40, where rounding would give 41. A unit
// behind the number makes no difference.
TEST_F(StartDataTest, AThicknessIsTakenInWholeMillimetresAsTheFieldShowsIt)
{
    nvkIsoManager::createNewIsoDictRec(L"MW-Schale");
    for (const wchar_t* typed : {L"40.6", L"40.6 mm"}) {
        SCOPED_TRACE(std::string(typed, typed + std::wcslen(typed)));
        nvkDialogs::clearActions();
        for (const std::wstring& a : {std::wstring(L"27257 select 3001 \"10.0 bar\""),
                                      std::wstring(L"27257 select 3020 ROHR_ST"),
                                      std::wstring(L"27257 select 3004 BOGEN_5D"),
                                      std::wstring(L"27257 select 3021 \"DN 80\""),
                                      L"27256 set 3019 " + std::wstring(typed), std::wstring(L"27256 key 3019 TAB"),
                                      std::wstring(L"27259 click IDOK")})
            ASSERT_TRUE(nvkDialogs::queueAction(a));
        CStartDataExpDlg dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(vars()->getDouble(L"3DT_CUR_ISOSTAERKE", 0, 2), 40.0);
    }
}

TEST_F(StartDataTest, OkWithoutDnWarnsAndStaysOpenCancelStoresNothing)
{
    vars()->set(L"3DT_CURRENT_SYS_PN", 6.0, 2);
    // The second click can only be played if the first left the dialog open, so the IDCANCEL
    // result proves that OK was refused.
    nvkDialogs::queueAction(L"27259 click IDOK");
    nvkDialogs::queueAction(L"27259 click IDCANCEL");
    CStartDataExpDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Sie haben noch keine gültigen Bauteildimensionen angegeben.");
    EXPECT_EQ(boxes[0].caption, L"Startdaten");
    EXPECT_EQ(boxes[0].icon, L"warning");
    // The default "?" differs from the expected empty text, so the check tells an empty variable
    // from an absent one. The parts set that the pane took by itself must not have been stored
    // either.
    EXPECT_EQ(vars()->getString(L"3DT_CURRENT_PARTS_SET", L"?", 2), L"");
    EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_SYS_PN", 0, 2), 6.0);
    AcDbObjectPointer<nvkPartsSet> set(m_steel, AcDb::kForRead);
    EXPECT_TRUE(set->getLruDictFor(L"Rohre").isNull());
}

// The pressure field can be typed into, so it accepts 25 although the list ends at 16. ROHR_ST
// serves up to 16 and FLEX up to 10, while the bends go up to 40: the pipe class alone is at
// fault, and the header has to name it.
TEST_F(StartDataTest, APressureNoClassServesMakesThePaneInvalidAndOkStoresNothing)
{
    // Classes chosen at 10 bar, then 25 typed: no pipe class of the set serves 25 bar.
    vars()->set(L"3DT_CURRENT_SYS_PN", 6.0, 2);
    for (const wchar_t* a : {L"27257 select 3001 \"10.0 bar\"", L"27257 select 3020 ROHR_ST", L"27257 select 3004 BOGEN_5D",
                             L"27257 select 3021 \"DN 80\"", L"27257 set 3001 25", L"27257 key 3001 TAB",
                             L"27259 click IDOK", L"27259 click IDCANCEL"})
        ASSERT_TRUE(nvkDialogs::queueAction(a));
    CStartDataExpDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CKlassenRollDlg* pane = dialog.classesPane();
    // The typed value is kept as the pane's pressure rather than put back to the last one that
    // worked.
    EXPECT_EQ(pane->pressure, 25.0);
    EXPECT_EQ(pane->isValid(), 0);
    EXPECT_EQ(std::wstring(pane->headerText().GetString()), L"Bauteildimension: ungültige Rohrklasse!");
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Sie haben noch keine gültigen Bauteildimensionen angegeben.");
    EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_SYS_PN", 0, 2), 6.0);
    AcDbObjectPointer<nvkPartsSet> set(m_steel, AcDb::kForRead);
    EXPECT_TRUE(set->getLruDictFor(L"Rohre").isNull());
}

TEST_F(StartDataTest, WithNoPressureChosenNoClassIsOfferedAndTheHeaderShowsNoPressure)
{
    // A stored pressure above every class leaves the field at "- bitte wählen -".
    vars()->set(L"3DT_CURRENT_SYS_PN", 100.0, 2);
    CStartDataExpDlg dialog;
    ASSERT_TRUE(dialog.Create(27259));
    CKlassenRollDlg* pane = dialog.classesPane();
    // DBL_MAX stands for no pressure chosen, as it does for currentDn.
    ASSERT_EQ(pane->pressure, DBL_MAX);
    EXPECT_EQ(itemsOf(pane->m_pipeClasses), (std::vector<std::wstring>{L"- ungültig -"}));
    EXPECT_EQ(itemsOf(pane->m_bendClasses), (std::vector<std::wstring>{L"- ungültig -"}));
    // Classes and a DN set from outside the lists still give no pressure in the header.
    pane->pipeClass = tableOf(m_steel, L"ROHR_ST");
    pane->bendClass = tableOf(m_steel, L"BOGEN_5D");
    dialog.currentDn = 80;
    pane->fillDns();
    // These are the leading digits of DBL_MAX (1.79769e308), which would show if the header
    // printed the marker as a number.
    EXPECT_EQ(std::wstring(pane->headerText().GetString()).find(L"179769"), std::wstring::npos);
    EXPECT_EQ(pane->isValid(), 0);
    // A pressure chosen fills the lists with the classes serving it.
    pane->pressure = 10;
    pane->fillPipeClasses();
    pane->fillBendClasses();
    pane->fillDns();
    // 10 bar is the upper limit of FLEX and still counts as served, so the range includes its end.
    // The classes set before the refill remain chosen, which the header and isValid() then
    // confirm.
    EXPECT_EQ(itemsOf(pane->m_pipeClasses), (std::vector<std::wstring>{L"FLEX\nKlasse", L"ROHR_ST\nKlasse"}));
    EXPECT_EQ(std::wstring(pane->headerText().GetString()), L"Bauteildimension: DN 80, Betriebsdruck: 10.0 bar");
    EXPECT_EQ(pane->isValid(), 1);
    dialog.DestroyWindow();
}

// The inner scope ends the first dialog completely, and DestroyWindow() is what writes its
// position. The cursor is then moved far off, so that the second dialog cannot reach the same
// corner by following the cursor.
TEST_F(StartDataTest, BothPanesAreOpenWhateverThePinSettingAndTheDialogReopensWhereItWasClosed)
{
    vars()->set(L"EXDIALOG_PIN", 0, 1);
    CRect first;
    {
        CStartDataExpDlg dialog;
        ASSERT_TRUE(dialog.Create(27259));
        EXPECT_TRUE(dialog.m_headers[0].isOpen());
        EXPECT_TRUE(dialog.m_headers[1].isOpen());
        dialog.MoveWindow(250, 120, 400, 300);
        dialog.GetWindowRect(&first);
        dialog.DestroyWindow();
    }
    ::SetCursorPos(900, 700);
    CStartDataExpDlg again;
    ASSERT_TRUE(again.Create(27259));
    CRect second;
    again.GetWindowRect(&second);
    // Only the corners are compared, because the size is not stored.
    EXPECT_EQ(second.TopLeft(), first.TopLeft());
    again.DestroyWindow();
}

TEST_F(StartDataTest, ThicknessRuleNeedsADnAndNamesCannotChangeTheMenu)
{
    // The rules come from the data folder; without them the menu would have no GEG50 to pick.
    nvkIsoThicknessManager::instance()->loadFromFile((dataFolder() / "insulation" / "Daemmdicken.tabelle").wstring());
    // The planner's pick in the keyword menu, as a script gives it.
    HostInput::instance().clear();
    HostInput::instance().push(L"GEG50");
    HostLog::instance().clear();
    // The log only grows, so this answer holds for the whole time since the clear above: the first
    // check has to come before any menu is opened.
    const auto menuShown = [] { return HostLog::instance().text().find("Kontextmenü [") != std::string::npos; };
    CStartDataExpDlg dialog;
    ASSERT_TRUE(dialog.Create(27259));
    CIsoRollDlg* iso = dialog.insulationPane();
    iso->onThicknessMenu();
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Sie haben noch keine gültige Bauteildimension angegeben.");
    EXPECT_FALSE(menuShown());
    EXPECT_EQ(HostInput::instance().queued(), 1u) << "no menu, no pick taken";

    // The insulation pane reads the DN from the dialog, so setting it here is enough; the classes
    // pane is not involved.
    dialog.currentDn = 80;
    iso->onThicknessMenu();
    EXPECT_EQ(iso->thicknessType, L"GEG50");
    EXPECT_EQ(iso->thickness, nvkIsoThicknessManager::instance()->calcThicknessFor(L"GEG50", 80));
    CString field;
    iso->GetDlgItemText(3019, field);
    // The field shows whole millimetres, cut off as in the cast, followed by the unit.
    EXPECT_EQ(std::wstring(field.GetString()), std::to_wstring(static_cast<int>(iso->thickness)) + L" mm");
    EXPECT_TRUE(menuShown());
    EXPECT_NE(HostLog::instance().text().find("GEG50"), std::string::npos) << "the rules are the menu's entries";
    EXPECT_EQ(HostInput::instance().queued(), 0u);

    // Enter picks nothing: the thickness stays.
    const double chosen = iso->thickness;
    HostInput::instance().pushEnter();
    iso->onThicknessMenu();
    EXPECT_EQ(iso->thicknessType, L"GEG50");
    EXPECT_EQ(iso->thickness, chosen);
    // The characters |, > and < have a meaning in the menu text; each gets a backslash, so a rule
    // name holding them stays one plain entry.
    EXPECT_EQ(tubeplanDialogs::escapeMenuText(L"A|B>C<"), L"A\\|B\\>C\\<");
    dialog.DestroyWindow();
}

}  // namespace

// A stored system pressure no planner could have typed (a damaged drawing) is not shown as the
// pressure while the pane refuses it on OK: the pane asks for one.
TEST_F(StartDataTest, AStoredPressureOutOfRangeCountsAsNoneChosen)
{
    // 0.01 lies within the range 0 to 10 of FLEX and must still be refused. The last case is the
    // counterpart: a sensible stored pressure has to survive the same check.
    struct Case {
        const char* name;
        double stored;
        double shown;  // DBL_MAX: "- bitte wählen -"
    } cases[] = {
        {"negative", -5, DBL_MAX},
        {"below the smallest pressure", 0.01, DBL_MAX},
        {"absurd", 1e300, DBL_MAX},
        {"a pressure", 10, 10},
    };
    // Each round needs a fresh dialog, since the stored pressure is taken over when the dialog is
    // created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vars()->set(L"3DT_CURRENT_SYS_PN", c.stored, 2);
        CStartDataExpDlg dialog;
        ASSERT_TRUE(dialog.Create(27259));
        CKlassenRollDlg* pane = dialog.classesPane();
        // The member and the visible text are both checked, as the two must not disagree about
        // whether a pressure is chosen.
        EXPECT_EQ(pane->pressure, c.shown);
        CString field;
        pane->m_pressures.GetWindowText(field);
        EXPECT_EQ(field.str(), c.shown == DBL_MAX ? std::wstring(L"- bitte wählen -") : std::wstring(L"10.0 bar"));
        dialog.DestroyWindow();
    }
}
