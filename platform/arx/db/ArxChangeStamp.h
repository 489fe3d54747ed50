// A number that moves with every change of an object (write, erase, undo, the drawing
// closed), for caches that keep something derived from the object: while the number is the
// same, the object is. Asking counts as reading the object for the graphics cache.
#pragma once

#include <cstdint>

#include "AcDbObjectId.h"

// 0 for a null id; a symbol table's number also moves when one of its records changes.
std::uint64_t arxChangeStamp(AcDbObjectId id);
