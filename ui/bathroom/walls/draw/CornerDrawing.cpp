// Drawing a corner unit: its body reshaped or made, its stored data written.
#include "CornerDrawing.h"

#include <string>

#include "CEcke.h"
#include "modifyPNet.h"

int drawCornerUnit(CEcke& unit)
{
    const std::wstring layer = unit.composeLayerName(L"A", L"VWÄNDE", true);
    if (!unit.entityId.isNull()) {
        if (!modifyPNet(unit.entityId, unit.netGeometry)) return 0;
    } else {
        unit.entityId = makePNet(unit.netGeometry, layer.c_str(), 256);
        if (unit.entityId.isNull()) return 0;
    }
    if (!unit.writeXData()) return 0;
    setWallLayerTransparency(unit.entityId);
    return 1;
}
