// The edit commands' entries of the module's command table.
#include "nvkCutPipe.h"
#include "nvkEditCommands.h"
#include "nvkInsertCommands.h"

void nvkEditCommandsAttach()
{
    nvkInsertServicesAttach();
}

void nvkEditCommandsDetach()
{
    nvkInsertServicesDetach();
}
