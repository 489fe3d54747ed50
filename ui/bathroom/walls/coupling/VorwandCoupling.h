// Couplings between pre-walls: which walls touch a pre-wall at its ends and along its faces,
// linked both ways, and the rules coupled walls must keep.
#pragma once

#include <utility>
#include <vector>

#include "AcDbObjectId.h"

class CInstwand;
class CVorwand;

// Finds the walls touching the wall and links them both ways. Mode 0 links only and never
// shows a message; mode 3 also checks the coupling rules. Without another wall the wall's own
// list of nearby walls (couplingWalls: the walls whose plan extents come near it, opened for it)
// is made again first, and every earlier neighbour pointer dies with the old list; with one, only
// that wall of the present list is examined. False when a rule failed or a coupling is forbidden;
// the wall's couplingRefusal then says why, for the caller to show.
bool detectVorwandCouplings(CVorwand* wall, CVorwand* other, int mode);

// Detects the wall's couplings and answers the coupled bodies, in the order their constructions
// are rebuilt after the wall changed or was deleted: the start and end neighbours unless their
// link flag is set, the four face-end neighbours, then the middle ones of both faces. The links
// are cleared again, as their objects die with the next detection.
std::vector<AcDbObjectId> coupledWallIdsOf(CVorwand& wall);

// Whether two pre-walls stand against the same face in one line and share a stretch of it: their
// base lines lie on one line (within the tolerance, in plan), their depths lie on the same side of
// it, the base lines overlap by more than the tolerance, both stand on one storey and their height
// ranges overlap by more than the tolerance. Walls that only meet end to end (they couple) and a
// wall standing on top of another are no overlap.
// Two drawing units: how close two edges must come to meet, for couplings and in-line overlaps.
double couplingTolerance();
bool overlapsInLine(const CVorwand& a, const CVorwand& b, double tolerance);

// The first pre-wall of the drawing the wall would overlap so; null when there is none. The wall's
// own body and the body it replaces (a changed wall) are left out.
AcDbObjectId findInLineOverlap(const CVorwand& wall);

// Every pair of the given walls (opened, of any kind) that are pre-walls overlapping so, as their
// bodies, in the order given.
std::vector<std::pair<AcDbObjectId, AcDbObjectId>> inLineOverlaps(const std::vector<const CInstwand*>& walls);

// Whether the plain ground plans of two pre-walls (base line and far line, the ends square, the
// ends' extensions left out) share an area broader than the tolerance, on one storey with height
// ranges sharing more than the tolerance: two bodies in one space, such as a wall drawn into a
// room corner that another wall of another depth already reaches. Walls in one line are left to
// overlapsInLine; walls of one depth whose base lines meet at an end mitre and are no overlap, nor
// are walls that only touch (a wall starting at another's face).
bool overlapsInPlan(const CVorwand& a, const CVorwand& b, double tolerance);

// The first pre-wall of the drawing the wall would overlap so; null when there is none. The wall's
// own body and the body it replaces (a changed wall) are left out.
AcDbObjectId findPlanOverlap(const CVorwand& wall);

// Every pair of the given walls (opened, of any kind) that are pre-walls overlapping so, as their
// bodies, in the order given.
std::vector<std::pair<AcDbObjectId, AcDbObjectId>> planOverlaps(const std::vector<const CInstwand*>& walls);
