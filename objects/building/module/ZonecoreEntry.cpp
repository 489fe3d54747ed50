// Zonecore's library entry: loading the library makes the static class records, the
// application object and fetches the settings store (process attach); the host's messages
// reach the application object through acrxEntryPoint; unloading deletes it (process detach).
#include "AcRx.h"
#include "CApp.h"
#include "NORVAKVARS.h"
#include "NvkModuleLibrary.h"
#include "nvkModuleLoader.h"
#include "nvkZonecoreClassRecords.h"
#include "nvkZonecoreModule.h"

namespace {

void attach()
{
    zonecoreInstance() = loaderModuleInstance();
    zonecoreMakeClassRecords(&zonecoreInstance());
}

NvkAppDbx* makeApp()
{
    NvkAppDbx* app = new CApp();
    zonecoreVars() = GetNorvakVarsPtr();
    return app;
}

void detach() { zonecoreDropClassRecords(); }

NvkModuleLibrary g_library(&attach, &makeApp, &detach);

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* packet)
{
    return g_library.entryPoint(message, packet);
}
