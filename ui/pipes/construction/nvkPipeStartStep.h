// The start step of a pipe construct pass: where and with what the run begins. Plain mode
// starts from a picked free point (after the construction-height menu and the start-data
// dialog), from a point measured from reference objects, from a free connection of a part
// (a bend after a straight pipe, otherwise the parts set's pipe kind), or hands over to the
// weld-on branch. Every cancelled prompt or dialog returns the step data with item 1 (end),
// so the pass ends without a part.
//
// Choices of this module:
// - Route mode ("TRASSE_GEN" not 0) is answered by the pass's route start (the step services'
//   routeStartData), which every pass has.
// - The connection the run starts at is copied at once after the point input: the snap's own
//   port pointer is only valid until the next prompt (the context menus are prompts).
#pragma once

class nvk3dBaseConstructData;
struct nvkPipeStepServices;

nvk3dBaseConstructData* nvkPipeStartData(nvk3dBaseConstructData* seed, const nvkPipeStepServices& services);
