/*
 * Derives both planes' frames and writes the aligning transform into the caller's matrix, which is
 * also returned.
 */
#include "setFromPlaneToPlane.h"

AcGeMatrix3d& setFromPlaneToPlane(AcGeMatrix3d& matrix, const AcGePlane& from, const AcGePlane& to)
{
    AcGePoint3d fromOrigin, toOrigin;
    AcGeVector3d fromX, fromY, toX, toY;
    from.getCoordSystem(fromOrigin, fromX, fromY);
    to.getCoordSystem(toOrigin, toX, toY);
    // Each normal is X cross Y, so both frames are right-handed and nothing is mirrored.
    const AcGeVector3d fromZ = fromX.crossProduct(fromY).normal();
    const AcGeVector3d toZ = toX.crossProduct(toY).normal();
    matrix.setToAlignCoordSys(fromOrigin, fromX.normal(), fromY.normal(), fromZ, toOrigin, toX.normal(), toY.normal(),
                              toZ);
    return matrix;
}
