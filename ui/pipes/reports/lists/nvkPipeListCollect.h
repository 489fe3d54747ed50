// Turns a selection of drawing objects into the lines of the pipe parts list (each part's own
// data, insulation, weld seams or processing steps, connection accessories) and of the three
// item lists (the parts numbered by the list's item-number managers).
#pragma once

#include "AcDbObjectId.h"
#include "nvkPipeListGroups.h"

// Fills the manufacturer groups from the selection; true.
bool collectStuecklisteData(nvkPipeListGroups& groups, const AcDbObjectIdArray& selection);
// Fills the prefix groups of item list 0, 1 or 2; false when no selected object is numbered.
bool collectPoslisteData(nvkPipeListGroups& groups, const AcDbObjectIdArray& selection, int variant);
// Adds the connection-accessory lines of the selection.
void collectVerbindungszubehoer(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& manufacturers,
                                const AcDbObjectIdArray& selection);
// The name pattern of the item-number managers of list 0, 1 or 2.
std::wstring poslisteManagerPattern(int variant);
