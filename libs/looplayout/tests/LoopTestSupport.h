// Small helpers shared by the layout library's tests: polygons from point lists and a
// fixture that gives each test its own object registry.
#pragma once

#include "CAusleger.h"
#include "CPolygon.h"
#include "ObjectRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

using Pt = std::pair<double, double>;

// A room of the layout tests: its outline and the two lead points.
struct Room {
    const char* name;
    std::vector<Pt> outline;
    Pt start;
    Pt end;
};

// A 5 x 3.5 m room with a bay window of short edges along its far side.
inline std::vector<Pt> bayWindow()
{
    std::vector<Pt> points = {{0, 0}, {5000, 0}, {5000, 3500}};
    for (int i = 0; i <= 40; ++i) {
        const double a = M_PI * i / 40.0;
        points.emplace_back(2500.0 + 1500.0 * std::cos(a), 3500.0 + 900.0 * std::sin(a));
    }
    points.emplace_back(0, 3500);
    return points;
}

// The path the layout lays in the room's outline from the start to the end point; the points it
// hands out are freed here.
inline std::vector<Pt> layOut(const std::vector<Pt>& room, Pt start, Pt end, CAusleger::EAuslegeart kind,
                              double spacing, double edgeDistance,
                              CAusleger::EMaeanderSchlaufeRichtung direction = CAusleger::eLinksNachRechts)
{
    CPointPtrArray outline, result;
    for (const Pt& p : room)
        outline.Add(new nvkBasePoint2d(p.first, p.second));
    CAusleger::legeAus(result, outline, nullptr, kind, CAusleger::eSystem2, direction,
                       nvkBasePoint2d(start.first, start.second), nvkBasePoint2d(end.first, end.second), spacing, 0.0,
                       edgeDistance, nullptr);
    std::vector<Pt> path;
    for (std::intptr_t i = 0; i < result.GetSize(); ++i) {
        path.emplace_back(result[i]->x, result[i]->y);
        delete result[i];
    }
    for (std::intptr_t i = 0; i < outline.GetSize(); ++i)
        delete outline[i];
    return path;
}

inline nvkBasePoint2d P(double x, double y)
{
    return nvkBasePoint2d(x, y);
}

inline void fill(CPolygon& polygon, const std::vector<Pt>& points)
{
    polygon.disableAutoUpdate();
    for (const auto& p : points)
        polygon.addPoint(P(p.first, p.second));
    polygon.enableAutoUpdate();
}

inline CPolygon* makePolygon(const std::vector<Pt>& points, double spacing = -1.0)
{
    CPolygon* polygon = createPolygon();
    fill(*polygon, points);
    polygon->spacing = spacing;
    return polygon;
}

inline std::vector<Pt> vertices(const CPolygon& polygon)
{
    std::vector<Pt> out;
    for (POSITION pos = polygon.GetHeadPosition(); pos;) {
        const nvkBasePoint2d& p = polygon.GetNext(pos);
        out.emplace_back(p.x, p.y);
    }
    return out;
}

inline std::vector<Pt> toPairs(const PointArray& points)
{
    std::vector<Pt> out;
    for (std::intptr_t i = 0; i < points.GetSize(); ++i)
        out.emplace_back(points[i].x, points[i].y);
    return out;
}

// A meander's loop polygon: tracks of the given length one spacing apart, joined by
// hairpins alternately at either end, and the return along the left wall (an odd number of
// tracks ends there). squeeze moves the last track towards the one before it.
inline std::vector<Pt> comb(int tracks, double length, double spacing, double squeeze = 0.0)
{
    std::vector<Pt> points = {{0, 0}, {length, 0}};
    for (int k = 1; k <= tracks; ++k) {
        const double y = k * spacing - (k == tracks ? squeeze : 0.0);
        const double nearEnd = k % 2 ? length : spacing;
        const double farEnd = k % 2 ? spacing : length;
        points.push_back({nearEnd, y});
        points.push_back({farEnd, y});
    }
    points.push_back({0, tracks * spacing});
    return points;
}

// Each test runs inside a registry of its own, as one layout call would.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { acquireRegistry(); }
    void TearDown() override { releaseRegistry(); }
};

inline bool samePoint(const Pt& a, const Pt& b, double tol = 1e-6)
{
    return std::fabs(a.first - b.first) <= tol && std::fabs(a.second - b.second) <= tol;
}

// True when b is a rotation of a (same cyclic order, any start).
inline bool sameRing(const std::vector<Pt>& a, const std::vector<Pt>& b, double tol = 1e-6)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t shift = 0; shift < a.size(); ++shift) {
        bool all = true;
        for (std::size_t i = 0; i < a.size() && all; ++i)
            all = samePoint(a[i], b[(i + shift) % b.size()], tol);
        if (all)
            return true;
    }
    return a.empty();
}
