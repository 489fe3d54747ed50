// The routing engine: joins a port of one part to a port of another with bends and straight
// runs, asking the caller's callbacks for every part it needs.
//
// How routes are found (choices of this library):
// - A route leaves the first port along its normal and enters the second port against the
//   second port's normal. Between them it runs along the world axes X, Y and Z and turns
//   only at turning points. A port whose normal is not along a world axis gets a first (last)
//   leg along its normal of the minimum leg length, and the route turns onto the axes there.
// - Candidate turning points are the crossings of a small set of coordinates per axis: those
//   of the two ports and their leg ends, the faces of the parts near the route (grown by the
//   clearance), the planes of the surfaces handed in and the edges of the search region. The
//   search over them is a best-first search that prefers fewer turns, then the shorter route.
// - Legs are at least the minimum leg length long: three times the larger port diameter, at
//   least 10 drawing units times the drawing's unit factor (a bend and a short run must fit).
// - Parts to keep clear of come from the spatial index of the collision test
//   (nvkPartSpatialIndex, the index nvkPreCollisionTest queries): only the parts whose extents
//   meet the search region around the two ports are looked at (the region is the box of the
//   two ports grown by half their distance, at least four minimum legs), never the whole
//   drawing. A part's extents are grown by the run's diameter (its radius and as much again
//   as clearance); the two given parts, and parts whose grown extents already hold one of the
//   ports, are not obstacles (a route cannot avoid them). At most 24 parts, the nearest to
//   the line between the ports, shape the candidate coordinates.
// - Every route found is one of: the best route, and the best route whose first turn goes
//   in each other direction (so the route list offers genuinely different ways). When the
//   two ports are parallel and face each other with a lateral offset, the offset route (two
//   bends and what lies between them, from the offset callback) comes first; it is not offered
//   with surfaces or a slope (its middle leg runs askew). Routes are
//   ordered by fewer turns, then shorter.
// - Surfaces: a route must have a leg lying in every plane handed in (a distance surface or a
//   height plane); routes that do not are not offered. Planes whose normal is not along a
//   world axis are ignored.
// - Slope (radians, positive falls from the first port towards the second): every
//   horizontal leg between two turning points falls by its length times tan(slope); the last
//   vertical leg takes up the difference. Legs at the ports keep the port's direction. A route
//   without a vertical leg between turning points, or whose vertical leg would turn round or
//   get shorter than the minimum leg, cannot take the slope and is not offered.
//
// How a route is laid out: from the first port, for each turning point the bend callback
// makes the bend (asked with the open port the route has reached, the direction of the next
// leg and the turning point); the join callback then fills the straight gap between the open
// port and the bend's inlet, with join parameter 0 (the two ports face each other on one
// axis) or 1 (the two ports already touch: only a transition may be needed). Parameter 2 is
// never passed. The offset route asks the offset callback once (the first port onto the
// line through the second port along its normal). The last join reaches the second port.
// Every callback gets the engine's callback data (the argument after the three callbacks)
// as its last argument, unchanged. A route whose callback answers 0 is dropped and the next
// route is tried.
//
// Results: without a route list, the first route that can be laid out is appended to the
// first part's drawing, its parts joined to each other and to the two ports, and the ids of
// the appended parts are appended to `created` in creation order (route order from the first
// port); the answer is the first of them, or the first part's id when the route needed no
// new part (a join that only lengthened a pipe). With a route list, every route that can be
// laid out is appended to the list with its parts (not in the drawing, owned by the route)
// and nothing is appended to the drawing; the answer is the first part's id when the list
// got at least one route. A null id means no route was made. The two parts are handed in
// open (for write when a join may change them) and stay open.
#pragma once

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGeLine3d.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbDatabase;
class NvkAnschluss;
class nvkConnectWeg;
class nvkDbConnectedObject;

using nvkAutoConnectParts = AcArray<nvkDbConnectedObject*>;

// A bend at `port` turning towards `direction`, its corner at `point`. firstIndex / secondIndex:
// the bend's ports towards the port and towards the next leg. 1 when parts were delivered.
using nvkAutoConnectBendFunc = int (*)(const NvkAnschluss& port, const AcGeVector3d& direction,
                                       const AcGePoint3d& point, nvkAutoConnectParts& parts, int& firstIndex,
                                       int& secondIndex, void* data);
// `port` moved onto `line` by two bends and what lies between them; firstIndex: the inlet port of
// the first part, secondIndex: the outlet port of the last part. 1 when parts were delivered.
using nvkAutoConnectOffsetFunc = int (*)(const NvkAnschluss& port, const AcGeLine3d& line,
                                         nvkAutoConnectParts& parts, int& firstIndex, int& secondIndex, void* data);
// Fills the gap between port portA of partA and port portB of partB (parameter 0, 1 or 2).
// 1 when the join was made (parts may stay empty when a part was lengthened instead).
using nvkAutoConnectJoinFunc = int (*)(nvkDbConnectedObject* partA, int portA, nvkDbConnectedObject* partB,
                                       int portB, int parameter, nvkAutoConnectParts& parts, int& index1,
                                       int& index2, int& index3, void* data);

class nvkAutoConnect {
public:
    // See above. firstIsPipe / secondIsPipe: the part is a straight pipe (its end may be moved by
    // the join callback). keepClear: keep clear of the drawing's parts (false: ignore them).
    static AcDbObjectId start(AcDbObjectIdArray& created, nvkDbConnectedObject* first, int firstPort,
                              bool firstIsPipe, nvkDbConnectedObject* second, int secondPort, bool secondIsPipe,
                              bool keepClear, double slope, nvkAutoConnectBendFunc bend,
                              nvkAutoConnectOffsetFunc offset, nvkAutoConnectJoinFunc join, void* callbackData,
                              const AcArray<AcGePlane>& surfaces, AcArray<nvkConnectWeg*>* routes);

    // The axis polylines of the routes the engine would try, best first (for tests and
    // previews): each from the first port's position to the second's.
    static int findRoutes(AcArray<AcArray<AcGePoint3d>>& routes, const NvkAnschluss& first, const NvkAnschluss& second,
                          AcDbObjectId firstId, AcDbObjectId secondId, bool keepClear, double slope,
                          const AcArray<AcGePlane>& surfaces, AcDbDatabase* db = nullptr);
};
