// Loading, unloading and loading Tubeplan again: every registration with the base libraries,
// the side panel and the application manager exists once while loaded and not at all after.
#include "tubeplan_test_support.h"

#include <dlfcn.h>

#include "AcEdCommandStack.h"
#include "CNode.h"
#include "HostLog.h"
#include "WinMessageBox.h"
#include "AcDbDatabase.h"
#include "CGripUtil.h"
#include "CNvkArx.h"
#include "NvkBasisBauteilEditing.h"
#include "CDesktopManager.h"
#include "CDesktopManagerImpl.h"
#include "CDesktopControl.h"
#include "InsertAndMoveManager.h"
#include "nvkApplicationManager.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkLabelManager.h"
#include "nvkTubeplanCommands.h"
#include "nvkTubeplanModule.h"
#include "AcDbGripData.h"
#include "AfxResourceImages.h"
#include "DialogTemplate.h"
#include "nvkCatalogManager.h"

namespace {

// One reading of what the module has registered, taken the same way in either state. Most fields
// are counts and not flags, so that a second set shows as well as a missing one: with a leftover
// set, 34 commands would read 68.
struct Snapshot {
    int commands = 0;
    int localNames = 0;
    int panelEntries = 0;
    int appInfos = 0;
    int cmdGroups = 0;
    int themes = 0;
    bool pipeGrips = false;
    bool flexCreator = false;
    bool pipeCreator = false;
    int transitionCreators = 0;
    bool labelUpdate = false;
    bool wrapperHandler = false;
    int dialogCommands = 0;   // the start-data, material, fitting and part-properties dialogs
    int connectCommands = 0;  // the connection dialogs of fixtures, radiators and hoses
    bool scanProduct = false;
    int templates = 0;  // one of each stage: distance tables, side panel, PCF export
    int pictures = 0;   // two of the dialogs' pictures
};

// Asks each registry afresh and keeps nothing between calls, so readings from before and after an
// unload can be compared. It does leave a trace: with the module loaded, the last question adds a
// message box record.
Snapshot take()
{
    Snapshot s;
    for (const AcEdCommand& command : acedRegCmds->commands()) {
        // Each comparison adds 0 or 1. The local name is counted over all command groups, so a
        // second registration under another group would show too.
        s.commands += command.group == tubeplanCommandGroup();
        s.localNames += command.localName == L"startPipeTStueckInsert";
        s.dialogCommands += command.group == L"NORVAK-3D-ROHRLEITUNG-DIALOGE";
        s.connectCommands += command.group == L"NORVAK-3D-ANBINDEN-DIALOGE";
    }
    s.scanProduct = nvkCatalogManager::getInstance()->handlerClassForNode(L"3D_PIPING", L"ScanFile") != nullptr;
    for (UINT id : {30025u, 30027u, 30060u}) s.templates += mfcFindDialogTemplate(id) != nullptr;
    for (UINT id : {3004u, 26128u}) {
        HBITMAP picture = mfcLoadBitmapResource(nvkTubeplanInstance(), id);
        // The handle only has to exist; it is released at once, so repeated snapshots do not pile
        // up bitmaps.
        s.pictures += picture != nullptr;
        if (picture) DeleteObject(picture);
    }
    CDesktopManagerImpl* panel = CDesktopManager::GetDesktopManager()->impl();
    // Entries are counted by owning instance, which reveals a doubled entry that a lookup by name
    // would not.
    for (int i = 0; i < panel->m_pool->GetCount(); ++i) s.panelEntries += panel->m_pool->GetAt(i)->m_module == nvkTubeplanInstance();
    nvkApplicationManager* manager = nvkApplicationManager::instance();
    for (const nvkAppInfo& info : manager->appInfos()) s.appInfos += info.module == kTubeplanModuleName;
    for (const nvkSupportedCmdGroup& g : manager->supportedCmdGroups()) s.cmdGroups += g.module == kTubeplanModuleName;
    for (const nvkPrintThema& t : manager->printThemas()) s.themes += t.module == kTubeplanModuleName;

    // The pipe's multi-function grips come from the module; without it the part has none.
    nvkDbRohr pipe;
    // A length of 1000 along x gives the grip function real geometry; the pipe stays on the stack
    // and is never added to a drawing.
    pipe.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    AcDbGripDataPtrArray grips;
    // Only eNotImplemented counts as having no grips; any other status, an error included, means
    // that a grip function answered.
    s.pipeGrips = pipe.getGripPoints(grips, 1.0, 5, AcGeVector3d::kZAxis, 0) != Acad::eNotImplemented;
    // The array holds plain pointers, so the grips handed out are deleted here.
    for (AcDbGripData* data : grips) delete data;
    s.pipeCreator = InsertAndMoveManager::createLeitungsbauteileFor(nvkDbRohr::desc()) != nullptr;
    s.flexCreator = InsertAndMoveManager::createLeitungsbauteileFor(nvkDbFlexRohr::desc()) != nullptr;
    s.transitionCreators = static_cast<int>(InsertAndMoveManager::createUebergaenge().size());
    // Both pointers are null because only the return value matters: it tells whether an updater
    // answers to this name.
    s.labelUpdate = nvkLabelManager::updateLabel(L"nvkDbPipeLabels", nullptr, nullptr);
    // The module's manifold handler refuses an empty tree with a message; unloaded, nothing answers.
    const std::size_t boxes = nvkMessageBoxes::records().size();
    // The null result alone proves nothing, as an absent handler gives it too; exactly one new
    // message box tells the two apart. The count has to be taken before the call, and && makes
    // sure the records are read again after it.
    s.wrapperHandler = CNvkArx::callWrapperHandler(L"TubeplanDrawVerteiler", nullptr) == nullptr &&
                       nvkMessageBoxes::records().size() == boxes + 1;
    return s;
}

}  // namespace

