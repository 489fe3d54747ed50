// The three settings declarations of the pipe UI module: each declares its keys of the table
// (TubeplanSettings.h) with their defaults, in table order, and reads nothing.
#pragma once

class NORVAKVARS;

void nvkTubeplanInitConfigVars(NORVAKVARS* vars);
void nvkTubeplanInitDrawingVars(NORVAKVARS* vars);
void nvkTubeplanInitDialogVars(NORVAKVARS* vars);
