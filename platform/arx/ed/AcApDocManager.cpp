/*
 * Keeps the list of open documents, which of them is current, and the locks each one holds. Making
 * a document current also switches the working database, and closing the current one passes that
 * role on. Locks form a stack per document, and the first write lock outside a command opens an
 * undo group that its unlock closes. While the manager is active, an observer checks opens for
 * write against those locks. A listener closes the documents of a database that goes away, and a
 * scoped guard pairs lock with unlock.
 */
#include "AcApDocManager.h"

#include <algorithm>
#include <filesystem>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "AcRxClass.h"
#include "HostInput.h"
#include "HostLog.h"
#include "ReactorDispatch.h"

namespace {

// Compares whole values, not bits: kAutoWrite, kWrite, kProtectedAutoWrite and kXWrite pass.
bool allowsChanges(AcAp::DocLockMode mode)
{
    return mode != AcAp::kRead && mode != AcAp::kNone && mode != AcAp::kNotLocked;
}

// A plain function, since the observer is installed as a function pointer.
bool writeOpenObserver(const AcDbObject* object) { return AcApDocManager::instance().allowWriteOpen(object); }

std::wstring titleOf(const std::wstring& fileName)
{
    if (fileName.empty()) return L"Drawing1.dwg";
    // Through UTF-8: a wide path conversion follows the C library's locale and throws for
    // "ü" under the C locale.
    return fromUtf8(std::filesystem::path(toUtf8(fileName)).filename().string());
}

}  // namespace

AcAp::DocLockMode AcApDocument::lockMode(bool) const
{
    if (m_locks.empty()) return AcAp::kNotLocked;
    // The strongest mode held: an exclusive write above a write above a read.
    AcAp::DocLockMode strongest = m_locks.front();
    for (AcAp::DocLockMode mode : m_locks) {
        // A changing mode replaces one that isn't, and kXWrite replaces whatever came before.
        // Among the other write modes the earliest stays: kRead, kWrite, kAutoWrite gives kWrite.
        if (mode == AcAp::kXWrite || (allowsChanges(mode) && !allowsChanges(strongest))) strongest = mode;
    }
    return strongest;
}

bool AcApDocument::isQuiescent() const { return !acedEditor->isCommandActive(); }

bool AcApDocument::holdsWriteLock() const
{
    // Looks through the whole stack, so a read lock taken on top of a write lock doesn't hide it.
    return std::any_of(m_locks.begin(), m_locks.end(), allowsChanges);
}

AcApDocManager& AcApDocManager::instance()
{
    // Never destroyed: databases (which close their documents) may outlive every static.
    static AcApDocManager* manager = [] {
        // Registered inside the static's initializer, so it happens once, with the first use of
        // the manager.
        arxAddDatabaseGoneListener(&AcApDocManager::databaseGone);
        return new AcApDocManager();
    }();
    return *manager;
}

void AcApDocManager::databaseGone(AcDbDatabase* db) { instance().removeDocumentsOf(db); }

AcApDocument* AcApDocManager::document(const AcDbDatabase* db) const
{
    if (!db) return nullptr;
    for (const auto& doc : m_documents) {
        if (doc->m_database == db) return doc.get();
    }
    return nullptr;
}

