// The fitting selection: type order by the key table (shared keys keep their order of first
// appearance), pressure and size picking, fittings with DN 0 or PN 0 listed for every size or
// stage, the choice kept for the next opening, and OK with no fitting left by the filters.
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "DataFolder.h"
#include "HostLog.h"
#include "nvkArmaturAuswahlDlg.h"
#include "nvkCatalogManager.h"
#include "tubeplan_dialog_test_support.h"

namespace {

using namespace dialogtest;

// The bytes go out unchanged, with no line end conversion, and an existing file is replaced. The
// temporary stream closes at the end of the statement, so a later reader finds the file complete.
void writeUtf8(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Writes two small pipe catalogues to disk, which the dialog reads through the catalogue manager.
// The dialog's static choice and the manager's list file outlast a single test, so SetUp and
// TearDown reset them.
class FittingTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        m_folder = std::filesystem::temp_directory_path() / ("tpfit" + std::to_string(::getpid()));
        // A and B belong to the module the dialog accepts. H has another module and no index, so
        // nothing of it may reach the lists.
        writeUtf8(m_folder / "Kataloge.prd", "#PRD 1\n[Kataloge]\n"
                                             "  [A]\n    NAME=Werk A\n    MODUL=3D_PIPING\n    GRUPPEN=PRD_3D:SCAN\n"
                                             "    ORDNER=A\n    AIF=A/A.aif\n    PRD=A/A.prd\n  [/A]\n"
                                             "  [B]\n    NAME=Werk B\n    MODUL=3D_PIPING\n    GRUPPEN=PRD_3D:SCAN\n"
                                             "    ORDNER=B\n    AIF=B/B.aif\n    PRD=B/B.prd\n  [/B]\n"
                                             "  [H]\n    NAME=Heizung\n    MODUL=FLH\n    GRUPPEN=FLH\n  [/H]\n"
                                             "[/Kataloge]\n");
        // The last three fields are minimum PN, PN and DN. SALL has DN 0 and so fits every size.
        // R1 has its minimum 25 above its PN 16, so no pressure lies in its range.
        writeUtf8(m_folder / "A" / "A.aif", "#PRD 1\n[Armaturen]\n"
                                            "  A=Pumpe:A:Werk A:P50:Pumpe 50:6:10:50\n"
                                            "  A=Wärmezähler:A:Werk A:W50:Zähler 50:6:16:50\n"
                                            "  A=Rohrleitungselement:A:Werk A:E1:Entlüfter:0:0:0\n"
                                            "  A=Eigenbau:A:Werk A:X1:Eigenbau 1:6:16:50\n"
                                            "  A=Schmutzfänger:A:Werk A:S50:Schmutzfänger 50:6:16:50\n"
                                            "  A=Schmutzfänger:A:Werk A:S80:Schmutzfänger 80:6:16:80\n"
                                            "  A=Schmutzfänger:A:Werk A:SALL:Schmutzfänger alle DN:6:16:0\n"
                                            "  A=Regelventil:A:Werk A:R1:Regelventil verkehrt:25:16:50\n"
                                            "[/Armaturen]\n");
        // SANY has PN 0 and so fits every stage at DN 50. Q1 has no type and is listed under
        // sonstiges. Doppelpumpe shares key 23 with Wärmezähler from A, which tests the order
        // within one key.
        writeUtf8(m_folder / "B" / "B.aif", "#PRD 1\n[Armaturen]\n"
                                            "  A=Doppelpumpe:B:Werk B:DP50:Doppelpumpe 50:6:10:50\n"
                                            "  A=Schmutzfänger:B:Werk B:SB50:Schmutzfänger B 50:10:10:50\n"
                                            "  A=Schmutzfänger:B:Werk B:SANY:Schmutzfänger jeder Druck:0:0:50\n"
                                            "  A=:B:Werk B:Q1:Ohne Typ:6:16:50\n"
                                            "[/Armaturen]\n");
        // The products are those of the index (the product file holds the same eight values).
        for (const char* id : {"A", "B"})
            std::filesystem::copy_file(m_folder / id / (std::string(id) + ".aif"), m_folder / id / (std::string(id) + ".prd"),
                                       std::filesystem::copy_options::overwrite_existing);
        nvkCatalogManager::getInstance()->setCatalogListFile((m_folder / "Kataloge.prd").wstring());
        // A pair left over from an earlier test would decide the starting fitting. Once cleared,
        // the dialog starts with the first one read, P50.
        nvkArmaturAuswahlDlg::lastCatalog.clear();
        nvkArmaturAuswahlDlg::lastProduct.clear();
    }
    void TearDown() override
    {
        // The manager outlives the test, so its path into the folder is replaced before the folder
        // is removed.
        nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
        std::filesystem::remove_all(m_folder);
        DialogTest::TearDown();
    }
    std::vector<std::wstring> listed(nvkArmaturAuswahlDlg& dialog)
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < dialog.m_list.GetCount(); ++i) {
            CString text;
            dialog.m_list.GetText(i, text);
            items.emplace_back(text.GetString());
        }
        return items;
    }
    std::filesystem::path m_folder;
};

