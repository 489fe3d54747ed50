// Washplan's library entry. Loading the library makes the application object (process
// attach); the host's messages reach it through acrxEntryPoint; unloading the library deletes
// it, and a pre-wall dialog still present with it (process detach).
#include "AcRx.h"
#include "CApp.h"
#include "CVorwandDlg.h"
#include "WallLinkIndex.h"
#include "WallPartsFollow.h"
#include "WashplanModule.h"
#include "WashplanRegistrations.h"
#include "nvkModuleLoader.h"

namespace {

CApp* g_app = nullptr;

struct LibraryEntry {
    LibraryEntry()
    {
        washplanInstance() = loaderModuleInstance();
        g_app = new CApp();
    }
    ~LibraryEntry()
    {
        destroyVorwandDlg();
        forgetWallLinkIndex();
        stopFollowingWallErases();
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
    // What the module adds before its application object is set up leaves after it is torn down
    // (WashplanRegistrations.cpp lists all of it).
    if (message == AcRx::kInitAppMsg) addWashplanStage(WashplanStage::kModule);
    const AcRx::AppRetCode result = g_app->entryPoint(message, packet);
    if (message == AcRx::kUnloadAppMsg || (message == AcRx::kInitAppMsg && result != AcRx::kRetOK))
        removeWashplanStage(WashplanStage::kModule);
    return result;
}
