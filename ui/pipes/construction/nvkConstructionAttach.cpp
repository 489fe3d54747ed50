// The construction's share of the module load: the command's work, the joining and the
// dialogs it shows (part properties, fitting selection).
#include "nvkFittingSelection.h"
#include "nvkNetComponentSeams.h"
#include "nvkPartPropertiesDialog.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPipeConstruct.h"
#include "nvkPipeJoining.h"
#include "nvkTubeplanCommandSeams.h"

namespace {

constexpr std::size_t kStartPipingIndex = 0;

}  // namespace

void nvkConstructionAttach()
{
    tubeplanCommandSeams()[kStartPipingIndex].handler = &cmdStartPiping;
    nvkJoiningAttach();
    nvkPartPropertiesDialogSeam() = &nvkRunPartPropertiesDialog;
    nvkNetComponentSeams().selectFitting = &nvkSelectFittingForStep;
}

void nvkConstructionDetach()
{
    tubeplanCommandSeams()[kStartPipingIndex].handler = nullptr;
    nvkJoiningDetach();
    nvkPartPropertiesDialogSeam() = &nvkPartPropertiesNotAvailable;
    nvkResetNetComponentSeams();
}
