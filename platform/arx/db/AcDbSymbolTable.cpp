/*
 * A symbol table keeps an ordered list of record ids, erased ones included, and finds records in
 * it by case-blind name. Name lookups go through an outside index where there is one and through
 * the list otherwise, so add and dwgInFields must tell that index about their changes. add refuses
 * a name that a live record already has, while names of erased records are free again. Iterators
 * walk their own copy of the list.
 */
#include "AcDbSymbolTable.h"

#include <cwchar>

#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbObjectSlot.h"
#include "AcDbSymbolTableRecord.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "LookupIndexes.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)

namespace {

constexpr Adesk::Int32 kTableFilingVersion = 1;

// Reads the object straight from its slot instead of opening it, so a name search opens no
// records. Gives null for an invalid id, which callers must test.
const AcDbSymbolTableRecord* peekRecord(const AcDbObjectId& id)
{
    if (!id.isValid()) return nullptr;
    return AcDbSymbolTableRecord::cast(arxSlotObject(id.slot()));
}

}  // namespace

// A live record wins over an erased one of the same name wherever it stands in the list. If only
// erased ones match, the last of them is returned, and only when getErasedRecord is set. On
// failure recordId is null.
Acad::ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbObjectId& recordId,
                                         bool getErasedRecord) const
{
    assertReadEnabled();
    recordId = AcDbObjectId::kNull;
    if (!name) return Acad::eInvalidInput;
    AcDbObjectId erasedMatch;
    // Names of another length never match; the length test spares most case-blind compares.
    const std::size_t length = std::wcslen(name);
    // In a drawing only the records of that name are read.
    const std::vector<AcDbObjectId>* named = arxRecordsNamed(this, name);
    // A null result from arxRecordsNamed means there is no index to use, and the whole list is
    // searched. The name is still compared below in both cases.
    for (const AcDbObjectId& id : named ? *named : m_records) {
        const AcDbSymbolTableRecord* record = peekRecord(id);
        if (!record || record->name().size() != length || wcscasecmp(record->name().c_str(), name) != 0) continue;
        if (!id.isErased()) {
            recordId = id;
            return Acad::eOk;
        }
        // No return here, since a live record of this name may follow: with an erased "A" before a
        // live "A", the search goes on to the live one.
        erasedMatch = id;
    }
    if (getErasedRecord && !erasedMatch.isNull()) {
        recordId = erasedMatch;
        return Acad::eOk;
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbSymbolTableRecord*& record,
                                         AcDb::OpenMode mode, bool openErasedRecord) const
{
    record = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(name, id, openErasedRecord);
    if (es != Acad::eOk) return es;
    return acdbOpenObject(record, id, mode, openErasedRecord);
}

bool AcDbSymbolTable::has(const wchar_t* name) const
{
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}

// Erased records count as absent although their ids stay in the list.
bool AcDbSymbolTable::has(AcDbObjectId recordId) const
{
    for (const AcDbObjectId& id : m_records) {
        if (id == recordId) return !id.isErased();
    }
    return false;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record)
{
    recordId = AcDbObjectId::kNull;
    if (!record) return Acad::eInvalidInput;
    if (!isWriteEnabled() || !isResident()) return Acad::eNotOpenForWrite;
    if (record->isResident()) return Acad::eAlreadyInDb;
    if (record->name().empty()) return Acad::eInvalidInput;
    // Must come before addAcDbObject, because the record would otherwise be in the database when
    // the duplicate is found. has sees live records only, so an erased "A" does not block a new
    // one.
    if (has(record->name().c_str())) return Acad::eDuplicateRecordName;
    // Comes after the checks, so a refused add records no state, and before m_records changes, so
    // undo has the list without the new id.
    assertWriteEnabled();
    Acad::ErrorStatus es = database()->addAcDbObject(recordId, record);
    if (es != Acad::eOk) return es;
    record->setOwnerId(objectId());
    m_records.push_back(recordId);
    // Keeps the name index in step with m_records; without it a lookup that uses the index could
    // miss the new record.
    arxRecordAdded(this, recordId, record->name());
    return Acad::eOk;
}

int AcDbSymbolTable::nextAnonymousNumber()
{
    // The state before the change is recorded first: counted up behind the write check, an
    // undone command would leave the table's counter one higher than before it.
    assertWriteEnabled();
    // Increments first, so a counter of 4 becomes 5 and 5 is returned; the stored value is the
    // last number handed out.
    return ++m_anonymousCounter;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const
{
    assertReadEnabled();
    // The caller receives a new iterator over a copy of the ids, so records added later do not
    // appear in it.
    iterator = new AcDbSymbolTableIterator(m_records, skipDeleted);
    if (!atBeginning) iterator->start(false, skipDeleted);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbObject::dwgOutFields(filer);
    filer->writeInt32(kTableFilingVersion);
    filer->writeInt32(m_anonymousCounter);
    // The count covers erased records too, as every id in the list is filed, in list order.
    filer->writeInt32(static_cast<Adesk::Int32>(m_records.size()));
    for (const AcDbObjectId& id : m_records) filer->writeHardOwnershipId(AcDbHardOwnershipId(id));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kTableFilingVersion, version)) != Acad::eOk) return es;
    Adesk::Int32 counter = 0, count = 0;
    filer->readInt32(&counter);
    filer->readInt32(&count);
    // A negative count is refused; zero is valid and gives an empty table.
    if (filer->filerStatus() != Acad::eOk || count < 0) return Acad::eFilerError;
    // Ids are gathered in a local list, so a read that fails halfway leaves the counter and the
    // old list as they were.
    std::vector<AcDbObjectId> records;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        if (filer->readHardOwnershipId(&id) != Acad::eOk) return filer->filerStatus();
        // Null ids are dropped, so the list can be shorter than the filed count.
        if (!id.isNull()) records.push_back(id);
    }
    m_anonymousCounter = counter;
    m_records = std::move(records);
    // Must follow the move, so that the index is told only once the new list is in place.
    arxRecordListReplaced(this);
    return Acad::eOk;
}

AcDbSymbolTableIterator::AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipDeleted)
    : m_walker(std::move(ids), skipDeleted)
{
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) { m_walker.start(atBeginning, skipDeleted); }

bool AcDbSymbolTableIterator::done() const { return m_walker.done(); }

void AcDbSymbolTableIterator::step(bool, bool skipDeleted) { m_walker.step(skipDeleted); }

// Past the end this gives eInvalidInput and leaves id untouched, whereas getRecord sets its
// pointer to null first.
Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const
{
    if (done()) return Acad::eInvalidInput;
    id = m_walker.current();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                                     bool openErasedRecord) const
{
    record = nullptr;
    if (done()) return Acad::eInvalidInput;
    return acdbOpenObject(record, m_walker.current(), mode, openErasedRecord);
}
