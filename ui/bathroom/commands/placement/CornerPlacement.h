// The placement of a corner unit at the prompts.
#pragma once

class CEcke;

// Resolves the unit's open values (the corner or base picked, the direction and sides the form
// leaves to be shown, the walls around) and makes its triangle; 1 on success, 0 when a prompt was
// cancelled or the values make no triangle (the planner is told when the angles are too small).
int placeCornerUnit(CEcke& unit);
