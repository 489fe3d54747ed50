// The pre-wall construction through the driver: built from the drawing by id, weighed, and an
// index fault inside a pass ends the construction with a message instead of leaving the module; the
// parts are handed over in drawing coordinates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FrameConstruction.h"
#include "FramePartReceiver.h"
#include "HostLog.h"
#include "RESBUFCLASS.h"
#include "vwkons_test_support.h"
#include "PreWallDrawing.h"

namespace {

// A construction whose pass reaches past the end of a list.
class IndexFaultConstruction : public CVwKonstruktion {
public:
    bool construct() override
    {
        swapArrayItems(frontVerticals, 0, static_cast<long>(frontVerticals.size()));
        return true;
    }
};

// Records what a construction hands over: each part's position as handed and the link it came with.
class PartRecorder : public FramePartReceiver {
public:
    struct Handed {
        char kind;
        AcGePoint3d at;
        const RESBUFCLASS* link;
    };
    void profile(const CIwKonsProfil& part, const RESBUFCLASS& link) override
    {
        parts.push_back({'p', part.getStartPoint(), &link});
    }
    void connector(const CIwKonsConnector& part, const RESBUFCLASS& link) override
    {
        parts.push_back({'c', part.position, &link});
    }
    void doubleConnector(const CIwKonsDoubleConnector& part, const RESBUFCLASS& link) override
    {
        parts.push_back({'d', part.position, &link});
    }
    void bracket(const CIwKonsWinkel& part, const RESBUFCLASS& link) override
    {
        parts.push_back({'w', part.position, &link});
    }
    std::vector<Handed> parts;
};

}  // namespace

// A wall away from the origin and turned: the construction works in its own system, the
// receiver gets every part where it stands in the drawing, and the construction keeps its own
// coordinates for the weight and the lists that follow.
TEST_F(VwKonsTest, PartsAreHandedInDrawingCoordinatesAndStayInTheConstructionsOwn)
{
    CVorwand wall;
    shape(wall, AcGePoint3d(1000, 500, 0), AcGePoint3d(1000, 3500, 0), 200, 2000);
    std::unique_ptr<CVwKonstruktion> k = collected(wall);
    ASSERT_TRUE(k->construct());
    auto localStarts = [&] {
        std::vector<AcGePoint3d> starts;
        for (const VwProfileList* list : std::as_const(*k).profileLists())
            for (const CIwKonsProfil* p : *list)
                if (p) starts.push_back(p->getStartPoint());
        for (const CIwKonsProfil* p : k->singleProfiles())
            if (p) starts.push_back(p->getStartPoint());
        return starts;
    };
    const std::vector<AcGePoint3d> before = localStarts();
    PartRecorder recorder;
    k->handParts(recorder);

    ASSERT_EQ(recorder.parts.size(), before.size() + k->connectors.size() + k->doubleConnectors.size() +
                                         k->brackets.size());
    ASSERT_FALSE(before.empty());
    // The wall runs along Y at x = 1000 with its depth to one side: every part stands within
    // its footprint, a rail's axis point at most 20 mm beyond it.
    for (const PartRecorder::Handed& part : recorder.parts) {
        SCOPED_TRACE(std::string(1, part.kind));
        EXPECT_EQ(part.link, &wall.xdata) << "each part carries the wall's link";
        EXPECT_NEAR(part.at.x, 1000, 200 + 20);
        EXPECT_GE(part.at.y, 500 - 20);
        EXPECT_LE(part.at.y, 3500 + 20);
    }
    const std::vector<AcGePoint3d> after = localStarts();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(after[i].isEqualTo(before[i])) << i;
}

TEST_F(VwKonsTest, TheDriverBuildsAndWeighsAPreWallFrame)
{
    CVorwand drawn;
    plain(drawn, 3000, 200, 2000);
    ASSERT_EQ(drawPreWall(drawn), 1);
    AcDbObjectId id = drawn.entityId;
    CIwKonstruktion* k = createKonstruktionForId(id, nullptr);
    ASSERT_NE(k, nullptr);
    auto* frame = dynamic_cast<CVwKonstruktion*>(k);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->frontFloorRails.empty());
    EXPECT_NE(frame->frontStartVertical, nullptr);
    EXPECT_GT(k->getWeight(), 10.0);
    CInstwand* wall = k->wall;
    delete k;
    delete wall;
}

TEST_F(VwKonsTest, AnIndexFaultEndsTheConstructionWithAMessage)
{
    CVorwand wall;
    plain(wall);
    auto* faulty = new IndexFaultConstruction();
    faulty->wall = &wall;
    faulty->vorwand = &wall;
    CIwKonstruktion* k = nullptr;
    EXPECT_NO_THROW(k = runKonstruktion(faulty, nullptr));
    EXPECT_EQ(k, nullptr);
    EXPECT_TRUE(logged(L"Die Rahmenkonstruktion konnte nicht erstellt werden"));
}

TEST_F(VwKonsTest, TheWeightPrintNamesTheWall)
{
    CVorwand drawn;
    plain(drawn, 3000, 200, 2000);
    ASSERT_EQ(drawPreWall(drawn), 1);
    AcDbObjectId id = drawn.entityId;
    CIwKonstruktion* k = createKonstruktionForId(id, nullptr);
    ASSERT_NE(k, nullptr);
    std::unique_ptr<CInstwand> wall(k->wall);
    HostLog::instance().clear();
    const double weight = printWallWeight(*wall, k);
    EXPECT_GT(weight, 10.0);
    EXPECT_TRUE(logged(L"Wandgewicht " + wall->getDisplayName() + L": "));
    EXPECT_GT(wall->getDisplayName().size(), 1u);
}
