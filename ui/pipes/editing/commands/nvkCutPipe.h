// The cut-pipe command: its menu for a straight pipe, the plain cut at a measured point and
// the insertion of a joint from the pipe's parts set.
#pragma once

#include <map>
#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

struct nvkCutMenu {
    std::wstring text;                          // "|CMD|<...>..."
    bool split = false;                         // "SCHUSS" offered (a delivery length is set)
    bool cut = false;                           // "CUT" offered (the two ends fit each other)
    std::map<std::wstring, AcDbObjectId> joints;  // offered joint keyword -> its table
};

// The menu of the pipe (empty entries when it does not open).
nvkCutMenu nvkMakeCutMenu(AcDbObjectId pipeId);
// Asks "Trennpunkt zeigen: " for the distance from the pipe's end nearer to the pick point and
// cuts the pipe there: the pipe keeps its start, a new pipe of the same row runs on from the
// cut and takes over the end's neighbour. A point off the pipe, or one leaving a piece below the
// pipe's minimum length, cuts nothing and says "Trennpunkt liegt nicht auf der Rohrleitung".
// The user coordinate system is put back. True when cut (pieceId: the new pipe).
bool nvkCutPipeAt(AcDbObjectId pipeId, const AcGePoint3d& pickPoint, AcDbObjectId* pieceId);
// A joint part of the table's row for the pipe's DN, placed at the pipe's midpoint and handed to
// the insert-and-move manager; the inserted part's id, null when nothing was inserted.
AcDbObjectId nvkInsertJoint(AcDbObjectId pipeId, AcDbObjectId tableId);

void cmdStartCutPipe();
