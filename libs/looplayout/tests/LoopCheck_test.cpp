// The meander's test of a new loop polygon against the one it replaces, which checks only
// the edges that changed, held to the whole-polygon test: the ring crosses itself, or its
// track gap falls below 0.6 spacings and below the gap the ring before had.
#include "CAusleger.h"
#include "CPolygon.h"

#include "LoopTestSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>

namespace {

bool refusedByWholeCheck(const CPolygon& next, const CPolygon& current, double spacing)
{
    const double limit = 0.6 * spacing;
    if (next.hasSelfIntersections())
        return true;
    const double gap = smallestTrackGap(next, spacing, limit);
    return gap < limit - kTolerance && gap < smallestTrackGap(current, spacing, limit) - kTolerance;
}

struct Tally {
    int accepted = 0;
    int crossing = 0;
    int squeezed = 0;
};

// Random edits of a ring as a loop cuts them: a notch of random width and depth (on the
// quarter-spacing grid, so that edges meet, touch and come exactly to the limits) into one
// edge, the ring then walked the other way round or from another vertex, now and then
// many edges replaced at once. Each edited ring is tested both ways; one that passes
// becomes the ring the next edit starts from, as a loop polygon does.
void editAndCompare(std::vector<Pt> start, double spacing, std::uint32_t seed, int steps, Tally& tally)
{
    std::mt19937 random(seed);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const double grid = spacing / 4.0;
    std::vector<Pt> ring = std::move(start);
    CPolygon* current = makePolygon(ring);
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step);
        const std::size_t n = ring.size();
        std::vector<Pt> edited;
        const std::size_t edge = static_cast<std::size_t>(uniform(0, static_cast<int>(n) - 1));
        for (std::size_t k = 0; k <= edge; ++k)
            edited.push_back(ring[k]);
        const Pt p = ring[edge];
        const Pt q = ring[(edge + 1) % n];
        const int notches = uniform(0, 9) == 0 ? 15 : 1; // 15 notches: more edges of its own than checked alone
        for (int k = 0; k < notches; ++k) {
            const double t1 = (k + uniform(0, 4) / 10.0) / notches;
            const double t2 = (k + (5 + uniform(0, 5)) / 10.0) / notches;
            const double dx = q.first - p.first;
            const double dy = q.second - p.second;
            const double length = std::hypot(dx, dy);
            if (length == 0.0)
                break;
            const double depth = uniform(-8, 8) * grid;
            auto snap = [&](double v) { return std::round(v / grid) * grid; };
            const Pt a = {snap(p.first + dx * t1), snap(p.second + dy * t1)};
            const Pt b = {snap(p.first + dx * t2), snap(p.second + dy * t2)};
            const Pt normal = {-dy / length * depth, dx / length * depth};
            edited.push_back(a);
            edited.push_back({snap(a.first + normal.first), snap(a.second + normal.second)});
            edited.push_back({snap(b.first + normal.first), snap(b.second + normal.second)});
            edited.push_back(b);
        }
        for (std::size_t k = edge + 1; k < n; ++k)
            edited.push_back(ring[k]);
        if (uniform(0, 1))
            std::reverse(edited.begin(), edited.end());
        std::rotate(edited.begin(), edited.begin() + uniform(0, static_cast<int>(edited.size()) - 1), edited.end());

        CPolygon* next = makePolygon(edited);
        const bool whole = refusedByWholeCheck(*next, *current, spacing);
        ASSERT_EQ(next->refusedAsLoopAfter(*current, spacing), whole);
        if (whole) {
            ++(next->hasSelfIntersections() ? tally.crossing : tally.squeezed);
            continue;
        }
        ++tally.accepted;
        ring = edited;
        current = next;
    }
}

} // namespace

TEST_F(RegistryTest, LoopTestAgreesWithTheWholePolygonTest)
{
    struct Case {
        const char* name;
        std::vector<Pt> start;
        double spacing;
    };
    const Case cases[] = {
        {"a rectangle", {{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}}, 150.0},
        {"a comb of tracks", comb(9, 3000.0, 150.0), 150.0},
        {"a comb whose last track is squeezed", comb(9, 3000.0, 150.0, 90.0), 150.0},
        {"an L-shaped room", {{0, 0}, {6000, 0}, {6000, 3000}, {3000, 3000}, {3000, 7000}, {0, 7000}}, 200.0},
    };
    Tally tally;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t seed = 1; seed <= 12; ++seed)
            editAndCompare(c.start, c.spacing, seed, 60, tally);
    }
    // The edits reach every answer: taken, refused for a crossing, refused for a gap.
    EXPECT_GT(tally.accepted, 100);
    EXPECT_GT(tally.crossing, 50);
    EXPECT_GT(tally.squeezed, 50);
}

