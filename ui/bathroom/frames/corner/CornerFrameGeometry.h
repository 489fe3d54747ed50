// Small building blocks the corner-unit passes share: attaching a connector to a profile and the
// nearest point of a line.
#pragma once

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class CIwKonsProfil;

// The unit's corners are known to the precision of the drawing's coordinates: far from the
// origin (site coordinates, 10^9 to 10^10 mm) to a few millionths of a millimetre, so its angles
// to some 10^-8 rad. Angles and lengths the passes take as equal are equal within these.
constexpr double kSameCornerAngle = 1e-6;  // rad
constexpr double kSameSideLength = 1e-3;   // mm

// A new connector in the profile's next free place (none is made when all four are taken).
void attachConnector(CIwKonsProfil* profile, const AcGePoint3d& at, const AcGeVector3d& direction,
                     const AcGeVector3d& reference, double angle = 0.0, bool fixed45 = false);
// The point of the line through a along direction nearest to the point.
AcGePoint3d nearestOnLine(const AcGePoint3d& point, const AcGePoint3d& a, const AcGeVector3d& direction);
