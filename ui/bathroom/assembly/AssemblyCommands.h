// The assembly-plan commands: BP_IWLayout makes or refreshes the assembly-plan layout of every
// selected wall; BP_UpdatePosnr renumbers the profiles and redraws the profile labels in the
// existing layouts of the selected walls.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

// The walls of the selection (pick-first set or the user's), each once, in selection order;
// empty when nothing fitting was selected.
std::vector<AcDbObjectId> selectWallsForLayouts();

void cmdIWLayout();
void cmdUpdatePosnr();
