/*
 * Ties together the three things that make up a layout: its entry in the layout dictionary, the
 * AcDbLayout object and the paper-space block record that holds its sheet. Creation makes the
 * block record first, because the layout stores its id, then files the layout and writes the
 * layout's id back into the block. Renaming and deleting start from a name lookup in the
 * dictionary, and cloning builds on creation. Which layout is current is held outside the drawing,
 * in a process-wide list of database and handle pairs that loses a drawing's entry when the
 * drawing goes.
 */
#include "AcDbLayoutManager.h"

#include <cwctype>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbLayout.h"
#include "AcDbIdMapping.h"
#include "AcDbSymbolTables.h"
#include "AcDbViewport.h"
#include "ReactorDispatch.h"

namespace {

// The result is still null when no database is given and there is no working one, so a caller that
// dereferences it has to check first.
AcDbDatabase* drawingOf(AcDbDatabase* database)
{
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

// Shared by create and rename, so both refuse the same names before the drawing is touched. A name
// of 255 characters passes and one of 256 fails; "A/B" fails on the slash.
bool validName(const wchar_t* name)
{
    if (!name || !*name) return false;
    const std::wstring text(name);
    return text.size() <= 255 && text.find_first_of(L"<>/\\\":;?*|,=`") == std::wstring::npos;
}

// The live layouts of the dictionary: key and id.
std::vector<std::pair<std::wstring, AcDbObjectId>> layoutsOf(AcDbObjectId dictionaryId)
{
    // The entries are copied out and the dictionary closed again, so callers can open and change
    // the layouts while they walk the result. A dictionary that cannot be opened gives an empty
    // list, which countLayouts turns into 0.
    std::vector<std::pair<std::wstring, AcDbObjectId>> layouts;
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead) != Acad::eOk) return layouts;
    // The iterator belongs to the caller and is deleted before the dictionary it walks is closed.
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
    // Opened for read first and upgraded only when an entry has to be added, so a lookup with
    // create false leaves the drawing unchanged.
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
    // Ownership changes here: once setAt succeeds the dictionary belongs to the drawing and is
    // closed, not deleted. If it fails the object is still ours and must be deleted.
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
    // Both results are cleared first, so an early return leaves no id from a former call in the
    // caller's variables.
    layoutId = blockTableRecordId = AcDbObjectId();
    AcDbDatabase* db = drawingOf(database);
    if (!db) return Acad::eNoDatabase;
    if (!validName(name)) return Acad::eInvalidInput;
    if (layoutExists(name, db)) return Acad::eDuplicateKey;
    const AcDbObjectId dictionaryId = layoutDictionaryId(db, true);
    if (dictionaryId.isNull()) return Acad::eNotOpenForWrite;
    // Counted before the new entry goes in: with three layouts present the new one gets position
    // 4.
    const int tabOrder = countLayouts(db) + 1;

    // Its own paper space: the first free "*Paper_Space<n>".
    AcDbBlockTable* table = nullptr;
    Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    std::wstring blockName;
    // Gaps are reused: with *Paper_Space0 and *Paper_Space2 taken, n stops at 1.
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
    // The block record stays open from here to the end, because it still needs the layout's id and
    // perhaps a viewport, or has to be erased if filing the layout fails.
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
    // Undoes the half-made layout. The layout never entered the drawing and is deleted, while the
    // block record is already in the block table and can only be erased and closed.
    if (es != Acad::eOk) {
        delete layout;
        block->erase();
        block->close();
        blockTableRecordId = AcDbObjectId();
        return es;
    }
    // The size has to be read while the layout is still open. It places the sheet viewport below:
    // a 210 by 297 sheet puts the centre at (105, 148.5).
    double paperWidth = 0.0, paperHeight = 0.0;
    layout->getPlotPaperSize(paperWidth, paperHeight);
    layout->close();
    block->setLayoutId(layoutId);
    if (m_createViewports) {
        auto* sheet = new AcDbViewport();
        sheet->setCenterPoint(AcGePoint3d(paperWidth / 2.0, paperHeight / 2.0, 0.0));
        sheet->setWidth(paperWidth);
        sheet->setHeight(paperHeight);
        sheet->setPaperSpaceViewport(true);
        AcDbObjectId sheetId;
        // A viewport that cannot be appended is dropped without failing the call; the layout is
        // complete without it.
        if (block->appendAcDbEntity(sheetId, sheet) == Acad::eOk) sheet->close();
        else delete sheet;
    }
    block->close();
    return Acad::eOk;
}

