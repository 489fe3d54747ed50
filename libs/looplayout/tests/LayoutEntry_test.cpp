#include "CAusleger.h"

#include "LoopDebug.h"
#include "LoopweaveApp.h"
#include "LoopTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

// The sanitizer build brings its own allocator, which a replaced operator new would mismatch.
#if defined(__SANITIZE_ADDRESS__)
#define LOOPWEAVE_TEST_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOOPWEAVE_TEST_OWN_ALLOCATOR 0
#endif
#endif
#ifndef LOOPWEAVE_TEST_OWN_ALLOCATOR
#define LOOPWEAVE_TEST_OWN_ALLOCATOR 1
#endif

#if LOOPWEAVE_TEST_OWN_ALLOCATOR
namespace {
// When set, the one allocation of exactly this many bytes fails (once): how a test makes the
// caller's result array fail to grow at a chosen point.
std::size_t g_failAllocationOfSize = 0;
} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (g_failAllocationOfSize != 0 && size == g_failAllocationOfSize) {
        g_failAllocationOfSize = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace {

struct Outline {
    CPointPtrArray points;
    explicit Outline(const std::vector<Pt>& pts)
    {
        for (const Pt& p : pts)
            points.Add(new nvkBasePoint2d(p.first, p.second));
    }
    ~Outline()
    {
        for (std::intptr_t i = 0; i < points.GetSize(); ++i)
            delete points[i];
    }
};

struct Result {
    CPointPtrArray points;
    ~Result()
    {
        for (std::intptr_t i = 0; i < points.GetSize(); ++i)
            delete points[i];
    }
    std::vector<Pt> pairs() const
    {
        std::vector<Pt> out;
        for (std::intptr_t i = 0; i < points.GetSize(); ++i)
            out.emplace_back(points[i]->x, points[i]->y);
        return out;
    }
};

const std::vector<Pt> kRoom = {{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}};

std::vector<Pt> lay(const std::vector<Pt>& room, CAusleger::EAuslegeart kind, Pt start, Pt end,
                    double spacing = 150.0, double edgeDistance = 75.0, double angle = 0.0,
                    CPointArrayPtrArray* holes = nullptr, int system = 2, CDebugging* debugging = nullptr)
{
    Outline outline(room);
    Result result;
    CAusleger::legeAus(result.points, outline.points, holes, kind, static_cast<CAusleger::EAuslegesystem>(system),
                       CAusleger::eLinksNachRechts, P(start.first, start.second), P(end.first, end.second), spacing,
                       angle, edgeDistance, debugging);
    return result.pairs();
}

class CountingDebugger : public CDebugging {
public:
    explicit CountingDebugger(int mode) : m_mode(mode) {}
    void refresh(int) override { ++refreshes; }
    void drawLine(nvkBasePoint2d, nvkBasePoint2d, unsigned int) override { ++draws; }
    void drawEdge(nvkBasePoint2d, nvkBasePoint2d, unsigned int) override { ++draws; }
    void drawPoint(nvkBasePoint2d, unsigned int) override { ++draws; }
    void clear() override { ++clears; }
    void showStep(int, CString caption) override { captions.push_back(caption.toUtf8()); }
    int getMode() override
    {
        ++modeQueries;
        return m_mode;
    }
    int refreshes = 0, draws = 0, clears = 0, modeQueries = 0;
    std::vector<std::string> captions;

private:
    int m_mode;
};

} // namespace

TEST(LayoutEntry, FailuresGiveStartAndEndInTheCallersOrder)
{
    struct Case {
        const char* name;
        CAusleger::EAuslegeart kind;
        int system;
        double spacing;
    };
    const Case cases[] = {
        {"spiral with another laying system", CAusleger::eSpirale, 1, 150.0},
        {"meander with another laying system", CAusleger::eMaeander, 3, 150.0},
        {"unknown kind", static_cast<CAusleger::EAuslegeart>(5), 2, 150.0},
        {"spiral with a zero spacing", CAusleger::eSpirale, 2, 0.0},
        {"meander with a spacing that is not a number", CAusleger::eMaeander, 2, std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lay(kRoom, c.kind, {1000, 0}, {1200, 0}, c.spacing, 75.0, 0.0, nullptr, c.system),
                  (std::vector<Pt>{{1000, 0}, {1200, 0}}));
    }
    // A start or end that is not a number is refused before anything moves it onto the outline.
    const double nan = std::nan("");
    for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
        SCOPED_TRACE(kind);
        const auto nanStart = lay(kRoom, kind, {nan, 0}, {1200, 0});
        ASSERT_EQ(nanStart.size(), 2u);
        EXPECT_TRUE(std::isnan(nanStart[0].first));
        EXPECT_EQ(nanStart[1], (Pt{1200, 0}));
        const auto nanEnd = lay(kRoom, kind, {1000, 0}, {1200, nan});
        ASSERT_EQ(nanEnd.size(), 2u);
        EXPECT_EQ(nanEnd[0], (Pt{1000, 0}));
        EXPECT_TRUE(std::isnan(nanEnd[1].second));
    }
    // Nor is a point too far off the room to be moved onto its outline: every edge looked
    // equally near, and an end 1e300 off to the upper left was laid at the lower right.
    const std::pair<Pt, Pt> farOff[] = {
        {{1e300, -1e300}, {1200, 0}}, {{1000, 0}, {-1e300, 1e300}}, {{1000, 0}, {1e12, 0}}};
    for (const auto& [start, end] : farOff) {
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " from " << start.first << " to " << end.first);
            EXPECT_EQ(lay(kRoom, kind, start, end), (std::vector<Pt>{start, end}));
        }
    }
    // An outline without area cannot take a loop either.
    EXPECT_EQ(lay({{0, 0}, {100, 0}}, CAusleger::eSpirale, {10, 0}, {20, 0}), (std::vector<Pt>{{10, 0}, {20, 0}}));
}

