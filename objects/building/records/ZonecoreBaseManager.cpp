/*
 * Keeps records in a named dictionary of a drawing, under keys drawn from a running counter.
 * Storing, counting, iterating and clearing all go through openDictionary, which creates the
 * dictionary when it is missing. The counter belongs to the manager, not to a drawing: scans raise
 * it to the highest number text found in the working drawing, and storing moves it past the key
 * just used. start has to set the dictionary name before anything else is called.
 */
#include "ZonecoreBaseManager.h"

#include <climits>
#include <cwchar>
#include <cwctype>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "ZonecoreBaseRecord.h"
#include "sformat.h"

namespace {

// The leading decimal number of a number text (after blanks, with an optional sign); 0 when
// there is none. Values beyond the counter's range count as no number.
long long leadingNumber(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Checked after each digit, so a long run of digits can't overflow value: 2147483647 is
        // kept, 2147483648 gives 0.
        if (value > INT_MAX) return 0;
    }
    return negative ? -value : value;
}

std::wstring keyOf(int number)
{
    return sformat(L"%d", number);
}

}  // namespace

ZonecoreBaseManager::~ZonecoreBaseManager() = default;

void ZonecoreBaseManager::start(const wchar_t* dictionaryName)
{
    m_dictionaryName = dictionaryName;
    scanHighestNumber();
}

// Returns the dictionary open in the given mode, for the caller to close, or null. A missing
// dictionary is created even when the mode is read.
AcDbDictionary* ZonecoreBaseManager::openDictionary(AcDbDatabase* database, AcDb::OpenMode mode)
{
    if (!database) return nullptr;
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk || !named) return nullptr;
    AcDbObject* found = nullptr;
    Acad::ErrorStatus es = named->getAt(m_dictionaryName.c_str(), found, mode);
    // Only a missing key leads on to creation. After any other error, or when the entry is no
    // dictionary, the result is null and the existing entry stays as it is.
    if (es != Acad::eKeyNotFound) {
        named->close();
        if (es != Acad::eOk || !found) return nullptr;
        AcDbDictionary* dictionary = AcDbDictionary::cast(found);
        if (!dictionary) found->close();
        return dictionary;
    }
    auto* created = new AcDbDictionary();
    AcDbObjectId createdId;
    // The named dictionary was opened for reading and must be upgraded before it can take an
    // entry. Until setAt succeeds, the new dictionary belongs to this method, which therefore
    // deletes it on failure.
    if (named->upgradeOpen() != Acad::eOk || named->setAt(m_dictionaryName.c_str(), created, createdId) != Acad::eOk) {
        delete created;
        named->close();
        return nullptr;
    }
    // Closed and fetched again so that the caller gets it in the requested mode.
    created->close();
    found = nullptr;
    es = named->getAt(m_dictionaryName.c_str(), found, mode);
    named->close();
    if (es != Acad::eOk || !found) return nullptr;
    AcDbDictionary* dictionary = AcDbDictionary::cast(found);
    if (!dictionary) found->close();
    return dictionary;
}

// A result of 0 means either an empty dictionary or one that couldn't be opened.
int ZonecoreBaseManager::getCount(AcDbDatabase* database)
{
    AcDbDictionary* dictionary = openDictionary(database, AcDb::kForRead);
    if (!dictionary) return 0;
    const int count = static_cast<int>(dictionary->numEntries());
    dictionary->close();
    return count;
}

// The caller deletes the iterator and may get null. The first argument has no effect.
AcDbDictionaryIterator* ZonecoreBaseManager::newIterator(int, AcDbDatabase* database)
{
    AcDbDictionary* dictionary = openDictionary(database, AcDb::kForRead);
    if (!dictionary) return nullptr;
    AcDbDictionaryIterator* iterator = dictionary->newIterator();
    dictionary->close();
    return iterator;
}

// Unlike openDictionary, this neither creates nor opens the record dictionary; it asks for its id
// only. False sends the scan down the ordinary route.
bool ZonecoreBaseManager::storedRecordIds(AcDbDatabase* database, AcDbObjectIdArray& ids)
{
    if (!database) return false;
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk || !named) return false;
    AcDbObjectId id;
    const Acad::ErrorStatus es = named->getAt(m_dictionaryName.c_str(), id);
    named->close();
    return es == Acad::eOk && AcDbDictionary::storedEntryIds(id, ids);
}

