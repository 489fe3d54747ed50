// The whole-wall extension of the material lists: a selection widened by every block
// reference that belongs to an installation wall met in it.
#pragma once

#include "AcDbObjectId.h"

// Each object of the selection (in order) that is an installation wall or belongs to one
// brings in every block reference of the drawing whose NORVAK_IwEinricht data names that wall
// (its handle, compared exactly), appended once each in drawing order. Objects appended here
// are not looked at again; objects of no wall are passed over.
void extendToWholeWalls(AcDbObjectIdArray& ids);
