// Small helpers shared by the layout library's tests: polygons from point lists and a
// fixture that gives each test its own object registry.
#pragma once

#include "CPolygon.h"
#include "ObjectRegistry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

using Pt = std::pair<double, double>;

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
