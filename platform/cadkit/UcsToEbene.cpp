/*
 * Splits the current UCS matrix into origin and axes and spans the plane from them.
 */
#include "UcsToEbene.h"

#include "AcEdUcs.h"
#include "AcGeMatrix3d.h"

AcGePlane UcsToEbene()
{
    AcGeMatrix3d ucs;
    if (acedGetCurrentUCS(ucs) != Acad::eOk) return AcGePlane();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    ucs.getCoordSystem(origin, x, y, z);
    return AcGePlane(origin, x, y);
}
