// Side connections of a drawn manifold: a nozzle level holding a side-connection part (kinds 3
// to 6) branches off the nozzle's riser pipe towards a neighbouring nozzle (or, on beams
// without neighbours across, as a short stub), joined to the riser through a cut-out.
#pragma once

#include "AcDbObjectId.h"

class AcDbBlockTableRecord;
class nvkVerteilerAufbau;

// Builds every nozzle's lowest side connection into the space (manifold coordinates) and lists
// the new objects' ids in ids, where the riser pipes are looked up too. A piece that cannot be
// found or made leaves that connection out. Always 1.
int buildSeitenAnschluesse(nvkVerteilerAufbau& setUp, AcDbBlockTableRecord& space, AcDbObjectIdArray& ids);
