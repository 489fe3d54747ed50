/*
 * Keeps a planar outline as 2D vertices in the plane given by m_normal and m_elevation, each
 * vertex carrying the bulge and widths of the segment that starts at it. segmentAt turns a vertex
 * and its successor into a straight, arc or empty segment in world space, and lengths, parameters,
 * closest points, arc areas, drawing, arc extents and exploding are built on it. Nothing derived
 * is stored, so an edit shows in the next call. Parameters count segments: 2.25 lies a quarter of
 * the way along the third one. Filing and transforming work on a separate vertex list and replace
 * the stored one only on success.
 */
#include "AcDbPolyline.h"

#include <algorithm>
#include <cmath>

#include "AcDbArc.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeVector2d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, 25, 0, 0, LWPOLYLINE, AcDb)

namespace {

constexpr Adesk::Int32 kPolylineFilingVersion = 1;
constexpr double kPi = 3.14159265358979323846;
// Beyond this many vertices a stored count is taken as damage, not data.
constexpr Adesk::Int32 kMaxStoredVertices = 10000000;

// t is the projection of p onto the line as a fraction of the segment, held to 0..1 so that a
// point beyond an end answers that end. Equal ends answer a instead of dividing by zero.
AcGePoint3d closestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p)
{
    AcGeVector3d d = b - a;
    double lengthSqrd = d.lengthSqrd();
    if (lengthSqrd <= 0.0) return a;
    double t = std::fmin(1.0, std::fmax(0.0, (p - a).dotProduct(d) / lengthSqrd));
    return a + d * t;
}

}  // namespace

AcDbPolyline::AcDbPolyline() = default;

AcDbPolyline::AcDbPolyline(unsigned int reservedVertices)
{
    // Only room is set aside, no vertex is made. The cap keeps a huge request from taking memory
    // up front; the list can still grow past it.
    m_vertices.reserve(std::min(reservedVertices, 100000u));
}

// The elevation is the third coordinate in the plane's own system, so it is added before the
// matrix turns the point into world space.
AcGePoint3d AcDbPolyline::toWorld(const AcGePoint2d& point) const
{
    return AcGeMatrix3d::planeToWorld(m_normal) * AcGePoint3d(point.x, point.y, m_elevation);
}

