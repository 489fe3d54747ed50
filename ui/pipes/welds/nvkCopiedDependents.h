// What a pipe part lists per port of the things that belong to it (the screws of a bolted
// flange, the welds of a joint, the objects an automatic connection made) is the original's:
// a copy lists only what was copied along with it (the copy's own screws or welds); entries
// naming things left with the original are dropped, so a copied flange is unbolted and bolting
// it or removing its bolting never touches the original's screws.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

// Drops from the lists (the port lists nvkTubeplanKeptValues says follow the copies) of every connected part among `copies` the ids that are not themselves
// among `copies` (what a copy command made). Parts that do not open are passed over.
void nvkDropUncopiedDependents(const std::vector<AcDbObjectId>& copies);

// Watches the host's copy commands (COPY, MIRROR, PASTECLIP): what they append is collected and
// put right when the command ends, inside its undo step.
void nvkCopiedDependentsAttach();
void nvkCopiedDependentsDetach();
