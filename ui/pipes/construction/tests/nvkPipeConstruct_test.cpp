#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include <memory>
#include <numbers>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "AcDbObjectPointer.h"
#include "AcRx.h"
#include "AcRxClass.h"
#include "AcEdUcs.h"
#include "AcGeMatrix3d.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "TestDrawing.h"
#include "nvkDbRohr.h"
#include "nvkDbFlexRohr.h"
#include "nvkPartsSet.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeConstructItems.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPipeConstruct.h"
#include "nvkPipingCommands.h"
#include "WinMessageBox.h"
#include "nvkDbNetComponent.h"
#include "nvkEditPlacedTransition.h"
#include "nvkPipeJoining.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "NvkAnschluss.h"
#include "TestDrawing.h"
#include "joining_fixture.h"
#include "nvkPipeNextItem.h"
#include "nvkPipeStartStep.h"
#include "DialogAutomation.h"
#include "TubeplanDialogs.h"
#include "nvkJigSettings.h"
#include "nvkPipeBaseJigger.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"
#include "step_services_stub.h"

namespace {


nvk3dBaseConstructData* throwingStart(nvk3dBaseConstructData*) { throw std::runtime_error("start step"); }

// The start-data dialog's answers (the sample steel set at 16 bar, straight pipes and 90-degree
// bends of the size), queued before the pass.
void answerStartData(bool ok, const wchar_t* size = L"DN 50");

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A settings home of this test's own: tests run side by side, and the start step reads
        // and writes configuration values that another test's file would otherwise feed it.
        std::string pattern = (std::filesystem::temp_directory_path() / "tpconstructXXXXXX").string();
        home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        NORVAKVARS::resetSession();
        HostInput::instance().clear();
        const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        row50 = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 50);
        ASSERT_FALSE(row50.isNull());
        vars = std::make_unique<NORVAKVARS>();
        nvkTubeplanVars() = vars.get();
        // The settings declared as the module declares them at load.
        nvkTubeplanInitConfigVars(vars.get());
        nvkTubeplanInitDrawingVars(vars.get());
        nvkTubeplanInitDialogVars(vars.get());
        // The real preparation and joining, with a part-properties dialog answered with OK.
        nvkDialogs::clearActions();
        joining = std::make_unique<RealJoiningScope>(set, 16.0, 50.0);
        nvkJigSetSetting(L"TRASSE_GEN", 0);  // plain mode, whatever an earlier session left
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        joining.reset();
        nvkTubeplanVars() = nullptr;
        vars.reset();
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(home);
        HostInput::instance().clear();
    }
    int pipes()
    {
        int count = 0;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            nvkDbRohr* pipe = nullptr;
            if (!id.isErased() && acdbOpenObject(pipe, id, AcDb::kForRead) == Acad::eOk) {
                ++count;
                pipe->close();
            }
        }
        return count;
    }
    // A straight DN 50 pipe from the origin 100 along X in the drawing.
    AcDbObjectId pipeAlongX()
    {
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSystemDruckAt(0, 16.0);
        pipe->setDimensions(row50);
        pipe->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), AcGeVector3d::kZAxis);
        return nvkAppendToModelSpace(pipe);
    }
    TubecoreReady tubecore;
    TestDrawing drawing;
    AcDbObjectId row50;
    std::unique_ptr<NORVAKVARS> vars;
    std::unique_ptr<RealJoiningScope> joining;
    std::string home;
};

TEST_F(DriverTest, EveryPartJigIsRegisteredAndTheRouteJigsAreTheOnesHandedIn)
{
    const nvkPipeStepServices services = nvkTestStepServices();
    nvkPipeConstruct construct{services};
    construct.initializeJiggerClasses();
    for (int item : {6, 7, 9, 12, 14, 17, 18, 21, 22, 23, 25}) EXPECT_NE(construct.jiggerFactory(item), nullptr) << item;
    EXPECT_EQ(construct.jiggerFactory(26), services.routePipeJig);
    EXPECT_EQ(construct.jiggerFactory(27), services.routeBendJig);
    EXPECT_EQ(construct.jiggerFactory(12), construct.jiggerFactory(23));
    EXPECT_EQ(construct.jiggerFactory(21), construct.jiggerFactory(22));
}

TEST_F(DriverTest, APassRefusesStepServicesWithAMemberMissingBeforeItAsksAnything)
{
    struct Case {
        const char* name;
        void (*clear)(nvkPipeStepServices&);
    } cases[] = {
        {"drawTrasseParts", [](nvkPipeStepServices& s) { s.drawTrasseParts = nullptr; }},
        {"connectAnschluesse", [](nvkPipeStepServices& s) { s.connectAnschluesse = nullptr; }},
        {"weldBranchOntoPipe", [](nvkPipeStepServices& s) { s.weldBranchOntoPipe = nullptr; }},
        {"insertTStueckConnection", [](nvkPipeStepServices& s) { s.insertTStueckConnection = nullptr; }},
        {"moveNeighbours", [](nvkPipeStepServices& s) { s.moveNeighbours = nullptr; }},
        {"routeStartData", [](nvkPipeStepServices& s) { s.routeStartData = nullptr; }},
        {"routePipeJig", [](nvkPipeStepServices& s) { s.routePipeJig = nullptr; }},
        {"routeBendJig", [](nvkPipeStepServices& s) { s.routeBendJig = nullptr; }},
    };
    EXPECT_TRUE(nvkMissingStepServices(nvkTestStepServices()).empty());
    for (const Case& c : cases) {
        nvkPipeStepServices services = nvkTestStepServices();
        c.clear(services);
        EXPECT_EQ(nvkMissingStepServices(services), std::vector<std::string>{c.name});
        HostInput::instance().clear();
        HostInput::instance().push(L"1000,0");
        EXPECT_THROW(runPipeConstruct(nullptr, services), std::invalid_argument) << c.name;
        EXPECT_EQ(HostInput::instance().queued(), 1u) << c.name << ": nothing is asked";
        EXPECT_EQ(pipes(), 0) << c.name;
    }
    HostInput::instance().clear();
    // A default set names every member above the construction.
    EXPECT_EQ(nvkMissingStepServices(nvkPipeStepServices()).size(), 7u);
}

TEST_F(DriverTest, CancelAtTheFirstPromptDrawsNothing)
{
    HostInput::instance().push(L"*CANCEL*");
    HostInput::instance().push(L"1000,0");
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(pipes(), 0);
    EXPECT_EQ(HostInput::instance().queued(), 1u) << "nothing after the cancelled prompt is asked";
    // A free point whose construction-height menu is dismissed ends the pass as well.
    HostInput::instance().clear();
    HostInput::instance().push(L"1000,0");
    HostInput::instance().push(L"*CANCEL*");
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(pipes(), 0);
}

TEST_F(DriverTest, StartDataLeftAtTheEndItemDrawsNothing)
{
    // The start-data dialog cancelled: the start step hands back its data at the end item.
    HostInput::instance().push(L"0,0,0");
    HostInput::instance().push(L"Achse");
    answerStartData(false);
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(pipes(), 0);
    // A start whose first pipe prompt is cancelled.
    HostInput::instance().clear();
    nvkDialogs::clearActions();
    HostInput::instance().push(L"0,0,0");
    HostInput::instance().push(L"Achse");
    answerStartData(true);
    HostInput::instance().push(L"*CANCEL*");
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(pipes(), 0);
}

TEST_F(DriverTest, APipeFromAFreePointAndUndoOfTheWholePassInOneStep)
{
    HostInput::instance().push(L"0,0,0");
    HostInput::instance().push(L"Achse");
    answerStartData(true);
    HostInput::instance().push(L">400,20");
    HostInput::instance().push(L"1000,0");
    runPipeConstruct(nullptr, nvkTestStepServices());  // the bend that follows finds no input: the run ends there
    EXPECT_EQ(pipes(), 1);
    EXPECT_EQ(drawing.db()->undoGroupCount(), 1u);
    EXPECT_TRUE(drawing.db()->undoLastGroup());
    EXPECT_EQ(pipes(), 0);
}

// The start-data dialog answered as a user would: DN 50 (or another size) of the sample set,
// OK (or Cancel).
void answerStartData(bool ok, const wchar_t* size)
{
    const std::wstring sizeAction = std::wstring(L"27257 select 3021 \"") + size + L"\"";
    for (const wchar_t* action : {L"27257 select 3002 \"Rohrwerk Beispielstadt\"", L"27257 select 3001 \"16.0 bar\"",
                                  L"27257 select 3020 \"Rohr EN\"", L"27257 select 3004 \"Bogen 90\"",
                                  sizeAction.c_str()})
        ASSERT_TRUE(nvkDialogs::queueAction(action));
    ASSERT_TRUE(nvkDialogs::queueAction(ok ? L"27259 click IDOK" : L"27259 click IDCANCEL"));
}

TEST_F(DriverTest, StartFromAFreePointAsksHeightAndStartDataAndDrawsAPipeThere)
{
    struct Case {
        const wchar_t* level;
        AcGeVector3d height;
    } cases[] = {{L"Oben", -AcGeVector3d::kZAxis}, {L"Achse", AcGeVector3d(0, 0, 0)}, {L"Unten", AcGeVector3d::kZAxis}};
    for (const Case& c : cases) {
        HostInput::instance().clear();
        HostInput::instance().push(L"500,300");
        HostInput::instance().push(c.level);
        answerStartData(true);
        nvkDialogs::clearLog();
        std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeStartData(nullptr, nvkTestStepServices()));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getConstructItem(), 6);
        if (data->getConstructItem() != 6)
            for (const auto& line : nvkDialogs::logLines()) ADD_FAILURE() << std::string(line.begin(), line.end());
        EXPECT_FALSE(data->connected);
        EXPECT_TRUE(data->startPoint.isEqualTo(AcGePoint3d(500, 300, 0)));
        EXPECT_TRUE(data->getStartVec().isZeroLength());
        EXPECT_TRUE(data->heightDirection.isEqualTo(c.height));
        EXPECT_EQ(vars->getDouble(L"3DT_CURRENT_L1_DATA", 0, 2), 50.0);
    }
    // Cancel in the start-data dialog: the step data ends the pass.
    HostInput::instance().clear();
    HostInput::instance().push(L"500,300");
    HostInput::instance().push(L"Achse");
    answerStartData(false);
    std::unique_ptr<nvk3dBaseConstructData> cancelled(nvkPipeStartData(nullptr, nvkTestStepServices()));
    ASSERT_NE(cancelled, nullptr);
    EXPECT_EQ(cancelled->getConstructItem(), 1);
    // The whole pass: the pipe starts at the picked point.
    HostInput::instance().clear();
    HostInput::instance().push(L"500,300");
    HostInput::instance().push(L"Achse");
    answerStartData(true);
    HostInput::instance().push(L"1500,300");
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(pipes(), 1);
}

