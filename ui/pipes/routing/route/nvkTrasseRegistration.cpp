/*
 * Sets the construction's two route jig hooks to the jigs' create functions, and clears them
 * again.
 */
#include "nvkTrasseRegistration.h"

#include "nvkDrawTrasseBogenJigger.h"
#include "nvkDrawTrasseRohrJigger.h"
#include "nvkPipeConstruct.h"
#include "nvkTrasseLines.h"

void nvkTrasseJigsAttach()
{
    nvkPipeConstructHooks().routePipeJig = &nvkDrawTrasseRohrJigger::create;
    nvkPipeConstructHooks().routeBendJig = &nvkDrawTrasseBogenJigger::create;
}

void nvkTrasseJigsDetach()
{
    // Cleared hooks no longer point at the jigs' code.
    nvkPipeConstructHooks().routePipeJig = nullptr;
    nvkPipeConstructHooks().routeBendJig = nullptr;
    nvkResetTrasseSeams();
}
