// Cutting a CPolygon along a path: the piece that holds the start point, bounded by the
// boundary and the path.
#include "CPolygon.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"

#include <cmath>
#include <utility>

namespace {

enum CutState { STATE_SEEK_START, STATE_SEEK_END, STATE_SKIP_NODES };

const wchar_t* stateName(CutState state)
{
    switch (state) {
    case STATE_SEEK_START:
        return L"STATE_SEEK_START";
    case STATE_SEEK_END:
        return L"STATE_SEEK_END";
    default:
        return L"STATE_SKIP_NODES";
    }
}

bool crossing(const nvkBasePoint2d& s, const nvkBasePoint2d& e, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
              nvkBasePoint2d& x)
{
    return getIntersection(x, s, e, a, b, true, true);
}

// The walk along the boundary from the start point P: first to P's edge, then on along the
// boundary until the path's first or last segment is crossed, along the path, past the boundary
// between the path's two ends, and on until P is reached again.
struct CutWalk {
    const nvkBasePoint2d& P;
    const PointArray& path;
    std::intptr_t m = 0;
    CPolygon* result = nullptr;
    CutState state = STATE_SEEK_START;
    bool pathForward = true;
    // The rest of an edge the walk goes on with, from where it left it.
    bool resumePending = false;
    nvkBasePoint2d resumePoint{}, resumeEnd{};
    bool atStart = false;
    bool cameFromCrossing = false;
    bool finished = false;
    // The last boundary point walked that lies off the line of the path's first and of its
    // last segment, with whether one was met yet.
    nvkBasePoint2d lastOff[2]{};
    bool haveOff[2] = {false, false};

    void resumeAt(const nvkBasePoint2d& from, const nvkBasePoint2d& end)
    {
        resumePending = true;
        resumePoint = from;
        resumeEnd = end;
    }
};

void showCutStep(const CPolygon& polygon, const CutWalk& w, const nvkBasePoint2d& s, const nvkBasePoint2d& e)
{
    CDebugging* d = loopdebug::pictureFor({2});
    if (!d)
        return;
    polygon.drawEdges(0xffffffff, nvkBasePoint2d(0.0, 0.0));
    d->drawEdge(s, e, 0xffff0000);
    for (std::intptr_t i = 1; i < w.m; ++i)
        d->drawEdge(w.path[i - 1], w.path[i], 0xff007bff);
    d->drawPoint(w.P, 0xffffff00);
    for (POSITION pos = w.result->GetHeadPosition(); pos;) {
        const nvkBasePoint2d& v = w.result->GetNext(pos);
        d->drawPoint(nvkBasePoint2d(v.x + 10.0, v.y), 0xffaa4444);
    }
    CString caption;
    caption.Format(L"iState: %s", stateName(w.state));
    d->refresh(0);
    d->showStep(2, caption);
}

// Which side of the line through a and b p lies on: 1 left, -1 right, 0 on it.
int sideOfLine(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b)
{
    const nvkBasePoint2d d = b - a;
    const double length = std::hypot(d.x, d.y);
    if (length <= kTolerance)
        return 0;
    const double cross = (d.x * (p.y - a.y) - d.y * (p.x - a.x)) / length;
    return cross > kTolerance ? 1 : (cross < -kTolerance ? -1 : 0);
}

// The path's first (0) or last (1) segment.
std::pair<nvkBasePoint2d, nvkBasePoint2d> endSegment(const CutWalk& w, int which)
{
    return which == 0 ? std::make_pair(w.path[0], w.path[1]) : std::make_pair(w.path[w.m - 2], w.path[w.m - 1]);
}

// A crossing at the start of an edge that leaves the segment's line to the other side than
// the boundary came from: the boundary passed through the line there, through a corner or
// along edges lying on it, and that one contact was taken where the boundary reached the line.
// Taking it again here would end the piece on the wrong side (a room's inner ring whose edges
// lie on the cut line took in the whole far part of the ring).
bool passedThroughAtStart(const CutWalk& w, int which, const nvkBasePoint2d& x, const nvkBasePoint2d& s,
                          const nvkBasePoint2d& e)
{
    if (!w.haveOff[which] || !isEqual(x, s))
        return false;
    const auto [a, b] = endSegment(w, which);
    const int before = sideOfLine(w.lastOff[which], a, b);
    const int after = sideOfLine(e, a, b);
    return before != 0 && after != 0 && before != after;
}

void noteWalked(CutWalk& w, const nvkBasePoint2d& s, const nvkBasePoint2d& e)
{
    for (int which = 0; which < 2; ++which) {
        const auto [a, b] = endSegment(w, which);
        for (const nvkBasePoint2d* p : {&s, &e}) {
            if (sideOfLine(*p, a, b) != 0) {
                w.lastOff[which] = *p;
                w.haveOff[which] = true;
            }
        }
    }
}

// Passes over edges until the one P lies on (P not its end); the walk goes on from P.
void seekStart(CutWalk& w, const nvkBasePoint2d& s, const nvkBasePoint2d& e)
{
    if (!isPointOnSegment(w.P, s, e) || isEqual(w.P, e))
        return;
    w.state = STATE_SEEK_END;
    w.atStart = true;
    w.resumeAt(w.P, e);
}

// Follows the boundary, taking its corners, until the edge crosses the path's first or last
// segment (the walk then follows the path) or reaches P again.
void seekEnd(CutWalk& w, const nvkBasePoint2d& s, const nvkBasePoint2d& e)
{
    const PointArray& path = w.path;
    const std::intptr_t m = w.m;
    nvkBasePoint2d x1, x2;
    bool has1 = crossing(s, e, path[0], path[1], x1);
    bool has2 = crossing(s, e, path[m - 2], path[m - 1], x2);
    if (w.cameFromCrossing) {
        if (has1 && isEqual(x1, s))
            has1 = false;
        if (has2 && isEqual(x2, s))
            has2 = false;
    }
    if (has1 && passedThroughAtStart(w, 0, x1, s, e))
        has1 = false;
    if (has2 && passedThroughAtStart(w, 1, x2, s, e))
        has2 = false;
    bool crossingStep = has1 || has2;
    const nvkBasePoint2d x = has1 ? x1 : x2;
    if (crossingStep && !w.atStart) {
        const bool nearerThanP = distanceBetweenTwoPoints(x, s) < distanceBetweenTwoPoints(w.P, s) - kTolerance;
        if (!nearerThanP && isPointOnSegment(w.P, s, e) && !isEqual(w.P, e))
            crossingStep = false; // the walk reaches P first
    }
    if (crossingStep) {
        if (!isEqual(s, x))
            w.result->addPoint(s);
        w.result->addPoint(x);
        if (has1) {
            for (std::intptr_t i = 1; i <= m - 2; ++i)
                w.result->addPoint(path[i]);
        } else {
            for (std::intptr_t i = m - 2; i >= 1; --i)
                w.result->addPoint(path[i]);
        }
        w.pathForward = has1;
        w.state = STATE_SKIP_NODES;
        w.resumeAt(x, e);
        w.cameFromCrossing = true;
        return;
    }
    if (!isEqual(s, w.P))
        w.result->addPoint(s);
    if (!w.atStart && isPointOnSegment(w.P, s, e)) {
        if (!isEqual(w.P, e) || isEqual(s, e))
            w.finished = true;
    }
    w.atStart = false;
    w.cameFromCrossing = false;
}

// Passes over the boundary between the path's two ends until the edge crosses the path's other
// end segment; the walk follows the boundary again from there.
void skipNodes(CutWalk& w, const nvkBasePoint2d& s, const nvkBasePoint2d& e)
{
    const nvkBasePoint2d targetA = w.pathForward ? w.path[w.m - 1] : w.path[0];
    const nvkBasePoint2d targetB = w.pathForward ? w.path[w.m - 2] : w.path[1];
    nvkBasePoint2d x;
    if (!crossing(s, e, targetA, targetB, x)) {
        w.cameFromCrossing = false;
        return;
    }
    if ((isEqual(x, s) && w.cameFromCrossing) || passedThroughAtStart(w, w.pathForward ? 1 : 0, x, s, e)) {
        w.cameFromCrossing = false;
        return;
    }
    w.result->addPoint(x);
    w.state = STATE_SEEK_END;
    if (!isEqual(x, e))
        w.resumeAt(x, e);
    w.cameFromCrossing = true;
}

} // namespace