TEST_F(DriverTest, TheLastUsedPipeTableIsFlexibleByItsKindOrItsSubtype)
{
    // The sample set's hose table is of the hose kind and carries a subtype of its own
    // ("Wellschlauch"): it used to count as rigid, so a planner who chose hoses got straight
    // pipes with hose rows. A table whose subtype names the hose kind counts too.
    const std::wstring setName = nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L"");
    ASSERT_FALSE(setName.empty());
    AcDbObjectId hoses, pipesTable;
    {
        nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForRead);
        ASSERT_NE(set, nullptr);
        hoses = set->getDataDictId(L"RWB_SCHLAUCH");
        pipesTable = set->getDataDictId(L"RWB_ROHR");
        set->close();
    }
    ASSERT_FALSE(hoses.isNull());
    ASSERT_FALSE(pipesTable.isNull());
    struct Case {
        const char* name;
        bool hoseTable;
        const wchar_t* kind;     // null: as the catalogue filled it
        const wchar_t* subtype;  // null: as the catalogue filled it
        bool flexible;
    };
    const Case cases[] = {
        {"the sample hose table (hose kind, subtype of its own)", true, nullptr, nullptr, true},
        {"the sample pipe table", false, nullptr, nullptr, false},
        {"a pipe table whose subtype names the hose kind", false, nullptr, L"Flexrohre rawData V1", true},
        {"a hose table whose kind was spelt in another letter case", true, L"flexrohre rawdata v1", nullptr, false},
        {"a hose table whose subtype was spelt in another letter case", true, L"", L"FLEXROHRE RAWDATA V1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId tableId = c.hoseTable ? hoses : pipesTable;
        std::wstring kind, subtype;
        {
            AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForWrite);
            ASSERT_EQ(table.openStatus(), Acad::eOk);
            kind = table->getKindName();
            subtype = table->subTypeString();
            if (c.kind) table->setKindName(c.kind);
            if (c.subtype) table->setSubTypeString(c.subtype);
        }
        {
            nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForWrite);
            ASSERT_NE(set, nullptr);
            set->setLruDictFor(L"Rohre", tableId);
            set->close();
        }
        EXPECT_EQ(nvkLastPipeTableIsFlexible(), c.flexible);
        AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForWrite);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        table->setKindName(kind);
        table->setSubTypeString(subtype);
    }
    // Without a current parts set nothing is flexible.
    nvkJigSetSetting(L"3DT_CURRENT_PARTS_SET", std::wstring());
    EXPECT_FALSE(nvkLastPipeTableIsFlexible());
}

TEST_F(DriverTest, HosesChosenInTheStartDataDrawAHoseFromAFreePoint)
{
    // The start-data dialog with the sample set's hoses: the free start asks for a hose, and
    // the pass draws a hose, never a straight pipe with a hose row.
    const auto answerHoses = [] {
        for (const wchar_t* action : {L"27257 select 3002 \"Rohrwerk Beispielstadt\"", L"27257 select 3001 \"16.0 bar\"",
                                      L"27257 select 3020 \"Wellschlauch\"", L"27257 select 3021 \"DN 25\""})
            ASSERT_TRUE(nvkDialogs::queueAction(action));
        ASSERT_TRUE(nvkDialogs::queueAction(L"27259 click IDOK"));
    };
    HostInput::instance().push(L"0,0,0");
    HostInput::instance().push(L"Achse");
    answerHoses();
    std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeStartData(nullptr, nvkTestStepServices()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getConstructItem(), kItemFlexPipe);
    // The whole pass: one hose through two control points, no straight pipe.
    HostInput::instance().clear();
    nvkDialogs::clearActions();
    for (const wchar_t* token : {L"0,0,0", L"Achse"}) HostInput::instance().push(token);
    answerHoses();
    for (const wchar_t* token : {L"2000,0,0", L"2000,1500,0", L"Ende"}) HostInput::instance().push(token);
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    int hoses = 0;
    for (AcDbObjectId id : drawing.db()->allObjectIds()) {
        nvkDbFlexRohr* hose = nullptr;
        if (!id.isErased() && acdbOpenObject(hose, id, AcDb::kForRead) == Acad::eOk) {
            ++hoses;
            hose->close();
        }
    }
    EXPECT_EQ(hoses, 1);
    EXPECT_EQ(pipes(), 0);
}

TEST_F(DriverTest, PointsAndLengthsOutOfRangeAreRefusedAndAskedAgain)
{
    HostLog::instance().clear();
    HostInput::instance().clear();
    for (const wchar_t* answer : {L"1e300,1e300", L"500,300", L"Achse"}) HostInput::instance().push(answer);
    answerStartData(true);
    // The end: far out, on the start, a thousandth beside it, a kilometre and more; then a
    // sound one.
    for (const wchar_t* answer : {L"1e300,300", L"-1e300,300", L"500,300", L"500.001,300", L"2000000,300", L"1500,300"})
        HostInput::instance().push(answer);
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(pipes(), 1);
    EXPECT_EQ(HostLog::instance().errors().size(), 6u) << HostLog::instance().text();
    EXPECT_NE(HostLog::instance().text().find("Koordinate 1e+300 mm abgelehnt"), std::string::npos);
    EXPECT_NE(HostLog::instance().text().find("Länge 0 mm abgelehnt"), std::string::npos);
    HostLog::instance().clear();
}

TEST_F(DriverTest, StartByReferenceObjectsAddsTheOffsets)
{
    HostInput::instance().push(L"BEZPOINT");
    HostInput::instance().push(L"100,100");
    HostInput::instance().push(L"250");
    HostInput::instance().push(L"-40");
    HostInput::instance().push(L"Achse");
    answerStartData(true);
    std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeStartData(nullptr, nvkTestStepServices()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getConstructItem(), 6);
    EXPECT_TRUE(data->startPoint.isEqualTo(AcGePoint3d(350, 60, 0)));
    EXPECT_EQ(data->referencePointFlag, 1);
    // The height direction takes the two offsets ("Achse": zero before them).
    EXPECT_TRUE(data->heightDirection.isEqualTo(AcGeVector3d(250, -40, 0).normal()));
}

TEST_F(DriverTest, AStartByReferenceObjectsBeyondTheDrawingIsRefusedAndAskedAgain)
{
    // A start by reference objects beyond the drawing's range is refused with the message as a
    // picked one is, and the start asked for again.
    HostLog::instance().clear();
    for (const wchar_t* answer : {L"BEZPOINT", L"1e300,100", L"250", L"-40", L"BEZPOINT", L"100,100", L"250", L"-40",
                                  L"Achse"})
        HostInput::instance().push(answer);
    answerStartData(true);
    std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeStartData(nullptr, nvkTestStepServices()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getConstructItem(), 6);
    EXPECT_TRUE(data->startPoint.isEqualTo(AcGePoint3d(350, 60, 0)));
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_EQ(HostLog::instance().errors().size(), 1u) << HostLog::instance().text();
    HostLog::instance().clear();
}

TEST_F(DriverTest, StartOnAFreePortOfAPipeStartsABendWithAxisOrPoint)
{
    const AcDbObjectId pipeId = pipeAlongX();
    struct Case {
        const wchar_t* answer;
        int item;
        bool axis;
    } cases[] = {{L"Achse", 7, true}, {L"Punkt", 7, false}, {L"*CANCEL*", 1, false}};
    for (const Case& c : cases) {
        HostInput::instance().clear();
        HostInput::instance().push(L"100,0");
        HostInput::instance().push(c.answer);
        std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeStartData(nullptr, nvkTestStepServices()));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getConstructItem(), c.item);
        if (c.item != 7) continue;
        EXPECT_TRUE(data->connected);
        EXPECT_EQ(data->connectionOwner, pipeId);
        EXPECT_EQ(data->connectionIndex, 1);
        EXPECT_EQ(data->axisPoint, c.axis);
        EXPECT_TRUE(data->connection.getPosition().isEqualTo(AcGePoint3d(100, 0, 0)));
        EXPECT_EQ(HostInput::instance().queued(), 0u) << "no height menu and no start-data dialog";
    }
    // A pipe of fixed piece length (its row's second extra value): the bend starts at its end
    // without the axis/point menu.
    {
        nvkDbRohr* open = nullptr;
        ASSERT_EQ(acdbOpenObject(open, pipeId, AcDb::kForRead), Acad::eOk);
        const AcDbObjectId row = open->getPartRecId();
        open->close();
        nvkDbRohrDataDictRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, row, AcDb::kForWrite), Acad::eOk);
        const double before = record->zusatzwert2;
        record->zusatzwert2 = 6000.0;
        record->close();
        HostInput::instance().clear();
        HostInput::instance().push(L"100,0");
        HostInput::instance().push(L"Achse");
        std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeStartData(nullptr, nvkTestStepServices()));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getConstructItem(), 7);
        EXPECT_FALSE(data->axisPoint);
        EXPECT_EQ(HostInput::instance().queued(), 1u) << "the axis/point menu is not asked";
        ASSERT_EQ(acdbOpenObject(record, row, AcDb::kForWrite), Acad::eOk);
        record->zusatzwert2 = before;
        record->close();
    }
    // A seed on the port takes the seed's axis flag without asking.
    nvkPipeConstructData seed;
    {
        nvkDbRohr* open = nullptr;
        ASSERT_EQ(acdbOpenObject(open, pipeId, AcDb::kForRead), Acad::eOk);
        seed.setBasicData(7, *open->getAnschluss(1), pipeId, 1, true);
        open->close();
    }
    HostInput::instance().clear();
    std::unique_ptr<nvk3dBaseConstructData> seeded(nvkPipeStartData(&seed, nvkTestStepServices()));
    EXPECT_EQ(seeded->getConstructItem(), 7);
    EXPECT_TRUE(seeded->axisPoint);
    EXPECT_EQ(seed.getConstructItem(), 7);
}

