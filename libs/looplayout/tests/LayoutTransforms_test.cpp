// Every layout kind laid into rooms moved, turned about Z and mirrored, measured against the same
// room as placed: how much of the floor is reached, how long the pipe is, and how close its
// tracks come. The measures are taken with Boost.Geometry in each room's own frame, so a room
// that is only turned must give the placed room's measures, whatever the axes of the drawing.
#include "LoopTestSupport.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, false>;
using BLine = bg::model::linestring<BPoint>;
using BSegment = bg::model::segment<BPoint>;

std::vector<Room> rooms()
{
    return {
        {"rectangle", {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}}, {1000, 0}, {1200, 0}},
        // The gable triangle holds a third of the floor.
        {"five-sided room", {{0, 0}, {6000, 0}, {6000, 3000}, {3000, 6000}, {0, 3000}}, {1000, 0}, {1200, 0}},
        {"low gable", {{0, 0}, {5000, 0}, {5000, 2500}, {2500, 4000}, {0, 2500}}, {1000, 0}, {1200, 0}},
        {"L-shape", {{0, 0}, {6000, 0}, {6000, 3000}, {3000, 3000}, {3000, 6000}, {0, 6000}}, {1000, 0}, {1200, 0}},
        {"bay window", bayWindow(), {500, 0}, {700, 0}},
    };
}

// A placement of a room in the drawing: a turn about Z by an angle about a point, then a move,
// and a mirror about the drawing's Y axis first when asked.
struct Placement {
    std::string name;
    double degrees = 0.0;
    double dx = 0.0, dy = 0.0;
    bool mirrored = false;

    Pt apply(const Pt& p) const
    {
        const double x = mirrored ? -p.first : p.first;
        const double a = degrees * M_PI / 180.0;
        return {x * std::cos(a) - p.second * std::sin(a) + dx, x * std::sin(a) + p.second * std::cos(a) + dy};
    }
    Room apply(const Room& room) const
    {
        Room out{room.name, {}, apply(room.start), apply(room.end)};
        for (const Pt& p : room.outline)
            out.outline.push_back(apply(p));
        return out;
    }
};

std::vector<Placement> placements()
{
    std::vector<Placement> out;
    out.push_back({"moved", 0.0, 123456.7, -98765.4, false});
    for (double degrees : {10.0, 37.0, 90.0, 135.0, 200.0, 311.0})
        out.push_back({"turned " + std::to_string(static_cast<int>(degrees)), degrees, 0.0, 0.0, false});
    out.push_back({"turned 23 and moved", 23.0, -45678.9, 34567.8, false});
    out.push_back({"mirrored", 0.0, 0.0, 0.0, true});
    out.push_back({"mirrored and turned 64", 64.0, 1000.0, 2000.0, true});
    return out;
}

BPolygon toPolygon(const std::vector<Pt>& points)
{
    BPolygon polygon;
    for (const Pt& p : points)
        polygon.outer().push_back(BPoint(p.first, p.second));
    bg::correct(polygon);
    return polygon;
}

BLine toLine(const std::vector<Pt>& points)
{
    BLine line;
    for (const Pt& p : points) {
        BPoint q(p.first, p.second);
        if (!line.empty() && bg::distance(line.back(), q) < 1e-6)
            continue;
        line.push_back(q);
    }
    return line;
}

struct Measures {
    double farthestFromPipe = 0.0; // of the floor points at the edge distance or farther from the walls
    double length = 0.0;
    double closestTracks = 0.0;    // of pipe pieces at least two spacings apart along the pipe (at most a spacing)
};

