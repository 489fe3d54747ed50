/*
 * Hands every caller the same geometry object, built on first call.
 */
#include "nvkTrayPortGeometry.h"

#include "CAnschlussGeo.h"

CAnschlussGeo& nvkTrayPortGeometry()
{
    static CAnschlussGeo geometry;
    return geometry;
}
