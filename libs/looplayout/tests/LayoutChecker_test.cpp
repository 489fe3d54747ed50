// Layouts of a table of rooms, checked by a checker of their own built on
// Boost.Geometry: the library's geometry is not used to judge its own results.
#include "LoopTestSupport.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, false>; // counterclockwise, open
using BLine = bg::model::linestring<BPoint>;
using BSegment = bg::model::segment<BPoint>;

std::vector<Room> rooms()
{
    return {
        {"rectangle", {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}}, {1000, 0}, {1200, 0}},
        {"L-shape", {{0, 0}, {6000, 0}, {6000, 3000}, {3000, 3000}, {3000, 6000}, {0, 6000}}, {1000, 0}, {1200, 0}},
        {"U-shape",
         {{0, 0}, {7000, 0}, {7000, 5000}, {5000, 5000}, {5000, 2000}, {2000, 2000}, {2000, 5000}, {0, 5000}},
         {1000, 0},
         {1200, 0}},
        {"narrow throat",
         {{0, 0}, {4000, 0}, {4000, 1300}, {4800, 1300}, {4800, 0}, {7800, 0}, {7800, 3000}, {4800, 3000},
          {4800, 1700}, {4000, 1700}, {4000, 3000}, {0, 3000}},
         {1000, 0},
         {1200, 0}},
        {"long thin strip",
         {{0, 0}, {4000, 0}, {4000, 3000}, {3400, 3000}, {3400, 6000}, {2800, 6000}, {2800, 3000}, {0, 3000}},
         {1000, 0},
         {1200, 0}},
        {"bay window (arc of short edges)", bayWindow(), {500, 0}, {700, 0}},
        {"ends on opposite walls", {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}}, {1000, 0}, {4000, 4000}},
        {"ends at a corner", {{0, 0}, {4500, 0}, {4500, 3500}, {0, 3500}}, {0, 100}, {100, 0}},
        {"repeated and closing points",
         {{0, 0}, {4000, 0}, {4000, 0}, {4000, 3000}, {4000, 3000}, {4000, 3000}, {0, 3000}, {0, 0}},
         {1000, 0},
         {1200, 0}},
    };
}

BPolygon toPolygon(const std::vector<Pt>& points)
{
    BPolygon polygon;
    for (const Pt& p : points) {
        BPoint q(p.first, p.second);
        if (!polygon.outer().empty() && bg::equals(polygon.outer().back(), q))
            continue;
        polygon.outer().push_back(q);
    }
    if (polygon.outer().size() > 1 && bg::equals(polygon.outer().front(), polygon.outer().back()))
        polygon.outer().pop_back();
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

std::vector<Pt> layout(const Room& room, CAusleger::EAuslegeart kind, double spacing, double edgeDistance,
                       CAusleger::EMaeanderSchlaufeRichtung direction = CAusleger::eLinksNachRechts)
{
    return layOut(room.outline, room.start, room.end, kind, spacing, edgeDistance, direction);
}

// Points along the line every step, each with its distance along the line.
std::vector<std::pair<BPoint, double>> sample(const BLine& line, double step)
{
    std::vector<std::pair<BPoint, double>> samples;
    double travelled = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const BPoint& a = line[i - 1];
        const BPoint& b = line[i];
        const double length = bg::distance(a, b);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            samples.push_back({BPoint(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t), travelled + length * t});
        }
        travelled += length;
    }
    if (!line.empty())
        samples.push_back({line.back(), travelled});
    return samples;
}

