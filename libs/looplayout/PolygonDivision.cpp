/*
 * Cuts a polygon into pieces where its boundary pinches to less than a given width. dividePolygon
 * looks for a line from a vertex to the nearest point of an edge, splits the outline along it by
 * walking the boundary twice, and calls itself on the pieces until no line is found or the nesting
 * limit is reached. The results are appended to the caller's list, where a polygon that stays
 * whole appears as the very object passed in. Debug pictures accompany the stages without changing
 * the result.
 */
#include "PolygonDivision.h"

#include "LoopDebug.h"

#include <algorithm>
#include <vector>

namespace {

// Number of dividePolygon calls currently nested, 1 in the outermost. It limits the recursion and
// keeps the start and finish pictures to the outermost call.
int g_divisionDepth = 0;

// Ties the count to a scope, so it drops on every return path and when an exception passes. A copy
// would count down twice for one count up, hence the deleted copy operations.
class DepthGuard {
public:
    DepthGuard() { ++g_divisionDepth; }
    ~DepthGuard() { --g_divisionDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Taken off the limit in strict comparisons, so an opening exactly as wide as the limit is no
// throat: with a limit of 20, a width of 20 fails and 19.9 passes.
constexpr double kThroatTolerance = 1e-10;

struct Vertex {
    POSITION pos;
    nvkBasePoint2d point;
};

// Finds the first vertex that matches p within kTolerance; index is left untouched when there is
// none.
bool findVertex(const std::vector<Vertex>& ring, const nvkBasePoint2d& p, std::size_t& index)
{
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (isEqual(ring[i].point, p)) {
            index = i;
            return true;
        }
    }
    return false;
}

} // namespace

// Walks up to steps nodes each way from node, looking for either end of the edge that starts at
// edge. In a ring 0 to 4, node 0 and edge 2-3 are not adjacent for one step (it reaches 1 and 4)
// but are for two. Coming back to node ends a walk early in a small ring.
bool areNodesAdjacent(const CPolygon& polygon, POSITION node, POSITION edge, int steps)
{
    POSITION edgeEnd = edge;
    polygon.stepForward(edgeEnd);
    auto hits = [&](POSITION p) { return p == edge || p == edgeEnd; };
    if (hits(node))
        return true;
    POSITION forward = node;
    POSITION backward = node;
    for (int i = 0; i < steps; ++i) {
        polygon.stepForward(forward);
        if (forward == node)
            break;
        if (hits(forward))
            return true;
    }
    for (int i = 0; i < steps; ++i) {
        polygon.stepBackward(backward);
        if (backward == node)
            break;
        if (hits(backward))
            return true;
    }
    return false;
}

bool isLineInsidePolygon(const nvkBasePoint2d& a, const nvkBasePoint2d& b, const CPolygon& polygon)
{
    if (CDebugging* d = loopdebug::beginPicture({13})) {
        polygon.drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
        d->drawEdge(a, b, 0xffffa100);
        loopdebug::endPicture(d, 13, L"<<<<->>>>");
    }
    // A line across a notch outside the polygon also touches the boundary just at its two ends, so
    // the crossing count cannot rule it out; the midpoint does.
    if (!isWithinPolygon((a + b) * 0.5, polygon))
        return false;
    int crossings = 0;
    POSITION pos = polygon.GetHeadPosition();
    nvkBasePoint2d s, e, x;
    while (pos) {
        polygon.getNextEdge(pos, s, e);
        // A hit on an edge's end is left to the next edge, which starts there, so a corner counts
        // once. The two ends of a line between boundary points give two hits; a third means it
        // meets the boundary somewhere in between.
        if (getIntersection(x, a, b, s, e, true, true) && !isEqual(x, e) && ++crossings >= 3)
            return false;
    }
    return true;
}

// Copies one side of the line a-b into target by walking the source boundary from start, or from
// the head when start is null. With corners 0 to 7, a at corner 2 and b on edge 5-6, the walk from
// 0 adds 0, 1, 2, then a and b, then 6 and 7, and sets skip to corner 3. A second walk from 3 adds
// 3, 4, 5, then b and a, which is the other side. Returns whether the walk came back to its first
// point.
bool extractSubPolygon(const CPolygon& source, CPolygon& target, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                       POSITION& skip, POSITION start)
{
    enum Mode { Copy, SkipToB, SkipToA };
    target.disableAutoUpdate();
    POSITION cursor = start ? start : source.GetHeadPosition();
    const std::intptr_t n = source.GetCount();
    Mode mode = Copy;
    bool skipRecorded = false;
    bool closed = false;
    // The limit of about two rounds ends a walk that never meets its first point again.
    for (std::intptr_t step = 0; step < 2 * n + 2 && cursor; ++step) {
        POSITION edgePos = cursor;
        nvkBasePoint2d s, e;
        source.getEdge(cursor, s, e);
        source.stepForward(cursor);
        if (target.GetCount() > 0 && isEqual(s, target.points.GetHead())) {
            closed = true;
            break;
        }
        if (mode == Copy) {
            target.addPoint(s);
            // A point at the edge's end is left to the following edge, so a line end on a corner
            // switches the mode at one edge only.
            if (isPointOnSegment(a, s, e) && !isEqual(a, e))
                mode = SkipToB;
            else if (isPointOnSegment(b, s, e) && !isEqual(b, e))
                mode = SkipToA;
            continue;
        }
        // The first edge passed over lies on the other side, which makes it the start for the
        // second walk. When nothing is passed over, skip keeps the caller's value, so the caller
        // must set it to null beforehand.
        if (!skipRecorded) {
            skip = edgePos;
            skipRecorded = true;
        }
        if (mode == SkipToB && isPointOnSegment(b, s, e) && !isEqual(b, e)) {
            target.addPoint(a);
            target.addPoint(b);
            mode = Copy;
        } else if (mode == SkipToA && isPointOnSegment(a, s, e) && !isEqual(a, e)) {
            target.addPoint(b);
            target.addPoint(a);
            mode = Copy;
        }
    }
    target.joinEdges();
    target.enableAutoUpdate();
    return closed;
}

namespace {

// A vertex V of the ring with its neighbours P (before) and N (after) and an edge S-T of the
// ring, with F the point of the edge nearest to V: the candidate line V-F across a throat.
struct ThroatCandidate {
    // Both references point to data of the running search, so a candidate must not outlive it. The
    // search sets the indices and V, P and N; isDividingLine fills in S, T and F.
    const std::vector<Vertex>& ring;
    const CPolygon& polygon;
    double throatWidth = 0.0;
    std::size_t vi = 0, ei = 0;
    nvkBasePoint2d V{}, P{}, N{}, S{}, T{}, F{};
};

// Both sides of the line close as well: a long narrow strip, not a throat.
bool isThroat(const ThroatCandidate& c)
{
    const std::vector<Vertex>& ring = c.ring;
    const std::size_t n = ring.size();
    nvkBasePoint2d J = c.S, K = c.T;
    nvkBasePoint2d far1a = c.S, far1b = c.T, far2a = c.S, far2b = c.T;
    std::size_t fi = 0;
    // When the foot is a corner, S-T is just one of the two edges meeting there. The corner's own
    // neighbours then replace S and T, and each side of the line is measured against the edge on
    // that side.
    if ((isEqual(c.F, c.S) || isEqual(c.F, c.T)) && findVertex(ring, c.F, fi)) {
        J = ring[(fi + n - 1) % n].point;
        K = ring[(fi + 1) % n].point;
        far1a = K;
        far1b = c.F;
        far2a = J;
        far2b = c.F;
    }
    if (CDebugging* d = loopdebug::beginPicture({3, 4, 5})) {
        c.polygon.drawRootWithChildren(0xff3a3a3a);
        d->drawPoint(c.V, 0xffffffff);
        d->drawPoint(J, 0xff00ff00);
        d->drawPoint(K, 0xff00ff00);
        d->drawPoint(c.P, 0xffffa100);
        d->drawPoint(c.N, 0xffffa100);
        d->drawEdge(c.S, c.T, 0xffff0000);
        loopdebug::endPicture(d, 5, L"Checking adjacent points");
    }
    // In ring order P and K lie on one side of the line, N and J on the other. M and Q tell how
    // far each side opens up next to the line.
    const double M = std::max(distanceBetweenPoinbtAndLine(K, c.P, c.V, true),
                              distanceBetweenPoinbtAndLine(c.P, far1a, far1b, true));
    const double Q = std::max(distanceBetweenPoinbtAndLine(J, c.N, c.V, true),
                              distanceBetweenPoinbtAndLine(c.N, far2a, far2b, true));
    // One side reaching the limit is enough. In a 100 by 10 strip with an extra vertex halfway
    // along one long side and a limit of 20, M and Q are both 10, so the strip is not cut.
    return !(M < c.throatWidth - kThroatTolerance && Q < c.throatWidth - kThroatTolerance);
}

// No other edge crosses the line (or lies on it).
bool isClear(const ThroatCandidate& c)
{
    const std::vector<Vertex>& ring = c.ring;
    const std::size_t n = ring.size();
    nvkBasePoint2d x;
    for (std::size_t oi = 0; oi < n; ++oi) {
        if (oi == c.ei)
            continue;
        const nvkBasePoint2d& os = ring[oi].point;
        const nvkBasePoint2d& oe = ring[(oi + 1) % n].point;
        // An edge from within 2 units of V to within 2 units of F, per coordinate, all but
        // coincides with the line, so cutting there would gain nothing.
        if (isEqual(os, c.V, 2.0) && isEqual(oe, c.F, 2.0))
            return false;
        // Meeting the boundary at V or on the edge S-T is expected, since the line starts and ends
        // there; any other hit blocks it.
        if (getIntersection(x, c.V, c.F, os, oe, true, true) && !isEqual(x, c.V) && !isPointOnSegment(x, c.S, c.T))
            return false;
    }
    return true;
}

// The line from V to edge ei: not an edge of V itself, the nearest point of the edge inside it
// at a neighbour's edge, close enough to be a throat, and passing the three tests. With a
// debugger watching the detailed steps the tests run in their documented order; otherwise the
// cheap local throat test runs before the two boundary scans.
bool isDividingLine(ThroatCandidate& c, bool documentedOrder)
{
    const std::size_t n = c.ring.size();
    const std::size_t vi = c.vi, ei = c.ei;
    c.S = c.ring[ei].point;
    c.T = c.ring[(ei + 1) % n].point;
    if (documentedOrder) {
        if (CDebugging* d = loopdebug::beginPicture({3, 4, 5})) {
            c.polygon.drawRootWithChildren(0xff3a3a3a);
            d->drawEdge(c.S, c.T, 0xff00ff00);
            d->drawPoint(c.V, 0xffffa100);
            loopdebug::endPicture(d, 5, L"");
        }
    }
    if (ei == vi || (ei + 1) % n == vi)
        return false;
    nvkBasePoint2d pOut, footOut;
    const double u = getDistanceToSegment(c.V, c.S, c.T, pOut, c.F, footOut, true);
    // Edges next to V's own edges share a corner with them. With the foot on a corner of such an
    // edge the line could just retrace V-N or V-P, so only a foot strictly inside the edge is
    // accepted.
    const bool neighbourEdge = ei == (vi + 1) % n || (ei + 1) % n == (vi + n - 1) % n;
    if (neighbourEdge && (isEqual(c.F, c.S) || isEqual(c.F, c.T)))
        return false;
    if (!(u < c.throatWidth - kThroatTolerance))
        return false;
    auto inside = [&]() { return isLineInsidePolygon(c.V, c.F, c.polygon); };
    // The three tests change nothing but the debug pictures, so both orders give the same answer.
    return documentedOrder ? (inside() && isThroat(c) && isClear(c)) : (isThroat(c) && isClear(c) && inside());
}

// The first line from a vertex to an edge that divides the polygon at a throat narrower than
// throatWidth; false when there is none.
bool findDividingLine(const CPolygon& polygon, double throatWidth, nvkBasePoint2d& lineStart, nvkBasePoint2d& lineEnd)
{
    std::vector<Vertex> ring;
    for (POSITION pos = polygon.GetHeadPosition(); pos; polygon.points.GetNext(pos))
        ring.push_back({pos, polygon.GetAt(pos)});
    // Edge i runs from vertex i to vertex i + 1, the last one back to vertex 0. The indices are
    // unsigned, so n is added before 1 is subtracted: for vertex 0 of 5 the previous one is (0 + 5
    // - 1) % 5 = 4.
    const std::size_t n = ring.size();
    // Mode 13 belongs here because isLineInsidePolygon draws its picture in that mode.
    const bool documentedOrder = loopdebug::pictureFor({3, 4, 5, 13}) != nullptr;
    ThroatCandidate c{ring, polygon, throatWidth};
    for (std::size_t vi = 0; vi < n; ++vi) {
        c.vi = vi;
        c.V = ring[vi].point;
        c.P = ring[(vi + n - 1) % n].point;
        c.N = ring[(vi + 1) % n].point;
        for (std::size_t ei = 0; ei < n; ++ei) {
            c.ei = ei;
            if (!isDividingLine(c, documentedOrder))
                continue;
            lineStart = c.V;
            lineEnd = c.F;
            if (CDebugging* d = loopdebug::beginPicture({3, 4, 5})) {
                polygon.drawRootWithChildren(0xff3a3a3a);
                d->drawEdge(c.S, c.T, 0xff00ff00);
                d->drawPoint(c.V, 0xffffa100);
                d->drawEdge(c.V, c.F, 0xffff00ff);
                loopdebug::endPicture(d, 5, L"Uncrossable line found");
            }
            return true;
        }
    }
    return false;
}

// The two sides of the dividing line; a side with fewer than three corners or too short a
// perimeter is left out (null), and so is the second when the first never left the boundary.
void splitAlongLine(CPolygon& polygon, const nvkBasePoint2d& lineStart, const nvkBasePoint2d& lineEnd,
                    double minPerimeter, CPolygon* (&parts)[2])
{
    parts[0] = createPolygon();
    parts[1] = createPolygon();
    POSITION skip = nullptr;
    for (int i = 0; i < 2; ++i) {
        parts[i]->spacing = polygon.spacing;
        parts[i]->level = polygon.level;
        POSITION unusedSkip = nullptr;
        // The first walk starts at the head and reports where it left the boundary; the second
        // starts there, so the order of the two matters.
        extractSubPolygon(polygon, *parts[i], lineStart, lineEnd, i == 0 ? skip : unusedSkip, i == 0 ? nullptr : skip);
        const bool keep = parts[i]->GetCount() >= 3 && !(parts[i]->getPerimeter() < minPerimeter - kTolerance);
        if (CDebugging* d = loopdebug::beginPicture({3, 4, 5})) {
            polygon.drawRootWithChildren(0xff3a3a3a);
            if (keep)
                parts[i]->drawEdges(0xffff0000, nvkBasePoint2d(0.0, 0.0));
            loopdebug::endPicture(d, 5, keep ? (i == 0 ? L"First polygon" : L"Second polygon") : L"omitted");
        }
        if (!keep)
            parts[i] = nullptr;
        if (i == 0 && !skip) {
            parts[1] = nullptr; // the first part never left the boundary: there is no other side
            break;
        }
    }
}

} // namespace

bool dividePolygon(CPolygon* polygon, PolygonList& result, bool narrow, double spacing)
{
    DepthGuard depthGuard;
    const int depth = g_divisionDepth;
    // With a spacing of 10, narrow gives a throat limit of 20 and a minimum perimeter of 80,
    // otherwise 30 and 120.
    const double throatWidth = (narrow ? 2.0 : 3.0) * spacing;
    const double minPerimeter = (narrow ? 8.0 : 12.0) * spacing;

    if (depth == 1) {
        if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
            polygon->drawRootWithChildren(0xff3a3a3a);
            loopdebug::endPicture(d, 2, L"DIVIDE POLY START", 1);
        }
    }

    nvkBasePoint2d lineStart, lineEnd;
    bool divided = false;
    if (!findDividingLine(*polygon, throatWidth, lineStart, lineEnd)) {
        polygon->joinEdges();
        result.AddTail(polygon);
    } else {
        CPolygon* parts[2] = {nullptr, nullptr};
        splitAlongLine(*polygon, lineStart, lineEnd, minPerimeter, parts);
        // The polygon stays whole when neither side is worth keeping, or at the tenth nested level
        // even though a line was found; the call then returns false.
        if ((!parts[0] && !parts[1]) || depth >= 10) {
            result.AddTail(polygon);
        } else {
            divided = true;
            for (CPolygon* part : parts)
                if (part)
                    dividePolygon(part, result, narrow, spacing);
        }
    }

    if (depth == 1) {
        if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
            polygon->drawRootWithChildren(0xff3a3a3a);
            for (POSITION pos = result.GetHeadPosition(); pos;)
                result.GetNext(pos)->drawEdges(0xffff0000, nvkBasePoint2d(0.0, 0.0));
            loopdebug::endPicture(d, 2, L"FINISHED DIVIDING", 1);
        }
    }
    return divided;
}
