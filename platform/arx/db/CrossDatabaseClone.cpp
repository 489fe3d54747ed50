/*
 * After a clone into another drawing, walks the id map and exchanges ids that still belong to a
 * different database for ids of the destination. Ordinary properties go through repointEntity,
 * used for cloned entities and for the attributes of block references alike; block definitions go
 * through arxBlockInDestination, which finds one by name or builds it by cloning the contents.
 * Source records are closed before the destination's tables are opened, with what is needed copied
 * out first.
 */
#include "CrossDatabaseClone.h"

#include <string>

#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbIdMapping.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcDbText.h"

namespace {

// A null id is not foreign, so a property that was never set stays unset.
bool foreign(AcDbObjectId id, const AcDbDatabase* destination)
{
    return !id.isNull() && id.database() != destination;
}

std::wstring recordName(AcDbObjectId id)
{
    AcDbSymbolTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return {};
    const std::wstring name = record->name();
    record->close();
    return name;
}

// A layer made here gets only the name and colour of the source. Each failure on the way answers
// layer zero.
AcDbObjectId layerIn(AcDbDatabase* destination, AcDbObjectId sourceLayer)
{
    AcDbLayerTableRecord* source = nullptr;
    if (acdbOpenObject(source, sourceLayer, AcDb::kForRead) != Acad::eOk) return destination->layerZero();
    const std::wstring name = source->name();
    const AcCmColor colour = source->color();
    source->close();
    AcDbLayerTable* layers = nullptr;
    if (destination->getLayerTable(layers, AcDb::kForWrite) != Acad::eOk) return destination->layerZero();
    AcDbObjectId id;
    if (layers->getAt(name.c_str(), id) != Acad::eOk || id.isNull()) {
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name.c_str());
        layer->setColor(colour);
        if (layers->add(id, layer) == Acad::eOk) layer->close();
        else {
            // The table refused the record, so it is still owned here.
            delete layer;
            id = destination->layerZero();
        }
    }
    layers->close();
    return id;
}

AcDbObjectId linetypeIn(AcDbDatabase* destination, AcDbObjectId sourceLinetype)
{
    const std::wstring name = recordName(sourceLinetype);
    AcDbLinetypeTable* linetypes = nullptr;
    AcDbObjectId id;
    if (destination->getLinetypeTable(linetypes, AcDb::kForRead) == Acad::eOk) {
        linetypes->getAt(name.c_str(), id);
        linetypes->close();
    }
    // The null id decides, not the status of getAt, so a linetype table that could not be opened
    // also ends at the continuous linetype.
    return id.isNull() ? destination->continuousLinetype() : id;
}

void repointEntity(AcDbEntity* entity, AcDbDatabase* destination)
{
    // The false leaves subentities alone; the attributes of a reference are repointed one by one
    // in arxRepointForeignRecords.
    if (foreign(entity->layerId(), destination)) entity->setLayer(layerIn(destination, entity->layerId()), false, true);
    if (foreign(entity->linetypeId(), destination))
        entity->setLinetype(linetypeIn(destination, entity->linetypeId()), false);
    // There is no lookup by name here: a foreign material becomes the destination's ByLayer one.
    if (foreign(entity->materialId(), destination)) entity->setMaterial(destination->byLayerMaterial(), false);
    if (auto* text = AcDbText::cast(entity); text && foreign(text->textStyle(), destination))
        text->setTextStyle(destination->textstyle());
}

}  // namespace

void arxRepointForeignRecords(AcDbIdMapping& idMap)
{
    AcDbDatabase* destination = idMap.destDb();
    if (!destination || destination == idMap.origDb()) return;
    AcDbIdMappingIter it(idMap);
    for (it.start(); !it.done(); it.next()) {
        AcDbIdPair pair;
        if (!it.getMap(pair) || !pair.isCloned()) continue;
        AcDbEntity* entity = nullptr;
        // Cloned objects that are not entities fail this typed open and are skipped.
        if (acdbOpenObject(entity, pair.value(), AcDb::kForWrite) != Acad::eOk) continue;
        repointEntity(entity, destination);
        if (auto* reference = AcDbBlockReference::cast(entity)) {
            if (foreign(reference->blockTableRecord(), destination)) {
                const AcDbObjectId block = arxBlockInDestination(destination, reference->blockTableRecord());
                if (!block.isNull()) reference->setBlockTableRecord(block);
            }
            for (const AcDbObjectId& attributeId : reference->attributeIds()) {
                AcDbAttribute* attribute = nullptr;
                if (acdbOpenObject(attribute, attributeId, AcDb::kForWrite) != Acad::eOk) continue;
                repointEntity(attribute, destination);
                attribute->close();
            }
        }
        entity->close();
    }
}

AcDbObjectId arxBlockInDestination(AcDbDatabase* destination, AcDbObjectId sourceBlock)
{
    // Nested deeper than any drawing holds: an anonymous block that contains itself.
    static int depth = 0;
    // Tested before the count goes up: calls entered at depth 0 to 32 run, so 33 can be nested and
    // the 34th answers null.
    if (depth > 32) return AcDbObjectId::kNull;
    struct Nesting {
        Nesting() { ++depth; }
        ~Nesting() { --depth; }
    } nesting;
    AcDbBlockTableRecord* source = nullptr;
    if (!destination || acdbOpenObject(source, sourceBlock, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    const std::wstring name = source->name();
    // An anonymous block is its own: one of the same generated name there is another block.
    const bool anonymous = source->isAnonymous();
    AcDbObjectIdArray entities;
    for (const AcDbObjectId& id : source->entityIds()) {
        if (!id.isErased()) entities.append(id);
    }
    AcDbDatabase* origin = source->database();
    source->close();
    AcDbBlockTable* blocks = nullptr;
    if (destination->getBlockTable(blocks, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (!anonymous && blocks->getAt(name.c_str(), id) == Acad::eOk && !id.isNull()) {
        blocks->close();
        return id;
    }
    auto* block = new AcDbBlockTableRecord();
    // The name *U asks the block table to generate a fresh anonymous name.
    block->setName(anonymous ? L"*U" : name.c_str());
    // The record is added before its contents are cloned because they need its id as their owner;
    // a named block asked for again meanwhile is found by getAt above and not built twice.
    if (blocks->add(id, block) != Acad::eOk) {
        delete block;
        blocks->close();
        return AcDbObjectId::kNull;
    }
    block->close();
    blocks->close();
    if (origin && !entities.isEmpty()) {
        AcDbIdMapping contents;
        origin->wblockCloneObjects(entities, id, contents, AcDb::kDrcIgnore);
    }
    return id;
}
