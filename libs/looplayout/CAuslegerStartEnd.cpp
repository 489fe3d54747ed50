// Start and end points of the loop and the outer ring it starts on.
#include "CAusleger.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"
#include "PolygonDivision.h"
#include "Wormholes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

CWormholeLocation* createLocation(CPolygon* ring, const nvkBasePoint2d& point)
{
    auto* location = new CWormholeLocation;
    registerWormholeLocation(location);
    location->pPolygon = ring;
    location->point = point;
    location->locateEdge();
    return location;
}

double polylineLength(const PointArray& path)
{
    double sum = 0.0;
    for (std::intptr_t i = 1; i < path.GetSize(); ++i)
        sum += distanceBetweenTwoPoints(path[i - 1], path[i]);
    return sum;
}

void drawLead(CDebugging* d, const PointArray& lead, unsigned int colour)
{
    for (std::intptr_t i = 1; i < lead.GetSize(); ++i)
        d->drawLine(lead[i - 1], lead[i], colour);
}

// The point a given distance along the ring from a point on it, walking in vertex order or
// against it; false when the point is not on the ring.
bool pointAlongRing(const CPolygon& ring, const nvkBasePoint2d& from, double distance, bool forward,
                    nvkBasePoint2d& out)
{
    std::vector<nvkBasePoint2d> v;
    for (POSITION pos = ring.GetHeadPosition(); pos;)
        v.push_back(ring.GetNext(pos));
    const std::size_t n = v.size();
    if (n < 3)
        return false;
    std::size_t edge = n;
    for (std::size_t i = 0; i < n && edge == n; ++i) {
        if (isPointOnSegment(from, v[i], v[(i + 1) % n]))
            edge = i;
    }
    if (edge == n)
        return false;
    nvkBasePoint2d current = from;
    double left = distance;
    std::size_t next = forward ? (edge + 1) % n : edge;
    for (std::size_t step = 0; step <= n; ++step) {
        const double piece = distanceBetweenTwoPoints(current, v[next]);
        if (piece >= left) {
            out = current + (v[next] - current) * (piece > 0.0 ? left / piece : 0.0);
            return true;
        }
        left -= piece;
        current = v[next];
        next = forward ? (next + 1) % n : (next + n - 1) % n;
    }
    return false;
}

// Whether the straight line from p to q meets the polygon only at p or q.
bool clearBetween(const nvkBasePoint2d& p, const nvkBasePoint2d& q, const CPolygon& polygon)
{
    PointPtrArray crossings;
    getAllIntersections(crossings, p, q, polygon, true);
    for (std::intptr_t i = 0; i < crossings.GetSize(); ++i) {
        if (!isEqual(*crossings[i], p) && !isEqual(*crossings[i], q))
            return false;
    }
    return true;
}

// Both leads reach the first ring closer together than a spacing (a start in a sharp tip of the
// room, with the end a little way along the wall: both meet the ring at its tip). The end is
// moved one spacing along the ring from a, to the side nearer the end point, and reached from
// the end point straight, when that line stays clear of the walls, of the ring and of the other
// lead.
bool separateEnds(const CPolygon& ring, const CPolygon& outline, const nvkBasePoint2d& endPoint, double spacing,
                  const nvkBasePoint2d& a, const PointArray& startLead, nvkBasePoint2d& b, PointArray& endLead)
{
    // The other lead, up to a: the new lead must not cross it.
    PointArray other;
    other.Copy(startLead);
    other.Add(a);
    auto crossesOther = [&](const nvkBasePoint2d& candidate) {
        for (std::intptr_t i = 1; i < other.GetSize(); ++i) {
            nvkBasePoint2d x;
            if (getIntersection(x, endPoint, candidate, other[i - 1], other[i], true, true))
                return true;
        }
        return false;
    };
    nvkBasePoint2d ahead, behind;
    const bool haveAhead = pointAlongRing(ring, a, spacing, true, ahead);
    const bool haveBehind = pointAlongRing(ring, a, spacing, false, behind);
    std::vector<nvkBasePoint2d> candidates;
    if (haveAhead)
        candidates.push_back(ahead);
    if (haveBehind)
        candidates.push_back(behind);
    std::sort(candidates.begin(), candidates.end(), [&](const nvkBasePoint2d& x, const nvkBasePoint2d& y) {
        return distanceBetweenTwoPoints(x, endPoint) < distanceBetweenTwoPoints(y, endPoint);
    });
    for (const nvkBasePoint2d& candidate : candidates) {
        if (distanceBetweenTwoPoints(candidate, a) < 0.6 * spacing || !clearBetween(endPoint, candidate, outline) ||
            !clearBetween(endPoint, candidate, ring) || crossesOther(candidate))
            continue;
        b = candidate;
        endLead.RemoveAll();
        endLead.Add(endPoint);
        return true;
    }
    return false;
}

} // namespace

