// Inserting into the pipe network: a tee chosen in the part-properties dialog set into a picked
// straight pipe, and a valve or device chosen in the fitting selection placed by the
// insert-and-move manager with its add-on parts and its technical insertion names.
//
// The valve is made from its product's catalogue drawing and placed by the insert-and-move
// manager; its add-on parts come from the catalogue library and every part records the
// technical insertion names of its own catalogue item.
#pragma once

#include "AcDbObjectId.h"

// Tee into the pipe: the dialog, then the insertion; the tee's id, null when nothing was inserted.
AcDbObjectId nvkInsertTee(AcDbObjectId pipeId);
// The chosen product found and inserted; the ids of the inserted parts (empty on cancel).
AcDbObjectIdArray nvkInsertArmatur();
// Every part of the ids records the technical insertion names its own catalogue item has
// ("TEC_INSNAME_HZ", "_TW", "_AW", "_GAS", "_KN" for air); a part that cannot be opened, or
// whose item is not found, gets none.
void nvkWriteInsertionNames(const AcDbObjectIdArray& ids);

void cmdStartPipeTstueckInsert();
void cmdStartArmaturAuswahl();
