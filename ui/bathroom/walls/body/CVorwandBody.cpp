/*
 * Builds the face records of a wall body from its outline and rectangular openings. Each large
 * face is held twice: as a net of linked points, which the tracing walks, and as lists of line
 * segments, which the hit tests use; a pass that cuts a segment must keep both in step. build()
 * sets the shared wall axes and pointers, then fills the nets, cuts them with vertical rays,
 * numbers the points and writes pieces, reveals and mantle. Both nets are filled by the same
 * steps, because the mantle pairs points by their place in the net.
 */
#include "CVorwandBody.h"
#include "GeometryConstants.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "CInstwand.h"
#include "nvkLine3d.h"

namespace {

constexpr double kFar = 30000.0;        // how far a cut line reaches from its corner
constexpr double kSamePoint = 1e-6;     // a hit on the end of an edge
constexpr int kMaxTraceSteps = 101;     // a piece of a face that does not close by then is broken
constexpr int kMaxOutlineSteps = 100000;

// Each row runs from the bottom at the wall start upwards, over the top and down to the bottom at
// the end; the outline walks rely on the second point standing straight above the first. A column
// names matching vertices in both tables, so the two nets pair up by place. Shorter rows end in
// zeros, which ringSize() keeps from being read.
const int kDepthRings[3][6] = {{2, 6, 8, 4}, {2, 6, 10, 8, 4}, {2, 6, 10, 12, 8, 4}};
const int kRefRings[3][6] = {{1, 5, 7, 3}, {1, 5, 9, 7, 3}, {1, 5, 9, 11, 7, 3}};

int ringRow(int formCode)
{
    return formCode == kFormRoof1 ? 1 : formCode == kFormRoof2 ? 2 : 0;
}

// The lines of one list a vertical cut line may hit. A line counts as long as its extent along
// the wall, grown by the hit tolerances, takes in the cut line's position; whatever the index
// leaves out fails the hit test anyway, so testing the answers in list order finds the same line
// as testing the whole list. Positions along the wall fall into slabs between the cut lines'
// positions; a segment tree over the slabs holds every line in the O(log n) nodes its slabs
// make up. A line that changes (divided) is placed again, and its old entries go stale: a query
// drops the stale entries it meets.
class CutLineIndex {
public:
    // A hit may lie 1 beyond the end of an outline line and 0.001 off the cut line.
    static constexpr double kReach = 2.0;

    CutLineIndex(const AcGeVector3d& along, std::vector<double> stops) : m_along(along)
    {
        // A NaN has no place in an ordering, so it must go before the sort. Infinite positions
        // need no slab either: candidates() answers them with the whole list.
        stops.erase(std::remove_if(stops.begin(), stops.end(), [](double x) { return !std::isfinite(x); }),
                    stops.end());
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        m_stops = std::move(stops);
        // n stops make n + 1 slabs: stops 1000 and 1800 give below 1000, 1000 up to 1800, and 1800
        // onwards. Without stops one slab remains.
        m_slabs = m_stops.size() + 1;
        // The leaves sit at m_slabs to 2 * m_slabs - 1 and the parent of node k is k / 2; node 0
        // stays unused.
        m_nodes.resize(2 * m_slabs);
    }

    // The position along the wall: the cut lines are vertical, so only the plan position counts.
    static double at(const AcGeVector3d& along, const AcGePoint3d& point)
    {
        return along.x * point.x + along.y * point.y;
    }

