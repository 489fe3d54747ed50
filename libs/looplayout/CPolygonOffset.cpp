// Inward offset of a CPolygon: vertex offsets, the offset ring, removal of the loops an
// offset makes at narrow places, merging of almost straight edges and the width test.
#include "CPolygon.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct EdgeBox {
    nvkBasePoint2d s, e;
    double minX, maxX, minY, maxY;
    std::size_t index;
};

// Edge boxes widened by what the parameter tolerance of getIntersection allows beyond a
// segment's ends, so that pairs whose boxes do not meet can be skipped safely.
std::vector<EdgeBox> edgeBoxes(const CPolygon& polygon)
{
    std::vector<EdgeBox> boxes;
    boxes.reserve(static_cast<std::size_t>(polygon.GetCount()));
    POSITION pos = polygon.GetHeadPosition();
    std::size_t index = 0;
    while (pos) {
        EdgeBox b;
        polygon.getNextEdge(pos, b.s, b.e);
        const double margin = kTolerance * (distanceBetweenTwoPoints(b.s, b.e) + 1.0) + kTolerance;
        b.minX = std::min(b.s.x, b.e.x) - margin;
        b.maxX = std::max(b.s.x, b.e.x) + margin;
        b.minY = std::min(b.s.y, b.e.y) - margin;
        b.maxY = std::max(b.s.y, b.e.y) + margin;
        b.index = index++;
        boxes.push_back(b);
    }
    return boxes;
}

// The larger of the gaps between two boxes along x and along y; 0 when they overlap or touch.
template <typename A, typename B>
double boxGap(const A& a, const B& b)
{
    const double dx = std::max({0.0, a.minX - b.maxX, b.minX - a.maxX});
    const double dy = std::max({0.0, a.minY - b.maxY, b.minY - a.maxY});
    return std::max(dx, dy);
}

// A bounding-volume tree over the boxes of a polygon's edges (items with minX, maxX, minY
// and maxY), so that each edge meets only the edges near it: a meander's long tracks all
// overlap along one axis, and a sweep along an axis then tests every pair of tracks.
template <typename Item>
class BoxTree {
public:
    explicit BoxTree(const std::vector<Item>& edges) : m_edges(edges)
    {
        m_order.resize(edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i)
            m_order[i] = i;
        if (!edges.empty())
            build(0, edges.size());
    }

    // Calls visit(index) for every item whose box lies nearer than limit to the given box.
    template <typename Box, typename Visit>
    void query(const Box& edge, double limit, Visit visit) const
    {
        if (m_nodes.empty())
            return;
        // The tree is balanced, so the stack never holds more than its depth plus one
        // entries: 64 covers any polygon that fits in memory. A fixed stack keeps a query
        // free of allocation (the offset asks one per vertex).
        std::size_t stack[64];
        std::size_t top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[stack[--top]];
            if (boxGap(edge, node.box) >= limit)
                continue;
            if (node.left == 0) {
                for (std::size_t k = node.begin; k < node.end; ++k)
                    if (boxGap(edge, m_edges[m_order[k]]) < limit)
                        visit(m_order[k]);
                continue;
            }
            stack[top++] = node.left;
            stack[top++] = node.right;
        }
    }

private:
    struct Node {
        struct {
            double minX, maxX, minY, maxY;
        } box;
        std::size_t begin = 0, end = 0;
        std::size_t left = 0, right = 0; // 0: a leaf (the root is never a child)
    };

    std::size_t build(std::size_t begin, std::size_t end)
    {
        const std::size_t index = m_nodes.size();
        m_nodes.emplace_back();
        Node node;
        node.begin = begin;
        node.end = end;
        node.box.minX = node.box.minY = DBL_MAX;
        node.box.maxX = node.box.maxY = -DBL_MAX;
        for (std::size_t k = begin; k < end; ++k) {
            const Item& e = m_edges[m_order[k]];
            node.box.minX = std::min(node.box.minX, e.minX);
            node.box.maxX = std::max(node.box.maxX, e.maxX);
            node.box.minY = std::min(node.box.minY, e.minY);
            node.box.maxY = std::max(node.box.maxY, e.maxY);
        }
        if (end - begin > 4) {
            const bool alongX = node.box.maxX - node.box.minX >= node.box.maxY - node.box.minY;
            auto centre = [&](std::size_t i) {
                const Item& e = m_edges[i];
                return alongX ? e.minX + e.maxX : e.minY + e.maxY;
            };
            const std::size_t middle = begin + (end - begin) / 2;
            std::nth_element(m_order.begin() + static_cast<std::ptrdiff_t>(begin),
                             m_order.begin() + static_cast<std::ptrdiff_t>(middle),
                             m_order.begin() + static_cast<std::ptrdiff_t>(end),
                             [&](std::size_t a, std::size_t b) { return centre(a) < centre(b); });
            node.left = build(begin, middle);
            node.right = build(middle, end);
        }
        m_nodes[index] = node;
        return index;
    }

    const std::vector<Item>& m_edges;
    std::vector<std::size_t> m_order;
    std::vector<Node> m_nodes;
};

// True when p lies clearly farther than limit (> 0) from the line through the edge, so its
// distance to the edge, never less than that, cannot be below limit. A cheap test before the
// exact distance: an offset vertex lies one offset distance from most edges near it. The
// margin keeps every case near the limit for the exact test.
bool fartherFromLineThan(const nvkBasePoint2d& p, const EdgeBox& edge, double limit)
{
    if (!(limit > 0.0))
        return false;
    const double dx = edge.e.x - edge.s.x;
    const double dy = edge.e.y - edge.s.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double cross = dx * (p.y - edge.s.y) - dy * (p.x - edge.s.x);
    return lengthSquared > 0.0 && cross * cross > limit * limit * lengthSquared * (1.0 + 1e-9);
}

bool areNeighbours(std::size_t i, std::size_t j, std::size_t n)
{
    return i == j || (i + 1) % n == j || (j + 1) % n == i;
}

} // namespace

