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

// What the steps of one loop share: the polygon the loops are cut into, the region left for
// them, the room outline, the loop's ends a and b, its direction d, the side n it lies on, the
// spacing, and the corner gap not counted against it.
struct LoopJob {
    CPolygon** loopPolygon = nullptr;
    CPolygon** region = nullptr;
    CPolygon* outline = nullptr;
    nvkBasePoint2d a, b, d, n;
    double s = 0.0;
    double cornerGap = DBL_MAX;
    nvkBasePoint2d anchor{0.0, 0.0};
};

void drawNewLoop(const LoopJob& job, CList<nvkBasePoint2d, const nvkBasePoint2d&>& excluded)
{
    CDebugging* dbg = loopdebug::beginPicture({2, 3, 10});
    if (!dbg)
        return;
    job.outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
    (*job.loopPolygon)->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
    (*job.region)->drawEdges(0xffffa100, nvkBasePoint2d(-3.0, -3.0));
    for (POSITION pos = excluded.GetHeadPosition(); pos;)
        dbg->drawPoint(excluded.GetNext(pos), 0xff8cff00);
    dbg->drawPoint(job.a, 0xffff0000);
    dbg->drawPoint(job.b, 0xff007bff);
    loopdebug::endPicture(dbg, 10, L"NEW LOOP");
}

// The corner of the region the loop starts from: inside the outline and the region, not
// excluded, within two spacings of the region's extreme on side n, and the farthest towards n
// among those; false when none is.
bool findAnchor(LoopJob& job, CList<nvkBasePoint2d, const nvkBasePoint2d&>& excluded)
{
    CPolygon& reg = **job.region;
    if (reg.GetCount() == 0)
        return false;
    const nvkBasePoint2d& n = job.n;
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
        if (!isWithinPolygon(v, *job.outline) || !isWithinPolygon(v, reg))
            continue;
        bool isExcluded = false;
        for (POSITION ep = excluded.GetHeadPosition(); ep && !isExcluded;)
            isExcluded = isEqual(v, excluded.GetNext(ep));
        if (isExcluded || getDistanceAlongDirection(v, extreme, n) > 2.0 * job.s)
            continue;
        if (!haveAnchor || compareAlongDirection(v, job.anchor, n) == -1) {
            job.anchor = v;
            haveAnchor = true;
        }
    }
    return haveAnchor;
}

enum class GateResult { Skipped, Failed, Tried };

// One gate g1-g2 on the inner ring's edge: both ends project across to the loop polygon inside
// the region, clear of the outline and between a and b; the loop is then the loop polygon's nodes
// between the projections and the inner ring's between the gate's ends (turned round when that
// crosses itself). Failed when the nodes between the points cannot be taken.
GateResult tryGate(const LoopJob& job, CPolygon& inner, CPolygon& next, const nvkBasePoint2d& g1,
                   const nvkBasePoint2d& g2, const nvkBasePoint2d& w, bool walkForward)
{
    CPolygon& loop = **job.loopPolygon;
    nvkBasePoint2d h1, h2;
    getFirstIntersectionWithPolyFromPoint(h1, g1, loop, -w);
    getFirstIntersectionWithPolyFromPoint(h2, g2, loop, -w);
    if (isUnset(h1) || isUnset(h2))
        return GateResult::Skipped;
    if (!isWithinPolygon(h1, **job.region) || !isWithinPolygon(h2, **job.region) ||
        hasAnyIntersection(g1, h1, *job.outline, true) || hasAnyIntersection(g2, h2, *job.outline, true) ||
        !isPointOnBoundaryBetween(h1, loop, job.a, job.b, walkForward) ||
        !isPointOnBoundaryBetween(h2, loop, job.a, job.b, walkForward))
        return GateResult::Skipped;
    PointArray nodesOnLoop, nodesOnInner;
    if (!loop.getAllNodesBetweenTwoPointsByGreaterDistance(nodesOnLoop, h1, h2))
        return GateResult::Failed;
    if (!inner.getAllNodesBetweenTwoPointsByGreaterDistance(nodesOnInner, g1, g2))
        return GateResult::Failed;
    appendAll(next, nodesOnLoop);
    appendAll(next, nodesOnInner);
    if (next.hasSelfIntersections()) {
        next.removeAllPoints();
        appendAll(next, nodesOnLoop);
        for (std::intptr_t i = nodesOnInner.GetSize() - 1; i >= 0; --i)
            next.addPoint(nodesOnInner[i]);
    }
    next.joinEdges();
    return GateResult::Tried;
}

