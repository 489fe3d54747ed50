// The real preparation and joining of the construction in a test: the set made current in
// Tubeplan's settings (nvkTubeplanVars(), declared as the module declares them) at a pressure
// and size, its last used pipe, bend and cap tables, and the part-properties dialog answered
// with OK whenever it comes (it then takes the row of the size and pressure it opened with).
// The queued answers are dropped when the scope ends.
#pragma once

#include "AcDbObjectId.h"

class RealJoiningScope {
public:
    RealJoiningScope(AcDbObjectId setId, double pressure, double dn);
    ~RealJoiningScope();
    RealJoiningScope(const RealJoiningScope&) = delete;
    RealJoiningScope& operator=(const RealJoiningScope&) = delete;
};

// The sample installation's fitting catalogues (data/catalogues) for the fitting selection of
// the network-component step, with no choice kept from an earlier opening; the catalogue list
// is emptied again when the scope ends.
class SampleFittingCatalogues {
public:
    SampleFittingCatalogues();
    ~SampleFittingCatalogues();
    SampleFittingCatalogues(const SampleFittingCatalogues&) = delete;
    SampleFittingCatalogues& operator=(const SampleFittingCatalogues&) = delete;
};
