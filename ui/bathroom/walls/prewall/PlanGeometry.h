// Points and directions of the floor plan (the XY plane) as the joins and the edge search compare
// them.
#pragma once

#include <cmath>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "GeometryConstants.h"

inline AcGePoint3d flatPoint(const AcGePoint3d& p)
{
    return AcGePoint3d(p.x, p.y, 0.0);
}

inline bool samePlanPoint(const AcGePoint3d& a, const AcGePoint3d& b, double tolerance)
{
    return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

// Directions equal within 0.01 rad in plan, also across a whole turn.
inline bool planSameDirection(const AcGeVector3d& a, const AcGeVector3d& b)
{
    if (AcGeVector3d(a.x, a.y, 0).length() <= kTol || AcGeVector3d(b.x, b.y, 0).length() <= kTol) return false;
    double difference = std::fabs(std::atan2(a.y, a.x) - std::atan2(b.y, b.x));
    difference = std::fmod(difference, 2 * kPi);
    return difference <= 0.01 || 2 * kPi - difference <= 0.01;
}

inline bool planParallel(const AcGeVector3d& a, const AcGeVector3d& b)
{
    return planSameDirection(a, b) || planSameDirection(a, -b);
}
