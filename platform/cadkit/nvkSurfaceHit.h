// Moving a point onto a part's outer surface: closestPointTo(point, direction, surfaces) gives
// the first point where the ray from `point` along `direction` meets one of the surfaces
// (the nearest hit ahead; a hit at the start point itself counts). Without a hit, or with a
// zero direction, the point comes back unchanged.
#pragma once

#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcGeSurface;

AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeVector3d& direction,
                           const std::vector<const AcGeSurface*>& surfaces);
