// An unbounded plane. Built from a point and a normal (its X axis is then normal.perpVector(),
// its Y axis normal x X), from a point and two in-plane axes (X = first axis, normal =
// first x second, Y made perpendicular), from three points (origin p1, X towards p2, normal
// (p2 - p1) x (p3 - p1)) or from the coefficients of a x + b y + c z + d = 0.
// Degenerate input (zero normal, parallel axes, collinear points) gives a plane of normal Z
// through the first point; callers check their input when that matters.
// transformBy maps the origin and both in-plane axes; the normal is then X' x Y', so a mirror
// keeps the plane's 2D coordinates and turns the normal against the image of the old one.
#pragma once

#include "AcGePlanarEnt.h"

class AcGeLine3d;

class AcGePlane : public AcGePlanarEnt {
public:
    AcGePlane() = default;  // the XY plane
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal);
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    AcGePlane(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    AcGePlane(double a, double b, double c, double d);

    static const AcGePlane kXYPlane;
    static const AcGePlane kYZPlane;
    static const AcGePlane kZXPlane;

    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal);
    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    AcGePlane& set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    AcGePlane& set(double a, double b, double c, double d);
    // a, b, c is the unit normal; d = -normal . origin.
    void getCoefficients(double& a, double& b, double& c, double& d) const;

    AcGe::EntityId type() const override { return AcGe::kPlane; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kPlane || AcGePlanarEnt::isKindOf(id); }
    AcGePlane* copy() const override { return new AcGePlane(*this); }
    AcGePlane& transformBy(const AcGeMatrix3d& m) override;
    AcGePlane& reverseNormal();  // flips the normal and the Y axis; X stays
    bool isEqualTo(const AcGePlane& other, const AcGeTol& tol = AcGeContext::gTol) const;

    using AcGePlanarEnt::intersectWith;
    // Intersection line of two planes: through the point of it nearest this plane's origin,
    // direction this normal x other normal (unit). False when the planes are parallel.
    bool intersectWith(const AcGePlane& other, AcGeLine3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
};
