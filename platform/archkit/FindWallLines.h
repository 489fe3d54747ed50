// FindWallLines: the building wall a picked wall line belongs to, and a point on the wall's
// other side, for deciding on which side of the line the wall body lies.
//
// Headless the wall is the LINE entity whose ends are the given start and end (either way
// round) on one of the layers; the reference point is the middle of the nearest parallel wall
// line within Archkit::kMaxWallThickness (the wall's other face), or the pick point when there
// is none. Null (reference point unchanged) when no such line exists. The last argument is
// accepted and not used.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

AcDbObjectId FindWallLines(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& pick,
                           const std::vector<std::wstring>& layers, AcGePoint3d& referencePoint, int mode = 1);
