// The start step of a route pass ("TRASSE_GEN" not 0): a new route from a picked point
// through the route definition dialog, or the continuation of an existing route from a
// selection of its pipes ("WEITER").
//
// Choices of this module:
// - The selected pipes of a continued route are checked first (a 90-degree bend row for every
//   usable pipe); only when the route goes on are they erased, so a refused continuation
//   leaves the drawing as it was.
// - A pipe that is left out (its layer does not open) adds nothing to any per-line list, so
//   the lists stay aligned with the route's lines.
// - The trade and medium of a selected pipe are read from its layer name "<trade>_<plan>_
//   <medium>" (the name the route's layers get); another name gives the name as trade and no
//   medium.
// - The tee connection of a route ("TSTUECK") is not built yet: it says so and ends the pass.
#pragma once

class nvk3dBaseConstructData;

nvk3dBaseConstructData* nvkPipeRouteStartData(nvk3dBaseConstructData* seed);
