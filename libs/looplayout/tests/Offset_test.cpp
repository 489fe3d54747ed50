#include "CPolygon.h"

#include "LoopTestSupport.h"

#include <cmath>

TEST_F(RegistryTest, SquareOffsetByOneIsTheInnerSquare)
{
    CPolygon* square = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CPolygon* inner = square->createOffsetPolygon(1.0, false);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(sameRing(vertices(*inner), {{1, 1}, {9, 1}, {9, 9}, {1, 9}}, 1e-9));
    EXPECT_EQ(inner->isClockwise(), square->isClockwise());
    const nvkBasePoint2d v = square->getVertexOffset(square->GetHeadPosition(), 1.0);
    EXPECT_NEAR(v.length(), std::sqrt(2.0), 1e-9);
    // A negative distance points outwards.
    const nvkBasePoint2d outward = square->getVertexOffset(square->GetHeadPosition(), -1.0);
    EXPECT_NEAR(outward.x, -1.0, 1e-9);
    EXPECT_NEAR(outward.y, -1.0, 1e-9);
}

TEST_F(RegistryTest, OffsetThatClosesANarrowLegKeepsTheLargerLoopFreePart)
{
    // An L whose vertical leg is 4 wide: offsetting by 3 turns that leg inside out.
    CPolygon* l = makePolygon({{0, 0}, {40, 0}, {40, 20}, {4, 20}, {4, 40}, {0, 40}});
    CPolygon* raw = l->createOffsetPolygon(3.0, true);
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(raw->hasSelfIntersections());
    CPolygon* clean = l->createOffsetPolygon(3.0, false);
    ASSERT_NE(clean, nullptr);
    EXPECT_FALSE(clean->hasSelfIntersections());
    for (const Pt& p : vertices(*clean)) {
        EXPECT_GE(getMinDistanceToPolygon(P(p.first, p.second), *l), 3.0 - 1e-4);
        EXPECT_LT(p.second, 20.0); // nothing left of the closed leg
    }
    EXPECT_TRUE(sameRing(vertices(*clean), {{3, 3}, {37, 3}, {37, 17}, {3, 17}}, 1e-6));
}

