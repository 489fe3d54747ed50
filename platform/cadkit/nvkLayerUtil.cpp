#include "nvkLayerUtil.h"

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"

AcDbObjectId nvkLayerUtil::getLayerId(const std::wstring& name, const AcCmColor& colour, AcDbDatabase* database)
{
    AcDbDatabase* target = database ? database : acdbHostApplicationServices()->workingDatabase();
    if (!target || name.empty()) return AcDbObjectId();
    AcDbLayerTable* layers = nullptr;
    if (target->getLayerTable(layers, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (layers->getAt(name.c_str(), id) == Acad::eOk) {
        layers->close();
        return id;
    }
    if (layers->upgradeOpen() != Acad::eOk) {
        layers->close();
        return target->layerZero();
    }
    auto* record = new AcDbLayerTableRecord();
    record->setName(name.c_str());
    record->setColor(colour);
    if (layers->add(id, record) != Acad::eOk) {
        delete record;
        id = target->layerZero();
    } else {
        record->close();
    }
    layers->close();
    return id;
}