Measures measure(const Room& room, const std::vector<Pt>& path, double spacing, double edgeDistance)
{
    Measures m;
    const BPolygon outline = toPolygon(room.outline);
    const BLine line = toLine(path);
    m.length = bg::length(line);

    std::vector<BSegment> segments;
    for (std::size_t i = 1; i < line.size(); ++i)
        segments.emplace_back(line[i - 1], line[i]);
    bgi::rtree<BSegment, bgi::quadratic<16>> pipe(segments.begin(), segments.end());
    BLine walls(outline.outer().begin(), outline.outer().end());
    walls.push_back(outline.outer().front());

    bg::model::box<BPoint> box;
    bg::envelope(outline, box);
    const double step = 25.0;
    for (double x = box.min_corner().x(); x <= box.max_corner().x(); x += step) {
        for (double y = box.min_corner().y(); y <= box.max_corner().y(); y += step) {
            const BPoint p(x, y);
            if (!bg::within(p, outline) || bg::distance(p, walls) < edgeDistance)
                continue;
            std::vector<BSegment> nearest;
            pipe.query(bgi::nearest(p, 1), std::back_inserter(nearest));
            const double d = nearest.empty() ? 1e300 : bg::distance(p, nearest.front());
            m.farthestFromPipe = std::max(m.farthestFromPipe, d);
        }
    }

    // Pieces of the pipe a quarter spacing long, each with its distance along the pipe.
    std::vector<std::pair<BPoint, double>> samples;
    double travelled = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double length = bg::distance(line[i - 1], line[i]);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / (spacing / 4.0))));
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            samples.push_back({BPoint(line[i - 1].x() + (line[i].x() - line[i - 1].x()) * t,
                                      line[i - 1].y() + (line[i].y() - line[i - 1].y()) * t),
                               travelled + length * t});
        }
        travelled += length;
    }
    // Pairs closer than a spacing are found through a grid of cells a spacing wide.
    m.closestTracks = spacing;
    std::map<std::pair<long, long>, std::vector<std::size_t>> cells;
    auto cellOf = [&](const BPoint& p) {
        return std::pair<long, long>(static_cast<long>(std::floor(p.x() / spacing)),
                                     static_cast<long>(std::floor(p.y() / spacing)));
    };
    for (std::size_t i = 0; i < samples.size(); ++i)
        cells[cellOf(samples[i].first)].push_back(i);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto [cx, cy] = cellOf(samples[i].first);
        for (long x = cx - 1; x <= cx + 1; ++x) {
            for (long y = cy - 1; y <= cy + 1; ++y) {
                const auto found = cells.find({x, y});
                if (found == cells.end())
                    continue;
                for (std::size_t j : found->second) {
                    if (samples[j].second - samples[i].second >= 2.0 * spacing)
                        m.closestTracks = std::min(m.closestTracks, bg::distance(samples[i].first, samples[j].first));
                }
            }
        }
    }
    return m;
}

} // namespace

