/*
 * Looks symbols up in the working drawing's tables and registers application names there. A search
 * resolves the table name to an id, opens the table and then the record for read, copies the name
 * out, closes both and builds a result chain the caller owns. Registration goes straight to the
 * database.
 */
#include "acdbRegApp.h"

#include <cwctype>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbSymbolTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"

namespace {

// A null text becomes an empty string, which matches no table name, so the search answers null.
std::wstring upper(const wchar_t* text)
{
    std::wstring result = text ? text : L"";
    for (auto& c : result) c = static_cast<wchar_t>(std::towupper(c));
    return result;
}

// Each match uses the comma operator: it sets recordKind first, then returns the table's id. With
// no match recordKind stays as the caller left it, so the id has to be tested before it is used.
AcDbObjectId tableIdOf(AcDbDatabase* db, const std::wstring& table, const wchar_t*& recordKind)
{
    if (table == L"APPID") return recordKind = L"APPID", db->regAppTableId();
    if (table == L"LAYER") return recordKind = L"LAYER", db->layerTableId();
    if (table == L"LTYPE") return recordKind = L"LTYPE", db->linetypeTableId();
    if (table == L"BLOCK") return recordKind = L"BLOCK", db->blockTableId();
    if (table == L"STYLE") return recordKind = L"STYLE", db->textStyleTableId();
    return AcDbObjectId::kNull;
}

}  // namespace

resbuf* acdbTblSearch(const wchar_t* table, const wchar_t* symbol, int)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !symbol || !*symbol) return nullptr;
    const wchar_t* recordKind = nullptr;
    const AcDbObjectId tableId = tableIdOf(db, upper(table), recordKind);
    if (tableId.isNull()) return nullptr;
    AcDbSymbolTable* symbols = nullptr;
    if (acdbOpenObject(symbols, tableId, AcDb::kForRead) != Acad::eOk) return nullptr;
    AcDbSymbolTableRecord* record = nullptr;
    const bool found = symbols->getAt(symbol, record, AcDb::kForRead) == Acad::eOk;
    // Closed before the result is looked at, so a failed search doesn't leave the table open.
    symbols->close();
    if (!found) return nullptr;
    const wchar_t* stored = nullptr;
    record->getName(stored);
    // Copied while the record is still open, so the chain doesn't depend on the record's own text
    // after close.
    const std::wstring name = stored ? stored : L"";
    record->close();

    resbuf* head = acutNewRb(0);
    acutRbSetString(head, recordKind);
    resbuf* nameItem = acutNewRb(2);
    acutRbSetString(nameItem, name.c_str());
    resbuf* flags = acutNewRb(70);
    flags->resval.rint = 0;
    head->rbnext = nameItem;
    nameItem->rbnext = flags;
    return head;
}

int acdbRegApp(const wchar_t* appName)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !appName || !*appName || db->isRegisteredApplication(appName)) return RTERROR;
    return db->registerApplication(appName) ? RTNORM : RTERROR;
}
