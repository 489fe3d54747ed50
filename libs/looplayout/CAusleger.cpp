#include "CAusleger.h"

#include "CStopWatch.h"
#include "LoopDebug.h"
#include "ObjectRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

void (*g_loopweaveFaultHook)() = nullptr;

namespace {

// For a spiral the loop is laid from the given end towards the given start, so the
// points this call appends are reversed at the end. Points the caller's array held
// before the call are left where they were.
class ResultOrderGuard {
public:
    ResultOrderGuard(CPointPtrArray& result, CAusleger::EAuslegeart kind)
        : m_result(result), m_kind(kind), m_firstAppended(result.GetSize())
    {
    }
    ~ResultOrderGuard()
    {
        if (m_kind != CAusleger::eSpirale)
            return;
        std::intptr_t i = m_firstAppended;
        std::intptr_t j = m_result.GetSize() - 1;
        for (; i < j; ++i, --j)
            std::swap(m_result[i], m_result[j]);
    }
    ResultOrderGuard(const ResultOrderGuard&) = delete;
    ResultOrderGuard& operator=(const ResultOrderGuard&) = delete;

    std::intptr_t firstAppended() const { return m_firstAppended; }

private:
    CPointPtrArray& m_result;
    CAusleger::EAuslegeart m_kind;
    std::intptr_t m_firstAppended;
};

class RegistryScope {
public:
    RegistryScope() { acquireRegistry(); }
    ~RegistryScope() { releaseRegistry(); }
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;
};

// The caller's debugger may be gone once the call returns; the module-wide pointer must
// not outlive the call, or the next use of the library's geometry draws into freed memory.
class DebugInterfaceScope {
public:
    DebugInterfaceScope() = default;
    ~DebugInterfaceScope() { loopdebug::setInterface(nullptr); }
    DebugInterfaceScope(const DebugInterfaceScope&) = delete;
    DebugInterfaceScope& operator=(const DebugInterfaceScope&) = delete;
};

bool isFinitePoint(const nvkBasePoint2d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void appendFallback(CPointPtrArray& result, const nvkBasePoint2d& start, const nvkBasePoint2d& end)
{
    result.Add(new nvkBasePoint2d(start));
    result.Add(new nvkBasePoint2d(end));
}

// Crossing-number test on plain points (no polygon object, so that no normals and no
// random samples are worked out for it).
bool insideOutline(const std::vector<nvkBasePoint2d>& v, const nvkBasePoint2d& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside;
}

// Whether a point of the laid path lies outside the room: farther outside its outline than
// rounding explains. The caller's own start and end point (the path's first and last) may lie
// anywhere and are not asked about.
bool leavesOutline(const CPointPtrArray& path, const CPointPtrArray& outline)
{
    std::vector<nvkBasePoint2d> v;
    double size = 0.0;
    for (std::intptr_t i = 0; i < outline.GetSize(); ++i) {
        if (outline[i] && isFinitePoint(*outline[i])) {
            v.push_back(*outline[i]);
            size = std::max({size, std::fabs(outline[i]->x), std::fabs(outline[i]->y)});
        }
    }
    if (v.size() < 3)
        return false;
    const double tolerance = 2e-5 + 1e-9 * size;
    auto onBoundary = [&](const nvkBasePoint2d& p) {
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            nvkBasePoint2d foot, footAgain, same;
            if (getDistanceToSegment(p, v[j], v[i], same, foot, footAgain, true) <= tolerance)
                return true;
        }
        return false;
    };
    for (std::intptr_t k = 1; k + 1 < path.GetSize(); ++k) {
        const nvkBasePoint2d* p = path[k];
        if (p && !insideOutline(v, *p) && !onBoundary(*p))
            return true;
    }
    return false;
}

// A wall of no thickness drawn into the room (the outline runs out along it and straight
// back to where it left) is a wall like any other: the pipe keeps the edge distance from it
// and never crosses it. The outline gets it as a wall one millimetre thick, so that the
// division, the offsets and the crossing tests all see its two sides; a room with such a
// wall was laid as if it were not there, its pipe crossing the wall again and again. A
// sliver of floor reaching out of the room the same way (nothing beyond its end) stays: it
// has no room for a pipe and the offsets drop it.
void thickenWallStubs(std::vector<nvkBasePoint2d>& v)
{
    constexpr double halfWidth = 0.5;
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i)
        twiceArea += v[i].x * v[(i + 1) % v.size()].y - v[(i + 1) % v.size()].x * v[i].y;
    const double side = twiceArea >= 0.0 ? 1.0 : -1.0; // the room left of each edge, else right
    for (std::size_t i = 0; v.size() >= 4 && i < v.size(); ++i) {
        const std::size_t n = v.size();
        const std::size_t before = (i + n - 1) % n;
        const std::size_t after = (i + 1) % n;
        const nvkBasePoint2d base = v[before];
        const nvkBasePoint2d tip = v[i];
        const double length = std::hypot(tip.x - base.x, tip.y - base.y);
        if (!(v[after].x == base.x && v[after].y == base.y) || length <= 2.0 * halfWidth)
            continue;
        const nvkBasePoint2d u((tip.x - base.x) / length, (tip.y - base.y) / length);
        if (!insideOutline(v, nvkBasePoint2d(tip.x + u.x, tip.y + u.y)))
            continue;
        // Out along the face with the room on its side, back along the other face.
        const nvkBasePoint2d left(-u.y * side * halfWidth, u.x * side * halfWidth);
        v[before] = nvkBasePoint2d(base.x + left.x, base.y + left.y);
        v[i] = nvkBasePoint2d(tip.x + left.x, tip.y + left.y);
        v[after] = nvkBasePoint2d(base.x - left.x, base.y - left.y);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(i) + 1, nvkBasePoint2d(tip.x - left.x, tip.y - left.y));
        ++i;
    }
}

