// The pipe construct driver: one pass of the construction framework that draws a pipe run
// part by part. It registers the jig of every construct item and hands the framework the
// first step's data (start step) and the next part kind (next-part menu).
//
// Choices of this module:
// - The start step is this package's nvkPipeStartData, the next-part menu its nvkPipeNextItem.
//   The start of a route and the jigs of the route (items 26, 27) come from the routing
//   packages above this one, in the step services the caller hands the pass; a pass handed an
//   incomplete set throws std::invalid_argument before it asks anything.
// - The route settings ("TRASSE_DEF" empty, "TRASSE_GEN" 0) are reset by runTrassePipeConstruct
//   on every way out of the pass, an exception included.
#pragma once

#include "nvkPipeConstructItems.h"
#include "nvkPipeStepServices.h"

class nvkPipeConstruct : public nvkPipeStepConstruct {
public:
    explicit nvkPipeConstruct(const nvkPipeStepServices& services) : nvkPipeStepConstruct(services) {}
    void initializeJiggerClasses() override;
    nvk3dBaseConstructData* getStartData(nvk3dBaseConstructData* seed) override;
    void getNextItem(nvk3dBaseConstructData* data) override;
};

// A pass seeded with a step data (owned by the pass from then on; the caller does not free
// it), or a fresh run without one ("startPiping").
void runPipeConstruct(nvkPipeConstructData* seed, const nvkPipeStepServices& services);
// The pass of the route command; resets the route settings afterwards.
void runTrassePipeConstruct(const nvkPipeStepServices& services);

