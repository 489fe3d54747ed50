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
