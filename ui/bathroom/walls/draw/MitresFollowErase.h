// A pre-wall erased by any command (ERASE, a cut clip) leaves the neighbours it mitred with a
// slanted end against nothing; when the command ends, each such neighbour is drawn again square
// at that end, in the same undo step, so its body and the frame built from its joins agree.
// The walls around the ones removed for good (not drawn again) then get what the caller at the
// top hands in (their frames built again): the frames live above the walls.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

// What is done, under the document lock, with the corners of the wall bodies a command erased,
// once their neighbours are squared.
using AfterWallsErased = void (*)(const std::vector<AcGePoint3d>& erasedCorners);

// Starts following erases in every drawing a command runs in; stops again (module unload).
void followErasedMitres(AfterWallsErased afterErased);
void stopFollowingErasedMitres();

// Squares at once the pre-walls that a body with these corners mitred: for an erase outside any
// command (the dialog's), which no command end settles.
void squareNeighboursOfErasedBody(const std::vector<AcGePoint3d>& corners);

// A copied pre-wall whose mitre met a wall that was not copied along ends square there: drawn
// again with its joins (a copy that meets a neighbour at its new place is mitred with it).
void squareCopiedWallsFreedEnds(AcDbObjectId body);
