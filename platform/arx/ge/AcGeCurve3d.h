// Base of the 3D curves (lines, rays, segments, arcs): closest point and distance.
#pragma once

#include "AcGeEntity3d.h"

class AcGeCurve3d : public AcGeEntity3d {
public:
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCurve3d || AcGeEntity3d::isKindOf(id); }
    virtual AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const = 0;
    double distanceTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const
    {
        return point.distanceTo(closestPointTo(point, tol));
    }

protected:
    AcGeCurve3d() = default;
};
