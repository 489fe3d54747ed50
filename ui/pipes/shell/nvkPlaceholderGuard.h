// Keeps the pipe commands off placeholders: an object whose class belongs to a module that is
// not loaded (or that was kept for a damaged row) holds data no command here can read, so a
// pipe command neither changes nor erases it; it says so and leaves it to ERASE.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

// True (with the refusal on the host's error channel) when the object is a placeholder.
bool nvkRefusePlaceholder(const AcDbObjectId& id);

// Removes the placeholders from a selection, refusing them in one line; answers how many went.
int nvkDropPlaceholders(std::vector<AcDbObjectId>& ids);
