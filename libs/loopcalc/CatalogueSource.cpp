#include "CatalogueSource.h"

#include "nvkCatalogManager.h"

namespace loopcalc {

// The installation's floor-heating catalogues with the folders of their material databases.
std::vector<FlhCatalogue> flhCatalogues()
{
    std::vector<nvkCatalogInfo*> infos;
    nvkCatalogManager::getInstance()->getCatalogList(infos, nullptr, L"FLH");
    std::vector<FlhCatalogue> catalogues;
    for (nvkCatalogInfo* info : infos)
        catalogues.push_back({info, info->getStrID(), info->getDatabasePath()});
    return catalogues;
}

}  // namespace loopcalc
