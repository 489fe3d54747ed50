/*
 * Turns pipe geometry into point and edge-visibility arrays and hands them to the display as
 * meshes, with two helpers that build real solids instead. The ring-based functions choose a start
 * direction, append rings of n + 1 points to the shared buffers, add the edge values in mesh order
 * and finish in emitMesh, which goes through the cache when one is given. Because the buffers are
 * shared, one primitive must be emitted before the next is begun, and nothing here may run on two
 * threads at once. The plain cylinder is the exception under the hide or shade command: it is sent
 * as a triangle shell that bypasses the cache.
 */
#include "nvkPipeMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbSolidOptions.h"
#include "AcGe.h"
#include "AcGeRay3d.h"
#include "AcGeSurface.h"
#include "AcGi.h"
#include "nvkGeoCache.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kHalfPi = 1.570796326794896619231;
// A cross product of unit vectors shorter than this is taken as "along the view".
constexpr double kUnitTolerance = 1e-10;

// Scratch buffers shared by all primitives: a view regenerates thousands of parts, and the
// buffers keep their capacity from one part to the next. Drawing thread only.
std::vector<AcGePoint3d> gPoints;
// One value per edge. For a mesh, the edges along the rows come first, row by row, then those
// along the columns, column by column; values appended in another order land on the wrong edges.
std::vector<std::uint8_t> gEdges;
std::vector<Adesk::Int32> gFaces;
// Borrowed pointers, refilled at the start of each trimmed ring and read only while that ring is
// built.
AcArray<const AcGeSurface*> gSurfaces;

std::uint8_t visibleIf(bool flag)
{
    return flag ? kAcGiVisible : kAcGiInvisible;
}

// Right-handed rotation of a vector about a unit axis (Rodrigues), without building a matrix.
AcGeVector3d rotated(const AcGeVector3d& vector, const AcGeVector3d& unitAxis, double cosine, double sine)
{
    return vector * cosine + unitAxis.crossProduct(vector) * sine +
           unitAxis * (unitAxis.dotProduct(vector) * (1.0 - cosine));
}

// Tells whether a normalisation gave a usable direction. Callers pass it the normal() of a cross
// product, and on false they fall back to a direction that does not depend on the view.
bool isUnit(const AcGeVector3d& vector)
{
    return std::fabs(vector.length() - 1.0) <= kUnitTolerance;
}

// The side vector of a ring's first point: towards the viewer's outline unless the display is
// shaded (then the fixed perpendicular, so that shading does not follow the view).
AcGeVector3d ringStartDirection(const AcGeVector3d& axis, const AcGeVector3d& viewDirection, AcGiRegenType regenType)
{
    const AcGeVector3d perpendicular = axis.perpVector();
    if (regenType == kAcGiShadedDisplay) return perpendicular;
    // The cross product is perpendicular to both the axis and the view, so it points at the line
    // where the tube turns away from the viewer. A ring started there has its outline at column 0
    // and half a turn on, which is why the edge code shows columns 0 and n / 2. Looking along the
    // axis the product vanishes and the perpendicular is used.
    const AcGeVector3d towardsOutline = axis.crossProduct(viewDirection).normal();
    return isUnit(towardsOutline) ? towardsOutline : perpendicular;
}

// Cosines and sines of k x step for k = 0 .. n. A regeneration asks for the same few counts
// over and over (each pipe size and deviation its own), so the tables of the last few
// (count, step) pairs are kept; the newest answers first. A caller uses its table before it
// asks for another.
struct AngleTable {
    int segments = -1;
    double step = 0.0;
    std::vector<double> cosines;
    std::vector<double> sines;
};
constexpr std::size_t kKeptAngleTables = 16;
std::vector<AngleTable> gAngles;

