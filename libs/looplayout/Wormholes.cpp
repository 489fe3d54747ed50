#include "Wormholes.h"

#include <algorithm>

#include "CPolygon.h"
#include "LoopDebug.h"
#include "ObjectRegistry.h"

#include <cmath>
#include <vector>

bool CWormholeLocation::locateEdge()
{
    edge = nullptr;
    if (!pPolygon)
        return false;
    POSITION pos = pPolygon->GetHeadPosition();
    while (pos) {
        POSITION here = pos;
        nvkBasePoint2d s, e;
        pPolygon->getNextEdge(pos, s, e);
        if (isEqual(s, point))
            continue;
        if (isPointOnSegment(point, s, e)) {
            edge = here;
            return true;
        }
    }
    return false;
}

CWormholeLocation* CWormhole::getLocationOn(const CPolygon* polygon) const
{
    if (pFirst && pFirst->pPolygon == polygon)
        return pFirst;
    if (pSecond && pSecond->pPolygon == polygon)
        return pSecond;
    return nullptr;
}

CWormholeLocation* CWormhole::getOtherLocation(const CPolygon* polygon) const
{
    if (pFirst && pFirst->pPolygon == polygon)
        return pSecond;
    return pSecond ? pFirst : nullptr;
}

void CPolyTraversion::addPointIfNew(const nvkBasePoint2d& p)
{
    if (points.GetCount() > 0 && isEqual(points.GetTail(), p))
        return;
    points.AddTail(p);
}

bool CPolygon::isBetweenWormholes(const nvkBasePoint2d& p) const
{
    if (pStartLocation && pEndLocation && pStartLocation->pPolygon && pEndLocation->pPolygon &&
        isPointOnSegment(p, pStartLocation->point, pEndLocation->point) && !isEqual(p, pStartLocation->point) &&
        !isEqual(p, pEndLocation->point))
        return true;
    for (std::intptr_t i = 0; i < wormholes.GetSize(); ++i) {
        const CWormholeLocation* li = wormholes[i] ? wormholes[i]->getLocationOn(this) : nullptr;
        if (!li)
            continue;
        for (std::intptr_t j = i + 1; j < wormholes.GetSize(); ++j) {
            const CWormholeLocation* lj = wormholes[j] ? wormholes[j]->getLocationOn(this) : nullptr;
            if (!lj || lj->edge != li->edge)
                continue;
            if (isPointOnSegment(p, li->point, lj->point) && !isEqual(p, li->point) && !isEqual(p, lj->point))
                return true;
        }
    }
    return false;
}

void CPolygon::getParallelEdges(POSITION pos, CArray<CPolygon*, CPolygon*>& rings,
                                CArray<POSITION, POSITION>& positions) const
{
    nvkBasePoint2d e0, e1;
    getEdge(pos, e0, e1);
    const nvkBasePoint2d u = (e1 - e0).getNormal();
    auto sameDirection = [&](const nvkBasePoint2d& v) { return isEqual(v, u) || isEqual(v, -u); };
    auto scan = [&](CPolygon* other, double distance, double tolerance) {
        POSITION cursor = other->GetHeadPosition();
        while (cursor) {
            POSITION here = cursor;
            nvkBasePoint2d s, e;
            other->getNextEdge(cursor, s, e);
            if (!sameDirection((e - s).getNormal()))
                continue;
            if (std::fabs(distanceBetweenPoinbtAndLine(e0, s, e, false) - distance) <= tolerance) {
                rings.Add(other);
                positions.Add(here);
            }
        }
    };
    if (pParent)
        scan(pParent, pParent->spacing, kTolerance);
    for (std::intptr_t i = 0; i < children.GetSize(); ++i)
        if (children[i])
            scan(children[i], spacing, 1e-10);
}

