// Process-wide settings of the geometry library. gTol is the tolerance every comparison uses
// when the caller passes none; callers may change it (and must restore it themselves).
// Default: equalPoint = equalVector = 1e-10 (AcGeTol::kDefault).
#pragma once

#include "AcGeTol.h"

class AcGeContext {
public:
    static AcGeTol gTol;
};
