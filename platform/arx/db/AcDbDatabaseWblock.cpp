#include "AcDbDatabase.h"

#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbIdMapping.h"

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& output, AcDbObjectId blockId)
{
    output = nullptr;
    AcDbObjectIdArray ids;
    {
        AcDbBlockTableRecord* block = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(block, blockId, AcDb::kForRead);
        if (es != Acad::eOk) return es;
        for (const AcDbObjectId& id : block->entityIds())
            if (!id.isErased()) ids.append(id);
        block->close();
    }
    auto target = std::make_unique<AcDbDatabase>(true, true);
    if (!ids.isEmpty()) {
        AcDbIdMapping map;
        const Acad::ErrorStatus es =
            wblockCloneObjects(ids, target->modelSpaceId(), map, AcDb::kDrcIgnore);
        if (es != Acad::eOk) return es;
    }
    output = target.release();
    return Acad::eOk;
}