TEST_F(DriverTest, RouteModeStartWaitsForTheRouteStart)
{
    vars->set(L"TRASSE_GEN", 1);  // declared with the drawing
    HostInput::instance().push(L"100,0");
    EXPECT_EQ(nvkPipeStartData(nullptr, nvkTestStepServices()), nullptr);
    vars->set(L"TRASSE_GEN", 0);
}

TEST_F(DriverTest, NextPartMenuAfterAStraightPipe)
{
    const AcDbObjectId pipeId = pipeAlongX();
    struct Case {
        const wchar_t* answer;
        int item;
    } cases[] = {{L"BOGEN", 7},  {L"SONDER", 17}, {L"KAPPE", 21}, {L"Ende", -1}, {L"", 0}, {L"ROHR-0", 6},
                 // The sample set's hose table is in the pipe group too: a hose follows.
                 {L"ROHR-1", 25}, {L"BLINDFLANSCH", 0}};
    for (const Case& c : cases) {
        HostInput::instance().clear();
        HostInput::instance().push(c.answer);
        nvkPipeConstructData data;
        data.connectionOwner = pipeId;
        data.constructItem = 5;
        nvkPipeNextItem(&data);
        EXPECT_EQ(data.constructItem, c.item) << std::string(c.answer, c.answer + wcslen(c.answer));
    }
    // After anything but a straight pipe no menu is shown and the item is 0.
    HostInput::instance().clear();
    HostInput::instance().push(L"BOGEN");
    nvkPipeConstructData data;
    data.connectionOwner = drawing.db()->modelSpaceId();
    data.constructItem = 5;
    nvkPipeNextItem(&data);
    EXPECT_EQ(data.constructItem, 0);
    EXPECT_EQ(HostInput::instance().queued(), 1u);
}

TEST_F(DriverTest, RouteSettingsAreResetAfterThePassAlsoWhenItThrows)
{
    nvkPipeStepServices throwing = nvkTestStepServices();
    throwing.routeStartData = &throwingStart;
    nvkJigSetSetting(L"TRASSE_GEN", 1);
    nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:A:B;150:C:D;"));
    EXPECT_THROW(runTrassePipeConstruct(throwing), std::runtime_error);
    EXPECT_EQ(vars->getInt(L"TRASSE_GEN"), 0);
    EXPECT_EQ(vars->getString(L"TRASSE_DEF"), L"");
    vars->set(L"TRASSE_GEN", 1);
    runTrassePipeConstruct(nvkTestStepServices());
    EXPECT_EQ(vars->getInt(L"TRASSE_GEN"), 0);
}

// The parts of the drawing of one class, and every own port of every part that is free or whose
// partner does not point back from the same place.
template <class T>
int countOf(AcDbDatabase* db)
{
    int count = 0;
    for (AcDbObjectId id : db->allObjectIds()) {
        T* part = nullptr;
        if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForRead) == Acad::eOk) {
            ++count;
            part->close();
        }
    }
    return count;
}

struct FreePort {
    AcDbObjectId part;
    int port;
    double dn;
    AcGePoint3d at;
};

std::vector<FreePort> freeOrBrokenPorts(AcDbDatabase* db, int& broken)
{
    std::vector<FreePort> free;
    broken = 0;
    for (AcDbObjectId id : db->allObjectIds()) {
        nvkDbConnectedObject* part = nullptr;
        if (id.isErased() || acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (!port->isConnected()) {
                free.push_back({id, i, port->getDn(), port->getPosition()});
                continue;
            }
            nvkDbConnectedObject* partner = nullptr;
            if (acdbOpenObject(partner, port->getConBauteilId(), AcDb::kForRead) != Acad::eOk) {
                ++broken;
                continue;
            }
            const NvkAnschluss* back = partner->getAnschluss(port->getConAnsNr());
            if (!back || back->getConBauteilId() != id || back->getConAnsNr() != i ||
                back->getPosition().distanceTo(port->getPosition()) > 1e-6 || back->getDn() != port->getDn())
                ++broken;
            partner->close();
        }
        part->close();
    }
    return free;
}

class RunTest : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        // The real preparation and joining (the jigs' defaults); the part-properties dialog
        // takes the answers each test queues.
        nvkDialogs::clearActions();
    }
    void TearDown() override
    {
        DriverTest::TearDown();
    }
    // Actions on the part-properties dialog (27260) and its panes, as a script writes them.
    static void answerPartDialog(std::initializer_list<const wchar_t*> actions)
    {
        for (const wchar_t* action : actions) ASSERT_TRUE(nvkDialogs::queueAction(action));
    }
    static void type(std::initializer_list<const wchar_t*> tokens)
    {
        for (const wchar_t* token : tokens) HostInput::instance().push(token);
    }
    // A DN 50 bend turning from +X at the origin to +Y, the sample set's hoses as the pipes of
    // the run: the step at its free outlet is a hose's.
    nvkPipeConstructData* hoseStepAfterABend()
    {
        const std::wstring setName = nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L"");
        nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForWrite);
        if (!set) return nullptr;
        const AcDbObjectId setId = set->objectId();
        const AcDbObjectId hoses = set->getDataDictId(L"RWB_SCHLAUCH");
        set->setLruDictFor(L"Rohre", hoses);
        set->close();
        {
            // The run takes a table of flexible pipes by its subtype.
            AcDbObjectPointer<nvkPartsDataDict> table(hoses, AcDb::kForWrite);
            if (table.openStatus() != Acad::eOk) return nullptr;
            table->setSubTypeString(L"Flexrohre rawData V1");
        }
        auto* bend = new nvkDbBogen();
        bend->setObjZeinh(1.0);
        bend->setDataWithStartPoint(TestDrawing::row(drawing.table(setId, L"RWB_BOGEN90_3D"), 50), AcGePoint3d(0, 0, 0),
                                    AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, M_PI / 2.0);
        const AcDbObjectId bendId = nvkAppendToModelSpace(bend);
        AcDbObjectPointer<nvkDbBogen> placed(bendId, AcDb::kForRead);
        if (placed.openStatus() != Acad::eOk) return nullptr;
        auto* seed = new nvkPipeConstructData();
        seed->setBasicData(kItemFlexPipe, *placed->getAnschluss(1), bendId, 1, false);
        return seed;
    }
};

TEST_F(RunTest, EachStepBackAfterAFlangeTakesBackOneStep)
{
    // Pipe east, "FLANSCH" at the bend prompt (placed at once; the next pipe's joining brings
    // the counter flange), then the answers of each case at the next pipe's prompt. Each
    // "Zurück" takes back one step: the flange with the counter flange (back at the bend
    // prompt the flange was chosen at), then the pipe (its end asked again); one more has
    // nothing to take back and stays at that prompt. A step back used to place the flange
    // again at once: one pipe and five flanges after three. A run ended or cancelled at the
    // pipe keeps the flange, not the counter flange brought for the pipe never drawn.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        int pipes;
        int flanges;
        int linesNothingLeft;
    };
    const Case cases[] = {
        {"ended at the pipe after the flange", {L"Ende"}, 1, 1, 0},
        {"cancelled at the pipe after the flange", {L"*CANCEL*"}, 1, 1, 0},
        {"a bend chosen at the pipe after the flange, cancelled", {L"BOGEN", L"*CANCEL*"}, 1, 1, 0},
        {"a bend chosen at the pipe, then back", {L"BOGEN", L"Zurück", L"Ende"}, 1, 0, 0},
        {"a pipe drawn after the flange, ended", {L"1000,0,0", L"Ende"}, 2, 2, 0},
        {"the pipe's properties dialog cancelled", {L"PROPERTIES"}, 1, 1, 0},
        {"back over the flange", {L"Zurück", L"Ende"}, 1, 0, 0},
        {"back over the flange and the pipe", {L"Zurück", L"Zurück", L"Ende"}, 0, 0, 0},
        {"one back too many", {L"Zurück", L"Zurück", L"Zurück", L"Ende"}, 0, 0, 1},
        {"back over the flange, forward again", {L"Zurück", L"REDO", L"Ende"}, 1, 1, 0},
        {"back, then a pipe on instead of the flange", {L"Zurück", L"ROHR", L"5000,0,0", L"Ende"}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostLog::instance().clear();
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        type({L"0,0,0", L"Achse"});
        answerStartData(true, L"DN 80");
        type({L"3000,0,0", L"FLANSCH"});
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        runPipeConstruct(nullptr, nvkTestStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u) << "every answer went to the run, \"Ende\" last";
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbRohr>(db), c.pipes);
        EXPECT_EQ(countOf<nvkDbFlansch>(db), c.flanges);
        int broken = 0;
        freeOrBrokenPorts(db, broken);
        EXPECT_EQ(broken, 0);
        const std::string log = HostLog::instance().text();
        int nothingLeft = 0;
        for (std::size_t at = log.find("keinen Schritt mehr"); at != std::string::npos;
             at = log.find("keinen Schritt mehr", at + 1))
            ++nothingLeft;
        EXPECT_EQ(nothingLeft, c.linesNothingLeft);
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbEntity* part = nullptr;
            if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForWrite) == Acad::eOk) {
                if (nvkDbConnectedObject::cast(part)) part->erase();
                part->close();
            }
        }
    }
}

