#include "nvkGewerkeManager.h"

#include "NvkAppDbx.h"

nvkGewerkeManager* nvkGewerkeManager::instance()
{
    // The installation's trades; one without a media list has every medium active.
    static nvkGewerkeManager* manager = [] {
        static nvkGewerkeManager made;
        std::set<std::wstring> media;
        for (const nvkGewerkRecord& medium : nvkMedienManager::instance()->getDict()) media.insert(medium.dictkuerzel());
        made.loadRecords(NvkAppDbx::dataRoot() + L"installation/Gewerke.prd", media);
        return &made;
    }();
    return manager;
}
