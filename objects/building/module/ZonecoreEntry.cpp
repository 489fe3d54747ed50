// Zonecore's library entry: loading the library makes the static class records, the
// application object and fetches the settings store (process attach); the host's messages
// reach the application object through acrxEntryPoint; unloading deletes it (process detach).
#include "AcRx.h"
#include "CApp.h"
#include "NORVAKVARS.h"
#include "nvkModuleLoader.h"
#include "nvkZonecoreClassRecords.h"
#include "nvkZonecoreModule.h"

namespace {

CApp* g_app = nullptr;

struct LibraryEntry {
    LibraryEntry()
    {
        zonecoreInstance() = loaderModuleInstance();
        zonecoreMakeClassRecords(&zonecoreInstance());
        g_app = new CApp();
        zonecoreVars() = GetNorvakVarsPtr();
    }
    ~LibraryEntry()
    {
        delete g_app;
        g_app = nullptr;
        zonecoreDropClassRecords();
    }
};

LibraryEntry g_libraryEntry;

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* packet)
{
    if (!g_app) return AcRx::kRetError;
    return g_app->entryPoint(message, packet);
}
