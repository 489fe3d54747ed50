/*
 * Edits, measures, draws, snaps, explodes and files a chain of straight 3-D segments. Nearly all
 * the geometry goes through numSegments and segmentEnd, which treat a closed polyline as having
 * one more segment back to the first vertex; that vertex is not stored twice. Curve parameters
 * count segments, so whole numbers fall on vertices. The public edits test their input before they
 * ask for write access. The DWG writer and reader must handle the same items in the same order.
 */
#include "AcDb3dPolyline.h"

#include <algorithm>
#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve, 25, 0, 0, POLYLINE, AcDb)

namespace {

// Written ahead of this class's own fields and passed to readFilingVersion on reading. A change to
// the field layout has to be matched in both places.
constexpr Adesk::Int32 k3dPolylineFilingVersion = 1;
// Upper bound on the vertex count accepted from a record, so that a damaged count is refused
// before the reading loop starts.
constexpr Adesk::Int32 kMaxStoredVertices = 10000000;

// Keeps NaN and infinity out of edited vertices, where one such coordinate would spoil every
// length and distance computed from it.
bool isFinite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Projects p on the line through a and b and clamps the result to the segment. With a (0,0,0), b
// (10,0,0) and p (3,4,0), t is 30 / 100 = 0.3 and the result (3,0,0); p (15,4,0) gives t 1.5,
// clamped to 1, so b.
AcGePoint3d closestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p)
{
    AcGeVector3d d = b - a;
    double lengthSqrd = d.lengthSqrd();
    // Coincident ends would make the division below 0 / 0.
    if (lengthSqrd <= 0.0) return a;
    double t = std::fmin(1.0, std::fmax(0.0, (p - a).dotProduct(d) / lengthSqrd));
    return a + d * t;
}

}  // namespace

AcDb3dPolyline::AcDb3dPolyline() = default;

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed)
    : m_type(type), m_closed(closed)
{
    for (int i = 0; i < vertices.length(); ++i) m_vertices.push_back(vertices[i]);
}

Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& point)
{
    // Inserting at the end keeps the finite check and the write access in one place.
    return insertVertexAt(static_cast<int>(m_vertices.size()), point);
}