    // Enters the line under its number in the list, or moves it to its present extent.
    void place(const CNetLine& line, std::size_t number)
    {
        if (number >= m_generation.size()) m_generation.resize(number + 1, 0);
        // Raising the generation makes the line's earlier entries stale at once, without searching
        // the nodes for them.
        const unsigned generation = ++m_generation[number];
        const double a = at(m_along, line.line.startPoint()), b = at(m_along, line.line.endPoint());
        // A line with a non-finite end keeps this full range, so it is still offered to the hit
        // test at every position.
        std::size_t first = 0, last = m_slabs - 1;
        if (std::isfinite(a) && std::isfinite(b)) {
            first = slab(std::min(a, b) - kReach);
            last = slab(std::max(a, b) + kReach);
        }
        // The canonical nodes of the slabs first..last, bottom-up.
        for (std::size_t l = first + m_slabs, r = last + 1 + m_slabs; l < r; l >>= 1, r >>= 1) {
            // With three slabs the leaves are nodes 3 to 5. The range 0 to 2 starts as l = 3, r =
            // 6: node 3 is taken, then one level up node 2, which covers leaves 4 and 5. No leaf
            // has two chosen nodes above it, so a query meets a line once.
            if (l & 1) m_nodes[l++].push_back({number, generation});
            if (r & 1) m_nodes[--r].push_back({number, generation});
        }
    }

    // The numbers of the lines that may meet a cut line at this position, ascending.
    void candidates(double position, std::size_t listSize, std::vector<std::size_t>& out)
    {
        out.clear();
        if (!std::isfinite(position)) {
            for (std::size_t i = 0; i < listSize; ++i) out.push_back(i);
            return;
        }
        // The way from the leaf to the root passes each node whose range covers this slab.
        for (std::size_t node = slab(position) + m_slabs; node > 0; node >>= 1) {
            std::vector<Entry>& entries = m_nodes[node];
            std::size_t kept = 0;
            for (const Entry& entry : entries) {
                // Live entries move to the front while they are read and the tail is cut off
                // afterwards, so a stale entry costs one visit.
                if (m_generation[entry.number] != entry.generation) continue;
                entries[kept++] = entry;
                out.push_back(entry.number);
            }
            entries.resize(kept);
        }
        // The nodes yield the numbers in tree order. splitFace() lets the first of equally distant
        // lines win, so they must be back in list order.
        std::sort(out.begin(), out.end());
    }

private:
    // An entry is live only while its generation equals the line's current one in m_generation.
    struct Entry {
        std::size_t number;
        unsigned generation;
    };
    // Counts the stops at or below the position, so a position on a stop belongs to the slab to
    // its right: with stops 1000 and 1800, 999 gives 0 and 1000 gives 1.
    std::size_t slab(double position) const
    {
        return static_cast<std::size_t>(std::upper_bound(m_stops.begin(), m_stops.end(), position) - m_stops.begin());
    }

    AcGeVector3d m_along;
    std::vector<double> m_stops;
    std::size_t m_slabs = 1;
    std::vector<std::vector<Entry>> m_nodes;
    std::vector<unsigned> m_generation;
};

}  // namespace

bool tOpening::operator==(const tOpening& other) const
{
    return position == other.position && sill == other.sill && width == other.width && height == other.height;
}

int CVorwandBody::ringSize(int formCode)
{
    return formCode == kFormRoof1 ? 5 : formCode == kFormRoof2 ? 6 : 4;
}

// Twice the ring size, except for the steep form: its points 9 and 10 belong to neither ring, so
// it has ten vertices but a ring of four.
int CVorwandBody::outlineVertexCount(int formCode)
{
    return formCode == kFormRoof1 || formCode == kFormSteep ? 10 : formCode == kFormRoof2 ? 12 : 8;
}

// Both pointers stay set after the return. A pass called on its own later works on the same
// geometry and openings, which must then still exist.
int CVorwandBody::build(tNetGeometry& geometry, const std::vector<tOpening>& openings)
{
    m_geometry = &geometry;
    m_openings = &openings;
    geometry.faces.clear();
    geometry.faceCount = 0;
    // The steep form leaves before the nets are touched, so its openings have no effect and no net
    // data is produced for it.
    if (formCode == kFormSteep) {
        setForm3Faces();
        return 1;
    }
    // Vertex numbers start at 1 and slot 0 is unused, so eight outline points need a list of at
    // least nine.
    if (static_cast<int>(geometry.vertices.size()) <= outlineVertexCount(formCode)) return 0;
    // The face system: origin at the start of the base line, along the wall, across the depth.
    const std::vector<AcGePoint3d>& v = geometry.vertices;
    m_origin = v[1];
    m_along = (v[3] - v[1]).normal();
    // The part along the wall is taken out so that m_across is perpendicular to it even when the
    // end is cut askew: with the wall along Y, (200, 50, 0) loses 50 along Y and becomes (1, 0,
    // 0).
    const AcGeVector3d toFar = v[2] - v[1];
    m_across = (toFar - m_along * toFar.dotProduct(m_along)).normal();
    buildOutlineRings();
    buildOpeningRings();
    if (!splitFacesAtOpenings()) return 0;
    if (!cutOpeningEdges()) return 0;
    if (!collectNetVertices()) return 0;
    if (!traceNetFaces()) return 0;
    if (!addOpeningFaces()) return 0;
    return buildSideFaces();
}