bool CAusleger::getStartEndAndAdjustPoly(CPolygon* outline, CPolygon*& outerRing, nvkBasePoint2d& a,
                                         nvkBasePoint2d& b, bool& forward, PointArray& startLead,
                                         PointArray& endLead)
{
    if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
        outline->drawRootWithChildren(0xff3a3a3a);
        loopdebug::endPicture(d, 2, L"GET START-/END AND ADJUST POLY");
    }
    PolygonList parts(10);
    dividePolygon(outline, parts, true, spacing);
    if (parts.GetCount() > 16)
        return false;

    CPolygon* part = nullptr;
    double bestSum = DBL_MAX;
    for (POSITION pos = parts.GetHeadPosition(); pos;) {
        CPolygon* candidate = parts.GetNext(pos);
        if (!candidate)
            continue;
        POSITION edge = nullptr;
        nvkBasePoint2d closest;
        const double sum = getClosestPointOnPolygon(startPoint, *candidate, edge, closest, nullptr) +
                           getClosestPointOnPolygon(endPoint, *candidate, edge, closest, nullptr);
        if (!part || sum < bestSum) {
            part = candidate;
            bestSum = sum;
        }
    }
    if (!part)
        return false;

    CPolygon* firstRing = part->createOffsetPolygon(edgeDistance, false);
    if (!firstRing)
        return false;
    firstRing->setParent(outline);
    firstRing->spacing = spacing;

    CPolygon* ring = firstRing;
    forward = true;
    if (!getStartAndEndPoints(firstRing, a, b, firstRing->entryPoint, forward)) {
        CWormholeLocation* startLocation = nullptr;
        CWormholeLocation* endLocation = nullptr;
        if (!connectPointToPolyOnArbitraryLine(startPoint, outline, firstRing, startLead, startLocation))
            return false;
        a = startLocation->point;
        if (!connectPointToPolyOnArbitraryLine(endPoint, outline, firstRing, endLead, endLocation))
            return false;
        b = endLocation->point;
        // Ends closer than a spacing are moved apart along the ring: the end, or else the start.
        if (distanceBetweenTwoPoints(a, b) < spacing &&
            !separateEnds(*firstRing, *outline, endPoint, spacing, a, startLead, b, endLead) &&
            !separateEnds(*firstRing, *outline, startPoint, spacing, b, endLead, a, startLead))
            return false;

        double inOrder = firstRing->getDistanceAlongBoundary(a, b, true);
        double against = firstRing->getDistanceAlongBoundary(a, b, false);
        forward = inOrder > against;
        if (inOrder < 0.0)
            inOrder = DBL_MAX;
        if (against < 0.0)
            against = DBL_MAX;
        CPolygon* newRing = createPolygon();
        bool adjusted = false;
        if (std::min(inOrder, against) > 4.0 * spacing)
            adjusted = adjustPolyForOpposingStartAndEndPoints(part, firstRing, newRing, a, b, forward);
        if (!adjusted)
            firstRing->entryPoint = a;

        if (CDebugging* d = loopdebug::beginPicture({2})) {
            outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
            part->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
            firstRing->drawEdges(0xffaa4444, nvkBasePoint2d(0.0, 0.0));
            newRing->drawEdges(0xffff0000, nvkBasePoint2d(0.0, 0.0));
            newRing->drawNormals(0xff8cff00);
            loopdebug::endPicture(d, 2, L"Start end too far apart => new outer poly");
        }
        if (adjusted) {
            firstRing->detachFromParent();
            newRing->setParent(outline);
            ring = newRing;
        }
    }

    if (CDebugging* d = loopdebug::beginPicture({2}, false)) {
        drawLead(d, startLead, 0xffaa4444);
        drawLead(d, endLead, 0xff4444aa);
        d->drawPoint(a, 0xffff0000);
        d->drawPoint(b, 0xff007bff);
        loopdebug::endPicture(d, 2, L"Start- & End nodes");
    }
    outerRing = ring;
    ring->pStartLocation = createLocation(ring, a);
    ring->pEndLocation = createLocation(ring, b);
    auto* exit = new CWormhole;
    registerWormhole(exit);
    exit->pFirst = ring->pEndLocation;
    ring->wormholes.Add(exit);
    return true;
}

