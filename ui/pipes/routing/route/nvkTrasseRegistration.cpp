#include "nvkTrasseRegistration.h"

#include "nvkDrawTrasseBogenJigger.h"
#include "nvkDrawTrasseRohrJigger.h"
#include "nvkPipeConstruct.h"
#include "nvkTrasseLines.h"

void nvkTrasseJigsAttach()
{
    nvkPipeConstructSeams().routePipeJig = &nvkDrawTrasseRohrJigger::create;
    nvkPipeConstructSeams().routeBendJig = &nvkDrawTrasseBogenJigger::create;
}

void nvkTrasseJigsDetach()
{
    nvkPipeConstructSeams().routePipeJig = nullptr;
    nvkPipeConstructSeams().routeBendJig = nullptr;
    nvkResetTrasseSeams();
}
