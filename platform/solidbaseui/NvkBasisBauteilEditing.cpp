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
    return 0;  // recorded only: no neighbour was changed, so none is reported as carried over
}

const std::vector<NvkBasisBauteilEditing::Request>& NvkBasisBauteilEditing::requests()
{
    return recorded();
}

void NvkBasisBauteilEditing::reset()
{
    recorded().clear();
}
