// A planar region: the face bounded by one closed outline, kept as a body of the solid
// kernel. Regions are made from curves and are the profiles solids are extruded and
// revolved from.
//
// Choices where callers leave behaviour open:
// - createFromCurves makes one region per closed outline (closed curves alone, open curves
//   joined end to end); outlines inside others are regions of their own, not holes. Curves
//   that close no outline are left out; with no region at all the answer is eInvalidInput.
//   Curves of kinds other than lines, arcs, circles and 2-D and 3-D polylines are refused
//   (eInvalidInput) and no region is made.
// - The normal of a region made from one planar curve is that curve's normal; otherwise the
//   outline runs counter-clockwise about it.
// - The region draws its boundary as polylines.
#pragma once

#include "AcDbEntity.h"
#include "AcDbSolidOptions.h"
#include "SolidKernel.h"

class AcGeVector3d;

class AcDbRegion : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbRegion);

    AcDbRegion();

    // curveSegments holds AcDbCurve pointers (not taken over); regions receives new
    // AcDbRegion objects that the caller owns.
    static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions);

    bool isNull() const { assertReadEnabled(); return m_shape.isNull(); }
    Acad::ErrorStatus getArea(double& area) const;
    Acad::ErrorStatus getPerimeter(double& perimeter) const;
    Acad::ErrorStatus getNormal(AcGeVector3d& normal) const;
    // Unite, intersect or subtract another region of the same plane: not built (the parts
    // combine solids only); answers eNotImplemented.
    Acad::ErrorStatus booleanOper(AcDb::BoolOperType operation, AcDbRegion* otherRegion);

    // The kernel body, for the solid builders.
    const solidkernel::Shape& shape() const { assertReadEnabled(); return m_shape; }
    void setShape(const solidkernel::Shape& shape);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Subclass markers and the version only: the body has no DXF form here.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    // Any non-singular affine transform; the region stays planar.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    bool subIsPlanar() const override { return true; }
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;
    void subList() const override;

private:
    solidkernel::Shape m_shape;
};
