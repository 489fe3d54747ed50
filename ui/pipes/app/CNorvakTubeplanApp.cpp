#include "CNorvakTubeplanApp.h"

#include "nvkPipingScanProduct.h"
#include "nvkDistancesRegistration.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"
#include "nvkTubeplanPanel.h"

CNorvakTubeplanApp::CNorvakTubeplanApp()
    : NvkReactorAppArx(L"Tubeplan18", nvkTubeplanInstance(), nvkTubeplanVars(), nvkTubeplanTranslation())
{
}

CNorvakTubeplanApp::~CNorvakTubeplanApp() = default;

int CNorvakTubeplanApp::init()
{
    setupUi();
    return 0;
}

int CNorvakTubeplanApp::exitModule()
{
    teardownUi();
    return 0;
}

int CNorvakTubeplanApp::registerServices()
{
    int status = NvkReactorAppArx::registerServices();
    if (status != 0) return status;
    nvkTubeplanRegisterScanProduct();
    nvkLoadDistanceTables(*this);
    return 0;
}

int CNorvakTubeplanApp::unRegisterServices()
{
    // Whatever registerServices handed out goes again, so nothing reaches an unloaded module.
    nvkTubeplanUnRegisterScanProduct();
    return NvkReactorAppArx::unRegisterServices();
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
