// A half-line from an origin along a direction (parameter t >= 0). Used to trim tube ends
// against neighbouring surfaces: nearestIntersection gives the hit closest to the origin.
#pragma once

#include "AcGeLinearEnt3d.h"

class AcGeSurface;

class AcGeRay3d : public AcGeLinearEnt3d {
public:
    AcGeRay3d() : AcGeLinearEnt3d(Kind::Ray, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis) {}
    AcGeRay3d(const AcGePoint3d& origin, const AcGeVector3d& direction) : AcGeLinearEnt3d(Kind::Ray, origin, direction) {}
    // From p1 through p2.
    AcGeRay3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : AcGeLinearEnt3d(Kind::Ray, p1, p2 - p1) {}

    AcGeRay3d& set(const AcGePoint3d& origin, const AcGeVector3d& direction) { m_point = origin; m_vector = direction; return *this; }
    AcGeRay3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2) { m_point = p1; m_vector = p2 - p1; return *this; }

    AcGe::EntityId type() const override { return AcGe::kRay3d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kRay3d || AcGeLinearEnt3d::isKindOf(id); }
    AcGeRay3d* copy() const override { return new AcGeRay3d(*this); }
    AcGeRay3d& transformBy(const AcGeMatrix3d& m) override { AcGeLinearEnt3d::transformBy(m); return *this; }

    // The hit of the surface nearest to the ray's origin. False when the ray misses it.
    bool nearestIntersection(const AcGeSurface& surface, AcGePoint3d& hit,
                             const AcGeTol& tol = AcGeContext::gTol) const;
    // The nearest hit over all surfaces (null entries are skipped); on ties the earlier
    // surface wins. False when the ray misses every surface.
    bool nearestIntersection(const AcArray<const AcGeSurface*>& surfaces, AcGePoint3d& hit,
                             const AcGeTol& tol = AcGeContext::gTol) const;
};
