// The values of a wall taken from the dialog's plain form, and written back into it: the
// pre-wall element from the pre-wall and roof tabs, the corner unit from the corner tabs.
#pragma once

#include "WallForm.h"

class CEcke;
class CVorwand;

// Form by tab and inclination (roof tabs 1 and 2, else 0 below 50 degrees and 3 from there),
// the points to show again, heights, length, ridge positions, depth, inclination and, form 0,
// the pre-assembly.
void preWallFromForm(CVorwand& wall, const WallForm& form);
// The tab of the wall's form, the show switches off, heights, length, ridge positions, depth,
// inclination, the wall and, form 0, the pre-assembly.
void formFromPreWall(const CVorwand& wall, WallForm& form);
// Form by tab (5 or 6), height, apex angle, the three sides and the pre-assembly.
void cornerFromForm(CEcke& unit, const WallForm& form);
// Height, sides a and b, the wall; form 5: its tab, side c and the angle worked out, the
// pre-assembly; form 6: its tab, the angle worked out with side c given, or the reverse when
// side c stands against a wall.
void formFromCorner(const CEcke& unit, WallForm& form);
