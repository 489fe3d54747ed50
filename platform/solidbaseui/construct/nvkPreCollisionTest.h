// The realtime collision test of the jigs: which parts of the drawing a straight run of a
// given diameter would meet when it leaves a point in a direction, and at what distance.
//
// Choices of this library:
// - Parts are taken by their extents (axis-aligned boxes, from the drawing's spatial index,
//   nvkPartSpatialIndex). The run is a ray from the point along the direction; a part is met
//   where the ray enters its box grown by the run's radius on every side. A part whose grown
//   box holds the start point is met at distance 0.
// - Results are ordered by distance (nearest first); the excluded part never appears.
// - Distances and the check distance are drawing units.
#pragma once

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbDatabase;

// One part met by the test.
struct nvkCollisionParam {
    double distance = 0.0;      // along the tested direction
    AcDbObjectId id;            // the part met
    AcGePoint3d point;          // where the axis is when the part is met
};

class nvkPreCollisionTest {
public:
    // Tests from `position` along `direction` (normalised here) up to `checkDistance` for a
    // run of `diameter`. `plane` receives the test plane (through the position, spanned by
    // the direction and yVec). Returns the number of parts met; `results` is replaced.
    static int findCollPointsInDir(AcGePlane& plane, const AcGePoint3d& position, const AcGeVector3d& direction,
                                   const AcGeVector3d& yVec, double diameter, double checkDistance,
                                   AcDbObjectId excluded, AcArray<nvkCollisionParam>& results,
                                   AcDbDatabase* db = nullptr);
    // The same answer found without the index, by opening and measuring every entity of
    // model space (for comparison and for benchmarks).
    static int findCollPointsInDirByScan(const AcGePoint3d& position, const AcGeVector3d& direction,
                                         double diameter, double checkDistance, AcDbObjectId excluded,
                                         AcArray<nvkCollisionParam>& results, AcDbDatabase* db = nullptr);
};