bool CAusleger::getStartAndEndPoints(CPolygon* ring, nvkBasePoint2d& a, nvkBasePoint2d& b, nvkBasePoint2d& entry,
                                     bool& forward)
{
    if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
        ring->drawRootWithChildren(0xff3a3a3a);
        d->drawPoint(startPoint, 0xffff0000);
        d->drawPoint(endPoint, 0xff007bff);
        loopdebug::endPicture(d, 2, L"GET START & END POINTS");
    }
    if (distanceBetweenTwoPoints(startPoint, endPoint) > 1.8 * spacing)
        return false;

    ring->calculateNormals();
    POSITION chosen = nullptr;
    double bestSum = DBL_MAX;
    for (POSITION pos = ring->GetHeadPosition(); pos;) {
        POSITION here = pos;
        nvkBasePoint2d s, e;
        ring->getNextEdge(pos, s, e);
        if (distanceBetweenTwoPoints(s, e) < spacing)
            continue;
        const double sum = distanceBetweenPoinbtAndLine(startPoint, s, e, true) +
                           distanceBetweenPoinbtAndLine(endPoint, s, e, true);
        if (CDebugging* d = loopdebug::beginPicture({3, 11})) {
            ring->drawRootWithChildren(0xff3a3a3a);
            ring->drawNormals(0xff8cff00);
            d->drawEdge(s, e, 0xffffa100);
            loopdebug::endPicture(d, 11, L"");
        }
        if (sum < bestSum) {
            bestSum = sum;
            chosen = here;
        }
    }
    if (!chosen)
        return false;

    nvkBasePoint2d s, e;
    ring->getEdge(chosen, s, e);
    const nvkBasePoint2d middle = (startPoint + endPoint) * 0.5;
    nvkBasePoint2d pOut, foot, footOut;
    getDistanceToSegment(middle, s, e, pOut, foot, footOut, false);
    const nvkBasePoint2d u = (s - e).getNormal();
    nvkBasePoint2d p1 = foot + u * (spacing / 2.0);
    nvkBasePoint2d p2 = foot - u * (spacing / 2.0);
    const nvkBasePoint2d lo(std::min(s.x, e.x), std::min(s.y, e.y));
    const nvkBasePoint2d hi(std::max(s.x, e.x), std::max(s.y, e.y));
    if (!isInBox(p1, lo, hi) || !isInBox(p2, lo, hi)) {
        // Slide the pair along the edge until the outlying one sits on the nearer vertex.
        const nvkBasePoint2d x = distanceBetweenPoinbtAndLine(p1, s, e, true) > distanceBetweenPoinbtAndLine(p2, s, e, true)
                                     ? p1
                                     : p2;
        const nvkBasePoint2d toS = s - x;
        const nvkBasePoint2d toE = e - x;
        const nvkBasePoint2d shift = toS.length() < toE.length() ? toS : toE;
        p1 = p1 + shift;
        p2 = p2 + shift;
    }
    if (distanceBetweenTwoPoints(p1, startPoint) + distanceBetweenTwoPoints(p2, endPoint) <
        distanceBetweenTwoPoints(p2, startPoint) + distanceBetweenTwoPoints(p1, endPoint)) {
        a = p1;
        b = p2;
    } else {
        a = p2;
        b = p1;
    }
    if (CDebugging* d = loopdebug::beginPicture({3, 11}, false)) {
        ring->drawRootWithChildren(0xff3a3a3a);
        ring->drawNormals(0xff8cff00);
        d->drawEdge(s, e, 0xffffa100);
        d->drawPoint(startPoint, 0xffaa4444);
        d->drawPoint(endPoint, 0xff4444aa);
        d->drawPoint(a, 0xffff0000);
        d->drawPoint(b, 0xff007bff);
        d->drawLine(b, b + ring->getEdgeNormal(chosen, spacing), 0xffffa100);
        loopdebug::endPicture(d, 11, L"found them");
    }

    // Edge numbers of A and B: the first and second edge each lies on.
    int aEdges[2] = {-1, -1};
    int bEdges[2] = {-1, -1};
    auto record = [](int (&edges)[2], int index) {
        if (edges[0] < 0)
            edges[0] = index;
        else if (edges[1] < 0)
            edges[1] = index;
    };
    int count = 0;
    for (POSITION pos = ring->GetHeadPosition(); pos; ++count) {
        nvkBasePoint2d es, ee;
        ring->getNextEdge(pos, es, ee);
        if (isPointOnSegment(a, es, ee))
            record(aEdges, count);
        if (isPointOnSegment(b, es, ee))
            record(bEdges, count);
    }
    int aEdge = aEdges[0];
    int bEdge = bEdges[0];
    if (aEdge == bEdge) {
        if (aEdges[1] >= 0)
            aEdge = aEdges[1];
        else if (bEdges[1] >= 0)
            bEdge = bEdges[1];
    }
    const int lastEdge = count - 1;
    if (aEdge == bEdge) {
        POSITION edgePos = ring->GetHeadPosition();
        for (int i = 0; i < aEdge && edgePos; ++i)
            ring->GetNext(edgePos);
        const nvkBasePoint2d first = edgePos ? ring->GetAt(edgePos) : s;
        forward = distanceBetweenTwoPoints(b, first) < distanceBetweenTwoPoints(a, first);
    } else {
        forward = aEdge == bEdge + 1 || (aEdge == 0 && bEdge == lastEdge);
    }
    entry = distanceBetweenTwoPoints(p1, e) < distanceBetweenTwoPoints(p2, e) ? p1 : p2;
    return true;
}

