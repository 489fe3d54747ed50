/*
 * Stores settings texts as xrecords below a drawing's named-object dictionary and hands per-object
 * texts on to clones. The save methods write one string item per record, the form readRecordText
 * accepts. Per-object access goes down level by level through childDictionary, with the handle cut
 * into three hexadecimal keys that loadObjectRecords joins again. The helpers close what they
 * opened before they return, so a caller can open the same dictionary for writing. The installing
 * function at the end ties the storage to NORVAKVARS and to the undo and clone events of the
 * database.
 */
#include "ArxDrawingSettingsStorage.h"

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbIdMapping.h"
#include "AcDbXrecord.h"
#include "NORVAKVARS.h"
#include "resbuf.h"
#include "sformat.h"

#include <cwchar>
#include <cstdint>
#include <map>
#include <vector>

namespace {

constexpr const wchar_t* kSettingsDictionary = L"NVK_SETTINGS";
constexpr const wchar_t* kObjectSettingsDictionary = L"NVK_OBJECT_SETTINGS";

// The storage interface passes drawings as untyped pointers. The cast is unchecked, so callers
// must hand in an AcDbDatabase pointer, as currentDatabase returns; null stays null and is tested
// after the cast.
AcDbDatabase* asDatabase(const void* database)
{
    return static_cast<AcDbDatabase*>(const_cast<void*>(database));
}

// Leaves text untouched when it answers false, which callers rely on when they pass their own
// variable through.
bool readRecordText(AcDbObjectId recordId, std::wstring& text)
{
    AcDbXrecord* record = nullptr;
    if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk) return false;
    resbuf* chain = nullptr;
    record->rbChain(&chain);
    record->close();
    // Only a chain that starts with a string item (type 1) counts; later items are ignored.
    bool found = chain && chain->restype == 1 && chain->resval.rstring;
    // The string belongs to the chain, so it is copied before the chain is released.
    if (found) text = chain->resval.rstring;
    acutRelRb(chain);
    return found;
}

// Keys have no leading zeros: 10 becomes "A", not "0A". Lookups must build their keys here too, or
// they miss the entry.
std::wstring hexKey(std::uint64_t value)
{
    return sformat(L"%llX", static_cast<unsigned long long>(value));
}

bool parseHexKey(const wchar_t* key, std::uint64_t& value)
{
    if (!key || !*key) return false;
    wchar_t* end = nullptr;
    value = std::wcstoull(key, &end, 16);
    // The whole key has to be a number: "F1" gives 241, while "F1x" stops at the x and is refused.
    return *end == L'\0';
}

// The dictionary under `key` in the dictionary `parent`; with `create` made when missing.
// Null when there is none (or it could not be made).
AcDbObjectId childDictionary(AcDbObjectId parent, const std::wstring& key, bool create)
{
    AcDbObjectId id;
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, parent, AcDb::kForRead) != Acad::eOk) return id;
    const bool found = dictionary->getAt(key.c_str(), id) == Acad::eOk;
    dictionary->close();
    // An entry that does not open as a dictionary answers null even with create set, so something
    // else stored under the key is not overwritten.
    if (found) {
        AcDbDictionary* child = nullptr;
        if (acdbOpenObject(child, id, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
        child->close();
        return id;
    }
    id = AcDbObjectId();
    // The parent is opened for writing only when an entry has to be added; plain lookups leave it
    // at read access.
    if (!create || acdbOpenObject(dictionary, parent, AcDb::kForWrite) != Acad::eOk) return id;
    auto* created = new AcDbDictionary();
    // After a successful setAt the drawing owns the new dictionary and it is only closed; after a
    // failure it still belongs to this function and is deleted.
    if (dictionary->setAt(key.c_str(), created, id) == Acad::eOk) {
        created->close();
    } else {
        delete created;
        id = AcDbObjectId();
    }
    dictionary->close();
    return id;
}

// The dictionary of one settings dictionary's object records.
AcDbObjectId objectRecordsDictionary(AcDbDatabase* db, const std::wstring& dictionary, bool create)
{
    const AcDbObjectId all = childDictionary(db->namedObjectsDictionaryId(), kObjectSettingsDictionary, create);
    return all.isNull() ? all : childDictionary(all, dictionary, create);
}

// The (key, id) pairs of a dictionary's entries.
std::vector<std::pair<std::wstring, AcDbObjectId>> entriesOf(AcDbObjectId dictionaryId)
{
    // The entries are copied out and the dictionary closed before the caller sees them, so loops
    // over the result can open or change that dictionary.
    std::vector<std::pair<std::wstring, AcDbObjectId>> entries;
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead) != Acad::eOk) return entries;
    AcDbDictionaryIterator* it = dictionary->newIterator();
    for (; !it->done(); it->next()) entries.emplace_back(it->name(), it->objectId());
    delete it;
    dictionary->close();
    return entries;
}

}  // namespace

