#include "nvkDialogPipeServices.h"

#include <memory>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "CGsPreviewCtrl.h"
#include "nvkAssortmentCheck.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkNewNetComponent.h"
#include "nvkSortimentPruefung.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPartsDataDict.h"

namespace {
constexpr wchar_t kHoseKind[] = L"Flexrohre rawData V1";

std::unique_ptr<nvkDbNetComponent>& previewed()
{
    static std::unique_ptr<nvkDbNetComponent> component;
    return component;
}

// The drawing the previews' blocks are loaded into: a preview never adds a block to the
// planner's drawing. Made on the first preview, kept for the process (a product shown again
// finds its block there).
AcDbDatabase* previewDatabase()
{
    static std::unique_ptr<AcDbDatabase> database;
    if (!database) database = std::make_unique<AcDbDatabase>(true, true);
    return database.get();
}
}  // namespace

bool nvkPipeTableEndTypes(AcDbObjectId table, std::wstring& start, std::wstring& end)
{
    AcDbObjectPointer<nvkDbPipeBaseDataDict> pipes(table, AcDb::kForRead);
    if (pipes.openStatus() != Acad::eOk) return false;
    start = std::to_wstring(pipes->getVerbindungstypAt(0));
    end = std::to_wstring(pipes->getVerbindungstypAt(1));
    return true;
}

bool nvkIsHoseTable(AcDbObjectId table)
{
    {
        AcDbObjectPointer<nvkDbRohrDataDict> pipes(table, AcDb::kForRead);
        if (pipes.openStatus() == Acad::eOk) {
            if (pipes->isSchlauchSystem()) return true;
            // A table filled under another kind still counts when its rows are hose rows.
            AcDbObjectIdArray rows;
            pipes->getL1RecordIds(rows);
            if (rows.isEmpty()) return false;
            AcDbObjectPointer<nvkDbRohrDataDictRecord> first(rows[0], AcDb::kForRead);
            return first.openStatus() == Acad::eOk && first->flexWert3 > 0.0;
        }
    }
    AcDbObjectPointer<nvkPartsDataDict> other(table, AcDb::kForRead);
    return other.openStatus() == Acad::eOk && (other->getKindName() == kHoseKind || other->subTypeString() == kHoseKind);
}

bool nvkPreviewCatalogueProduct(const std::wstring& catalogue, const std::wstring& product, CGsPreviewCtrl& preview)
{
    // The preview lets go of the previous component before it asks for the next one.
    preview.clearDrawables();
    previewed().reset();
    nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(catalogue);
    if (!info) return false;
    nvkDbNetComponent* component = nullptr;
    if (!newNetComponent(component, 1.0, info->getStrRootPath(), product, false, previewDatabase()) || !component)
        return false;
    previewed().reset(component);
    preview.addDrawable(component);
    return true;
}

void nvkDialogPipeServicesAttach()
{
    nvkSortimentPruefung::addCheck(&nvkTubeplanAssortmentCheck);
}

void nvkDialogPipeServicesDetach()
{
    previewed().reset();
    nvkSortimentPruefung::removeCheck(&nvkTubeplanAssortmentCheck);
}
