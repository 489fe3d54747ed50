/*
 * Lists the media that the selected trade does not have active, in the media manager's order;
 * without a selected trade the list is empty.
 */
#include "nvkGewerkeManager.h"

std::vector<std::wstring> nvkGewerkeManager::getActDeActivatedMedia() const
{
    std::vector<std::wstring> deactivated;
    const nvkGewerkRecord* trade = getActSelection();
    if (!trade) return deactivated;
    for (const nvkGewerkRecord& medium : nvkMedienManager::instance()->getDict())
        if (!trade->isMediumActive(medium.dictkuerzel())) deactivated.push_back(medium.dictkuerzel());
    return deactivated;
}
