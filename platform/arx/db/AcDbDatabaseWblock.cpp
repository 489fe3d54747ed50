// AcDbDatabase::wblock: the block's entities into a new drawing, with the block definitions
// their references use (nested ones too), so the references draw there as in the source.
#include "AcDbDatabase.h"

#include <memory>
#include <string>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbIdMapping.h"
#include "AcDbSymbolTables.h"

namespace {

// The live entities of a block and the blocks its references use.
void readBlock(AcDbObjectId blockId, AcDbObjectIdArray& entities, AcDbObjectIdArray& usedBlocks, std::wstring* name)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
    if (name) {
        const wchar_t* text = nullptr;
        block->getName(text);
        *name = block->isAnonymous() ? std::wstring(L"*U") : std::wstring(text ? text : L"");
    }
    for (const AcDbObjectId& id : block->entityIds()) {
        if (id.isErased()) continue;
        entities.append(id);
        AcDbBlockReference* reference = nullptr;
        if (acdbOpenObject(reference, id, AcDb::kForRead) != Acad::eOk) continue;
        usedBlocks.append(reference->blockTableRecord());
        reference->close();
    }
    block->close();
}

// Copies a block definition the written entities use (and the blocks it uses in turn) into
// the new drawing once, so that its references draw there as they did in the source.
Acad::ErrorStatus cloneUsedBlock(AcDbDatabase& source, AcDbDatabase& target, AcDbObjectId blockId,
                                 AcDbIdMapping& map, int depth)
{
    AcDbIdPair known(blockId, AcDbObjectId::kNull, false);
    if (blockId.isNull() || (map.compute(known) && !known.value().isNull())) return Acad::eOk;
    // Nested deeper than any drawing holds: a block that contains itself.
    if (depth > 64) return Acad::eInvalidInput;
    AcDbObjectIdArray entities, usedBlocks;
    std::wstring name;
    readBlock(blockId, entities, usedBlocks, &name);
    if (name.empty()) return Acad::eOk;
    AcDbBlockTable* table = nullptr;
    Acad::ErrorStatus es = target.getBlockTable(table, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    AcDbObjectId copyId;
    if (name != L"*U" && table->getAt(name.c_str(), copyId) == Acad::eOk) {
        table->close();
        map.assign(AcDbIdPair(blockId, copyId, true));
        return Acad::eOk;
    }
    auto* copy = new AcDbBlockTableRecord();
    copy->setName(name.c_str());
    es = table->add(copyId, copy);
    table->close();
    if (es != Acad::eOk) {
        delete copy;
        return es;
    }
    copy->close();
    map.assign(AcDbIdPair(blockId, copyId, true));
    for (const AcDbObjectId& used : usedBlocks) {
        es = cloneUsedBlock(source, target, used, map, depth + 1);
        if (es != Acad::eOk) return es;
    }
    if (entities.isEmpty()) return Acad::eOk;
    return source.deepCloneObjects(entities, copyId, map, true);
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& output, AcDbObjectId blockId)
{
    output = nullptr;
    AcDbObjectIdArray ids, usedBlocks;
    {
        AcDbBlockTableRecord* block = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(block, blockId, AcDb::kForRead);
        if (es != Acad::eOk) return es;
        block->close();
    }
    readBlock(blockId, ids, usedBlocks, nullptr);
    auto target = std::make_unique<AcDbDatabase>(true, true);
    if (!ids.isEmpty()) {
        AcDbIdMapping map;
        map.setDuplicateRecordCloning(AcDb::kDrcIgnore);
        map.setDeepCloneContext(AcDb::kDcWblkObjects);
        map.setOrigDb(this);
        map.setDestDb(target.get());
        for (const AcDbObjectId& used : usedBlocks) {
            const Acad::ErrorStatus es = cloneUsedBlock(*this, *target, used, map, 0);
            if (es != Acad::eOk) return es;
        }
        Acad::ErrorStatus es = wblockCloneObjects(ids, target->modelSpaceId(), map, AcDb::kDrcIgnore, true);
        if (es == Acad::eOk) es = arxTranslateClonedIds(map);
        if (es != Acad::eOk) return es;
    }
    output = target.release();
    return Acad::eOk;
}
