// Boundary walks and queries on a CPolygon: nodes between two boundary points, distances
// along the boundary, the way round that stays inside, crossings, extreme and closest points.
#include "CPolygon.h"

#include "Wormholes.h"

#include <cmath>

namespace {

// The common walk: a cursor from the head, each step forming the segment from the
// previous point to the vertex the cursor moves to.
class BoundaryWalk {
public:
    // The walk keeps a reference, so the polygon must outlive it and stay unchanged while walking.
    // An empty ring leaves the cursor null, and step must not be called then: callers either
    // reject small rings first or limit their steps to a multiple of the vertex count, which is
    // zero.
    BoundaryWalk(const CPolygon& polygon, bool forward)
        : m_polygon(polygon), m_forward(forward), m_cursor(polygon.GetHeadPosition())
    {
        if (m_cursor)
            m_current = polygon.GetAt(m_cursor);
    }
    // Moves on; start and end are the new segment in walking order.
    void step(nvkBasePoint2d& start, nvkBasePoint2d& end)
    {
        // There is no end signal here. The walk goes round the ring for as long as it is called,
        // so each caller must bound its own number of steps.
        start = m_current;
        if (m_forward)
            m_polygon.stepForward(m_cursor);
        else
            m_polygon.stepBackward(m_cursor);
        m_current = m_polygon.GetAt(m_cursor);
        end = m_current;
    }

private:
    const CPolygon& m_polygon;
    bool m_forward;
    POSITION m_cursor;
    nvkBasePoint2d m_current;
};

// Gives 0.0 for an empty list or a single point, which
// getAllNodesBetweenTwoPointsByGreaterDistance relies on to recognise a direction that found no
// path.
double polylineLength(const PointArray& points)
{
    double sum = 0.0;
    for (std::intptr_t i = 1; i < points.GetSize(); ++i)
        sum += distanceBetweenTwoPoints(points[i - 1], points[i]);
    return sum;
}

} // namespace

// Finds the neighbours of p on the ring from the first edge that holds it. Inside an edge these
// are the edge's two ends; on a vertex they are the vertices before and after it. On a square A,
// B, C, D with p on B, edge A-B matches at its end, so one more step gives a = A and b = C. On
// false, a and b are left untouched.
bool CPolygon::getSurroundingNodesForNode(const nvkBasePoint2d& p, nvkBasePoint2d& a, nvkBasePoint2d& b) const
{
    const std::intptr_t n = GetCount();
    if (n < 2)
        return false;
    POSITION cursor = GetHeadPosition();
    for (std::intptr_t step = 0; step < n + 3; ++step) {
        POSITION startPos = cursor;
        stepForward(cursor);
        const nvkBasePoint2d& s = GetAt(startPos);
        const nvkBasePoint2d& e = GetAt(cursor);
        if (!isPointOnSegment(p, s, e))
            continue;
        if (isEqual(p, s)) {
            POSITION before = startPos;
            stepBackward(before);
            a = GetAt(before);
            b = e;
        } else if (isEqual(p, e)) {
            POSITION after = cursor;
            stepForward(after);
            a = s;
            b = GetAt(after);
        } else {
            a = s;
            b = e;
        }
        return true;
    }
    return false;
}

// Collects a, the vertices passed, and b, in walking order. On the ring (0,0), (4,0), (4,4), (0,4)
// with a = (1,0) and b = (4,3), forward gives (1,0), (4,0), (4,3), while backward gives (1,0),
// (0,0), (0,4), (4,4), (4,3).
bool CPolygon::getNodesBetweenTwoPoints(PointArray& out, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                                        bool forward) const
{
    out.RemoveAll();
    if (isEqual(a, b) || GetCount() < 2)
        return false;
    BoundaryWalk walk(*this, forward);
    bool found = false;
    nvkBasePoint2d walkPoint;
    // Two laps are needed: up to one to reach a, and another to come round to b when b lies just
    // behind a.
    for (std::intptr_t step = 0; step < 2 * GetCount(); ++step) {
        nvkBasePoint2d s, e;
        walk.step(s, e);
        if (!found) {
            // A point on a vertex belongs to the edge that starts there, so an edge merely ending
            // at a is passed over. Otherwise the path would open with a zero-length piece.
            if (!isPointOnSegment(a, s, e) || isEqual(a, e))
                continue;
            found = true;
            walkPoint = a;
            // Cutting the edge at a keeps a b that lies behind a on this same edge from matching
            // before the walk has gone round.
            s = a;
        }
        out.Add(walkPoint);
        if (isPointOnSegment(b, s, e) && !isEqual(b, e)) {
            out.Add(b);
            return true;
        }
        walkPoint = e;
    }
    // A false result can leave a partial path in out, when a was met but b was not. Callers must
    // discard it, as the greater-distance query does.
    return false;
}

