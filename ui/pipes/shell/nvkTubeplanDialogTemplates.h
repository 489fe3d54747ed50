// The dialog templates of the pipe UI module's panels and options page, registered under the
// module's instance while its panel entries exist.
#pragma once

#include "WinTypes.h"

class CDialog;

constexpr UINT kKonstruktionDlgTemplate = 28024;
constexpr UINT kGefaelleDlgTemplate = 30027;
constexpr UINT kConfigPageTemplate = 3007;

void nvkTubeplanRegisterDialogTemplates();
void nvkTubeplanUnregisterDialogTemplates();

// Puts every text of the dialog's template through the module's translation (the base
// initialisation of the module's dialogs).
void nvkTubeplanTranslateDialogTexts(CDialog& dialog);
