// The bathroom module's options page: what it shows, what it writes to which scope, and the
// fields that refuse values out of range, keeping the stored ones.
#include "washplan_test_support.h"

#include "CCfgTabFrambox.h"
#include "CPropertySheet.h"
#include "DialogAutomation.h"
#include "WashplanModule.h"
#include "nvkApplicationManager.h"

namespace {

class CfgTabFramboxTest : public WashplanTest {
protected:
    // Runs the options with the page, the actions queued; the sheet's result.
    int runSheet(const std::vector<std::wstring>& actions)
    {
        CPropertyPage* page = nvkApplicationManager::instance()->settingsPage(kWashplanModuleName);
        EXPECT_NE(page, nullptr);
        if (!page) return 0;
        CPropertySheet sheet(L"Optionen");
        sheet.AddPage(page);
        for (const std::wstring& action : actions) EXPECT_TRUE(nvkDialogs::queueAction(action));
        const int result = static_cast<int>(sheet.DoModal());
        sheet.RemovePage(page);
        return result;
    }
    NORVAKVARS* vars() { return GetNorvakVarsPtr(); }
};

}  // namespace

TEST_F(CfgTabFramboxTest, OnePageWritesTheDrawingTheDefaultsAndTheListOptions)
{
    CPropertyPage* page = nvkApplicationManager::instance()->settingsPage(kWashplanModuleName);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(nvkApplicationManager::instance()->settingsPage(kWashplanModuleName), page) << "the same page again";
    EXPECT_EQ(static_cast<CCfgTabFrambox*>(page)->pageTitle().str(), L"Badgestaltung");

    vars()->set(L"IW_MAX_STABLAENGE", 4500.0, 0);
    ASSERT_EQ(runSheet({L"2000 set 1245 25", L"2000 set 1186 2400,5", L"2000 set 1192 30", L"2000 set 1191 1",
                        L"2000 check 1248 1", L"2000 check 1175 1", L"2000 check 1172 1", L"2000 check 1148 1",
                        L"2000 check 1220 1", L"2000 check 1244 1", L"2000 check 1118 1", L"2000 check 1223 1",
                        L"2000 click IDOK"}),
              IDOK);
    NORVAKVARS* v = vars();
    EXPECT_DOUBLE_EQ(v->getDouble(L"IW_VERKLEIDUNGSDICKE", 0, 0), 25.0);
    EXPECT_DOUBLE_EQ(v->getDouble(L"IW_VERKLEIDUNGSDICKE_CFG", 0, 1), 25.0);
    EXPECT_DOUBLE_EQ(v->getDouble(L"IW_MAX_WANDLAENGE", 0, 2), 2400.5) << "a comma is a decimal mark";
    EXPECT_DOUBLE_EQ(v->getDouble(L"IW_MAX_WANDLAENGE_CFG", 0, 1), 2400.5);
    EXPECT_DOUBLE_EQ(v->getDouble(L"IW_DIST_INSTWAND", 0, 2), 30.0);
    EXPECT_DOUBLE_EQ(v->getDouble(L"IW_MAX_STABLAENGE", 0, 0), 4500.0) << "read-only: typing is refused";
    EXPECT_DOUBLE_EQ(v->getDouble(L"IW_MAX_STABLAENGE_CFG", 0, 1), 4500.0) << "but the value is written back";
    EXPECT_EQ(v->getInt(L"IW_VORMONTAGE", -1, 0), 1);
    EXPECT_EQ(v->getInt(L"IW_VORMONTAGE_CFG", -1, 1), 1);
    EXPECT_EQ(v->getInt(L"IW_VERKLEIDUNGSPLATTE_TYP", -1, 1), 1);
    int drawingBoard = -1;
    EXPECT_FALSE(v->get(L"IW_VERKLEIDUNGSPLATTE_TYP", drawingBoard, 0)) << "the board type is a default only";
    EXPECT_EQ(v->getInt(L"STL_LANGTEXT", -1, 2), 0) << "short texts";
    EXPECT_EQ(v->getInt(L"STL_GANZEWAND", -1, 2), 1) << "whole walls";
    EXPECT_EQ(v->getInt(L"STL_AUSGABE_SCHIENE_TYP", -1, 2), 0);
    EXPECT_EQ(v->getInt(L"STL_AUSGABE_VERBINDER_TYP", -1, 2), 2);
    EXPECT_EQ(v->getInt(L"STL_AUSGABE_BEPLANKUNGS_TYP", -1, 2), 2) << "1118 is the third button of its group";
    EXPECT_EQ(v->getInt(L"STL_AUSGABE_SPACHTEL_TYP", -1, 2), 0);

    // Shown again: the page reads what it wrote.
    ASSERT_EQ(runSheet({L"2000 check 1171 1", L"2000 check 1149 1", L"2000 click IDOK"}), IDOK);
    EXPECT_EQ(v->getInt(L"STL_LANGTEXT", -1, 2), 1);
    EXPECT_EQ(v->getInt(L"STL_GANZEWAND", -1, 2), 0);
    EXPECT_DOUBLE_EQ(v->getDouble(L"IW_VERKLEIDUNGSDICKE", 0, 0), 25.0);
    EXPECT_EQ(v->getInt(L"STL_AUSGABE_BEPLANKUNGS_TYP", -1, 2), 2);
}

