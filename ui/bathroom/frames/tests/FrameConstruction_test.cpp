// The construction driver: the phases by mode, the entry points by id and BP_Construct, the
// seams it fills, and an invalid index inside a construction kept inside the module.
#include <stdexcept>

#include "AcDbBlockReference.h"
#include "CIwKonstruktion.h"
#include "FrameConstruction.h"
#include "MfcPosition.h"
#include "prewall_test_support.h"

namespace {

// What a construction double saw, shared with the test.
struct Trace {
    int collects = 0;
    int checks = 0;
    int constructs = 0;
    int inserts = 0;
    std::vector<bool> collectModes;
    std::vector<bool> checkAnswers;  // answered in order, then true
    bool throwInConstruct = false;
};

Trace g_trace;

class ScriptedKonstruktion : public CIwKonstruktion {
public:
    double getWeight() const override { return 12.5; }
    bool isPlainCase() const override { return true; }
    void collect(bool interactive) override
    {
        CIwKonstruktion::collect(interactive);
        ++g_trace.collects;
        g_trace.collectModes.push_back(interactive);
    }
    bool check() override
    {
        const std::size_t round = static_cast<std::size_t>(g_trace.checks++);
        return round < g_trace.checkAnswers.size() ? g_trace.checkAnswers[round] : true;
    }
    bool construct() override
    {
        ++g_trace.constructs;
        if (g_trace.throwInConstruct) throw CInvalidArgException("CArray::GetAt");
        return true;
    }
    void insertParts() override { ++g_trace.inserts; }
};

CIwKonstruktion* makeScripted(CVorwand*)
{
    return new ScriptedKonstruktion();
}

}  // namespace

class FrameDriver : public PreWallTest {
protected:
    void SetUp() override
    {
        PreWallTest::SetUp();
        g_trace = Trace();
        prewallConstructionSeam().create = &makeScripted;
    }
    void TearDown() override
    {
        prewallConstructionSeam() = PrewallConstructionSeam();
        PreWallTest::TearDown();
    }
    // A frame block of the wall: erased by every interactive collect.
    AcDbObjectId frameBlock(AcDbObjectId wall) { return fitting(wall, {10, 10, 0}, L"S", L"BEFEST"); }
    static bool erased(AcDbObjectId id)
    {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead, true) != Acad::eOk) return true;
        const bool gone = entity->isErased();
        entity->close();
        return gone;
    }
};

TEST_F(FrameDriver, RejectingCheckCollectsAgain)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    g_trace.checkAnswers = {false, false};
    CIwKonstruktion* construction = createKonstruktionForId(body, true);
    ASSERT_NE(construction, nullptr);
    EXPECT_EQ(g_trace.collects, 3);
    EXPECT_EQ(g_trace.checks, 3);
    EXPECT_EQ(g_trace.constructs, 1);
    EXPECT_EQ(g_trace.inserts, 1);
    EXPECT_EQ(g_trace.collectModes, (std::vector<bool>{true, true, true}));
    CInstwand* wall = construction->wall;
    EXPECT_TRUE(construction->isVorwand());
    delete construction;
    delete wall;
}

TEST_F(FrameDriver, InMemoryConstructionErasesAndInsertsNothing)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    // A block named like a profile, linked to the wall.
    const AcDbObjectId previous = frameBlock(body);
    CIwKonstruktion* construction = createKonstruktionForId(body, false);
    ASSERT_NE(construction, nullptr);
    EXPECT_EQ(g_trace.collects, 1);
    EXPECT_EQ(g_trace.checks, 0);
    EXPECT_EQ(g_trace.constructs, 1);
    EXPECT_EQ(g_trace.inserts, 0);
    EXPECT_FALSE(erased(previous));
    EXPECT_NEAR(washplanConstructionSeams().weight(construction), 12.5, 1e-12) << "the weight through the seam";
    CInstwand* wall = construction->wall;
    washplanConstructionSeams().deleteKonstruktion(construction);
    delete wall;
}

TEST_F(FrameDriver, EntryPointsWithoutAWall)
{
    AcDbObjectId nothing;
    EXPECT_EQ(createKonstruktionForId(nothing, true), nullptr);
    updateKonstruktionForId(nothing, true);
    EXPECT_EQ(g_trace.collects, 0);
    EXPECT_EQ(createKonstruktion(nullptr, true), nullptr);
}

TEST_F(FrameDriver, PreWallWithoutItsConstructionIsNotAvailableYet)
{
    prewallConstructionSeam() = PrewallConstructionSeam();
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    EXPECT_EQ(createKonstruktionForId(body, false), nullptr);
}

TEST_F(FrameDriver, ConstructCommandBuildsThePickedWall)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    answer({handleTextOf(body).c_str()});
    HostLog::instance().clear();
    acedEditor->runCommand(L"BP_Construct");
    EXPECT_EQ(g_trace.collects, 1);
    EXPECT_EQ(g_trace.inserts, 1);
    EXPECT_FALSE(logged(L"not available yet"));
    (void)body;
}

TEST_F(FrameDriver, InvalidIndexEndsWithAMessage)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    g_trace.throwInConstruct = true;
    CIwKonstruktion* construction = nullptr;
    EXPECT_NO_THROW(construction = createKonstruktionForId(body, true));
    EXPECT_EQ(construction, nullptr);
    EXPECT_TRUE(logged(L"Die Rahmenkonstruktion konnte nicht erstellt werden"));
}
