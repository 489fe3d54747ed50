// The manifold dialogs as the main dialog opens them: each built and run with the module's
// resources current; and their templates, registered with the module at load.
#pragma once

#include "WinTypes.h"

class CWnd;
class nvkVerteilerAufbau;
class nvkVerteilerEinbauteil;
class nvkVerteilerStutzen;

void nvkVerteilerDialogsAttach(HINSTANCE module);

// IDOK when the beam settings were accepted.
int runVerteilerBalkenDialog(CWnd* parent, nvkVerteilerAufbau& setUp);
// IDOK when the installed part was accepted.
int runVerteilerBauteilDialog(CWnd* parent, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                              nvkVerteilerEinbauteil& part);
