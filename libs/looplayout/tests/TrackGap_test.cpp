// The smallest-track-gap search and the self-crossing test on polygons with many long
// tracks, checked against a plain comparison of every pair.
#include "CPolygon.h"

#include "LoopTestSupport.h"

#include <cmath>

namespace {

// Every pair of quarter-spacing samples of the boundary, as the gap is defined.
double everyPairGap(const CPolygon& ring, double spacing, double limit)
{
    struct Sample {
        nvkBasePoint2d point;
        double along;
    };
    std::vector<Sample> samples;
    double travelled = 0.0;
    POSITION pos = ring.GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        ring.getNextEdge(pos, s, e);
        const double length = distanceBetweenTwoPoints(s, e);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / (spacing / 4.0))));
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            samples.push_back({s + (e - s) * t, travelled + length * t});
        }
        travelled += length;
    }
    double smallest = limit;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (std::size_t j = i + 1; j < samples.size(); ++j) {
            const double apart = std::fabs(samples[j].along - samples[i].along);
            if (std::min(apart, travelled - apart) >= 2.0 * spacing)
                smallest = std::min(smallest, distanceBetweenTwoPoints(samples[i].point, samples[j].point));
        }
    }
    return smallest;
}

} // namespace

TEST_F(RegistryTest, TrackGapIsTheSmallestGapOfAnyTwoSamples)
{
    std::vector<Pt> star;
    for (int i = 0; i < 80; ++i) {
        const double r = i % 2 ? 400.0 : 1000.0;
        star.push_back({r * std::cos(M_PI * i / 40.0), r * std::sin(M_PI * i / 40.0)});
    }
    struct Case {
        const char* name;
        std::vector<Pt> points;
        double expected; // < 0: only compared with every pair
    };
    const Case cases[] = {
        {"tracks one spacing apart", comb(11, 3000.0, 150.0), 90.0},
        {"last track squeezed to 0.4 spacings", comb(11, 3000.0, 150.0, 90.0), 60.0},
        {"a plain strip narrower than the limit", {{0, 0}, {1000, 0}, {1000, 50}, {0, 50}}, 50.0},
        {"a star with narrow spikes", star, -1.0},
        {"an L-shaped room", {{0, 0}, {6000, 0}, {6000, 3000}, {3000, 3000}, {3000, 7000}, {0, 7000}}, 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPolygon* ring = makePolygon(c.points);
        const double gap = smallestTrackGap(*ring, 150.0, 90.0);
        EXPECT_EQ(gap, everyPairGap(*ring, 150.0, 90.0));
        if (c.expected >= 0.0) {
            EXPECT_NEAR(gap, c.expected, 1e-6);
        }
    }
}

TEST_F(RegistryTest, SelfCrossingTestAgreesWithTheListOfCrossings)
{
    std::vector<Pt> crossedComb = comb(21, 3000.0, 150.0);
    crossedComb[7].second += 200.0; // one hairpin corner reaches over the next track
    struct Case {
        const char* name;
        std::vector<Pt> points;
        bool crossing;
    };
    const Case cases[] = {
        {"a comb of long tracks", comb(21, 3000.0, 150.0), false},
        {"a comb with a corner over the next track", crossedComb, true},
        {"a bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true},
        {"a polygon touching itself at a vertex", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPolygon* polygon = makePolygon(c.points);
        PointArray crossings;
        polygon->getSelfIntersections(crossings);
        EXPECT_EQ(crossings.GetSize() > 0, c.crossing);
        EXPECT_EQ(polygon->hasSelfIntersections(), c.crossing);
    }
}

// Edges of many million spacings: their count of samples does not fit a whole number, and
// the gap search still answers (no tracks come closer than the limit in a plain square).
TEST_F(RegistryTest, TrackGapOfEdgesBeyondCountingStaysAtTheLimit)
{
    for (double side : {1e12, 1e300}) {
        SCOPED_TRACE(side);
        CPolygon* ring = makePolygon({{0, 0}, {side, 0}, {side, side}, {0, side}});
        EXPECT_EQ(smallestTrackGap(*ring, 150.0, 90.0), 90.0);
    }
}
