/*
 * Breaks drawing curves down into kernel edges, then joins those edges into closed outlines,
 * planar faces or paths. Both routes start in curveEdges: profileFace goes through findOutlines,
 * which sorts closed curves from open ones and chains the latter, while pathLoop takes the edges
 * of a single curve as they come. Before a loop leaves, snapJunctions makes neighbouring edges
 * share identical end points, and normals worked out from points are computed only after that. The
 * functions keep no state between calls; results go into the caller's arguments and count only
 * when the return value reports success.
 */
#include "SolidProfile.h"

#include <algorithm>
#include <cmath>

#include "AcDb3dPolyline.h"
#include "AcDbArc.h"
#include "AcDbCircle.h"
#include "AcDbCurve.h"
#include "AcDbLine.h"
#include "AcDbPolyline.h"
#include "AcDbRegion.h"

using solidkernel::ProfileEdge;
using solidkernel::ProfileLoop;

namespace solidprofile {

namespace {

ProfileEdge lineEdge(const AcGePoint3d& a, const AcGePoint3d& b)
{
    ProfileEdge e;
    e.kind = ProfileEdge::Kind::Line;
    e.start = a;
    e.end = b;
    return e;
}

// The three points fix the arc: m has to lie on it between a and b, because it alone tells which
// of the possible arcs through the two ends is meant.
ProfileEdge arcEdge(const AcGePoint3d& a, const AcGePoint3d& m, const AcGePoint3d& b)
{
    ProfileEdge e;
    e.kind = ProfileEdge::Kind::Arc;
    e.start = a;
    e.mid = m;
    e.end = b;
    return e;
}

// A circle edge has no ends of its own, so its centre stands in for both; start and end then
// coincide and callers need no special case.
AcGePoint3d edgeStart(const ProfileEdge& e) { return e.kind == ProfileEdge::Kind::Circle ? e.centre : e.start; }
AcGePoint3d edgeEnd(const ProfileEdge& e) { return e.kind == ProfileEdge::Kind::Circle ? e.centre : e.end; }

// A spline edge holds its ends twice, as start and end and as its outer poles; both must move
// together or the curve would no longer meet its stated end.
void setStart(ProfileEdge& e, const AcGePoint3d& p)
{
    e.start = p;
    if (e.kind == ProfileEdge::Kind::Spline && !e.poles.empty()) e.poles.front() = p;
}

void setEnd(ProfileEdge& e, const AcGePoint3d& p)
{
    e.end = p;
    if (e.kind == ProfileEdge::Kind::Spline && !e.poles.empty()) e.poles.back() = p;
}

// Turns the whole run round: the order of the edges and the ends and poles within each. An arc's
// mid stays, since the same point lies on the arc in either direction.
void reverseEdges(ProfileLoop& edges)
{
    std::reverse(edges.begin(), edges.end());
    for (ProfileEdge& e : edges) {
        std::swap(e.start, e.end);
        std::reverse(e.poles.begin(), e.poles.end());
    }
}

// Circles and periodic splines are closed by their kind. Other curves count as closed when they
// say so or when their two ends meet within tol, so a polyline drawn back to its first point
// qualifies without a closed flag.
bool isClosedLoop(const AcDbCurve* curve, const ProfileLoop& edges, double tol)
{
    if (edges.size() == 1 && edges[0].kind == ProfileEdge::Kind::Circle) return true;
    if (edges.size() == 1 && edges[0].kind == ProfileEdge::Kind::Spline && edges[0].periodic) return true;
    if (edges.empty()) return false;
    return curve->isClosed() || edgeStart(edges.front()).distanceTo(edgeEnd(edges.back())) <= tol;
}

// The normal a curve carries, when it has one.
bool curveNormal(const AcDbCurve* curve, AcGeVector3d& normal)
{
    if (const auto* c = AcDbCircle::cast(curve)) normal = c->normal();
    else if (const auto* a = AcDbArc::cast(curve)) normal = a->normal();
    else if (const auto* p = AcDbPolyline::cast(curve)) normal = p->normal();
    else return false;
    return true;
}

// Newell's normal of the points along the outline (counter-clockwise about it).
AcGeVector3d loopNormal(const ProfileLoop& loop)
{
    std::vector<AcGePoint3d> points;
    for (const ProfileEdge& e : loop) {
        switch (e.kind) {
        case ProfileEdge::Kind::Circle: return e.normal;
        case ProfileEdge::Kind::Line: points.push_back(e.start); break;
        // The middle point matters: a half disc made of one line and one arc would otherwise give
        // only two points, and their contributions cancel to zero.
        case ProfileEdge::Kind::Arc: points.push_back(e.start); points.push_back(e.mid); break;
        case ProfileEdge::Kind::Spline: points.insert(points.end(), e.poles.begin(), e.poles.end() - 1); break;
        }
    }
    AcGeVector3d n(0.0, 0.0, 0.0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const AcGePoint3d& a = points[i];
        const AcGePoint3d& b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n.length() > 0.0 ? n.normal() : n;
}

// Joins the edges exactly: each edge starts where the one before ends, the last ends at the
// start of the first.
void snapJunctions(ProfileLoop& loop, bool closed)
{
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) setStart(loop[i + 1], edgeEnd(loop[i]));
    if (closed && !loop.empty() && loop.front().kind != ProfileEdge::Kind::Circle) setEnd(loop.back(), loop.front().start);
}

}  // namespace

// Clears edges first. A failure part-way through a polyline can leave some edges behind, so use
// them only after a true result, which also guarantees at least one edge.
bool curveEdges(const AcDbCurve* curve, ProfileLoop& edges)
{
    edges.clear();
    if (!curve) return false;
    if (const auto* line = AcDbLine::cast(curve)) {
        edges.push_back(lineEdge(line->startPoint(), line->endPoint()));
        return true;
    }
    if (const auto* circle = AcDbCircle::cast(curve)) {
        ProfileEdge e;
        e.kind = ProfileEdge::Kind::Circle;
        e.centre = circle->center();
        e.normal = circle->normal();
        e.radius = circle->radius();
        edges.push_back(e);
        return true;
    }
    if (const auto* arc = AcDbArc::cast(curve)) {
        AcGePoint3d a, m, b;
        double p0 = 0.0, p1 = 0.0;
        if (arc->getStartPoint(a) != Acad::eOk || arc->getEndPoint(b) != Acad::eOk ||
            arc->getStartParam(p0) != Acad::eOk || arc->getEndParam(p1) != Acad::eOk ||
            arc->getPointAtParam((p0 + p1) / 2, m) != Acad::eOk)
            return false;
        edges.push_back(arcEdge(a, m, b));
        return true;
    }
    if (const auto* poly = AcDbPolyline::cast(curve)) {
        unsigned int n = poly->numVerts();
        unsigned int segments = poly->numSegments();
        for (unsigned int i = 0; i < segments; ++i) {
            AcGePoint3d a, b, m;
            double bulge = 0.0;
            // The modulo leads the closing segment back to the first vertex: with 4 vertices,
            // segment 3 runs from vertex 3 to vertex 0.
            if (poly->getPointAt(i, a) != Acad::eOk || poly->getPointAt((i + 1) % n, b) != Acad::eOk ||
                poly->getBulgeAt(i, bulge) != Acad::eOk)
                return false;
            if (a.distanceTo(b) <= 1e-12) continue;  // coincident vertices: no segment
            if (std::fabs(bulge) <= 1e-12) {
                edges.push_back(lineEdge(a, b));
            } else {
                // A polyline's parameter is whole at its vertices, so i + 0.5 is the middle of
                // segment i.
                if (poly->getPointAtParam(i + 0.5, m) != Acad::eOk) return false;
                edges.push_back(arcEdge(a, m, b));
            }
        }
        return !edges.empty();
    }
    if (const auto* poly3d = AcDb3dPolyline::cast(curve)) {
        int n = poly3d->numVerts();
        std::vector<AcGePoint3d> points;
        for (int i = 0; i < n; ++i) {
            AcGePoint3d p;
            if (poly3d->getVertexAt(i, p) != Acad::eOk) return false;
            points.push_back(p);
        }
        if (points.size() < 2) return false;
        if (poly3d->polyType() == AcDb::k3dSimplePoly) {
            // A closed polyline has one segment more than an open one, 4 against 3 for four
            // vertices. If the last vertex repeats the first, that extra segment has no length and
            // is dropped below.
            std::size_t count = poly3d->isClosed() ? points.size() : points.size() - 1;
            for (std::size_t i = 0; i < count; ++i) {
                const AcGePoint3d& a = points[i];
                const AcGePoint3d& b = points[(i + 1) % points.size()];
                if (a.distanceTo(b) > 1e-12) edges.push_back(lineEdge(a, b));
            }
            return !edges.empty();
        }
        ProfileEdge e;
        e.kind = ProfileEdge::Kind::Spline;
        e.degree = poly3d->polyType() == AcDb::k3dQuadSplinePoly ? 2 : 3;
        e.periodic = poly3d->isClosed();
        e.poles = points;
        e.start = points.front();
        e.end = e.periodic ? points.front() : points.back();
        edges.push_back(e);
        return true;
    }
    return false;
}

// Adds to outlines without clearing it. One unusable curve fails the whole call before anything is
// added, whereas curves that merely close nothing still give true, so callers must check how many
// outlines came back.
bool findOutlines(const std::vector<const AcDbCurve*>& curves, std::vector<Outline>& outlines)
{
    struct Piece {
        const AcDbCurve* curve = nullptr;
        ProfileLoop edges;
        bool used = false;
    };
    std::vector<Piece> pieces;
    // Grows to the largest absolute coordinate of an edge end, or circle radius, and so depends on
    // the distance from the origin too. A farthest coordinate of 5000 gives a tolerance of 5e-4.
    double size = 1.0;
    for (const AcDbCurve* curve : curves) {
        Piece piece;
        piece.curve = curve;
        if (!curveEdges(curve, piece.edges)) return false;
        for (const ProfileEdge& e : piece.edges) {
            for (const AcGePoint3d& p : {edgeStart(e), edgeEnd(e)})
                size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            if (e.kind == ProfileEdge::Kind::Circle) size = std::max(size, e.radius);
        }
        pieces.push_back(std::move(piece));
    }
    const double tol = std::max(1e-9, 1e-7 * size);

    // Closed curves go first and are marked used, so the chaining below can't take one of them as
    // a link.
    for (Piece& piece : pieces) {
        if (!isClosedLoop(piece.curve, piece.edges, tol)) continue;
        piece.used = true;
        Outline outline;
        outline.loop = piece.edges;
        snapJunctions(outline.loop, true);
        if (!curveNormal(piece.curve, outline.normal)) outline.normal = loopNormal(outline.loop);
        outlines.push_back(std::move(outline));
    }
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (pieces[first].used) continue;
        pieces[first].used = true;
        ProfileLoop loop = pieces[first].edges;
        std::vector<const AcDbCurve*> members{pieces[first].curve};
        AcGePoint3d loopStart = edgeStart(loop.front());
        bool closed = false;
        // Grows the chain at its end only, taking the first unused piece that touches it. With
        // lines (0,0)-(1,0), (0,1)-(1,0) and (0,1)-(0,0), the second matches by its end and is
        // reversed, the third fits as drawn, and the chain is back at (0,0).
        for (;;) {
            AcGePoint3d end = edgeEnd(loop.back());
            if (end.distanceTo(loopStart) <= tol && loop.size() > 1) {
                closed = true;
                break;
            }
            bool extended = false;
            for (Piece& next : pieces) {
                if (next.used) continue;
                // Works on a copy, so a reversal doesn't alter the stored piece.
                ProfileLoop edges = next.edges;
                if (edgeStart(edges.front()).distanceTo(end) <= tol) {
                } else if (edgeEnd(edges.back()).distanceTo(end) <= tol) {
                    reverseEdges(edges);
                } else {
                    continue;
                }
                next.used = true;
                members.push_back(next.curve);
                loop.insert(loop.end(), edges.begin(), edges.end());
                extended = true;
                break;
            }
            if (!extended) break;
        }
        // An open chain gives no outline and is no error. The curves it took stay marked used, so
        // no later chain starts from them.
        if (!closed) continue;
        Outline outline;
        outline.loop = std::move(loop);
        snapJunctions(outline.loop, true);
        AcGeVector3d normal;
        if (members.size() == 1 && curveNormal(members[0], normal)) outline.normal = normal;
        else outline.normal = loopNormal(outline.loop);
        outlines.push_back(std::move(outline));
    }
    return true;
}

// A curve must give exactly one outline; an open one gives none and is refused as invalid input.
// For a region the shape is handed over directly, without going through the outline search.
Acad::ErrorStatus profileFace(const AcDbEntity* profile, solidkernel::Shape& face)
{
    if (!profile) return Acad::eInvalidInput;
    if (const auto* region = AcDbRegion::cast(profile)) {
        if (region->isNull()) return Acad::eInvalidInput;
        face = region->shape();
        return Acad::eOk;
    }
    const auto* curve = AcDbCurve::cast(profile);
    if (!curve) return Acad::eInvalidInput;
    std::vector<Outline> outlines;
    if (!findOutlines({curve}, outlines) || outlines.size() != 1) return Acad::eInvalidInput;
    return solidkernel::makePlanarFace(outlines[0].loop, outlines[0].normal, face);
}

Acad::ErrorStatus pathLoop(const AcDbEntity* path, ProfileLoop& loop)
{
    const auto* curve = AcDbCurve::cast(path);
    if (!curve || !curveEdges(curve, loop)) return Acad::eInvalidInput;
    // Joins only the inner junctions; the two ends of the path are left where the curve has them.
    snapJunctions(loop, false);
    return Acad::eOk;
}

}  // namespace solidprofile
