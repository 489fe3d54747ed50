/*
 * Pins down the tolerances and boundary rules of the basic geometry functions: segment
 * intersection, point on segment, angles, distances, and points or paths against a polygon. Most
 * tests run a table of named cases, many of them pairs that differ in one detail on either side of
 * a rule. The last test instead compares isWithinPolygon with a separate integer calculation on
 * random grid rings, where touching a vertex or running along an edge is common and the reference
 * cannot round.
 */
#include "GeometryPrimitives.h"

#include "LoopTestSupport.h"

#include <algorithm>
#include <cfloat>
#include <random>
#include <utility>
#include <vector>

TEST(GeometryPrimitives, IntersectionOfSegmentsAndLines)
{
    // The value (7, 7) is a marker: it shows whether a call wrote to out.
    nvkBasePoint2d out(7, 7);
    // Sharing only an end point.
    EXPECT_TRUE(getIntersection(out, P(0, 0), P(1, 0), P(1, 0), P(1, 1), true, true));
    EXPECT_NEAR(out.x, 1.0, 1e-12);
    EXPECT_NEAR(out.y, 0.0, 1e-12);
    // Overlapping on one line: parallel, out unchanged.
    out = P(7, 7);
    EXPECT_FALSE(getIntersection(out, P(0, 0), P(2, 0), P(1, 0), P(3, 0), true, true));
    EXPECT_EQ(out.x, 7.0);
    // The line through a1-a2 meets the segment outside a1-a2: found unbounded, and out is
    // written also when the bounded test fails.
    EXPECT_TRUE(getIntersection(out, P(0, 0), P(1, 0), P(5, -1), P(5, 1), false, true));
    EXPECT_NEAR(out.x, 5.0, 1e-12);
    // Reset so that the 5 found after the failing call below can only have come from that call.
    out = P(7, 7);
    EXPECT_FALSE(getIntersection(out, P(0, 0), P(1, 0), P(5, -1), P(5, 1), true, true));
    EXPECT_NEAR(out.x, 5.0, 1e-12);
    // The cross-product tolerance is absolute: short segments at 1 degree count as parallel.
    const double c = std::cos(M_PI / 180.0) * 1e-3;
    // The cross product here is 1e-3 * 1.745e-5, about 1.7e-8, while unit-length segments at the
    // same angle would give about 0.017.
    const double s = std::sin(M_PI / 180.0) * 1e-3;
    EXPECT_FALSE(getIntersection(out, P(0, 0), P(1e-3, 0), P(0, 0), P(c, s), false, false));
}

