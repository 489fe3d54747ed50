// Move and rotation side of the insert-and-move manager: a placed part moved by one of its
// ports or by a point, or turned about a port's axis, the destination read from the command
// line. Neighbours are left to the neighbour editing.
#include <cmath>
#include "SanePointInput.h"

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "InsertAndMoveManager.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"

namespace {

// The part, or a free copy of it in the same space when `copy` is set, open for write.
nvkDbConnectedObject* openTarget(AcDbObjectId partId, bool copy)
{
    nvkDbConnectedObject* part = nullptr;
    // A copy only needs the original for reading; a plain move hands the part itself back, open
    // for write, and the caller closes it.
    if (acdbOpenObject(part, partId, copy ? AcDb::kForRead : AcDb::kForWrite) != Acad::eOk) return nullptr;
    if (!copy) return part;
    auto* twin = nvkDbConnectedObject::cast(part->clone());
    // The owner has to be read while the part is still open, since the copy goes into that same
    // space.
    const AcDbObjectId ownerId = part->ownerId();
    part->close();
    if (!twin) return nullptr;
    // Links the clone brought along are cleared, so the copy does not claim neighbours that are
    // joined to the original.
    for (int i = 0; i < twin->anschlussAnzahl(); ++i) {
        if (NvkAnschluss* port = twin->getAnschluss(i)) port->clearConnection();
    }
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, ownerId, AcDb::kForWrite) != Acad::eOk) {
        // Until the append succeeds the copy belongs to no drawing, so it is deleted here;
        // afterwards it is closed instead.
        delete twin;
        return nullptr;
    }
    const Acad::ErrorStatus es = space->appendAcDbEntity(twin);
    space->close();
    if (es != Acad::eOk) {
        delete twin;
        return nullptr;
    }
    return twin;
}

// Moves the whole part so that the reference lands on the picked point: from (100, 0, 0) to (250,
// 50, 0) the shift is (150, 50, 0). The point is asked for before anything is opened, so a
// cancelled prompt leaves neither a copy nor a part open for write.
bool moveFrom(AcDbObjectId partId, const AcGePoint3d& reference, bool copy)
{
    ads_point base = {reference.x, reference.y, reference.z};
    ads_point target;
    if (nvkGetSanePoint(base, L"\nZielpunkt wählen: ", target) != RTNORM) return false;
    const AcGeVector3d shift = AcGePoint3d(target[0], target[1], target[2]) - reference;
    if (shift.length() < 1e-9) return false;
    nvkDbConnectedObject* part = openTarget(partId, copy);
    if (!part) return false;
    const bool moved = part->transformBy(AcGeMatrix3d::translation(shift)) == Acad::eOk;
    part->close();
    return moved;
}

}  // namespace

bool InsertAndMoveManager::startMove(AcDbObjectId partId, int, int port, int, bool copy)
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return false;
    // The port belongs to the part, so its position is copied out before the close; a negative
    // port index ends in false.
    const NvkAnschluss* connection = port >= 0 ? part->getAnschluss(port) : nullptr;
    const AcGePoint3d reference = connection ? connection->getPosition() : AcGePoint3d();
    part->close();
    if (!connection) return false;
    return moveFrom(partId, reference, copy);
}

bool InsertAndMoveManager::startMove(AcDbObjectId partId, int, const AcGePoint3d& point, const AcGeVector3d&, int,
                                     bool copy)
{
    return moveFrom(partId, point, copy);
}

bool InsertAndMoveManager::startRotate(AcDbObjectId partId, int, int port, int)
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return false;
    const NvkAnschluss* connection = port >= 0 ? part->getAnschluss(port) : nullptr;
    AcGePoint3d centre;
    AcGeVector3d axis;
    if (connection) {
        centre = connection->getPosition();
        axis = connection->getNormal();
    }
    part->close();
    // A zero normal gives no direction to turn about.
    if (!connection || axis.length() < 1e-12) return false;
    ads_point base = {centre.x, centre.y, centre.z};
    double angle = 0.0;
    if (acedGetAngle(base, L"\nDrehwinkel angeben: ", &angle) != RTNORM) return false;
    // Whole turns count as no rotation: 2π folds to 0 and is refused, while 3π/2 folds to -π/2 and
    // goes on.
    if (std::fabs(std::remainder(angle, 2.0 * 3.141592653589793)) < 1e-12) return false;
    if (acdbOpenObject(part, partId, AcDb::kForWrite) != Acad::eOk) return false;
    // The axis runs through the port's position, so the port stays where it is while the part
    // turns around it.
    const bool turned = part->transformBy(AcGeMatrix3d::rotation(angle, axis.normal(), centre)) == Acad::eOk;
    part->close();
    return turned;
}
