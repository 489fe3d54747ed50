#include "ModelSpaceRenderer.h"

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

Acad::ErrorStatus recordModelSpace(AcDbDatabase* database, AcGiDrawRecorder& recorder, AcGiGraphicsCache* cache)
{
    if (!database) return Acad::eNoDatabase;
    recorder.setDatabase(database);

    AcDbBlockTable* table = nullptr;
    Acad::ErrorStatus status = database->getBlockTable(table, AcDb::kForRead);
    if (status != Acad::eOk) return status;
    AcDbBlockTableRecord* modelSpace = nullptr;
    status = table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead);
    table->close();
    if (status != Acad::eOk) return status;

    AcDbBlockTableRecordIterator* iterator = nullptr;
    status = modelSpace->newIterator(iterator);
    if (status != Acad::eOk) {
        modelSpace->close();
        return status;
    }
    for (; !iterator->done(); iterator->step()) {
        if (cache) {
            AcDbObjectId id;
            if (iterator->getEntityId(id) != Acad::eOk) continue;
            if (auto graphics = cache->regenerate(recorder, id)) recorder.appendRecord(graphics->record);
            continue;
        }
        AcDbEntity* entity = nullptr;
        if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
        recorder.drawEntity(entity);
        entity->close();
    }
    delete iterator;
    modelSpace->close();
    return Acad::eOk;
}

bool renderModelSpace(AcDbDatabase* database, OutputFormat format, const RenderOptions& options,
                      const std::filesystem::path& path, std::wstring& error, AcGiGraphicsCache* cache)
{
    AcGiDrawRecorder recorder;
    Acad::ErrorStatus status = recordModelSpace(database, recorder, cache);
    if (status != Acad::eOk) {
        error = L"Model space cannot be read (status " + std::to_wstring(static_cast<int>(status)) + L")";
        return false;
    }
    RenderOptions withLayers = options;
    if (!withLayers.layerLookup) withLayers.layerLookup = databaseLayerLookup();
    if (!withLayers.linetypeLookup) withLayers.linetypeLookup = databaseLinetypeLookup();
    return renderRecord(recorder.record(), format, withLayers, path, error);
}

bool renderModelSpace(AcDbDatabase* database, ViewKind view, OutputFormat format, const std::filesystem::path& path,
                      std::wstring& error)
{
    RenderOptions options;
    options.view = view;
    return renderModelSpace(database, format, options, path, error);
}