TEST_F(RunTest, ARunOfEveryPartKindJoinsEveryPortToItsPartner)
{
    // Free start, DN 80: pipe, bend, pipe, tee with a DN 50 branch, a DN 65 pipe behind the
    // reducer the joining finds, bend, pipe, flange (its counter flange joins the next pipe),
    // pipe, cap.
    type({L"0,0,0", L"Achse"});
    answerStartData(true, L"DN 80");
    answerPartDialog({L"27263 select 3030 \"DN 50\"", L"27260 click IDOK"});  // tee
    answerPartDialog({L"27265 select 3028 \"DN 65\"", L"27260 click IDOK"});  // the pipe behind the tee
    // The end: a dished end for the DN 65 pipe (the flange's row is clear at 16 bar: no dialog).
    answerPartDialog({L"27273 select 3002 \"Klöpperboden DIN 28011\"", L"27260 click IDOK"});
    type({L"3000,0,0", L"3000,2000,0", L"3000,2500,0", L"TSTUECK", L"4000,2500,0", L"PROPERTIES", L"3000,4000,0",
          L"2000,4000,0", L"1500,4000,0", L"FLANSCH", L"500,4000,0", L"KAPPE"});
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    AcDbDatabase* db = drawing.db();
    EXPECT_EQ(countOf<nvkDbRohr>(db), 5);
    EXPECT_EQ(countOf<nvkDbBogen>(db), 2);
    EXPECT_EQ(countOf<nvkDbTStueck>(db), 1);
    EXPECT_EQ(countOf<nvkDbUebergang>(db), 1);
    EXPECT_EQ(countOf<nvkDbFlansch>(db), 2);
    EXPECT_EQ(countOf<nvkDbEndbauteil>(db), 1);
    int broken = 0;
    const std::vector<FreePort> free = freeOrBrokenPorts(db, broken);
    EXPECT_EQ(broken, 0);
    // Only the start of the run and the tee's branch stay open.
    ASSERT_EQ(free.size(), 2u);
    EXPECT_TRUE(free[0].at.isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_DOUBLE_EQ(free[0].dn, 80.0);
    EXPECT_EQ(free[1].port, 2);
    EXPECT_DOUBLE_EQ(free[1].dn, 50.0);
    EXPECT_GT(free[1].at.x, 3000.0) << "the branch points to the picked side";
    // The pass is one undo step.
    EXPECT_TRUE(db->undoLastGroup());
    EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 0);
}

TEST_F(RunTest, SnappingOntoAFreePortInsertsTheAdaptersAndEndsTheRun)
{
    // A DN 50 pipe whose free end faces the run.
    auto* target = new nvkDbRohr();
    target->setObjZeinh(1.0);
    target->setDimensions(TestDrawing::row(drawing.table(drawing.loadSampleSet(L"RWB_STAHL_PN16"), L"RWB_ROHR"), 50));
    target->setGeometry(AcGePoint3d(5000, 0, 0), AcGePoint3d(6000, 0, 0), AcGeVector3d::kZAxis);
    const AcDbObjectId targetId = addToModelSpace(drawing.db(), target);
    type({L"0,0,0", L"Achse"});
    answerStartData(true, L"DN 80");
    type({L"5000,0,0", L"1000,1000,0"});
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(HostInput::instance().queued(), 1u) << "the run ended at the port: no bend was asked for";
    EXPECT_EQ(countOf<nvkDbRohr>(drawing.db()), 2);
    EXPECT_GE(countOf<nvkDbUebergang>(drawing.db()), 1);
    int broken = 0;
    const std::vector<FreePort> free = freeOrBrokenPorts(drawing.db(), broken);
    EXPECT_EQ(broken, 0);
    // Open are only the start of the run and the target's far end.
    ASSERT_EQ(free.size(), 2u);
    const FreePort& start = free[0].part == targetId ? free[1] : free[0];
    const FreePort& far = free[0].part == targetId ? free[0] : free[1];
    EXPECT_TRUE(start.at.isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_EQ(far.part, targetId);
    EXPECT_EQ(far.port, 1);
}

TEST_F(RunTest, AnotherPartKindChosenInThePropertiesDialogTakesTheStep)
{
    // At the bend prompt a tee; its dialog's "Bauteilwechsel ..." chooses a bend instead,
    // which is drawn there; the run goes on with a pipe.
    type({L"0,0,0", L"Achse"});
    answerStartData(true, L"DN 80");
    answerPartDialog({L"27260 click 3"});
    type({L"3000,0,0", L"TSTUECK", L"Rohrbogen", L"3000,1000,0", L"3000,2000,0", L"Ende"});
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_EQ(countOf<nvkDbTStueck>(drawing.db()), 0);
    EXPECT_EQ(countOf<nvkDbBogen>(drawing.db()), 1);
    EXPECT_EQ(countOf<nvkDbRohr>(drawing.db()), 2);
    int broken = 0;
    EXPECT_EQ(freeOrBrokenPorts(drawing.db(), broken).size(), 2u);
    EXPECT_EQ(broken, 0);
}

TEST_F(RunTest, ACancelledPropertiesDialogDrawsNoPartAndLeavesTheRunOpen)
{
    type({L"0,0,0", L"Achse"});
    answerStartData(true, L"DN 80");
    answerPartDialog({L"27260 click IDCANCEL"});
    type({L"3000,0,0", L"TSTUECK"});
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(countOf<nvkDbTStueck>(drawing.db()), 0);
    EXPECT_EQ(countOf<nvkDbRohr>(drawing.db()), 1);
    int broken = 0;
    EXPECT_EQ(freeOrBrokenPorts(drawing.db(), broken).size(), 2u);
    EXPECT_EQ(broken, 0);
}

TEST_F(RunTest, PropertiesOfATransitionBeingPlacedMakeItAgainWhereItStands)
{
    const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    auto transition = std::make_unique<nvkDbUebergang>();
    transition->setObjZeinh(1.0);
    transition->setSystemDruckAt(0, 16.0);
    ASSERT_TRUE(transition->setDataWithStartPoint(TestDrawing::row(drawing.table(set, L"RWB_RED_EXZ"), {100, 80}),
                                                  AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis,
                                                  AcGeVector3d::kZAxis, 0.0));
    // Cancel changes nothing.
    answerPartDialog({L"27260 click IDCANCEL"});
    EXPECT_EQ(nvkEditPlacedTransition(transition.get()), 0);
    EXPECT_DOUBLE_EQ(transition->getAnschluss(1)->getDn(), 80.0);
    // Another outlet size: the part is made again from its inlet.
    answerPartDialog({L"27272 select 3029 \"DN 65\"", L"27260 click IDOK"});
    EXPECT_EQ(nvkEditPlacedTransition(transition.get()), 1);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    EXPECT_DOUBLE_EQ(transition->getAnschluss(1)->getDn(), 65.0);
    EXPECT_DOUBLE_EQ(transition->getAnschluss(0)->getDn(), 100.0);
    EXPECT_TRUE(transition->getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_TRUE(transition->getAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kXAxis));
    // A part that is no transition is not edited here.
    nvkDbRohr pipe;
    EXPECT_EQ(nvkEditPlacedTransition(&pipe), 0);
}

TEST_F(RunTest, AComponentChosenAtTheBendPromptSitsInTheRunAndTheRunGoesOnBehindIt)
{
    // The stop valve PN16 DN 80 of the sample installation's fitting catalogue, chosen in the
    // fitting selection.
    SampleFittingCatalogues catalogues;
    answerPartDialog({L"30044 select 1065 \"Absperrventil F1\"", L"30044 select 2056 \"Absperrventil Form 1 PN16 DN 80\"",
                      L"30044 click IDOK"});
    type({L"0,0,0", L"Achse"});
    answerStartData(true, L"DN 80");
    // Pipe, the component turned into place, a pipe behind it, end.
    type({L"3000,0,0", L"SONDER", L"3000,1000,0", L"5000,0,0", L"Ende"});
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    EXPECT_EQ(countOf<nvkDbNetComponent>(drawing.db()), 1);
    EXPECT_EQ(countOf<nvkDbRohr>(drawing.db()), 2);
    int broken = 0;
    const std::vector<FreePort> free = freeOrBrokenPorts(drawing.db(), broken);
    EXPECT_EQ(broken, 0);
    ASSERT_EQ(free.size(), 2u) << "only the run's two ends stay open";
    const FreePort& far = free[0].at.x > free[1].at.x ? free[0] : free[1];
    EXPECT_NEAR(far.at.x, 5000.0, 1e-6);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "the selection came and took its answers";
}

TEST_F(RunTest, StepBackOverAPipeRemovesThePipeAndTheAdaptersOfItsJoining)
{
    type({L"0,0,0", L"Achse"});
    answerStartData(true, L"DN 80");
    answerPartDialog({L"27265 select 3028 \"DN 65\"", L"27260 click IDOK"});
    answerPartDialog({L"27260 click IDCANCEL"});
    // Pipe, then at the bend a pipe whose properties ask for DN 65, drawn; back over it.
    type({L"3000,0,0", L"ROHR", L"PROPERTIES", L"5000,0,0", L"Zurück"});
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(countOf<nvkDbRohr>(drawing.db()), 1);
    EXPECT_EQ(countOf<nvkDbUebergang>(drawing.db()), 0);
    int broken = 0;
    const std::vector<FreePort> free = freeOrBrokenPorts(drawing.db(), broken);
    EXPECT_EQ(broken, 0) << "the first pipe keeps no link to the parts taken back";
    EXPECT_EQ(free.size(), 2u);
}


TEST_F(RunTest, EveryAnswerAtTheTeePromptLeavesTheRunJoinedOrAsItWas)
{
    // Pipe east to 3000, a tee with a DN 50 branch at the bend prompt (its axis point: the pipe
    // gives way by half the tee), then each case's answers at the tee's and the next prompts.
    // A tee placed shortens the pipe to 2914; one not placed leaves it at 3000 and nothing of
    // the tee behind. A step back with nothing placed takes back the pipe before.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        int pipes;
        int tees;
        double pipeEnd;
        AcGeVector3d branch;  // where the branch points from the tee's centre
    };
    const AcGeVector3d none(0, 0, 0);
    const Case cases[] = {
        {"accepted", {L"3000,1000,0", L"Ende"}, 1, 1, 2914, AcGeVector3d::kYAxis},
        {"accepted, a pipe on", {L"3000,1000,0", L"5000,0,0", L"Ende"}, 2, 1, 2914, AcGeVector3d::kYAxis},
        {"cancelled", {L"*CANCEL*"}, 1, 0, 3000, none},
        {"ended", {L"Ende"}, 1, 0, 3000, none},
        {"back over the pipe", {L"Zurück", L"Ende"}, 0, 0, 0, none},
        {"a quarter turn each way", {L"RECHTS", L"LINKS", L"3000,1000,0", L"Ende"}, 1, 1, 2914, AcGeVector3d::kYAxis},
        {"a quarter turn", {L"RECHTS", L"3000,1000,0", L"Ende"}, 1, 1, 2914, AcGeVector3d::kZAxis},
        {"hold toggled", {L"CHANGE-WEICHHEIT", L"3000,1000,0", L"Ende"}, 1, 1, 2914, AcGeVector3d::kYAxis},
        {"accepted, then back", {L"3000,1000,0", L"Zurück", L"Ende"}, 1, 0, 3000, none},
        {"accepted, back and forward", {L"3000,1000,0", L"Zurück", L"REDO", L"Ende"}, 1, 1, 2914, AcGeVector3d::kYAxis},
        {"a bend chosen instead, cancelled", {L"BOGEN", L"*CANCEL*"}, 1, 0, 3000, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        type({L"0,0,0", L"Achse"});
        answerStartData(true, L"DN 80");
        answerPartDialog({L"27263 select 3030 \"DN 50\"", L"27260 click IDOK"});
        type({L"3000,0,0", L"TSTUECK"});
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        runPipeConstruct(nullptr, nvkTestStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbRohr>(db), c.pipes);
        EXPECT_EQ(countOf<nvkDbTStueck>(db), c.tees);
        int broken = 0;
        const std::vector<FreePort> free = freeOrBrokenPorts(db, broken);
        EXPECT_EQ(broken, 0);
        EXPECT_EQ(free.size(), c.pipes == 0 ? 0u : c.tees == 0 ? 2u : 3u) << "the pipe and the tee are joined";
        for (AcDbObjectId id : db->allObjectIds()) {
            if (id.isErased()) continue;
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            if (pipe.openStatus() == Acad::eOk && pipe->startPoint().isEqualTo(AcGePoint3d::kOrigin))
                EXPECT_NEAR(pipe->endPoint().x, c.pipeEnd, 1e-6);
            AcDbObjectPointer<nvkDbTStueck> tee(id, AcDb::kForRead);
            if (tee.openStatus() == Acad::eOk) {
                const AcGeVector3d branch = tee->getAnschluss(2)->getPosition() - AcGePoint3d(3000, 0, 0);
                EXPECT_TRUE(branch.normal().isEqualTo(c.branch, AcGeTol(1e-9, 1e-9)));
            }
        }
        // The pass is one undo step.
        if (c.pipes > 0) {
            EXPECT_TRUE(db->undoLastGroup());
            EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 0);
        }
    }
}



