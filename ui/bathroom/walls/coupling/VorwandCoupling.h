// Couplings between pre-walls: which walls touch a pre-wall at its ends and along its faces,
// linked both ways, and the rules coupled walls must keep.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

class CInstwand;
class CVorwand;

// Finds the walls touching the wall and links them both ways. Mode 0 links only and never
// shows a message; mode 3 also checks the coupling rules. Without another wall the wall's own
// list of nearby walls (couplingWalls: the walls whose plan extents come near it, opened for it)
// is made again first, and every earlier neighbour pointer dies with the old list; with one, only
// that wall of the present list is examined. False when a rule failed or a coupling is forbidden;
// the wall's couplingRefusal then says why, for the caller to show.
bool detectVorwandCouplings(CVorwand* wall, CVorwand* other, int mode);

// Detects the wall's couplings and answers the coupled bodies, in the order their constructions
// are rebuilt after the wall changed or was deleted: the start and end neighbours unless their
// link flag is set, the four face-end neighbours, then the middle ones of both faces. The links
// are cleared again, as their objects die with the next detection.
std::vector<AcDbObjectId> coupledWallIdsOf(CVorwand& wall);