CPolygon* CPolygon::cutAlongSegment(const nvkBasePoint2d& start, const nvkBasePoint2d& a,
                                    const nvkBasePoint2d& b) const
{
    PointArray path;
    path.Add(a);
    path.Add(b);
    return cutAlongPath(start, path);
}

CPolygon* CPolygon::cutAlongPath(const nvkBasePoint2d& P, const PointArray& path) const
{
    const std::intptr_t m = path.GetSize();
    if (m < 2)
        return nullptr;
    const nvkBasePoint2d first = path[0];
    const nvkBasePoint2d last = path[m - 1];
    if (isEqual(P, first) || isEqual(P, last) || isEqual(first, last) || isPointOnSegment(P, first, last))
        return nullptr;

    CutWalk w{P, path};
    w.m = m;
    w.result = createPolygon();
    w.result->disableAutoUpdate();
    w.result->addPoint(P);

    POSITION cursor = GetHeadPosition();
    const std::intptr_t n = GetCount();
    for (std::intptr_t iteration = 0; iteration < 3 * n && !w.finished && cursor; ++iteration) {
        nvkBasePoint2d s, e;
        if (w.resumePending) {
            s = w.resumePoint;
            e = w.resumeEnd;
            w.resumePending = false;
        } else {
            getEdge(cursor, s, e);
            stepForward(cursor);
        }
        showCutStep(*this, w, s, e);
        if (w.state == STATE_SEEK_START)
            seekStart(w, s, e);
        else if (w.state == STATE_SEEK_END)
            seekEnd(w, s, e);
        else
            skipNodes(w, s, e);
        noteWalked(w, s, e);
    }
    w.result->enableAutoUpdate();
    return w.finished ? w.result : nullptr;
}
