/*
 * Runs nested transactions on a database and undoes the changes of an aborted one. Each database
 * has one manager with a stack of transactions; starting pushes, ending or aborting pops the
 * innermost, and getObject works on the top. While a transaction is open, its recorder listens to
 * the database and keeps each touched object's earlier state. An abort closes the objects held by
 * the transaction first and then restores the recorded entries.
 */
#include "AcDbTransactionManager.h"

#include <set>
#include <unordered_map>

#include "AcDbObjectSlot.h"

#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbObject.h"
#include "DwgMemoryFiler.h"
#include "ReactorDispatch.h"

namespace {

// Owns the managers, one per database, and is created on first use.
std::unordered_map<AcDbDatabase*, std::unique_ptr<AcDbTransactionManager>>& managers()
{
    static std::unordered_map<AcDbDatabase*, std::unique_ptr<AcDbTransactionManager>> all;
    return all;
}

// Run when a database goes away; pointers to its manager are invalid afterwards.
void dropManager(AcDbDatabase* db) { managers().erase(db); }

}  // namespace

// Notes what the transaction may have to undo: the state of an object before its first change
// (told before the change is made) and the objects appended.
class AcTransaction::Recorder : public AcDbDatabaseReactor {
public:
    // For a new object only the id matters, since undoing it means erasing it.
    struct Entry {
        AcDbObjectId id;
        bool isNew = false;
        bool wasErased = false;
        std::vector<std::uint8_t> state;
    };
    explicit Recorder(AcDbDatabase* db) : m_db(db) { m_db->addReactor(this); }
    ~Recorder() override { stop(); }
    // May be called repeatedly; the cleared pointer makes later calls do nothing.
    void stop()
    {
        if (m_db) m_db->removeReactor(this);
        m_db = nullptr;
    }
    void objectAppended(const AcDbDatabase*, const AcDbObject* object) override
    {
        // The first notice for an id decides. An object appended and then modified stays a new
        // entry, without a snapshot.
        if (!object || !m_seen.insert(object->objectId()).second) return;
        Entry entry;
        entry.id = object->objectId();
        entry.isNew = true;
        m_entries.push_back(std::move(entry));
    }
    void objectOpenedForModify(const AcDbDatabase*, const AcDbObject* object) override { note(object); }
    void objectErased(const AcDbDatabase*, const AcDbObject* object, bool) override { note(object); }
    std::vector<Entry> m_entries;

private:
    // Files the object into memory the first time it is seen. Three changes to one object still
    // leave one entry, holding the state from before the first.
    void note(const AcDbObject* object)
    {
        if (!object || !m_seen.insert(object->objectId()).second) return;
        Entry entry;
        entry.id = object->objectId();
        entry.wasErased = object->isErased();
        DwgMemoryFiler filer(AcDb::kUndoFiler, m_db);
        object->dwgOutFields(&filer);
        entry.state = filer.bytes();
        m_entries.push_back(std::move(entry));
    }
    AcDbDatabase* m_db;
    std::set<AcDbObjectId> m_seen;
};

AcTransaction::AcTransaction(AcDbDatabase* db) : m_db(db)
{
    if (m_db) m_recorder = std::make_unique<Recorder>(m_db);
}

// Destruction does not roll back; that happens only through abortTransaction.
AcTransaction::~AcTransaction()
{
    if (m_recorder) m_recorder->stop();
    closeAll();
}

// Recording stops first so that the restoring itself is not noted, and the entries are moved out
// because the recorder is then destroyed. A second call therefore returns false. Recorders of
// enclosing transactions stay attached.
bool AcTransaction::rollBack()
{
    if (!m_recorder) return false;
    m_recorder->stop();
    std::vector<Recorder::Entry> entries = std::move(m_recorder->m_entries);
    m_recorder.reset();
    // Goes backwards, so the latest recorded object is restored first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->id.isNull()) continue;
        if (!it->isNew) {
            AcDbObject* object = arxSlotObject(it->id.slot());
            // An object still open for write is not filed back, which is why the transaction must
            // close its own objects beforehand.
            if (object && !object->isWriteEnabled() && !it->state.empty()) {
                DwgMemoryFiler filer(AcDb::kUndoFiler, m_db);
                filer.setBytes(it->state);
                m_db->fileInPlace(object, &filer);
            }
        }
        AcDbObject* opened = nullptr;
        // Erased objects are opened too, as the transaction may have erased them. An object that
        // cannot be opened is skipped and the rest go on.
        if (acdbOpenAcDbObject(opened, it->id, AcDb::kForWrite, true) != Acad::eOk) continue;
        // New objects end up erased; others get back their noted flag, so one noted as not erased
        // is unerased.
        const bool erase = it->isNew ? true : it->wasErased;
        if (opened->isErased() != erase) opened->erase(erase);
        opened->assertWriteEnabled();  // tells reactors that the object changed back
        opened->close();
    }
    return !entries.empty();
}

