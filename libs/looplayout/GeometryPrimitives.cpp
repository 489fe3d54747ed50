#include "GeometryPrimitives.h"

#include "CPolygon.h"
#include "ObjectRegistry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

nvkBasePoint2d unsetPoint()
{
    return {DBL_MAX, DBL_MAX};
}

bool isEqual(const nvkBasePoint2d& p, const nvkBasePoint2d& q, double tol)
{
    if (tol < 0.0)
        tol = kTolerance;
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
}

bool isEqualValue(double a, double b)
{
    return std::fabs(a - b) <= kTolerance;
}

int getSign(double x)
{
    return (x > 0.0 || std::fabs(x) <= kTolerance) ? 1 : -1;
}

bool isInBox(const nvkBasePoint2d& p, const nvkBasePoint2d& lo, const nvkBasePoint2d& hi)
{
    auto atLeast = [](double v, double bound) { return v >= bound || std::fabs(v - bound) <= kTolerance; };
    auto atMost = [](double v, double bound) { return v <= bound || std::fabs(v - bound) <= kTolerance; };
    return atLeast(p.x, lo.x) && atLeast(p.y, lo.y) && atMost(p.x, hi.x) && atMost(p.y, hi.y);
}

bool isPointOnSegment(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b)
{
    if (isEqual(a, b))
        return isEqual(p, a);
    const nvkBasePoint2d lo(std::min(a.x, b.x), std::min(a.y, b.y));
    const nvkBasePoint2d hi(std::max(a.x, b.x), std::max(a.y, b.y));
    if (!isInBox(p, lo, hi))
        return false;
    return std::fabs((p.y - b.y) * (a.x - b.x) - (a.y - b.y) * (p.x - b.x)) < kTolerance;
}

void swapPoints(nvkBasePoint2d& p, nvkBasePoint2d& q)
{
    std::swap(p, q);
}

bool getIntersection(nvkBasePoint2d& out, const nvkBasePoint2d& a1, const nvkBasePoint2d& a2,
                     const nvkBasePoint2d& b1, const nvkBasePoint2d& b2, bool boundA, bool boundB)
{
    if (boundA && boundB) {
        const bool xApart = std::min(a1.x, a2.x) > std::max(b1.x, b2.x) + kTolerance ||
                            std::min(b1.x, b2.x) > std::max(a1.x, a2.x) + kTolerance;
        const bool yApart = std::min(a1.y, a2.y) > std::max(b1.y, b2.y) + kTolerance ||
                            std::min(b1.y, b2.y) > std::max(a1.y, a2.y) + kTolerance;
        if (xApart && yApart)
            return false;
    }
    const nvkBasePoint2d d1 = a2 - a1;
    const nvkBasePoint2d d2 = b2 - b1;
    const double r = d1.y * d2.x - d2.y * d1.x;
    if (std::fabs(r) <= kTolerance)
        return false;
    const double s = (d2.x * (a1.y - b1.y) - d2.y * (a1.x - b1.x)) / (d2.y * d1.x - d1.y * d2.x);
    const double t = (d1.x * (b1.y - a1.y) - d1.y * (b1.x - a1.x)) / r;
    out = a1 + d1 * s;
    const bool inA = !boundA || (s >= -kTolerance && s <= 1.0 + kTolerance);
    const bool inB = !boundB || (t >= -kTolerance && t <= 1.0 + kTolerance);
    return inA && inB;
}