// Turned, moved or mirrored, a room gets the loop it gets square to the drawing's axes: every
// floor point the pipe may reach lies within one and a half spacings of it (measured on a 25 mm
// grid), the pipe is as long within 5 %, and no two tracks come closer than 0.6 spacings (or than
// the room's own corners impose). The room square to the axes that a placement is held against
// is the nearest one: the placement turned back to the nearest quarter turn, mirrored when it
// is. The meander keeps its own hand there: its loops start at the room's bottom and run left
// to right, so a room turned a quarter or mirrored is another job for it; those square rooms
// meet the measures on their own and lay within 10 % of the pipe of the room as placed.
TEST(LayoutTransforms, EveryKindGivesThePlacedMeasuresMovedTurnedAndMirrored)
{
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    for (const Room& placed : rooms()) {
        acquireRegistry();
        const double cornerGap = cornerTrackGap(*makePolygon(placed.outline), spacing);
        releaseRegistry();
        const double trackLimit = std::min(0.6 * spacing, cornerGap) - 1e-3;
        // The bay's arc of short edges leaves a pocket that a last loop could fill only closer
        // than 0.6 spacings to its neighbour: the track-gap rule wins there.
        const double reach = (std::string(placed.name) == "bay window" ? 1.65 : 1.5) * spacing;
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            const std::string kindName = kind == CAusleger::eSpirale ? "spiral" : "meander";
            // The rooms square to the axes, by quarter turns and mirror; measured as they come.
            std::map<std::pair<int, bool>, Measures> square;
            auto squareMeasures = [&](int quarter, bool mirrored) -> const Measures& {
                const auto key = std::make_pair(quarter, mirrored);
                auto found = square.find(key);
                if (found != square.end())
                    return found->second;
                const Placement turn{"square", 90.0 * quarter, 0.0, 0.0, mirrored};
                const Room room = turn.apply(placed);
                const auto path = layOut(room.outline, room.start, room.end, kind, spacing, edgeDistance);
                SCOPED_TRACE(std::string(placed.name) + ", " + kindName + ", square to the axes, " +
                             std::to_string(90 * quarter) + (mirrored ? " mirrored" : ""));
                EXPECT_GT(path.size(), 4u) << "no layout";
                const Measures m = measure(room, path, spacing, edgeDistance);
                EXPECT_LE(m.farthestFromPipe, reach);
                EXPECT_GE(m.closestTracks, trackLimit);
                return square.emplace(key, m).first->second;
            };
            const Measures& base = squareMeasures(0, false);
            if (kind == CAusleger::eMaeander) {
                for (int quarter = 0; quarter < 4; ++quarter) {
                    for (bool mirrored : {false, true}) {
                        SCOPED_TRACE(std::string(placed.name) + ", meander, square to the axes, " +
                                     std::to_string(90 * quarter) + (mirrored ? " mirrored" : ""));
                        EXPECT_NEAR(squareMeasures(quarter, mirrored).length / base.length, 1.0, 0.10);
                    }
                }
            }
            for (const Placement& placement : placements()) {
                SCOPED_TRACE(std::string(placed.name) + ", " + kindName + ", " + placement.name);
                // The spiral follows the walls whichever way they run: its reference is the placed room.
                const int quarter = kind == CAusleger::eSpirale ? 0 : static_cast<int>(std::lround(placement.degrees / 90.0)) % 4;
                const Measures& reference = squareMeasures(quarter, kind == CAusleger::eMaeander && placement.mirrored);
                const Room room = placement.apply(placed);
                const auto path = layOut(room.outline, room.start, room.end, kind, spacing, edgeDistance);
                ASSERT_GT(path.size(), 4u) << "no layout";
                const Measures m = measure(room, path, spacing, edgeDistance);
                EXPECT_LE(m.farthestFromPipe, reach);
                EXPECT_NEAR(m.length / reference.length, 1.0, 0.05);
                EXPECT_GE(m.closestTracks, trackLimit);
            }
        }
    }
}

// Rooms with inner corners, at close and wide spacings, placed on the axes, turned off them and
// mirrored: every floor point the pipe may reach lies within one and a half spacings of it.
// A T-shaped room's stem was left without pipe for 7.5 spacings while the layout reported
// success: the meander's loop along the arms took the stem's inner ring with it.
TEST(LayoutTransforms, RoomsWithInnerCornersAreCoveredAtEverySpacing)
{
    const std::vector<Room> concave = {
        {"T-shape", {{0, 0}, {7000, 0}, {7000, 2000}, {4500, 2000}, {4500, 5000}, {2500, 5000}, {2500, 2000}, {0, 2000}},
         {1000, 0}, {1200, 0}},
        {"L-shape", {{0, 0}, {6000, 0}, {6000, 2500}, {2000, 2500}, {2000, 5000}, {0, 5000}}, {1000, 0}, {1200, 0}},
        {"U-shape", {{0, 0}, {6000, 0}, {6000, 4000}, {4500, 4000}, {4500, 1500}, {1500, 1500}, {1500, 4000}, {0, 4000}},
         {1000, 0}, {1200, 0}},
    };
    const std::vector<Placement> placed = {{"as drawn", 0.0, 0.0, 0.0, false},
                                           {"turned 37 and moved", 37.0, 500.0, -300.0, false},
                                           {"mirrored", 0.0, 0.0, 0.0, true},
                                           {"mirrored and turned 64", 64.0, 1000.0, 2000.0, true}};
    for (const Room& drawn : concave) {
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            for (double spacing : {100.0, 200.0, 250.0}) {
                acquireRegistry();
                const double cornerGap = cornerTrackGap(*makePolygon(drawn.outline), spacing);
                releaseRegistry();
                for (const Placement& placement : placed) {
                    SCOPED_TRACE(std::string(drawn.name) + (kind == CAusleger::eSpirale ? ", spiral, " : ", meander, ") +
                                 std::to_string(static_cast<int>(spacing)) + ", " + placement.name);
                    const Room room = placement.apply(drawn);
                    const auto path = layOut(room.outline, room.start, room.end, kind, spacing, spacing / 2.0);
                    ASSERT_GT(path.size(), 4u) << "no layout";
                    const Measures m = measure(room, path, spacing, spacing / 2.0);
                    EXPECT_LE(m.farthestFromPipe, 1.5 * spacing);
                    EXPECT_GE(m.closestTracks, std::min(0.6 * spacing, cornerGap) - 1e-3);
                }
            }
        }
    }
}

