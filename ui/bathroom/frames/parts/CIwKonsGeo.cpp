#include "CIwKonsGeo.h"

#include "AcGePlane.h"
#include "BlockRefEinfuegen.h"
#include "RESBUFCLASS.h"

void CIwKonsGeo::init(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference)
{
    position = at;
    direction = along;
    side = reference.crossProduct(along);
}

AcGeVector3d CIwKonsGeo::getNormal() const
{
    return direction.crossProduct(side);
}

void CIwKonsGeo::transformBy(const AcGeMatrix3d& matrix)
{
    position.transformBy(matrix);
    direction.transformBy(matrix);
    side.transformBy(matrix);
    if (matrix.det() < 0.0) mirrored = !mirrored;
}

AcDbObjectId CIwKonsGeo::insertBlock(const std::wstring& blockSource, const std::wstring& layer,
                                     const AcGeScale3d& scale, const RESBUFCLASS& xdata) const
{
    AcGeScale3d placed = scale;
    if (mirrored) placed.sz = -placed.sz;
    return BlockRefEinfuegen(blockSource, layer, AcGePlane(position, direction, side), placed, &xdata);
}
