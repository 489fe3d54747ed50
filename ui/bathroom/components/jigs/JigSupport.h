// What both jigs of the component work share: a point the user typed or picked in the current
// UCS in world coordinates, and the floor build-up of the current storey.
#pragma once

#include "AcGePoint3d.h"
#include "resbuf.h"

AcGePoint3d ucsToWorld(const ads_point point);
// Between the raw and the finished floor of the current storey (mm); 0 without a storey.
double floorBuildUp();
