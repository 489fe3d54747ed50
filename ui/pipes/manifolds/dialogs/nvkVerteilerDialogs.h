// The manifold dialogs as the editor opens them: each built and run with the module's
// resources current; their templates and grid pictures, registered with the module at load,
// which also fills the command "startVerteiler".
#pragma once

#include "WinTypes.h"

class CWnd;
class nvkVerteilerAufbau;
class nvkVerteilerEinbauteil;
class nvkVerteilerStutzen;

void nvkVerteilerDialogsAttach(HINSTANCE module);
void nvkVerteilerDialogsDetach(HINSTANCE module);

// IDOK when the beam settings were accepted.
int runVerteilerBalkenDialog(CWnd* parent, nvkVerteilerAufbau& setUp);
// IDOK when the installed part was accepted.
int runVerteilerBauteilDialog(CWnd* parent, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                              nvkVerteilerEinbauteil& part);
// IDOK when the nozzle data were accepted; index is the nozzle's place (0 for head nozzles).
int runVerteilerStutzenDialog(CWnd* parent, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle, int index,
                              bool head);

enum class VerteilerListDialog { kDelete, kInsert, kCopy, kMove };
// IDOK when the dialog changed the set-up. An insert asks for the new nozzles' data right after
// (parent: the editor) and takes them out again when that is cancelled.
int runVerteilerStutzenListDialog(CWnd* parent, nvkVerteilerAufbau& setUp, VerteilerListDialog which);
