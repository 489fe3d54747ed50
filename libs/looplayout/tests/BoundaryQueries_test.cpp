/*
 * Puts questions to small rings whose answers can be worked out by hand: distances and nodes along
 * the boundary, where rays and lines meet it, extreme and closest points, and which way round
 * stays inside another ring. Most tests share a square of side 10, built anew before each test;
 * its vertices run counterclockwise from (0,0), so forward means bottom, right, top, left, and
 * once around is 40. Results come back through reference arguments, and the tests also pin down
 * what those hold when there is no answer. The last test repeats its ray questions on larger rooms
 * that are turned, mirrored and reversed.
 */
#include "CPolygon.h"

#include "LoopTestSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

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
    // From (5,0) forward to (10,5) is 5 to the corner plus 5 up the right side, 10 in all, which
    // leaves 40 - 10 = 30 backward. From (6,0) to (4,0) forward goes nearly all the way round, 40
    // - 2 = 38. A point off the ring gives -1, which no real distance can be.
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
    // The failure value differs from the directed query's -1: here it is DBL_MAX, so a caller
    // looking for the smallest distance passes over it, but a test for a negative result would
    // miss it.
    EXPECT_EQ(square->getShortestDistanceAlongBoundary(P(5, 0), P(5, 5)), DBL_MAX);
}

TEST_F(BoundaryQueries, NodesAroundAndBetween)
{
    nvkBasePoint2d a, b;
    // A point on a vertex gets the vertices before and after it, not the vertex itself; a point
    // within an edge gets that edge's two ends.
    ASSERT_TRUE(square->getSurroundingNodesForNode(P(10, 0), a, b));
    EXPECT_TRUE(samePoint({a.x, a.y}, {0, 0}));
    EXPECT_TRUE(samePoint({b.x, b.y}, {10, 10}));
    ASSERT_TRUE(square->getSurroundingNodesForNode(P(5, 0), a, b));
    EXPECT_TRUE(samePoint({a.x, a.y}, {0, 0}));
    EXPECT_TRUE(samePoint({b.x, b.y}, {10, 0}));
    EXPECT_FALSE(square->getSurroundingNodesForNode(P(5, 5), a, b));

    PointArray nodes;
    ASSERT_TRUE(square->getNodesBetweenTwoPoints(nodes, P(5, 0), P(10, 10), true));
    // The end point is itself a vertex, so (10,10) is listed twice: once as a vertex passed and
    // once as the end. Callers have to cope with such repeats.
    EXPECT_EQ(toPairs(nodes), (std::vector<Pt>{{5, 0}, {10, 0}, {10, 10}, {10, 10}}));
    EXPECT_FALSE(square->getNodesBetweenTwoPoints(nodes, P(5, 0), P(5, 0), true));

    // Equal lengths: the backward list.
    ASSERT_TRUE(square->getAllNodesBetweenTwoPointsByGreaterDistance(nodes, P(5, 0), P(5, 10)));
    // Both ways measure 5 + 10 + 5 = 20, so only the tie rule decides; the forward list would pass
    // (10,0) and (10,10) instead.
    EXPECT_EQ(toPairs(nodes), (std::vector<Pt>{{5, 0}, {0, 0}, {0, 10}, {5, 10}}));
    // Unequal: the longer way.
    ASSERT_TRUE(square->getAllNodesBetweenTwoPointsByGreaterDistance(nodes, P(5, 0), P(10, 5)));
    EXPECT_EQ(toPairs(nodes).front(), (Pt{5, 0}));
    // Backward is 30 against 10 forward, and (0,0) in second place shows that the backward walk
    // was taken.
    EXPECT_EQ(toPairs(nodes)[1], (Pt{0, 0}));
}

TEST_F(BoundaryQueries, FirstIntersectionFromAPoint)
{
    nvkBasePoint2d out;
    // There are three outcomes: the crossing ahead, the start point itself when the ray's line
    // meets the ring only behind it, and an unset point when that line misses the ring altogether.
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
    // The last case starts on the edge itself and is expected to meet the ring at the edge's far
    // end, (10,0), not where it starts. The direction (-2,0) shows that its length does not
    // matter.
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
    // The vertices (3,0) and (8,0) are equally low, so the first direction alone cannot choose
    // between them; the second one picks the left or the right.
    CPolygon* polygon = makePolygon({{0, 5}, {3, 0}, {8, 0}, {10, 6}, {2, 9}});
    nvkBasePoint2d out;
    ASSERT_TRUE(polygon->getExtremePoint(out, P(0, -1), P(-1, 0)));
    EXPECT_TRUE(samePoint({out.x, out.y}, {3, 0}));
    ASSERT_TRUE(polygon->getExtremePoint(out, P(0, -1), P(1, 0)));
    EXPECT_TRUE(samePoint({out.x, out.y}, {8, 0}));
    CPolygon two;
    two.addPoint(P(0, 0));
    two.addPoint(P(1, 0));
    // Two points enclose nothing, so there is no extreme point to report.
    EXPECT_FALSE(two.getExtremePoint(out, P(0, -1), P(1, 0)));
}