// Doppelpumpe is read last of the three but lands between Wärmezähler and Schmutzfänger: it goes
// before the first key greater than 23, which is 24. Eigenbau and sonstiges share 999 and keep the
// order in which A and B were read.
TEST_F(FittingTest, TypesFollowTheKeyTableAndSharedKeysKeepTheirFirstOrder)
{
    double pn = 0, dn = 0;
    nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
    ASSERT_TRUE(dialog.Create(30044));
    // Keys: Regelventil 13 comes before Pumpe 22; the types outside the table (999) after
    // Schmutzfänger (24); Rohrleitungselement (1001) last.
    EXPECT_EQ(dialog.typeList, (std::vector<std::wstring>{L"Regelventil", L"Pumpe", L"Wärmezähler", L"Doppelpumpe",
                                                          L"Schmutzfänger", L"Eigenbau", L"sonstiges",
                                                          L"Rohrleitungselement"}));
    dialog.DestroyWindow();
}

TEST_F(FittingTest, PresetPressurePicksTheEqualOrNextStageElseTheLast)
{
    // S50 makes Schmutzfänger the starting type. Its five fittings have the PN values 16, 16, 16,
    // 10 and 0, which leaves three stages once duplicates are dropped.
    nvkArmaturAuswahlDlg::lastCatalog = L"A";
    nvkArmaturAuswahlDlg::lastProduct = L"S50";
    for (auto [preset, picked] : {std::pair{6.0, 10.0}, std::pair{16.0, 16.0}, std::pair{40.0, 16.0}}) {
        double pn = preset, dn = 50;
        nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
        ASSERT_TRUE(dialog.Create(30044));
        EXPECT_EQ(itemsOf(dialog.m_pressures), (std::vector<std::wstring>{L"PN 0", L"PN 10", L"PN 16"}));
        // PN 0 counts as a stage of its own in the list; a preset of 6 picks the next one up.
        EXPECT_EQ(dialog.currentPn, picked) << preset;
        dialog.DestroyWindow();
    }
}

TEST_F(FittingTest, FittingsWithDnZeroOrPnZeroAreListedForEverySizeAndStage)
{
    nvkArmaturAuswahlDlg::lastCatalog = L"A";
    nvkArmaturAuswahlDlg::lastProduct = L"S80";
    double pn = 16, dn = 80;
    nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
    ASSERT_TRUE(dialog.Create(30044));
    EXPECT_EQ(dialog.currentMaker, L"Werk A");
    // At PN 16 and DN 80, S80 matches directly and SALL through its DN 0. SANY would pass on
    // pressure but fails on size and maker.
    EXPECT_EQ(listed(dialog), (std::vector<std::wstring>{L"Schmutzfänger 80", L"Schmutzfänger alle DN"}));
    // Only ranges that enclose PN 16 give a size: S50, S80 and SALL do, with 50, 80 and 0. SB50
    // (10 to 10) and SANY (0 to 0) do not.
    EXPECT_EQ(itemsOf(dialog.m_sizes), (std::vector<std::wstring>{L"DN 0", L"DN 50", L"DN 80"}));
    // SelectString sends no CBN_SELCHANGE, so the handlers are called by hand. The size goes
    // first, because onSizeChanged refills the makers.
    dialog.m_sizes.SelectString(-1, L"DN 50");
    dialog.onSizeChanged();
    dialog.m_makers.SelectString(-1, L"Alle");
    dialog.onMakerChanged();
    // SANY appears although 16 lies outside its range, because fillFittings lets PN 0 pass. SB50
    // ends at PN 10 and stays out.
    EXPECT_EQ(listed(dialog), (std::vector<std::wstring>{L"Schmutzfänger 50", L"Schmutzfänger alle DN",
                                                         L"Schmutzfänger jeder Druck"}));
    dialog.DestroyWindow();
}

