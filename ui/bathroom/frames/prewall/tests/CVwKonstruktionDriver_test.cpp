// The pre-wall construction through the driver: built from the drawing by id, weighed, and an
// index fault inside a pass ends the construction with a message instead of leaving the module.
#include <gtest/gtest.h>

#include "FrameConstruction.h"
#include "HostLog.h"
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

}  // namespace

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