bool CAusleger::connectPointToPolyOnArbitraryLine(const nvkBasePoint2d& point, CPolygon* outline,
                                                  CPolygon* firstRing, PointArray& lead,
                                                  CWormholeLocation*& location)
{
    location = new CWormholeLocation;
    registerWormholeLocation(location);
    struct FinalPicture {
        CPolygon* outline;
        CPolygon* firstRing;
        PointArray& lead;
        CWormholeLocation* location;
        ~FinalPicture()
        {
            CDebugging* d = loopdebug::beginPicture({3, 11});
            if (!d)
                return;
            outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
            firstRing->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
            drawLead(d, lead, 0xff7b00ff);
            if (lead.GetSize() > 0)
                d->drawLine(lead[lead.GetSize() - 1], location->point, 0xffff0000);
            else
                d->drawPoint(location->point, 0xffff0000);
            loopdebug::endPicture(d, 11, L"finished connectPointToPolyOnArbitraryLine()");
        }
    } finalPicture{outline, firstRing, lead, location};

    lead.RemoveAll();
    // Two units inside the first ring, but never more than a quarter spacing: at spacings of a
    // unit or two, two units reach past the next ring.
    CPolygon* inner = outline->createOffsetPolygon(edgeDistance + std::min(2.0, spacing / 4.0), true);
    if (!inner)
        return false;
    nvkBasePoint2d ci, cr;
    if (!getConnectionPointOnPolygon(point, *outline, *inner, ci) || isUnset(ci))
        return false;
    if (!getConnectionPointOnPolygon(point, *outline, *firstRing, cr) || isUnset(cr))
        return false;
    if (CDebugging* d = loopdebug::beginPicture({3, 11})) {
        outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
        inner->drawEdges(0xffffa100, nvkBasePoint2d(0.0, 0.0));
        firstRing->drawEdges(0xffff0000, nvkBasePoint2d(0.0, 0.0));
        d->drawPoint(ci, 0xff00ffff);
        d->drawPoint(cr, 0xff00ffff);
        loopdebug::endPicture(d, 11, L"");
    }
    if (distanceBetweenTwoPoints(point, ci) > distanceBetweenTwoPoints(point, cr)) {
        lead.Add(point);
        location->point = cr;
        return true;
    }

    PointArray paths[2];
    const std::intptr_t n = inner->GetCount();
    for (int walk = 0; walk < 2; ++walk) {
        const bool walkForward = walk == 0;
        PointArray& path = paths[walk];
        path.Add(point);
        POSITION cursor = inner->GetHeadPosition();
        bool found = false;
        POSITION remembered = nullptr;
        for (std::intptr_t step = 0; step < 2 * n; ++step) {
            POSITION from = cursor;
            if (walkForward)
                inner->stepForward(cursor);
            else
                inner->stepBackward(cursor);
            nvkBasePoint2d c = inner->GetAt(from);
            const nvkBasePoint2d next = inner->GetAt(cursor);
            if (!found) {
                if (isEqual(next, ci) || !isPointOnSegment(ci, c, next))
                    continue;
                found = true;
                remembered = from;
                c = ci;
            } else if (from == remembered) {
                break;
            }
            PointPtrArray crossings;
            getAllIntersections(crossings, c, next, *firstRing, true);
            if (CDebugging* d = loopdebug::beginPicture({3, 11})) {
                outline->drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
                inner->drawEdges(0xffffa100, nvkBasePoint2d(0.0, 0.0));
                firstRing->drawEdges(0xffff0000, nvkBasePoint2d(0.0, 0.0));
                d->drawEdge(c, next, 0xff00ffff);
                loopdebug::endPicture(d, 11, L"");
            }
            const nvkBasePoint2d last = path[path.GetSize() - 1];
            if (crossings.GetSize() > 0) {
                const nvkBasePoint2d* nearest = crossings[0];
                for (std::intptr_t i = 1; i < crossings.GetSize(); ++i)
                    if (distanceBetweenTwoPoints(*crossings[i], last) < distanceBetweenTwoPoints(*nearest, last))
                        nearest = crossings[i];
                if (!isEqual(*nearest, last))
                    path.Add(*nearest);
                break;
            }
            if (!isEqual(next, last))
                path.Add(next);
        }
    }
    PointArray& shorter = polylineLength(paths[0]) < polylineLength(paths[1]) ? paths[0] : paths[1];
    lead.Copy(shorter);
    location->point = lead[lead.GetSize() - 1];
    lead.RemoveAt(lead.GetSize() - 1);
    return true;
}

