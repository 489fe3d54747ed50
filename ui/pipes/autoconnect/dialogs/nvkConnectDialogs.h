// The connection dialogs in the module: their templates, and the commands tpSanitaerAnbinden,
// tpHeizungAnbinden and tpFlexrohrAuswahl that open one dialog each and print the values the
// connection commands read from it.
#pragma once

#include "WinTypes.h"

// Registers the templates under the module and adds the commands; the detach removes the
// commands (the templates leave with the module's).
void nvkConnectDialogsAttach(HINSTANCE module);
void nvkConnectDialogsDetach();

// Each runs its dialog modally with the module's resources and prints its values (or that it
// was cancelled); the dialog's modal result.
int runSanitaryConnectionDialog();
int runRadiatorConnectionDialog();
int runHoseSetDialog();
