// A circular arc: centre, radius, normal and the start and end angles, measured counter-
// clockwise about the normal from the OCS X axis (normal.perpVector()).
#pragma once

#include "AcDbCurve.h"

class AcDbArc : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbArc);

    AcDbArc();
    AcDbArc(const AcGePoint3d& centre, double radius, double startAngle, double endAngle);
    AcDbArc(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius, double startAngle,
            double endAngle);

    AcGePoint3d center() const { assertReadEnabled(); return m_centre; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& centre);
    double radius() const { assertReadEnabled(); return m_radius; }
    Acad::ErrorStatus setRadius(double radius);
    AcGeVector3d normal() const { assertReadEnabled(); return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { assertReadEnabled(); return m_thickness; }
    Acad::ErrorStatus setThickness(double thickness);
    // Angles are kept in [0, 2pi); a non-finite angle is refused (eInvalidInput).
    double startAngle() const { assertReadEnabled(); return m_startAngle; }
    Acad::ErrorStatus setStartAngle(double angle);
    double endAngle() const { assertReadEnabled(); return m_endAngle; }
    Acad::ErrorStatus setEndAngle(double angle);
    // Counter-clockwise sweep from start to end in (0, 2pi]: equal angles make a full turn.
    double totalAngle() const;
    double length() const { return m_radius * totalAngle(); }

    // Parameter: the angle, from startAngle to startAngle + totalAngle.
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    // The circle segment between the arc and its chord.
    Acad::ErrorStatus getArea(double& area) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    // Refuses (eNotApplicable) transforms that would make an elliptical arc; mirroring flips
    // the normal so that the arc keeps running counter-clockwise about it.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    // Start, middle and end point; moving any of them makes the arc through the three points.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    void subList() const override;
    // Planar (1) in the plane through the entity with its normal.
    bool subIsPlanar() const override { return true; }
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;

private:
    AcGePoint3d m_centre;
    double m_radius = 1.0;
    AcGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};
