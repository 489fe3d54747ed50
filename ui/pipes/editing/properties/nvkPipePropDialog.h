// The part-properties dialog behind PipeProp: sets the dialog up for the part kind of the
// request, initialises it from the part, runs it modally and reads the answer from its record:
// IDOK with the answer filled, else IDCANCEL.
#pragma once

#include "nvkPipeProp.h"

int runPipePropDialog(const nvkPipePropRequest& request, nvkPipePropAnswer& answer);
