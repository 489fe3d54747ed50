/*
 * Holds a mesh as a list of points and a list of faces that name those points by number, and
 * edits, files, draws and snaps to it. Faces come in through appendFace, setFaceAt or dwgInFields,
 * and each passes isValidFace first; drawing and nearest-point snapping rely on that and index the
 * points without a check of their own. So vertices have to be appended before the faces that name
 * them. A single vertex cannot be taken out: the lists are only emptied by clearMesh or replaced
 * whole by dwgInFields, which keeps the stored numbers valid.
 */
#include "AcDbPolyFaceMesh.h"

#include <cmath>
#include <cstdlib>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyFaceMesh, AcDbEntity, 25, 0, 0, POLYLINE, AcDb)

namespace {

constexpr Adesk::Int32 kPolyFaceMeshFilingVersion = 1;
constexpr std::size_t kMaxVertices = 32767;  // vertex numbers are 16-bit
constexpr Adesk::Int32 kMaxStoredFaces = 10000000;

bool isFinite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Looking at the fourth number is enough, because isValidFace refuses a 0 in the first three
// places.
int cornerCount(const AcDbPolyFaceMesh::Face& face) { return face[3] == 0 ? 3 : 4; }

// Projects p onto the line and clamps to the segment: for a = (0,0,0), b = (10,0,0), p = (13,4,0),
// t is 130 / 100 = 1.3, cut to 1, which gives b. A segment without length answers a, as the
// division would have no divisor.
AcGePoint3d closestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p)
{
    AcGeVector3d d = b - a;
    double lengthSqrd = d.lengthSqrd();
    if (lengthSqrd <= 0.0) return a;
    double t = std::fmin(1.0, std::fmax(0.0, (p - a).dotProduct(d) / lengthSqrd));
    return a + d * t;
}

}  // namespace

AcDbPolyFaceMesh::AcDbPolyFaceMesh() = default;

