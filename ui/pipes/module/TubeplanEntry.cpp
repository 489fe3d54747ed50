// Tubeplan's library entry. Loading the library makes the application object (process
// attach); the host's messages reach it through acrxEntryPoint; unloading the library deletes
// it again (process detach).
#include "AcRx.h"
#include "CNorvakTubeplanApp.h"
#include "TubeplanDialogs.h"
#include "nvkDistancesRegistration.h"
#include "nvkModuleLoader.h"
#include "nvkSmallCommands.h"
#include "nvkTubeplanModule.h"
#include "nvkTrasseRegistration.h"
#include "nvkPipeRouteRegistration.h"

namespace {

CNorvakTubeplanApp* g_app = nullptr;

struct LibraryEntry {
    LibraryEntry()
    {
        nvkTubeplanInstance() = loaderModuleInstance();
        g_app = new CNorvakTubeplanApp();
    }
    ~LibraryEntry()
    {
        delete g_app;
        g_app = nullptr;
    }
};

LibraryEntry g_libraryEntry;

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* packet)
{
    if (!g_app) return AcRx::kRetError;
    // The distance-table work joins before the services are registered (they load the store)
    // and leaves once the module has unloaded, or when its load failed; the small commands
    // join and leave with it. The dialog commands join the module's commands at load (their
    // templates and pictures with them) and leave with them.
    if (message == AcRx::kInitAppMsg) {
        nvkDistancesAttach(nvkTubeplanInstance());
        nvkCommandsAttach();
    }
    if (message == AcRx::kUnloadAppMsg) {
        unregisterTubeplanDialogCommands();
        unregisterTubeplanDialogResources(nvkTubeplanInstance());
    }
    const AcRx::AppRetCode result = g_app->entryPoint(message, packet);
    if (message == AcRx::kUnloadAppMsg || (message == AcRx::kInitAppMsg && result != AcRx::kRetOK)) {
        nvkCommandsDetach();
        nvkDistancesDetach(nvkTubeplanInstance());
    }
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) {
        registerTubeplanDialogResources(nvkTubeplanInstance());
        registerTubeplanDialogCommands();
    }
    // Route work: the route jigs join the construction at load and leave at unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) {
        nvkTrasseJigsAttach();
        nvkPipeRouteAttach();
    }
    if (message == AcRx::kUnloadAppMsg) {
        nvkPipeRouteDetach();
        nvkTrasseJigsDetach();
    }
    return result;
}
