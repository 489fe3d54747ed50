#include "PolygonDivision.h"

#include "LoopTestSupport.h"

namespace {

std::vector<Pt> dumbbell(double corridorWidth)
{
    const double half = corridorWidth / 2.0;
    return {{0, 0}, {100, 0}, {100, 50 - half}, {130, 50 - half}, {130, 0}, {230, 0}, {230, 100},
            {130, 100}, {130, 50 + half}, {100, 50 + half}, {100, 100}, {0, 100}};
}

double area(const CPolygon& polygon)
{
    double sum = 0.0;
    POSITION pos = polygon.GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        polygon.getNextEdge(pos, s, e);
        sum += s.x * e.y - e.x * s.y;
    }
    return std::fabs(sum) / 2.0;
}

} // namespace

TEST_F(RegistryTest, DivisionAtThroats)
{
    struct Case {
        const char* name;
        std::vector<Pt> outline;
        bool narrow;
        bool expectCut;
        std::vector<double> expectedAreas; // sorted
    };
    const Case cases[] = {
        {"dumbbell, wide throat test drops the corridor piece", dumbbell(15), false, true, {10000, 10000}},
        {"dumbbell, narrow throat test keeps the corridor piece", dumbbell(15), true, true, {450, 10000, 10000}},
        {"wide corridor, narrow test", dumbbell(25), true, false, {}},
        {"rectangle", {{0, 0}, {300, 0}, {300, 200}, {0, 200}}, false, false, {}},
        {"strip with middle vertices", {{0, 0}, {100, 0}, {200, 0}, {200, 15}, {100, 15}, {0, 15}}, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPolygon* polygon = makePolygon(c.outline, 10.0);
        PolygonList parts;
        EXPECT_EQ(dividePolygon(polygon, parts, c.narrow, 10.0), c.expectCut);
        if (!c.expectCut) {
            ASSERT_EQ(parts.GetCount(), 1);
            EXPECT_EQ(parts.GetHead(), polygon);
            continue;
        }
        std::vector<double> areas;
        for (POSITION pos = parts.GetHeadPosition(); pos;)
            areas.push_back(area(*parts.GetNext(pos)));
        std::sort(areas.begin(), areas.end());
        ASSERT_EQ(areas.size(), c.expectedAreas.size());
        for (std::size_t i = 0; i < areas.size(); ++i)
            EXPECT_NEAR(areas[i], c.expectedAreas[i], 1e-6);
    }
}

TEST_F(RegistryTest, AdjacencyAndLinesInside)
{
    CPolygon* square = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    POSITION v0 = square->GetHeadPosition();
    POSITION v1 = v0;
    square->stepForward(v1);
    POSITION v2 = v1;
    square->stepForward(v2);
    EXPECT_TRUE(areNodesAdjacent(*square, v0, v0, 0));  // edge starting at v0
    EXPECT_FALSE(areNodesAdjacent(*square, v0, v1, 0)); // edge v1-v2
    EXPECT_TRUE(areNodesAdjacent(*square, v0, v1, 1));
    EXPECT_TRUE(isLineInsidePolygon(P(1, 1), P(9, 9), *square));
    CPolygon* u = makePolygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
    EXPECT_FALSE(isLineInsidePolygon(P(5, 20), P(25, 20), *u)); // midpoint in the gap
}
