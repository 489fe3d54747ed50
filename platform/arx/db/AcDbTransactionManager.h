// Transactions of a drawing: startTransaction opens one (they nest), getObject opens objects
// that the transaction closes itself when it ends, endTransaction keeps every change and
// abortTransaction undoes every change made since its start - objects changed, erased,
// unerased or created (created objects are erased) - whether they were opened through the
// transaction or by plain opens.
//
// Choices of this host:
// - Each database has its own manager (acdbTransactionManagerFor); actrTransactionManager is
//   the one of the working database (the current document's drawing).
// - A transaction watches its database while it is active: the state of every object before
//   its first change (and its erase flag), and every object appended. An abort restores those
//   states newest first and erases the appended objects; the restores go through the normal
//   open protocol, so reactors (and the host's undo, when a command runs) see them.
// - An object opened twice in one transaction is the same pointer; asking for write upgrades
//   a read open. The objects the transaction opened are closed before an abort rolls back.
// - endTransaction, abortTransaction and getObject without an active transaction answer
//   eNotApplicable.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "AcDb.h"
#include "AcDbObjectId.h"
#include "Acad.h"

class AcDbDatabase;
class AcDbObject;

class AcTransaction {
public:
    explicit AcTransaction(AcDbDatabase* db);
    ~AcTransaction();  // stops watching; keeps the changes
    AcTransaction(const AcTransaction&) = delete;
    AcTransaction& operator=(const AcTransaction&) = delete;

    Acad::ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);
    template <typename T>
    Acad::ErrorStatus getObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
    {
        object = nullptr;
        AcDbObject* raw = nullptr;
        Acad::ErrorStatus es = getObject(raw, id, mode, openErased);
        if (es != Acad::eOk) return es;
        object = T::cast(raw);
        return object ? Acad::eOk : Acad::eNotThatKindOfClass;
    }
    // A new object the caller appended (still open): the transaction closes it at its end.
    Acad::ErrorStatus addNewlyCreatedDBRObject(AcDbObject* object);
    int numOpenedObjects() const { return static_cast<int>(m_opened.size()); }

private:
    friend class AcDbTransactionManager;
    void closeAll();

    class Recorder;
    // True when it gave any object back its earlier state.
    bool rollBack();

    AcDbDatabase* m_db;
    std::unique_ptr<Recorder> m_recorder;
    std::map<AcDbObjectId, AcDbObject*> m_opened;
};

class AcDbTransactionManager {
public:
    explicit AcDbTransactionManager(AcDbDatabase* db) : m_db(db) {}

    AcTransaction* startTransaction();
    Acad::ErrorStatus endTransaction();
    Acad::ErrorStatus abortTransaction();
    int numActiveTransactions() const { return static_cast<int>(m_stack.size()); }
    AcTransaction* topTransaction() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    // Opens through the top transaction; eNoActiveTransactions without one.
    Acad::ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);
    Acad::ErrorStatus addNewlyCreatedDBRObject(AcDbObject* object);
    AcDbDatabase* database() const { return m_db; }

private:
    AcDbDatabase* m_db;
    std::vector<std::unique_ptr<AcTransaction>> m_stack;
};

using AcTransactionManager = AcDbTransactionManager;

// The manager of a database (made on first use, dropped with the database); null for null.
AcDbTransactionManager* acdbTransactionManagerFor(AcDbDatabase* db);
// The manager of the working database; null without one.
AcDbTransactionManager* acTransactionManagerPtr();
#define actrTransactionManager (acTransactionManagerPtr())
#define acdbTransactionManager (acTransactionManagerPtr())

// Starts a transaction and aborts it when the scope is left without commit().
class ArxTransactionScope {
public:
    explicit ArxTransactionScope(AcDbTransactionManager* manager);
    ~ArxTransactionScope();
    ArxTransactionScope(const ArxTransactionScope&) = delete;
    ArxTransactionScope& operator=(const ArxTransactionScope&) = delete;
    AcTransaction* transaction() const { return m_transaction; }
    Acad::ErrorStatus commit();
    Acad::ErrorStatus abort();

private:
    AcDbTransactionManager* m_manager;
    AcTransaction* m_transaction = nullptr;
};
