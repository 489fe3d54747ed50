// The construction's share of the module load: the command's work and the dialogs it shows
// (part properties, fitting selection).
#include "nvkEditPlacedTransition.h"
#include "nvkFittingSelection.h"
#include "nvkPipeJigHooks.h"
#include "nvkNetComponentSeams.h"
#include "nvkPartPropertiesDialog.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPipeConstruct.h"
#include "nvkTubeplanCommandSeams.h"

namespace {

// What the jigs' properties entry answered before the construction filled it.
int (*g_previousEditProperties)(nvkDbConnectedObject*) = nullptr;

}  // namespace

void nvkConstructionAttach()
{
    tubeplanCommandSeam(L"startPiping").handler = &cmdStartPiping;
    nvkPartPropertiesDialogSeam() = &nvkRunPartPropertiesDialog;
    nvkNetComponentSeams().selectFitting = &nvkSelectFittingForStep;
    g_previousEditProperties = nvkPipeJigHooks().editPartProperties;
    nvkPipeJigHooks().editPartProperties = &nvkEditPlacedTransition;
}

void nvkConstructionDetach()
{
    tubeplanCommandSeam(L"startPiping").handler = nullptr;
    nvkPartPropertiesDialogSeam() = &nvkPartPropertiesNotAvailable;
    nvkResetNetComponentSeams();
    if (g_previousEditProperties) nvkPipeJigHooks().editPartProperties = g_previousEditProperties;
    g_previousEditProperties = nullptr;
}
