// Base of the symbol tables (blocks, layers, line types, applications, text styles):
// records by case-insensitive name, kept in table order.
#pragma once

#include <string>
#include <vector>

#include "IdListWalker.h"

#include "AcDbObject.h"

class AcDbSymbolTableRecord;
class AcDbSymbolTableIterator;

class AcDbSymbolTable : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbSymbolTable);

    // Finds a record id by name; erased records only with getErasedRecord.
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbObjectId& recordId, bool getErasedRecord = false) const;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const;
    bool has(const wchar_t* name) const;
    bool has(AcDbObjectId recordId) const;
    // Adds a record (the table must be open for write). A duplicate name fails with
    // eDuplicateRecordName and the record stays the caller's.
    Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record);
    Acad::ErrorStatus add(AcDbSymbolTableRecord* record) { AcDbObjectId id; return add(id, record); }
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    const std::vector<AcDbObjectId>& recordIds() const { return m_records; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // The next number for anonymous names ("*U1", "*U2" ...); the table must be open for
    // write, and the counter is part of what UNDO gives back.
    int nextAnonymousNumber();
    // Keeps the name index in step after a record was renamed.
    void recordRenamed() {}

private:
    std::vector<AcDbObjectId> m_records;
    int m_anonymousCounter = 0;
};

// Walks a table's records in table order; erased ones are skipped unless asked for.
class AcDbSymbolTableIterator {
public:
    AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipDeleted);
    virtual ~AcDbSymbolTableIterator() = default;
    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
    Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                bool openErasedRecord = false) const;

private:
    IdListWalker m_walker;
};
