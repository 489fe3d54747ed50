// Each kind of raw open the check must name, and holder code it must leave alone.
#include "AcDbObjectPointer.h"

void planted(AcDbObjectId id, AcDbDatabase* db)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return;
    entity->close();
    AcDbObject* object = nullptr;
    acdbOpenAcDbObject(object,
                       id, AcDb::kForWrite);
    object ->close ();
    acdbOpenAcDbEntity(entity, id, AcDb::kForRead);
    AcDbBlockTable* table = nullptr;
    db->getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* record = nullptr;
    table->getAt(L"*MODEL_SPACE", record,
                 AcDb::kForWrite);
}

void heldCorrectly(AcDbObjectId id, AcDbDatabase* db)
{
    // acdbOpenObject(entity, id, AcDb::kForRead) and entity->close() in a comment do not count.
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    entity.close();  // nor does a holder's close: entity->close()
    AcDbObjectId found;
    AcDbObjectPointer<AcDbBlockTable>(db->blockTableId(), AcDb::kForRead)->getAt(L"X", found);
}
