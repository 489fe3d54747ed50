// The toolkit's pictures as resources of the pipe UI module: the header arrows (26128 closed,
// 26129 open; 7 x 4) and the pin and center faces (26136, 26138; 15 x 15).
#pragma once

#include "WinTypes.h"

void registerTubeplanToolkitResources(HINSTANCE module);
