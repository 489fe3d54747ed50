// The radiator connection command "GenPipesHz".
#pragma once

void cmdGenPipesHz();
// Whether a sideways radiator connection dZ above (negative: below) its pipe gets a height bend.
bool heightBendWanted(double dZ, bool bypassBelow);
