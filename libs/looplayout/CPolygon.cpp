/*
 * Keeps a closed ring's turning direction and inward edge normals in step with its vertices, and
 * offers the edge walks, parent links and debug drawing that build on them. With autoUpdate on,
 * each point added runs the whole chain again: an area sum for the direction, a random ray to find
 * the inside of one edge, then the other normals by rotation from that one. Code that adds many
 * points can switch autoUpdate off and call enableAutoUpdate once at the end. Normals are keyed by
 * the POSITION of the vertex that starts the edge, so they are valid for one list only. Because
 * the ray draws random numbers, adding or dropping an update also changes what later layouts draw.
 */
#include "CPolygon.h"

#include "LoopDebug.h"
#include "ObjectRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

CPolygon* createPolygon()
{
    auto* polygon = new CPolygon;
    registerPolygon(polygon);
    return polygon;
}

CPolygon::CPolygon() = default;
CPolygon::~CPolygon() = default;

POSITION CPolygon::addPoint(const nvkBasePoint2d& p)
{
    // Only the tail is compared, so a last point equal to the first is still stored and makes the
    // implicit closing edge zero-length; callers leave the closing point out.
    if (points.GetCount() > 0 && isEqual(p, points.GetTail()))
        return points.GetTailPosition();
    POSITION pos = points.AddTail(p);
    // The box starts inverted, at DBL_MAX and -DBL_MAX, so the first point sets all four sides.
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
    if (autoUpdate)
        updateOrientation();
    return pos;
}

void CPolygon::removeAllPoints()
{
    points.RemoveAll();
    edgeNormals.RemoveAll();
    if (autoUpdate)
        updateOrientation();
}

void CPolygon::removeAt(POSITION pos)
{
    // The normal goes first, while pos still names a vertex; a key left behind would refer to a
    // node no longer in the list.
    edgeNormals.RemoveKey(pos);
    points.RemoveAt(pos);
}

void CPolygon::copyFrom(const CPolygon& other)
{
    copyPointsFrom(other, true);
}

void CPolygon::copyPointsFrom(const CPolygon& other, bool withNormals)
{
    // The ring is emptied before other is read, so other must be a different polygon.
    points.RemoveAll();
    edgeNormals.RemoveAll();
    // Points go straight into the list, without addPoint's comparison and its update per point;
    // the box is therefore copied below. Parent, children, locations, wormholes and autoUpdate
    // stay this ring's own.
    for (POSITION pos = other.points.GetHeadPosition(); pos;)
        points.AddTail(other.points.GetNext(pos));
    minX = other.minX;
    minY = other.minY;
    maxX = other.maxX;
    maxY = other.maxY;
    spacing = other.spacing;
    level = other.level;
    entryPoint = other.entryPoint;
    clockwise = other.clockwise;
    // Normals cannot be copied, since their keys are positions in the other list; they are worked
    // out anew here or left to a later update.
    if (withNormals)
        updateOrientation();
    else
        updateOrientationWithoutNormals();
}

void CPolygon::enableAutoUpdate()
{
    autoUpdate = true;
    updateOrientation();
}

void CPolygon::updateOrientation()
{
    updateOrientation(true);
}

void CPolygon::updateOrientationWithoutNormals()
{
    updateOrientation(false);
}

void CPolygon::updateOrientation(bool withNormals)
{
    double sum = 0.0;
    POSITION pos = GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        getNextEdge(pos, s, e);
        // Twice the signed area, by trapezoids under each edge. With y upwards, (0,0), (0,1),
        // (1,1), (1,0) adds 0 + 2 + 0 + 0 = 2, which is positive and so clockwise; the reverse
        // order gives -2. A ring without area counts as not clockwise.
        sum += (e.x - s.x) * (e.y + s.y);
    }
    clockwise = sum > 0.0;
    // Fewer than three vertices have no inside: no random sample is drawn and the stored normals
    // are not touched.
    if (GetCount() < 3)
        return;
    if (withNormals) {
        calculateNormals();
        return;
    }
    // Only the samples the anchor draws are taken, so that the sequence every later layout
    // sees stays the same; the normals are left as they were.
    POSITION anchor = nullptr;
    nvkBasePoint2d anchorNormal;
    findNormalAnchor(anchor, anchorNormal);
}

void CPolygon::stepForward(POSITION& pos) const
{
    // pos must name a vertex on entry. Wrapping round means it never comes back null from a ring
    // with points, so a loop has to stop by comparing with its starting position.
    points.GetNext(pos);
    if (!pos)
        pos = points.GetHeadPosition();
}

