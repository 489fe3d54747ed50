#include <gtest/gtest.h>

#include <stdlib.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>

// The command stack's names first: the window headers define some of them as macros.

#include "AcApDocManager.h"
#include "AcRx.h"
#include "CDlg3DRohrTrasseMain.h"
#include "catalogue_fixture.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "TestDrawing.h"
#include "TubeplanDialogs.h"
#include "WinMessageBox.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkGewerkeManager.h"
#include "nvkPipeConstruct.h"
#include "nvkPipingCommands.h"
#include "nvkTrasseDefinition.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"

namespace {

// Heating (layer code "H") with flow, return and "no medium"; drinking water ("S") with cold
// water and a medium whose name and code hold menu characters; a trade with no medium but
// "$OHNE$" ("L"), which is offered nowhere.
void defineTrades()
{
    nvkMedienManager::instance()->setRecords({{L"HZV", L"HV", L"Heizung Vorlauf", {}},
                                              {L"HZR", L"HR", L"Heizung Rücklauf", {}},
                                              {L"TWK", L"TK", L"Trinkwasser kalt", {}},
                                              {L"X>Y|Z", L"XY", L"Abwasser <Sonder|Nr>", {}},
                                              {L"$OHNE$", L"", L"ohne", {}}});
    nvkGewerkeManager::instance()->setRecords({{L"HZ", L"H", L"Heizung", {L"HZV", L"HZR", L"$OHNE$"}},
                                               {L"SAN", L"S", L"Sanitär", {L"TWK", L"X>Y|Z"}},
                                               {L"LEER", L"L", L"Leer", {L"$OHNE$"}}});
    nvkGewerkeManager::instance()->setActDictkuerzel(L"HZ");
}

// The start-data dialog answered with DN 50 of the sample steel set at 16 bar, then OK.
void answerStartData()
{
    for (const wchar_t* action : {L"27257 select 3002 \"Rohrwerk Beispielstadt\"", L"27257 select 3001 \"16.0 bar\"",
                                  L"27257 select 3020 \"Rohr EN\"", L"27257 select 3004 \"Bogen 90\"",
                                  L"27257 select 3021 \"DN 50\"", L"27259 click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(action));
}

class RouteDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tprouteXXXXXX").string();
        home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        NORVAKVARS::resetSession();
        acDocManager->setCurrentDatabase(drawing.db());
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(set.isNull());
        vars = std::make_unique<NORVAKVARS>();
        nvkTubeplanVars() = vars.get();
        nvkTubeplanInitConfigVars(vars.get());
        nvkTubeplanInitDrawingVars(vars.get());
        nvkTubeplanInitDialogVars(vars.get());
        registerTubeplanDialogResources(nullptr);
        CDlg3DRohrTrasseMain::registerTemplate(nullptr);
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
        defineTrades();
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        HostInput::instance().clear();
        nvkTubeplanVars() = nullptr;
        vars.reset();
        NORVAKVARS::resetSession();
        acDocManager->reset();
        std::filesystem::remove_all(home);
    }
    std::wstring text(const std::wstring& key) { return vars->getString(key, L"", 2); }
    std::vector<std::wstring> warnings()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
        return texts;
    }
    // A dialog opened on the stored settings; one line with the material chosen through the
    // start-data dialog and further lines appended (copies of it) when lines > 0.
    std::unique_ptr<CDlg3DRohrTrasseMain> open(int lines)
    {
        auto dialog = std::make_unique<CDlg3DRohrTrasseMain>();
        EXPECT_TRUE(dialog->Create(CDlg3DRohrTrasseMain::kTemplateId));
        if (lines == 0) return dialog;
        EXPECT_TRUE(dialog->grid().AppendLine());
        answerStartData();
        EXPECT_TRUE(dialog->grid().InvokeCellAction(3, 0));
        for (int i = 1; i < lines; ++i) EXPECT_TRUE(dialog->grid().AppendLine());
        return dialog;
    }

    TubecoreReady tubecore;
    TestDrawing drawing;
    AcDbObjectId set;
    std::unique_ptr<NORVAKVARS> vars;
    std::string home;
};

}  // namespace