TEST_F(RunTest, EveryAnswerAtTheComponentPromptLeavesTheRunJoinedOrAsItWas)
{
    // The stop valve DN 80 chosen at the bend prompt after a pipe to 3000, then each case's
    // answers at the component's prompt and after it. Placed, the valve sits at the pipe's end;
    // not placed, nothing of it stays and the pipe keeps its end.
    SampleFittingCatalogues catalogues;
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        int pipes;
        int components;
    };
    const Case cases[] = {
        {"accepted", {L"3000,1000,0", L"Ende"}, 1, 1},
        {"cancelled", {L"*CANCEL*"}, 1, 0},
        {"ended", {L"Ende"}, 1, 0},
        {"back over the pipe", {L"Zurück", L"Ende"}, 0, 0},
        {"accepted, then back", {L"3000,1000,0", L"Zurück", L"Ende"}, 1, 0},
        {"accepted, back and forward", {L"3000,1000,0", L"Zurück", L"REDO", L"Ende"}, 1, 1},
        {"hold toggled", {L"CHANGE-WEICHHEIT", L"3000,1000,0", L"Ende"}, 1, 1},
        {"a bend chosen instead, cancelled", {L"BOGEN", L"*CANCEL*"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        answerPartDialog({L"30044 select 1065 \"Absperrventil F1\"",
                          L"30044 select 2056 \"Absperrventil Form 1 PN16 DN 80\"", L"30044 click IDOK"});
        type({L"0,0,0", L"Achse"});
        answerStartData(true, L"DN 80");
        type({L"3000,0,0", L"SONDER"});
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        runPipeConstruct(nullptr, nvkTestStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbRohr>(db), c.pipes);
        EXPECT_EQ(countOf<nvkDbNetComponent>(db), c.components);
        int broken = 0;
        EXPECT_EQ(freeOrBrokenPorts(db, broken).size(), c.pipes == 0 ? 0u : 2u) << "the pipe and the valve are joined";
        EXPECT_EQ(broken, 0);
        for (AcDbObjectId id : db->allObjectIds()) {
            if (id.isErased()) continue;
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            if (pipe.openStatus() == Acad::eOk) EXPECT_NEAR(pipe->endPoint().x, 3000.0, 1e-6);
        }
        if (c.pipes > 0) {
            EXPECT_TRUE(db->undoLastGroup());
            EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 0);
        }
    }
}

}  // namespace

TEST_F(RunTest, ATeeJoinedThroughAdaptersTakesThemAlongWhenItIsNotPlaced)
{
    // Pipe DN 80 east to 3000, then a tee of DN 50 at the bend prompt: the joining brings a
    // reducer before it. Placed, the tee and the reducer stay; ended, cancelled or taken back,
    // neither stays and the pipe's end is free again.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        int fittings;
    };
    const Case cases[] = {
        {"placed", {L"3000,1000,0", L"Ende"}, 1},
        {"cancelled", {L"*CANCEL*"}, 0},
        {"ended", {L"Ende"}, 0},
        {"placed, then back", {L"3000,1000,0", L"Zurück", L"Ende"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        type({L"0,0,0", L"Achse"});
        answerStartData(true, L"DN 80");
        answerPartDialog({L"27263 select 3028 \"DN 50\"", L"27263 select 3029 \"DN 50\"",
                          L"27263 select 3030 \"DN 50\"", L"27260 click IDOK"});
        type({L"3000,0,0", L"TSTUECK"});
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        runPipeConstruct(nullptr, nvkTestStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbRohr>(db), 1);
        EXPECT_EQ(countOf<nvkDbTStueck>(db), c.fittings);
        EXPECT_EQ(countOf<nvkDbUebergang>(db), c.fittings);
        int broken = 0;
        const std::vector<FreePort> free = freeOrBrokenPorts(db, broken);
        EXPECT_EQ(broken, 0);
        EXPECT_EQ(free.size(), c.fittings ? 3u : 2u) << "the pipe's start, and the tee's two or the pipe's end";
        // The pass is one undo step.
        EXPECT_TRUE(db->undoLastGroup());
        EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 0);
    }
}

TEST_F(RunTest, ATeeChosenAtTheCornerKeepsItsCentreThereWhenAReducerJoinsIt)
{
    // Pipe east to 3000, then a tee of DN 50 at the bend prompt: the tee stands with its
    // centre on the picked corner. Behind a DN 80 pipe the joining brings a reducer; the
    // reducer goes back against the tee's inlet and the pipe ends at the reducer, with the
    // module's own services, which move the pipe's end.
    struct Case {
        const char* name;
        const wchar_t* pipeSize;
        int reducers;
    };
    const Case cases[] = {
        {"same size, no reducer", L"DN 50", 0},
        {"through a reducer", L"DN 80", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearAnswers();
        const std::size_t messagesBefore = nvkMessageBoxes::records().size();
        type({L"0,0,0", L"Achse"});
        answerStartData(true, c.pipeSize);
        answerPartDialog({L"27263 select 3028 \"DN 50\"", L"27263 select 3029 \"DN 50\"",
                          L"27263 select 3030 \"DN 50\"", L"27260 click IDOK"});
        type({L"3000,0,0", L"TSTUECK", L"3000,1000,0", L"Ende"});
        runPipeConstruct(nullptr, nvkTubeplanStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        for (std::size_t m = messagesBefore; m < nvkMessageBoxes::records().size(); ++m)
            EXPECT_EQ(nvkMessageBoxes::records()[m].text.find(L"nicht genügend Platz"), std::wstring::npos);
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbUebergang>(db), c.reducers);
        int broken = 0;
        EXPECT_EQ(freeOrBrokenPorts(db, broken).size(), 3u) << "the pipe's start and the tee's two";
        EXPECT_EQ(broken, 0);
        int tees = 0;
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbObjectPointer<nvkDbTStueck> tee(id, AcDb::kForRead);
            if (id.isErased() || tee.openStatus() != Acad::eOk) continue;
            ++tees;
            EXPECT_TRUE(tee->axisPoint().isEqualTo(AcGePoint3d(3000, 0, 0), AcGeTol(1e-6, 1e-6)))
                << tee->axisPoint().x << ", " << tee->axisPoint().y << ", " << tee->axisPoint().z;
        }
        EXPECT_EQ(tees, 1);
        EXPECT_TRUE(db->undoLastGroup());
        EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 0);
    }
}