int CVorwandBody::buildOutlineRings()
{
    depthNet.clear();
    refNet.clear();
    depthOutlineLines.clear();
    refOutlineLines.clear();
    const int m = ringSize(formCode);
    const int row = ringRow(formCode);
    auto ring = [&](CNet& net, CNetLineList& lines, const int* numbers) {
        // Outline points carry their vertex number from the start, so collectNetVertices() writes
        // them back to their own slots instead of appending them.
        for (int i = 0; i < m; ++i) net.add(new CNetPoint(m_geometry->vertices[numbers[i]], numbers[i]));
        for (int i = 1; i < m; ++i) {
            net[i - 1]->link(net[i]);
            lines.push_back(std::make_unique<CNetLine>(net[i - 1], net[i]));
        }
        net[m - 1]->link(net[0]);
        lines.push_back(std::make_unique<CNetLine>(net[m - 1], net[0]));
    };
    ring(depthNet, depthOutlineLines, kDepthRings[row]);
    ring(refNet, refOutlineLines, kRefRings[row]);
    return 1;
}

int CVorwandBody::buildOpeningRings()
{
    depthOpeningLines.clear();
    refOpeningLines.clear();
    nicheNet.clear();
    // The corners of opening j stand at this index + 4 * j to + 3 in both nets. That holds because
    // they are added directly after the ring and before any cut-line end.
    firstCornerIndex = static_cast<int>(depthNet.size());
    for (const tOpening& opening : *m_openings) {
        const double n = opening.recessDepth;
        // The distance of the niche's back from the reference face. With depth 200 and recess 80
        // it is 120 for a niche open on the depth face and 80 for one open on the reference face.
        const double offset = n > 0.0 ? (opening.recessSide == 0 ? depth - n : n) : 0.0;
        auto corners = [&](CNet& net, CNetLineList* lines, double across) {
            // The corners run bottom and top at the start side, then top and bottom at the far
            // side. The cut directions, the edge bits and the reveals all count on this order.
            const AcGePoint3d c0 = m_origin + m_across * across + m_along * opening.position + m_up * opening.sill;
            const AcGePoint3d c1 = c0 + m_up * opening.height;
            const AcGePoint3d c2 = c1 + m_along * opening.width;
            const AcGePoint3d c3 = c2 - m_up * opening.height;
            CNetPoint* p[4] = {net.add(new CNetPoint(c0)), net.add(new CNetPoint(c1)), net.add(new CNetPoint(c2)),
                               net.add(new CNetPoint(c3))};
            if (!lines) return;
            // Edge k leads from corner k to the next one: start side, top, far side, bottom. The
            // flag bits are listed in that order, not by value.
            const int bits[4] = {1, 8, 2, 4};
            for (int k = 0; k < 4; ++k) {
                // An open side gets no link, but its line is still stored: later passes find edge
                // k of opening j at 4 * j + k, so each opening needs exactly four lines.
                if (!(opening.openFlags & bits[k])) p[k]->link(p[(k + 1) % 4]);
                lines->push_back(std::make_unique<CNetLine>(p[k], p[(k + 1) % 4]));
            }
        };
        corners(depthNet, &depthOpeningLines, depth);
        corners(refNet, &refOpeningLines, 0.0);
        if (offset != 0.0 && freeStanding) corners(nicheNet, nullptr, offset);
    }
    return 1;
}