namespace {

// A meander laid into a room, as the bits of its points: two layouts are the same when
// their digests are.
std::uint64_t meanderDigest(const std::vector<Pt>& room, Pt start, Pt end, double spacing, double edgeDistance,
                            CAusleger::EMaeanderSchlaufeRichtung direction, std::size_t& count)
{
    CPointPtrArray outline;
    for (const Pt& p : room)
        outline.Add(new nvkBasePoint2d(p.first, p.second));
    CPointPtrArray result;
    CAusleger::legeAus(result, outline, nullptr, CAusleger::eMaeander, CAusleger::eSystem2, direction,
                       P(start.first, start.second), P(end.first, end.second), spacing, 0.0, edgeDistance, nullptr);
    std::uint64_t digest = 14695981039346656037ULL;
    auto mix = [&](double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int k = 0; k < 8; ++k)
            digest = (digest ^ ((bits >> (8 * k)) & 0xff)) * 1099511628211ULL;
    };
    count = static_cast<std::size_t>(result.GetSize());
    for (std::intptr_t i = 0; i < result.GetSize(); ++i) {
        mix(result[i]->x);
        mix(result[i]->y);
        delete result[i];
    }
    for (std::intptr_t i = 0; i < outline.GetSize(); ++i)
        delete outline[i];
    return digest;
}

} // namespace

// Meanders in random rectangles, L-shaped rooms and rooms with a slanted wall, laid as
// they were before the loop test checked only the changed edges (the digests of those
// layouts): the same points, so the same track gaps and the same refused loops.
TEST(MeanderLayouts, StayAsTheyWereLaid)
{
    struct Expected {
        std::size_t count;
        std::uint64_t digest;
    };
    const Expected expected[] = {
        {52, 14027240828335746863ULL},
        {146, 17977917608815490510ULL},
        {168, 3475689598999055435ULL},
        {32, 4332742786933378414ULL},
        {74, 8068632541889644194ULL},
        {44, 10396874911242533478ULL},
        {136, 2979671966810127809ULL},
        {114, 13421835488301588158ULL},
        {60, 11945678594442650750ULL},
        {40, 8048261090503665426ULL},
        {82, 6677401652313034052ULL},
        {92, 3308879916833253319ULL},
        {92, 8166815750247674254ULL},
        {42, 2434300342508290109ULL},
        {128, 2770252711698774412ULL},
        {172, 3831678015991500481ULL},
        {162, 4536623538220477432ULL},
        {24, 9095415044772213596ULL},
        {160, 8277933861259142861ULL},
        {98, 11737089062394299495ULL},
        {31, 8785758093946331710ULL},
        {72, 6785486182718272233ULL},
        {98, 6658265591203009872ULL},
        {112, 11613992379409103632ULL},
        {64, 565411774530053754ULL},
        {46, 12544406760323165383ULL},
        {13, 14365814779909920983ULL},
        {136, 15600340368147233585ULL},
        {146, 5790834827958375762ULL},
        {15, 14914474211956581615ULL},
        {116, 14637328888766006634ULL},
        {78, 12729839061424471790ULL},
        {36, 18368256982847829424ULL},
        {28, 18424816763439210632ULL},
        {118, 14047066726257325634ULL},
        {92, 9253147116330344736ULL},
        {100, 8255131746974106197ULL},
        {178, 18074643497749548488ULL},
        {56, 15316158269826090283ULL},
        {100, 161583034878957752ULL},
        {134, 10695941328246053883ULL},
        {48, 4018165338858534784ULL},
        {108, 7815569692170149569ULL},
        {140, 14845027030778098570ULL}, // the same points within 1e-13: its corners' pieces are cut once
        {104, 15656776498411515766ULL},
        {88, 9530460771544502225ULL},
        {106, 7604446650460023589ULL},
        {84, 6552410968033159443ULL},
        {80, 6231653421091894576ULL},
        {58, 9351583285178378098ULL},
        {64, 1934804252807217173ULL},
        {44, 17758265457355857665ULL},
        {142, 9715490557070468469ULL},
        {144, 16856116629964582580ULL},
        {64, 967027799385897828ULL},
        {50, 2503073119211153971ULL},
        {88, 9351045443502332343ULL},
        {216, 17310258646780841116ULL},
        {238, 2649727318740819127ULL},
        {64, 14595912789291181367ULL},
    };
    std::mt19937 random(69);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const double spacings[] = {100.0, 125.0, 150.0, 200.0, 250.0};
    std::size_t index = 0;
    for (int k = 0; k < 60; ++k) {
        const double width = 50.0 * uniform(40, 240);
        const double height = 50.0 * uniform(40, 240);
        const double spacing = spacings[uniform(0, 4)];
        const double edgeDistance = uniform(0, 1) ? spacing / 2.0 : 75.0;
        std::vector<Pt> room;
        switch (k % 3) {
        case 0:
            room = {{0, 0}, {width, 0}, {width, height}, {0, height}};
            break;
        case 1: // an L: the upper right quarter cut away
            room = {{0, 0}, {width, 0}, {width, height / 2}, {width / 2, height / 2}, {width / 2, height}, {0, height}};
            break;
        default: // the right wall slanted
            room = {{0, 0}, {width, 0}, {width - height / 3, height}, {0, height}};
            break;
        }
        const double x = 50.0 * uniform(4, static_cast<int>(width / 100.0));
        const auto direction = uniform(0, 1) ? CAusleger::eRechtsNachLinks : CAusleger::eLinksNachRechts;
        std::size_t count = 0;
        const std::uint64_t digest = meanderDigest(room, {x, 0.0}, {x + 2.0 * spacing, 0.0}, spacing, edgeDistance, direction, count);
        SCOPED_TRACE(::testing::Message() << "room " << k << ": {" << count << ", " << digest << "ULL},");
        ASSERT_LT(index, std::size(expected));
        EXPECT_EQ(count, expected[index].count);
        EXPECT_EQ(digest, expected[index].digest);
        ++index;
    }
}