double CPolygon::getInnerAngle(POSITION pos) const
{
    POSITION prevPos = pos;
    stepBackward(prevPos);
    POSITION nextPos = pos;
    stepForward(nextPos);
    const nvkBasePoint2d& prev = GetAt(prevPos);
    const nvkBasePoint2d& cur = GetAt(pos);
    const nvkBasePoint2d& next = GetAt(nextPos);
    const nvkBasePoint2d e1 = cur - prev;
    const nvkBasePoint2d e2 = next - cur;
    const double turn = std::atan2(cross(e1, e2), dot(e1, e2));
    return clockwise ? M_PI + turn : M_PI - turn;
}

nvkBasePoint2d CPolygon::getVertexOffset(POSITION pos, double distance) const
{
    if (distance == DBL_MAX)
        distance = spacing;
    POSITION prevPos = pos;
    stepBackward(prevPos);
    const nvkBasePoint2d nOut = getEdgeNormal(pos, distance);
    const nvkBasePoint2d nIn = getEdgeNormal(prevPos, distance);
    const nvkBasePoint2d v = (nOut + nIn).getNormal();
    const double s = (distance > 0.0 || std::fabs(distance) <= kTolerance) ? 1.0 : -1.0;
    const double half = std::sin(getInnerAngle(pos) / 2.0);
    // A spike (inner angle 0 or 2 pi) has no mitre point; it gets no offset and the
    // offset ring drops it.
    if (std::fabs(half) < 1e-12 || (v.x == 0.0 && v.y == 0.0))
        return nvkBasePoint2d(DBL_MAX, DBL_MAX);
    return v * (s * distance / half);
}

Angle& CPolygon::getVertexAngle(Angle& out, POSITION pos) const
{
    POSITION prevPos = pos;
    stepBackward(prevPos);
    POSITION nextPos = pos;
    stepForward(nextPos);
    const nvkBasePoint2d& vertex = GetAt(pos);
    const nvkBasePoint2d& prev = GetAt(prevPos);
    const nvkBasePoint2d& next = GetAt(nextPos);
    Angle a1, a2;
    getAngleToXAxis(a1, vertex, prev);
    getAngleToXAxis(a2, vertex, next);
    out = a1.getDifference(a2);
    nvkBasePoint2d v = getVertexOffset(pos, DBL_MAX);
    if (isUnset(v))
        return out;
    const double inward = distanceBetweenTwoPoints(vertex + v, prev) + distanceBetweenTwoPoints(vertex + v, next);
    const double outward = distanceBetweenTwoPoints(vertex - v, prev) + distanceBetweenTwoPoints(vertex - v, next);
    // The inside lies on the reflex side: the angle there is the full turn less the
    // angle between the two edges.
    if (inward >= outward)
        out = Angle(360.0 - out.getDegrees());
    return out;
}

namespace {

// Even-odd test of a point against the polygon's edges; a point on an edge may go either way.
bool insideByCrossings(const CPolygon& polygon, const nvkBasePoint2d& p)
{
    bool inside = false;
    for (POSITION pos = polygon.GetHeadPosition(); pos;) {
        nvkBasePoint2d s, e;
        polygon.getNextEdge(pos, s, e);
        if ((s.y > p.y) != (e.y > p.y) && p.x < (e.x - s.x) * (p.y - s.y) / (e.y - s.y) + s.x)
            inside = !inside;
    }
    return inside;
}

} // namespace

// A vertex of ring nearer than the distance to an edge of source goes, and so does one outside
// source. No distance is below a limit of zero or less: then there is nothing to test.
void CPolygon::dropVerticesNearerThan(CPolygon* result, double distance) const
{
    const CPolygon& source = *this;
    const double limit = distance - kTolerance;
    if (limit > 0.0) {
        const std::vector<EdgeBox> boxes = edgeBoxes(source);
        const BoxTree<EdgeBox> tree(boxes);
        for (POSITION pos = result->GetHeadPosition(); pos;) {
            POSITION here = pos;
            const nvkBasePoint2d& v = result->points.GetNext(pos);
            // Only edges whose box comes within the distance can be nearer than it; the
            // tree hands out those and a few more, which the box test drops again.
            const struct {
                double minX, maxX, minY, maxY;
            } point = {v.x, v.x, v.y, v.y};
            bool tooClose = false;
            tree.query(point, distance + kTolerance, [&](std::size_t k) {
                const EdgeBox& b = boxes[k];
                if (tooClose || v.x < b.minX - distance || v.x > b.maxX + distance || v.y < b.minY - distance ||
                    v.y > b.maxY + distance)
                    return;
                if (fartherFromLineThan(v, b, limit))
                    return;
                if (distanceBetweenPoinbtAndLine(v, b.s, b.e, true) < limit)
                    tooClose = true;
            });
            // A vertex outside this polygon is not at the distance inside it either: a ring
            // narrower than twice the distance comes out turned through its middle (a
            // rectangle 1 wide offset by 75 gives one 149 wide round the room), every vertex
            // far from the edges, and the pipe was laid round the room's outside.
            if (tooClose || !insideByCrossings(source, v))
                result->removeAt(here);
        }
    }
}

namespace {

// Whether a ring lies on or in another: a vertex of either strictly inside the other, or the
// mean of either's vertices inside the other (the same ring traced from another start).
bool ringsOverlap(const CPolygon& a, const CPolygon& b)
{
    auto onBoundary = [](const CPolygon& ring, const nvkBasePoint2d& p) {
        for (POSITION pos = ring.GetHeadPosition(); pos;) {
            nvkBasePoint2d s, e;
            ring.getNextEdge(pos, s, e);
            if (isPointOnSegment(p, s, e))
                return true;
        }
        return false;
    };
    auto inside = [&](const CPolygon& outer, const CPolygon& inner) {
        nvkBasePoint2d mean(0.0, 0.0);
        for (POSITION pos = inner.GetHeadPosition(); pos;) {
            const nvkBasePoint2d& v = inner.GetNext(pos);
            mean = mean + v;
            if (insideByCrossings(outer, v) && !onBoundary(outer, v))
                return true;
        }
        const double n = static_cast<double>(inner.GetCount());
        return insideByCrossings(outer, nvkBasePoint2d(mean.x / n, mean.y / n));
    };
    return inside(a, b) || inside(b, a);
}

} // namespace

