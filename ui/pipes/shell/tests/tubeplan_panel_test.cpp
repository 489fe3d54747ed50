// The side-panel windows, print themes and options page of Tubeplan: the format lists with and
// without a GOST program, the slope panel's conversions, the palette's buttons and the options
// page's round trip through the settings.
#include "tubeplan_test_support.h"

#include <cmath>
#include <fstream>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "CDesktopControl.h"
#include "CDesktopManager.h"
#include "CDesktopManagerImpl.h"
#include "CDlgConfig.h"
#include "CKonstruktionDlg.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NorvakPasteToCommandLine.h"
#include "WinShellExecute.h"
#include "nvkApplicationManager.h"
#include "NvkAnschluss.h"
#include "nvkCatalogCmds.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkKomponentenManager.h"
#include "nvkKonstruktionGefaelleDlg.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const std::wstring kBase = L"TXT|ASCII-Ausgabe;XLS|Excel-Export;ASD|ASD-Export;CSV|CSV-Datei";

std::wstring formatsOf(const wchar_t* theme)
{
    const nvkPrintThema* t = nvkApplicationManager::instance()->printThema(kTubeplanModuleName, theme);
    return t ? t->formats : L"(no theme)";
}

std::vector<std::wstring> drainInput()
{
    std::vector<std::wstring> tokens;
    InputToken token;
    HostInput::instance().setSource(nullptr);
    while (HostInput::instance().queued() && HostInput::instance().next(token)) tokens.push_back(token.text);
    return tokens;
}

// Runs the click callback the module gave for a panel entry, as the panel does on a click.
bool clickPanelEntry(const wchar_t* name)
{
    auto& controls = CDesktopManager::GetDesktopManager()->impl()->m_controlMap;
    auto it = controls.find(CString(name));
    if (it == controls.end() || !it->second->m_click) return false;
    it->second->m_click(CString(name));
    return true;
}

}  // namespace

TEST_F(TubeplanModuleTest, OnlyTheItemListsOfferGostAndOnlyWhenItsProgramExists)
{
    const std::filesystem::path program = m_home / "gost.exe";
    std::ofstream(program) << "x";
    const struct {
        const char* name;
        const char* association;  // null: none registered
        bool gost;
    } cases[] = {{"no association", nullptr, false},
                 {"association to an existing program", program.c_str(), true},
                 {"dangling association", "/no/such/folder/gost.exe", false},
                 {"empty association", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.association)
            ::setenv("NORVAK_APP_GOST", c.association, 1);
        else
            ::unsetenv("NORVAK_APP_GOST");
        load();
        // The parts list, the only list written as GOST, offers it on the same condition.
        const std::wstring items = kBase + (c.gost ? L";GOST|GOST-Export" : L"");
        for (const wchar_t* theme : {L"Stückliste", L"Positionsliste", L"Positionsliste 2", L"Positionsliste 3"})
            EXPECT_EQ(formatsOf(theme), items);
        const nvkPrintThema* t = nvkApplicationManager::instance()->printThema(kTubeplanModuleName, L"Positionsliste");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->group, L"3D Rohrleitungsbau");
        unload();
    }
}

