/*
 * Places a clamp and inserts its block unscaled on the shared frame layer; an inactive clamp hands
 * back a null id.
 */
#include "CIwKonsKlammer.h"

#include "FrameDrawings.h"

CIwKonsKlammer::CIwKonsKlammer(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference)
{
    init(at, along, reference);
}

void CIwKonsKlammer::insert(AcDbObjectId& id, const RESBUFCLASS& xdata) const
{
    id = AcDbObjectId();
    if (!active) return;
    id = insertBlock(frameBlockFile(blockName), frameDrawings().layer, AcGeScale3d(1.0), xdata);
}
