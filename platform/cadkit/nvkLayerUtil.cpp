#include "nvkLayerUtil.h"

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"

AcDbObjectId nvkLayerUtil::getLayerId(const wchar_t* name, int colorIndex, AcDbDatabase* database)
{
    AcCmColor color;
    color.setColorIndex(static_cast<Adesk::Int16>(colorIndex >= 1 && colorIndex <= 255 ? colorIndex : 7));
    return getLayerId(name, color, database);
}

AcDbObjectId nvkLayerUtil::getLayerId(const wchar_t* name, const AcCmColor& color, AcDbDatabase* database)
{
    AcDbDatabase* db = database ? database : acdbHostApplicationServices()->workingDatabase();
    if (!db || !name || !*name) return AcDbObjectId::kNull;
    AcDbLayerTable* layers = nullptr;
    if (db->getLayerTable(layers, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (layers->getAt(name, id) == Acad::eOk) {
        layers->close();
        return id;
    }
    if (layers->upgradeOpen() != Acad::eOk) {
        layers->close();
        return AcDbObjectId::kNull;
    }
    auto* record = new AcDbLayerTableRecord();
    record->setColor(color);
    if (record->setName(name) != Acad::eOk || layers->add(id, record) != Acad::eOk) {
        delete record;
        layers->close();
        return AcDbObjectId::kNull;
    }
    record->close();
    layers->close();
    return id;
}