// Walks both ways and keeps the longer path. For the square above the lengths are 6 forward and 10
// backward, so the backward list is copied. Equal lengths also give the backward list.
bool CPolygon::getAllNodesBetweenTwoPointsByGreaterDistance(PointArray& out, const nvkBasePoint2d& a,
                                                            const nvkBasePoint2d& b) const
{
    out.RemoveAll();
    PointArray forwardList, backwardList;
    if (!getNodesBetweenTwoPoints(forwardList, a, b, true))
        forwardList.RemoveAll();
    if (!getNodesBetweenTwoPoints(backwardList, a, b, false))
        backwardList.RemoveAll();
    const double forwardLength = polylineLength(forwardList);
    const double backwardLength = polylineLength(backwardList);
    if (forwardLength == 0.0 && backwardLength == 0.0)
        return false;
    out.Copy(forwardLength > backwardLength ? forwardList : backwardList);
    return true;
}

// Adds up the rest of a's edge, the whole edges after it, and the part of the last edge up to b.
// On a 4 by 4 square with a = (3,0) and b = (1,0), forward gives 1 + 4 + 4 + 4 + 1 = 14. The
// result is -1.0 for fewer than three vertices or when a or b is not met.
double CPolygon::getDistanceAlongBoundary(const nvkBasePoint2d& a, const nvkBasePoint2d& b, bool forward) const
{
    const std::intptr_t n = GetCount();
    if (n <= 2)
        return -1.0;
    BoundaryWalk walk(*this, forward);
    bool found = false;
    double sum = 0.0;
    for (std::intptr_t step = 0; step < 2 * n + 2; ++step) {
        nvkBasePoint2d s, e;
        walk.step(s, e);
        if (!found) {
            if (!isPointOnSegment(a, s, e))
                continue;
            found = true;
            // The direct distance holds only if b is not behind a in walking order. The tolerance
            // lets points that practically coincide count as in order instead of costing a whole
            // lap.
            if (isPointOnSegment(b, s, e) &&
                distanceBetweenTwoPoints(b, s) >= distanceBetweenTwoPoints(a, s) - kTolerance)
                return distanceBetweenTwoPoints(a, b);
            sum = distanceBetweenTwoPoints(a, e);
            continue;
        }
        if (isPointOnSegment(b, s, e))
            return sum + distanceBetweenTwoPoints(b, s);
        sum += distanceBetweenTwoPoints(s, e);
    }
    return -1.0;
}

double CPolygon::getShortestDistanceAlongBoundary(const nvkBasePoint2d& a, const nvkBasePoint2d& b) const
{
    double forwardDistance = getDistanceAlongBoundary(a, b, true);
    double backwardDistance = getDistanceAlongBoundary(a, b, false);
    // The -1.0 marker would win the minimum, so it is replaced by DBL_MAX. If both directions fail
    // the caller therefore gets DBL_MAX, not -1.0.
    if (forwardDistance == -1.0)
        forwardDistance = DBL_MAX;
    if (backwardDistance == -1.0)
        backwardDistance = DBL_MAX;
    return std::min(forwardDistance, backwardDistance);
}

