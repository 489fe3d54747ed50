/*
 * Offers the framework manager's plan types by key and keeps no list or selection of its own.
 */
#include "nvkPlanartenManager.h"

#include "nvkFrameworkManager.h"

nvkPlanartenManager* nvkPlanartenManager::instance()
{
    static nvkPlanartenManager manager;
    return &manager;
}

const nvkPlanartRecord* nvkPlanartenManager::getAtDictkuerzel(const std::wstring& key) const
{
    // A formatted key has at least two characters, so an empty one can match no record.
    if (key.empty()) return nullptr;
    for (const auto& record : nvkFrameworkManager::instance()->planarten())
        if (record.layerKuerzel() == key) return &record;
    return nullptr;
}

std::wstring nvkPlanartenManager::getActSelection() const
{
    return nvkFrameworkManager::instance()->currentPlanType();
}

void nvkPlanartenManager::setActSelection(const std::wstring& key)
{
    nvkFrameworkManager* f = nvkFrameworkManager::instance();
    // The other three parts are passed back as they are, so only the plan type changes; the key is
    // not checked against the records.
    f->setCurrent(f->currentStorey(), f->currentPlant(), f->currentTrade(), key);
}