// Runs two full load and unload cycles in one process against one table of expectations. What the
// first unload forgets fails in the second step, and what a repeated load doubles fails in the
// third.
TEST_F(TubeplanModuleTest, LoadUnloadLoadLeavesOneSetOfEverythingAndNothingReachableAfterUnload)
{
    // The helper remembers that it has run, so the pipe classes are registered once and stay
    // through all four steps.
    tubeplanRegisterPipeClasses();
    // The grips, the label update and the manifold handler are the module's own, handed out at
    // load; pipeGrips, labelUpdate and wrapperHandler show whether they are reached.

    const struct {
        const char* step;
        bool loaded;
    } steps[] = {{"first load", true}, {"unload", false}, {"second load", true}, {"second unload", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.loaded ? load() : unload();
        const Snapshot s = take();
        // Scales each full count: 34 * on expects 34 commands while loaded and 0 after unloading.
        const int on = step.loaded ? 1 : 0;
        EXPECT_EQ(s.commands, 34 * on);
        EXPECT_EQ(s.localNames, on);
        EXPECT_EQ(s.panelEntries, 11 * on);
        EXPECT_EQ(s.appInfos, on);
        EXPECT_EQ(s.cmdGroups, on);
        EXPECT_EQ(s.themes, 4 * on);
        EXPECT_EQ(s.pipeCreator, step.loaded);
        EXPECT_EQ(s.flexCreator, step.loaded);
        EXPECT_EQ(s.transitionCreators, on);
        EXPECT_EQ(s.labelUpdate, step.loaded);
        EXPECT_EQ(s.wrapperHandler, step.loaded);
        // Grip calls reach the module only while it is loaded.
        EXPECT_EQ(s.pipeGrips, step.loaded);
        EXPECT_EQ(s.dialogCommands, 4 * on);
        EXPECT_EQ(s.connectCommands, 3 * on);
        EXPECT_EQ(s.scanProduct, step.loaded);
        EXPECT_EQ(s.templates, 3 * on);
        EXPECT_EQ(s.pictures, 2 * on) << "the pictures leave with the templates";
        // The total of 11 says nothing about which entries exist, so each one is also looked up by
        // its name.
        for (const wchar_t* name : kTubeplanPanelEntries)
            EXPECT_EQ(CDesktopManager::GetDesktopManager()->ControlExists(name), on);
    }
}

TEST_F(TubeplanModuleTest, TheManifoldHandlerRefusesATreeThatIsNoManifold)
{
    load();
    // Cleared after loading, so the checks below see only what the handler itself reports.
    HostLog::instance().clear();
    nvkMessageBoxes::clearRecords();
    CNode vessel(L"Behaelter");
    EXPECT_EQ(CNvkArx::callWrapperHandler(L"TubeplanDrawVerteiler", &vessel), nullptr);
    // Fatal on purpose, since the next line reads the first record.
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Das Übernehmen des Verteileraufbaus ist fehlgeschlagen.");
    EXPECT_EQ(HostLog::instance().text().find("not available yet"), std::string::npos);
}

namespace {
using GripStatusFunc = nvkPipeGripStatusFunc;
// Reads the hook through the pipe object module's own getter; null means that none is installed.
GripStatusFunc installedGripHook()
{
    return getCentralPipeGripStatusChangedFunc();
}
}  // namespace

// The hook is called directly, as the pipe object module would call it, and the recorded editing
// requests show what it did. Two rounds prove that a second load installs it again.
TEST_F(TubeplanModuleTest, TheInsulationGripHookIsTheModulesOnlyWhileLoadedAndActsOnEndedInsulationGrips)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first load" : "second load");
        load();
        GripStatusFunc hook = installedGripHook();
        ASSERT_NE(hook, nullptr) << "installed in the pipe object module";

        AcDbDatabase db;
        const AcDbObjectId partId = db.modelSpaceId();  // any object of a drawing
        const struct {
            const wchar_t* grip;
            int status;
            bool carried;
        } cases[] = {{L"nvkDbRohrInsulationDispRep::std", 1, true},
                     {L"nvkDbBogenInsulationDispRep::std", 1, true},
                     {L"nvkDbRohrInsulationDispRep::std", 0, false},
                     {L"nvkDbRohr::MoveStartGrip", 1, false}};
        for (const auto& c : cases) {
            // The requests are shared by the whole program, so each case starts from an empty list
            // and its count is its own.
            NvkBasisBauteilEditing::reset();
            CGripUtil grip(c.grip, partId);
            hook(&grip, partId, c.status);
            // A request is due only for an insulation grip with status 1; status 0 or the pipe's
            // own move grip must leave the list empty. The check is fatal because the first
            // request is read next.
            ASSERT_EQ(NvkBasisBauteilEditing::requests().size(), c.carried ? 1u : 0u);
            if (!c.carried) continue;
            const NvkBasisBauteilEditing::Request& r = NvkBasisBauteilEditing::requests()[0];
            EXPECT_EQ(r.partId, partId);
            EXPECT_EQ(r.flags.isostaerke, 1);
            // The sum covers the four other flags in one check: the insulation thickness alone is
            // to be carried over.
            EXPECT_EQ(r.flags.druck + r.flags.partsSet + r.flags.dimension + r.flags.isoDictRec, 0);
            EXPECT_NE(r.callback, nullptr);
            EXPECT_EQ(r.mode, 0);
        }
        unload();
        // A pointer left behind would let the pipe object module call into Tubeplan after its
        // unload.
        EXPECT_EQ(installedGripHook(), nullptr) << "removed at unload";
    }
    // Leaves no recorded request to a later test in the same program.
    NvkBasisBauteilEditing::reset();
}