double distanceBetweenTwoPoints(const nvkBasePoint2d& p, const nvkBasePoint2d& q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

Angle& getAngleToXAxis(Angle& out, const nvkBasePoint2d& from, const nvkBasePoint2d& to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    if (std::fabs(dx) <= kTolerance) {
        if (dy > kTolerance)
            out = Angle(90.0);
        else if (dy < -kTolerance)
            out = Angle(270.0);
        else
            out = Angle(0.0); // no direction: the raw marker value normalises to 0
        return out;
    }
    const double theta = std::atan(std::fabs(dy / dx)) * 180.0 / M_PI;
    if (dx > 0.0)
        out = Angle(dy > kTolerance ? theta : (dy < -kTolerance ? 360.0 - theta : 0.0));
    else
        out = Angle(dy > kTolerance ? 180.0 - theta : (dy < -kTolerance ? 180.0 + theta : 180.0));
    return out;
}

double getDistanceToSegment(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                            nvkBasePoint2d& pOut, nvkBasePoint2d& foot, nvkBasePoint2d& footOut, bool bounded)
{
    const nvkBasePoint2d q = p + nvkBasePoint2d(-(b.y - a.y), b.x - a.x);
    nvkBasePoint2d x;
    pOut = p;
    if (getIntersection(x, a, b, p, q, bounded, false)) {
        foot = footOut = x;
        return distanceBetweenTwoPoints(x, p);
    }
    const nvkBasePoint2d& nearer = distanceBetweenTwoPoints(a, p) < distanceBetweenTwoPoints(b, p) ? a : b;
    foot = footOut = nearer;
    return distanceBetweenTwoPoints(nearer, p);
}

double distanceBetweenPoinbtAndLine(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                                    bool bounded)
{
    nvkBasePoint2d pOut, foot, footOut;
    return getDistanceToSegment(p, a, b, pOut, foot, footOut, bounded);
}

double getDistanceAlongDirection(const nvkBasePoint2d& a, const nvkBasePoint2d& b, const nvkBasePoint2d& dir)
{
    return distanceBetweenPoinbtAndLine(a, b, b + nvkBasePoint2d(dir.y, -dir.x), false);
}

int compareAlongDirection(const nvkBasePoint2d& a, const nvkBasePoint2d& b, const nvkBasePoint2d& dir)
{
    const nvkBasePoint2d n = dir.getNormal();
    const double e = getDistanceAlongDirection(a, b, dir);
    const double g = distanceBetweenTwoPoints(a + n * e, b);
    const double m = distanceBetweenTwoPoints(a - n * e, b);
    if (std::fabs(g - m) <= kTolerance)
        return 0;
    return g > m ? -1 : 1;
}

double roundHalfAway(double x)
{
    return x > 0.0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

double getRandom()
{
    // A fixed seed: the same room gives the same layout in every run (a seed from the clock
    // made rare layouts, and their failures, impossible to reproduce).
    static std::mt19937 generator(5489u);
    static std::uniform_real_distribution<double> uniform(0.0, 1.0);
    return uniform(generator);
}

// A ray that touches a vertex is counted by the half-open rule: a vertex on the ray's
// line belongs to the side it would fall on when nudged to the positive side, so the
// two edges at that vertex give one crossing when they lie on opposite sides of the ray
// and none (or two) when on the same side. Counting the touch once, whatever the sides,
// flipped the parity for a ray grazing a notch.
bool isWithinPolygon(const nvkBasePoint2d& p, const CPolygon& polygon)
{
    if (polygon.GetCount() == 0)
        return false;
    const nvkBasePoint2d far(polygon.minX + (polygon.maxX - polygon.minX) / 2.0,
                             polygon.minY - (polygon.maxY - polygon.minY));
    const nvkBasePoint2d ray = p - far;
    const double rayLength = ray.length();
    if (rayLength == 0.0)
        return isOnBoundary(p, polygon);
    auto side = [&](const nvkBasePoint2d& v) {
        const double signedDistance = cross(ray, v - far) / rayLength;
        return std::fabs(signedDistance) <= kTolerance ? true : signedDistance > 0.0;
    };
    int count = 0;
    POSITION pos = polygon.GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        polygon.getNextEdge(pos, s, e);
        const bool sideS = side(s);
        const bool sideE = side(e);
        if (sideS == sideE)
            continue;
        // The edge crosses the ray's line; count it when the crossing lies on far..p.
        const nvkBasePoint2d edge = e - s;
        const double denominator = cross(ray, edge);
        if (denominator == 0.0)
            continue;
        const double t = cross(s - far, edge) / denominator;
        if (t >= 0.0 && t <= 1.0)
            ++count;
    }
    if (count % 2 == 1)
        return true;
    return isOnBoundary(p, polygon);
}

bool isOnBoundary(const nvkBasePoint2d& p, const CPolygon& polygon)
{
    POSITION pos = polygon.GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        polygon.getNextEdge(pos, s, e);
        if (isPointOnSegment(p, s, e))
            return true;
    }
    return false;
}

double getMinDistanceToPolygon(const nvkBasePoint2d& p, const CPolygon& polygon)
{
    double best = DBL_MAX;
    POSITION pos = polygon.GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        polygon.getNextEdge(pos, s, e);
        best = std::min(best, distanceBetweenPoinbtAndLine(p, s, e, true));
    }
    return best;
}

bool getAllIntersections(PointPtrArray& out, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                         const CPolygon& polygon, bool boundA)
{
    POSITION pos = polygon.GetHeadPosition();
    nvkBasePoint2d s, e, x;
    while (pos) {
        polygon.getNextEdge(pos, s, e);
        if (!getIntersection(x, a, b, s, e, boundA, true) || isEqual(x, e))
            continue;
        auto* point = new nvkBasePoint2d(x);
        registerPoint(point);
        out.Add(point);
    }
    return true;
}

bool hasAnyIntersection(const nvkBasePoint2d& a, const nvkBasePoint2d& b, const CPolygon& polygon, bool boundA)
{
    // The crossing must lie on a..b within the tolerance as a length: as a fraction of a..b it
    // would reach a long step beyond its ends, so a path starting a hair off a wall (a pipe at
    // a tiny edge distance) would meet the wall behind its start. A path that only starts on a
    // wall and runs on inside touches it and does not cross.
    const nvkBasePoint2d ab = b - a;
    const double length = ab.length();
    int insideMiddle = -1; // not yet asked
    POSITION pos = polygon.GetHeadPosition();
    nvkBasePoint2d s, e, x;
    while (pos) {
        polygon.getNextEdge(pos, s, e);
        if (!getIntersection(x, a, b, s, e, boundA, true) || isEqual(x, e))
            continue;
        if (boundA && length > 0.0) {
            const double along = dot(x - a, ab) / length;
            if (along < -kTolerance || along > length + kTolerance)
                continue;
            if (along <= kTolerance && length > 2.0 * kTolerance) {
                if (insideMiddle < 0)
                    insideMiddle = isWithinPolygon((a + b) * 0.5, polygon) ? 1 : 0;
                if (insideMiddle == 1)
                    continue;
            }
        }
        return true;
    }
    return false;
}