// Returns a reference into gAngles. A later call may erase the front entry or grow the vector, and
// either moves the tables, so the reference holds only until the next call.
const AngleTable& anglesFor(int segments, double step)
{
    for (std::size_t i = gAngles.size(); i-- > 0;) {
        // The step is compared exactly: a step that differs in the last bit gets a table of its
        // own rather than slightly wrong angles.
        if (gAngles[i].segments != segments || gAngles[i].step != step) continue;
        return gAngles[i];
    }
    // Drops the table that was added first, not the one used least recently, since a hit does not
    // move its entry.
    if (gAngles.size() >= kKeptAngleTables) gAngles.erase(gAngles.begin());
    AngleTable& table = gAngles.emplace_back();
    table.segments = segments;
    table.step = step;
    table.cosines.resize(static_cast<std::size_t>(segments) + 1);
    table.sines.resize(static_cast<std::size_t>(segments) + 1);
    for (int k = 0; k <= segments; ++k) {
        table.cosines[static_cast<std::size_t>(k)] = std::cos(k * step);
        table.sines[static_cast<std::size_t>(k)] = std::sin(k * step);
    }
    return table;
}

// Appends the n + 1 points of a ring: the start direction times the radius about the centre,
// turned k times by the step about the (unit) axis.
void appendRing(std::vector<AcGePoint3d>& points, const AcGePoint3d& centre, const AcGeVector3d& axis,
                const AcGeVector3d& startDirection, double radius, int segments, double step)
{
    const AngleTable& angles = anglesFor(segments, step);
    const AcGeVector3d side = startDirection * radius;
    // A quarter turn ahead of the start direction, so side x cos + turned x sin runs round the
    // circle. This needs a unit axis and a start direction perpendicular to it, otherwise the ring
    // becomes an ellipse. With a step of 90 degrees, point 0 is at side and point 1 at turned.
    const AcGeVector3d turned = axis.crossProduct(startDirection) * radius;
    const std::size_t at = points.size();
    points.resize(at + static_cast<std::size_t>(segments) + 1);
    // Taken after the resize, which may move the buffer.
    AcGePoint3d* out = points.data() + at;
    for (std::size_t k = 0; k <= static_cast<std::size_t>(segments); ++k)
        out[k] = centre + side * angles.cosines[k] + turned * angles.sines[k];
}

// Column edge visibilities of a mesh whose columns 0 and `outline` carry the outline: those
// visible (silhouette in the hide or shade command), the others invisible (silhouette there).
void appendOutlineColumnEdges(std::vector<std::uint8_t>& edges, int columns, int edgesPerColumn, int outline,
                              bool hideOrShade)
{
    // For 17 columns with the outline at 8, columns 0 and 8 are marked. On a closed ring column 16
    // lies on column 0 and keeps the hidden value, so the shared line is not drawn twice.
    for (int column = 0; column < columns; ++column) {
        std::uint8_t value = hideOrShade ? kAcGiSilhouette : kAcGiInvisible;
        if (column == 0 || column == outline) value = hideOrShade ? kAcGiSilhouette : kAcGiVisible;
        edges.insert(edges.end(), static_cast<std::size_t>(edgesPerColumn), value);
    }
}

// Hands the mesh to the cache, which records and draws it; without a cache it goes straight
// to the draw's raw geometry.
bool emitMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, int rows, int columns)
{
    AcGiEdgeData edgeData;
    // The edge data holds only a pointer into gEdges, so the buffer must be complete here and stay
    // unchanged until the mesh call returns. The mesh reads rows x columns points and
    // meshEdges(rows, columns) edge values without knowing the buffer sizes.
    edgeData.setVisibility(gEdges.data());
    AcGiGeometry* geometry = draw->rawGeometry();
    const auto rowCount = static_cast<Adesk::UInt32>(rows);
    const auto columnCount = static_cast<Adesk::UInt32>(columns);
    if (cache) return cache->mesh(geometry, rowCount, columnCount, gPoints.data(), &edgeData);
    if (!geometry) return false;
    return geometry->mesh(rowCount, columnCount, gPoints.data(), &edgeData);
}

// Discards whatever the last primitive left in the buffers. The sizes are only reserved, so the
// caller still has to append exactly that many entries.
void beginMesh(std::size_t points, std::size_t edges)
{
    gPoints.clear();
    gEdges.clear();
    gPoints.reserve(points);
    gEdges.reserve(edges);
}

// Number of edge values a mesh needs: along the rows, then along the columns. Two rings of 17
// points give 2 x 16 + 17 x 1 = 49.
std::size_t meshEdges(int rows, int columns)
{
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns - 1) +
           static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows - 1);
}

