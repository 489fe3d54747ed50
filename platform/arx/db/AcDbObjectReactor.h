// A transient object reactor: added to one object in memory (never saved) and told when that
// object is opened for a change, changed, erased, copied or deleted. Every method defaults to
// doing nothing.
//
// Persistent reactors are database objects instead (AcDbObject::addPersistentReactor): they
// hear modified and erased through their own AcDbObject::modified / erased. This host keeps
// persistent reactor links for the session only; they are not filed with the drawing.
//
// Order of one change: openedForModify at the first write access of a write open, then at
// its end modified to the transient reactors, the persistent reactors and the database's
// reactors, in that order.
#pragma once

class AcDbObject;

class AcDbObjectReactor {
public:
    virtual ~AcDbObjectReactor() = default;
    virtual void openedForModify(const AcDbObject* dbObj) {}
    virtual void modified(const AcDbObject* dbObj) {}
    // A write open ended with cancel: the changes were taken back.
    virtual void cancelled(const AcDbObject* dbObj) {}
    virtual void erased(const AcDbObject* dbObj, bool erasing = true) {}
    // dbObj was deep-cloned into newObj (COPY, MIRROR, ...).
    virtual void copied(const AcDbObject* dbObj, const AcDbObject* newObj) {}
    // The object is being deleted; the reactor is dropped afterwards.
    virtual void goodbye(const AcDbObject* dbObj) {}
};
