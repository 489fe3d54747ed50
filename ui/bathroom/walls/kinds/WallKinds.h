// The installation walls of the drawing opened as their kind: a pre-wall element for forms 0 to
// 4, a corner unit for forms 5 and 6. The kinds are known here, above both of them, so the wall
// base below never names them.
#pragma once

#include "AcDbObjectId.h"

class CInstwand;

// A new wall object of the form's kind; null for a form of no kind.
CInstwand* createInstwandForForm(int formCode);
// The wall of the entity (its body, or a part linked to it) opened as its kind and loaded; null
// when it has no wall, the wall's form has no kind or the loading failed (quiet: no message for a
// body without wall data). What the load found for the planner is in the wall's ruleMessages, for
// a command that opens the wall for the planner to show.
CInstwand* openInstwand(AcDbObjectId entity, bool quiet, int withJoins);
// The wall the user picks, opened as its kind; null when nothing was picked, for a form-4 wall
// (never offered to the construction commands) and for a form of no kind. What the load found is
// in the wall's ruleMessages, for the command to show.
CInstwand* pickInstwand(int withJoins);
