/*
 * Measures, compares, rotates and scales 2D points; rotation and scaling work on the offset from
 * the base point, then add it back and overwrite the point.
 */
#include "AcGePoint2d.h"

#include <cmath>

const AcGePoint2d AcGePoint2d::kOrigin(0.0, 0.0);

double AcGePoint2d::distanceTo(const AcGePoint2d& p) const
{
    return std::hypot(x - p.x, y - p.y);
}

bool AcGePoint2d::isEqualTo(const AcGePoint2d& p, const AcGeTol& tol) const
{
    return distanceTo(p) <= tol.equalPoint();
}

AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& wrtPoint)
{
    AcGeVector2d d = *this - wrtPoint;
    d.rotateBy(angle);
    return *this = wrtPoint + d;
}

AcGePoint2d& AcGePoint2d::scaleBy(double factor, const AcGePoint2d& wrtPoint)
{
    return *this = wrtPoint + (*this - wrtPoint) * factor;
}
