// A polyline through 3-D points, open or closed. The vertices are kept inside the entity
// (no separate vertex objects); spline-fitted kinds keep their type and are drawn, snapped
// and exploded along their control points.
#pragma once

#include <vector>

#include "AcDbCurve.h"

namespace AcDb {
enum Poly3dType : int { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
}

class AcDb3dPolyline : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDb3dPolyline);

    AcDb3dPolyline();
    AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed = false);

    int numVerts() const { assertReadEnabled(); return static_cast<int>(m_vertices.size()); }
    Acad::ErrorStatus appendVertex(const AcGePoint3d& point);
    // Inserts before index (index == numVerts appends).
    Acad::ErrorStatus insertVertexAt(int index, const AcGePoint3d& point);
    Acad::ErrorStatus removeVertexAt(int index);
    Acad::ErrorStatus getVertexAt(int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setVertexAt(int index, const AcGePoint3d& point);
    AcDb::Poly3dType polyType() const { assertReadEnabled(); return m_type; }
    Acad::ErrorStatus setPolyType(AcDb::Poly3dType type);
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();
    void setClosed(bool closed);
    double length() const;

    bool isClosed() const override { assertReadEnabled(); return m_closed; }
    // Parameter: vertex index plus the fraction along the segment that starts there.
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                        bool extend = false) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Written inline: flags (70) and one 10 group per vertex, no separate VERTEX records.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // One AcDbLine per segment of non-zero length.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    void subList() const override;

private:
    int numSegments() const;
    AcGePoint3d segmentEnd(int index) const { return m_vertices[static_cast<std::size_t>(index + 1) % m_vertices.size()]; }

    std::vector<AcGePoint3d> m_vertices;
    AcDb::Poly3dType m_type = AcDb::k3dSimplePoly;
    bool m_closed = false;
};