// A room narrower than the edge distance allows, or a spacing of a unit or two, turned the first
// ring outwards: the pipe ran up to 75 units outside the room and the layout answered it as a
// loop. Such a path is no layout: the caller gets the start and end point.
TEST(LayoutEntry, APathThatLeavesTheRoomIsNoLayout)
{
    struct Case {
        const char* name;
        std::vector<Pt> room;
        CAusleger::EAuslegeart kind;
        double spacing;
    };
    const std::vector<Pt> small = {{0, 0}, {50, 0}, {50, 40}, {0, 40}};
    const Case cases[] = {
        {"meander in a room of 1 x 0.8", {{0, 0}, {1, 0}, {1, 0.8}, {0, 0.8}}, CAusleger::eMaeander, 150.0},
        {"spiral in a room of 1 x 0.8", {{0, 0}, {1, 0}, {1, 0.8}, {0, 0.8}}, CAusleger::eSpirale, 150.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pt start{c.room[1].first * 0.2, 0}, end{c.room[1].first * 0.4, 0};
        EXPECT_EQ(lay(c.room, c.kind, start, end, c.spacing, c.spacing / 2), (std::vector<Pt>{start, end}));
    }
    // At spacings of a unit or a few the same room is laid inside its walls: the ends ten units
    // apart are brought together by a ring that keeps to the room. Its probes went a unit at a
    // time and started five units short of a spacing, which at spacings 1 and 2 lay the pipe
    // round the room's outside.
    for (double spacing : {0.5, 1.0, 1.5, 2.0, 5.0}) {
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", spacing " << spacing);
            const auto path = lay(small, kind, {10, 0}, {20, 0}, spacing, spacing / 2.0);
            EXPECT_GT(path.size(), 4u);
            for (const Pt& p : path) {
                EXPECT_GE(p.first, 0.0);
                EXPECT_LE(p.first, 50.0);
                EXPECT_GE(p.second, 0.0);
                EXPECT_LE(p.second, 40.0);
            }
        }
    }
}

