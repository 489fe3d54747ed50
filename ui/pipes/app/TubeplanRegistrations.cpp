#include "TubeplanRegistrations.h"

#include <iterator>

#include "AfxResourceImages.h"
#include "NvkAppDbx.h"
#include "TubeplanDialogs.h"
#include "nvKBehBauMainDlg.h"
#include "nvkArmaturGeneratorDlg.h"
#include "nvkConnectDialogs.h"
#include "nvkCopiedDependents.h"
#include "nvkDistancesRegistration.h"
#include "nvkInsertMoveHooksAttach.h"
#include "nvkPcfExport.h"
#include "nvkPipeGrips.h"
#include "nvkPipeLabels.h"
#include "nvkPipeNumbering.h"
#include "nvkPipePrintThemes.h"
#include "nvkPipingScanProduct.h"
#include "nvkPwtCfgDlg.h"
#include "nvkTrasseCommand.h"
#include "nvkTubeplanCommands.h"
#include "nvkTubeplanDialogTemplates.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanPanel.h"
#include "nvkVerteilerDialogs.h"

namespace {

// An entry that needs nothing of the application object.
template <void (*Add)()>
void plain(const NvkAppDbx&)
{
    Add();
}

// The templates and pictures are kept per module handle: whichever entry registered them, they
// leave together.
void forgetModuleResources()
{
    nvkTubeplanUnregisterDialogTemplates();
    mfcUnregisterResources(nvkTubeplanInstance());
}

struct Registration {
    TubeplanStage stage;
    void (*add)(const NvkAppDbx& app);  // null: nothing to add
    void (*remove)();                   // null: nothing stays behind
};

// One line per thing added, in the order it is added.
const Registration kRegistrations[] = {
    // The dialog templates and pictures of every entry below leave last, also after a load that
    // failed half-way.
    {TubeplanStage::kModule, nullptr, &forgetModuleResources},
    // The distance-table dialog: the distance store is loaded with the services.
    {TubeplanStage::kModule, [](const NvkAppDbx&) { nvkDistancesAttach(nvkTubeplanInstance()); }, nullptr},
    // The catalogue's product class for the piping scan node.
    {TubeplanStage::kServices, &plain<&nvkTubeplanRegisterScanProduct>, &nvkTubeplanUnRegisterScanProduct},
    // The distance tables from the application's folder (kept for the session).
    {TubeplanStage::kServices, &nvkLoadDistanceTables, nullptr},
    // The side panel, the application info with the options page, the supported command group.
    {TubeplanStage::kUi, &plain<&nvkTubeplanSetupUi>, &nvkTubeplanTeardownUi},
    // The command table: every command of the module in one group.
    {TubeplanStage::kLoaded, &plain<&nvkTubeplanRegisterCommands>, &nvkTubeplanUnRegisterCommands},
    // The dialog commands with their templates and pictures.
    {TubeplanStage::kLoaded, [](const NvkAppDbx&) { registerTubeplanDialogResources(nvkTubeplanInstance()); },
     [] { unregisterTubeplanDialogResources(nvkTubeplanInstance()); }},
    {TubeplanStage::kLoaded, &plain<&registerTubeplanDialogCommands>, &unregisterTubeplanDialogCommands},
    // The connection dialogs of fixtures and radiators, with their commands.
    {TubeplanStage::kLoaded, [](const NvkAppDbx&) { nvkConnectDialogsAttach(nvkTubeplanInstance()); },
     &nvkConnectDialogsDetach},
    // The manifold editor's templates and pictures.
    {TubeplanStage::kLoaded, [](const NvkAppDbx&) { nvkVerteilerDialogsAttach(nvkTubeplanInstance()); },
     [] { nvkVerteilerDialogsDetach(nvkTubeplanInstance()); }},
    // The templates of the vessel builder, the plate heat exchanger, the fitting generator and
    // the route dialog.
    {TubeplanStage::kLoaded, [](const NvkAppDbx&) { nvkBehaelterAttach(nvkTubeplanInstance()); }, nullptr},
    {TubeplanStage::kLoaded, [](const NvkAppDbx&) { nvkPwtAttach(nvkTubeplanInstance()); }, nullptr},
    {TubeplanStage::kLoaded, [](const NvkAppDbx&) { nvkArmaturGeneratorAttach(nvkTubeplanInstance()); }, nullptr},
    {TubeplanStage::kLoaded, [](const NvkAppDbx&) { nvkTrasseAttach(nvkTubeplanInstance()); }, nullptr},
    // Pipe grips: the grip functions of every part class.
    {TubeplanStage::kLoaded, &plain<&nvkPipeGripsAttach>, &nvkPipeGripsDetach},
    // Insert-and-move hooks: the line-part and transition creators registered with the
    // insert-and-move manager and the insulation grip hook.
    {TubeplanStage::kLoaded, &plain<&nvkInsertMoveHooksAttach>, &nvkInsertMoveHooksDetach},
    // Copies of bolted, welded or auto-connected parts list only what was copied with them.
    {TubeplanStage::kLoaded, &plain<&nvkCopiedDependentsAttach>, &nvkCopiedDependentsDetach},
    // The parts and item lists fill the four print themes.
    {TubeplanStage::kLoaded, &plain<&nvkPipeListsAttach>, &nvkPipeListsDetach},
    // The labels fill the label update; the item numbers forget their cache at unload.
    {TubeplanStage::kLoaded, &plain<&nvkPipeLabelsAttach>, &nvkPipeLabelsDetach},
    {TubeplanStage::kLoaded, nullptr, &nvkPipeNumberingDetach},
    // The PCF export's two dialogs.
    {TubeplanStage::kLoaded, [](const NvkAppDbx&) { nvkPcfExportAttach(nvkTubeplanInstance()); }, nullptr},
};

}  // namespace

void addTubeplanStage(TubeplanStage stage, const NvkAppDbx& app)
{
    for (const Registration& registration : kRegistrations)
        if (registration.stage == stage && registration.add) registration.add(app);
}

void removeTubeplanStage(TubeplanStage stage)
{
    for (auto it = std::rbegin(kRegistrations); it != std::rend(kRegistrations); ++it)
        if (it->stage == stage && it->remove) it->remove();
}
