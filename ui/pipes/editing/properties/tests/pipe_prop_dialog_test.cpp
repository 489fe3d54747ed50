// PipeProp run through the part-properties dialog as a planner clicks it: OK with another
// nominal size, insulation thickness or pressure changes the pipe (a pressure also its
// neighbours), Cancel or a part that cannot be written changes nothing, and an insulated pipe
// confirmed unchanged keeps its insulation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkBasisBauteilEditing.h"
#include "CNode.h"
#include "TubeplanDialogs.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkBezug.h"
#include "nvkDbRohr.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkIsoThicknessManager.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPipeProp.h"
#include "nvkPipePropExpDlg.h"
#include "nvkInsertMoveHooks.h"
#include "nvkTubeplanSettings.h"

namespace {

// Gives each test a new drawing with one pipe of DN 80, insulated with 40 mm of mineral wool and
// at 6 bar, and a catalogue table with DN 50 and DN 80, so that there is another size to choose.
class PipePropDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        NORVAKVARS* vars = GetNorvakVarsPtr();
        nvkTubeplanInitConfigVars(vars);
        nvkTubeplanInitDrawingVars(vars);
        nvkTubeplanInitDialogVars(vars);
        registerTubeplanDialogResources(nullptr);
        // The action queue, the message boxes, the recorded edit requests and the host input are
        // shared by all tests of the process, so what an earlier test left must go before the
        // first dialog opens.
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
        NvkBasisBauteilEditing::reset();
        HostInput::instance().clear();
        // The insulation pane open, so its thickness can be typed.
        nvkPipePropExpDlg::setPaneStates(1, 1, 1, 0);

        BuiltPartsSet set(drawing.db(), L"Stahl Nord");
        auto* table = new nvkPartsDataDict();
        table->setStrGroup1(L"Rohre");
        table->setComboSelText(L"ROHR");
        table->setLevelFormat(1, L"DN %.0f");
        const AcDbObjectId tableId = set.addTable(table, L"ROHR", 1, 1, 1, 16, 1);
        // rows[0] becomes DN 50 and rows[1] DN 80; the tests refer to the sizes by these
        // positions.
        for (double dn : {50.0, 80.0}) rows.push_back(BuiltPartsSet::addRow(tableId, new nvkPartsDataDictRecord(), dn));
        // Listed before the pipe's insulation: a dialog not told the pipe's would pick it.
        rubber = nvkIsoManager::createNewIsoDictRec(L"Kautschuk");
        mineralWool = nvkIsoManager::createNewIsoDictRec(L"MW");
        for (AcDbObjectId id : {rubber, mineralWool}) {
            AcDbObjectPointer<nvkIsoDictRec> record(id, AcDb::kForWrite);
            record->setLangBezeichnung(id == rubber ? L"Kautschuk" : L"Mineralwolle");
        }

        auto* pipe = new nvkDbRohr();
        pipe->changePartRecord(rows[1], true);
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setIsostaerke(40.0);
        pipe->setIsoDictRecId(mineralWool);
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForWrite);
        // Appending hands the pipe to the database and fills pipeId. Space and pipe are closed
        // afterwards, because the edit could not open a pipe for writing that is still open here.
        space->appendAcDbEntity(pipeId, pipe);
        space->close();
        pipe->close();
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        // The pane states are static and outlive the dialog, so the pane opened in SetUp is folded
        // again for later tests.
        nvkPipePropExpDlg::setPaneStates(1, 1, 0, 0);
    }
    ConstructionDrawing drawing;
    std::vector<AcDbObjectId> rows;
    AcDbObjectId rubber, mineralWool;
    AcDbObjectId pipeId;
};

}  // namespace

