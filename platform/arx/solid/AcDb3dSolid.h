// A 3-D solid body built by the solid kernel: primitives, sweeps of profiles (extrusion,
// extrusion along a path, loft, revolution), Boolean operations, transforms and mass
// properties. The solid modeler is started and ended by the modules that build solids.
//
// Choices where callers leave behaviour open:
// - Primitives are centred at the origin with their axes along the world axes (a frustum
//   and a torus about Z; a box's edges parallel to the axes).
// - A builder that fails answers a status other than eOk and leaves the solid as it was;
//   the kernel's failures (a profile that is not closed or not planar, a result that is not
//   a valid body) answer eInvalidInput, options the kernel doesn't build eNotImplemented.
// - booleanOper leaves the other solid empty, as the host does; an intersection of solids
//   without anything in common leaves this solid empty with eOk.
// - The solid draws one shell of triangles per call (edges of the body visible, the rest
//   invisible) and the isolines of its round faces as polylines.
// - A solid's record holds the body in the kernel's own format behind a checksum (see
//   SolidFiling.h); the DXF form writes the subclass markers only.
#pragma once

#include "AcArray.h"
#include "AcDbEntity.h"
#include "AcDbSolidOptions.h"
#include "AcGeVector3d.h"
#include "SolidKernel.h"

class AcDbCurve;
class AcDbRegion;
class AcDbExtents;

// The modeler has to be started before solids are built; the count of starts is kept so
// that several modules can start and end it. Building works regardless.
Acad::ErrorStatus acdbModelerStart();
Acad::ErrorStatus acdbModelerEnd();
bool acdbModelerStarted();

class AcDb3dSolid : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDb3dSolid);

    AcDb3dSolid();

    bool isNull() const { assertReadEnabled(); return m_shape.isNull(); }

    // --- Primitives ---
    Acad::ErrorStatus createBox(double xLen, double yLen, double zLen);
    // Equal x and y radii make a circular frustum, equal base and top radii a cylinder,
    // top radius 0 a cone. Centred half way up its height.
    Acad::ErrorStatus createFrustum(double height, double xRadius, double yRadius, double topXRadius);
    Acad::ErrorStatus createSphere(double radius);
    // The major radius must be larger than the minor one (eInvalidInput otherwise).
    Acad::ErrorStatus createTorus(double majorRadius, double minorRadius);

    // --- Sweeps: profiles are regions or closed planar curves ---
    Acad::ErrorStatus createExtrudedSolid(AcDbEntity* sweepEntity, const AcGeVector3d& directionVec,
                                          AcDbSweepOptions& sweepOptions);
    // Along a path curve; the profile is swept from where it stands. Taper, twist and
    // scaling are not built along paths.
    Acad::ErrorStatus createExtrudedSolid(AcDbEntity* sweepEntity, AcDbEntity* pathEntity,
                                          AcDbSweepOptions& sweepOptions);
    Acad::ErrorStatus createSweptSolid(AcDbEntity* sweepEntity, AcDbEntity* pathEntity, AcDbSweepOptions& sweepOptions);
    // Through the cross sections (closed planar curves) in order; along the path when one
    // is given. Guide curves and closed lofts are not built (eNotImplemented).
    Acad::ErrorStatus createLoftedSolid(AcArray<AcDbEntity*>& crossSectionCurves, AcArray<AcDbEntity*>& guideCurves,
                                        AcDbEntity* pathCurve, AcDbLoftOptions& loftOptions);
    // Revolves the profile by revAngle about the axis, starting startAngle away from where
    // it stands. An open profile whose two ends lie on the axis is closed along the axis.
    Acad::ErrorStatus createRevolvedSolid(AcDbEntity* revEntity, const AcGePoint3d& axisPoint,
                                          const AcGeVector3d& axisDir, double revAngle, double startAngle,
                                          AcDbRevolveOptions& revolveOptions);
    // Extrusion of a region along its normal (negative heights go the other way).
    Acad::ErrorStatus extrude(const AcDbRegion* region, double height, double taperAngle = 0.0);
    Acad::ErrorStatus extrudeAlongPath(const AcDbRegion* region, const AcDbCurve* path, double taperAngle = 0.0);
    Acad::ErrorStatus revolve(const AcDbRegion* region, const AcGePoint3d& axisPoint, const AcGeVector3d& axisDir,
                              double angleOfRevolution);

    // --- Booleans and properties ---
    Acad::ErrorStatus booleanOper(AcDb::BoolOperType operation, AcDb3dSolid* solid);
    Acad::ErrorStatus getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3], double prodInertia[3],
                                  double prinMoments[3], AcGeVector3d prinAxes[3], double radiiGyration[3],
                                  AcDbExtents& extents) const;
    // Volume alone (the common question).
    Acad::ErrorStatus getVolume(double& volume) const;
    // Surface area.
    Acad::ErrorStatus getArea(double& area) const;
    // Number of separate bodies (lumps) the solid holds.
    int numBodies() const;

    // The kernel body (for regions and tests).
    const solidkernel::Shape& shape() const { assertReadEnabled(); return m_shape; }
    void setShape(const solidkernel::Shape& shape);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    void subList() const override;

private:
    Acad::ErrorStatus take(Acad::ErrorStatus es, const solidkernel::Shape& shape);

    solidkernel::Shape m_shape;
};