// Offset far beyond half its width, a convex ring comes out turned through its middle, as
// large as the distance and round the ring's outside, every vertex far from its edges: that
// vanishes too, it is no ring inside.
TEST_F(RegistryTest, OffsetBeyondHalfTheWidthVanishes)
{
    struct Case {
        const char* name;
        std::vector<Pt> ring;
        double distance;
        bool vanishes;
    };
    const std::vector<Pt> strip = {{0, 0}, {100, 0}, {100, 10}, {0, 10}};
    const Case cases[] = {
        {"strip 10 wide by 6", strip, 6.0, true},
        {"strip 10 wide by 4", strip, 4.0, false},
        {"strip 10 wide by 200", strip, 200.0, true},
        {"room 1 x 0.8 by 75", {{0, 0}, {1, 0}, {1, 0.8}, {0, 0.8}}, 75.0, true},
        {"triangle by 50", {{0, 0}, {30, 0}, {0, 20}}, 50.0, true},
        {"clockwise room 1 x 0.8 by 75", {{0, 0}, {0, 0.8}, {1, 0.8}, {1, 0}}, 75.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolygon* ring = makePolygon(c.ring);
        CPolygon* inner = ring->createOffsetPolygon(c.distance, false);
        EXPECT_EQ(inner == nullptr, c.vanishes);
    }
}

TEST_F(RegistryTest, JoinEdgesMergesAlmostStraightVertices)
{
    struct Case {
        const char* name;
        double turnDegrees;
        std::intptr_t expectedCount;
    };
    const Case cases[] = {
        {"straight", 0.0, 4},
        {"half a degree", 0.5, 4},
        {"exactly one degree stays", 1.0, 5},
        {"two degrees", 2.0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rectangle whose bottom edge has an extra vertex at (50, 0), the second half
        // of the edge turning by the given angle.
        const double r = c.turnDegrees * M_PI / 180.0;
        const nvkBasePoint2d bend(50.0 + 50.0 * std::cos(r), 50.0 * std::sin(r));
        CPolygon* polygon =
            makePolygon({{0, 0}, {50, 0}, {bend.x, bend.y}, {bend.x, 60}, {0, 60}, {0, 30}});
        polygon->joinEdges();
        // (0, 30) on the straight left edge always goes.
        EXPECT_EQ(polygon->GetCount(), c.expectedCount);
    }
}

TEST_F(RegistryTest, JoinEdgesRemovesRepeatedVertices)
{
    CPolygon polygon;
    polygon.disableAutoUpdate();
    for (const Pt& p : std::vector<Pt>{{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        polygon.points.AddTail(P(p.first, p.second));
    polygon.points.AddTail(P(0, 0)); // closing repeat
    polygon.joinEdges();
    EXPECT_EQ(polygon.GetCount(), 4);
}

TEST_F(RegistryTest, WideEnoughMeasuresAcrossEveryEdge)
{
    CPolygon* rect = makePolygon({{0, 0}, {100, 0}, {100, 5}, {0, 5}}, 1.0);
    EXPECT_FALSE(rect->isWideEnough(6.0));
    EXPECT_TRUE(rect->isWideEnough(5.0));
    EXPECT_TRUE(rect->isWideEnough()); // its own spacing, 1
    rect->spacing = 7.0; // wider than the box: never wide enough
    EXPECT_FALSE(rect->isWideEnough(1.0));
}

TEST_F(RegistryTest, PruneRemovesNarrowLeavesButNeverSilently)
{
    CPolygon* root = makePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0);
    CPolygon* wide = makePolygon({{10, 10}, {90, 10}, {90, 90}, {10, 90}}, 10.0);
    CPolygon* narrow = makePolygon({{20, 20}, {80, 20}, {80, 25}, {20, 25}}, 10.0);
    wide->setParent(root);
    narrow->setParent(wide);
    CArray<CPolygon*, CPolygon*> rings;
    rings.Add(root);
    rings.Add(wide);
    rings.Add(narrow);
    EXPECT_TRUE(pruneNarrowRings(root, rings));
    EXPECT_EQ(rings.GetSize(), 2);
    EXPECT_EQ(wide->children.GetSize(), 0);
    // A root that is itself a narrow leaf with a parent is reported.
    CArray<CPolygon*, CPolygon*> one;
    one.Add(narrow);
    narrow->setParent(wide);
    EXPECT_FALSE(pruneNarrowRings(narrow, one));
}

// A fixed bound of 300 steps cut the trace of a large self-crossing ring short, so a
// partial ring could win; the bound now grows with the ring.
TEST_F(RegistryTest, SelfCrossingRingOf400VerticesIsCleanedToItsFullLoopFreePart)
{
    // A circle of 396 vertices with a small crossed bow (figure-eight loop) inserted.
    std::vector<Pt> points;
    const int n = 396;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points.emplace_back(1000.0 * std::cos(a), 1000.0 * std::sin(a));
        if (i == n / 2) {
            // A bow outside the circle whose two legs cross each other.
            points.emplace_back(-1000.0 - 40.0, 30.0);
            points.emplace_back(-1000.0 - 40.0, -30.0);
            points.emplace_back(-1000.0 - 5.0, 10.0);
            points.emplace_back(-1000.0 - 5.0, -10.0);
        }
    }
    CPolygon* ring = makePolygon(points);
    ASSERT_EQ(ring->GetCount(), 400);
    ASSERT_TRUE(ring->hasSelfIntersections());
    const double circumference = 2.0 * M_PI * 1000.0;
    ring->removeSelfIntersections();
    EXPECT_FALSE(ring->hasSelfIntersections());
    EXPECT_GT(ring->GetCount(), 390);
    EXPECT_GT(ring->getPerimeter(), 0.99 * circumference);
}

// The angle at a reflex vertex is the full turn less the angle between its edges; adding
// 180 to that angle was right only for 270 degrees.
TEST_F(RegistryTest, VertexAngleOnBothSides)
{
    // Counterclockwise ring with a convex corner of 90 and a reflex corner of 270.
    const double r = 20.0 * M_PI / 180.0;
    CPolygon* ring = makePolygon({{0, 0}, {100, 0}, {100, 50}, {60, 50}, {60, 100}, {30, 100},
                                  {30 - 40 * std::sin(r), 100 - 40 * std::cos(r) + 40}, {0, 140}},
                                 5.0);
    struct Case {
        const char* name;
        int index;
        double expected;
    };
    const Case cases[] = {
        {"convex corner", 0, 90.0},
        {"reflex corner", 3, 270.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        POSITION pos = ring->GetHeadPosition();
        for (int i = 0; i < c.index; ++i)
            ring->GetNext(pos);
        Angle angle;
        EXPECT_NEAR(ring->getVertexAngle(angle, pos).getDegrees(), c.expected, 1e-6);
    }
    CPolygon* notch = makePolygon({{0, 0}, {100, 0}, {100, 100}, {50, 100 - 50 * std::tan(r)}, {0, 100}}, 5.0);
    POSITION pos = notch->GetHeadPosition();
    for (int i = 0; i < 3; ++i)
        notch->GetNext(pos);
    Angle angle;
    EXPECT_NEAR(notch->getVertexAngle(angle, pos).getDegrees(), 180.0 + 2 * 20.0, 1e-6);
}

// A sharply pointed leaf is wide enough across every edge, yet its sides meet at the tip
// closer than 0.6 spacings: the pipe cannot turn in it, so it goes like a narrow one, and
// so does a parent that is left as a pointed leaf.
TEST_F(RegistryTest, PruneRemovesSharplyPointedLeaves)
{
    CPolygon* root = makePolygon({{-100, -100}, {200, -100}, {200, 500}, {-100, 500}}, 10.0);
    CPolygon* pointedParent = makePolygon({{-10, -10}, {50, -10}, {20, 400}}, 10.0);
    CPolygon* pointedLeaf = makePolygon({{0, 0}, {40, 0}, {20, 300}}, 10.0);
    CPolygon* square = makePolygon({{100, 0}, {180, 0}, {180, 80}, {100, 80}}, 10.0);
    pointedParent->setParent(root);
    pointedLeaf->setParent(pointedParent);
    square->setParent(root);
    ASSERT_TRUE(pointedLeaf->isWideEnough());
    CArray<CPolygon*, CPolygon*> rings;
    for (CPolygon* ring : {root, pointedParent, pointedLeaf, square})
        rings.Add(ring);
    EXPECT_TRUE(pruneNarrowRings(root, rings));
    ASSERT_EQ(rings.GetSize(), 2);
    EXPECT_EQ(rings[0], root);
    EXPECT_EQ(rings[1], square);
    EXPECT_EQ(root->children.GetSize(), 1);
}

namespace {

double ringArea(const std::vector<Pt>& ring)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Pt& a = ring[i];
        const Pt& b = ring[(i + 1) % ring.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return std::fabs(twice) / 2.0;
}

} // namespace

// Rooms joined by strips narrower than twice the distance: the offset falls apart into a ring
// per room, and every ring is handed over, not only the longest; a leg that merely closes
// gives no piece. Turned and moved far out alike.
TEST_F(RegistryTest, OffsetThatFallsApartHandsOverEveryPiece)
{
    // Squares 40 wide side by side, 20 apart, joined at mid height by strips 4 wide.
    auto squaresInARow = [](int count) {
        std::vector<Pt> out = {{0, 0}};
        for (int i = 0; i < count; ++i) {
            const double left = 60.0 * i;
            if (i > 0) {
                out.push_back({left - 20.0, 18});
                out.push_back({left, 18});
                out.push_back({left, 0});
            }
            out.push_back({left + 40.0, 0});
        }
        for (int i = count - 1; i >= 0; --i) {
            const double left = 60.0 * i;
            out.push_back({left + 40.0, 40});
            out.push_back({left, 40});
            if (i > 0) {
                out.push_back({left, 22});
                out.push_back({left - 20.0, 22});
            }
        }
        return out;
    };
    struct Case {
        const char* name;
        std::vector<Pt> outline;
        std::size_t pieces;  // rings in all
        double area;         // of all of them
    };
    const Case cases[] = {
        {"one square", squaresInARow(1), 1, 34.0 * 34.0},
        {"two squares", squaresInARow(2), 2, 2 * 34.0 * 34.0},
        {"L with a closing leg", {{0, 0}, {40, 0}, {40, 20}, {4, 20}, {4, 40}, {0, 40}}, 1, 34.0 * 14.0},
    };
    for (const Case& c : cases) {
        for (double degrees : {0.0, 37.0}) {
            for (double far : {0.0, 5e5}) {
                SCOPED_TRACE(std::string(c.name) + ", turned " + std::to_string(degrees) + ", moved " + std::to_string(far));
                const double a = degrees * M_PI / 180.0;
                std::vector<Pt> outline;
                for (const Pt& p : c.outline)
                    outline.push_back({p.first * std::cos(a) - p.second * std::sin(a) + far,
                                       p.first * std::sin(a) + p.second * std::cos(a) - far});
                CPolygon* source = makePolygon(outline);
                std::vector<CPolygon*> others;
                CPolygon* first = source->createOffsetPolygon(3.0, false, &others);
                ASSERT_NE(first, nullptr);
                others.insert(others.begin(), first);
                EXPECT_EQ(others.size(), c.pieces);
                double area = 0.0;
                for (CPolygon* piece : others) {
                    EXPECT_FALSE(piece->hasSelfIntersections());
                    EXPECT_EQ(piece->isClockwise(), source->isClockwise());
                    for (const Pt& p : vertices(*piece))
                        EXPECT_GE(getMinDistanceToPolygon(P(p.first, p.second), *source), 3.0 - 1e-4);
                    area += ringArea(vertices(*piece));
                }
                EXPECT_NEAR(area, c.area, 1e-3);
                // Without the list the one ring is the same as before.
                CPolygon* alone = source->createOffsetPolygon(3.0, false);
                ASSERT_NE(alone, nullptr);
                EXPECT_TRUE(sameRing(vertices(*alone), vertices(*first), 1e-9));
            }
        }
    }
}
