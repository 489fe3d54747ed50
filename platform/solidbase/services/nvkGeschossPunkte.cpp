/*
 * Looks up a storey by its exact name, case included, and gives its four levels as points on the Z
 * axis; when several share the name, the first in the list answers.
 */
#include "nvkGeschossManager.h"

bool nvkGeschossManager::getGeschossPunkte(const std::wstring& storeyKey, AcGePoint3d& rawFloor,
                                           AcGePoint3d& finishedFloor, AcGePoint3d& rawCeiling,
                                           AcGePoint3d& ceiling) const
{
    for (const nvkGeschossRecord& storey : m_storeys) {
        if (storey.name != storeyKey) continue;
        rawFloor = AcGePoint3d(0.0, 0.0, storey.levels[0]);
        finishedFloor = AcGePoint3d(0.0, 0.0, storey.levels[1]);
        rawCeiling = AcGePoint3d(0.0, 0.0, storey.levels[2]);
        ceiling = AcGePoint3d(0.0, 0.0, storey.levels[3]);
        return true;
    }
    return false;
}
