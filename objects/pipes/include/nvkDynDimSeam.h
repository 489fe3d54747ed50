// Dynamic dimension records and the two dimension helpers the pipe parts hand to jigs and
// grips: Cadkit's own declarations.
#pragma once

#include "CDynDimUtil.h"