// Leads that start or end on a corner of the room, an inner corner among them, in rooms placed
// on the axes and turned and mirrored off them: the layout is made and covers the floor.
TEST(LayoutTransforms, LoopsWithAnEndOnACornerCoverTheRoom)
{
    const std::vector<Pt> rectangle = {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}};
    const std::vector<Pt> tShape = {{0, 0},       {7000, 0},    {7000, 2000}, {4500, 2000},
                                    {4500, 5000}, {2500, 5000}, {2500, 2000}, {0, 2000}};
    const std::vector<Pt> lShape = {{0, 0}, {6000, 0}, {6000, 2500}, {2000, 2500}, {2000, 5000}, {0, 5000}};
    const std::vector<Pt> uShape = {{0, 0},       {6000, 0},    {6000, 4000}, {4500, 4000},
                                    {4500, 1500}, {1500, 1500}, {1500, 4000}, {0, 4000}};
    const std::vector<Room> rooms = {
        {"start on a corner", rectangle, {0, 0}, {200, 0}},
        {"end on a corner", rectangle, {4800, 0}, {5000, 0}},
        {"ends either side of a corner", rectangle, {0, 200}, {200, 0}},
        {"end on the inner corner of a T", tShape, {2300, 2000}, {2500, 2000}},
        {"start on the far corner of a T's stem", tShape, {2500, 5000}, {2700, 5000}},
        {"start on the inner corner of an L", lShape, {2000, 2500}, {2200, 2500}},
        {"start on an inner corner of a U", uShape, {1500, 1500}, {1700, 1500}},
        {"end on an arm's top corner of a U", uShape, {1500, 3800}, {1500, 4000}},
    };
    const std::vector<Placement> placed = {{"as drawn", 0.0, 0.0, 0.0, false},
                                           {"mirrored and turned 64", 64.0, 1000.0, 2000.0, true}};
    const double spacing = 250.0;
    for (const Room& drawn : rooms)
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander})
            for (const Placement& placement : placed) {
                SCOPED_TRACE(std::string(drawn.name) + (kind == CAusleger::eSpirale ? ", spiral, " : ", meander, ") +
                             placement.name);
                const Room room = placement.apply(drawn);
                const auto path = layOut(room.outline, room.start, room.end, kind, spacing, spacing / 2.0);
                ASSERT_GT(path.size(), 4u) << "no layout";
                EXPECT_LE(measure(room, path, spacing, spacing / 2.0).farthestFromPipe, 1.5 * spacing);
            }
}

// An edge distance far below any drawing unit keeps the pipe hard at the walls, and the meander
// lays its loops across the floor all the same, as at an edge distance of a unit or more; a ring
// along the walls alone is no layout.
TEST(LayoutTransforms, MeanderCoversTheFloorAtAnyEdgeDistance)
{
    const Room drawn{"rectangle", {{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}}, {500, 0}, {700, 0}};
    const double spacing = 150.0;
    const std::vector<Placement> placed = {{"as drawn", 0.0, 0.0, 0.0, false},
                                           {"mirrored and turned 37", 37.0, 1000.0, 2000.0, true}};
    for (const Placement& placement : placed) {
        const Room room = placement.apply(drawn);
        for (double edgeDistance : {1e-9, 1e-3, 0.5, 1.0, 75.0}) {
            std::ostringstream name;
            name << placement.name << ", edge distance " << edgeDistance;
            SCOPED_TRACE(name.str());
            const auto path =
                layOut(room.outline, room.start, room.end, CAusleger::eMaeander, spacing, edgeDistance);
            EXPECT_GT(path.size(), 6u) << "only the ring along the walls";
            const Measures m = measure(room, path, spacing, edgeDistance);
            EXPECT_LE(m.farthestFromPipe, 1.5 * spacing);
            EXPECT_GT(m.length, 30000.0);
        }
    }
}

