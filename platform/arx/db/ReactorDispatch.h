// The notifications the database and its objects send to reactors and to the write-open
// observer. AcDbDatabase and AcDbObject call these at the points named; the bookkeeping
// (which object has reactors, which write open changed something) lives behind them so the
// open/close protocol itself stays small.
#pragma once

class AcDbDatabase;
class AcDbObject;

// addAcDbObject made the object resident (still open for write).
void arxNoteAppended(AcDbDatabase* db, AcDbObject* object);
// acdbOpenAcDbObject is about to open the object for write; false refuses the open.
bool arxNoteWriteOpen(AcDbObject* object);
// assertWriteEnabled passed; changed is its recordModified flag.
void arxNoteWriteAccess(AcDbObject* object, bool changed);
// A write open ends (close, downgradeOpen) while the object is still write-enabled.
void arxNoteWriteEnd(AcDbObject* object);
// A write open ends with cancel.
void arxNoteWriteCancelled(AcDbObject* object);
void arxNoteErased(AcDbObject* object, bool erasing);
void arxNoteCopied(const AcDbObject* object, const AcDbObject* copy);
// ~AcDbObject and ~AcDbDatabase.
void arxNoteObjectGone(AcDbObject* object);
void arxNoteDatabaseGone(AcDbDatabase* db);
// Objects of the drawing were given back earlier states outside an UNDO (an aborted
// transaction): the database's undone listener is told, so values read from them are read again.
void arxNoteObjectsRestored(AcDbDatabase* db);

// Side data kept per database elsewhere (the editor's UCS and view) is dropped with the
// database through these listeners.
using ArxDatabaseGoneListener = void (*)(AcDbDatabase* db);
void arxAddDatabaseGoneListener(ArxDatabaseGoneListener listener);