// The triangle shell of the hide or shade command: the long edges are silhouettes so that
// hidden-line output shows only the outline, the ring edges are real edges.
void drawCylinderShell(AcGiCommonDraw* draw, const AcGePoint3d& startPoint, const AcGePoint3d& endPoint,
                       const AcGeVector3d& axis, const AcGeVector3d& startDirection, double radius, int segments,
                       double step)
{
    AcGiGeometry* geometry = draw->rawGeometry();
    if (!geometry) return;
    const int n = segments;
    const AcGeVector3d side = startDirection * radius;
    const AcGeVector3d turned = axis.crossProduct(startDirection) * radius;
    gPoints.clear();
    // Even indices lie on the start ring and odd ones on the end ring. Unlike the meshes, the
    // shell has no repeated closing point; the last segment wraps to the first vertices instead.
    gPoints.reserve(static_cast<std::size_t>(2 * n));
    const AngleTable& angles = anglesFor(n, step);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        const AcGeVector3d offset = side * angles.cosines[i] + turned * angles.sines[i];
        gPoints.push_back(startPoint + offset);
        gPoints.push_back(endPoint + offset);
    }
    const int vertexCount = 2 * n;
    gFaces.clear();
    gFaces.reserve(static_cast<std::size_t>(8 * n));
    gEdges.clear();
    gEdges.reserve(static_cast<std::size_t>(6 * n));
    for (int i = 0; i < n; ++i) {
        const Adesk::Int32 a = 2 * i;
        const Adesk::Int32 b = 2 * i + 1;
        // With n = 16 the last segment has a = 30 and b = 31, and the modulo brings c and d back
        // to 0 and 1.
        const Adesk::Int32 c = (2 * i + 2) % vertexCount;
        const Adesk::Int32 d = (2 * i + 3) % vertexCount;
        // Each face is its vertex count followed by its indices, so a segment takes 8 entries. The
        // two triangles run the diagonal b-c in opposite directions, which keeps both facing the
        // same way.
        gFaces.insert(gFaces.end(), {3, a, b, c, 3, c, b, d});
        // Long edge, diagonal, start ring; diagonal, end ring, next long edge.
        gEdges.insert(gEdges.end(), {kAcGiSilhouette, kAcGiSilhouette, kAcGiVisible, kAcGiSilhouette, kAcGiVisible,
                                     kAcGiSilhouette});
    }
    // The long edges on the outline are real edges: each appears as the first edge of its
    // segment's first triangle and as the last edge of the previous segment's second one.
    auto showLongEdge = [&](int position) {
        // For n = 16, position 0 sets entries 0 and 95, and position 8 sets entries 48 and 47.
        // Both copies must change, as each long edge is shared by two triangles.
        gEdges[static_cast<std::size_t>(6 * position)] = kAcGiVisible;
        const int previous = (position + n - 1) % n;
        gEdges[static_cast<std::size_t>(6 * previous + 5)] = kAcGiVisible;
    };
    showLongEdge(0);
    // With an odd count no vertex lies opposite the first, so only one long edge is shown.
    if (n % 2 == 0) showLongEdge(n / 2);
    AcGiEdgeData edgeData;
    edgeData.setVisibility(gEdges.data());
    // The list size is the number of entries in gFaces (8 per segment), not the number of
    // triangles. The final true asks for normals to be generated, as none are supplied.
    geometry->shell(static_cast<Adesk::UInt32>(vertexCount), gPoints.data(), static_cast<Adesk::UInt32>(gFaces.size()),
                    gFaces.data(), &edgeData, nullptr, nullptr, nullptr, true);
}

// Neighbours of other surface kinds, and null entries, are passed over, so they never shorten a
// ray.
bool isTrimmingSurface(const AcGeSurface* surface)
{
    if (!surface) return false;
    const AcGe::EntityId type = surface->type();
    return type == AcGe::kCylinder || type == AcGe::kTorus || type == AcGe::kCone;
}