TEST(TubeplanSlope, PercentAndDegreesConvertWithCommaDecimals)
{
    const struct {
        const char* name;
        bool percent;  // typed into the per-cent field, else into the degrees field
        const wchar_t* typed;
        bool accepted;
        const wchar_t* degrees;  // what the panel shows afterwards
        const wchar_t* percentText;
    } cases[] = {
        {"2 per cent", true, L"2", true, L"1.15", L"2.0"},
        {"decimal comma in per cent", true, L"2,5 %", true, L"1.43", L"2.5"},
        {"degrees with a decimal comma", false, L"1,15°", true, L"1.15", L"2.0"},
        {"45 degrees", false, L"45", true, L"45.00", L"100.0"},
        {"no slope", false, L"0", true, L"0.00", L"0.0"},
        {"vertical is no slope", false, L"90", false, nullptr, nullptr},
        {"negative degrees", false, L"-3", false, nullptr, nullptr},
        {"negative per cent", true, L"-2", false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double angle = -1;
        const bool ok = c.percent ? tubeplanSlopeAngleFromPercent(c.typed, angle)
                                  : tubeplanSlopeAngleFromDegrees(c.typed, angle);
        EXPECT_EQ(ok, c.accepted);
        if (!ok) {
            EXPECT_EQ(angle, -1) << "a refused text leaves the angle alone";
            continue;
        }
        EXPECT_EQ(tubeplanSlopeDegreesText(angle), c.degrees);
        EXPECT_EQ(tubeplanSlopePercentText(angle), c.percentText);
    }
    double angle = 0;
    ASSERT_TRUE(tubeplanSlopeAngleFromPercent(L"2", angle));
    EXPECT_DOUBLE_EQ(angle, std::atan(0.02));
    ASSERT_TRUE(tubeplanSlopeAngleFromDegrees(L"1,15", angle));
    EXPECT_DOUBLE_EQ(angle, 1.15 / 180.0 * kPi);
}

TEST_F(TubeplanModuleTest, SlopePanelWritesTheDrawingSettingsAndEnablesItsFieldsWhenActive)
{
    load();
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    CWnd host;
    host.CreateEx(0, nullptr, L"panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0);
    CWnd* window = nullptr;
    ASSERT_EQ(tubeplanCreateGefaelleWnd(window, &host), 1);
    ASSERT_NE(window, nullptr);
    window->ShowWindow(SW_SHOW);  // as the side panel shows it

    // Off in a fresh drawing: the value fields, the radio buttons and "..." are disabled.
    for (int id : {1069, 1070, 3012, 3013, 1049}) EXPECT_FALSE(window->GetDlgItem(id)->IsWindowEnabled()) << id;
    ASSERT_TRUE(mfcDialogDirective(L"30027 check 3126 1", 1));
    EXPECT_EQ(vars->getInt(L"3DT_GEFAELLE_AKTIV"), 1);
    for (int id : {1069, 1070, 3012, 3013, 1049}) EXPECT_TRUE(window->GetDlgItem(id)->IsWindowEnabled()) << id;

    // 2 % typed and left: atan(0.02) stored, 1.15 shown in degrees.
    ASSERT_TRUE(mfcDialogDirective(L"30027 set 3012 2", 2));
    ASSERT_TRUE(mfcDialogDirective(L"30027 check 1070 1", 3));
    CString degrees;
    window->GetDlgItemText(3013, degrees);
    EXPECT_EQ(degrees, L"1.15");
    EXPECT_EQ(vars->getInt(L"3DT_GEFAELLE_RICHTUNG"), -1);
    // The falling click saved from the degrees field: 1.15 degrees, which reads as 2.0 %.
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_GEFAELLE_WINKEL"), 1.15 / 180.0 * kPi);
    CString percent;
    window->GetDlgItemText(3012, percent);
    EXPECT_EQ(percent, L"2.0");

    // A vertical slope is refused; the stored angle and the fields stay.
    ASSERT_TRUE(mfcDialogDirective(L"30027 set 3013 90", 4));
    ASSERT_TRUE(mfcDialogDirective(L"30027 check 1069 1", 5));
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_GEFAELLE_WINKEL"), 1.15 / 180.0 * kPi);
    EXPECT_EQ(vars->getInt(L"3DT_GEFAELLE_RICHTUNG"), 1);
    window->GetDlgItemText(3013, degrees);
    EXPECT_EQ(degrees, L"1.15");
    window->DestroyWindow();
    delete window;
}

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
    const int focus = nvkAcadFocusRequests();
    ASSERT_TRUE(mfcDialogDirective(L"28024 click 1027", 1));
    ASSERT_TRUE(mfcDialogDirective(L"28024 click 1038", 2));
    EXPECT_EQ(drainInput(), (std::vector<std::wstring>{L"startPipeTStueckInsert", L"GenPipesHz"}));
    EXPECT_EQ(nvkAcadFocusRequests(), focus + 2);

    window->DestroyWindow();
    delete window;
    nvkTubeplanVars()->make(L"SLDB_ACT_CATALOG", std::wstring(L"Rohrkatalog"), 1);
    nvkTubeplanVars()->set(L"SLDB_ACT_CATALOG", std::wstring(L"Rohrkatalog"), 1);
    ASSERT_EQ(tubeplanCreateKonstruktionWnd(window, &host), 1);
    window->ShowWindow(SW_SHOW);
    EXPECT_TRUE(window->GetDlgItem(kCatalogueButton)->IsWindowEnabled());
    nvkCatalogCmds::reset();
    ASSERT_TRUE(mfcDialogDirective(L"28024 click 1050", 3));
    EXPECT_EQ(nvkCatalogCmds::lastCatalogue(), L"Rohrkatalog");
    EXPECT_TRUE(drainInput().empty());
    window->DestroyWindow();
    delete window;
}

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

TEST_F(TubeplanModuleTest, PanelButtonsPasteTheirCommands)
{
    load();
    HostInput::instance().clear();
    const struct {
        const wchar_t* entry;
        const wchar_t* command;
    } cases[] = {{L"Dlg3DRohrTrasse", L"3DROHRTRASSE"}, {L"3D-Rohrleitungsbau-Positionsnummern", L"_P3DPOSITIONIEREN"},
                 {L"CreateMontageplan", L"_CML"},       {L"EditMontageview", L"_DML"},
                 {L"PCFExport", L"PCFExport"},          {L"pipingVersprung", L"startUebersprung"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command, c.command + std::wcslen(c.command)));
        ASSERT_TRUE(clickPanelEntry(c.entry));
        EXPECT_EQ(drainInput(), std::vector<std::wstring>{c.command});
    }
}

