#include "CNorvakTubeplanApp.h"

#include "nvkPipingScanProduct.h"
#include "nvkTubeplanCommands.h"
#include "nvkTubeplanDistanceSeams.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanServices.h"
#include "nvkTubeplanSettings.h"
#include "nvkTubeplanUi.h"

CNorvakTubeplanApp::CNorvakTubeplanApp()
    : NvkReactorAppArx(L"Tubeplan18", nvkTubeplanInstance(), nvkTubeplanVars(), nvkTubeplanTranslation())
{
}

CNorvakTubeplanApp::~CNorvakTubeplanApp() = default;

int CNorvakTubeplanApp::init()
{
    setupUi();
    nvkTubeplanInstallCentralPipeGripHook();
    nvkTubeplanRegisterCreators();
    return 0;
}

int CNorvakTubeplanApp::exitModule()
{
    nvkTubeplanRemoveCentralPipeGripHook();
    teardownUi();
    nvkTubeplanUnRegisterCreators();
    return 0;
}

int CNorvakTubeplanApp::registerServices()
{
    int status = NvkReactorAppArx::registerServices();
    if (status != 0) return status;
    nvkTubeplanRegisterServiceHooks();
    nvkTubeplanRegisterScanProduct();
    nvkTubeplanLoadDistanceTables(*this);
    return 0;
}

int CNorvakTubeplanApp::unRegisterServices()
{
    // Whatever registerServices handed out goes again, so no grip or label update reaches an
    // unloaded module.
    nvkTubeplanUnRegisterServiceHooks();
    nvkTubeplanUnRegisterScanProduct();
    return NvkReactorAppArx::unRegisterServices();
}

int CNorvakTubeplanApp::registerCommands()
{
    nvkTubeplanRegisterCommands();
    return 0;
}

int CNorvakTubeplanApp::unRegisterCommands()
{
    nvkTubeplanUnRegisterCommands();
    return 0;
}

void CNorvakTubeplanApp::setupUi()
{
    nvkTubeplanSetupUi();
}

void CNorvakTubeplanApp::teardownUi()
{
    nvkTubeplanTeardownUi();
}

void CNorvakTubeplanApp::initConfigVars(NORVAKVARS* vars)
{
    nvkTubeplanInitConfigVars(vars);
}

void CNorvakTubeplanApp::initDrawingVars(NORVAKVARS* vars)
{
    nvkTubeplanInitDrawingVars(vars);
}

void CNorvakTubeplanApp::initDialogVars(NORVAKVARS* vars)
{
    nvkTubeplanInitDialogVars(vars);
}
