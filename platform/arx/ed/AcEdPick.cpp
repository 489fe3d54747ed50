/*
 * Finds what a click hits by flattening drawn geometry onto the plane across the view direction
 * and measuring 2D distances there, so depth along the view does not count. arxEntityAtPick passes
 * over hidden entities and those whose extents are too far off, draws the rest into a recorder and
 * lets primitiveDistance rate each recorded primitive. Two marks stand for "nothing": the largest
 * double in a primitive's rating, and a negative value from drawnDistance upwards. arxPickDistance
 * shares the drawing step but applies no visibility, extents or aperture test.
 */
#include "AcEdPick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcDbLayerTableRecord.h"
#include "AcEdUcs.h"
#include "AcGiDrawRecorder.h"
#include "RecordGeometry.h"

namespace {

// The view plane: world points as 2D coordinates seen along the view direction.
struct ViewPlane {
    AcGeVector3d x, y, direction;
    explicit ViewPlane(const AcGeVector3d& viewDirection)
    {
        direction = viewDirection.isZeroLength() ? AcGeVector3d::kZAxis : viewDirection.normal();
        // The plan view keeps world X and Y; other views take any pair perpendicular to it.
        const AcGeVector3d up = direction.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis
                                                                              : AcGeVector3d::kZAxis;
        // up must not be parallel to direction, or this product would be zero and give no axis. In
        // plan view Y x Z gives X and then Z x X gives Y; seen from the front, along (0,-1,0), the
        // axes come out as world X and world Z.
        x = up.crossProduct(direction).normal();
        y = direction.crossProduct(x).normal();
    }
    struct P {
        double u, v;
    };
    P at(const AcGePoint3d& point) const
    {
        // Measured from the world origin, not the view target; that is enough because only
        // differences between projected points are used.
        const AcGeVector3d p = point.asVector();
        return {p.dotProduct(x), p.dotProduct(y)};
    }
};

// Projects p on the line through a and b and clamps the foot to the segment. For p (5,3), a (0,0),
// b (4,0), t is 20/16 = 1.25, clamped to 1, so the distance runs to b: about 3.16. A segment of no
// length, as a line seen end-on gives, keeps t at 0 and measures to a.
double segmentDistance(ViewPlane::P p, ViewPlane::P a, ViewPlane::P b)
{
    const double du = b.u - a.u, dv = b.v - a.v;
    const double len2 = du * du + dv * dv;
    double t = len2 > 0.0 ? ((p.u - a.u) * du + (p.v - a.v) * dv) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.u - (a.u + t * du), p.v - (a.v + t * dv));
}

// Even-odd test of a closed loop.
bool inside(ViewPlane::P p, const std::vector<ViewPlane::P>& loop)
{
    bool in = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const ViewPlane::P& a = loop[i];
        const ViewPlane::P& b = loop[j];
        // Counts the edges crossed to the right of p. In a square from (0,0) to (4,4), p (1,1)
        // crosses only the right side, so it is inside. Comparing with > on both ends counts a
        // shared corner once and skips level edges, which also keeps the division from meeting
        // zero.
        if ((a.v > p.v) != (b.v > p.v) && p.u < (b.u - a.u) * (p.v - a.v) / (b.v - a.v) + a.u) in = !in;
    }
    return in;
}

// A single point is measured directly, since it has no segment; an empty path answers the largest
// double.
double pathDistance(ViewPlane::P p, const std::vector<ViewPlane::P>& path, bool closed)
{
    double best = std::numeric_limits<double>::max();
    if (path.size() == 1) return std::hypot(p.u - path[0].u, p.v - path[0].v);
    for (std::size_t i = 1; i < path.size(); ++i) best = std::min(best, segmentDistance(p, path[i - 1], path[i]));
    if (closed && path.size() > 2) best = std::min(best, segmentDistance(p, path.back(), path.front()));
    return best;
}

