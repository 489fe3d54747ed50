/*
 * Inverts and compares axis scale factors and converts them to and from matrices.
 */
#include "AcGeScale3d.h"

#include <cmath>

#include "AcGeMatrix3d.h"

const AcGeScale3d AcGeScale3d::kIdentity(1.0, 1.0, 1.0);

AcGeScale3d AcGeScale3d::inverse() const
{
    return {sx == 0.0 ? 0.0 : 1.0 / sx, sy == 0.0 ? 0.0 : 1.0 / sy, sz == 0.0 ? 0.0 : 1.0 / sz};
}

bool AcGeScale3d::isProportional(const AcGeTol& tol) const
{
    // Both comparisons are against sx, so sy and sz may differ from each other by up to twice the
    // tolerance.
    return std::fabs(sx - sy) <= tol.equalVector() && std::fabs(sx - sz) <= tol.equalVector();
}

bool AcGeScale3d::isEqualTo(const AcGeScale3d& s, const AcGeTol& tol) const
{
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector()
        && std::fabs(sz - s.sz) <= tol.equalVector();
}

AcGeMatrix3d& AcGeScale3d::getMatrix(AcGeMatrix3d& m) const
{
    return m = AcGeMatrix3d::scaling(*this);
}

AcGeScale3d& AcGeScale3d::extractScale(const AcGeMatrix3d& m)
{
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    // Lengths carry no sign, so a matrix scaling by (-2, 1, 1) yields (2, 1, 1).
    return set(x.length(), y.length(), z.length());
}