TEST(LayoutEntry, SuccessfulLoopsRunFromStartToEnd)
{
    for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
        SCOPED_TRACE(kind);
        // Start and end within 1.8 spacings: both ends on one edge of the first ring,
        // one spacing apart, without leads.
        const auto close = lay(kRoom, kind, {1000, 0}, {1200, 0});
        ASSERT_GT(close.size(), 10u);
        EXPECT_TRUE(samePoint(close.front(), {1025, 75}, 1e-6));
        EXPECT_TRUE(samePoint(close.back(), {1175, 75}, 1e-6));
        // Far apart: leads from the given points.
        const auto far = lay(kRoom, kind, {500, 0}, {2500, 2000});
        ASSERT_GT(far.size(), 10u);
        EXPECT_TRUE(samePoint(far.front(), {500, 0}, 1e-6));
        EXPECT_TRUE(samePoint(far.back(), {2500, 2000}, 1e-6));
    }
}

TEST(LayoutEntry, StartOffTheOutlineIsMovedOntoItFirst)
{
    const auto path = lay(kRoom, CAusleger::eMaeander, {500, -300}, {2500, 2400});
    ASSERT_GT(path.size(), 2u);
    EXPECT_TRUE(samePoint(path.front(), {500, 0}, 1e-6));
    EXPECT_TRUE(samePoint(path.back(), {2500, 2000}, 1e-6));
}

TEST(LayoutEntry, EdgeDistanceClamps)
{
    struct Case {
        const char* name;
        double edgeDistance;
        double expectedFirstY; // the first ring runs at the edge distance
    };
    const Case cases[] = {
        {"zero becomes half the spacing", 0.0, 75.0},
        {"negative becomes half the spacing", -1.0, 75.0},
        {"larger than the spacing becomes half of it", 200.0, 75.0},
        {"equal to the spacing stays", 150.0, 150.0},
        {"in range stays", 100.0, 100.0},
        {"far below zero becomes half the spacing", -75.0, 75.0},
        {"absurdly large becomes half the spacing", 1e300, 75.0},
        {"infinite becomes half the spacing", HUGE_VAL, 75.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = lay(kRoom, CAusleger::eMaeander, {1000, 0}, {1200, 0}, 150.0, c.edgeDistance);
        ASSERT_GT(path.size(), 2u);
        EXPECT_NEAR(path.front().second, c.expectedFirstY, 1e-6);
    }
    // An edge distance that is not a number has no place in the range: no layout.
    for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(lay(kRoom, kind, {1000, 0}, {1200, 0}, 150.0, std::nan("")),
                  (std::vector<Pt>{{1000, 0}, {1200, 0}}));
    }
}

// A room that spans more spacings than any floor could sampled its boundary in more pieces
// than a count can hold; such a room is no layout, whichever spacing makes it so.
TEST(LayoutEntry, ARoomSpanningTooManySpacingsIsNoLayout)
{
    struct Case {
        const char* name;
        double side;
        double spacing;
    };
    const Case cases[] = {
        {"a square 1e12 across at spacing 150", 1e12, 150.0},
        {"a square 1e300 across at spacing 150", 1e300, 150.0},
        {"a square 3000 across at spacing 1e-4", 3000.0, 1e-4},
    };
    for (const auto& c : cases) {
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", kind " << kind);
            const std::vector<Pt> room = {{0, 0}, {c.side, 0}, {c.side, c.side}, {0, c.side}};
            const Pt start{c.side * 0.2, 0}, end{c.side * 0.6, 0};
            EXPECT_EQ(lay(room, kind, start, end, c.spacing, c.spacing / 2.0), (std::vector<Pt>{start, end}));
        }
    }
}

TEST(LayoutEntry, ClosedOpenHolesAndAngleGiveTheSameLoop)
{
    const auto reference = lay(kRoom, CAusleger::eSpirale, {1000, 0}, {1200, 0});
    std::vector<Pt> closed = kRoom;
    closed.push_back(kRoom.front());
    closed.insert(closed.begin() + 2, kRoom[1]); // a repeated point
    EXPECT_EQ(lay(closed, CAusleger::eSpirale, {1000, 0}, {1200, 0}), reference);
    EXPECT_EQ(lay(kRoom, CAusleger::eSpirale, {1000, 0}, {1200, 0}, 150.0, 75.0, 33.0), reference);

    Outline hole({{1000, 800}, {1400, 800}, {1400, 1200}, {1000, 1200}});
    CPointArrayPtrArray holes;
    holes.Add(&hole.points);
    EXPECT_EQ(lay(kRoom, CAusleger::eSpirale, {1000, 0}, {1200, 0}, 150.0, 75.0, 0.0, &holes), reference);
}

