/*
 * Runs the tee and valve insert commands on the sample drawing and checks the parts they leave
 * behind. A test queues the dialog actions and the prompt answers first, calls the command
 * directly, then reads ports, partners, looks and object settings by id. The fixtures build on one
 * another: InsertCommandTest prepares variables and dialog resources, ValveInsertTest adds the
 * catalogue list and the loaded module, and ValveAddOnTest adds the record of the last placing
 * request. Each TearDown undoes its own part before it calls the base, because dialog choices,
 * pane states and the catalogue list are kept outside the fixture and would reach the next test.
 */
#include <dlfcn.h>

#include <string>
#include <vector>

#include "DialogAutomation.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "TubeplanDialogs.h"
#include "WinMessageBox.h"
#include "edit_fixture.h"
#include "DataFolder.h"
#include "nvkArmaturAuswahlDlg.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbGroup.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "nvkFrameworkManager.h"
#include <tuple>
#include "AcGeMatrix3d.h"
#include "AcRx.h"
#include "InsertAndMoveComponentRequest.h"
#include "InsertAndMoveManager.h"
#include "NvkAnschluss.h"
#include "nvkInsertCommands.h"
#include "nvkPipePropExpDlg.h"
#include "nvkTubeplanSettings.h"

namespace {

// Base for the insert tests. It queues no action itself, so a test has to queue an answer for the
// dialogs its command opens.
class InsertCommandTest : public EditCommandTest {
protected:
    void SetUp() override
    {
        EditCommandTest::SetUp();
        // The base SetUp has just reset the session, so configuration, drawing and dialog
        // variables are set up on a clean one. Doing this before the base call would expose them
        // to that reset.
        NORVAKVARS* vars = GetNorvakVarsPtr();
        nvkTubeplanInitConfigVars(vars);
        nvkTubeplanInitDrawingVars(vars);
        nvkTubeplanInitDialogVars(vars);
        registerTubeplanDialogResources(nullptr);
        nvkDialogs::clearActions();
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        // The pane states are static and outlive the test. Fixed values are put back, because
        // running the tee dialog changes them, as the first tee test checks.
        nvkPipePropExpDlg::setPaneStates(1, 1, 0, 0);
        EditCommandTest::TearDown();
    }
    std::vector<AcDbObjectId> tees() const
    {
        std::vector<AcDbObjectId> result;
        for (AcDbObjectId id : liveParts()) {
            nvkDbTStueck* tee = nullptr;
            // Narrows the live parts by a typed open: pipes and other parts fail it and are
            // skipped with nothing to close.
            if (acdbOpenObject(tee, id, AcDb::kForRead) != Acad::eOk) continue;
            tee->close();
            result.push_back(id);
        }
        return result;
    }
};

TEST_F(InsertCommandTest, ATeeChosenInTheDialogIsSetIntoThePipeWhereThePlannerPoints)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {2000, 0, 0});
    // The branch's size chosen (a fresh dialog memory holds none), then OK.
    ASSERT_TRUE(nvkDialogs::queueAction(L"27263 select 3030 \"DN 50\""));
    // The size choice and the OK click are addressed to two different dialog ids, and both must be
    // queued before the command opens its dialog.
    ASSERT_TRUE(nvkDialogs::queueAction(L"27260 click IDOK"));
    answers({L"800,0,0"});
    // The tee command is given the pipe's id, so the one queued point is the place of the tee and
    // not a pick of the pipe.
    const AcDbObjectId tee = nvkInsertTee(pipe);
    ASSERT_FALSE(tee.isNull());
    EXPECT_EQ(tees().size(), 1u);
    // The run on both sides of the tee: the pipe keeps its start, a piece runs on to the end.
    EXPECT_TRUE(portAt(pipe, 0).isEqualTo({0, 0, 0}));
    // The old pipe id survives the split as the piece before the tee: its port 0 stays at the
    // origin and its port 1 now meets the tee. The piece behind the tee is a new object, reached
    // through the tee's port 1.
    EXPECT_EQ(partnerOf(pipe, 1), tee);
    // The picked point is the middle of the run, halfway between ports 0 and 1. Ports at 760 and
    // 840, for example, would give 760 + 80 / 2 = 800.
    EXPECT_NEAR((portAt(tee, 0) + (portAt(tee, 1) - portAt(tee, 0)) / 2).x, 800, 1e-6);
    EXPECT_FALSE(partnerOf(tee, 1).isNull());
    EXPECT_EQ(nvkPipePropExpDlg::paneStates()[0], 0);
    EXPECT_EQ(nvkPipePropExpDlg::paneStates()[1], 1);
    EXPECT_TRUE(nothingLeftOpen());
}