CPolygon* CPolygon::createOffsetPolygon(double distance, bool raw) const
{
    return createOffsetPolygon(distance, raw, nullptr);
}

CPolygon* CPolygon::createOffsetPolygon(double distance, bool raw, std::vector<CPolygon*>* otherPieces) const
{
    if (GetCount() < 3)
        return nullptr;
    CPolygon* result = createPolygon();
    result->disableAutoUpdate();
    for (POSITION pos = GetHeadPosition(); pos; points.GetNext(pos)) {
        const nvkBasePoint2d offset = getVertexOffset(pos, distance);
        if (isUnset(offset))
            continue;
        result->addPoint(GetAt(pos) + offset);
    }
    std::vector<std::vector<nvkBasePoint2d>> otherTraces;
    if (result->GetCount() >= 3 && !raw) {
        // The ring is tidied below and its normals worked out then.
        result->removeSelfIntersections(false, otherPieces ? &otherTraces : nullptr);
        result->disableAutoUpdate();
        dropVerticesNearerThan(result, distance);
    }
    result->enableAutoUpdateBeforeTidying();
    if (result->GetCount() < 3)
        return nullptr;
    result->joinEdges();
    if (result->GetCount() < 3)
        return nullptr;
    // The rings the longest trace left out are rings of their own where the offset fell
    // apart; dropped, whole parts of the room went without pipe.
    std::vector<CPolygon*> kept = {result};
    for (const std::vector<nvkBasePoint2d>& trace : otherTraces) {
        CPolygon* piece = createPolygon();
        piece->disableAutoUpdate();
        for (const nvkBasePoint2d& p : trace)
            piece->addPoint(p);
        dropVerticesNearerThan(piece, distance);
        piece->enableAutoUpdateBeforeTidying();
        if (piece->GetCount() < 3)
            continue;
        piece->joinEdges();
        if (piece->GetCount() < 3 || piece->isClockwise() != isClockwise())
            continue;
        bool apart = true;
        for (const CPolygon* other : kept)
            apart = apart && !ringsOverlap(*piece, *other);
        if (!apart)
            continue;
        kept.push_back(piece);
        otherPieces->push_back(piece);
    }
    return result;
}

void CPolygon::getSelfIntersections(PointArray& out) const
{
    const std::size_t n = static_cast<std::size_t>(GetCount());
    if (n < 4)
        return;
    std::vector<EdgeBox> boxes = edgeBoxes(*this);
    std::sort(boxes.begin(), boxes.end(), [](const EdgeBox& a, const EdgeBox& b) { return a.minX < b.minX; });
    nvkBasePoint2d x;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const EdgeBox& a = boxes[i];
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].minX <= a.maxX; ++j) {
            const EdgeBox& b = boxes[j];
            if (b.minY > a.maxY || b.maxY < a.minY || areNeighbours(a.index, b.index, n))
                continue;
            // Each crossing is reported from both of its edges.
            if (getIntersection(x, a.s, a.e, b.s, b.e, true, true))
                out.Add(x);
            if (getIntersection(x, b.s, b.e, a.s, a.e, true, true))
                out.Add(x);
        }
    }
}

namespace {

// Whether two edges that are not neighbours in a ring of n edges cross (the boxes of
// edgeBoxes; a before b in the ring).
bool edgesCross(const EdgeBox& a, const EdgeBox& b, std::size_t n)
{
    if (b.minX > a.maxX || b.maxX < a.minX || b.minY > a.maxY || b.maxY < a.minY || areNeighbours(a.index, b.index, n))
        return false;
    nvkBasePoint2d x;
    return getIntersection(x, a.s, a.e, b.s, b.e, true, true) || getIntersection(x, b.s, b.e, a.s, a.e, true, true);
}

// Whether any two edges of a ring (its edgeBoxes) that are not neighbours cross, through the
// box tree and left at the first crossing.
bool anyEdgesCross(const std::vector<EdgeBox>& boxes)
{
    const std::size_t n = boxes.size();
    if (n < 4)
        return false;
    const BoxTree<EdgeBox> tree(boxes);
    bool found = false;
    for (std::size_t i = 0; i < boxes.size() && !found; ++i) {
        tree.query(boxes[i], DBL_MIN, [&](std::size_t j) {
            if (!found && j > i)
                found = edgesCross(boxes[i], boxes[j], n);
        });
    }
    return found;
}

// The edges run the other way: each is tested with its ends swapped.
std::vector<EdgeBox> reversedEdges(std::vector<EdgeBox> boxes)
{
    for (EdgeBox& b : boxes)
        std::swap(b.s, b.e);
    return boxes;
}

} // namespace

// The same pairs as getSelfIntersections, found through the box tree and left at the first
// crossing: the meander asks this of its whole loop polygon for every loop it tries.
bool CPolygon::hasSelfIntersections() const
{
    return anyEdgesCross(edgeBoxes(*this));
}

void CPolygon::removeSelfIntersections()
{
    removeSelfIntersections(true);
}

void CPolygon::removeSelfIntersections(bool withNormals)
{
    removeSelfIntersections(withNormals, nullptr);
}