// A loop along the left or right side of the region: tried through three gates a spacing wide
// on each edge of the inner ring (at its ends, the end nearer side n first, and in its middle)
// until one gives a loop that is not refused.
bool createSideLoop(const LoopJob& job, CPolygon* inner, CList<nvkBasePoint2d, const nvkBasePoint2d&>& excluded)
{
    const double s = job.s;
    CPolygon* next = createPolygon();
    next->disableAutoUpdate();
    bool done = false;
    const bool walkForward = (*job.loopPolygon)->chooseDirectionInside(*job.outline, job.a, job.b);
    for (POSITION ip = inner->GetHeadPosition(); ip && !done;) {
        POSITION edgePos = ip;
        nvkBasePoint2d e0, e1;
        inner->getNextEdge(ip, e0, e1);
        const nvkBasePoint2d along = (e1 - e0).getNormal();
        const nvkBasePoint2d back = (e0 - e1).getNormal();
        const nvkBasePoint2d middle = (e0 + e1) * 0.5;
        std::pair<nvkBasePoint2d, nvkBasePoint2d> gates[3] = {
            {e0, e0 + along * s}, {e1, e1 + back * s}, {middle - back * (s / 2.0), middle + back * (s / 2.0)}};
        if (compareAlongDirection(e0, e1, job.n) == 1)
            std::swap(gates[0], gates[1]);
        const nvkBasePoint2d w = inner->getEdgeNormal(edgePos, s);
        for (const auto& gate : gates) {
            if (done)
                break;
            if (!isPointOnSegment(gate.second, e0, e1))
                continue;
            const GateResult result = tryGate(job, *inner, *next, gate.first, gate.second, w, walkForward);
            if (result == GateResult::Failed)
                return false;
            if (result == GateResult::Tried)
                done = next->GetCount() > 2 && !next->refusedAsLoopAfter(**job.loopPolygon, s, job.cornerGap);
        }
    }
    if (!done) {
        excluded.RemoveAll();
        return false;
    }
    (*job.region)->copyFrom(*inner);
    *job.loopPolygon = next;
    next->enableAutoUpdate();
    return true;
}

// Of the piece divided at its throats, the widest part wide enough (by perimeter); the piece
// itself when it does not divide or no part is wide enough.
CPolygon* widestPart(CPolygon* piece, double s)
{
    PolygonList parts(10);
    dividePolygon(piece, parts, false, s / 6.0);
    if (parts.GetCount() < 2)
        return piece;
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
    return widest ? widest : piece;
}

// The crossings of the region's lines through p0 and p1 (a spacing further in) along d, from
// the anchor.
struct LoopLines {
    nvkBasePoint2d p0, p1;
    nvkBasePoint2d a1, a2, b1, b2;
};

// The turn points of the loop: c at the end of line b nearer the start, d1 where the inner
// ring is met from c along d, d2 where the region is met from p0 against d. False when one is
// missing, crosses the outline, or a loop end a or b lies between d2 and c.
bool loopTurnPoints(const LoopJob& job, CPolygon& inner, const LoopLines& lines, nvkBasePoint2d& c,
                    nvkBasePoint2d& d1, nvkBasePoint2d& d2)
{
    const nvkBasePoint2d& d = job.d;
    c = compareAlongDirection(lines.b1, lines.b2, -d) >= 0 ? lines.b2 : lines.b1;
    getFirstIntersectionWithPolyFromPoint(d1, c, inner, d);
    getFirstIntersectionWithPolyFromPoint(d2, lines.p0, **job.region, -d);
    if (isUnset(c) || isUnset(d1) || isUnset(d2))
        return false;
    if (!isEqual(lines.a1, lines.a2) && hasAnyIntersection(c, d1, *job.outline, true))
        return false;
    if (!isEqual(lines.b1, lines.b2) && hasAnyIntersection(d2, lines.p0, *job.outline, true))
        return false;
    const CPolygon& reg = **job.region;
    const double loopSpan = reg.getShortestDistanceAlongBoundary(d2, c);
    auto liesBetween = [&](const nvkBasePoint2d& p) {
        return loopSpan > reg.getShortestDistanceAlongBoundary(p, c) + 1e-10 &&
               loopSpan > reg.getShortestDistanceAlongBoundary(p, d2) + kTolerance;
    };
    if (liesBetween(job.a) || liesBetween(job.b))
        return false;
    return !isEqual(d2, c) && !isEqual(lines.p0, d1);
}

