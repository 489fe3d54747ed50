// The side-panel entries and print themes of Tubeplan: the format lists with and without a GOST
// program, the panel buttons, the application info's callbacks and the window factories.
#include "tubeplan_test_support.h"

#include <cmath>
#include <fstream>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "CDesktopControl.h"
#include "CDesktopManager.h"
#include "CDesktopManagerImpl.h"
#include "CWnd.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NorvakPasteToCommandLine.h"
#include "WinShellExecute.h"
#include "nvkApplicationManager.h"
#include "NvkAnschluss.h"
#include "nvkCatalogCmds.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkKomponentenManager.h"
#include "nvkTubeplanModule.h"

namespace {

// Entries are parted by semicolons, and a bar stands between the code and its label. The themes
// are compared with this as one string, so the order of the formats counts as well as their text.
const std::wstring kBase = L"TXT|ASCII-Ausgabe;XLS|Excel-Export;ASD|ASD-Export;CSV|CSV-Datei";

// A missing theme gives a marker text instead of a null pointer, so the comparison fails with a
// readable message and the test can go on to the next theme.
std::wstring formatsOf(const wchar_t* theme)
{
    const nvkPrintThema* t = nvkApplicationManager::instance()->printThema(kTubeplanModuleName, theme);
    return t ? t->formats : L"(no theme)";
}

// Runs the click callback the module gave for a panel entry, as the panel does on a click.
bool clickPanelEntry(const wchar_t* name)
{
    // Looks the entry up in the manager's own control map. An entry that is not there and one
    // without a callback both answer false, so the callers assert the result before they look at
    // what the click did.
    auto& controls = CDesktopManager::GetDesktopManager()->impl()->m_controlMap;
    auto it = controls.find(CString(name));
    if (it == controls.end() || !it->second->m_click) return false;
    it->second->m_click(CString(name));
    return true;
}

}  // namespace

// Each row sets the association in the environment before it loads the module and unloads it at
// the end, so the themes are built anew under that row's condition and none are carried over from
// the row before.
TEST_F(TubeplanModuleTest, OnlyTheItemListsOfferGostAndOnlyWhenItsProgramExists)
{
    const std::filesystem::path program = m_home / "gost.exe";
    // The format list only asks whether the file exists, so one byte of content is enough and the
    // program need not be runnable.
    std::ofstream(program) << "x";
    const struct {
        const char* name;
        // Null removes the variable, while an empty string sets it to nothing. Both have to end
        // without GOST, as does a path whose file does not exist.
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

TEST_F(TubeplanModuleTest, PanelButtonsPasteTheirCommands)
{
    load();
    // Empties the input first, so that the first row reads only what its own click pasted. Each
    // row then expects exactly one command, so a button that pasted twice would fail too.
    HostInput::instance().clear();
    // The pasted text need not resemble the entry's name: pipingVersprung pastes startUebersprung.
    // Both columns are compared as written, capitals included.
    const struct {
        const wchar_t* entry;
        const wchar_t* command;
    } cases[] = {{L"Dlg3DRohrTrasse", L"3DROHRTRASSE"}, {L"3D-Rohrleitungsbau-Positionsnummern", L"_P3DPOSITIONIEREN"},
                 {L"CreateMontageplan", L"_CML"},       {L"EditMontageview", L"_DML"},
                 {L"PCFExport", L"PCFExport"},          {L"pipingVersprung", L"startUebersprung"}};
    for (const auto& c : cases) {
        // Each wide character is cut to a char for the trace, which loses nothing because these
        // command names are plain ASCII.
        SCOPED_TRACE(std::string(c.command, c.command + std::wcslen(c.command)));
        ASSERT_TRUE(clickPanelEntry(c.entry));
        EXPECT_EQ(drainInput(), std::vector<std::wstring>{c.command});
    }
}

TEST_F(TubeplanModuleTest, ThePalettesMaterialEditorButtonStartsTheEditor)
{
    load();
    // The recorded calls are shared by the whole process. Without this the count of one below
    // could include a start made by an earlier test.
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

// Puts the entity into model space and closes it, so the caller must not use its pointer
// afterwards and has to open the entity again through the returned id. The id stays null when
// model space cannot be opened.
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

// Answers -1 when the part cannot be opened, so a failure is not mistaken for a part with no
// cut-outs. The part is closed again before returning, which leaves it free for the purge to open
// for writing.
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
    // This flag decides which cut-out survives. The two are otherwise built with the same sizes
    // and axes and differ only in their position along the pipe.
    heldCut->setPermanentlyOccupied(true);
    pipe->appendAusschnitt(heldCut, index);
    const AcDbObjectId pipeId = appendToModelSpace(db, pipe);
    const AcDbObjectId lineId = appendToModelSpace(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    ASSERT_EQ(cutOuts(pipeId), 2);

    // The line and the null id stand before the pipe on purpose: a purge that stopped at the first
    // id it cannot use would never reach the pipe and would leave its count at 2.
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
    // This has to be a copy, because setRecords() below replaces the manager's list and the copy
    // is what restores it at the end.
    const std::vector<nvkGewerkRecord> held = components->getDict();
    std::vector<nvkGewerkRecord> scheme;
    for (const nvkGewerkRecord& record : held)
        if (record.dictkuerzel() != L"ROHRE" && record.dictkuerzel() != L"ARMATUR" &&
            record.dictkuerzel() != L"SCHRAUB" && record.dictkuerzel() != L"GGERAET")
            scheme.push_back(record);
    // GGERAET goes back in with a layer code and a name of its own, KESSEL and Kessel. If the
    // callback overwrote held records instead of adding only missing ones, the last expected row
    // would show it.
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
    // The manager is one shared instance, so the earlier records go back for the tests that run
    // after this one.
    components->setRecords(held);
}

TEST_F(TubeplanModuleTest, WindowFactoriesWithoutTheirDialogLeaveNoWindow)
{
    CWnd host;
    host.CreateEx(0, nullptr, L"panel", WS_POPUP, RECT{0, 0, 200, 200}, nullptr, 0);
    // Not loaded: the module's templates are not registered, so no palette dialog can be made.
    for (auto factory : {&tubeplanCreateKonstruktionWnd, &tubeplanCreateGefaelleWnd}) {
        // The pointer starts out non-null, so finding null after the call proves that the factory
        // cleared it and did not merely leave it alone.
        CWnd* window = &host;
        EXPECT_EQ(factory(window, &host), 0);
        EXPECT_EQ(window, nullptr);
    }
    // Loaded, the pipe-offset panel's window comes from the offset package.
    load();
    CWnd* window = nullptr;
    EXPECT_EQ(tubeplanCreateVersprungWnd(window, &host), 1);
    ASSERT_NE(window, nullptr);
    // The window belongs to the caller: its handle is destroyed first, while the C++ object still
    // exists, and then the object is deleted.
    window->DestroyWindow();
    delete window;
}