int CVorwandBody::splitFacesAtOpenings()
{
    depthRays.clear();
    refRays.clear();
    if (!splitFace({&depthNet, &depthOutlineLines, &depthOpeningLines, &depthRays})) return 0;
    return splitFace({&refNet, &refOutlineLines, &refOpeningLines, &refRays});
}

// Sends one vertical cut line from each opening corner to the nearest line and joins it there.
// Pieces made by a division are appended to the lists, so the original entries keep their numbers.
// Returns 0 as soon as a corner finds nothing to hit.
int CVorwandBody::splitFace(const Face& face)
{
    // The cut lines stand at the corners' positions along the wall; they divide the wall into
    // the index's slabs.
    std::vector<double> stops;
    for (std::size_t i = static_cast<std::size_t>(firstCornerIndex); i < face.net->size(); ++i)
        stops.push_back(CutLineIndex::at(m_along, (*face.net)[i]->position));
    CutLineIndex outlineIndex(m_along, stops), openingIndex(m_along, std::move(stops));
    for (std::size_t i = 0; i < face.outline->size(); ++i) outlineIndex.place(*(*face.outline)[i], i);
    for (std::size_t i = 0; i < face.openingLines->size(); ++i) openingIndex.place(*(*face.openingLines)[i], i);
    std::vector<std::size_t> outlineFound, openingFound;
    auto lookUp = [this](CutLineIndex& index, const CNetLineList& lines, double position,
                         std::vector<std::size_t>& found) {
        // Both branches give the numbers in ascending order, so ties between lines are settled
        // alike.
        if (scanEveryLine) {
            found.resize(lines.size());
            for (std::size_t i = 0; i < found.size(); ++i) found[i] = i;
        } else {
            index.candidates(position, lines.size(), found);
        }
    };
    for (std::size_t j = 0; j < m_openings->size(); ++j) {
        const int first = firstCornerIndex + static_cast<int>(4 * j);
        if (first + 3 >= static_cast<int>(face.net->size())) return 0;
        CNetPoint* corners[4];
        for (int k = 0; k < 4; ++k) corners[k] = (*face.net)[static_cast<std::size_t>(first + k)];
        CNetLine* rays[4];
        CNetPoint* farPoints[4];
        for (int k = 0; k < 4; ++k) {
            // Bottom corners cut downwards and top corners upwards, away from the opening. All
            // four rays exist before the first is shortened, which gives the far points a fixed
            // order in the net.
            const double reach = (k == 0 || k == 3) ? -kFar : kFar;
            farPoints[k] = face.net->add(new CNetPoint(corners[k]->position + m_up * reach));
            corners[k]->link(farPoints[k]);
            face.rays->push_back(std::make_unique<CNetLine>(corners[k], farPoints[k]));
            rays[k] = face.rays->back().get();
        }
        for (int k = 0; k < 4; ++k) {
            CNetLine* ray = rays[k];
            CNetPoint* corner = corners[k];
            // A hit must be strictly nearer than the best so far. The outline is tested first, so
            // at equal distance it wins over an opening line.
            double best = kFar;
            CNetLine* hit = nullptr;
            CNetLineList* hitList = nullptr;
            std::size_t hitNumber = 0;
            bool hitOutline = false;
            AcGePoint3d hitPoint;
            const double position = CutLineIndex::at(m_along, corner->position);
            lookUp(outlineIndex, *face.outline, position, outlineFound);
            lookUp(openingIndex, *face.openingLines, position, openingFound);
            for (std::size_t i : outlineFound) {
                CNetLine* line = (*face.outline)[i].get();
                AcGePoint3d at;
                if (!ray->line.intersectWith(line->line, 0.001, 1.0, at)) continue;
                const double distance = at.distanceTo(corner->position);
                if (distance < best) {
                    best = distance;
                    hit = line;
                    hitList = face.outline;
                    hitNumber = i;
                    hitOutline = true;
                    hitPoint = at;
                }
            }
            for (std::size_t i : openingFound) {
                CNetLine* line = (*face.openingLines)[i].get();
                AcGePoint3d at;
                if (!ray->line.intersectWith(line->line, 0.001, 0.001, at)) continue;
                // The edges of the corner's own opening meet the ray at its start; without this
                // they would win at distance 0.
                if (at.distanceTo(ray->line.startPoint()) <= kSamePoint || at.distanceTo(ray->line.endPoint()) <= kSamePoint)
                    continue;
                // The side of an opening standing exactly above or below lies along the ray. The
                // hit has to come from that opening's top or bottom edge, so the collinear side is
                // passed over.
                if (ray->line.isParallelTo(line->line, 1e-9)) continue;
                const double distance = at.distanceTo(corner->position);
                if (distance < best) {
                    best = distance;
                    hit = line;
                    hitList = face.openingLines;
                    hitNumber = i;
                    hitOutline = false;
                    hitPoint = at;
                }
            }
            if (!hit) return 0;
            // The far point was a placeholder 30000 away; the ray's segment and its net point both
            // have to move to the hit.
            ray->line.setEP(hitPoint);
            farPoints[k]->position = hitPoint;
            CNetPoint* joining = farPoints[k];
            bool rayKept = true;
            // Such a ray has no length and would separate nothing, so its far point is merged into
            // the corner and the ray is dropped. From here on the corner itself is what joins the
            // outline.
            if (hitOutline && best <= 1e-10) {
                // The corner lies on the outline itself (a door's foot, an opening open at the top).
                face.net->melt(corner, farPoints[k]);
                // The ray is among the last four.
                auto at = std::find_if(face.rays->rbegin(), face.rays->rend(),
                                       [ray](const std::unique_ptr<CNetLine>& l) { return l.get() == ray; });
                // std::next(at).base() is the forward iterator to the element the reverse iterator
                // names. The erase destroys the ray, so later code may touch it only while rayKept
                // is true.
                if (at != face.rays->rend()) face.rays->erase(std::next(at).base());
                rayKept = false;
                joining = corner;
            }
            const bool atStart = hitPoint.distanceTo(hit->line.startPoint()) <= kSamePoint;
            const bool atEnd = !atStart && hitPoint.distanceTo(hit->line.endPoint()) <= kSamePoint;
            if (atStart || atEnd) {
                CNetPoint* existing = atStart ? hit->first : hit->second;
                // An opening corner never gives way to another point: the stored data names it.
                if (joining != corner && existing) {
                    // The point already at the line's end stays and the ray is tied to it, so no
                    // second point arises in the same place. With windows of equal width above one
                    // another, the ray then ends in a corner of the other window.
                    face.net->melt(existing, joining);
                    if (rayKept) {
                        ray->second = existing;
                        ray->line.setEP(existing->position);
                    }
                }
            } else {
                // The empty line is appended first because divide() fills it. Reallocating the
                // list does not disturb hit, which points to the line and not to its slot. In a
                // 3000 base line, cuts at 1000 and 1800 leave three pieces in the end.
                hitList->push_back(std::make_unique<CNetLine>());
                hit->divide(joining, *hitList->back());
                CutLineIndex& index = hitOutline ? outlineIndex : openingIndex;
                // Both pieces must be entered before the next ray looks up: the shortened line
                // under its old number, the new one under the last.
                index.place(*hit, hitNumber);
                index.place(*hitList->back(), hitList->size() - 1);
            }
        }
    }
    return 1;
}

