/*
 * Places an angle bracket through the geometry set-up shared by the parts.
 */
#include "CIwKonsWinkel.h"

CIwKonsWinkel::CIwKonsWinkel(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference)
{
    init(at, along, reference);
}
