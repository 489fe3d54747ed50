// The construction object's shared geometry: the upper frame edge, the rail end offsets, the
// open-end tests, the search for a free position and the swap of list entries; collect.
#include <gtest/gtest.h>

#include "MfcPosition.h"
#include "vwkons_test_support.h"
#include "PreWallDrawing.h"

namespace {

// Checks, on small walls built in memory, the geometry that a construction object derives from its
// wall and hands to the frame building. Most tests shape a CVorwand, set flags, couplings or
// openings on it, and let collected turn it into the object k, whose queries or collected fields
// are compared with hand-worked values. What collect takes up must be on the wall before that
// call, while a coupling kind changed afterwards still shows in k's answers. Results often come
// back through reference arguments, so the tests give these telling start values.
struct EdgeCase {
    int topFlag;
    bool upperWall;
    double front, back;
};

}  // namespace

TEST_F(VwKonsTest, UpperEdgeOfAFlatPlainWallByTopFlagAndUpperWall)
{
    CVorwand other;
    plain(other);
    ASSERT_EQ(drawPreWall(other), 1);
    // With a 2000 high wall, 1960 is the top less 40 for the rail, and 1947.5 also takes off 12.5
    // of cladding. With the flag set only the front loses the 40 and the back stays at 2000; a
    // wall above gives 1960 on both faces.
    const EdgeCase cases[] = {{1, false, 1960, 2000}, {0, true, 1960, 1960}, {0, false, 1947.5, 1947.5}};
    for (const EdgeCase& c : cases) {
        CVorwand wall;
        plain(wall);
        wall.roomHigh[1] = wall.roomHigh[2] = wall.roomHigh[3] = c.topFlag;
        if (c.upperWall) wall.upperWallId = other.entityId;
        auto k = collected(wall);
        // The slope starts at 1, so the check for 0 also fails if the call leaves it unwritten.
        double h = 0, slope = 1;
        k->getUpperEdgeAt(1000, true, h, slope);
        EXPECT_DOUBLE_EQ(h, c.front) << c.topFlag << c.upperWall;
        EXPECT_EQ(slope, 0.0);
        k->getUpperEdgeAt(1000, false, h, slope);
        EXPECT_DOUBLE_EQ(h, c.back) << c.topFlag << c.upperWall;
    }
}

TEST_F(VwKonsTest, UpperEdgeOfARidgeWallIsTheLowerSegment)
{
    CVorwand wall;
    plain(wall, 3000, 200, 2000, 1);
    wall.height[1] = 2000;
    wall.height[2] = 2400;
    wall.ridge1Position = 1500;
    ASSERT_TRUE(wall.computeOutline(true));
    wall.roomHigh[1] = wall.roomHigh[2] = wall.roomHigh[3] = 1;
    auto k = collected(wall);
    double h = 0, slope = 0;
    k->getUpperEdgeAt(500, true, h, slope);
    EXPECT_GT(slope, 0.0);  // the rising first segment governs near the start
    // The outline climbs 400 over 1500, so at 500 it stands at about 2133.3. The edge must lie 40
    // to 60 under it, between 2073.3 and 2093.3; a range is used because the slope makes the
    // vertical drop more than a flat 40.
    const double rise = 400.0 / 1500.0;
    EXPECT_LT(h, 2000 + rise * 500 - 40);
    EXPECT_GT(h, 2000 + rise * 500 - 60);
    // At 2500 the first segment drawn on would reach about 2666.7, while the falling one is at
    // about 2133.3, so the lower, falling segment has to win and the limit used at 500 holds
    // again.
    k->getUpperEdgeAt(2500, true, h, slope);
    EXPECT_LT(slope, 0.0);
    EXPECT_LT(h, 2000 + rise * 500 - 40);
}

TEST_F(VwKonsTest, UpperEdgeOfATwoRidgeWallTakesTheSmallestFlatValue)
{
    CVorwand wall;
    plain(wall, 3000, 200, 2000, 2);
    wall.height[1] = 2000;
    wall.height[2] = 2000;
    wall.height[3] = 2400;
    wall.ridge1Position = 1000;
    wall.ridge2Position = 2000;
    ASSERT_TRUE(wall.computeOutline(true));
    wall.roomHigh[1] = wall.roomHigh[2] = wall.roomHigh[3] = 0;
    auto k = collected(wall);
    double h = 0, slope = 1;
    // The point lies beyond both ridges, yet the expected edge is the flat 2000 less 12.5 and 40,
    // with slope 0.
    k->getUpperEdgeAt(2500, true, h, slope);
    EXPECT_DOUBLE_EQ(h, 1947.5);
    EXPECT_EQ(slope, 0.0);
}

