// The edit commands' entries of the module's command table.
#include "nvkCutPipe.h"
#include "nvkEditCommands.h"
#include "nvkInsertCommands.h"
#include "nvkTubeplanCommandSeams.h"

void nvkEditCommandsAttach()
{
    tubeplanCommandSeam(L"startPipeTstueckInsert").handler = &cmdStartPipeTstueckInsert;
    tubeplanCommandSeam(L"startCutPipe").handler = &cmdStartCutPipe;
    tubeplanCommandSeam(L"startArmaturAuswahl").handler = &cmdStartArmaturAuswahl;
    tubeplanCommandSeam(L"startRotateBauteil").handler = &cmdStartRotateBauteil;
    tubeplanCommandSeam(L"startMoveBauteil").handler = &cmdStartMoveBauteil;
    tubeplanCommandSeam(L"startRemoveBauteil").handler = &cmdStartRemoveBauteil;
    nvkInsertServicesAttach();
}

void nvkEditCommandsDetach()
{
    tubeplanCommandSeam(L"startPipeTstueckInsert").handler = nullptr;
    tubeplanCommandSeam(L"startCutPipe").handler = nullptr;
    tubeplanCommandSeam(L"startArmaturAuswahl").handler = nullptr;
    tubeplanCommandSeam(L"startRotateBauteil").handler = nullptr;
    tubeplanCommandSeam(L"startMoveBauteil").handler = nullptr;
    tubeplanCommandSeam(L"startRemoveBauteil").handler = nullptr;
    nvkInsertServicesDetach();
}
