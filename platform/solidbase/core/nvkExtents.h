// The start of a part's extents. Callers that have no box yet often pass one with both corners
// at the origin; taken as it is, every part's box would reach back to the origin, so such a box
// is made the empty box first. Any other box is kept and grown.
#pragma once

#include "AcDbExtents.h"

void nvkBeginExtents(AcDbExtents& extents);