TEST_F(BoundaryQueries, CrossingsFromAPointNeedBothWays)
{
    nvkBasePoint2d back, ahead;
    // From (0,0) the backward walk goes up the left side and meets the line at (0,5), while the
    // forward walk goes along the bottom and meets it at (10,5).
    EXPECT_TRUE(square->findCrossingsFromPoint(P(0, 0), P(-1, 5), P(11, 5), back, ahead, false));
    EXPECT_TRUE(samePoint({back.x, back.y}, {0, 5}));
    EXPECT_TRUE(samePoint({ahead.x, ahead.y}, {10, 5}));
    // A bounded line that does not reach the boundary is met by neither walk.
    EXPECT_FALSE(square->findCrossingsFromPoint(P(0, 0), P(3, 5), P(7, 5), back, ahead, true));
    // Both variables still held the crossings of the call before, so this also shows that a failed
    // search clears them.
    EXPECT_TRUE(isUnset(back));
    EXPECT_TRUE(isUnset(ahead));
    // Two equal points give the line no direction, so the search fails even though (5,5) lies
    // inside the square.
    EXPECT_FALSE(square->findCrossingsFromPoint(P(0, 0), P(5, 5), P(5, 5), back, ahead, false));
}

TEST_F(BoundaryQueries, ClosestPointAvoidsAPolygonInTheWay)
{
    POSITION edge = nullptr;
    nvkBasePoint2d out;
    EXPECT_NEAR(getClosestPointOnPolygon(P(5, -3), *square, edge, out, nullptr), 3.0, 1e-9);
    EXPECT_TRUE(samePoint({out.x, out.y}, {5, 0}));
    // The wall covers x from 4 to 6 below the bottom edge and blocks the straight way up to (5,0).
    // The answer must therefore lie farther away than 3, on a line that clears the wall; the exact
    // point is left open.
    CPolygon* wall = makePolygon({{4, -2}, {6, -2}, {6, -1}, {4, -1}});
    const double d = getClosestPointOnPolygon(P(5, -3), *square, edge, out, wall);
    EXPECT_GT(d, 3.0);
    EXPECT_FALSE(hasAnyIntersection(P(5, -3), out, *wall, true));
    EXPECT_TRUE(projectOntoPolygon(P(12, 5), *square, out));
    EXPECT_TRUE(samePoint({out.x, out.y}, {10, 5}));
    // An empty polygon has no edge to project onto, which is reported as false.
    EXPECT_FALSE(projectOntoPolygon(P(12, 5), CPolygon(), out));
    // The meander projects its ends onto the loop polygon in place (the same point in and out).
    nvkBasePoint2d end = P(5, 9);
    // (5,9) lies inside the square, 1 below the top edge, so projection has to work from within as
    // well as from outside.
    EXPECT_TRUE(projectOntoPolygon(end, *square, end));
    EXPECT_TRUE(samePoint({end.x, end.y}, {5, 10}));
}

TEST_F(BoundaryQueries, DirectionInsideAndPointsBetween)
{
    // The outer polygon has a notch on the right side: walking from (5,0) to (5,10) to
    // the right leaves it, so the way round to the left is chosen.
    CPolygon* other = makePolygon({{-1, -1}, {11, -1}, {11, 4}, {8, 5}, {11, 6}, {11, 11}, {-1, 11}});
    CPolygon* ring = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Both ways round are 20 long, so length cannot decide. On the right side x = 10 the notch
    // leaves the stretch from about y = 4.33 to 5.67 outside the other polygon, hence false,
    // meaning backward.
    EXPECT_FALSE(ring->chooseDirectionInside(*other, P(5, 0), P(5, 10)));
    // The flag selects which of the two stretches between the end points is tested: backward holds
    // the left side with (0,5), forward the right side with (10,5).
    EXPECT_TRUE(isPointOnBoundaryBetween(P(0, 5), *ring, P(5, 0), P(5, 10), false));
    EXPECT_FALSE(isPointOnBoundaryBetween(P(10, 5), *ring, P(5, 0), P(5, 10), false));
    EXPECT_TRUE(isPointOnBoundaryBetween(P(10, 5), *ring, P(5, 0), P(5, 10), true));
}

