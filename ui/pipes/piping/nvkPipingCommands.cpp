/*
 * Bundles the functions a construction pass calls for its routes, connections and neighbours, and
 * starts the passes with that bundle. The fresh run and the seeded one both end in
 * runPipeConstruct and differ in the seed alone; the route command goes through nvkRunRouteCommand
 * to a pass of its own.
 */
#include "nvkPipingCommands.h"

#include "NORVAKVARS.h"
#include "nvkDrawTrasseBogenJigger.h"
#include "nvkDrawTrasseRohrJigger.h"
#include "nvkInsertMoveHooksAttach.h"
#include "nvkPipeAutoConnect.h"
#include "nvkPipeConstruct.h"
#include "nvkPipeRouteStart.h"
#include "nvkTeeConnection.h"
#include "nvkTrasseDrawParts.h"
#include "nvkTubeplanModule.h"

nvkPipeStepServices nvkTubeplanStepServices()
{
    nvkPipeStepServices services;
    services.drawTrasseParts = &nvkDrawTrasseParts;
    services.connectAnschluesse = &nvkConnectPortsFromStep;
    services.insertTStueckConnection = &nvkTeeConnectionFromStep;
    services.moveNeighbours = &nvkMoveNeighbours;
    services.routeStartData = &nvkPipeRouteStartData;
    services.routePipeJig = &nvkDrawTrasseRohrJigger::create;
    services.routeBendJig = &nvkDrawTrasseBogenJigger::create;
    return services;
}

void cmdStartPiping() { runPipeConstruct(nullptr, nvkTubeplanStepServices()); }

void cmd3dRohrtrasse() { nvkRunRouteCommand(nvkTubeplanStepServices()); }

void nvkRunRouteCommand(const nvkPipeStepServices& services)
{
    // The mark is set before the pass starts. With no variable store the pass still runs, only
    // unmarked.
    if (NORVAKVARS* vars = nvkTubeplanVars()) vars->set(L"TRASSE_GEN", 1, VST_DRAWING);
    runTrassePipeConstruct(services);
}

void nvkContinuePiping(nvkPipeConstructData* seed) { runPipeConstruct(seed, nvkTubeplanStepServices()); }