// True stands for forward. A direction leaves when a vertex passed strictly between a and b is not
// within other; the edges between those vertices are not tested themselves. If just one direction
// leaves, the other is chosen, and if both leave the answer is forward.
bool CPolygon::chooseDirectionInside(const CPolygon& other, const nvkBasePoint2d& a, const nvkBasePoint2d& b) const
{
    const double dF = getDistanceAlongBoundary(a, b, true);
    const double dB = getDistanceAlongBoundary(a, b, false);
    auto leaves = [&](bool forward) {
        BoundaryWalk walk(*this, forward);
        bool found = false;
        for (std::intptr_t step = 0; step < 3 * GetCount(); ++step) {
            nvkBasePoint2d s, e;
            walk.step(s, e);
            if (!found) {
                if (!isPointOnSegment(a, s, e) || isEqual(a, e))
                    continue;
                found = true;
                // With b ahead on a's own edge no vertex lies between them, so this direction has
                // nothing that could leave.
                if (isPointOnSegment(b, a, e) && !isEqual(b, a))
                    return false;
                continue;
            }
            if (!isWithinPolygon(s, other))
                return true;
            if (isPointOnSegment(b, s, e) && !isEqual(b, s))
                return false;
        }
        return false;
    };
    const bool forwardLeaves = leaves(true);
    const bool backwardLeaves = leaves(false);
    if (forwardLeaves && backwardLeaves)
        return true;
    if (forwardLeaves)
        return false;
    if (backwardLeaves)
        return true;
    // When neither direction leaves, the longer way is taken. A distance of -1.0 loses to one that
    // was found, and a tie gives backward.
    return dF > dB;
}

// Trims the first edge to start at a and the last to end at b, then tests p against each piece,
// ends included. Both trims can fall on one edge. b must lie on the boundary, because without a
// last edge the walk goes on testing the whole ring.
bool isPointOnBoundaryBetween(const nvkBasePoint2d& p, const CPolygon& polygon, const nvkBasePoint2d& a,
                              const nvkBasePoint2d& b, bool forward)
{
    BoundaryWalk walk(polygon, forward);
    bool found = false;
    for (std::intptr_t step = 0; step < 3 * polygon.GetCount(); ++step) {
        nvkBasePoint2d s, e;
        walk.step(s, e);
        if (!found) {
            if (!isPointOnSegment(a, s, e) || isEqual(a, e))
                continue;
            found = true;
            s = a;
        }
        bool last = false;
        if (isPointOnSegment(b, s, e) && !isEqual(b, e)) {
            e = b;
            last = true;
        }
        if (isPointOnSegment(p, s, e))
            return true;
        if (last)
            return false;
    }
    return false;
}

// Walks both ways from p to the first crossing with a-b, taken as a segment if boundAB is set and
// as a line otherwise. True needs a crossing in both directions; on false one of the two outputs
// may still be set.
bool CPolygon::findCrossingsFromPoint(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                                      nvkBasePoint2d& backward, nvkBasePoint2d& forward, bool boundAB) const
{
    // The outputs are cleared before p, a and b are used, so they must not be the same objects as
    // those inputs.
    backward = unsetPoint();
    forward = unsetPoint();
    if (isEqual(a, b))
        return false;
    auto walkFor = [&](bool walkForward, nvkBasePoint2d& out) {
        BoundaryWalk walk(*this, walkForward);
        bool found = false;
        for (std::intptr_t step = 0; step < 3 * GetCount(); ++step) {
            nvkBasePoint2d s, e, x;
            walk.step(s, e);
            if (!found) {
                if (!isPointOnSegment(p, s, e) || isEqual(p, e))
                    continue;
                found = true;
                // Starting at p leaves a crossing behind p on this edge to be found only after a
                // full lap.
                s = p;
            }
            // Duplicate vertices give an edge without a direction to intersect, so its point is
            // tested on a-b directly.
            if (isEqual(s, e)) {
                if (isPointOnSegment(s, a, b)) {
                    out = s;
                    return;
                }
                continue;
            }
            if (getIntersection(x, s, e, a, b, true, boundAB)) {
                out = x;
                return;
            }
        }
    };
    walkFor(false, backward);
    walkFor(true, forward);
    return !isUnset(backward) && !isUnset(forward);
}