TEST_F(TubeplanModuleTest, ThePalettesMaterialEditorButtonStartsTheEditor)
{
    load();
    nvkShellExecute::clear();
    ASSERT_TRUE(clickPanelEntry(L"bn3DRMatEd"));
    ASSERT_EQ(nvkShellExecute::calls().size(), 1u);
    EXPECT_EQ(nvkShellExecute::calls()[0].file, L"Matforge.exe");
    EXPECT_EQ(HostLog::instance().text().find("not available yet"), std::string::npos);
}

namespace {
// A straight pipe part from (0,0,0) to (1000,0,0) with its two own ports.
class PurgeTestPipe : public nvkDbPipeBaseObject {
public:
    PurgeTestPipe()
    {
        AcArray<NvkAnschluss*> ports;
        auto* a = new NvkAnschluss(1, 16.0, 15.0, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        a->setPosition(AcGePoint3d(0, 0, 0));
        auto* b = new NvkAnschluss(1, 16.0, 15.0, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis);
        b->setPosition(AcGePoint3d(1000, 0, 0));
        ports.append(a);
        ports.append(b);
        appendNewAnschluesse(ports);
    }
};

AcDbObjectId appendToModelSpace(AcDbDatabase& db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}

int cutOuts(AcDbObjectId id)
{
    nvkDbPipeBaseObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return -1;
    const int count = part->ausschnittAnzahl();
    part->close();
    return count;
}
}  // namespace

TEST_F(TubeplanModuleTest, PurgeRemovesFreeCutOutsOfPipePartsAndSkipsEverythingElse)
{
    tubeplanRegisterPipeClasses();
    load();
    const nvkAppInfo* info = nvkApplicationManager::instance()->appInfo(kTubeplanModuleName);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->fourth, nullptr);
    EXPECT_EQ(info->third, nullptr) << "the module supplies no third callback";

