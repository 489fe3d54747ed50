// Couplings between pre-walls: which walls touch a pre-wall at its ends and along its faces,
// linked both ways; the rules coupled walls must keep, the automatic completion after a change
// and cutting a pre-wall in two (BP_CutWall).
#pragma once

#include <vector>

class CInstwand;
class CVorwand;

// Finds the walls touching the wall and links them both ways. Mode 0 links only and never
// shows a message; mode 3 also checks the coupling rules. Without another wall the module-wide
// wall list is rebuilt first from the walls whose plan extents come near the wall (every earlier
// neighbour pointer dies with it); with one, only that wall of the present list is examined. False when a rule failed or a coupling is forbidden
// (the message has been shown).
bool detectVorwandCouplings(CVorwand* wall, CVorwand* other, int mode);

// The walls near the wall of the last rebuild, as it opened them (owned by the list).
const std::vector<CInstwand*>& vorwandCouplingWalls();
void clearVorwandCouplingWalls();

// BP_CutWall.
void cmdCutWall();

// The couplings join the module: the pre-wall's hook table is filled; detaching empties it and
// the wall list.
void wallCouplingsAttach();
void wallCouplingsDetach();
