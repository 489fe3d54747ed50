// "Eigenschaften..." of a reducer or screwed transition while it is being turned into place:
// the part-properties dialog set up from the part itself; on OK the part is made again from
// the chosen row, insulation and reference edge where it stands (colour, layer, linetype,
// lineweight, start point, inlet direction, normal and eccentric rotation kept). The
// transition jig calls it for its "PROPERTIES" keyword.
#pragma once

class nvkDbConnectedObject;

// 1 when the part was made again; 0 for Cancel or a part that is no transition.
int nvkEditPlacedTransition(nvkDbConnectedObject* part);
