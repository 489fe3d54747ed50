#include "CatalogueSource.h"

namespace loopcalc {

// The catalogue manager of Extrakit is not part of this build yet; without it there are
// no "FLH" catalogues to list.
std::vector<FlhCatalogue> flhCatalogues()
{
    return {};
}

}  // namespace loopcalc
