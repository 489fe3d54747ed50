// Tubeplan's library entry. Loading the library makes the application object (process
// attach); the host's messages reach it through acrxEntryPoint; unloading the library deletes
// it again (process detach).
#include <cstddef>
#include <iterator>

#include "AcRx.h"
#include "CNorvakTubeplanApp.h"
#include "nvkDistancesRegistration.h"
#include "nvkInsertMoveHooksAttach.h"
#include "nvkModuleLoader.h"
#include "nvkConnectDialogs.h"
#include "nvkVerteilerDialogs.h"
#include "nvKBehBauMainDlg.h"
#include "nvkPwtCfgDlg.h"
#include "nvkArmaturGeneratorDlg.h"
#include "nvkPipeGrips.h"
#include "nvkPcfExport.h"
#include "nvkPipeLabels.h"
#include "nvkPipeNumbering.h"
#include "nvkPipePrintThemes.h"
#include "nvkTrasseCommand.h"
#include "nvkTubeplanCommands.h"
#include "nvkTubeplanModule.h"
#include "TubeplanDialogs.h"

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

// One step of the module's wiring: what joins at load and leaves at unload. A step the module's
// own services need while they register (the distance store is loaded by them) joins before the
// application object initialises and leaves after it has unloaded or when its load failed; the
// others join a loaded module and leave before the application object unloads.
struct EntryStep {
    bool beforeApplication;
    void (*attach)();
    void (*detach)();
};

// The module's one registration list, in order; unloading leaves it in reverse order.
const EntryStep kSteps[] = {
    {true, [] { nvkDistancesAttach(nvkTubeplanInstance()); }, nullptr},
    // The command table: every command of the module in one group.
    {false, &nvkTubeplanRegisterCommands, &nvkTubeplanUnRegisterCommands},
    // The dialog commands with their templates and pictures.
    {false, [] {
         registerTubeplanDialogResources(nvkTubeplanInstance());
         registerTubeplanDialogCommands();
     },
     [] {
         unregisterTubeplanDialogCommands();
         unregisterTubeplanDialogResources(nvkTubeplanInstance());
     }},
    // The connection dialogs of fixtures and radiators.
    {false, [] { nvkConnectDialogsAttach(nvkTubeplanInstance()); }, &nvkConnectDialogsDetach},
    // The manifold editor registers its templates and pictures.
    {false, [] { nvkVerteilerDialogsAttach(nvkTubeplanInstance()); },
     [] { nvkVerteilerDialogsDetach(nvkTubeplanInstance()); }},
    // The vessel builder, the plate heat exchanger and the fitting generator register their
    // templates.
    {false, [] { nvkBehaelterAttach(nvkTubeplanInstance()); }, nullptr},
    {false, [] { nvkPwtAttach(nvkTubeplanInstance()); }, nullptr},
    {false, [] { nvkArmaturGeneratorAttach(nvkTubeplanInstance()); }, nullptr},
    // The route dialog's template.
    {false, [] { nvkTrasseAttach(nvkTubeplanInstance()); }, nullptr},
    // Pipe grips: the grip functions of every part class.
    {false, &nvkPipeGripsAttach, &nvkPipeGripsDetach},
    // Insert-and-move hooks: the line-part and transition creators registered with the
    // insert-and-move manager and the insulation grip hook.
    {false, &nvkInsertMoveHooksAttach, &nvkInsertMoveHooksDetach},
    // The parts and item lists fill the four print themes.
    {false, &nvkPipeListsAttach, &nvkPipeListsDetach},
    // The labels fill the label update; the item numbers forget their cache at unload.
    {false, &nvkPipeLabelsAttach, &nvkPipeLabelsDetach},
    {false, nullptr, &nvkPipeNumberingDetach},
    // The PCF export registers its two dialogs.
    {false, [] { nvkPcfExportAttach(nvkTubeplanInstance()); }, nullptr},
};

// The steps of one side of the application object, in order.
void attachAll(bool beforeApplication)
{
    for (const EntryStep& step : kSteps)
        if (step.beforeApplication == beforeApplication && step.attach) step.attach();
}

// The same steps in reverse order.
void detachAll(bool beforeApplication)
{
    for (std::size_t i = std::size(kSteps); i-- > 0;)
        if (kSteps[i].beforeApplication == beforeApplication && kSteps[i].detach) kSteps[i].detach();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* packet)
{
    if (!g_app) return AcRx::kRetError;
    if (message == AcRx::kInitAppMsg) attachAll(true);
    if (message == AcRx::kUnloadAppMsg) detachAll(false);
    const AcRx::AppRetCode result = g_app->entryPoint(message, packet);
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) attachAll(false);
    if (message == AcRx::kUnloadAppMsg || (message == AcRx::kInitAppMsg && result != AcRx::kRetOK))
        detachAll(true);
    return result;
}
