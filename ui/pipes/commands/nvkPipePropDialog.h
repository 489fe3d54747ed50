// The part-properties dialog behind PipeProp: sets the dialog up for the part kind of the
// request, initialises it from the part, runs it and reads the answer from its record.
// nvkCommandsAttach puts it into nvkPipePropDialogSeam() and nvkCommandsDetach clears it.
#pragma once

#include "nvkPipeProp.h"

int runPipePropDialog(const nvkPipePropRequest& request, nvkPipePropAnswer& answer);