// Each case puts the pipe back to DN 80, 40 mm and mineral wool, queues the clicks, runs the edit
// and then reads the pipe from the database. The edit runs modally, so its actions must be queued
// before the call.
TEST_F(PipePropDialogTest, OkWritesWhatWasChangedCancelNothingAndTheInsulationIsKept)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> actions;
        // Picks the expected row by its position: r[1] is the DN 80 the pipe starts with, r[0] the
        // DN 50 chosen in the dialog.
        AcDbObjectId (*row)(const std::vector<AcDbObjectId>&);
        double thickness;
        bool rubber = false;
    };
    const Case cases[] = {
        {"ok unchanged", {L"27260 click IDOK"}, [](const std::vector<AcDbObjectId>& r) { return r[1]; }, 40},
        {"ok with DN 50", {L"27265 select 3028 \"DN 50\"", L"27260 click IDOK"},
         [](const std::vector<AcDbObjectId>& r) { return r[0]; }, 40},
        {"ok with 60 mm", {L"27268 set 3039 60", L"27268 key 3039 TAB", L"27260 click IDOK"},
         [](const std::vector<AcDbObjectId>& r) { return r[1]; }, 60},
        {"cancel after changes", {L"27265 select 3028 \"DN 50\"", L"27268 set 3039 60", L"27268 key 3039 TAB",
                                  L"27260 click IDCANCEL"},
         [](const std::vector<AcDbObjectId>& r) { return r[1]; }, 40},
        {"ok with another insulation", {L"27268 select 3010 \"Kautschuk\"", L"27260 click IDOK"},
         [](const std::vector<AcDbObjectId>& r) { return r[1]; }, 40, true},
    };
    for (const Case& c : cases) {
        {
            // A case before this one may have written the pipe. The inner scope closes it again
            // before the edit, which needs to open it for writing itself.
            AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForWrite);
            pipe->changePartRecord(rows[1], true);
            pipe->setIsostaerke(40.0);
            pipe->setIsoDictRecId(mineralWool);
        }
        nvkDialogs::clearActions();
        // Stops at an action the queue refuses; otherwise a mistyped one could pass for a dialog
        // that changed nothing.
        for (const std::wstring& action : c.actions) ASSERT_TRUE(nvkDialogs::queueAction(action)) << c.name;
        editPipePartProperties(pipeId);
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
        EXPECT_EQ(pipe->getPartRecId(), c.row(rows)) << c.name;
        EXPECT_DOUBLE_EQ(pipe->getIsostaerke(), c.thickness) << c.name;
        EXPECT_EQ(pipe->getIsoDictRecId(), c.rubber ? rubber : mineralWool) << c.name;
        // None of these cases touches the pressure, so it has to stay at 6 bar even when other
        // values are written.
        EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 6.0) << c.name;
    }
}

// Checks that the thickness rule goes through the dialog and back: OK keeps it, choosing another
// one brings that rule's thickness, Cancel drops the choice, and a pipe without insulation gets
// none from its rule.
TEST_F(PipePropDialogTest, ThePartKeepsItsThicknessRuleAndOneWithoutInsulationStaysWithout)
{
    CNode rules(L"Daemmdicken");
    // For DN 80 the rule HALB gives 45 mm and VOLL 90 mm. The pipe's own 40 mm matches neither, so
    // a thickness that was recomputed by mistake would show up as 45 or 90.
    for (const auto& [type, thickness] : {std::pair{L"HALB", L"80:45"}, std::pair{L"VOLL", L"80:90"}})
        rules.AddChild(type)->AddLeaf(L"DN", thickness);
    nvkIsoThicknessManager::instance()->loadFromNode(rules);
    struct Case {
        const char* name;
        std::vector<std::wstring> actions;
        bool insulated;
        double thickness;
        const wchar_t* rule;
    } const cases[] = {
        // The rule is handed to the dialog, which does not recompute what the planner typed.
        {"ok unchanged", {L"27260 click IDOK"}, true, 40, L"VOLL"},
        {"another rule chosen", {L"27268 click 3051", L"27260 click IDOK"}, true, 45, L"HALB"},
        {"cancel after choosing", {L"27268 click 3051", L"27260 click IDCANCEL"}, true, 40, L"VOLL"},
        {"without insulation, ok", {L"27260 click IDOK"}, false, 0, L"VOLL"},
    };
    for (const Case& c : cases) {
        {
            AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForWrite);
            pipe->setIsostaerke(c.insulated ? 40.0 : 0.0);
            // A null record id means no insulation; it is what the pipe must still hold after OK.
            pipe->setIsoDictRecId(c.insulated ? mineralWool : AcDbObjectId());
            pipe->setIsoDescription(L"VOLL");
        }
        nvkDialogs::clearActions();
        // Cases that never open the rule menu leave their HALB unread, so the input is emptied
        // before the next one is pushed.
        HostInput::instance().clear();
        HostInput::instance().push(L"HALB");  // the rule menu's answer, when it is shown
        for (const std::wstring& action : c.actions) ASSERT_TRUE(nvkDialogs::queueAction(action)) << c.name;
        editPipePartProperties(pipeId);
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(pipe->getIsostaerke(), c.thickness) << c.name;
        EXPECT_EQ(pipe->getIsoDescription(), c.rule) << c.name;
        EXPECT_EQ(pipe->getIsoDictRecId(), c.insulated ? mineralWool : AcDbObjectId()) << c.name;
    }
    // The manager is a single instance that outlives the fixture, so the rules loaded here are
    // taken out again.
    nvkIsoThicknessManager::instance()->clear();
}