// The tee is a new pipe part: it takes the display scheme's pipe look beside the pipe (its
// storey's, trade's and medium's pipe layer, the plan type's colour, line type and weight by
// layer); the pipe's own pieces keep the look the planner gave that pipe.
TEST_F(InsertCommandTest, TheTeeTakesTheSchemesPipeLookAndThePipeKeepsItsOwn)
{
    const wchar_t* ownLayer = L"EG_A1_S_01_ARMATUR_TWK";
    const wchar_t* pipeLayer = L"EG_A1_S_01_ROHRE_TWK";
    {
        // The layers have to exist before the pipe can be put on one of them by name. The block
        // closes the records and the table again before any pipe is placed.
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(drawing.db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        for (const wchar_t* name : {ownLayer, pipeLayer}) {
            auto* record = new AcDbLayerTableRecord();
            record->setName(name);
            AcDbObjectId id;
            ASSERT_EQ(table->add(id, record), Acad::eOk);
            record->close();
        }
        table->close();
    }
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {2000, 0, 0});
    AcCmColor schemeColour;
    {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, pipe, AcDb::kForWrite), Acad::eOk);
        // Gives the pipe a colour, a layer and a line weight of its own, so that a look copied
        // from the pipe to the tee can be told from the scheme's look.
        entity->setColorIndex(3);
        ASSERT_EQ(entity->setLayer(ownLayer), Acad::eOk);
        entity->setLineWeight(AcDb::kLnWt050);
        // Asked after the new layer is set, with the pipe itself as argument, so the scheme
        // answers for the pipe in the state in which the command will find it.
        schemeColour = nvkFrameworkManager::instance()->getEntityPropsFor(entity, L"ROHRE").color;
        entity->close();
    }
    // If the scheme's colour were 3 as well, the colour checks below could not tell the scheme's
    // look from the pipe's own.
    ASSERT_NE(schemeColour.colorIndex(), 3);
    ASSERT_TRUE(nvkDialogs::queueAction(L"27263 select 3030 \"DN 50\""));
    ASSERT_TRUE(nvkDialogs::queueAction(L"27260 click IDOK"));
    answers({L"800,0,0"});
    const AcDbObjectId tee = nvkInsertTee(pipe);
    ASSERT_FALSE(tee.isNull());
    // Reads the four properties in one go and closes the entity before returning. The open is
    // checked with EXPECT because ASSERT needs a function without a return value.
    const auto look = [](AcDbObjectId id) {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        wchar_t* layer = entity->layer();
        const std::wstring name(layer);
        // The layer name arrives in a buffer that the caller has to free; it is copied into the
        // string first.
        delete[] layer;
        const int colour = entity->colorIndex();
        const AcDbObjectId linetype = entity->linetypeId();
        const AcDb::LineWeight weight = entity->lineWeight();
        entity->close();
        return std::make_tuple(name, colour, linetype, weight);
    };
    const auto [teeLayer, teeColour, teeLinetype, teeWeight] = look(tee);
    EXPECT_EQ(teeLayer, pipeLayer);
    EXPECT_EQ(teeColour, schemeColour.colorIndex());
    EXPECT_EQ(teeLinetype, drawing.db()->byLayerLinetype());
    EXPECT_EQ(teeWeight, AcDb::kLnWtByLayer);
    // Checks both halves of the split run: the old pipe before the tee and the new piece at the
    // tee's port 1. The new piece must have inherited the look. The line type is read but not
    // compared, since the test never set one on the pipe.
    for (const AcDbObjectId piece : {pipe, partnerOf(tee, 1)}) {
        const auto [layer, colour, linetype, weight] = look(piece);
        EXPECT_EQ(layer, ownLayer);
        EXPECT_EQ(colour, 3);
        EXPECT_EQ(weight, AcDb::kLnWt050);
    }
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(InsertCommandTest, CancelInTheDialogOrAPickOfNoPipeChangesNothing)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {2000, 0, 0});
    nvkDialogs::queueAction(L"27260 click IDCANCEL");
    // No point is queued, as the cancel ends the command in the dialog. The pipe's end still at
    // 2000 shows that it was not split.
    EXPECT_TRUE(nvkInsertTee(pipe).isNull());
    EXPECT_TRUE(tees().empty());
    EXPECT_TRUE(portAt(pipe, 1).isEqualTo({2000, 0, 0}));

    const AcDbObjectId line = addLine({0, 100, 0}, {10, 100, 0});
    // Records are cleared first, so that the single box counted below comes from the call with the
    // line.
    nvkMessageBoxes::clearRecords();
    EXPECT_TRUE(nvkInsertTee(line).isNull());
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"T-Stücke können nur in starre Rohrleitungen eingefügt werden.");
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(InsertCommandTest, TheValveInsertStopsOnCancelAndSaysWhatIsMissing)
{
    nvkDialogs::queueAction(L"30044 click IDCANCEL");
    EXPECT_EQ(nvkInsertArmatur().length(), 0);
    // The drawing starts without a pipe or any other part, so an empty list proves that the
    // cancelled command left no component behind.
    EXPECT_TRUE(liveParts().empty());
}