// The spiral's result guard reversed the caller's whole array; points held before the
// call stay where they were.
TEST(LayoutEntry, PointsTheCallerHeldBeforeTheCallStayFirst)
{
    for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
        SCOPED_TRACE(kind);
        Outline outline(kRoom);
        Result result;
        result.points.Add(new nvkBasePoint2d(-7, -7));
        CAusleger::legeAus(result.points, outline.points, nullptr, kind, CAusleger::eSystem2,
                           CAusleger::eLinksNachRechts, P(1000, 0), P(1200, 0), 150.0, 0.0, 75.0, nullptr);
        const auto pairs = result.pairs();
        ASSERT_GT(pairs.size(), 3u);
        EXPECT_EQ(pairs[0], (Pt{-7, -7}));
        EXPECT_TRUE(samePoint(pairs[1], {1025, 75}, 1e-6));
    }
}

// An exception inside the layout left the caller with no points; the promised fallback
// is given instead.
TEST(LayoutEntry, AnExceptionInsideTheLayoutGivesTheFallback)
{
    g_loopweaveFaultHook = [] { throw std::runtime_error("forced"); };
    const auto spiral = lay(kRoom, CAusleger::eSpirale, {1000, 0}, {1200, 0});
    const auto meander = lay(kRoom, CAusleger::eMaeander, {1000, 0}, {1200, 0});
    g_loopweaveFaultHook = [] { CList<int> empty; empty.GetHead(); }; // the collections' own exception
    const auto invalidPosition = lay(kRoom, CAusleger::eSpirale, {1000, 0}, {1200, 0});
    g_loopweaveFaultHook = nullptr;
    EXPECT_EQ(spiral, (std::vector<Pt>{{1000, 0}, {1200, 0}}));
    EXPECT_EQ(meander, (std::vector<Pt>{{1000, 0}, {1200, 0}}));
    EXPECT_EQ(invalidPosition, (std::vector<Pt>{{1000, 0}, {1200, 0}}));
    EXPECT_EQ(registryUseCount(), 0);
}

// A copy into the caller's array that fails after some points were taken over freed those
// points twice (the layout's own clean-up and the handler's); each is freed once, and the
// caller gets the fallback after the points it held.
TEST(LayoutEntry, AFailingCopyIntoTheCallersArrayGivesTheFallback)
{
#if !LOOPWEAVE_TEST_OWN_ALLOCATOR
    GTEST_SKIP() << "needs the test's own operator new";
#else
    for (auto kind : {CAusleger::eMaeander, CAusleger::eSpirale}) {
        SCOPED_TRACE(kind);
        Outline outline(kRoom);
        Result result;
        // The caller holds many (empty) entries and room for one more: the second point copied
        // makes the array grow, to twice its capacity.
        constexpr std::intptr_t held = 77777;
        result.points.SetSize(held, 1);
        g_failAllocationOfSize = 2 * static_cast<std::size_t>(held + 1) * sizeof(nvkBasePoint2d*);
        CAusleger::legeAus(result.points, outline.points, nullptr, kind, CAusleger::eSystem2,
                           CAusleger::eLinksNachRechts, P(1000, 0), P(1200, 0), 150.0, 0.0, 75.0, nullptr);
        EXPECT_EQ(g_failAllocationOfSize, 0u) << "the array never had to grow";
        g_failAllocationOfSize = 0;
        ASSERT_EQ(result.points.GetSize(), held + 2);
        EXPECT_EQ(result.points[held - 1], nullptr);
        EXPECT_TRUE(samePoint({result.points[held]->x, result.points[held]->y}, {1000, 0}, 1e-9));
        EXPECT_TRUE(samePoint({result.points[held + 1]->x, result.points[held + 1]->y}, {1200, 0}, 1e-9));
    }
#endif
}

