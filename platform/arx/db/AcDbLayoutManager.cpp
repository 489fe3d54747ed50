#include "AcDbLayoutManager.h"

#include <cwctype>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbLayout.h"
#include "AcDbSymbolTables.h"

namespace {

AcDbDatabase* drawingOf(AcDbDatabase* database)
{
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

bool validName(const wchar_t* name)
{
    if (!name || !*name) return false;
    const std::wstring text(name);
    return text.size() <= 255 && text.find_first_of(L"<>/\\\":;?*|,=`") == std::wstring::npos;
}

// The live layouts of the dictionary: key and id.
std::vector<std::pair<std::wstring, AcDbObjectId>> layoutsOf(AcDbObjectId dictionaryId)
{
    std::vector<std::pair<std::wstring, AcDbObjectId>> layouts;
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead) != Acad::eOk) return layouts;
    AcDbDictionaryIterator* it = dictionary->newIterator();
    for (; it && !it->done(); it->next()) layouts.emplace_back(it->name(), it->objectId());
    delete it;
    dictionary->close();
    return layouts;
}

}  // namespace

AcDbObjectId AcDbLayoutManager::layoutDictionaryId(AcDbDatabase* database, bool create)
{
    AcDbDatabase* db = drawingOf(database);
    if (!db) return AcDbObjectId();
    AcDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    named->getAt(L"ACAD_LAYOUT", id);
    if (!id.isNull() || !create) {
        named->close();
        return id;
    }
    if (named->upgradeOpen() != Acad::eOk) {
        named->close();
        return AcDbObjectId();
    }
    auto* dictionary = new AcDbDictionary();
    if (named->setAt(L"ACAD_LAYOUT", dictionary, id) != Acad::eOk) {
        delete dictionary;
        named->close();
        return AcDbObjectId();
    }
    dictionary->close();
    named->close();
    return id;
}

Acad::ErrorStatus AcDbLayoutManager::createLayout(const wchar_t* name, AcDbObjectId& layoutId,
                                                  AcDbObjectId& blockTableRecordId, AcDbDatabase* database)
{
    layoutId = blockTableRecordId = AcDbObjectId();
    AcDbDatabase* db = drawingOf(database);
    if (!db) return Acad::eNoDatabase;
    if (!validName(name)) return Acad::eInvalidInput;
    if (layoutExists(name, db)) return Acad::eDuplicateKey;
    const AcDbObjectId dictionaryId = layoutDictionaryId(db, true);
    if (dictionaryId.isNull()) return Acad::eNotOpenForWrite;
    const int tabOrder = countLayouts(db) + 1;

    // Its own paper space: the first free "*Paper_Space<n>".
    AcDbBlockTable* table = nullptr;
    Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    std::wstring blockName;
    for (int n = 0;; ++n) {
        blockName = L"*Paper_Space" + std::to_wstring(n);
        if (!table->has(blockName.c_str())) break;
    }
    auto* block = new AcDbBlockTableRecord();
    block->setName(blockName.c_str());
    es = table->add(blockTableRecordId, block);
    table->close();
    if (es != Acad::eOk) {
        delete block;
        return es;
    }
    auto* layout = new AcDbLayout();
    layout->setLayoutName(name);
    layout->setTabOrder(tabOrder);
    layout->setBlockTableRecordId(blockTableRecordId);
    AcDbDictionary* dictionary = nullptr;
    es = acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite);
    if (es == Acad::eOk) {
        es = dictionary->setAt(name, layout, layoutId);
        dictionary->close();
    }
    if (es != Acad::eOk) {
        delete layout;
        block->erase();
        block->close();
        blockTableRecordId = AcDbObjectId();
        return es;
    }
    layout->close();
    block->setLayoutId(layoutId);
    block->close();
    return Acad::eOk;
}

AcDbObjectId AcDbLayoutManager::findLayoutNamed(const wchar_t* name, AcDbDatabase* database) const
{
    if (!name || !*name) return AcDbObjectId();
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, layoutDictionaryId(database, false), AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId id;
    dictionary->getAt(name, id);
    dictionary->close();
    return id;
}

bool AcDbLayoutManager::layoutExists(const wchar_t* name, AcDbDatabase* database) const
{
    return !findLayoutNamed(name, database).isNull();
}

Acad::ErrorStatus AcDbLayoutManager::renameLayout(const wchar_t* oldName, const wchar_t* newName,
                                                  AcDbDatabase* database)
{
    if (!validName(newName)) return Acad::eInvalidInput;
    const AcDbObjectId id = findLayoutNamed(oldName, database);
    if (id.isNull()) return Acad::eKeyNotFound;
    const AcDbObjectId other = findLayoutNamed(newName, database);
    if (!other.isNull() && other != id) return Acad::eDuplicateKey;
    AcDbDictionary* dictionary = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(dictionary, layoutDictionaryId(database, false), AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    AcDbLayout* layout = nullptr;
    es = acdbOpenObject(layout, id, AcDb::kForWrite);
    if (es != Acad::eOk) {
        dictionary->close();
        return es;
    }
    AcDbObjectId removed;
    dictionary->remove(oldName, removed);
    AcDbObjectId kept;
    es = dictionary->setAt(newName, layout, kept);
    if (es == Acad::eOk) layout->setLayoutName(newName);
    layout->close();
    dictionary->close();
    return es;
}

Acad::ErrorStatus AcDbLayoutManager::deleteLayout(const wchar_t* name, AcDbDatabase* database)
{
    const AcDbObjectId id = findLayoutNamed(name, database);
    if (id.isNull()) return Acad::eKeyNotFound;
    AcDbLayout* layout = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(layout, id, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    const AcDbObjectId blockId = layout->getBlockTableRecordId();
    layout->close();
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForWrite) == Acad::eOk) {
        for (const AcDbObjectId& entityId : block->entityIds()) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, entityId, AcDb::kForWrite) != Acad::eOk) continue;
            entity->erase();
            entity->close();
        }
        block->erase();
        block->close();
    }
    AcDbDictionary* dictionary = nullptr;
    es = acdbOpenObject(dictionary, layoutDictionaryId(database, false), AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    // Removing the entry leaves the layout to be erased here.
    AcDbObjectId removed;
    dictionary->remove(name, removed);
    dictionary->close();
    if (acdbOpenObject(layout, id, AcDb::kForWrite) == Acad::eOk) {
        layout->erase();
        layout->close();
    }
    return Acad::eOk;
}

int AcDbLayoutManager::countLayouts(AcDbDatabase* database) const
{
    const AcDbObjectId dictionaryId = layoutDictionaryId(database, false);
    return dictionaryId.isNull() ? 0 : static_cast<int>(layoutsOf(dictionaryId).size());
}

AcDbLayoutManager* acdbLayoutManager()
{
    static AcDbLayoutManager manager;
    return &manager;
}
