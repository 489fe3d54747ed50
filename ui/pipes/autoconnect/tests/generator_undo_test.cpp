// The generator commands as the host runs them: each run is one undo step, also one that stopped
// half-way, and UNDO takes back everything of that run and nothing of the command before it.
#include "generator_test_support.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "CDlgHeizungAnbinden.h"
#include "CDlgSanitaerAnbinden.h"
#include "DlgFlexrohrAuswahl.h"
#include "DialogTemplate.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "NvkAppDbx.h"
#include "WinMessageBox.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkIsoManager.h"
#include "nvkHeatingCommands.h"
#include "nvkSanitaryCommands.h"

namespace fs = std::filesystem;

namespace {

const wchar_t* const kGroup = L"GENERATOR_UNDO_TEST";

// A data folder that mirrors the installed one (links) but lacks the single wall discs: a
// loop-through group at a free pipe end then cannot make its single disc and the run stops.
class NoSingleWallDiscs {
public:
    NoSingleWallDiscs()
    {
        m_old = NvkAppDbx::dataRoot();
        m_root = fs::temp_directory_path() / ("nvk_undo_" + std::to_string(::getpid()) + "_" +
                                              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        mirror(fs::path(m_old), m_root);
        NvkAppDbx::setDataRoot(m_root.wstring());
    }
    ~NoSingleWallDiscs()
    {
        NvkAppDbx::setDataRoot(m_old);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

private:
    // Links every entry, except that the folders on the way to the wall discs are copied as
    // folders and the single discs left out.
    static void mirror(const fs::path& from, const fs::path& to)
    {
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            const std::wstring name = entry.path().filename().wstring();
            if (name.rfind(L"Wandscheibe_", 0) == 0) continue;
            const bool onTheWay = entry.is_directory() && (name.rfind(L"Tubeplan", 0) == 0 || name == L"blocks" ||
                                                           name == L"Wandscheiben");
            if (onTheWay)
                mirror(entry.path(), to / entry.path().filename());
            else
                fs::create_symlink(entry.path(), to / entry.path().filename());
        }
    }
    std::wstring m_old;
    fs::path m_root;
};

class GeneratorUndoTest : public GeneratorTest {
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        acedRegCmds->addCommand(kGroup, L"TESTGENTW", L"TESTGENTW", 0, &cmdGenPipesTw);
        acedRegCmds->addCommand(kGroup, L"TESTGENHZ", L"TESTGENHZ", 0, &cmdGenPipesHz);
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(kGroup);
        GeneratorTest::TearDown();
    }
    // The live bends of model space.
    int liveBends() const
    {
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return -1;
        int bends = 0;
        for (const AcDbObjectId& id : space->entityIds()) bends += !id.isErased() && isKind(id, nvkDbBogen::desc());
        space->close();
        return bends;
    }
    // The live entities of model space.
    int liveEntities() const
    {
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return -1;
        int live = 0;
        for (const AcDbObjectId& id : space->entityIds()) live += id.isErased() ? 0 : 1;
        space->close();
        return live;
    }
};

TEST_F(GeneratorUndoTest, AStoppedRunReportsItsFailureAndIsUndoneInOneStep)
{
    // The command before: a washbasin connected to its own cold-water pipe.
    const AcDbObjectId other = addCopperPipe(20, {0, 3000, 0}, {3000, 3000, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId basin = addFixture({990, 3600, 800}, {{L"KW", L""}});
    select({other, basin});
    queueDialog(L"30047 click IDOK");
    ASSERT_TRUE(acedEditor->runCommand(L"TESTGENTW"));
    ASSERT_FALSE(isLive(other)) << "the first run replaced its pipe";
    const std::size_t groups = drawing.db()->undoGroupCount();

    // Three loop-through discs on a pipe with a free end: the single disc at the free end
    // cannot be made, and the run stops there.
    const AcDbObjectId feed = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    join(feed, 1, cold, 0);
    AcDbObjectIdArray picked;
    picked.append(cold);
    for (double x : {1000.0, 2000.0, 3000.0}) picked.append(addFixture({x - 10, 600, 800}, {{L"KW", L""}}));
    const int before = liveEntities();
    resetRun();
    select(picked);
    for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1", L"30047 click IDOK"})
        queueDialog(action);
    {
        NoSingleWallDiscs missing;
        acedEditor->runCommand(L"TESTGENTW");
    }
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u) << "the stop still reports";
    EXPECT_NE(boxes.front().text.find(L"in 3 F"), std::wstring::npos) << "every disc of the stopped run counted";
    EXPECT_EQ(liveEntities(), before) << "nothing half-made stays: discs and tees are taken back at the stop";
    EXPECT_EQ(drawing.db()->undoGroupCount(), groups + 1) << "one undo step";

    ASSERT_TRUE(drawing.db()->undoLastGroup());
    EXPECT_EQ(liveEntities(), before) << "nothing of the stopped run is left";
    EXPECT_TRUE(isLive(cold));
    EXPECT_TRUE(portJoined(feed, 1)) << "the network as it was";
    EXPECT_TRUE(portJoined(cold, 0));
    EXPECT_FALSE(isLive(other)) << "the command before is not undone";
}

TEST_F(GeneratorUndoTest, AStopAtASingleWallDiscCountsEveryUnmadeConnectionAndTakesBackItsParts)
{
    // Three loop-through discs on a pipe with one free end: the single disc at that end cannot be
    // made and the run stops. A branch on the hot-water pipe (made before the discs) and a second
    // loop-through group (not reached) are no more made than the discs: each is counted, and no
    // tee or disc stays on a network pipe that is not replaced.
    struct Case {
        const char* name;
        bool freeStart;        // else the free end is the pipe's end
        bool otherGroup;       // a second loop-through pipe after the stopped one
        unsigned expected;
    } cases[] = {
        {"free end: the last disc stops the run after two got their legs", false, false, 4},
        {"free start: the first disc stops the run before the others", true, false, 4},
        {"free end, a second group never reached", false, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        eraseAll();
        const AcDbObjectId feed = c.freeStart ? addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK")
                                              : addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        if (c.freeStart)
            join(cold, 1, feed, 0);
        else
            join(feed, 1, cold, 0);
        const AcDbObjectId hot = addCopperPipe(20, {0, 300, 0}, {4000, 300, 0}, L"EG_A1_S_01_ROHRE_TWW");
        AcDbObjectIdArray picked;
        picked.append(cold);
        picked.append(hot);
        for (double x : {1000.0, 2000.0, 3000.0}) picked.append(addFixture({x - 10, 600, 800}, {{L"KW", L""}}));
        picked.append(addFixture({1490, 900, 800}, {{L"WW", L""}}));
        AcDbObjectId second, secondFeed;
        if (c.otherGroup) {
            secondFeed = addCopperPipe(20, {-1000, 3000, 0}, {0, 3000, 0}, L"EG_A1_S_01_ROHRE_TWK");
            second = addCopperPipe(20, {0, 3000, 0}, {4000, 3000, 0}, L"EG_A1_S_01_ROHRE_TWK");
            join(secondFeed, 1, second, 0);
            picked.append(second);
            for (double x : {1000.0, 2000.0, 3000.0}) picked.append(addFixture({x - 10, 3600, 800}, {{L"KW", L""}}));
        }
        const int before = liveEntities();
        select(picked);
        for (const wchar_t* action : {L"30047 check 24047 1", L"30047 check 24048 1",
                                      L"30047 select 24049 \"Kaltwasser\"", L"30047 click IDOK"})
            queueDialog(action);
        HostLog::instance().clear();
        {
            NoSingleWallDiscs missing;
            engine.genPipesTw();
        }
        const auto boxes = nvkMessageBoxes::records();
        ASSERT_EQ(boxes.size(), 1u) << "the stop reports";
        EXPECT_EQ(engine.failureCount, c.expected);
        // Each connection counted is named once on the command line.
        const std::string log = HostLog::instance().text();
        unsigned lines = 0;
        for (std::size_t at = log.find("Anschluss bei"); at != std::string::npos; at = log.find("Anschluss bei", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.expected) << log;
        for (const AcDbObjectId& id : engine.madeIds) EXPECT_FALSE(isLive(id)) << "a part of an unmade connection";
        EXPECT_EQ(liveEntities(), before);
        for (const AcDbObjectId& pipe : {cold, hot, second})
            if (!pipe.isNull()) EXPECT_TRUE(isLive(pipe)) << "the network stays as it was";
        EXPECT_TRUE(c.freeStart ? portJoined(cold, 1) : portJoined(cold, 0));
        if (!second.isNull()) EXPECT_TRUE(portJoined(second, 0));
    }
}

TEST_F(GeneratorUndoTest, ARadiatorRunWithAFailureIsOneUndoStep)
{
    // The flow connection lies straight above its pipe (no direction to branch off in: counted),
    // the return is connected.
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId ret = addCopperPipe(20, {0, 200, 150}, {4000, 200, 150}, L"EG_A1_H_01_ROHRE_RL");
    const AcDbObjectId radiator = addComponent({{{1500, 0, 600}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"},
                                                {{2100, 900, 600}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_RL"}});
    const int before = liveEntities();
    const std::size_t groups = drawing.db()->undoGroupCount();
    select({flow, ret, radiator});
    queueDialog(L"30048 click IDOK");
    ASSERT_TRUE(acedEditor->runCommand(L"TESTGENHZ"));
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_FALSE(isLive(ret));
    EXPECT_TRUE(isLive(flow)) << "no tee on it: it stays";
    EXPECT_EQ(drawing.db()->undoGroupCount(), groups + 1);
    ASSERT_TRUE(drawing.db()->undoLastGroup());
    EXPECT_EQ(liveEntities(), before);
    EXPECT_TRUE(isLive(ret));
    EXPECT_FALSE(portJoined(radiator, 1)) << "the radiator's return is free again";
}

TEST_F(GeneratorUndoTest, ARadiatorRunStoppedAtTheHoseSetChoiceReportsAndIsUndoneInOneStep)
{
    // The command before: a radiator's flow connected to its own pipe.
    const AcDbObjectId other = addCopperPipe(20, {0, 3000, 0}, {4000, 3000, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId first = addComponent({{{1500, 3900, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"}});
    select({other, first});
    queueDialog(L"30048 click IDOK");
    ASSERT_TRUE(acedEditor->runCommand(L"TESTGENHZ"));
    ASSERT_FALSE(isLive(other)) << "the first run replaced its pipe";
    ASSERT_TRUE(portJoined(first, 0));
    const std::size_t groups = drawing.db()->undoGroupCount();

    // Flexible legs wanted on straight pipes: the hose-set choice has no dialog to show, and
    // the run stops before its first leg. Both connections stay unmade.
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId ret = addCopperPipe(20, {0, 200, 150}, {4000, 200, 150}, L"EG_A1_H_01_ROHRE_RL");
    const AcDbObjectId radiator = addComponent({{{1500, 900, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"},
                                                {{2100, 900, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_RL"}});
    const int before = liveEntities();
    resetRun();
    // No hose-set template anywhere (the module's own included); the radiator dialog stays.
    mfcUnregisterDialogTemplates(AfxGetResourceHandle());
    mfcRegisterDialogTemplate(radiatorConnectionDialogTemplate(), nullptr);
    ASSERT_EQ(mfcFindDialogTemplate(hoseSetDialogTemplate().id), nullptr);
    select({flow, ret, radiator});
    queueDialog(L"30048 check 3155 1");
    queueDialog(L"30048 click IDOK");
    acedEditor->runCommand(L"TESTGENHZ");
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u) << "the stop still reports";
    EXPECT_NE(boxes.front().text.find(L"in 2 F"), std::wstring::npos) << "both unmade connections counted";
    EXPECT_EQ(liveEntities(), before) << "no tee stays on a pipe the stopped run did not replace";
    EXPECT_TRUE(isLive(flow)) << "no pipe is erased at a stop";
    EXPECT_TRUE(isLive(ret));
    EXPECT_EQ(drawing.db()->undoGroupCount(), groups + 1) << "one undo step";

    ASSERT_TRUE(drawing.db()->undoLastGroup());
    EXPECT_EQ(liveEntities(), before) << "nothing of the stopped run is left";
    EXPECT_FALSE(portJoined(radiator, 0));
    EXPECT_FALSE(portJoined(radiator, 1));
    EXPECT_FALSE(isLive(other)) << "the command before is not undone";
    EXPECT_TRUE(portJoined(first, 0));
}

TEST_F(GeneratorUndoTest, AStopAtTheHoseSetChoiceTakesBackTheTeesOfEveryPipeNotReplaced)
{
    // Hoses wanted on straight pipes and no hose-set choice to show: the run stops at the flow
    // pipe's first tee. The return pipe's tee (with the height bend its level connection got high
    // above the pipe) was made before, its leg never will be: it goes with the flow's.
    struct Case {
        const char* name;
        AcGeVector3d returnNormal;
        double returnZ;
    } cases[] = {
        {"return port facing down", -AcGeVector3d::kZAxis, 400.0},
        {"level return port high above its pipe: a height bend", AcGeVector3d::kYAxis, 600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        mfcUnregisterDialogTemplates(AfxGetResourceHandle());
        mfcRegisterDialogTemplate(radiatorConnectionDialogTemplate(), nullptr);
        const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
        const AcDbObjectId ret = addCopperPipe(20, {0, 200, 150}, {4000, 200, 150}, L"EG_A1_H_01_ROHRE_RL");
        const AcDbObjectId radiator =
            addComponent({{{1500, 900, 400}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"},
                          {{2100, 900, c.returnZ}, c.returnNormal, 15, L"", L"Heizung_RL"}});
        const int before = liveEntities();
        select({flow, ret, radiator});
        queueDialog(L"30048 check 3155 1");
        queueDialog(L"30048 click IDOK");
        acedEditor->runCommand(L"TESTGENHZ");
        ASSERT_EQ(nvkMessageBoxes::records().size(), 1u) << "the stop reports";
        EXPECT_NE(nvkMessageBoxes::records().front().text.find(L"in 2 F"), std::wstring::npos);
        EXPECT_EQ(liveEntities(), before);
        EXPECT_TRUE(isLive(flow));
        EXPECT_TRUE(isLive(ret));
        EXPECT_FALSE(portJoined(radiator, 0));
        EXPECT_FALSE(portJoined(radiator, 1));
        eraseAll();
    }
}

TEST_F(GeneratorUndoTest, AFixtureRunStoppedAtTheHoseSetChoiceLeavesNoTeeStanding)
{
    // Hoses wanted on straight pipes and no hose-set choice to show: the run stops at the first
    // pipe it routes. Neither pipe is replaced, so the tees of both go and each branch is counted.
    const AcDbObjectId hot = addCopperPipe(20, {0, 100, 300}, {3000, 100, 300}, L"EG_A1_S_01_ROHRE_TWW");
    const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId first = addFixture({990, 600, 800}, {{L"WW", L""}, {L"KW", L""}});
    const AcDbObjectId second = addFixture({1990, 600, 800}, {{L"KW", L""}});
    mfcUnregisterDialogTemplates(AfxGetResourceHandle());
    mfcRegisterDialogTemplate(sanitaryConnectionDialogTemplate(), nullptr);
    const int before = liveEntities();
    select({hot, cold, first, second});
    queueDialog(L"30047 check 3154 1");
    queueDialog(L"30047 click IDOK");
    engine.genPipesTw();
    EXPECT_EQ(engine.failureCount, 3u) << "every branch not made";
    for (const AcDbObjectId& id : engine.newTeeIds) EXPECT_FALSE(isLive(id)) << "a tee on a pipe not replaced";
    EXPECT_EQ(liveEntities(), before);
    EXPECT_TRUE(isLive(hot));
    EXPECT_TRUE(isLive(cold));
}

TEST_F(GeneratorUndoTest, AStopAtTheHoseSetChoiceGivesBackTheFreeEndOfAHoseNetworkRoutedBefore)
{
    // The flow runs in a steel hose network that ends free before its radiator: it is routed first
    // and its end bend waits for its leg. The return pipe is straight, hoses are wanted and no
    // hose-set choice can be shown: the run stops there. The end bend's leg is never made, so the
    // bend goes and the network runs up to its free end again, as the return pipe stays whole.
    const AcDbObjectId flow = addSteel(true, 20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId feed = addSteel(false, 20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(flow, 0, feed, 1);
    const AcDbObjectId ret = addCopperPipe(20, {0, 200, 150}, {4000, 200, 150}, L"EG_A1_H_01_ROHRE_RL");
    const AcDbObjectId radiator =
        addComponent({{{2500, 600, 400}, -AcGeVector3d::kZAxis, 20, L"", L"Heizung_VL"},
                      {{3100, 600, 400}, -AcGeVector3d::kZAxis, 20, L"", L"Heizung_RL"}});
    mfcUnregisterDialogTemplates(AfxGetResourceHandle());
    mfcRegisterDialogTemplate(radiatorConnectionDialogTemplate(), nullptr);
    const int before = liveEntities();
    select({flow, ret, radiator});
    queueDialog(L"30048 check 3155 1");
    queueDialog(L"30048 click IDOK");
    engine.genPipesHz();
    EXPECT_EQ(engine.failureCount, 2u) << "both connections";
    for (const AcDbObjectId& id : engine.newTeeIds) EXPECT_FALSE(isLive(id)) << "a tee of an unmade leg";
    EXPECT_EQ(liveEntities(), before) << "the flow pipe in one piece again, nothing else made";
    for (const AcDbObjectId& id : engine.madeIds) EXPECT_FALSE(isLive(id)) << "no piece lies over the pipe";
    // No connection of the flow pipe stands: the pipe itself stays, up to its own free end.
    EXPECT_TRUE(isLive(flow));
    EXPECT_TRUE(portJoined(feed, 1));
    EXPECT_TRUE(portJoined(flow, 0));
    EXPECT_FALSE(portJoined(flow, 1));
    EXPECT_FALSE(portJoined(radiator, 0));
    EXPECT_FALSE(portJoined(radiator, 1));
    EXPECT_TRUE(isLive(ret));
}

TEST_F(GeneratorUndoTest, AStopAtTheHoseSetChoiceTakesBackTheWallDiscsOfAPipeRoutedBefore)
{
    // Fixtures looped through wall discs on a steel hose network, routed first: its discs' legs (two
    // bends each, and the bend feeding a single disc at a free end) wait to be routed. The next
    // network pipe is straight, hoses are wanted and no hose-set choice can be shown: the run stops.
    // No disc's legs come, so each disc is one connection not made, and nothing of them stays: no
    // bend, no disc, the hose network as it was.
    struct Case {
        const char* name;
        bool freeEnd;  // the hose network's end is free: the last disc becomes a single disc
        std::vector<double> discs;
        unsigned expected;
    } cases[] = {
        {"hose network joined at both ends, two discs", false, {1000, 2000}, 3},
        {"hose network with a free end, three discs", true, {1000, 2000, 3000}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        eraseAll();
        mfcUnregisterDialogTemplates(AfxGetResourceHandle());
        mfcRegisterDialogTemplate(sanitaryConnectionDialogTemplate(), nullptr);
        const AcDbObjectId hoses = addSteel(true, 20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId feed = addSteel(false, 20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(feed, 1, hoses, 0);
        AcDbObjectId after;
        if (!c.freeEnd) {
            after = addSteel(false, 20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
            join(hoses, 1, after, 0);
        }
        const AcDbObjectId cold = addCopperPipe(20, {0, 5000, 0}, {4000, 5000, 0}, L"EG_A1_S_01_ROHRE_TWK");
        join(addCopperPipe(20, {-1000, 5000, 0}, {0, 5000, 0}, L"EG_A1_S_01_ROHRE_TWK"), 1, cold, 0);
        join(cold, 1, addCopperPipe(20, {4000, 5000, 0}, {5000, 5000, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
        AcDbObjectIdArray picked;
        picked.append(hoses);
        picked.append(cold);
        for (double x : c.discs) picked.append(addFixture({x - 10, 600, 800}, {{L"KW", L""}}));
        picked.append(addFixture({1990, 5600, 800}, {{L"KW", L""}}));
        const int before = liveEntities();
        select(picked);
        for (const wchar_t* action : {L"30047 check 3154 1", L"30047 check 24047 1", L"30047 check 24048 1",
                                      L"30047 select 24049 \"Kaltwasser\"", L"30047 click IDOK"})
            queueDialog(action);
        engine.genPipesTw();
        ASSERT_TRUE(engine.stopped) << "the run stops at the straight pipe";
        EXPECT_EQ(engine.failureCount, c.expected) << "each disc and the fixture on the straight pipe once";
        for (const AcDbObjectId& id : engine.madeIds) EXPECT_FALSE(isLive(id)) << "a part of an unmade connection";
        EXPECT_EQ(liveEntities(), before);
        EXPECT_EQ(liveBends(), 0);
        EXPECT_TRUE(isLive(hoses)) << "the hose network as it was";
        EXPECT_TRUE(portJoined(hoses, 0));
        EXPECT_EQ(portJoined(hoses, 1), !c.freeEnd);
        EXPECT_TRUE(isLive(cold));
    }
}

TEST_F(GeneratorUndoTest, ARunThatMadeACornerBendAtAShiftedConnectionIsUndoneWhole)
{
    // A radiator block with level connection lines, shifted sideways, above its pipe on the side
    // where no height bend turns it: the run makes a corner bend where the riser meets the
    // shifted piece. UNDO takes back bend, piece, leg, tee and network pieces, and the network
    // pipe is whole and joined to its neighbours again.
    const AcDbObjectId feed = addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {4000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    const AcDbObjectId onward = addCopperPipe(20, {4000, 0, 0}, {5000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    join(feed, 1, flow, 0);
    join(flow, 1, onward, 0);
    const AcGePoint3d at(1500, 700, 150), below(1500, 700, 50);
    const AcDbObjectId radiator = addLinedFixture(L"SHIFTUNDO", {{at, at + AcGeVector3d(100, 0, 0)},
                                                                 {below, below + AcGeVector3d(100, 0, 0)}},
                                                  {{L"VL", at}});
    const int before = liveEntities();
    const std::size_t groups = drawing.db()->undoGroupCount();
    select({flow, radiator});
    queueDialog(L"30048 check 3154 1");
    queueDialog(L"30048 set 3158 300");
    queueDialog(L"30048 click IDOK");
    ASSERT_TRUE(acedEditor->runCommand(L"TESTGENHZ"));
    ASSERT_TRUE(nvkMessageBoxes::records().empty()) << "the run is made without a failure";
    ASSERT_FALSE(isLive(flow));
    EXPECT_GE(liveBends(), 2) << "the corner bend at the shifted point and the leg's corner";
    EXPECT_EQ(drawing.db()->undoGroupCount(), groups + 1);

    ASSERT_TRUE(drawing.db()->undoLastGroup());
    EXPECT_EQ(liveEntities(), before) << "nothing of the run is left";
    EXPECT_TRUE(isLive(flow));
    EXPECT_EQ(liveBends(), 0);
    EXPECT_TRUE(portJoined(feed, 1));
    EXPECT_TRUE(portJoined(flow, 0));
    EXPECT_TRUE(portJoined(flow, 1));
    EXPECT_TRUE(portJoined(onward, 0));
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

}  // namespace

TEST_F(GeneratorUndoTest, AnEndLegRunOnInTheNetworksOwnPipeIsReadBackAndUndoneWhole)
{
    // A radiator too near beyond the free end of an insulated flow pipe for the reducer and the
    // pipes around it: the network's own pipe runs on from the end bend to the corner under it.
    // Saved and opened again, that pipe keeps the network's insulation and its joints; UNDO of the
    // run gives the drawing back as it was.
    const AcDbObjectId wool = nvkIsoManager::createNewIsoDictRec(L"MW");
    ASSERT_FALSE(wool.isNull());
    const AcDbObjectId flow = addCopperPipe(20, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    {
        AcDbObjectPointer<nvkDbRohr> pipe(flow, AcDb::kForWrite);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        pipe->setIsoDictRecId(wool);
        pipe->setIsoDescription(L"MW 13");
        ASSERT_EQ(pipe->setIsostaerke(13.0), Acad::eOk);
    }
    const AcDbObjectId radiator = addComponent({{{2500, 150, 300}, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"}});
    const int before = liveEntities();
    const std::size_t groups = drawing.db()->undoGroupCount();
    select({flow, radiator});
    queueDialog(L"30048 click IDOK");
    ASSERT_TRUE(acedEditor->runCommand(L"TESTGENHZ"));
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u) << "the connection is counted";
    EXPECT_TRUE(portJoined(radiator, 0));
    EXPECT_EQ(drawing.db()->undoGroupCount(), groups + 1);

    // The pipe of the network's size that leaves the network along the leg, in a drawing.
    auto runOn = [](AcDbDatabase* db) {
        AcDbObjectId found;
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return found;
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            if (pipe.openStatus() == Acad::eOk && !pipe->isErased() && pipe->dn() == 20.0 &&
                pipe->startPoint().y > 1.0)
                found = id;
        }
        space->close();
        return found;
    };
    const fs::path folder = fs::temp_directory_path() / ("nvk_runon_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::wstring path = (folder / "runon.dwg").wstring();
    ASSERT_EQ(drawing.db()->saveAs(path.c_str()), Acad::eOk);
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
        const AcDbObjectId id = runOn(&db);
        ASSERT_FALSE(id.isNull());
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        EXPECT_EQ(pipe->isostaerke(), 13.0);
        EXPECT_EQ(pipe->getIsoDescription(), L"MW 13");
        EXPECT_EQ(pipe->getIsoDictRecId().handle(), wool.handle());
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "at the end bend" : "at the corner");
            const NvkAnschluss* own = pipe->getAnschluss(k);
            AcDbObjectPointer<nvkDbBogen> bend(own->getConBauteilId(), AcDb::kForRead);
            ASSERT_EQ(bend.openStatus(), Acad::eOk);
            const NvkAnschluss* back = bend->getAnschluss(own->getConAnsNr());
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->getConBauteilId(), id);
            EXPECT_TRUE(back->getPosition().isEqualTo(own->getPosition(), NvkAnschluss::getTol()));
        }
    }
    fs::remove_all(folder);

    ASSERT_FALSE(runOn(drawing.db()).isNull());
    ASSERT_TRUE(drawing.db()->undoLastGroup());
    EXPECT_EQ(liveEntities(), before);
    EXPECT_TRUE(runOn(drawing.db()).isNull());
    EXPECT_TRUE(isLive(flow));
    EXPECT_FALSE(portJoined(radiator, 0)) << "the radiator's flow is free again";
}