// Removes the links along open sides. It has to follow the splitting, since dividing the outline
// at a door's two feet links them to each other again; with that link the mantle would run
// straight on under the door instead of up its side.
int CVorwandBody::cutOpeningEdges()
{
    for (std::size_t j = 0; j < m_openings->size(); ++j) {
        const int flags = (*m_openings)[j].openFlags;
        const int bits[4] = {1, 8, 2, 4};
        for (CNetLineList* lines : {&depthOpeningLines, &refOpeningLines})
            for (int k = 0; k < 4; ++k)
                if (flags & bits[k]) {
                    CNetLine& edge = *(*lines)[4 * j + static_cast<std::size_t>(k)];
                    // The far corner is taken as the start of the next edge, because this edge's
                    // own second point changes when a cut line divides it.
                    CNetLine& next = *(*lines)[4 * j + static_cast<std::size_t>((k + 1) % 4)];
                    if (edge.first && next.first) edge.first->unlink(next.first);
                }
    }
    return 1;
}

int CVorwandBody::collectNetVertices()
{
    tNetGeometry& g = *m_geometry;
    g.faces.clear();
    g.faceCount = 0;
    // Cuts the list back to the outline, so vertices of an earlier build do not pile up.
    g.vertices.resize(static_cast<std::size_t>(outlineVertexCount(formCode)) + 1);
    for (CNet* net : {&depthNet, &refNet})
        for (CNetPoint* point : net->points) {
            // Unnumbered points are appended, depth net first. With an outline of eight, the first
            // opening's depth corners therefore become 9 to 12 and the second's 13 to 16, the
            // order the stored data relies on.
            if (point->number < 1) {
                g.vertices.push_back(point->position);
                point->number = static_cast<int>(g.vertices.size()) - 1;
            } else if (point->number < static_cast<int>(g.vertices.size())) {
                g.vertices[static_cast<std::size_t>(point->number)] = point->position;
            }
        }
    g.vertexCount = static_cast<int>(g.vertices.size()) - 1;
    return 1;
}

