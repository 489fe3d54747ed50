// The radiator connection command "GenPipesHz", filled into the module's command table from load
// to unload.
#pragma once

void cmdGenPipesHz();
void nvkHeatingCommandsAttach();
void nvkHeatingCommandsDetach();
// Whether a sideways radiator connection dZ above (negative: below) its pipe gets a height bend.
bool heightBendWanted(double dZ, bool bypassBelow);
