// What the distance-table work adds to the module while it is loaded: the editor's dialog
// template under the module's resources and the shell's two distance entries (loading the
// store, the side-panel button). Detaching removes them again.
#pragma once

#include "WinTypes.h"

void nvkDistancesAttach(HINSTANCE module);
void nvkDistancesDetach(HINSTANCE module);