double CVorwandBody::turn(const CNetPoint* from, const CNetPoint* at, const CNetPoint* to) const
{
    // Seen from the depth side: along the wall to the right, up upwards.
    return nvkLine3d::getAnschlussWinkel(from->position, at->position, to->position, m_along.crossProduct(m_up));
}

CNetPoint* CVorwandBody::upwardNeighbour(const CNetPoint* point) const
{
    for (CNetPoint* other : point->neighbours) {
        // The step is measured in the face plane, where straight up is a quarter turn from the
        // wall direction. A step of zero length gives angle 0 and so does not match.
        const AcGeVector3d step = other->position - point->position;
        const double angle = std::atan2(step.dotProduct(m_up), step.dotProduct(m_along));
        if (std::fabs(angle - kPi / 2) <= 1e-10) return other;
    }
    return nullptr;
}

int CVorwandBody::traceNetFaces()
{
    for (auto [net, rays] : {std::pair<CNet*, CNetLineList*>{&refNet, &refRays}, {&depthNet, &depthRays}}) {
        // Without cut lines the face is a single piece: start at the bottom of the wall start, go
        // up and take the smallest turn until the walk is back.
        if (rays->empty()) {
            CNetPoint* first = (*net)[0];
            CNetPoint* next = upwardNeighbour(first);
            if (!next) return 0;
            CNetFace face;
            face.points = {first};
            CNetPoint* previous = first;
            CNetPoint* current = next;
            for (int step = 0; current != first; ++step) {
                if (step > kMaxOutlineSteps) return 0;
                face.points.push_back(current);
                CNetPoint* chosen = nullptr;
                // Larger than any angle in radians, so the first candidate is accepted.
                double smallest = 10.0;
                for (CNetPoint* candidate : current->neighbours) {
                    if (candidate == previous) continue;
                    const double a = turn(previous, current, candidate);
                    if (a < smallest) {
                        smallest = a;
                        chosen = candidate;
                    }
                }
                if (!chosen) return 0;
                previous = current;
                current = chosen;
            }
            addPolygonFace(face);
            continue;
        }
        for (const auto& ray : *rays) {
            // A cut line borders one piece on each side. The largest turn at every point goes
            // round the piece on its right, the smallest round the one on its left.
            for (int rightmost = 1; rightmost >= 0; --rightmost) {
                auto face = std::make_shared<CNetFace>();
                face->points = {ray->first};
                CNetPoint* previous = ray->first;
                CNetPoint* current = ray->second;
                int step = 0;
                while (current != ray->first) {
                    if (++step > kMaxTraceSteps) return 0;
                    face->points.push_back(current);
                    CNetPoint* chosen = nullptr;
                    double pick = rightmost ? -10.0 : 10.0;
                    for (CNetPoint* candidate : current->neighbours) {
                        if (candidate == previous) continue;
                        const double a = turn(previous, current, candidate);
                        if (rightmost ? a > pick : a < pick) {
                            pick = a;
                            chosen = candidate;
                        }
                    }
                    if (!chosen) chosen = previous;  // a dead end: back the way it came
                    previous = current;
                    current = chosen;
                }
                // Neighbouring cut lines reach the same piece: one window gives 4 rays and 8 walks
                // but only 4 pieces. Each face is registered at all its points, so a later walk
                // finds it from whichever corner it starts.
                if (ray->first->hasArea(*face)) continue;
                for (CNetPoint* point : face->points) point->addFace(face);
                addPolygonFace(*face);
            }
        }
    }
    return 1;
}

