/*
 * Replaces a mesh's geometry only when the new one reports no fault, and cancels the open if
 * filling fails.
 */
#include "modifyPNet.h"

#include "AcDbPolyFaceMesh.h"
#include "tNetGeometry.h"

bool modifyPNet(AcDbObjectId id, const tNetGeometry& geometry)
{
    if (geometry.fault()) return false;
    AcDbPolyFaceMesh* mesh = nullptr;
    if (acdbOpenObject(mesh, id, AcDb::kForWrite) != Acad::eOk) return false;
    const bool done = fillPNet(mesh, geometry);
    if (!done) mesh->cancel();
    else mesh->close();
    return done;
}
