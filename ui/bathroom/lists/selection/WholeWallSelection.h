// The selection of the material lists: the user's pick of block references and walls, and the
// whole-wall extension that widens a selection by every block reference of its walls.
#pragma once

#include "AcDbObjectId.h"

// Each object of the selection (in order) that is an installation wall or belongs to one
// brings in every block reference of the drawing whose NORVAK_IwEinricht data names that wall
// (its handle, compared exactly), appended once each in drawing order. Objects appended here
// are not looked at again; objects of no wall are passed over.
void extendToWholeWalls(AcDbObjectIdArray& ids);

// The user selects block references and installation walls (the list commands' filter); false
// when the selection is cancelled or empty, ids filled in selection order otherwise.
bool selectListObjects(AcDbObjectIdArray& ids);