namespace {

bool isDescendant(const CPolygon* root, const CPolygon* ring)
{
    CList<const CPolygon*, const CPolygon*> queue(10);
    queue.AddTail(root);
    while (!queue.IsEmpty()) {
        const CPolygon* current = queue.RemoveHead();
        for (std::intptr_t i = 0; i < current->children.GetSize(); ++i) {
            if (current->children[i] == ring)
                return true;
            if (current->children[i])
                queue.AddTail(current->children[i]);
        }
    }
    return false;
}

struct Candidate {
    bool valid = false;
    nvkBasePoint2d a, b;
    double distance = DBL_MAX;
    POSITION segment = nullptr;
    nvkBasePoint2d firstLineStart;
    nvkBasePoint2d secondLineStart;
    bool aIsFar = false;
};

CWormholeLocation* newLocation(CPolygon* ring, POSITION edge, const nvkBasePoint2d& point)
{
    auto* location = new CWormholeLocation;
    registerWormholeLocation(location);
    location->pPolygon = ring;
    location->edge = edge;
    location->point = point;
    return location;
}

void drawOuterWithAncestors(const CPolygon* outer)
{
    for (const CPolygon* ring = outer; ring; ring = ring->pParent)
        ring->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
}

// Creates the two wormholes A-U and B-R between the outer ring and the child rings holding
// U and R, and sets the entry point of the ring that the walk enters through them.
void placeWormholes(CPolygon* outer, POSITION segmentA, const nvkBasePoint2d& a, POSITION segmentB,
                    const nvkBasePoint2d& b, CPolygon* ringU, POSITION edgeU, const nvkBasePoint2d& u, CPolygon* ringR,
                    POSITION edgeR, const nvkBasePoint2d& r, bool aIsFar)
{
    if (aIsFar)
        ringU->entryPoint = u;
    else
        ringR->entryPoint = r;

    auto* first = new CWormhole;
    registerWormhole(first);
    first->pFirst = newLocation(outer, segmentA, a);
    first->pSecond = newLocation(ringU, edgeU, u);
    auto* second = new CWormhole;
    registerWormhole(second);
    second->pFirst = newLocation(outer, segmentB, b);
    second->pSecond = newLocation(ringR, edgeR, r);
    outer->wormholes.Add(first);
    outer->wormholes.Add(second);
    ringU->wormholes.Add(first);
    ringR->wormholes.Add(second);

    if (CDebugging* dbg = loopdebug::beginPicture({3, 11})) {
        drawOuterWithAncestors(outer);
        dbg->drawPoint(a, 0xffaa4444);
        dbg->drawPoint(b, 0xffaa4444);
        dbg->drawPoint(u, 0xffaa8844);
        dbg->drawPoint(r, 0xffaa8844);
        dbg->drawEdge(a, u, 0xff8cff00);
        dbg->drawEdge(b, r, 0xff8cff00);
        loopdebug::endPicture(dbg, 11, L"Adding Wormholes");
    }
}

// Whether the walk's segment S0-S1 holds the entry point other than at its far end. A point
// equal to S0 counts: an entry within the tolerance of a vertex but a little off the next
// segment's line is skipped on the segment it ends, and must be met on the one it starts.
bool segmentHoldsEntry(const nvkBasePoint2d& entry, const nvkBasePoint2d& S0, const nvkBasePoint2d& S1)
{
    return (isPointOnSegment(entry, S0, S1) || isEqual(entry, S0)) && !isEqual(entry, S1);
}

// The outer ring walked once from its entry point, as segments with their distance from it.
struct WalkSegment {
    nvkBasePoint2d s0, s1;
    POSITION position; // the segment's first vertex in walking order
    double start;
};

std::vector<WalkSegment> walkFromEntry(const CPolygon* outer, bool forward, const nvkBasePoint2d& entry)
{
    std::vector<WalkSegment> walk;
    const std::intptr_t n = outer->GetCount();
    POSITION cursor = outer->GetHeadPosition();
    nvkBasePoint2d previous = outer->GetAt(cursor);
    POSITION previousPos = cursor;
    bool entryMet = false;
    double travelled = 0.0;
    for (std::intptr_t step = 0; step < 2 * n + 2; ++step) {
        const POSITION segmentPos = previousPos;
        if (forward)
            outer->stepForward(cursor);
        else
            outer->stepBackward(cursor);
        nvkBasePoint2d s0 = previous;
        nvkBasePoint2d s1 = outer->GetAt(cursor);
        previous = s1;
        previousPos = cursor;
        bool last = false;
        if (!entryMet) {
            if (!segmentHoldsEntry(entry, s0, s1))
                continue;
            entryMet = true;
            s0 = entry;
        } else if (segmentHoldsEntry(entry, s0, s1)) {
            s1 = entry;
            last = true;
        }
        if (!isEqual(s0, s1)) {
            walk.push_back({s0, s1, segmentPos, travelled});
            travelled += distanceBetweenTwoPoints(s0, s1);
        }
        if (last)
            break;
    }
    return walk;
}

// The point at distance along the walk, with its segment; false beyond the walk's end.
bool pointAlongWalk(const std::vector<WalkSegment>& walk, double along, nvkBasePoint2d& point, POSITION& segment)
{
    for (const WalkSegment& w : walk) {
        const double length = distanceBetweenTwoPoints(w.s0, w.s1);
        if (along > w.start + length)
            continue;
        point = w.s0 + (w.s1 - w.s0) * ((along - w.start) / length);
        segment = w.position;
        return along >= w.start;
    }
    return false;
}

// On the ring the pipe enters at its start location and leaves at its end location (the
// outer ring of a spiral) the pipe walks only the stretch from the one to the other. A
// wormhole beyond the end location is never reached: the walk leaves the ring first, and
// every ring inside is left unlaid while the layout looks complete.
bool isOnWalkedStretch(const CPolygon* outer, bool forward, const nvkBasePoint2d& p)
{
    if (!outer->pStartLocation || !outer->pEndLocation)
        return true;
    const nvkBasePoint2d& start = outer->pStartLocation->point;
    const double toEnd = outer->getDistanceAlongBoundary(start, outer->pEndLocation->point, forward);
    const double toPoint = outer->getDistanceAlongBoundary(start, p, forward);
    if (toEnd < 0.0 || toPoint < 0.0)
        return true;
    return toPoint <= toEnd + kTolerance;
}

// The distance along the walk of a point on the outer ring; -1 when it is not on the walk.
double alongWalk(const std::vector<WalkSegment>& walk, const nvkBasePoint2d& p)
{
    for (const WalkSegment& w : walk)
        if (isPointOnSegment(p, w.s0, w.s1))
            return w.start + distanceBetweenTwoPoints(w.s0, p);
    return -1.0;
}

// Rings offset from an outline that approximates a curve have no corners: no inner edge's
// line meets an outer segment near that edge, and the crossing search finds nothing. Then
// the two wormholes are placed at the first stretch of the outer ring, from its entry point,
// where two points one spacing apart both lie within 1.5 spacings of the inner ring and no
// location already on the ring comes near them; each goes straight to the nearest point
// of the inner ring.
bool addWormholesAcrossTheGap(CPolygon* outer, bool forward, CPolygon* inner)
{
    const double s = outer->spacing;
    // A leg is longer than 1 and at most 1.5 spacings: a spacing of 2/3 or less gives none,
    // and its steps of an eighth spacing would never get round the ring.
    if (!(1.5 * s > 1.0) || inner->GetCount() < 3)
        return false;
    const std::vector<WalkSegment> walk = walkFromEntry(outer, forward, outer->entryPoint);
    if (walk.empty())
        return false;
    const double total = walk.back().start + distanceBetweenTwoPoints(walk.back().s0, walk.back().s1);

    std::vector<double> taken; // locations already on the outer ring, along the walk
    auto take = [&](const CWormholeLocation* location) {
        if (location)
            taken.push_back(alongWalk(walk, location->point));
    };
    take(outer->pStartLocation);
    take(outer->pEndLocation);
    for (std::intptr_t i = 0; i < outer->wormholes.GetSize(); ++i)
        if (outer->wormholes[i])
            take(outer->wormholes[i]->getLocationOn(outer));

    for (double along = 0.5 * s; along + 1.5 * s <= total; along += 0.125 * s) {
        bool clear = true;
        for (double t : taken)
            clear = clear && (t < 0.0 || t < along - 0.5 * s || t > along + 1.5 * s);
        if (!clear)
            continue;
        nvkBasePoint2d a, b, u, r;
        POSITION segmentA = nullptr, segmentB = nullptr, edgeU = nullptr, edgeR = nullptr;
        if (!pointAlongWalk(walk, along, a, segmentA) || !pointAlongWalk(walk, along + s, b, segmentB))
            continue;
        if (outer->isBetweenWormholes(a) || outer->isBetweenWormholes(b) || !isOnWalkedStretch(outer, forward, b))
            continue;
        const double toU = getClosestPointOnPolygon(a, *inner, edgeU, u, nullptr);
        const double toR = getClosestPointOnPolygon(b, *inner, edgeR, r, nullptr);
        if (!edgeU || !edgeR || toU > 1.5 * s || toR > 1.5 * s || toU <= 1.0 || toR <= 1.0)
            continue;
        // The two legs are tracks of their own: like every other pair they keep 0.6 spacings
        // apart (the nearest points of two legs that do not cross lie at one of their ends).
        nvkBasePoint2d crossing;
        const double legGap = std::min({distanceBetweenPoinbtAndLine(a, b, r, true), distanceBetweenPoinbtAndLine(u, b, r, true),
                                        distanceBetweenPoinbtAndLine(b, a, u, true), distanceBetweenPoinbtAndLine(r, a, u, true)});
        if (legGap < 0.6 * s || getIntersection(crossing, a, u, b, r, true, true))
            continue;
        placeWormholes(outer, segmentA, a, segmentB, b, inner, edgeU, u, inner, edgeR, r, false);
        return true;
    }
    return false;
}

// The search for the place of a pair of wormholes on the outer ring: the best crossing pair
// found so far, and the best pair on the inner edge's parallel line.
struct WormholeSearch {
    CPolygon* outer = nullptr;
    CPolygon* inner = nullptr;
    bool forward = true;
    double s = 0.0;
    double innerSpacing = 0.0;
    nvkBasePoint2d entry;
    Candidate best;
    Candidate parallel;
    double parallelDistance = DBL_MAX;
};

// One segment of the outer ring, S0-S1, and an inner edge E0-E1 whose line crosses it at X.
struct SegmentCrossing {
    POSITION segmentPos = nullptr;
    nvkBasePoint2d S0, S1;
    POSITION edgePos = nullptr;
    nvkBasePoint2d E0, E1, X;
};

// Only a segment that has the inner ring within one spacing takes a wormhole.
bool hasInnerRingNear(const CPolygon* inner, const nvkBasePoint2d& S0, const nvkBasePoint2d& S1, double s)
{
    const nvkBasePoint2d middle = (S0 + S1) * 0.5;
    for (POSITION ip = inner->GetHeadPosition(); ip;) {
        nvkBasePoint2d e0, e1;
        inner->getNextEdge(ip, e0, e1);
        const double q = distanceBetweenPoinbtAndLine(middle, e0, e1, true);
        if (q <= s + kTolerance && q > 1.0 + kTolerance)
            return true;
    }
    return false;
}

// Whether the inner edge's line crosses the segment at X outside the stretches between
// wormholes and near enough to the edge itself (the steeper the crossing, the nearer).
bool crossesNearEdge(const WormholeSearch& w, SegmentCrossing& c, const Angle& segmentAngle)
{
    CDebugging* dbg = loopdebug::beginPicture({3, 11});
    if (dbg) {
        w.outer->drawRootWithChildren(0xff777777);
        dbg->drawPoint(c.S0, 0xffaaaa44);
        dbg->drawPoint(c.S1, 0xffaa8844);
        dbg->drawEdge(c.S0, c.S1, 0xffaa4444);
        dbg->drawPoint(c.E0, 0xffffff00);
        dbg->drawPoint(c.E1, 0xffffa100);
        dbg->drawEdge(c.E0, c.E1, 0xffff0000);
    }
    if (!getIntersection(c.X, c.S0, c.S1, c.E0, c.E1, true, false)) {
        loopdebug::endPicture(dbg, 11, L"No Intersection found");
        return false;
    }
    loopdebug::drawPoint(dbg, c.X, 0xff7b00ff);
    if (w.outer->isBetweenWormholes(c.X) || !isOnWalkedStretch(w.outer, w.forward, c.X)) {
        loopdebug::endPicture(dbg, 11, L"Intersection between wormhole");
        return false;
    }
    Angle edgeAngle;
    getAngleToXAxis(edgeAngle, c.E0, c.E1);
    const double sinAlpha = std::sin(segmentAngle.getDifference(edgeAngle).toRadians());
    const double reach = sinAlpha <= 0.2 ? 0.0 : std::fabs((w.s + 0.5) / sinAlpha);
    if (distanceBetweenPoinbtAndLine(c.X, c.E0, c.E1, true) > reach + kTolerance) {
        loopdebug::endPicture(dbg, 11, L"Intersection too far away from line");
        return false;
    }
    loopdebug::endPicture(dbg, 11, L"Intersection found");
    return true;
}

void drawParallelLine(const CPolygon* outer, const nvkBasePoint2d& l0, const nvkBasePoint2d& l1)
{
    CDebugging* pd = loopdebug::beginPicture({3, 11});
    if (!pd)
        return;
    outer->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
    pd->drawPoint(l0, 0xffaaaa44);
    pd->drawPoint(l1, 0xffaa8844);
    pd->drawEdge(l0, l1, 0xffaa4444);
    loopdebug::endPicture(pd, 11, L"Parallel line");
}

void drawCandidateLine(const CPolygon* outer, const SegmentCrossing& c, const nvkBasePoint2d& l0,
                       const nvkBasePoint2d& l1, bool crosses, const nvkBasePoint2d& X2)
{
    CDebugging* ed = loopdebug::beginPicture({2, 11});
    if (!ed)
        return;
    outer->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
    ed->drawPoint(c.S0, 0xffaaaa44);
    ed->drawPoint(c.S1, 0xffaa8844);
    ed->drawEdge(c.S0, c.S1, 0xffaa4444);
    ed->drawPoint(l0, 0xffffff00);
    ed->drawPoint(l1, 0xffffa100);
    ed->drawEdge(l0, l1, 0xffff0000);
    if (crosses)
        ed->drawPoint(X2, 0xff7b00ff);
    loopdebug::endPicture(ed, 11,
                          !crosses                         ? L"No Intersection found"
                          : outer->isBetweenWormholes(X2) ? L"Intersection between wormhole"
                                                          : L"Intersection found");
}

Candidate candidateAt(const SegmentCrossing& c, const nvkBasePoint2d& b, double distance,
                      const nvkBasePoint2d& secondLineStart)
{
    Candidate candidate;
    candidate.valid = true;
    candidate.a = c.X;
    candidate.b = b;
    candidate.distance = distance;
    candidate.segment = c.segmentPos;
    candidate.firstLineStart = c.E0;
    candidate.secondLineStart = secondLineStart;
    return candidate;
}

// The inner ring has no parallel ring beside the edge: the candidate lines are the edge moved
// inward by one spacing, then every inner edge; each crossing the segment at X2 at least 0.9
// spacings from X, with the walk reaching X before X2, pairs with X. The nearest pair wins, the
// parallel line's pair (nearest the entry) when it lies a spacing away from that. True when
// the best pair changed.
bool pairWithInnerLines(WormholeSearch& w, const SegmentCrossing& c)
{
    CPolygon* outer = w.outer;
    CPolygon* inner = w.inner;
    bool changed = false;
    const nvkBasePoint2d shift = inner->getEdgeNormal(c.edgePos, w.s);
    const bool hasParallelLine = !(shift.x == 0.0 && shift.y == 0.0);
    std::intptr_t lineIndex = hasParallelLine ? -1 : 0;
    POSITION lineCursor = inner->GetHeadPosition();
    for (;; ++lineIndex) {
        nvkBasePoint2d l0, l1;
        const bool isParallelLine = lineIndex == -1;
        if (isParallelLine) {
            l0 = c.E0 + shift;
            l1 = c.E1 + shift;
            drawParallelLine(outer, l0, l1);
        } else {
            if (!lineCursor)
                break;
            inner->getNextEdge(lineCursor, l0, l1);
        }
        nvkBasePoint2d X2;
        const bool crosses = getIntersection(X2, c.S0, c.S1, l0, l1, true, false);
        if (!isParallelLine)
            drawCandidateLine(outer, c, l0, l1, crosses, X2);
        if (!crosses || isEqual(X2, c.X))
            continue;
        const double Y = distanceBetweenTwoPoints(X2, c.X);
        if (Y < 0.9 * w.s)
            continue;
        const double aM = outer->getDistanceAlongBoundary(X2, c.X, w.forward);
        const double aN = outer->getDistanceAlongBoundary(c.X, X2, w.forward);
        if (!(aM > aN + kTolerance) || !isOnWalkedStretch(outer, w.forward, X2))
            continue;
        if (isParallelLine) {
            const double aO = outer->getDistanceAlongBoundary(w.entry, X2, w.forward);
            if (aO < w.parallelDistance) {
                w.parallelDistance = aO;
                w.parallel = candidateAt(c, X2, Y, l0);
                if (CDebugging* xd = loopdebug::beginPicture({2, 11})) {
                    outer->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
                    xd->drawPoint(w.entry, 0xffaaaa44);
                    xd->drawPoint(X2, 0xffaa8844);
                    xd->drawEdge(c.X, X2, 0xffaa4444);
                    loopdebug::endPicture(xd, 11, L"XXXXXXXXX");
                }
            }
        } else if (Y < w.best.distance) {
            w.best = candidateAt(c, X2, Y, l0);
            changed = true;
        }
    }
    if (w.parallel.valid && (!w.best.valid || distanceBetweenTwoPoints(w.parallel.b, w.best.b) >= w.s - kTolerance)) {
        w.best = w.parallel;
        changed = true;
    }
    return changed;
}

// The inner edge has parallel edges on other rings: the first whose line crosses the segment
// ahead of X, an inner spacing clear of the segment's ends, pairs with X. True when the best
// pair changed.
bool pairWithParallelRings(WormholeSearch& w, const SegmentCrossing& c, const CArray<CPolygon*, CPolygon*>& rings,
                           const CArray<POSITION, POSITION>& positions)
{
    const nvkBasePoint2d d = (c.S1 - c.S0).getNormal();
    bool changed = false;
    bool found = false;
    for (std::intptr_t k = 0; k < rings.GetSize() && !found; ++k) {
        nvkBasePoint2d p0, p1, X3;
        rings[k]->getEdge(positions[k], p0, p1);
        if (!getIntersection(X3, c.S0, c.S1, p0, p1, true, false))
            continue;
        const nvkBasePoint2d ahead = (X3 - c.X).getNormal();
        if (std::fabs(ahead.x - d.x) > 1e-10 || std::fabs(ahead.y - d.y) > 1e-10)
            continue;
        if (distanceBetweenTwoPoints(X3, c.S0) < w.innerSpacing - kTolerance ||
            distanceBetweenTwoPoints(X3, c.S1) < w.innerSpacing - kTolerance ||
            !isOnWalkedStretch(w.outer, w.forward, X3))
            continue;
        found = true;
        if (CDebugging* fd = loopdebug::pictureFor({3, 11})) {
            fd->drawPoint(X3, 0xffffffff);
            fd->refresh(0);
        }
        const double distance = distanceBetweenTwoPoints(c.X, c.S0);
        if (distance < w.best.distance) {
            w.best = candidateAt(c, X3, distance, p0);
            changed = true;
        }
    }
    if (CDebugging* fd = loopdebug::pictureFor({3, 11}))
        fd->showStep(11, CString(found ? L"2nd Intersection found" : L"NO 2nd Intersection found"));
    return changed;
}

// Every inner edge whose line crosses the segment near the edge gives a crossing X to pair.
void searchSegment(WormholeSearch& w, POSITION segmentPos, const nvkBasePoint2d& S0, const nvkBasePoint2d& S1)
{
    Angle segmentAngle;
    getAngleToXAxis(segmentAngle, S0, S1);
    SegmentCrossing c;
    c.segmentPos = segmentPos;
    c.S0 = S0;
    c.S1 = S1;
    for (POSITION ip = w.inner->GetHeadPosition(); ip;) {
        c.edgePos = ip;
        w.inner->getNextEdge(ip, c.E0, c.E1);
        if (!crossesNearEdge(w, c, segmentAngle))
            continue;
        CArray<CPolygon*, CPolygon*> parallelRings;
        CArray<POSITION, POSITION> parallelPositions;
        w.inner->getParallelEdges(c.edgePos, parallelRings, parallelPositions);
        const bool changed = parallelRings.GetSize() == 1
                                 ? pairWithInnerLines(w, c)
                                 : pairWithParallelRings(w, c, parallelRings, parallelPositions);
        if (changed)
            w.best.aIsFar = distanceBetweenTwoPoints(w.best.a, S0) > distanceBetweenTwoPoints(w.best.b, S0);
    }
}

// Walks the outer ring once from its entry point until a segment gives a pair.
void searchOuterRing(WormholeSearch& w)
{
    CPolygon* outer = w.outer;
    const std::intptr_t n = outer->GetCount();
    POSITION cursor = outer->GetHeadPosition();
    nvkBasePoint2d previous = outer->GetAt(cursor);
    POSITION previousPos = cursor;
    bool entryMet = false;
    for (std::intptr_t step = 0; step < 2 * n + 2 && !w.best.valid; ++step) {
        POSITION segmentPos = previousPos;
        if (w.forward)
            outer->stepForward(cursor);
        else
            outer->stepBackward(cursor);
        nvkBasePoint2d S0 = previous;
        const nvkBasePoint2d S1 = outer->GetAt(cursor);
        previous = S1;
        previousPos = cursor;
        if (!entryMet) {
            if (!segmentHoldsEntry(w.entry, S0, S1))
                continue;
            entryMet = true;
            S0 = w.entry;
        } else if (segmentHoldsEntry(w.entry, S0, S1)) {
            break;
        }
        if (isEqual(S0, S1))
            continue;
        if (!hasInnerRingNear(w.inner, S0, S1, w.s))
            continue;
        searchSegment(w, segmentPos, S0, S1);
    }
}

// The nearest crossing of the line from `from` through `through` with a child ring.
struct ChildCrossing {
    CPolygon* ring = nullptr;
    POSITION edge = nullptr;
    nvkBasePoint2d point;
    double distance = DBL_MAX;

