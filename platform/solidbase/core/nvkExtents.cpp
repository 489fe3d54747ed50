/*
 * Replaces a box whose corners both equal the origin with a default-constructed one.
 */
#include "nvkExtents.h"

void nvkBeginExtents(AcDbExtents& extents)
{
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents = AcDbExtents();
}