// A vertex replaces the best one on a result of -1 along primary, and secondary decides only ties
// there. A tie in both keeps the earlier vertex. With fewer than three vertices out is untouched.
bool CPolygon::getExtremePoint(nvkBasePoint2d& out, const nvkBasePoint2d& primary,
                               const nvkBasePoint2d& secondary) const
{
    if (GetCount() < 3)
        return false;
    POSITION pos = GetHeadPosition();
    nvkBasePoint2d best = GetNext(pos);
    while (pos) {
        const nvkBasePoint2d& v = GetNext(pos);
        const int along = compareAlongDirection(v, best, primary);
        if (along == -1 || (along == 0 && compareAlongDirection(v, best, secondary) == -1))
            best = v;
    }
    out = best;
    return true;
}

// The crossing nearest to a reference point wins: a for kind 0, b for 1, their midpoint for 2, the
// origin for any other value. With a = (0,0), b = (10,0) and crossings at x = 1 and x = 6, kind 0
// gives 1 and kind 2 gives 6.
bool getNearestIntersection(nvkBasePoint2d& out, const nvkBasePoint2d& a, const nvkBasePoint2d& b, int kind,
                            bool boundA, const CPolygon& polygon, POSITION& pos)
{
    const nvkBasePoint2d reference =
        kind == 0 ? a : (kind == 1 ? b : (kind == 2 ? (a + b) * 0.5 : nvkBasePoint2d(0.0, 0.0)));
    out = unsetPoint();
    pos = nullptr;
    double best = DBL_MAX;
    POSITION cursor = polygon.GetHeadPosition();
    while (cursor) {
        // getNextEdge moves the cursor on, so the edge's own position has to be saved first. pos
        // reports that edge, and stays null if nothing crosses.
        POSITION edgePos = cursor;
        nvkBasePoint2d s, e, x;
        polygon.getNextEdge(cursor, s, e);
        if (!getIntersection(x, a, b, s, e, boundA, true))
            continue;
        const double d = distanceBetweenTwoPoints(x, reference);
        if (d < best) {
            best = d;
            out = x;
            pos = edgePos;
        }
    }
    return pos != nullptr;
}

bool projectOntoPolygon(const nvkBasePoint2d& p, const CPolygon& polygon, nvkBasePoint2d& out)
{
    if (polygon.GetCount() == 0)
        return false;
    // out may be p itself: every edge is measured from the point as it was given.
    const nvkBasePoint2d point = p;
    double best = DBL_MAX;
    POSITION cursor = polygon.GetHeadPosition();
    while (cursor) {
        nvkBasePoint2d s, e, pOut, foot, footOut;
        polygon.getNextEdge(cursor, s, e);
        const double d = getDistanceToSegment(point, s, e, pOut, foot, footOut, true);
        if (d < best) {
            best = d;
            out = foot;
        }
    }
    return true;
}

// Takes the nearest foot on any edge, skipping those whose connection from p meets avoid. If the
// foot at distance 2 is blocked and one at 5 is clear, the answer is 5. With no usable edge the
// result is DBL_MAX, out is unset and pos is null. out is cleared before p is read, so they must
// be different objects.
double getClosestPointOnPolygon(const nvkBasePoint2d& p, const CPolygon& polygon, POSITION& pos,
                                nvkBasePoint2d& out, const CPolygon* avoid)
{
    double best = DBL_MAX;
    out = unsetPoint();
    pos = nullptr;
    POSITION cursor = polygon.GetHeadPosition();
    while (cursor) {
        POSITION edgePos = cursor;
        nvkBasePoint2d s, e, pOut, foot, footOut;
        polygon.getNextEdge(cursor, s, e);
        const double d = getDistanceToSegment(p, s, e, pOut, foot, footOut, true);
        // The cheap distance test comes first, so the avoid ring is checked only for a foot that
        // would improve the result. best must change only after both tests, or a blocked foot
        // would hide a clear one farther away.
        if (d >= best)
            continue;
        if (avoid && hasAnyIntersection(p, foot, *avoid, true))
            continue;
        best = d;
        out = foot;
        pos = edgePos;
    }
    return best;
}

