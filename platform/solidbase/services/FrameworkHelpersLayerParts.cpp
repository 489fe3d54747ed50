/*
 * Picks the record manager behind a layer part: trade and medium have one, other parts give null.
 */
#include "FrameworkHelpers.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkGewerkeManager.h"

nvkBaseLayerPartManager* FrameworkHelpers::GetLayerPartMgr(int part)
{
    if (part == kTrade) return nvkGewerkeManager::instance();
    if (part == kMedium) return nvkMedienManager::instance();
    return nullptr;
}
