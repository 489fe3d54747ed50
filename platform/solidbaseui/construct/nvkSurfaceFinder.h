// The surface finder without a prompt: from a point in a direction, the nearest pipe or wall
// surface that a run meets, and the point where the run turns before, behind or on it.
//
// Choices of this library:
// - Parts are taken by their extents, as the realtime collision test takes them (the same
//   spatial index; never a scan of the drawing). The surface is the face of the first part's
//   extents that the ray from `start` along `dir` enters; its normal points back towards the
//   start. A part whose extents hold the start is not a surface.
// - Mode 0 turns before the surface, 1 behind the part (past the face where the ray leaves
//   it), 2 on the surface. Before and behind keep the clear distance (the callback, millimetres)
//   plus the part's outer radius (its first connection's diameter / 2) from the surface; on it
//   keeps the outer radius only (the run lies on the surface).
// - `plane` is the surface moved to the turning point: through the result, with the face's
//   normal. The search looks at most `searchDistance` drawing units far (0: 100 m).
#pragma once

#include "AcDbObjectId.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkConstructInput.h"

class AcDbEntity;

// False when nothing is met within the search distance, or the turn would lie behind the start.
bool getPunktRichtungsaenderungEx(AcGePoint3d& result, AcGePlane& plane, const AcGePoint3d& start,
                                  const AcGeVector3d& dir, int mode, const AcDbEntity* part,
                                  nvkClearDistanceFunc clearDistance, double searchDistance = 0.0);
