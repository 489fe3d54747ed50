// The construction's share of the module load: the command's work and the fitting selection
// of the network-component step.
#include "nvkFittingSelection.h"
#include "nvkNetComponentSeams.h"
#include "nvkPipeConstruct.h"
#include "nvkTubeplanCommandSeams.h"

void nvkConstructionAttach()
{
    tubeplanCommandSeam(L"startPiping").handler = &cmdStartPiping;
    nvkNetComponentSeams().selectFitting = &nvkSelectFittingForStep;
}

void nvkConstructionDetach()
{
    tubeplanCommandSeam(L"startPiping").handler = nullptr;
    nvkResetNetComponentSeams();
}
