/*
 * Holds the steps that the frame constructions share: reading a wall's inputs, clearing its
 * previous frame and passing questions or notices to the planner. The common collect sets the
 * drawing paths and layer kept outside the object, then fills the build-up and pre-assembly
 * members that derived passes can read. With a planner session it also erases the old frame blocks
 * and keeps their ids, from which the driver revives them if the construction is dropped.
 */
#include "CIwKonstruktion.h"

#include <array>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "AcGePoint3d.h"
#include "CInstwand.h"
#include "FrameDrawings.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "WallLinkIndex.h"
#include "WashplanModule.h"
#include "nvkGeschossManager.h"

namespace {

// The blocks of frame parts, generated or drawn by hand, in the simple and the full drawings.
const wchar_t* const kFrameBlockNames = L"_Verbinder*,_Kwixverbinder_*,_Profil,_Winkel,Verbinder*,Doppelverbinder,"
                                        L"Parallelverbinder*,Klammer,Kwixverbinder_*,Profil,Winkel,Winkel2";

// A wall with a storey id takes the height between that storey's two lower points; one without
// falls back to the current storey's first two levels.
double floorBuildUpOf(const CInstwand& wall)
{
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    if (!wall.storeyId.empty()) {
        AcGePoint3d lower(0.0, 0.0, 0.0), upper(0.0, 0.0, 0.0), ceilingUnderside, ceiling;
        storeys->getGeschossPunkte(wall.storeyId, lower, upper, ceilingUnderside, ceiling);
        return upper.z - lower.z;
    }
    std::array<double, 6> levels{};
    storeys->getCurGeschossHoehenMM(levels);
    return levels[1] - levels[0];
}

// A linked block reference whose block definition is gone (its row deleted from the file) and
// that names no catalogue product: a frame part nothing can tell by name any more. Modules and
// components name their product and are never taken for one.
bool isFramePartWithoutDefinition(AcDbObjectId id)
{
    // The inner scope closes the reference before its block definition is opened; only the id is
    // carried out.
    AcDbObjectId block;
    {
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return false;
        RESBUFCLASS product;
        if (product.readFrom(reference.object(), L"NORVAK_PRODUCT")) return false;
        block = reference->blockTableRecord();
    }
    if (block.isNull() || block.isErased()) return true;
    return AcDbObjectPointer<AcDbBlockTableRecord>(block, AcDb::kForRead).openStatus() != Acad::eOk;
}

}  // namespace

bool CIwKonstruktion::isEcke() const
{
    return wall && (wall->formCode == kFormCorner1 || wall->formCode == kFormCorner2);
}

bool CIwKonstruktion::isVorwand() const
{
    // A range test: it relies on the pre-wall form codes lying together between kFormPlain and
    // kFormBare.
    return wall && wall->formCode >= kFormPlain && wall->formCode <= kFormBare;
}

bool CIwKonstruktion::askYesNo(const FrameMessage& question) const
{
    return planner ? planner->askYesNo(question) : true;
}

int CIwKonstruktion::askNumbered(const std::wstring& text, const std::wstring& buttons,
                                 const std::wstring& caption) const
{
    // The answer is 0-based, so 0 stands for the button "1".
    return planner ? planner->askNumbered(text, buttons, caption) : 0;
}

void CIwKonstruktion::tell(const FrameMessage& notice)
{
    if (planner)
        planner->tell(notice);
    else
        notices.push_back(notice);
}

// The driver calls this again after each refused check, so erased ids are appended over the rounds
// and must not be cleared here.
void CIwKonstruktion::collect(bool interactive)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const int simple = vars ? vars->getInt(L"IW_USE_SIMPLE_DRAWINGS", 0, VST_CONFIG) : 0;
    setFrameDrawingPaths(getAppDataFolder(), simple != 0);
    if (!wall) return;
    frameDrawings().layer = wall->composeLayerName(L"S", L"BEFEST", true);
    floorBuildUp = floorBuildUpOf(*wall);
    vormontage = wall->preAssembly != 0;
    if (!interactive) return;
    // 1005 is the extended-data group code for an entity handle; without a handle no link can be
    // matched, so nothing is erased.
    const std::wstring handle = wall->xdata.FindString(1005);
    if (!handle.empty()) eraseFrameBlocksOf(handle, &erasedFrameBlocks);
}

int eraseFrameBlocksOf(const std::wstring& wallHandle, std::vector<AcDbObjectId>* erased)
{
    int count = 0;
    for (const AcDbObjectId& id : linkedEntitiesOf(wallHandle)) {
        // Name or missing definition only makes a block a candidate; the link read below decides
        // whether it belongs to this wall.
        if (!isBlockReferenceNamed(id, kFrameBlockNames) && !isFramePartWithoutDefinition(id)) continue;
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        // A block that cannot be opened for writing stays in the drawing and is neither counted
        // nor recorded.
        if (entity.openStatus() != Acad::eOk) continue;
        RESBUFCLASS link;
        link.readFrom(entity.object(), L"NORVAK_IwEinricht");
        if (link.Find(1005) && link.FindString(1005) == wallHandle) {
            entity->erase();
            ++count;
            if (erased) erased->push_back(id);
        }
    }
    return count;
}
