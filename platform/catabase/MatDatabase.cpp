/*
 * Builds one material database in memory from SQL text and answers look-ups on its tables, rows,
 * cells, references and articles. Building runs the schema, then the data files, then a finishing
 * script that gives table names, row keys and references an article id and turns writing off. Each
 * look-up borrows a prepared statement from a cache kept per connection, binds its arguments,
 * steps and hands the statement back when it goes out of scope. Tables travel as handles that the
 * database creates on demand and owns, rows as article ids that the queries join back to keys. A
 * missing result comes back as null, nullopt, zero or an empty string, and a statement that fails
 * to compile or run looks the same to the caller.
 */
#include "MatDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "WinText.h"

using nvkWinText::fromUtf8;
using nvkWinText::toUtf8;

namespace {

// A prepared statement taken from the database's cache for one use: reset and unbound again
// on every way out, so each query text is compiled once per database.
class Statement {
public:
    // The cache is keyed by the address of the query text, not by its characters, so sql has to be
    // a literal or another string that outlives the connection. If compiling fails, m_stmt stays
    // null, binds do nothing and step() answers false.
    Statement(sqlite3* db, const char* sql)
    {
        auto& cache = cacheOf(db);
        auto it = cache.find(sql);
        if (it != cache.end() && it->second) {
            m_stmt = it->second;
            it->second = nullptr;  // in use; a nested use of the same text prepares its own
        } else if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            m_stmt = nullptr;
        }
        m_db = db;
        m_sql = sql;
    }
    ~Statement()
    {
        if (!m_stmt)
            return;
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        // The slot can be full again when two uses of one text overlapped: the outer one emptied
        // it, the inner one prepared its own statement and put that back first. The outer
        // statement is then finalized, so one statement per text is kept.
        sqlite3_stmt*& slot = cacheOf(m_db)[m_sql];
        if (slot)
            sqlite3_finalize(m_stmt);
        else
            slot = m_stmt;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Has to run before the connection is closed, because SQLite refuses to close one that still
    // has open statements. Finalizing a null slot does nothing. The entry itself goes too, since a
    // later connection could be given the same address.
    static void dropCache(sqlite3* db)
    {
        auto& caches = allCaches();
        auto it = caches.find(db);
        if (it == caches.end())
            return;
        for (auto& entry : it->second)
            sqlite3_finalize(entry.second);
        caches.erase(it);
    }

    bool ok() const { return m_stmt != nullptr; }
    // Parameter numbers start at 1, while the column numbers of the readers below start at 0.
    // Returning the object lets binds be chained.
    Statement& bind(int index, long long value)
    {
        if (m_stmt)
            sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& bind(int index, const std::wstring& value)
    {
        if (m_stmt) {
            std::string utf8 = toUtf8(value);
            // SQLITE_TRANSIENT makes SQLite take its own copy; utf8 is gone at the end of this
            // block, before the statement is stepped.
            sqlite3_bind_text(m_stmt, index, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& bindNull(int index)
    {
        if (m_stmt)
            sqlite3_bind_null(m_stmt, index);
        return *this;
    }
    // False covers three cases alike: no more rows, an error while running, and no statement at
    // all. The column readers may be called only after a true answer, as they do not check m_stmt.
    bool step() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    long long integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    int type(int column) const { return sqlite3_column_type(m_stmt, column); }
    std::wstring text(int column) const
    {
        // The text is fetched before its length, so that sqlite3_column_bytes counts the bytes of
        // the UTF-8 form. An SQL NULL gives a null pointer and so an empty string.
        const unsigned char* raw = sqlite3_column_text(m_stmt, column);
        if (!raw)
            return {};
        return fromUtf8(std::string(reinterpret_cast<const char*>(raw),
                                    static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))));
    }

private:
    using Cache = std::map<const char*, sqlite3_stmt*>;
    // Never destroyed: databases still loaded at exit are closed by the catalogue state's
    // destructor, which may run after this map's would have.
    static std::map<sqlite3*, Cache>& allCaches()
    {
        static auto* caches = new std::map<sqlite3*, Cache>;
        return *caches;
    }
    static Cache& cacheOf(sqlite3* db) { return allCaches()[db]; }

    sqlite3* m_db = nullptr;
    // Kept as a bare pointer because the destructor needs the same address to find the cache slot
    // again.
    const char* m_sql = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Reads the bytes unchanged. An empty file succeeds with an empty text; only a file that cannot be
// opened answers false, and then out keeps its old content.
bool readFile(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// Runs all statements of the text in turn and stops at the first error. Statements before the
// error may already have taken effect, which is harmless here because build() throws the whole
// database away on failure.
bool execute(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

// Keys used as table names, row keys or references become articles, so that every
// table and row has an id.
const char* const kFinishSql =
    "INSERT OR IGNORE INTO article(key) SELECT name FROM mat_table;"
    "INSERT OR IGNORE INTO article(key) SELECT key FROM mat_row;"
    "INSERT OR IGNORE INTO article(key) SELECT ref FROM mat_ref;"
    "CREATE INDEX IF NOT EXISTS mat_table_parent ON mat_table(parent, name);"
    "CREATE INDEX IF NOT EXISTS mat_row_key ON mat_row(tbl, key);"
    "PRAGMA query_only = 1;";

}  // namespace

MatDatabase::~MatDatabase()
{
    // Cached statements are finalized first, otherwise the close would be refused and the
    // connection would leak. Both calls accept the null m_db of an object whose opening never got
    // that far.
    Statement::dropCache(m_db);
    sqlite3_close(m_db);
}

std::unique_ptr<MatDatabase> MatDatabase::build(const std::wstring& key, const std::wstring& caption,
                                                const std::wstring& schemaFile, const std::wstring& folder)
{
    namespace fs = std::filesystem;
    // The constructor is private, so std::make_unique cannot reach it. From here on each early
    // return destroys the half-built object and closes its connection.
    std::unique_ptr<MatDatabase> result(new MatDatabase());
    result->m_key = key;
    result->m_caption = caption;
    result->m_folder = folder;
    if (sqlite3_open_v2(":memory:", &result->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return nullptr;

    std::string sql;
    if (!readFile(fs::path(schemaFile), sql) || !execute(result->m_db, sql))
        return nullptr;

    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(folder), ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".sql")
            files.push_back(entry.path());
    }
    // A folder that cannot be opened gives an empty loop and an error code, so it is told apart
    // from a folder without SQL files, which is valid and leaves just the schema.
    if (ec)
        return nullptr;
    // Directory order is unspecified, and later files may build on rows of earlier ones. The order
    // is by characters, not by number: "10_a.sql" runs before "9_a.sql".
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (!readFile(file, sql) || !execute(result->m_db, sql))
            return nullptr;
    }
    if (!execute(result->m_db, kFinishSql))
        return nullptr;
    return result;
}

// Yields one handle per table id, so equal tables give equal pointers and callers may compare
// them. The map owns the handles through unique_ptr, which keeps their addresses stable as it
// grows. The id is not checked here.
CMatTable* MatDatabase::handle(long long id)
{
    auto& slot = m_tables[id];
    if (!slot) {
        slot = std::make_unique<CMatTable>();
        slot->db = this;
        slot->id = id;
    }
    return slot.get();
}

// The query only proves that the row exists, so that an unknown id creates no handle.
CMatTable* MatDatabase::table(long long id)
{
    Statement s(m_db, "SELECT id FROM mat_table WHERE id = ?");
    s.bind(1, id);
    return s.step() ? handle(s.integer(0)) : nullptr;
}

// "IS ?" rather than "= ?" lets a bound NULL match the root tables; "=" never matches NULL. If
// siblings share a name, the lowest id wins.
CMatTable* MatDatabase::findChild(CMatTable* parent, const std::wstring& name)
{
    Statement s(m_db, "SELECT id FROM mat_table WHERE parent IS ? AND name = ? ORDER BY id LIMIT 1");
    if (parent)
        s.bind(1, parent->id);
    else
        s.bindNull(1);
    s.bind(2, name);
    return s.step() ? handle(s.integer(0)) : nullptr;
}

CMatTable* MatDatabase::firstChild(CMatTable* parent)
{
    Statement s(m_db, "SELECT id FROM mat_table WHERE parent IS ? ORDER BY id LIMIT 1");
    if (parent)
        s.bind(1, parent->id);
    else
        s.bindNull(1);
    return s.step() ? handle(s.integer(0)) : nullptr;
}

// Siblings follow in id order. With tables 2 and 3 under parent 1, table 2 leads to 3, and 3 leads
// to null. The IS comparison makes this work for root tables too.
CMatTable* MatDatabase::nextSibling(CMatTable* current)
{
    Statement s(m_db,
                "SELECT id FROM mat_table WHERE parent IS (SELECT parent FROM mat_table WHERE id = ?1) "
                "AND id > ?1 ORDER BY id LIMIT 1");
    s.bind(1, current->id);
    return s.step() ? handle(s.integer(0)) : nullptr;
}

CMatTable* MatDatabase::parent(CMatTable* table)
{
    // Without the NOT NULL test a root table would yield a row whose NULL reads as 0, and a handle
    // for table 0 would be made.
    Statement s(m_db, "SELECT parent FROM mat_table WHERE id = ? AND parent IS NOT NULL");
    s.bind(1, table->id);
    return s.step() ? handle(s.integer(0)) : nullptr;
}

std::wstring MatDatabase::tableName(CMatTable* table)
{
    Statement s(m_db, "SELECT name FROM mat_table WHERE id = ?");
    s.bind(1, table->id);
    return s.step() ? s.text(0) : std::wstring();
}

std::optional<unsigned long> MatDatabase::firstRow(CMatTable* table)
{
    Statement s(m_db,
                "SELECT a.id FROM mat_row r JOIN article a ON a.key = r.key WHERE r.tbl = ? "
                "ORDER BY r.seq LIMIT 1");
    s.bind(1, table->id);
    if (!s.step())
        return std::nullopt;
    return static_cast<unsigned long>(s.integer(0));
}

// No cursor is kept: the position is found again from the seq of rowId. If rowId has no row in
// this table, the inner query gives NULL, the comparison fails and the walk ends.
std::optional<unsigned long> MatDatabase::nextRow(CMatTable* table, unsigned long rowId)
{
    Statement s(m_db,
                "SELECT a.id FROM mat_row r JOIN article a ON a.key = r.key WHERE r.tbl = ?1 AND r.seq > "
                "(SELECT r2.seq FROM mat_row r2 JOIN article a2 ON a2.key = r2.key "
                " WHERE r2.tbl = ?1 AND a2.id = ?2) ORDER BY r.seq LIMIT 1");
    s.bind(1, table->id).bind(2, static_cast<long long>(rowId));
    if (!s.step())
        return std::nullopt;
    return static_cast<unsigned long>(s.integer(0));
}

// A cell stored as NULL is filtered out and so reads like a cell that does not exist.
std::optional<MatDatabase::Cell> MatDatabase::cell(CMatTable* table, unsigned long rowId, int sub, int column)
{
    Statement s(m_db,
                "SELECT c.value FROM mat_cell c JOIN article a ON a.key = c.key "
                "WHERE c.tbl = ? AND a.id = ? AND c.sub = ? AND c.col = ? AND c.value IS NOT NULL");
    s.bind(1, table->id).bind(2, static_cast<long long>(rowId)).bind(3, sub).bind(4, column);
    if (!s.step())
        return std::nullopt;
    Cell result;
    result.text = s.text(0);
    switch (s.type(0)) {
    case SQLITE_INTEGER:
        result.isInteger = true;
        result.integer = s.integer(0);
        // An integer fills real as well, so a caller wanting a double need not tell the two
        // numeric kinds apart.
        result.real = static_cast<double>(result.integer);
        break;
    case SQLITE_FLOAT:
        result.isReal = true;
        result.real = s.real(0);
        break;
    default:
        break;
    }
    return result;
}

std::optional<unsigned long> MatDatabase::ref(CMatTable* table, unsigned long rowId, int index, int column)
{
    Statement s(m_db,
                "SELECT t.id FROM mat_ref f JOIN article a ON a.key = f.key JOIN article t ON t.key = f.ref "
                "WHERE f.tbl = ? AND a.id = ? AND f.idx = ? AND f.col = ?");
    s.bind(1, table->id).bind(2, static_cast<long long>(rowId)).bind(3, index).bind(4, column);
    if (!s.step())
        return std::nullopt;
    return static_cast<unsigned long>(s.integer(0));
}

std::wstring MatDatabase::manufacturer(CMatTable* table)
{
    // Nearest entry up the parent chain; the depth bound keeps a parent cycle in the data finite.
    Statement s(m_db,
                "WITH RECURSIVE up(id, parent, manufacturer, depth) AS ("
                " SELECT id, parent, manufacturer, 0 FROM mat_table WHERE id = ?1"
                " UNION ALL SELECT t.id, t.parent, t.manufacturer, up.depth + 1 FROM mat_table t"
                " JOIN up ON t.id = up.parent WHERE up.depth < 64)"
                " SELECT manufacturer FROM up WHERE manufacturer IS NOT NULL AND manufacturer <> ''"
                " ORDER BY depth LIMIT 1");
    // An empty entry counts as none, so the table inherits. The table itself has depth 0, and
    // sorting by depth lets its own entry win over an ancestor's.
    s.bind(1, table->id);
    return s.step() ? s.text(0) : std::wstring();
}

// Works in two steps: find the article's row in setGroups or a descendant, then read that row's
// references. It goes one level deep; a member that is itself a set is returned as a plain id. A
// row without references gives an empty list, not nullopt.
std::optional<std::vector<MatDatabase::SetMember>> MatDatabase::setMembers(CMatTable* setGroups,
                                                                           unsigned long setId)
{
    std::wstring rowKey;
    long long rowTable = 0;
    {
        // UNION drops ids already collected, so a cycle among parents ends. If several tables hold
        // the article, the row with the lowest seq is taken.
        Statement s(m_db,
                    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION SELECT t.id FROM mat_table t JOIN sub ON t.parent = sub.id)"
                    " SELECT r.tbl, r.key FROM mat_row r JOIN sub ON r.tbl = sub.id JOIN article a ON a.key = r.key"
                    " WHERE a.id = ?2 ORDER BY r.seq LIMIT 1");
        s.bind(1, setGroups->id).bind(2, static_cast<long long>(setId));
        if (!s.step())
            return std::nullopt;
        rowTable = s.integer(0);
        rowKey = s.text(1);
    }
    std::vector<SetMember> members;
    // The LEFT JOIN keeps members that have no quantity cell. A set with three references and
    // cells 4 at sub 1 and 2 gives the quantities 1, 4, 4; a value that is not numeric also leaves
    // the default 1.
    Statement s(m_db,
                "SELECT t.id, c.value FROM mat_ref f JOIN article t ON t.key = f.ref"
                " LEFT JOIN mat_cell c ON c.tbl = f.tbl AND c.key = f.key AND c.sub = f.idx AND c.col = 0"
                " WHERE f.tbl = ?1 AND f.key = ?2 AND f.col = 0 ORDER BY f.idx");
    s.bind(1, rowTable).bind(2, rowKey);
    while (s.step()) {
        SetMember member;
        member.id = static_cast<unsigned long>(s.integer(0));
        if (s.type(1) == SQLITE_INTEGER || s.type(1) == SQLITE_FLOAT)
            member.quantity = s.real(1);
        members.push_back(member);
    }
    return members;
}

bool MatDatabase::isArticle(unsigned long id)
{
    Statement s(m_db, "SELECT 1 FROM article WHERE id = ?");
    s.bind(1, static_cast<long long>(id));
    return s.step();
}

std::wstring MatDatabase::keyOfId(unsigned long id)
{
    Statement s(m_db, "SELECT key FROM article WHERE id = ?");
    s.bind(1, static_cast<long long>(id));
    return s.step() ? s.text(0) : std::wstring();
}

unsigned long MatDatabase::idOfKey(const std::wstring& key)
{
    Statement s(m_db, "SELECT id FROM article WHERE key = ?");
    s.bind(1, key);
    return s.step() ? static_cast<unsigned long>(s.integer(0)) : 0;
}

std::optional<std::wstring> MatDatabase::articleText(unsigned long id, ArticleText which)
{
    // The order must follow the ArticleText enumerators, which index it. Column names cannot be
    // bound, hence one full text each, and the static literals give the statement cache fixed
    // addresses.
    static const char* const kSql[] = {
        "SELECT short_text FROM article WHERE id = ?",
        "SELECT long_text FROM article WHERE id = ?",
        "SELECT unit_text FROM article WHERE id = ?",
    };
    Statement s(m_db, kSql[static_cast<int>(which)]);
    s.bind(1, static_cast<long long>(id));
    if (!s.step())
        return std::nullopt;
    // An article whose text is NULL gives an empty string; nullopt is left for an unknown id.
    return s.text(0);
}