void CPolygon::removeSelfIntersections(bool withNormals, std::vector<std::vector<nvkBasePoint2d>>* otherTraces)
{
    PointArray crossings;
    getSelfIntersections(crossings);
    const std::intptr_t n = GetCount();
    if (crossings.GetSize() == 0 || n < 3)
        return;

    // Crossings per edge, so that each step of a trace looks only at its own edge.
    std::unordered_map<POSITION, std::vector<nvkBasePoint2d>> onEdge;
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION edgePos = pos;
        nvkBasePoint2d s, e;
        getNextEdge(pos, s, e);
        for (std::intptr_t i = 0; i < crossings.GetSize(); ++i)
            if (isPointOnSegment(crossings[i], s, e))
                onEdge[edgePos].push_back(crossings[i]);
    }

    // A fixed bound cut traces short on rings of a few hundred edges and let a partial
    // ring win; the bound grows with the ring.
    const std::intptr_t stepBound = std::max<std::intptr_t>(300, 2 * n + crossings.GetSize());

    CPolygon best;
    double bestPerimeter = 0.0;
    std::unordered_set<POSITION> covered;
    std::vector<std::vector<nvkBasePoint2d>> closedTraces;
    std::intptr_t bestIndex = -1;
    for (POSITION startPos = GetHeadPosition(); startPos; points.GetNext(startPos)) {
        if (covered.count(startPos))
            continue;
        CPolygon candidate;
        candidate.disableAutoUpdate();
        std::vector<POSITION> visited;
        POSITION cursor = startPos;
        bool seeking = false;
        bool jumped = false;
        bool closed = false;
        nvkBasePoint2d jumpPoint;
        for (std::intptr_t step = 0; step < stepBound; ++step) {
            nvkBasePoint2d s, e;
            getEdge(cursor, s, e);
            if (jumped)
                s = jumpPoint;
            bool moveOn = true;
            if (!seeking) {
                if (!jumped)
                    visited.push_back(cursor);
                candidate.addPoint(s);
                const nvkBasePoint2d* nearest = nullptr;
                double nearestDistance = DBL_MAX;
                auto it = onEdge.find(cursor);
                if (it != onEdge.end()) {
                    for (const nvkBasePoint2d& x : it->second) {
                        if (!isPointOnSegment(x, s, e) || isEqual(x, e) || (jumped && isEqual(x, s)))
                            continue;
                        const double d = distanceBetweenTwoPoints(x, s);
                        if (d < nearestDistance) {
                            nearestDistance = d;
                            nearest = &x;
                        }
                    }
                }
                if (nearest) {
                    jumpPoint = *nearest;
                    jumped = true;
                    seeking = true;
                    moveOn = false;
                }
            } else if (isPointOnSegment(jumpPoint, s, e) && !isEqual(jumpPoint, e) &&
                       !(jumped && isEqual(jumpPoint, s))) {
                candidate.addPoint(jumpPoint);
                jumped = true;
                seeking = false;
                moveOn = false;
            }
            if (moveOn) {
                jumped = false;
                stepForward(cursor);
                if (cursor == startPos) {
                    closed = true;
                    break;
                }
            }
        }
        if (closed)
            covered.insert(visited.begin(), visited.end());
        const double perimeter = candidate.getPerimeter();
        if (otherTraces && closed) {
            closedTraces.emplace_back();
            for (POSITION pos = candidate.GetHeadPosition(); pos;)
                closedTraces.back().push_back(candidate.GetNext(pos));
        }
        if (perimeter > bestPerimeter) {
            bestIndex = otherTraces && closed ? static_cast<std::intptr_t>(closedTraces.size()) - 1 : -1;
            bestPerimeter = perimeter;
            best.disableAutoUpdate();
            // The best trace is only copied on: its normals are never read.
            best.copyPointsFrom(candidate, false);
        }
    }
    if (otherTraces) {
        for (std::size_t i = 0; i < closedTraces.size(); ++i)
            if (static_cast<std::intptr_t>(i) != bestIndex)
                otherTraces->push_back(std::move(closedTraces[i]));
    }
    const double keptSpacing = spacing;
    const int keptLevel = level;
    const nvkBasePoint2d keptEntry = entryPoint;
    copyPointsFrom(best, withNormals);
    spacing = keptSpacing;
    level = keptLevel;
    entryPoint = keptEntry;
    if (withNormals) {
        enableAutoUpdate();
    } else {
        autoUpdate = true;
        updateOrientationWithoutNormals();
    }
}

void CPolygon::joinEdges()
{
    // Repeated vertices, the last compared with the first.
    bool removedAny = false;
    if (GetCount() > 1) {
        for (POSITION pos = GetHeadPosition(); pos && GetCount() > 1;) {
            POSITION here = pos;
            points.GetNext(pos);
            const nvkBasePoint2d& next = pos ? GetAt(pos) : points.GetHead();
            if (isEqual(GetAt(here), next)) {
                removeAt(here);
                removedAny = true;
            }
        }
    }

    const std::intptr_t limit = 100 * GetCount();
    POSITION cursor = GetHeadPosition();
    POSITION anchor = nullptr;
    std::intptr_t stepsSinceAnchor = 0;
    bool previousRemoved = false;
    // The direction of the edge after the middle vertex, which is the edge before it once
    // the cursor has moved on by one (nothing removed): each edge's direction is worked out
    // once instead of twice.
    Angle nextA1;
    POSITION nextA1From = nullptr;
    for (std::intptr_t step = 0; step < limit && GetCount() >= 3; ++step) {
        POSITION middle = cursor;
        stepForward(middle);
        POSITION after = middle;
        stepForward(after);
        const nvkBasePoint2d& a = GetAt(cursor);
        const nvkBasePoint2d& b = GetAt(middle);
        const nvkBasePoint2d& c = GetAt(after);
        Angle a1, a2;
        if (nextA1From && nextA1From == cursor)
            a1 = nextA1;
        else
            getAngleToXAxis(a1, a, b);
        getAngleToXAxis(a2, b, c);
        // Valid for the next step only if the cursor moves on to the middle vertex.
        nextA1 = a2;
        nextA1From = middle;
        const double raw = std::fabs(a1.getDegrees() - a2.getDegrees());
        const double difference = std::min(raw, std::fabs(raw - 360.0));
        const bool turns = difference >= 1.0 - kTolerance;

        if (!anchor) {
            if (turns) {
                anchor = middle;
                stepsSinceAnchor = 0;
            }
            stepForward(cursor);
            previousRemoved = false;
            continue;
        }
        if (middle == anchor && stepsSinceAnchor > 1 && !previousRemoved)
            break;
        ++stepsSinceAnchor;
        if (!turns) {
            if (middle == anchor)
                anchor = nullptr;
            removeAt(middle);
            nextA1From = nullptr;
            removedAny = true;
            previousRemoved = true;
            continue; // the merged edge at the cursor is tested again with its next neighbour
        }
        if (previousRemoved) {
            anchor = middle;
            stepsSinceAnchor = 0;
        }
        previousRemoved = false;
        stepForward(cursor);
    }

    if (removedAny) {
        if (CDebugging* d = loopdebug::beginPicture({2})) {
            drawEdges(0xff3a3a3a, nvkBasePoint2d(0.0, 0.0));
            drawNormals(0xff8cff00);
            loopdebug::endPicture(d, 2, L"joined edges");
        }
    }
    if (autoUpdate)
        updateOrientation();
}

