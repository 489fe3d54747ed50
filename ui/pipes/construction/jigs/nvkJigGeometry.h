// The geometry rules of the pipe jigs, free of parts and prompts so that they can be reused
// and tested on their own. Angles in radians unless named degrees; lengths in drawing units.
#pragma once

#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

namespace nvkJigGeometry {

// The end of a pipe that continues from a connection (its direction fixed): the sampled
// point projected onto the axis as the pipe jig does it (perpendicular pick, flat or steep
// axis, sloped axis through the vertical of the point).
AcGePoint3d projectContinuedEnd(const AcGePoint3d& start, const AcGeVector3d& direction, const AcGePoint3d& point);
// The end of a freely started pipe: the point itself (zero start vector), or projected onto
// the start vector's line.
AcGePoint3d projectFreeEnd(const AcGePoint3d& start, const AcGeVector3d& startVec, const AcGePoint3d& point);
// The up vector of a freely started pipe from start to end: X when the end is straight above
// or below the start, else normal((v x Z) x v).
AcGeVector3d freeUpVector(const AcGePoint3d& start, const AcGePoint3d& end);
// Holds |end - start| within [minimum, maximum] (drawing units), along end - start.
AcGePoint3d limitLength(const AcGePoint3d& start, const AcGePoint3d& end, double minimum, double maximum);

// The raster angles of the bend jig: from defaultAngle - int(defaultAngle / raster) * raster
// in steps of raster up to pi, without values within 1e-4 of 0, pi and 2 pi. A raster not
// above 0 (or not a number) counts as unset: 15 degrees.
std::vector<double> rasterAngles(double defaultAngle, double raster);

// Whether a typed default angle (degrees) can be a bend's angle: above 0 and at most a half
// turn. It is stored and laid into every later bend, so anything else is refused.
bool isDefaultBendAngle(double degrees);

// The bend jig's snap: 0 when the angle is not allowed (negative, or within 1e-4 of 0, pi or
// 2 pi, or no catalogue angle fits); otherwise 1 with the snapped angle and, for fixed-angle
// bends (catalogueDegrees not empty or fixedAngle set), the index of the catalogue angle.
// Without snapping a fixed-angle bend accepts only an angle within 1e-4 degree of a
// catalogue angle; other bends snap to the nearest raster angle when snapping.
int snapAngle(double& angleOut, int& catalogueIndex, double angle, bool snap, bool fixedAngle,
              const std::vector<double>& catalogueDegrees, const std::vector<double>& raster);

// The slope solver of the bend jig: turns `outlet` about `inlet` until its elevation
// asin(z / length) equals `slope` (radians); at most 25 rounds, starting with a 10-degree step,
// stopping within 0.005 degree. Answers the turned outlet; rounds receives the rounds used
// and converged whether the tolerance was reached.
AcGeVector3d solveOutletSlope(const AcGeVector3d& inlet, const AcGeVector3d& outlet, double slope, int& rounds,
                              bool& converged);

}  // namespace nvkJigGeometry