Acad::ErrorStatus AcDb3dPolyline::insertVertexAt(int index, const AcGePoint3d& point)
{
    // An index equal to the size is valid here, unlike in the other vertex methods, because it
    // means append. Rejected input returns before write access is requested.
    if (index < 0 || static_cast<std::size_t>(index) > m_vertices.size() || !isFinite(point)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices.insert(m_vertices.begin() + index, point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::removeVertexAt(int index)
{
    // There is no minimum count: removal may leave one vertex or none, and the methods below
    // handle both.
    if (index < 0 || static_cast<std::size_t>(index) >= m_vertices.size()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices.erase(m_vertices.begin() + index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getVertexAt(int index, AcGePoint3d& point) const
{
    assertReadEnabled();
    if (index < 0 || static_cast<std::size_t>(index) >= m_vertices.size()) return Acad::eInvalidInput;
    point = m_vertices[static_cast<std::size_t>(index)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::setVertexAt(int index, const AcGePoint3d& point)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_vertices.size() || !isFinite(point)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices[static_cast<std::size_t>(index)] = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::setPolyType(AcDb::Poly3dType type)
{
    // The enum has an int base, so a cast value can be out of range. Only the type changes; the
    // vertices stay as they are.
    if (type < AcDb::k3dSimplePoly || type > AcDb::k3dCubicSplinePoly) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_type = type;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeClosed()
{
    setClosed(true);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeOpen()
{
    setClosed(false);
    return Acad::eOk;
}

void AcDb3dPolyline::setClosed(bool closed)
{
    assertWriteEnabled();
    m_closed = closed;
}

// Four vertices give 3 segments open and 4 closed. Fewer than two give 0 even when closed, and two
// closed give 2, there and back.
int AcDb3dPolyline::numSegments() const
{
    auto count = static_cast<int>(m_vertices.size());
    if (count < 2) return 0;
    return m_closed ? count : count - 1;
}

// Includes the closing segment: (0,0,0), (3,0,0), (3,4,0) measure 7 open and 3 + 4 + 5 = 12
// closed.
double AcDb3dPolyline::length() const
{
    assertReadEnabled();
    double total = 0.0;
    for (int i = 0; i < numSegments(); ++i) total += m_vertices[static_cast<std::size_t>(i)].distanceTo(segmentEnd(i));
    return total;
}

Acad::ErrorStatus AcDb3dPolyline::getStartParam(double& param) const
{
    assertReadEnabled();
    // With no vertices there is no parameter range, and param is left untouched.
    if (m_vertices.empty()) return Acad::eNotApplicable;
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getEndParam(double& param) const
{
    assertReadEnabled();
    if (m_vertices.empty()) return Acad::eNotApplicable;
    // A single vertex gives 0, the same as the start parameter.
    param = numSegments();
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getPointAtParam(double param, AcGePoint3d& point) const
{
    assertReadEnabled();
    if (m_vertices.empty() || !std::isfinite(param)) return Acad::eInvalidInput;
    int last = numSegments();
    // Allows for rounding in a caller's arithmetic just outside the range; the clamp below brings
    // such values back in.
    if (param < -1e-10 || param > last + 1e-10) return Acad::eInvalidInput;
    // A lone vertex has no segment, and last - 1 would give index -1 below.
    if (last == 0) {
        point = m_vertices[0];
        return Acad::eOk;
    }
    param = std::fmin(last, std::fmax(0.0, param));
    // The end parameter belongs to the last segment, not to one after it. With 3 segments, 3.0
    // gives index 2 and fraction 1, the end point; 2.25 gives index 2 and fraction 0.25.
    int index = std::min(static_cast<int>(std::floor(param)), last - 1);
    const AcGePoint3d& from = m_vertices[static_cast<std::size_t>(index)];
    point = from + (segmentEnd(index) - from) * (param - index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    if (m_vertices.empty() || !std::isfinite(param)) return Acad::eInvalidInput;
    if (param < -1e-10 || param > numSegments() + 1e-10) return Acad::eInvalidInput;
    dist = 0.0;
    // Adds whole segments up to param and then a part of the one it falls in. With lengths 3 and
    // 4, param 1.5 gives 3 + 4 * 0.5 = 5. A param just below 0 skips the loop, and one just above
    // the end is cut by the fmin, so no clamp is needed.
    for (int i = 0; i < numSegments() && i < param; ++i) {
        double fraction = std::fmin(1.0, param - i);
        dist += m_vertices[static_cast<std::size_t>(i)].distanceTo(segmentEnd(i)) * fraction;
    }
    return Acad::eOk;
}

// The unnamed flag, extend in the header, is ignored: the result always lies on the polyline
// itself.
Acad::ErrorStatus AcDb3dPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                    bool) const
{
    assertReadEnabled();
    if (m_vertices.empty()) return Acad::eNotApplicable;
    // Starting from the first vertex gives a single-vertex polyline its answer without any
    // segment.
    pointOnCurve = m_vertices[0];
    double best = givenPoint.distanceTo(pointOnCurve);
    for (int i = 0; i < numSegments(); ++i) {
        AcGePoint3d candidate = closestOnSegment(m_vertices[static_cast<std::size_t>(i)], segmentEnd(i), givenPoint);
        // The strict comparison keeps the earlier segment when two are equally near.
        if (givenPoint.distanceTo(candidate) < best) {
            best = givenPoint.distanceTo(candidate);
            pointOnCurve = candidate;
        }
    }
    return Acad::eOk;
}

bool AcDb3dPolyline::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    // Returning true tells AcGi that no separate drawing per viewport is needed, also when there
    // is nothing to draw.
    if (m_vertices.size() < 2) return true;
    std::vector<AcGePoint3d> points = m_vertices;
    // The closing point goes into a copy, so a closed triangle is passed on as 4 points while
    // m_vertices keeps 3.
    if (m_closed) points.push_back(m_vertices.front());
    worldDraw->geometry().polyline(static_cast<Adesk::UInt32>(points.size()), points.data());
    return true;
}

Acad::ErrorStatus AcDb3dPolyline::subTransformBy(const AcGeMatrix3d& transform)
{
    // Moving the vertices is enough, since an affine transform keeps straight segments straight.
    for (AcGePoint3d& point : m_vertices) point = transform * point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subGetGeomExtents(AcDbExtents& extents) const
{
    if (m_vertices.empty()) return Acad::eNotApplicable;
    // Straight segments stay inside the box of their ends, so the vertices suffice. The box is
    // extended, not reset.
    for (const AcGePoint3d& point : m_vertices) extents.addPoint(point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d& pickPoint,
                                                    const AcGePoint3d&, const AcGeMatrix3d&,
                                                    AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    // Mid points include the closing segment and near uses the pick point. A mode without a case
    // adds nothing and still returns eOk.
    switch (mode) {
    case AcDb::kOsModeEnd:
        for (const AcGePoint3d& point : m_vertices) snapPoints.append(point);
        break;
    case AcDb::kOsModeMid:
        for (int i = 0; i < numSegments(); ++i) {
            const AcGePoint3d& from = m_vertices[static_cast<std::size_t>(i)];
            snapPoints.append(from + (segmentEnd(i) - from) * 0.5);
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

Acad::ErrorStatus AcDb3dPolyline::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    // Appended in vertex order, which lets subMoveStretchPointsAt use a stretch point's index
    // directly as a vertex index.
    for (const AcGePoint3d& point : m_vertices) stretchPoints.append(point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // All indices are checked before anything moves, so a bad one leaves the shape whole. An index
    // listed twice moves its vertex twice.
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= m_vertices.size()) return Acad::eInvalidInput;
    }
    for (int i = 0; i < indices.length(); ++i) m_vertices[static_cast<std::size_t>(indices[i])] += offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subExplode(AcDbVoidPtrArray& entitySet) const
{
    for (int i = 0; i < numSegments(); ++i) {
        const AcGePoint3d& from = m_vertices[static_cast<std::size_t>(i)];
        // Repeated vertices would produce lines of zero length.
        if (from.distanceTo(segmentEnd(i)) <= 0.0) continue;
        auto* line = new AcDbLine(from, segmentEnd(i));
        line->setPropertiesFrom(this);
        // The array holds raw pointers that are not freed here; whoever receives it takes over the
        // lines.
        entitySet.append(line);
    }
    return Acad::eOk;
}

void AcDb3dPolyline::subList() const
{
    AcDbEntity::subList();
    acutPrintf(L"    %ls\n", m_closed ? L"Closed" : L"Open");
    acutPrintf(L"    %ls %10.4f\n", m_closed ? L"perimeter" : L"length", length());
    for (const AcGePoint3d& point : m_vertices)
        acutPrintf(L"    at point  X=%10.4f  Y=%10.4f  Z=%10.4f\n", point.x, point.y, point.z);
}

Acad::ErrorStatus AcDb3dPolyline::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(k3dPolylineFilingVersion);
    filer->writeInt16(static_cast<Adesk::Int16>(m_type));
    filer->writeBool(m_closed);
    // The count goes before the points because the reader needs it to know how many follow. Single
    // writes are not checked; the filer's status at the end reports a failure.
    filer->writeInt32(static_cast<Adesk::Int32>(m_vertices.size()));
    for (const AcGePoint3d& point : m_vertices) filer->writePoint3d(point);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDb3dPolyline::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, k3dPolylineFilingVersion, version)) != Acad::eOk) return es;
    // The fields go into locals and reach the members only after the last point is read, so a
    // record that breaks off leaves the old vertices, type and closed flag in place.
    Adesk::Int16 type = 0;
    bool closed = false;
    Adesk::Int32 count = 0;
    filer->readInt16(&type);
    filer->readBool(&closed);
    filer->readInt32(&count);
    // Checked before count is used, since a failed read may not have set it.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (count < 0 || count > kMaxStoredVertices) return Acad::eDwgCorrupt;
    std::vector<AcGePoint3d> vertices;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcGePoint3d point;
        if (filer->readPoint3d(&point) != Acad::eOk) return filer->filerStatus();
        // The vector grows with the points actually read instead of reserving for count, so a
        // short record with a huge count fails at its first missing point without a large
        // allocation.
        vertices.push_back(point);
    }
    // An unknown type falls back to a simple polyline, keeping the vertices instead of rejecting
    // the record.
    m_type = type >= AcDb::k3dSimplePoly && type <= AcDb::k3dCubicSplinePoly ? static_cast<AcDb::Poly3dType>(type)
                                                                             : AcDb::k3dSimplePoly;
    m_closed = closed;
    m_vertices = std::move(vertices);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDb3dPolyline");
    // 8: 3-D polyline; 1: closed; 4: spline-fit vertices added.
    Adesk::Int16 flags = static_cast<Adesk::Int16>(8 | (m_closed ? 1 : 0) | (m_type != AcDb::k3dSimplePoly ? 4 : 0));
    filer->writeInt16(70, flags);
    // Group 75 names the spline kind, 5 quadratic and 6 cubic, and is left out for a simple
    // polyline.
    if (m_type != AcDb::k3dSimplePoly) filer->writeInt16(75, static_cast<Adesk::Int16>(m_type == AcDb::k3dQuadSplinePoly ? 5 : 6));
    for (const AcGePoint3d& point : m_vertices) filer->writePoint3d(10, point);
    return filer->filerStatus();
}
