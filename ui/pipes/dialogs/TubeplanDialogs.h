// The dialogs of the pipe UI module as the module offers them: their templates and pictures
// registered under the module's resources, and one command per dialog that shows it and
// prints what it handed back (the dialog commands of the planner's tool set are built on
// them; these let a script or a person open a dialog on its own).
#pragma once

#include "WinTypes.h"

void registerTubeplanDialogResources(HINSTANCE module);
void unregisterTubeplanDialogResources(HINSTANCE module);

// Commands "tpStartdaten" (start-data dialog), "tpMaterialauswahl" (parts sets and system
// pressure of a pipe network), "tpArmaturAuswahl" (fitting selection) and
// "tpBauteileigenschaften" (part properties of a new pipe): group "NORVAK-3D-ROHRLEITUNG-DIALOGE".
void registerTubeplanDialogCommands();
void unregisterTubeplanDialogCommands();

// The start-data dialog run as the construction runs it, then the settings it left printed:
// answers the dialog result (IDOK, IDCANCEL).
int runStartDataDialog();
void printStartData();

// The parts-set and system-pressure dialog preset from the current settings; prints the
// chosen parts sets and pressure after OK.
int runMaterialDialog();

// The fitting selection preset with the current pressure and DN; prints the chosen fitting.
int runFittingDialog();

// The part-properties dialog for a new straight pipe, set up from the current settings as the
// construction sets it up; prints the part the construction would make after OK.
int runPartPropertiesDialog();
