// The route command "3dRohrtrasse": one route construction pass. It marks the pass as a route
// pass ("TRASSE_GEN" 1, drawing) and hands it to the construction's route entry, which asks for
// the start point, opens the route definition dialog and resets the route settings afterwards.
//
// nvkTrasseAttach registers the dialog's template (the templates leave with the module's).
#pragma once

#include "WinTypes.h"

void cmd3dRohrtrasse();
void nvkTrasseAttach(HINSTANCE module);
