/*
 * Forwards the application calls to the module's registration list and settings functions. The
 * services stage is added after the base class has registered and removed before it unregisters,
 * so it exists only while the base registration stands. init() and exitModule() bracket the
 * user-interface stage in the same way.
 */
#include "CNorvakTubeplanApp.h"

#include "TubeplanRegistrations.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"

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
    // A base failure is passed on before the stage is added, so no entry of the services stage
    // runs.
    if (status != 0) return status;
    addTubeplanStage(TubeplanStage::kServices, *this);
    return 0;
}

int CNorvakTubeplanApp::unRegisterServices()
{
    // Whatever registerServices handed out goes again, so nothing reaches an unloaded module.
    removeTubeplanStage(TubeplanStage::kServices);
    return NvkReactorAppArx::unRegisterServices();
}

void CNorvakTubeplanApp::setupUi()
{
    addTubeplanStage(TubeplanStage::kUi, *this);
}

void CNorvakTubeplanApp::teardownUi()
{
    removeTubeplanStage(TubeplanStage::kUi);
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