// Looks the name up without making a dictionary. A drawing that has no layout dictionary, or one
// that cannot be opened, gives the same null id as an unknown name.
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
    // Finding the layout itself under the new name is no clash. As keys compare without case,
    // renaming "Plan" to "PLAN" finds the same id and goes ahead.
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
    // The same open object is filed again under the new key, so its block record and contents are
    // untouched. Its own name changes only after setAt succeeds, which keeps key and name in step.
    dictionary->remove(oldName, removed);
    AcDbObjectId kept;
    es = dictionary->setAt(newName, layout, kept);
    if (es == Acad::eOk) layout->setLayoutName(newName);
    layout->close();
    dictionary->close();
    return es;
}

// Works from the contents outwards: entities, block record, dictionary entry, layout. The block's
// id is read from the layout before anything is erased, since that is the only link to the sheet.
// If this was the current layout, its stored handle stays in the list and getCurrentLayoutId
// answers null for it.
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
            // An entity that cannot be opened for write is passed over, and the rest are still
            // erased.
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

namespace {

using CurrentLayouts = std::vector<std::pair<const AcDbDatabase*, AcDbHandle>>;

// Declared ahead because currentLayouts registers it as a listener, while its own body calls
// currentLayouts.
void forgetDrawing(AcDbDatabase* db);

// The current layout per drawing, by handle. A drawing's entry goes with the drawing: a new
// drawing made at the same address must not take over its predecessor's current layout.
// Never destroyed: databases may be deleted after every other static is gone.
CurrentLayouts& currentLayouts()
{
    // The initializer runs once, on first use, so the listener is registered before the list can
    // hold an entry and is never registered twice.
    static CurrentLayouts* layouts = [] {
        arxAddDatabaseGoneListener(&forgetDrawing);
        return new CurrentLayouts();
    }();
    return *layouts;
}

void forgetDrawing(AcDbDatabase* db)
{
    CurrentLayouts& layouts = currentLayouts();
    for (auto it = layouts.begin(); it != layouts.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = it->first == db ? layouts.erase(it) : it + 1;
    }
}

}  // namespace

Acad::ErrorStatus AcDbLayoutManager::setCurrentLayoutId(AcDbObjectId layoutId)
{
    // Opening the id as an AcDbLayout is the type check; nothing is read from the object.
    AcDbLayout* layout = nullptr;
    if (layoutId.isNull() || acdbOpenObject(layout, layoutId, AcDb::kForRead) != Acad::eOk) return Acad::eInvalidInput;
    layout->close();
    const AcDbDatabase* db = layoutId.database();
    // An entry already there is overwritten, which keeps the list at one entry per drawing.
    for (auto& [database, handle] : currentLayouts()) {
        if (database == db) {
            handle = layoutId.handle();
            return Acad::eOk;
        }
    }
    currentLayouts().emplace_back(db, layoutId.handle());
    return Acad::eOk;
}