// An index equal to the vertex count appends. Inserting splits a segment: the vertex before keeps
// its bulge, which now shapes the arc to the new point, and the new vertex's bulge shapes the rest
// of the way to the old successor.
Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge,
                                            double startWidth, double endWidth)
{
    if (index > m_vertices.size()) return Acad::eInvalidInput;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(bulge)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices.insert(m_vertices.begin() + index, Vertex{point, bulge, startWidth, endWidth});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index)
{
    if (index >= m_vertices.size()) return Acad::eInvalidInput;
    assertWriteEnabled();
    // The segment leaving this vertex goes with its bulge and widths; the vertex before now runs
    // to the one after, still with its own bulge.
    m_vertices.erase(m_vertices.begin() + index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const
{
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidInput;
    point = m_vertices[index].point;
    return Acad::eOk;
}

// Answers in world space, while the 2D overload gives the plane coordinates as stored.
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const
{
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidInput;
    point = toWorld(m_vertices[index].point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point)
{
    if (index >= m_vertices.size() || !std::isfinite(point.x) || !std::isfinite(point.y)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices[index].point = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const
{
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidInput;
    bulge = m_vertices[index].bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge)
{
    if (index >= m_vertices.size() || !std::isfinite(bulge)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices[index].bulge = bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const
{
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidInput;
    startWidth = m_vertices[index].startWidth;
    endWidth = m_vertices[index].endWidth;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth)
{
    if (index >= m_vertices.size()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices[index].startWidth = startWidth;
    m_vertices[index].endWidth = endWidth;
    return Acad::eOk;
}

void AcDbPolyline::setClosed(bool closed)
{
    assertWriteEnabled();
    m_closed = closed;
}

void AcDbPolyline::setElevation(double elevation)
{
    // There is no status to answer with, so a value that is not finite is dropped and the old
    // elevation stays.
    if (!std::isfinite(elevation)) return;
    assertWriteEnabled();
    m_elevation = elevation;
}

Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& normal)
{
    double length = normal.length();
    // Written as a negated comparison so that a NaN length is refused along with a zero one.
    if (!(length > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // Kept at unit length because offsets along the normal and projections onto it use it
    // directly. The 2D points stay as they are, so the outline turns with its plane.
    m_normal = normal / length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setThickness(double thickness)
{
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

unsigned int AcDbPolyline::numSegments() const
{
    auto count = static_cast<unsigned int>(m_vertices.size());
    // Also keeps count - 1 from wrapping around on an empty list.
    if (count < 2) return 0;
    return m_closed ? count : count - 1;
}

// The index must be below numSegments(); it is not checked here. The modulo leads the last vertex
// of a closed outline back to the first.
AcDbPolyline::Segment AcDbPolyline::segmentAt(unsigned int index) const
{
    const Vertex& from = m_vertices[index];
    const Vertex& to = m_vertices[(index + 1) % m_vertices.size()];
    Segment segment;
    segment.start = toWorld(from.point);
    segment.end = toWorld(to.point);
    AcGeVector2d chord = to.point - from.point;
    double chordLength = std::hypot(chord.x, chord.y);
    // Two vertices on one spot give no direction, and chordLength is a divisor below. The segment
    // is marked empty instead of left out, so the parameters of later segments do not shift.
    if (chordLength <= 1e-12) {
        segment.isEmpty = true;
        return segment;
    }
    if (from.bulge == 0.0) return segment;
    // Included angle 4 atan|b|; the centre lies left of the chord for a counter-clockwise
    // arc under half a turn and right of it beyond.
    double included = 4.0 * std::atan(std::fabs(from.bulge));
    // Example: from (0,0) to (2,0) with bulge 0.4142 the included angle is a quarter turn. The
    // left direction is (0,1) and towardsCentre is 1 / tan(45°) = 1, so the centre is (1,1) and
    // the radius 1 / sin(45°) = 1.4142. Past half a turn the tangent goes negative, which moves
    // the centre to the other side without a special case.
    double sign = from.bulge > 0 ? 1.0 : -1.0;
    double midX = (from.point.x + to.point.x) / 2, midY = (from.point.y + to.point.y) / 2;
    double leftX = -chord.y / chordLength, leftY = chord.x / chordLength;
    double towardsCentre = sign * (chordLength / 2) / std::tan(included / 2);
    double cx = midX + leftX * towardsCentre, cy = midY + leftY * towardsCentre;
    segment.isArc = true;
    segment.reversed = from.bulge < 0;
    segment.centre = toWorld(AcGePoint2d(cx, cy));
    segment.radius = (chordLength / 2) / std::sin(included / 2);
    // Arcs are kept counter-clockwise with a positive sweep, so one with a negative bulge is
    // stored from its far end. From (0,0) to (2,0) with bulge -1 the arc starts at angle 0, at
    // (2,0), and sweeps half a turn back to (0,0); reversed tells pointAt to count the other way.
    const AcGePoint2d& arcFrom = segment.reversed ? to.point : from.point;
    segment.arcStart = AcDbCurve::normalizeAngle(std::atan2(arcFrom.y - cy, arcFrom.x - cx));
    segment.sweep = included;
    return segment;
}

double AcDbPolyline::Segment::length() const
{
    if (isEmpty) return 0.0;
    return isArc ? radius * sweep : start.distanceTo(end);
}

AcGePoint3d AcDbPolyline::Segment::pointAt(double fraction, const AcGeVector3d& normal) const
{
    if (isEmpty) return start;
    if (!isArc) return start + (end - start) * fraction;
    // Measured from the segment's start whichever way the arc runs.
    double t = reversed ? 1.0 - fraction : fraction;
    return AcDbCurve::pointOnCircle(centre, radius, normal, arcStart + sweep * t);
}

AcGePoint3d AcDbPolyline::Segment::closestPointTo(const AcGePoint3d& point, const AcGeVector3d& normal) const
{
    if (isEmpty) return start;
    if (!isArc) return closestOnSegment(start, end, point);
    AcGeVector3d v = point - centre;
    // Drops the part of the vector along the normal, so the angle is measured in the arc's plane
    // even for a point above it.
    v -= normal * v.dotProduct(normal);
    // A point on the arc's axis is equally far from the whole arc and has no angle, so the arc's
    // start is taken.
    double offset = v.length() > 1e-12 ? AcDbCurve::normalizeAngle(AcDbCurve::angleInPlane(v, normal) - arcStart) : 0.0;
    // Outside the swept angle the nearest point of the arc is one of its ends.
    if (offset > sweep) return point.distanceTo(start) <= point.distanceTo(end) ? start : end;
    return AcDbCurve::pointOnCircle(centre, radius, normal, arcStart + offset);
}

double AcDbPolyline::length() const
{
    assertReadEnabled();
    double total = 0.0;
    for (unsigned int i = 0; i < numSegments(); ++i) total += segmentAt(i).length();
    return total;
}

Acad::ErrorStatus AcDbPolyline::getStartParam(double& param) const
{
    assertReadEnabled();
    if (m_vertices.empty()) return Acad::eNotApplicable;
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getEndParam(double& param) const
{
    assertReadEnabled();
    if (m_vertices.empty()) return Acad::eNotApplicable;
    // A single vertex has no segments, so its start and end parameter are both 0.
    param = numSegments();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& point) const
{
    assertReadEnabled();
    if (m_vertices.empty() || !std::isfinite(param)) return Acad::eInvalidInput;
    double last = numSegments();
    // Allows for rounding in a computed parameter; the clamp below then brings the value back into
    // range.
    if (param < -1e-10 || param > last + 1e-10) return Acad::eInvalidInput;
    if (numSegments() == 0) {
        point = toWorld(m_vertices[0].point);
        return Acad::eOk;
    }
    param = std::fmin(last, std::fmax(0.0, param));
    auto index = static_cast<unsigned int>(std::floor(param));
    // The end parameter names no segment of its own: with 3 segments, 3.0 gives index 3, is set
    // back to 2 and the fraction becomes 1.0, the end of the last segment.
    if (index >= numSegments()) index = numSegments() - 1;
    point = segmentAt(index).pointAt(param - index, m_normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    if (m_vertices.empty() || !std::isfinite(param)) return Acad::eInvalidInput;
    double last = numSegments();
    if (param < -1e-10 || param > last + 1e-10) return Acad::eInvalidInput;
    dist = 0.0;
    // Adds whole segments up to the parameter and a part of the last one: 2.25 takes segments 0
    // and 1 in full and a quarter of segment 2. This agrees with getPointAtParam because pointAt
    // moves evenly along both lines and arcs.
    for (unsigned int i = 0; i < numSegments() && i < param; ++i) {
        double fraction = std::fmin(1.0, param - i);
        dist += segmentAt(i).length() * fraction;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve, bool) const
{
    assertReadEnabled();
    if (m_vertices.empty()) return Acad::eNotApplicable;
    // Starting from the first vertex gives an outline of one vertex an answer too; a segment
    // replaces it only when strictly nearer.
    pointOnCurve = toWorld(m_vertices[0].point);
    double best = givenPoint.distanceTo(pointOnCurve);
    for (unsigned int i = 0; i < numSegments(); ++i) {
        AcGePoint3d candidate = segmentAt(i).closestPointTo(givenPoint, m_normal);
        double distance = givenPoint.distanceTo(candidate);
        if (distance < best) {
            best = distance;
            pointOnCurve = candidate;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getArea(double& area) const
{
    assertReadEnabled();
    area = 0.0;
    std::size_t count = m_vertices.size();
    if (count < 2) return Acad::eOk;
    // Shoelace over the closed outline, plus the circle segment of each arc on the side its
    // bulge points to (outwards for a counter-clockwise outline when the bulge is positive).
    double twiceArea = 0.0;
    // The modulo closes the outline even when the polyline is open, so an open one gets the area
    // cut off by a straight line from its last vertex to its first.
    for (std::size_t i = 0; i < count; ++i) {
        const AcGePoint2d& a = m_vertices[i].point;
        const AcGePoint2d& b = m_vertices[(i + 1) % count].point;
        twiceArea += a.x * b.y - b.x * a.y;
    }
    double total = twiceArea / 2;
    for (unsigned int i = 0; i < numSegments(); ++i) {
        Segment segment = segmentAt(i);
        if (!segment.isArc) continue;
        // The area between arc and chord. Two vertices (0,0) and (2,0), closed and both with bulge
        // 1, have a shoelace sum of 0 and two pieces of 0.5 * 1 * 3.1416, together 3.1416, the
        // full circle of radius 1.
        double piece = 0.5 * segment.radius * segment.radius * (segment.sweep - std::sin(segment.sweep));
        total += segment.reversed ? -piece : piece;
    }
    // A clockwise outline sums to a negative area, so the sign is dropped only after the signed
    // arc pieces are in.
    area = std::fabs(total);
    return Acad::eOk;
}

bool AcDbPolyline::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    AcGiWorldGeometry& geometry = worldDraw->geometry();
    std::vector<AcGePoint3d> run;
    // Sends the straight segments gathered so far as one polyline. Two lines, an arc and a line
    // become a polyline of 3 points, the arc and a polyline of 2 points; an empty segment does not
    // break a run.
    auto flush = [&] {
        if (run.size() >= 2) geometry.polyline(static_cast<Adesk::UInt32>(run.size()), run.data(), &m_normal);
        run.clear();
    };
    for (unsigned int i = 0; i < numSegments(); ++i) {
        Segment segment = segmentAt(i);
        if (segment.isEmpty) continue;
        if (!segment.isArc) {
            if (run.empty()) run.push_back(segment.start);
            run.push_back(segment.end);
            continue;
        }
        flush();
        // The arc is drawn from its stored start, so one with a negative bulge begins at the
        // segment's end; the shape is the same.
        AcGePoint3d from = pointOnCircle(segment.centre, segment.radius, m_normal, segment.arcStart);
        geometry.circularArc(segment.centre, segment.radius, m_normal, from - segment.centre, segment.sweep);
    }
    flush();
    return true;
}

Acad::ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& transform)
{
    bool hasArcs = false;
    for (const Vertex& vertex : m_vertices) hasArcs = hasArcs || vertex.bulge != 0.0;
    AcGeVector3d normal;
    double scale = 1.0;
    Acad::ErrorStatus es = mapPlane(transform, m_normal, normal, scale);
    if (es != Acad::eOk) {
        // A bulge can only describe a circular arc, so an outline with arcs is refused when its
        // plane cannot be mapped with one scale.
        if (hasArcs) return es;
        // Straight outlines take shear and non-uniform scaling: the image is still planar.
        AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(m_normal);
        // The first two columns of the matrix are the plane's axes; the cross product of their
        // images is the new normal. Images that are parallel or vanish mean the plane has
        // collapsed, which the test below refuses.
        AcGeVector3d x = transform * AcGeVector3d(toWorld(0, 0), toWorld(1, 0), toWorld(2, 0));
        AcGeVector3d y = transform * AcGeVector3d(toWorld(0, 1), toWorld(1, 1), toWorld(2, 1));
        AcGeVector3d n = x.crossProduct(y);
        if (!(n.length() > 1e-12 * x.length() * y.length()) || !(n.length() > 0)) return Acad::eNotApplicable;
        normal = n / n.length();
        // Without one common scale there is no factor for the widths, so they stay as they are.
        scale = 1.0;
    }
    AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(normal);
    std::vector<Vertex> moved = m_vertices;
    double elevation = m_elevation;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        // Goes through the old plane into world space, then into the new plane. m_normal and
        // m_elevation must therefore keep their old values until the loop is done.
        AcGePoint3d local = toPlane * (transform * toWorld(m_vertices[i].point));
        moved[i].point = AcGePoint2d(local.x, local.y);
        // The image is planar, so the first vertex's height serves for all of them.
        if (i == 0) elevation = local.z;
        if (moved[i].startWidth > 0) moved[i].startWidth *= scale;
        if (moved[i].endWidth > 0) moved[i].endWidth *= scale;
    }
    if (moved.empty()) elevation = (toPlane * (transform * toWorld(AcGePoint2d(0, 0)))).z;
    // Uses the old normal, so it has to come before m_normal is replaced. Scaling by 2 turns a
    // thickness of 5 into 10.
    m_thickness *= (transform * m_normal).length();
    m_vertices = std::move(moved);
    m_elevation = elevation;
    m_normal = normal;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetGeomExtents(AcDbExtents& extents) const
{
    if (m_vertices.empty()) return Acad::eNotApplicable;
    for (const Vertex& vertex : m_vertices) extents.addPoint(toWorld(vertex.point));
    for (unsigned int i = 0; i < numSegments(); ++i) {
        Segment segment = segmentAt(i);
        // The vertices alone miss the belly of an arc: from (0,0) to (2,0) with bulge 1 it reaches
        // down to y = -1 in the plane.
        if (segment.isArc) addArcExtents(extents, segment.centre, segment.radius, m_normal, segment.arcStart, segment.sweep);
    }
    if (m_thickness != 0.0) {
        AcDbExtents top = extents;
        // The outline is extruded along its normal, so the box shifted by the thickness is joined
        // to the first; a negative thickness shifts it the other way.
        top.transformBy(AcGeMatrix3d::translation(m_normal * m_thickness));
        extents.addExt(top);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d& pickPoint,
                                                  const AcGePoint3d&, const AcGeMatrix3d&,
                                                  AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    switch (mode) {
    case AcDb::kOsModeEnd:
        for (const Vertex& vertex : m_vertices) snapPoints.append(toWorld(vertex.point));
        break;
    case AcDb::kOsModeMid:
        for (unsigned int i = 0; i < numSegments(); ++i) {
            Segment segment = segmentAt(i);
            // The middle of an arc lies on the arc itself, not on its chord.
            if (!segment.isEmpty) snapPoints.append(segment.pointAt(0.5, m_normal));
        }
        break;
    case AcDb::kOsModeCen:
        for (unsigned int i = 0; i < numSegments(); ++i) {
            Segment segment = segmentAt(i);
            if (segment.isArc) snapPoints.append(segment.centre);
        }
        break;
    case AcDb::kOsModeNear: {
        AcGePoint3d nearest;
        if (getClosestPointTo(pickPoint, nearest) == Acad::eOk) snapPoints.append(nearest);
        break;
    }
    default:
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    for (const Vertex& vertex : m_vertices) stretchPoints.append(toWorld(vertex.point));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // Checked in full first, so a bad index moves nothing. The indices are positions in the list
    // subGetStretchPoints gives, which follows m_vertices.
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= m_vertices.size()) return Acad::eInvalidInput;
    }
    // Only the part of the offset within the plane is applied; the part along the normal is
    // dropped, which keeps the vertices in one plane.
    AcGeVector3d local = AcGeMatrix3d::worldToPlane(m_normal) * offset;
    for (int i = 0; i < indices.length(); ++i) {
        AcGePoint2d& point = m_vertices[static_cast<std::size_t>(indices[i])].point;
        point.x += local.x;
        point.y += local.y;
    }
    return Acad::eOk;
}

// Makes one new arc or line per segment that is not empty and hands them over as raw pointers;
// nothing here deletes them. Fewer than two vertices add nothing and still answer eOk.
Acad::ErrorStatus AcDbPolyline::subExplode(AcDbVoidPtrArray& entitySet) const
{
    AcDbVoidPtrArray pieces;
    for (unsigned int i = 0; i < numSegments(); ++i) {
        Segment segment = segmentAt(i);
        if (segment.isEmpty) continue;
        AcDbCurve* piece = nullptr;
        if (segment.isArc) {
            piece = new AcDbArc(segment.centre, m_normal, segment.radius, segment.arcStart,
                                segment.arcStart + segment.sweep);
        } else {
            auto* line = new AcDbLine(segment.start, segment.end);
            // Two end points do not fix a plane, so the line is given the polyline's normal
            // explicitly.
            line->setNormal(m_normal);
            piece = line;
        }
        piece->setPropertiesFrom(this);
        pieces.append(piece);
    }
    entitySet.append(pieces);
    return Acad::eOk;
}

void AcDbPolyline::subList() const
{
    AcDbEntity::subList();
    double area = 0.0;
    getArea(area);
    acutPrintf(L"    %ls\n", m_closed ? L"Closed" : L"Open");
    acutPrintf(L"    elevation %10.4f\n", m_elevation);
    acutPrintf(L"    area %10.4f\n", area);
    acutPrintf(L"    %ls %10.4f\n", m_closed ? L"perimeter" : L"length", length());
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        AcGePoint3d point = toWorld(m_vertices[i].point);
        acutPrintf(L"    at point  X=%10.4f  Y=%10.4f  Z=%10.4f\n", point.x, point.y, point.z);
        if (m_vertices[i].bulge != 0.0) acutPrintf(L"    bulge %10.4f\n", m_vertices[i].bulge);
    }
}

// dwgInFields reads these fields in the same order, so a change here needs the same change there.
Acad::ErrorStatus AcDbPolyline::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kPolylineFilingVersion);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_elevation);
    filer->writeDouble(m_thickness);
    filer->writeBool(m_closed);
    filer->writeInt32(static_cast<Adesk::Int32>(m_vertices.size()));
    for (const Vertex& vertex : m_vertices) {
        filer->writePoint2d(vertex.point);
        filer->writeDouble(vertex.bulge);
        filer->writeDouble(vertex.startWidth);
        filer->writeDouble(vertex.endWidth);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyline::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kPolylineFilingVersion, version)) != Acad::eOk) return es;
    AcGeVector3d normal;
    double elevation = 0.0, thickness = 0.0;
    bool closed = false;
    Adesk::Int32 count = 0;
    filer->readVector3d(&normal);
    filer->readDouble(&elevation);
    filer->readDouble(&thickness);
    filer->readBool(&closed);
    filer->readInt32(&count);
    // One status check covers the five reads above; count and normal are judged only after it has
    // passed.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (count < 0 || count > kMaxStoredVertices || !(normal.length() > 1e-12)) return Acad::eDwgCorrupt;
    std::vector<Vertex> vertices;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        Vertex vertex;
        filer->readPoint2d(&vertex.point);
        filer->readDouble(&vertex.bulge);
        filer->readDouble(&vertex.startWidth);
        filer->readDouble(&vertex.endWidth);
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
        // A damaged bulge costs only the curve, as the segment turns straight, while a useless
        // normal or count above refuses the whole record.
        if (!std::isfinite(vertex.bulge)) vertex.bulge = 0.0;
        vertices.push_back(vertex);
    }
    // From here on nothing can be refused, so the polyline's own fields are changed only once the
    // whole record has been read.
    m_normal = normal / normal.length();
    m_elevation = std::isfinite(elevation) ? elevation : 0.0;
    m_thickness = std::isfinite(thickness) ? thickness : 0.0;
    m_closed = closed;
    m_vertices = std::move(vertices);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbPolyline");
    filer->writeInt32(90, static_cast<Adesk::Int32>(m_vertices.size()));
    filer->writeInt16(70, static_cast<Adesk::Int16>(m_closed ? 1 : 0));
    if (m_elevation != 0.0) filer->writeDouble(38, m_elevation);
    if (m_thickness != 0.0) filer->writeDouble(39, m_thickness);
    for (const Vertex& vertex : m_vertices) {
        // Each code 10 opens a new vertex, and the 40, 41 and 42 after it belong to that vertex,
        // so the point must be written first. Negative widths and a zero bulge are left out.
        filer->writePoint2d(static_cast<AcDb::DxfCode>(10), vertex.point);
        if (vertex.startWidth >= 0.0) filer->writeDouble(40, vertex.startWidth);
        if (vertex.endWidth >= 0.0) filer->writeDouble(41, vertex.endWidth);
        if (vertex.bulge != 0.0) filer->writeDouble(42, vertex.bulge);
    }
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<AcDb::DxfCode>(210), m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyline::subGetPlane(AcGePlane& plane, int& planarity) const
{
    // Goes through the plane's origin at the stored elevation, so it needs no vertices.
    plane = AcGePlane(toWorld(AcGePoint2d(0, 0)), m_normal);
    planarity = 1;
    return Acad::eOk;
}
