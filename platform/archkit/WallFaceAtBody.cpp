// Wall faces of bodies: a pre-wall or other wall drawn as a polyface mesh gives the vertical
// face of the mesh that passes the point (seen in plan); its normal points away from the
// body's middle. Used by getWallFaceWithConnectingWalls for a picked body and, after the wall
// lines, for a point without an id, and by getWallFace.
#include "Archkit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "AcDbDatabase.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdSelectionSet.h"
#include "FrameworkHelpers.h"

namespace {

double planDistanceToSegment(const AcGePoint3d& point, const AcGePoint3d& start, const AcGePoint3d& end)
{
    const double ax = end.x - start.x, ay = end.y - start.y;
    const double lengthSquared = ax * ax + ay * ay;
    double t = 0.0;
    if (lengthSquared > 0.0) t = std::clamp(((point.x - start.x) * ax + (point.y - start.y) * ay) / lengthSquared, 0.0, 1.0);
    return std::hypot(point.x - (start.x + ax * t), point.y - (start.y + ay * t));
}

struct BodyFace {
    AcGePoint3d first, second;  // plan ends at the face's lowest height
    double zMin = 0.0, zMax = 0.0;
    AcGeVector3d normal;
};

// The vertical faces of a mesh and the middle of its vertices in plan.
bool verticalFaces(const AcDbPolyFaceMesh* mesh, std::vector<BodyFace>& faces)
{
    const int vertexCount = mesh->numVertices();
    if (vertexCount < 3) return false;
    double mx = 0.0, my = 0.0;
    for (int v = 1; v <= vertexCount; ++v) {
        AcGePoint3d p;
        mesh->getVertexAt(v, p);
        mx += p.x;
        my += p.y;
    }
    mx /= vertexCount;
    my /= vertexCount;
    for (int f = 0; f < mesh->numFaces(); ++f) {
        Adesk::Int16 corners[4] = {0, 0, 0, 0};
        if (mesh->getFaceAt(f, corners) != Acad::eOk) continue;
        std::vector<AcGePoint3d> points;
        for (Adesk::Int16 c : corners) {
            if (c == 0) continue;
            AcGePoint3d p;
            if (mesh->getVertexAt(std::abs(c), p) == Acad::eOk) points.push_back(p);
        }
        if (points.size() < 3) continue;
        const AcGeVector3d normal = (points[1] - points[0]).crossProduct(points[2] - points[0]);
        if (normal.length() < 1e-9 || std::fabs(normal.normal().z) > 1e-6) continue;  // not vertical
        // The plan extent: the two points farthest apart along the face's horizontal direction.
        const AcGeVector3d along = AcGeVector3d::kZAxis.crossProduct(normal).normal();
        BodyFace face;
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        face.zMin = lo;
        face.zMax = -lo;
        for (const AcGePoint3d& p : points) {
            const double s = (p - points[0]).dotProduct(along);
            if (s < lo) { lo = s; face.first = p; }
            if (s > hi) { hi = s; face.second = p; }
            face.zMin = std::min(face.zMin, p.z);
            face.zMax = std::max(face.zMax, p.z);
        }
        face.first.z = face.zMin;
        face.second.z = face.zMin;
        AcGeVector3d n(normal.x, normal.y, 0.0);
        n.normalize();
        // Outwards: away from the middle of the body.
        const AcGeVector3d toFace(face.first.x - mx, face.first.y - my, 0.0);
        if (toFace.dotProduct(n) < 0.0) n = -n;
        face.normal = n;
        faces.push_back(face);
    }
    return true;
}

// The face of the mesh at the point: one containing its height first, else any.
bool faceOfBody(AcDbObjectId bodyId, const AcGePoint3d& at, bool nearest, ArchWallFace& result)
{
    AcDbPolyFaceMesh* mesh = nullptr;
    if (acdbOpenObject(mesh, bodyId, AcDb::kForRead) != Acad::eOk) return false;
    std::vector<BodyFace> faces;
    verticalFaces(mesh, faces);
    mesh->close();
    // A picked body answers its face nearest to the pick (the pick snapped to it); a point
    // looked up without a body needs a face passing it.
    const BodyFace* best = nullptr;
    double bestDistance = 0.0;
    bool bestInHeight = false;
    for (const BodyFace& face : faces) {
        const double distance = planDistanceToSegment(at, face.first, face.second);
        if (!nearest && distance > Archkit::kOnLineTolerance) continue;
        const bool inHeight = at.z >= face.zMin - Archkit::kOnLineTolerance && at.z <= face.zMax + Archkit::kOnLineTolerance;
        const bool better = !best || (inHeight && !bestInHeight) ||
                            (inHeight == bestInHeight && distance < bestDistance - 1e-9);
        if (better) {
            best = &face;
            bestDistance = distance;
            bestInHeight = inHeight;
        }
    }
    if (!best) return false;
    // The point on the face nearest to the point, at its height; the second point is the end of
    // the face farther from it.
    const AcGeVector3d along = best->second - best->first;
    const double length = along.length();
    double t = length > 0.0 ? (AcGeVector3d(at.x - best->first.x, at.y - best->first.y, 0.0)).dotProduct(along) / (length * length) : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    result.wallId = bodyId;
    result.first = AcGePoint3d(best->first.x + along.x * t, best->first.y + along.y * t, at.z);
    result.second = t < 0.5 ? best->second : best->first;
    result.thickness = 0.0;
    result.plane = Archkit::facePlane(best->first, best->normal);
    return true;
}

}  // namespace

AcGePlane Archkit::facePlane(const AcGePoint3d& origin, const AcGeVector3d& outward)
{
    const AcGeVector3d along = AcGeVector3d::kZAxis.crossProduct(outward).normal();
    return AcGePlane(origin, along, AcGeVector3d::kZAxis);
}

bool Archkit::getBodyWallFace(AcDbObjectId bodyId, const AcGePoint3d& point, const AcGeMatrix3d& transform,
                              ArchWallFace& face)
{
    AcGePoint3d at = point;
    at.transformBy(transform);
    if (!bodyId.isNull()) return faceOfBody(bodyId, at, true, face);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(db)) {
        AcDbPolyFaceMesh* mesh = nullptr;
        if (acdbOpenObject(mesh, id, AcDb::kForRead) != Acad::eOk) continue;
        mesh->close();
        if (faceOfBody(id, at, false, face)) return true;
    }
    return false;
}

bool Archkit::getWallFace(AcDbObjectId wallId, const AcGePoint3d& point, const AcGeMatrix3d& transform,
                          bool aecAvailable, ArchWallFace& face)
{
    return getWallFaceWithConnectingWalls(wallId, point, transform, aecAvailable, face);
}
