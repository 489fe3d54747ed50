/*
 * Checks that a room outline is split where it narrows, by comparing the areas of the resulting
 * pieces with figures worked out by hand. The main shape is two 100 by 100 squares joined by a
 * corridor 30 long, so a corridor 15 wide gives 10000, 10000 and 450. Each case builds its polygon
 * through the fixture, divides it into a fresh list and measures what the list holds. The areas
 * are sorted first, so the order of the pieces does not matter.
 */
#include "PolygonDivision.h"

#include "LoopTestSupport.h"

#include <algorithm>
#include <limits>

namespace {

// The corners run counterclockwise, with the corridor centred on y = 50. For a width of 15, half
// is 7.5 and the corridor lies between y = 42.5 and y = 57.5. The width must stay between 0 and
// 100, or the outline crosses itself.
std::vector<Pt> dumbbell(double corridorWidth)
{
    const double half = corridorWidth / 2.0;
    return {{0, 0}, {100, 0}, {100, 50 - half}, {130, 50 - half}, {130, 0}, {230, 0}, {230, 100},
            {130, 100}, {130, 50 + half}, {100, 50 + half}, {100, 100}, {0, 100}};
}

// Shoelace formula: half the absolute sum of the edges' cross products, so the walking direction
// has no effect. The closing edge has to be among those getNextEdge delivers, because it
// contributes as soon as the outline lies off the origin.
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
    // At a spacing of 10 a passage 15 wide is cut and one 25 wide is not. The strip is 15 wide
    // over its whole length, so its middle vertices at x = 100 face each other without forming a
    // throat.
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
            // Must hold before GetHead is called. An uncut room comes back as the very same
            // object, hence the pointer comparison.
            ASSERT_EQ(parts.GetCount(), 1);
            EXPECT_EQ(parts.GetHead(), polygon);
            continue;
        }
        std::vector<double> areas;
        for (POSITION pos = parts.GetHeadPosition(); pos;)
            areas.push_back(area(*parts.GetNext(pos)));
        std::sort(areas.begin(), areas.end());
        // Stops the test on a wrong number of pieces, since the loop below indexes both vectors by
        // the same i.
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
    // stepForward moves the position it is given, so each step works on a copy and v0 stays at the
    // first corner.
    square->stepForward(v1);
    POSITION v2 = v1;
    square->stepForward(v2);
    EXPECT_TRUE(areNodesAdjacent(*square, v0, v0, 0));  // edge starting at v0
    EXPECT_FALSE(areNodesAdjacent(*square, v0, v1, 0)); // edge v1-v2
    EXPECT_TRUE(areNodesAdjacent(*square, v0, v1, 1));
    EXPECT_TRUE(isLineInsidePolygon(P(1, 1), P(9, 9), *square));
    // Both ends of the tested line lie in the legs of the U, so looking at the end points alone
    // would wrongly accept it.
    CPolygon* u = makePolygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
    EXPECT_FALSE(isLineInsidePolygon(P(5, 20), P(25, 20), *u)); // midpoint in the gap
}

// The throat is found wherever the room lies, however it is turned, mirrored or walked, and
// whichever corner its outline starts at.
TEST_F(RegistryTest, DivisionOfMovedTurnedAndMirroredRooms)
{
    struct Case {
        const char* name;
        double angle;
        bool mirrored;
        bool reversed;
        int firstCorner;
        Pt shift;
    };
    const Case cases[] = {
        {"as drawn", 0.0, false, false, 0, {0, 0}},
        {"walked the other way", 0.0, false, true, 0, {0, 0}},
        {"mirrored", 0.0, true, false, 0, {0, 0}},
        {"turned 37 degrees", 37.0, false, false, 0, {0, 0}},
        {"turned and mirrored, far from the origin", 121.0, true, false, 0, {1e6, -2e6}},
        {"starting in the corridor", 0.0, false, false, 3, {0, 0}},
        {"starting at the far end, walked the other way", 200.0, false, true, 6, {-5e5, 5e5}},
    };
    for (bool narrow : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (narrow ? ", narrow" : ", wide"));
            std::vector<Pt> outline = dumbbell(15);
            // Rotation comes before reversal: with firstCorner 6 and reversed set, the walk starts
            // at corner 5, (230, 0), and ends at corner 6, (230, 100).
            std::rotate(outline.begin(), outline.begin() + c.firstCorner, outline.end());
            if (c.reversed)
                std::reverse(outline.begin(), outline.end());
            const double a = c.angle * 3.14159265358979323846 / 180.0;
            for (Pt& p : outline) {
                // x and y are copied first because both new coordinates need the old pair.
                // Mirroring, like reversing, turns the outline clockwise.
                const double x = c.mirrored ? -p.first : p.first, y = p.second;
                p = {x * std::cos(a) - y * std::sin(a) + c.shift.first, x * std::sin(a) + y * std::cos(a) + c.shift.second};
            }
            CPolygon* polygon = makePolygon(outline, 10.0);
            PolygonList parts;
            EXPECT_TRUE(dividePolygon(polygon, parts, narrow, 10.0));
            std::vector<double> areas;
            for (POSITION pos = parts.GetHeadPosition(); pos;)
                areas.push_back(area(*parts.GetNext(pos)));
            std::sort(areas.begin(), areas.end());
            const std::vector<double> expected = narrow ? std::vector<double>{450, 10000, 10000}
                                                        : std::vector<double>{10000, 10000};
            ASSERT_EQ(areas.size(), expected.size());
            // The tolerance is wider than 1e-6 because, 2e6 from the origin, the products in
            // area() reach about 2e12, where neighbouring doubles are about 2.4e-4 apart.
            for (std::size_t i = 0; i < areas.size(); ++i)
                EXPECT_NEAR(areas[i], expected[i], 1e-3);
        }
    }
}

// A spacing of no use cuts nothing and hands the room back whole.
TEST_F(RegistryTest, DivisionWithSpacingsOfNoUse)
{
    // NaN fails every ordered comparison, and 1e300 is finite but overflows to infinity when
    // squared.
    const double spacings[] = {0.0, -10.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300};
    for (double spacing : spacings) {
        SCOPED_TRACE(spacing);
        CPolygon* polygon = makePolygon(dumbbell(15), 10.0);
        PolygonList parts;
        EXPECT_FALSE(dividePolygon(polygon, parts, false, spacing));
        ASSERT_EQ(parts.GetCount(), 1);
        EXPECT_NEAR(area(*parts.GetHead()), 20450, 1e-6);
    }
}