TEST_F(CfgTabFramboxTest, AValueOutOfRangeIsRefusedWithAMessageAndNothingIsStored)
{
    const struct {
        const char* name;
        const wchar_t* field;
        const wchar_t* typed;
        const wchar_t* key;
    } cases[] = {
        {"negative thickness", L"1245", L"-5", L"IW_VERKLEIDUNGSDICKE"},
        {"zero thickness", L"1245", L"0", L"IW_VERKLEIDUNGSDICKE"},
        {"not a number", L"1188", L"breit", L"IW_MAX_WANDBREITE"},
        {"absurd weight", L"1193", L"1e9", L"IW_MAX_WANDGEWICHT"},
        {"negative distance", L"1190", L"-1", L"IW_DIST_BODEN"},
        {"empty length", L"1186", L"", L"IW_MAX_WANDLAENGE"},
        {"400 digits", L"1245", L"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000", L"IW_VERKLEIDUNGSDICKE"},
        {"-1e300", L"1193", L"-1e300", L"IW_MAX_WANDGEWICHT"},
        {"nan", L"1189", L"nan", L"IW_DIST_MASSIV"},
        {"letters after the number", L"1192", L"12a", L"IW_DIST_INSTWAND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = vars()->getDouble(c.key, 0, 2);
        nvkMessageBoxes::clearRecords();
        const std::wstring set = std::wstring(L"2000 set ") + c.field + L" " + (*c.typed ? c.typed : L"\"\"");
        EXPECT_EQ(runSheet({set, L"2000 check 1171 1", L"2000 click IDOK", L"2000 click IDCANCEL"}), IDCANCEL)
            << "the sheet stays open after the refusal";
        ASSERT_FALSE(nvkMessageBoxes::records().empty()) << "the planner is told why";
        EXPECT_DOUBLE_EQ(vars()->getDouble(c.key, 0, 2), before);
        EXPECT_DOUBLE_EQ(vars()->getDouble((std::wstring(c.key) + L"_CFG").c_str(), 0, 1), before);
        EXPECT_EQ(vars()->getInt(L"STL_LANGTEXT", -1, 2), 0) << "the other change of the page is not kept either";
    }
    // Typed on the way to a valid value ("1" before "150") nothing is refused.
    nvkMessageBoxes::clearRecords();
    ASSERT_EQ(runSheet({L"2000 set 1188 150", L"2000 click IDOK"}), IDOK);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_DOUBLE_EQ(vars()->getDouble(L"IW_MAX_WANDBREITE", 0, 0), 150.0);
}

// The bar length is shown read-only: a stored value out of the typed range (from another
// program or an old drawing) does not keep the page from being confirmed, and stays as it is.
TEST_F(CfgTabFramboxTest, AReadOnlyValueOutOfRangeDoesNotBlockTheOk)
{
    vars()->set(L"IW_MAX_STABLAENGE", 50.0, 0);
    nvkMessageBoxes::clearRecords();
    // The Cancel only closes a sheet that refused its OK.
    const int result = runSheet({L"2000 check 1171 1", L"2000 click IDOK", L"2000 click IDCANCEL"});
    nvkDialogs::clearActions();
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_EQ(vars()->getInt(L"STL_LANGTEXT", -1, 2), 1) << "the page's change is kept";
    EXPECT_DOUBLE_EQ(vars()->getDouble(L"IW_MAX_STABLAENGE", 0, 0), 50.0);
}

// A list mode stored out of its buttons' range (an old or damaged drawing) shows no button; a
// confirmed page writes no mode of its own for that group, never "none chosen" (-1).
TEST_F(CfgTabFramboxTest, AStoredModeOutOfRangeIsNotTurnedIntoNoneChosen)
{
    vars()->set(L"STL_AUSGABE_SCHIENE_TYP", 7, 2);
    vars()->set(L"STL_AUSGABE_BEPLANKUNGS_TYP", -3, 2);
    ASSERT_EQ(runSheet({L"2000 check 1171 1", L"2000 check 1117 1", L"2000 click IDOK"}), IDOK);
    EXPECT_EQ(vars()->getInt(L"STL_LANGTEXT", -1, 2), 1) << "the page's change is kept";
    EXPECT_EQ(vars()->getInt(L"STL_AUSGABE_SCHIENE_TYP", -1, 2), 7) << "no button chosen: the stored value stays";
    EXPECT_EQ(vars()->getInt(L"STL_AUSGABE_BEPLANKUNGS_TYP", -1, 2), 1) << "the button chosen";
}

// The page belongs to the loaded module: an unload takes it out of a sheet still showing it and
// frees it, and the module loaded again makes a fresh page that carries nothing of the old one.
TEST_F(CfgTabFramboxTest, UnloadFreesThePageAndAReloadMakesAFreshOne)
{
    CPropertyPage* page = nvkApplicationManager::instance()->settingsPage(kWashplanModuleName);
    ASSERT_NE(page, nullptr);
    // The module leaves while its page is in a sheet, changed and not applied.
    CPropertySheet shown(L"Optionen");
    shown.AddPage(page);
    page->SetModified(TRUE);
    unload();
    EXPECT_EQ(shown.GetPageCount(), 0) << "the sheet keeps no page of a module that left";
    EXPECT_EQ(nvkApplicationManager::instance()->settingsPage(kWashplanModuleName), nullptr);

    load();
    CPropertyPage* again = nvkApplicationManager::instance()->settingsPage(kWashplanModuleName);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isModified()) << "nothing of the last load's page is carried over";
    EXPECT_EQ(again->sheet(), nullptr);
    EXPECT_EQ(nvkApplicationManager::instance()->settingsPage(kWashplanModuleName), again) << "one page per load";
    ASSERT_EQ(runSheet({L"2000 check 1171 1", L"2000 click IDOK"}), IDOK);
    EXPECT_EQ(vars()->getInt(L"STL_LANGTEXT", -1, 2), 1) << "the reloaded module's page works";
}
