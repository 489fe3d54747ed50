// Base of the 3D surfaces (planes, cylinders, cones, tori). intersectLine is the common
// entry used for ray trimming against a list of mixed surfaces: it appends the points where
// the line, ray or segment meets the surface (within both bounds), in the order of the
// line's parameter, so that for a ray the nearest hit comes first.
#pragma once

#include "AcGeEntity3d.h"

class AcGeLinearEnt3d;

class AcGeSurface : public AcGeEntity3d {
public:
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kSurface || AcGeEntity3d::isKindOf(id); }
    // Number of points appended.
    virtual int intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points,
                              const AcGeTol& tol = AcGeContext::gTol) const = 0;
    virtual AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const = 0;
    double distanceTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const
    {
        return point.distanceTo(closestPointTo(point, tol));
    }

protected:
    AcGeSurface() = default;
};
