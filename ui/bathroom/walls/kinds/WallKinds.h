// The installation walls of the drawing opened as their kind: a pre-wall element for forms 0 to
// 4, a corner unit for forms 5 and 6. The kinds are known here, above both of them, so the wall
// base below never names them.
#pragma once

#include "AcDbObjectId.h"

class CInstwand;

// A new wall object of the form's kind; null for a form of no kind.
CInstwand* createInstwandForForm(int formCode);
// The wall of the entity (its body, or a part linked to it) opened as its kind and loaded; null
// when it has no wall, the wall's form has no kind or the loading failed. What the load found for
// the planner is in the wall's ruleMessages, for a command that opens the wall for the planner to
// show.
CInstwand* openInstwand(AcDbObjectId entity, int withJoins);