bool CPolygon::isWideEnough(double width) const
{
    if (width == DBL_MAX)
        width = spacing;
    if (spacing > (maxX - minX) + kTolerance || spacing > (maxY - minY) + kTolerance)
        return false;
    const std::intptr_t n = GetCount();
    if (n == 0)
        return true;
    std::vector<nvkBasePoint2d> vertices;
    vertices.reserve(static_cast<std::size_t>(n));
    for (POSITION pos = GetHeadPosition(); pos;)
        vertices.push_back(points.GetNext(pos));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const nvkBasePoint2d d = vertices[(i + 1) % vertices.size()] - vertices[i];
        const nvkBasePoint2d normal = nvkBasePoint2d(d.y, -d.x).getNormal();
        if (normal.x == 0.0 && normal.y == 0.0)
            continue;
        // The extent across the edge is the spread of the vertices' projections on its normal.
        double lowest = DBL_MAX;
        double highest = -DBL_MAX;
        for (const nvkBasePoint2d& v : vertices) {
            const double projection = dot(v, normal);
            lowest = std::min(lowest, projection);
            highest = std::max(highest, projection);
        }
        if (width > highest - lowest)
            return false;
    }
    return true;
}

namespace {

// One edge of a ring with the samples smallestTrackGap takes on it: sample k of `pieces`
// lies at start + (end - start) * k / pieces, `along` the boundary from the ring's head.
struct SampledEdge {
    nvkBasePoint2d s, e;
    double length = 0.0;
    double travelled = 0.0;
    int pieces = 1;
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;

    double parameter(int k) const { return static_cast<double>(k) / pieces; }
    nvkBasePoint2d point(int k) const { return s + (e - s) * parameter(k); }
    double along(int k) const { return travelled + length * parameter(k); }
};

// The samples of edge whose points lie in the box [lowX, highX] x [lowY, highY], as a range
// of sample numbers widened by one on each side (the box is a convex region, so the
// samples in it are consecutive); false when none can lie in it.
bool samplesInBox(const SampledEdge& edge, double lowX, double highX, double lowY, double highY, int& first, int& last)
{
    double t0 = 0.0, t1 = 1.0;
    const double delta[2] = {edge.e.x - edge.s.x, edge.e.y - edge.s.y};
    const double origin[2] = {edge.s.x, edge.s.y};
    const double low[2] = {lowX, lowY};
    const double high[2] = {highX, highY};
    for (int axis = 0; axis < 2; ++axis) {
        if (delta[axis] == 0.0) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis])
                return false;
            continue;
        }
        double enter = (low[axis] - origin[axis]) / delta[axis];
        double leave = (high[axis] - origin[axis]) / delta[axis];
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
    }
    if (t0 > t1 + 1e-9)
        return false;
    first = std::max(0, static_cast<int>(std::floor(t0 * edge.pieces)) - 1);
    last = std::min(edge.pieces - 1, static_cast<int>(std::ceil(t1 * edge.pieces)) + 1);
    return first <= last;
}

} // namespace

