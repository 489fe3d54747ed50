// The host's drawing-units dialog: length precision (LUPREC) and angle precision (AUPREC).
#pragma once

// Registers the dialog's template (name "UNITS") and the UNITS command's dialog.
void registerUnitsDialog();
// Runs the dialog modally; the chosen precisions are stored when it ends with OK.
void runUnitsDialog();