// Appends a trimmed ring: rays from origin along direction, turned step by step about the axis
// through pivot, each ending at the nearest neighbour surface or, without a hit, after length.
void appendTrimmedRing(const AcGePoint3d& origin, const AcGeVector3d& direction, const AcGePoint3d& pivot,
                       const AcGeVector3d& axis, double length, int segments, double step,
                       const AcGeSurfacePtrArray& surfaces)
{
    gSurfaces.setLogicalLength(0);
    for (int i = 0; i < surfaces.length(); ++i) {
        if (isTrimmingSurface(surfaces[i])) gSurfaces.append(surfaces[i]);
    }
    // Splits the offset of the first ray into a part along the axis, which the turn leaves alone,
    // and a radial part, which turns. The axis must be of unit length for the projection to be
    // right.
    const AcGeVector3d offset = origin - pivot;
    const AcGeVector3d alongAxis = axis * offset.dotProduct(axis);
    const AcGeVector3d radial = offset - alongAxis;
    const AcGeVector3d turnedRadial = axis.crossProduct(radial);
    AcGeRay3d ray;
    for (int k = 0; k <= segments; ++k) {
        const double angle = k * step;
        // The direction is the axis (or its negation), which the turn about the axis leaves.
        const AcGePoint3d rayOrigin = pivot + alongAxis + radial * std::cos(angle) + turnedRadial * std::sin(angle);
        AcGePoint3d hit;
        if (gSurfaces.length() > 0) {
            ray.set(rayOrigin, direction);
            // A hit counts at whatever distance it lies, so a ray may end beyond the given length
            // as well as before it; the length applies only to a miss. Either way one point is
            // added per step, which keeps the two rings of a mesh the same size.
            if (ray.nearestIntersection(gSurfaces, hit)) {
                gPoints.push_back(hit);
                continue;
            }
        }
        gPoints.push_back(rayOrigin + direction * length);
    }
}

}  // namespace

// Draws the wall first, then an annulus at each end whose inner radius is above zero. The annuli
// are meshes of their own that refill the shared buffers, so they must follow the wall's emission.
// The ring-edge flags have no effect on the shell of the hide or shade command.
void drawCylinderMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                      const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, double radius, int segments,
                      double step, double startInnerRadius, double endInnerRadius, bool startRingEdges,
                      bool endRingEdges)
{
    if (!draw || segments < 1) return;
    const AcGeVector3d axis = (endPoint - startPoint).normal();
    const AcGiRegenType regenType = draw->regenType();
    const AcGeVector3d startDirection = ringStartDirection(axis, viewDirection, regenType);
    const int n = segments;

    if (regenType == kAcGiHideOrShadeCommand) {
        drawCylinderShell(draw, startPoint, endPoint, axis, startDirection, radius, n, step);
    } else {
        beginMesh(static_cast<std::size_t>(2 * (n + 1)), meshEdges(2, n + 1));
        appendRing(gPoints, startPoint, axis, startDirection, radius, n, step);
        appendRing(gPoints, endPoint, axis, startDirection, radius, n, step);
        gEdges.insert(gEdges.end(), static_cast<std::size_t>(n), visibleIf(startRingEdges));
        gEdges.insert(gEdges.end(), static_cast<std::size_t>(n), visibleIf(endRingEdges));
        // Two rings make one edge per column. Column n closes the circle on column 0 and stays
        // invisible.
        for (int column = 0; column <= n; ++column)
            gEdges.push_back(visibleIf(column == 0 || column == n / 2));
        emitMesh(cache, draw, 2, n + 1);
    }

    // The normal points out of the pipe at either end. An annulus goes a full turn in n segments,
    // whatever step the wall was given.
    if (startInnerRadius > 0.0)
        drawAnnulusMesh(cache, draw, startPoint, startInnerRadius, radius, (startPoint - endPoint).normal(),
                        viewDirection, n, false, false, false);
    if (endInnerRadius > 0.0)
        drawAnnulusMesh(cache, draw, endPoint, endInnerRadius, radius, (endPoint - startPoint).normal(), viewDirection,
                        n, false, false, false);
}