// The direction of the room's walls, as an angle in [-pi/4, pi/4): of the directions its edges
// take (each counted modulo a right angle, so that a wall and the walls square to it count
// together), the one that holds the greatest length of wall, when that is at least half of all
// the wall. 0 for a room whose walls mostly run along the drawing's axes, for a room with no
// axes of its own (a round room drawn with many short edges), and for one with no usable edge.
double roomAxisAngle(const CPointPtrArray& outline)
{
    constexpr double quarter = M_PI / 2.0;
    constexpr double tolerance = 1e-9;
    std::vector<std::pair<double, double>> edges; // angle, length
    const std::intptr_t n = outline.GetSize();
    for (std::intptr_t i = 0; i < n; ++i) {
        const nvkBasePoint2d* a = outline[i];
        const nvkBasePoint2d* b = outline[(i + 1) % n];
        if (!a || !b || !isFinitePoint(*a) || !isFinitePoint(*b))
            return 0.0;
        const double length = std::hypot(b->x - a->x, b->y - a->y);
        if (!(length > 0.0) || !std::isfinite(length))
            continue;
        double angle = std::remainder(std::atan2(b->y - a->y, b->x - a->x), quarter); // [-pi/4, pi/4]
        if (angle >= quarter / 2.0 - tolerance)
            angle -= quarter;
        edges.emplace_back(angle, length);
    }
    std::sort(edges.begin(), edges.end());
    double total = 0.0;
    for (const auto& edge : edges)
        total += edge.second;
    double best = 0.0, bestLength = -1.0;
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        double length = 0.0;
        while (j < edges.size() && edges[j].first - edges[i].first <= tolerance)
            length += edges[j++].second;
        // The drawing's own axes win a tie, then the smaller angle.
        if (length > bestLength * (1.0 + 1e-12) || (std::fabs(length - bestLength) <= bestLength * 1e-12 &&
                                                     std::fabs(edges[i].first) < std::fabs(best))) {
            best = edges[i].first;
            bestLength = length;
        }
        i = j;
    }
    return std::fabs(best) <= tolerance || bestLength < 0.5 * total ? 0.0 : best;
}

nvkBasePoint2d turnedAbout(const nvkBasePoint2d& p, const nvkBasePoint2d& pivot, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = p.x - pivot.x, y = p.y - pivot.y;
    return nvkBasePoint2d(pivot.x + x * c - y * s, pivot.y + x * s + y * c);
}

} // namespace

void CArrayUnique::addUnique(const nvkBasePoint2d& p)
{
    if (GetSize() > 0 && isEqual(GetAt(GetSize() - 1), p))
        return;
    Add(p);
}