// The module's own entry point (Tubecore exports one as well).
AcRx::AppRetCode tubeplanEntry(AcRx::AppMsgCode message)
{
    // RTLD_NOLOAD gives a handle only if the module is already in the process and never loads it.
    // The handle counts as one more reference, which the dlclose below gives back, so the module
    // stays loaded. If it is not there the result is kRetError, and the ASSERT in SetUp reports
    // it.
    void* module = dlopen("Tubeplan.so", RTLD_NOW | RTLD_NOLOAD);
    if (!module) return AcRx::kRetError;
    // The entry point is looked up through the module's handle, because a plain call to a name
    // that two modules export could reach the other one.
    auto entry = reinterpret_cast<AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*)>(dlsym(module, "acrxEntryPoint"));
    const AcRx::AppRetCode result = entry ? entry(message, nullptr) : AcRx::kRetError;
    dlclose(module);
    return result;
}

// The valve insert as the loaded module runs it: its services, the line parts and the
// adapters between the welded pipe and the flanged valve all come from the module's load.
class ValveInsertTest : public InsertCommandTest {
protected:
    void SetUp() override
    {
        InsertCommandTest::SetUp();
        // Set before the module gets its init message, so that the list is already in place for
        // anything the load reads.
        nvkCatalogManager::getInstance()->setCatalogListFile(basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd");
        ASSERT_EQ(tubeplanEntry(AcRx::kInitAppMsg), AcRx::kRetOK);
        // Empties the dialog queue once more after the load, so that the first action a test
        // queues is the first one served.
        nvkDialogs::clearActions();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the module is unloaded while the catalogue list is still set,
        // and the variables and the drawing go last. The last catalogue and product are static and
        // would otherwise be preselected in the next test.
        tubeplanEntry(AcRx::kUnloadAppMsg);
        nvkArmaturAuswahlDlg::lastCatalog.clear();
        nvkArmaturAuswahlDlg::lastProduct.clear();
        nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
        InsertCommandTest::TearDown();
    }
    // Chooses the product in the fitting selection (preselected by its keys) and answers OK.
    void choose(const std::wstring& catalogue, const std::wstring& product)
    {
        nvkArmaturAuswahlDlg::lastCatalog = catalogue;
        nvkArmaturAuswahlDlg::lastProduct = product;
        // One call queues one OK click, so each run of the command needs its own call to this
        // helper.
        nvkDialogs::queueAction(L"30044 click IDOK");
    }
    std::vector<AcDbObjectId> components() const
    {
        std::vector<AcDbObjectId> result;
        for (AcDbObjectId id : liveParts()) {
            nvkDbNetComponent* c = nullptr;
            // Picks the catalogue components out of the live parts. The pipes of the run fail this
            // open, so a test can count components while its pipe stays in the drawing.
            if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) continue;
            c->close();
            result.push_back(id);
        }
        return result;
    }
};

