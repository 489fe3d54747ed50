// Picking an installation wall at the prompt, for the commands that act on one.
#pragma once

#include "AcDbObjectId.h"

class CInstwand;

// The prompt "Installationswand wählen: " (LASTPOINT set to the pick); the body of the picked
// entity's wall, null when nothing or no wall was picked.
AcDbObjectId pickInstwandBody();
// The wall the user picks, opened as its kind; null when nothing was picked, for a body without
// wall data (the planner is told "Das ist keine gültige Installationswand."), for a form-4 wall
// (never offered to the construction commands) and for a form of no kind. What the load found is
// in the wall's ruleMessages, for the command to show.
CInstwand* pickInstwand(int withJoins);
// Tells the planner that the picked body is no installation wall when its form code says so (-1);
// true when it does.
bool refuseUnreadableWall(int formCode);
