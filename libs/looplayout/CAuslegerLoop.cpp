// Meander loop creation: cuts one loop into the loop polygon from one side of the region.
#include "CAusleger.h"

#include <cmath>

#include "LoopDebug.h"
#include "ObjectRegistry.h"
#include "PolygonDivision.h"

namespace {

nvkBasePoint2d directionVector(CAusleger::ELoopDirection direction)
{
    switch (direction) {
    case CAusleger::eRightToLeft:
        return {-1.0, 0.0};
    case CAusleger::eTopToBottom:
        return {0.0, -1.0};
    case CAusleger::eBottomToTop:
        return {0.0, 1.0};
    default:
        return {1.0, 0.0};
    }
}

nvkBasePoint2d positionVector(CAusleger::ELoopPosition position)
{
    switch (position) {
    case CAusleger::eTop:
        return {0.0, 1.0};
    case CAusleger::eLeft:
        return {-1.0, 0.0};
    case CAusleger::eRight:
        return {1.0, 0.0};
    default:
        return {0.0, -1.0};
    }
}

// Remembers where a loop could not be made, so that the next try starts elsewhere.
class ExclusionRecord {
public:
    ExclusionRecord(CList<nvkBasePoint2d, const nvkBasePoint2d&>& excluded, const nvkBasePoint2d& anchor,
                    double spacing, const nvkBasePoint2d& normal)
        : m_excluded(excluded), m_anchor(anchor), m_spacing(spacing), m_normal(normal)
    {
    }
    ~ExclusionRecord()
    {
        if (succeeded)
            return;
        if (m_excluded.IsEmpty()) {
            m_excluded.AddTail(m_anchor);
            return;
        }
        const double distance = getDistanceAlongDirection(m_anchor, m_excluded.GetHead(), m_normal);
        if (distance <= 2.0 * m_spacing || std::fabs(distance - 2.0 * m_spacing) <= 1e-10)
            m_excluded.AddTail(m_anchor);
    }
    ExclusionRecord(const ExclusionRecord&) = delete;
    ExclusionRecord& operator=(const ExclusionRecord&) = delete;

    bool succeeded = false;

private:
    CList<nvkBasePoint2d, const nvkBasePoint2d&>& m_excluded;
    nvkBasePoint2d m_anchor;
    double m_spacing;
    nvkBasePoint2d m_normal;
};

void appendAll(CPolygon& target, const PointArray& points)
{
    for (std::intptr_t i = 0; i < points.GetSize(); ++i)
        target.addPoint(points[i]);
}

} // namespace