namespace {

class AutoUpdateOnExit {
public:
    explicit AutoUpdateOnExit(CPolygon* polygon) : m_polygon(polygon) {}
    ~AutoUpdateOnExit() { m_polygon->enableAutoUpdate(); }
    AutoUpdateOnExit(const AutoUpdateOnExit&) = delete;
    AutoUpdateOnExit& operator=(const AutoUpdateOnExit&) = delete;

private:
    CPolygon* m_polygon;
};

// The walk around the first ring Q that builds the adjusted ring R: from the nominal start X the
// trace out to x on the outer track, from the nominal end Y the trace out to y, then R is the
// ring from Y back to X, the start's trace, the outer track from x to y and the end's trace
// backwards. States: 0 seek X, 1 find x, 2 seek Y (walking backward), 3 find y, 4 seek Y,
// 5 collect to X, 6 assemble.
struct AdjustWalk {
    CPolygon* part = nullptr;
    CPolygon* Q = nullptr;
    CPolygon* R = nullptr;
    CPolygon* outerTrack = nullptr;
    nvkBasePoint2d a, b, X, Y;
    double spacing = 0.0;
    double r2 = 0.0;
    nvkBasePoint2d x = unsetPoint();
    nvkBasePoint2d y = unsetPoint();
    CArrayUnique traceStart, traceEnd;
    int state = 0;
    nvkBasePoint2d anchor;

