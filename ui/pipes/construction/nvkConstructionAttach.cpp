// The construction's share of the module load: the command's work and the fitting selection
// of the network-component step.
#include "nvkFittingSelection.h"
#include "nvkNetComponentSeams.h"
#include "nvkPipeConstruct.h"

void nvkConstructionAttach()
{
    nvkNetComponentSeams().selectFitting = &nvkSelectFittingForStep;
}

void nvkConstructionDetach()
{
    nvkResetNetComponentSeams();
}
