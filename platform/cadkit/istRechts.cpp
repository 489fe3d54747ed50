/*
 * Takes the side of the point from the sign of a turn angle.
 */
#include "istRechts.h"

#include "nvkLine3d.h"

bool istRechts(const AcGePoint3d& lineStart, const AcGePoint3d& lineEnd, const AcGePoint3d& point,
               const AcGePlane& plane, double* angle)
{
    const double turn = nvkLine3d::getAnschlussWinkel(lineStart, lineEnd, point, plane.normal());
    if (angle) *angle = turn;
    // The margin keeps rounding noise from counting as right.
    return turn > 1e-12;
}
