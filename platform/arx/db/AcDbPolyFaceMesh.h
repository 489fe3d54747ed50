// A polyface mesh: a vertex list numbered from 1 in order of appending, and faces of up to
// four signed vertex numbers. A negative number makes the edge that starts at that corner
// invisible; a 0 ends a face early (triangles). Vertices and faces are kept inside the
// entity, so the numbering is stable across writing and reading.
#pragma once

#include <array>
#include <vector>

#include "AcDbEntity.h"

class AcDbPolyFaceMesh : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbPolyFaceMesh);

    using Face = std::array<Adesk::Int16, 4>;

    AcDbPolyFaceMesh();

    int numVertices() const { assertReadEnabled(); return static_cast<int>(m_vertices.size()); }
    int numFaces() const { assertReadEnabled(); return static_cast<int>(m_faces.size()); }
    // Appends a vertex; its number (1-based) is given back. At most 32767 vertices.
    Acad::ErrorStatus appendVertex(const AcGePoint3d& point, int* vertexNumber = nullptr);
    Acad::ErrorStatus getVertexAt(int vertexNumber, AcGePoint3d& point) const;
    Acad::ErrorStatus setVertexAt(int vertexNumber, const AcGePoint3d& point);
    // A face needs three or four corners naming existing vertices (|v| in 1..numVertices),
    // with 0 only after the third; otherwise eInvalidInput and nothing is added.
    Acad::ErrorStatus appendFace(Adesk::Int16 v1, Adesk::Int16 v2, Adesk::Int16 v3, Adesk::Int16 v4 = 0,
                                 int* faceIndex = nullptr);
    // Faces are counted from 0 in order of appending.
    Acad::ErrorStatus getFaceAt(int faceIndex, Adesk::Int16 vertexNumbers[4]) const;
    Acad::ErrorStatus setFaceAt(int faceIndex, const Adesk::Int16 vertexNumbers[4]);
    // Removes every vertex and face (a mesh about to be rebuilt).
    Acad::ErrorStatus clearMesh();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Written inline: 70 = 64, 71 vertex count, 72 face count, then the vertices (10) and
    // the faces (71-74) instead of separate VERTEX records.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // One shell: a face list with 0-based indices and one visibility per face edge.
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // End: the vertices; nearest: the nearest point on a visible edge.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    void subList() const override;

private:
    bool isValidFace(const Face& face, std::size_t vertexCount) const;

    std::vector<AcGePoint3d> m_vertices;
    std::vector<Face> m_faces;
};