TEST(TrasseDefinition, GrammarOffsetsAndMirrorTwice)
{
    const std::wstring route = L"0:HZ:HZV;180:HZ:HZR;200:SAN:TWK;";
    const std::vector<nvkTrasseEntry> entries = parseTrasseDefinition(route);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].trade, L"SAN");
    EXPECT_EQ(entries[2].medium, L"TWK");
    EXPECT_EQ(trasseOffsets(entries), (std::vector<double>{0, 180, 380}));
    // Signs, decimals and incomplete entries as readers take them.
    EXPECT_EQ(trasseOffsets(parseTrasseDefinition(L"0:HZ:V;-90.5:HZ:R;40:HZ;x:HZ:R;+10:HZ:R;")),
              (std::vector<double>{0, -90.5, -80.5}));

    struct Case {
        const wchar_t* route;
        const wchar_t* once;
        const wchar_t* twice;
    } cases[] = {
        {L"0:HZ:HZV;180:HZ:HZR;200:SAN:TWK;", L"0:HZ:HZV;-180:HZ:HZR;-200:SAN:TWK;", L"0:HZ:HZV;180:HZ:HZR;200:SAN:TWK;"},
        // A continued route writes "%f": the decimals are lost by mirroring.
        {L"0:HZ:HZV;180.500000:HZ:HZR;", L"0:HZ:HZV;-180:HZ:HZR;", L"0:HZ:HZV;180:HZ:HZR;"},
        {L"0:HZ:HZV;0:HZ:HZR;", L"0:HZ:HZV;0:HZ:HZR;", L"0:HZ:HZV;0:HZ:HZR;"},
        {L"0:HZ:HZV;", L"0:HZ:HZV;", L"0:HZ:HZV;"},
    };
    for (const Case& c : cases) {
        const std::wstring once = mirrorTrasseDefinition(c.route);
        EXPECT_EQ(once, c.once) << c.route;
        EXPECT_EQ(mirrorTrasseDefinition(once), c.twice) << c.route;
    }
    EXPECT_EQ(trasseOffsets(parseTrasseDefinition(mirrorTrasseDefinition(route))), (std::vector<double>{0, -180, -380}));
}

TEST_F(RouteDialogTest, OkWritesDefinitionDisplayFormAndListsWithTheAxisDistance)
{
    // Two DN 50 lines (outer diameter 60.3): clear distance and insulation per line give the
    // axis distance, rounded up to the next multiple of 10 unless it is one already.
    struct Case {
        int clear;
        double insulation0, insulation1;
        const wchar_t* axis;
    } cases[] = {{50, 30, 30, L"180"}, {0, 0, 0, L"70"}, {0, 9.7, 0, L"70"}, {100, 0, 0, L"170"}};
    // The first line's trade is the active one and its medium the trade's alphabetically first.
    auto dialog = open(2);
    for (const Case& c : cases) {
        ASSERT_EQ(nvkTrasseData().lineCount(), 2);
        EXPECT_TRUE(dialog->grid().EditCell(0, 1, std::to_wstring(c.clear).c_str()));
        nvkTrasseData().numbers[L"ISOST-0"] = c.insulation0;
        nvkTrasseData().numbers[L"ISOST-1"] = c.insulation1;
        dialog->OnOK();
        EXPECT_EQ(dialog->modalResult(), IDOK);
        EXPECT_EQ(text(L"TRASSE_DEF"), std::wstring(L"0:HZ:HZR;") + c.axis + L":HZ:HZR;") << c.clear;
        EXPECT_EQ(text(L"TRASSE_DEFHZ"), text(L"TRASSE_DEF"));
        EXPECT_EQ(text(L"TRASSE_DEF_DISPHZ"), L"0:HZ:HZR;" + std::to_wstring(c.clear) + L":HZ:HZR;");
        dialog = open(0);  // the next case starts from the stored lines
    }
    EXPECT_EQ(text(L"TRASSE_CURRENT_PARTS_SETSHZ"), L"Stahl EN 10220 PN16;Stahl EN 10220 PN16;");
    EXPECT_EQ(text(L"TRASSE_CURRENT_PARTS_DNSHZ"), L"50;50;");
    EXPECT_EQ(text(L"TRASSE_CURRENT_PARTS_SYSDRUCKHZ"), L"16;16;");
    EXPECT_EQ(text(L"TRASSE_CURRENT_PARTS_ISOSTHZ"), L"0;0;");

    // Reopened, the dialog shows the stored lines of the active trade with their records.
    auto& again = dialog;
    ASSERT_EQ(nvkTrasseData().lineCount(), 2);
    EXPECT_FALSE(nvkTrasseData().pipeRecords[1].isNull());
    EXPECT_FALSE(nvkTrasseData().bendRecords[1].isNull());
    EXPECT_EQ(again->grid().GetCellText(0, 1).str(), L"100");
    EXPECT_EQ(again->grid().GetCellValue(1, 1).str(), L"H");
    EXPECT_EQ(again->grid().GetCellChoices(1, 1), (std::vector<CString>{L"H", L"S"})) << "no trade with only $OHNE$";
    EXPECT_EQ(again->grid().GetCellText(2, 1).str(), L"Heizung Rücklauf");
    EXPECT_NE(again->grid().GetCellText(3, 1).Find(L" DN 50"), -1);
    // The grid paints itself into the dialog's picture.
    again->ShowWindow(SW_SHOW);
    again->grid().RedrawAllCells();
    EXPECT_TRUE(nvkDialogs::writePicture(*again, (std::filesystem::path(home) / "route-dialog.png").wstring()));
    // Another trade has its own (here: no) route.
    nvkGewerkeManager::instance()->setActDictkuerzel(L"SAN");
    auto other = open(0);
    EXPECT_EQ(nvkTrasseData().lineCount(), 0);
    EXPECT_EQ(other->grid().GetRowCount(), 0);
}

