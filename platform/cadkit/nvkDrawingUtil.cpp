#include "nvkDrawingUtil.h"

#include "AcDbObject.h"

AcDbObjectId ownerIdFrom(AcDbObjectId id)
{
    AcDbObject* object = nullptr;
    if (id.isNull() || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || !object) return AcDbObjectId();
    const AcDbObjectId owner = object->ownerId();
    object->close();
    return owner;
}