    void consider(CPolygon* child, POSITION here, const nvkBasePoint2d& from, const nvkBasePoint2d& through,
                  const nvkBasePoint2d& c0, const nvkBasePoint2d& c1)
    {
        nvkBasePoint2d x;
        if (!getIntersection(x, from, through, c0, c1, false, true))
            return;
        const double dist = distanceBetweenTwoPoints(x, from);
        if (dist < distance) {
            distance = dist;
            point = x;
            ring = child;
            edge = here;
        }
    }
};

// A and B connect straight to the nearest crossing with a child ring, U and R.
void nearestChildCrossings(const CPolygon* outer, const Candidate& best, ChildCrossing& u, ChildCrossing& r)
{
    for (std::intptr_t i = 0; i < outer->children.GetSize(); ++i) {
        CPolygon* child = outer->children[i];
        if (!child)
            continue;
        POSITION cp = child->GetHeadPosition();
        while (cp) {
            POSITION here = cp;
            nvkBasePoint2d c0, c1;
            child->getNextEdge(cp, c0, c1);
            u.consider(child, here, best.a, best.firstLineStart, c0, c1);
            r.consider(child, here, best.b, best.secondLineStart, c0, c1);
        }
    }
}

} // namespace

bool addWormholes(CPolygon* outer, bool forward, CPolygon* inner)
{
    outer->calculateNormals();
    if (isUnset(outer->entryPoint) && outer->pStartLocation)
        outer->entryPoint = outer->pStartLocation->point;
    if (isUnset(outer->entryPoint) || !inner || !isDescendant(outer, inner))
        return false;
    if (outer->GetCount() < 2)
        return false;

    WormholeSearch w;
    w.outer = outer;
    w.inner = inner;
    w.forward = forward;
    w.s = outer->spacing;
    w.innerSpacing = inner->spacing;
    w.entry = outer->entryPoint;
    searchOuterRing(w);
    if (!w.best.valid)
        return addWormholesAcrossTheGap(outer, forward, inner);

    ChildCrossing u, r;
    nearestChildCrossings(outer, w.best, u, r);
    if (!u.ring || !r.ring)
        return false;
    // Two wormholes that cross each other would make the pipe cross itself; near the middle
    // of a curved room the lines through A and B can meet before the inner ring.
    const Candidate& best = w.best;
    nvkBasePoint2d crossing;
    if (getIntersection(crossing, best.a, u.point, best.b, r.point, true, true))
        return addWormholesAcrossTheGap(outer, forward, inner);
    placeWormholes(outer, best.segment, best.a, best.segment, best.b, u.ring, u.edge, u.point, r.ring, r.edge, r.point,
                   best.aIsFar);
    return true;
}

