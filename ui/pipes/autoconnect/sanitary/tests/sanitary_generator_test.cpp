// "GenPipesTw" end to end on small drawings, answers queued: tees on the nearest pipes, pieces
// between them, branches up to the fixture connections, every new port joined.
#include "autoconnect_fixture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "AcDbObjectPointer.h"
#include "CDlgSanitaerAnbinden.h"
#include "CDlgHeizungAnbinden.h"
#include "DialogAutomation.h"
#include "DlgFlexrohrAuswahl.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "generator_test_support.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkFrameworkManager.h"

namespace {

class SanitaryGeneratorTest : public GeneratorTest {};

TEST_F(SanitaryGeneratorTest, HotAndColdConnectedWithoutAQuestion)
{
    const AcDbObjectId hot = addCopperPipe(20, {0, 100, 300}, {3000, 100, 300}, L"EG_A1_S_01_ROHRE_TWW");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId fixture = addFixture({1000, 600, 800}, {{L"WW", L""}, {L"KW", L""}});
    select({hot, cold, fixture});
    queueDialog(L"30047 click IDOK");
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_EQ(HostInput::instance().queued(), 0u) << "no question asked";
    EXPECT_FALSE(isLive(hot)) << "a selected pipe with a tee is replaced by its pieces";
    EXPECT_FALSE(isLive(cold));
    // The pipes' free starts stay free; the stretches after their tees go (nothing beyond a free end).
    expectEverythingJoined({{1010, 600, 800}, {1020, 600, 800}, {0, 100, 300}, {0, 0, 0}});
    EXPECT_EQ(countPipesOnAxis({1010, 100, 300}, {3000, 100, 300}), 0);
    EXPECT_TRUE(reaches({1010, 600, 800}));
    EXPECT_TRUE(reaches({1020, 600, 800}));
}

TEST_F(SanitaryGeneratorTest, ChoosingAmongTwoHotConnections)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> answers;
        int connectedHot;  // index of the connected candidate, -1 none
    } cases[] = {
        {"Nicht, Nicht leaves hot water unconnected", {L"Nicht", L"Nicht"}, -1},
        {"Enter takes the first", {L""}, 0},
        {"Nicht, then Anbinden takes the second", {L"Nicht", L"Anbinden"}, 1},
        {"a point on the second asks the first again", {L"Nicht", L"5,5,0", L"Anbinden"}, 0},
        {"cancel goes on with cold water", {L"*Cancel*"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId hot = addCopperPipe(20, {0, 100, 300}, {3000, 100, 300}, L"EG_A1_S_01_ROHRE_TWW");
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId fixture = addFixture({1000, 600, 800}, {{L"WW", L""}, {L"WW", L""}, {L"KW", L""}});
        select({hot, cold, fixture});
        queueDialog(L"30047 click IDOK");
        for (const std::wstring& answer : c.answers) HostInput::instance().push(answer);
        engine.genPipesTw();
        EXPECT_EQ(HostInput::instance().queued(), 0u);
        EXPECT_EQ(reaches({1010, 600, 800}), c.connectedHot == 0);
        EXPECT_EQ(reaches({1020, 600, 800}), c.connectedHot == 1);
        EXPECT_TRUE(reaches({1030, 600, 800})) << "cold water is connected in every case";
        EXPECT_EQ(isLive(hot), c.connectedHot < 0) << "a pipe without a tee stays";
        expectEverythingJoined({{1010, 600, 800}, {1020, 600, 800}, {1030, 600, 800}, {0, 100, 300}, {0, 0, 0}});
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, FailuresAreReportedOnceWithTheirCount)
{
    struct Case {
        const char* name;
        int aboveThePipe;  // fixtures whose cold connection lies straight above the pipe
        int beside;
    } cases[] = {{"three failures", 3, 0}, {"none", 0, 2}, {"one of two", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {6000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        AcDbObjectIdArray picked;
        picked.append(cold);
        double x = 500;
        for (int i = 0; i < c.aboveThePipe; ++i, x += 1000) picked.append(addFixture({x - 10, 0, 900}, {{L"KW", L""}}));
        std::vector<AcGePoint3d> connections = {{0, 0, 0}};
        for (int i = 0; i < c.beside; ++i, x += 1000) {
            picked.append(addFixture({x - 10, 700, 900}, {{L"KW", L""}}));
            connections.push_back({x, 700, 900});
        }
        select(picked);
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, static_cast<unsigned>(c.aboveThePipe));
        const auto boxes = nvkMessageBoxes::records();
        if (c.aboveThePipe == 0) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(L"in " + std::to_wstring(c.aboveThePipe) + L" F"), std::wstring::npos)
                << std::string(boxes[0].text.begin(), boxes[0].text.end());
            EXPECT_EQ(boxes[0].icon, L"warning");
        }
        EXPECT_EQ(isLive(cold), c.beside == 0) << "a pipe whose tees all failed is not erased";
        expectEverythingJoined(connections);
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, TeesOnAPipeJoinedAtBothEndsGiveThreePieces)
{
    const AcDbObjectId left = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId right = addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(left, 1, cold, 0);
    join(cold, 1, right, 0);
    const AcDbObjectId a = addFixture({990, 800, 700}, {{L"KW", L""}});
    const AcDbObjectId b = addFixture({2990, 800, 700}, {{L"KW", L""}});
    select({cold, a, b});
    queueDialog(L"30047 click IDOK");
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_FALSE(isLive(cold));
    EXPECT_EQ(countMade<nvkDbTStueck>(), 2);
    // Start to first tee, between the tees, second tee to end; plus a run and a riser per branch.
    EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {4000, 0, 0}), 3);
    EXPECT_TRUE(reaches({1000, 800, 700}));
    EXPECT_TRUE(reaches({3000, 800, 700}));
    expectEverythingJoined({{1000, 800, 700}, {3000, 800, 700}});
    EXPECT_TRUE(portJoined(left, 1)) << "the neighbours are joined to the pieces";
    EXPECT_TRUE(portJoined(right, 0));
}