AcApDocument* AcApDocManager::documentAt(int index) const
{
    if (index < 0 || index >= documentCount()) return nullptr;
    return m_documents[static_cast<std::size_t>(index)].get();
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* doc, AcAp::DocLockMode mode, const wchar_t*,
                                               const wchar_t*, bool)
{
    // Searches by address without touching doc, so a pointer to a document closed meanwhile is
    // answered with eInvalidInput rather than followed.
    auto found = std::find_if(m_documents.begin(), m_documents.end(), [doc](const auto& d) { return d.get() == doc; });
    if (!doc || found == m_documents.end()) return Acad::eInvalidInput;
    if (m_refuseLocks) return Acad::eLockViolation;
    // A lock asked for with kNone is held as kWrite.
    const AcAp::DocLockMode held = mode == AcAp::kNone ? AcAp::kWrite : mode;
    // Without a command around it, a modeless change would join no undo step, and UNDO would
    // take back the command before it instead: the first write lock opens the step.
    if (held != AcAp::kRead && doc->m_undoGroupLock < 0 && !acedEditor->isCommandActive() && doc->m_database) {
        // Taken before the push, so it is the index this lock will have. With one read lock held
        // the index is 1; the stack grows to 2, and the unlock that brings it back to 1 closes the
        // group.
        doc->m_undoGroupLock = static_cast<int>(doc->m_locks.size());
        doc->m_undoGroupDatabase = doc->m_database;
        doc->m_database->beginUndoGroup();
    }
    doc->m_locks.push_back(held);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* doc)
{
    auto found = std::find_if(m_documents.begin(), m_documents.end(), [doc](const auto& d) { return d.get() == doc; });
    if (!doc || found == m_documents.end()) return Acad::eInvalidInput;
    if (doc->m_locks.empty()) {
        HostLog::instance().write(L"\nDocument \"" + doc->m_title + L"\" unlocked without a lock.\n");
        return Acad::eNotApplicable;
    }
    // The newest lock goes, whichever caller took it, so locks have to be released in reverse
    // order.
    doc->m_locks.pop_back();
    // After the pop the size equals the index of the lock just removed. The mark is -1 when no
    // group is open, which no size matches.
    if (doc->m_undoGroupLock == static_cast<int>(doc->m_locks.size())) {
        // A database replaced under the lock (NEW, OPEN) took its undo steps with it.
        if (doc->m_undoGroupDatabase == doc->m_database) doc->m_database->endUndoGroup();
        doc->m_undoGroupLock = -1;
        doc->m_undoGroupDatabase = nullptr;
    }
    return Acad::eOk;
}

bool AcApDocManager::isApplicationContext() const { return !acedEditor->isCommandActive(); }

Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* doc, AcAp::DocLockMode mode, bool)
{
    auto found = std::find_if(m_documents.begin(), m_documents.end(), [doc](const auto& d) { return d.get() == doc; });
    if (!doc || found == m_documents.end()) return Acad::eInvalidInput;
    m_current = doc;
    acdbHostApplicationServices()->setWorkingDatabase(doc->m_database);
    // The lock comes last, so when it is refused the error is returned but the document is current
    // already.
    if (mode != AcAp::kNone) return lockDocument(doc, mode);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* doc, bool)
{
    return setCurDocument(doc);
}

Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* doc, const wchar_t* text, bool activate, bool,
                                                      bool)
{
    if (!doc || !text) return Acad::eInvalidInput;
    if (doc != m_current) {
        if (!activate) return Acad::eNotApplicable;  // one command line: only the shown document takes input
        Acad::ErrorStatus es = setCurDocument(doc);
        if (es != Acad::eOk) return es;
    }
    std::wstring token;
    bool pending = false;
    for (const wchar_t* c = text; *c; ++c) {
        // Whether a command runs is asked while the text is being queued, not when the queued
        // tokens are read.
        if (*c == L'\x1B' || *c == L'\x03') {
            if (acedEditor->isCommandActive()) HostInput::instance().push(kEscapeToken);
            continue;
        }
        if (*c == L' ' || *c == L'\r' || *c == L'\n') {
            HostInput::instance().push(token);
            token.clear();
            pending = false;
            continue;
        }
        token += *c;
        pending = true;
    }
    // Text not ended by Enter stays typed; headless it is entered as well.
    if (pending) HostInput::instance().push(token);
    return Acad::eOk;
}

AcApDocument* AcApDocManager::addDocument(AcDbDatabase* db, const std::wstring& fileName)
{
    if (!db) return nullptr;
    // A database has one document: asking again makes the existing one current and leaves its file
    // name as it was.
    if (AcApDocument* existing = document(db)) {
        setCurDocument(existing);
        return existing;
    }
    auto doc = std::make_unique<AcApDocument>();
    doc->m_database = db;
    doc->m_fileName = fileName;
    doc->m_title = titleOf(fileName);
    // The plain pointer is kept because doc is empty after the move. It stays valid while the list
    // grows, as the list holds owning pointers.
    AcApDocument* added = doc.get();
    m_documents.push_back(std::move(doc));
    setCurDocument(added);
    return added;
}