// A fitting index from elsewhere may hold sizes and pressures no catalogue has: such a fitting
// is not offered (its size would stand in the list as "DN 1e+300"), and the command line names it.
TEST_F(FittingTest, AFittingWithAnImpossibleSizeOrPressureIsNotOffered)
{
    // Replaces B's index before the dialog reads it on opening. Each entry breaks one numeric
    // field: a DN above the limit, a negative minimum, a trailing letter, a PN above the limit,
    // and 400 digits, more than a double can hold.
    writeUtf8(m_folder / "B" / "B.aif", "#PRD 1\n[Armaturen]\n"
                                        "  A=Pumpe:B:Werk B:P1:Pumpe riesig:6:10:1e300\n"
                                        "  A=Pumpe:B:Werk B:P2:Pumpe negativ:-5:10:50\n"
                                        "  A=Pumpe:B:Werk B:P3:Pumpe Buchstabe:6:10:50a\n"
                                        "  A=Pumpe:B:Werk B:P4:Pumpe Druck:6:1e300:50\n"
                                        "  A=Pumpe:B:Werk B:P5:Pumpe lang:6:10:" + std::string(400, '9') + "\n"
                                        "[/Armaturen]\n");
    nvkArmaturAuswahlDlg::lastCatalog = L"A";
    nvkArmaturAuswahlDlg::lastProduct = L"P50";
    double pn = 0, dn = 0;
    nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
    HostLog::instance().clear();
    ASSERT_TRUE(dialog.Create(30044));
    EXPECT_EQ(itemsOf(dialog.m_sizes), (std::vector<std::wstring>{L"DN 50"}));
    EXPECT_EQ(itemsOf(dialog.m_pressures), (std::vector<std::wstring>{L"PN 10"}));
    // With Alle chosen, the maker filter cannot be what hides the pumps of B.
    dialog.m_makers.SelectString(-1, L"Alle");
    dialog.onMakerChanged();
    EXPECT_EQ(listed(dialog), (std::vector<std::wstring>{L"Pumpe 50"}));
    for (const char* product : {"Pumpe riesig", "Pumpe negativ", "Pumpe Buchstabe", "Pumpe Druck", "Pumpe lang"})
        EXPECT_NE(HostLog::instance().text().find(product), std::string::npos) << product;
    dialog.DestroyWindow();
}

TEST_F(FittingTest, OkKeepsTheChoiceForTheNextOpening)
{
    // DoModal returns only once the dialog closes, so the input is queued beforehand. Choosing
    // Doppelpumpe leaves the maker Werk A without a match; the chain falls back to Alle, and DP50
    // becomes current as the only fitting listed.
    nvkDialogs::queueAction(L"30044 select 1065 Doppelpumpe");
    nvkDialogs::queueAction(L"30044 check 3142 1");
    nvkDialogs::queueAction(L"30044 click IDOK");
    double pn = 0, dn = 0;
    {
        nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_EQ(nvkArmaturAuswahlDlg::lastCatalog, L"B");
    EXPECT_EQ(nvkArmaturAuswahlDlg::lastProduct, L"DP50");
    EXPECT_EQ(nvkArmaturAuswahlDlg::einbaurichtung, 1);
    nvkArmaturAuswahlDlg again(nullptr, &pn, &dn);
    EXPECT_EQ(nvkArmaturAuswahlDlg::einbaurichtung, 0) << "every construction starts with the standard direction";
    ASSERT_TRUE(again.Create(30044));
    ASSERT_NE(again.current, nullptr);
    // The stored pair is found again while the catalogues are read, so this dialog starts with
    // DP50 instead of P50, the first fitting.
    EXPECT_EQ(again.current->product, L"DP50");
    again.DestroyWindow();
}

TEST_F(FittingTest, OkWithNoFittingLeftKeepsTheDialogOpenAndTheLastChoice)
{
    nvkArmaturAuswahlDlg::lastCatalog = L"A";
    nvkArmaturAuswahlDlg::lastProduct = L"P50";
    // The only control valve has a minimum stage above its own: no size and no fitting are left.
    nvkDialogs::queueAction(L"30044 select 1065 Regelventil");
    // This OK must not close the dialog; otherwise DoModal would return IDOK before the queued
    // Cancel is used.
    nvkDialogs::queueAction(L"30044 click IDOK");
    nvkDialogs::queueAction(L"30044 click IDCANCEL");
    double pn = 0, dn = 0;
    nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.current, nullptr);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkArmaturAuswahlDlg::lastCatalog, L"A");
    EXPECT_EQ(nvkArmaturAuswahlDlg::lastProduct, L"P50");
}

