// Layer-name helpers of the layer scheme (nvkFrameworkManager): the parts of a layer name
// read back as the dictionary codes of their records.
#pragma once

#include <string>

namespace FrameworkHelpers {

// Parts of a scheme layer name, in name order.
enum ELayerPart : int {
    kStorey = 0,
    kPlant = 1,
    kTrade = 2,
    kPlanType = 3,
    kComponent = 4,
    kMedium = 5,
};

// The dictionary code of the record a part of the layer name stands for: the trade's (part 2)
// or the medium's (part 5), found by the part's layer code among the trade or medium records.
// Empty when the name is not one of the scheme's, the part is empty, no record has that layer
// code, or the part has no records (storey, plant, plan type, component).
std::wstring DecomposeLayerPartDKey(const std::wstring& layerName, int part);

}  // namespace FrameworkHelpers
