// Puts the insert-and-move hooks where the module's callers reach them: the entries of the
// line-part and transition creators and of the neighbour propagation behind the module's
// registrations with the UI base library (the module registers its forwarding functions; the
// grips, the part properties and the insulation grips hand the propagation to the neighbour
// editing), and the construction's passing on of a moved part's displacement. Attached at
// module load; detaching puts back what was there before.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeVector3d.h"

void nvkInsertMoveHooksAttach();
void nvkInsertMoveHooksDetach();

// The construction's entry: the neighbours of a part moved by the displacement follow it (a
// pipe stretches, other parts are re-joined through an adapter chain). 1 when every neighbour
// followed; 0 with a reason otherwise. The part may be held open by the caller's transaction.
int nvkMoveNeighbours(AcDbObjectId part, const AcGeVector3d& displacement, std::wstring& message);
