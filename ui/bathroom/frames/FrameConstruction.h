// The frame construction driver: builds the construction of a pre-wall or a corner unit, runs it
// through collect, check (interactive only, again and again while the planner's answers change
// the layout), construct and, interactive, the insertion of its parts; the entry points by id and
// the command BP_Construct; the module's construction seams filled at load.
#pragma once

#include "AcDbObjectId.h"

class CInstwand;
class CIwKonstruktion;
class CVorwand;

// A new construction the caller deletes (the wall stays the caller's and must outlive it); null
// when the wall is neither a pre-wall nor a corner unit, or its construction is not available.
CIwKonstruktion* createKonstruktion(CInstwand* wall, bool interactive);
// Opens the wall of the entity (a part block or the wall itself); null when that yields no wall.
// The caller deletes the construction and then the wall object it names.
CIwKonstruktion* createKonstruktionForId(AcDbObjectId& id, bool interactive);
// Builds the construction of the entity's wall and deletes it and the wall object again.
void updateKonstruktionForId(AcDbObjectId& id, bool interactive);
// BP_Construct.
void cmdConstruct();

// The pre-wall construction, built by a later package: a null entry, or one answering null,
// leaves pre-walls without a frame ("not available yet").
struct PrewallConstructionSeam {
    CIwKonstruktion* (*create)(CVorwand* wall) = nullptr;
};
PrewallConstructionSeam& prewallConstructionSeam();

// The construction joins the module: the wall work's construction seams and the command
// entries; detaching empties them.
void frameConstructionAttach();
void frameConstructionDetach();
