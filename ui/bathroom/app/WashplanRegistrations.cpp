#include "WashplanRegistrations.h"

#include <iterator>

#include "CCfgTabFrambox.h"
#include "CDlgCatalogOptions.h"
#include "CIWProduct.h"
#include "CInstWandModulVariante.h"
#include "CInstwand.h"
#include "CModulVariantenDlg.h"
#include "CPosPropDlg.h"
#include "CVorwandDlg.h"
#include "DialogTemplate.h"
#include "MitresFollowErase.h"
#include "MontageBesonderheit.h"
#include "NvkSettingsLoad.h"
#include "VorwandDialogTemplates.h"
#include "WallCommands.h"
#include "WallLinkIndex.h"
#include "WallPartsFollow.h"
#include "WashplanCommands.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "WashplanUi.h"
#include "nvkCatalogManager.h"

namespace {

void addDialogTemplates()
{
    const HINSTANCE module = washplanInstance();
    registerVorwandDialogTemplates(module);
    registerModulVariantenDlgTemplate(module);
    registerCatalogOptionsTemplate(module);
    registerCfgTabFramboxTemplate(module);
    registerPosPropDlgTemplate(module);
}

void removeDialogTemplates()
{
    mfcUnregisterDialogTemplates(washplanInstance());
}

// The settings store keeps its callbacks for the session; those of one load answer nothing once
// its entry is removed.
NvkSettingsLoad g_settings;
NvkSettingsLoad g_applications;

void addSettingsDeclarations()
{
    g_settings.addConfig(&washplanInitConfigVars);
    g_settings.addDrawing(&washplanInitDrawingVars);
    g_settings.addDialog(&washplanInitDialogVars);
}

void removeSettingsDeclarations()
{
    g_settings.end();
}

void registerApplicationsInDrawing(NORVAKVARS* vars)
{
    if (vars) washplanRegisterXDataApplications();
}

void addXDataApplications()
{
    g_applications.addDrawing(&registerApplicationsInDrawing);
}

void removeXDataApplications()
{
    g_applications.end();
}

void addCatalogueHandlers()
{
    nvkCatalogManager* catalogue = nvkCatalogManager::getInstance();
    catalogue->setHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
    catalogue->setHandlerClassForNode(L"BADPLANUNG", L"ScanFile", RUNTIME_CLASS(CIWProduct));
}

void removeCatalogueHandlers()
{
    nvkCatalogManager* catalogue = nvkCatalogManager::getInstance();
    catalogue->removeHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
    catalogue->removeHandlerClassForNode(L"BADPLANUNG", L"ScanFile", RUNTIME_CLASS(CIWProduct));
}

struct Registration {
    WashplanStage stage;
    void (*add)();     // null: made on first use
    void (*remove)();
};

// One line per thing added, in the order it is added.
const Registration kRegistrations[] = {
    // The dialog templates: the pre-wall dialog with its five pages, the variant choice, the
    // catalogue options, the options page and the item-number settings.
    {WashplanStage::kModule, &addDialogTemplates, &removeDialogTemplates},
    // The variants file is read again after each load, when a component first needs it.
    {WashplanStage::kModule, &forgetModulVariantenLoad, &forgetModulVariantenLoad},
    // The drawings' link index, built at the first question in a drawing.
    {WashplanStage::kModule, nullptr, &forgetWallLinkIndex},
    // An erased wall body takes its frame and other parts along.
    {WashplanStage::kModule, &followWallErases, &stopFollowingWallErases},
    // An erased pre-wall's mitred neighbours are drawn square again at that end, and the walls
    // around it framed again (AUTO_KOMPLETT 2).
    {WashplanStage::kModule, &followWallBodyErases, &stopFollowingErasedMitres},
    // The catalogue's options panel, made when first shown.
    {WashplanStage::kModule, nullptr, &destroyCatalogOptionsDialog},
    // What the module read at first use: the special-assembly tree, the product edition and the
    // catalogues' extra-data tables. A reload reads the files and the edition again.
    {WashplanStage::kModule, nullptr, &resetMontageBesonderheiten},
    {WashplanStage::kModule, nullptr, &resetHmVersion5Cache},
    {WashplanStage::kModule, nullptr, &iwproduct::resetExtData},
    // The settings of the three scopes: configuration, drawing (a new drawing starts from the
    // configuration) and dialog memory.
    {WashplanStage::kSettings, &addSettingsDeclarations, &removeSettingsDeclarations},
    // The extended-data applications, registered in every drawing when it is first used.
    {WashplanStage::kSettings, &addXDataApplications, &removeXDataApplications},
    // The catalogue's product class for the bathroom nodes.
    {WashplanStage::kServices, &addCatalogueHandlers, &removeCatalogueHandlers},
    // The command group with every command of the command table.
    {WashplanStage::kCommands, &washplanRegisterCommands, &washplanUnRegisterCommands},
    // The side panel, the application info with the options page, the print themes, the supported
    // command group; the pre-wall dialog (made by BP_InstallWall) goes with them.
    {WashplanStage::kUi, &washplanSetupUi, &washplanTeardownUi},
};

}  // namespace

void addWashplanStage(WashplanStage stage)
{
    for (const Registration& registration : kRegistrations)
        if (registration.stage == stage && registration.add) registration.add();
}

void removeWashplanStage(WashplanStage stage)
{
    for (auto it = std::rbegin(kRegistrations); it != std::rend(kRegistrations); ++it)
        if (it->stage == stage && it->remove) it->remove();
}
