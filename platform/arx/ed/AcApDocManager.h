// The document manager: one document per open drawing, the current document, document
// locks, and command text sent to a document as if typed.
//
// Choices of this host:
// - The host program creates the documents (addDocument / setCurrentDatabase); making a
//   document current makes its database the working database. A document whose database is
//   destroyed is closed with it.
// - Locks count: every successful lockDocument needs one unlockDocument. Read locks
//   (kRead) do not allow changes; every other mode does.
// - The outermost write lock taken while no command runs (a modeless dialog drawing) makes
//   what is changed under it one undo step, as a command would: the group opens with that
//   lock and closes with its unlock. Commands run under the lock are part of the same step.
// - While the manager is active (the host switches it on), opening an object of a
//   document's database for write while no command runs and the document holds no write
//   lock is a modeless change without a lock: it is reported on the command line and
//   counted (unlockedChangeCount). By default the open goes on; with refuseUnlockedChanges
//   it fails with eLockViolation, as a strict host would.
// - setRefuseLocks makes every lock fail with eLockViolation, so callers' failure paths can
//   be driven.
// - sendStringToExecute splits the text as the command line does (a blank, carriage return
//   or line feed ends a token; two in a row give an empty answer, Enter) and queues the
//   tokens after whatever is queued already. Escape characters cancel a running command
//   and are dropped when none runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Acad.h"

class AcDbDatabase;
class AcDbObject;
class AcDbObjectId;

namespace AcAp {
enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x08,
    kRead = 0x10,
    kXWrite = 0x20,
};
}  // namespace AcAp

class AcApDocument {
public:
    AcDbDatabase* database() const { return m_database; }
    const wchar_t* fileName() const { return m_fileName.c_str(); }
    // The file name without its folder ("Drawing1.dwg" for a new drawing).
    const wchar_t* docTitle() const { return m_title.c_str(); }
    // The strongest lock held (kNotLocked when none).
    AcAp::DocLockMode lockMode(bool includeMyLocks = true) const;
    AcAp::DocLockMode myLockMode() const { return lockMode(true); }
    // No command runs in the document.
    bool isQuiescent() const;
    bool isReadOnly() const { return false; }
    // Locks held now (each lockDocument not yet unlocked).
    int lockCount() const { return static_cast<int>(m_locks.size()); }
    bool holdsWriteLock() const;

private:
    friend class AcApDocManager;
    AcDbDatabase* m_database = nullptr;
    std::wstring m_fileName;
    std::wstring m_title;
    std::vector<AcAp::DocLockMode> m_locks;
    // The write lock taken outside any command that opened an undo group (its index in
    // m_locks), and the database the group was opened on.
    int m_undoGroupLock = -1;
    AcDbDatabase* m_undoGroupDatabase = nullptr;
};

class AcApDocManager {
public:
    static AcApDocManager& instance();

    AcApDocument* curDocument() const { return m_current; }
    AcApDocument* mdiActiveDocument() const { return m_current; }
    // The document of a database; null for side databases.
    AcApDocument* document(const AcDbDatabase* db) const;
    int documentCount() const { return static_cast<int>(m_documents.size()); }
    AcApDocument* documentAt(int index) const;

    Acad::ErrorStatus lockDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kWrite,
                                   const wchar_t* globalCmdName = nullptr, const wchar_t* localCmdName = nullptr,
                                   bool prompt = true);
    Acad::ErrorStatus unlockDocument(AcApDocument* doc);
    // True while code runs outside any command (a modeless dialog, a reactor after a command).
    bool isApplicationContext() const;

    Acad::ErrorStatus setCurDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kNone, bool activate = false);
    Acad::ErrorStatus activateDocument(AcApDocument* doc, bool passScript = false);
    Acad::ErrorStatus sendStringToExecute(AcApDocument* doc, const wchar_t* text, bool activate = true,
                                          bool wrapUpInactiveDoc = false, bool echoString = true);

    // --- Host side ---
    // Opens a document on a database (not owned) and makes it current.
    AcApDocument* addDocument(AcDbDatabase* db, const std::wstring& fileName = std::wstring());
    // Closes a document; the next one (if any) becomes current.
    Acad::ErrorStatus removeDocument(AcApDocument* doc);
    // The current document now shows this database (a new or opened drawing); creates the
    // document when there is none, closes the current one for null.
    void setCurrentDatabase(AcDbDatabase* db, const std::wstring& fileName = std::wstring());
    // Closes every document and puts the switches back (tests).
    void reset();

    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setRefuseUnlockedChanges(bool refuse) { m_refuseUnlocked = refuse; }
    void setRefuseLocks(bool refuse) { m_refuseLocks = refuse; }
    int unlockedChangeCount() const { return m_unlockedChanges; }
    void resetUnlockedChangeCount() { m_unlockedChanges = 0; }

    // Called before an object is opened for write; false refuses the open.
    bool allowWriteOpen(const AcDbObject* object);

private:
    AcApDocManager() = default;
    void removeDocumentsOf(AcDbDatabase* db);
    static void databaseGone(AcDbDatabase* db);

    std::vector<std::unique_ptr<AcApDocument>> m_documents;
    AcApDocument* m_current = nullptr;
    bool m_active = false;
    bool m_refuseUnlocked = false;
    bool m_refuseLocks = false;
    int m_unlockedChanges = 0;
};

#define acDocManager (&AcApDocManager::instance())
#define curDoc() (acDocManager->curDocument())

// Locks the current document (or the document of a database or object) for its lifetime.
class AcAxDocLock {
public:
    enum DocLockType { kNormal = 0, kCurDocSwitch = 1 };
    AcAxDocLock();
    explicit AcAxDocLock(AcDbDatabase* db, DocLockType type = kNormal);
    explicit AcAxDocLock(const AcDbObjectId& objectId, DocLockType type = kNormal);
    ~AcAxDocLock();
    AcAxDocLock(const AcAxDocLock&) = delete;
    AcAxDocLock& operator=(const AcAxDocLock&) = delete;

    // eOk when the lock is held; eNoDatabase without a document; eLockViolation when refused.
    Acad::ErrorStatus lockStatus() const { return m_status; }

private:
    void lock(AcApDocument* doc);
    AcApDocument* m_document = nullptr;
    Acad::ErrorStatus m_status = Acad::eNoDatabase;
};
