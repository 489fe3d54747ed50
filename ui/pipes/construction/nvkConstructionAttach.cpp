// The construction's share of the module load: the command's work and the joining.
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
}

void nvkConstructionDetach()
{
    tubeplanCommandSeams()[kStartPipingIndex].handler = nullptr;
    nvkJoiningDetach();
}