namespace {

constexpr double kMostPiecesPerEdge = 1 << 24;

// The ring's edges with their samples, and its perimeter.
std::vector<SampledEdge> sampledEdges(const CPolygon& ring, double spacing, double& perimeter)
{
    std::vector<SampledEdge> edges;
    edges.reserve(static_cast<std::size_t>(ring.GetCount()));
    const double step = spacing / 4.0;
    double travelled = 0.0;
    POSITION pos = ring.GetHeadPosition();
    while (pos) {
        SampledEdge edge;
        ring.getNextEdge(pos, edge.s, edge.e);
        edge.length = distanceBetweenTwoPoints(edge.s, edge.e);
        // Bounded before the cast: an edge of many million spacings has no whole number of
        // pieces, and the layout refuses such rooms before they come here.
        const double pieces = std::ceil(edge.length / step);
        edge.pieces = pieces >= 1.0 ? static_cast<int>(std::min(pieces, kMostPiecesPerEdge)) : 1;
        edge.travelled = travelled;
        edge.minX = std::min(edge.s.x, edge.e.x);
        edge.maxX = std::max(edge.s.x, edge.e.x);
        edge.minY = std::min(edge.s.y, edge.e.y);
        edge.maxY = std::max(edge.s.y, edge.e.y);
        edges.push_back(edge);
        travelled += edge.length;
    }
    perimeter = travelled;
    return edges;
}

// Whether the samples of edges i and j (i <= j) of a ring are compared for its track gap:
// their boxes come within the limit, and samples of one straight edge lie as far apart as
// along it, so they can only count when the limit reaches beyond two spacings.
bool comparedForTrackGap(const std::vector<SampledEdge>& edges, std::size_t i, std::size_t j, double spacing,
                         double limit)
{
    return boxGap(edges[i], edges[j]) < limit && (i != j || limit > 1.5 * spacing);
}

// The smallest distance below smallest between a sample of a and one of b (a before b in
// the ring, or the same edge) that lie at least two spacings apart along the boundary.
double smallerTrackGap(const SampledEdge& a, const SampledEdge& b, bool sameEdge, double spacing, double limit,
                       double perimeter, double smallest)
{
    int firstA = 0, lastA = 0;
    if (!samplesInBox(a, b.minX - limit, b.maxX + limit, b.minY - limit, b.maxY + limit, firstA, lastA))
        return smallest;
    for (int i = firstA; i <= lastA; ++i) {
        const nvkBasePoint2d p = a.point(i);
        const double pAlong = a.along(i);
        int firstB = 0, lastB = 0;
        if (!samplesInBox(b, p.x - limit, p.x + limit, p.y - limit, p.y + limit, firstB, lastB))
            continue;
        if (sameEdge)
            firstB = std::max(firstB, i + 1);
        for (int j = firstB; j <= lastB; ++j) {
            const double apart = std::fabs(b.along(j) - pAlong);
            if (std::min(apart, perimeter - apart) < 2.0 * spacing)
                continue;
            smallest = std::min(smallest, distanceBetweenTwoPoints(p, b.point(j)));
        }
    }
    return smallest;
}

using EdgePairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// smallestTrackGap, also giving the pairs of edges whose samples it compared (when pairs
// is not null).
double trackGap(const CPolygon& ring, double spacing, double limit, EdgePairs* pairs)
{
    double perimeter = 0.0;
    const std::vector<SampledEdge> edges = sampledEdges(ring, spacing, perimeter);
    if (edges.empty() || limit <= 0.0)
        return limit;

    double smallest = limit;
    const BoxTree<SampledEdge> tree(edges);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        tree.query(edges[i], limit, [&](std::size_t j) {
            if (j < i || !comparedForTrackGap(edges, i, j, spacing, limit))
                return;
            smallest = smallerTrackGap(edges[i], edges[j], j == i, spacing, limit, perimeter, smallest);
            if (pairs)
                pairs->emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
        });
    }
    return smallest;
}

} // namespace

// The smallest distance, below limit, between two points of the ring's boundary that lie
// at least two spacings apart along it; limit when there is none. Neighbouring tracks of a
// meander are one spacing apart, so a smaller gap is a hairpin squeezed between tracks.
// The boundary is sampled every quarter spacing; only samples of edges that come within
// the limit of each other are compared, so the work grows with the edges, not the samples.
double smallestTrackGap(const CPolygon& ring, double spacing, double limit)
{
    return trackGap(ring, spacing, limit, nullptr);
}

namespace {

// A vertex by the bits of its coordinates: an edge of a new loop polygon is taken for an
// edge of the one before only when both its ends are those very points, so that every
// test on it comes out as it did there.
struct VertexKey {
    std::uint64_t x, y;
    bool operator==(const VertexKey&) const = default;
};

struct VertexKeyHash {
    std::size_t operator()(const VertexKey& k) const
    {
        return static_cast<std::size_t>((k.x * 0x9E3779B97F4A7C15ULL) ^ (k.y + 0x632BE59BD9B4E019ULL + (k.x >> 29)));
    }
};

VertexKey keyOf(const nvkBasePoint2d& p)
{
    return {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y)};
}

std::vector<nvkBasePoint2d> verticesOf(const CPolygon& ring)
{
    std::vector<nvkBasePoint2d> out;
    out.reserve(static_cast<std::size_t>(ring.GetCount()));
    for (POSITION pos = ring.GetHeadPosition(); pos;)
        out.push_back(ring.GetNext(pos));
    return out;
}

bool sameVertices(const std::vector<nvkBasePoint2d>& vertices, const CPolygon& ring)
{
    if (static_cast<std::intptr_t>(vertices.size()) != ring.GetCount())
        return false;
    std::size_t k = 0;
    for (POSITION pos = ring.GetHeadPosition(); pos; ++k)
        if (!(keyOf(ring.GetNext(pos)) == keyOf(vertices[k])))
            return false;
    return true;
}

// A ring with more edges of its own than this is checked whole: the edges of its own are
// each compared with every edge of the ring.
constexpr std::size_t kMostOwnEdges = 64;

// What is known of the crossings of a ring's edges, as they run and with each turned round
// (the crossing test of two edges need not give the same answer for the edges reversed,
// and a new loop polygon often runs the old one's edges backwards).
enum class Crossings { unknown, none, some };

using VertexIndex = std::unordered_map<VertexKey, std::int64_t, VertexKeyHash>;

// How the edges of a new loop polygon stand to those of the ring before it: which are
// edges of that ring, run the same way as most of them (oldOf, and newOf the other way),
// and which are the new ring's own.
struct EdgeMatch {
    std::size_t n = 0;       // edges of the new ring
    std::size_t nBefore = 0; // edges of the ring before
    // The new ring is checked whole: it or the ring before is too small for the tests to
    // look at neighbours, the ring before has one of the kept edges twice, or the ring has
    // too many edges of its own.
    bool whole = false;
    bool reversed = false;           // most kept edges run turned round against the ring before
    std::vector<std::int64_t> oldOf; // new edge -> the same edge of the ring before, or -1
    std::vector<std::int64_t> newOf; // edge of the ring before -> the kept edge, or -1
    std::vector<std::size_t> own;    // new edges that are not kept ones
};

// Vertex -> its index in vertices, -1 for a vertex the ring passes more than once; left as
// it is when an earlier new ring already filled it.
void indexVertices(VertexIndex& index, const std::vector<nvkBasePoint2d>& vertices)
{
    if (!index.empty())
        return;
    index.reserve(vertices.size());
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const auto [it, inserted] = index.emplace(keyOf(vertices[k]), static_cast<std::int64_t>(k));
        if (!inserted)
            it->second = -1;
    }
}

