// Clones made into another drawing still name the source drawing's symbol-table records (layer,
// linetype, material, the block definition of a reference, text style). Each is pointed at the
// destination's record of the same name; a missing layer or block definition is made there as a
// copy of the source's (a missing linetype becomes "Continuous", a text style the destination's
// current one). Records the destination has stay as they are.
#pragma once

#include "AcDbObjectId.h"

class AcDbDatabase;
class AcDbIdMapping;

void arxRepointForeignRecords(AcDbIdMapping& idMap);

// The destination's block definition of the source block's name, or a copy of the source's
// made there (its entities cloned along); null when neither can be had.
AcDbObjectId arxBlockInDestination(AcDbDatabase* destination, AcDbObjectId sourceBlock);
