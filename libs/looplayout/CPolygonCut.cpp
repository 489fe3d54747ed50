// Cutting a CPolygon along a path: the piece that holds the start point, bounded by the
// boundary and the path.
#include "CPolygon.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"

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

    CPolygon* result = createPolygon();
    result->disableAutoUpdate();
    result->addPoint(P);

    CutState state = STATE_SEEK_START;
    POSITION cursor = GetHeadPosition();
    bool pathForward = true;
    bool resumePending = false;
    nvkBasePoint2d resumePoint, resumeEnd;
    bool atStart = false;
    bool cameFromCrossing = false;
    bool finished = false;

    auto crossing = [](const nvkBasePoint2d& s, const nvkBasePoint2d& e, const nvkBasePoint2d& a,
                       const nvkBasePoint2d& b, nvkBasePoint2d& x) { return getIntersection(x, s, e, a, b, true, true); };

    const std::intptr_t n = GetCount();
    for (std::intptr_t iteration = 0; iteration < 3 * n && !finished && cursor; ++iteration) {
        nvkBasePoint2d s, e;
        if (resumePending) {
            s = resumePoint;
            e = resumeEnd;
            resumePending = false;
        } else {
            getEdge(cursor, s, e);
            stepForward(cursor);
        }

        if (CDebugging* d = loopdebug::pictureFor({2})) {
            drawEdges(0xffffffff, nvkBasePoint2d(0.0, 0.0));
            d->drawEdge(s, e, 0xffff0000);
            for (std::intptr_t i = 1; i < m; ++i)
                d->drawEdge(path[i - 1], path[i], 0xff007bff);
            d->drawPoint(P, 0xffffff00);
            for (POSITION pos = result->GetHeadPosition(); pos;) {
                const nvkBasePoint2d& v = result->GetNext(pos);
                d->drawPoint(nvkBasePoint2d(v.x + 10.0, v.y), 0xffaa4444);
            }
            CString caption;
            caption.Format(L"iState: %s", stateName(state));
            d->refresh(0);
            d->showStep(2, caption);
        }

        if (state == STATE_SEEK_START) {
            if (!isPointOnSegment(P, s, e) || isEqual(P, e))
                continue;
            state = STATE_SEEK_END;
            atStart = true;
            resumePending = true;
            resumePoint = P;
            resumeEnd = e;
            continue;
        }

        if (state == STATE_SEEK_END) {
            nvkBasePoint2d x1, x2;
            bool has1 = crossing(s, e, path[0], path[1], x1);
            bool has2 = crossing(s, e, path[m - 2], path[m - 1], x2);
            if (cameFromCrossing) {
                if (has1 && isEqual(x1, s))
                    has1 = false;
                if (has2 && isEqual(x2, s))
                    has2 = false;
            }
            bool crossingStep = has1 || has2;
            const nvkBasePoint2d x = has1 ? x1 : x2;
            if (crossingStep && !atStart) {
                const bool nearerThanP =
                    distanceBetweenTwoPoints(x, s) < distanceBetweenTwoPoints(P, s) - kTolerance;
                if (!nearerThanP && isPointOnSegment(P, s, e) && !isEqual(P, e))
                    crossingStep = false; // the walk reaches P first
            }
            if (crossingStep) {
                if (!isEqual(s, x))
                    result->addPoint(s);
                result->addPoint(x);
                if (has1) {
                    for (std::intptr_t i = 1; i <= m - 2; ++i)
                        result->addPoint(path[i]);
                } else {
                    for (std::intptr_t i = m - 2; i >= 1; --i)
                        result->addPoint(path[i]);
                }
                pathForward = has1;
                state = STATE_SKIP_NODES;
                resumePending = true;
                resumePoint = x;
                resumeEnd = e;
                cameFromCrossing = true;
                continue;
            }
            if (!isEqual(s, P))
                result->addPoint(s);
            if (!atStart && isPointOnSegment(P, s, e)) {
                if (!isEqual(P, e) || isEqual(s, e))
                    finished = true;
            }
            atStart = false;
            cameFromCrossing = false;
            continue;
        }

        // STATE_SKIP_NODES: pass over the boundary between the path's two ends.
        const nvkBasePoint2d targetA = pathForward ? path[m - 1] : path[0];
        const nvkBasePoint2d targetB = pathForward ? path[m - 2] : path[1];
        nvkBasePoint2d x;
        if (!crossing(s, e, targetA, targetB, x)) {
            cameFromCrossing = false;
            continue;
        }
        if (isEqual(x, s) && cameFromCrossing) {
            cameFromCrossing = false;
            continue;
        }
        result->addPoint(x);
        state = STATE_SEEK_END;
        if (!isEqual(x, e)) {
            resumePending = true;
            resumePoint = x;
            resumeEnd = e;
        }
        cameFromCrossing = true;
    }
    result->enableAutoUpdate();
    return finished ? result : nullptr;
}