void CAusleger::legeAus(CPointPtrArray& result, CPointPtrArray& outerPolygon, CPointArrayPtrArray* holes,
                        EAuslegeart kind, EAuslegesystem system, EMaeanderSchlaufeRichtung direction,
                        nvkBasePoint2d start, nvkBasePoint2d end, double spacing, double angle,
                        double edgeDistance, CDebugging* debugging)
{
    DebugInterfaceScope debugScope;
    ResultOrderGuard guard(result, kind);
    if (kind == eSpirale)
        std::swap(start, end);
    try {
        // The meander lays its loops along the axes it is given: it is laid in the room's own
        // axes, so that a room turned off the drawing's axes gets the loop it gets square to
        // them (laid along the drawing's axes, it lost whole bands of pipe). A room square to
        // the drawing's axes is laid as it is.
        const double roomAngle = kind == eMaeander ? roomAxisAngle(outerPolygon) : 0.0;
        CPointPtrArray turnedOutline;
        std::vector<std::unique_ptr<nvkBasePoint2d>> turnedPoints;
        nvkBasePoint2d pivot(0.0, 0.0);
        if (roomAngle != 0.0) {
            pivot = *outerPolygon[0];
            for (std::intptr_t i = 0; i < outerPolygon.GetSize(); ++i) {
                turnedPoints.push_back(std::make_unique<nvkBasePoint2d>(turnedAbout(*outerPolygon[i], pivot, -roomAngle)));
                turnedOutline.Add(turnedPoints.back().get());
            }
        }
        CAusleger layout(roomAngle != 0.0 ? turnedOutline : outerPolygon, holes, kind, system, direction,
                         roomAngle != 0.0 ? turnedAbout(start, pivot, -roomAngle) : start,
                         roomAngle != 0.0 ? turnedAbout(end, pivot, -roomAngle) : end, spacing, angle, edgeDistance,
                         debugging);
        layout.execute();
        if (layout.pResult && roomAngle != 0.0) {
            for (std::intptr_t i = 0; i < layout.pResult->GetSize(); ++i) {
                nvkBasePoint2d* p = (*layout.pResult)[i];
                if (!p)
                    continue;
                *p = turnedAbout(*p, pivot, roomAngle);
                // The caller's own points come back as given, not a rounding away.
                for (const nvkBasePoint2d& given : {start, end}) {
                    if (std::fabs(p->x - given.x) <= 1e-6 && std::fabs(p->y - given.y) <= 1e-6)
                        *p = given;
                }
            }
        }
        // A path that leaves the room is no layout (a room narrower than the edge distance
        // allows, or a spacing of a unit or two, turned the first ring outwards): the caller
        // gets the start and end point, as for any layout that cannot be made.
        if (layout.pResult && layout.pResult->GetSize() > 2 && !leavesOutline(*layout.pResult, outerPolygon)) {
            // Each point changes owner as it is added: when an Add fails, the points already
            // in the caller's array are the handler's to take back, the rest the layout's.
            for (std::intptr_t i = 0; i < layout.pResult->GetSize(); ++i) {
                result.Add((*layout.pResult)[i]);
                (*layout.pResult)[i] = nullptr;
            }
            layout.pResult->RemoveAll();
        } else {
            appendFallback(result, start, end);
        }
    } catch (...) {
        // Whatever the layout appended is taken back, and the caller receives the promised
        // start and end point instead of nothing.
        while (result.GetSize() > guard.firstAppended()) {
            delete result[result.GetSize() - 1];
            result.RemoveAt(result.GetSize() - 1);
        }
        try {
            appendFallback(result, start, end);
        } catch (...) {
        }
    }
}

CAusleger::CAusleger(CPointPtrArray& outerPolygon, CPointArrayPtrArray* holes, EAuslegeart kindArg,
                     EAuslegesystem systemArg, EMaeanderSchlaufeRichtung directionArg, nvkBasePoint2d start,
                     nvkBasePoint2d end, double spacingArg, double angle, double edgeDistanceArg,
                     CDebugging* debugging)
{
    startPoint = nvkBasePoint2d(0.0, 0.0);
    endPoint = nvkBasePoint2d(0.0, 0.0);
    init(outerPolygon, holes, kindArg, systemArg, directionArg, start, end, spacingArg, angle, edgeDistanceArg,
         debugging);
}

CAusleger::~CAusleger()
{
    if (pResult) {
        for (std::intptr_t i = 0; i < pResult->GetSize(); ++i)
            delete (*pResult)[i];
        delete pResult;
    }
    delete pAngle;
}

namespace {

constexpr double kMostSpacingsAcross = 1e6;

struct Box {
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;

    // How far p lies outside the box along either axis (0 inside).
    double beyond(const nvkBasePoint2d& p) const
    {
        return std::max({minX - p.x, p.x - maxX, minY - p.y, p.y - maxY, 0.0});
    }
};

Box boxOf(const CPolygon& outline)
{
    Box box;
    POSITION pos = outline.GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        outline.getNextEdge(pos, s, e);
        box.minX = std::min(box.minX, s.x);
        box.maxX = std::max(box.maxX, s.x);
        box.minY = std::min(box.minY, s.y);
        box.maxY = std::max(box.maxY, s.y);
    }
    return box;
}

// How many spacings the outline's wider side spans.
double spannedSpacings(const CPolygon& outline, double spacing)
{
    const Box box = boxOf(outline);
    return std::max(box.maxX - box.minX, box.maxY - box.minY) / spacing;
}

// Whether a connection point lies close enough to the room to be moved onto its outline:
// within as many spacings as a room may span. Farther off, the distances to the outline
// overflow and every edge looks equally near.
bool nearTheRoom(const CPolygon& outline, const nvkBasePoint2d& p, double spacing)
{
    return isFinitePoint(p) && boxOf(outline).beyond(p) <= kMostSpacingsAcross * spacing;
}

} // namespace

