/*
 * Builds, combines, inverts and classifies 4x4 transforms in which the first three columns are the
 * images of the axes and the last column is the translation. The setTo functions replace the whole
 * matrix, usually by starting from the identity and filling in the linear part before the
 * translation. The static factories run the same functions on a fresh matrix. Inverse and
 * determinant take a short 3x3 route when the bottom row is exactly 0 0 0 1 and a general one
 * otherwise.
 */
#include "AcGeMatrix3d.h"

#include <cmath>
#include <limits>
#include <utility>

#include "AcGePlane.h"
#include "AcGeScale3d.h"

const AcGeMatrix3d AcGeMatrix3d::kIdentity;

AcGeMatrix3d& AcGeMatrix3d::setToIdentity()
{
    return *this = AcGeMatrix3d();
}

// The product applies m first and this matrix second. The sum goes into a separate r, so either
// operand may also be the target of the assignment, as in operator*=.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const
{
    AcGeMatrix3d r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += entry[i][k] * m.entry[k][j];
            r.entry[i][j] = sum;
        }
    }
    return r;
}

AcGeMatrix3d& AcGeMatrix3d::operator*=(const AcGeMatrix3d& m)
{
    return *this = *this * m;
}

// The left factor acts after the transform already held. With a quarter turn about Z held and a
// move by (1,0,0) on the left, (1,0,0) goes to (0,1,0) and then to (1,1,0).
AcGeMatrix3d& AcGeMatrix3d::preMultBy(const AcGeMatrix3d& left)
{
    return *this = left * *this;
}

// The right factor acts before the transform already held. The same turn and move now take (1,0,0)
// to (2,0,0) and then to (0,2,0).
AcGeMatrix3d& AcGeMatrix3d::postMultBy(const AcGeMatrix3d& right)
{
    return *this = *this * right;
}

AcGeMatrix3d& AcGeMatrix3d::setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b)
{
    return *this = a * b;
}

namespace {

// Exact comparison is enough for composed transforms: multiplying two finite affine matrices
// reproduces the bottom row without rounding.
bool isAffine(const AcGeMatrix3d& m)
{
    return m.entry[3][0] == 0.0 && m.entry[3][1] == 0.0 && m.entry[3][2] == 0.0 && m.entry[3][3] == 1.0;
}

double det3(const AcGeMatrix3d& m)
{
    const auto& e = m.entry;
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1])
         - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0])
         + e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

// Gauss-Jordan with partial pivoting for the rare projective matrix.
bool invertGeneral(const AcGeMatrix3d& m, AcGeMatrix3d& result, double tol)
{
    // The left half holds m and the right half the identity; the row operations that reduce the
    // left half to the identity leave the inverse on the right.
    double a[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m.entry[i][j];
            a[i][j + 4] = (i == j) ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // The column's largest remaining entry is too small to divide by, so m counts as singular.
        // Here tol is an absolute limit, unlike in the affine branch of inverse.
        if (std::fabs(a[pivot][col]) <= tol)
            return false;
        if (pivot != col)
            for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
        const double p = a[col][col];
        for (int j = 0; j < 8; ++j) a[col][j] /= p;
        // Clears the column above the pivot as well as below it, so no back substitution is
        // needed.
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            const double f = a[r][col];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) result.entry[i][j] = a[i][j + 4];
    return true;
}

}  // namespace

bool AcGeMatrix3d::inverse(AcGeMatrix3d& result, double tol) const
{
    if (!isAffine(*this))
        return invertGeneral(*this, result, tol);
    const auto& e = entry;
    const double d = det3(*this);
    // Relative test: the volume spanned by the axes against the product of their lengths.
    double axes = 1.0;
    for (int c = 0; c < 3; ++c)
        axes *= AcGeVector3d(e[0][c], e[1][c], e[2][c]).length();
    // The ratio does not depend on scale: a uniform scaling by 1e-6 has a determinant of 1e-18,
    // but the axis product is 1e-18 too, so it is still invertible.
    if (d == 0.0 || std::fabs(d) <= tol * axes)
        return false;
    AcGeMatrix3d r;
    // Cofactors, transposed and divided by the determinant, invert the linear part.
    r.entry[0][0] = (e[1][1] * e[2][2] - e[1][2] * e[2][1]) / d;
    r.entry[0][1] = (e[0][2] * e[2][1] - e[0][1] * e[2][2]) / d;
    r.entry[0][2] = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) / d;
    r.entry[1][0] = (e[1][2] * e[2][0] - e[1][0] * e[2][2]) / d;
    r.entry[1][1] = (e[0][0] * e[2][2] - e[0][2] * e[2][0]) / d;
    r.entry[1][2] = (e[0][2] * e[1][0] - e[0][0] * e[1][2]) / d;
    r.entry[2][0] = (e[1][0] * e[2][1] - e[1][1] * e[2][0]) / d;
    r.entry[2][1] = (e[0][1] * e[2][0] - e[0][0] * e[2][1]) / d;
    r.entry[2][2] = (e[0][0] * e[1][1] - e[0][1] * e[1][0]) / d;
    // The inverse must undo the translation after the linear part is inverted, hence minus the
    // inverse times the translation. Scaling by 2 with a move of 4 along X inverts to scaling by
    // 0.5 with a move of -2.
    for (int i = 0; i < 3; ++i)
        r.entry[i][3] = -(r.entry[i][0] * e[0][3] + r.entry[i][1] * e[1][3] + r.entry[i][2] * e[2][3]);
    // Written only on success and only after the last read of entry, so result may be this very
    // matrix and keeps its value on failure.
    result = r;
    return true;
}

