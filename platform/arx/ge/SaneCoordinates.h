// The range of coordinates a drawing can hold sensibly: 1e10 drawing units (10,000 km in
// millimetres). Beyond it the double's resolution is coarser than a millimetre, extents and
// pictures lose their meaning, and a point there is almost always a typing mistake. AUDIT
// reports entities beyond it; the modules' prompts refuse points beyond it.
#pragma once

#include <cmath>

#include "AcGePoint3d.h"

inline constexpr double kSaneCoordinateLimit = 1e10;

// True for a finite number within the sane range.
inline bool isSaneCoordinate(double value) { return std::isfinite(value) && std::fabs(value) <= kSaneCoordinateLimit; }

// True for a point whose every coordinate is sane.
inline bool isSanePoint(const AcGePoint3d& point)
{
    return isSaneCoordinate(point.x) && isSaneCoordinate(point.y) && isSaneCoordinate(point.z);
}