// No two segments meet except neighbours at their shared point, and no neighbour turns
// back over the other. (bg::is_simple of this Boost release reports some plainly simple
// spirals as not simple, so the rule is checked segment by segment.)
bool isSimple(const BLine& line)
{
    for (std::size_t i = 1; i < line.size(); ++i) {
        const BSegment a(line[i - 1], line[i]);
        for (std::size_t j = i + 1; j < line.size(); ++j) {
            const BSegment b(line[j - 1], line[j]);
            if (j == i + 1) {
                const double ax = line[i].x() - line[i - 1].x(), ay = line[i].y() - line[i - 1].y();
                const double bx = line[j].x() - line[j - 1].x(), by = line[j].y() - line[j - 1].y();
                const double crossProduct = ax * by - ay * bx;
                const double dotProduct = ax * bx + ay * by;
                if (std::fabs(crossProduct) <= 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by) && dotProduct < 0.0)
                    return false; // a spike
                continue;
            }
            if (bg::intersects(a, b))
                return false;
        }
    }
    return true;
}

struct Verdict {
    bool simple = false;
    double nearestToWall = 0.0;  // of the loop proper, leads excluded
    bool insideOutline = false;
    double closestTracks = 0.0;  // smallest gap between track pieces at least two spacings apart along the path
    double startGap = 0.0;
    double endGap = 0.0;
    double lengthRatio = 0.0;    // path length / (area / spacing)
};

Verdict check(const Room& room, const std::vector<Pt>& path, double spacing, double edgeDistance)
{
    Verdict v;
    const BPolygon outline = toPolygon(room.outline);
    const BLine line = toLine(path);
    v.simple = isSimple(line);
    v.insideOutline = bg::covered_by(line, outline);
    BLine boundary(outline.outer().begin(), outline.outer().end());
    boundary.push_back(outline.outer().front());
    // The leads run from the wall to the first track: only segments that do not touch the
    // given connection points belong to the loop proper.
    const BPoint start(room.start.first, room.start.second);
    const BPoint end(room.end.first, room.end.second);
    v.nearestToWall = 1e300;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (bg::distance(line[i - 1], start) < 1e-3 || bg::distance(line[i], end) < 1e-3)
            continue;
        v.nearestToWall = std::min(v.nearestToWall, bg::distance(BSegment(line[i - 1], line[i]), boundary));
    }
    const auto samples = sample(line, spacing / 4.0);
    v.closestTracks = 1e300;
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (std::size_t j = i + 1; j < samples.size(); ++j)
            if (samples[j].second - samples[i].second >= 2.0 * spacing)
                v.closestTracks = std::min(v.closestTracks, bg::distance(samples[i].first, samples[j].first));
    v.startGap = line.empty() ? 1e300 : bg::distance(line.front(), start);
    v.endGap = line.empty() ? 1e300 : bg::distance(line.back(), end);
    v.lengthRatio = bg::length(line) / (bg::area(outline) / spacing);
    return v;
}

} // namespace

TEST(LayoutChecker, RoomsInBothKinds)
{
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    for (const Room& room : rooms()) {
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            SCOPED_TRACE(std::string(room.name) + (kind == CAusleger::eSpirale ? " spiral" : " meander"));
            const auto path = layout(room, kind, spacing, edgeDistance);
            ASSERT_GT(path.size(), 4u) << "no layout";
            const Verdict v = check(room, path, spacing, edgeDistance);
            EXPECT_TRUE(v.simple);
            EXPECT_TRUE(v.insideOutline);
            EXPECT_GE(v.nearestToWall, edgeDistance - 1e-3);
            EXPECT_GE(v.closestTracks, 0.6 * spacing - 1e-3);
            // With the ends close together both lie on the first track, half a spacing
            // apart, at the edge distance from the wall.
            EXPECT_LE(v.startGap, edgeDistance + spacing);
            EXPECT_LE(v.endGap, edgeDistance + spacing);
            EXPECT_NEAR(v.lengthRatio, 1.0, 0.15);
        }
    }
}

