#include "FrameworkHelpers.h"

#include "nvkFrameworkManager.h"
#include "nvkGewerkeManager.h"

namespace FrameworkHelpers {

std::wstring DecomposeLayerPartDKey(const std::wstring& layerName, int part)
{
    if (part != kTrade && part != kMedium) return std::wstring();
    std::wstring storey, plant, trade, planType, component, medium;
    if (!nvkFrameworkManager::instance()->deComposeLayername(layerName, storey, plant, trade, planType, component,
                                                             medium))
        return std::wstring();
    const std::wstring& layerCode = part == kTrade ? trade : medium;
    if (layerCode.empty()) return std::wstring();
    const nvkBaseLayerPartManager* records = part == kTrade
                                                 ? static_cast<const nvkBaseLayerPartManager*>(nvkGewerkeManager::instance())
                                                 : nvkMedienManager::instance();
    const nvkGewerkRecord* record = records->getAtLayerkuerzel(layerCode);
    return record ? record->dictkuerzel() : std::wstring();
}

}  // namespace FrameworkHelpers
