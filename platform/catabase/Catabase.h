// The material and catalogue database: named tables of article rows with multi-valued
// cells and article references, one database per maker, read through the mat* calls.
//
// Choices where callers leave the behaviour open:
// - An installation registers its databases in "<folder>/registry.csv" (lines
//   "key;folder;caption"). A database is built in memory from "<folder>/schema.sql" and
//   then the "*.sql" files of its own sub-folder in name order, when it is first loaded.
//   The folder is $NORVAK_DATA_DIR/catabase (else the source tree's data/catabase) unless
//   matSetInstallationFolder names another.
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
// - Article keys are plain texts of one database. A maker's articles are keyed
//   "<maker code>\<article number>" and its own tables named "<maker code>\<name>"
//   ("RWB\ArtikelSetGruppen"); the prefix is part of the key, so a look-up is one exact
//   match (no patterns: '%', '_' and '*' are ordinary characters). Look-ups go to the
//   current database; an unknown key answers 0 or kMatNotFound.
// - A table's manufacturer (matTableManufacturer) is its own entry, else the nearest
//   ancestor's, else empty.
// - Article sets: a table of set groups ("<maker>\ArtikelSetGruppen") holds, directly or
//   in child tables (the groups), one row per set article; the row's references of
//   column 0 are the members in order and cell (sub-index i, column 0) the quantity of
//   member i per set (1 when empty). matArticleListResolveSets replaces every entry that
//   is a set by its members, quantities multiplied, members that are sets themselves
//   resolved in turn; a set met again inside itself stays an ordinary entry, so a cycle in
//   the data cannot loop. Entries of other articles stay as they are, in place.
// - Not thread-safe, like the callers that use it.
#pragma once

#include <string>
#include <vector>

struct CMatTable;  // opaque handle of one table, owned by its database

// One entry of an article list: the article, the id whose key is its article number (the
// same id for articles of a database; kept apart because callers read both), the quantity
// and the caller's flag, handed on to the members of a resolved set.
struct CMatArticleEntry {
    unsigned long keyId = 0;
    unsigned long articleId = 0;
    float quantity = 0.0f;
    int flag = 0;
};

// An article list as the parts-list code builds it: init, add, resolve the sets, read
// the entries in order, free.
struct CMatArticleList {
    std::vector<CMatArticleEntry> entries;
};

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
std::wstring matTableManufacturer(CMatTable* table);  // empty when neither it nor an ancestor names one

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

// Article lists. Init empties a list; Add refuses a null list and an id that is not an
// article of the current database (kMatNotFound); ResolveSets answers kMatNotFound for a
// null list or table and then leaves the list as it was; Free empties the list again.
int matArticleListInit(CMatArticleList* list);
int matArticleListAdd(CMatArticleList* list, unsigned long id, float quantity, int flag);
int matArticleListResolveSets(CMatArticleList* list, CMatTable* setGroups);
void matArticleListFree(CMatArticleList* list);
