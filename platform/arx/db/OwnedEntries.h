// The entries an object lists as its own (a table's records, a dictionary's entries, a
// block's entities, a reference's attributes, an object's extension dictionary) whose object
// is gone: rows deleted from a drawing file, or lost with a damaged page, leave them.
#pragma once

#include <vector>

#include "AcDbHandle.h"

class AcDbObject;

// The handles the object lists as its own that have no object behind them, in filing order
// (a placeholder's are read from the bytes it keeps).
std::vector<AcDbHandle> arxMissingOwnedIds(const AcDbObject& object);

// Drops those entries from the object (not from a placeholder, whose bytes stay as read), which must be open for write: it is filed out with each
// of them as an empty place and read back, as saving and reopening would read it (every reader
// of an owner leaves empty places out). Answers how many were dropped; 0, the object left as
// it was, when its own reader refuses the result.
int arxDropMissingOwnedIds(AcDbObject& object);
