// The pipe construction as the planner starts it: "startPiping", the route command
// "3dRohrtrasse" and the construction continued from a grip. Every pass gets the step services
// of the packages above the construction (nvkTubeplanStepServices): the route start, the route
// jigs and the route parts (routing/construct, routing/route), the automatic connection
// (routing/connectjig), the tee connection (routing/tee) and the neighbour follow-up
// (hooks).
#pragma once

#include "nvkPipeStepServices.h"

class nvkPipeConstructData;

nvkPipeStepServices nvkTubeplanStepServices();

// "startPiping": a fresh run.
void cmdStartPiping();
// "3dRohrtrasse": one route construction pass. It marks the pass as a route pass ("TRASSE_GEN"
// 1, drawing) and runs the construction's route pass, which asks for the start point, opens the
// route definition dialog and resets the route settings afterwards.
void cmd3dRohrtrasse();
// The route command's pass with the given step services.
void nvkRunRouteCommand(const nvkPipeStepServices& services);
// A pass seeded with a step data (owned by the pass from then on), as a grip continues a run.
void nvkContinuePiping(nvkPipeConstructData* seed);
