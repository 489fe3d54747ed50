/*
 * Holds no selection of its own but reads and writes the framework manager's current plant.
 */
#include "nvkAnlagenManager.h"

#include "nvkFrameworkManager.h"

nvkAnlagenManager* nvkAnlagenManager::instance()
{
    static nvkAnlagenManager manager;
    return &manager;
}

std::wstring nvkAnlagenManager::getActSelection() const
{
    return nvkFrameworkManager::instance()->currentPlant();
}

void nvkAnlagenManager::setActSelection(const std::wstring& key)
{
    nvkFrameworkManager* f = nvkFrameworkManager::instance();
    // setCurrent takes four parts together, so the other three go back unchanged.
    f->setCurrent(f->currentStorey(), key, f->currentTrade(), f->currentPlanType());
}