// Laid out as n + 1 rows running outwards with two columns, the inner and the outer circle. The
// edge values are therefore n + 1 radial ones, then n of the inner circle, then n of the outer;
// for n = 16 that is 17 + 16 + 16 = 49. An inner radius of zero gives a full disc.
bool drawAnnulusMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGePoint3d& centre, double innerRadius,
                     double outerRadius, const AcGeVector3d& normal, const AcGeVector3d& viewDirection,
                     int segments, bool radialEdges, bool innerCircle, bool outerCircle)
{
    if (!draw || segments < 1) return false;
    const AcGeVector3d axis = normal.normal();
    const AcGeVector3d startDirection = ringStartDirection(axis, viewDirection, draw->regenType());
    const int n = segments;
    const double step = kTwoPi / n;
    const AcGeVector3d turned = axis.crossProduct(startDirection);

    beginMesh(static_cast<std::size_t>(2 * (n + 1)), meshEdges(n + 1, 2));
    const AngleTable& angles = anglesFor(n, step);
    gPoints.resize(static_cast<std::size_t>(2 * (n + 1)));
    for (std::size_t i = 0; i <= static_cast<std::size_t>(n); ++i) {
        const AcGeVector3d direction = startDirection * angles.cosines[i] + turned * angles.sines[i];
        gPoints[2 * i] = centre + direction * innerRadius;
        gPoints[2 * i + 1] = centre + direction * outerRadius;
    }
    gEdges.insert(gEdges.end(), static_cast<std::size_t>(n + 1), radialEdges ? kAcGiSilhouette : kAcGiInvisible);
    gEdges.insert(gEdges.end(), static_cast<std::size_t>(n), visibleIf(innerCircle));
    gEdges.insert(gEdges.end(), static_cast<std::size_t>(n), visibleIf(outerCircle));
    return emitMesh(cache, draw, n + 1, 2);
}

// The start ring is plain and the end ring follows the surface of the run, treated as an endless
// cylinder of otherRadius. The cut is measured back from the point where the branch axis meets the
// run axis: endPoint itself or, with extend, a point further along.
bool drawMitredCylinderMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                            const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, double radius,
                            double otherRadius, const AcGeVector3d& otherAxis, int segments, double step,
                            bool extend)
{
    if (!draw || segments < 1) return false;
    const AcGeVector3d axis = (endPoint - startPoint).normal();
    const AcGeVector3d runAxis = otherAxis.normal();
    const AcGiRegenType regenType = draw->regenType();
    const AcGeVector3d startDirection = ringStartDirection(axis, viewDirection, regenType);
    const int n = segments;

    // Tilt of the branch against the normal of the run (0 for a right angle).
    const double tilt = (-axis).angleTo(runAxis, runAxis.crossProduct(axis)) - kHalfPi;
    const double cosTilt = std::cos(tilt);
    // A branch along its run has no cut to follow: it keeps its plain end.
    const bool cut = cosTilt > kUnitTolerance;
    const double tanTilt = cut ? std::tan(tilt) : 0.0;
    double length = startPoint.distanceTo(endPoint);
    // Moves the end from the run's surface to its axis: along a tilted branch that distance is
    // otherRadius / cosTilt, not otherRadius.
    if (extend && cut) length += otherRadius / cosTilt;

    // The run direction as seen in the plane of the branch's ring. Angles are measured from it
    // below, because the cut depends on where a point lies relative to the run and not on where
    // the view made the ring start.
    const AcGeVector3d projectedRun = runAxis - axis * runAxis.dotProduct(axis);
    const double offsetAngle = startDirection.angleTo(projectedRun, axis);

    beginMesh(static_cast<std::size_t>(2 * (n + 1)), meshEdges(2, n + 1));
    appendRing(gPoints, startPoint, axis, startDirection, radius, n, step);
    for (int k = 0; k <= n; ++k) {
        const double theta = k * step - offsetAngle;
        // Sideways distance of this point from the plane through both axes. Beyond otherRadius the
        // line passes beside the run, so it is not cut and keeps the full length.
        const double offset = std::fabs(std::sin(theta) * radius);
        double cutBack = 0.0;
        if (cut && otherRadius >= offset)
            cutBack = std::sqrt(otherRadius * otherRadius - offset * offset) / cosTilt -
                      std::cos(theta) * radius * tanTilt;
        // With a right angle, a run radius of 100, a branch radius of 50 and 300 to the run axis,
        // the point in line with the run is cut back 100 and reaches 200; the one a quarter turn
        // on is cut back sqrt(10000 - 2500) = 86.6 and reaches 213.4. The limit at zero keeps a
        // short branch from folding back past its start.
        const double reach = std::max(length - cutBack, 0.0);
        // Reads point k of the start ring, which must therefore be the first thing in the buffer.
        gPoints.push_back(gPoints[static_cast<std::size_t>(k)] + axis * reach);
    }
    const bool hideOrShade = regenType == kAcGiHideOrShadeCommand;
    gEdges.insert(gEdges.end(), static_cast<std::size_t>(2 * n), kAcGiVisible);
    appendOutlineColumnEdges(gEdges, n + 1, 1, n / 2, hideOrShade);
    return emitMesh(cache, draw, 2, n + 1);
}

