// The whole-wall extension of a list selection: every block reference linked to a wall that a
// selected object is or belongs to joins the selection, so that picking one rail or the wall
// body lists the whole wall.
#pragma once

#include "AcDbObjectId.h"

// Appends, after the objects already selected, every block reference of the drawing whose
// "NORVAK_IwEinricht" link names (exactly) the handle of a wall met among them and that is not
// selected yet. The appended references are not looked at as walls themselves.
void extendToWholeWalls(AcDbObjectIdArray& selection);