// Each vertex's index in the ring before (through its index), -1 when it has none there.
std::vector<std::int64_t> indicesBefore(const std::vector<nvkBasePoint2d>& vertices, const VertexIndex& index)
{
    std::vector<std::int64_t> out(vertices.size(), -1);
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const auto it = index.find(keyOf(vertices[k]));
        if (it != index.end())
            out[k] = it->second;
    }
    return out;
}

// Edge i of the new ring, given its vertices' indices in the ring before (vertexBefore) and
// that ring's nBefore edges: +1 an edge of it as it runs there, -1 turned round, 0 not one.
int edgeSense(const std::vector<std::int64_t>& vertexBefore, std::size_t i, std::size_t nBefore)
{
    const std::int64_t from = vertexBefore[i];
    const std::int64_t to = vertexBefore[(i + 1) % vertexBefore.size()];
    if (from < 0 || to < 0)
        return 0;
    if (static_cast<std::size_t>(to) == (static_cast<std::size_t>(from) + 1) % nBefore)
        return 1;
    return static_cast<std::size_t>(from) == (static_cast<std::size_t>(to) + 1) % nBefore ? -1 : 0;
}

// Which edges of the new ring (its vertices) the ring before (its vertices, and their
// index, filled here on first use) has with the very same end points, and which are new.
EdgeMatch matchEdgesToRingBefore(const std::vector<nvkBasePoint2d>& vertices,
                                 const std::vector<nvkBasePoint2d>& verticesBefore, VertexIndex& indexBefore,
                                 double limit)
{
    EdgeMatch match;
    const std::size_t n = match.n = vertices.size();
    const std::size_t nBefore = match.nBefore = verticesBefore.size();
    bool& whole = match.whole;
    whole = n < 4 || nBefore < 4 || limit <= 0.0;
    match.oldOf.assign(whole ? 0 : n, -1);
    match.newOf.assign(whole ? 0 : nBefore, -1);
    if (whole)
        return match;
    indexVertices(indexBefore, verticesBefore);
    const std::vector<std::int64_t> vertexBefore = indicesBefore(vertices, indexBefore);
    std::size_t turned = 0, kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int sign = edgeSense(vertexBefore, i, nBefore);
        turned += sign < 0;
        kept += sign != 0;
    }
    match.reversed = 2 * turned > kept;
    for (std::size_t i = 0; i < n && !whole; ++i) {
        const int sign = edgeSense(vertexBefore, i, nBefore);
        if (sign == (match.reversed ? -1 : 1)) {
            const std::size_t m = static_cast<std::size_t>(sign > 0 ? vertexBefore[i] : vertexBefore[(i + 1) % n]);
            whole = match.newOf[m] >= 0;
            match.newOf[m] = static_cast<std::int64_t>(i);
            match.oldOf[i] = static_cast<std::int64_t>(m);
        } else {
            match.own.push_back(i);
            whole = match.own.size() > kMostOwnEdges;
        }
    }
    return match;
}

// Whether edges of the new ring cross, with the edges as they run (its edgeBoxes) or each
// turned round (reversedEdges). Two kept edges that are not neighbours in the ring before
// were tested there, the same way round when what is known of it (known) says none cross;
// the new ring's own edges are tested against all, and kept edges that were neighbours in
// the ring before against each other when they no longer are.
Crossings crossingsOfLoopAfter(const std::vector<EdgeBox>& boxes, const EdgeMatch& match, Crossings known)
{
    if (match.whole || known != Crossings::none)
        return anyEdgesCross(boxes) ? Crossings::some : Crossings::none;
    const std::size_t n = match.n;
    auto cross = [&](std::size_t i, std::size_t j) {
        return edgesCross(boxes[std::min(i, j)], boxes[std::max(i, j)], n);
    };
    for (const std::size_t i : match.own)
        for (std::size_t j = 0; j < n; ++j)
            if ((match.oldOf[j] >= 0 || j > i) && cross(i, j))
                return Crossings::some;
    for (std::size_t i = 0; i < n; ++i) {
        if (match.oldOf[i] < 0)
            continue;
        const std::int64_t j = match.newOf[(static_cast<std::size_t>(match.oldOf[i]) + 1) % match.nBefore];
        if (j >= 0 && cross(i, static_cast<std::size_t>(j)))
            return Crossings::some;
    }
    return Crossings::none;
}

// The new ring's track gap (as trackGap), with the edge pairs whose samples it compared in
// pairs. Pairs the ring before compared (pairsBefore) are compared again: their samples lie
// where they lay, but no longer as far apart along the ring. The ring's own edges are
// compared with every edge that comes within the limit.
double trackGapOfLoopAfter(const CPolygon& ring, double spacing, double limit, const EdgeMatch& match,
                           const EdgePairs& pairsBefore, EdgePairs& pairs)
{
    if (match.whole)
        return trackGap(ring, spacing, limit, &pairs);
    double perimeter = 0.0;
    const std::vector<SampledEdge> edges = sampledEdges(ring, spacing, perimeter);
    pairs.reserve(pairsBefore.size() + 4 * match.own.size());
    for (const auto& [p, q] : pairsBefore) {
        const std::int64_t i = match.newOf[p];
        const std::int64_t j = match.newOf[q];
        if (i >= 0 && j >= 0)
            pairs.emplace_back(static_cast<std::uint32_t>(std::min(i, j)), static_cast<std::uint32_t>(std::max(i, j)));
    }
    for (const std::size_t i : match.own) {
        for (std::size_t j = 0; j < match.n; ++j) {
            const std::size_t low = std::min(i, j);
            const std::size_t high = std::max(i, j);
            if ((match.oldOf[j] >= 0 || j >= i) && comparedForTrackGap(edges, low, high, spacing, limit))
                pairs.emplace_back(static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(high));
        }
    }
    double smallest = limit;
    for (const auto& [i, j] : pairs)
        smallest = smallerTrackGap(edges[i], edges[j], i == j, spacing, limit, perimeter, smallest);
    return smallest;
}

} // namespace