// A form-4 wall takes the plain wall's edge (it has no top rails, but its verticals need one).
TEST_F(VwKonsTest, UpperEdgeOfForm4IsThatOfForm0)
{
    CVorwand wall;
    plain(wall, 3000, 200, 2000, 4);
    auto k = collected(wall);
    double h = -1, slope = 1;
    k->getUpperEdgeAt(1000, true, h, slope);
    EXPECT_DOUBLE_EQ(h, 1947.5);
}

TEST_F(VwKonsTest, RailEndOffsetOpenAndMassiveStarts)
{
    GetNorvakVarsPtr()->set(L"IW_DIST_MASSIV", 15.0, 0);
    CVorwand wall;
    plain(wall);
    auto k = collected(wall);
    EXPECT_TRUE(k->isStartOpen());
    EXPECT_DOUBLE_EQ(k->railEndOffset(0), 12.5);
    EXPECT_DOUBLE_EQ(k->railEndOffset(2), 12.5);
    // The kind is changed after collecting and k answers by the new value, so the offset is worked
    // out from the wall at each call. A massive start drops the 12.5 of cladding to 0, and the
    // distance of 15 counts only once vormontage is set.
    wall.startCouplingKind = kMassiveWall;
    EXPECT_FALSE(k->isStartOpen());
    EXPECT_DOUBLE_EQ(k->railEndOffset(0), 0.0);
    EXPECT_DOUBLE_EQ(k->railEndOffset(2), 0.0);
    k->vormontage = true;
    EXPECT_DOUBLE_EQ(k->railEndOffset(0), 15.0);
    // For index 4 the function writes nothing, so a caller must give the argument a value
    // beforehand.
    double untouched = 7;
    k->getRailEndOffset(4, untouched);
    EXPECT_EQ(untouched, 7);
}

TEST_F(VwKonsTest, StartCoupledToANarrowerWallIsOpen)
{
    CVorwand wall;
    plain(wall);
    wall.startCouplingKind = kPreWallCoupling;
    auto k = collected(wall);
    EXPECT_FALSE(k->isStartOpen());  // a pre-wall at the start without a record closes it
    k->startNeighbour = new CIwBlocker();
    k->startNeighbour->x0 = 0;
    // Here x0 and x1 span the neighbour across the depth. At 198.5 against 200 the wall is 1.5
    // deeper and its start counts as open; at 199.5 the difference of 0.5 is tolerated and the
    // start stays closed.
    k->startNeighbour->x1 = 198.5;
    k->startNeighbour->zTop = 2000;
    EXPECT_TRUE(k->isStartOpen());
    k->startNeighbour->x1 = 199.5;
    EXPECT_FALSE(k->isStartOpen());
}

TEST_F(VwKonsTest, ShiftOffProfilesFromTheStartCorner)
{
    CVorwand wall;
    plain(wall);
    auto k = collected(wall);
    double x = 100;
    EXPECT_FALSE(k->shiftOffProfiles(AcGePoint3d(0, 32.5, 1900), x, false, 0, 0));
    EXPECT_EQ(x, 100);
    k->addVerticalProfile(k->frontVerticals, true, false, 1500, 0);
    x = 100;
    EXPECT_TRUE(k->shiftOffProfiles(AcGePoint3d(0, 32.5, 1900), x, false, 0, 0));
    EXPECT_DOUBLE_EQ(x, 140);
    // x is both input and result, so it is reset before each search. Searching the other way moves
    // it to -20, before the start corner, and returns false: a false result can therefore come
    // with a changed x, unlike the first call, where nothing was in the way.
    x = 100;
    EXPECT_FALSE(k->shiftOffProfiles(AcGePoint3d(0, 32.5, 1900), x, true, 0, 0));
    EXPECT_DOUBLE_EQ(x, -20);
}