TEST_F(RouteDialogTest, OneLineRouteAndTheRefusalsOfOk)
{
    auto dialog = open(1);
    // The first line's distance is 0 whatever is typed, and its cell is fixed.
    EXPECT_FALSE(dialog->grid().EditCell(0, 0, L"75"));
    EXPECT_TRUE(dialog->grid().IsCellFixed(0, 0));
    dialog->OnOK();
    EXPECT_EQ(text(L"TRASSE_DEF"), L"0:HZ:HZR;");

    // A fresh grid's first line waits for its material; an empty grid is no route.
    vars->set(L"TRASSE_DEF", std::wstring(L"unchanged"), 0);
    vars->set(L"TRASSE_CURRENT_PARTS_SETSHZ", std::wstring(), 0);
    vars->set(L"TRASSE_CURRENT_PARTS_DNSHZ", std::wstring(), 0);
    vars->set(L"TRASSE_CURRENT_PARTS_SYSDRUCKHZ", std::wstring(), 0);
    vars->set(L"TRASSE_CURRENT_PARTS_ISOSTHZ", std::wstring(), 0);
    vars->set(L"TRASSE_CURRENT_PARTS_ISOMATHZ", std::wstring(), 0);
    auto fresh = open(0);
    EXPECT_EQ(nvkTrasseData().lineCount(), 0);
    fresh->OnOK();
    ASSERT_TRUE(fresh->grid().AppendLine());
    EXPECT_EQ(fresh->grid().GetCellText(3, 0).str(), L"Rohrklasse wählen DN 0");
    fresh->OnOK();
    EXPECT_EQ(warnings(), (std::vector<std::wstring>{L"Die Trasse ist nicht definiert.",
                                                     L"Bitte für jedes Rohr Materialklassen wählen!"}));
    EXPECT_FALSE(fresh->hasEnded());
    EXPECT_EQ(text(L"TRASSE_DEF"), L"unchanged");
}

TEST_F(RouteDialogTest, AClearDistanceOutOfRangeIsRefusedAndTheStoredOneStays)
{
    auto dialog = open(2);
    ASSERT_TRUE(dialog->grid().EditCell(0, 1, L"50"));
    nvkMessageBoxes::clearRecords();
    for (const wchar_t* typed : {L"-200", L"100001"}) {
        SCOPED_TRACE(std::string(typed, typed + std::wcslen(typed)));
        EXPECT_FALSE(dialog->grid().EditCell(0, 1, typed));
        EXPECT_EQ(dialog->grid().GetCellText(0, 1).str(), L"50");
    }
    const std::vector<std::wstring> refused = warnings();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find(L"-200"), std::wstring::npos) << "the message names the value";
    EXPECT_NE(refused[0].find(L"Der Wert bleibt unverändert."), std::wstring::npos);
    dialog->OnOK();
    EXPECT_EQ(text(L"TRASSE_DEF_DISPHZ"), L"0:HZ:HZR;50:HZ:HZR;");
}

