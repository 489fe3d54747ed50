/*
 * Answers which entities are linked to a wall from a map per drawing, keyed by the wall's handle
 * text. The reactor callbacks do no reading: they note object ids or mark a map as outdated. The
 * work falls to linkedEntitiesOf, which rebuilds an outdated map, reads the noted ids and then
 * tests each candidate. Reading an object again adds it under its present handle and leaves the
 * old entry, which goes when the old handle is next asked for.
 */
#include "WallLinkIndex.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <unordered_map>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "AcEditor.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "acutWcMatch.h"
#include "resbuf.h"

namespace {

const wchar_t* const kLinkApplication = L"NORVAK_IwEinricht";

// Handles are hexadecimal text, so "1a2f" and "1A2F" must meet under one key. commandWillStart
// uses the same folding for command names.
std::wstring keyOf(const std::wstring& handleText)
{
    std::wstring key = handleText;
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towupper(c));
    return key;
}

// The link handle of an object open for read; empty when it has no link.
std::wstring linkKeyOf(const AcDbObject& object)
{
    resbuf* data = object.xData(kLinkApplication);
    std::wstring handle;
    for (const resbuf* item = data; item; item = item->rbnext)
        if (item->restype == 1005 && item->resval.rstring) {
            handle = item->resval.rstring;
            break;
        }
    if (data) acutRelRb(data);
    return keyOf(handle);
}

struct DrawingIndex {
    std::unordered_map<std::wstring, std::set<AcDbObjectId>> byHandle;
    // Objects appended, changed or unerased since the last query: read again before answering.
    std::vector<AcDbObjectId> pending;
    // Undo group count at the last query; a smaller one now means groups were undone.
    std::size_t undoGroups = 0;
    // While false, changes are not noted, since the scan to come reads everything.
    bool built = false;
};

class IndexKeeper : public AcDbDatabaseReactor, public AcEditorReactor {
public:
    void objectAppended(const AcDbDatabase* db, const AcDbObject* object) override { note(db, object); }
    void objectModified(const AcDbDatabase* db, const AcDbObject* object) override { note(db, object); }
    void objectErased(const AcDbDatabase* db, const AcDbObject* object, bool erasing) override
    {
        // An erased entity drops out when it is next answered; an unerased one is read again.
        if (!erasing) note(db, object);
    }
    // The key is the database's address, which a later drawing may get again, so the entry must
    // not outlive the drawing.
    void goodbye(const AcDbDatabase* db) override { m_drawings.erase(db); }
    void commandWillStart(const wchar_t* name) override
    {
        // A leading underscore is dropped before comparing, so "_u" counts as "U". Each drawing's
        // map is only marked here; the rescan waits for a query.
        std::wstring command = name ? name : L"";
        if (!command.empty() && command[0] == L'_') command.erase(0, 1);
        if (keyOf(command) == L"UNDO" || keyOf(command) == L"U")
            for (auto& [db, index] : m_drawings) index.built = false;
    }

    DrawingIndex& indexOf(AcDbDatabase* db)
    {
        if (!m_editorAttached) {
            AcEditor::instance().addReactor(this);
            m_editorAttached = true;
        }
        // A drawing gets its reactor together with its entry, so it is attached once however often
        // this is called.
        auto it = m_drawings.find(db);
        if (it == m_drawings.end()) {
            it = m_drawings.emplace(db, DrawingIndex()).first;
            db->addReactor(this);
        }
        return it->second;
    }

    void forgetAll()
    {
        // The map's keys are the only record of where reactors were attached, so they are detached
        // before it is cleared.
        for (auto& [db, index] : m_drawings) db->removeReactor(this);
        m_drawings.clear();
        if (m_editorAttached) AcEditor::instance().removeReactor(this);
        m_editorAttached = false;
    }

private:
    void note(const AcDbDatabase* db, const AcDbObject* object)
    {
        auto it = m_drawings.find(db);
        if (it != m_drawings.end() && it->second.built && object) it->second.pending.push_back(object->objectId());
    }

    std::unordered_map<const AcDbDatabase*, DrawingIndex> m_drawings;
    bool m_editorAttached = false;
};

// Never destroyed: drawings that outlive the module's statics still tell it goodbye; the
// module's unload detaches it (forgetWallLinkIndex).
IndexKeeper& keeper()
{
    static IndexKeeper* instance = new IndexKeeper();
    return *instance;
}

