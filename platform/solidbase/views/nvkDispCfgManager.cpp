/*
 * Supplies the single shared configuration manager, built on first use.
 */
#include "nvkDispCfgManager.h"

nvkDispCfgManager& nvkDispCfgManager::instance()
{
    static nvkDispCfgManager manager;
    return manager;
}