int CVorwandBody::addOpeningFaces()
{
    tNetGeometry& g = *m_geometry;
    std::size_t nextNiche = 0;
    for (std::size_t j = 0; j < m_openings->size(); ++j) {
        const tOpening& opening = (*m_openings)[j];
        const bool niche = opening.recessDepth > 0.0;
        // An opening through the wall with an open side gets no reveals here; the mantle runs
        // along its sides instead, and both together would double the faces.
        if (opening.openFlags != 0 && !niche) continue;
        CNetPoint* a[4];
        CNetPoint* b[4];
        for (int k = 0; k < 4; ++k) {
            // Relies on the first point of each original edge still being the opening's corner
            // after divisions.
            a[k] = depthOpeningLines[4 * j + static_cast<std::size_t>(k)]->first;
            b[k] = refOpeningLines[4 * j + static_cast<std::size_t>(k)]->first;
        }
        addFace({a[0], a[1], b[1], b[0]}, true);
        addFace({a[1], a[2], b[2], b[1]}, true);
        addFace({a[2], a[3], b[3], b[2]}, true);
        // An opening that stands on the wall base has no bottom reveal; a niche gets one at any
        // height.
        if (opening.sill != 0.0 || niche) addFace({a[3], a[0], b[0], b[3]}, true);
        if (niche && freeStanding && nextNiche + 3 < nicheNet.size()) {
            // The cap closes the large face opposite the niche's mouth: the reference face for
            // side 0, else the depth face.
            if (opening.recessSide == 0)
                addFace({b[0], b[1], b[2], b[3]}, false);
            else
                addFace({a[0], a[1], a[2], a[3]}, false);
            std::vector<CNetPoint*> back;
            for (int k = 0; k < 4; ++k) {
                CNetPoint* point = nicheNet[nextNiche + static_cast<std::size_t>(k)];
                if (point->number < 1) {
                    // Niche backs are numbered after both nets, so they come last: with one niche
                    // in a plain wall, 25 to 28 after 8 outline and 16 cut vertices.
                    g.vertices.push_back(point->position);
                    point->number = static_cast<int>(g.vertices.size()) - 1;
                } else {
                    g.vertices[static_cast<std::size_t>(point->number)] = point->position;
                }
                back.push_back(point);
            }
            nextNiche += 4;
            addFace(back, true);
        }
    }
    g.vertexCount = static_cast<int>(g.vertices.size()) - 1;
    return 1;
}

CNetPoint* CVorwandBody::partner(const NetPlaces& places, const CNet& other, const CNetPoint* point) const
{
    const auto at = places.find(point);
    // A missing partner gives null, which vertexNumberOf() turns into 0.
    return at != places.end() && at->second < other.size() ? other[at->second] : nullptr;
}

