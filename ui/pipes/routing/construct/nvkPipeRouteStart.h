// The start step of a route pass ("TRASSE_GEN" not 0): a new route from a picked point
// through the route definition dialog, the continuation of an existing route from a selection
// of its pipes ("WEITER"), or a tee connection of an existing route ("TSTUECK": tees set into
// the selected pipes, or a bypass of three 45-degree bends per pipe when the branch stays in
// the route's plane); see nvkRouteSelection.h.
//
// Choices of this module:
// - The selected pipes of a continued route are checked first (a 90-degree bend row for every
//   usable pipe); only when the route goes on are they erased, so a refused continuation
//   leaves the drawing as it was. The continued route starts at the connection of the first
//   pipe's neighbour; the neighbours of the further pipes are the step's previous parts.
// - A pipe that is left out (its layer does not open) adds nothing to any per-line list, so
//   the lists stay aligned with the route's lines.
// - The trade and medium of a selected pipe are read from its layer name "<trade>_<plan>_
//   <medium>" (the name the route's layers get); another name gives the name as trade and no
//   medium.
#pragma once

class nvk3dBaseConstructData;

nvk3dBaseConstructData* nvkPipeRouteStartData(nvk3dBaseConstructData* seed);
