/*
 * Finds layers by name and creates or switches them. getLayerId looks in the layer table first and
 * opens it for writing only when a record has to be added. The two visibility functions share
 * forMatchingLayers, which collects the record ids, closes the table and then opens the records
 * one at a time for the given callback.
 */
#include "nvkLayerUtil.h"

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "acutWcMatch.h"

#include <cwctype>
#include <string>
#include <vector>

AcDbObjectId nvkLayerUtil::getLayerId(const wchar_t* name, int colorIndex, AcDbDatabase* database)
{
    AcCmColor color;
    // The range is checked before the cast, so a large int cannot be cut down to some other valid
    // index.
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
    // An existing layer is returned as it is; the colour given applies only to a new one.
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
    // The name is set before the record is added, because the table files it by name. Until add
    // succeeds the record belongs to this function and must be deleted; afterwards the database
    // owns it and it is only closed.
    if (record->setName(name) != Acad::eOk || layers->add(id, record) != Acad::eOk) {
        delete record;
        layers->close();
        return AcDbObjectId::kNull;
    }
    record->close();
    layers->close();
    return id;
}

namespace {

// Calls visit for every layer record of the working drawing whose name matches the mask.
template <typename Visit>
void forMatchingLayers(const wchar_t* mask, AcDb::OpenMode mode, Visit visit)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !mask) return;
    AcDbLayerTable* layers = nullptr;
    if (db->getLayerTable(layers, AcDb::kForRead) != Acad::eOk) return;
    std::vector<AcDbObjectId> ids = layers->recordIds();
    // The ids are a copy, so the table need not stay open while records are visited.
    layers->close();
    std::wstring wanted = mask;
    // Both mask and name are put in upper case, which makes the match ignore case.
    for (auto& c : wanted) c = static_cast<wchar_t>(std::towupper(c));
    for (const AcDbObjectId& id : ids) {
        AcDbLayerTableRecord* record = nullptr;
        // A record that cannot be opened in the wanted mode is skipped silently, so it is neither
        // judged nor counted.
        if (acdbOpenObject(record, id, mode) != Acad::eOk) continue;
        std::wstring name = record->name();
        for (auto& c : name) c = static_cast<wchar_t>(std::towupper(c));
        if (acutWcMatch(name.c_str(), wanted.c_str()) == RTNORM) visit(record);
        record->close();
    }
}

}  // namespace

bool nvkLayerUtil::isLayerVisible(const wchar_t* mask)
{
    bool visible = true;
    forMatchingLayers(mask, AcDb::kForRead, [&](AcDbLayerTableRecord* record) {
        // Only the off flag is read; a frozen layer that is switched on still counts as visible.
        if (record->isOff()) visible = false;
    });
    return visible;
}

int nvkLayerUtil::ensureLayerVisibility(const wchar_t* mask, bool on)
{
    int changed = 0;
    forMatchingLayers(mask, AcDb::kForWrite, [&](AcDbLayerTableRecord* record) {
        // isOff() differs from on exactly when the layer already has the wanted state: a layer
        // that is on gives false against true and is left alone and uncounted.
        if (record->isOff() != on) return;
        record->setIsOff(!on);
        ++changed;
    });
    return changed;
}