// An id is opened once per transaction and later calls return the same pointer. Asking for write
// on an object held for read upgrades it; if that fails, the caller gets null. The transaction
// closes the object, so callers leave that to it.
Acad::ErrorStatus AcTransaction::getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased)
{
    object = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    auto found = m_opened.find(id);
    if (found != m_opened.end()) {
        AcDbObject* held = found->second;
        if (id.isErased() && !openErased) return Acad::eWasErased;
        if (mode == AcDb::kForWrite && !held->isWriteEnabled()) {
            Acad::ErrorStatus es = held->upgradeOpen();
            if (es != Acad::eOk) return es;
        }
        object = held;
        return Acad::eOk;
    }
    Acad::ErrorStatus es = acdbOpenAcDbObject(object, id, mode, openErased);
    if (es != Acad::eOk) return es;
    m_opened[id] = object;
    return Acad::eOk;
}

// The object must already have an id, so it has to be appended to the database first. From then on
// closeAll closes it.
Acad::ErrorStatus AcTransaction::addNewlyCreatedDBRObject(AcDbObject* object)
{
    if (!object || object->objectId().isNull()) return Acad::eNotInDatabase;
    m_opened.emplace(object->objectId(), object);
    return Acad::eOk;
}

void AcTransaction::closeAll()
{
    for (auto& [id, object] : m_opened) {
        if (object) object->close();
    }
    m_opened.clear();
}

AcTransaction* AcDbTransactionManager::startTransaction()
{
    m_stack.push_back(std::make_unique<AcTransaction>(m_db));
    return m_stack.back().get();
}

// The changes stay, but an enclosing transaction's recorder has noted them as well, so aborting
// that one still undoes them.
Acad::ErrorStatus AcDbTransactionManager::endTransaction()
{
    if (m_stack.empty()) return Acad::eNotApplicable;
    std::unique_ptr<AcTransaction> top = std::move(m_stack.back());
    m_stack.pop_back();
    top->closeAll();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::abortTransaction()
{
    if (m_stack.empty()) return Acad::eNotApplicable;
    std::unique_ptr<AcTransaction> top = std::move(m_stack.back());
    m_stack.pop_back();
    top->closeAll();
    // Values read from the restored objects (the settings a command wrote inside the
    // transaction) are read again, as after an UNDO.
    if (top->rollBack()) arxNoteObjectsRestored(m_db);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                                    bool openErased)
{
    object = nullptr;
    if (m_stack.empty()) return Acad::eNotApplicable;
    return m_stack.back()->getObject(object, id, mode, openErased);
}

Acad::ErrorStatus AcDbTransactionManager::addNewlyCreatedDBRObject(AcDbObject* object)
{
    if (m_stack.empty()) return Acad::eNotApplicable;
    return m_stack.back()->addNewlyCreatedDBRObject(object);
}

// The listener that drops managers is registered once, on the first call with a database.
AcDbTransactionManager* acdbTransactionManagerFor(AcDbDatabase* db)
{
    if (!db) return nullptr;
    static bool listening = false;
    if (!listening) {
        arxAddDatabaseGoneListener(&dropManager);
        listening = true;
    }
    auto& all = managers();
    auto found = all.find(db);
    if (found == all.end()) found = all.emplace(db, std::make_unique<AcDbTransactionManager>(db)).first;
    return found->second.get();
}

AcDbTransactionManager* acTransactionManagerPtr()
{
    return acdbTransactionManagerFor(acdbHostApplicationServices()->workingDatabase());
}

ArxTransactionScope::ArxTransactionScope(AcDbTransactionManager* manager) : m_manager(manager)
{
    if (m_manager) m_transaction = m_manager->startTransaction();
}

// Leaving the scope without a commit aborts the transaction.
ArxTransactionScope::~ArxTransactionScope() { abort(); }

Acad::ErrorStatus ArxTransactionScope::commit()
{
    if (!m_transaction) return Acad::eNotApplicable;
    // Cleared first so that the destructor's abort does nothing. The manager ends whichever
    // transaction is on top, so scopes must close in reverse order of opening.
    m_transaction = nullptr;
    return m_manager->endTransaction();
}

Acad::ErrorStatus ArxTransactionScope::abort()
{
    if (!m_transaction) return Acad::eNotApplicable;
    m_transaction = nullptr;
    return m_manager->abortTransaction();
}
