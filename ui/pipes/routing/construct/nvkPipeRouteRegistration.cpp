#include "nvkPipeRouteRegistration.h"

#include "nvkPipeConstruct.h"
#include "nvkPipeJigSeams.h"
#include "nvkPipeRouteStart.h"
#include "nvkTrasseDrawParts.h"

namespace {
nvk3dBaseConstructData* (*g_previousStart)(nvk3dBaseConstructData*) = nullptr;
int (*g_previousDraw)(nvkPipeBaseJigger*, double) = nullptr;
}  // namespace

void nvkPipeRouteAttach()
{
    g_previousStart = nvkPipeConstructSeams().routeStartData;
    g_previousDraw = nvkPipeJigSeams().drawTrasseParts;
    nvkPipeConstructSeams().routeStartData = &nvkPipeRouteStartData;
    nvkPipeJigSeams().drawTrasseParts = &nvkDrawTrasseParts;
}

void nvkPipeRouteDetach()
{
    if (g_previousStart) nvkPipeConstructSeams().routeStartData = g_previousStart;
    if (g_previousDraw) nvkPipeJigSeams().drawTrasseParts = g_previousDraw;
    g_previousStart = nullptr;
    g_previousDraw = nullptr;
}