// The sign only marks edge visibility, so the size of the number is what counts. With 4 vertices
// {1, -2, 3, 0} passes, {1, 2, 0, 3} fails on the early 0 and {1, 2, 5, 0} fails on the missing
// vertex 5. The cast to int comes before abs because 32768, the size of -32768, does not fit 16
// bits.
bool AcDbPolyFaceMesh::isValidFace(const Face& face, std::size_t vertexCount) const
{
    for (int i = 0; i < 4; ++i) {
        int number = std::abs(static_cast<int>(face[static_cast<std::size_t>(i)]));
        if (number == 0 ? i < 3 : static_cast<std::size_t>(number) > vertexCount) return false;
    }
    return true;
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(const AcGePoint3d& point, int* vertexNumber)
{
    // The limit keeps each vertex number within what a face's 16-bit corner can hold; the last one
    // accepted gets number 32767.
    if (!isFinite(point) || m_vertices.size() >= kMaxVertices) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices.push_back(point);
    if (vertexNumber) *vertexNumber = static_cast<int>(m_vertices.size());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::getVertexAt(int vertexNumber, AcGePoint3d& point) const
{
    assertReadEnabled();
    if (vertexNumber < 1 || static_cast<std::size_t>(vertexNumber) > m_vertices.size()) return Acad::eInvalidInput;
    point = m_vertices[static_cast<std::size_t>(vertexNumber - 1)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::setVertexAt(int vertexNumber, const AcGePoint3d& point)
{
    if (vertexNumber < 1 || static_cast<std::size_t>(vertexNumber) > m_vertices.size() || !isFinite(point))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // Faces hold numbers, not points, so this moves the corner in every face that names the
    // vertex.
    m_vertices[static_cast<std::size_t>(vertexNumber - 1)] = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendFace(Adesk::Int16 v1, Adesk::Int16 v2, Adesk::Int16 v3, Adesk::Int16 v4,
                                               int* faceIndex)
{
    Face face{v1, v2, v3, v4};
    if (!isValidFace(face, m_vertices.size())) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_faces.push_back(face);
    // Taken after the push, so the first face gets 0, while the first vertex in appendVertex gets
    // 1.
    if (faceIndex) *faceIndex = static_cast<int>(m_faces.size()) - 1;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::getFaceAt(int faceIndex, Adesk::Int16 vertexNumbers[4]) const
{
    assertReadEnabled();
    if (faceIndex < 0 || static_cast<std::size_t>(faceIndex) >= m_faces.size()) return Acad::eInvalidInput;
    for (std::size_t i = 0; i < 4; ++i) vertexNumbers[i] = m_faces[static_cast<std::size_t>(faceIndex)][i];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::setFaceAt(int faceIndex, const Adesk::Int16 vertexNumbers[4])
{
    if (faceIndex < 0 || static_cast<std::size_t>(faceIndex) >= m_faces.size()) return Acad::eInvalidInput;
    Face face{vertexNumbers[0], vertexNumbers[1], vertexNumbers[2], vertexNumbers[3]};
    if (!isValidFace(face, m_vertices.size())) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_faces[static_cast<std::size_t>(faceIndex)] = face;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::clearMesh()
{
    assertWriteEnabled();
    // Both lists go together: faces left behind would name vertices that are gone, and drawing
    // would read past the end of the points.
    m_vertices.clear();
    m_faces.clear();
    return Acad::eOk;
}

// Flattens the faces into one list, each as its corner count followed by its indices, with
// visibility in a parallel list in the same edge order. Face {1, -2, 3, 0} becomes 3, 0, 1, 2 with
// visible, invisible, visible.
bool AcDbPolyFaceMesh::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    if (m_vertices.empty() || m_faces.empty()) return true;
    std::vector<Adesk::Int32> faceList;
    std::vector<std::uint8_t> edgeVisibility;
    for (const Face& face : m_faces) {
        int corners = cornerCount(face);
        faceList.push_back(corners);
        for (int i = 0; i < corners; ++i) {
            Adesk::Int16 number = face[static_cast<std::size_t>(i)];
            faceList.push_back(std::abs(static_cast<int>(number)) - 1);
            edgeVisibility.push_back(number > 0 ? kAcGiVisible : kAcGiInvisible);
        }
    }
    // The pointer is taken only after the last push_back, since growing the vector can move its
    // buffer.
    AcGiEdgeData edgeData;
    edgeData.setVisibility(edgeVisibility.data());
    worldDraw->geometry().shell(static_cast<Adesk::UInt32>(m_vertices.size()), m_vertices.data(),
                                static_cast<Adesk::UInt32>(faceList.size()), faceList.data(), &edgeData);
    return true;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subTransformBy(const AcGeMatrix3d& transform)
{
    // The faces need no change, as they refer to the points by number.
    for (AcGePoint3d& point : m_vertices) point = transform * point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subGetGeomExtents(AcDbExtents& extents) const
{
    if (m_vertices.empty()) return Acad::eNotApplicable;
    // Vertices that no face names count as well.
    for (const AcGePoint3d& point : m_vertices) extents.addPoint(point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr,
                                                      const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                      const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                      AcDbIntArray&) const
{
    if (mode == AcDb::kOsModeEnd) {
        for (const AcGePoint3d& point : m_vertices) snapPoints.append(point);
    } else if (mode == AcDb::kOsModeNear) {
        bool found = false;
        AcGePoint3d best;
        for (const Face& face : m_faces) {
            int corners = cornerCount(face);
            for (int i = 0; i < corners; ++i) {
                // The sign of corner i hides only the edge from i to i + 1. The sign of the other
                // end belongs to the next edge, so it is dropped by abs below; the modulo closes
                // the face, from corner 2 back to corner 0 in a triangle.
                if (face[static_cast<std::size_t>(i)] < 0) continue;
                const AcGePoint3d& a = m_vertices[static_cast<std::size_t>(std::abs(face[static_cast<std::size_t>(i)])) - 1];
                const AcGePoint3d& b =
                    m_vertices[static_cast<std::size_t>(std::abs(face[static_cast<std::size_t>((i + 1) % corners)])) - 1];
                AcGePoint3d candidate = closestOnSegment(a, b, pickPoint);
                // Until found is set, best holds no real candidate and must not be compared. On
                // equal distances the earlier edge wins.
                if (!found || pickPoint.distanceTo(candidate) < pickPoint.distanceTo(best)) best = candidate;
                found = true;
            }
        }
        if (found) snapPoints.append(best);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    // The order is that of m_vertices, so a point's position here is the 0-based index
    // subMoveStretchPointsAt expects.
    for (const AcGePoint3d& point : m_vertices) stretchPoints.append(point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // All indices are checked before the first point moves, so one bad index leaves the mesh
    // untouched.
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= m_vertices.size()) return Acad::eInvalidInput;
    }
    for (int i = 0; i < indices.length(); ++i) m_vertices[static_cast<std::size_t>(indices[i])] += offset;
    return Acad::eOk;
}

void AcDbPolyFaceMesh::subList() const
{
    AcDbEntity::subList();
    acutPrintf(L"    Polyface mesh: %d vertices, %d faces\n", static_cast<int>(m_vertices.size()),
               static_cast<int>(m_faces.size()));
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const AcGePoint3d& p = m_vertices[i];
        // Printed from 1 so that the numbers match those in the face lines below, which show signs
        // and a closing 0 as stored.
        acutPrintf(L"    vertex %d  X=%10.4f  Y=%10.4f  Z=%10.4f\n", static_cast<int>(i + 1), p.x, p.y, p.z);
    }
    for (const Face& face : m_faces) acutPrintf(L"    face %d %d %d %d\n", face[0], face[1], face[2], face[3]);
}

// The order of the writes is the format: dwgInFields reads the same fields back in this sequence.
// A triangle's 0 is written too, so each face takes four numbers.
Acad::ErrorStatus AcDbPolyFaceMesh::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kPolyFaceMeshFilingVersion);
    filer->writeInt32(static_cast<Adesk::Int32>(m_vertices.size()));
    for (const AcGePoint3d& point : m_vertices) filer->writePoint3d(point);
    filer->writeInt32(static_cast<Adesk::Int32>(m_faces.size()));
    for (const Face& face : m_faces) {
        for (Adesk::Int16 number : face) filer->writeInt16(number);
    }
    return filer->filerStatus();
}

// Reads into local lists and moves them into the mesh only at the end, so a short or damaged
// record leaves the old vertices and faces in place. The vertices come first because each face is
// checked against their count.
Acad::ErrorStatus AcDbPolyFaceMesh::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kPolyFaceMeshFilingVersion, version)) != Acad::eOk) return es;
    Adesk::Int32 vertexCount = 0;
    if (filer->readInt32(&vertexCount) != Acad::eOk) return filer->filerStatus();
    if (vertexCount < 0 || static_cast<std::size_t>(vertexCount) > kMaxVertices) return Acad::eDwgCorrupt;
    std::vector<AcGePoint3d> vertices;
    for (Adesk::Int32 i = 0; i < vertexCount; ++i) {
        AcGePoint3d point;
        if (filer->readPoint3d(&point) != Acad::eOk) return filer->filerStatus();
        vertices.push_back(point);
    }
    Adesk::Int32 faceCount = 0;
    if (filer->readInt32(&faceCount) != Acad::eOk) return filer->filerStatus();
    // A count out of range is refused before the loop; one within range but too large for the data
    // ends at the first failed read.
    if (faceCount < 0 || faceCount > kMaxStoredFaces) return Acad::eDwgCorrupt;
    std::vector<Face> faces;
    for (Adesk::Int32 i = 0; i < faceCount; ++i) {
        Face face{};
        for (Adesk::Int16& number : face) filer->readInt16(&number);
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
        // A face naming a vertex that is not there would make every drawing of it fail.
        if (!isValidFace(face, vertices.size())) return Acad::eDwgCorrupt;
        faces.push_back(face);
    }
    m_vertices = std::move(vertices);
    m_faces = std::move(faces);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbPolyFaceMesh");
    filer->writeInt16(70, 64);
    filer->writeInt16(71, static_cast<Adesk::Int16>(m_vertices.size()));
    filer->writeInt16(72, static_cast<Adesk::Int16>(m_faces.size()));
    for (const AcGePoint3d& point : m_vertices) filer->writePoint3d(10, point);
    for (const Face& face : m_faces) {
        // A triangle writes 71 to 73 and no 74, with signs kept: {1, -2, 3, 0} goes out as 71 = 1,
        // 72 = -2, 73 = 3.
        for (int i = 0; i < cornerCount(face); ++i) filer->writeInt16(71 + i, face[static_cast<std::size_t>(i)]);
    }
    return filer->filerStatus();
}
