// Tubeplan's library entry. Loading the library makes the application object (process
// attach); the host's messages reach it through acrxEntryPoint; unloading the library deletes
// it again (process detach).
#include "AcRx.h"
#include "CNorvakTubeplanApp.h"
#include "TubeplanDialogs.h"
#include "nvkModuleLoader.h"
#include "nvkTubeplanModule.h"

namespace {

CNorvakTubeplanApp* g_app = nullptr;

struct LibraryEntry {
    LibraryEntry()
    {
        nvkTubeplanInstance() = loaderModuleInstance();
        registerTubeplanDialogResources(nvkTubeplanInstance());
        g_app = new CNorvakTubeplanApp();
    }
    ~LibraryEntry()
    {
        delete g_app;
        g_app = nullptr;
        unregisterTubeplanDialogResources(nvkTubeplanInstance());
    }
};

LibraryEntry g_libraryEntry;

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* packet)
{
    if (!g_app) return AcRx::kRetError;
    // The dialog commands join the module's commands at load and leave with them.
    if (message == AcRx::kUnloadAppMsg) unregisterTubeplanDialogCommands();
    const AcRx::AppRetCode result = g_app->entryPoint(message, packet);
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) registerTubeplanDialogCommands();
    return result;
}
