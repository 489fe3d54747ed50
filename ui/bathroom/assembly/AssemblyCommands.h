// The assembly-plan commands: BP_IWLayout makes or refreshes the assembly-plan layout of every
// selected wall; BP_UpdatePosnr renumbers the profiles and redraws the profile labels in the
// existing layouts of the selected walls.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

// The walls of the selection (pick-first set or the user's), each once, in selection order;
// empty when nothing fitting was selected.
std::vector<AcDbObjectId> selectWallsForLayouts();

// The profile labels of the walls' existing assembly plans drawn again with the profiles'
// current numbers (renumbering erases them).
void redrawPlanProfileLabels(const std::vector<AcDbObjectId>& walls);
// Renumbers the profiles and draws the profile labels of every existing assembly plan again, so
// the plans show the numbers a list prints.
void renumberProfilesKeepingPlans();

// Renumbers the profiles; the label blocks that only the erased labels showed go with them
// (BP_PositionComponent).
int renumberProfilesLeavingNoLabelBlocks();

void cmdIWLayout();
void cmdUpdatePosnr();
