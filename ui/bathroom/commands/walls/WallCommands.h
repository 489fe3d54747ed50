// The wall commands: what the pre-wall dialog's buttons do with a wall (draw a new one or redraw
// one from the dialog's form, fetch one into the form, delete one), completing a wall after a
// change (its frame, the frames of the walls coupled to it), BP_DrawOpening and BP_CutWall. The wall kind of
// a tab is chosen here, by kind; the walls below never see the dialog.
#pragma once

#include <vector>

#include <string>

#include "AcDbObjectId.h"
#include "WallForm.h"

class CInstwand;
class CVorwand;

// Draws a new wall (a null wall) or redraws the given one from the form, as the kind of the
// form's tab; the prompts ask for what the form leaves open. On success the wall's values are
// written back into the form and its body id answered; else the id given.
AcDbObjectId drawWallFromForm(WallForm& form, AcDbObjectId wall);

// Where a fetched wall belongs: its storey, plant and plan type keys (empty: none).
struct FetchedWallPlace {
    std::wstring storeyId;
    std::wstring plantId;
    std::wstring planTypeId;
};
// The wall the user picks, its values written into the form; false when nothing or no wall of a
// kind was picked, or a pre-wall does not load ("Das ist keine Frambox-Installationswand.").
bool fetchWallIntoForm(WallForm& form, FetchedWallPlace& place);

// Deletes the wall with its linked parts; with the completion in mode 2 the frames of the walls
// coupled to it are rebuilt. 1.
int deleteWall(AcDbObjectId wallBody);

// With AUTO_KOMPLETT 2 the walls at bodies another command erased (ERASE) get their frames built
// again, as the dialog's delete rebuilds the coupled walls; other modes leave the frames.
void rebuildFramesAroundErasedWalls(const std::vector<AcGePoint3d>& erasedCorners);

// Follows the erases of every command: squared mitres, then the frames around.
void followWallBodyErases();

// After a pre-wall changed: mode 1 builds its frame and prints its weight (a pre-assembled wall
// heavier than "IW_MAX_WANDGEWICHT" is warned about), mode 2 also rebuilds the frames of the
// walls coupled to it; any other mode does nothing. The wall is loaded again.
void completeWall(CVorwand& wall, int mode);

// What the wall has to tell the planner (its ruleMessages: the rules', the opening check's, a
// load's), each as a warning in order; the list is emptied, so a message is shown once. The
// commands call it after every load, check and drawing of a wall they show the planner.
void showRuleMessages(CInstwand& wall);

// Draws the pre-wall's body (drawPreWall) and shows what the opening check removed; false when
// the body could not be built.
bool drawWall(CVorwand& wall);

// The pre-wall's joins, the neighbours they mitred redrawn; a refused join is shown. False then.
bool joinWall(CVorwand& wall);

// The pre-wall's rules, their messages shown as warnings; a wall beyond the pre-assembly size
// passes when the planner answers the question with Yes. False when the rules refuse the wall.
bool validateWall(CVorwand& wall);

// BP_DrawOpening.
void cmdDrawOpening();
// BP_CutWall (CutWallCommand.cpp).
void cmdCutWall();
