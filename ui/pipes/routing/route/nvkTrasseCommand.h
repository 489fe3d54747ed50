// The route definition dialog's template joins the module's at load (it leaves with the
// module's templates). The route command "3dRohrtrasse" itself starts a construction pass and
// lives with the other construction commands (piping/nvkPipingCommands.h).
#pragma once

#include "WinTypes.h"

void nvkTrasseAttach(HINSTANCE module);
