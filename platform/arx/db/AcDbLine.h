// A straight line between two points, with an extrusion normal and thickness.
#pragma once

#include "AcDbCurve.h"

// The end points alone define the curve; normal and thickness describe its extrusion and don't
// affect length, parameters or nearest points. Values are read and changed through the accessors,
// which assert that the object is open in the right mode.
class AcDbLine : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbLine);

    AcDbLine();
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end);

    AcGePoint3d startPoint() const { assertReadEnabled(); return m_start; }
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& point);
    AcGePoint3d endPoint() const { assertReadEnabled(); return m_end; }
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& point);
    AcGeVector3d normal() const { assertReadEnabled(); return m_normal; }
    // A zero normal is refused (eInvalidInput); others are stored at unit length.
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { assertReadEnabled(); return m_thickness; }
    Acad::ErrorStatus setThickness(double thickness);

    // Parameter: distance from the start point.
    Acad::ErrorStatus getStartParam(double& param) const override;
    // Equals the line's current length, so it changes whenever an end point moves; a value kept
    // from before a move is stale.
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    // Returns the parameter itself after checking that it lies on the line, within 1e-10.
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Acad::ErrorStatus getArea(double& area) const override;

    // The three filing methods call AcDbCurve's version first, and stop if it fails, before
    // handling the line's own fields.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    // Yields start, then end; the indices given to subMoveStretchPointsAt refer to these
    // positions.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    void subList() const override;

private:
    // The two points may coincide. Code that divides by the length has to allow for 0.
    AcGePoint3d m_start;
    AcGePoint3d m_end;
    // Kept at unit length by setNormal, dwgInFields and subTransformBy. The extents rely on that,
    // as they multiply it directly by the thickness.
    AcGeVector3d m_normal{0.0, 0.0, 1.0};
    // Signed distance along m_normal; 0 means no extrusion.
    double m_thickness = 0.0;
};
