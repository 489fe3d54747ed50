// Base of the host's curves (lines, circles, arcs, polylines): the parameter queries callers
// ask of any curve, and the plane helpers the planar entities share.
//
// Choices where callers leave behaviour open:
// - A curve's parameter is its natural one: distance for lines, angle for circles and arcs,
//   vertex index (plus the fraction along the segment) for polylines.
// - Planar entities keep their angles in the entity's own coordinate system (OCS): X is
//   normal.perpVector(), Y is normal x X (AcGeMatrix3d::planeToWorld(normal)).
#pragma once

#include "AcDbEntity.h"
#include "AcGeVector3d.h"

class AcDbExtents;

class AcDbCurve : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbCurve);

    virtual bool isClosed() const { return false; }
    virtual bool isPeriodic() const { return false; }
    virtual Acad::ErrorStatus getStartParam(double& param) const;
    virtual Acad::ErrorStatus getEndParam(double& param) const;
    virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
    // Length of the curve from its start up to the parameter.
    virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
    // The point of the curve nearest to the given one (extend is accepted and ignored).
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                bool extend = false) const;
    // Area enclosed by the curve closed with a straight line from end to start.
    virtual Acad::ErrorStatus getArea(double& area) const;

    // --- Helpers of planar entities ---
    // The images of the OCS X and Y axes of a plane under a transform must stay at right
    // angles with equal lengths (no shear or non-uniform scaling in the plane); then the new
    // normal (image X x image Y, so mirroring flips it) and the length factor are given.
    // Otherwise eNotApplicable: an arc or text cannot become an ellipse or a slanted text.
    static Acad::ErrorStatus mapPlane(const AcGeMatrix3d& transform, const AcGeVector3d& normal,
                                      AcGeVector3d& newNormal, double& scale);
    // Angle of a vector about the normal from the OCS X axis, in [0, 2pi).
    static double angleInPlane(const AcGeVector3d& vector, const AcGeVector3d& normal);
    // The point at an angle on a circle in the plane of the normal.
    static AcGePoint3d pointOnCircle(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal,
                                     double angle);
    // Adds the box of a circular arc (sweep counter-clockwise about the normal).
    static void addArcExtents(AcDbExtents& extents, const AcGePoint3d& centre, double radius,
                              const AcGeVector3d& normal, double startAngle, double sweep);
    // Angle in [0, 2pi).
    static double normalizeAngle(double angle);
};
