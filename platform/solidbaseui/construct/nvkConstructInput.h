// Point input of the construction steps: the start point relative to reference objects, the
// point where a run turns before, after or on a wall or pipe, a vertical target (height
// jump), the default height direction, and the object snap onto free connections of parts.
//
// Choices of this library (headless, every answer comes through the host's prompts):
// - Lengths typed at these prompts are millimetres; the drawing's unit factor
//   (SolidbaseDbData::zeinh) turns them into drawing units.
// - The clear distance of a part to a reference comes from the callback the caller hands in
//   (millimetres); the axis of the run keeps that distance plus the part's outer radius (its
//   first connection's diameter / 2) from the reference.
// - The connection snap: after a point input the jig asks nvkSnapToAnschluss, which moves the
//   point onto the nearest free connection (not joined, not occupied, not temporarily
//   occupied) of a model-space part within the aperture (one hundredth of the current view
//   height, drawing units) and records it as the drawing's snapping data
//   (SolidbaseDbData::getAnschlussSnappingData). With the snap not active nothing snaps and
//   the snapping data says "not snapped".
#pragma once

#include "AcDbObjectId.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbEntity;
class NvkAnschluss;

using nvkClearDistanceFunc = double (*)(const AcDbEntity* part, AcDbObjectId reference);

// Prompts for a reference point and the offsets in X and Y (mm) from it. The point is the
// reference point plus the offsets; offsetX / offsetY the two offsets (drawing units); flag 1.
// False when a prompt is cancelled.
bool getStartPunktMitBezugsObjekten(AcGePoint3d& point, AcGeVector3d& offsetX, AcGeVector3d& offsetY, int& flag);

// Where a run from `start` along `dir` turns at a wall or pipe: prompts for a point on the
// wall or pipe. Mode 0 before it, 1 behind it, 2 on it (the turn lies at the projection of the
// point onto the axis, moved back / forth by the distance the clear distance function answers
// for the part beside the entity under the picked point (an axis distance; null reference when
// the point is on nothing), by the part's radius without a function; on it without distance).
// `plane` is the wall's plane (through the picked point, normal along the run). False when
// cancelled or when the turn would lie behind the start.
bool getPunktRichtungsaenderung(AcGePoint3d& result, AcGePlane& plane, const AcGePoint3d& start,
                                const AcGeVector3d& dir, int mode, const AcDbEntity* part,
                                nvkClearDistanceFunc clearDistance);

// The target of a vertical step from `start`: mode 0 typed height of the axis (mm); 1 under
// the ceiling (ceiling height typed, the axis keeps the wall distance of the clear distance
// function below it, the part's radius without one); 2 over the walkway height (typed, the
// axis keeps that distance above it);
// 3 from the storey table (the storey's level is typed, then the height above it). The result
// is `start` with the new Z; `plane` the horizontal plane through it. False when cancelled or
// when the target equals the start height.
bool getPunktVertikal(AcGePoint3d& result, AcGePlane& plane, const AcGePoint3d& start, int mode,
                      const AcDbEntity* part, nvkClearDistanceFunc clearDistance);

// The default height direction of a new run: world +Z (the run's axis lies above the picked
// installation point).
AcGeVector3d getHoehenEinbauRichtung();

// Connection snap. activate answers a handle (> 0); the snap stays on until that handle is
// deactivated. `port` (may be null) is the moving part's connection; the snap takes any free
// connection, whether the two fit (directly or through adapters) is for the caller to decide.
int activateAnschlussOsnap(int mode, const NvkAnschluss* port, int reserved1, int checkFit, int reserved2);
void deActivateAnschlussOsnap(int handle);
bool isAnschlussOsnapOn();
// Snaps the point as described above; true when it snapped. `excluded` is a part whose
// connections are not taken (the part being placed, or its predecessor).
bool nvkSnapToAnschluss(AcGePoint3d& point, AcDbObjectId excluded = AcDbObjectId());
