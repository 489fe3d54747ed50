// Spirals whose connection points lie far apart on the walls of rooms with a sharp corner:
// the outer ring is walked only from the start to the end point, so every ring inside must be
// entered on that stretch. Judged with Boost.Geometry, not with the library's own geometry.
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
using BPolygon = bg::model::polygon<BPoint, false, false>;
using BLine = bg::model::linestring<BPoint>;
using BSegment = bg::model::segment<BPoint>;

std::vector<Pt> laySpiral(const std::vector<Pt>& room, Pt start, Pt end, double spacing, double edgeDistance)
{
    return layOut(room, start, end, CAusleger::eSpirale, spacing, edgeDistance);
}

bool crossesItself(const BLine& line)
{
    for (std::size_t i = 1; i < line.size(); ++i)
        for (std::size_t j = i + 2; j < line.size(); ++j)
            if (bg::intersects(BSegment(line[i - 1], line[i]), BSegment(line[j - 1], line[j])))
                return true;
    return false;
}

} // namespace

// A right-angled room with a corner of a given angle, the loop connected on the long wall and
// on the short one. Laid with the start and end point close together the same room is filled;
// with the ends apart the outer ring's crossings into the inner rings were once placed on the
// stretch between end and start that the pipe never walks, and only the ring along the walls
// was laid (under half the pipe the room needs) with no sign of failure.
TEST(SpiralEnds, EndsFarApartFillTheRoom)
{
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    for (const double degrees : {10.0, 12.0, 20.0, 30.0}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        const double height = 5000.0 * std::tan(degrees * M_PI / 180.0);
        const std::vector<Pt> room = {{0, 0}, {5000, 0}, {5000, height}};
        const Pt start = {3000, 0};
        const Pt end = {5000, height / 2.0};
        const auto path = laySpiral(room, start, end, spacing, edgeDistance);
        ASSERT_GT(path.size(), 4u) << "no layout";

        BPolygon outline;
        for (const Pt& p : room)
            outline.outer().push_back(BPoint(p.first, p.second));
        bg::correct(outline);
        BLine line;
        for (const Pt& p : path)
            if (line.empty() || bg::distance(line.back(), BPoint(p.first, p.second)) > 1e-6)
                line.push_back(BPoint(p.first, p.second));

        EXPECT_NEAR(path.front().first, start.first, 1e-6);
        EXPECT_NEAR(path.front().second, start.second, 1e-6);
        EXPECT_NEAR(path.back().first, end.first, 1e-6);
        EXPECT_NEAR(path.back().second, end.second, 1e-6);
        EXPECT_TRUE(bg::covered_by(line, outline));
        EXPECT_FALSE(crossesItself(line));
        // Pipe length against area / spacing: about 1 for a filled room.
        EXPECT_GT(bg::length(line) / (bg::area(outline) / spacing), 0.85);
    }
}
