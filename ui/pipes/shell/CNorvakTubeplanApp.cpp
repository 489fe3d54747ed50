#include "CNorvakTubeplanApp.h"

#include "nvkTubeplanCommands.h"
#include "nvkTubeplanDistanceSeams.h"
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
    // The grip hook of the central pipe and the line-part and transition creators join here
    // with the pipe editing work.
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
    nvkTubeplanLoadDistanceTables(*this);
    // Grip functions per part class, the distance-table store and the label update function
    // join here with the work that provides them; each leaves again in unRegisterServices.
    return 0;
}

int CNorvakTubeplanApp::unRegisterServices()
{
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

void CNorvakTubeplanApp::setupUi() {}

void CNorvakTubeplanApp::teardownUi() {}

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
