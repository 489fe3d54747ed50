// Tubeplan's library entry. Loading the library makes the application object (process
// attach); the host's messages reach it through acrxEntryPoint; unloading the library deletes
// it again (process detach).
#include <cstddef>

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
#include "nvkPipeAutoConnect.h"
#include "nvkPipeGrips.h"
#include "nvkPcfExport.h"
#include "nvkPipeLabels.h"
#include "nvkPipeNumbering.h"
#include "nvkPipePrintThemes.h"
#include "nvkPipeRouteRegistration.h"
#include "nvkTeeConnection.h"
#include "nvkTrasseCommand.h"
#include "nvkTrasseRegistration.h"
#include "nvkTubeplanModule.h"
#include "nvkWeldBranch.h"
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

// One step of the module's wiring: what joins at load and leaves at unload.
struct EntryStep {
    void (*attach)();
    void (*detach)();
};

// What the module's own services need while they register (the distance store is loaded by
// them): joined before the application object initialises, left after it has unloaded or when
// its load failed.
const EntryStep kFoundation[] = {
    {[] { nvkDistancesAttach(nvkTubeplanInstance()); }, nullptr},
    // The tee connection fills the jigs' "T-ANBIND" entry.
    {&nvkTeeConnectionAttach, &nvkTeeConnectionDetach},
};

// The work that joins a loaded module, in order; unloading leaves it in reverse order before
// the application object unloads.
const EntryStep kFeatures[] = {
    // The dialog commands with their templates and pictures.
    {[] {
         registerTubeplanDialogResources(nvkTubeplanInstance());
         registerTubeplanDialogCommands();
     },
     [] {
         unregisterTubeplanDialogCommands();
         unregisterTubeplanDialogResources(nvkTubeplanInstance());
     }},
    // The connection dialogs of fixtures and radiators.
    {[] { nvkConnectDialogsAttach(nvkTubeplanInstance()); }, &nvkConnectDialogsDetach},
    // The manifold editor registers its templates and pictures.
    {[] { nvkVerteilerDialogsAttach(nvkTubeplanInstance()); }, [] { nvkVerteilerDialogsDetach(nvkTubeplanInstance()); }},
    // The vessel builder, the plate heat exchanger and the fitting generator register their
    // templates.
    {[] { nvkBehaelterAttach(nvkTubeplanInstance()); }, nullptr},
    {[] { nvkPwtAttach(nvkTubeplanInstance()); }, nullptr},
    {[] { nvkArmaturGeneratorAttach(nvkTubeplanInstance()); }, nullptr},
    // The route dialog's template.
    {[] { nvkTrasseAttach(nvkTubeplanInstance()); }, nullptr},
    // The weld-on branch serves the construction's seam.
    {&nvkWeldBranchAttach, &nvkWeldBranchDetach},
    // The automatic connection fills the pipe jigs' connection entry.
    {&nvkAutoConnectAttach, &nvkAutoConnectDetach},
    // Pipe grips: the grip functions of every part class.
    {&nvkPipeGripsAttach, &nvkPipeGripsDetach},
    // Route work: the route jigs join the construction.
    {&nvkTrasseJigsAttach, &nvkTrasseJigsDetach},
    {&nvkPipeRouteAttach, &nvkPipeRouteDetach},
    // Insert-and-move hooks: the line-part and transition creators registered with the
    // insert-and-move manager, the neighbour propagation and the construction's neighbour move.
    {&nvkInsertMoveHooksAttach, &nvkInsertMoveHooksDetach},
    // The parts and item lists fill the four print themes.
    {&nvkPipeListsAttach, &nvkPipeListsDetach},
    // The labels fill the label update; the item numbers forget their cache at unload.
    {&nvkPipeLabelsAttach, &nvkPipeLabelsDetach},
    {nullptr, &nvkPipeNumberingDetach},
    // The PCF export registers its two dialogs.
    {[] { nvkPcfExportAttach(nvkTubeplanInstance()); }, nullptr},
};

template <std::size_t N>
void attachAll(const EntryStep (&steps)[N])
{
    for (const EntryStep& step : steps)
        if (step.attach) step.attach();
}

template <std::size_t N>
void detachAll(const EntryStep (&steps)[N])
{
    for (std::size_t i = N; i-- > 0;)
        if (steps[i].detach) steps[i].detach();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                   void* packet)
{
    if (!g_app) return AcRx::kRetError;
    if (message == AcRx::kInitAppMsg) attachAll(kFoundation);
    if (message == AcRx::kUnloadAppMsg) detachAll(kFeatures);
    const AcRx::AppRetCode result = g_app->entryPoint(message, packet);
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) attachAll(kFeatures);
    if (message == AcRx::kUnloadAppMsg || (message == AcRx::kInitAppMsg && result != AcRx::kRetOK))
        detachAll(kFoundation);
    return result;
}
