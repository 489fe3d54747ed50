// A 4x4 affine transform of 3D space. Points and vectors are columns: p' = M * p, so
// (A * B) applies B first, then A. entry[row][col]; the translation is column 3 and the
// images of the X, Y, Z axes are columns 0, 1, 2.
//
// Rules fixed here:
// - preMultBy(L) makes this = L * this; postMultBy(R) makes this = this * R.
// - Singular means |det| <= tol * |X| |Y| |Z| for the images X, Y, Z of the unit axes (a
//   relative test, so tiny but regular scalings stay invertible); a projective matrix is
//   singular when Gauss-Jordan finds no pivot above tol. inverse() uses tol 1e-15 and gives
//   the identity for a singular matrix; inverse(result, tol) tells whether the inverse exists.
// - scale() is the largest length among the images of the three unit axes; within 4 ulp of 1
//   it is exactly 1, so a rotation reports no scaling.
// - alignCoordSys / setCoordSystem use the given axes as they are (not normalised).
// - worldToPlane / planeToWorld use the plane's own axes (AcGePlane), or for a bare normal the
//   plane through the origin with X = normal.perpVector(), Y = normal x X.
#pragma once

#include "AcGeContext.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcGePlane;
class AcGePlanarEnt;
class AcGeScale3d;

class AcGeMatrix3d {
public:
    double entry[4][4];

    constexpr AcGeMatrix3d()
        : entry{{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}} {}

    static const AcGeMatrix3d kIdentity;

    double operator()(int row, int col) const { return entry[row][col]; }
    double& operator()(int row, int col) { return entry[row][col]; }
    const double* operator[](int row) const { return entry[row]; }
    double* operator[](int row) { return entry[row]; }

    AcGeMatrix3d& setToIdentity();
    AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
    AcGeMatrix3d& operator*=(const AcGeMatrix3d& m);
    AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left);
    AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right);
    AcGeMatrix3d& setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b);

    AcGeMatrix3d& invert();
    AcGeMatrix3d inverse() const;
    // False (result left unchanged) when the matrix is singular within tol (see above).
    bool inverse(AcGeMatrix3d& result, double tol) const;
    bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;  // relative test with tol.equalVector()
    AcGeMatrix3d& transposeIt();
    AcGeMatrix3d transpose() const;

    // Element-wise comparison within tol.equalVector() (translation within tol.equalPoint()).
    bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
    bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
    bool operator!=(const AcGeMatrix3d& m) const { return !isEqualTo(m); }
    // Axes mutually perpendicular with one common length (rotation, mirror, uniform scale).
    bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;

    double det() const;  // of the full 4x4 matrix (equal to the linear part's for affine ones)
    double scale() const;

    AcGeMatrix3d& setTranslation(const AcGeVector3d& v);
    AcGeVector3d translation() const;

    AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                        AcGeVector3d& zAxis) const;

    AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin);
    AcGeMatrix3d& setToScaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    AcGeMatrix3d& setToScaling(const AcGeScale3d& factors, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    AcGeMatrix3d& setToMirroring(const AcGePlane& plane);
    AcGeMatrix3d& setToMirroring(const AcGePoint3d& point);
    // Maps the "from" system onto the "to" system: from origin -> to origin, fromX -> toX ...
    AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                     const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                     const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                     const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
    AcGeMatrix3d& setToWorldToPlane(const AcGeVector3d& normal);
    AcGeMatrix3d& setToWorldToPlane(const AcGePlane& plane);
    AcGeMatrix3d& setToPlaneToWorld(const AcGeVector3d& normal);
    AcGeMatrix3d& setToPlaneToWorld(const AcGePlane& plane);

    static AcGeMatrix3d translation(const AcGeVector3d& v);
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(const AcGeScale3d& factors, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d mirroring(const AcGePlane& plane);
    static AcGeMatrix3d mirroring(const AcGePoint3d& point);
    static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                      const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                      const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                      const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
    static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal);
    static AcGeMatrix3d worldToPlane(const AcGePlane& plane);
    static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);
    static AcGeMatrix3d planeToWorld(const AcGePlane& plane);
};
