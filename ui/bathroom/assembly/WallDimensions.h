// Wall dimensions in the assembly layouts: chains of linear dimensions through the positions of
// a wall's frame profiles (built afresh in memory for every dimensioning), a height mark one
// metre above the finished floor, and the refresh of a layout's dimensions and labels.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

class CInstwand;

// Replaces the layout's wall dimensions and height marks and draws its profile labels; false
// when the wall is missing, the layout does not open or is the model layout.
bool refreshLayoutAnnotations(AcDbObjectId layoutId, CInstwand* wall);
// A null viewport dimensions in the current view (model space).
void dimensionWall(AcDbObjectId viewport, AcDbObjectId wallEntity);
// The same, appending the ids of what it drew (dimensions and the height mark) to made.
void dimensionWall(AcDbObjectId viewport, AcDbObjectId wallEntity, std::vector<AcDbObjectId>& made);
// BP_DimWall.
void cmdDimWall();
