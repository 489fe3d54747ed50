// The concrete symbol tables of a drawing.
#pragma once

#include "AcDbSymbolTable.h"

// Only pointers to records appear below, so forward declarations are enough.
class AcDbBlockTableRecord;
class AcDbLayerTableRecord;
class AcDbLinetypeTableRecord;
class AcDbRegAppTableRecord;
class AcDbTextStyleTableRecord;

// Names of the two spaces every drawing has.
inline constexpr const wchar_t* ACDB_MODEL_SPACE = L"*Model_Space";
inline constexpr const wchar_t* ACDB_PAPER_SPACE = L"*Paper_Space";

// The using declarations keep the base overloads visible, which the typed ones would otherwise
// hide. The base add is not virtual, so a call through an AcDbSymbolTable pointer skips the
// numbering of anonymous blocks.
class AcDbBlockTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockTable);
    using AcDbSymbolTable::getAt;
    using AcDbSymbolTable::add;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const;
    // Anonymous names "*U" / "*u" are numbered by the table ("*U1", "*U2", ...).
    Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbBlockTableRecord* record);
    // Forwards to the typed overload, so numbering applies here too; the new id is dropped.
    Acad::ErrorStatus add(AcDbBlockTableRecord* record) { AcDbObjectId id; return add(id, record); }
};

// Records are added through the inherited add, which takes the base record type.
class AcDbLayerTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbLayerTable);
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const;
};

class AcDbLinetypeTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTable);
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbLinetypeTableRecord*& record, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const;
};

// Has no typed getAt, so lookups give an id or a base record pointer.
class AcDbRegAppTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbRegAppTable);
};

class AcDbTextStyleTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTable);
};
