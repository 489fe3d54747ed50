// Lays a spiral and a meander loop into each of a few sample rooms through the library's
// exported entry, as an outside caller would, and writes one SVG picture per layout: the
// room outline, the pipe's centre line, and its start (green) and end (blue) point.
#include "CAusleger.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct SampleRoom {
    const char* name;
    std::vector<nvkBasePoint2d> outline;
    nvkBasePoint2d start;
    nvkBasePoint2d end;
    // The least pipe length, as a share of the room's area divided by the spacing (what a
    // loop filling the room needs); 0: not checked.
    double leastLengthShare = 0.0;
};

std::vector<nvkBasePoint2d> bayWindowRoom()
{
    std::vector<nvkBasePoint2d> points = {{0, 0}, {5000, 0}, {5000, 3500}};
    for (int i = 0; i <= 24; ++i) {
        const double a = M_PI * i / 24.0;
        points.push_back({2500.0 + 1500.0 * std::cos(a), 3500.0 + 900.0 * std::sin(a)});
    }
    points.push_back({0, 3500});
    return points;
}

std::vector<SampleRoom> sampleRooms()
{
    return {
        {"living_room", {{0, 0}, {6000, 0}, {6000, 4500}, {0, 4500}}, {1500, 0}, {1700, 0}},
        {"l_shaped_hall",
         {{0, 0}, {6000, 0}, {6000, 2500}, {2500, 2500}, {2500, 6000}, {0, 6000}},
         {800, 0},
         {1000, 0}},
        {"u_shaped_studio",
         {{0, 0}, {7000, 0}, {7000, 5000}, {5000, 5000}, {5000, 2000}, {2000, 2000}, {2000, 5000}, {0, 5000}},
         {3400, 0},
         {3600, 0}},
        {"bay_window", bayWindowRoom(), {500, 0}, {700, 0}},
        {"bath_ends_apart", {{0, 0}, {3000, 0}, {3000, 2500}, {0, 2500}}, {500, 0}, {2500, 2500}},
        // A corner of 23 degrees: the pipe must still fill the room, not lie as one ring.
        {"sharp_corner", {{0, 0}, {9000, 0}, {9000, 3000}, {7000, 3000}}, {4000, 0}, {4200, 0}, 0.8},
        // A wall of no thickness reaching 2 m into the room from its far wall.
        {"wall_stub", {{0, 0}, {5000, 0}, {5000, 4000}, {2500, 4000}, {2500, 2000}, {2500, 4000}, {0, 4000}},
         {1000, 0}, {1200, 0}, 0.8},
    };
}

void writeSvg(const std::string& path, const SampleRoom& room, const CPointPtrArray& loop)
{
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& p : room.outline) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const double margin = 200.0;
    const double width = maxX - minX + 2 * margin;
    const double height = maxY - minY + 2 * margin;
    // Drawing units have y up; SVG has y down.
    auto X = [&](double x) { return x - minX + margin; };
    auto Y = [&](double y) { return maxY - y + margin; };
    std::ofstream svg(path);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width / 10.0 << "mm\" height=\"" << height / 10.0
        << "mm\" viewBox=\"0 0 " << width << " " << height << "\">\n"
        << "<title>" << room.name << "</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<polygon fill=\"#f4f1ea\" stroke=\"#333333\" stroke-width=\"30\" points=\"";
    for (const auto& p : room.outline)
        svg << X(p.x) << "," << Y(p.y) << " ";
    svg << "\"/>\n<polyline fill=\"none\" stroke=\"#d62728\" stroke-width=\"16\" stroke-linejoin=\"round\" points=\"";
    for (std::intptr_t i = 0; i < loop.GetSize(); ++i)
        svg << X(loop[i]->x) << "," << Y(loop[i]->y) << " ";
    svg << "\"/>\n";
    if (loop.GetSize() > 0) {
        const nvkBasePoint2d& first = *loop[0];
        const nvkBasePoint2d& last = *loop[loop.GetSize() - 1];
        svg << "<circle cx=\"" << X(first.x) << "\" cy=\"" << Y(first.y) << "\" r=\"45\" fill=\"#2ca02c\"/>\n"
            << "<circle cx=\"" << X(last.x) << "\" cy=\"" << Y(last.y) << "\" r=\"45\" fill=\"#1f77b4\"/>\n";
    }
    svg << "</svg>\n";
}

double area(const std::vector<nvkBasePoint2d>& outline)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const nvkBasePoint2d& a = outline[i];
        const nvkBasePoint2d& b = outline[(i + 1) % outline.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

double pathLength(const CPointPtrArray& loop)
{
    double length = 0.0;
    for (std::intptr_t i = 1; i < loop.GetSize(); ++i)
        length += std::hypot(loop[i]->x - loop[i - 1]->x, loop[i]->y - loop[i - 1]->y);
    return length;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string outDir = argc > 1 ? argv[1] : ".";
    const double spacing = 150.0;
    const double edgeDistance = 75.0;
    int failures = 0;
    for (const SampleRoom& room : sampleRooms()) {
        CPointPtrArray outline;
        for (const auto& p : room.outline)
            outline.Add(new nvkBasePoint2d(p));
        for (auto kind : {CAusleger::eSpirale, CAusleger::eMaeander}) {
            const char* kindName = kind == CAusleger::eSpirale ? "spiral" : "meander";
            CPointPtrArray loop;
            CAusleger::legeAus(loop, outline, nullptr, kind, CAusleger::eSystem2, CAusleger::eLinksNachRechts,
                               room.start, room.end, spacing, 0.0, edgeDistance, nullptr);
            const std::string file = outDir + "/" + room.name + "_" + kindName + ".svg";
            writeSvg(file, room, loop);
            const double share = pathLength(loop) / (area(room.outline) / spacing);
            const bool laid = loop.GetSize() > 2 && share >= room.leastLengthShare;
            failures += laid ? 0 : 1;
            std::printf("%-16s %-8s %4ld points, %7.1f m of pipe (%.2f of area/spacing)%s -> %s\n", room.name,
                        kindName, static_cast<long>(loop.GetSize()), pathLength(loop) / 1000.0, share,
                        laid ? "" : " TOO SHORT", file.c_str());
            for (std::intptr_t i = 0; i < loop.GetSize(); ++i)
                delete loop[i];
        }
        for (std::intptr_t i = 0; i < outline.GetSize(); ++i)
            delete outline[i];
    }
    return failures == 0 ? 0 : 1;
}
