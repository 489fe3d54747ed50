/*
 * Empties the route data and hands out its one shared instance.
 */
#include "nvkTrasseRouteData.h"

void nvkTrasseRouteData::clear()
{
    lines.clear();
    pipeRecords.removeAll();
    bendRecords.removeAll();
    numbers.clear();
    texts.clear();
}

nvkTrasseRouteData& nvkTrasseWorkingData()
{
    // Constructed on the first call.
    static nvkTrasseRouteData data;
    return data;
}