TEST_F(RouteDialogTest, DeletingAMiddleLineMovesTheLaterLinesDown)
{
    auto dialog = open(3);
    nvkTrasseWorkingData& data = nvkTrasseData();
    const AcDbObjectId lastRow = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 80);
    data.pipeRecords[2] = lastRow;
    for (int line = 0; line < 3; ++line) {
        data.numbers[L"DN-" + std::to_wstring(line)] = 50.0 + 15 * line;
        data.texts[L"ISOMAT-" + std::to_wstring(line)] = L"M" + std::to_wstring(line);
        data.lineTable[static_cast<std::size_t>(3 * line)] = std::to_wstring(100 * line);
    }
    ASSERT_TRUE(dialog->grid().DeleteLine(1));
    ASSERT_EQ(data.lineCount(), 2);
    EXPECT_EQ(data.lineTable[3], L"200");
    EXPECT_EQ(data.pipeRecords.length(), 2);
    EXPECT_EQ(data.bendRecords.length(), 2);
    EXPECT_EQ(data.pipeRecords[1], lastRow);
    EXPECT_EQ(data.numbers.at(L"DN-0"), 50.0);
    EXPECT_EQ(data.numbers.at(L"DN-1"), 80.0);
    EXPECT_EQ(data.texts.at(L"ISOMAT-1"), L"M2");
    EXPECT_EQ(data.numbers.count(L"DN-2"), 0u);
    EXPECT_EQ(data.texts.count(L"SET-2"), 0u);
    EXPECT_EQ(dialog->grid().GetRowCount(), 2);
    EXPECT_EQ(dialog->grid().GetCellText(3, 1).Find(L" DN 80") >= 0, true);
    // A row index past the end deletes the last line.
    NVKGRID_NOTIFY notify;
    notify.hdr.code = NVKGRID_LINEDELETED;
    notify.hdr.idFrom = CDlg3DRohrTrasseMain::kGrid;
    notify.row = 7;
    dialog->SendMessage(WM_NOTIFY, CDlg3DRohrTrasseMain::kGrid, reinterpret_cast<LPARAM>(&notify));
    EXPECT_EQ(data.lineCount(), 1);
    EXPECT_EQ(data.numbers.count(L"DN-1"), 0u);
}

TEST_F(RouteDialogTest, TradeAndMediumChoices)
{
    auto dialog = open(1);
    nvkTrasseWorkingData& data = nvkTrasseData();
    EXPECT_EQ(CDlg3DRohrTrasseMain::mediumChoiceList(L"HZ"), L"|Heizung Rücklauf|Heizung Vorlauf|ohne");
    // Changing the trade resets the medium to the trade's alphabetically first one; choosing
    // the same trade again keeps the medium; a code no trade has takes the active trade.
    struct Case {
        const wchar_t* chosen;
        const wchar_t* mediumBefore;
        const wchar_t* trade;
        const wchar_t* medium;
    } cases[] = {{L"S", L"HZV", L"SAN", L"X>Y|Z"},
                 {L"S", L"TWK", L"SAN", L"TWK"},
                 {L"H", L"TWK", L"HZ", L"HZR"},
                 {L"H", L"HZV", L"HZ", L"HZV"}};
    for (const Case& c : cases) {
        data.lineTable[2] = c.mediumBefore;
        EXPECT_TRUE(dialog->grid().EditCell(1, 0, c.chosen));
        EXPECT_EQ(data.lineTable[1], c.trade) << c.chosen;
        EXPECT_EQ(data.lineTable[2], c.medium) << c.chosen;
    }
    EXPECT_FALSE(dialog->grid().EditCell(1, 0, L"Q")) << "only offered trades";

    // The medium menu: names holding "<", ">" and "|" stay one entry each; the answer is the
    // name as shown, and the chosen medium's code is stored as it is.
    data.lineTable[1] = L"SAN";
    data.lineTable[2] = L"TWK";
    HostInput::instance().push(L"Abwasser <Sonder|Nr>");
    EXPECT_TRUE(dialog->grid().InvokeCellAction(2, 0));
    EXPECT_EQ(data.lineTable[2], L"X>Y|Z");
    EXPECT_EQ(dialog->grid().GetCellText(2, 0).str(), L"Abwasser <Sonder|Nr>");
    HostInput::instance().push(L"Trinkwasser kalt");
    EXPECT_TRUE(dialog->grid().InvokeCellAction(2, 0));
    EXPECT_EQ(data.lineTable[2], L"TWK");
    // Dismissed, or a name of another trade: nothing changes.
    for (const wchar_t* answer : {L"*CANCEL*", L"Heizung Vorlauf"}) {
        HostInput::instance().push(answer);
        dialog->grid().InvokeCellAction(2, 0);
        EXPECT_EQ(data.lineTable[2], L"TWK") << answer;
    }
}

