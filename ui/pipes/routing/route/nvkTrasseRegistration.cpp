#include "nvkTrasseRegistration.h"

#include "nvkDrawTrasseBogenJigger.h"
#include "nvkDrawTrasseRohrJigger.h"
#include "nvkPipeConstruct.h"

void nvkTrasseAttach()
{
    nvkPipeConstructSeams().routePipeJig = &nvkDrawTrasseRohrJigger::create;
    nvkPipeConstructSeams().routeBendJig = &nvkDrawTrasseBogenJigger::create;
}

void nvkTrasseDetach()
{
    nvkPipeConstructSeams().routePipeJig = nullptr;
    nvkPipeConstructSeams().routeBendJig = nullptr;
}
