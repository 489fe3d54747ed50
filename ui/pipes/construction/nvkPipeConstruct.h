// The pipe construct driver: one pass of the construction framework that draws a pipe run
// part by part. It registers the jig of every construct item and hands the framework the
// first step's data (start step) and the next part kind (next-part menu).
//
// Choices of this module:
// - The start step is this package's nvkPipeStartData, the next-part menu its nvkPipeNextItem.
//   The start of a route and the jigs of the route (items 26, 27) come from the routing
//   packages above this one, through nvkPipeConstructHooks(); without them there is no route
//   start data (the pass ends with the "not available yet" line) and no factory (a step of
//   that item ends the run).
// - The route settings ("TRASSE_DEF" empty, "TRASSE_GEN" 0) are reset by runTrassePipeConstruct
//   on every way out of the pass, an exception included.
#pragma once

#include "nvk3dBaseConstruct.h"
#include "nvkPipeConstructItems.h"

class nvkPipeConstruct : public nvk3dBaseConstruct {
public:
    void initializeJiggerClasses() override;
    nvk3dBaseConstructData* getStartData(nvk3dBaseConstructData* seed) override;
    void getNextItem(nvk3dBaseConstructData* data) override;
};

// Upward hooks of the pass: the route start and the route jigs, which the routing packages
// above this one fill at load and put back at unload.
struct nvkPipeConstructUpwardHooks {
    // The start step in route mode ("TRASSE_GEN" not 0): new route, continue or tee connection.
    nvk3dBaseConstructData* (*routeStartData)(nvk3dBaseConstructData* seed);
    nvk3dJiggerFactory routePipeJig;  // item 26
    nvk3dJiggerFactory routeBendJig;  // item 27
};
nvkPipeConstructUpwardHooks& nvkPipeConstructHooks();
// The route start back to "not available yet", no route jigs.
void nvkResetPipeConstructHooks();

// "startPiping": a fresh run.
void cmdStartPiping();
// A pass seeded with a step data (owned by the pass from then on; the caller does not free it).
void runPipeConstruct(nvkPipeConstructData* seed);
// The pass of the route command; resets the route settings afterwards.
void runTrassePipeConstruct();