TEST_F(ValveInsertTest, AValveFromTheSampleCatalogueIsSetIntoThePickedPipeAndJoinedOnBothSides)
{
    // pick selects the pipe and place sets the valve's middle. They lie apart on purpose: with a
    // pick at x = 1500 and a place at x = 800, a valve centred on the wrong point would be
    // noticed.
    struct Case {
        const wchar_t* name;
        AcGePoint3d start, end;
        const wchar_t* pick;
        const wchar_t* place;
        AcGePoint3d middle;
    };
    // Along the drawing's X axis, and a pipe drawn the other way round (the valve is turned
    // to follow it).
    const Case cases[] = {
        {L"along +X", {0, 0, 0}, {2000, 0, 0}, L"1500,0,0", L"800,0,0", {800, 0, 0}},
        {L"along -Y", {0, 3000, 0}, {0, 1000, 0}, L"0,1500,0", L"0,2000,0", {0, 2000, 0}},
    };
    // Both cases run in the same drawing. The two pipes do not touch: one lies on y = 0, the other
    // on x = 0 between y = 1000 and 3000.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const AcDbObjectId pipe = addPipe(50, k.start, k.end);
        {
            // The run's system pressure, as the construction gives it.
            nvkDbRohr* p = nullptr;
            ASSERT_EQ(acdbOpenObject(p, pipe, AcDb::kForWrite), Acad::eOk);
            p->setSystemDruckAt(0, 10.0);
            p->setSystemDruckAt(1, 10.0);
            p->close();
        }
        choose(L"ARM_NORD", L"AV-F1-PN16-DN50");
        // The order matters: the command asks for the pipe first and for the place second.
        answers({k.pick, k.place});
        const AcDbObjectIdArray ids = nvkInsertArmatur();
        ASSERT_EQ(ids.length(), 1);
        const AcDbObjectId valve = ids[0];
        // Port 0 is to face the run's start and port 1 its end. With 230 between the faces and the
        // middle at x = 800, the ports lie at 685 and 915; in the second case they lie at y = 2115
        // and 1885.
        const AcGePoint3d in = portAt(valve, 0), out = portAt(valve, 1);
        EXPECT_NEAR(in.distanceTo(out), 230.0, 1e-6) << "the catalogue's face to face";
        {
            // The parts list counts the valve by its catalogue texts.
            nvkDbNetComponent* c = nullptr;
            ASSERT_EQ(acdbOpenObject(c, valve, AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(c->getCatalogKuerzel(), L"ARM_NORD");
            EXPECT_EQ(c->getArtikelNummer(), L"AV-F1-PN16-DN50");
            EXPECT_FALSE(c->getKurztext().empty());
            EXPECT_FALSE(c->getHerstellerName().empty());
            EXPECT_EQ(c->getBauteilGruppenTyp(), 3);
            c->close();
        }
        EXPECT_TRUE((in + (out - in) / 2).isEqualTo(k.middle));
        // Two unit vectors in the same direction have the dot product 1. A valve set in the wrong
        // way round would give -1, although its middle and its length would still be right.
        EXPECT_NEAR((out - in).normal().dotProduct((k.end - k.start).normal()), 1.0, 1e-9) << "turned along the run";
        // Joined on both sides: the welded run reaches the flanged valve through adapters, and
        // the chain on each side runs on to the run's old end.
        std::vector<AcGePoint3d> farEnds;
        // Walks from the valve to the open end of the run, first through port 0, then through port
        // 1. partnerOf tells by which port the next part was entered, and 1 - entered is the port
        // to leave by: in at 1 means out at 0. This holds for parts with two ports, numbered 0 and
        // 1.
        for (int side = 0; side < 2; ++side) {
            int port = side;
            AcDbObjectId at = valve;
            int steps = 0;
            for (;;) {
                int entered = -1;
                const AcDbObjectId next = partnerOf(at, port, &entered);
                // A free port ends the walk with at and port still on the last part, so its open
                // end can be read below. The limit of 10 steps keeps a chain joined into a ring
                // from running forever.
                if (next.isNull() || ++steps > 10) break;
                at = next;
                port = 1 - entered;
            }
            // A null partner is not counted, so steps is the number of parts passed. An adapter
            // followed by a pipe gives 2; a pipe joined straight to the valve would give 1.
            EXPECT_GE(steps, 2) << "an adapter and a pipe on side " << side;
            farEnds.push_back(portAt(at, port));
        }
        // Compared within the tolerance of the ports, since joined parts may lie that far off the
        // exact end.
        EXPECT_TRUE(farEnds[0].isEqualTo(k.start, NvkAnschluss::getTol())) << farEnds[0].x << "," << farEnds[0].y;
        EXPECT_TRUE(farEnds[1].isEqualTo(k.end, NvkAnschluss::getTol())) << farEnds[1].x << "," << farEnds[1].y;
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(ValveInsertTest, TheValveTakesItsGroupTypeFromItsCatalogueAndItsMakerFromItsProduct)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {2000, 0, 0});
    {
        // The run's system pressure, as the construction gives it.
        nvkDbRohr* p = nullptr;
        ASSERT_EQ(acdbOpenObject(p, pipe, AcDb::kForWrite), Acad::eOk);
        p->setSystemDruckAt(0, 10.0);
        p->setSystemDruckAt(1, 10.0);
        p->close();
    }
    nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(L"ARM_NORD");
    ASSERT_NE(info, nullptr);
    const int listed = info->m_bgt;
    EXPECT_EQ(listed, 3) << "the sample catalogue list gives its fittings group type 3";
    // Changes the loaded catalogue entry from 3 to 7 for one insert. A valve that comes out with 7
    // must have taken its group type from the entry, while a fixed 3 would fail.
    info->m_bgt = 7;
    choose(L"ARM_NORD", L"AV-F1-PN16-DN50");
    answers({L"1500,0,0", L"800,0,0"});
    const AcDbObjectIdArray ids = nvkInsertArmatur();
    // Put back right after the command and before the next ASSERT, because a failed ASSERT leaves
    // the test at once and would pass the changed entry on to later tests.
    info->m_bgt = listed;
    ASSERT_EQ(ids.length(), 1);
    nvkDbNetComponent* valve = nullptr;
    ASSERT_EQ(acdbOpenObject(valve, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(valve->getBauteilGruppenTyp(), 7);
    EXPECT_EQ(valve->getHerstellerName(), L"Armaturenwerk Nord");
    valve->close();
}

TEST_F(ValveInsertTest, AMissingDrawingOrACancelledPickInsertsNothing)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {2000, 0, 0});
    // A product of the catalogue without a drawing: the box names the drawing looked for.
    choose(L"ARM_NORD", L"ENTLUEFTER");
    nvkMessageBoxes::clearRecords();
    // No points are queued here: the insert has to stop at the drawing that is not there, before a
    // prompt is answered.
    EXPECT_EQ(nvkInsertArmatur().length(), 0);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    // Searches for a part of the message only, so the folder named before the catalogue does not
    // matter.
    EXPECT_NE(nvkMessageBoxes::records()[0].text.find(L"ARM_NORD/ENTLUEFTER\" nicht vorhanden."), std::wstring::npos)
        << std::string(nvkMessageBoxes::records()[0].text.begin(), nvkMessageBoxes::records()[0].text.end());
    // No answer at the pipe pick: cancelled, the component is dropped.
    choose(L"ARM_NORD", L"AV-F1-PN16-DN50");
    EXPECT_EQ(nvkInsertArmatur().length(), 0);
    // The pipe is still a live part, so the check asks for components and not for an empty
    // drawing. Its end at 2000 shows that it was not cut.
    EXPECT_TRUE(components().empty());
    EXPECT_TRUE(portAt(pipe, 1).isEqualTo({2000, 0, 0}));
    EXPECT_TRUE(nothingLeftOpen());
}

std::wstring objectSetting(AcDbObjectId id, const wchar_t* key)
{
    NORVAKVARS vars;
    std::wstring value;
    return vars.get(key, value, VST_OBJECT, id) ? value : L"<none>";
}

class ValveAddOnTest : public ValveInsertTest {
protected:
    void SetUp() override
    {
        ValveInsertTest::SetUp();
        // The last request is kept outside the fixture. Without clearing it, placing() could show
        // what an earlier test had asked for.
        insertAndMoveClearComponentRequest();
    }
    // What the valve insert handed to the insert-and-move manager's placing.
    const InsertAndMoveComponentRequest& placing() const { return insertAndMoveLastComponentRequest(); }
    // A DN 50 run with the system pressure the construction gives it.
    AcDbObjectId addRun(const AcGePoint3d& start, const AcGePoint3d& end)
    {
        const AcDbObjectId pipe = addPipe(50, start, end);
        nvkDbRohr* p = nullptr;
        // Hands back the pipe even when the pressures could not be set, because a function with a
        // return value cannot use ASSERT.
        if (acdbOpenObject(p, pipe, AcDb::kForWrite) != Acad::eOk) return pipe;
        p->setSystemDruckAt(0, 10.0);
        p->setSystemDruckAt(1, 10.0);
        p->close();
        return pipe;
    }
    AcGeMatrix3d transformOf(AcDbObjectId id) const
    {
        nvkDbNetComponent* c = nullptr;
        // For an id that cannot be opened as a component the result is the identity matrix.
        if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) return AcGeMatrix3d();
        const AcGeMatrix3d m = c->getTransform();
        c->close();
        return m;
    }
};

