// Inward offset of a CPolygon: vertex offsets, the offset ring, removal of the loops an
// offset makes at narrow places, merging of almost straight edges and the width test.
#include "CPolygon.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"

#include <algorithm>
#include <cmath>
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

CPolygon* CPolygon::createOffsetPolygon(double distance, bool raw) const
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
    if (result->GetCount() >= 3 && !raw) {
        result->removeSelfIntersections();
        result->disableAutoUpdate();
        const std::vector<EdgeBox> boxes = edgeBoxes(*this);
        for (POSITION pos = result->GetHeadPosition(); pos;) {
            POSITION here = pos;
            const nvkBasePoint2d& v = result->points.GetNext(pos);
            // Only edges whose box comes within the distance can be nearer than it.
            bool tooClose = false;
            for (const EdgeBox& b : boxes) {
                if (v.x < b.minX - distance || v.x > b.maxX + distance || v.y < b.minY - distance ||
                    v.y > b.maxY + distance)
                    continue;
                if (distanceBetweenPoinbtAndLine(v, b.s, b.e, true) < distance - kTolerance) {
                    tooClose = true;
                    break;
                }
            }
            if (tooClose)
                result->removeAt(here);
        }
    }
    result->enableAutoUpdate();
    if (result->GetCount() < 3)
        return nullptr;
    result->joinEdges();
    if (result->GetCount() < 3)
        return nullptr;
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

bool CPolygon::hasSelfIntersections() const
{
    PointArray crossings;
    getSelfIntersections(crossings);
    return crossings.GetSize() > 0;
}

void CPolygon::removeSelfIntersections()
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
        if (perimeter > bestPerimeter) {
            bestPerimeter = perimeter;
            best.disableAutoUpdate();
            best.copyFrom(candidate);
        }
    }
    const double keptSpacing = spacing;
    const int keptLevel = level;
    const nvkBasePoint2d keptEntry = entryPoint;
    copyFrom(best);
    spacing = keptSpacing;
    level = keptLevel;
    entryPoint = keptEntry;
    enableAutoUpdate();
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
    for (std::intptr_t step = 0; step < limit && GetCount() >= 3; ++step) {
        POSITION middle = cursor;
        stepForward(middle);
        POSITION after = middle;
        stepForward(after);
        const nvkBasePoint2d& a = GetAt(cursor);
        const nvkBasePoint2d& b = GetAt(middle);
        const nvkBasePoint2d& c = GetAt(after);
        Angle a1, a2;
        getAngleToXAxis(a1, a, b);
        getAngleToXAxis(a2, b, c);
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

// The smallest distance, below limit, between two points of the ring's boundary that lie
// at least two spacings apart along it; limit when there is none. Neighbouring tracks of a
// meander are one spacing apart, so a smaller gap is a hairpin squeezed between tracks.
double smallestTrackGap(const CPolygon& ring, double spacing, double limit)
{
    struct Sample {
        nvkBasePoint2d point;
        double along;
    };
    std::vector<Sample> samples;
    const double step = spacing / 4.0;
    double travelled = 0.0;
    POSITION pos = ring.GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        ring.getNextEdge(pos, s, e);
        const double length = distanceBetweenTwoPoints(s, e);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            samples.push_back({s + (e - s) * t, travelled + length * t});
        }
        travelled += length;
    }
    const double perimeter = travelled;
    if (samples.empty() || limit <= 0.0)
        return limit;
    std::unordered_map<long long, std::vector<std::size_t>> cells;
    auto cellOf = [&](const nvkBasePoint2d& p, long long dx, long long dy) {
        const long long cx = static_cast<long long>(std::floor(p.x / limit)) + dx;
        const long long cy = static_cast<long long>(std::floor(p.y / limit)) + dy;
        return cx * 73856093LL ^ cy * 19349663LL;
    };
    for (std::size_t i = 0; i < samples.size(); ++i)
        cells[cellOf(samples[i].point, 0, 0)].push_back(i);
    double smallest = limit;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                auto it = cells.find(cellOf(samples[i].point, dx, dy));
                if (it == cells.end())
                    continue;
                for (std::size_t j : it->second) {
                    if (j <= i)
                        continue;
                    const double apart = std::fabs(samples[j].along - samples[i].along);
                    if (std::min(apart, perimeter - apart) < 2.0 * spacing)
                        continue;
                    smallest = std::min(smallest, distanceBetweenTwoPoints(samples[i].point, samples[j].point));
                }
            }
        }
    }
    return smallest;
}

bool pruneNarrowRings(CPolygon* root, CArray<CPolygon*, CPolygon*>& rings)
{
    const double minimumGap = 0.6 * root->spacing;
    // A leaf pointed so sharply that its sides come closer than 0.6 spacings (at its tip)
    // cannot take the pipe's turn either; it goes like a narrow one, also when it became a
    // leaf by a removal.
    auto tooPointed = [&](const CPolygon* ring) {
        return root->spacing > 0.0 && smallestTrackGap(*ring, root->spacing, minimumGap) < minimumGap - kTolerance;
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