    void picture(const wchar_t* caption, const nvkBasePoint2d& handled) const
    {
        CDebugging* d = loopdebug::beginPicture({3});
        if (!d)
            return;
        part->drawRootWithChildren(0xff3a3a3a);
        Q->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
        outerTrack->drawEdges(0xffaa8844, nvkBasePoint2d(0.0, 0.0));
        d->drawPoint(a, 0xffaa4444);
        d->drawPoint(b, 0xff4444aa);
        for (POSITION pos = R->GetHeadPosition(); pos;)
            d->drawPoint(R->GetNext(pos), 0xffaa8844);
        d->drawPoint(handled, 0xffffa100);
        loopdebug::endPicture(d, 3, caption);
    }
};

// The ring edge the walk is on: from `from` to `cursor`, `edgePos` its start in ring order.
struct WalkEdge {
    POSITION from = nullptr;
    POSITION edgePos = nullptr;
    nvkBasePoint2d vertex, s, e;
};

// Case A, at a vertex of at most 135 degrees: straight on along the edge the walk arrived on to
// the outer track, when that lies more than r2 from the anchor.
bool traceStraightOn(AdjustWalk& w, const WalkEdge& edge, bool findX, nvkBasePoint2d& target, CArrayUnique& trace)
{
    const wchar_t* name = findX ? L"x" : L"y";
    POSITION arrivedFrom = edge.from;
    if (findX)
        w.Q->stepBackward(arrivedFrom);
    else
        w.Q->stepForward(arrivedFrom);
    const nvkBasePoint2d v = (edge.s - w.Q->GetAt(arrivedFrom)).getNormal();
    if (v.x == 0.0 && v.y == 0.0)
        return false;
    nvkBasePoint2d hit;
    POSITION hitEdge = nullptr;
    const bool hasHit =
        getNearestIntersection(hit, edge.s, edge.s + v * (2.0 * w.spacing), 0, true, *w.outerTrack, hitEdge);
    const double toAnchor = hasHit ? distanceBetweenTwoPoints(hit, w.anchor) : 0.0;
    const bool found = hasHit && toAnchor > w.r2 && std::fabs(toAnchor - w.r2) > 1e-10;
    CString caption;
    caption.Format(L"adding %s case A: %s", name, found ? L"success" : L"start/end too close");
    w.picture(caption, edge.s);
    if (found) {
        target = hit;
        trace.addUnique(hit);
    }
    return found;
}

enum class ProbeResult { Found, NotFound, TooClose };

// Case B: probes outward from points along the edge, one unit at a time (starting a spacing from
// the anchor), until the outer track is hit at least r2 from the anchor. TooClose when the end's
// probe comes within a spacing of x.
ProbeResult probeAlongEdge(AdjustWalk& w, const WalkEdge& edge, double angle, bool findX, nvkBasePoint2d& target,
                           CArrayUnique& trace)
{
    const wchar_t* name = findX ? L"x" : L"y";
    const double spacing = w.spacing;
    const nvkBasePoint2d probe = w.Q->getEdgeNormal(edge.edgePos, 1.0) * -spacing;
    const nvkBasePoint2d u = (edge.e - edge.s).getNormal();
    nvkBasePoint2d c = edge.s;
    // The probes start five units short of a spacing from the anchor and go on a unit at a time;
    // at spacings below ten units both are kept to a part of the spacing, else the first probe
    // lay behind the anchor and the steps passed the track (the pipe went round the room's
    // outside at spacings 1 and 2).
    if (distanceBetweenTwoPoints(c, w.anchor) < spacing)
        c = c + u * (spacing - std::min(5.0, spacing / 2.0));
    bool found = false;
    bool onEdge = false;
    bool tooClose = false;
    for (int pass = 0; pass < 10000; ++pass) {
        onEdge = isPointOnSegment(c, edge.s, edge.e);
        tooClose = !findX && distanceBetweenTwoPoints(c, w.x) < spacing;
        CString caption;
        caption.Format(L"adding %s case B", name);
        w.picture(caption, c);
        if (found || !onEdge || tooClose)
            break;
        if (!isEqual(c, edge.vertex) || (angle > 135.0 && angle < 270.0)) {
            nvkBasePoint2d hit;
            POSITION hitEdge = nullptr;
            if (getNearestIntersection(hit, c, c + probe, 0, true, *w.outerTrack, hitEdge)) {
                const double toAnchor = distanceBetweenTwoPoints(hit, w.anchor);
                found = toAnchor >= w.r2 && std::fabs(toAnchor - w.r2) > kTolerance;
                caption.Format(L"adding %s case B%s", name, found ? L"success" : L"start/end too close");
                w.picture(caption, c);
                if (found)
                    target = hit;
            }
        }
        if (!found)
            c = c + u * std::min(1.0, spacing / 10.0);
    }
    if (found) {
        trace.addUnique(c);
        trace.addUnique(target);
        w.picture(L"success / adding nominal start/end point", c);
        w.picture(findX ? L"success / adding x" : L"success / adding y", target);
        return ProbeResult::Found;
    }
    return tooClose ? ProbeResult::TooClose : ProbeResult::NotFound;
}

// States 1 and 3: the trace from the nominal point out to x (or y) on the outer track; false when
// the end's trace comes too close to the start's.
bool traceToOuterTrack(AdjustWalk& w, const WalkEdge& edge)
{
    const bool findX = w.state == 1;
    CArrayUnique& trace = findX ? w.traceStart : w.traceEnd;
    nvkBasePoint2d& target = findX ? w.x : w.y;
    trace.addUnique(edge.s);
    Angle vertexAngle;
    w.Q->getVertexAngle(vertexAngle, edge.from);
    const double angle = vertexAngle.getDegrees();
    const bool atVertex = isEqual(edge.s, edge.vertex);
    bool found = atVertex && angle <= 135.0 && traceStraightOn(w, edge, findX, target, trace);
    if (!found) {
        const ProbeResult result = probeAlongEdge(w, edge, angle, findX, target, trace);
        if (result == ProbeResult::TooClose)
            return false;
        found = result == ProbeResult::Found;
    }
    if (found)
        w.state = findX ? 2 : 4;
    return true;
}

// States 4 and 5: R takes the ring from Y on to X.
void collectEndToStart(AdjustWalk& w, const WalkEdge& edge)
{
    if (w.state == 4) {
        if (isPointOnSegment(w.Y, edge.s, edge.e) && !isEqual(w.Y, edge.e)) {
            w.R->addPoint(w.Y);
            w.picture(L"adding nominal end point", w.Y);
            w.state = 5;
        }
        return;
    }
    w.R->addPoint(edge.s);
    w.picture(L"adding to adjusted poly (end to start)", edge.s);
    if (isPointOnSegment(w.X, edge.s, edge.e) && !isEqual(w.X, edge.e)) {
        w.R->addPoint(w.X);
        w.picture(L"adding nominal start point", w.X);
        w.state = 6;
    }
}

// State 6: the start's trace, the outer track from x to y, the end's trace backwards.
void assembleAdjustedRing(AdjustWalk& w)
{
    CPolygon* R = w.R;
    CPolygon* outerTrack = w.outerTrack;
    for (std::intptr_t i = 0; i < w.traceStart.GetSize(); ++i) {
        R->addPoint(w.traceStart[i]);
        w.picture(L"adding to adjusted poly (trace from start)", w.traceStart[i]);
    }
    POSITION trackCursor = outerTrack->GetHeadPosition();
    bool started = false;
    for (std::intptr_t k = 0; k < 2 * outerTrack->GetCount(); ++k) {
        nvkBasePoint2d ts, te;
        outerTrack->getEdge(trackCursor, ts, te);
        outerTrack->stepForward(trackCursor);
        if (!started) {
            if (!isPointOnSegment(w.x, ts, te) || isEqual(w.x, te))
                continue;
            started = true;
            ts = w.x;
        }
        R->addPoint(ts);
        w.picture(L"adding to adjusted poly (traverse outer poly)", ts);
        if (isPointOnSegment(w.y, ts, te))
            break;
    }
    for (std::intptr_t i = w.traceEnd.GetSize() - 1; i >= 0; --i) {
        R->addPoint(w.traceEnd[i]);
        w.picture(L"adding to adjusted poly (trace from end)", w.traceEnd[i]);
    }
    R->joinEdges();
    R->spacing = w.spacing;
    if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
        w.part->drawRootWithChildren(0xff3a3a3a);
        w.Q->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
        outerTrack->drawEdges(0xffaa8844, nvkBasePoint2d(0.0, 0.0));
        R->drawEdges(0xffffa100, nvkBasePoint2d(0.0, 0.0));
        d->drawPoint(w.a, 0xffff0000);
        d->drawPoint(w.b, 0xff007bff);
        loopdebug::endPicture(d, 3, L"outer polygon");
    }
}

