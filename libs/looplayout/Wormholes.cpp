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
            if (!isPointOnSegment(entry, s0, s1) || isEqual(entry, s1))
                continue;
            entryMet = true;
            s0 = entry;
        } else if (isPointOnSegment(entry, s0, s1) && !isEqual(entry, s1)) {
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
    if (!(s > 0.0) || inner->GetCount() < 3)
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
        if (outer->isBetweenWormholes(a) || outer->isBetweenWormholes(b))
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

} // namespace

bool addWormholes(CPolygon* outer, bool forward, CPolygon* inner)
{
    outer->calculateNormals();
    if (isUnset(outer->entryPoint) && outer->pStartLocation)
        outer->entryPoint = outer->pStartLocation->point;
    if (isUnset(outer->entryPoint) || !inner || !isDescendant(outer, inner))
        return false;

    const double s = outer->spacing;
    const double innerSpacing = inner->spacing;
    const nvkBasePoint2d entry = outer->entryPoint;
    const std::intptr_t n = outer->GetCount();
    if (n < 2)
        return false;

    POSITION cursor = outer->GetHeadPosition();
    nvkBasePoint2d previous = outer->GetAt(cursor);
    POSITION previousPos = cursor;
    bool entryMet = false;
    Candidate best;
    Candidate parallel;
    double parallelDistance = DBL_MAX;

    for (std::intptr_t step = 0; step < 2 * n + 2 && !best.valid; ++step) {
        POSITION segmentPos = previousPos;
        if (forward)
            outer->stepForward(cursor);
        else
            outer->stepBackward(cursor);
        nvkBasePoint2d S0 = previous;
        const nvkBasePoint2d S1 = outer->GetAt(cursor);
        previous = S1;
        previousPos = cursor;
        if (!entryMet) {
            if (!isPointOnSegment(entry, S0, S1) || isEqual(entry, S1))
                continue;
            entryMet = true;
            S0 = entry;
        } else if (isPointOnSegment(entry, S0, S1) && !isEqual(entry, S1)) {
            break;
        }
        if (isEqual(S0, S1))
            continue;
        const nvkBasePoint2d d = (S1 - S0).getNormal();

        // Only a segment that has the inner ring within one spacing takes a wormhole.
        const nvkBasePoint2d middle = (S0 + S1) * 0.5;
        bool near = false;
        for (POSITION ip = inner->GetHeadPosition(); ip && !near;) {
            nvkBasePoint2d e0, e1;
            inner->getNextEdge(ip, e0, e1);
            const double q = distanceBetweenPoinbtAndLine(middle, e0, e1, true);
            near = q <= s + kTolerance && q > 1.0 + kTolerance;
        }
        if (!near)
            continue;

        Angle segmentAngle;
        getAngleToXAxis(segmentAngle, S0, S1);
        for (POSITION ip = inner->GetHeadPosition(); ip;) {
            POSITION edgePos = ip;
            nvkBasePoint2d E0, E1, X;
            inner->getNextEdge(ip, E0, E1);
            CDebugging* dbg = loopdebug::beginPicture({3, 11});
            if (dbg) {
                outer->drawRootWithChildren(0xff777777);
                dbg->drawPoint(S0, 0xffaaaa44);
                dbg->drawPoint(S1, 0xffaa8844);
                dbg->drawEdge(S0, S1, 0xffaa4444);
                dbg->drawPoint(E0, 0xffffff00);
                dbg->drawPoint(E1, 0xffffa100);
                dbg->drawEdge(E0, E1, 0xffff0000);
            }
            if (!getIntersection(X, S0, S1, E0, E1, true, false)) {
                loopdebug::endPicture(dbg, 11, L"No Intersection found");
                continue;
            }
            loopdebug::drawPoint(dbg, X, 0xff7b00ff);
            if (outer->isBetweenWormholes(X)) {
                loopdebug::endPicture(dbg, 11, L"Intersection between wormhole");
                continue;
            }
            Angle edgeAngle;
            getAngleToXAxis(edgeAngle, E0, E1);
            const double sinAlpha = std::sin(segmentAngle.getDifference(edgeAngle).toRadians());
            const double reach = sinAlpha <= 0.2 ? 0.0 : std::fabs((s + 0.5) / sinAlpha);
            if (distanceBetweenPoinbtAndLine(X, E0, E1, true) > reach + kTolerance) {
                loopdebug::endPicture(dbg, 11, L"Intersection too far away from line");
                continue;
            }
            loopdebug::endPicture(dbg, 11, L"Intersection found");

            CArray<CPolygon*, CPolygon*> parallelRings;
            CArray<POSITION, POSITION> parallelPositions;
            inner->getParallelEdges(edgePos, parallelRings, parallelPositions);
            bool changed = false;
            if (parallelRings.GetSize() == 1) {
                // Candidate lines: E moved inward by one spacing, then every inner edge.
                const nvkBasePoint2d shift = inner->getEdgeNormal(edgePos, s);
                const bool hasParallelLine = !(shift.x == 0.0 && shift.y == 0.0);
                std::intptr_t lineIndex = hasParallelLine ? -1 : 0;
                POSITION lineCursor = inner->GetHeadPosition();
                for (;; ++lineIndex) {
                    nvkBasePoint2d l0, l1;
                    const bool isParallelLine = lineIndex == -1;
                    if (isParallelLine) {
                        l0 = E0 + shift;
                        l1 = E1 + shift;
                        if (CDebugging* pd = loopdebug::beginPicture({3, 11})) {
                            outer->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
                            pd->drawPoint(l0, 0xffaaaa44);
                            pd->drawPoint(l1, 0xffaa8844);
                            pd->drawEdge(l0, l1, 0xffaa4444);
                            loopdebug::endPicture(pd, 11, L"Parallel line");
                        }
                    } else {
                        if (!lineCursor)
                            break;
                        inner->getNextEdge(lineCursor, l0, l1);
                    }
                    nvkBasePoint2d X2;
                    const bool crosses = getIntersection(X2, S0, S1, l0, l1, true, false);
                    if (!isParallelLine) {
                        if (CDebugging* ed = loopdebug::beginPicture({2, 11})) {
                            outer->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
                            ed->drawPoint(S0, 0xffaaaa44);
                            ed->drawPoint(S1, 0xffaa8844);
                            ed->drawEdge(S0, S1, 0xffaa4444);
                            ed->drawPoint(l0, 0xffffff00);
                            ed->drawPoint(l1, 0xffffa100);
                            ed->drawEdge(l0, l1, 0xffff0000);
                            if (crosses)
                                ed->drawPoint(X2, 0xff7b00ff);
                            loopdebug::endPicture(ed, 11,
                                                  !crosses ? L"No Intersection found"
                                                  : outer->isBetweenWormholes(X2) ? L"Intersection between wormhole"
                                                                                  : L"Intersection found");
                        }
                    }
                    if (!crosses || isEqual(X2, X))
                        continue;
                    const double Y = distanceBetweenTwoPoints(X2, X);
                    if (Y < 0.9 * s)
                        continue;
                    const double aM = outer->getDistanceAlongBoundary(X2, X, forward);
                    const double aN = outer->getDistanceAlongBoundary(X, X2, forward);
                    if (!(aM > aN + kTolerance))
                        continue;
                    if (isParallelLine) {
                        const double aO = outer->getDistanceAlongBoundary(entry, X2, forward);
                        if (aO < parallelDistance) {
                            parallelDistance = aO;
                            parallel.valid = true;
                            parallel.a = X;
                            parallel.b = X2;
                            parallel.distance = Y;
                            parallel.segment = segmentPos;
                            parallel.firstLineStart = E0;
                            parallel.secondLineStart = l0;
                            if (CDebugging* xd = loopdebug::beginPicture({2, 11})) {
                                outer->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
                                xd->drawPoint(entry, 0xffaaaa44);
                                xd->drawPoint(X2, 0xffaa8844);
                                xd->drawEdge(X, X2, 0xffaa4444);
                                loopdebug::endPicture(xd, 11, L"XXXXXXXXX");
                            }
                        }
                    } else if (Y < best.distance) {
                        best.valid = true;
                        best.a = X;
                        best.b = X2;
                        best.distance = Y;
                        best.segment = segmentPos;
                        best.firstLineStart = E0;
                        best.secondLineStart = l0;
                        changed = true;
                    }
                }
                if (parallel.valid && (!best.valid || distanceBetweenTwoPoints(parallel.b, best.b) >= s - kTolerance)) {
                    best = parallel;
                    changed = true;
                }
            } else {
                bool found = false;
                for (std::intptr_t k = 0; k < parallelRings.GetSize() && !found; ++k) {
                    nvkBasePoint2d p0, p1, X3;
                    parallelRings[k]->getEdge(parallelPositions[k], p0, p1);
                    if (!getIntersection(X3, S0, S1, p0, p1, true, false))
                        continue;
                    const nvkBasePoint2d ahead = (X3 - X).getNormal();
                    if (std::fabs(ahead.x - d.x) > 1e-10 || std::fabs(ahead.y - d.y) > 1e-10)
                        continue;
                    if (distanceBetweenTwoPoints(X3, S0) < innerSpacing - kTolerance ||
                        distanceBetweenTwoPoints(X3, S1) < innerSpacing - kTolerance)
                        continue;
                    found = true;
                    if (CDebugging* fd = loopdebug::pictureFor({3, 11})) {
                        fd->drawPoint(X3, 0xffffffff);
                        fd->refresh(0);
                    }
                    const double distance = distanceBetweenTwoPoints(X, S0);
                    if (distance < best.distance) {
                        best.valid = true;
                        best.a = X;
                        best.b = X3;
                        best.distance = distance;
                        best.segment = segmentPos;
                        best.firstLineStart = E0;
                        best.secondLineStart = p0;
                        changed = true;
                    }
                }
                if (CDebugging* fd = loopdebug::pictureFor({3, 11}))
                    fd->showStep(11, CString(found ? L"2nd Intersection found" : L"NO 2nd Intersection found"));
            }
            if (changed)
                best.aIsFar = distanceBetweenTwoPoints(best.a, S0) > distanceBetweenTwoPoints(best.b, S0);
        }
    }
    if (!best.valid)
        return addWormholesAcrossTheGap(outer, forward, inner);

    // Connect A and B straight to the nearest crossing with a child ring.
    CPolygon* ringU = nullptr;
    CPolygon* ringR = nullptr;
    POSITION edgeU = nullptr, edgeR = nullptr;
    nvkBasePoint2d U, R;
    double bestU = DBL_MAX, bestR = DBL_MAX;
    for (std::intptr_t i = 0; i < outer->children.GetSize(); ++i) {
        CPolygon* child = outer->children[i];
        if (!child)
            continue;
        POSITION cp = child->GetHeadPosition();
        while (cp) {
            POSITION here = cp;
            nvkBasePoint2d c0, c1, x;
            child->getNextEdge(cp, c0, c1);
            if (getIntersection(x, best.a, best.firstLineStart, c0, c1, false, true)) {
                const double dist = distanceBetweenTwoPoints(x, best.a);
                if (dist < bestU) {
                    bestU = dist;
                    U = x;
                    ringU = child;
                    edgeU = here;
                }
            }
            if (getIntersection(x, best.b, best.secondLineStart, c0, c1, false, true)) {
                const double dist = distanceBetweenTwoPoints(x, best.b);
                if (dist < bestR) {
                    bestR = dist;
                    R = x;
                    ringR = child;
                    edgeR = here;
                }
            }
        }
    }
    if (!ringU || !ringR)
        return false;
    // Two wormholes that cross each other would make the pipe cross itself; near the middle
    // of a curved room the lines through A and B can meet before the inner ring.
    nvkBasePoint2d crossing;
    if (getIntersection(crossing, best.a, U, best.b, R, true, true))
        return addWormholesAcrossTheGap(outer, forward, inner);
    placeWormholes(outer, best.segment, best.a, best.segment, best.b, ringU, edgeU, U, ringR, edgeR, R, best.aIsFar);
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
