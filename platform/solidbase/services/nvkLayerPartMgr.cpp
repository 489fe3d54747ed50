/*
 * Maps a layer part to its record manager and compares the active trade with the medium dictionary
 * to list the media it leaves out.
 */
#include "nvkLayerPartMgr.h"

#include "FrameworkHelpers.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkGewerkeManager.h"

nvkBaseLayerPartManager* nvkGetLayerPartMgr(int part)
{
    if (part == FrameworkHelpers::kTrade) return nvkGewerkeManager::instance();
    if (part == FrameworkHelpers::kMedium) return nvkMedienManager::instance();
    return nullptr;
}

std::vector<std::wstring> nvkGetActDeActivatedMedia()
{
    std::vector<std::wstring> deactivated;
    const nvkGewerkRecord* trade = nvkGewerkeManager::instance()->getActSelection();
    if (!trade) return deactivated;
    // Walking the dictionary rather than the trade fixes the order and leaves out codes the
    // dictionary lacks.
    for (const nvkGewerkRecord& medium : nvkMedienManager::instance()->getDict())
        if (!trade->isMediumActive(medium.dictkuerzel())) deactivated.push_back(medium.dictkuerzel());
    return deactivated;
}