// Distance of one primitive's drawing from the point; max when it draws nothing pickable.
double primitiveDistance(const DrawPrimitive& primitive, const ViewPlane& plane, ViewPlane::P p)
{
    const double none = std::numeric_limits<double>::max();
    std::vector<ViewPlane::P> points;
    auto project = [&](const std::vector<AcGePoint3d>& world) {
        points.clear();
        for (const AcGePoint3d& w : world) points.push_back(plane.at(w));
    };
    switch (primitive.kind) {
    case PrimitiveKind::Polyline:
    case PrimitiveKind::Polypoint:
    case PrimitiveKind::Xline:
    case PrimitiveKind::Ray:
        project(worldPoints(primitive));
        if (points.empty()) return none;
        if (primitive.kind == PrimitiveKind::Polypoint) {
            double best = none;
            for (const ViewPlane::P& q : points) best = std::min(best, std::hypot(p.u - q.u, p.v - q.v));
            return best;
        }
        return pathDistance(p, points, false);
    case PrimitiveKind::Polygon:
        project(worldPoints(primitive));
        if (points.empty()) return none;
        // A polygon counts as filled: a click inside it is a hit at distance 0, one outside is
        // measured to the outline.
        return points.size() > 2 && inside(p, points) ? 0.0 : pathDistance(p, points, true);
    case PrimitiveKind::Circle:
    case PrimitiveKind::CircularArc: {
        WorldArc arc;
        if (!worldArc(primitive, arc)) return none;
        project(arc.points);
        if (points.empty()) return none;
        // Only the curve itself can be hit, so a click at the centre of a large circle misses it,
        // unlike a polygon.
        return pathDistance(p, points, false);
    }
    case PrimitiveKind::Mesh:
    case PrimitiveKind::Shell: {
        project(worldPoints(primitive));
        if (points.empty()) return none;
        double best = none;
        const std::vector<WorldEdge> edges =
            primitive.kind == PrimitiveKind::Mesh ? meshEdges(primitive) : shellEdges(primitive);
        for (const WorldEdge& e : edges) {
            if (e.from < 0 || e.to < 0 || e.from >= static_cast<int>(points.size()) ||
                e.to >= static_cast<int>(points.size()))
                continue;
            best = std::min(best, segmentDistance(p, points[e.from], points[e.to]));
        }
        // A face covering the point hits it (a hole of the face does not).
        auto loopOf = [&](const std::vector<Adesk::Int32>& indices) {
            // Indices out of range are dropped, so the loop may come out shorter than the face;
            // the callers check its size before testing it.
            std::vector<ViewPlane::P> loop;
            for (Adesk::Int32 i : indices)
                if (i >= 0 && i < static_cast<Adesk::Int32>(points.size())) loop.push_back(points[i]);
            return loop;
        };
        if (primitive.kind == PrimitiveKind::Shell) {
            std::vector<ShellFace> faces;
            // When the face list cannot be parsed, the edge distance found above still stands.
            if (parseShellFaces(primitive.faceList.data(), primitive.faceList.size(), points.size(), faces))
                for (const ShellFace& face : faces) {
                    const std::vector<ViewPlane::P> outer = loopOf(face.outer);
                    if (outer.size() < 3 || !inside(p, outer)) continue;
                    bool inHole = false;
                    for (const auto& hole : face.holes) {
                        const std::vector<ViewPlane::P> h = loopOf(hole);
                        if (h.size() > 2 && inside(p, h)) inHole = true;
                    }
                    // A point in this face's hole does not end the search, because another face
                    // may cover it.
                    if (!inHole) return 0.0;
                }
        } else {
            const int rows = static_cast<int>(primitive.rows), columns = static_cast<int>(primitive.columns);
            for (int r = 0; r + 1 < rows; ++r)
                for (int c = 0; c + 1 < columns; ++c) {
                    // Vertices are stored row by row, and the corners are taken around the cell so
                    // that the loop does not cross itself. With 3 columns, the cell at row 0,
                    // column 1 is 1, 2, 5, 4.
                    const std::vector<ViewPlane::P> quad =
                        loopOf({r * columns + c, r * columns + c + 1, (r + 1) * columns + c + 1, (r + 1) * columns + c});
                    if (quad.size() == 4 && inside(p, quad)) return 0.0;
                }
        }
        return best;
    }
    case PrimitiveKind::Text: {
        WorldText text;
        if (!worldText(primitive, text)) return none;
        // Text is rated by its position point alone, not by the area of its letters.
        const ViewPlane::P q = plane.at(text.position);
        return std::hypot(p.u - q.u, p.v - q.v);
    }
    case PrimitiveKind::Drawable:
        return none;
    }
    return none;
}

