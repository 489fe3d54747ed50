/*
 * Walks the entities of model space and passes a drawing record for each to a visitor.
 * recordModelSpace uses the walk to gather everything in the caller's recorder, while
 * renderModelSpace hands each record to a writer and then finishes the file. With a graphics cache
 * the record comes from the kept graphics, without one from the recorder itself, so both visitors
 * behave differently in the two cases. Layers and linetypes are read from the database on demand,
 * and renderModelSpace remembers the answers for the length of one picture.
 */
#include "ModelSpaceRenderer.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLinetypeTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcGiDrawRecorder.h"
#include "AcGiGraphicsCache.h"
#include "DrawRecord.h"

LayerLookup databaseLayerLookup()
{
    return [](AcDbObjectId layerId, LayerInfo& info) {
        AcDbLayerTableRecord* layer = nullptr;
        // On false, info is left as it was; resolveStyle then treats the layer as unknown, which
        // means visible and colour 7.
        if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk) return false;
        info.name = layer->name();
        info.color = layer->color().entityColor();
        info.visible = !layer->isOff() && !layer->isFrozen();
        info.linetypeId = layer->linetypeObjectId();
        info.lineWeight = layer->lineWeight();
        layer->close();
        return true;
    };
}

LinetypeLookup databaseLinetypeLookup()
{
    return [](AcDbObjectId linetypeId, LinetypeInfo& info) {
        AcDbLinetypeTableRecord* linetype = nullptr;
        if (acdbOpenObject(linetype, linetypeId, AcDb::kForRead) != Acad::eOk) return false;
        info.name = linetype->name();
        info.description = linetype->comments();
        info.dashes = linetype->dashes();
        linetype->close();
        return true;
    };
}

namespace {

// Hands every entity of model space to `visit` as its own record, in drawing order: the kept
// graphics of the cache (replayed or drawn anew), else the entity drawn into the recorder and
// taken out of it again.
template <class Visit>
Acad::ErrorStatus forEachEntityRecord(AcDbDatabase* database, AcGiDrawRecorder& recorder, AcGiGraphicsCache* cache,
                                      Visit visit)
{
    if (!database) return Acad::eNoDatabase;
    recorder.setDatabase(database);

    AcDbBlockTable* table = nullptr;
    Acad::ErrorStatus status = database->getBlockTable(table, AcDb::kForRead);
    if (status != Acad::eOk) return status;
    AcDbBlockTableRecord* modelSpace = nullptr;
    status = table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead);
    // Closed before the status is tested, so that the table is released on the failing path too.
    table->close();
    if (status != Acad::eOk) return status;

    AcDbBlockTableRecordIterator* iterator = nullptr;
    status = modelSpace->newIterator(iterator);
    if (status != Acad::eOk) {
        modelSpace->close();
        return status;
    }
    for (; !iterator->done(); iterator->step()) {
        // With a cache the id is enough and the entity is not opened here. When regenerate gives
        // back nothing, the entity is skipped.
        if (cache) {
            AcDbObjectId id;
            if (iterator->getEntityId(id) != Acad::eOk) continue;
            if (auto graphics = cache->regenerate(recorder, id)) visit(graphics->record, recorder);
            continue;
        }
        AcDbEntity* entity = nullptr;
        if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
        recorder.drawEntity(entity);
        entity->close();
        // The visitor sees the recorder's whole record, which grows from entity to entity unless
        // the visitor clears it.
        visit(recorder.record(), recorder);
    }
    // The iterator made by newIterator belongs to the caller and must be deleted here.
    delete iterator;
    modelSpace->close();
    return Acad::eOk;
}

// A layer or linetype is looked up once per picture, not once per primitive drawn on it.
template <class Info>
std::function<bool(AcDbObjectId, Info&)> rememberingLookup(std::function<bool(AcDbObjectId, Info&)> lookup)
{
    // Held by shared pointer because copying a std::function copies its lambda: all copies then
    // fill and read the same map.
    auto known = std::make_shared<std::map<const void*, std::pair<bool, Info>>>();
    return [lookup = std::move(lookup), known](AcDbObjectId id, Info& info) {
        auto found = known->find(id.slot());
        if (found == known->end()) {
            Info answer;
            // A failed lookup is stored as well, so a layer that cannot be opened is tried once
            // and not again for each primitive on it.
            const bool ok = lookup(id, answer);
            found = known->emplace(id.slot(), std::make_pair(ok, std::move(answer))).first;
        }
        info = found->second.second;
        return found->second.first;
    };
}

}  // namespace

Acad::ErrorStatus recordModelSpace(AcDbDatabase* database, AcGiDrawRecorder& recorder, AcGiGraphicsCache* cache)
{
    // Drawn entities are already in the recorder's record; kept graphics are appended to it.
    return forEachEntityRecord(database, recorder, cache, [cache](const DrawRecord& part, AcGiDrawRecorder& into) {
        if (cache) into.appendRecord(part);
    });
}

bool renderModelSpace(AcDbDatabase* database, OutputFormat format, const RenderOptions& options,
                      const std::filesystem::path& path, std::wstring& error, AcGiGraphicsCache* cache)
{
    // A copy, since the lookups are replaced by remembering ones; the caller's options stay
    // unchanged.
    RenderOptions withLayers = options;
    withLayers.layerLookup = rememberingLookup(withLayers.layerLookup ? withLayers.layerLookup : databaseLayerLookup());
    withLayers.linetypeLookup =
        rememberingLookup(withLayers.linetypeLookup ? withLayers.linetypeLookup : databaseLinetypeLookup());
    std::unique_ptr<RecordWriter> writer = makeRecordWriter(format, withLayers, path, error);
    if (!writer) return false;
    // Entity by entity: the writer keeps what its file needs, never the whole drawing's record.
    AcGiDrawRecorder recorder;
    Acad::ErrorStatus status =
        forEachEntityRecord(database, recorder, cache, [&writer, cache](const DrawRecord& part, AcGiDrawRecorder& from) {
            writer->add(part);
            // Without the clear, every later visit would add the earlier entities again: three
            // entities would reach the writer as 1 + 2 + 3 = 6. With a cache, the part comes from
            // the kept graphics and not from the recorder's own record.
            if (!cache) from.clear();
        });
    if (status != Acad::eOk) {
        error = L"Model space cannot be read (status " + std::to_wstring(static_cast<int>(status)) + L")";
        // The writer is dropped without finish when the walk fails.
        return false;
    }
    return writer->finish(error);
}

bool renderModelSpace(AcDbDatabase* database, ViewKind view, OutputFormat format, const std::filesystem::path& path,
                      std::wstring& error)
{
    RenderOptions options;
    // Only the view is chosen here; the other options keep their defaults and no cache is used.
    options.view = view;
    return renderModelSpace(database, format, options, path, error);
}
