/*
 * Adds typed access to the concrete symbol tables on top of the shared name lookup. The typed
 * getAt methods all go through one helper, which finds the id in the base table and then opens the
 * record. The block table also gives anonymous blocks their numbers before handing them to the
 * base add.
 */
#include "AcDbSymbolTables.h"

#include <cwctype>

#include "AcDbBlockTableRecord.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLinetypeTableRecord.h"
#include "AcRxMembers.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTable, AcDbSymbolTable, 25, 0, 0, BLOCK_TABLE, AcDb)
ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable, 25, 0, 0, LAYER_TABLE, AcDb)
ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTable, AcDbSymbolTable, 25, 0, 0, LTYPE_TABLE, AcDb)
ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTable, AcDbSymbolTable, 25, 0, 0, APPID_TABLE, AcDb)
ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTable, AcDbSymbolTable, 25, 0, 0, STYLE_TABLE, AcDb)

namespace {

// The record pointer stays null when the name is not found. The erased flag goes to both steps,
// since an erased record found by name must also be opened as erased.
template <typename Record>
Acad::ErrorStatus openRecord(const AcDbSymbolTable* table, const wchar_t* name, Record*& record,
                             AcDb::OpenMode mode, bool openErased)
{
    record = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = table->getAt(name, id, openErased);
    if (es != Acad::eOk) return es;
    return acdbOpenObject(record, id, mode, openErased);
}

}  // namespace

Acad::ErrorStatus AcDbBlockTable::getAt(const wchar_t* name, AcDbBlockTableRecord*& record,
                                        AcDb::OpenMode mode, bool openErasedRecord) const
{
    return openRecord(this, name, record, mode, openErasedRecord);
}

Acad::ErrorStatus AcDbBlockTable::add(AcDbObjectId& recordId, AcDbBlockTableRecord* record)
{
    if (!record) return Acad::eInvalidInput;
    const std::wstring& name = record->name();
    // Tested before numbering, because nextAnonymousNumber changes the table and needs it open for
    // write.
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    // Only the bare two-character name is numbered; "*U7" or "*Model_Space" is added as given.
    if (name.size() == 2 && name[0] == L'*' && std::towupper(name[1]) == L'U') {
        std::wstring numbered;
        // Numbers already taken are skipped: if the counter gives 1 and "*U1" exists, the next
        // round tries "*U2". The letter keeps its case, so "*u" becomes "*u2".
        do {
            numbered = name + std::to_wstring(nextAnonymousNumber());
        } while (has(numbered.c_str()));
        record->setName(numbered.c_str());
    }
    return AcDbSymbolTable::add(recordId, record);
}

Acad::ErrorStatus AcDbLayerTable::getAt(const wchar_t* name, AcDbLayerTableRecord*& record,
                                        AcDb::OpenMode mode, bool openErasedRecord) const
{
    return openRecord(this, name, record, mode, openErasedRecord);
}

Acad::ErrorStatus AcDbLinetypeTable::getAt(const wchar_t* name, AcDbLinetypeTableRecord*& record,
                                           AcDb::OpenMode mode, bool openErasedRecord) const
{
    return openRecord(this, name, record, mode, openErasedRecord);
}
