/*
 * Swaps two function pointers in the construction and jig hook tables for the route versions,
 * holding the earlier pointers in file-level variables until detaching puts them back.
 */
#include "nvkPipeRouteRegistration.h"

#include "nvkPipeConstruct.h"
#include "nvkPipeJigHooks.h"
#include "nvkPipeRouteStart.h"
#include "nvkTrasseDrawParts.h"

namespace {
nvk3dBaseConstructData* (*g_previousStart)(nvk3dBaseConstructData*) = nullptr;
int (*g_previousDraw)(nvkPipeBaseJigger*, double) = nullptr;
}  // namespace

void nvkPipeRouteAttach()
{
    g_previousStart = nvkPipeConstructHooks().routeStartData;
    g_previousDraw = nvkPipeJigHooks().drawTrasseParts;
    nvkPipeConstructHooks().routeStartData = &nvkPipeRouteStartData;
    nvkPipeJigHooks().drawTrasseParts = &nvkDrawTrasseParts;
}

void nvkPipeRouteDetach()
{
    // A null saved pointer, as before an attach or after a detach, leaves the hook untouched.
    if (g_previousStart) nvkPipeConstructHooks().routeStartData = g_previousStart;
    if (g_previousDraw) nvkPipeJigHooks().drawTrasseParts = g_previousDraw;
    g_previousStart = nullptr;
    g_previousDraw = nullptr;
}