// Has three outcomes: the nearest crossing ahead of p, p itself if crossings exist but none lies
// ahead, and an unset point if the line misses the ring. On a square from (0,0) to (4,4) with dir
// = (1,0), p = (2,2) gives (4,2), while p = (6,2) gives p back.
nvkBasePoint2d& getFirstIntersectionWithPolyFromPoint(nvkBasePoint2d& out, const nvkBasePoint2d& p,
                                                      const CPolygon& polygon, const nvkBasePoint2d& dir)
{
    const nvkBasePoint2d q = p + dir;
    // A start or direction that is no finite number gives no line to meet the ring with.
    auto finite = [](const nvkBasePoint2d& v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    // q is checked too, since the sum of two finite values can overflow to infinity.
    if (!finite(p) || !finite(dir) || !finite(q)) {
        out = unsetPoint();
        return out;
    }
    bool anyCrossing = false;
    bool anyAhead = false;
    double best = DBL_MAX;
    nvkBasePoint2d nearest;
    POSITION cursor = polygon.GetHeadPosition();
    while (cursor) {
        nvkBasePoint2d s, e, x;
        polygon.getNextEdge(cursor, s, e);
        if (!getIntersection(x, p, q, s, e, false, true) || isEqual(x, e)) {
            // An edge lying on the ray is met at its start: the crossing of the edge before it
            // ends there and is not counted, so without this the vertex where the ray reaches
            // the ring would be lost and a farther crossing answered.
            if (isEqual(s, e) || !(distanceBetweenPoinbtAndLine(s, p, q, false) <= kTolerance) ||
                !(distanceBetweenPoinbtAndLine(e, p, q, false) <= kTolerance))
                continue;
            x = s;
        }
        // Set before the direction test, so that crossings behind p still tell the p result from
        // the unset one.
        anyCrossing = true;
        if (compareAlongDirection(p, x, dir) != 1)
            continue;
        const double d = distanceBetweenTwoPoints(p, x);
        if (d < best) {
            best = d;
            nearest = x;
            anyAhead = true;
        }
    }
    if (!anyCrossing)
        out = unsetPoint();
    else
        out = anyAhead ? nearest : p;
    return out;
}

// Finds where p sits on polygon, moves off the boundary there, and looks for the closest point of
// other that can be reached without meeting polygon. False means p is not on polygon. True does
// not promise a connection: out is unset if other is empty or every candidate is blocked.
bool getConnectionPointOnPolygon(const nvkBasePoint2d& p, CPolygon& polygon, const CPolygon& other,
                                 nvkBasePoint2d& out)
{
    // The offset and edge normal read below depend on the normals, so they are computed first;
    // this is why polygon is not const.
    polygon.calculateNormals();
    POSITION cursor = polygon.GetHeadPosition();
    POSITION edgePos = nullptr;
    nvkBasePoint2d s, e;
    while (cursor) {
        POSITION here = cursor;
        polygon.getNextEdge(cursor, s, e);
        // Leaves a p on a vertex to the edge starting there, so the isEqual(p, s) test below can
        // recognise it and use the vertex offset.
        if (isEqual(e, p))
            continue;
        if (isPointOnSegment(p, s, e)) {
            edgePos = here;
            break;
        }
    }
    if (!edgePos)
        return false;
    const nvkBasePoint2d v =
        isEqual(p, s) ? polygon.getVertexOffset(edgePos, polygon.spacing) : polygon.getEdgeNormal(edgePos, 1.0);
    // The search starts from the shifted point because polygon is also the ring to avoid, and a
    // connection starting at p would begin on that ring. Without a usable offset p itself is
    // taken.
    const nvkBasePoint2d q = isUnset(v) ? p : p + v;
    POSITION closestPos = nullptr;
    getClosestPointOnPolygon(q, other, closestPos, out, &polygon);
    return true;
}