bool CAusleger::createLoop(CPolygon** loopPolygon, CPolygon** region, CPolygon* outline, nvkBasePoint2d a,
                           nvkBasePoint2d b, ELoopPosition position, ELoopDirection loopDirection,
                           CList<nvkBasePoint2d, const nvkBasePoint2d&>& excluded, double s)
{
    const nvkBasePoint2d d = directionVector(loopDirection);
    const nvkBasePoint2d n = positionVector(position);
    const bool alongBottomOrTop = position == eBottom || position == eTop;
    // The room's sharpest corner narrows every loop near it alike: a gap no smaller than the
    // one it imposes does not count against the next loop.
    const double cornerGap = room ? cornerTrackGap(*room, s) : DBL_MAX;

    if (CDebugging* dbg = loopdebug::beginPicture({2, 3, 10})) {
        outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
        (*loopPolygon)->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
        (*region)->drawEdges(0xffffa100, nvkBasePoint2d(-3.0, -3.0));
        for (POSITION pos = excluded.GetHeadPosition(); pos;)
            dbg->drawPoint(excluded.GetNext(pos), 0xff8cff00);
        dbg->drawPoint(a, 0xffff0000);
        dbg->drawPoint(b, 0xff007bff);
        loopdebug::endPicture(dbg, 10, L"NEW LOOP");
    }

    nvkBasePoint2d anchor(0.0, 0.0);
    if (alongBottomOrTop) {
        CPolygon& reg = **region;
        if (reg.GetCount() == 0)
            return false;
        POSITION pos = reg.GetHeadPosition();
        nvkBasePoint2d extreme = reg.GetNext(pos);
        while (pos) {
            const nvkBasePoint2d& v = reg.GetNext(pos);
            if (compareAlongDirection(v, extreme, n) == -1)
                extreme = v;
        }
        bool haveAnchor = false;
        for (pos = reg.GetHeadPosition(); pos;) {
            const nvkBasePoint2d v = reg.GetNext(pos);
            if (CDebugging* dbg = loopdebug::beginPicture({2})) {
                reg.drawEdges(0xffffa100, nvkBasePoint2d(0.0, 0.0));
                dbg->drawPoint(v, 0xffff0000);
                loopdebug::endPicture(dbg, 2, L"<<<<->>>>");
            }
            if (!isWithinPolygon(v, *outline) || !isWithinPolygon(v, reg))
                continue;
            bool isExcluded = false;
            for (POSITION ep = excluded.GetHeadPosition(); ep && !isExcluded;)
                isExcluded = isEqual(v, excluded.GetNext(ep));
            if (isExcluded || getDistanceAlongDirection(v, extreme, n) > 2.0 * s)
                continue;
            if (!haveAnchor || compareAlongDirection(v, anchor, n) == -1) {
                anchor = v;
                haveAnchor = true;
            }
        }
        if (!haveAnchor)
            return false;
    }

    ExclusionRecord exclusion(excluded, anchor, s, n);

    CPolygon* inner = (*region)->createOffsetPolygon(s, true);
    if (!inner || inner->isClockwise() != (*region)->isClockwise())
        return false;
    inner->removeSelfIntersections();
    if (inner->GetCount() < 3)
        return false;

    nvkBasePoint2d closest = unsetPoint();
    if (alongBottomOrTop) {
        POSITION edge = nullptr;
        getClosestPointOnPolygon(anchor, *inner, edge, closest, nullptr);
        if (closest.x == DBL_MAX)
            return false;
    }
    nvkBasePoint2d p0;
    if (!inner->getExtremePoint(p0, n, -d) || !inner->isWideEnough(s))
        return false;

    if (!alongBottomOrTop) {
        // Side path: a loop along the left or right side of the region.
        CPolygon* next = createPolygon();
        next->disableAutoUpdate();
        bool done = false;
        const bool walkForward = (*loopPolygon)->chooseDirectionInside(*outline, a, b);
        for (POSITION ip = inner->GetHeadPosition(); ip && !done;) {
            POSITION edgePos = ip;
            nvkBasePoint2d e0, e1;
            inner->getNextEdge(ip, e0, e1);
            const nvkBasePoint2d along = (e1 - e0).getNormal();
            const nvkBasePoint2d back = (e0 - e1).getNormal();
            const nvkBasePoint2d middle = (e0 + e1) * 0.5;
            std::pair<nvkBasePoint2d, nvkBasePoint2d> gates[3] = {
                {e0, e0 + along * s}, {e1, e1 + back * s}, {middle - back * (s / 2.0), middle + back * (s / 2.0)}};
            if (compareAlongDirection(e0, e1, n) == 1)
                std::swap(gates[0], gates[1]);
            const nvkBasePoint2d w = inner->getEdgeNormal(edgePos, s);
            for (const auto& gate : gates) {
                if (done)
                    break;
                const nvkBasePoint2d& g1 = gate.first;
                const nvkBasePoint2d& g2 = gate.second;
                if (!isPointOnSegment(g2, e0, e1))
                    continue;
                nvkBasePoint2d h1, h2;
                getFirstIntersectionWithPolyFromPoint(h1, g1, **loopPolygon, -w);
                getFirstIntersectionWithPolyFromPoint(h2, g2, **loopPolygon, -w);
                if (isUnset(h1) || isUnset(h2))
                    continue;
                if (!isWithinPolygon(h1, **region) || !isWithinPolygon(h2, **region) ||
                    hasAnyIntersection(g1, h1, *outline, true) || hasAnyIntersection(g2, h2, *outline, true) ||
                    !isPointOnBoundaryBetween(h1, **loopPolygon, a, b, walkForward) ||
                    !isPointOnBoundaryBetween(h2, **loopPolygon, a, b, walkForward))
                    continue;
                PointArray nodesOnLoop, nodesOnInner;
                if (!(*loopPolygon)->getAllNodesBetweenTwoPointsByGreaterDistance(nodesOnLoop, h1, h2))
                    return false;
                if (!inner->getAllNodesBetweenTwoPointsByGreaterDistance(nodesOnInner, g1, g2))
                    return false;
                appendAll(*next, nodesOnLoop);
                appendAll(*next, nodesOnInner);
                if (next->hasSelfIntersections()) {
                    next->removeAllPoints();
                    appendAll(*next, nodesOnLoop);
                    for (std::intptr_t i = nodesOnInner.GetSize() - 1; i >= 0; --i)
                        next->addPoint(nodesOnInner[i]);
                }
                next->joinEdges();
                done = next->GetCount() > 2 && !next->refusedAsLoopAfter(**loopPolygon, s, cornerGap);
            }
        }
        if (!done) {
            excluded.RemoveAll();
            return false;
        }
        (*region)->copyFrom(*inner);
        *loopPolygon = next;
        next->enableAutoUpdate();
        return true;
    }

    // Main path: a loop along the bottom or top.
    const nvkBasePoint2d p1 = p0 - n * s;
    if (CDebugging* dbg = loopdebug::beginPicture({2})) {
        dbg->drawPoint(a, 0xffff0000);
        dbg->drawPoint(b, 0xff007bff);
        dbg->drawLine(p0, p0 + d * s, 0xffffff00);
        dbg->drawLine(p1, p1 + d * s, 0xffffa100);
        loopdebug::endPicture(dbg, 2, L"");
    }
    nvkBasePoint2d a1, a2, b1, b2;
    if (!(*region)->findCrossingsFromPoint(anchor, p0, p0 + d, a1, a2, false))
        return false;
    if (!(*region)->findCrossingsFromPoint(anchor, p1, p1 + d, b1, b2, false))
        return false;

    CPolygon* piece = inner->cutAlongSegment(closest, b1, b2);
    if (!piece || piece->GetCount() < 3)
        return false;
    piece->removeSelfIntersections();
    if (piece->GetCount() < 3)
        return false;
    {
        PolygonList parts(10);
        dividePolygon(piece, parts, false, s / 6.0);
        if (parts.GetCount() >= 2) {
            CPolygon* widest = nullptr;
            double bestPerimeter = -1.0;
            for (POSITION pos = parts.GetHeadPosition(); pos;) {
                CPolygon* part = parts.GetNext(pos);
                if (!part || !part->isWideEnough())
                    continue;
                const double perimeter = part->getPerimeter();
                if (perimeter > bestPerimeter) {
                    bestPerimeter = perimeter;
                    widest = part;
                }
            }
            if (widest)
                piece = widest;
        }
    }
    if (!inner->getExtremePoint(p0, n, -d))
        return false;

    const nvkBasePoint2d c = compareAlongDirection(b1, b2, -d) >= 0 ? b2 : b1;
    nvkBasePoint2d d1, d2;
    getFirstIntersectionWithPolyFromPoint(d1, c, *inner, d);
    getFirstIntersectionWithPolyFromPoint(d2, p0, **region, -d);
    if (isUnset(c) || isUnset(d1) || isUnset(d2))
        return false;

    if (!isEqual(a1, a2) && hasAnyIntersection(c, d1, *outline, true))
        return false;
    if (!isEqual(b1, b2) && hasAnyIntersection(d2, p0, *outline, true))
        return false;

    const CPolygon& reg = **region;
    const double loopSpan = reg.getShortestDistanceAlongBoundary(d2, c);
    auto liesBetween = [&](const nvkBasePoint2d& p) {
        return loopSpan > reg.getShortestDistanceAlongBoundary(p, c) + 1e-10 &&
               loopSpan > reg.getShortestDistanceAlongBoundary(p, d2) + kTolerance;
    };
    if (liesBetween(a) || liesBetween(b))
        return false;
    if (isEqual(d2, c) || isEqual(p0, d1))
        return false;

    CPolygon* next = createPolygon();
    next->disableAutoUpdate();
    PointArray nodes;
    if (!(*loopPolygon)->getAllNodesBetweenTwoPointsByGreaterDistance(nodes, c, d2))
        return false;
    appendAll(*next, nodes);
    if (!piece->getAllNodesBetweenTwoPointsByGreaterDistance(nodes, p0, d1))
        return false;
    appendAll(*next, nodes);
    next->joinEdges();
    next->enableAutoUpdate();
    if (next->GetCount() == 0)
        return false;

    // Reduce the region by the strip the loop now covers.
    nvkBasePoint2d x1 = b1, x2 = b2;
    if (compareAlongDirection(b1, b2, d) == -1)
        std::swap(x1, x2);
    PointArray cutPath;
    cutPath.Add(x1);
    cutPath.Add(x2);
    if (!isOnBoundary(x2, **loopPolygon)) {
        nvkBasePoint2d first, second;
        if (!reg.getSurroundingNodesForNode(x2, first, second))
            return false;
        if (compareAlongDirection(first, second, n) == 1)
            std::swap(first, second);
        nvkBasePoint2d h;
        getFirstIntersectionWithPolyFromPoint(h, x2, **loopPolygon, first - second);
        if (isUnset(h))
            return false;
        cutPath.Add(h);
    }
    bool haveStart = false;
    nvkBasePoint2d cutStart;
    for (POSITION pos = reg.GetHeadPosition(); pos && !haveStart;) {
        const nvkBasePoint2d& v = reg.GetNext(pos);
        if (compareAlongDirection(v, x1, n) == 1) {
            cutStart = v;
            haveStart = true;
        }
    }
    if (!haveStart)
        return false;
    CPolygon* reduced = reg.cutAlongPath(cutStart, cutPath);
    if (!reduced) {
        nvkBasePoint2d c1, c2;
        if (!reg.findCrossingsFromPoint(anchor, p1, p1 + d, c1, c2, false))
            return false;
        if (compareAlongDirection(c1, c2, d) == -1)
            std::swap(c1, c2);
        reduced = reg.cutAlongSegment(cutStart, c1, c2);
        if (!reduced)
            return false;
    }
    *region = reduced;

    if (next->refusedAsLoopAfter(**loopPolygon, s, cornerGap))
        return false;
    *loopPolygon = next;
    exclusion.succeeded = true;
    return true;
}