struct CPolygon::LoopRecord {
    std::vector<nvkBasePoint2d> vertices; // edge k runs from vertex k to vertex k + 1
    double spacing = 0.0;
    double limit = 0.0;
    Crossings forward = Crossings::unknown;
    Crossings backward = Crossings::unknown;
    double gap = 0.0;
    EdgePairs nearPairs; // the edge pairs whose samples the gap compares, lower index first
    // Vertex -> its index, -1 for a vertex the ring passes more than once; filled when a
    // ring after this one is first tested.
    VertexIndex vertexIndex;
};

CPolygon::LoopRecord& CPolygon::loopRecord(double spacing, double limit) const
{
    if (m_loopRecord && m_loopRecord->spacing == spacing && m_loopRecord->limit == limit &&
        sameVertices(m_loopRecord->vertices, *this))
        return *m_loopRecord;
    auto record = std::make_shared<LoopRecord>();
    record->vertices = verticesOf(*this);
    record->spacing = spacing;
    record->limit = limit;
    const std::vector<EdgeBox> boxes = edgeBoxes(*this);
    record->forward = anyEdgesCross(boxes) ? Crossings::some : Crossings::none;
    record->backward = anyEdgesCross(reversedEdges(boxes)) ? Crossings::some : Crossings::none;
    record->gap = trackGap(*this, spacing, limit, &record->nearPairs);
    m_loopRecord = record;
    return *record;
}

double cornerTrackGap(const CPolygon& ring, double spacing)
{
    const std::vector<nvkBasePoint2d> v = verticesOf(ring);
    const std::size_t n = v.size();
    if (n < 3)
        return DBL_MAX;
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        twiceArea += cross(v[i], v[(i + 1) % n]);
    double smallest = DBL_MAX;
    for (std::size_t i = 0; i < n; ++i) {
        const nvkBasePoint2d e1 = v[i] - v[(i + n - 1) % n];
        const nvkBasePoint2d e2 = v[(i + 1) % n] - v[i];
        if ((e1.x == 0.0 && e1.y == 0.0) || (e2.x == 0.0 && e2.y == 0.0))
            continue;
        const double turn = std::atan2(cross(e1, e2), dot(e1, e2));
        const double inner = twiceArea > 0.0 ? M_PI - turn : M_PI + turn;
        // A zero-width sliver (inner angle 0) is no corner a ring keeps: the offset drops it.
        if (inner > 1e-6 && inner < M_PI)
            smallest = std::min(smallest, 2.0 * spacing * std::sin(inner / 2.0));
    }
    return smallest;
}

bool CPolygon::refusedAsLoopAfter(const CPolygon& current, double spacing, double cornerGap) const
{
    const double limit = 0.6 * spacing;
    LoopRecord& before = current.loopRecord(spacing, limit);
    auto after = std::make_shared<LoopRecord>();
    after->vertices = verticesOf(*this);
    after->spacing = spacing;
    after->limit = limit;
    const EdgeMatch match = matchEdgesToRingBefore(after->vertices, before.vertices, before.vertexIndex, limit);

    // A ring that runs current's edges backwards takes what current knew of them turned round.
    const std::vector<EdgeBox> boxes = edgeBoxes(*this);
    after->forward = crossingsOfLoopAfter(boxes, match, match.reversed ? before.backward : before.forward);
    if (after->forward == Crossings::some)
        return true;

    after->gap = trackGapOfLoopAfter(*this, spacing, limit, match, before.nearPairs, after->nearPairs);
    if (after->gap < std::min(limit, cornerGap) - kTolerance && after->gap < before.gap - kTolerance)
        return true;
    if (&current != this) {
        // Kept for the loop after this one, which may run these edges either way.
        after->backward =
            crossingsOfLoopAfter(reversedEdges(boxes), match, match.reversed ? before.forward : before.backward);
        current.m_loopRecord.reset();
        m_loopRecord = std::move(after);
    }
    return false;
}

bool pruneNarrowRings(CPolygon* root, CArray<CPolygon*, CPolygon*>& rings, const CPolygon* room)
{
    const double minimumGap = 0.6 * root->spacing;
    // A leaf pointed so sharply that its sides come closer than 0.6 spacings (at its tip)
    // cannot take the pipe's turn either; it goes like a narrow one, also when it became a
    // leaf by a removal. The gap the room's own sharpest corner imposes on the first ring is
    // not held against the rings inside it: they keep that corner, and dropping them for it
    // would leave the room with one ring.
    const double allowedGap = room ? std::min(minimumGap, cornerTrackGap(*room, root->spacing)) : minimumGap;
    auto tooPointed = [&](const CPolygon* ring) {
        return root->spacing > 0.0 && smallestTrackGap(*ring, root->spacing, minimumGap) < allowedGap - kTolerance;
    };
    auto remove = [&](CPolygon* ring) {
        ring->detachFromParent();
        for (std::intptr_t i = rings.GetSize() - 1; i >= 0; --i) {
            if (rings[i] == ring) {
                rings.RemoveAt(i);
                break;
            }
        }
    };
    CList<CPolygon*, CPolygon*> queue(10);
    queue.AddTail(root);
    while (!queue.IsEmpty()) {
        CPolygon* ring = queue.RemoveHead();
        if (!ring)
            continue;
        if (ring->children.GetSize() > 0) {
            for (std::intptr_t i = 0; i < ring->children.GetSize(); ++i)
                queue.AddTail(ring->children[i]);
            continue;
        }
        if (!ring->pParent || (ring->isWideEnough(ring->spacing) && !tooPointed(ring)))
            continue;
        CPolygon* parent = ring->pParent;
        remove(ring);
        if (ring == root)
            return false;
        while (parent && parent != root && parent->pParent && parent->children.GetSize() == 0 && tooPointed(parent)) {
            CPolygon* grandParent = parent->pParent;
            remove(parent);
            parent = grandParent;
        }
    }
    return true;
}
