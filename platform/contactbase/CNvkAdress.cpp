/*
 * Keeps an address book in the SQLite table adressen and reads or writes single columns of one
 * current record. OpenDb must succeed first; then NewRecord or a successful ShowSearchDialog
 * selects the record, and until then reading gives an empty string and writing does nothing. The
 * Get and Put methods hand a Field to get and put, which turn it into a column name and run one
 * statement. Search answers come from a process-wide, mutex-guarded store shared by all objects.
 * createAddressBook works apart from this and builds a database file from an SQL script.
 */
#include "CNvkAdress.h"

#include "ReplacingFile.h"
#include "WinText.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

// A new field needs an enumerator here, a case in columnOf and its column in the query of
// hasFormatMark.
enum class CNvkAdress::Field {
    gruppe1, anschrift, briefanrede, name1, name2, zusatz, plz, ort, land, strasse, telefon, telefax, mobil, email, memo
};

namespace {

}  // namespace

// Column names are fixed texts chosen by the field, never taken from input.
const char* CNvkAdress::columnOf(Field field)
{
    using F = Field;
    switch (field) {
    case F::gruppe1: return "gruppe1";
    case F::anschrift: return "anschrift";
    case F::briefanrede: return "briefanrede";
    case F::name1: return "name1";
    case F::name2: return "name2";
    case F::zusatz: return "zusatz";
    case F::plz: return "plz";
    case F::ort: return "ort";
    case F::land: return "land";
    case F::strasse: return "strasse";
    case F::telefon: return "telefon";
    case F::telefax: return "telefax";
    case F::mobil: return "mobil";
    case F::email: return "email";
    case F::memo: return "memo";
    }
    // Not reached while every enumerator has a case. One without a case would end up here and read
    // or write name1.
    return "name1";
}

namespace {

// The mutex guards all other members. Answers queued by the program are used before those from the
// environment.
struct SearchAnswers {
    std::mutex mutex;
    std::deque<std::wstring> queued;
    std::deque<std::wstring> fromEnvironment;
    bool environmentRead = false;
};

// A function-local static is created on first use, and its initialisation is thread-safe.
SearchAnswers& searchAnswers()
{
    static SearchAnswers answers;
    return answers;
}

// The next answer of the headless search dialog; false when none is left.
bool nextSearchAnswer(std::wstring& answer)
{
    SearchAnswers& a = searchAnswers();
    std::lock_guard lock(a.mutex);
    // The variable is read once, at the first request; later changes to it have no effect.
    if (!a.environmentRead) {
        a.environmentRead = true;
        if (const char* list = std::getenv("NORVAK_CONTACTBASE_SEARCH")) {
            const std::wstring text = nvkWinText::fromUtf8(list);
            std::size_t start = 0;
            // Empty parts are kept: "a||b" gives the answers "a", "" and "b", and an empty
            // variable gives one empty answer.
            while (true) {
                const auto end = text.find(L'|', start);
                a.fromEnvironment.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
                if (end == std::wstring::npos)
                    break;
                start = end + 1;
            }
        }
    }
    // A reference, so that pop_front removes the answer from the chosen queue and not from a copy.
    auto& source = !a.queued.empty() ? a.queued : a.fromEnvironment;
    if (source.empty())
        return false;
    answer = source.front();
    source.pop_front();
    return true;
}

// Owns one prepared statement. If preparing fails the pointer stays null, which ok() reports and
// finalizing accepts. A Statement must end before its database is closed, because sqlite3_close
// refuses while statements are open.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }
    void bindText(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so callers may pass a temporary that is
        // gone before step().
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(m_statement); }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// Makes the LIKE wildcards match literally, so "50%" becomes "50\%". Going byte by byte suits
// UTF-8, as these three ASCII characters never occur inside a multibyte character.
std::string escapeLike(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

bool hasFormatMark(sqlite3* db)
{
    Statement query(db, "SELECT value FROM contactbase_info WHERE key = 'format'");
    if (!query.ok() || query.step() != SQLITE_ROW)
        return false;
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
    if (!value || std::string(value) != "Contactbase 1")
        return false;
    // Preparing is enough to check the schema: it fails if the table or one of the columns is
    // missing, so the query is never stepped.
    Statement columns(db, "SELECT id, gruppe1, anschrift, briefanrede, name1, name2, zusatz, plz, ort, land, strasse, "
                          "telefon, telefax, mobil, email, memo FROM adressen LIMIT 0");
    return columns.ok();
}

}  // namespace

// Closes the connection when destroyed, which also covers the early returns of OpenDb; closing a
// null handle does nothing.
struct CNvkAdress::Database {
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close(db); }
};