const void* ArxDrawingSettingsStorage::currentDatabase()
{
    return acdbHostApplicationServices()->workingDatabase();
}

bool ArxDrawingSettingsStorage::load(const void* database, const std::wstring& dictionary, std::wstring& text)
{
    AcDbDatabase* db = asDatabase(database);
    if (!db) return false;
    AcDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return false;
    AcDbObjectId settingsId;
    named->getAt(kSettingsDictionary, settingsId);
    named->close();
    AcDbDictionary* settings = nullptr;
    if (acdbOpenObject(settings, settingsId, AcDb::kForRead) != Acad::eOk) return false;
    AcDbObjectId recordId;
    settings->getAt(dictionary.c_str(), recordId);
    settings->close();
    return readRecordText(recordId, text);
}

bool ArxDrawingSettingsStorage::save(const void* database, const std::wstring& dictionary, const std::wstring& text)
{
    AcDbDatabase* db = asDatabase(database);
    if (!db) return false;
    std::wstring current;
    // A load that fails, for example because no record exists yet, also leads on to the write
    // below.
    if (load(database, dictionary, current) && current == text) return true;

    AcDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, AcDb::kForWrite) != Acad::eOk) return false;
    AcDbObjectId settingsId;
    // The first save into a drawing creates the settings dictionary. It has to be closed again
    // before it is reopened for writing below.
    if (named->getAt(kSettingsDictionary, settingsId) != Acad::eOk) {
        auto* created = new AcDbDictionary();
        if (named->setAt(kSettingsDictionary, created, settingsId) != Acad::eOk) {
            delete created;
            named->close();
            return false;
        }
        created->close();
    }
    named->close();

    AcDbDictionary* settings = nullptr;
    if (acdbOpenObject(settings, settingsId, AcDb::kForWrite) != Acad::eOk) return false;
    resbuf* chain = acutNewRb(1);
    acutRbSetString(chain, text.c_str());
    AcDbObjectId recordId;
    bool ok = false;
    AcDbXrecord* record = nullptr;
    // An existing record gets new contents in place, so the settings dictionary keeps its entry;
    // otherwise a new record is set under the key.
    if (settings->getAt(dictionary.c_str(), recordId) == Acad::eOk &&
        acdbOpenObject(record, recordId, AcDb::kForWrite) == Acad::eOk) {
        ok = record->setFromRbChain(chain) == Acad::eOk;
        record->close();
    } else {
        record = new AcDbXrecord();
        record->setFromRbChain(chain);
        ok = settings->setAt(dictionary.c_str(), record, recordId) == Acad::eOk;
        if (ok) record->close();
        else delete record;
    }
    acutRelRb(chain);
    settings->close();
    return ok;
}

bool ArxDrawingSettingsStorage::loadObjectRecords(const void* database, const std::wstring& dictionary,
                                                  std::vector<std::pair<std::uint64_t, std::wstring>>& records)
{
    AcDbDatabase* db = asDatabase(database);
    if (!db) return false;
    // Reading creates no dictionaries. False means that the drawing has none for these settings,
    // whereas an existing but empty one answers true with nothing added.
    const AcDbObjectId top = objectRecordsDictionary(db, dictionary, false);
    if (top.isNull()) return false;
    for (const auto& [highKey, highId] : entriesOf(top)) {
        std::uint64_t high = 0;
        // Entries whose key is not hexadecimal are skipped, and the rest are still read.
        if (!parseHexKey(highKey.c_str(), high)) continue;
        for (const auto& [middleKey, middleId] : entriesOf(highId)) {
            std::uint64_t middle = 0;
            // A middle or low part above 0xFF would spill into the bits of the part above it and
            // produce the handle of another object.
            if (!parseHexKey(middleKey.c_str(), middle) || middle > 0xFF) continue;
            for (const auto& [lowKey, recordId] : entriesOf(middleId)) {
                std::uint64_t low = 0;
                std::wstring text;
                if (!parseHexKey(lowKey.c_str(), low) || low > 0xFF || !readRecordText(recordId, text)) continue;
                // Puts the handle together again: keys "2", "F1" and "A3" give 0x20000 | 0xF100 |
                // 0xA3 = 0x2F1A3. Pairs are appended; what the caller's list already holds stays.
                records.emplace_back((high << 16) | (middle << 8) | low, std::move(text));
            }
        }
    }
    return true;
}