// Raises the pressure from 6 to 10 bar and checks both halves of the edit: the value on the pipe
// itself and the single request that carries it to the connected parts.
TEST_F(PipePropDialogTest, OkWithAnotherPressureWritesThePartAndCarriesItToTheNeighbours)
{
    for (const wchar_t* action : {L"27270 set 3001 10 bar", L"27270 key 3001 TAB", L"27260 click IDOK"})
        ASSERT_TRUE(nvkDialogs::queueAction(action));
    editPipePartProperties(pipeId);
    {
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 10.0);
        EXPECT_DOUBLE_EQ(pipe->getIsostaerke(), 40.0) << "the pipe's insulation thickness was shown and kept";
    }
    // Asserted rather than expected, because the next line reads the first request and must not do
    // so on an empty list.
    ASSERT_EQ(NvkBasisBauteilEditing::requests().size(), 1u);
    const NvkBasisBauteilEditing::Request& request = NvkBasisBauteilEditing::requests()[0];
    EXPECT_EQ(request.partId, pipeId);
    EXPECT_EQ(request.flags.druck, 1);
    EXPECT_EQ(request.callback, &propagateToNeighbour) << "the neighbours are re-joined by the module's propagation";
}

// Covers the two ways in which the 16 bar typed must not arrive: the dialog is cancelled, or it is
// confirmed but the pipe cannot be opened for writing. The pipe then still has 6 bar and no
// request goes to the neighbours.
TEST_F(PipePropDialogTest, CancelOrAPartThatCannotBeWrittenLeavesPartAndNeighboursAsTheyAre)
{
    const struct {
        const char* name;
        bool heldOpen;  // another reader holds the part: it cannot be written after OK
        const wchar_t* end;
    } cases[] = {{"cancel", false, L"27260 click IDCANCEL"}, {"part held open elsewhere", true, L"27260 click IDOK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NvkBasisBauteilEditing::reset();
        nvkDialogs::clearActions();
        for (const wchar_t* action : {L"27270 set 3001 16 bar", L"27270 key 3001 TAB", c.end})
            ASSERT_TRUE(nvkDialogs::queueAction(action));
        {
            nvkDbRohr* held = nullptr;
            // An object open for reading cannot be opened for writing at the same time, so the
            // edit gets as far as its dialog and fails when it writes the pipe.
            if (c.heldOpen) ASSERT_EQ(acdbOpenObject(held, pipeId, AcDb::kForRead), Acad::eOk);
            editPipePartProperties(pipeId);
            if (held) held->close();
        }
        // An empty queue proves that the dialog ran and used the actions. Without this check the
        // test would also pass if the edit gave up before showing anything.
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "the dialog came";
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 6.0);
        EXPECT_TRUE(NvkBasisBauteilEditing::requests().empty());
    }
}

// The reference edge lies on the insulation's surface: a thickness changed in the dialog moves
// it with the new thickness, whether or not the edge itself was changed.
TEST_F(PipePropDialogTest, AReferenceEdgeOnTheInsulationFollowsTheNewThickness)
{
    struct Case {
        const char* name;
        int edge;
        // The part of the expected offset that comes from the insulation: the full 60 mm for the
        // bottom edge, nothing for the axis.
        double offset;
    };
    const Case cases[] = {{"bottom edge", kBezugUntenMitte, 60.0}, {"axis", kBezugAchse, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double radius = 0.0;
        {
            AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForWrite);
            pipe->setGeometry({0, 0, 0}, {1000, 0, 0}, AcGeVector3d::kZAxis);
            pipe->setIsostaerke(40.0);
            pipe->setBezugTypeAt(0, c.edge);
            // Takes the 40 mm of insulation off the measured offset and leaves the bare pipe's
            // share. For the bottom edge the edit must then give radius + 60, which is 20 mm more
            // than before; the axis stays at 0.
            radius = pipe->bezugOffsetAt(0).length() - (c.edge == kBezugAchse ? 0.0 : 40.0);
        }
        nvkDialogs::clearActions();
        for (const wchar_t* action : {L"27268 set 3039 60", L"27268 key 3039 TAB", L"27260 click IDOK"})
            ASSERT_TRUE(nvkDialogs::queueAction(action));
        editPipePartProperties(pipeId);
        AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
        ASSERT_DOUBLE_EQ(pipe->getIsostaerke(), 60.0);
        EXPECT_EQ(pipe->getBezugTypeAt(0), c.edge);
        EXPECT_NEAR(pipe->bezugOffsetAt(0).length(), c.edge == kBezugAchse ? 0.0 : radius + c.offset, 1e-9);
    }
}
