// The host's grip editing, headless: pick a grip of an entity by number (0-based), by its
// name (when the library that made it names its grips) or by its tool tip, then drag it or
// type a value into one of its dimensions.
// The grip callbacks run in the host's order: click (hot grip; its option menu reads the
// script's next answer), dimensions while dragging, the move, and the status "edit ended" (or
// "aborted" on Escape). A click that answers "grip back to warm" or "fetch new grips" ends the
// edit as aborted: nothing was dragged.
//
// Answers to "Specify stretch point or type a value: ":
//   x,y[,z]       the cursor position; the offset handed to the move is position - base point
//   @dx,dy[,dz]   the offset itself (relative to the grip's base point)
//   value         a typed value for the first editable dimension of the grip
//   #i=value      a typed value for dimension i (0-based, in the grip's dimension order); it
//                 must be editable
#pragma once

#include <string>

#include "AcDbObjectId.h"

class AcDbGripData;

// The name a grip library gives its grips (empty when it does not know the grip).
using ArxGripNameFunc = std::wstring (*)(AcDbGripData* grip);
void arxSetGripNameFunc(ArxGripNameFunc function);

// Prompts for the drag target on the command line. RTNORM, RTCAN, or RTERROR when the
// entity or the grip does not exist.
int arxGripEdit(AcDbObjectId entityId, const std::wstring& gripSelector);
