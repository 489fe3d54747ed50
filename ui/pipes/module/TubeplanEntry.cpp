// Tubeplan's library entry. Loading the library makes the application object (process
// attach); the host's messages reach it through acrxEntryPoint; unloading the library deletes
// it again (process detach).
#include "AcRx.h"
#include "CNorvakTubeplanApp.h"
#include "InsertAndMoveManager.h"
#include "nvkApplicationManager.h"
#include "nvkDistancesRegistration.h"
#include "nvkEditCommands.h"
#include "nvkEquInsuCommands.h"
#include "nvkFittingIndex.h"
#include "nvkFlangeBolting.h"
#include "nvkGripSeams.h"
#include "nvkInsertCommands.h"
#include "nvkInsertMoveHooksAttach.h"
#include "nvkLeitungsversprung.h"
#include "nvkModuleLoader.h"
#include "nvkNetComponentSeams.h"
#include "nvkNewNetComponent.h"
#include "nvkCatalogManager.h"
#include "nvkConnectDialogs.h"
#include "nvkPipeAutoConnect.h"
#include "nvkPipeConstruct.h"
#include "nvkPipeGrips.h"
#include "nvkPipeProp.h"
#include "nvkPcfExport.h"
#include "nvkPipeLabels.h"
#include "nvkPipeNumbering.h"
#include "nvkPipePrintThemes.h"
#include "nvkPipeRouteRegistration.h"
#include "nvkSmallCommands.h"
#include "nvkTeeBendServices.h"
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

// The construction's network component: made from the product's drawing in its catalogue's
// folder (connection 0 at the origin, as the catalogue drawings are drawn).
int catalogueNetComponent(nvkDbNetComponent*& component, double unitFactor, const std::wstring& catalogue,
                          const std::wstring& product)
{
    component = nullptr;
    nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(catalogue);
    if (!info || info->getStrRootPath().empty() || product.empty()) return 0;
    return newNetComponent(component, unitFactor, info->getStrRootPath(), product, false);
}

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
        // The tee connection fills its command and the jigs' "T-ANBIND" entry.
        nvkTeeConnectionAttach();
        // Its bend variants and insertions come from the tee-bends package.
        nvkTeeBendServicesAttach();
        nvkEquInsuAttach();
        nvkVersprungAttach();
    }
    if (message == AcRx::kUnloadAppMsg) {
        unregisterTubeplanDialogCommands();
        unregisterTubeplanDialogResources(nvkTubeplanInstance());
    }
    const AcRx::AppRetCode result = g_app->entryPoint(message, packet);
    if (message == AcRx::kUnloadAppMsg || (message == AcRx::kInitAppMsg && result != AcRx::kRetOK)) {
        nvkCommandsDetach();
        nvkTeeBendServicesDetach();
        nvkTeeConnectionDetach();
        nvkEquInsuDetach();
        nvkVersprungDetach();
        nvkDistancesDetach(nvkTubeplanInstance());
    }
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) {
        registerTubeplanDialogResources(nvkTubeplanInstance());
        registerTubeplanDialogCommands();
    }
    // The connection dialogs of fixtures and radiators join a loaded module and leave at unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkConnectDialogsAttach(nvkTubeplanInstance());
    if (message == AcRx::kUnloadAppMsg) nvkConnectDialogsDetach();
    // The construction: "startPiping" and the joining of parts join after a good load and
    // leave at unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkConstructionAttach();
    if (message == AcRx::kUnloadAppMsg) nvkConstructionDetach();
    // The route command and its dialog join a loaded module and leave at unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkTrasseAttach(nvkTubeplanInstance());
    if (message == AcRx::kUnloadAppMsg) nvkTrasseDetach();
    // The weld-on branch serves the construction's seam while the module is loaded.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkWeldBranchAttach();
    if (message == AcRx::kUnloadAppMsg) nvkWeldBranchDetach();
    // The automatic connection fills its command and the pipe jigs' connection entry.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkAutoConnectAttach();
    if (message == AcRx::kUnloadAppMsg) nvkAutoConnectDetach();
    // Pipe grips: the grip functions of every part class and what their actions continue
    // with are there from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) {
        nvkPipeGripsAttach();
        nvkGripSeams().runPipeConstruct = &runPipeConstruct;
        nvkGripSeams().editPipePartProperties = &editPipePartProperties;
        nvkGripSeams().examineModifiedBauteile = [](AcDbDatabase* database, const AcDbObjectIdArray& ids) {
            nvkApplicationManager::examineModifiedBauteile(database, ids);
        };
    }
    if (message == AcRx::kUnloadAppMsg) nvkPipeGripsDetach();
    // Route work: the route jigs join the construction at load and leave at unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) {
        nvkTrasseJigsAttach();
        nvkPipeRouteAttach();
    }
    if (message == AcRx::kUnloadAppMsg) {
        nvkPipeRouteDetach();
        nvkTrasseJigsDetach();
    }
    // Insert-and-move hooks: the line-part and transition creators the module registers with
    // the insert-and-move manager (its forwarders for nvkDbRohr and nvkDbFlexRohr), the
    // neighbour propagation and the construction's neighbour move are filled from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkInsertMoveHooksAttach();
    if (message == AcRx::kUnloadAppMsg) nvkInsertMoveHooksDetach();
    // The parts and item lists fill the four print themes from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkPipeListsAttach();
    if (message == AcRx::kUnloadAppMsg) nvkPipeListsDetach();
    // Labels and item numbers fill their commands and the label update from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) {
        nvkPipeLabelsAttach();
        nvkPipeNumberingAttach();
    }
    if (message == AcRx::kUnloadAppMsg) {
        nvkPipeNumberingDetach();
        nvkPipeLabelsDetach();
    }
    // The PCF export fills its command and registers its two dialogs from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkPcfExportAttach(nvkTubeplanInstance());
    if (message == AcRx::kUnloadAppMsg) nvkPcfExportDetach();
    // The fitting index fills "caif" from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkFittingIndexAttach();
    if (message == AcRx::kUnloadAppMsg) nvkFittingIndexDetach();
    // Flange bolting fills its two commands from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkFlangeBoltingAttach();
    if (message == AcRx::kUnloadAppMsg) nvkFlangeBoltingDetach();
    // Edit commands (remove, rotate, move) fill their command entries; the grips' move and
    // rotation go to the insert-and-move manager, both from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) {
        nvkEditCommandsAttach();
        nvkGripSeams().startMoveAtPort = static_cast<bool (*)(AcDbObjectId, int, int, int, bool)>(
            &InsertAndMoveManager::startMove);
        nvkGripSeams().startMoveAtPoint =
            static_cast<bool (*)(AcDbObjectId, int, const AcGePoint3d&, const AcGeVector3d&, int, bool)>(
                &InsertAndMoveManager::startMove);
        nvkGripSeams().startRotate = &InsertAndMoveManager::startRotate;
    }
    if (message == AcRx::kUnloadAppMsg) nvkEditCommandsDetach();
    // The construction's "SONDER" step makes its component from the catalogue drawing; the
    // construction's detach puts the seam back.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK)
        nvkNetComponentSeams().newNetComponent = &catalogueNetComponent;
    // The valve insert takes the add-on parts and insertion names of the catalogue library's
    // products from load to unload.
    if (message == AcRx::kInitAppMsg && result == AcRx::kRetOK) nvkInsertCatalogueAttach();
    if (message == AcRx::kUnloadAppMsg) nvkInsertCatalogueDetach();
    return result;
}
