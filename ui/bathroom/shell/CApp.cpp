/*
 * Ties the application object to the module's free functions: most hooks only forward to a
 * washplan function. The work done here is settling the registry path before the user interface is
 * built, and attaching the catalogue handler class that unRegisterServices detaches again.
 */
#include "CApp.h"

// The command stack names a flag as the window library names a colour mode: it comes first.
#include "WashplanCommands.h"
#include "CIWProduct.h"
#include "WashplanCopyReactor.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "WashplanUi.h"
#include "nvkCatalogManager.h"

// The instance handle is passed on as it stands now, so it must be set before the object is made;
// LibraryEntry does so.
CApp::CApp() : NvkReactorAppArx(kWashplanModuleName, washplanInstance(), washplanVars(), washplanTranslation()) {}

CApp::~CApp() = default;

int CApp::init()
{
    // Shared through washplanRegistryPath() before setupUi runs, so interface code asking for the
    // path does not get the empty initial text.
    m_registryPath = NvkAppDbx::registryBasePath() + moduleName() + L"\\";
    washplanRegistryPath() = m_registryPath;
    setupUi();
    return 0;
}

int CApp::exitModule()
{
    teardownUi();
    return 0;
}

int CApp::initDwg()
{
    return NvkReactorAppArx::initDwg();
}

int CApp::registerServices()
{
    const int status = NvkReactorAppArx::registerServices();
    // When the base class fails, its status goes back and no catalogue handler is set.
    if (status != 0) return status;
    nvkCatalogManager* catalogue = nvkCatalogManager::getInstance();
    catalogue->setHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
    catalogue->setHandlerClassForNode(L"BADPLANUNG", L"ScanFile", RUNTIME_CLASS(CIWProduct));
    return 0;
}

int CApp::unRegisterServices()
{
    // The base status is only kept for the return value: both handlers are removed even if it
    // reports failure. The node pairs must match those in registerServices.
    const int status = NvkReactorAppArx::unRegisterServices();
    nvkCatalogManager* catalogue = nvkCatalogManager::getInstance();
    catalogue->removeHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
    catalogue->removeHandlerClassForNode(L"BADPLANUNG", L"ScanFile", RUNTIME_CLASS(CIWProduct));
    return status;
}

int CApp::registerCommands()
{
    washplanRegisterCommands();
    return 0;
}

int CApp::unRegisterCommands()
{
    washplanUnRegisterCommands();
    return 0;
}

void CApp::setupUi()
{
    washplanSetupUi();
}

void CApp::teardownUi()
{
    washplanTeardownUi();
}

void CApp::initConfigVars(NORVAKVARS* vars)
{
    washplanInitConfigVars(vars);
}

void CApp::initDrawingVars(NORVAKVARS* vars)
{
    washplanInitDrawingVars(vars);
}

void CApp::initDialogVars(NORVAKVARS* vars)
{
    washplanInitDialogVars(vars);
}

void CApp::commandWillStart(const wchar_t* globalName)
{
    washplanCommandWillStart(globalName);
}

void CApp::commandEnded(const wchar_t* globalName)
{
    washplanCommandEnded(globalName);
}

CPropertyPage* CApp::createSettingsPage()
{
    return washplanSettingsPage();
}

void CApp::appendLayerComponents()
{
    washplanAppendLayerComponents();
}