TEST_F(VwKonsTest, SwapArrayItemsChecksBothIndicesFirst)
{
    // The pointers are mere markers, which works because swapping moves the entries without
    // following them.
    VwProfileList list = {reinterpret_cast<CIwKonsProfil*>(1), reinterpret_cast<CIwKonsProfil*>(2)};
    swapArrayItems(list, 0, 1);
    EXPECT_EQ(list[0], reinterpret_cast<CIwKonsProfil*>(2));
    EXPECT_THROW(swapArrayItems(list, 0, 2), CInvalidArgException);
    EXPECT_THROW(swapArrayItems(list, -1, 0), CInvalidArgException);
    // Both failed calls must leave the list as the first swap made it; checking the indices after
    // moving an entry would break this.
    EXPECT_EQ(list[0], reinterpret_cast<CIwKonsProfil*>(2));
    EXPECT_EQ(list[1], reinterpret_cast<CIwKonsProfil*>(1));
}

TEST_F(VwKonsTest, CollectSortsOpeningsAndWidensThemByTheCladding)
{
    CVorwand wall;
    plain(wall);
    // The openings go in at 1500, 300 and 2200 and must come out ordered by position. The door's
    // sides become 300 - 12.5 = 287.5 and 1200 + 12.5 = 1212.5, but its bottom stays at 0 instead
    // of sinking below the floor.
    wall.openings.push_back(tOpening{1500, 900, 600, 700, 0, 0, 0});
    wall.openings.push_back(tOpening{300, 0, 900, 2000 - 500, 0, 0, 4});
    tOpening top{2200, 800, 400, 1200, 0, 0, 8};
    wall.openings.push_back(top);
    auto k = collected(wall);
    ASSERT_EQ(k->openingBlocks.size(), 3u);
    const CIwBlocker& door = k->openingBlocks[0];
    EXPECT_DOUBLE_EQ(door.x0, 287.5);
    EXPECT_DOUBLE_EQ(door.x1, 1212.5);
    EXPECT_DOUBLE_EQ(door.zBottom, 0);
    EXPECT_DOUBLE_EQ(door.zTop, 1500 + 12.5);
    const CIwBlocker& window = k->openingBlocks[1];
    EXPECT_DOUBLE_EQ(window.x0, 1487.5);
    EXPECT_DOUBLE_EQ(window.zBottom, 887.5);
    EXPECT_DOUBLE_EQ(window.zTop, 1612.5);
    // An opening flagged 8 has no upper limit, so code that takes a length from zTop must first
    // cut it to the wall.
    EXPECT_EQ(k->openingBlocks[2].zTop, DBL_MAX);
    // Only one cladding thickness comes off the depth: 200 - 12.5.
    EXPECT_DOUBLE_EQ(k->usableDepth, 187.5);
    EXPECT_EQ(k->frontStartCorner, nullptr);
    EXPECT_TRUE(k->frontAbutments.empty());
}

// The construction system maps onto the wall: the back start corner is the wall's start point,
// X runs along the wall and the front face lies on the depth side.
TEST_F(VwKonsTest, CollectPlacesTheConstructionSystemOnTheWall)
{
    CVorwand wall;
    // The wall runs along the drawing's Y, so a mix-up of the axes would show, which a wall along
    // X could hide.
    shape(wall, AcGePoint3d(1000, 500, 0), AcGePoint3d(1000, 3500, 0), 200, 2000);
    auto k = collected(wall);
    AcGePoint3d p = k->backStartBase;
    p.transformBy(k->toDrawing);
    EXPECT_NEAR(p.distanceTo(AcGePoint3d(1000, 500, 0)), 0, 1e-9);
    AcGePoint3d q(3000, 0, 2000);
    q.transformBy(k->toDrawing);
    // axisX points across the wall, not along it. Depth 0 in the construction system is the front
    // face, hence the 200 added to the base line.
    AcGePoint3d depthSide = AcGePoint3d(1000, 3500, 2000) + wall.axisX * 200;
    EXPECT_NEAR(q.distanceTo(depthSide), 0, 1e-9);
    q.transformBy(k->toLocal);
    EXPECT_NEAR(q.distanceTo(AcGePoint3d(3000, 0, 2000)), 0, 1e-9);
    EXPECT_DOUBLE_EQ(k->frontEndBase.x, 3000);
    EXPECT_DOUBLE_EQ(k->frontStartTop.z, 2000);
}