bool ArxDrawingSettingsStorage::saveObjectRecord(const void* database, const std::wstring& dictionary,
                                                 std::uint64_t object, const std::wstring& text)
{
    AcDbDatabase* db = asDatabase(database);
    // Zero is the null handle and belongs to no object.
    if (!db || object == 0) return false;
    AcDbObjectId records = objectRecordsDictionary(db, dictionary, true);
    // Handle 0x2F1A3 goes to group "2", then to "F1", and its record gets the key "A3". Missing
    // groups are made on the way, and one failure leaves records null for the check below.
    if (!records.isNull()) records = childDictionary(records, hexKey(object >> 16), true);
    if (!records.isNull()) records = childDictionary(records, hexKey((object >> 8) & 0xFF), true);
    if (records.isNull()) return false;
    const std::wstring key = hexKey(object & 0xFF);

    AcDbDictionary* group = nullptr;
    if (acdbOpenObject(group, records, AcDb::kForRead) != Acad::eOk) return false;
    AcDbObjectId recordId;
    const bool exists = group->getAt(key.c_str(), recordId) == Acad::eOk;
    // Closed before the record is compared, because the group may have to be opened again for
    // writing.
    group->close();
    std::wstring current;
    if (exists && readRecordText(recordId, current) && current == text) return true;

    resbuf* chain = acutNewRb(1);
    acutRbSetString(chain, text.c_str());
    bool ok = false;
    AcDbXrecord* record = nullptr;
    // Changing an existing record opens that record alone for writing. The group is opened for
    // writing only when a new entry goes into it.
    if (exists && acdbOpenObject(record, recordId, AcDb::kForWrite) == Acad::eOk) {
        ok = record->setFromRbChain(chain) == Acad::eOk;
        record->close();
    } else if (acdbOpenObject(group, records, AcDb::kForWrite) == Acad::eOk) {
        record = new AcDbXrecord();
        record->setFromRbChain(chain);
        ok = group->setAt(key.c_str(), record, recordId) == Acad::eOk;
        if (ok) record->close();
        else delete record;
        group->close();
    }
    acutRelRb(chain);
    return ok;
}

namespace {

// A copy (COPY, MIRROR, paste, WBLOCK) of an object is the same thing as its original: a
// drawn vessel or manifold copied must still carry its configuration. Every record kept for a
// cloned object, in each settings dictionary, is given to its clone.
void carryObjectRecords(const AcDbIdMapping& idMap)
{
    AcDbDatabase* from = idMap.origDb();
    AcDbDatabase* to = idMap.destDb();
    if (!from || !to) return;
    // Looks only, so cloning from a drawing without object records adds nothing to it.
    const AcDbObjectId all = childDictionary(from->namedObjectsDictionaryId(), kObjectSettingsDictionary, false);
    if (all.isNull()) return;
    ArxDrawingSettingsStorage storage;
    bool carried = false;
    for (const auto& [dictionary, dictionaryId] : entriesOf(all)) {
        std::vector<std::pair<std::uint64_t, std::wstring>> records;
        if (!storage.loadObjectRecords(from, dictionary, records) || records.empty()) continue;
        // The records are indexed once per settings dictionary, so each cloned object costs one
        // lookup however many records there are.
        const std::map<std::uint64_t, std::wstring> byHandle(records.begin(), records.end());
        for (const auto& [source, pair] : idMap.pairs()) {
            // Pairs that were merely mapped, lack an end or map an object to itself have no new
            // object to receive a record.
            if (!pair.isCloned() || source.isNull() || pair.value().isNull() || pair.value() == source) continue;
            const auto found = byHandle.find(source.handle().value());
            if (found == byHandle.end()) continue;
            // The save stands before the ||, so it runs for every match even once carried is true;
            // swapped, only the first successful copy would be made.
            carried = storage.saveObjectRecord(to, dictionary, pair.value().handle().value(), found->second) || carried;
        }
    }
    // The records went into the drawing past NORVAKVARS, so it must drop what it holds for the
    // target or the clones' values could stay unseen.
    if (carried) NORVAKVARS::forgetDrawing(to);
}

}  // namespace

std::vector<std::wstring> objectSettingsDictionaries(const void* database)
{
    std::vector<std::wstring> names;
    AcDbDatabase* db = asDatabase(database);
    if (!db) return names;
    const AcDbObjectId all = childDictionary(db->namedObjectsDictionaryId(), kObjectSettingsDictionary, false);
    if (all.isNull()) return names;
    for (const auto& [dictionary, dictionaryId] : entriesOf(all)) names.push_back(dictionary);
    return names;
}

void installDrawingSettingsInDrawings()
{
    // Static because NORVAKVARS is given its address and uses it after this function has returned.
    static ArxDrawingSettingsStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    // The values a command wrote into the drawing are part of its undo: after UNDO the store
    // reads the drawing's records again instead of answering what it kept in memory.
    AcDbDatabase::setUndoneListener([](AcDbDatabase* database) { NORVAKVARS::forgetDrawing(database); });
    AcDbDatabase::setClonedListener(&carryObjectRecords);
}
