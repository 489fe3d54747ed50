#include "AssemblyCommands.h"

#include <algorithm>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayout.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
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
#include "nvkDbLabel.h"

namespace {

// Calls the visitor with every live entity of every block of the drawing (the spaces and the
// block definitions, so that nested references count too).
template <class Visit>
void forEachEntity(AcDbDatabase* db, Visit visit)
{
    if (!db) return;
    std::vector<AcDbObjectId> blocks;
    {
        AcDbObjectPointer<AcDbBlockTable> table(db->blockTableId(), AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) return;
        blocks = table->recordIds();
    }
    for (const AcDbObjectId& blockId : blocks) {
        std::vector<AcDbObjectId> entities;
        {
            AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
            if (block.openStatus() != Acad::eOk) continue;
            entities = block->entityIds();
        }
        for (const AcDbObjectId& id : entities) {
            if (id.isErased()) continue;
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (entity.openStatus() != Acad::eOk) continue;
            visit(entity.object());
        }
    }
}

// The anonymous blocks that the layouts' profile labels and height marks show. A run makes these
// labels anew, each with a block definition loaded for it.
std::vector<AcDbObjectId> layoutLabelBlocks(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> blocks;
    forEachEntity(db, [&](AcDbEntity* entity) {
        const nvkDbLabel* label = nvkDbLabel::cast(entity);
        if (!label) return;
        const std::wstring kind = label->labelClass();
        if (kind != kProfileLabelKind && kind != kHeightMarkKind) return;
        const AcDbObjectId block = label->blockId();
        if (block.isNull() || std::find(blocks.begin(), blocks.end(), block) != blocks.end()) return;
        AcDbObjectPointer<AcDbBlockTableRecord> record(block, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk) return;
        if (record->isAnonymous() && !record->isLayout()) blocks.push_back(block);
    });
    return blocks;
}

// Erases those of the blocks that no live label or block reference shows any more.
void eraseBlocksNoLongerShown(AcDbDatabase* db, std::vector<AcDbObjectId> blocks)
{
    if (blocks.empty()) return;
    forEachEntity(db, [&](AcDbEntity* entity) {
        AcDbObjectId shown;
        if (const nvkDbLabel* label = nvkDbLabel::cast(entity))
            shown = label->blockId();
        else if (const AcDbBlockReference* reference = AcDbBlockReference::cast(entity))
            shown = reference->blockTableRecord();
        if (!shown.isNull()) blocks.erase(std::remove(blocks.begin(), blocks.end(), shown), blocks.end());
    });
    for (const AcDbObjectId& id : blocks) {
        AcDbObjectPointer<AcDbBlockTableRecord> block(id, AcDb::kForWrite);
        if (block.openStatus() == Acad::eOk) block->erase();
    }
}

// Renumbers the profiles, has `redraw` draw the plans' labels anew and erases the blocks that only
// the erased labels showed: every label is made with a block definition of its own, and without
// this each renumbering would leave the blocks of the labels it erased behind in the drawing.
template <class Redraw>
int renumberLeavingNoLabelBlocks(Redraw redraw)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const std::vector<AcDbObjectId> earlierBlocks = layoutLabelBlocks(db);
    const int numbered = renumberProfiles();
    redraw();
    eraseBlocksNoLongerShown(db, earlierBlocks);
    return numbered;
}

// The walls of the drawing other than those given: their plans' labels go with every
// renumbering and are drawn again (their numbers may have changed with it).
std::vector<AcDbObjectId> otherWalls(const std::vector<AcDbObjectId>& given)
{
    std::vector<AcDbObjectId> others;
    for (const AcDbObjectId& id : selectAllWallBodies()) {
        const AcDbObjectId wall = getInstwandIdOfEntity(id);
        if (wall.isNull() || std::find(given.begin(), given.end(), wall) != given.end()) continue;
        if (std::find(others.begin(), others.end(), wall) == others.end()) others.push_back(wall);
    }
    return others;
}

}  // namespace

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
    // The labels of an earlier run go and new ones come with blocks of their own: the earlier
    // labels' blocks go with them.
    renumberLeavingNoLabelBlocks([&] {
        for (const AcDbObjectId& id : walls) {
            std::unique_ptr<CInstwand> wall(openInstwand(id, 1));
            if (!wall) continue;
            const AcDbObjectId layout = wall->createMontagePlan();
            if (layout.isNull()) continue;
            wall->updateTitleBlock();
            refreshLayoutAnnotations(layout, wall.get());
        }
        redrawPlanProfileLabels(otherWalls(walls));
    });
}

void cmdUpdatePosnr()
{
    const std::vector<AcDbObjectId> walls = selectWallsForLayouts();
    if (walls.empty()) return;
    renumberLeavingNoLabelBlocks([&] {
        redrawPlanProfileLabels(walls);
        redrawPlanProfileLabels(otherWalls(walls));
    });
}

void renumberProfilesKeepingPlans()
{
    renumberLeavingNoLabelBlocks([] { redrawPlanProfileLabels(otherWalls({})); });
}

int renumberProfilesLeavingNoLabelBlocks()
{
    return renumberLeavingNoLabelBlocks([] {});
}

void redrawPlanProfileLabels(const std::vector<AcDbObjectId>& walls)
{
    for (const AcDbObjectId& id : walls) {
        std::unique_ptr<CInstwand> wall(openInstwand(id, 1));
        if (!wall) continue;
        const AcDbObjectId layoutId = getMontageLayout(wall->getDisplayName(), false);
        if (layoutId.isNull()) continue;
        AcDbObjectIdArray viewports;
        {
            AcDbObjectPointer<AcDbLayout> layout(layoutId, AcDb::kForRead);
            if (layout.openStatus() != Acad::eOk) continue;
            viewports = layout->getViewportArray();
        }
        for (const AcDbObjectId& viewport : viewports) {
            AcGeVector3d direction;
            bool itemNumbers = false, dimensions = false;
            readViewportIwProps(viewport, direction, itemNumbers, dimensions);
            if (itemNumbers && isHmVersion5Cached()) labelProfilesInViewport(viewport, wall.get());
        }
    }
}
