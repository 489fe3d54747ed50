/*
 * Passes the host's load, unload and command messages on to the module's free functions and keeps
 * almost no state of its own. Register and unregister methods pair up by stage, and what one adds
 * its partner must remove. The user interface stage is different: init and exitModule run it
 * through setupUi and teardownUi.
 */
#include "CApp.h"

#include "AcDbDatabase.h"

#include <string>

#include "WashplanAudit.h"
#include "WashplanCopyReactor.h"
#include "WashplanModule.h"
#include "WashplanRegistrations.h"
#include "WashplanUi.h"

CApp::CApp() : NvkReactorAppArx(kWashplanModuleName, washplanInstance(), washplanVars(), washplanTranslation()) {}

CApp::~CApp() = default;

int CApp::init()
{
    m_registryPath = NvkAppDbx::registryBasePath() + moduleName() + L"\\";
    // Published before setupUi, so that the user interface stage can already read the path.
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
    const int result = NvkReactorAppArx::initDwg();
    washplanCheckLoadedDrawing();
    return result;
}

int CApp::registerSettings()
{
    addWashplanStage(WashplanStage::kSettings);
    return 0;
}

int CApp::unRegisterSettings()
{
    removeWashplanStage(WashplanStage::kSettings);
    return 0;
}

int CApp::registerServices()
{
    // A failure in the base class returns before the stage is added.
    const int status = NvkReactorAppArx::registerServices();
    if (status != 0) return status;
    addWashplanStage(WashplanStage::kServices);
    return 0;
}

int CApp::unRegisterServices()
{
    // Unlike registering, a failing status does not stop the removal; it is only handed back to
    // the caller.
    const int status = NvkReactorAppArx::unRegisterServices();
    removeWashplanStage(WashplanStage::kServices);
    return status;
}

int CApp::registerCommands()
{
    addWashplanStage(WashplanStage::kCommands);
    AcDbDatabase::addClonedListener(&washplanHearClones);
    return 0;
}

int CApp::unRegisterCommands()
{
    // Undone in reverse order: the clone listener goes before the commands.
    AcDbDatabase::removeClonedListener(&washplanHearClones);
    removeWashplanStage(WashplanStage::kCommands);
    return 0;
}

void CApp::setupUi()
{
    addWashplanStage(WashplanStage::kUi);
}

void CApp::teardownUi()
{
    removeWashplanStage(WashplanStage::kUi);
}

void CApp::commandWillStart(const wchar_t* globalName)
{
    washplanCommandWillStart(globalName);
}

void CApp::commandEnded(const wchar_t* globalName)
{
    washplanCommandEnded(globalName);
    // The null test must come first, since a std::wstring cannot be built from a null pointer.
    if (globalName && std::wstring(globalName) == L"AUDIT") washplanAuditFindings();
}

CPropertyPage* CApp::createSettingsPage()
{
    return washplanSettingsPage();
}

void CApp::appendLayerComponents()
{
    washplanAppendLayerComponents();
}
