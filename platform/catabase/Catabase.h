// The material and catalogue database: named tables of article rows with multi-valued
// cells and article references, one database per maker, read through the mat* calls.
//
// Choices where callers leave the behaviour open:
// - An installation registers its databases in "<folder>/registry.csv" (lines
//   "key;folder;caption"). A database is built in memory from "<folder>/schema.sql" and
//   then the "*.sql" files of its own sub-folder in name order, when it is first loaded.
//   The folder is $NORVAK_DATA_DIR/catabase unless matSetInstallationFolder names another.
// - A database key only ever selects among the registered databases; it never becomes
//   part of a path, and an unknown key loads nothing.
// - Every look-up binds keys and names as parameters; table names are values of the
//   table of tables, never SQL text. The databases are opened read-only once built.
// - Row ids and table ids are article ids: every key used for a table or a row is an
//   article of the database. A table is a row of its parent under its own id.
// - matFindTable looks among the direct children of the parent (the root tables when the
//   parent is null), by exact name.
// - A text cell read as int gives its number when it holds one, else the code of its
//   first character (system kinds are stored as letters "A" to "E").
// - Handles stay valid until matUnloadAll; null handles are tolerated everywhere and
//   answer "not found".
// - Not thread-safe, like the callers that use it.
#pragma once

#include <string>
#include <vector>

struct CMatTable;  // opaque handle of one table, owned by its database

// Status values of the table and cell reads.
enum : int {
    kMatOk = 0,
    kMatNotFound = 1,
    kMatNoMoreRefs = 2,  // matGetRef: no reference at that index
};

// Databases.
int matSetInstallationFolder(const std::wstring& folder);  // 0 when it holds a registry
std::wstring matInstallationFolder();
int matLoadDatabase(const wchar_t* key, int makeCurrent);  // 0 when loaded (and made current)
std::wstring matCurrentDatabaseKey();                      // empty when none is current
std::vector<std::wstring> matRegisteredDatabaseKeys();     // in registry order
std::wstring matDatabaseCaption(CMatTable* table);         // display name of the table's database
std::wstring matDatabaseFolder(int which);                 // folder of the current database (which = 0)
std::wstring matDatabasePath(const wchar_t* key);          // folder of a registered database, empty when unknown
std::wstring matKeyOfDatabaseFile(const std::wstring& path);  // key of the database at that folder
void matUnloadAll();                                       // frees every database and handle

// Tables.
int matFindTable(CMatTable** out, CMatTable* parent, const wchar_t* name);
int matFirstChildTable(CMatTable** out, CMatTable* parent);
int matNextChildTable(CMatTable** out, CMatTable* current);
CMatTable* matParentTable(CMatTable* table);
std::wstring matTableName(CMatTable* table);
unsigned long matTableId(CMatTable* table);
unsigned long matTableRowId(CMatTable* table);
std::wstring matTableKey(CMatTable* table);  // key of the table's database

// Rows: walked in their stored order; each step yields the row's article id.
int matFirstRow(CMatTable* table, unsigned long& rowId);
int matNextRow(CMatTable* table, unsigned long& rowId);  // rowId in: the current row

// Cells: (table, row id, sub-index, column); 0 when a value was read.
int matGetText(std::wstring& out, CMatTable* table, unsigned long rowId, int sub, int column);
int matGetInt(int& out, CMatTable* table, unsigned long rowId, int sub, int column);
int matGetDouble(double& out, CMatTable* table, unsigned long rowId, int sub, int column);
int matGetRef(unsigned long& articleId, CMatTable* table, unsigned long rowId, int index, int column);

// Articles of the current database.
std::wstring matKeyOfId(unsigned long id);
unsigned long matIdOfKey(const wchar_t* key);  // 0 when the key does not exist
int matShortText(std::wstring& out, unsigned long id);
int matLongText(std::wstring& out, unsigned long id);
int matUnitText(std::wstring& out, unsigned long id);
