// What the module's own dialogs share of their templates: the module's templates leave together
// at unload, and a dialog's template texts are translated as it starts.
#pragma once

#include "WinTypes.h"

class CDialog;

// Unregisters every template registered under the module's instance.
void nvkTubeplanUnregisterDialogTemplates();

// Puts every text of the dialog's template through the module's translation (the base
// initialisation of the module's dialogs).
void nvkTubeplanTranslateDialogTexts(CDialog& dialog);
