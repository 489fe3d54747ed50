#include "AssemblyCommands.h"

#include <algorithm>
#include <memory>

#include "AcDbLayout.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "CInstwand.h"
#include "WallKinds.h"
#include "FrameworkHelpers.h"
#include "MontageLayouts.h"
#include "ProfileLabels.h"
#include "ProfileNumbering.h"
#include "RESBUFCLASS.h"
#include "WallDimensions.h"
#include "acedSSGet.h"

std::vector<AcDbObjectId> selectWallsForLayouts()
{
    RESBUFCLASS filter;
    filter.AddString(-4, L"<AND");
    filter.AddString(-4, L"<OR");
    filter.AddString(0, L"POLYLINE");
    filter.AddString(0, L"INSERT");
    filter.AddString(-4, L"OR>");
    filter.AddString(-4, L"<OR");
    filter.AddString(8, FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE").c_str());
    filter.AddString(8, FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEFEST").c_str());
    filter.AddString(-4, L"OR>");
    filter.AddString(-4, L"AND>");
    AcDbObjectIdArray picked;
    if (acedSSGet(L"_I", nullptr, nullptr, filter.chain(), picked) != RTNORM || picked.isEmpty())
        acedSSGet(nullptr, nullptr, nullptr, filter.chain(), picked);
    std::vector<AcDbObjectId> walls;
    for (const AcDbObjectId& id : picked) {
        const AcDbObjectId wall = getInstwandIdOfEntity(id);
        if (!wall.isNull() && std::find(walls.begin(), walls.end(), wall) == walls.end()) walls.push_back(wall);
    }
    return walls;
}

void cmdIWLayout()
{
    if (!FrameworkHelpers::CheckLayerMask(L"P")) return;
    const std::vector<AcDbObjectId> walls = selectWallsForLayouts();
    if (walls.empty()) return;
    renumberProfiles();
    for (const AcDbObjectId& id : walls) {
        std::unique_ptr<CInstwand> wall(openInstwand(id, true, 1));
        if (!wall) continue;
        const AcDbObjectId layout = wall->createMontagePlan();
        if (layout.isNull()) continue;
        wall->updateTitleBlock();
        refreshLayoutAnnotations(layout, wall.get());
    }
}

void cmdUpdatePosnr()
{
    const std::vector<AcDbObjectId> walls = selectWallsForLayouts();
    if (walls.empty()) return;
    renumberProfiles();
    for (const AcDbObjectId& id : walls) {
        std::unique_ptr<CInstwand> wall(openInstwand(id, true, 1));
        if (!wall) continue;
        const AcDbObjectId layoutId = getMontageLayout(wall->getDisplayName(), false);
        AcDbLayout* layout = nullptr;
        if (layoutId.isNull() || acdbOpenObject(layout, layoutId, AcDb::kForRead) != Acad::eOk) continue;
        const AcDbObjectIdArray viewports = layout->getViewportArray();
        layout->close();
        for (const AcDbObjectId& viewport : viewports) {
            AcGeVector3d direction;
            bool itemNumbers = false, dimensions = false;
            readViewportIwProps(viewport, direction, itemNumbers, dimensions);
            if (itemNumbers && isHmVersion5Cached()) labelProfilesInViewport(viewport, wall.get());
        }
    }
}