TEST_F(FittingTest, NoFittingAtAllEndsTheDialogWithCancel)
{
    // Without a catalogue list there are no fittings. OnInitDialog then closes the dialog itself,
    // so no input has to be queued.
    nvkCatalogManager::getInstance()->setCatalogListFile((m_folder / "missing.prd").wstring());
    double pn = 0, dn = 0;
    nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Es sind keine Armaturen vorhanden.\nBitte Armaturen installieren.");
}

TEST_F(FittingTest, PreviewDrawsTheProductsComponentElseThePictureStays)
{
    // The installation's sample catalogues: a valve with a drawing of its own, and a check valve
    // for every size that has none.
    nvkCatalogManager::getInstance()->setCatalogListFile(
        (std::filesystem::path(basekit::norvakDataFolder()) / "catalogues" / "Kataloge.prd").wstring());
    struct Case {
        const wchar_t* catalogue;
        const wchar_t* product;
        bool previewShown;
    };
    for (const Case& c : {Case{L"ARM_NORD", L"AK-PN16-DN80", true}, Case{L"PUMPEN_SUED", L"RV-UNIVERSAL", false}}) {
        SCOPED_TRACE(std::string(c.product, c.product + std::wcslen(c.product)));
        nvkArmaturAuswahlDlg::lastCatalog = c.catalogue;
        nvkArmaturAuswahlDlg::lastProduct = c.product;
        double pn = 16, dn = 80;
        nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
        ASSERT_TRUE(dialog.Create(30044));
        ASSERT_NE(dialog.current, nullptr);
        ASSERT_EQ(dialog.current->product, c.product);
        dialog.onPreview();
        // The style bit belongs to the control itself and does not depend on whether the dialog
        // around it is visible.
        EXPECT_EQ((dialog.m_preview.GetStyle() & WS_VISIBLE) != 0, c.previewShown);
        EXPECT_EQ((dialog.m_picture.GetStyle() & WS_VISIBLE) != 0, !c.previewShown);
        if (c.previewShown)
            EXPECT_GT(dialog.m_preview.segments().size(), 50u) << "the valve's body is drawn into the preview";
        else
            EXPECT_TRUE(dialog.m_preview.segments().empty());
        // Puts the static previewMode back to 0, so the next case opens in picture mode.
        dialog.onPicture();
        dialog.DestroyWindow();
    }
    nvkArmaturAuswahlDlg::previewMode = 0;
}

TEST_F(FittingTest, PreviewModeWithoutAWorkingDrawingShowsTheProductsPicture)
{
    nvkCatalogManager::getInstance()->setCatalogListFile(
        (std::filesystem::path(basekit::norvakDataFolder()) / "catalogues" / "Kataloge.prd").wstring());
    nvkArmaturAuswahlDlg::lastCatalog = L"ARM_NORD";
    nvkArmaturAuswahlDlg::lastProduct = L"AK-PN16-DN80";
    nvkArmaturAuswahlDlg::previewMode = 1;
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    double pn = 16, dn = 80;
    nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
    const bool created = dialog.Create(30044);
    // The working drawing and the mode are put back before the first assertion, because a failing
    // ASSERT leaves the test at once and would carry them into later tests.
    acdbHostApplicationServices()->setWorkingDatabase(working);
    nvkArmaturAuswahlDlg::previewMode = 0;
    ASSERT_TRUE(created);
    ASSERT_NE(dialog.current, nullptr);
    nvkCatalogProduct* product = nvkDtCatalogManager::getDtInstance()->findProduct(L"ARM_NORD", L"AK-PN16-DN80");
    ASSERT_NE(product, nullptr);
    EXPECT_NE((dialog.m_picture.GetStyle() & WS_VISIBLE), 0u);
    // Without a working drawing the preview is not tried, so the product's own bitmap is expected
    // here and not the blank one.
    EXPECT_EQ(dialog.m_picture.imageFile(), product->getBmpPathName());
    dialog.DestroyWindow();
}

}  // namespace
