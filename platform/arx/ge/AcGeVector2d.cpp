/*
 * Measures, normalises, rotates and compares 2D vectors. Both angle methods pass atan2 results
 * through toFullTurn, and the direction tests reject zero-length input first and then compare
 * normalised vectors, so the lengths of the operands do not affect the outcome.
 */
#include "AcGeVector2d.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586476925286766559;

double toFullTurn(double angle)
{
    if (angle < 0.0)
        angle += kTwoPi;
    // A tiny negative angle such as -1e-20 rounds to exactly a full turn after the addition;
    // returning 0 keeps the range half-open.
    return angle >= kTwoPi ? 0.0 : angle;
}
}  // namespace

const AcGeVector2d AcGeVector2d::kIdentity(0.0, 0.0);
const AcGeVector2d AcGeVector2d::kXAxis(1.0, 0.0);
const AcGeVector2d AcGeVector2d::kYAxis(0.0, 1.0);

double AcGeVector2d::length() const
{
    return std::sqrt(x * x + y * y);
}

AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const
{
    const double len = length();
    if (len <= tol.equalVector() || len == 0.0)
        return {0.0, 0.0};
    return {x / len, y / len};
}

AcGeVector2d& AcGeVector2d::normalize(const AcGeTol& tol)
{
    return *this = normal(tol);
}

double AcGeVector2d::angle() const
{
    if (x == 0.0 && y == 0.0)
        return 0.0;
    return toFullTurn(std::atan2(y, x));
}

double AcGeVector2d::angleTo(const AcGeVector2d& v) const
{
    if (lengthSqrd() == 0.0 || v.lengthSqrd() == 0.0)
        return 0.0;
    // Both products carry the same factor of the two lengths, which atan2 cancels. From (1, 0) to
    // (0, -1) it gives -pi/2, returned as 3pi/2.
    return toFullTurn(std::atan2(crossProduct(v), dotProduct(v)));
}

AcGeVector2d& AcGeVector2d::rotateBy(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Both arguments are computed before set stores anything, so the new y still uses the old x.
    return set(c * x - s * y, s * x + c * y);
}

bool AcGeVector2d::isZeroLength(const AcGeTol& tol) const
{
    return length() <= tol.equalVector();
}

bool AcGeVector2d::isUnitLength(const AcGeTol& tol) const
{
    return std::fabs(length() - 1.0) <= tol.equalVector();
}

bool AcGeVector2d::isEqualTo(const AcGeVector2d& v, const AcGeTol& tol) const
{
    return (*this - v).length() <= tol.equalVector();
}

bool AcGeVector2d::isParallelTo(const AcGeVector2d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    // The cross product of unit vectors is the sine of their angle, so opposite directions count
    // as parallel too.
    return std::fabs(normal(tol).crossProduct(v.normal(tol))) <= tol.equalVector();
}

bool AcGeVector2d::isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    // Opposite unit vectors differ by length 2 and fail here, unlike in isParallelTo.
    return (normal(tol) - v.normal(tol)).length() <= tol.equalVector();
}

bool AcGeVector2d::isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    // The dot product of unit vectors is the cosine, near zero at a quarter turn either way.
    return std::fabs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
}