// A singular matrix yields the identity with no signal; use the overload returning bool, or
// isSingular, where that must be noticed. invert() inherits this behaviour.
AcGeMatrix3d AcGeMatrix3d::inverse() const
{
    AcGeMatrix3d r;
    if (!inverse(r, 1e-15))
        return AcGeMatrix3d();
    return r;
}

AcGeMatrix3d& AcGeMatrix3d::invert()
{
    return *this = inverse();
}

bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const
{
    AcGeMatrix3d r;
    return !inverse(r, tol.equalVector());
}

AcGeMatrix3d& AcGeMatrix3d::transposeIt()
{
    // Visits only the entries above the diagonal; going over all of them would swap each pair
    // back.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) std::swap(entry[i][j], entry[j][i]);
    return *this;
}

AcGeMatrix3d AcGeMatrix3d::transpose() const
{
    AcGeMatrix3d r = *this;
    return r.transposeIt();
}

bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The translation entries are lengths and use the point tolerance; the others use the
            // vector tolerance.
            const double limit = (j == 3 && i < 3) ? tol.equalPoint() : tol.equalVector();
            if (std::fabs(entry[i][j] - m.entry[i][j]) > limit)
                return false;
        }
    }
    return true;
}

bool AcGeMatrix3d::isScaledOrtho(const AcGeTol& tol) const
{
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    getCoordSystem(o, x, y, z);
    if (x.isZeroLength(tol) || y.isZeroLength(tol) || z.isZeroLength(tol))
        return false;
    // Only the axes are examined: the bottom row is ignored, and a mirroring passes because
    // handedness is not tested.
    return x.isPerpendicularTo(y, tol) && y.isPerpendicularTo(z, tol) && z.isPerpendicularTo(x, tol);
}

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const
{
    if (!isScaledOrtho(tol))
        return false;
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    getCoordSystem(o, x, y, z);
    const double lx = x.length(), ly = y.length(), lz = z.length();
    // The allowed difference grows with the X axis length, so the answer does not depend on the
    // overall scale.
    return std::fabs(lx - ly) <= tol.equalVector() * lx && std::fabs(lx - lz) <= tol.equalVector() * lx;
}

double AcGeMatrix3d::det() const
{
    if (isAffine(*this))
        return det3(*this);
    // Laplace expansion along the bottom row.
    double result = 0.0;
    for (int c = 0; c < 4; ++c) {
        if (entry[3][c] == 0.0) continue;
        AcGeMatrix3d minor;
        for (int i = 0; i < 3; ++i) {
            int k = 0;
            for (int j = 0; j < 4; ++j) {
                // Skips column c and packs the other three to the left, with k counting the kept
                // ones; det3 reads just this 3x3 block.
                if (j == c) continue;
                minor.entry[i][k++] = entry[i][j];
            }
        }
        // The checkerboard sign for row 3: minus for columns 0 and 2, plus for columns 1 and 3.
        const double sign = ((3 + c) % 2 == 0) ? 1.0 : -1.0;
        result += sign * entry[3][c] * det3(minor);
    }
    return result;
}

// Returns the longest axis length, so factors 1, 2 and 3 give 3. Being a length it is never
// negative, and a pure mirroring gives 1.
double AcGeMatrix3d::scale() const
{
    double best = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double len = AcGeVector3d(entry[0][c], entry[1][c], entry[2][c]).length();
        if (len > best) best = len;
    }
    // Rotations built from sines and cosines miss 1 by an ulp or two; callers test "scale != 1".
    if (std::fabs(best - 1.0) <= 4.0 * std::numeric_limits<double>::epsilon())
        return 1.0;
    return best;
}

AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& v)
{
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

AcGeVector3d AcGeMatrix3d::translation() const
{
    return {entry[0][3], entry[1][3], entry[2][3]};
}

// The result maps local coordinates to world ones: (0,0,0) goes to origin and (1,0,0) to origin +
// xAxis. The axes are used as given, so their lengths become scale factors.
AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis)
{
    setToIdentity();
    for (int i = 0; i < 3; ++i) {
        entry[i][0] = xAxis[i];
        entry[i][1] = yAxis[i];
        entry[i][2] = zAxis[i];
        entry[i][3] = origin[i];
    }
    return *this;
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const
{
    for (int i = 0; i < 3; ++i) {
        xAxis[i] = entry[i][0];
        yAxis[i] = entry[i][1];
        zAxis[i] = entry[i][2];
        origin[i] = entry[i][3];
    }
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v)
{
    setToIdentity();
    return setTranslation(v);
}

// Builds the rotation about a unit axis k from the sine and cosine, so the axis may have any
// nonzero length; a zero axis leaves the identity. A quarter turn about Z gives entry[1][0] = 1
// and entry[0][1] = -1, which takes X to Y.
AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center)
{
    setToIdentity();
    const double len = axis.length();
    if (len == 0.0)
        return *this;
    const AcGeVector3d k = axis / len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    entry[0][0] = t * k.x * k.x + c;
    entry[0][1] = t * k.x * k.y - s * k.z;
    entry[0][2] = t * k.x * k.z + s * k.y;
    entry[1][0] = t * k.x * k.y + s * k.z;
    entry[1][1] = t * k.y * k.y + c;
    entry[1][2] = t * k.y * k.z - s * k.x;
    entry[2][0] = t * k.x * k.z - s * k.y;
    entry[2][1] = t * k.y * k.z + s * k.x;
    entry[2][2] = t * k.z * k.z + c;
    // Fixed point: centre -> centre.
    const AcGeVector3d rc = *this * center.asVector();
    // The linear part alone moves the centre to rc, and the translation brings it back. A half
    // turn about Z with centre (1,0,0) gives rc = (-1,0,0) and a translation of (2,0,0).
    return setTranslation(center.asVector() - rc);
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double factor, const AcGePoint3d& center)
{
    return setToScaling(AcGeScale3d(factor), center);
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(const AcGeScale3d& factors, const AcGePoint3d& center)
{
    setToIdentity();
    entry[0][0] = factors.sx;
    entry[1][1] = factors.sy;
    entry[2][2] = factors.sz;
    // Keeps the centre fixed: factor 2 about x = 3 needs a translation of 3 - 6 = -3, and 2 * 3 -
    // 3 is 3 again.
    return setTranslation({center.x - factors.sx * center.x, center.y - factors.sy * center.y,
                           center.z - factors.sz * center.z});
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane)
{
    setToIdentity();
    const AcGeVector3d n = plane.normal();
    // Subtracting twice the part along the normal reverses that component and keeps the in-plane
    // ones; this needs n to be of unit length.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) entry[i][j] -= 2.0 * n[i] * n[j];
    const double d = plane.pointOnPlane().asVector().dotProduct(n);
    // d is the plane's signed distance from the world origin along n. For the plane z = 5 the map
    // is z -> 10 - z, which leaves z = 5 in place.
    return setTranslation(n * (2.0 * d));
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& point)
{
    setToIdentity();
    entry[0][0] = entry[1][1] = entry[2][2] = -1.0;
    // Each point p goes to 2 * point - p. Negating all three axes also reverses handedness.
    return setTranslation(point.asVector() * 2.0);
}

AcGeMatrix3d& AcGeMatrix3d::setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                               const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                               const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                               const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis)
{
    AcGeMatrix3d from, to;
    from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
    to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
    // The inverse takes world coordinates into the source frame, and the target frame then places
    // them in the world. If the source axes are dependent, inverse() returns the identity and the
    // result is just the target frame.
    return *this = to * from.inverse();
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGeVector3d& normal)
{
    return setToPlaneToWorld(AcGePlane(AcGePoint3d::kOrigin, normal));
}

// Uses the plane's own origin and axes, with its normal as the third axis, so local (u, v, w)
// becomes origin + u * xAxis + v * yAxis + w * normal.
AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGePlane& plane)
{
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis;
    plane.getCoordSystem(origin, xAxis, yAxis);
    return setCoordSystem(origin, xAxis, yAxis, plane.normal());
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGeVector3d& normal)
{
    return setToWorldToPlane(AcGePlane(AcGePoint3d::kOrigin, normal));
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGePlane& plane)
{
    // Builds the opposite mapping and inverts it, so the two directions agree even where the
    // plane's axes are not unit length or not perpendicular.
    setToPlaneToWorld(plane);
    return invert();
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v)
{
    // The setter returns a reference to the temporary; returning by value copies the matrix before
    // the temporary ends. The factories below work the same way.
    return AcGeMatrix3d().setToTranslation(v);
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center)
{
    return AcGeMatrix3d().setToRotation(angle, axis, center);
}

AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& center)
{
    return AcGeMatrix3d().setToScaling(factor, center);
}

AcGeMatrix3d AcGeMatrix3d::scaling(const AcGeScale3d& factors, const AcGePoint3d& center)
{
    return AcGeMatrix3d().setToScaling(factors, center);
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePlane& plane)
{
    return AcGeMatrix3d().setToMirroring(plane);
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePoint3d& point)
{
    return AcGeMatrix3d().setToMirroring(point);
}

AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                         const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                         const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                         const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis)
{
    return AcGeMatrix3d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis,
                                             toYAxis, toZAxis);
}

// With only a normal given, the plane passes through the world origin, so the origin maps to
// itself; use the plane overload for an offset plane.
AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& normal)
{
    return AcGeMatrix3d().setToWorldToPlane(normal);
}

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGePlane& plane)
{
    return AcGeMatrix3d().setToWorldToPlane(plane);
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal)
{
    return AcGeMatrix3d().setToPlaneToWorld(normal);
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGePlane& plane)
{
    return AcGeMatrix3d().setToPlaneToWorld(plane);
}