TEST_F(RunTest, AStepBackOverAHeightChangeTakesTheRiserAndItsBend)
{
    // A height change to 1000 at the bend prompt (after a pipe east to 3000) or at the pipe
    // prompt (at the start, or after a bend turning north): a bend turns up where the run is
    // level, and a riser stands on it. One step back takes both and gives the pipe before its
    // end at the corner again; the next one takes the part before.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> drawn;
        int backs;
        int pipes;
        int bends;
    };
    const Case cases[] = {
        {"bend prompt, kept", {L"3000,0,0", L"HEIGHT-MANU", L"1000"}, 0, 2, 1},
        {"bend prompt, one step back", {L"3000,0,0", L"HEIGHT-MANU", L"1000"}, 1, 1, 0},
        {"bend prompt, two steps back", {L"3000,0,0", L"HEIGHT-MANU", L"1000"}, 2, 0, 0},
        {"pipe prompt at the start, one step back", {L"HEIGHT-MANU", L"1000"}, 1, 0, 0},
        {"pipe prompt after a bend, one step back", {L"3000,0,0", L"3000,1000,0", L"HEIGHT-MANU", L"1000"}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        type({L"0,0,0", L"Achse"});
        answerStartData(true, L"DN 80");
        for (const wchar_t* answer : c.drawn) type({answer});
        for (int i = 0; i < c.backs; ++i) type({L"Zurück"});
        type({L"Ende"});
        runPipeConstruct(nullptr, nvkTubeplanStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbRohr>(db), c.pipes);
        EXPECT_EQ(countOf<nvkDbBogen>(db), c.bends);
        int broken = 0;
        EXPECT_EQ(freeOrBrokenPorts(db, broken).size(), c.pipes ? 2u : 0u);
        EXPECT_EQ(broken, 0);
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            if (c.backs == 0 || id.isErased() || pipe.openStatus() != Acad::eOk) continue;
            EXPECT_TRUE(pipe->endPoint().isEqualTo(AcGePoint3d(3000, 0, 0), AcGeTol(1e-6, 1e-6)) ||
                        pipe->endPoint().z == 0.0)
                << pipe->endPoint().x << ", " << pipe->endPoint().y << ", " << pipe->endPoint().z;
        }
        db->undoLastGroup();
        EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 0);
    }
}

TEST_F(RunTest, AStepBackOverAHoseTakesTheHoseWithTheHeightChangeDrawnFromIt)
{
    // A hose from the outlet of a DN 50 bend (at (76,76,0), facing +Y) to (76,1000,0). Its
    // female thread takes the welded bends through an adapter: a height change to 1000 from the
    // hose's step puts one before the turning bend. The riser is a straight pipe of the set's
    // steel table (never one with a hose row), welded onto the turning bend without an adapter.
    // One step back takes the hose's step whole and leaves the bend's outlet free; forward
    // again gives it back.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        int hoses;
        int pipes;
        int bends;  // the bend the hose starts at included
        int adapters;
    };
    const Case cases[] = {
        {"height change kept", {L"76,1000,0", L"HEIGHT-MANU", L"1000", L"Ende"}, 1, 1, 2, 1},
        {"height change, one step back", {L"76,1000,0", L"HEIGHT-MANU", L"1000", L"Zurück", L"Ende"}, 0, 0, 1, 0},
        {"height change, back and forward again",
         {L"76,1000,0", L"HEIGHT-MANU", L"1000", L"Zurück", L"REDO", L"Ende"},
         1,
         1,
         2,
         1},
        {"a plain hose, one step back at the bend after it", {L"76,1000,0", L"", L"Zurück", L"Ende"}, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        // The world's axes: a pass leaves the system at its last part.
        acedSetCurrentUCS(AcGeMatrix3d());
        nvkPipeConstructData* seed = hoseStepAfterABend();
        ASSERT_NE(seed, nullptr);
        for (const wchar_t* answer : c.answers) {
            if (*answer) HostInput::instance().push(answer);
            else HostInput::instance().pushEnter();
        }
        runPipeConstruct(seed, nvkTubeplanStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbFlexRohr>(db), c.hoses);
        EXPECT_EQ(countOf<nvkDbRohr>(db), c.pipes);
        EXPECT_EQ(countOf<nvkDbBogen>(db), c.bends);
        EXPECT_EQ(countOf<nvkDbUebergang>(db), c.adapters);
        int broken = 0;
        const std::vector<FreePort> free = freeOrBrokenPorts(db, broken);
        EXPECT_EQ(broken, 0);
        // The bend's inlet, and the riser's top or the bend's outlet.
        ASSERT_EQ(free.size(), 2u);
        const AcGePoint3d end = free[0].at.isEqualTo(AcGePoint3d(0, 0, 0)) ? free[1].at : free[0].at;
        if (c.pipes)
            EXPECT_NEAR(end.z, 1000.0, 1e-9);
        else
            EXPECT_TRUE(end.isEqualTo(AcGePoint3d(76, 76, 0), AcGeTol(1e-6, 1e-6)));
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbEntity* part = nullptr;
            if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForWrite) == Acad::eOk) {
                if (nvkDbConnectedObject::cast(part)) part->erase();
                part->close();
            }
        }
    }
}

TEST_F(RunTest, AHeightChangeAtTheBendPromptStandsTheRiserOnTheAdapterBehindTheBend)
{
    // After a welded DN 50 pipe the run's pipes are threaded: a height change to 1000 at the
    // bend prompt turns up with a welded bend, and the threaded riser stands on the adapter
    // its joining puts in at the bend's outlet, joined to it both ways (the bend step's end
    // used to join the riser to the bend past the adapter). A step back takes bend, adapter
    // and riser and leaves the pipe's end free.
    const std::wstring setName = nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L"");
    nvkPartsSet* found = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForRead);
    ASSERT_NE(found, nullptr);
    const AcDbObjectId setId = found->objectId();
    found->close();
    BuiltPartsSet set(setId);
    // The female thread of the set's hoses, which its welding adapter takes.
    const AcDbObjectId threaded = set.addPipeRow(L"TEST_GEWINDEROHR", 50, 60.3, 2);
    ASSERT_FALSE(threaded.isNull());
    AcDbObjectId threadedTable;
    {
        AcDbObjectPointer<nvkDbRohrDataDictRecord> row(threaded, AcDb::kForRead);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        threadedTable = row->ownerId();
    }
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        int pipes;
        int bends;
        int adapters;
    };
    const Case cases[] = {
        {"kept", {L"HEIGHT-MANU", L"1000", L"Ende"}, 2, 1, 1},
        {"one step back", {L"HEIGHT-MANU", L"1000", L"Zurück", L"Ende"}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        acedSetCurrentUCS(AcGeMatrix3d());
        set.setLastUsed(L"Rohre", threadedTable);
        const AcDbObjectId first = pipeAlongX();
        auto* seed = new nvkPipeConstructData();
        {
            AcDbObjectPointer<nvkDbRohr> pipe(first, AcDb::kForRead);
            seed->setBasicData(kItemBend, *pipe->getAnschluss(1), first, 1, true);
        }
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        runPipeConstruct(seed, nvkTubeplanStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbRohr>(db), c.pipes);
        EXPECT_EQ(countOf<nvkDbBogen>(db), c.bends);
        EXPECT_EQ(countOf<nvkDbUebergang>(db), c.adapters);
        int broken = 0;
        const std::vector<FreePort> free = freeOrBrokenPorts(db, broken);
        EXPECT_EQ(broken, 0);
        ASSERT_EQ(free.size(), 2u) << "the pipe's start and the riser's top, or the pipe's end";
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbObjectPointer<nvkDbRohr> riser(id, AcDb::kForRead);
            if (id.isErased() || riser.openStatus() != Acad::eOk || id == first) continue;
            EXPECT_NEAR(riser->endPoint().z, 1000.0, 1e-9);
            const AcDbObjectId below = riser->getAnschluss(0)->getConBauteilId();
            AcDbObjectPointer<nvkDbUebergang> adapter(below, AcDb::kForRead);
            EXPECT_EQ(adapter.openStatus(), Acad::eOk) << "the riser stands on the adapter";
        }
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbEntity* part = nullptr;
            if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForWrite) == Acad::eOk) {
                if (nvkDbConnectedObject::cast(part)) part->erase();
                part->close();
            }
        }
    }
}