void CPolygon::stepBackward(POSITION& pos) const
{
    points.GetPrev(pos);
    if (!pos)
        pos = points.GetTailPosition();
}

// Unlike stepForward, this leaves pos null after the closing edge, which ends a while (pos) loop
// after one round. For A, B, C the edges are A-B, B-C, C-A, and pos is null after the third.
void CPolygon::getNextEdge(POSITION& pos, nvkBasePoint2d& start, nvkBasePoint2d& end) const
{
    if (!pos) {
        // A null position yields a zero-length edge at (-1, -1), not an error, so callers test pos
        // first.
        start = end = nvkBasePoint2d(-1.0, -1.0);
        return;
    }
    start = points.GetNext(pos);
    end = pos ? points.GetAt(pos) : points.GetHead();
}

void CPolygon::getEdge(POSITION pos, nvkBasePoint2d& start, nvkBasePoint2d& end) const
{
    // pos is a copy here, so the caller's position does not move.
    getNextEdge(pos, start, end);
}

void CPolygon::getEdgeStepBack(POSITION& pos, nvkBasePoint2d& start, nvkBasePoint2d& end) const
{
    getEdge(pos, start, end);
    // Gives the edge that starts at pos and then moves to the vertex before; after the head pos
    // becomes null, without wrapping to the tail.
    if (pos)
        points.GetPrev(pos);
}

double CPolygon::getPerimeter() const
{
    double sum = 0.0;
    POSITION pos = GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        getNextEdge(pos, s, e);
        // The closing edge counts too: a ring of two points 3 apart has a perimeter of 6.
        sum += distanceBetweenTwoPoints(s, e);
    }
    return sum;
}

void CPolygon::setParent(CPolygon* parent)
{
    // parent must not be null. An earlier parent keeps its entry for this ring unless
    // detachFromParent ran before, and the levels of rings below this one are not renumbered.
    pParent = parent;
    level = parent->level + 1;
    for (std::intptr_t i = 0; i < parent->children.GetSize(); ++i)
        if (parent->children[i] == this)
            return;
    parent->children.Add(this);
}

void CPolygon::detachFromParent()
{
    if (!pParent)
        return;
    for (std::intptr_t i = 0; i < pParent->children.GetSize(); ++i) {
        if (pParent->children[i] == this) {
            pParent->children.RemoveAt(i);
            // One removal is enough, because setParent enters a ring at most once; level keeps its
            // old value.
            break;
        }
    }
    pParent = nullptr;
}

void CPolygon::drawEdges(unsigned int colour, const nvkBasePoint2d& offset) const
{
    CDebugging* d = loopdebug::getInterface();
    if (!d)
        return;
    POSITION pos = GetHeadPosition();
    nvkBasePoint2d s, e;
    while (pos) {
        getNextEdge(pos, s, e);
        d->drawEdge(s + offset, e + offset, colour);
    }
    // One refresh follows the whole ring, so drawWithChildren refreshes the picture ring by ring,
    // parents before children.
    d->refresh(0);
}

void CPolygon::drawWithChildren(unsigned int colour) const
{
    drawEdges(colour, nvkBasePoint2d(0.0, 0.0));
    for (std::intptr_t i = 0; i < children.GetSize(); ++i)
        if (children[i])
            children[i]->drawWithChildren(colour);
}

void CPolygon::drawRootWithChildren(unsigned int colour) const
{
    const CPolygon* root = this;
    while (root->pParent)
        root = root->pParent;
    root->drawWithChildren(colour);
}

void CPolygon::drawNormals(unsigned int colour)
{
    // Runs before the interface is looked up, so the random samples are drawn whether or not
    // anyone is watching.
    calculateNormals();
    CDebugging* d = loopdebug::getInterface();
    if (!d)
        return;
    POSITION pos = GetHeadPosition();
    while (pos) {
        // getNextEdge moves pos on, but the normal is stored under the edge's starting position.
        POSITION edgePos = pos;
        nvkBasePoint2d s, e;
        getNextEdge(pos, s, e);
        const nvkBasePoint2d mid = (s + e) * 0.5;
        d->drawLine(mid, mid + getEdgeNormal(edgePos, spacing), colour);
    }
}

nvkBasePoint2d CPolygon::getEdgeNormal(POSITION pos, double scale) const
{
    nvkBasePoint2d normal;
    // An edge without a stored normal gives the zero vector, so offsets built on it do not move.
    if (!pos || !edgeNormals.Lookup(pos, normal))
        return nvkBasePoint2d(0.0, 0.0);
    return normal * scale;
}