// A spiral whose last ring does not fit at a full spacing tries it at 0.9, 0.8, 0.7 and 0.6
// spacings and takes the first that fits; when none does, the rings before it are walked
// alone. In a long room only the height decides: the gap between the two innermost tracks
// shows the distance taken.
TEST(LayoutTransforms, SpiralTakesTheWidestLastRingThatFits)
{
    const double spacing = 150.0, edgeDistance = 75.0;
    struct Case {
        double height;
        double closest;  // 0: no ring at a reduced distance
    };
    const Case cases[] = {
        {420.0, 0.0}, {435.0, 0.6}, {495.0, 0.7}, {525.0, 0.8}, {570.0, 0.9}, {630.0, 0.0}, {735.0, 0.6}, {870.0, 0.9},
    };
    const std::vector<Placement> placed = {{"as drawn", 0.0, 0.0, 0.0, false},
                                           {"mirrored, turned 23 and moved", 23.0, -4.5e6, 3.4e6, true}};
    for (const Case& c : cases) {
        for (const Placement& placement : placed) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.height)) + " mm, " + placement.name);
            const Room room = placement.apply(Room{"long room", {{0, 0}, {3000, 0}, {3000, c.height}, {0, c.height}},
                                                   {500, 0}, {700, 0}});
            const auto path = layOut(room.outline, room.start, room.end, CAusleger::eSpirale, spacing, edgeDistance);
            ASSERT_GT(path.size(), 4u) << "no layout";
            const Measures m = measure(room, path, spacing, edgeDistance);
            EXPECT_NEAR(m.closestTracks, c.closest > 0.0 ? c.closest * spacing : spacing, 1.0);
            EXPECT_LE(m.farthestFromPipe, 1.0 * spacing);
        }
    }
}

namespace {

// A comb: teeth side by side on a spine, each tooth a room of its own reached only through the
// spine, which is narrower than three spacings.
std::vector<Pt> toothedRoom(int teeth, double toothWidth, double toothLength, double gap, double spine)
{
    std::vector<Pt> out = {{0, 0}};
    const double width = teeth * toothWidth + (teeth - 1) * gap;
    out.push_back({width, 0});
    for (int i = teeth - 1; i >= 0; --i) {
        const double left = i * (toothWidth + gap);
        out.push_back({left + toothWidth, spine + toothLength});
        out.push_back({left, spine + toothLength});
        if (i > 0) {
            out.push_back({left, spine});
            out.push_back({left - gap, spine});
        }
    }
    return out;
}

} // namespace

// Teeth reached only through a spine narrower than three spacings are each laid: the division
// of the outer ring may leave several teeth in one part, whose inner ring then falls apart
// into one ring per tooth.
TEST(LayoutTransforms, EveryToothOfACombIsLaid)
{
    const double spacing = 150.0, edgeDistance = 75.0;
    const std::vector<Placement> placed = {{"as drawn", 0.0, 0.0, 0.0, false},
                                           {"turned 37", 37.0, 0.0, 0.0, false},
                                           {"mirrored, turned 23 and moved far out", 23.0, -4.5e6, 3.4e6, true}};
    for (int teeth : {8, 10}) {
        const Room drawn{"comb", toothedRoom(teeth, 1500.0, 3000.0, 150.0, 450.0), {500, 0}, {700, 0}};
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            for (const Placement& placement : placed) {
                SCOPED_TRACE(std::to_string(teeth) + " teeth, " + (kind == CAusleger::eSpirale ? "spiral, " : "meander, ") +
                             placement.name);
                const Room room = placement.apply(drawn);
                const auto path = layOut(room.outline, room.start, room.end, kind, spacing, edgeDistance);
                ASSERT_GT(path.size(), 4u) << "no layout";
                EXPECT_LE(measure(room, path, spacing, edgeDistance).farthestFromPipe, 1.5 * spacing);
            }
        }
    }
}
