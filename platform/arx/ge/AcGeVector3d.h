// A direction or displacement in 3D space. Public members x, y, z. Comparisons take a
// tolerance and use AcGeContext::gTol when none is given.
//
// Rules fixed here:
// - normal()/normalize() of a vector no longer than tol.equalVector() give the zero vector.
// - perpVector() follows the DXF arbitrary-axis rule: with N = this/|this|, if |Nx| < 1/64
//   and |Ny| < 1/64 the result is (world Y) x N, else (world Z) x N, normalised. Zero -> zero.
// - isParallelTo / isCodirectionalTo / isPerpendicularTo compare unit vectors against
//   tol.equalVector() (|u x v|, |u - v| and |u . v| respectively); false if either is zero length.
// - angleTo(v) is in [0, pi]; angleTo(v, ref) is in [0, 2pi): counter-clockwise seen from the
//   tip of ref, i.e. 2pi - angleTo(v) when (this x v) . ref < 0. Either vector zero -> 0.
// - angleOnPlane(plane) projects onto the plane and measures counter-clockwise about the
//   plane's normal from the plane's own X axis (AcGePlane: normal.perpVector() unless given).
// - operator== is isEqualTo with the global tolerance.
#pragma once

#include "AcArray.h"
#include "AcGeContext.h"

class AcGeMatrix3d;
class AcGePlanarEnt;
class AcGePoint3d;
class AcGeVector2d;

class AcGeVector3d {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr AcGeVector3d() = default;
    constexpr AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    static const AcGeVector3d kIdentity;  // the zero vector (identity of addition)
    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    AcGeVector3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-() const { return {-x, -y, -z}; }
    AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGeVector3d& operator+=(const AcGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
    AcGeVector3d& operator-=(const AcGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    AcGeVector3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    AcGeVector3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    friend AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }
    // Applies the linear part of the matrix (no translation).
    friend AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v);

    bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
    bool operator!=(const AcGeVector3d& v) const { return !isEqualTo(v); }

    AcGeVector3d& setToSum(const AcGeVector3d& a, const AcGeVector3d& b) { return *this = a + b; }
    AcGeVector3d& setToProduct(const AcGeVector3d& v, double s) { return *this = v * s; }
    AcGeVector3d& setToProduct(const AcGeMatrix3d& m, const AcGeVector3d& v);

    double length() const;
    double lengthSqrd() const { return x * x + y * y + z * z; }
    double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    AcGeVector3d crossProduct(const AcGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol);
    AcGeVector3d& negate() { x = -x; y = -y; z = -z; return *this; }
    AcGeVector3d perpVector() const;
    int largestElement() const;  // index of the component with the largest magnitude (first wins)

    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;

    double angleTo(const AcGeVector3d& v) const;
    double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;
    double angleOnPlane(const AcGePlanarEnt& plane) const;

    // Rotation about an axis through the origin, right-handed (counter-clockwise seen from the
    // tip of the axis). A zero axis leaves the vector unchanged.
    AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis);
    AcGeVector3d& transformBy(const AcGeMatrix3d& m);
    // Mirror image in the plane through the origin with the given normal.
    AcGeVector3d& mirror(const AcGeVector3d& planeNormal);
    // Component perpendicular to planeNormal (orthogonal projection onto that plane).
    AcGeVector3d orthoProject(const AcGeVector3d& planeNormal) const;
    // Projection onto the plane with the given normal along projectDirection; the vector is
    // returned unchanged when the direction lies in the plane.
    AcGeVector3d project(const AcGeVector3d& planeNormal, const AcGeVector3d& projectDirection) const;
    // Components along the plane's own X and Y axes.
    AcGeVector2d convert2d(const AcGePlanarEnt& plane) const;

    AcGePoint3d asPoint() const;
};

typedef AcArray<AcGeVector3d> AcGeVector3dArray;
typedef AcArray<double> AcGeDoubleArray;