bool CPolygon::getOrthogonalVectorPointingInside(const nvkBasePoint2d& start, const nvkBasePoint2d& end,
                                                 nvkBasePoint2d& out) const
{
    const nvkBasePoint2d d = end - start;
    // The edge turned a quarter counterclockwise, with the edge's length. A ray along it from a
    // point on the edge decides the side: an odd number of further crossings means it starts
    // inwards, an even number that the opposite vector does. For the edge (0,0)-(4,0) of a 4 by 4
    // square above it, the ray (0,4) crosses only the top edge, so it points inside.
    const nvkBasePoint2d candidate(-d.y, d.x);
    if (candidate.x == 0.0 && candidate.y == 0.0)
        return false;
    const nvkBasePoint2d lo(minX, minY);
    const nvkBasePoint2d hi(maxX, maxY);
    // A ray whose count cannot be relied on is dropped and another sample tried, up to 19 times;
    // after that the answer is false and out is unchanged.
    for (int attempt = 0; attempt < 19; ++attempt) {
        const nvkBasePoint2d sample = start + d * (0.2 + 0.6 * getRandom());
        // March out of the bounding box in whole steps of the candidate; the number of
        // steps is computed rather than counted so that a short edge in a large room
        // does not take millions of steps.
        double steps = 0.0;
        auto stepsToLeave = [](double from, double step, double low, double high) {
            if (step > 0.0)
                return std::floor((high + kTolerance - from) / step) + 1.0;
            if (step < 0.0)
                return std::floor((from - (low - kTolerance)) / -step) + 1.0;
            return DBL_MAX;
        };
        // Leaving the box along one axis is enough, hence the smaller number; an axis without
        // movement reports DBL_MAX. In the square above, y needs floor(4 / 4) + 1 = 2 steps,
        // kTolerance aside, which ends the ray at y = 8.
        steps = std::min(stepsToLeave(sample.x, candidate.x, lo.x, hi.x),
                         stepsToLeave(sample.y, candidate.y, lo.y, hi.y));
        if (steps < 1.0 || steps == DBL_MAX)
            steps = 1.0;
        nvkBasePoint2d far = sample + candidate * steps;
        // Catches an end point that rounding, or the fallback to one step, left in the box.
        while (isInBox(far, lo, hi))
            far += candidate;

        std::set<std::pair<double, double>> seen;
        int count = 0;
        bool abandoned = false;
        POSITION pos = GetHeadPosition();
        nvkBasePoint2d s, e, x;
        // Edges are met within a tolerance that grows with their length: a ray passing a
        // corner that closely meets both edges at it, or an edge that stops just short of it,
        // at two different points. The count then says nothing, so such a ray is not used:
        // at a room's inner corner in line with the edge it turned every normal outwards.
        double longest = 0.0;
        for (POSITION v = GetHeadPosition(); v;) {
            getNextEdge(v, s, e);
            longest = std::max(longest, distanceBetweenTwoPoints(s, e));
        }
        const double nearCorner = kTolerance * (1.0 + longest);
        for (POSITION v = GetHeadPosition(); v && !abandoned;) {
            const nvkBasePoint2d& corner = points.GetNext(v);
            nvkBasePoint2d foot, footAgain, same;
            // The edge's own end corners are tested as well, so an edge very short beside the
            // longest one can fail on every attempt; findNormalAnchor then moves on to the next
            // edge.
            abandoned = getDistanceToSegment(corner, sample, far, same, foot, footAgain, true) <= nearCorner;
        }
        while (pos && !abandoned) {
            getNextEdge(pos, s, e);
            if (!getIntersection(x, sample, far, s, e, true, true))
                continue;
            // The ray starts on the edge being examined; that meeting is no crossing and would
            // flip the parity.
            if (isEqual(x, sample))
                continue;
            const auto key = std::make_pair(roundHalfAway(x.x), roundHalfAway(x.y));
            // Two edges met at the same rounded point mean the ray passes through a shared vertex,
            // where one crossing could be counted twice.
            if (!seen.insert(key).second)
                abandoned = true;
            else
                ++count;
        }
        if (abandoned)
            continue;
        out = (count % 2 == 0) ? nvkBasePoint2d(d.y, -d.x) : candidate;
        return true;
    }
    return false;
}

