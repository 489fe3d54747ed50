// Small building blocks the corner-unit passes share: attaching a connector to a profile and the
// nearest point of a line.
#pragma once

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class CIwKonsProfil;

// A new connector in the profile's next free place (none is made when all four are taken).
void attachConnector(CIwKonsProfil* profile, const AcGePoint3d& at, const AcGeVector3d& direction,
                     const AcGeVector3d& reference, double angle = 0.0, bool fixed45 = false);
// The point of the line through a along direction nearest to the point.
AcGePoint3d nearestOnLine(const AcGePoint3d& point, const AcGePoint3d& a, const AcGeVector3d& direction);
