#include "CPolygon.h"

#include "LoopTestSupport.h"

class Cutting : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        square = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    }
    CPolygon* square = nullptr;
};

TEST_F(Cutting, ThePieceHoldingTheStartPoint)
{
    PointArray path;
    path.Add(P(5, -1));
    path.Add(P(5, 11));
    CPolygon* left = square->cutAlongPath(P(0, 5), path);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(vertices(*left), (std::vector<Pt>{{0, 5}, {0, 0}, {5, 0}, {5, 10}, {0, 10}}));
    CPolygon* same = square->cutAlongSegment(P(0, 5), P(5, -1), P(5, 11));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(vertices(*same), vertices(*left));
    CPolygon* right = square->cutAlongSegment(P(10, 5), P(5, -1), P(5, 11));
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(sameRing(vertices(*right), {{10, 5}, {10, 10}, {5, 10}, {5, 0}, {10, 0}}));
}

TEST_F(Cutting, PathWithInnerPointsInPathOrderOrReversed)
{
    // The boundary meets the first segment first going one way and the last segment
    // first the other way; the inner point comes out in the right order either way.
    PointArray path;
    path.Add(P(5, -1));
    path.Add(P(5, 5));
    path.Add(P(11, 5));
    CPolygon* piece = square->cutAlongPath(P(0, 5), path);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(vertices(*piece), (std::vector<Pt>{{0, 5}, {0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}}));
    PointArray reversed;
    for (std::intptr_t i = path.GetSize() - 1; i >= 0; --i)
        reversed.Add(path[i]);
    CPolygon* again = square->cutAlongPath(P(0, 5), reversed);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(vertices(*again), vertices(*piece));
    // Both end segments crossing one edge: the first segment's crossing is taken, and
    // the walk never meets the other end again.
    PointArray u;
    for (const Pt& p : std::vector<Pt>{{7, -1}, {7, 4}, {3, 4}, {3, -1}})
        u.Add(P(p.first, p.second));
    EXPECT_EQ(square->cutAlongPath(P(0, 5), u), nullptr);
}

TEST_F(Cutting, RefusalsAndPathsThatMissTheBoundary)
{
    struct Case {
        const char* name;
        nvkBasePoint2d start;
        std::vector<Pt> path;
        bool expectNull;
    };
    const Case cases[] = {
        {"one point", P(0, 5), {{5, -1}}, true},
        {"start equals the path start", P(5, 0), {{5, 0}, {5, 11}}, true},
        {"start on the straight line between the ends", P(5, 5), {{5, -1}, {5, 11}}, true},
        {"path ends equal", P(0, 5), {{5, -1}, {6, 4}, {5, -1}}, true},
        {"meets one end segment only", P(0, 5), {{5, -1}, {5, 5}}, true},
        {"meets neither: the whole ring", P(0, 5), {{4, 4}, {6, 6}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointArray path;
        for (const Pt& p : c.path)
            path.Add(P(p.first, p.second));
        CPolygon* result = square->cutAlongPath(c.start, path);
        EXPECT_EQ(result == nullptr, c.expectNull);
        if (result) {
            EXPECT_TRUE(sameRing(vertices(*result), {{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        }
    }
}

// Where the boundary passes through the cut line at a corner, or runs along it for a while
// before it goes on to the far side, it crosses the line once: the piece holding the start point
// is bounded by the line and holds nothing of the far side. A meander's inner ring whose edges
// lay on the cut line took in the whole far part of the ring (a T-shaped room's stem).
TEST_F(Cutting, ABoundaryPassingThroughTheLineAtACornerOrAlongItCrossesItOnce)
{
    struct Case {
        const char* name;
        std::vector<Pt> ring;
        Pt start;
        Pt a, b;
        double side;   // +1: the piece lies on or below the line y = level, -1: on or above
        double level;
        double area;
    };
    const std::vector<Pt> tee = {{150, 1750}, {6850, 1750}, {6850, 1850}, {4350, 1850},
                                 {4350, 3250}, {2650, 3250}, {2650, 1850}, {150, 1850}};
    const std::vector<Pt> notch = {{0, 0}, {10, 0}, {10, 4}, {6, 5}, {10, 6}, {10, 10}, {0, 10}};
    const Case cases[] = {
        {"edges on the line, start below", tee, {1000, 1750}, {50, 1850}, {6950, 1850}, 1, 1850, 6700.0 * 100.0},
        {"edges on the line, line drawn the other way", tee, {1000, 1750}, {6950, 1850}, {50, 1850}, 1, 1850, 6700.0 * 100.0},
        {"edges on the line, start above", tee, {3500, 3250}, {50, 1850}, {6950, 1850}, -1, 1850, 1700.0 * 1400.0},
        {"a corner on the line, start below", notch, {5, 0}, {-1, 5}, {11, 5}, 1, 5, 48.0},
        {"a corner on the line, start above", notch, {5, 10}, {-1, 5}, {11, 5}, -1, 5, 48.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolygon* ring = makePolygon(c.ring);
        CPolygon* piece = ring->cutAlongSegment(P(c.start.first, c.start.second), P(c.a.first, c.a.second),
                                                P(c.b.first, c.b.second));
        ASSERT_NE(piece, nullptr);
        const std::vector<Pt> points = vertices(*piece);
        double twiceArea = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Pt& p = points[i];
            const Pt& q = points[(i + 1) % points.size()];
            twiceArea += p.first * q.second - q.first * p.second;
            EXPECT_LE(c.side * (p.second - c.level), 1e-9) << p.first << ", " << p.second;
        }
        EXPECT_NEAR(std::fabs(twiceArea) / 2.0, c.area, 1e-6);
    }
}