// Walks the reference net's outer boundary once and sets a quad across the depth on each step. The
// wall lies to the right of the walk, so the smallest turn keeps to the boundary: where a cut line
// branches off, going straight on is 0 and the cut line a positive turn.
int CVorwandBody::buildSideFaces()
{
    CNetPoint* first = refNet[0];
    CNetPoint* p = first;
    CNetPoint* q = upwardNeighbour(first);
    if (!q) return 0;
    // Where each point stands in the reference net: the mantle runs past every point of the outline.
    NetPlaces places;
    places.reserve(refNet.size());
    for (std::size_t i = 0; i < refNet.size(); ++i) places.emplace(refNet.points[i], i);
    addSideQuad(p, q, partner(places, depthNet, q), partner(places, depthNet, p), true);
    for (int step = 0; step < kMaxOutlineSteps; ++step) {
        CNetPoint* s = nullptr;
        double smallest = 10.0;
        for (CNetPoint* candidate : q->neighbours) {
            if (candidate == p) continue;
            const double a = turn(p, q, candidate);
            if (a < smallest) {
                smallest = a;
                s = candidate;
            }
        }
        if (!s) return 0;
        // The edge across the depth at q shows only where the outline turns. A point where a cut
        // line meets a straight stretch has turn 0, and its edge stays hidden.
        addSideQuad(q, s, partner(places, depthNet, s), partner(places, depthNet, q), std::fabs(smallest) > 1e-10);
        if (s == first) return 1;
        p = q;
        q = s;
    }
    return 0;
}

void CVorwandBody::setForm3Faces()
{
    tNetGeometry& g = *m_geometry;
    g.faces.clear();
    g.faceCount = 0;
    writeFace(2, 6, 8, 4);
    writeFace(1, -5, 6, 2);
    // A triangle repeats its first number as the fourth.
    writeFace(9, -5, 6, 9);
    writeFace(4, -8, 7, 3);
    writeFace(10, -8, 7, 10);
    writeFace(5, 7, 10, 9);
    writeFace(9, 10, 8, 6);
}

void CVorwandBody::writeFace(int a, int b, int c, int d)
{
    // The face list grows as needed: a wall with many openings needs more than 128 faces.
    m_geometry->faces.push_back({a, b, c, d});
    // The count is stored beside the list and must follow every added record.
    m_geometry->faceCount = static_cast<int>(m_geometry->faces.size());
}

void CVorwandBody::addPolygonFace(const CNetFace& face)
{
    const std::vector<CNetPoint*>& q = face.points;
    const std::size_t n = q.size();
    if (n < 3) return;
    // Negative numbers hide the edges, so the seams between the pieces are not drawn. Six points
    // give the quads 0 1 2 3 and 0 3 4 5; five give the quad 0 1 2 3 and the triangle 0 3 4. Fewer
    // than three points give no record.
    const int q0 = -vertexNumberOf(q[0]);
    std::size_t i = 1;
    for (; i + 2 < n; i += 2)
        writeFace(q0, -vertexNumberOf(q[i]), -vertexNumberOf(q[i + 1]), -vertexNumberOf(q[i + 2]));
    if (i + 1 < n) writeFace(q0, -vertexNumberOf(q[i]), -vertexNumberOf(q[i + 1]), q0);
}

void CVorwandBody::addSideQuad(CNetPoint* p, CNetPoint* q, CNetPoint* qBack, CNetPoint* pBack, bool firstEdgeVisible)
{
    // In a polyface record a negative number hides the edge that starts at that vertex. The edge
    // from q to qBack is hidden because the next quad draws it as its own fourth edge; the sign of
    // pBack decides the one at p.
    const int last = vertexNumberOf(pBack);
    writeFace(vertexNumberOf(p), -vertexNumberOf(q), vertexNumberOf(qBack), firstEdgeVisible ? last : -last);
}

void CVorwandBody::addFace(const std::vector<CNetPoint*>& points, bool edgeFlag)
{
    const std::size_t n = points.size();
    auto number = [&](std::size_t i) { return vertexNumberOf(points[i]); };
    if (n == 4) {
        writeFace(number(0), -number(1), number(2), edgeFlag ? number(3) : -number(3));
    } else if (n == 3) {
        writeFace(number(0), number(1), number(2), number(0));
    } else if (n > 4) {
        // Each record takes two new points while more than four remain: six points give 0 1 2 3
        // and then 0 3 4 5, five end with the triangle 0 3 4. Fewer than three points write
        // nothing.
        std::size_t i = 0;
        for (; n - i > 4; i += 2) writeFace(number(0), number(i + 1), -number(i + 2), number(i + 3));
        if (n - i == 4)
            writeFace(-number(0), number(i + 1), number(i + 2), number(i + 3));
        else
            writeFace(number(0), number(i + 1), number(i + 2), number(0));
    }
}
