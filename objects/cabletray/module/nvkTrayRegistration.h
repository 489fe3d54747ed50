// Everything Traycore registers, one list each: the static class records (in their order),
// the catalogue table kinds, the views of the cable-tray part and the classification
// functions. The entry file calls these; unloading reverses them.
#pragma once

#include "WinTypes.h"

// Makes the class and table-kind records for the module whose handle the pointer names.
void nvkMakeTrayClassRecords(HINSTANCE* moduleInstance);
void nvkDropTrayClassRecords();

// The three views of nvkDbCableTray, in order; answers 0.
int nvkRegisterTrayViews();
// Removes every view of nvkDbCableTray; answers the manager's status.
int nvkUnregisterTrayViews();

// The drawing settings of the module: declared per drawing, read into the port switches.
void nvkDeclareTraySettings();
void nvkReadTraySettings();
