// Erases the entity of an id: opened for write, erased, closed. An id that does not open (none,
// erased already, not an entity, open elsewhere) is left as it is.
#pragma once

#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"

inline void eraseEntity(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
    if (entity.openStatus() == Acad::eOk) entity->erase();
}
