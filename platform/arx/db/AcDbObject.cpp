/*
 * Keeps a database object's open state, undo snapshot, extended data and copies, with the filing
 * methods as the common tool: undo, cancel() and cloning all write the object through dwgOutFields
 * into a memory filer and read it back through dwgInFields. A resident object is opened by
 * acdbOpenAcDbObject, announces its changes through assertWriteEnabled and ends with close(),
 * cancel() or downgradeOpen(). An object with a null id skips that protocol and counts as readable
 * and writable. Whatever a derived class leaves out of its filed fields is therefore lost on undo
 * and on copying.
 */
#include "AcDbObject.h"

#include <algorithm>
#include <cwchar>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbIdMapping.h"
#include "AcDbObjectSlot.h"
#include "AcDbSymbolTableRecord.h"
#include "AcDbDictionary.h"
#include "AcRxMembers.h"
#include "DwgMemoryFiler.h"
#include "HostLog.h"
#include "ReactorDispatch.h"
#include "ResbufFiling.h"
#include "resbuf.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObject, AcGiDrawable)

namespace {

// Written first in each record; dwgInFields accepts 1 up to this number, so a change of the layout
// below needs a higher number and a branch for the old one.
constexpr Adesk::Int32 kObjectFilingVersion = 1;
int g_protocolErrors = 0;

// Logs and counts only: it neither throws nor stops the caller, so the access that caused it still
// goes ahead. A null object is logged with "?" as its class.
void reportProtocolError(const AcDbObject* object, const wchar_t* what)
{
    ++g_protocolErrors;
    const AcRxClass* cls = object ? object->isA() : nullptr;
    HostLog::instance().error(std::wstring(L"Protocol error: ") + what + L" (" + (cls ? cls->name() : L"?") + L")");
}

}  // namespace

// Holds a raw chain and has no destructor, so copying an entry copies just the pointer. Whoever
// drops an entry must free its items with acutRelRb first.
struct AcDbObject::XDataEntry {
    std::wstring application;
    resbuf* items = nullptr;  // the items after the 1001 name
};

int arxProtocolErrorCount() { return g_protocolErrors; }
void arxResetProtocolErrorCount() { g_protocolErrors = 0; }

AcDbObject::AcDbObject() = default;

// The notice goes out before the extended data is freed. Derived parts are already destroyed by
// now, so virtual calls on the object reach this class at most.
AcDbObject::~AcDbObject()
{
    arxNoteObjectGone(this);
    if (m_xdata) {
        for (auto& entry : *m_xdata) acutRelRb(entry.items);
        delete m_xdata;
    }
}

AcDbDatabase* AcDbObject::database() const { return m_id.database(); }

AcDbHandle AcDbObject::getDbHandle() const { return m_id.handle(); }

Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId ownerId)
{
    m_ownerId = ownerId;
    return Acad::eOk;
}

// An object without a slot has no erase flag and counts as not erased.
bool AcDbObject::isErased() const
{
    return !m_id.isNull() && m_id.slot()->erased;
}

void AcDbObject::assertReadEnabled() const
{
    if (!isReadEnabled()) reportProtocolError(this, L"read access to an object that is not open");
}

// Must run before the fields are changed, since the first call of a write open files the current
// state as the one to return to. Later calls in the same open find m_writeRecorded set and record
// nothing more. With autoUndo false the flag stays clear, so a later call with autoUndo true still
// takes the snapshot, by then including the changes made in between.
void AcDbObject::assertWriteEnabled(bool autoUndo, bool recordModified)
{
    if (!isWriteEnabled()) {
        reportProtocolError(this, L"write access to an object that is not open for write");
        return;
    }
    if (isResident() && autoUndo && !m_writeRecorded) {
        // The state before the first change: cancel() and the host's undo restore it. A state
        // kept at the open is older and holds what was written before this check.
        if (!m_undoSnapshot) {
            DwgMemoryFiler undo(AcDb::kUndoFiler, database());
            dwgOutFields(&undo);
            m_undoSnapshot = std::make_unique<std::vector<std::uint8_t>>(undo.bytes());
        }
        m_writeRecorded = true;
        // The snapshot is taken even without a database to record it, because cancel() restores
        // from the same bytes.
        if (AcDbDatabase* db = database()) db->recordUndo(this, *m_undoSnapshot);
    }
    if (recordModified) m_modified = true;
    noteChanged();
    arxNoteWriteAccess(this, recordModified);
}

