// The layer-part managers by part of the layer scheme, and the media the drawing's trades
// switched off.
#pragma once

#include <string>
#include <vector>

class nvkBaseLayerPartManager;

// The manager of the part's records (FrameworkHelpers::ELayerPart): the trades' (part 2) or
// the media's (part 5); null for parts without records.
nvkBaseLayerPartManager* nvkGetLayerPartMgr(int part);

// The dictionary codes of the media the active trade does not use, in the medium dictionary's
// order; empty without an active trade.
std::vector<std::wstring> nvkGetActDeActivatedMedia();
