// The settings of the base library that UI modules read: the label switches and the layer mask
// (labels) and the project, client and planner data (print heads and list exports). A UI module
// declares them with its own drawing and configuration settings.
#pragma once

#include <string>
#include <vector>

class NORVAKVARS;

// LABEL_* and the project data PR_*, BH_*, PL_* (texts), kept with the drawing.
void solidbaseDeclareDrawingSettings(NORVAKVARS* vars);
// SLDB_LAYERMASKE, per user.
void solidbaseDeclareConfigSettings(NORVAKVARS* vars);
// The project data keys in print order: PR_NR, PR_1 ... PL_FAX.
const std::vector<std::wstring>& solidbaseProjectKeys();
