// Base of the building-record managers: one process-wide manager per record kind finds (or
// creates) the kind's dictionary in the drawing's named-object dictionary, numbers new records
// by a counter, counts, clears and walks the records.
//
// Numbering: the counter keeps the highest number text seen by a scan of the working drawing
// (leading decimal digits; texts without a number or with a negative one change nothing) and
// never goes down, so it carries over from drawing to drawing. addRecord stores a record under
// the counter as decimal text; a key already in use is skipped, so a record never replaces
// another one (after reopening a drawing whose number texts are empty the counter may point
// at keys that exist).
#pragma once

#include <string>

#include "AcDb.h"
#include "AcDbObjectId.h"

class AcDbDatabase;
class AcDbDictionary;
class AcDbDictionaryIterator;
class AcRxClass;
class ZonecoreBaseRecord;

class ZonecoreBaseManager {
public:
    virtual ~ZonecoreBaseManager();
    ZonecoreBaseManager(const ZonecoreBaseManager&) = delete;
    ZonecoreBaseManager& operator=(const ZonecoreBaseManager&) = delete;

    // Every manager answers the null id.
    virtual AcDbObjectId recordId() { return AcDbObjectId(); }
    // Removes every entry of the kind's dictionary and erases its record.
    virtual void clearAll(AcDbDatabase* database);
    // Appends the ids of the room components below the record (nothing in the base).
    virtual void collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids);
    // Stores the record (new, open for write) under the next free number and closes it;
    // answers its id. The null id when the dictionary cannot be had: the record stays the
    // caller's.
    virtual AcDbObjectId addRecord(ZonecoreBaseRecord* record, AcDbDatabase* database);

    int getCount(AcDbDatabase* database);
    // An iterator over the kind's dictionary (the caller deletes it); null without one. The
    // iterator type is not used.
    AcDbDictionaryIterator* newIterator(int iteratorType, AcDbDatabase* database);

    // The kind's dictionary opened in the mode (created when missing), or null.
    AcDbDictionary* openDictionary(AcDbDatabase* database, AcDb::OpenMode mode);
    // Raises the counter to the highest number text in the working drawing's dictionary.
    void scanHighestNumber();

    const std::wstring& dictionaryName() const { return m_dictionaryName; }
    int counter() const { return m_counter; }

protected:
    ZonecoreBaseManager() = default;
    // Sets the dictionary name and runs the first scan (the constructors of the kinds).
    void start(const wchar_t* dictionaryName);
    // Stores under the next free key; the room manager counts also when it fails.
    AcDbObjectId storeRecord(ZonecoreBaseRecord* record, AcDbDatabase* database, bool countOnFailure);
    // Opens the id as a record of the class and hands every child to the next manager (or,
    // without one, appends the children to ids).
    void collectThrough(AcDbObjectId recordId, const AcRxClass* recordClass, ZonecoreBaseManager* next,
                        AcDbObjectIdArray& ids);

private:
    // The record ids of the kind's dictionary while it is still as read from the drawing file,
    // without building it; false otherwise (the caller opens the dictionary).
    bool storedRecordIds(AcDbDatabase* database, AcDbObjectIdArray& ids);

    std::wstring m_dictionaryName;
    int m_counter = 0;
};
