/*
 * Builds a part's axes from a direction and a reference and carries them, with the mirror state,
 * through transforms.
 */
#include "CIwKonsGeo.h"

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
    // A negative determinant swaps the handedness, so a second mirror clears the flag again.
    if (matrix.det() < 0.0) mirrored = !mirrored;
}