// The rings stand square to the given axis, not to the line between the centres, so centres that
// are offset sideways give an oblique cone.
bool drawConeMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                  const AcGePoint3d& centre1, const AcGePoint3d& centre2, const AcGeVector3d& axis, double radius1,
                  double radius2, int segments, double step)
{
    if (!draw || segments < 1) return false;
    const AcGeVector3d unitAxis = axis.normal();
    const AcGiRegenType regenType = draw->regenType();
    const bool hideOrShade = regenType == kAcGiHideOrShadeCommand;
    AcGeVector3d startDirection = unitAxis.crossProduct(viewDirection).normal();
    // Unlike ringStartDirection, this follows the view in shaded display too and is fixed only for
    // the hide or shade command.
    if (hideOrShade || !isUnit(startDirection)) startDirection = unitAxis.perpVector().normal();
    const int n = segments;

    beginMesh(static_cast<std::size_t>(2 * (n + 1)), meshEdges(2, n + 1));
    appendRing(gPoints, centre1, unitAxis, startDirection, radius1, n, step);
    appendRing(gPoints, centre2, unitAxis, startDirection, radius2, n, step);
    gEdges.insert(gEdges.end(), static_cast<std::size_t>(2 * n), kAcGiVisible);
    // Rounds up for an odd count: column 8 for n = 15, where the cylinders take 7. For even counts
    // both agree.
    appendOutlineColumnEdges(gEdges, n + 1, 1, (n + 1) / 2, hideOrShade);
    return emitMesh(cache, draw, 2, n + 1);
}

bool drawTorusMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                   const AcGePoint3d& tubeStartCentre, const AcGePoint3d& torusCentre, const AcGeVector3d& torusAxis,
                   double sweepAngle, double tubeRadius, int sweepSteps, double sweepStep, int circleSegments,
                   double circleStep, bool fit, bool startRingEdges, bool endRingEdges)
{
    if (!draw || sweepSteps < 1 || circleSegments < 1) return false;
    const int m = sweepSteps;
    const int n = circleSegments;
    const AcGeVector3d axis = torusAxis.normal();
    const AcGiRegenType regenType = draw->regenType();
    const bool hideOrShade = regenType == kAcGiHideOrShadeCommand;
    // In these two modes each ring starts from the torus axis, so the mesh is the same from any
    // view.
    const bool fixedSide = hideOrShade || regenType == kAcGiShadedDisplay;

    // With the fit flag the two end steps take up what the full steps leave of the sweep; a
    // single step is the whole sweep.
    const double endStep = m == 1 ? sweepAngle : (sweepAngle - (m - 2) * sweepStep) / 2.0;
    auto rotationOf = [&](int ring) {
        if (fit && (ring == 0 || ring == m - 1)) return endStep;
        return sweepStep;
    };

    AcGePoint3d tubeCentre = tubeStartCentre;
    // Points against the sweep: with the tube centre on X and the axis along Z it is -Y, while the
    // turn moves towards +Y. This is why the rings below are built about -tangent.
    AcGeVector3d tangent = (tubeStartCentre - torusCentre).crossProduct(axis).normal();
    double sign = 1.0;
    AcGeVector3d previousSide;
    int flipRing = -1;

    beginMesh(static_cast<std::size_t>((m + 1) * (n + 1)), meshEdges(m + 1, n + 1));
    for (int ring = 0; ring <= m; ++ring) {
        AcGeVector3d side = axis;
        if (!fixedSide) {
            side = tangent.crossProduct(viewDirection).normal();
            if (!isUnit(side)) side = -axis;
            side *= sign;
            // Keep the outline on one side of the tube while the arc turns past the view.
            if (ring > 0 && side.dotProduct(previousSide) < 0.0) {
                sign = -sign;
                side = -side;
                flipRing = ring / 2;
            }
        }
        previousSide = side;
        const AcGeVector3d start = -side;
        appendRing(gPoints, tubeCentre, -tangent, start, tubeRadius, n, circleStep);
        const double rotation = rotationOf(ring);
        const double cosine = std::cos(rotation);
        const double sine = std::sin(rotation);
        tubeCentre = torusCentre + rotated(tubeCentre - torusCentre, axis, cosine, sine);
        tangent = rotated(tangent, axis, cosine, sine);
    }

    for (int ring = 0; ring <= m; ++ring) {
        // The fit flag shows every ring, not just the requested end rings.
        const bool shown = (ring == 0 && startRingEdges) || (ring == m && endRingEdges) || ring == flipRing || fit;
        const std::uint8_t value = shown ? kAcGiVisible : (hideOrShade ? kAcGiSilhouette : kAcGiInvisible);
        gEdges.insert(gEdges.end(), static_cast<std::size_t>(n), value);
    }
    appendOutlineColumnEdges(gEdges, n + 1, m, n / 2, hideOrShade);
    return emitMesh(cache, draw, m + 1, n + 1);
}

