// Talking to the planner about the drawing: a temporary arrow on the screen that points at a
// spot while a question about it is asked, and the move of an entity together with its groups
// when the planner accepts a correction.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

// Draws the arrow (tip at the point, shaft up and to the right in the screen plane, size scale x
// VIEWSIZE / 1024 units per step) count times in the colour, waiting 500 ms after each drawing
// when count > 1; then runs the host's clean-up command. Always RTNORM.
int drawMarkerArrow(const AcGePoint3d& point, int count, int colour, int scale);

// Moves the entity by the offset, and with withGroups every entity grouped with it, each once.
void moveEntityWithGroups(AcDbObjectId entity, const AcGeVector3d& offset, bool withGroups);
