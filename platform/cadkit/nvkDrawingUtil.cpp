/*
 * Looks up owners and handles and adds new entities to model space. The lookups answer a null id
 * for every failure, so callers test only the id. Objects opened here are closed again before the
 * function returns.
 */
#include "nvkDrawingUtil.h"

#include <cwctype>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbHandle.h"
#include "AcDbObject.h"
#include "AcRxClass.h"

AcDbObjectId ownerIdFrom(AcDbObjectId id)
{
    AcDbObject* object = nullptr;
    if (id.isNull() || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || !object) return AcDbObjectId();
    const AcDbObjectId owner = object->ownerId();
    object->close();
    return owner;
}

AcDbObjectId objIdFromHandleString(const wchar_t* handleText, AcDbDatabase* database,
                                   const AcRxClass* classFilter, bool allowErased)
{
    if (!handleText || handleText[0] == 0) return AcDbObjectId();
    for (const wchar_t* c = handleText; *c; ++c) {
        // Only hex digits pass, so a sign, a blank or an "0x" prefix is refused before the handle
        // is built.
        if (!std::iswxdigit(*c)) return AcDbObjectId();
    }
    if (!database) database = acdbHostApplicationServices()->workingDatabase();
    if (!database) return AcDbObjectId();
    const AcDbHandle handle(handleText);
    if (handle.isNull()) return AcDbObjectId();
    AcDbObjectId id;
    // The false argument asks for existing ids only, so an unknown handle does not create one.
    if (database->getAcDbObjectId(id, false, handle) != Acad::eOk || !id.isValid()) return AcDbObjectId();
    if (id.isErased() && !allowErased) return AcDbObjectId();
    if (!classFilter) return id;
    AcDbObject* object = nullptr;
    // Opened with erased objects allowed, because the line above has already decided whether an
    // erased one may pass; otherwise the class test would fail for it.
    if (acdbOpenObject(object, id, AcDb::kForRead, true) != Acad::eOk || !object) return AcDbObjectId();
    const bool matches = object->isKindOf(classFilter);
    object->close();
    return matches ? id : AcDbObjectId();
}

AcDbObjectId ObjektEinfuegen(AcDbEntity* entity)
{
    if (!entity) return AcDbObjectId();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        // The function takes over the entity on every path, so the caller must not use or delete
        // the pointer afterwards.
        delete entity;
        return AcDbObjectId();
    }
    AcDbObjectId id;
    const bool added = space->appendAcDbEntity(id, entity) == Acad::eOk;
    space->close();
    if (!added) {
        delete entity;
        return AcDbObjectId();
    }
    // Once appended, the entity belongs to the database and is closed, not deleted.
    entity->close();
    return id;
}
