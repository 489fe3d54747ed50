// The construction palette in the side panel: its buttons paste their commands, the catalogue
// button needs a current catalogue.
#include "tubeplan_test_support.h"

#include "CKonstruktionDlg.h"
#include "DialogAutomation.h"
#include "NorvakPasteToCommandLine.h"
#include "nvkCatalogCmds.h"
#include "nvkTubeplanModule.h"

// Drives the palette by clicks sent through the dialog directives, in two rounds with a window
// each: the first with no current catalogue, the second with one set.
TEST_F(TubeplanModuleTest, PaletteButtonsPasteTheirCommandAndTheCatalogueNeedsACurrentOne)
{
    load();
    CWnd host;
    host.CreateEx(0, nullptr, L"panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 400}, nullptr, 0);
    CWnd* window = nullptr;
    ASSERT_EQ(tubeplanCreateKonstruktionWnd(window, &host), 1);
    window->ShowWindow(SW_SHOW);
    EXPECT_FALSE(window->GetDlgItem(kCatalogueButton)->IsWindowEnabled()) << "no current catalogue";

    HostInput::instance().clear();
    // The counter may already stand above zero, so the check below compares against this start
    // value: two clicks must add two requests.
    const int focus = nvkAcadFocusRequests();
    ASSERT_TRUE(mfcDialogDirective(L"28024 click 1027", 1));
    ASSERT_TRUE(mfcDialogDirective(L"28024 click 1038", 2));
    EXPECT_EQ(drainInput(), (std::vector<std::wstring>{L"startPipeTStueckInsert", L"GenPipesHz"}));
    EXPECT_EQ(nvkAcadFocusRequests(), focus + 2);

    window->DestroyWindow();
    delete window;
    // The variable is set while no palette exists, so the second window is created with the
    // catalogue already current.
    nvkTubeplanVars()->make(L"SLDB_ACT_CATALOG", std::wstring(L"Rohrkatalog"), 1);
    nvkTubeplanVars()->set(L"SLDB_ACT_CATALOG", std::wstring(L"Rohrkatalog"), 1);
    ASSERT_EQ(tubeplanCreateKonstruktionWnd(window, &host), 1);
    window->ShowWindow(SW_SHOW);
    EXPECT_TRUE(window->GetDlgItem(kCatalogueButton)->IsWindowEnabled());
    nvkCatalogCmds::reset();
    ASSERT_TRUE(mfcDialogDirective(L"28024 click 1050", 3));
    EXPECT_EQ(nvkCatalogCmds::lastCatalogue(), L"Rohrkatalog");
    // This button starts the catalogue directly, so nothing may have been pasted into the command
    // line.
    EXPECT_TRUE(drainInput().empty());
    window->DestroyWindow();
    delete window;
}
