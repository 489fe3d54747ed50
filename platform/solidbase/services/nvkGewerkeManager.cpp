#include "nvkGewerkeManager.h"

nvkGewerkeManager* nvkGewerkeManager::instance()
{
    static nvkGewerkeManager manager;
    return &manager;
}
