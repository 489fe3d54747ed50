// The real preparation and joining of the construction in a test: the set made current in
// Tubeplan's settings (nvkTubeplanVars(), declared as the module declares them) at a pressure
// and size, its last used pipe, bend and cap tables, and a part-properties dialog that takes
// the row looked up for the preset (16 bar when the pressure is unknown; Cancel without a row).
// The dialog is put back to "not available" when the scope ends.
#pragma once

#include "AcDbObjectId.h"

class RealJoiningScope {
public:
    RealJoiningScope(AcDbObjectId setId, double pressure, double dn);
    ~RealJoiningScope();
    RealJoiningScope(const RealJoiningScope&) = delete;
    RealJoiningScope& operator=(const RealJoiningScope&) = delete;
};
