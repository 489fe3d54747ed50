// Base of flat surfaces: an origin, two in-plane unit axes and the unit normal (X x Y).
// The X axis is the zero direction of angles measured on the plane (angleOnPlane).
#pragma once

#include "AcGeContext.h"
#include "AcGePoint3d.h"
#include "AcGeSurface.h"
#include "AcGeVector3d.h"

class AcGeLinearEnt3d;
class AcGeMatrix3d;

class AcGePlanarEnt : public AcGeSurface {
public:
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kPlanarEnt || AcGeSurface::isKindOf(id); }
    AcGePoint3d pointOnPlane() const { return m_origin; }
    AcGeVector3d normal() const { return m_normal; }
    // Origin, X axis and Y axis (unit, perpendicular, X x Y = normal).
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const;

    // Unsigned distance of the point from the plane.
    double distanceTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
    // Positive on the side the normal points to.
    double signedDistanceTo(const AcGePoint3d& point) const;
    AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    // Intersection with a line, ray or segment (within its bounds). False when the line is
    // parallel to the plane (|direction . normal| <= tol.equalVector()), even if it lies in it.
    bool intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    int intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points,
                      const AcGeTol& tol = AcGeContext::gTol) const override;
    bool isParallelTo(const AcGePlanarEnt& other, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isCoplanarTo(const AcGePlanarEnt& other, const AcGeTol& tol = AcGeContext::gTol) const;

protected:
    AcGePlanarEnt() = default;
    // Sets origin and frame; a zero or parallel pair of axes gives the frame of normal Z.
    void setFrame(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& normal);
    void transformFrame(const AcGeMatrix3d& m);

    AcGePoint3d m_origin{0.0, 0.0, 0.0};
    AcGeVector3d m_xAxis{1.0, 0.0, 0.0};
    AcGeVector3d m_yAxis{0.0, 1.0, 0.0};
    AcGeVector3d m_normal{0.0, 0.0, 1.0};
};
