#include "CIwKonsWinkel.h"

#include "FrameDrawings.h"

CIwKonsWinkel::CIwKonsWinkel(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference)
{
    init(at, along, reference);
}

void CIwKonsWinkel::insert(AcDbObjectId& id, const RESBUFCLASS& xdata) const
{
    id = AcDbObjectId();
    if (!active) return;
    id = insertBlock(frameBlockFile(blockName), frameDrawings().layer, AcGeScale3d(1.0), xdata);
}
