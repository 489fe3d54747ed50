// The rules of route drawing that need no parts or prompts, so that they can be reused and
// tested on their own. Angles in degrees where named so, else radians; lengths in drawing
// units.
#pragma once

#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

namespace nvkTrasseGeometry {

// How far a route line's pipe (radius r, insulation t) is lifted against the reference line
// (r0, t0) so that the chosen reference edge stays level: edge 1 (bottom) lifts by
// (r + t) - (r0 + t0), edge 2 (top) lowers by it, edge 0 (axis) keeps the line.
double referenceEdgeLift(int referenceEdge, double r, double t, double r0, double t0);

// The minimum length of a route pipe that continues from a connection: the distance from the
// connected part's axis point to the connection plus its socket depth (doubled when the new
// pipe has no socket at its end), never below 10.
double minimumLength(double axisToConnection, double socketDepth, bool newPipeHasNoSocket);

// The allowed angles of a fixed-angle route: the angles the fixed-angle bends' tables have in
// common (exact comparison), starting from the first table; when nothing is common any more,
// the next table is taken whole. Empty input gives an empty table.
std::vector<double> intersectAngles(const std::vector<std::vector<double>>& tables);
// The angles of the reference table that every other table also offers (each tested once).
std::vector<double> offeredAngles(const std::vector<double>& reference, const std::vector<std::vector<double>>& others);
// The angle a fixed-angle route turns to: 90 unless a table angle is strictly nearer to the
// wanted angle (degrees). Table angles that do not turn (0, a half turn) are neither offered
// nor chosen.
double nearestAllowedAngle(const std::vector<double>& allowedDegrees, double wantedDegrees);

// Slope alignment of a bend that turns in a vertical plane (its angle free): the new angle,
// or the angle unchanged when nothing applies. `slopeDirection` is 1 rising, -1 falling.
double alignVerticalBend(const AcGeVector3d& inlet, const AcGeVector3d& outlet, const AcGeVector3d& bendNormal,
                         double angle, double slopeAngle, int slopeDirection);

// The end of a route pipe that continues from a connection: perpendicular picks keep their
// distance along the direction; flat (<= 0.1 degree) and steep (> 80 degrees) directions take
// the nearest point of the guide ray; others project through the vertical of the point.
AcGePoint3d continuedEnd(const AcGePoint3d& start, const AcGeVector3d& direction, const AcGePoint3d& cursor);

// The point of the line (p, d) nearest to q.
AcGePoint3d closestOnLine(const AcGePoint3d& p, const AcGeVector3d& d, const AcGePoint3d& q);

}  // namespace nvkTrasseGeometry
