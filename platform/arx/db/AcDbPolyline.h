// The lightweight polyline: 2-D vertices in the plane of its normal at an elevation, each
// with the bulge of the segment that starts there (tan of a quarter of the included angle,
// positive counter-clockwise) and its start and end widths.
//
// Choices where callers leave behaviour open:
// - Widths are kept as given (-1 is the callers' "default width") and drawn as the centre line.
// - A segment between coincident vertices draws, snaps and explodes to nothing.
#pragma once

#include <vector>

#include "AcDbCurve.h"
#include "AcGePoint2d.h"

class AcDbPolyline : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbPolyline);

    AcDbPolyline();
    explicit AcDbPolyline(unsigned int reservedVertices);

    unsigned int numVerts() const { assertReadEnabled(); return static_cast<unsigned int>(m_vertices.size()); }
    // Inserts before index (index == numVerts appends); a larger index is eInvalidInput.
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    // The vertex in the polyline's own coordinates (2-D) or in world coordinates (3-D).
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    void setClosed(bool closed);
    double elevation() const { assertReadEnabled(); return m_elevation; }
    void setElevation(double elevation);
    AcGeVector3d normal() const { assertReadEnabled(); return m_normal; }
    // A zero normal is refused (eInvalidInput).
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { assertReadEnabled(); return m_thickness; }
    Acad::ErrorStatus setThickness(double thickness);
    // Number of segments: vertices - 1, or vertices when closed.
    unsigned int numSegments() const;
    // Total length of the segments.
    double length() const;

    bool isClosed() const override { assertReadEnabled(); return m_closed; }
    // Parameter: vertex index plus the fraction along the segment that starts there.
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    // The enclosed area with the arc segments, positive whatever the direction.
    Acad::ErrorStatus getArea(double& area) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Straight runs as polylines, bulged segments as circular arcs.
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    // Any affine transform for straight polylines; with arc segments eNotApplicable for
    // transforms that would make elliptical arcs.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    // The vertices; offsets are taken into the polyline's plane.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // One AcDbLine or AcDbArc per segment, with this polyline's properties.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    void subList() const override;
    // Planar (1) in the plane through the entity with its normal.
    bool subIsPlanar() const override { return true; }
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;

private:
    struct Vertex {
        AcGePoint2d point;
        double bulge = 0.0;
        double startWidth = -1.0;
        double endWidth = -1.0;
    };
    // One segment in world coordinates; arcs run counter-clockwise about the normal from
    // arcStart over sweep (from the segment's end for negative bulges).
    struct Segment {
        AcGePoint3d start;
        AcGePoint3d end;
        bool isArc = false;
        bool isEmpty = false;
        AcGePoint3d centre;
        double radius = 0.0;
        double arcStart = 0.0;
        double sweep = 0.0;
        bool reversed = false;  // negative bulge: the arc runs from end to start
        double length() const;
        AcGePoint3d pointAt(double fraction, const AcGeVector3d& normal) const;
        AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeVector3d& normal) const;
    };
    Segment segmentAt(unsigned int index) const;
    AcGePoint3d toWorld(const AcGePoint2d& point) const;

    std::vector<Vertex> m_vertices;
    bool m_closed = false;
    double m_elevation = 0.0;
    AcGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
};
