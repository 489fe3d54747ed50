// The frame construction driver: builds the construction of a pre-wall or a corner unit, runs it
// through collect, check (interactive only, again and again while the planner's answers change
// the layout), construct and, interactive, the insertion of its parts; the entry points by id; the
// weight print of a construction.
#pragma once

#include "AcDbObjectId.h"
#include "CVorwand.h"

class CInstwand;
class CIwKonstruktion;
class FramePlanner;

// The planner given, a construction runs for them (interactive): the wall's previous frame is
// erased, the layout checked with their answers and the parts inserted, and they are told what
// the passes found. Without one (a list, the wall dimensions) it is only built in memory, and
// what it found stays in its notices.

// A new construction the caller deletes (the wall stays the caller's and must outlive it, and so
// does the planner); null when the wall is neither a pre-wall nor a corner unit, or its
// construction failed.
CIwKonstruktion* createKonstruktion(CInstwand* wall, FramePlanner* planner);
// Opens the wall of the entity (a part block or the wall itself); null when that yields no wall.
// The caller deletes the construction and then the wall object it names.
CIwKonstruktion* createKonstruktionForId(AcDbObjectId& id, FramePlanner* planner);
// Builds the construction of the entity's wall and deletes it and the wall object again.
void updateKonstruktionForId(AcDbObjectId& id, FramePlanner* planner);

// Runs a construction through its phases: collect, the check with the planner (interactive only,
// again and again while the answers change the layout), construct and, interactive, the
// insertion of its parts. Returns the construction, or null after deleting it when a phase
// failed (an index outside a list, a check that never settles).
CIwKonstruktion* runKonstruktion(CIwKonstruktion* construction, FramePlanner* planner);

// Tests only: what a pre-wall gets instead of its frame construction (the fixtures' scripted
// constructions); null, and the module's unload, give pre-walls their real construction again.
using PrewallKonstruktionForTests = CIwKonstruktion* (*)(CVorwand* wall);
void setPrewallKonstruktionForTests(PrewallKonstruktionForTests make);

// Tells why a coupling was refused: the marker arrow at the corner, the message (to the
// construction's planner, or into its notices), the screen redrawn where the refusal asks for it;
// nothing for a refusal without a message.
void showCouplingRefusal(const CVorwand::CouplingRefusal& refusal, CIwKonstruktion& construction);

// Prints the construction's weight ("Wandgewicht <the wall's name>: ... kg") and deletes the
// construction (not the wall object it names); its weight, 0 without a construction.
double printWallWeight(const CInstwand& wall, CIwKonstruktion* construction);
