// Tubeplan's library entry. Loading the library makes the application object (process
// attach); the host's messages reach it through acrxEntryPoint; unloading the library deletes
// it again (process detach).
#include "AcRx.h"
#include "CNorvakTubeplanApp.h"
#include "TubeplanRegistrations.h"
#include "nvkModuleLoader.h"
#include "nvkTubeplanModule.h"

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
    // What the module adds around its application object joins before it is set up and after,
    // and leaves in reverse order (TubeplanRegistrations.cpp lists all of it).
    if (message == AcRx::kInitAppMsg) addTubeplanStage(TubeplanStage::kModule, *g_app);
    if (message == AcRx::kUnloadAppMsg) removeTubeplanStage(TubeplanStage::kLoaded);
    const AcRx::AppRetCode result = g_app->entryPoint(message, packet);
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) addTubeplanStage(TubeplanStage::kLoaded, *g_app);
    if (message == AcRx::kUnloadAppMsg || (message == AcRx::kInitAppMsg && result != AcRx::kRetOK))
        removeTubeplanStage(TubeplanStage::kModule);
    return result;
}