// Raises the counter to the highest leading number and never lowers it. With the counter at 12 and
// the texts 3, 15b and x, it ends at 15.
void ZonecoreBaseManager::scanHighestNumber()
{
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    // A drawing just opened has its dictionary and records still stored: the record ids and
    // their number texts are read from the stored bytes rather than building the dictionary
    // and every record.
    AcDbObjectIdArray ids;
    if (!storedRecordIds(database, ids)) {
        AcDbDictionary* dictionary = openDictionary(database, AcDb::kForRead);
        if (!dictionary) return;
        AcDbDictionaryIterator* iterator = dictionary->newIterator();
        dictionary->close();
        for (; iterator && !iterator->done(); iterator->next()) ids.append(iterator->objectId());
        delete iterator;
    }
    const auto count = [this](long long number) {
        // The cast loses nothing, since leadingNumber stays within plus or minus INT_MAX.
        if (number > m_counter) m_counter = static_cast<int>(number);
    };
    ZonecoreBaseRecord::StoredKinds kinds;
    AcDbObjectIdArray unread;
    ZonecoreBaseRecord::storedNumberTexts(
        ids, kinds, [&count](const std::wstring& text) { count(leadingNumber(text)); }, unread);
    // Records whose stored bytes gave no number text are opened normally; those that fail to open
    // are passed over.
    for (const AcDbObjectId& id : unread) {
        AcDbObjectPointer<ZonecoreBaseRecord> record(id, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) count(leadingNumber(record->numberText));
    }
}

// The key comes from the counter, not from the record's number text: with the counter at 5 and
// keys 5 and 6 in use, the record goes under 7 and the counter moves to 8. On success the record
// is closed and belongs to the drawing. On failure the id is null and the record is left open with
// the caller.
AcDbObjectId ZonecoreBaseManager::storeRecord(ZonecoreBaseRecord* record, AcDbDatabase* database,
                                              bool countOnFailure)
{
    AcDbDictionary* dictionary = openDictionary(database, AcDb::kForWrite);
    if (!dictionary) {
        // On request, a number is used up even though nothing was stored. This applies only when
        // the dictionary can't be opened.
        if (countOnFailure && m_counter < INT_MAX) ++m_counter;
        return AcDbObjectId();
    }
    // A key in use belongs to another record: storing under it would replace that record.
    while (m_counter < INT_MAX && dictionary->has(keyOf(m_counter).c_str())) ++m_counter;
    AcDbObjectId id;
    // The search above also stops at INT_MAX, where the key may still be in use, so it is tested
    // once more before storing.
    if (dictionary->has(keyOf(m_counter).c_str()) ||
        dictionary->setAt(keyOf(m_counter).c_str(), record, id) != Acad::eOk) {
        dictionary->close();
        return AcDbObjectId();
    }
    record->close();
    dictionary->close();
    if (m_counter < INT_MAX) ++m_counter;
    return id;
}

AcDbObjectId ZonecoreBaseManager::addRecord(ZonecoreBaseRecord* record, AcDbDatabase* database)
{
    if (!record) return AcDbObjectId();
    return storeRecord(record, database, false);
}

// The counter isn't reset, so records added later continue the numbering instead of starting
// again.
void ZonecoreBaseManager::clearAll(AcDbDatabase* database)
{
    AcDbDictionary* dictionary = openDictionary(database, AcDb::kForWrite);
    if (!dictionary) return;
    AcDbDictionaryIterator* iterator = dictionary->newIterator();
    for (; iterator && !iterator->done(); iterator->next()) {
        const AcDbObjectId id = iterator->objectId();
        dictionary->remove(id);
        AcDbObjectPointer<ZonecoreBaseRecord> record(id, AcDb::kForWrite);
        if (record.openStatus() == Acad::eOk) record->erase();
    }
    delete iterator;
    dictionary->close();
}

// Adds nothing, so a descent that reaches this version yields no ids.
void ZonecoreBaseManager::collectRoomComponents(AcDbObjectId, AcDbObjectIdArray&) {}

// Goes one level down from a record of the expected class. Without a next manager, the children
// themselves are the result; otherwise each child is handed on to that manager, which adds its own
// finds to ids. A record that doesn't open or has another class adds nothing.
void ZonecoreBaseManager::collectThrough(AcDbObjectId recordId, const AcRxClass* recordClass,
                                         ZonecoreBaseManager* next, AcDbObjectIdArray& ids)
{
    // The child ids are copied inside the inner block so that the record is closed again before
    // the descent opens others.
    AcDbObjectIdArray children;
    {
        AcDbObjectPointer<ZonecoreBaseRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk || !recordClass || !record->isKindOf(recordClass)) return;
        record->getChildIds(children);
    }
    if (!next) {
        ids.append(children);
        return;
    }
    for (const AcDbObjectId& child : children) next->collectRoomComponents(child, ids);
}
