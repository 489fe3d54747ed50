// A pre-wall erased by any command (ERASE, a cut clip) leaves the neighbours it mitred with a
// slanted end against nothing; when the command ends, each such neighbour is drawn again square
// at that end, in the same undo step, so its body and the frame built from its joins agree.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

// Starts following erases in every drawing a command runs in; stops again (module unload).
void followErasedMitres();
void stopFollowingErasedMitres();

// Squares at once the pre-walls that a body with these corners mitred: for an erase outside any
// command (the dialog's), which no command end settles.
void squareNeighboursOfErasedBody(const std::vector<AcGePoint3d>& corners);

// A copied pre-wall whose mitre met a wall that was not copied along ends square there: drawn
// again with its joins (a copy that meets a neighbour at its new place is mitred with it).
void squareCopiedWallsFreedEnds(AcDbObjectId body);
