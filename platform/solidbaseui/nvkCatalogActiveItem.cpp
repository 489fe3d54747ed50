// The catalogue commands' side of a catalogue's active item: marking a catalogue as updated and
// inserting the item the catalogue opens at. Headless there is no catalogue window: the item
// that a module made active ("SLDB_ACT_CATALOG_<catalogue>_ITEM_INDEX", configuration) is
// inserted when the catalogue is started, as the planner would do with the window's insert.
#include <filesystem>
#include <memory>

#include "AcDbDatabase.h"
#include "CString.h"
#include "HostLog.h"
#include "InsertAndMoveManager.h"
#include "NORVAKVARS.h"
#include "TextCodec.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkNewNetComponent.h"

namespace {

std::wstring g_lastUpdated;
int g_updates = 0;

// The part variables a generated part drawing carries; empty when the drawing has none.
struct PartVariables {
    std::wstring shortText;
    std::wstring partClass;
};

PartVariables readPartVariables(const std::wstring& drawing)
{
    PartVariables variables;
    auto db = std::make_unique<AcDbDatabase>(false, true);
    if (db->readDwgFile(drawing.c_str()) != Acad::eOk) return variables;
    NORVAKVARS vars(db.get());
    vars.get(L"BAUTEIL_KTEXT", variables.shortText, VST_DRAWING);
    vars.get(L"BAUTEIL_CLASS", variables.partClass, VST_DRAWING);
    return variables;
}

}  // namespace

int nvkCatalogCmds::setCatalogisUpdated(const wchar_t* catalogue, int updated)
{
    if (!catalogue || !*catalogue) return 0;
    g_lastUpdated = catalogue;
    ++g_updates;
    acutPrintf(L"\nCatalogue \"%ls\" marked as %ls.\n", catalogue, updated ? L"updated" : L"current");
    return 1;
}

const std::wstring& nvkCatalogCmds::lastUpdatedCatalogue()
{
    return g_lastUpdated;
}

int nvkCatalogCmds::updatedCount()
{
    return g_updates;
}

void nvkCatalogCmds::resetUpdates()
{
    g_lastUpdated.clear();
    g_updates = 0;
}

AcDbObjectId nvkCatalogCmds::insertActiveItem(const wchar_t* catalogue)
{
    if (!catalogue || !*catalogue) return AcDbObjectId();
    int index = -1;
    NORVAKVARS settings;
    if (!settings.get(std::wstring(L"SLDB_ACT_CATALOG_") + catalogue + L"_ITEM_INDEX", index, VST_CONFIG))
        return AcDbObjectId();
    nvkCatalogRoot* root = nvkCatalogManager::getInstance()->findCatalog(catalogue);
    if (!root || index < 0 || index >= static_cast<int>(root->products().size())) return AcDbObjectId();
    nvkCatalogProduct* product = root->products()[static_cast<std::size_t>(index)];
    setCurCatalogItem(product);
    acutPrintf(L"\nCatalogue \"%ls\" opened at \"%ls\".\n", catalogue, product->getArtNr().c_str());

    const std::wstring drawing = product->get3dDwgPathName();
    const std::filesystem::path file(basekit::hostPath(drawing));
    nvkDbNetComponent* component = nullptr;
    if (drawing.empty() ||
        !newNetComponent(component, 1.0, file.parent_path().wstring(), file.filename().wstring(), false) ||
        !component) {
        acutPrintf(L"\nZeichnung \"%ls\" nicht vorhanden.\n", drawing.c_str());
        return AcDbObjectId();
    }
    // The catalogue texts go on the component before it is placed: the parts list counts it by
    // them. A generated part drawing names its own short text and class.
    const PartVariables variables = readPartVariables(file.wstring());
    component->setCatalogKuerzel(root->getKuerzel());
    component->setArtikelNummer(product->getArtNr());
    component->setKurztext(variables.shortText.empty() ? product->getKtext() : variables.shortText);
    if (const nvkCatalogInfo* info = nvkCatalogManager::getInstance()->findCatalogInfo(catalogue)) {
        component->setKDXKuerzel(info->getKdxKey());
        component->setHerstellerName(info->getStrDisplayName());
    }
    component->setBauteilGruppenTyp(3);
    const nvkDtExtCatalogItemData& device = product->getExtCatalogData();
    std::wstring insertClass = device.getProductClass();
    if (insertClass.empty()) insertClass = variables.partClass.empty() ? L"GERAET" : variables.partClass;
    CString why;
    const AcDbObjectId placed = InsertAndMoveManager::startInsert(component, insertClass.c_str(), 1,
                                                                  device.getBauteillage(),
                                                                  device.getMoeglicheEinbaulagen(), &why);
    if (placed.isNull() && !why.IsEmpty()) acutPrintf(L"\n%ls\n", why.str().c_str());
    return placed;
}
