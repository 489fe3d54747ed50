// The edit commands' entries of the module's command table.
#include "nvkCutPipe.h"
#include "nvkEditCommands.h"
#include "nvkInsertCommands.h"
#include "nvkTubeplanCommandSeams.h"

namespace {
constexpr std::size_t kTeeInsertIndex = 4;
constexpr std::size_t kCutPipeIndex = 5;
constexpr std::size_t kArmaturIndex = 33;
constexpr std::size_t kRotateIndex = 17;
constexpr std::size_t kMoveIndex = 18;
constexpr std::size_t kRemoveIndex = 19;
}  // namespace

void nvkEditCommandsAttach()
{
    tubeplanCommandSeams()[kTeeInsertIndex].handler = &cmdStartPipeTstueckInsert;
    tubeplanCommandSeams()[kCutPipeIndex].handler = &cmdStartCutPipe;
    tubeplanCommandSeams()[kArmaturIndex].handler = &cmdStartArmaturAuswahl;
    tubeplanCommandSeams()[kRotateIndex].handler = &cmdStartRotateBauteil;
    tubeplanCommandSeams()[kMoveIndex].handler = &cmdStartMoveBauteil;
    tubeplanCommandSeams()[kRemoveIndex].handler = &cmdStartRemoveBauteil;
    nvkInsertServicesAttach();
}

void nvkEditCommandsDetach()
{
    tubeplanCommandSeams()[kTeeInsertIndex].handler = nullptr;
    tubeplanCommandSeams()[kCutPipeIndex].handler = nullptr;
    tubeplanCommandSeams()[kArmaturIndex].handler = nullptr;
    tubeplanCommandSeams()[kRotateIndex].handler = nullptr;
    tubeplanCommandSeams()[kMoveIndex].handler = nullptr;
    tubeplanCommandSeams()[kRemoveIndex].handler = nullptr;
    nvkInsertServicesDetach();
}
