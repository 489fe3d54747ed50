// What the distance-table work adds to the module: the editor's dialog template under the
// module's resources at load, and the store loaded from the module's support folder when the
// module's services register.
#pragma once

#include "WinTypes.h"

class NvkAppDbx;

void nvkDistancesAttach(HINSTANCE module);

// Hands "distTable.prd" of the module's support folder (kind 7), in the current language's
// variant, to the store; a load after an unload starts from the file again.
void nvkLoadDistanceTables(const NvkAppDbx& app);
