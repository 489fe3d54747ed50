// Traycore's library entry and application object. Loading the library makes the static class
// records and the application object (process attach); the host's messages reach the object
// through acrxEntryPoint; unloading the library deletes it again (process detach).
#include "AcDb3dSolid.h"
#include "AcRx.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "NvkModuleLibrary.h"
#include "nvkDbCableTrayDispReps.h"
#include "nvkBauteilKlassifizierung.h"
#include "nvkModuleLoader.h"
#include "nvkTrayClasses.h"
#include "nvkTrayClassification.h"
#include "nvkTrayModule.h"
#include "nvkTrayRegistration.h"

namespace {

HINSTANCE g_moduleInstance = nullptr;

class ElektroApp : public NvkAppDbx {
public:
    ElektroApp() : NvkAppDbx(L"Traycore", g_moduleInstance, nvkTrayTranslationModule()) {}

    int init() override { return 0; }
    int exitModule() override { return 0; }
    int initDwg() override
    {
        nvkReadTraySettings();
        return 0;
    }
    int registerViews() override { return nvkRegisterTrayViews(); }
    int unRegisterViews() override { return nvkUnregisterTrayViews(); }
    int initApp() override
    {
        acrxRegisterAppMDIAware(nullptr);
        acdbModelerStart();
        nvkDeclareTraySettings();
        nvkBauteilKlassifizierung::addTypeFunctions(&classify, &classifyReverse);
        return NvkAppDbx::initApp();
    }
    int exitApp() override
    {
        nvkBauteilKlassifizierung::removeTypeFunctions(&classify, &classifyReverse);
        acdbModelerEnd();
        return NvkAppDbx::exitApp();
    }
    int unRegisterClasses() override
    {
        // The single-line view the body view draws through is an object of a class about to
        // go; so is every cached class.
        nvkDbCableTrayLineDispRep::releaseInstance();
        nvkForgetTrayClassCaches();
        return 0;
    }
};

void attach()
{
    g_moduleInstance = loaderModuleInstance();
    nvkSetTrayInstance(g_moduleInstance);
    nvkMakeTrayClassRecords(&g_moduleInstance);
}

NvkAppDbx* makeApp()
{
    NvkAppDbx* app = new ElektroApp();
    nvkTrayVars() = GetNorvakVarsPtr();
    return app;
}

void detach() { nvkDropTrayClassRecords(); }

NvkModuleLibrary g_library(&attach, &makeApp, &detach);

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* packet)
{
    return g_library.entryPoint(message, packet);
}
