/*
 * Gives access through free functions to databases that registry.csv lists and that are built from
 * schema.sql and their own folder when first loaded. One State, shared by all calls, holds the
 * registry, the loaded databases and the current one. Callers load a database by key, make it
 * current, find a table and walk from its rows to the cells. A table carries its own database,
 * while lookups by article id or key ask the current one. Unloading destroys the databases, so
 * tables obtained earlier must not be used afterwards.
 */
#include "Catabase.h"

#include "MatDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "WinText.h"

using nvkWinText::fromUtf8;
using nvkWinText::toUtf8;

namespace {

// One accepted line of registry.csv, in the order key;folder;caption.
struct RegisteredDatabase {
    std::wstring key;
    std::wstring folderName;  // a plain folder name below the installation folder
    std::wstring caption;
};

struct State {
    bool initialised = false;
    std::wstring installationFolder;
    std::vector<RegisteredDatabase> registry;
    // Owns the databases by key. The unique_ptr keeps each one at its address while the map grows,
    // which the pointer below relies on.
    std::map<std::wstring, std::unique_ptr<MatDatabase>> loaded;
    // Points into loaded without owning anything; null until a load asks to make its database
    // current.
    MatDatabase* current = nullptr;
};

State& state()
{
    static State s;
    return s;
}

std::wstring trim(const std::wstring& text)
{
    const wchar_t* blanks = L" \t\r\n";
    auto first = text.find_first_not_of(blanks);
    // Text of blanks only ends here, since the substr below needs a first and a last character.
    if (first == std::wstring::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// A registered folder is one plain name: nothing in the registry may point elsewhere.
bool isPlainFolderName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // Joining paths lets an absolute right-hand side replace the left one, so separators and drive
    // colons are refused: "a/b" and "C:x" both fail.
    return name.find_first_of(L"/\\:") == std::wstring::npos;
}

std::vector<RegisteredDatabase> readRegistry(const std::wstring& folder)
{
    std::vector<RegisteredDatabase> result;
    // If the file cannot be opened, the loop ends at once and the registry is empty.
    std::ifstream in(std::filesystem::path(folder) / "registry.csv");
    std::string line;
    while (std::getline(in, line)) {
        // Trimming also takes off the carriage return that a file with Windows line ends can leave
        // behind.
        std::wstring text = trim(fromUtf8(line));
        if (text.empty() || text[0] == L'#')
            continue;
        auto first = text.find(L';');
        // A missing first semicolon is passed on as npos, so the one check below covers lines with
        // none and lines with only one.
        auto second = first == std::wstring::npos ? first : text.find(L';', first + 1);
        if (second == std::wstring::npos)
            continue;
        // The caption takes everything after the second semicolon: "K1; steel ;Parts; small" gives
        // the key "K1", the folder "steel" and the caption "Parts; small".
        RegisteredDatabase entry{trim(text.substr(0, first)), trim(text.substr(first + 1, second - first - 1)),
                                 trim(text.substr(second + 1))};
        if (entry.key.empty() || !isPlainFolderName(entry.folderName))
            continue;
        result.push_back(entry);
    }
    return result;
}

void ensureInitialised()
{
    State& s = state();
    if (s.initialised)
        return;
    // Set before the registry is read, so an empty or absent registry is not looked for again on
    // each call; matSetInstallationFolder reads anew.
    s.initialised = true;
    // The same rule as basekit::norvakDataFolder (catabase sits below basekit).
    const char* dataDir = std::getenv("NORVAK_DATA_DIR");
    // A variable that is set but empty counts as not set.
    if (!dataDir || !*dataDir) dataDir = NORVAK_SOURCE_DATA_DIR;
    s.installationFolder = fromUtf8((std::filesystem::path(dataDir) / "catabase").string());
    s.registry = readRegistry(s.installationFolder);
}

// With a duplicate key the first line wins. The pointer leads into the registry and is valid only
// until that is replaced.
const RegisteredDatabase* findRegistered(const std::wstring& key)
{
    for (const auto& entry : state().registry) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

std::wstring folderOf(const RegisteredDatabase& entry)
{
    return fromUtf8((std::filesystem::path(toUtf8(state().installationFolder)) / toUtf8(entry.folderName)).string());
}

MatDatabase* dbOf(CMatTable* table)
{
    return table ? table->db : nullptr;
}

}  // namespace

int matSetInstallationFolder(const std::wstring& folder)
{
    // Loaded databases are stored by key alone, so those of the old folder have to go, or the same
    // key would still find them after the change.
    matUnloadAll();
    State& s = state();
    s.initialised = true;
    s.installationFolder = folder;
    s.registry = readRegistry(folder);
    // The new folder stays in force even when its registry is empty and the result is
    // kMatNotFound.
    return s.registry.empty() ? kMatNotFound : kMatOk;
}

std::wstring matInstallationFolder()
{
    ensureInitialised();
    return state().installationFolder;
}

int matLoadDatabase(const wchar_t* key, int makeCurrent)
{
    ensureInitialised();
    // Checked before the lookup, which builds a wstring from the key and must not get a null
    // pointer.
    if (!key)
        return kMatNotFound;
    const RegisteredDatabase* entry = findRegistered(key);
    if (!entry)
        return kMatNotFound;
    State& s = state();
    auto it = s.loaded.find(entry->key);
    if (it == s.loaded.end()) {
        std::wstring schema =
            fromUtf8((std::filesystem::path(toUtf8(s.installationFolder)) / "schema.sql").string());
        auto db = MatDatabase::build(entry->key, entry->caption, schema, folderOf(*entry));
        // Nothing is stored when building fails, so a later call tries again.
        if (!db)
            return kMatNotFound;
        it = s.loaded.emplace(entry->key, std::move(db)).first;
    }
    // With makeCurrent at 0 the current database stays as it was, even if there is none yet.
    if (makeCurrent)
        s.current = it->second.get();
    return kMatOk;
}

std::wstring matCurrentDatabaseKey()
{
    return state().current ? state().current->key() : std::wstring();
}

std::vector<std::wstring> matRegisteredDatabaseKeys()
{
    ensureInitialised();
    std::vector<std::wstring> keys;
    for (const auto& entry : state().registry)
        keys.push_back(entry.key);
    return keys;
}

std::wstring matDatabaseCaption(CMatTable* table)
{
    MatDatabase* db = dbOf(table);
    return db ? db->caption() : std::wstring();
}

std::wstring matDatabaseFolder(int which)
{
    // Only 0 is answered, with the folder of the current database; other numbers give empty text.
    if (which != 0 || !state().current)
        return {};
    return state().current->folder();
}

// Answers from the registry, so the database need not be loaded.
std::wstring matDatabasePath(const wchar_t* key)
{
    ensureInitialised();
    const RegisteredDatabase* entry = key ? findRegistered(key) : nullptr;
    return entry ? folderOf(*entry) : std::wstring();
}

std::wstring matKeyOfDatabaseFile(const std::wstring& path)
{
    ensureInitialised();
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : state().registry) {
        // Compares what the paths refer to on disk, so different spellings of one folder match.
        // With the error code a path that does not exist counts as no match instead of throwing.
        if (fs::equivalent(fs::path(toUtf8(path)), fs::path(toUtf8(folderOf(entry))), ec))
            return entry.key;
    }
    return {};
}

void matUnloadAll()
{
    State& s = state();
    // Cleared first, because it points into the databases destroyed by the next line.
    s.current = nullptr;
    s.loaded.clear();
}

int matFindTable(CMatTable** out, CMatTable* parent, const wchar_t* name)
{
    if (!out)
        return kMatNotFound;
    *out = nullptr;
    // Without a parent the search starts at the top of the current database; with one it stays in
    // the parent's database, whichever is current.
    MatDatabase* db = parent ? parent->db : state().current;
    if (!db || !name)
        return kMatNotFound;
    *out = db->findChild(parent, name);
    return *out ? kMatOk : kMatNotFound;
}

int matFirstChildTable(CMatTable** out, CMatTable* parent)
{
    if (!out)
        return kMatNotFound;
    *out = nullptr;
    MatDatabase* db = parent ? parent->db : state().current;
    if (!db)
        return kMatNotFound;
    *out = db->firstChild(parent);
    return *out ? kMatOk : kMatNotFound;
}

int matNextChildTable(CMatTable** out, CMatTable* current)
{
    if (!out)
        return kMatNotFound;
    *out = nullptr;
    // There is no fallback to the current database here, since a sibling needs a table to start
    // from.
    if (!current)
        return kMatNotFound;
    *out = current->db->nextSibling(current);
    return *out ? kMatOk : kMatNotFound;
}

CMatTable* matParentTable(CMatTable* table)
{
    return table ? table->db->parent(table) : nullptr;
}

std::wstring matTableName(CMatTable* table)
{
    return table ? table->db->tableName(table) : std::wstring();
}

unsigned long matTableId(CMatTable* table)
{
    // The table's name is looked up as a key, so tables and articles get their ids in the same
    // way; 0 means no table.
    return table ? table->db->idOfKey(table->db->tableName(table)) : 0;
}

unsigned long matTableRowId(CMatTable* table)
{
    return matTableId(table);
}

std::wstring matTableKey(CMatTable* table)
{
    return table ? table->db->key() : std::wstring();
}

std::wstring matTableManufacturer(CMatTable* table)
{
    return table ? table->db->manufacturer(table) : std::wstring();
}

int matFirstRow(CMatTable* table, unsigned long& rowId)
{
    if (!table)
        return kMatNotFound;
    auto row = table->db->firstRow(table);
    if (!row)
        return kMatNotFound;
    rowId = *row;
    return kMatOk;
}

// rowId is both input and output: start with matFirstRow and repeat until the result is not
// kMatOk. After the last row it keeps that row's id.
int matNextRow(CMatTable* table, unsigned long& rowId)
{
    if (!table)
        return kMatNotFound;
    auto row = table->db->nextRow(table, rowId);
    if (!row)
        return kMatNotFound;
    rowId = *row;
    return kMatOk;
}

int matGetText(std::wstring& out, CMatTable* table, unsigned long rowId, int sub, int column)
{
    if (!table)
        return kMatNotFound;
    auto cell = table->db->cell(table, rowId, sub, column);
    if (!cell)
        return kMatNotFound;
    out = cell->text;
    return kMatOk;
}

int matGetInt(int& out, CMatTable* table, unsigned long rowId, int sub, int column)
{
    if (!table)
        return kMatNotFound;
    auto cell = table->db->cell(table, rowId, sub, column);
    if (!cell)
        return kMatNotFound;
    if (cell->isInteger) {
        out = static_cast<int>(cell->integer);
    } else if (cell->isReal) {
        // The fraction is cut off, so 2.9 becomes 2.
        out = static_cast<int>(cell->real);
    } else {
        const std::wstring& text = cell->text;
        if (text.empty())
            return kMatNotFound;
        wchar_t* end = nullptr;
        long value = std::wcstol(text.c_str(), &end, 0);
        // Only text that is a number from beginning to end is converted, and base 0 also takes
        // hexadecimal and octal: "0x1F" gives 31, "010" gives 8. Other text yields the code of its
        // first character, so "A" gives 65 and "12 mm" gives 49, the code of '1'.
        out = (end && *end == L'\0' && end != text.c_str()) ? static_cast<int>(value) : static_cast<int>(text[0]);
    }
    return kMatOk;
}

int matGetDouble(double& out, CMatTable* table, unsigned long rowId, int sub, int column)
{
    if (!table)
        return kMatNotFound;
    auto cell = table->db->cell(table, rowId, sub, column);
    if (!cell)
        return kMatNotFound;
    if (cell->isInteger || cell->isReal) {
        // Integer cells are read from real as well, so MatDatabase has to fill both fields for
        // them.
        out = cell->real;
        return kMatOk;
    }
    wchar_t* end = nullptr;
    double value = std::wcstod(cell->text.c_str(), &end);
    // Unlike matGetInt, a number at the start is enough: "12.5 mm" gives 12.5 where the locale
    // uses a decimal point. Text without one is reported as not found.
    if (end == cell->text.c_str())
        return kMatNotFound;
    out = value;
    return kMatOk;
}

int matGetRef(unsigned long& articleId, CMatTable* table, unsigned long rowId, int index, int column)
{
    // A missing table gives the same answer as the end of the references, so a loop that counts
    // index upwards ends in both cases.
    if (!table)
        return kMatNoMoreRefs;
    auto ref = table->db->ref(table, rowId, index, column);
    if (!ref)
        return kMatNoMoreRefs;
    articleId = *ref;
    return kMatOk;
}

std::wstring matKeyOfId(unsigned long id)
{
    return state().current ? state().current->keyOfId(id) : std::wstring();
}

unsigned long matIdOfKey(const wchar_t* key)
{
    if (!key || !state().current)
        return 0;
    return state().current->idOfKey(key);
}

namespace {
// The shared part of the three text functions below; out is left untouched when there is no
// current database or no such text.
int articleText(std::wstring& out, unsigned long id, MatDatabase::ArticleText which)
{
    if (!state().current)
        return kMatNotFound;
    auto text = state().current->articleText(id, which);
    if (!text)
        return kMatNotFound;
    out = *text;
    return kMatOk;
}
}  // namespace

int matShortText(std::wstring& out, unsigned long id)
{
    return articleText(out, id, MatDatabase::ArticleText::Short);
}

int matLongText(std::wstring& out, unsigned long id)
{
    return articleText(out, id, MatDatabase::ArticleText::Long);
}

int matUnitText(std::wstring& out, unsigned long id)
{
    return articleText(out, id, MatDatabase::ArticleText::Unit);
}

int matArticleListInit(CMatArticleList* list)
{
    if (!list)
        return kMatNotFound;
    list->entries.clear();
    return kMatOk;
}

int matArticleListAdd(CMatArticleList* list, unsigned long id, float quantity, int flag)
{
    // An id is accepted only if the current database knows it as an article, so the right database
    // has to be current while a list is filled.
    if (!list || id == 0 || !state().current || !state().current->isArticle(id))
        return kMatNotFound;
    list->entries.push_back(CMatArticleEntry{id, id, quantity, flag});
    return kMatOk;
}

namespace {
// Appends the resolution of one entry; `open` holds the sets being expanded on the way down.
void resolveEntry(MatDatabase& db, CMatTable* setGroups, const CMatArticleEntry& entry,
                  std::vector<unsigned long>& open, std::vector<CMatArticleEntry>& out)
{
    // A set that contains itself, directly or through others, is already open on the way down; it
    // is then added as a plain entry, which ends the recursion.
    bool inCycle = std::find(open.begin(), open.end(), entry.articleId) != open.end();
    auto members = inCycle ? std::nullopt : db.setMembers(setGroups, entry.articleId);
    if (!members) {
        out.push_back(entry);
        return;
    }
    open.push_back(entry.articleId);
    // Quantities multiply on the way down: 2 of a set with 3 of an inner set that holds 4 of an
    // article give 2 * 3 * 4 = 24. An empty member list adds nothing.
    for (const auto& member : *members) {
        CMatArticleEntry child{member.id, member.id, static_cast<float>(entry.quantity * member.quantity),
                               entry.flag};
        resolveEntry(db, setGroups, child, open, out);
    }
    // Only the path from the top stays open, so a set that occurs in two branches is expanded in
    // both.
    open.pop_back();
}
}  // namespace

int matArticleListResolveSets(CMatArticleList* list, CMatTable* setGroups)
{
    if (!list || !setGroups)
        return kMatNotFound;
    // Collected apart from the list, whose entries are still being read, and moved over it at the
    // end. The sets are looked up in the database of setGroups, not in the current one.
    std::vector<CMatArticleEntry> resolved;
    std::vector<unsigned long> open;
    for (const auto& entry : list->entries)
        resolveEntry(*setGroups->db, setGroups, entry, open, resolved);
    list->entries = std::move(resolved);
    return kMatOk;
}

void matArticleListFree(CMatArticleList* list)
{
    // Only the entries go; the list object itself stays with the caller.
    if (list)
        list->entries.clear();
}
