// A full circle: centre, radius and the normal of its plane, with thickness.
#pragma once

#include "AcDbCurve.h"

// The getters assert that the circle is open for read and the setters that it is open for write,
// so callers open it first. Its shape can be changed by the setters, a transform, a moved stretch
// point or filing in.
class AcDbCircle : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbCircle);

    AcDbCircle();
    // Gives no sign of bad input; a caller that has to know uses setRadius and setNormal, which
    // answer eInvalidInput.
    AcDbCircle(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius);

    // A copy: changing it does not move the circle, setCenter does.
    AcGePoint3d center() const { assertReadEnabled(); return m_centre; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& centre);
    double radius() const { assertReadEnabled(); return m_radius; }
    // Radii must be positive and finite (eInvalidInput otherwise).
    Acad::ErrorStatus setRadius(double radius);
    AcGeVector3d normal() const { assertReadEnabled(); return m_normal; }
    // Any length above 1e-12 will do, since the vector is normalised; a shorter one is refused.
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { assertReadEnabled(); return m_thickness; }
    // May be negative, which extrudes against the normal; infinity and NaN are refused.
    Acad::ErrorStatus setThickness(double thickness);
    double circumference() const { assertReadEnabled(); return 2.0 * 3.14159265358979323846 * m_radius; }

    // Closed and periodic belong together here: the end meets the start, and getPointAtParam
    // carries on past a full turn.
    bool isClosed() const override { return true; }
    bool isPeriodic() const override { return true; }
    // Parameter: angle from the OCS X axis, 0 to 2pi.
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    // Stricter than getPointAtParam: a parameter outside 0 to 2pi is refused.
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Acad::ErrorStatus getArea(double& area) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    // Refuses (eNotApplicable) transforms that would make an ellipse.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    // Covers the extruded circle too when there is a thickness.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    // The centre; moving it moves the circle.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    // Accepts index 0 alone; any other index refuses the whole call.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    void subList() const override;
    // Planar (1) in the plane through the entity with its normal.
    bool subIsPlanar() const override { return true; }
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;

private:
    AcGePoint3d m_centre;
    // The defaults form a valid circle of radius 1 in the world XY plane.
    double m_radius = 1.0;
    // Kept at length one, so that m_normal * m_thickness is the extrusion and a dot product with
    // it is a distance.
    AcGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
};
