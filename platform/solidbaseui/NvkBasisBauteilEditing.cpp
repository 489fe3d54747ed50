#include "NvkBasisBauteilEditing.h"

namespace {
std::vector<NvkBasisBauteilEditing::Request>& recorded()
{
    static std::vector<NvkBasisBauteilEditing::Request> r;
    return r;
}
}  // namespace

int NvkBasisBauteilEditing::changePropsOnNeighboursEx(AcDbObjectId partId, const connectedObjectModifyFlags& flags,
                                                       nvkPropagateToNeighbourFunc callback, void* data, int mode)
{
    if (partId.isNull()) return 0;
    recorded().push_back(Request{partId, flags, callback, data, mode});
    return 1;
}

const std::vector<NvkBasisBauteilEditing::Request>& NvkBasisBauteilEditing::requests()
{
    return recorded();
}

void NvkBasisBauteilEditing::reset()
{
    recorded().clear();
}