void AcDbObject::assertNotifyEnabled() const
{
    if (!m_notifyOpen && !isReadEnabled()) reportProtocolError(this, L"notify access to an object that is not open");
}

// Drops the snapshot of an earlier open, then files the state only for an existing object, inside
// an undo group, whose class asks for it. In the other cases the first assertWriteEnabled takes
// the snapshot.
void AcDbObject::keepStateAtWriteOpen()
{
    m_undoSnapshot.reset();
    AcDbDatabase* db = database();
    if (m_isNew || !db || !db->undoGroupOpen() || !keepsStateFromWriteOpen()) return;
    DwgMemoryFiler undo(AcDb::kUndoFiler, db);
    dwgOutFields(&undo);
    m_undoSnapshot = std::make_unique<std::vector<std::uint8_t>>(undo.bytes());
}

// Files the object again and compares the bytes with those kept at the open; equal bytes mean
// nothing was written and no undo record is made. A write check that already recorded the open
// makes this a no-op.
void AcDbObject::recordUnannouncedChange()
{
    if (m_writeRecorded || !m_undoSnapshot) return;
    AcDbDatabase* db = database();
    if (!db || !db->undoGroupOpen()) return;
    DwgMemoryFiler now(AcDb::kUndoFiler, db);
    dwgOutFields(&now);
    if (now.bytes() == *m_undoSnapshot) return;
    m_writeRecorded = true;
    m_modified = true;
    db->recordUndo(this, *m_undoSnapshot);
}

// Ends one open, looking at the write open first, then the readers, then notify. With two readers
// m_readers goes 2, 1, 0 over two calls; a third call, with no notify open, is reported and
// returns eNotOpenForRead.
Acad::ErrorStatus AcDbObject::close()
{
    if (!isResident()) return Acad::eOk;  // a non-resident object is the caller's to delete
    if (m_writeOpen) {
        // The notice and subClose() run while the object is still open for write. The comparison
        // follows subClose(), so changes made there are caught too, and it needs the snapshot that
        // is reset afterwards.
        arxNoteWriteEnd(this);
        subClose();
        recordUnannouncedChange();
        m_writeOpen = false;
        m_writeRecorded = false;
        m_undoSnapshot.reset();
        m_isNew = false;
        noteChanged();
        return Acad::eOk;
    }
    if (m_readers > 0) {
        --m_readers;
        return Acad::eOk;
    }
    if (m_notifyOpen) {
        m_notifyOpen = false;
        return Acad::eOk;
    }
    reportProtocolError(this, L"close of an object that is not open");
    return Acad::eNotOpenForRead;
}

// An object that is not open for write has nothing to take back and is just closed.
Acad::ErrorStatus AcDbObject::cancel()
{
    if (!isResident() || !m_writeOpen) return close();
    subCancel();
    arxNoteWriteCancelled(this);
    // There is a snapshot only if a write check with autoUndo ran or the state was kept at the
    // open; otherwise the fields stay as they are. Reading it back needs no write check, so the
    // restore itself is not recorded for undo.
    if (m_undoSnapshot) {
        DwgMemoryFiler undo(AcDb::kUndoFiler, database());
        undo.setBytes(*m_undoSnapshot);
        dwgInFields(&undo);
    }
    m_writeOpen = false;
    m_writeRecorded = false;
    m_undoSnapshot.reset();
    noteChanged();
    return Acad::eOk;
}