// A ray whose start or direction is no number, or that has no direction, is no line: it meets
// no edge, not even one it would seem to lie along.
TEST_F(BoundaryQueries, ARayThatIsNoLineMeetsNothing)
{
    // Every ordered comparison with NaN is false, so a check that rejects an edge for being too
    // far away would let such a ray through.
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Case {
        const char* name;
        nvkBasePoint2d from, direction;
    } cases[] = {
        {"direction no number", P(5, 5), P(nan, 0)},
        {"direction no number along an edge", P(-5, 0), P(nan, nan)},
        {"start no number", P(nan, 5), P(1, 0)},
        {"start no number at all", P(nan, nan), P(1, 0)},
        {"no direction", P(5, 5), P(0, 0)},
        {"infinite direction", P(5, 5), P(inf, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as an ordinary point, so that finding it unset proves the call wrote to it
        // instead of returning early with the old value.
        nvkBasePoint2d out = P(1, 1);
        getFirstIntersectionWithPolyFromPoint(out, c.from, *square, c.direction);
        EXPECT_TRUE(isUnset(out)) << out.x << ", " << out.y;
    }
}

// Rays that pass through a vertex, run along an edge or start on a vertex meet the ring where
// a planner sees it met, in rooms turned off the axes, mirrored and drawn the other way round.
TEST_F(BoundaryQueries, RaysThroughVerticesAndAlongEdgesOfTurnedAndMirroredRooms)
{
    const std::vector<Pt> square = {{0, 0}, {5000, 0}, {5000, 5000}, {0, 5000}};
    const std::vector<Pt> lRoom = {{0, 0}, {5000, 0}, {5000, 2000}, {2000, 2000}, {2000, 5000}, {0, 5000}};
    const std::vector<Pt> tRoom = {{0, 0},       {7000, 0},    {7000, 2000}, {4500, 2000},
                                   {4500, 5000}, {2500, 5000}, {2500, 2000}, {0, 2000}};
    const std::vector<Pt> extraVertex = {{0, 0}, {2500, 0}, {5000, 0}, {5000, 5000}, {0, 5000}};
    // The repeated first vertex is there to give an edge of no length, which has no direction of
    // its own.
    const std::vector<Pt> doubledVertex = {{0, 0}, {0, 0}, {5000, 0}, {5000, 5000}, {0, 5000}};
    struct Case {
        const char* name;
        const std::vector<Pt>* ring;
        Pt from, direction, expected;
    };
    // A ray that starts on a corner is expected to meet the ring at the next place ahead, not at
    // its start. At the inner corner of the L the ray comes from inside, touches (2000,2000) and
    // then runs on along an edge; the corner is the answer.
    const Case cases[] = {
        {"through a corner from outside", &square, {-100, -100}, {1, 1}, {0, 0}},
        {"from inside to a corner", &square, {2500, 2500}, {1, 1}, {5000, 5000}},
        {"starting on a corner, inwards", &square, {0, 0}, {1, 1}, {5000, 5000}},
        {"starting on a corner, along its edge", &square, {0, 0}, {1, 0}, {5000, 0}},
        {"along an edge with a vertex in it", &extraVertex, {-100, 0}, {1, 0}, {0, 0}},
        {"along an edge with a vertex in it, back", &extraVertex, {5100, 0}, {-1, 0}, {5000, 0}},
        {"along an edge to a doubled vertex", &doubledVertex, {-100, 0}, {1, 0}, {0, 0}},
        {"grazing the inner corner of an L", &lRoom, {1000, 2000}, {1, 0}, {2000, 2000}},
        {"along the shoulder of a T from outside", &tRoom, {-100, 2000}, {1, 0}, {0, 2000}},
        {"along the shoulder of a T from inside", &tRoom, {1000, 2000}, {1, 0}, {2500, 2000}},
    };
    // Six turns, mirrored or not, reversed or not, make 24 placements of each of the ten cases.
    for (double degrees : {0.0, 10.0, 37.0, 90.0, 211.0, 311.0})
        for (bool mirrored : {false, true})
            for (bool reversed : {false, true}) {
                const double a = degrees * M_PI / 180.0;
                // Mirrors, then turns, then shifts. A direction skips the shift, since moving it
                // would change where it points. Turned by 90 degrees and not mirrored, the point
                // (5000,0) goes to (0,5000) and ends up at about (1234.5, 4222.75).
                auto place = [&](Pt p, bool asDirection) {
                    const double x = mirrored ? -p.first : p.first;
                    const double shift = asDirection ? 0.0 : 1;
                    return Pt{x * std::cos(a) - p.second * std::sin(a) + shift * 1234.5,
                              x * std::sin(a) + p.second * std::cos(a) - shift * 777.25};
                };
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string(c.name) + ", turned " + std::to_string(degrees) +
                                 (mirrored ? ", mirrored" : "") + (reversed ? ", reversed" : ""));
                    std::vector<Pt> ring;
                    for (const Pt& p : *c.ring)
                        ring.push_back(place(p, false));
                    // Mirroring already flips the winding, so reversing as well gives mirrored
                    // rooms in both windings; it also changes which vertex comes first.
                    if (reversed)
                        std::reverse(ring.begin(), ring.end());
                    const Pt from = place(c.from, false), direction = place(c.direction, true);
                    nvkBasePoint2d out;
                    getFirstIntersectionWithPolyFromPoint(out, P(from.first, from.second), *makePolygon(ring),
                                                          P(direction.first, direction.second));
                    // Turning rounds the coordinates, so rays and corners no longer line up
                    // exactly; the answer may be off by 1e-4, tiny beside rooms thousands of units
                    // wide.
                    EXPECT_TRUE(samePoint({out.x, out.y}, place(c.expected, false), 1e-4)) << out.x << ", " << out.y;
                }
            }
}
