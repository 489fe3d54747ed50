#include "PolygonDivision.h"

#include "LoopDebug.h"

#include <algorithm>
#include <vector>

namespace {

int g_divisionDepth = 0;

class DepthGuard {
public:
    DepthGuard() { ++g_divisionDepth; }
    ~DepthGuard() { --g_divisionDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

constexpr double kThroatTolerance = 1e-10;

struct Vertex {
    POSITION pos;
    nvkBasePoint2d point;
};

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
    if (!isWithinPolygon((a + b) * 0.5, polygon))
        return false;
    int crossings = 0;
    POSITION pos = polygon.GetHeadPosition();
    nvkBasePoint2d s, e, x;
    while (pos) {
        polygon.getNextEdge(pos, s, e);
        if (getIntersection(x, a, b, s, e, true, true) && !isEqual(x, e) && ++crossings >= 3)
            return false;
    }
    return true;
}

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
            if (isPointOnSegment(a, s, e) && !isEqual(a, e))
                mode = SkipToB;
            else if (isPointOnSegment(b, s, e) && !isEqual(b, e))
                mode = SkipToA;
            continue;
        }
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

bool dividePolygon(CPolygon* polygon, PolygonList& result, bool narrow, double spacing)
{
    DepthGuard depthGuard;
    const int depth = g_divisionDepth;
    const double throatWidth = (narrow ? 2.0 : 3.0) * spacing;
    const double minPerimeter = (narrow ? 8.0 : 12.0) * spacing;

    if (depth == 1) {
        if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
            polygon->drawRootWithChildren(0xff3a3a3a);
            loopdebug::endPicture(d, 2, L"DIVIDE POLY START", 1);
        }
    }

    std::vector<Vertex> ring;
    for (POSITION pos = polygon->GetHeadPosition(); pos; polygon->points.GetNext(pos))
        ring.push_back({pos, polygon->GetAt(pos)});
    const std::size_t n = ring.size();

    // With a debugger watching the detailed steps the tests run in their documented
    // order; otherwise the cheap local throat test runs before the two boundary scans.
    const bool documentedOrder = loopdebug::pictureFor({3, 4, 5, 13}) != nullptr;

    bool found = false;
    nvkBasePoint2d lineStart, lineEnd;
    for (std::size_t vi = 0; vi < n && !found; ++vi) {
        const Vertex& V = ring[vi];
        const nvkBasePoint2d& P = ring[(vi + n - 1) % n].point;
        const nvkBasePoint2d& N = ring[(vi + 1) % n].point;
        for (std::size_t ei = 0; ei < n && !found; ++ei) {
            const nvkBasePoint2d& S = ring[ei].point;
            const nvkBasePoint2d& T = ring[(ei + 1) % n].point;
            if (documentedOrder) {
                if (CDebugging* d = loopdebug::beginPicture({3, 4, 5})) {
                    polygon->drawRootWithChildren(0xff3a3a3a);
                    d->drawEdge(S, T, 0xff00ff00);
                    d->drawPoint(V.point, 0xffffa100);
                    loopdebug::endPicture(d, 5, L"");
                }
            }
            // a. not an edge of V itself
            if (ei == vi || (ei + 1) % n == vi)
                continue;
            // b. the nearest point of E; at a neighbour's edge it must lie inside E
            nvkBasePoint2d pOut, F, footOut;
            const double u = getDistanceToSegment(V.point, S, T, pOut, F, footOut, true);
            const bool neighbourEdge = ei == (vi + 1) % n || (ei + 1) % n == (vi + n - 1) % n;
            if (neighbourEdge && (isEqual(F, S) || isEqual(F, T)))
                continue;
            // c. close enough to be a throat
            if (!(u < throatWidth - kThroatTolerance))
                continue;

            auto insideTest = [&]() { return isLineInsidePolygon(V.point, F, *polygon); };
            auto throatTest = [&]() {
                nvkBasePoint2d J = S, K = T;
                nvkBasePoint2d far1a = S, far1b = T, far2a = S, far2b = T;
                std::size_t fi = 0;
                if ((isEqual(F, S) || isEqual(F, T)) && findVertex(ring, F, fi)) {
                    J = ring[(fi + n - 1) % n].point;
                    K = ring[(fi + 1) % n].point;
                    far1a = K;
                    far1b = F;
                    far2a = J;
                    far2b = F;
                }
                if (CDebugging* d = loopdebug::beginPicture({3, 4, 5})) {
                    polygon->drawRootWithChildren(0xff3a3a3a);
                    d->drawPoint(V.point, 0xffffffff);
                    d->drawPoint(J, 0xff00ff00);
                    d->drawPoint(K, 0xff00ff00);
                    d->drawPoint(P, 0xffffa100);
                    d->drawPoint(N, 0xffffa100);
                    d->drawEdge(S, T, 0xffff0000);
                    loopdebug::endPicture(d, 5, L"Checking adjacent points");
                }
                const double M = std::max(distanceBetweenPoinbtAndLine(K, P, V.point, true),
                                          distanceBetweenPoinbtAndLine(P, far1a, far1b, true));
                const double Q = std::max(distanceBetweenPoinbtAndLine(J, N, V.point, true),
                                          distanceBetweenPoinbtAndLine(N, far2a, far2b, true));
                // Both sides close as well: a long narrow strip, not a throat.
                return !(M < throatWidth - kThroatTolerance && Q < throatWidth - kThroatTolerance);
            };
            auto clearTest = [&]() {
                nvkBasePoint2d x;
                for (std::size_t oi = 0; oi < n; ++oi) {
                    if (oi == ei)
                        continue;
                    const nvkBasePoint2d& os = ring[oi].point;
                    const nvkBasePoint2d& oe = ring[(oi + 1) % n].point;
                    if (isEqual(os, V.point, 2.0) && isEqual(oe, F, 2.0))
                        return false;
                    if (getIntersection(x, V.point, F, os, oe, true, true) && !isEqual(x, V.point) &&
                        !isPointOnSegment(x, S, T))
                        return false;
                }
                return true;
            };
            const bool passes = documentedOrder ? (insideTest() && throatTest() && clearTest())
                                                : (throatTest() && clearTest() && insideTest());
            if (!passes)
                continue;
            found = true;
            lineStart = V.point;
            lineEnd = F;
            if (CDebugging* d = loopdebug::beginPicture({3, 4, 5})) {
                polygon->drawRootWithChildren(0xff3a3a3a);
                d->drawEdge(S, T, 0xff00ff00);
                d->drawPoint(V.point, 0xffffa100);
                d->drawEdge(V.point, F, 0xffff00ff);
                loopdebug::endPicture(d, 5, L"Uncrossable line found");
            }
        }
    }

    bool divided = false;
    if (!found) {
        polygon->joinEdges();
        result.AddTail(polygon);
    } else {
        CPolygon* parts[2] = {createPolygon(), createPolygon()};
        POSITION skip = nullptr;
        for (int i = 0; i < 2; ++i) {
            parts[i]->spacing = polygon->spacing;
            parts[i]->level = polygon->level;
            POSITION unusedSkip = nullptr;
            extractSubPolygon(*polygon, *parts[i], lineStart, lineEnd, i == 0 ? skip : unusedSkip,
                              i == 0 ? nullptr : skip);
            const bool keep = parts[i]->GetCount() >= 3 && !(parts[i]->getPerimeter() < minPerimeter - kTolerance);
            if (CDebugging* d = loopdebug::beginPicture({3, 4, 5})) {
                polygon->drawRootWithChildren(0xff3a3a3a);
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
