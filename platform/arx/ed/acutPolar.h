// The host's polar point function: the point at a distance from a base point along an angle
// measured in the XY plane of the current UCS (from its X axis, counter-clockwise); the
// coordinates are UCS coordinates, Z is taken over from the base point.
#pragma once

#include "resbuf.h"

void acutPolar(const ads_point base, double angle, double distance, ads_point result);