// A caller's debugger built apart from this library finds each operation in its fixed slot
// of the interface's table; nothing placed before them may shift them.
TEST(LayoutEntry, DebuggerOperationsSitInTheirSlots)
{
    auto slotOf = [](auto member) {
        // A pointer to a virtual member holds one more than its byte offset in the table.
        struct Representation {
            std::uintptr_t pointer;
            std::ptrdiff_t adjustment;
        } r;
        static_assert(sizeof member == sizeof r);
        std::memcpy(&r, &member, sizeof r);
        return static_cast<long>((r.pointer - 1) / sizeof(void*));
    };
    struct Case {
        const char* name;
        long slot, expected;
    };
    const Case cases[] = {
        {"refresh", slotOf(&CDebugging::refresh), 0},     {"drawLine", slotOf(&CDebugging::drawLine), 7},
        {"drawEdge", slotOf(&CDebugging::drawEdge), 8},   {"drawPoint", slotOf(&CDebugging::drawPoint), 9},
        {"clear", slotOf(&CDebugging::clear), 11},        {"showStep", slotOf(&CDebugging::showStep), 12},
        {"getMode", slotOf(&CDebugging::getMode), 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.slot, c.expected);
    }
}

TEST(LayoutEntry, DebuggerIsOnlyAskedForItsModeWhenNoPictureMatches)
{
    CountingDebugger quiet(99);
    lay(kRoom, CAusleger::eSpirale, {1000, 0}, {1200, 0}, 150.0, 75.0, 0.0, nullptr, 2, &quiet);
    lay(kRoom, CAusleger::eMaeander, {1000, 0}, {1200, 0}, 150.0, 75.0, 0.0, nullptr, 2, &quiet);
    EXPECT_EQ(quiet.clears, 2); // once per call, at set-up
    EXPECT_EQ(quiet.draws, 0);
    EXPECT_EQ(quiet.refreshes, 0);
    EXPECT_TRUE(quiet.captions.empty());
    EXPECT_GT(quiet.modeQueries, 0);

    CountingDebugger main(2);
    lay(kRoom, CAusleger::eSpirale, {1000, 0}, {1200, 0}, 150.0, 75.0, 0.0, nullptr, 2, &main);
    auto has = [&](const char* caption) {
        return std::find(main.captions.begin(), main.captions.end(), caption) != main.captions.end();
    };
    EXPECT_TRUE(has("GET START-/END AND ADJUST POLY"));
    EXPECT_TRUE(has("LOCAL START AND END POINTS"));
    EXPECT_TRUE(has("Start- & End nodes"));
    EXPECT_TRUE(has("DIVIDE POLY START"));
    EXPECT_GT(main.draws, 0);
    // The caller's debugger is not kept after the call returns.
    EXPECT_EQ(loopdebug::getInterface(), nullptr);
}

TEST(LayoutEntry, LibraryStartUpRegistersTheModule)
{
    const LoopweaveApp& app = LoopweaveApp::instance();
    EXPECT_NE(app.moduleInstance(), nullptr);
    EXPECT_NE(app.translationModule(), nullptr);
    EXPECT_FALSE(app.dllModule().Get(6).empty());
}

