// A position in 3D space. Public members x, y, z. point - point gives a vector,
// point +/- vector a point. Equality uses tol.equalPoint() on the distance (global tolerance
// by default); operator== is isEqualTo with the global tolerance.
// Data fields use the largest double as "unset" marker: see kUnset / isUnset().
#pragma once

#include <limits>

#include "AcArray.h"
#include "AcGeContext.h"
#include "AcGeVector3d.h"

class AcGeMatrix3d;
class AcGePlane;
class AcGePlanarEnt;
class AcGePoint2d;

class AcGePoint3d {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr AcGePoint3d() = default;
    constexpr AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    static const AcGePoint3d kOrigin;
    // "No value" marker of stored point fields: all three coordinates the largest double.
    static constexpr double kUnsetValue = std::numeric_limits<double>::max();
    static const AcGePoint3d kUnset;
    bool isUnset() const { return x == kUnsetValue && y == kUnsetValue && z == kUnsetValue; }

    AcGePoint3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    AcGePoint3d& operator+=(const AcGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
    AcGePoint3d& operator-=(const AcGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    // Scaling about the origin.
    AcGePoint3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGePoint3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGePoint3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    AcGePoint3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    friend AcGePoint3d operator*(double s, const AcGePoint3d& p) { return p * s; }
    friend AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p);

    bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }

    AcGePoint3d& setToSum(const AcGePoint3d& p, const AcGeVector3d& v) { return *this = p + v; }
    AcGePoint3d& setToProduct(const AcGeMatrix3d& m, const AcGePoint3d& p);

    AcGeVector3d asVector() const { return {x, y, z}; }
    double distanceTo(const AcGePoint3d& p) const;
    double distSqrdTo(const AcGePoint3d& p) const { return (*this - p).lengthSqrd(); }
    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;

    // Right-handed rotation about the axis through wrtPoint. A zero axis leaves the point.
    AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& wrtPoint = kOrigin);
    AcGePoint3d& transformBy(const AcGeMatrix3d& m);
    AcGePoint3d& scaleBy(double factor, const AcGePoint3d& wrtPoint = kOrigin);
    AcGePoint3d& mirror(const AcGePlane& plane);
    // Projection onto the plane along projectDirection; when the direction lies in the plane
    // the point is returned unchanged.
    AcGePoint3d project(const AcGePlane& plane, const AcGeVector3d& projectDirection) const;
    // Orthogonal projection onto the plane (its closest point).
    AcGePoint3d orthoProject(const AcGePlane& plane) const;
    // Coordinates in the plane's own system (origin, X axis, Y axis) after orthogonal projection.
    AcGePoint2d convert2d(const AcGePlanarEnt& plane) const;
};

typedef AcArray<AcGePoint3d> AcGePoint3dArray;
