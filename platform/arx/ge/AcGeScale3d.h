// Per-axis scale factors (block insertion scales). kIdentity is (1, 1, 1).
#pragma once

#include "AcGeContext.h"

class AcGeMatrix3d;

class AcGeScale3d {
public:
    double sx = 1.0;
    double sy = 1.0;
    double sz = 1.0;

    constexpr AcGeScale3d() = default;
    constexpr explicit AcGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
    constexpr AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

    static const AcGeScale3d kIdentity;

    AcGeScale3d& set(double x, double y, double z) { sx = x; sy = y; sz = z; return *this; }
    double operator[](int i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
    double& operator[](int i) { return i == 0 ? sx : (i == 1 ? sy : sz); }

    AcGeScale3d operator*(const AcGeScale3d& s) const { return {sx * s.sx, sy * s.sy, sz * s.sz}; }
    AcGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
    AcGeScale3d& operator*=(const AcGeScale3d& s) { sx *= s.sx; sy *= s.sy; sz *= s.sz; return *this; }
    AcGeScale3d& operator*=(double f) { sx *= f; sy *= f; sz *= f; return *this; }
    friend AcGeScale3d operator*(double f, const AcGeScale3d& s) { return s * f; }
    bool operator==(const AcGeScale3d& s) const { return isEqualTo(s); }
    bool operator!=(const AcGeScale3d& s) const { return !isEqualTo(s); }

    AcGeScale3d& setToProduct(const AcGeScale3d& a, const AcGeScale3d& b) { return *this = a * b; }
    // Reciprocal factors; a zero factor stays zero.
    AcGeScale3d inverse() const;
    AcGeScale3d& invert() { return *this = inverse(); }
    // All three factors equal within tol.equalVector().
    bool isProportional(const AcGeTol& tol = AcGeContext::gTol) const;
    // Factor by factor within tol.equalVector().
    bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const;
    // Diagonal scaling matrix about the origin.
    AcGeMatrix3d& getMatrix(AcGeMatrix3d& m) const;
    // Lengths of the images of the three axes of m.
    AcGeScale3d& extractScale(const AcGeMatrix3d& m);
};
