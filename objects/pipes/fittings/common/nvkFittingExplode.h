// Exploding a pipe part: the part is drawn once in the explode regeneration and what its
// views draw becomes plain drawing entities, each appended to the caller's set (the caller
// owns them):
// - polylines of two points become lines, longer ones 3D polylines, polygons closed 3D
//   polylines; circles and arcs become circles and arcs;
// - meshes and shells become polyface meshes (faces of more than four corners are split
//   into triangles; a shell with more vertices than one polyface can number is split over
//   several polyfaces), keeping the invisible edges;
// - an entity the views draw as a whole (the 3D solids of the explode regeneration, the
//   entities of a catalogue block) is copied as it is, under the transform in force;
//   other drawables (block definitions) are opened up and their entities taken likewise;
// - points, texts and construction lines are left out.
// Pieces drawn through the part's own traits take the part's properties with the colour,
// layer, line type and line weight the view set; copied entities keep their own and take the
// part's layer only when they have none.
#pragma once

#include "AcDbEntity.h"

class nvkDbBaseObject;

// Read check, then the pieces of the part (see above). eOk; eInvalidInput without a part.
Acad::ErrorStatus nvkFittingExplode(const nvkDbBaseObject* part, AcDbVoidPtrArray& entitySet);
