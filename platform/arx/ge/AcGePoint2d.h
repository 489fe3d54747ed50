// A position in a plane (outlines, coordinates on a plane). point - point gives a vector.
// Equality uses tol.equalPoint() on the distance (global tolerance by default).
#pragma once

#include "AcArray.h"
#include "AcGeContext.h"
#include "AcGeVector2d.h"

// A plain pair of coordinates changed in place by its set, rotate and scale methods, which return
// the point itself so that calls can be chained.
class AcGePoint2d {
public:
    double x = 0.0;
    double y = 0.0;

    constexpr AcGePoint2d() = default;
    // Being constexpr, it lets kOrigin be initialised before any dynamic initialisation runs.
    constexpr AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    static const AcGePoint2d kOrigin;

    AcGePoint2d& set(double xx, double yy) { x = xx; y = yy; return *this; }
    // Any index other than 0 yields y; there is no range check.
    double operator[](int i) const { return i == 0 ? x : y; }
    double& operator[](int i) { return i == 0 ? x : y; }

    AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
    AcGePoint2d& operator+=(const AcGeVector2d& v) { x += v.x; y += v.y; return *this; }
    AcGePoint2d& operator-=(const AcGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
    AcGePoint2d operator*(double s) const { return {x * s, y * s}; }
    AcGePoint2d operator/(double s) const { return {x / s, y / s}; }
    // Equality within a tolerance is not transitive, so it does not suit hashing or strict
    // ordering.
    bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }

    AcGeVector2d asVector() const { return {x, y}; }
    double distanceTo(const AcGePoint2d& p) const;
    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    // Counter-clockwise rotation about wrtPoint.
    AcGePoint2d& rotateBy(double angle, const AcGePoint2d& wrtPoint = kOrigin);
    // A factor of 0 collapses the point onto wrtPoint, and -1 reflects it: (3, 0) about (1, 0)
    // becomes (-1, 0).
    AcGePoint2d& scaleBy(double factor, const AcGePoint2d& wrtPoint = kOrigin);
};

typedef AcArray<AcGePoint2d> AcGePoint2dArray;
