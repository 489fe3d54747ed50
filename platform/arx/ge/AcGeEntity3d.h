// Common base of the 3D curves and surfaces: run-time kind (type / isKindOf), copy and
// transform through a base pointer. Points, vectors and matrices are plain values outside it.
#pragma once

#include "AcGe.h"
#include "AcGeContext.h"
#include "AcGePoint3d.h"

class AcGeMatrix3d;

class AcGeEntity3d {
public:
    virtual ~AcGeEntity3d() = default;

    virtual AcGe::EntityId type() const = 0;
    // True for the entity's own kind and for every base kind (a plane is a kPlanarEnt, a
    // kSurface and a kEntity3d).
    virtual bool isKindOf(AcGe::EntityId id) const { return id == AcGe::kEntity3d; }
    // A new copy of the same class; the caller owns it.
    virtual AcGeEntity3d* copy() const = 0;
    virtual AcGeEntity3d& transformBy(const AcGeMatrix3d& m) = 0;
    virtual bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const = 0;

protected:
    AcGeEntity3d() = default;
    AcGeEntity3d(const AcGeEntity3d&) = default;
    AcGeEntity3d& operator=(const AcGeEntity3d&) = default;
};