void CAusleger::init(CPointPtrArray& outerPolygon, CPointArrayPtrArray* holes, EAuslegeart kindArg,
                     EAuslegesystem systemArg, EMaeanderSchlaufeRichtung directionArg, nvkBasePoint2d start,
                     nvkBasePoint2d end, double spacingArg, double angle, double edgeDistanceArg,
                     CDebugging* debugging)
{
    (void)holes; // accepted and not used: no layout avoids holes
    kind = kindArg;
    system = systemArg;
    direction = directionArg;
    startPoint = start;
    endPoint = end;
    spacing = spacingArg;
    pAngle = new Angle(angle);
    edgeDistance = edgeDistanceArg;
    minFactor = 0.6;
    factor = 1.0;
    if (edgeDistance < 0.0 || std::fabs(edgeDistance) <= 1e-10 || edgeDistance > spacing + 1e-10)
        edgeDistance = spacing * 0.5;
    pResult = nullptr;
    pDebugging = debugging;
    loopdebug::setInterface(debugging);
    if (debugging)
        debugging->clear();

    std::vector<nvkBasePoint2d> given;
    for (std::intptr_t i = 0; i < outerPolygon.GetSize(); ++i) {
        const nvkBasePoint2d* p = outerPolygon[i];
        if (p && isFinitePoint(*p))
            given.push_back(*p);
    }
    thickenWallStubs(given);
    CPolygon outline;
    outline.disableAutoUpdate();
    for (const nvkBasePoint2d& p : given)
        outline.addPoint(p);
    outline.enableAutoUpdate();
    copyFrom(outline);

    // A point that is not a number, or lies too far off the room, is left as it is, so that
    // execute refuses it: moved onto the outline first, it would come back as some vertex
    // and be laid from there.
    POSITION pos = nullptr;
    nvkBasePoint2d snapped;
    if (nearTheRoom(*this, startPoint, spacing)) {
        getClosestPointOnPolygon(startPoint, *this, pos, snapped, nullptr);
        if (snapped.x != DBL_MAX && snapped.y != DBL_MAX)
            startPoint = snapped;
    }
    if (nearTheRoom(*this, endPoint, spacing)) {
        getClosestPointOnPolygon(endPoint, *this, pos, snapped, nullptr);
        if (snapped.x != DBL_MAX && snapped.y != DBL_MAX)
            endPoint = snapped;
    }
}

void CAusleger::execute()
{
    CStopWatch::ResetAll();
    RegistryScope registryScope;
    if (g_loopweaveFaultHook)
        g_loopweaveFaultHook();
    // Outside input: a spacing that is not a positive number, or points that are not
    // numbers, would make every offset and walk meaningless; no layout then.
    if (!(std::isfinite(spacing) && spacing > 0.0) || !isFinitePoint(startPoint) || !isFinitePoint(endPoint) ||
        std::isnan(edgeDistance) || GetCount() < 3)
        return;
    // A room spanning more spacings than any floor could (a kilometre hall at 1 mm) is a
    // wrong unit or a typing slip: its boundary would be sampled in more pieces than can be
    // counted and the rings would never end. No layout then.
    if (!(spannedSpacings(*this, spacing) <= kMostSpacingsAcross))
        return;
    // A point too far off the room to be moved onto its outline is refused as well.
    const Box box = boxOf(*this);
    if (!(box.beyond(startPoint) <= spacing) || !(box.beyond(endPoint) <= spacing))
        return;

    CPolygon::spacing = edgeDistance;
    level = -1;
    joinEdges();

    PointArray startLead, endLead;
    nvkBasePoint2d a = unsetPoint();
    nvkBasePoint2d b = unsetPoint();
    bool forward = false;
    CPolygon* outerRing = nullptr;
    if (!getStartEndAndAdjustPoly(this, outerRing, a, b, forward, startLead, endLead))
        return;

    if (kind == eSpirale && system == eSystem2) {
        if (!layoutSpiral(this, outerRing, forward))
            return;
    } else if (kind == eMaeander && system == eSystem2) {
        if (!layoutMeander(this, outerRing, a, b))
            return;
    }
    if (!pResult)
        return;

    CPointPtrArray kept;
    kept.Copy(*pResult);
    pResult->RemoveAll();
    for (std::intptr_t i = 0; i < startLead.GetSize(); ++i)
        pResult->Add(new nvkBasePoint2d(startLead[i]));
    for (std::intptr_t i = 0; i < kept.GetSize(); ++i)
        pResult->Add(kept[i]);
    for (std::intptr_t i = endLead.GetSize() - 1; i >= 0; --i)
        pResult->Add(new nvkBasePoint2d(endLead[i]));
}
