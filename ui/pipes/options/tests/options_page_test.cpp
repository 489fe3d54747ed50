// The module's options page: one object per process, whole weld gaps and the label switches
// written to the settings and read back.
#include "tubeplan_test_support.h"

#include <cmath>

#include "CDlgConfig.h"
#include "CPropertySheet.h"
#include "DialogAutomation.h"
#include "nvkApplicationManager.h"
#include "nvkTubeplanModule.h"

TEST_F(TubeplanModuleTest, OptionsPageIsOneObjectAndWritesWholeWeldGapsAndLabelSwitches)
{
    load();
    NORVAKVARS* vars = nvkTubeplanVars();
    vars->set(L"3DT_SCHWEISSSPALT", 2.5);
    CPropertyPage* page = nvkApplicationManager::instance()->settingsPage(kTubeplanModuleName);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(nvkApplicationManager::instance()->settingsPage(kTubeplanModuleName), page) << "same page twice";

    CPropertySheet sheet(L"Optionen");
    sheet.AddPage(page);
    ASSERT_TRUE(nvkDialogs::queueAction(L"3007 check 2094 1"));
    ASSERT_TRUE(nvkDialogs::queueAction(L"3007 check 2092 0"));
    ASSERT_TRUE(nvkDialogs::queueAction(L"3007 click IDOK"));
    EXPECT_EQ(sheet.DoModal(), IDOK);
    sheet.RemovePage(page);

    EXPECT_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 2.0) << "shown as 2, written back as 2.0";
    EXPECT_EQ(vars->getInt(L"3DT_CHECK_AUTOLABEL_ROHR"), 0);
    EXPECT_EQ(vars->getInt(L"3DT_CHECK_AUTOLABEL_FITTING"), 1);
    EXPECT_EQ(vars->getInt(L"3DT_CHECK_AUTOLABEL_ARMATUR"), 0);

    // Saved and opened again: the values are read back from the stores.
    ASSERT_EQ(vars->save(), kVarOk);
    unload();
    NORVAKVARS::resetSession();
    load();
    EXPECT_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 2.0);
    EXPECT_EQ(vars->getInt(L"3DT_CHECK_AUTOLABEL_FITTING"), 1);
    EXPECT_EQ(vars->getInt(L"3DT_CHECK_AUTOLABEL_ROHR"), 0);
}

TEST_F(TubeplanModuleTest, AWeldGapOutOfRangeIsRefusedAndTheStoredOneStays)
{
    // The gap is deducted from every listed pipe length: a negative or absurd one is refused
    // with a message, and the stored gap stays.
    load();
    NORVAKVARS* vars = nvkTubeplanVars();
    CPropertyPage* page = nvkApplicationManager::instance()->settingsPage(kTubeplanModuleName);
    ASSERT_NE(page, nullptr);
    for (const wchar_t* typed : {L"-5", L"100000"}) {
        vars->set(L"3DT_SCHWEISSSPALT", 3.0);
        CPropertySheet sheet(L"Optionen");
        sheet.AddPage(page);
        ASSERT_TRUE(nvkDialogs::queueAction(std::wstring(L"3007 set 3139 ") + typed));
        ASSERT_TRUE(nvkDialogs::queueAction(L"3007 click IDOK"));
        EXPECT_EQ(sheet.DoModal(), IDOK);
        sheet.RemovePage(page);
        EXPECT_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 3.0) << std::wstring(typed).size();
    }
}

TEST_F(TubeplanModuleTest, UnloadFreesTheOptionsPageAndAReloadMakesAFreshOne)
{
    load();
    NORVAKVARS* vars = nvkTubeplanVars();
    CPropertyPage* page = nvkApplicationManager::instance()->settingsPage(kTubeplanModuleName);
    ASSERT_NE(page, nullptr);
    // The module leaves while its page is in a sheet, changed and not applied.
    CPropertySheet shown(L"Optionen");
    shown.AddPage(page);
    page->SetModified(TRUE);
    unload();
    EXPECT_EQ(shown.GetPageCount(), 0) << "the sheet keeps no page of a module that left";
    EXPECT_EQ(nvkApplicationManager::instance()->settingsPage(kTubeplanModuleName), nullptr);

    load();
    CPropertyPage* again = nvkApplicationManager::instance()->settingsPage(kTubeplanModuleName);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isModified()) << "nothing of the last load's page is carried over";
    EXPECT_EQ(again->sheet(), nullptr);
    CPropertySheet sheet(L"Optionen");
    sheet.AddPage(again);
    ASSERT_TRUE(nvkDialogs::queueAction(L"3007 check 2093 1"));
    ASSERT_TRUE(nvkDialogs::queueAction(L"3007 click IDOK"));
    EXPECT_EQ(sheet.DoModal(), IDOK);
    sheet.RemovePage(again);
    EXPECT_EQ(vars->getInt(L"3DT_CHECK_AUTOLABEL_ARMATUR"), 1) << "the reloaded module's page works";
}

TEST_F(TubeplanModuleTest, ADamagedStoredWeldGapShowsAsNoneAndIsNotCarriedOn)
{
    // A drawing can hold any number under the key: one that is no number or lies beyond the
    // gap's range cannot be shown as a whole number of millimetres, so the page shows no gap,
    // and what Apply writes is what the page showed.
    load();
    NORVAKVARS* vars = nvkTubeplanVars();
    CPropertyPage* page = nvkApplicationManager::instance()->settingsPage(kTubeplanModuleName);
    ASSERT_NE(page, nullptr);
    for (double damaged : {1e300, -1e300, std::nan(""), 1e12, -5.0}) {
        SCOPED_TRACE(damaged);
        vars->set(L"3DT_SCHWEISSSPALT", damaged);
        CPropertySheet sheet(L"Optionen");
        sheet.AddPage(page);
        ASSERT_TRUE(nvkDialogs::queueAction(L"3007 check 2093 1"));
        ASSERT_TRUE(nvkDialogs::queueAction(L"3007 click IDOK"));
        EXPECT_EQ(sheet.DoModal(), IDOK);
        sheet.RemovePage(page);
        EXPECT_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 0.0);
        EXPECT_EQ(vars->getInt(L"3DT_CHECK_AUTOLABEL_ARMATUR"), 1);
    }
}
