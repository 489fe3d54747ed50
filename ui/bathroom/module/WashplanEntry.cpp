// Washplan's library entry. Loading the library makes the application object (process
// attach); the host's messages reach it through acrxEntryPoint; unloading the library deletes
// it, and a pre-wall dialog still present with it (process detach).
#include "AcRx.h"
#include "CApp.h"
#include "CCfgTabFrambox.h"
#include "CDlgCatalogOptions.h"
#include "CInstWandModulVariante.h"
#include "CModulVariantenDlg.h"
#include "CPosPropDlg.h"
#include "CVorwandDlg.h"
#include "VorwandCoupling.h"
#include "VorwandDialogTemplates.h"
#include "WallLinkIndex.h"
#include "WashplanModule.h"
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
    // The dialog's templates are there before the module's UI is set up and leave after it is torn
    // down.
    if (message == AcRx::kInitAppMsg) {
        registerVorwandDialogTemplates(washplanInstance());
        registerModulVariantenDlgTemplate(washplanInstance());
        registerCatalogOptionsTemplate(washplanInstance());
        registerCfgTabFramboxTemplate(washplanInstance());
        registerPosPropDlgTemplate(washplanInstance());
        // The variants file is read again after each load, when a component first needs it.
        forgetModulVariantenLoad();
    }
    const AcRx::AppRetCode result = g_app->entryPoint(message, packet);
    if (message == AcRx::kUnloadAppMsg || (message == AcRx::kInitAppMsg && result != AcRx::kRetOK)) {
        forgetWallLinkIndex();
        forgetModulVariantenLoad();
        destroyCatalogOptionsDialog();
        unregisterVorwandDialogTemplates(washplanInstance());
    }
    return result;
}