// The profile is taken by value because it is turned in place; the caller's array stays as it was.
// Each row is the previous one turned by one step, so the surface covers steps x step and closes
// only if that makes a full turn.
void drawRevolvedMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGePoint3d& axisPoint,
                      const AcGeVector3d& axisDirection, double step, int steps, AcGePoint3dArray profile,
                      int profileLineDivisor, bool silhouette)
{
    const int k = profile.length();
    if (!draw || k < 1 || steps < 0) return;
    const int m = steps;
    const bool hideOrShade = draw->regenType() == kAcGiHideOrShadeCommand;
    const AcGeVector3d axis = axisDirection.normal();

    beginMesh(static_cast<std::size_t>((m + 1) * k), meshEdges(m + 1, k));
    for (int j = 0; j < k; ++j) gPoints.push_back(profile[j]);
    for (int i = 1; i <= m; ++i) {
        for (int j = 0; j < k; ++j) {
            profile[j].rotateBy(step, axis, axisPoint);
            gPoints.push_back(profile[j]);
        }
    }

    // With 16 steps and a divisor of 4, every fourth profile line is shown: rows 0, 4, 8, 12 and
    // 16. A divisor larger than the step count would divide to 0, and the lower limit of 1 keeps
    // the modulo below valid. A divisor of 0 shows no profile lines.
    const int every = std::max(1, profileLineDivisor != 0 ? m / profileLineDivisor : 1);
    const std::uint8_t hiddenValue = hideOrShade ? kAcGiSilhouette : kAcGiInvisible;
    for (int i = 0; i <= m; ++i) {
        const bool shown = profileLineDivisor != 0 && i % every == 0;
        gEdges.insert(gEdges.end(), static_cast<std::size_t>(k - 1), shown ? std::uint8_t{kAcGiVisible} : hiddenValue);
    }
    const std::uint8_t aroundValue = (silhouette || hideOrShade) ? kAcGiSilhouette : kAcGiInvisible;
    for (int j = 0; j < k; ++j) {
        // The circles traced by the first and last profile points bound the surface and are shown
        // in every mode.
        const bool border = j == 0 || j == k - 1;
        gEdges.insert(gEdges.end(), static_cast<std::size_t>(m), border ? std::uint8_t{kAcGiVisible} : aroundValue);
    }
    emitMesh(cache, draw, m + 1, k);
}