// A layer that is null or cannot be opened counts as shown, so its entities stay pickable.
bool onHiddenLayer(AcDbObjectId layerId)
{
    AcDbLayerTableRecord* layer = nullptr;
    if (layerId.isNull() || acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk || !layer) return false;
    const bool hidden = layer->isOff() || layer->isFrozen();
    layer->close();
    return hidden;
}

// Whether the entity's extents, seen along the view, come within `reach` of the point.
bool extentsNear(const AcDbEntity* entity, const ViewPlane& plane, ViewPlane::P p, double reach)
{
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) != Acad::eOk || !extents.isValid()) return true;  // draw and see
    const AcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    // The ranges start inverted, so the first corner sets both ends.
    double minU = std::numeric_limits<double>::max(), maxU = -minU, minV = minU, maxV = -minU;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose low or high for x, y and z: i = 5 takes high x, low y, high z. All
        // eight corners are needed, since in a tilted view any of them can be the outermost.
        const ViewPlane::P c = plane.at(AcGePoint3d(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
        minU = std::min(minU, c.u);
        maxU = std::max(maxU, c.u);
        minV = std::min(minV, c.v);
        maxV = std::max(maxV, c.v);
    }
    return p.u >= minU - reach && p.u <= maxU + reach && p.v >= minV - reach && p.v <= maxV + reach;
}

double drawnDistance(AcDbDatabase* db, const AcDbEntity* entity, const ArxViewState& view, const ViewPlane& plane,
                     ViewPlane::P p)
{
    AcGiDrawRecorder recorder;
    recorder.setDatabase(db);
    // The recorder gets the plane's own direction and up vector, so what is drawn for the view
    // agrees with the projection; plane.direction also has unit length when the view's direction
    // is zero.
    recorder.setView(view.target + plane.direction, view.target, plane.y);
    recorder.drawEntity(const_cast<AcDbEntity*>(entity));
    double best = -1.0;
    for (const DrawPrimitive& primitive : recorder.record().primitives) {
        const double d = primitiveDistance(primitive, plane, p);
        if (d == std::numeric_limits<double>::max()) continue;
        // A negative best means nothing has been rated yet, so the first distance replaces it
        // rather than being compared with it.
        best = best < 0.0 ? d : std::min(best, d);
    }
    return best;
}

}  // namespace

// Also negative when the entity cannot be opened, so callers must test the sign before comparing
// distances.
double arxPickDistance(AcDbDatabase* db, AcDbObjectId id, const AcGePoint3d& point)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || !entity) return -1.0;
    const ArxViewState view = arxCurrentView();
    const ViewPlane plane(view.direction);
    const double d = drawnDistance(db, entity, view, plane, plane.at(point));
    entity->close();
    return d;
}

AcDbObjectId arxEntityAtPick(AcDbDatabase* db, const AcGePoint3d& point)
{
    if (!db) return AcDbObjectId::kNull;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead) != Acad::eOk || !space) return AcDbObjectId::kNull;
    // The ids are copied so that the space can be closed before its entities are opened.
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    const ArxViewState view = arxCurrentView();
    const ViewPlane plane(view.direction);
    const ViewPlane::P p = plane.at(point);
    const double aperture = view.height / 100.0;
    AcDbObjectId best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const AcDbObjectId& id : ids) {
        if (id.isErased()) continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
        double d = -1.0;
        // The cheap tests come first because drawing is the costly step. An entity that fails one
        // keeps d at -1 and drops out below.
        if (entity->visibility() == AcDb::kVisible && !onHiddenLayer(entity->layerId()) &&
            extentsNear(entity, plane, p, aperture))
            d = drawnDistance(db, entity, view, plane, p);
        entity->close();
        // Later entities lie on top: they win at equal distance.
        if (d >= 0.0 && d <= aperture && d <= bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}
