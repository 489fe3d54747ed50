// Start and end points of the loop and the outer ring it starts on.
#include "CAusleger.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"
#include "PolygonDivision.h"
#include "Wormholes.h"

#include <cmath>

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
        if (distanceBetweenTwoPoints(a, b) < spacing)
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
    CPolygon* inner = outline->createOffsetPolygon(edgeDistance + 2.0, true);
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

} // namespace

bool CAusleger::adjustPolyForOpposingStartAndEndPoints(CPolygon* part, CPolygon* firstRing, CPolygon* newRing,
                                                       nvkBasePoint2d a, nvkBasePoint2d b, bool forward)
{
    CPolygon* Q = firstRing;
    CPolygon* R = newRing;
    const nvkBasePoint2d X = forward ? b : a;
    const nvkBasePoint2d Y = forward ? a : b;
    const double r2 = std::sqrt(2.0) * spacing;

    R->copyFrom(*Q);
    R->disableAutoUpdate();
    R->removeAllPoints();
    AutoUpdateOnExit restoreAutoUpdate(R);

    CPolygon* outerTrack = part->createOffsetPolygon(edgeDistance - spacing, false);
    if (!outerTrack)
        return false;
    outerTrack->spacing = spacing;

    auto statePicture = [&](const wchar_t* caption, const nvkBasePoint2d& handled) {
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
    };
    if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
        part->drawRootWithChildren(0xff3a3a3a);
        Q->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
        Q->drawEdges(0xffffffff, nvkBasePoint2d(0.0, 0.0));
        d->drawPoint(a, 0xffff0000);
        d->drawPoint(b, 0xff007bff);
        loopdebug::endPicture(d, 2, L"MAKE OUTER POLYGON");
    }

    nvkBasePoint2d x = unsetPoint();
    nvkBasePoint2d y = unsetPoint();
    CArrayUnique traceStart, traceEnd;
    Q->calculateNormals();

    int state = 0;
    nvkBasePoint2d anchor;
    POSITION cursor = Q->GetHeadPosition();
    const std::intptr_t n = Q->GetCount();
    for (std::intptr_t step = 0; step < 10 * n; ++step) {
        const bool backward = state == 2 || state == 3;
        POSITION from = cursor;
        if (backward)
            Q->stepBackward(cursor);
        else
            Q->stepForward(cursor);
        // The ring edge the walk is on, for its normal: in ring order it starts at the
        // vertex the forward walk comes from, or at the one the backward walk goes to.
        const POSITION edgePos = backward ? cursor : from;
        const nvkBasePoint2d vertex = Q->GetAt(from);
        nvkBasePoint2d s = vertex;
        const nvkBasePoint2d e = Q->GetAt(cursor);
        statePicture(L"updating p1/p2 ", s);

        if (state == 0 || state == 2) {
            const nvkBasePoint2d& sought = state == 0 ? X : Y;
            if (isEqual(sought, e) || !isPointOnSegment(sought, s, e))
                continue;
            s = sought;
            anchor = sought;
            statePicture(state == 0 ? L"found s" : L"found e", s);
            state = state == 0 ? 1 : 3;
        }

        if (state == 1 || state == 3) {
            const bool findX = state == 1;
            CArrayUnique& trace = findX ? traceStart : traceEnd;
            nvkBasePoint2d& target = findX ? x : y;
            const wchar_t* name = findX ? L"x" : L"y";
            trace.addUnique(s);
            Angle vertexAngle;
            Q->getVertexAngle(vertexAngle, from);
            const double angle = vertexAngle.getDegrees();
            const bool atVertex = isEqual(s, vertex);
            bool found = false;
            if (atVertex && angle <= 135.0) {
                // Case A: go on straight along the edge the walk arrived on.
                POSITION arrivedFrom = from;
                if (findX)
                    Q->stepBackward(arrivedFrom);
                else
                    Q->stepForward(arrivedFrom);
                const nvkBasePoint2d v = (s - Q->GetAt(arrivedFrom)).getNormal();
                if (!(v.x == 0.0 && v.y == 0.0)) {
                    nvkBasePoint2d hit;
                    POSITION hitEdge = nullptr;
                    const bool hasHit = getNearestIntersection(hit, s, s + v * (2.0 * spacing), 0, true, *outerTrack,
                                                               hitEdge);
                    const double toAnchor = hasHit ? distanceBetweenTwoPoints(hit, anchor) : 0.0;
                    found = hasHit && toAnchor > r2 && std::fabs(toAnchor - r2) > 1e-10;
                    CString caption;
                    caption.Format(L"adding %s case A: %s", name, found ? L"success" : L"start/end too close");
                    statePicture(caption, s);
                    if (found) {
                        target = hit;
                        trace.addUnique(hit);
                    }
                }
            }
            if (!found) {
                // Case B: probe outward from points along the edge, one unit at a time.
                const nvkBasePoint2d w = Q->getEdgeNormal(edgePos, 1.0) * -spacing;
                const nvkBasePoint2d u = (e - s).getNormal();
                nvkBasePoint2d c = s;
                if (distanceBetweenTwoPoints(c, anchor) < spacing)
                    c = c + u * (spacing - 5.0);
                bool onEdge = false;
                bool tooClose = false;
                int pass = 0;
                for (; pass < 10000; ++pass) {
                    onEdge = isPointOnSegment(c, s, e);
                    tooClose = !findX && distanceBetweenTwoPoints(c, x) < spacing;
                    CString caption;
                    caption.Format(L"adding %s case B", name);
                    statePicture(caption, c);
                    if (found || !onEdge || tooClose)
                        break;
                    if (!isEqual(c, vertex) || (angle > 135.0 && angle < 270.0)) {
                        nvkBasePoint2d hit;
                        POSITION hitEdge = nullptr;
                        if (getNearestIntersection(hit, c, c + w, 0, true, *outerTrack, hitEdge)) {
                            const double toAnchor = distanceBetweenTwoPoints(hit, anchor);
                            found = toAnchor >= r2 && std::fabs(toAnchor - r2) > kTolerance;
                            caption.Format(L"adding %s case B%s", name, found ? L"success" : L"start/end too close");
                            statePicture(caption, c);
                            if (found)
                                target = hit;
                        }
                    }
                    if (!found)
                        c = c + u;
                }
                if (found) {
                    trace.addUnique(c);
                    trace.addUnique(target);
                    statePicture(L"success / adding nominal start/end point", c);
                    statePicture(findX ? L"success / adding x" : L"success / adding y", target);
                } else if (tooClose) {
                    return false;
                }
            }
            if (found)
                state = findX ? 2 : 4;
            continue;
        }

        if (state == 4) {
            if (isPointOnSegment(Y, s, e) && !isEqual(Y, e)) {
                R->addPoint(Y);
                statePicture(L"adding nominal end point", Y);
                state = 5;
            }
            continue;
        }
        if (state == 5) {
            R->addPoint(s);
            statePicture(L"adding to adjusted poly (end to start)", s);
            if (isPointOnSegment(X, s, e) && !isEqual(X, e)) {
                R->addPoint(X);
                statePicture(L"adding nominal start point", X);
                state = 6;
            }
            continue;
        }

        // State 6: assemble the new ring.
        for (std::intptr_t i = 0; i < traceStart.GetSize(); ++i) {
            R->addPoint(traceStart[i]);
            statePicture(L"adding to adjusted poly (trace from start)", traceStart[i]);
        }
        POSITION trackCursor = outerTrack->GetHeadPosition();
        bool started = false;
        for (std::intptr_t k = 0; k < 2 * outerTrack->GetCount(); ++k) {
            nvkBasePoint2d ts, te;
            outerTrack->getEdge(trackCursor, ts, te);
            outerTrack->stepForward(trackCursor);
            if (!started) {
                if (!isPointOnSegment(x, ts, te) || isEqual(x, te))
                    continue;
                started = true;
                ts = x;
            }
            R->addPoint(ts);
            statePicture(L"adding to adjusted poly (traverse outer poly)", ts);
            if (isPointOnSegment(y, ts, te))
                break;
        }
        for (std::intptr_t i = traceEnd.GetSize() - 1; i >= 0; --i) {
            R->addPoint(traceEnd[i]);
            statePicture(L"adding to adjusted poly (trace from end)", traceEnd[i]);
        }
        R->joinEdges();
        R->spacing = spacing;
        if (CDebugging* d = loopdebug::beginPicture({2, 3})) {
            part->drawRootWithChildren(0xff3a3a3a);
            Q->drawEdges(0xff777777, nvkBasePoint2d(0.0, 0.0));
            outerTrack->drawEdges(0xffaa8844, nvkBasePoint2d(0.0, 0.0));
            R->drawEdges(0xffffa100, nvkBasePoint2d(0.0, 0.0));
            d->drawPoint(a, 0xffff0000);
            d->drawPoint(b, 0xff007bff);
            loopdebug::endPicture(d, 3, L"outer polygon");
        }
        return true;
    }
    return false;
}