// The loop direction of the meander turns the order in which loops are tried around;
// both give sound layouts, and they differ.
TEST(LayoutChecker, MeanderLoopDirections)
{
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    for (const Room& room : rooms()) {
        SCOPED_TRACE(room.name);
        const auto leftToRight = layout(room, CAusleger::eMaeander, spacing, edgeDistance, CAusleger::eLinksNachRechts);
        const auto rightToLeft = layout(room, CAusleger::eMaeander, spacing, edgeDistance, CAusleger::eRechtsNachLinks);
        ASSERT_GT(rightToLeft.size(), 4u);
        const Verdict v = check(room, rightToLeft, spacing, edgeDistance);
        EXPECT_TRUE(v.simple);
        EXPECT_TRUE(v.insideOutline);
        EXPECT_GE(v.nearestToWall, edgeDistance - 1e-3);
        EXPECT_GE(v.closestTracks, 0.6 * spacing - 1e-3);
        EXPECT_NEAR(v.lengthRatio, 1.0, 0.15);
        if (std::string(room.name) == "rectangle") {
            EXPECT_NE(leftToRight, rightToLeft);
        }
    }
}

TEST(LayoutChecker, OtherSpacingsAndEdgeDistances)
{
    struct Setting {
        double spacing;
        double edgeDistance;
    };
    for (const Setting setting : {Setting{100.0, 100.0}, Setting{200.0, 60.0}, Setting{250.0, 125.0}}) {
        for (const Room& room : rooms()) {
            for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
                SCOPED_TRACE(std::string(room.name) + (kind == CAusleger::eSpirale ? " spiral" : " meander") +
                             " spacing " + std::to_string(setting.spacing));
                const auto path = layout(room, kind, setting.spacing, setting.edgeDistance);
                ASSERT_GT(path.size(), 4u) << "no layout";
                const Verdict v = check(room, path, setting.spacing, setting.edgeDistance);
                EXPECT_TRUE(v.simple);
                EXPECT_TRUE(v.insideOutline);
                EXPECT_GE(v.nearestToWall, setting.edgeDistance - 1e-3);
                EXPECT_GE(v.closestTracks, 0.6 * setting.spacing - 1e-3);
                // A throat narrower than two spacings parts the room before the loop is
                // laid, and only the part holding the connection points gets the loop:
                // here the 4 x 3 m room on the left.
                const bool parted = std::string(room.name) == "narrow throat" && 400.0 < 2.0 * setting.spacing;
                const double laidShare = parted ? 4000.0 * 3000.0 / bg::area(toPolygon(room.outline)) : 1.0;
                EXPECT_NEAR(v.lengthRatio / laidShare, 1.0, 0.15);
            }
        }
    }
}

// A room with a sharp corner is filled up to the corner, not laid with one ring along its
// walls: the gap the corner itself imposes on the tracks (2 s sin(a/2) for tracks two
// spacings apart along the pipe) is the room's, and only a narrower one is a fault.
TEST(LayoutChecker, RoomsWithASharpCornerAreFilled)
{
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    for (const double degrees : {10.0, 15.0, 23.198590513648185, 30.0, 35.0}) {
        const double height = 7000.0 * std::tan(degrees * M_PI / 180.0);
        const Room room{"wedge", {{0, 0}, {9000, 0}, {9000, height}, {7000, height}}, {4000, 0}, {4200, 0}};
        const double cornerGap = 2.0 * spacing * std::sin(degrees * M_PI / 360.0);
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            SCOPED_TRACE(std::to_string(degrees) + (kind == CAusleger::eSpirale ? " degrees, spiral" : " degrees, meander"));
            const auto path = layout(room, kind, spacing, edgeDistance);
            ASSERT_GT(path.size(), 4u) << "no layout";
            const Verdict v = check(room, path, spacing, edgeDistance);
            EXPECT_TRUE(v.simple);
            EXPECT_TRUE(v.insideOutline);
            EXPECT_GE(v.nearestToWall, edgeDistance - 1e-3);
            EXPECT_GE(v.closestTracks, std::min(0.6 * spacing, cornerGap) - 1e-3);
            EXPECT_NEAR(v.lengthRatio, 1.0, 0.15);
        }
    }
}

