// Drawing a pre-wall: its body built from the wall's values, the previous body replaced, the
// fittings relinked to the new one and the stored data written; the neighbours a join mitred.
#include "PreWallDrawing.h"

#include <algorithm>

#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "EraseEntity.h"
#include "CVorwand.h"
#include "SystemVariables.h"
#include "WallSysVars.h"
#include "nvkLayerUtil.h"

int drawPreWall(CVorwand& wall)
{
    const std::wstring layer = wall.composeLayerName(L"A", L"VWÄNDE", true);
    nvkLayerUtil::getLayerId(layer.c_str());
    TextVarKeeper currentLayer(L"CLAYER");
    if (!layer.empty()) currentLayer.set(layer);
    wall.addOpeningsFromDoorsAndWindows();
    wall.validateOpenings();
    wall.computeOutline(true);
    // The depth may have changed since a niche was cut: the stored recess follows it.
    wall.clampRecesses();
    if (!wall.buildBody()) return 0;
    const AcDbObjectId created = makePNet(wall.netGeometry, layer.empty() ? L"INSTWAND" : layer.c_str(), 256);
    if (created.isNull()) return 0;
    if (!wall.entityId.isNull()) {
        const AcDbObjectId old = wall.entityId;
        wall.previousEntityId = old;
        wall.entityId = created;
        const std::wstring oldHandle = handleTextOf(old), newHandle = handleTextOf(created);
        // The wall's parts and fittings follow its new body.
        for (const AcDbObjectId& id : linkedPartBlocksOf(oldHandle)) {
            AcDbObjectPointer<AcDbEntity> part(id, AcDb::kForWrite);
            if (part.openStatus() != Acad::eOk) continue;
            RESBUFCLASS link;
            if (link.readFrom(part.object(), L"NORVAK_IwEinricht")) {
                resbuf* handle = link.Find(1005);
                if (handle && handle->resval.rstring && oldHandle == handle->resval.rstring) {
                    delete[] handle->resval.rstring;
                    handle->resval.rstring = new wchar_t[newHandle.size() + 1];
                    std::copy(newHandle.c_str(), newHandle.c_str() + newHandle.size() + 1, handle->resval.rstring);
                    link.attachTo(part.object());
                }
            }
        }
        eraseEntity(old);
    } else {
        wall.entityId = created;
    }
    wall.writeXData();
    setWallLayerTransparency(wall.entityId);
    return 1;
}

void redrawMitredNeighbours(CVorwand& wall)
{
    for (const CVorwand::NeighbourMitre& mitre : wall.mitredNeighbours) {
        CVorwand neighbour;
        neighbour.entityId = mitre.body;
        // Loaded with its joins, the neighbour keeps the kind they give it (a niche keeps its back).
        if (!neighbour.load(1)) continue;
        (mitre.edge == 1 ? neighbour.endExtension : neighbour.startExtension) = mitre.extension;
        drawPreWall(neighbour);
        // A changed extension can leave a neighbour's opening without its margin: what its load
        // and drawing removed goes back with the wall, for the command to show.
        wall.ruleMessages.insert(wall.ruleMessages.end(), neighbour.ruleMessages.begin(), neighbour.ruleMessages.end());
    }
    wall.mitredNeighbours.clear();
}

int joinPreWall(CVorwand& wall)
{
    const int joined = wall.updateJoins();
    redrawMitredNeighbours(wall);
    return joined;
}

