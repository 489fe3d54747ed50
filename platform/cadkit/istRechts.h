// istRechts: whether a point lies to the right of a directed line, seen against the plane's
// normal (from its tip; with the XY plane: seen from above).
//
// The angle answered is the turn from the line's direction to the direction from the line's
// end point to the point (nvkLine3d::getAnschlussWinkel): right positive, left negative, in
// [-pi, pi). A point on the line's carrier answers false (0 ahead, -pi behind).
#pragma once

#include "AcGePlane.h"
#include "AcGePoint3d.h"

bool istRechts(const AcGePoint3d& lineStart, const AcGePoint3d& lineEnd, const AcGePoint3d& point,
               const AcGePlane& plane, double* angle = nullptr);