// One step of the walk along the edge; false when the walk ends: with `adjusted` set once R is
// assembled, or cleared when the traces come too close.
bool adjustStep(AdjustWalk& w, WalkEdge& edge, bool& adjusted)
{
    if (w.state == 0 || w.state == 2) {
        const nvkBasePoint2d& sought = w.state == 0 ? w.X : w.Y;
        if (isEqual(sought, edge.e) || !isPointOnSegment(sought, edge.s, edge.e))
            return true;
        edge.s = sought;
        w.anchor = sought;
        w.picture(w.state == 0 ? L"found s" : L"found e", edge.s);
        w.state = w.state == 0 ? 1 : 3;
    }
    if (w.state == 1 || w.state == 3) {
        adjusted = false;
        return traceToOuterTrack(w, edge);
    }
    if (w.state == 4 || w.state == 5) {
        collectEndToStart(w, edge);
        return true;
    }
    assembleAdjustedRing(w);
    adjusted = true;
    return false;
}

} // namespace

bool CAusleger::adjustPolyForOpposingStartAndEndPoints(CPolygon* part, CPolygon* firstRing, CPolygon* newRing,
                                                       nvkBasePoint2d a, nvkBasePoint2d b, bool forward)
{
    AdjustWalk w;
    w.part = part;
    w.Q = firstRing;
    w.R = newRing;
    w.a = a;
    w.b = b;
    w.X = forward ? b : a;
    w.Y = forward ? a : b;
    w.spacing = spacing;
    w.r2 = std::sqrt(2.0) * spacing;
    CPolygon* Q = w.Q;

    w.R->copyFrom(*Q);
    w.R->disableAutoUpdate();
    w.R->removeAllPoints();
    AutoUpdateOnExit restoreAutoUpdate(w.R);

    w.outerTrack = part->createOffsetPolygon(edgeDistance - spacing, false);
    if (!w.outerTrack)
        return false;
    w.outerTrack->spacing = spacing;

    if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
        part->drawRootWithChildren(0xff3a3a3a);
        Q->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
        Q->drawEdges(0xffffffff, nvkBasePoint2d(0.0, 0.0));
        d->drawPoint(a, 0xffff0000);
        d->drawPoint(b, 0xff007bff);
        loopdebug::endPicture(d, 2, L"MAKE OUTER POLYGON");
    }
    Q->calculateNormals();

    POSITION cursor = Q->GetHeadPosition();
    const std::intptr_t n = Q->GetCount();
    for (std::intptr_t step = 0; step < 10 * n; ++step) {
        const bool backward = w.state == 2 || w.state == 3;
        WalkEdge edge;
        edge.from = cursor;
        if (backward)
            Q->stepBackward(cursor);
        else
            Q->stepForward(cursor);
        // The ring edge the walk is on, for its normal: in ring order it starts at the
        // vertex the forward walk comes from, or at the one the backward walk goes to.
        edge.edgePos = backward ? cursor : edge.from;
        edge.vertex = Q->GetAt(edge.from);
        edge.s = edge.vertex;
        edge.e = Q->GetAt(cursor);
        w.picture(L"updating p1/p2 ", edge.s);
        bool adjusted = false;
        if (!adjustStep(w, edge, adjusted))
            return adjusted;
    }
    return false;
}