TEST_F(RunTest, AWeldedBendHeldAtItsCornerBehindAThreadedPipeKeepsEveryLinkClosed)
{
    // A threaded DN 50 pipe east to 1000, then a welded bend held at its corner: the joining
    // puts a welding adapter before the bend, the room check moves the adapter back against
    // the bend's inlet, and the pipe's end has to follow it. The same at a height change from
    // the corner (its turning bend's corner has a test of its own). Every link's two ports meet.
    const std::wstring setName = nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L"");
    nvkPartsSet* found = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForRead);
    ASSERT_NE(found, nullptr);
    const AcDbObjectId setId = found->objectId();
    found->close();
    BuiltPartsSet set(setId);
    const AcDbObjectId threaded = set.addPipeRow(L"TEST_GEWINDEROHR", 50, 60.3, 2);
    ASSERT_FALSE(threaded.isNull());
    AcDbObjectId threadedTable;
    {
        AcDbObjectPointer<nvkDbRohrDataDictRecord> row(threaded, AcDb::kForRead);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        threadedTable = row->ownerId();
    }
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        int pipes;
        bool atTheCorner;
        double pipeEnd;
        bool noRoom;
        int bends = 1;
    };
    // A pipe shorter than the adapter's travel cannot give way: the step is refused with the
    // "no room" message and the bend goes back against the adapter where the joining put it.
    const Case cases[] = {
        {"plain bend", {L"1000,1000,0", L"Ende"}, 1, true, 1000.0, false},
        {"height change at the corner", {L"HEIGHT-MANU", L"1000", L"Ende"}, 2, false, 1000.0, false},
        {"too short a pipe to give way", {L"100,1000,0", L"Ende"}, 1, false, 100.0, true},
        {"height change, too short a pipe to give way", {L"HEIGHT-MANU", L"1000", L"Ende"}, 2, false, 100.0, true},
        // A step back takes bend and adapter and gives the pipe its end at the corner again.
        {"placed, then back", {L"1000,1000,0", L"Zurück", L"Ende"}, 1, false, 1000.0, false, 0},
        // REDO at the bend prompt brings the bend back with its own adapter; the prompt's adapter goes.
        {"placed, back and redone", {L"1000,1000,0", L"Zurück", L"REDO", L"Ende"}, 1, true, 1000.0, false},
        // With nothing to redo the pass ends at the adapter (no part is chosen after one): the
        // adapter goes with the step, as at "Ende".
        {"nothing to redo", {L"REDO"}, 1, false, 1000.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearAnswers();
        const std::size_t messagesBefore = nvkMessageBoxes::records().size();
        acedSetCurrentUCS(AcGeMatrix3d());
        set.setLastUsed(L"Rohre", threadedTable);
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSystemDruckAt(0, 16.0);
        pipe->setDimensions(threaded);
        pipe->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(c.pipeEnd, 0, 0), AcGeVector3d::kZAxis);
        const AcDbObjectId first = nvkAppendToModelSpace(pipe);
        auto* seed = new nvkPipeConstructData();
        {
            AcDbObjectPointer<nvkDbRohr> open(first, AcDb::kForRead);
            seed->setBasicData(kItemBend, *open->getAnschluss(1), first, 1, true);
        }
        for (const wchar_t* answer : c.answers) HostInput::instance().push(answer);
        runPipeConstruct(seed, nvkTubeplanStepServices());
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        bool noRoom = false;
        for (std::size_t m = messagesBefore; m < nvkMessageBoxes::records().size(); ++m)
            noRoom = noRoom || nvkMessageBoxes::records()[m].text.find(L"nicht genügend Platz") != std::wstring::npos;
        EXPECT_EQ(noRoom, c.noRoom);
        AcDbDatabase* db = drawing.db();
        EXPECT_EQ(countOf<nvkDbRohr>(db), c.pipes);
        EXPECT_EQ(countOf<nvkDbBogen>(db), c.bends);
        EXPECT_EQ(countOf<nvkDbUebergang>(db) >= 1, c.bends == 1);
        if (c.bends == 0) {
            AcDbObjectPointer<nvkDbRohr> back(first, AcDb::kForRead);
            ASSERT_EQ(back.openStatus(), Acad::eOk);
            EXPECT_NEAR(back->endPoint().x, 1000.0, 1e-6);
        }
        int broken = 0;
        const std::vector<FreePort> free = freeOrBrokenPorts(db, broken);
        EXPECT_EQ(broken, 0) << "every link's two ports meet";
        EXPECT_EQ(free.size(), 2u) << "the pipe's start and the run's last free port";
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
            if (id.isErased() || bend.openStatus() != Acad::eOk || !c.atTheCorner) continue;
            EXPECT_TRUE(bend->axisPoint().isEqualTo(AcGePoint3d(1000, 0, 0), AcGeTol(1e-6, 1e-6)))
                << bend->axisPoint().x << ", " << bend->axisPoint().y << ", " << bend->axisPoint().z;
        }
        // The pass is one undo step: the pipe drawn before it is back as it was.
        EXPECT_TRUE(db->undoLastGroup());
        EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 1);
        {
            AcDbObjectPointer<nvkDbRohr> before(first, AcDb::kForRead);
            ASSERT_EQ(before.openStatus(), Acad::eOk);
            EXPECT_NEAR(before->endPoint().x, c.pipeEnd, 1e-6);
            EXPECT_FALSE(before->getAnschluss(1)->isConnected());
        }
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbEntity* part = nullptr;
            if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForWrite) == Acad::eOk) {
                if (nvkDbConnectedObject::cast(part)) part->erase();
                part->close();
            }
        }
    }
}

TEST_F(RunTest, AHeightChangeAtACornerHeldBendTurnsAtThePickedCorner)
{
    // A DN 50 pipe east to 1000, a welded bend held at its corner there, and a height change
    // to 1000 at its prompt. Behind a threaded pipe the joining puts a welding adapter before
    // the bend: the turning bend still turns at the picked corner (1000,0,0), the adapter
    // gives way to its inlet and the pipe's end follows, and the riser stands straight above
    // the corner. Behind a welded pipe the bend joins the pipe directly. The slope changes
    // none of it. A step back gives the pipe its end at the corner again, free; REDO gives the
    // height change back.
    const std::wstring setName = nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L"");
    nvkPartsSet* found = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForRead);
    ASSERT_NE(found, nullptr);
    const AcDbObjectId setId = found->objectId();
    found->close();
    BuiltPartsSet set(setId);
    const AcDbObjectId threaded = set.addPipeRow(L"TEST_GEWINDEROHR", 50, 60.3, 2);
    ASSERT_FALSE(threaded.isNull());
    auto tableOf = [](AcDbObjectId row) {
        AcDbObjectPointer<nvkDbRohrDataDictRecord> open(row, AcDb::kForRead);
        return open.openStatus() == Acad::eOk ? open->ownerId() : AcDbObjectId();
    };
    const AcDbObjectId threadedTable = tableOf(threaded);
    const AcDbObjectId weldedTable = tableOf(row50);
    ASSERT_FALSE(threadedTable.isNull());
    ASSERT_FALSE(weldedTable.isNull());
    struct Case {
        const char* name;
        bool threadedPipe;
        bool slope;
        bool back;
        bool redone = false;  // stepped back and redone
        double height = 1000.0;
        // The hold switched to the bend's inlet first: the step still holds the picked
        // corner, and the turn is placed by it.
        bool heldAtInlet = false;
    };
    const Case cases[] = {
        {"threaded", true, false, false},
        {"threaded, slope on", true, true, false},
        {"threaded, then back", true, false, true},
        {"welded", false, false, false},
        {"welded, slope on", false, true, false},
        {"welded, then back", false, false, true},
        // A step back, then REDO at the bend prompt: the prompt's own adapter goes, the redone
        // step brings back its bend, adapters and riser as they were.
        {"threaded, back and redone", true, false, false, true},
        {"welded, back and redone", false, false, false, true},
        {"threaded, down", true, false, false, false, -1000.0},
        {"threaded, held at the inlet", true, false, false, false, 1000.0, true},
        {"welded, held at the inlet", false, false, false, false, 1000.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearAnswers();
        const std::size_t messagesBefore = nvkMessageBoxes::records().size();
        acedSetCurrentUCS(AcGeMatrix3d());
        nvkJigSetSetting(L"3DT_GEFAELLE_AKTIV", c.slope ? 1 : 0);
        nvkJigSetSetting(L"3DT_GEFAELLE_WINKEL", c.slope ? std::numbers::pi / 180.0 : 0.0);
        nvkJigSetSetting(L"3DT_GEFAELLE_RICHTUNG", 1);
        set.setLastUsed(L"Rohre", c.threadedPipe ? threadedTable : weldedTable);
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSystemDruckAt(0, 16.0);
        pipe->setDimensions(c.threadedPipe ? threaded : row50);
        pipe->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
        const AcDbObjectId first = nvkAppendToModelSpace(pipe);
        auto* seed = new nvkPipeConstructData();
        {
            AcDbObjectPointer<nvkDbRohr> open(first, AcDb::kForRead);
            seed->setBasicData(kItemBend, *open->getAnschluss(1), first, 1, true);
        }
        if (c.heldAtInlet) HostInput::instance().push(L"CHANGE-WEICHHEIT");
        HostInput::instance().push(L"HEIGHT-MANU");
        HostInput::instance().push(std::to_wstring(c.height));
        if (c.back || c.redone) HostInput::instance().push(L"Zurück");
        if (c.redone) HostInput::instance().push(L"REDO");
        HostInput::instance().push(L"Ende");
        runPipeConstruct(seed, nvkTubeplanStepServices());
        nvkJigSetSetting(L"3DT_GEFAELLE_AKTIV", 0);
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        bool noRoom = false;
        for (std::size_t m = messagesBefore; m < nvkMessageBoxes::records().size(); ++m)
            noRoom = noRoom || nvkMessageBoxes::records()[m].text.find(L"nicht genügend Platz") != std::wstring::npos;
        EXPECT_FALSE(noRoom);
        AcDbDatabase* db = drawing.db();
        int broken = 0;
        const std::vector<FreePort> free = freeOrBrokenPorts(db, broken);
        EXPECT_EQ(broken, 0) << "every link's two ports meet";
        EXPECT_EQ(free.size(), 2u) << "the pipe's start and the riser's top, or the pipe's end";
        if (c.back) {
            EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 1);
            AcDbObjectPointer<nvkDbRohr> before(first, AcDb::kForRead);
            ASSERT_EQ(before.openStatus(), Acad::eOk);
            EXPECT_TRUE(before->endPoint().isEqualTo(AcGePoint3d(1000, 0, 0), AcGeTol(1e-6, 1e-6)));
            EXPECT_FALSE(before->getAnschluss(1)->isConnected());
        } else {
            EXPECT_EQ(countOf<nvkDbBogen>(db), 1);
            // The riser's own thread takes an adapter at the bend's outlet too.
            EXPECT_EQ(countOf<nvkDbUebergang>(db), c.threadedPipe ? 2 : 0);
            // The pipe's end, through the adapter when there is one, reaches the bend's inlet.
            AcDbObjectId next;
            {
                AcDbObjectPointer<nvkDbRohr> run(first, AcDb::kForRead);
                ASSERT_EQ(run.openStatus(), Acad::eOk);
                next = run->getAnschluss(1)->getConBauteilId();
            }
            if (c.threadedPipe) {
                AcDbObjectPointer<nvkDbUebergang> adapter(next, AcDb::kForRead);
                ASSERT_EQ(adapter.openStatus(), Acad::eOk) << "an adapter follows the threaded pipe";
                for (int k = 0; k < adapter->anschlussAnzahl(false); ++k) {
                    const NvkAnschluss* port = adapter->getAnschluss(k);
                    if (port->isConnected() && port->getConBauteilId() != first) next = port->getConBauteilId();
                }
            }
            AcDbObjectPointer<nvkDbBogen> bend(next, AcDb::kForRead);
            ASSERT_EQ(bend.openStatus(), Acad::eOk) << "the bend comes next";
            const AcGePoint3d corner = bend->axisPoint();
            EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(1000, 0, 0), AcGeTol(1e-6, 1e-6)))
                << corner.x << ", " << corner.y << ", " << corner.z;
            int risers = 0;
            for (AcDbObjectId id : db->allObjectIds()) {
                AcDbObjectPointer<nvkDbRohr> riser(id, AcDb::kForRead);
                if (id.isErased() || riser.openStatus() != Acad::eOk || id == first) continue;
                ++risers;
                EXPECT_TRUE(riser->endPoint().isEqualTo(AcGePoint3d(corner.x, corner.y, c.height), AcGeTol(1e-6, 1e-6)))
                    << riser->endPoint().x << ", " << riser->endPoint().y << ", " << riser->endPoint().z;
                EXPECT_NEAR(riser->startPoint().x, corner.x, 1e-6);
                EXPECT_NEAR(riser->startPoint().y, corner.y, 1e-6);
            }
            EXPECT_EQ(risers, 1);
        }
        // The pass is one undo step: the pipe drawn before it is back as it was.
        EXPECT_TRUE(db->undoLastGroup());
        EXPECT_EQ(countOf<nvkDbConnectedObject>(db), 1);
        {
            AcDbObjectPointer<nvkDbRohr> before(first, AcDb::kForRead);
            ASSERT_EQ(before.openStatus(), Acad::eOk);
            EXPECT_TRUE(before->endPoint().isEqualTo(AcGePoint3d(1000, 0, 0), AcGeTol(1e-6, 1e-6)));
            EXPECT_FALSE(before->getAnschluss(1)->isConnected());
        }
        for (AcDbObjectId id : db->allObjectIds()) {
            AcDbEntity* part = nullptr;
            if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForWrite) == Acad::eOk) {
                if (nvkDbConnectedObject::cast(part)) part->erase();
                part->close();
            }
        }
    }
}