TEST(GeometryPrimitives, PointOnSegmentUsesAnAbsoluteCrossProduct)
{
    struct Case {
        const char* name;
        nvkBasePoint2d p, a, b;
        bool expected;
    };
    // The first two cases have the same offset of 1e-6, but the cross product grows with the
    // length: 1e-6 for length 1 and 1e-4 for length 100, so the tolerance lies between them. On a
    // line extension the cross product is 0 and only the box decides, accepting 1e-5 beyond the
    // end and refusing 0.1. A segment of no length also has cross product 0 everywhere.
    const Case cases[] = {
        {"beside a short segment", P(0.5, 1e-6), P(0, 0), P(1, 0), true},
        {"beside a long segment", P(50, 1e-6), P(0, 0), P(100, 0), false},
        {"just beyond the end within the box tolerance", P(1 + 1e-5, 0), P(0, 0), P(1, 0), true},
        {"beyond the end", P(1.1, 0), P(0, 0), P(1, 0), false},
        {"degenerate segment", P(2, 2), P(2, 2), P(2, 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isPointOnSegment(c.p, c.a, c.b), c.expected);
    }
}

TEST(GeometryPrimitives, AnglesDistancesAndRounding)
{
    struct Case {
        const char* name;
        nvkBasePoint2d to;
        double expected;
    };
    // Angles run counterclockwise from 0 up to 360, so straight down is 270 and not -90. Two equal
    // points give 0.
    const Case cases[] = {
        {"diagonal", P(1, 1), 45.0},
        {"left", P(-1, 0), 180.0},
        {"down", P(0, -1), 270.0},
        {"no direction", P(0, 0), 0.0},
        {"lower left", P(-1, -1), 225.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Angle a;
        EXPECT_NEAR(getAngleToXAxis(a, P(0, 0), c.to).getDegrees(), c.expected, 1e-9);
    }
    // Halves move away from zero on both sides, whereas rounding to even would give 2 and -2.
    EXPECT_EQ(roundHalfAway(2.5), 3.0);
    EXPECT_EQ(roundHalfAway(-2.5), -3.0);
    EXPECT_NEAR(distanceBetweenPoinbtAndLine(P(5, 3), P(0, 0), P(10, 0), true), 3.0, 1e-12);
    // The last argument limits the line to the segment. (13, 4) lies 3 past the end (10, 0), so
    // the bounded distance is the hypotenuse of 3 and 4, which is 5, and the unbounded one is the
    // height 4.
    EXPECT_NEAR(distanceBetweenPoinbtAndLine(P(13, 4), P(0, 0), P(10, 0), true), 5.0, 1e-12);
    EXPECT_NEAR(distanceBetweenPoinbtAndLine(P(13, 4), P(0, 0), P(10, 0), false), 4.0, 1e-12);
    // The result is 1 when the second point lies further along the direction than the first. Only
    // the projection counts, so points at x = 3 and x = -2 with equal y compare as 0.
    EXPECT_EQ(compareAlongDirection(P(0, 0), P(0, 5), P(0, 1)), 1);
    EXPECT_EQ(compareAlongDirection(P(0, 5), P(0, 0), P(0, 1)), -1);
    EXPECT_EQ(compareAlongDirection(P(3, 5), P(-2, 5), P(0, 1)), 0);
    EXPECT_NEAR(getDistanceAlongDirection(P(3, 7), P(0, 2), P(0, 1)), 5.0, 1e-12);
    for (int i = 0; i < 100; ++i) {
        const double r = getRandom();
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
    }
}

TEST_F(RegistryTest, WithinPolygonCountsAGrazedVertexBySides)
{
    // The ray from below to (5, 8) touches the notch vertex (5, 4), whose two edges both
    // lie to its right: that touch must not count.
    CPolygon* notched = makePolygon({{0, 0}, {10, 0}, {10, 10}, {5, 4}, {6, 10}, {0, 10}});
    CPolygon* square = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        const char* name;
        CPolygon* polygon;
        nvkBasePoint2d p;
        bool expected;
    };
    // At y = 8 the notch spans x = 5.67 to 8.33, which puts (5, 8) in the room and (6.5, 8)
    // outside it. In the diamond the ray from below enters at (5, 0), whose edges lie on either
    // side of it, so that touch does count. Points on the boundary are within.
    const Case cases[] = {
        {"left of the notch, ray through its vertex", notched, P(5, 8), true},
        {"inside the notch", notched, P(6.5, 8), false},
        {"a vertex", notched, P(10, 10), true},
        {"the notch vertex", notched, P(5, 4), true},
        {"on an edge", square, P(5, 10), true},
        {"outside", square, P(11, 5), false},
        {"centre", square, P(5, 5), true},
        {"ray through two vertices of a diamond", makePolygon({{5, 0}, {10, 5}, {5, 10}, {0, 5}}), P(5, 7), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isWithinPolygon(c.p, *c.polygon), c.expected);
    }
}

TEST_F(RegistryTest, AllIntersectionsCountAVertexOnce)
{
    CPolygon* square = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    PointPtrArray crossings;
    // Each corner belongs to two edges, so the line meets four edges at only two distinct points.
    EXPECT_TRUE(getAllIntersections(crossings, P(-5, -5), P(15, 15), *square, true));
    EXPECT_EQ(crossings.GetSize(), 2); // through the corners (0,0) and (10,10), once each
    EXPECT_TRUE(hasAnyIntersection(P(-5, 5), P(5, 5), *square, true));
    EXPECT_FALSE(hasAnyIntersection(P(2, 2), P(8, 8), *square, true));
    // The walls are 3, 4, 7 and 6 away, and the nearest decides. A polygon without edges leaves
    // the result at DBL_MAX.
    EXPECT_NEAR(getMinDistanceToPolygon(P(3, 4), *square), 3.0, 1e-12);
    EXPECT_EQ(getMinDistanceToPolygon(P(3, 4), CPolygon()), DBL_MAX);
}

// A path a hair off a wall, or starting on it, that runs on into the room does not cross the
// wall; one that leaves the room does, wherever it starts. The paths are 150 long, so a
// tolerance taken as a fraction of their length would reach 3e-3 behind their start.
TEST_F(RegistryTest, AnyIntersectionIsMeasuredAsALengthAlongThePath)
{
    CPolygon* room = makePolygon({{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}});
    struct Case {
        const char* name;
        nvkBasePoint2d a, b;
        bool crosses;
    };
    // Paths starting at the same point must differ by direction alone: from (1e-3, 500) going
    // inwards the wall lies behind the start, going outwards it is met after 1e-3. A start exactly
    // on the wall counts only if the path then leaves the room.
    const Case cases[] = {
        {"from 1e-3 off the wall inwards", P(1e-3, 500), P(150.001, 500), false},
        {"from 1e-9 off the wall inwards", P(1e-9, 500), P(150, 500), false},
        {"from on the wall inwards", P(0, 500), P(150, 500), false},
        {"towards the wall, stopping 1e-3 short", P(2850, 500), P(2999.999, 500), false},
        {"from on the wall outwards", P(0, 500), P(-150, 500), true},
        {"from 1e-3 inside out through the wall", P(1e-3, 500), P(-149.999, 500), true},
        {"through the wall in its middle", P(-75, 500), P(75, 500), true},
        {"along inside, out through the far wall", P(1e-3, 500), P(3100, 500), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasAnyIntersection(c.a, c.b, *room, true), c.crosses);
    }
}

namespace {

// Exact integer geometry for checking the ray test against a count that cannot round.
using GridPoint = std::pair<long long, long long>;

// Twice the signed area of the triangle o, a, b: positive for a left turn, 0 when the three are
// collinear. Coordinates here stay within 0 to 20, far from overflow.
long long orientation(GridPoint o, GridPoint a, GridPoint b)
{
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

bool onGridSegment(GridPoint p, GridPoint a, GridPoint b)
{
    return orientation(a, b, p) == 0 && std::min(a.first, b.first) <= p.first && p.first <= std::max(a.first, b.first) &&
           std::min(a.second, b.second) <= p.second && p.second <= std::max(a.second, b.second);
}

bool isSimpleRing(const std::vector<GridPoint>& ring)
{
    const std::size_t n = ring.size();
    auto sign = [](long long v) { return (v > 0) - (v < 0); };
    for (std::size_t i = 0; i < n; ++i) {
        const GridPoint a = ring[i], b = ring[(i + 1) % n];
        if (a == b)
            return false;
        for (std::size_t j = i + 1; j < n; ++j) {
            const GridPoint c = ring[j], d = ring[(j + 1) % n];
            // Strictly opposite signs on both segments mean a proper crossing; a touch gives a 0
            // and is left to the check below.
            if (sign(orientation(a, b, c)) * sign(orientation(a, b, d)) < 0 &&
                sign(orientation(c, d, a)) * sign(orientation(c, d, b)) < 0)
                return false;
            // Neighbouring edges share a corner, so the touch check would reject every ring
            // without this exemption.
            const bool neighbours = j == i + 1 || (j + 1) % n == i;
            if (!neighbours && (onGridSegment(c, a, b) || onGridSegment(d, a, b) || onGridSegment(a, c, d) ||
                                onGridSegment(b, c, d)))
                return false;
        }
    }
    return true;
}

// Inside or on the boundary, by an exact crossing count.
bool exactlyWithin(GridPoint p, const std::vector<GridPoint>& ring)
{
    const std::size_t n = ring.size();
    // Boundary points are settled first, so the crossing count below never meets a point lying on
    // an edge.
    for (std::size_t i = 0; i < n; ++i)
        if (onGridSegment(p, ring[i], ring[(i + 1) % n]))
            return true;
    bool inside = false;
    // j trails i by one and starts at the last corner, which brings in the closing edge.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const GridPoint a = ring[i], b = ring[j];
        // Keeps edges with one end above p and the other at or below it. A vertex level with p is
        // thus counted consistently, and horizontal edges drop out, so dy is never 0.
        if ((a.second > p.second) == (b.second > p.second))
            continue;
        const long long dy = b.second - a.second;
        const long long lhs = (p.first - a.first) * dy;
        const long long rhs = (p.second - a.second) * (b.first - a.first);
        // Tests whether the edge crosses p's height to the right of p, multiplied through by dy to
        // avoid division; a negative dy turns the inequality round. For p = (5, 5) and the edge
        // from (10, 0) to (10, 10), lhs is -50 and rhs is 0, so inside flips.
        if (dy > 0 ? lhs < rhs : lhs > rhs)
            inside = !inside;
    }
    return inside;
}

} // namespace

// Rings on a small integer grid put many rays from the far point exactly through vertices and
// along edges; every grid point must come out as an exact count says.
TEST_F(RegistryTest, WithinPolygonAgreesWithAnExactCountOnGridRings)
{
    // A fixed seed, with remainders taken straight from the generator, repeats the same number
    // sequence on every run.
    std::mt19937 random(7);
    int rings = 0;
    while (rings < 150) {
        const int corners = 4 + static_cast<int>(random() % 8);
        std::vector<double> angles;
        for (int i = 0; i < corners; ++i)
            angles.push_back(static_cast<double>(random() % 3600) / 3600.0 * 2.0 * M_PI);
        // Sorted angles lead the ring round the centre (10, 10). Radii of 2 to 9 keep its corners
        // within 1 to 19.
        std::sort(angles.begin(), angles.end());
        std::vector<GridPoint> ring;
        for (double angle : angles) {
            const double radius = 2.0 + static_cast<double>(random() % 8);
            ring.emplace_back(std::lround(10.0 + radius * std::cos(angle)), std::lround(10.0 + radius * std::sin(angle)));
        }
        // Rounding to the grid can merge corners. unique removes only consecutive repeats, so the
        // first and last corners are compared separately below.
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        if (ring.size() < 3 || ring.front() == ring.back() || !isSimpleRing(ring))
            continue;
        // Counted only after the filter, so 150 usable rings are tested however many are rejected.
        ++rings;
        std::vector<Pt> corners2d;
        for (const GridPoint& q : ring)
            corners2d.emplace_back(static_cast<double>(q.first), static_cast<double>(q.second));
        CPolygon* polygon = makePolygon(corners2d);
        // The 21 by 21 points reach one step beyond the largest possible ring on each side, so
        // outside points are covered too.
        for (long long x = 0; x <= 20; ++x) {
            for (long long y = 0; y <= 20; ++y) {
                // FAIL leaves the test at the first disagreement, naming the ring and the point.
                if (isWithinPolygon(P(static_cast<double>(x), static_cast<double>(y)), *polygon) != exactlyWithin({x, y}, ring))
                    FAIL() << "ring " << rings << " point " << x << "," << y;
            }
        }
    }
}