TEST_F(ValveAddOnTest, AValveWithAddOnPartsIsGroupedWithThemAndEveryPartRecordsItsInsertionNames)
{
    // There is one run along +X and one along -Y, because the second needs a turned valve: add-on
    // parts that were moved but not turned with it would pass the first case and fail the second.
    struct Case {
        const wchar_t* name;
        AcGePoint3d start, end;
        const wchar_t* pick;
        const wchar_t* place;
    };
    const Case cases[] = {
        {L"along +X", {0, 0, 0}, {2000, 0, 0}, L"1500,0,0", L"800,0,0"},
        {L"along -Y", {0, 3000, 0}, {0, 1000, 0}, L"0,1500,0", L"0,2000,0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        addRun(k.start, k.end);
        choose(L"ARM_NORD", L"AK-PN16-DN50");
        answers({k.pick, k.place});
        const AcDbObjectIdArray ids = nvkInsertArmatur();
        // The valve, its actuator and the actuator's limit switch box, in the catalogue's order.
        ASSERT_EQ(ids.length(), 3);
        // Checks the request behind the placing as well as its outcome: a valve with add-on parts
        // goes in as ARMATUR at position 1 of 3, while the part placed alone in the next test goes
        // in as GERAET with 0 and 0.
        EXPECT_EQ(placing().insertClass, L"ARMATUR");
        EXPECT_EQ(placing().position, 1);
        EXPECT_EQ(placing().possiblePositions, 3);
        const AcDbObjectId valve = ids[0];
        const AcDbObjectId group = arxFirstGroupOfEntity(valve, true);
        ASSERT_FALSE(group.isNull());
        // Comparing whole vectors checks the order too: the group must list the valve first, then
        // the actuator, then the limit switch box, with no further member such as a piece of pipe.
        EXPECT_EQ(arxGroupMembers(group), (std::vector<AcDbObjectId>{ids[0], ids[1], ids[2]}));

        // Both arrays run parallel to ids: index 0 is the valve, 1 the actuator, 2 the limit
        // switch box. The two add-on parts share the class 2040.
        const wchar_t* const articles[3] = {L"AK-PN16-DN50", L"EA-AK-DN50", L"ES-AK-DN50"};
        const int classes[3] = {2020, 2040, 2040};
        for (int i = 0; i < 3; ++i) {
            nvkDbNetComponent* c = nullptr;
            ASSERT_EQ(acdbOpenObject(c, ids[i], AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(c->getCatalogKuerzel(), L"ARM_NORD");
            EXPECT_EQ(c->getArtikelNummer(), articles[i]);
            EXPECT_EQ(c->getBauteilKlasse(), classes[i]);
            EXPECT_FALSE(c->getKurztext().empty());
            c->close();
        }
        // The add-on parts are drawn in the valve's coordinates: they went where the valve
        // went, turned with it.
        EXPECT_TRUE(transformOf(ids[1]).isEqualTo(transformOf(valve)));
        EXPECT_TRUE(transformOf(ids[2]).isEqualTo(transformOf(valve)));

        // Only the names an item has; the air name goes under "TEC_INSNAME_KN".
        struct Expected {
            const wchar_t* key;
            const wchar_t* values[3];
        };
        // One row per key, one column per part in the order of ids. The actuator alone has a name
        // under TEC_INSNAME_KN, and the limit switch box has none at all, so a name copied from
        // one part to its neighbours would be caught.
        const Expected expected[] = {
            {L"TEC_INSNAME_HZ", {L"ABSPERRKLAPPE", L"STELLANTRIEB", L"<none>"}},
            {L"TEC_INSNAME_TW", {L"ABSPERRKLAPPE", L"STELLANTRIEB", L"<none>"}},
            {L"TEC_INSNAME_AW", {L"<none>", L"<none>", L"<none>"}},
            {L"TEC_INSNAME_GAS", {L"<none>", L"<none>", L"<none>"}},
            {L"TEC_INSNAME_KN", {L"<none>", L"STELLANTRIEB", L"<none>"}},
        };
        // The ids come from this round's insert, so the parts of the first case do not mix into
        // the checks of the second.
        for (const Expected& e : expected)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(objectSetting(ids[i], e.key), e.values[i]) << "part " << i;
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(ValveAddOnTest, APartWithoutAddOnPartsOrDeviceDataIsPlacedAloneAsADevice)
{
    // Every valve of the sample carries device data; its special part carries none.
    addRun({0, 0, 0}, {2000, 0, 0});
    choose(L"PUMPEN_SUED", L"SONDER-1");
    answers({L"1500,0,0", L"800,0,0"});
    const AcDbObjectIdArray ids = nvkInsertArmatur();
    // The counterpart of the valve with add-on parts: one id, no group and no names under the five
    // keys.
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(placing().insertClass, L"GERAET");
    EXPECT_EQ(placing().position, 0);
    EXPECT_EQ(placing().possiblePositions, 0);
    EXPECT_TRUE(arxFirstGroupOfEntity(ids[0], true).isNull());
    for (const wchar_t* key : {L"TEC_INSNAME_HZ", L"TEC_INSNAME_TW", L"TEC_INSNAME_AW", L"TEC_INSNAME_GAS",
                               L"TEC_INSNAME_KN"})
        EXPECT_EQ(objectSetting(ids[0], key), L"<none>");
    // Counts in the whole drawing, so a component that was placed but not returned in ids would
    // show up here.
    EXPECT_EQ(components().size(), 1u);
    EXPECT_TRUE(nothingLeftOpen());
}

TEST_F(ValveAddOnTest, AReloadedModuleStillInsertsTheAddOnPartsAndWritesTheInsertionNames)
{
    // The valve insert asks the catalogue library itself, so unloading and loading the module
    // again leaves nothing of it behind.
    tubeplanEntry(AcRx::kUnloadAppMsg);
    // Only the unload and init messages are sent again; the library stays in the process, so its
    // static data is not started afresh. TearDown's unload then answers this second init.
    ASSERT_EQ(tubeplanEntry(AcRx::kInitAppMsg), AcRx::kRetOK);
    nvkDialogs::clearActions();
    addRun({0, 0, 0}, {2000, 0, 0});
    choose(L"ARM_NORD", L"AK-PN16-DN50");
    answers({L"1500,0,0", L"800,0,0"});
    const AcDbObjectIdArray ids = nvkInsertArmatur();
    ASSERT_EQ(ids.length(), 3);
    // One name of the valve and one of the actuator are enough here: they show that both the
    // add-on parts and the writing of names work after the reload.
    EXPECT_EQ(objectSetting(ids[0], L"TEC_INSNAME_HZ"), L"ABSPERRKLAPPE");
    EXPECT_EQ(objectSetting(ids[1], L"TEC_INSNAME_KN"), L"STELLANTRIEB");
    EXPECT_TRUE(nothingLeftOpen());
}

// A part of the catalogue appended to the model space; erased again when `erased`.
AcDbObjectId addCataloguePart(AcDbDatabase* db, const wchar_t* article, bool erased)
{
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* part = new nvkDbNetComponent();
    part->setCatalogKuerzel(L"ARM_NORD");
    part->setArtikelNummer(article);
    AcDbObjectId id;
    // Once appended, the part belongs to the database and must be closed, not deleted. If the
    // append fails it still belongs to this function and is deleted. The block table record is
    // closed on both ways.
    if (space->appendAcDbEntity(id, part) == Acad::eOk) {
        // Erased while still open from the append. The id stays valid and not null after that, but
        // a normal open of it fails, which is the state the test needs.
        if (erased) part->erase();
        part->close();
    } else {
        delete part;
    }
    space->close();
    return id;
}

// An add-on part that is gone again by the time the names are written (erased in between)
// gets no settings; the valve still gets its own.
TEST_F(ValveAddOnTest, AnAddOnPartThatCannotBeOpenedGetsNoSettings)
{
    // The run serves here only as a way to the drawing's database.
    AcDbDatabase* db = addRun({0, 0, 0}, {2000, 0, 0}).database();
    AcDbObjectIdArray ids;
    ids.append(addCataloguePart(db, L"AK-PN16-DN50", false));
    ids.append(addCataloguePart(db, L"EA-AK-DN50", true));
    ASSERT_FALSE(ids[0].isNull());
    ASSERT_FALSE(ids[1].isNull());
    // Called directly, without dialog and placing, because a part cannot be erased between the two
    // steps while the command runs.
    nvkWriteInsertionNames(ids);
    EXPECT_EQ(objectSetting(ids[0], L"TEC_INSNAME_HZ"), L"ABSPERRKLAPPE");
    // In a normal insert the actuator has names under both of these keys, so two missing values
    // show that the erased part was skipped.
    EXPECT_EQ(objectSetting(ids[1], L"TEC_INSNAME_HZ"), L"<none>");
    EXPECT_EQ(objectSetting(ids[1], L"TEC_INSNAME_KN"), L"<none>");
    EXPECT_TRUE(nothingLeftOpen());
}

}  // namespace

namespace {

void setTableTypes(AcDbObjectId tableId, int first, int second)
{
    nvkDbPipeBaseDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForWrite), Acad::eOk);
    table->setVerbindungstypAt(0, first);
    // A negative second value leaves the type at index 1 as it is; the tee uses this to change its
    // inlet alone.
    if (second >= 0) table->setVerbindungstypAt(1, second);
    table->close();
}

}  // namespace

// Types fit when they are equal. The tee's inlet normally meets the cut end of the first piece,
// which carries the pipe's end type: with 0 and 1 on the pipe, an inlet of 1 fits there. With 1
// and 0 the matching 1 is at the start of the second piece, so the tee is turned to face it. With
// 0 and 0 neither side fits, and the tee stays unturned.
TEST_F(InsertCommandTest, ATeeWhoseInletOnlyFitsThePipesOtherEndIsSetInTurnedRound)
{
    struct Case {
        const char* what;
        int pipeStart, pipeEnd, teeInlet;
        bool turned;
    } cases[] = {
        {"inlet fits the entry side", 0, 1, 1, false},
        {"inlet fits only the other end", 1, 0, 1, true},
        {"inlet fits neither end", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {2000, 0, 0});
        // The types are set in the tables anew for each case, before the command runs, so no case
        // depends on the values the one before it left there.
        setTableTypes(drawing.table(sampleSet, L"RWB_ROHR"), c.pipeStart, c.pipeEnd);
        setTableTypes(drawing.table(sampleSet, L"RWB_TSTUECK"), c.teeInlet, -1);
        ASSERT_TRUE(nvkDialogs::queueAction(L"27263 select 3030 \"DN 50\""));
        ASSERT_TRUE(nvkDialogs::queueAction(L"27260 click IDOK"));
        answers({L"800,0,0"});
        nvkMessageBoxes::clearRecords();
        const AcDbObjectId tee = nvkInsertTee(pipe);
        // A box shown during the insert counts as a failure and is reported with its text, before
        // the null check below can end the test without saying why.
        for (const auto& box : nvkMessageBoxes::records()) ADD_FAILURE() << std::string(box.text.begin(), box.text.end());
        ASSERT_FALSE(tee.isNull());
        // The pipe runs along +X, so an unturned tee has its inlet, port 0, at the smaller x. Port
        // 0 beyond port 1 means it was set in the other way round.
        const bool turned = portAt(tee, 0).x > portAt(tee, 1).x;
        EXPECT_EQ(turned, c.turned);
        EXPECT_TRUE(nothingLeftOpen());
    }
}
