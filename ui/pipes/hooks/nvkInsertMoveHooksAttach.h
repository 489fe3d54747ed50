// Hands the insert-and-move hooks to the base libraries at module load and takes them away at
// unload: the line-part creators of straight and flexible pipes and the transition creator
// (insert-and-move manager), the hook through which the pipe object module reports ended
// insulation grips. The neighbour propagation (propagateToNeighbour) is called directly by
// whoever hands it to the neighbour editing; the construction gets the passing on of a moved
// part's displacement (nvkMoveNeighbours) in the step services its command hands it.
//
// Part classes are looked up by name when attaching; a class whose object module is not loaded
// gets no creator.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeVector3d.h"

class CGripUtil;

void nvkInsertMoveHooksAttach();
void nvkInsertMoveHooksDetach();

// The construction's neighbour follow-up: the neighbours of a part moved by the displacement follow it (a
// pipe stretches, other parts are re-joined through an adapter chain). 1 when every neighbour
// followed; 0 with a reason otherwise. The part may be held open by the caller's transaction.
int nvkMoveNeighbours(AcDbObjectId part, const AcGeVector3d& displacement, std::wstring& message);

// The insulation grip hook: after an insulation-thickness grip of a straight pipe or bend
// ended (status 1), the part's neighbours take over its insulation.
void tubeplanOnCentralPipeGripStatusChanged(CGripUtil* grip, const AcDbObjectId& partId, int status);
