/*
 * Compares the point's distances to the two end points only.
 */
#include "tLineSeg.h"

int tLineSeg::GetNearestEdge(const AcGePoint3d& point) const
{
    return point.distanceTo(end) < point.distanceTo(start) ? 1 : 0;
}