// A wall of no thickness drawn 2 m into the room from its far wall (the outline runs out
// along it and straight back) is a wall: the pipe goes round it at the edge distance and
// never crosses it.
TEST(LayoutChecker, AWallOfNoThicknessIsNotCrossed)
{
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    const Room room{"wall stub",
                    {{0, 0}, {5000, 0}, {5000, 4000}, {2500, 4000}, {2500, 2000}, {2500, 4000}, {0, 4000}},
                    {1000, 0},
                    {1200, 0}};
    const BSegment wall(BPoint(2500, 4000), BPoint(2500, 2000));
    for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
        SCOPED_TRACE(kind == CAusleger::eSpirale ? "spiral" : "meander");
        const auto path = layout(room, kind, spacing, edgeDistance);
        ASSERT_GT(path.size(), 4u) << "no layout";
        const BLine line = toLine(path);
        int crossings = 0;
        double nearest = 1e300;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const BSegment piece(line[i - 1], line[i]);
            crossings += bg::intersects(piece, wall) ? 1 : 0;
            nearest = std::min(nearest, bg::distance(piece, wall));
        }
        EXPECT_EQ(crossings, 0);
        // The wall is laid out one millimetre thick.
        EXPECT_GE(nearest, edgeDistance - 0.5 - 1e-3);
        EXPECT_TRUE(isSimple(line));
        EXPECT_NEAR(bg::length(line) / (5000.0 * 4000.0 / spacing), 1.0, 0.15);
    }
}

TEST(LayoutChecker, EndsFarApartGetLeadsFromTheConnectionPoints)
{
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    const Room room{"rectangle, ends on opposite walls", {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}}, {1000, 0}, {4000, 4000}};
    for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
        SCOPED_TRACE(kind == CAusleger::eSpirale ? "spiral" : "meander");
        const auto path = layout(room, kind, spacing, edgeDistance);
        ASSERT_GT(path.size(), 4u);
        const Verdict v = check(room, path, spacing, edgeDistance);
        EXPECT_TRUE(v.simple);
        EXPECT_TRUE(v.insideOutline);
        EXPECT_NEAR(v.startGap, 0.0, 1e-6);
        EXPECT_NEAR(v.endGap, 0.0, 1e-6);
        EXPECT_NEAR(v.lengthRatio, 1.0, 0.15);
        // The meander's loop cutting once left a hairpin 24 units wide here.
        EXPECT_GE(v.closestTracks, 0.6 * spacing - 1e-3);
    }
}

// A start in a wedge's sharp tip with the end a little way along the wall: both leads reach
// the first ring at or near its tip, closer together than a spacing; one end is moved a
// spacing along the ring and the loop is laid, its leads crossing neither each other nor
// the pipe.
TEST(LayoutChecker, AStartInAWedgesTipWithTheEndCloseByIsLaid)
{
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    for (const double degrees : {15.0, 23.198590513648185, 35.0}) {
        const double height = 7000.0 * std::tan(degrees * M_PI / 180.0);
        for (const double along : {300.0, 450.0, 600.0}) {
            const Room room{"wedge", {{0, 0}, {9000, 0}, {9000, height}, {7000, height}}, {0, 0}, {along, 0}};
            for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
                SCOPED_TRACE(std::to_string(degrees) + " degrees, end " + std::to_string(along) +
                             (kind == CAusleger::eSpirale ? ", spiral" : ", meander"));
                const auto path = layout(room, kind, spacing, edgeDistance);
                ASSERT_GT(path.size(), 4u) << "no layout";
                const Verdict v = check(room, path, spacing, edgeDistance);
                EXPECT_TRUE(v.simple);
                EXPECT_TRUE(v.insideOutline);
                EXPECT_NEAR(v.lengthRatio, 1.0, 0.15);
            }
        }
    }
}
