// A database reactor: told about every object of one drawing that is appended, opened for
// a change, changed or erased. Reactors are added to a database with addReactor and are not
// saved with it; every method defaults to doing nothing.
//
// Choices of this host: objectModified is sent when a write open that changed the object
// ends (close or downgradeOpen), never for the first close of a new object (the append was
// already told) nor after cancel; an erase sends objectErased at once and objectModified at
// the close; goodbye comes when the database is being destroyed.
#pragma once

class AcDbDatabase;
class AcDbObject;

class AcDbDatabaseReactor {
public:
    virtual ~AcDbDatabaseReactor() = default;
    virtual void objectAppended(const AcDbDatabase* db, const AcDbObject* dbObj) {}
    virtual void objectOpenedForModify(const AcDbDatabase* db, const AcDbObject* dbObj) {}
    virtual void objectModified(const AcDbDatabase* db, const AcDbObject* dbObj) {}
    virtual void objectErased(const AcDbDatabase* db, const AcDbObject* dbObj, bool erased = true) {}
    virtual void goodbye(const AcDbDatabase* db) {}
};