    AcDbDatabase db;
    auto* pipe = new PurgeTestPipe();
    int index = 0;
    auto* freeCut = new NvkAnschluss(1, 16.0, 10.0, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    freeCut->setPosition(AcGePoint3d(500, 0, 0));
    pipe->appendAusschnitt(freeCut, index);
    auto* heldCut = new NvkAnschluss(1, 16.0, 10.0, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    heldCut->setPosition(AcGePoint3d(700, 0, 0));
    heldCut->setPermanentlyOccupied(true);
    pipe->appendAusschnitt(heldCut, index);
    const AcDbObjectId pipeId = appendToModelSpace(db, pipe);
    const AcDbObjectId lineId = appendToModelSpace(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    ASSERT_EQ(cutOuts(pipeId), 2);

    AcDbObjectIdArray ids;
    ids.append(lineId);
    ids.append(AcDbObjectId());
    ids.append(pipeId);
    info->fourth(ids, AcDbObjectIdArray());
    EXPECT_EQ(cutOuts(pipeId), 1) << "the free cut-out goes, the occupied one stays";
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk) << "other entities are left closed";
    line->close();
}

TEST_F(TubeplanModuleTest, LayerComponentsCallbackAddsOnlyTheMissingPipeComponents)
{
    load();
    const nvkAppInfo* info = nvkApplicationManager::instance()->appInfo(kTubeplanModuleName);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->layerComponents, nullptr);

    nvkKomponentenManager* components = nvkKomponentenManager::instance();
    const std::vector<nvkGewerkRecord> held = components->getDict();
    std::vector<nvkGewerkRecord> scheme;
    for (const nvkGewerkRecord& record : held)
        if (record.dictkuerzel() != L"ROHRE" && record.dictkuerzel() != L"ARMATUR" &&
            record.dictkuerzel() != L"SCHRAUB" && record.dictkuerzel() != L"GGERAET")
            scheme.push_back(record);
    scheme.emplace_back(L"GGERAET", L"KESSEL", L"Kessel", std::set<std::wstring>());
    components->setRecords(scheme);

    info->layerComponents();
    const struct {
        const wchar_t* code;
        const wchar_t* layerCode;
        const wchar_t* name;
    } kExpected[] = {{L"ROHRE", L"ROHRE", L"Rohrleitungen"},
                     {L"ARMATUR", L"ARMATUR", L"Armaturen"},
                     {L"SCHRAUB", L"SCHRAUB", L"Verschraubungen"},
                     {L"GGERAET", L"KESSEL", L"Kessel"}};
    for (const auto& expected : kExpected) {
        const nvkGewerkRecord* record = components->findKomponente(expected.code);
        ASSERT_NE(record, nullptr) << expected.code;
        EXPECT_EQ(record->layerkuerzel(), expected.layerCode) << expected.code;
        EXPECT_EQ(record->bezeichnung(), expected.name) << expected.code << ": a held record is left as it is";
    }
    EXPECT_EQ(components->colorOf(L"ROHRE"), 256) << "new components are coloured by layer";
    const std::size_t count = components->getDict().size();
    info->layerComponents();
    EXPECT_EQ(components->getDict().size(), count) << "a second call adds nothing";
    components->setRecords(held);
}

TEST_F(TubeplanModuleTest, WindowFactoriesWithoutTheirDialogLeaveNoWindow)
{
    CWnd host;
    host.CreateEx(0, nullptr, L"panel", WS_POPUP, RECT{0, 0, 200, 200}, nullptr, 0);
    // Not loaded: the module's templates are not registered, so no palette dialog can be made.
    for (auto factory : {&tubeplanCreateKonstruktionWnd, &tubeplanCreateGefaelleWnd}) {
        CWnd* window = &host;
        EXPECT_EQ(factory(window, &host), 0);
        EXPECT_EQ(window, nullptr);
    }
    // Loaded, the pipe-offset panel's window comes from the offset package.
    load();
    CWnd* window = nullptr;
    EXPECT_EQ(tubeplanCreateVersprungWnd(window, &host), 1);
    ASSERT_NE(window, nullptr);
    window->DestroyWindow();
    delete window;
}