namespace {

// The tables around a pipe row: its own (straight) table, the parts set holding it and the set's
// hose table.
struct PipeTables {
    AcDbObjectId straight, set, hoses;
};

void pipeTablesOf(const AcDbObjectId& pipeRow, PipeTables& tables)
{
    AcDbObject* row = nullptr;
    ASSERT_EQ(acdbOpenObject(row, pipeRow, AcDb::kForRead), Acad::eOk);
    tables.straight = row->ownerId();
    row->close();
    nvkPartsDataDict* pipesTable = nullptr;
    ASSERT_EQ(acdbOpenObject(pipesTable, tables.straight, AcDb::kForRead), Acad::eOk);
    tables.set = pipesTable->ownerId();
    pipesTable->close();
    nvkPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, tables.set, AcDb::kForRead), Acad::eOk);
    tables.hoses = set->getDataDictId(L"RWB_SCHLAUCH");
    set->close();
    ASSERT_FALSE(tables.hoses.isNull());
}

// How many straight pipe objects of the drawing take their row from the hose table, and how many
// from the straight table.
std::pair<int, int> straightPipesByTable(AcDbDatabase* db, const PipeTables& tables)
{
    int fromHoses = 0, fromStraight = 0;
    for (AcDbObjectId id : db->allObjectIds()) {
        nvkDbRohr* pipe = nullptr;
        if (id.isErased() || acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbObject* row = nullptr;
        AcDbObjectId table;
        if (acdbOpenObject(row, pipe->getPartRecId(), AcDb::kForRead) == Acad::eOk) {
            table = row->ownerId();
            row->close();
        }
        pipe->close();
        fromHoses += table == tables.hoses ? 1 : 0;
        fromStraight += table == tables.straight ? 1 : 0;
    }
    return {fromHoses, fromStraight};
}

}  // namespace

TEST_F(RunTest, AHoseTableChosenInTheNextPartMenuDrawsAHose)
{
    // Steel pipes of a fixed piece length end their step at the next-part menu, which offers
    // the set's hose table beside the pipe table. Chosen there, it used to give a straight
    // pipe object with a hose row.
    nvkDbRohrDataDictRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, row50, AcDb::kForWrite), Acad::eOk);
    const double before = record->zusatzwert2;
    record->zusatzwert2 = 1000.0;
    record->close();
    PipeTables tables;
    pipeTablesOf(row50, tables);
    if (HasFatalFailure()) return;
    type({L"0,0,0", L"Achse"});
    answerStartData(true, L"DN 50");
    type({L"2000,0,0", L"ROHR-1", L"3000,0,0", L"3000,1000,0", L"Ende"});
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    AcDbDatabase* db = drawing.db();
    EXPECT_EQ(countOf<nvkDbFlexRohr>(db), 1);
    const auto [hoseRowsOnPipes, steelPipes] = straightPipesByTable(db, tables);
    EXPECT_EQ(hoseRowsOnPipes, 0) << "no straight pipe is drawn from the hose table";
    EXPECT_EQ(steelPipes, 2) << "the two pieces of the steel pipe";
    int broken = 0;
    freeOrBrokenPorts(db, broken);
    EXPECT_EQ(broken, 0);
    ASSERT_EQ(acdbOpenObject(record, row50, AcDb::kForWrite), Acad::eOk);
    record->zusatzwert2 = before;
    record->close();
}

TEST_F(RunTest, AStraightPipeChosenAfterAHoseIsDrawnFromAStraightTable)
{
    // A hose chosen in the next-part menu makes the hose table the group's last-used one. Asked
    // for a straight pipe at the hose's prompt, the run used to give a straight pipe object with
    // a hose row. Now the straight pipe takes the group's straight table, which stays the
    // last-used one, and with no straight table the keyword is refused and the hose kept.
    nvkDbRohrDataDictRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, row50, AcDb::kForWrite), Acad::eOk);
    const double before = record->zusatzwert2;
    record->zusatzwert2 = 1000.0;
    record->close();
    PipeTables tables;
    pipeTablesOf(row50, tables);
    if (HasFatalFailure()) return;
    type({L"0,0,0", L"Achse"});
    answerStartData(true, L"DN 50");
    type({L"2000,0,0", L"ROHR-1", L"3000,0,0", L"3000,1000,0", L"ROHR", L"3000,2000,0", L"Ende"});
    runPipeConstruct(nullptr, nvkTestStepServices());
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    AcDbDatabase* db = drawing.db();
    EXPECT_EQ(countOf<nvkDbFlexRohr>(db), 1);
    const auto [hoseRowsOnPipes, steelPipes] = straightPipesByTable(db, tables);
    EXPECT_EQ(hoseRowsOnPipes, 0) << "no straight pipe is drawn from the hose table";
    EXPECT_EQ(steelPipes, 3) << "the two pieces of the first steel pipe and the one after the hose";
    {
        nvkPartsSet* set = nullptr;
        ASSERT_EQ(acdbOpenObject(set, tables.set, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(set->getLruDictFor(L"Rohre"), tables.straight) << "the run goes on with straight pipes";
        set->close();
    }
    int broken = 0;
    freeOrBrokenPorts(db, broken);
    EXPECT_EQ(broken, 0);
    ASSERT_EQ(acdbOpenObject(record, row50, AcDb::kForWrite), Acad::eOk);
    record->zusatzwert2 = before;
    record->close();
}

TEST_F(RunTest, AStraightPipeAskedForAtAHoseWithHoseTablesOnlyIsRefused)
{
    // A group of hose tables only has no straight pipe to offer: the keyword at the hose's prompt
    // is refused with a message, the hose stays and no straight pipe with a hose row is drawn.
    nvkPipeConstructData* seed = hoseStepAfterABend();
    ASSERT_NE(seed, nullptr);
    AcDbObjectId steel;
    {
        AcDbObject* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, row50, AcDb::kForRead), Acad::eOk);
        steel = row->ownerId();
        row->close();
    }
    std::wstring subType;
    {
        AcDbObjectPointer<nvkPartsDataDict> table(steel, AcDb::kForWrite);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        subType = table->subTypeString();
        table->setSubTypeString(L"Flexrohre rawData V1");
    }
    nvkMessageBoxes::clearRecords();
    type({L"76,1000,0", L"ROHR", L"Ende"});
    runPipeConstruct(seed, nvkTubeplanStepServices());
    EXPECT_EQ(HostInput::instance().queued(), 0u) << "the run goes on at the hose: its end is asked for";
    AcDbDatabase* db = drawing.db();
    EXPECT_EQ(countOf<nvkDbRohr>(db), 0);
    EXPECT_EQ(countOf<nvkDbFlexRohr>(db), 1);
    bool told = false;
    for (const auto& record : nvkMessageBoxes::records())
        told = told || record.text.find(L"keine Tabelle gerader Rohre") != std::wstring::npos;
    EXPECT_TRUE(told);
    AcDbObjectPointer<nvkPartsDataDict> table(steel, AcDb::kForWrite);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    table->setSubTypeString(subType);
}
