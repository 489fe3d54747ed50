// Tubecore's library entry and application object. Loading the library makes the static class
// records and the application object (process attach); the host's messages reach the object
// through acrxEntryPoint; unloading the library deletes it again (process detach).
#include "AcRx.h"
#include "AcDb3dSolid.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "NvkModuleLibrary.h"
#include "nvkBauteilKlassifizierung.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkModuleLoader.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipeClassification.h"
#include "nvkPipeRegistration.h"
#include "nvkPipesModule.h"

namespace {

HINSTANCE g_moduleInstance = nullptr;

class CNorvakPipesApp : public NvkAppDbx {
public:
    CNorvakPipesApp() : NvkAppDbx(L"Tubecore", g_moduleInstance, nvkPipesTranslationModule())
    {
        acdbModelerStart();
    }
    ~CNorvakPipesApp() override { acdbModelerEnd(); }

    int init() override { return 0; }
    int exitModule() override { return 0; }
    int initDwg() override { return 0; }
    // The classification functions live in this module: they come and leave with its views,
    // added and removed here only.
    int registerViews() override
    {
        const int status = nvkRegisterPipeViews();
        nvkBauteilKlassifizierung::addTypeFunctions(&getPartTypeTexts, &getPartTypeCodes);
        return status;
    }
    int unRegisterViews() override
    {
        nvkBauteilKlassifizierung::removeTypeFunctions(&getPartTypeTexts, &getPartTypeCodes);
        return nvkUnregisterPipeViews();
    }
    int unRegisterClasses() override
    {
        // The classes are removed right after this; a cached descriptor must not outlive them.
        nvkForgetPipeClassCaches();
        // A block file that failed in this module life is tried again in the next one.
        pipecatalogue::forgetFailedBlockFiles();
        return 0;
    }
};

void attach()
{
    g_moduleInstance = loaderModuleInstance();
    nvkSetPipesInstance(g_moduleInstance);
    nvkMakePipeClassRecords(&g_moduleInstance);
}

NvkAppDbx* makeApp()
{
    NvkAppDbx* app = new CNorvakPipesApp();
    nvkPipesVars() = GetNorvakVarsPtr();
    return app;
}

void detach() { nvkDropPipeClassRecords(); }

NvkModuleLibrary g_library(&attach, &makeApp, &detach);

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* packet)
{
    return g_library.entryPoint(message, packet);
}