void drawTrimmedCylinderMesh(nvkGeoCache* cache, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                             const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, double radius, int segments,
                             double step, const AcGeSurfacePtrArray& startSurfaces,
                             const AcGeSurfacePtrArray& endSurfaces)
{
    if (!draw || segments < 1) return;
    const AcGeVector3d axis = (endPoint - startPoint).normal();
    const double length = startPoint.distanceTo(endPoint);
    const AcGiRegenType regenType = draw->regenType();
    const AcGeVector3d startDirection = ringStartDirection(axis, viewDirection, regenType);
    const int n = segments;

    beginMesh(static_cast<std::size_t>(2 * (n + 1)), meshEdges(2, n + 1));
    // Each ring is found from the far end, so that a neighbour reaching into the pipe trims
    // at its first surface seen from inside the pipe's length.
    appendTrimmedRing(endPoint + startDirection * radius, -axis, endPoint, axis, length, n, step, startSurfaces);
    // Both rings turn about the same axis from the same start direction although their rays run
    // opposite ways, so column k is one straight line along the pipe. Turning the first ring about
    // -axis would twist the mesh. When nothing is hit, the length brings each ray exactly to the
    // plain end of the pipe.
    appendTrimmedRing(startPoint + startDirection * radius, axis, startPoint, axis, length, n, step, endSurfaces);
    gEdges.insert(gEdges.end(), static_cast<std::size_t>(2 * n), kAcGiVisible);
    appendOutlineColumnEdges(gEdges, n + 1, 1, n / 2, regenType == kAcGiHideOrShadeCommand);
    emitMesh(cache, draw, 2, n + 1);
}

// Extrudes a circle that stands square to the path. A missing solid, a path of no length or a
// radius that is not positive returns false before the solid is touched.
bool createCylinderSolid(AcDb3dSolid* solid, const AcGePoint3d& startPoint, const AcGePoint3d& endPoint,
                         double radius)
{
    const AcGeVector3d path = endPoint - startPoint;
    if (!solid || path.isZeroLength() || radius <= 0.0) return false;
    AcDbCircle profile(startPoint, path.normal(), radius);
    AcDbSweepOptions options;
    return solid->createExtrudedSolid(&profile, path, options) == Acad::eOk;
}

// Lofts between two circles that are both square to the direction, which need not be the line
// between the points, so an eccentric reducer keeps parallel ends. The radii are not checked here;
// a loft that fails is reported through the result.
bool createConeSolid(AcDb3dSolid* solid, const AcGePoint3d& point1, const AcGePoint3d& point2,
                     const AcGeVector3d& direction, double radius1, double radius2)
{
    if (!solid || direction.isZeroLength() || point1.isEqualTo(point2)) return false;
    const AcGeVector3d normal = direction.normal();
    AcDbCircle section1(point1, normal, radius1);
    AcDbCircle section2(point2, normal, radius2);
    AcDbLine path(point1, point2);
    // Holds the addresses of local circles, which the loft only reads during the call. The guides
    // stay empty because the path line leads the loft.
    AcArray<AcDbEntity*> sections;
    sections.append(&section1);
    sections.append(&section2);
    AcArray<AcDbEntity*> guides;
    AcDbLoftOptions options;
    return solid->createLoftedSolid(sections, guides, &path, options) == Acad::eOk;
}

// A short open pipe end made of an outer wall and two ring faces, without an inner wall. The
// direction must be of unit length for the stub to be as long as asked, since it is normalised
// only for the faces.
void drawPipeStub(nvkGeoCache* cache, const AcGePoint3d& startPoint, const AcGeVector3d& direction, double length,
                  double innerRadius, double outerRadius, AcGiCommonDraw* draw, const AcGeVector3d& viewDirection,
                  int segments, double step)
{
    const AcGePoint3d endPoint = startPoint + direction * length;
    // The zero inner radii switch off the cylinder's own end faces, which are drawn separately
    // below. That way an inner radius of zero still closes the start with a full disc, where
    // drawCylinderMesh would draw nothing.
    drawCylinderMesh(cache, draw, viewDirection, startPoint, endPoint, outerRadius, segments, step, 0.0, 0.0, true,
                     true);
    const AcGeVector3d facing = direction.normal();
    drawAnnulusMesh(cache, draw, startPoint, innerRadius, outerRadius, -facing, viewDirection, segments, false, false,
                    false);
    if (outerRadius > innerRadius)
        drawAnnulusMesh(cache, draw, endPoint, innerRadius, outerRadius, facing, viewDirection, segments, false, false,
                        false);
}