Acad::ErrorStatus AcApDocManager::removeDocument(AcApDocument* doc)
{
    auto found = std::find_if(m_documents.begin(), m_documents.end(), [doc](const auto& d) { return d.get() == doc; });
    if (!doc || found == m_documents.end()) return Acad::eInvalidInput;
    // Both values are read before the erase, which destroys the document.
    bool wasCurrent = m_current == doc;
    AcDbDatabase* db = doc->m_database;
    m_documents.erase(found);
    if (!wasCurrent) return Acad::eOk;
    m_current = nullptr;
    if (!m_documents.empty()) {
        // The last document in the list takes over, and its database becomes the working one.
        setCurDocument(m_documents.back().get());
    } else if (acdbHostApplicationServices()->workingDatabase() == db) {
        // The working database is cleared only if it is still this document's; one set by other
        // code stays.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    return Acad::eOk;
}

void AcApDocManager::setCurrentDatabase(AcDbDatabase* db, const std::wstring& fileName)
{
    if (!db) {
        if (m_current) removeDocument(m_current);
        return;
    }
    if (!m_current) {
        addDocument(db, fileName);
        return;
    }
    // Another document showing this database is closed first, so a search by database finds just
    // one. It isn't the current one, so m_current stays valid.
    if (AcApDocument* other = document(db); other && other != m_current) removeDocument(other);
    m_current->m_database = db;
    m_current->m_fileName = fileName;
    m_current->m_title = titleOf(fileName);
    // Locks don't carry over to the new database. An unlock still due for one of them, with no
    // lock taken since, gets eNotApplicable.
    m_current->m_locks.clear();
    m_current->m_undoGroupLock = -1;
    m_current->m_undoGroupDatabase = nullptr;
    acdbHostApplicationServices()->setWorkingDatabase(db);
}

// Each pass removes the document it found, so the loop ends once none shows the database.
void AcApDocManager::removeDocumentsOf(AcDbDatabase* db)
{
    while (AcApDocument* doc = document(db)) removeDocument(doc);
}

void AcApDocManager::reset()
{
    while (!m_documents.empty()) removeDocument(m_documents.back().get());
    setActive(false);
    m_refuseUnlocked = false;
    m_refuseLocks = false;
    m_unlockedChanges = 0;
}

void AcApDocManager::setActive(bool active)
{
    m_active = active;
    // With a null observer, opens for write no longer reach allowWriteOpen.
    arxSetWriteOpenObserver(active ? &writeOpenObserver : nullptr);
}

bool AcApDocManager::allowWriteOpen(const AcDbObject* object)
{
    if (!m_active || !object) return true;
    AcApDocument* doc = document(object->database());
    // Objects of a side database, which has no document, pass freely, as does a change made by a
    // command or under a write lock. A read lock alone isn't enough.
    if (!doc || acedEditor->isCommandActive() || doc->holdsWriteLock()) return true;
    // Counted whether the open is refused or goes on.
    ++m_unlockedChanges;
    const AcRxClass* cls = object->isA();
    HostLog::instance().error(L"** Error: " + std::wstring(cls ? cls->name() : L"object") + L" " +
                              object->objectId().handle().text() + L" of \"" + doc->m_title +
                              L"\" opened for write outside a command without a document lock" +
                              (m_refuseUnlocked ? L"; refused" : L"") + L".");
    return !m_refuseUnlocked;
}

// The constructors differ only in how they find the document. With none found, lock stores
// eNoDatabase and the guard holds nothing.
AcAxDocLock::AcAxDocLock() { lock(acDocManager->curDocument()); }

AcAxDocLock::AcAxDocLock(AcDbDatabase* db, DocLockType) { lock(acDocManager->document(db)); }

AcAxDocLock::AcAxDocLock(const AcDbObjectId& objectId, DocLockType)
{
    lock(acDocManager->document(objectId.database()));
}

AcAxDocLock::~AcAxDocLock()
{
    // Unlocks only what this guard locked; after a refused lock it would pop someone else's.
    // Guards on one document must end in reverse order, since the unlock takes the newest lock.
    if (m_status == Acad::eOk) acDocManager->unlockDocument(m_document);
}

void AcAxDocLock::lock(AcApDocument* doc)
{
    m_document = doc;
    m_status = doc ? acDocManager->lockDocument(doc, AcAp::kWrite) : Acad::eNoDatabase;
}
