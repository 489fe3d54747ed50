// The host's grip editing, headless: pick a grip of an entity by number (0-based) or by its
// tool tip, then drag it to a point or type a value for its first editable dimension.
// The grip callbacks run in the host's order: click (hot grip), dimensions while dragging,
// the move, and the status "edit ended" (or "aborted" on Escape).
#pragma once

#include <string>

#include "AcDbObjectId.h"

// Prompts for the drag target on the command line. RTNORM, RTCAN, or RTERROR when the
// entity or the grip does not exist.
int arxGripEdit(AcDbObjectId entityId, const std::wstring& gripSelector);