TEST(LayoutEntry, EndsUpTo1point8SpacingsApartShareOneEdgeOfTheFirstRing)
{
    struct Case {
        const char* name;
        double endX;
        bool oneEdge;
    };
    const Case cases[] = {
        {"exactly 1.8 spacings", 1270.0, true},
        {"a little farther", 1271.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = lay(kRoom, CAusleger::eMaeander, {1000, 0}, {c.endX, 0});
        ASSERT_GT(path.size(), 4u);
        if (c.oneEdge) {
            // No leads: both ends on the first ring, one spacing apart.
            EXPECT_NEAR(path.front().second, 75.0, 1e-6);
            EXPECT_NEAR(std::hypot(path.front().first - path.back().first, path.front().second - path.back().second),
                        150.0, 1e-6);
        } else {
            // A start on the outline gets a lead of itself alone: straight to the first ring.
            EXPECT_TRUE(samePoint(path.front(), {1000, 0}));
            EXPECT_NEAR(path[1].second, 75.0, 1e-6);
            EXPECT_TRUE(samePoint(path.back(), {c.endX, 0}));
        }
    }
}

// The smallest distance of a point of the path from a segment of it that lies at least two
// spacings further along (tracks nearer along the path meet at the turns anyway). The points
// are taken every eighth of a spacing.
double smallestTrackDistance(const std::vector<Pt>& path, double spacing)
{
    std::vector<double> at(path.size(), 0.0);
    for (std::size_t i = 1; i < path.size(); ++i)
        at[i] = at[i - 1] + std::hypot(path[i].first - path[i - 1].first, path[i].second - path[i - 1].second);
    double smallest = 1e300;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double length = at[i] - at[i - 1];
        const int steps = std::max(1, static_cast<int>(std::ceil(length / (spacing / 8.0))));
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const double px = path[i - 1].first + t * (path[i].first - path[i - 1].first);
            const double py = path[i - 1].second + t * (path[i].second - path[i - 1].second);
            const double pAt = at[i - 1] + t * length;
            for (std::size_t j = 1; j < path.size(); ++j) {
                if (at[j] > pAt - 2.0 * spacing && at[j - 1] < pAt + 2.0 * spacing) continue;
                const double ax = path[j - 1].first, ay = path[j - 1].second;
                const double dx = path[j].first - ax, dy = path[j].second - ay;
                const double ll = dx * dx + dy * dy;
                const double u = ll > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / ll, 0.0, 1.0) : 0.0;
                smallest = std::min(smallest, std::hypot(px - ax - u * dx, py - ay - u * dy));
            }
        }
    }
    return smallest;
}

// Rooms whose outline approximates a circle: the rings have no corners for the crossing
// search, and the spiral laid only the ring along the wall. The whole floor is covered now
// (pipe length about area / spacing) and the path does not cross itself.
TEST(LayoutEntry, SpiralCoversRoomsWithCurvedOutlines)
{
    struct Case {
        const char* name;
        int vertices;
        double radius;
    };
    const Case cases[] = {
        {"24 vertices, 5 m across", 24, 2500.0},
        {"32 vertices, 6 m across", 32, 3000.0},
        {"64 vertices, 8 m across", 64, 4000.0},
    };
    const double spacing = 150.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pt> room;
        for (int i = 0; i < c.vertices; ++i)
            room.push_back({c.radius * std::cos(2 * M_PI * i / c.vertices), c.radius * std::sin(2 * M_PI * i / c.vertices)});
        const Pt start = {c.radius, 0.0};
        const Pt end = {room[1].first * 0.95 + start.first * 0.05, room[1].second * 0.95};
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            SCOPED_TRACE(kind == CAusleger::eSpirale ? "spiral" : "meander");
            const auto path = lay(room, kind, start, end, spacing, spacing / 2.0);
            double length = 0.0;
            for (std::size_t i = 1; i < path.size(); ++i)
                length += std::hypot(path[i].first - path[i - 1].first, path[i].second - path[i - 1].second);
            const double area = 0.5 * c.vertices * c.radius * c.radius * std::sin(2 * M_PI / c.vertices);
            EXPECT_GT(length, 0.85 * area / spacing);
            // Also where the spiral crosses from ring to ring, every track keeps 0.6 spacings
            // from its neighbours.
            EXPECT_GE(smallestTrackDistance(path, spacing), 0.6 * spacing - 1e-6);
            for (std::size_t i = 1; i < path.size(); ++i) {
                for (std::size_t j = i + 2; j < path.size(); ++j) {
                    nvkBasePoint2d x;
                    EXPECT_FALSE(getIntersection(x, P(path[i - 1].first, path[i - 1].second),
                                                 P(path[i].first, path[i].second), P(path[j - 1].first, path[j - 1].second),
                                                 P(path[j].first, path[j].second), true, true))
                        << "segments " << i << " and " << j;
                }
            }
        }
    }
}