TEST_F(SanitaryGeneratorTest, CancelledDialogOrSelectionChangesNothing)
{
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId fixture = addFixture({1000, 600, 800}, {{L"KW", L""}});
    select({cold, fixture});
    queueDialog(L"30047 click IDCANCEL");
    engine.genPipesTw();
    EXPECT_TRUE(engine.madeIds.isEmpty());
    EXPECT_TRUE(isLive(cold));
    HostInput::instance().push(L"*Cancel*");
    engine.genPipesTw();
    EXPECT_TRUE(engine.madeIds.isEmpty());
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

TEST_F(SanitaryGeneratorTest, TeeAtTheFootOfTheConnection)
{
    struct Case {
        const char* name;
        AcGePoint3d connection;
        bool endConnected;     // the pipe's second end is joined to another pipe
        bool bypassBelow;
        bool teeExpected;
        AcGePoint3d axis;      // the tee's axis point
        double branchZ;        // z of the tee's branch direction
        unsigned failures;
    } cases[] = {
        {"beside the middle of a free pipe", {1500, 600, 800}, false, false, true, {1500, 0, 0}, 0.0, 0},
        {"beyond a free end, on the prolonged axis", {3600, 600, 800}, false, false, true, {3600, 0, 0}, 0.0, 0},
        {"beyond a connected end: nothing, counted", {3600, 600, 800}, true, false, false, {}, 0.0, 1},
        {"straight above the pipe: counted", {1500, 0, 800}, false, false, false, {}, 0.0, 1},
        {"a crossing pipe turns the branch up", {1200, 600, 800}, false, false, true, {1200, 0, 0}, 0.7071, 0},
        {"and down with bypass below", {1200, 600, 800}, false, true, true, {1200, 0, 0}, -0.7071, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        engine.initCodeTables();
        engine.tol.setEqualPoint(0.1);
        engine.bypassBelow = c.bypassBelow;
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        if (c.endConnected) join(cold, 1, addCopperPipe(20, {3000, 0, 0}, {3000, 1000, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
        // A hot-water pipe across the branch of x = 1200.
        addCopperPipe(20, {1100, 300, 0}, {1300, 300, 0}, L"EG_A1_S_01_ROHRE_TWW");
        engine.selectedIds.append(cold);
        engine.analyseSelection();
        engine.currentType = PipeConnTypes::kColdWater;
        engine.connPoint = c.connection;
        engine.placeSanitaryTee();
        EXPECT_EQ(engine.failureCount, c.failures);
        ASSERT_EQ(engine.newTeeIds.length(), c.teeExpected ? 1 : 0);
        EXPECT_EQ(engine.madeIds.length(), c.teeExpected ? 1 : 0) << "nothing else goes into the drawing";
        if (!c.teeExpected) {
            eraseAll();
            continue;
        }
        AcDbObjectPointer<nvkDbTStueck> tee(engine.newTeeIds.first(), AcDb::kForRead);
        ASSERT_EQ(tee.openStatus(), Acad::eOk);
        EXPECT_TRUE(tee->axisPoint().isEqualTo(c.axis, AcGeTol())) << tee->axisPoint().x;
        EXPECT_NEAR(tee->getAnschluss(2)->getNormal().z, c.branchZ, 1e-3);
        EXPECT_TRUE(engine.teeTargets[engine.newTeeIds.first()].isEqualTo(c.connection));
        tee->close();
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, ComponentPortsFromDn30)
{
    struct Case {
        const char* name;
        double dn;
        std::wstring usage;
        bool connected;
    } cases[] = {
        {"hot water DN 25 is skipped", 25, L"Trinkwasser_TWW", false},
        {"hot water DN 32 is connected", 32, L"Trinkwasser_TWW", true},
        {"waste water makes nothing", 50, L"Abwasser_SW", false},
        {"an unknown medium is skipped", 32, L"Trinkwasser_XYZ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId hot = addCopperPipe(32, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWW");
        const AcDbObjectId component = addComponent({{{1500, 600, 800}, -AcGeVector3d::kZAxis, c.dn, c.usage, L""}});
        select({hot, component});
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 0u);
        EXPECT_EQ(engine.newTeeIds.length(), c.connected ? 1 : 0);
        EXPECT_EQ(isLive(hot), !c.connected);
        if (c.connected) EXPECT_TRUE(portJoined(component, 0)) << "the riser is joined to the port";
        expectEverythingJoined({{0, 0, 0}});
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, AFixtureComponentErasedBeforeItsBranchCountsAsFailed)
{
    // The engine keeps the port as the component's id and number: a component gone meanwhile
    // (erased while the hose-set dialog was open) is no stale port but a failed connection.
    const AcDbObjectId hot = addCopperPipe(32, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWW");
    const AcDbObjectId component =
        addComponent({{{1500, 600, 800}, -AcGeVector3d::kZAxis, 32, L"Trinkwasser_TWW", L""}});
    engine.initCodeTables();
    engine.tol.setEqualPoint(0.1);
    engine.prefDn = 15;
    engine.selectedIds.append(hot);
    engine.analyseSelection();
    engine.currentType = PipeConnTypes::kHotWater;
    engine.connPoint = AcGePoint3d(1500, 600, 800);
    engine.currentPort = nvkPortRef{component, 0};
    engine.placeSanitaryTee();
    ASSERT_EQ(engine.newTeeIds.length(), 1);
    {
        AcDbObjectPointer<AcDbEntity> gone(component, AcDb::kForWrite);
        ASSERT_EQ(gone.openStatus(), Acad::eOk);
        gone->erase();
    }
    engine.routeTeeGroups();
    EXPECT_EQ(engine.failureCount, 1u);
    EXPECT_FALSE(isLive(engine.newTeeIds.first())) << "its tee goes";
    EXPECT_TRUE(engine.replacedPipes.empty()) << "the pipe is not cut for it";
}

TEST_F(SanitaryGeneratorTest, TwoLoopThroughDiscsOnAPipeWithAFreeEndAreWarnedAndErased)
{
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId a = addFixture({990, 600, 800}, {{L"KW", L""}});
    const AcDbObjectId b = addFixture({1990, 600, 800}, {{L"KW", L""}});
    select({cold, a, b});
    // Wall discs, looped through, for cold water only.
    for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1",
                                  L"30047 select 24049 \"Kaltwasser\"", L"30047 click IDOK"})
        queueDialog(action);
    engine.genPipesTw();
    EXPECT_TRUE(engine.loopThroughCold);
    EXPECT_FALSE(engine.loopThroughHot);
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
        EXPECT_NE(box.text.find(L"mindestens drei Bauteile"), std::wstring::npos);
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_TRUE(engine.newTeeIds.isEmpty());
    for (const AcDbObjectId& id : engine.madeIds) EXPECT_FALSE(isLive(id)) << "the discs are erased";
    EXPECT_TRUE(isLive(cold));
}

TEST_F(SanitaryGeneratorTest, ThreeLoopThroughDiscsTheOneAtTheFreeEndBecomesASingleDisc)
{
    const AcDbObjectId feed = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(feed, 1, cold, 0);
    AcDbObjectIdArray picked;
    picked.append(cold);
    std::vector<AcGePoint3d> connections = {{-1000, 0, 0}};
    for (double x : {1000.0, 2000.0, 3000.0}) {
        picked.append(addFixture({x - 10, 600, 800}, {{L"KW", L""}}));
        connections.push_back({x, 600, 800});
    }
    select(picked);
    for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1", L"30047 click IDOK"})
        queueDialog(action);
    engine.genPipesTw();
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_EQ(engine.failureCount, 0u);
    int singles = 0, doubles = 0;
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbNetComponent> disc(id, AcDb::kForRead);
        if (disc.openStatus() != Acad::eOk || disc->isErased()) continue;
        ++(disc->anschlussAnzahl(false) >= 3 ? doubles : singles);
    }
    EXPECT_EQ(doubles, 2);
    EXPECT_EQ(singles, 1);
    EXPECT_FALSE(isLive(cold));
    EXPECT_TRUE(portJoined(feed, 1));
    expectEverythingJoined(connections);
}

TEST_F(SanitaryGeneratorTest, WallDiscsTargetTheirSecondPortOrWaitForLoopThrough)
{
    struct Case {
        const char* name;
        Adesk::Int32 type;
        bool loopCold;
        bool tee;        // a tee (else the disc is set aside for loop-through)
    } cases[] = {
        {"hot water, loop-through for cold only: disc and tee", PipeConnTypes::kHotWater, true, true},
        {"cold water, loop-through for cold: disc only", PipeConnTypes::kColdWater, true, false},
        {"cold water without loop-through: disc and tee", PipeConnTypes::kColdWater, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        engine.initCodeTables();
        engine.tol.setEqualPoint(0.1);
        engine.prefDn = 15;
        engine.useWallDiscs = true;
        engine.loopThroughCold = c.loopCold;
        const wchar_t* layer = c.type == PipeConnTypes::kHotWater ? L"EG_A1_S_01_ROHRE_TWW" : L"EG_A1_S_01_ROHRE_TWK";
        engine.selectedIds.append(addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, layer));
        engine.analyseSelection();
        engine.currentType = c.type;
        engine.connPoint = AcGePoint3d(1500, 600, 800);
        engine.placeSanitaryTee();
        EXPECT_EQ(engine.failureCount, 0u);
        ASSERT_EQ(engine.newTeeIds.length(), c.tee ? 1 : 0);
        EXPECT_EQ(engine.loopDiscIds.length(), c.tee ? 0 : 1);
        if (c.tee) {
            const AcDbObjectId tee = engine.newTeeIds.first();
            const nvkPortRef disc = engine.teePorts[tee];
            NvkAnschluss second;
            ASSERT_TRUE(readReferencedPort(disc, second));
            EXPECT_EQ(disc.port, 1);
            EXPECT_TRUE(engine.teeTargets[tee].isEqualTo(second.getPosition()));
            EXPECT_FALSE(engine.teeTargets[tee].isEqualTo(engine.connPoint)) << "not the fixture connection";
        }
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, HoseSetAskedOnceARunAndAgainAfterACancel)
{
    const AcDbObjectId hot = addCopperPipe(20, {0, 100, 300}, {3000, 100, 300}, L"EG_A1_S_01_ROHRE_TWW");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId first = addFixture({990, 600, 800}, {{L"WW", L""}, {L"KW", L""}});
    const AcDbObjectId second = addFixture({1990, 600, 800}, {{L"KW", L""}});
    select({hot, cold, first, second});
    // Flexible wanted; the hot-water pipe's group cancels the hose set, the cold-water pipe's
    // group chooses one (and its two branches use it without asking again).
    for (const wchar_t* action :
         {L"30047 check 3154 1", L"30047 click IDOK", L"30049 click IDCANCEL",
          L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDOK"})
        queueDialog(action);
    engine.genPipesTw();
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u) << "the choice came twice, no more";
    EXPECT_FALSE(engine.chosenFlexRecord.isNull());
    EXPECT_EQ(engine.failureCount, 0u);
    int hoses = 0;
    for (const AcDbObjectId& id : engine.madeIds)
        if (isLive(id) && isKind(id, nvkDbFlexRohr::desc())) ++hoses;
    EXPECT_EQ(hoses, 2) << "one hose per cold-water branch; the hot-water branch is rigid";
    // Each hose starts at its own size: a reducer sits on the DN 20 tee's branch before it.
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        if (hose.openStatus() != Acad::eOk || hose->isErased()) continue;
        EXPECT_TRUE(portJoined(id, 0));
        AcDbObjectIdArray neighbours;
        hose->getConnectedEntities(neighbours);
        bool fromReducer = false;
        for (const AcDbObjectId& n : neighbours) fromReducer |= isKind(n, nvkDbUebergang::desc());
        EXPECT_TRUE(fromReducer);
    }
    EXPECT_TRUE(reaches({1000, 600, 800}));
    EXPECT_TRUE(reaches({1010, 600, 800}));
    EXPECT_TRUE(reaches({2000, 600, 800}));
    expectEverythingJoined({{1000, 600, 800}, {1010, 600, 800}, {2000, 600, 800}, {0, 100, 300}, {0, 0, 0}});
}

TEST_F(SanitaryGeneratorTest, ABranchCrossingAPipeIsLedPastItAndBackToItsHeight)
{
    for (bool below : {false, true}) {
        SCOPED_TRACE(below ? "bypass below" : "bypass above");
        resetRun();
        // Cold and hot water level with each other, both running on beyond the fixture: the cold
        // branch crosses the hot-water pipe.
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId hot = addCopperPipe(20, {0, 150, 0}, {3000, 150, 0}, L"EG_A1_S_01_ROHRE_TWW");
        join(cold, 1, addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
        join(hot, 1, addCopperPipe(20, {3000, 150, 0}, {4000, 150, 0}, L"EG_A1_S_01_ROHRE_TWW"), 0);
        const AcDbObjectId fixture = addFixture({1000, 1500, 800}, {{L"KW", L""}, {L"WW", L""}});
        select({cold, hot, fixture});
        if (below) queueDialog(L"30047 check 24046 1");
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 0u);
        EXPECT_EQ(madeBends(M_PI / 4).size(), 3u)
            << "level at the bypass height, towards the run's height and level again";
        EXPECT_TRUE(reaches({1010, 1500, 800}));
        EXPECT_TRUE(reaches({1020, 1500, 800}));
        expectEverythingJoined({{1010, 1500, 800}, {1020, 1500, 800}, {0, 0, 0}, {0, 150, 0}});
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, ATeeBeyondAFreeEndBecomesA90DegreeBend)
{
    // The cold-water pipe ends free before the fixture: the tee on its prolonged axis becomes a
    // 90 degree bend turning towards the fixture, the pipe is drawn on up to it.
    const AcDbObjectId left = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(left, 1, cold, 0);
    const AcDbObjectId fixture = addFixture({3490, 800, 700}, {{L"KW", L""}});
    select({cold, fixture});
    queueDialog(L"30047 click IDOK");
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_FALSE(isLive(cold));
    EXPECT_EQ(countMade<nvkDbTStueck>(), 0) << "no tee at a free end";
    int endBends = 0;
    for (const AcDbObjectId& id : madeBends(M_PI / 2)) {
        AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
        if (!bend->axisPoint().isEqualTo(AcGePoint3d(3500, 0, 0))) continue;
        ++endBends;
        EXPECT_TRUE(bend->getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kYAxis)) << "level, towards the fixture";
        EXPECT_TRUE(portJoined(id, 0));
    }
    EXPECT_EQ(endBends, 1);
    EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {3500, 0, 0}), 1) << "the pipe drawn on up to the bend";
    EXPECT_TRUE(reaches({3500, 800, 700}));
    EXPECT_TRUE(portJoined(left, 1));
    expectEverythingJoined({{3500, 800, 700}});
}

TEST_F(SanitaryGeneratorTest, AFixtureBeyondTheFreeStartOfAPipeGetsAStartBend)
{
    // The mirror of a fixture beyond the free end: one tee beyond the free start of a pipe whose
    // end is joined becomes a 90 degree bend, and the pipe is drawn back to it; no piece runs
    // back over the bend.
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId right = addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(cold, 1, right, 0);
    const AcDbObjectId fixture = addFixture({-510, 800, 700}, {{L"KW", L""}});
    select({cold, fixture});
    queueDialog(L"30047 click IDOK");
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_FALSE(isLive(cold));
    EXPECT_EQ(countMade<nvkDbTStueck>(), 0) << "no tee at a free start";
    int startBends = 0;
    for (const AcDbObjectId& id : madeBends(M_PI / 2)) {
        AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
        if (!bend->axisPoint().isEqualTo(AcGePoint3d(-500, 0, 0))) continue;
        ++startBends;
        EXPECT_TRUE(bend->getAnschluss(0)->getNormal().isEqualTo(AcGeVector3d::kXAxis)) << "facing the network";
        EXPECT_TRUE(portJoined(id, 0));
    }
    EXPECT_EQ(startBends, 1);
    EXPECT_EQ(countPipesOnAxis({-500, 0, 0}, {3000, 0, 0}), 1) << "the pipe drawn back to the bend";
    EXPECT_EQ(countPipesOnAxis({-1000, 0, 0}, {-500, 0, 0}), 0) << "nothing beyond the free start";
    EXPECT_TRUE(reaches({-500, 800, 700}));
    EXPECT_TRUE(portJoined(right, 0));
    expectEverythingJoined({{-500, 800, 700}});
}

TEST_F(SanitaryGeneratorTest, ARiserAcrossABranchFailsTheConnectionAndNamesIt)
{
    for (bool flexible : {false, true}) {
        SCOPED_TRACE(flexible ? "hoses wanted" : "rigid");
        resetRun();
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(cold, 1, addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
        join(addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 1, cold, 0);
        // A hot-water riser standing exactly across the way to the fixture.
        const AcDbObjectId riser = addCopperPipe(20, {1000, 400, -1000}, {1000, 400, 2000}, L"EG_A1_S_01_ROHRE_TWW");
        const AcDbObjectId fixture = addFixture({990, 800, 700}, {{L"KW", L""}});
        select({cold, riser, fixture});
        if (flexible) {
            queueDialog(L"30047 check 3154 1");
            queueDialog(L"30049 select 3162 \"Flexwerk Muster\"");
            queueDialog(L"30049 click IDOK");
        }
        queueDialog(L"30047 click IDOK");
        HostLog::instance().clear();
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 1u);
        EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_NE(HostLog::instance().text().find("Anschluss bei 1000,800,700"), std::string::npos)
            << HostLog::instance().text();
        EXPECT_EQ(countMade<nvkDbTStueck>(), 0);
        EXPECT_EQ(countMade<nvkDbFlexRohr>(), 0) << "no hose to the origin and back";
        EXPECT_TRUE(isLive(cold)) << "the network pipe stays as it was";
        EXPECT_TRUE(portJoined(cold, 0));
        EXPECT_TRUE(portJoined(cold, 1));
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, ANetworkPipeWithoutTeesFailsItsConnectionsAndTakesBackTheDisc)
{
    for (bool discs : {false, true}) {
        SCOPED_TRACE(discs ? "with wall discs" : "without wall discs");
        resetRun();
        // A straight hose of the hose set carries the cold water: the set has no tees.
        const AcDbObjectId cold = addFlexPipe({{0, 0, 0}, {3000, 0, 0}}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId fixture = addFixture({990, 800, 700}, {{L"KW", L""}});
        select({cold, fixture});
        if (discs) queueDialog(L"30047 check 24047 1");
        queueDialog(L"30047 click IDOK");
        HostLog::instance().clear();
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 1u);
        EXPECT_NE(HostLog::instance().text().find("Anschluss bei 1000,800,700: der Teilesatz des Rohrs hat kein T-St"),
                  std::string::npos)
            << HostLog::instance().text();
        EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_EQ(countMade<nvkDbNetComponent>(), 0) << "no loose wall disc";
        EXPECT_EQ(countMade<nvkDbTStueck>(), 0);
        EXPECT_TRUE(isLive(cold));
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, AWallDiscOnALowFixtureBehindACrossingPipeIsCountedAndTakenBack)
{
    // The leg passes over the crossing pipe and would drop onto the disc's port, which faces
    // down: it cannot be joined from above, so nothing of the connection stays.
    struct Case {
        const char* name;
        bool fed;
        double crossingX0, crossingX1, crossingY;
        AcGePoint3d connection;
    };
    const Case cases[] = {
        {"a tee between joined ends", true, 1020, 2220, 250, {1620, 600, 46.9}},
        {"a start bend beyond a free start", false, -1100, 100, 350, {-500, 500, 46.9}},
        {"a fixture at floor level", false, -1120, 80, 250, {-520, 600, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const std::wstring cold = L"EG_A1_S_01_ROHRE_TWK";
        const AcDbObjectId pipe = addCopperPipe(20, {0, 0, 0}, {2500, 0, 0}, cold);
        if (c.fed) {
            join(addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, cold), 1, pipe, 0);
            join(pipe, 1, addCopperPipe(20, {2500, 0, 0}, {3500, 0, 0}, cold), 0);
        }
        addCopperPipe(20, {c.crossingX0, c.crossingY, 0}, {c.crossingX1, c.crossingY, 0}, L"EG_A1_S_01_ROHRE_TWW");
        const AcDbObjectId fixture = addFixture(c.connection - AcGeVector3d(10, 0, 0), {{L"KW", L""}});
        select({pipe, fixture});
        queueDialog(L"30047 check 24047 1");
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 1u);
        EXPECT_EQ(countMade<nvkDbNetComponent>(), 0) << "no wall disc joined to nothing";
        for (const FreePort& port : freePortsOfMadeParts())
            EXPECT_NEAR(port.position.y, 0.0, 1e-6) << "an open port off the network at " << port.position.x << ','
                                                    << port.position.y << ',' << port.position.z;
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, AStartBendTakenBackBeyondATeeLeavesNoPipeOverThatTee)
{
    // Two fixtures beyond the free start: the nearer gets a tee, the farther the start bend. The
    // farther one's leg fails (bypass below, its wall disc's port faces down), and the network
    // it gives back must end at the tee, not run again from the tee to the pipe's start.
    const std::wstring cold = L"EG_A1_S_01_ROHRE_TWK";
    const AcDbObjectId pipe = addCopperPipe(20, {0, 0, 0}, {2500, 0, 0}, cold);
    join(pipe, 1, addCopperPipe(20, {2500, 0, 0}, {3500, 0, 0}, cold), 0);
    AcDbObjectIdArray picked;
    picked.append(pipe);
    for (const AcGePoint3d& c : {AcGePoint3d(-120, 1000, -400), AcGePoint3d(410, 1100, 0), AcGePoint3d(-760, -500, 0)})
        picked.append(addFixture(c - AcGeVector3d(10, 0, 0), {{L"KW", L""}}));
    select(picked);
    queueDialog(L"30047 check 24046 1");
    queueDialog(L"30047 check 24047 1");
    queueDialog(L"30047 click IDOK");
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 2u);
    // The parts on the network's axis lie end to end, none over another.
    std::vector<std::pair<double, double>> spans;
    for (const AcDbObjectId& id : engine.madeIds) {
        if (!isLive(id)) continue;
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        double a = 1e18, b = -1e18;
        for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
            const AcGePoint3d at = part->getAnschluss(k)->getPosition();
            if (std::fabs(at.y) > 1e-6 || std::fabs(at.z) > 1e-6) continue;
            a = std::min(a, at.x);
            b = std::max(b, at.x);
        }
        if (a < b) spans.push_back({a, b});
    }
    std::sort(spans.begin(), spans.end());
    ASSERT_FALSE(spans.empty());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i].first, spans[i - 1].second + 1e-3) << "a gap before " << spans[i].first;
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_GE(spans[i].first, spans[i - 1].second - 1e-3)
            << spans[i - 1].first << ".." << spans[i - 1].second << " lies over " << spans[i].first << ".."
            << spans[i].second;
}

TEST_F(SanitaryGeneratorTest, ATeeLooksLikeThePipesOfItsNetworkNotLikeItsPipe)
{
    // The network pipe was coloured red by hand: the tee takes the pipe layer's display properties
    // of the installation, not the pipe's own colour.
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(cold, 1, addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
    join(addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 1, cold, 0);
    nvkEntPropsContainer expected;
    AcDbObjectId pipeLayer;
    {
        AcDbObjectPointer<nvkDbRohr> pipe(cold, AcDb::kForWrite);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        AcCmColor red;
        red.setColorIndex(1);
        pipe->setColor(red);
        expected = nvkFrameworkManager::instance()->getEntityPropsFor(pipe.object(), L"ROHRE");
        pipeLayer = pipe->layerId();
    }
    const AcDbObjectId fixture = addFixture({990, 800, 700}, {{L"KW", L""}});
    select({cold, fixture});
    queueDialog(L"30047 click IDOK");
    engine.genPipesTw();
    ASSERT_EQ(engine.newTeeIds.length(), 1);
    AcDbObjectPointer<nvkDbTStueck> tee(engine.newTeeIds.first(), AcDb::kForRead);
    ASSERT_EQ(tee.openStatus(), Acad::eOk);
    EXPECT_NE(tee->color().colorIndex(), 1) << "not the pipe's own colour";
    EXPECT_EQ(tee->color().colorIndex(), expected.color.colorIndex());
    EXPECT_EQ(tee->layerId(), pipeLayer) << "the pipe layer of the network's medium";
}

// A hose whose way up to the connection would run through a pipe lying across it (its path
// inside that pipe) is not made, and the connection is counted; a pipe beside the way leaves it.
TEST_F(SanitaryGeneratorTest, AHoseThatWouldRunThroughAPipeIsCounted)
{
    const struct {
        const char* name;
        double hotY;
        bool made;
    } cases[] = {{"the hot pipe across the riser", 600, false}, {"the hot pipe beside it", 640, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 1, cold, 0);
        join(cold, 1, addCopperPipe(20, {2000, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
        addCopperPipe(20, {400, c.hotY, 400}, {1600, c.hotY, 400}, L"EG_A1_S_01_ROHRE_TWW");
        const AcDbObjectId fixture = addFixture({990, 600, 800}, {{L"KW", L""}});
        select({cold, fixture});
        for (const wchar_t* action : {L"30047 check 3154 1", L"30047 click IDOK",
                                      L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDOK"})
            queueDialog(action);
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, c.made ? 0u : 1u);
        EXPECT_EQ(reaches({1000, 600, 800}), c.made);
        EXPECT_EQ(countMade<nvkDbFlexRohr>() > 0, c.made);
        if (!c.made) EXPECT_TRUE(isLive(cold)) << "the network stays as it was";
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, AFlexibleNetworkPipeGivesFlexiblePieces)
{
    // A corrugated steel hose carries the cold water between two rigid pipes: the pieces between
    // the tee and its ends are hoses of its own set.
    const AcDbObjectId cold = addSteel(true, 20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId left = addSteel(false, 20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId right = addSteel(false, 20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(left, 1, cold, 0);
    join(cold, 1, right, 0);
    const AcDbObjectId fixture = addFixture({1490, 800, 700}, {{L"KW", L""}});
    select({cold, fixture});
    queueDialog(L"30047 click IDOK");
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 0u);
    EXPECT_FALSE(isLive(cold));
    ASSERT_EQ(countMade<nvkDbTStueck>(), 1);
    int pieces = 0;
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        if (hose.openStatus() != Acad::eOk || hose->isErased()) continue;
        const AcGePoint3d a = hose->startPoint(), b = hose->endPoint();
        if (std::fabs(a.y) > 1e-9 || std::fabs(b.y) > 1e-9) continue;
        ++pieces;
        EXPECT_EQ(hose->dn(), 20.0);
    }
    EXPECT_EQ(pieces, 2) << "start to tee, tee to end";
    EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {3000, 0, 0}), 0) << "no rigid piece on the network";
    EXPECT_TRUE(reaches({1500, 800, 700}));
    EXPECT_TRUE(portJoined(left, 1));
    EXPECT_TRUE(portJoined(right, 0));
    expectEverythingJoined({{1500, 800, 700}});
}

TEST_F(SanitaryGeneratorTest, HosesOfLoopThroughDiscsPassOverTheCrossingPipeWhereTheyCrossIt)
{
    // Cold water joined at both ends, looped through two wall discs with hoses; the hot-water pipe
    // runs level with it close before the discs, across every leg, much longer than the cold pipe.
    // Each hose stays in its leg's upright plane and passes over the hot pipe, by the bypass depth,
    // just where it crosses it (near the corner under the disc, not at the start of the leg).
    const AcDbObjectId feed = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(feed, 1, cold, 0);
    join(cold, 1, addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
    const double hotY = 500.0;
    const AcDbObjectId hot = addCopperPipe(20, {-1000, hotY, 0}, {9000, hotY, 0}, L"EG_A1_S_01_ROHRE_TWW");
    double hotRadius = 0.0;
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(hot, AcDb::kForRead);
        hotRadius = pipe->getAnschluss(0)->getDurchmesser() / 2.0;
    }
    AcDbObjectIdArray picked;
    picked.append(cold);
    picked.append(hot);
    for (double x : {1000.0, 2000.0}) picked.append(addFixture({x - 10, 600, 800}, {{L"KW", L""}}));
    select(picked);
    for (const wchar_t* action : {L"30047 check 3154 1", L"30047 check 24047 1", L"30047 check 24048 1",
                                  L"30047 select 24049 \"Kaltwasser\"", L"30047 click IDOK",
                                  L"30049 select 3162 \"Flexwerk Muster\"", L"30049 click IDOK"})
        queueDialog(action);
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 0u);
    int hoses = 0;
    // Open: the network's far ends and the discs' fixture-side ports.
    const std::vector<AcGePoint3d> open = {{-1000, 0, 0},    {5000, 0, 0},      {-1000, hotY, 0},
                                           {9000, hotY, 0}, {1000, 600, 800}, {2000, 600, 800}};
    for (const AcDbObjectId& id : engine.madeIds) {
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        if (hose.openStatus() != Acad::eOk || hose->isErased()) continue;
        ++hoses;
        const AcGePoint3dArray path = hose->getControlPoints();
        bool over = false;
        for (const AcGePoint3d& p : path) {
            EXPECT_NEAR(p.x, path.first().x, 1e-6) << "in the leg's plane";
            over |= std::fabs(p.y - hotY) < 1e-3 && std::fabs(p.z - (hotRadius + engine.bypassDepth)) < 1e-3;
        }
        EXPECT_TRUE(over) << "a point over the hot pipe where the leg crosses it";
    }
    EXPECT_EQ(hoses, 4) << "one hose per leg, two legs per disc";
    expectEverythingJoined(open);
}

TEST_F(SanitaryGeneratorTest, ABranchWhoseRiserWouldBeShorterThanTheShortestPipeIsCounted)
{
    // A fixture connection straight above the branch's corner: the riser is the rest of the height
    // above the corner's outlet. Shorter than the shortest pipe (10) it cannot be built: counted, the
    // tee goes again and the network stays whole; on the corner's outlet no riser is needed.
    expectRisersOfTheShortestPipeOrNone(
        [&](double height) {
            const AcGePoint3d at(1000, 600, height);
            const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
            join(cold, 0, addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 1);
            join(cold, 1, addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
            select({cold, addFixture({at.x - 10, at.y, at.z}, {{L"KW", L""}})});
            queueDialog(L"30047 click IDOK");
            engine.genPipesTw();
            return at;
        },
        {{-1000, 0, 0}, {4000, 0, 0}});
}


TEST_F(SanitaryGeneratorTest, AFixtureAtNoPointOrFarOffMakesNothing)
{
    // A fixture block whose connection lies at no real point (damaged data) or far beyond the
    // search distance gets no tee: the network pipe stays as it was and nothing is counted.
    const double nan = std::nan("");
    struct Case {
        const char* name;
        AcGePoint3d at;
    } cases[] = {
        {"nan", {nan, 600, 800}},
        {"nan height", {1000, 600, nan}},
        {"infinite", {HUGE_VAL, 600, 800}},
        {"1e300", {1e300, 600, 800}},
        {"-1e300 height", {1000, 600, -1e300}},
        {"a kilometre off", {1000, 1e6, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId fixture = addFixture(c.at, {{L"KW", L""}});
        select({cold, fixture});
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 0u);
        EXPECT_TRUE(isLive(cold));
        EXPECT_EQ(countMade<nvkDbTStueck>(), 0);
        EXPECT_EQ(countMade<nvkDbRohr>(), 0);
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, TwoConnectionsOnOneSpotOfThePipeGetOneTee)
{
    // Fixtures opposite each other across the pipe, or a copy left on its original: their tees
    // would claim one stretch of the pipe. The first is made, the second counted as failed; the
    // network stays continuous. Tees a tee's length apart are both made.
    struct Case {
        const char* name;
        AcGePoint3d second;  // the second fixture's connection; the first's is (1000, 600, 800)
        unsigned failures;
    } cases[] = {
        {"on the same point", {1000, 600, 800}, 1},
        {"opposite, the same foot", {1000, -600, 800}, 1},
        {"behind, the same foot", {1000, 900, 800}, 1},
        {"a millimetre along", {1001, 600, 800}, 1},
        {"half a tee along", {1037, 600, 800}, 1},
        {"a shortest pipe's length short of the next tee", {1080, 600, 800}, 1},
        {"end to end", {1074, 600, 800}, 0},
        {"a shortest pipe between them", {1084, 600, 800}, 0},
        {"further along", {1200, 600, 800}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId left = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId right = addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(left, 1, cold, 0);
        join(cold, 1, right, 0);
        const AcDbObjectId a = addFixture({990, 600, 800}, {{L"KW", L""}});
        const AcDbObjectId b = addFixture(c.second - AcGeVector3d(10, 0, 0), {{L"KW", L""}});
        select({cold, a, b});
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, c.failures);
        EXPECT_EQ(countMade<nvkDbTStueck>(), c.failures == 0 ? 2 : 1);
        EXPECT_TRUE(reaches({1000, 600, 800}));
        if (!c.second.isEqualTo({1000, 600, 800})) EXPECT_EQ(reaches(c.second), c.failures == 0);
        std::vector<AcGePoint3d> open = {{1000, 600, 800}};
        if (c.failures == 0) open.push_back(c.second);
        expectEverythingJoined(open);
        EXPECT_TRUE(portJoined(left, 1));
        EXPECT_TRUE(portJoined(right, 0));
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, APipeTurnedOffTheAxesIsConnectedAsOneOnThem)
{
    for (double deg : {30.0, 45.0, 120.0, 200.0, -75.0}) {
        SCOPED_TRACE(deg);
        resetRun();
        const double a = deg * 3.14159265358979323846 / 180.0;
        const AcGeVector3d u(std::cos(a), std::sin(a), 0), v(-std::sin(a), std::cos(a), 0);
        const AcGePoint3d o(500, 300, 0);
        const AcDbObjectId left = addCopperPipe(20, o - u * 1000, o, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId cold = addCopperPipe(20, o, o + u * 3000, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId right = addCopperPipe(20, o + u * 3000, o + u * 4000, L"EG_A1_S_01_ROHRE_TWK");
        join(left, 1, cold, 0);
        join(cold, 1, right, 0);
        const AcGePoint3d c1 = o + u * 1000 + v * 600 + AcGeVector3d(0, 0, 800);
        const AcGePoint3d c2 = o + u * 2000 - v * 500 + AcGeVector3d(0, 0, 700);
        const AcDbObjectId f1 = addFixture(c1 - AcGeVector3d(10, 0, 0), {{L"KW", L""}});
        const AcDbObjectId f2 = addFixture(c2 - AcGeVector3d(10, 0, 0), {{L"KW", L""}});
        select({cold, f1, f2});
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 0u);
        EXPECT_TRUE(reaches(c1));
        EXPECT_TRUE(reaches(c2));
        expectEverythingJoined({c1, c2});
        EXPECT_TRUE(portJoined(left, 1));
        EXPECT_TRUE(portJoined(right, 0));
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, WallDiscsOnAPipeTurnedOffTheAxesFaceTheirPipe)
{
    // Each disc sits on its fixture connection facing the pipe (its fixture-side port's normal
    // across the pipe towards it) and is fed at its pipe-side port, at any turn of the pipe.
    for (double deg : {0.0, 30.0, 120.0, -75.0}) {
        SCOPED_TRACE(deg);
        resetRun();
        const double a = deg * 3.14159265358979323846 / 180.0;
        const AcGeVector3d u(std::cos(a), std::sin(a), 0), v(-std::sin(a), std::cos(a), 0);
        const AcGePoint3d o(500, 300, 0);
        const AcDbObjectId left = addCopperPipe(20, o - u * 1000, o, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId cold = addCopperPipe(20, o, o + u * 3000, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId right = addCopperPipe(20, o + u * 3000, o + u * 4000, L"EG_A1_S_01_ROHRE_TWK");
        join(left, 1, cold, 0);
        join(cold, 1, right, 0);
        const AcGePoint3d c1 = o + u * 1000 + v * 600 + AcGeVector3d(0, 0, 800);
        const AcGePoint3d c2 = o + u * 2000 - v * 500 + AcGeVector3d(0, 0, 700);
        const AcDbObjectId f1 = addFixture(c1 - AcGeVector3d(10, 0, 0), {{L"KW", L""}});
        const AcDbObjectId f2 = addFixture(c2 - AcGeVector3d(10, 0, 0), {{L"KW", L""}});
        select({cold, f1, f2});
        queueDialog(L"30047 check 24047 1");
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 0u);
        EXPECT_EQ(countMade<nvkDbNetComponent>(), 2);
        for (const AcDbObjectId& id : engine.madeIds) {
            if (!isLive(id) || !isKind(id, nvkDbNetComponent::desc())) continue;
            AcDbObjectPointer<nvkDbNetComponent> disc(id, AcDb::kForRead);
            ASSERT_GE(disc->anschlussAnzahl(false), 2);
            const AcGePoint3d at = disc->getAnschluss(0)->getPosition();
            const AcGeVector3d towardsPipe = at.isEqualTo(c1) ? -v : v;
            EXPECT_TRUE(at.isEqualTo(c1) || at.isEqualTo(c2)) << at.x << "," << at.y << "," << at.z;
            EXPECT_NEAR(disc->getAnschluss(0)->getNormal().dotProduct(towardsPipe), 1.0, 1e-9);
            EXPECT_FALSE(disc->getAnschluss(1)->isFree());
        }
        expectEverythingJoined({c1, c2});
        EXPECT_TRUE(portJoined(left, 1));
        EXPECT_TRUE(portJoined(right, 0));
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, ATeeThatWouldReachPastAJoinedEndOfItsPipeIsCounted)
{
    // The tee (74 long) centred on the connection's foot: reaching past the pipe's joined end
    // into its neighbour, or leaving a gap to it shorter than any pipe, it cannot be placed; the
    // connection is counted and the network stays as it was. Flush with the end or a shortest
    // pipe away it is made.
    struct Case {
        const char* name;
        double x;  // of the connection along the pipe from 0 to 3000
        bool made;
    } cases[] = {
        {"5 from the start", 5, false},
        {"half a tee less one from the start", 36, false},
        {"a gap of 3 to the start", 40, false},
        {"10 before the end", 2990, false},
        {"flush with the start", 37, true},
        {"a shortest pipe from the start", 47, true},
        {"well inside", 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId left = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId right = addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(left, 1, cold, 0);
        join(cold, 1, right, 0);
        const AcGePoint3d connection(c.x, 600, 800);
        const AcDbObjectId fixture = addFixture(connection - AcGeVector3d(10, 0, 0), {{L"KW", L""}});
        select({cold, fixture});
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, c.made ? 0u : 1u);
        EXPECT_EQ(countMade<nvkDbTStueck>(), c.made ? 1 : 0);
        EXPECT_EQ(isLive(cold), !c.made);
        EXPECT_EQ(reaches(connection), c.made);
        expectEverythingJoined({connection});
        EXPECT_TRUE(portJoined(left, 1));
        EXPECT_TRUE(portJoined(right, 0));
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, LoopThroughDiscsThatCannotBeLoopedThroughAreCountedWithALine)
{
    // A double wall disc set aside to be looped through: when its network pipe has no length (no
    // direction to loop along) or the disc has fewer than its two pipe-side ports and the fixture's
    // (a damaged disc drawing), the connection is not made: counted with a line naming it, the disc
    // the run made goes, no tee, and the pipe stays.
    struct Case {
        const char* name;
        bool twoPorts;
        bool noLength;
        const char* line;
    } cases[] = {
        {"a disc with two ports only", true, false,
         "Anschluss bei 1000,600,800: die Doppelwandscheibe hat keine zwei Anschlüsse zum Rohr"},
        {"a network pipe without length", false, true,
         "Anschluss bei 1000,600,800: an dieser Stelle des Rohrs ist kein Platz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId cold =
            addCopperPipe(20, {0, 0, 0}, c.noLength ? AcGePoint3d(0, 0, 0) : AcGePoint3d(4000, 0, 0),
                          L"EG_A1_S_01_ROHRE_TWK");
        ASSERT_TRUE(isLive(cold));
        const AcGePoint3d fixture(1000, 600, 800);
        std::vector<PortSpec> ports;
        if (c.twoPorts) {
            ports = {{fixture, AcGeVector3d::kYAxis, 15, L"", L""}, {{1000, 580, 700}, -AcGeVector3d::kZAxis, 15, L"", L""}};
        } else {
            ports = {{{970, 580, 700}, -AcGeVector3d::kZAxis, 15, L"", L""},
                     {{1030, 580, 700}, -AcGeVector3d::kZAxis, 15, L"", L""},
                     {fixture, AcGeVector3d::kYAxis, 15, L"", L""}};
        }
        const AcDbObjectId disc = addComponent(ports);
        engine.tol.setEqualPoint(0.7);
        engine.madeIds.append(disc);
        engine.discPipes[disc] = cold;
        engine.loopDiscIds.append(disc);
        HostLog::instance().clear();
        engine.connectLoopThroughDiscs();
        EXPECT_EQ(engine.failureCount, 1u);
        const std::string log = HostLog::instance().text();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_FALSE(isLive(disc)) << "the disc the run made goes";
        EXPECT_TRUE(engine.newTeeIds.isEmpty());
        EXPECT_TRUE(isLive(cold));
        eraseAll();
    }
}

}  // namespace

TEST_F(SanitaryGeneratorTest, ALoopThroughDiscBeyondTheFreeStartIsTheFirstOne)
{
    // Three loop-through discs on a pipe whose start is free; one fixture stands beyond that
    // start but farther off the pipe, so farther from the start than the others. Along the pipe
    // it is the first: it becomes the single disc fed through a bend, the two others loop
    // through, and no leg is left on the prolonged axis before the start.
    for (const double beyond : {-370.0, -100.0}) {
        SCOPED_TRACE(beyond);
        resetRun();
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId onward = addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(cold, 1, onward, 0);
        AcDbObjectIdArray picked;
        picked.append(cold);
        const std::vector<AcGePoint3d> connections = {{330, 1000, 900}, {1800, 600, 900}, {beyond, 1500, 900}};
        for (const AcGePoint3d& c : connections) picked.append(addFixture(c - AcGeVector3d(10, 0, 0), {{L"KW", L""}}));
        select(picked);
        for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1", L"30047 click IDOK"})
            queueDialog(action);
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 0u);
        int singles = 0, doubles = 0;
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbNetComponent> disc(id, AcDb::kForRead);
            if (disc.openStatus() != Acad::eOk || disc->isErased()) continue;
            ++(disc->anschlussAnzahl(false) >= 3 ? doubles : singles);
        }
        EXPECT_EQ(doubles, 2);
        EXPECT_EQ(singles, 1);
        EXPECT_TRUE(portJoined(onward, 0));
        expectEverythingJoined(connections);
        eraseAll();
    }
}

TEST_F(SanitaryGeneratorTest, ALoopThroughDiscWhoseLegFailsGivesTheNetworkBackThroughItsPlace)
{
    // Three loop-through discs on a pipe joined at both ends; the third fixture stands so low
    // that its disc's legs would need risers shorter than the shortest pipe. That connection is
    // counted, its disc and both its legs are taken back, and the network runs on through its
    // place: no cut in the pipe, no open bend.
    const AcDbObjectId feed = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId onward = addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(feed, 1, cold, 0);
    join(cold, 1, onward, 0);
    AcDbObjectIdArray picked;
    picked.append(cold);
    const std::vector<AcGePoint3d> connections = {{1000, 600, 800}, {2000, 600, 800}, {3000, 600, 46.9}};
    for (const AcGePoint3d& c : connections) picked.append(addFixture(c - AcGeVector3d(10, 0, 0), {{L"KW", L""}}));
    select(picked);
    for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1", L"30047 click IDOK"})
        queueDialog(action);
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 1u);
    int discs = 0;
    for (const AcDbObjectId& id : engine.madeIds)
        if (isLive(id) && isKind(id, nvkDbNetComponent::desc())) ++discs;
    EXPECT_EQ(discs, 2) << "the failed disc is taken back";
    EXPECT_FALSE(isLive(cold));
    EXPECT_TRUE(portJoined(feed, 1));
    EXPECT_TRUE(portJoined(onward, 0));
    EXPECT_FALSE(reaches(connections[2]));
    expectEverythingJoined({connections[0], connections[1]});
    // The network's stretch under the failed disc is laid again.
    EXPECT_GE(countPipesOnAxis({2500, 0, 0}, {4000, 0, 0}), 1);
}

TEST_F(SanitaryGeneratorTest, LoopThroughDiscsWhoseLegsFindNoRoomAreCountedAndTakenBack)
{
    // Loop-through discs on a pipe joined at both ends (each disc's legs claim about 165 mm of
    // it): a disc whose legs would overlap another disc's, sit on the same spot or reach past a
    // joined end is counted with a line and taken back with its legs; the
    // others are connected and the network stays closed.
    struct Case {
        std::vector<double> xs;
        unsigned failed;
    } cases[] = {
        {{1000, 2000, 3000}, 0}, {{1000, 1100, 3000}, 1}, {{1000, 1000, 3000}, 1}, {{30, 2000, 3000}, 1},
        {{1000, 2000, 3970}, 1}, {{1000, 1040, 1080}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "discs at " << c.xs[0] << ", " << c.xs[1] << ", " << c.xs[2]);
        resetRun();
        const AcDbObjectId feed = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId onward = addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(feed, 1, cold, 0);
        join(cold, 1, onward, 0);
        AcDbObjectIdArray picked;
        picked.append(cold);
        std::vector<AcGePoint3d> connections;
        for (std::size_t n = 0; n < c.xs.size(); ++n) {
            // Every other fixture stands farther off the pipe, so no two share a point.
            const double y = n % 2 ? 1000 : 600;
            picked.append(addFixture({c.xs[n] - 10, y, 800}, {{L"KW", L""}}));
            connections.push_back({c.xs[n], y, 800});
        }
        select(picked);
        for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1", L"30047 click IDOK"})
            queueDialog(action);
        HostLog::instance().clear();
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, c.failed);
        const std::string log = HostLog::instance().text();
        std::size_t lines = 0;
        for (std::size_t at = log.find("kein Platz für die Anbindung der Wandscheibe"); at != std::string::npos;
             at = log.find("kein Platz für die Anbindung der Wandscheibe", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.failed) << log;
        int discs = 0;
        for (const AcDbObjectId& id : engine.madeIds)
            if (isLive(id) && isKind(id, nvkDbNetComponent::desc())) ++discs;
        EXPECT_EQ(discs, static_cast<int>(c.xs.size() - c.failed)) << "a refused disc is taken back";
        EXPECT_FALSE(isLive(cold));
        EXPECT_TRUE(portJoined(feed, 1));
        EXPECT_TRUE(portJoined(onward, 0));
        expectEverythingJoined(connections);
        eraseAll();
    }
}

// A hose network: the branches and the legs of loop-through discs are hoses of the network's own
// set whether flexible is wanted or not.
TEST_F(SanitaryGeneratorTest, BranchesAndLoopThroughLegsOnAHoseNetworkAreHoses)
{
    struct Case {
        const char* name;
        bool loopThrough;
        int legs;
    } cases[] = {
        {"loop-through discs: two legs each", true, 4},
        {"tees: one branch each", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId feed = addSteel(false, 20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId cold = addSteel(true, 20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId tail = addSteel(false, 20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(feed, 1, cold, 0);
        join(cold, 1, tail, 0);
        AcDbObjectIdArray picked;
        picked.append(cold);
        for (double x : {1000.0, 2000.0}) picked.append(addFixture({x - 10, 600, 800}, {{L"KW", L""}}));
        select(picked);
        if (c.loopThrough) {
            for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1",
                                          L"30047 select 24049 \"Kaltwasser\""})
                queueDialog(action);
        }
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 0u);
        EXPECT_EQ(countMade<nvkDbRohr>(), 0) << "no rigid pipe in a leg or the network";
        int legHoses = 0;
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
            if (hose.openStatus() != Acad::eOk || hose->isErased()) continue;
            if (std::fabs(hose->startPoint().y) > 1e-6 || std::fabs(hose->endPoint().y) > 1e-6) ++legHoses;
        }
        EXPECT_EQ(legHoses, c.legs);
        EXPECT_TRUE(portJoined(feed, 1));
        EXPECT_TRUE(portJoined(tail, 0));
        expectEverythingJoined({{1000, 600, 800}, {2000, 600, 800}});
        eraseAll();
    }
}

// A pipe free at both ends with two fixtures and flexible wanted: the first tee stays a tee (the
// network keeps its free start) and the last becomes the end bend, whether a hose set was chosen
// or the choice was cancelled (the branches then rigid).
TEST_F(SanitaryGeneratorTest, TwoTeesOnAPipeFreeAtBothEndsWithFlexibleWantedKeepTheFirstTee)
{
    struct Case {
        const char* name;
        const wchar_t* choice;
        int hoses;
    } cases[] = {
        {"a hose set chosen", L"30049 select 3162 \"Flexwerk Muster\"", 2},
        {"the choice cancelled", L"30049 click IDCANCEL", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId a = addFixture({990, 600, 800}, {{L"KW", L""}});
        const AcDbObjectId b = addFixture({1990, 600, 800}, {{L"KW", L""}});
        select({cold, a, b});
        queueDialog(L"30047 check 3154 1");
        queueDialog(L"30047 click IDOK");
        queueDialog(c.choice);
        if (c.hoses > 0) queueDialog(L"30049 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
        EXPECT_EQ(engine.failureCount, 0u);
        EXPECT_EQ(countMade<nvkDbTStueck>(), 1) << "the first fixture's tee";
        EXPECT_EQ(countMade<nvkDbFlexRohr>(), c.hoses);
        EXPECT_TRUE(reaches({1000, 600, 800}));
        EXPECT_TRUE(reaches({2000, 600, 800}));
        expectEverythingJoined({{1000, 600, 800}, {2000, 600, 800}, {0, 0, 0}});
        eraseAll();
    }
}

// Rigid legs of loop-through discs across a hot-water pipe: each leg leaves its bend turned 45
// degrees, passes the crossing pipe on the bypass side and reaches its disc port, above or below,
// on a pipe along the axes or turned 30 degrees.
TEST_F(SanitaryGeneratorTest, RigidLoopThroughLegsPassACrossingPipeOnTheBypassSide)
{
    struct Case {
        const char* name;
        bool below;
        double angle;
    } cases[] = {
        {"above", false, 0.0}, {"below", true, 0.0}, {"above, turned", false, M_PI / 6}, {"below, turned", true, M_PI / 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(c.angle, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
        auto at = [&](double x, double y, double z) { return AcGePoint3d(x, y, z).transformBy(turn); };
        const AcDbObjectId feed = addCopperPipe(20, at(-1000, 0, 0), at(0, 0, 0), L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId cold = addCopperPipe(20, at(0, 0, 0), at(4000, 0, 0), L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId tail = addCopperPipe(20, at(4000, 0, 0), at(5000, 0, 0), L"EG_A1_S_01_ROHRE_TWK");
        join(feed, 1, cold, 0);
        join(cold, 1, tail, 0);
        const AcDbObjectId hot = addCopperPipe(20, at(-1000, 300, 0), at(9000, 300, 0), L"EG_A1_S_01_ROHRE_TWW");
        AcDbObjectIdArray picked;
        picked.append(cold);
        picked.append(hot);
        std::vector<AcGePoint3d> open = {at(-1000, 300, 0), at(9000, 300, 0)};
        for (double x : {1000.0, 2000.0}) {
            const AcDbObjectId fixture = addFixture(at(x - 10, 600, 800), {{L"KW", L""}});
            picked.append(fixture);
            AcDbObjectPointer<AcDbBlockReference> reference(fixture, AcDb::kForRead);
            open.push_back(reference->position() + AcGeVector3d(10, 0, 0));
        }
        select(picked);
        if (c.below) queueDialog(L"30047 check 24046 1");
        for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1",
                                      L"30047 select 24049 \"Kaltwasser\"", L"30047 click IDOK"})
            queueDialog(action);
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 0u);
        // Each leg levels out with a 45 degree bend on the bypass side of the network's height.
        const std::vector<AcDbObjectId> levelling = madeBends(M_PI / 4);
        ASSERT_EQ(levelling.size(), 4u) << "one per leg";
        for (const AcDbObjectId& id : levelling) {
            AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
            EXPECT_NEAR(bend->getAnschluss(1)->getNormal().z, 0.0, 1e-9);
            EXPECT_GT((c.below ? -1.0 : 1.0) * bend->getAnschluss(1)->getPosition().z, 20.0);
        }
        EXPECT_FALSE(isLive(cold));
        EXPECT_TRUE(portJoined(feed, 1));
        EXPECT_TRUE(portJoined(tail, 0));
        expectEverythingJoined(open);
        eraseAll();
    }
}
