#include "CPolygon.h"

#include "LoopTestSupport.h"

#include <cfloat>

class BoundaryQueries : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        square = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    }
    CPolygon* square = nullptr;
};

TEST_F(BoundaryQueries, DistanceAlongTheBoundary)
{
    struct Case {
        const char* name;
        nvkBasePoint2d a, b;
        bool forward;
        double expected;
    };
    const Case cases[] = {
        {"forward to the next side", P(5, 0), P(10, 5), true, 10.0},
        {"backward the long way", P(5, 0), P(10, 5), false, 30.0},
        {"b behind a: once around", P(6, 0), P(4, 0), true, 38.0},
        {"b behind a backward", P(6, 0), P(4, 0), false, 2.0},
        {"b not on the ring", P(5, 0), P(5, 5), true, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(square->getDistanceAlongBoundary(c.a, c.b, c.forward), c.expected, 1e-9);
    }
    EXPECT_NEAR(square->getShortestDistanceAlongBoundary(P(5, 0), P(10, 5)), 10.0, 1e-9);
    EXPECT_EQ(square->getShortestDistanceAlongBoundary(P(5, 0), P(5, 5)), DBL_MAX);
}

TEST_F(BoundaryQueries, NodesAroundAndBetween)
{
    nvkBasePoint2d a, b;
    ASSERT_TRUE(square->getSurroundingNodesForNode(P(10, 0), a, b));
    EXPECT_TRUE(samePoint({a.x, a.y}, {0, 0}));
    EXPECT_TRUE(samePoint({b.x, b.y}, {10, 10}));
    ASSERT_TRUE(square->getSurroundingNodesForNode(P(5, 0), a, b));
    EXPECT_TRUE(samePoint({a.x, a.y}, {0, 0}));
    EXPECT_TRUE(samePoint({b.x, b.y}, {10, 0}));
    EXPECT_FALSE(square->getSurroundingNodesForNode(P(5, 5), a, b));

    PointArray nodes;
    ASSERT_TRUE(square->getNodesBetweenTwoPoints(nodes, P(5, 0), P(10, 10), true));
    EXPECT_EQ(toPairs(nodes), (std::vector<Pt>{{5, 0}, {10, 0}, {10, 10}, {10, 10}}));
    EXPECT_FALSE(square->getNodesBetweenTwoPoints(nodes, P(5, 0), P(5, 0), true));

    // Equal lengths: the backward list.
    ASSERT_TRUE(square->getAllNodesBetweenTwoPointsByGreaterDistance(nodes, P(5, 0), P(5, 10)));
    EXPECT_EQ(toPairs(nodes), (std::vector<Pt>{{5, 0}, {0, 0}, {0, 10}, {5, 10}}));
    // Unequal: the longer way.
    ASSERT_TRUE(square->getAllNodesBetweenTwoPointsByGreaterDistance(nodes, P(5, 0), P(10, 5)));
    EXPECT_EQ(toPairs(nodes).front(), (Pt{5, 0}));
    EXPECT_EQ(toPairs(nodes)[1], (Pt{0, 0}));
}

TEST_F(BoundaryQueries, FirstIntersectionFromAPoint)
{
    nvkBasePoint2d out;
    getFirstIntersectionWithPolyFromPoint(out, P(5, 5), *square, P(1, 0));
    EXPECT_TRUE(samePoint({out.x, out.y}, {10, 5}));
    getFirstIntersectionWithPolyFromPoint(out, P(15, 5), *square, P(1, 0));
    EXPECT_TRUE(samePoint({out.x, out.y}, {15, 5})); // the crossings lie behind
    getFirstIntersectionWithPolyFromPoint(out, P(15, 50), *square, P(1, 0));
    EXPECT_TRUE(isUnset(out));
}

// A ray along an edge of the ring meets the ring where that edge begins (or ends, coming the
// other way), not at the far side.
TEST_F(BoundaryQueries, ARayAlongAnEdgeMeetsTheRingAtItsFirstVertex)
{
    struct Case {
        const char* name;
        Pt from, direction, expected;
    } cases[] = {
        {"along the bottom edge, +x", {-5, 0}, {1, 0}, {0, 0}},
        {"along the bottom edge, -x", {15, 0}, {-1, 0}, {10, 0}},
        {"along the left edge, +y", {0, -3}, {0, 1}, {0, 0}},
        {"along the top edge, -x", {12, 10}, {-2, 0}, {10, 10}},
        {"from inside along an edge", {4, 0}, {1, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkBasePoint2d out;
        getFirstIntersectionWithPolyFromPoint(out, P(c.from.first, c.from.second), *square,
                                              P(c.direction.first, c.direction.second));
        EXPECT_TRUE(samePoint({out.x, out.y}, c.expected)) << out.x << ", " << out.y;
    }
}

TEST_F(BoundaryQueries, ExtremePointPrefersTheSecondaryDirectionOnTies)
{
    CPolygon* polygon = makePolygon({{0, 5}, {3, 0}, {8, 0}, {10, 6}, {2, 9}});
    nvkBasePoint2d out;
    ASSERT_TRUE(polygon->getExtremePoint(out, P(0, -1), P(-1, 0)));
    EXPECT_TRUE(samePoint({out.x, out.y}, {3, 0}));
    ASSERT_TRUE(polygon->getExtremePoint(out, P(0, -1), P(1, 0)));
    EXPECT_TRUE(samePoint({out.x, out.y}, {8, 0}));
    CPolygon two;
    two.addPoint(P(0, 0));
    two.addPoint(P(1, 0));
    EXPECT_FALSE(two.getExtremePoint(out, P(0, -1), P(1, 0)));
}

TEST_F(BoundaryQueries, CrossingsFromAPointNeedBothWays)
{
    nvkBasePoint2d back, ahead;
    EXPECT_TRUE(square->findCrossingsFromPoint(P(0, 0), P(-1, 5), P(11, 5), back, ahead, false));
    EXPECT_TRUE(samePoint({back.x, back.y}, {0, 5}));
    EXPECT_TRUE(samePoint({ahead.x, ahead.y}, {10, 5}));
    // A bounded line that does not reach the boundary is met by neither walk.
    EXPECT_FALSE(square->findCrossingsFromPoint(P(0, 0), P(3, 5), P(7, 5), back, ahead, true));
    EXPECT_TRUE(isUnset(back));
    EXPECT_TRUE(isUnset(ahead));
    EXPECT_FALSE(square->findCrossingsFromPoint(P(0, 0), P(5, 5), P(5, 5), back, ahead, false));
}

TEST_F(BoundaryQueries, ClosestPointAvoidsAPolygonInTheWay)
{
    POSITION edge = nullptr;
    nvkBasePoint2d out;
    EXPECT_NEAR(getClosestPointOnPolygon(P(5, -3), *square, edge, out, nullptr), 3.0, 1e-9);
    EXPECT_TRUE(samePoint({out.x, out.y}, {5, 0}));
    CPolygon* wall = makePolygon({{4, -2}, {6, -2}, {6, -1}, {4, -1}});
    const double d = getClosestPointOnPolygon(P(5, -3), *square, edge, out, wall);
    EXPECT_GT(d, 3.0);
    EXPECT_FALSE(hasAnyIntersection(P(5, -3), out, *wall, true));
    EXPECT_TRUE(projectOntoPolygon(P(12, 5), *square, out));
    EXPECT_TRUE(samePoint({out.x, out.y}, {10, 5}));
    EXPECT_FALSE(projectOntoPolygon(P(12, 5), CPolygon(), out));
    // The meander projects its ends onto the loop polygon in place (the same point in and out).
    nvkBasePoint2d end = P(5, 9);
    EXPECT_TRUE(projectOntoPolygon(end, *square, end));
    EXPECT_TRUE(samePoint({end.x, end.y}, {5, 10}));
}

TEST_F(BoundaryQueries, DirectionInsideAndPointsBetween)
{
    // The outer polygon has a notch on the right side: walking from (5,0) to (5,10) to
    // the right leaves it, so the way round to the left is chosen.
    CPolygon* other = makePolygon({{-1, -1}, {11, -1}, {11, 4}, {8, 5}, {11, 6}, {11, 11}, {-1, 11}});
    CPolygon* ring = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FALSE(ring->chooseDirectionInside(*other, P(5, 0), P(5, 10)));
    EXPECT_TRUE(isPointOnBoundaryBetween(P(0, 5), *ring, P(5, 0), P(5, 10), false));
    EXPECT_FALSE(isPointOnBoundaryBetween(P(10, 5), *ring, P(5, 0), P(5, 10), false));
    EXPECT_TRUE(isPointOnBoundaryBetween(P(10, 5), *ring, P(5, 0), P(5, 10), true));
}