// Works only for a sole reader: m_readers must be exactly 1 and is traded for the write open. With
// 2 it returns eHadMultipleReaders, as another reader would see the object change.
Acad::ErrorStatus AcDbObject::upgradeOpen()
{
    if (!isResident()) return Acad::eOk;
    if (m_writeOpen) return Acad::eWasOpenForWrite;
    if (m_readers == 0) return Acad::eNotOpenForRead;
    if (m_readers > 1) return Acad::eHadMultipleReaders;
    m_readers = 0;
    m_writeOpen = true;
    m_writeRecorded = false;
    keepStateAtWriteOpen();
    return Acad::eOk;
}

// Ends the write open in the same order as close(), but leaves the caller holding one read open
// that still needs its own close().
Acad::ErrorStatus AcDbObject::downgradeOpen()
{
    if (!isResident()) return Acad::eOk;
    if (!m_writeOpen) return Acad::eNotOpenForWrite;
    arxNoteWriteEnd(this);
    subClose();
    recordUnannouncedChange();
    m_writeOpen = false;
    m_writeRecorded = false;
    m_undoSnapshot.reset();
    m_readers = 1;
    noteChanged();
    return Acad::eOk;
}

// wasWritable tells whether the object was already open for write; pass it unchanged to
// downgradeToNotify, which then leaves an existing write open in place.
Acad::ErrorStatus AcDbObject::upgradeFromNotify(bool& wasWritable)
{
    wasWritable = m_writeOpen;
    if (m_writeOpen) return Acad::eOk;
    m_writeOpen = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeToNotify(bool wasWritable)
{
    if (!wasWritable) m_writeOpen = false;
    noteChanged();
    return Acad::eOk;
}

// Asking for the state the slot already has changes nothing: erase(true) on an erased object gives
// eWasErased, erase(false) on a live one gives eOk. subErase() can refuse before anything is
// recorded or flagged.
Acad::ErrorStatus AcDbObject::erase(bool eraseIt)
{
    if (!isResident()) return Acad::eNotInDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (m_id.slot()->erased == eraseIt) return eraseIt ? Acad::eWasErased : Acad::eOk;
    Acad::ErrorStatus es = subErase(eraseIt);
    if (es != Acad::eOk) return es;
    assertWriteEnabled();
    if (AcDbDatabase* db = database(); db && db->undoGroupOpen()) {
        // The erase flag lives outside the filed state: record it with the current state.
        DwgMemoryFiler undo(AcDb::kUndoFiler, db);
        dwgOutFields(&undo);
        db->recordUndo(this, undo.bytes());
    }
    // The flag flips after the undo records are made and before erased() and the notice, so
    // listeners already see the new state.
    m_id.slot()->erased = eraseIt;
    noteChanged();
    erased(this, eraseIt);
    arxNoteErased(this, eraseIt);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::subErase(bool) { return Acad::eOk; }

// Stamps the slot so that holders of older results can tell the object changed; without an id
// there is no slot to stamp.
void AcDbObject::noteChanged()
{
    if (m_id.isNull()) return;
    arxNoteSlotChanged(m_id.slot());
    // A symbol table answers lookups by its records' names: a changed record changes what
    // the table answers, so the table counts as changed too.
    if (!m_ownerId.isNull() && AcDbSymbolTableRecord::cast(this)) arxNoteSlotChanged(m_ownerId.slot());
}

// An error from the fields wins; otherwise a failure the filer noted along the way is returned.
Acad::ErrorStatus AcDbObject::dwgIn(AcDbDwgFiler* filer)
{
    if (!filer) return Acad::eInvalidInput;
    Acad::ErrorStatus es = dwgInFields(filer);
    return es != Acad::eOk ? es : filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dwgOut(AcDbDwgFiler* filer) const
{
    if (!filer) return Acad::eInvalidInput;
    Acad::ErrorStatus es = dwgOutFields(filer);
    return es != Acad::eOk ? es : filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfIn(AcDbDxfFiler* filer)
{
    if (!filer) return Acad::eInvalidInput;
    return dxfInFields(filer);
}

Acad::ErrorStatus AcDbObject::dxfOut(AcDbDxfFiler* filer) const
{
    if (!filer) return Acad::eInvalidInput;
    return dxfOutFields(filer);
}

// Layout: version, extension dictionary id, number of applications, then for each its name, item
// count and items. dwgInFields must read in exactly this order. The owner is not filed, so a clone
// has to be given one separately.
Acad::ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    filer->writeInt32(kObjectFilingVersion);
    filer->writeHardOwnershipId(AcDbHardOwnershipId(m_extensionDictionary));
    Adesk::Int32 applications = m_xdata ? static_cast<Adesk::Int32>(m_xdata->size()) : 0;
    filer->writeInt32(applications);
    for (int i = 0; i < applications; ++i) {
        const XDataEntry& entry = (*m_xdata)[i];
        filer->writeString(entry.application);
        Adesk::Int32 count = 0;
        for (const resbuf* rb = entry.items; rb; rb = rb->rbnext) ++count;
        filer->writeInt32(count);
        for (const resbuf* rb = entry.items; rb; rb = rb->rbnext) writeResbufItem(filer, rb);
    }
    return filer->filerStatus();
}

// Replaces the extended data with what the filer holds. On a failure part way, the applications
// read completely so far stay and the old ones are gone.
Acad::ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    // Zero and negative versions are refused with the same status as those above the known one.
    if (version > kObjectFilingVersion || version <= 0) return Acad::eNewerVersion;
    AcDbHardOwnershipId extension;
    filer->readHardOwnershipId(&extension);
    m_extensionDictionary = extension;
    Adesk::Int32 applications = 0;
    filer->readInt32(&applications);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (m_xdata) {
        for (auto& entry : *m_xdata) acutRelRb(entry.items);
        m_xdata->clear();
    }
    // Counts come from the file: they are checked against what is left before use.
    if (applications < 0 || applications > 65536) return Acad::eFilerError;
    for (int i = 0; i < applications; ++i) {
        XDataEntry entry;
        filer->readString(entry.application);
        Adesk::Int32 count = 0;
        filer->readInt32(&count);
        if (filer->filerStatus() != Acad::eOk || count < 0 || count > 1000000) return Acad::eFilerError;
        resbuf** tail = &entry.items;
        for (int k = 0; k < count; ++k) {
            resbuf* rb = readResbufItem(filer);
            if (!rb) {
                // This entry is not in m_xdata yet, so nothing else would free the items read so
                // far.
                acutRelRb(entry.items);
                return Acad::eFilerError;
            }
            *tail = rb;
            tail = &rb->rbnext;
        }
        // The vector's copy takes over the chain; the local entry goes out of scope without
        // freeing it.
        if (!m_xdata) m_xdata = new std::vector<XDataEntry>();
        m_xdata->push_back(entry);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* filer)
{
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::audit(AcDbAuditInfo*) { return Acad::eOk; }

// Creates an object of the same runtime class and passes the fields through a copy filer; as the
// filing methods are virtual, derived fields come along. The caller owns the result, or gets null
// if the class cannot be created.
AcRxObject* AcDbObject::clone() const
{
    const AcRxClass* cls = isA();
    AcRxObject* created = cls ? cls->create() : nullptr;
    auto* copy = AcDbObject::cast(created);
    if (!copy) {
        delete created;
        return nullptr;
    }
    DwgMemoryFiler filer(AcDb::kCopyFiler, database());
    dwgOutFields(&filer);
    filer.rewind();
    copy->dwgInFields(&filer);
    // The dictionary is owned by the source; keeping its id would give it two owners.
    copy->m_extensionDictionary = AcDbObjectId::kNull;
    return copy;
}

// Takes only a source of exactly the same class, since the filed fields of another would not
// match. This object's own extension dictionary is put back after the read overwrites it, while
// the extended data is replaced.
Acad::ErrorStatus AcDbObject::copyFrom(const AcRxObject* other)
{
    const AcDbObject* source = AcDbObject::cast(other);
    if (!source || source->isA() != isA()) return Acad::eInvalidInput;
    assertWriteEnabled();
    DwgMemoryFiler filer(AcDb::kCopyFiler, database());
    source->dwgOutFields(&filer);
    filer.rewind();
    AcDbObjectId extension = m_extensionDictionary;
    Acad::ErrorStatus es = dwgInFields(&filer);
    m_extensionDictionary = extension;
    return es;
}

// eOk with a null clonedObject is a normal result for an object already cloned in this mapping, so
// the copy notice is sent only when there is a new object.
Acad::ErrorStatus AcDbObject::deepClone(AcDbObject* owner, AcDbObject*& clonedObject,
                                        AcDbIdMapping& idMap, bool isPrimary) const
{
    Acad::ErrorStatus es = subDeepClone(owner, clonedObject, idMap, isPrimary);
    if (es == Acad::eOk && clonedObject) arxNoteCopied(this, clonedObject);
    return es;
}

Acad::ErrorStatus AcDbObject::wblockClone(AcRxObject* owner, AcDbObject*& clonedObject,
                                          AcDbIdMapping& idMap, bool isPrimary) const
{
    return subWblockClone(owner, clonedObject, idMap, isPrimary);
}

// Copies the object into the owner's database, which may differ from its own, and enters the pair
// in idMap. References held in the copied fields are not translated here.
Acad::ErrorStatus AcDbObject::subDeepClone(AcDbObject* owner, AcDbObject*& clonedObject,
                                           AcDbIdMapping& idMap, bool isPrimary) const
{
    clonedObject = nullptr;
    if (!owner || !owner->database()) return Acad::eInvalidInput;
    AcDbIdPair existing(objectId(), AcDbObjectId::kNull, false);
    if (idMap.compute(existing) && existing.isCloned()) return Acad::eOk;
    const AcRxClass* cls = isA();
    auto* copy = AcDbObject::cast(cls ? cls->create() : nullptr);
    if (!copy) return Acad::eNotImplemented;
    DwgMemoryFiler filer(AcDb::kDeepCloneFiler, database());
    dwgOutFields(&filer);
    filer.rewind();
    copy->dwgInFields(&filer);
    copy->m_extensionDictionary = AcDbObjectId::kNull;
    AcDbObjectId newId;
    Acad::ErrorStatus es;
    // Entities cloned into a block (model space ...) join its entity list.
    auto* block = AcDbBlockTableRecord::cast(owner);
    auto* entity = AcDbEntity::cast(copy);
    if (block && entity) es = block->appendAcDbEntity(newId, entity);
    else es = owner->database()->addAcDbObject(newId, copy);
    // A failed add leaves the copy with this method, so it is deleted here and idMap stays
    // untouched.
    if (es != Acad::eOk) {
        delete copy;
        return es;
    }
    copy->setOwnerId(owner->objectId());
    idMap.assign(AcDbIdPair(objectId(), newId, true, isPrimary, true));
    clonedObject = copy;
    return Acad::eOk;
}

// An owner that is not an AcDbObject becomes null in the cast and is refused with eInvalidInput.
Acad::ErrorStatus AcDbObject::subWblockClone(AcRxObject* owner, AcDbObject*& clonedObject,
                                             AcDbIdMapping& idMap, bool isPrimary) const
{
    return subDeepClone(AcDbObject::cast(owner), clonedObject, idMap, isPrimary);
}

// Builds a fresh chain, so changing or freeing it leaves the object alone. Names match regardless
// of case.
resbuf* AcDbObject::xData(const wchar_t* appName) const
{
    if (!m_xdata) return nullptr;
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const XDataEntry& entry : *m_xdata) {
        if (appName && wcscasecmp(appName, entry.application.c_str()) != 0) continue;
        resbuf* name = acutNewRb(AcDb::kDxfRegAppName);
        acutRbSetString(name, entry.application.c_str());
        name->rbnext = acutCopyRb(entry.items);
        *tail = name;
        while (*tail) tail = &(*tail)->rbnext;
    }
    return head;
}

// Works group by group: for 1001 A, one 1040, 1001 B, A gets one item and B's data is removed. An
// unregistered or malformed later group returns eInvalidInput with the earlier groups already
// stored. Without a database the registration check is skipped.
Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata)
{
    assertWriteEnabled();
    const resbuf* rb = xdata;
    while (rb) {
        if (rb->restype != AcDb::kDxfRegAppName || !rb->resval.rstring) return Acad::eInvalidInput;
        std::wstring application = rb->resval.rstring;
        AcDbDatabase* db = database();
        if (db && !db->isRegisteredApplication(application.c_str())) return Acad::eInvalidInput;
        // Collect this application's items up to the next 1001.
        resbuf* items = nullptr;
        resbuf** tail = &items;
        for (rb = rb->rbnext; rb && rb->restype != AcDb::kDxfRegAppName; rb = rb->rbnext) {
            // acutCopyRb follows rbnext, so the link is cut on a local copy; otherwise each step
            // would duplicate the whole rest of the chain.
            resbuf single = *rb;
            single.rbnext = nullptr;
            *tail = acutCopyRb(&single);
            tail = &(*tail)->rbnext;
        }
        if (!m_xdata) m_xdata = new std::vector<XDataEntry>();
        auto it = std::find_if(m_xdata->begin(), m_xdata->end(), [&](const XDataEntry& e) {
            return wcscasecmp(e.application.c_str(), application.c_str()) == 0;
        });
        // An existing entry keeps its place and the spelling of its name, and its old items are
        // freed first. A name without items that is not stored yet adds nothing.
        if (it != m_xdata->end()) {
            acutRelRb(it->items);
            if (items) it->items = items;
            else m_xdata->erase(it);
        } else if (items) {
            m_xdata->push_back(XDataEntry{application, items});
        }
    }
    return Acad::eOk;
}

std::vector<std::wstring> AcDbObject::xDataApplications() const
{
    std::vector<std::wstring> names;
    if (m_xdata) for (const auto& entry : *m_xdata) names.push_back(entry.application);
    return names;
}

// An object gets one extension dictionary; a second call returns eAlreadyInDb. The write check
// comes before the id is set, so the state first recorded for undo has none.
Acad::ErrorStatus AcDbObject::createExtensionDictionary()
{
    if (!isResident()) return Acad::eNotInDatabase;
    if (!m_extensionDictionary.isNull()) return Acad::eAlreadyInDb;
    assertWriteEnabled();
    auto* dict = new AcDbDictionary();
    AcDbObjectId id;
    Acad::ErrorStatus es = database()->addAcDbObject(id, dict);
    if (es != Acad::eOk) {
        delete dict;
        return es;
    }
    dict->setOwnerId(objectId());
    dict->close();
    m_extensionDictionary = id;
    return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased)
{
    object = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    AcDbObjectSlot* slot = id.slot();
    // Done before the slot is judged, just as in AcDbObjectId::isValid.
    arxObserveSlot(slot);
    if (!arxSlotIsLive(slot) || !arxSlotHasObject(slot)) return Acad::eInvalidObjectId;
    if (slot->erased && !openErased) return Acad::eWasErased;
    AcDbObject* target = arxSlotObject(slot);
    if (!target) return Acad::eInvalidObjectId;
    // Readers stack, a writer excludes readers and other writers, and notify is granted whatever
    // else is open. Notify is a flag and not a count, so one close() ends it however often it was
    // opened.
    switch (mode) {
    case AcDb::kForRead:
        if (target->m_writeOpen) return Acad::eWasOpenForWrite;
        ++target->m_readers;
        break;
    case AcDb::kForWrite:
        if (target->m_writeOpen) return Acad::eWasOpenForWrite;
        if (target->m_readers > 0) return Acad::eWasOpenForRead;
        // Asked last, once no other opener stands in the way; a refusal leaves the object's state
        // unchanged.
        if (!arxNoteWriteOpen(target)) return Acad::eLockViolation;
        target->m_writeOpen = true;
        target->m_writeRecorded = false;
        target->keepStateAtWriteOpen();
        break;
    case AcDb::kForNotify:
        target->m_notifyOpen = true;
        break;
    }
    target->subOpen(mode);
    object = target;
    return Acad::eOk;
}

// For a plain AcDbObject pointer this overload is preferred to the template in the header, so no
// class check is made.
Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased)
{
    return acdbOpenAcDbObject(object, id, mode, openErased);
}