// The region less the strip the loop now covers: cut along line b (on to the loop polygon when
// its far end is not on it) from the first corner beyond line b on side n, or along line b
// through p1 when that path does not cut. Null when no cut is found.
CPolygon* reducedRegion(const LoopJob& job, const LoopLines& lines)
{
    const CPolygon& reg = **job.region;
    const nvkBasePoint2d& d = job.d;
    const nvkBasePoint2d& n = job.n;
    nvkBasePoint2d x1 = lines.b1, x2 = lines.b2;
    if (compareAlongDirection(lines.b1, lines.b2, d) == -1)
        std::swap(x1, x2);
    PointArray cutPath;
    cutPath.Add(x1);
    cutPath.Add(x2);
    if (!isOnBoundary(x2, **job.loopPolygon)) {
        nvkBasePoint2d first, second;
        if (!reg.getSurroundingNodesForNode(x2, first, second))
            return nullptr;
        if (compareAlongDirection(first, second, n) == 1)
            std::swap(first, second);
        nvkBasePoint2d h;
        getFirstIntersectionWithPolyFromPoint(h, x2, **job.loopPolygon, first - second);
        if (isUnset(h))
            return nullptr;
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
        return nullptr;
    CPolygon* reduced = reg.cutAlongPath(cutStart, cutPath);
    if (reduced)
        return reduced;
    nvkBasePoint2d c1, c2;
    if (!reg.findCrossingsFromPoint(job.anchor, lines.p1, lines.p1 + d, c1, c2, false))
        return nullptr;
    if (compareAlongDirection(c1, c2, d) == -1)
        std::swap(c1, c2);
    return reg.cutAlongSegment(cutStart, c1, c2);
}

// A loop along the bottom or top of the region: from the loop polygon's nodes between c and d2
// back along the inner piece's nodes between p0 and d1; the region then loses the loop's strip.
bool createBottomOrTopLoop(const LoopJob& job, CPolygon* inner, const nvkBasePoint2d& closest, nvkBasePoint2d p0,
                           ExclusionRecord& exclusion)
{
    const double s = job.s;
    const nvkBasePoint2d& d = job.d;
    LoopLines lines;
    lines.p0 = p0;
    lines.p1 = p0 - job.n * s;
    if (CDebugging* dbg = loopdebug::beginPicture({2})) {
        dbg->drawPoint(job.a, 0xffff0000);
        dbg->drawPoint(job.b, 0xff007bff);
        dbg->drawLine(lines.p0, lines.p0 + d * s, 0xffffff00);
        dbg->drawLine(lines.p1, lines.p1 + d * s, 0xffffa100);
        loopdebug::endPicture(dbg, 2, L"");
    }
    if (!(*job.region)->findCrossingsFromPoint(job.anchor, lines.p0, lines.p0 + d, lines.a1, lines.a2, false))
        return false;
    if (!(*job.region)->findCrossingsFromPoint(job.anchor, lines.p1, lines.p1 + d, lines.b1, lines.b2, false))
        return false;

    CPolygon* piece = inner->cutAlongSegment(closest, lines.b1, lines.b2);
    if (!piece || piece->GetCount() < 3)
        return false;
    piece->removeSelfIntersections();
    if (piece->GetCount() < 3)
        return false;
    piece = widestPart(piece, s);
    if (!inner->getExtremePoint(lines.p0, job.n, -d))
        return false;

    nvkBasePoint2d c, d1, d2;
    if (!loopTurnPoints(job, *inner, lines, c, d1, d2))
        return false;

    CPolygon* next = createPolygon();
    next->disableAutoUpdate();
    PointArray nodes;
    if (!(*job.loopPolygon)->getAllNodesBetweenTwoPointsByGreaterDistance(nodes, c, d2))
        return false;
    appendAll(*next, nodes);
    if (!piece->getAllNodesBetweenTwoPointsByGreaterDistance(nodes, lines.p0, d1))
        return false;
    appendAll(*next, nodes);
    next->joinEdges();
    next->enableAutoUpdate();
    if (next->GetCount() == 0)
        return false;

    CPolygon* reduced = reducedRegion(job, lines);
    if (!reduced)
        return false;
    *job.region = reduced;

    if (next->refusedAsLoopAfter(**job.loopPolygon, s, job.cornerGap))
        return false;
    *job.loopPolygon = next;
    exclusion.succeeded = true;
    return true;
}

} // namespace

bool CAusleger::createLoop(CPolygon** loopPolygon, CPolygon** region, CPolygon* outline, nvkBasePoint2d a,
                           nvkBasePoint2d b, ELoopPosition position, ELoopDirection loopDirection,
                           CList<nvkBasePoint2d, const nvkBasePoint2d&>& excluded, double s)
{
    LoopJob job;
    job.loopPolygon = loopPolygon;
    job.region = region;
    job.outline = outline;
    job.a = a;
    job.b = b;
    job.d = directionVector(loopDirection);
    job.n = positionVector(position);
    job.s = s;
    const bool alongBottomOrTop = position == eBottom || position == eTop;
    // The room's sharpest corner narrows every loop near it alike: a gap no smaller than the
    // one it imposes does not count against the next loop.
    job.cornerGap = room ? cornerTrackGap(*room, s) : DBL_MAX;

    drawNewLoop(job, excluded);
    if (alongBottomOrTop && !findAnchor(job, excluded))
        return false;

    ExclusionRecord exclusion(excluded, job.anchor, s, job.n);

    CPolygon* inner = (*region)->createOffsetPolygon(s, true);
    if (!inner || inner->isClockwise() != (*region)->isClockwise())
        return false;
    inner->removeSelfIntersections();
    if (inner->GetCount() < 3)
        return false;

    nvkBasePoint2d closest = unsetPoint();
    if (alongBottomOrTop) {
        POSITION edge = nullptr;
        getClosestPointOnPolygon(job.anchor, *inner, edge, closest, nullptr);
        if (closest.x == DBL_MAX)
            return false;
    }
    nvkBasePoint2d p0;
    if (!inner->getExtremePoint(p0, job.n, -job.d) || !inner->isWideEnough(s))
        return false;

    if (!alongBottomOrTop)
        return createSideLoop(job, inner, excluded);
    return createBottomOrTopLoop(job, inner, closest, p0, exclusion);
}