bool traverseToNextWormhole(CPolyTraversion* path, CPolygon* ring, const nvkBasePoint2d& start, bool forward,
                            CWormholeLocation*& next)
{
    next = nullptr;
    const std::intptr_t n = ring->GetCount();
    if (n < 2) {
        path->points.RemoveAll();
        return false;
    }
    POSITION cursor = ring->GetHeadPosition();
    nvkBasePoint2d previous = ring->GetAt(cursor);
    bool found = false;
    for (std::intptr_t step = 0; step < 2 * n + 3; ++step) {
        if (forward)
            ring->stepForward(cursor);
        else
            ring->stepBackward(cursor);
        nvkBasePoint2d s = previous;
        const nvkBasePoint2d e = ring->GetAt(cursor);
        previous = e;
        if (!found) {
            if (!isPointOnSegment(start, s, e))
                continue;
            found = true;
            path->addPointIfNew(start);
            s = start;
        }
        CWormhole* nearest = nullptr;
        CWormholeLocation* nearestLocation = nullptr;
        double nearestDistance = DBL_MAX;
        for (std::intptr_t i = 0; i < ring->wormholes.GetSize(); ++i) {
            CWormhole* w = ring->wormholes[i];
            if (!w || w->used)
                continue;
            CWormholeLocation* location = w->getLocationOn(ring);
            if (!location || !isPointOnSegment(location->point, s, e))
                continue;
            const double distance = distanceBetweenTwoPoints(location->point, s);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = w;
                nearestLocation = location;
            }
        }
        if (nearest) {
            path->addPointIfNew(nearestLocation->point);
            nearest->used = true;
            next = nearest->getOtherLocation(ring);
            return true;
        }
        path->addPointIfNew(e);
    }
    path->points.RemoveAll();
    return false;
}

void drawTraversion(const CPolyTraversion& traversion, unsigned int firstColour, unsigned int lastColour,
                    unsigned int lineColour)
{
    CDebugging* d = loopdebug::getInterface();
    if (!d || traversion.points.IsEmpty())
        return;
    d->drawPoint(traversion.points.GetHead(), firstColour);
    d->drawPoint(traversion.points.GetTail(), lastColour);
    POSITION pos = traversion.points.GetHeadPosition();
    nvkBasePoint2d previous = traversion.points.GetNext(pos);
    while (pos) {
        const nvkBasePoint2d& p = traversion.points.GetNext(pos);
        d->drawEdge(previous, p, lineColour);
        previous = p;
    }
}