bool CPolygon::normalsStillHold(POSITION anchor, const nvkBasePoint2d& anchorNormal) const
{
    const NormalsSource& source = m_normalsSource;
    if (!source.known || anchor != source.anchor ||
        std::memcmp(&anchorNormal, &source.anchorNormal, sizeof anchorNormal) != 0 ||
        static_cast<std::size_t>(GetCount()) != source.vertices.size() ||
        static_cast<std::size_t>(edgeNormals.GetCount()) != source.normals.size())
        return false;
    std::size_t i = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++i) {
        const POSITION here = pos;
        const nvkBasePoint2d& vertex = points.GetNext(pos);
        nvkBasePoint2d normal;
        // The map's normals are checked along with the vertices, because edgeNormals is public and
        // may have been altered since.
        if (here != source.vertices[i].first ||
            std::memcmp(&vertex, &source.vertices[i].second, sizeof vertex) != 0 || !edgeNormals.Lookup(here, normal) ||
            std::memcmp(&normal, &source.normals[i], sizeof normal) != 0)
            return false;
    }
    return true;
}

bool CPolygon::findNormalAnchor(POSITION& anchor, nvkBasePoint2d& anchorNormal) const
{
    anchor = nullptr;
    POSITION pos = GetHeadPosition();
    while (pos) {
        POSITION edgePos = pos;
        nvkBasePoint2d s, e, inside;
        getNextEdge(pos, s, e);
        // The search ends at the first edge that gives an answer, so a zero-length edge behind it
        // goes unnoticed here; the walk in calculateNormals finds it.
        if (isEqual(s, e))
            return false;
        if (getOrthogonalVectorPointingInside(s, e, inside)) {
            anchor = edgePos;
            anchorNormal = inside.getNormal();
            return true;
        }
    }
    // No edge could be decided, or the ring is empty: the result is true but anchor stays null,
    // which calculateNormals treats as failure.
    return true;
}

void CPolygon::enableAutoUpdateBeforeTidying()
{
    autoUpdate = true;
    // The tidying draws the normals into its picture: there they must be the ring's own.
    if (loopdebug::pictureFor({2}))
        updateOrientation();
    else
        updateOrientationWithoutNormals();
}

bool CPolygon::calculateNormals()
{
    // The anchor is looked for every time (it draws random samples, and later layouts
    // depend on the sequence); the rest follows from the anchor and the vertices alone, so
    // normals worked out from the same ones before still hold.
    POSITION anchor = nullptr;
    nvkBasePoint2d anchorNormal;
    const bool degenerate = !findNormalAnchor(anchor, anchorNormal);
    if (!degenerate && anchor && normalsStillHold(anchor, anchorNormal))
        return true;
    // Cleared before the map changes, so that a return halfway leaves no record vouching for
    // incomplete normals.
    m_normalsSource.known = false;
    edgeNormals.RemoveAll();
    if (degenerate || !anchor)
        return false;
    edgeNormals.SetAt(anchor, anchorNormal);

    POSITION previous = anchor;
    nvkBasePoint2d previousNormal = anchorNormal;
    POSITION current = anchor;
    stepForward(current);
    // Each edge's direction is needed twice, as the current edge and then as the previous one.
    Angle a1;
    {
        nvkBasePoint2d ps, pe;
        getEdge(previous, ps, pe);
        getAngleToXAxis(a1, ps, pe);
    }
    while (current != anchor) {
        nvkBasePoint2d cs, ce;
        getEdge(current, cs, ce);
        if (isEqual(cs, ce))
            return false;
        Angle a2;
        getAngleToXAxis(a2, cs, ce);
        nvkBasePoint2d normal = previousNormal;
        // The inside stays on the same hand all the way round, so a normal turns by as much as its
        // edge does. With an edge at 0 degrees and normal (0,1), a next edge at 90 degrees gets
        // (-1,0).
        normal.rotateCounterclockwiseDegrees(Angle(a2.getDegrees() - a1.getDegrees()).getDegrees());
        // Scaled back to unit length each time, so rounding in the length does not build up around
        // the ring.
        normal = normal.getNormal();
        edgeNormals.SetAt(current, normal);
        previous = current;
        previousNormal = normal;
        a1 = a2;
        stepForward(current);
    }

    NormalsSource& source = m_normalsSource;
    source.anchor = anchor;
    source.anchorNormal = anchorNormal;
    source.vertices.clear();
    source.normals.clear();
    for (POSITION at = GetHeadPosition(); at;) {
        const POSITION here = at;
        // here is taken before GetNext moves at on, so that position, vertex and normal of one
        // index belong together, as normalsStillHold expects.
        source.vertices.emplace_back(here, points.GetNext(at));
        nvkBasePoint2d normal;
        edgeNormals.Lookup(here, normal);
        source.normals.push_back(normal);
    }
    source.known = true;
    return true;
}