void enter(DrawingIndex& index, const std::wstring& key, AcDbObjectId id)
{
    if (!key.empty()) index.byHandle[key].insert(id);
}

void build(DrawingIndex& index, AcDbDatabase* db)
{
    index.byHandle.clear();
    index.pending.clear();
    index.undoGroups = db->undoGroupCount();
    index.built = true;
    resbuf* filter = acutNewRb(1001);
    acutRbSetString(filter, kLinkApplication);
    ads_name set;
    std::vector<AcDbObjectId> ids;
    if (acedSSGet(L"_X", nullptr, nullptr, filter, set) == RTNORM) {
        arxSelectionSetIds(set, ids);
        acedSSFree(set);
    }
    acutRelRb(filter);
    for (const AcDbObjectId& id : ids) {
        std::wstring key;
        {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (entity.openStatus() != Acad::eOk) continue;
            key = linkKeyOf(*entity.object());
        }
        enter(index, key, id);
    }
}

void readPending(DrawingIndex& index)
{
    std::vector<AcDbObjectId> pending;
    // Swapped out first, so a change reported during the reading lands in a fresh list. After the
    // sort and unique, an object changed ten times is opened once.
    pending.swap(index.pending);
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (const AcDbObjectId& id : pending) {
        std::wstring key;
        {
            AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
            // Still open for a change somewhere: its close will tell again.
            if (object.openStatus() != Acad::eOk) continue;
            key = linkKeyOf(*object.object());
        }
        enter(index, key, id);
    }
}

// Model space is recognised without opening anything; another owner has to be a layout's record,
// which leaves out entities inside block definitions.
bool inLayoutSpace(AcDbObjectId owner, AcDbDatabase* db)
{
    if (owner == db->modelSpaceId()) return true;
    AcDbObjectPointer<AcDbBlockTableRecord> record(owner, AcDb::kForRead);
    return record.openStatus() == Acad::eOk && record->isLayout();
}

}  // namespace

std::vector<AcDbObjectId> linkedEntitiesOf(const std::wstring& wallHandle)
{
    std::vector<AcDbObjectId> answer;
    const std::wstring key = keyOf(wallHandle);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (key.empty() || !db) return answer;
    DrawingIndex& index = keeper().indexOf(db);
    // With 5 groups at the last query and 4 now, one was undone and the map no longer matches the
    // drawing.
    if (!index.built || db->undoGroupCount() < index.undoGroups) build(index, db);
    index.undoGroups = db->undoGroupCount();
    readPending(index);
    auto it = index.byHandle.find(key);
    if (it == index.byHandle.end()) return answer;
    std::set<AcDbObjectId>& ids = it->second;
    std::set<AcDbObjectId> kept;
    for (const AcDbObjectId& id : ids) {
        if (id.isErased() || !id.isValid()) continue;
        bool linked = false;
        AcDbObjectId owner;
        {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (entity.openStatus() != Acad::eOk) {
                // It cannot be checked now, so it is left out of this answer but stays indexed for
                // the next one.
                kept.insert(id);
                continue;
            }
            linked = linkKeyOf(*entity.object()) == key;
            owner = entity->ownerId();
        }
        // A link changed to another wall was entered under that wall when it was read again.
        if (!linked) continue;
        kept.insert(id);
        if (inLayoutSpace(owner, db)) answer.push_back(id);
    }
    // ids now holds the checked entries; dropping an empty set keeps handles without links from
    // piling up.
    ids.swap(kept);
    if (ids.empty()) index.byHandle.erase(it);
    // The set is ordered by object id, so the handle order has to be made here.
    std::sort(answer.begin(), answer.end(), [](const AcDbObjectId& a, const AcDbObjectId& b) {
        return a.handle() < b.handle();
    });
    return answer;
}

void forgetWallLinkIndex()
{
    keeper().forgetAll();
}

// False also for an entity that does not open as a block reference and for a block without a name.
// The reference is closed before its block record is opened.
bool isBlockReferenceNamed(AcDbObjectId entity, const wchar_t* pattern)
{
    AcDbObjectId blockId;
    {
        AcDbObjectPointer<AcDbBlockReference> reference(entity, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return false;
        blockId = reference->blockTableRecord();
    }
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk) return false;
    const wchar_t* name = nullptr;
    block->getName(name);
    return name && acutWcMatch(name, pattern) == RTNORM;
}