TEST_F(RouteDialogTest, CommandRunsOneRoutePassAndResetsTheRouteSettings)
{
    static int seen = -1;
    nvkPipeStepServices services = nvkTubeplanStepServices();
    services.routeStartData = [](nvk3dBaseConstructData*) -> nvk3dBaseConstructData* {
        seen = nvkTubeplanVars()->getInt(L"TRASSE_GEN", -1, 2);
        nvkTubeplanVars()->set(L"TRASSE_DEF", std::wstring(L"0:HZ:HZV;"), 0);
        return nullptr;
    };
    nvkRunRouteCommand(services);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(vars->getInt(L"TRASSE_GEN", -1, 2), 0);
    EXPECT_EQ(text(L"TRASSE_DEF"), L"");
}

TEST_F(RouteDialogTest, AScriptFillsTheGridByKeysAndTyping)
{
    // INSERT (45) appends a line; RETURN on the material cell opens the start-data dialog; a
    // second line copies the first; typing 50 into its distance cell and RETURN hand it in.
    for (const wchar_t* action : {L"3035 key 3164 45", L"3035 key 3164 RIGHT", L"3035 key 3164 RIGHT",
                                  L"3035 key 3164 RIGHT", L"3035 key 3164 RETURN"})
        ASSERT_TRUE(nvkDialogs::queueAction(action));
    answerStartData();
    for (const wchar_t* action : {L"3035 key 3164 45", L"3035 key 3164 DOWN", L"3035 key 3164 LEFT",
                                  L"3035 key 3164 LEFT", L"3035 key 3164 LEFT", L"3035 set 3164 50",
                                  L"3035 key 3164 RETURN", L"3035 click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(action));
    EXPECT_EQ(runTrasseDefinitionDialog(), IDOK);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    EXPECT_EQ(text(L"TRASSE_DEF_DISPHZ"), L"0:HZ:HZR;50:HZ:HZR;");
    EXPECT_EQ(text(L"TRASSE_DEF"), L"0:HZ:HZR;120:HZ:HZR;");  // 30.15 + 50 + 30.15 = 110.3
}

// Stored lines read from the drawing with numbers no dialog could have written (damaged or
// foreign data): a clear distance or an insulation beyond what can be typed reads as 0, so the
// route's lines keep their pairing and OK writes axis distances a route can be drawn with.
TEST_F(RouteDialogTest, StoredNumbersOutOfRangeReadAsZero)
{
    struct Case {
        const wchar_t* display;
        const wchar_t* insulation;
        const wchar_t* definition;
    } cases[] = {
        {L"0:HZ:HZR;1e300:HZ:HZR;", L"30;0;", L"0:HZ:HZR;100:HZ:HZR;"},
        {L"0:HZ:HZR;-500:HZ:HZR;", L"30;0;", L"0:HZ:HZR;100:HZ:HZR;"},
        {L"0:HZ:HZR;50:HZ:HZR;", L"30;99999999999999999999;", L"0:HZ:HZR;150:HZ:HZR;"},
        {L"0:HZ:HZR;50:HZ:HZR;", L"30;-40;", L"0:HZ:HZR;150:HZ:HZR;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display, c.display + std::wcslen(c.display)) + " " +
                     std::string(c.insulation, c.insulation + std::wcslen(c.insulation)));
        vars->set(L"TRASSE_DEF_DISPHZ", std::wstring(c.display), 0);
        vars->set(L"TRASSE_CURRENT_PARTS_SETSHZ", std::wstring(L"Stahl EN 10220 PN16;Stahl EN 10220 PN16;"), 0);
        vars->set(L"TRASSE_CURRENT_PARTS_DNSHZ", std::wstring(L"50;50;"), 0);
        vars->set(L"TRASSE_CURRENT_PARTS_SYSDRUCKHZ", std::wstring(L"16;16;"), 0);
        vars->set(L"TRASSE_CURRENT_PARTS_ISOSTHZ", std::wstring(c.insulation), 0);
        vars->set(L"TRASSE_CURRENT_PARTS_ISOMATHZ", std::wstring(L";;"), 0);
        auto dialog = open(0);
        ASSERT_EQ(nvkTrasseData().lineCount(), 2);
        dialog->OnOK();
        EXPECT_EQ(dialog->modalResult(), IDOK);
        EXPECT_EQ(text(L"TRASSE_DEF"), c.definition);
    }
}