// Defaulted after Database is defined, so that the code destroying m_database sees the complete
// type.
CNvkAdress::CNvkAdress() = default;
CNvkAdress::~CNvkAdress() = default;

// Returns 1 on success and 0 on failure. The members change only at the end, so after a failure a
// previously opened database and its current record stay in use. An empty path falls back to
// NORVAK_CONTACTBASE_DB.
int CNvkAdress::OpenDb(CString path)
{
    std::string file = path.toUtf8();
    if (file.empty()) {
        const char* fallback = std::getenv("NORVAK_CONTACTBASE_DB");
        if (!fallback || !*fallback)
            return 0;
        file = fallback;
    }
    char resolved[PATH_MAX];
    // Fails for a path that does not exist, so opening never creates a database; links are
    // resolved to the real file.
    if (!realpath(file.c_str(), resolved))
        return 0;
    struct stat info{};
    if (stat(resolved, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    auto database = std::make_unique<Database>();
    // An absolute path without URI handling: the text is a file name and nothing else.
    if (sqlite3_open_v2(resolved, &database->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_extended_result_codes(database->db, 1);
    if (!hasFormatMark(database->db))
        return 0;
    m_database = std::move(database);
    // An id from the previous database means nothing in this one, so a record must be selected
    // again.
    m_currentRecord = 0;
    return 1;
}

int CNvkAdress::NewRecord()
{
    if (!m_database)
        return 0;
    // The row is stored at once, before the first Put method fills a column.
    Statement insert(m_database->db, "INSERT INTO adressen DEFAULT VALUES");
    if (!insert.ok() || insert.step() != SQLITE_DONE)
        return 0;
    const long long id = sqlite3_last_insert_rowid(m_database->db);
    // The id is returned as an int and 0 means failure, so an id that does not fit is not made
    // current.
    if (id <= 0 || id > INT_MAX)
        return 0;
    m_currentRecord = id;
    return static_cast<int>(id);
}

int CNvkAdress::ShowSearchDialog(CString)
{
    std::wstring answer;
    // The order matters: without a database no answer is used up. An empty answer is used up and
    // acts like a cancelled dialog, leaving the current record as it was.
    if (!m_database || !nextSearchAnswer(answer) || answer.empty())
        return 0;
    // ?1 appears twice but is bound once. The answer may stand anywhere in either name, and of
    // several hits the first by name1, name2 and id is taken.
    Statement search(m_database->db,
                     "SELECT id FROM adressen WHERE name1 LIKE '%' || ?1 || '%' ESCAPE '\\' "
                     "OR name2 LIKE '%' || ?1 || '%' ESCAPE '\\' ORDER BY name1, name2, id LIMIT 1");
    if (!search.ok())
        return 0;
    search.bindText(1, escapeLike(nvkWinText::toUtf8(answer)));
    if (search.step() != SQLITE_ROW)
        return 0;
    m_currentRecord = sqlite3_column_int64(search.get(), 0);
    return 1;
}

CString CNvkAdress::get(Field field)
{
    if (!m_database || m_currentRecord <= 0)
        return CString();
    // A column name cannot be bound as a parameter, so it goes into the SQL text, while the id is
    // bound.
    const std::string sql = std::string("SELECT ") + columnOf(field) + " FROM adressen WHERE id = ?1";
    Statement query(m_database->db, sql.c_str());
    if (!query.ok())
        return CString();
    sqlite3_bind_int64(query.get(), 1, m_currentRecord);
    if (query.step() != SQLITE_ROW)
        return CString();
    // The text is fetched before its length, because sqlite3_column_text may convert the value and
    // change the byte count. SQL NULL gives a null pointer and ends up as an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
    const int bytes = sqlite3_column_bytes(query.get(), 0);
    return CString(nvkWinText::fromUtf8(std::string_view(text ? text : "", text ? static_cast<std::size_t>(bytes) : 0)));
}

// Every call runs its own UPDATE, which SQLite commits by itself as no transaction is open, so
// filling an address takes one write per field.
void CNvkAdress::put(Field field, const CString& text)
{
    if (!m_database || m_currentRecord <= 0)
        return;
    const std::string sql = std::string("UPDATE adressen SET ") + columnOf(field) + " = ?1 WHERE id = ?2";
    Statement update(m_database->db, sql.c_str());
    if (!update.ok())
        return;
    update.bindText(1, nvkWinText::toUtf8(text.str()));
    sqlite3_bind_int64(update.get(), 2, m_currentRecord);
    update.step();
}

// Gruppe1, Anschrift and BriefAnrede have a Put method below but no Get method here.
CString CNvkAdress::GetName1() { return get(Field::name1); }
CString CNvkAdress::GetName2() { return get(Field::name2); }
CString CNvkAdress::GetMemo() { return get(Field::memo); }
CString CNvkAdress::GetTelefax() { return get(Field::telefax); }
CString CNvkAdress::GetLand() { return get(Field::land); }
CString CNvkAdress::GetOrt() { return get(Field::ort); }
CString CNvkAdress::GetPlz() { return get(Field::plz); }
CString CNvkAdress::GetZusatz() { return get(Field::zusatz); }
CString CNvkAdress::GetStrasse() { return get(Field::strasse); }
CString CNvkAdress::GetTelefon() { return get(Field::telefon); }
CString CNvkAdress::GetEMail() { return get(Field::email); }
CString CNvkAdress::GetMobil() { return get(Field::mobil); }

void CNvkAdress::PutGruppe1(CString text) { put(Field::gruppe1, text); }
void CNvkAdress::PutAnschrift(CString text) { put(Field::anschrift, text); }
void CNvkAdress::PutBriefAnrede(CString text) { put(Field::briefanrede, text); }
void CNvkAdress::PutName1(CString text) { put(Field::name1, text); }
void CNvkAdress::PutName2(CString text) { put(Field::name2, text); }
void CNvkAdress::PutZusatz(CString text) { put(Field::zusatz, text); }
void CNvkAdress::PutPlz(CString text) { put(Field::plz, text); }
void CNvkAdress::PutOrt(CString text) { put(Field::ort, text); }
void CNvkAdress::PutLand(CString text) { put(Field::land, text); }
void CNvkAdress::PutStrasse(CString text) { put(Field::strasse, text); }
void CNvkAdress::PutTelefon(CString text) { put(Field::telefon, text); }
void CNvkAdress::PutTelefax(CString text) { put(Field::telefax, text); }
void CNvkAdress::PutMobil(CString text) { put(Field::mobil, text); }
void CNvkAdress::PutEMail(CString text) { put(Field::email, text); }
void CNvkAdress::PutMemo(CString text) { put(Field::memo, text); }

void CNvkAdress::queueSearchAnswer(const CString& answer)
{
    std::lock_guard lock(searchAnswers().mutex);
    searchAnswers().queued.push_back(answer.str());
}

void CNvkAdress::clearSearchAnswers()
{
    std::lock_guard lock(searchAnswers().mutex);
    searchAnswers().queued.clear();
    searchAnswers().fromEnvironment.clear();
    // Marking the environment as read keeps it from being loaded later, so from now on only queued
    // answers count.
    searchAnswers().environmentRead = true;
}

bool CNvkAdress::createAddressBook(const std::string& sqlPath, const std::string& databasePath, std::string& error)
{
    std::ifstream in(sqlPath, std::ios::binary);
    if (!in) {
        error = "cannot read " + sqlPath;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The database is built under a temporary path, and commit() at the end puts it in place.
    nvkFileWrite::ReplacingFile target(databasePath);
    if (!target.open()) {
        error = "cannot create " + databasePath + ": " + nvkWinText::toUtf8(target.reason());
        return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(target.temporaryPath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = "cannot create " + databasePath;
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    // The whole script runs as one transaction, so it must not contain a BEGIN of its own. The
    // line break before COMMIT ends a "--" comment on the script's last line, which would
    // otherwise swallow it.
    const bool ok = sqlite3_exec(db, ("BEGIN;" + text.str() + "\nCOMMIT;").c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        error = sqlPath + ": " + (message ? message : "SQL failed");
    // Freed only after its text has been copied into error; null is accepted.
    sqlite3_free(message);
    // Closed before commit(), so that the file is complete and no longer open when it takes its
    // final place.
    sqlite3_close(db);
    if (ok && !target.commit()) {
        error = "cannot write " + databasePath + ": " + nvkWinText::toUtf8(target.reason());
        return false;
    }
    return ok;
}