// Resolves the stored handle afresh on each call, so a layout erased after it was made current
// comes back as null. Passing false keeps the lookup from creating an id for a handle the drawing
// doesn't know.
AcDbObjectId AcDbLayoutManager::getCurrentLayoutId(AcDbDatabase* database) const
{
    AcDbDatabase* db = drawingOf(database);
    if (!db) return AcDbObjectId();
    for (const auto& [known, handle] : currentLayouts()) {
        if (known != db) continue;
        AcDbObjectId id;
        if (db->getAcDbObjectId(id, false, handle) != Acad::eOk || id.isNull() || id.isErased()) return AcDbObjectId();
        AcDbLayout* layout = nullptr;
        if (acdbOpenObject(layout, id, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
        layout->close();
        return id;
    }
    return AcDbObjectId();
}

Acad::ErrorStatus AcDbLayoutManager::cloneLayout(AcDbObjectId sourceLayoutId, const wchar_t* newName,
                                                 int newTabOrder, AcDbObjectId* newLayoutId,
                                                 AcDbDatabase* database)
{
    AcDbDatabase* db = drawingOf(database);
    AcDbLayout* source = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(source, sourceLayoutId, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    // Everything needed from the source is copied out and the source closed before createLayout
    // starts opening and changing objects.
    const AcDbObjectId sourceBlock = source->getBlockTableRecordId();
    double width = 0.0, height = 0.0;
    source->getPlotPaperSize(width, height);
    source->close();

    // The copy takes the source's sheet, its own paper-space viewport included.
    const bool createViewports = m_createViewports;
    // Switched off for this one call, otherwise the new sheet would hold a fresh viewport besides
    // the cloned one. It is restored before the status is checked, so a refused name doesn't leave
    // the option off.
    m_createViewports = false;
    AcDbObjectId layoutId, blockId;
    es = createLayout(newName, layoutId, blockId, db);
    m_createViewports = createViewports;
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecord* block = nullptr;
    AcDbObjectIdArray ids;
    if (acdbOpenObject(block, sourceBlock, AcDb::kForRead) == Acad::eOk) {
        // Erased entities are left out, so they don't come back to life on the copy. An empty
        // sheet skips the cloning altogether.
        for (const AcDbObjectId& id : block->entityIds()) {
            if (!id.isErased()) ids.append(id);
        }
        block->close();
    }
    if (!ids.isEmpty()) {
        AcDbIdMapping map;
        db->deepCloneObjects(ids, blockId, map);
    }
    // Tab positions from the requested one on move one on.
    std::vector<std::pair<int, AcDbObjectId>> order;
    for (const auto& [name, id] : layoutsOf(layoutDictionaryId(db, false))) {
        AcDbLayout* layout = nullptr;
        // The new layout is skipped here because it gets its position separately at the end.
        if (id == layoutId || acdbOpenObject(layout, id, AcDb::kForRead) != Acad::eOk) continue;
        order.emplace_back(layout->getTabOrder(), id);
        layout->close();
    }
    // A position below 1 counts as 1. Cloning to 2 among layouts at 1, 2 and 3 leaves 1 alone,
    // moves 2 and 3 to 3 and 4, and gives the copy 2.
    const int tab = newTabOrder < 1 ? 1 : newTabOrder;
    for (const auto& [position, id] : order) {
        AcDbLayout* layout = nullptr;
        if (position < tab || acdbOpenObject(layout, id, AcDb::kForWrite) != Acad::eOk) continue;
        layout->setTabOrder(position + 1);
        layout->close();
    }
    AcDbLayout* copy = nullptr;
    if (acdbOpenObject(copy, layoutId, AcDb::kForWrite) == Acad::eOk) {
        copy->setTabOrder(tab);
        copy->setPlotPaperSize(width, height);
        copy->close();
    }
    if (newLayoutId) *newLayoutId = layoutId;
    return Acad::eOk;
}

// Counts dictionary entries and doesn't create the dictionary; a drawing without one has 0
// layouts.
int AcDbLayoutManager::countLayouts(AcDbDatabase* database) const
{
    const AcDbObjectId dictionaryId = layoutDictionaryId(database, false);
    return dictionaryId.isNull() ? 0 : static_cast<int>(layoutsOf(dictionaryId).size());
}

// Built on the first call and owned by this function, so callers must not delete it. All callers
// share the one object and with it the viewport option.
AcDbLayoutManager* acdbLayoutManager()
{
    static AcDbLayoutManager manager;
    return &manager;
}
