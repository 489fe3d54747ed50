#include "DrawingFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbObjectSlot.h"
#include "AcDbProxyObject.h"
#include "AcDbSymbolTables.h"
#include "AcRxClass.h"
#include "DwgMemoryFiler.h"
#include "HandleRange.h"
#include "HostLog.h"
#include "ImageRows.h"
#include "MappedRegion.h"
#include "ReplacingFile.h"
#include "RowChecksum.h"
#include "StoredObjectRows.h"

namespace {

constexpr int kApplicationId = 0x4E564B44;  // "NVKD"
constexpr const char* kTemporaryMarker = ".saving-";

// Removes the "<drawing>.saving-<pid>" files that saves of processes no longer running left
// in the drawing's folder (a killed save), for every drawing of the folder; files of running
// processes are saves in progress and stay. A folder is listed once per process: a save of
// this process that fails removes its own file, so later leftovers can only come from other
// processes, and the next process clears them.
void removeStaleTemporaries(const std::string& target)
{
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    {
        char* resolved = ::realpath(folder.c_str(), nullptr);
        const std::string key = resolved ? resolved : folder;
        std::free(resolved);
        static std::mutex guard;
        static std::set<std::string> swept;
        std::lock_guard<std::mutex> lock(guard);
        if (!swept.insert(key).second) return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string marker = kTemporaryMarker;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string::size_type at = name.rfind(marker);
        if (at == std::string::npos || at == 0) continue;
        const std::string pidText = name.substr(at + marker.size());
        if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(pidText));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // that process still runs
        const std::string full = folder + "/" + name;
        struct stat info {};
        if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(full.c_str());
    }
    ::closedir(dir);
}

DrawingFile::SaveInterruptHook& interruptHook()
{
    static DrawingFile::SaveInterruptHook hook;
    return hook;
}

DrawingFile::SaveProgressHook& saveHook()
{
    static DrawingFile::SaveProgressHook hook;
    return hook;
}

struct StatementCloser {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// A connection kept for the thread from one drawing to the next, with the statements compiled on
// it. For a batch of small drawings, opening a connection, compiling its statements and parsing
// each file's tables to do so cost more than reading the rows themselves. A database given to
// the connection replaces the one before (its pages are gone from the cache with it); statements
// compiled for the tables of one file serve another only when its tables are the same ones at the
// same pages, which the caller checks or makes sure of. Any failure drops the connection and its
// statements; the next drawing starts a new one.
class KeptConnection {
public:
    KeptConnection() = default;
    ~KeptConnection() { drop(); }
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    sqlite3* db() const { return m_db; }
    // Takes over a connection opened elsewhere (the file itself, not an image of it).
    void adopt(sqlite3* db)
    {
        drop();
        m_db = db;
    }

    // Takes data (size bytes in room bytes) as the main database; `setup` is run once when the
    // connection is made. Null when SQLite refuses.
    sqlite3* attach(unsigned char* data, std::size_t size, std::size_t room, unsigned flags,
                    const std::vector<const char*>& setup)
    {
        if (!m_db) {
            if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
                drop();
                return nullptr;
            }
            for (const char* sql : setup) sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        }
        if (sqlite3_deserialize(m_db, "main", data, static_cast<sqlite3_int64>(size), static_cast<sqlite3_int64>(room),
                                flags) != SQLITE_OK) {
            drop();
            return nullptr;
        }
        return m_db;
    }

    // Gives the database back: the connection keeps no pointer into memory its caller frees, and
    // SQLite's cache for it goes now, while the drawing's memory still lies beyond it (freed at
    // the next drawing instead, it would give the top of the heap back to the system each time,
    // and the next drawing take fresh pages again).
    void detach()
    {
        if (m_db && sqlite3_deserialize(m_db, "main", nullptr, 0, 0, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) drop();
    }

    // The statement of `sql` in slot `which`, compiled on first use and kept; null (and nothing
    // kept) when it does not compile. The caller resets it once done.
    sqlite3_stmt* statement(std::size_t which, const char* sql)
    {
        if (which >= m_statements.size()) m_statements.resize(which + 1);
        if (!m_statements[which]) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
            m_statements[which].reset(stmt);
        }
        return m_statements[which].get();
    }

    // Forgets the statements compiled for the tables of an earlier file.
    void forgetStatements(std::size_t from)
    {
        for (std::size_t i = from; i < m_statements.size(); ++i) m_statements[i].reset();
    }

    void drop()
    {
        m_statements.clear();
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    // True while a drawing uses the connection: a drawing read or saved meanwhile (from a hook)
    // takes a connection of its own.
    bool busy = false;

private:
    sqlite3* m_db = nullptr;
    std::vector<Statement> m_statements;
};

std::wstring columnText(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? fromUtf8(reinterpret_cast<const char*>(text)) : std::wstring();
}

Acad::ErrorStatus fail(AcDbDatabase& database, const std::wstring& path, Acad::ErrorStatus status,
                       const std::wstring& reason)
{
    std::wstring message = L"Cannot open drawing \"" + path + L"\": " + reason;
    database.setLastFileError(message);
    HostLog::instance().error(message);
    return status;
}

// Bytes of a name that are not UTF-8 arrive as U+FFFD: such a name names no file that
// could be told apart from others.
bool isValidFileName(const std::wstring& path) { return path.find(L'\uFFFD') == std::wstring::npos; }

// Copies the finished temporary into the target file itself, for a target whose owner the
// copy cannot be given or that has other hard links: those stay as they are.
bool copyInto(const std::string& temporary, const std::string& target)
{
    const int in = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = out >= 0;
    off_t size = 0;
    std::vector<char> buffer(std::size_t{1} << 20);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        size += n;
    }
    ok = ok && ::ftruncate(out, size) == 0 && ::fsync(out) == 0;
    if (out >= 0) ::close(out);
    ::close(in);
    return ok;
}

struct ClassRow {
    ProxyClassInfo info;
};

AcDbObject* makeProxy(const ProxyClassInfo& info, const std::uint8_t* data, std::size_t size,
                      const ProxyDamage& damage = {})
{
    std::vector<std::uint8_t> bytes(data, data + size);
    if (info.isEntity) {
        auto* entity = new AcDbProxyEntity();
        entity->setOriginal(info, std::move(bytes));
        if (damage.damaged) entity->setDamaged(damage.storedChecksum);
        return entity;
    }
    auto* plain = new AcDbProxyObject();
    plain->setOriginal(info, std::move(bytes));
    if (damage.damaged) plain->setDamaged(damage.storedChecksum);
    return plain;
}

// The checksum a damaged row is saved with: the one it was read with, so the row still
// shows as damaged when the drawing is opened again. Should that one happen to fit the row
// as saved now, one bit of it is turned.
std::uint32_t damagedRowChecksum(const ProxyDamage& damage, std::uint32_t fitting)
{
    return damage.storedChecksum != fitting ? damage.storedChecksum : damage.storedChecksum ^ 1u;
}

// Model space could not be read: a new one takes over every entity whose owner was a block
// record that could not be read. Answers what is to be said about it.
std::wstring recoverModelSpace(AcDbDatabase& db)
{
    AcDbBlockTable* blocks = nullptr;
    if (db.getBlockTable(blocks, AcDb::kForWrite) != Acad::eOk) return {};
    std::vector<AcDbObjectId> lost;
    for (const AcDbObjectId& id : blocks->recordIds()) {
        AcDbObject* record = id.isValid() ? arxSlotObject(id.slot()) : nullptr;
        if (!record || !record->isKindOf(AcDbBlockTableRecord::desc())) lost.push_back(id);
    }
    auto* space = new AcDbBlockTableRecord();
    space->setName(ACDB_MODEL_SPACE);
    AcDbObjectId spaceId;
    if (blocks->add(spaceId, space) != Acad::eOk) {
        delete space;
        blocks->close();
        return {};
    }
    blocks->close();
    std::size_t adopted = 0;
    for (const AcDbObjectId& id : db.allObjectIds()) {
        AcDbObject* object = arxSlotObject(id.slot());
        if (!object || !object->isKindOf(AcDbEntity::desc())) continue;
        if (std::find(lost.begin(), lost.end(), object->ownerId()) == lost.end()) continue;
        if (space->appendExistingEntityId(id) != Acad::eOk) continue;
        object->setOwnerId(spaceId);
        ++adopted;
    }
    space->close();
    return L"Model space could not be read; a new model space holds the " + std::to_wstring(adopted) +
           L" entities it owned.";
}

// The named-object dictionary could not be read: a new one (already the drawing's) takes over
// every object the lost one owned, under the names its damaged bytes still give where they
// read, else under "RECOVERED_<handle>".
std::wstring recoverNamedObjects(AcDbDatabase& db, const AcDbObjectId& lost)
{
    std::map<std::uint64_t, std::wstring> oldNames;  // by handle
    const ProxyView view = arxProxyView(lost.isValid() ? arxSlotObject(lost.slot()) : nullptr);
    if (view.data) {
        AcDbDictionary scratch;
        DwgMemoryFiler filer(AcDb::kFileFiler, &db);
        filer.setView(view.data->data(), view.data->size());
        if (db.fileInPlace(&scratch, &filer, false) == Acad::eOk) {
            std::unique_ptr<AcDbDictionaryIterator> it(scratch.newIterator());
            for (; !it->done(); it->next()) oldNames[it->objectId().handle().value()] = it->name();
        }
    }
    AcDbDictionary* named = nullptr;
    if (db.getNamedObjectsDictionary(named, AcDb::kForWrite) != Acad::eOk) return {};
    std::size_t adopted = 0, named_again = 0;
    for (const AcDbObjectId& id : db.allObjectIds()) {
        AcDbObject* probe = arxSlotObject(id.slot());
        if (!probe || probe->ownerId() != lost || id == named->objectId()) continue;
        auto known = oldNames.find(id.handle().value());
        std::wstring name = known != oldNames.end() ? known->second : L"RECOVERED_" + id.handle().text();
        if (named->has(name.c_str())) name += L"_" + id.handle().text();
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk) continue;
        AcDbObjectId stored;
        if (named->setAt(name.c_str(), object, stored) == Acad::eOk) {
            ++adopted;
            if (known != oldNames.end()) ++named_again;
        }
        object->close();
    }
    named->close();
    return L"The named-object dictionary could not be read; a new one holds the " + std::to_wstring(adopted) +
           L" object(s) it owned (" + std::to_wstring(named_again) + L" under their old names).";
}

// The filed bytes of an object as its file gave them: a row still stored, or the bytes an
// intact placeholder keeps. False for anything else (a damaged row's bytes are not trusted).
bool bytesAsRead(const StoredObjectRows& stored, AcDbObjectSlot* slot, const std::uint8_t*& data, std::size_t& size,
                 std::wstring& className)
{
    if (slot->storedRow != 0) {
        const StoredObjectRows::Row& row = stored.row(slot->storedRow);
        data = row.data;
        size = row.size;
        className = stored.classes[row.classIndex].info.className;
        return true;
    }
    const ProxyView view = arxProxyView(slot->built);
    if (!view.data || (view.damage && view.damage->damaged)) return false;
    data = view.data->data();
    size = view.data->size();
    className = view.cls ? view.cls->className : std::wstring();
    return true;
}

// Owners whose filed lists name objects that have no row in the file (rows deleted from it,
// or lost with an unreadable page). The entries stay as read, so a save writes them again and
// the damage stays in sight, until AUDIT with fixing drops them.
struct MissingEntries {
    std::vector<std::wstring> lines;  // one per owner, the first few
    std::size_t entries = 0;
    std::size_t owners = 0;
    bool inApplicationTable = false;
};

MissingEntries findMissingEntries(AcDbDatabase& db, const StoredObjectRows& stored, std::uint64_t regAppTable)
{
    constexpr std::size_t kOwnersNamed = 20, kHandlesNamed = 20;
    MissingEntries found;
    std::vector<std::uint64_t> owned;
    for (const AcDbObjectId& id : db.allObjectIds()) {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::wstring className;
        if (!bytesAsRead(stored, id.slot(), data, size, className)) continue;
        owned.clear();
        DwgMemoryFiler::ownedHandles(data, size, owned);
        std::wstring handles;
        std::size_t missing = 0;
        for (std::uint64_t handle : owned) {
            AcDbObjectId entry;
            // A handle outside the valid range makes the row unreadable; that is named when it is read.
            if (!arxIsValidHandle(handle)) continue;
            if (db.getAcDbObjectId(entry, false, AcDbHandle(handle)) == Acad::eOk && arxSlotHasObject(entry.slot())) continue;
            if (missing < kHandlesNamed) handles += (missing ? L", " : L"") + AcDbHandle(handle).text();
            else if (missing == kHandlesNamed) handles += L", ...";
            ++missing;
        }
        if (missing == 0) continue;
        found.entries += missing;
        if (++found.owners <= kOwnersNamed) {
            found.lines.push_back(L"Object " + id.handle().text() + L" (" + className + L") lists " +
                                  std::to_wstring(missing) + L" object(s) missing from the file (" + handles +
                                  L"); AUDIT with fixing drops these entries.");
        }
        if (id.handle().value() == regAppTable) found.inApplicationTable = true;
    }
    if (found.owners > kOwnersNamed) {
        found.lines.push_back(std::to_wstring(found.owners - kOwnersNamed) +
                              L" more owner(s) list objects missing from the file.");
    }
    return found;
}

// Applications the objects' extended data name whose record is gone from the application
// table (deleted from the file): each is named and registered again, else no command could
// write that application's data. Answers the lines to log.
std::vector<std::wstring> registerLostApplications(AcDbDatabase& db, const StoredObjectRows& stored)
{
    std::set<std::wstring> named;
    for (const AcDbObjectId& id : db.allObjectIds()) {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::wstring className;
        if (!bytesAsRead(stored, id.slot(), data, size, className)) continue;
        // Only the part every object files first is read: it holds the extended data.
        DwgMemoryFiler filer(AcDb::kFileFiler, &db);
        filer.setView(data, size);
        AcDbDictionary objectPart;
        if (objectPart.AcDbObject::dwgInFields(&filer) != Acad::eOk) continue;
        for (const std::wstring& application : objectPart.xDataApplications()) named.insert(application);
    }
    std::vector<std::wstring> lines;
    for (const std::wstring& application : named) {
        if (db.isRegisteredApplication(application.c_str())) continue;
        const bool made = db.registerApplication(application.c_str());
        lines.push_back(L"Extended data names the application \"" + application +
                        L"\", whose record is missing from the application table; " +
                        (made ? L"it is registered again." : L"it could not be registered again."));
    }
    return lines;
}

// Checks the first bytes so a foreign file is named for what it is. Only a regular file
// is read: a FIFO or device would block the host or never end.
Acad::ErrorStatus checkHeader(AcDbDatabase& database, const std::wstring& path)
{
    if (!isValidFileName(path)) return fail(database, path, Acad::eInvalidInput, L"the file name is not valid UTF-8.");
    int fd = ::open(toUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(database, path, Acad::eFileNotFound, L"the file does not exist or cannot be read.");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(database, path, Acad::eFileAccessErr, L"it is not a regular file.");
    }
    char header[16] = {};
    ssize_t n = ::read(fd, header, sizeof(header));
    ::close(fd);
    if (n >= 4 && std::memcmp(header, "AC10", 4) == 0) {
        return fail(database, path, Acad::eBadDwgHeader,
                    L"it is a DWG file of another program; only drawings saved by this system can be opened.");
    }
    if (n < 16 || std::memcmp(header, "SQLite format 3", 16) != 0) {
        return fail(database, path, Acad::eBadDwgHeader, L"it is not a drawing file of this system.");
    }
    return Acad::eOk;
}

constexpr const char* kLenientSchema = "PRAGMA writable_schema=ON";

// The statements of reading a drawing, by their slots on the reading connection.
enum ReadStatement : std::size_t {
    kReadTables,
    kReadApplicationId,
    kReadMeta,
    kReadClasses,
    kReadObjectsRoot,
    kReadPageCount,
    kReadPageSize,
    kReadHighestHandle,
    kReadObjects,
    kReadObjectsUnchecked,
};

// The thread's connection for drawings read from their image, with the rows of the schema table
// its statements were compiled for.
struct KeptReader {
    KeptConnection connection;
    std::vector<std::string> tables;
};

KeptReader& keptReader()
{
    thread_local KeptReader kept;
    return kept;
}

// A statement in use, reset when its block ends: the connection outlives the drawing, and a
// statement left stepping would keep the file's pages in use.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    StatementUse(KeptConnection& connection, std::size_t which, const char* sql) : m_stmt(connection.statement(which, sql)) {}
    ~StatementUse() { reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }
    void reset()
    {
        if (m_stmt) sqlite3_reset(m_stmt);
        m_stmt = nullptr;
    }

private:
    sqlite3_stmt* m_stmt;
};

// The whole file read into memory once, for SQLite to read its pages from there: reading
// through the file costs a system call and a page-cache copy per page, several times what
// the rows themselves cost. Empty when the file cannot be taken whole; the file is then read
// directly.
class FileImage {
public:
    FileImage() = default;
    ~FileImage() { arxReleaseScratchRegion(m_data, m_mapped, m_size); }
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    bool load(const std::string& path)
    {
        // A journal or write-ahead log beside the file belongs to its contents; SQLite reads
        // those only from the file itself.
        struct stat beside {};
        if (::stat((path + "-journal").c_str(), &beside) == 0 || ::stat((path + "-wal").c_str(), &beside) == 0) return false;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat info {};
        bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 100 &&
                  static_cast<std::uint64_t>(info.st_size) < (std::uint64_t{1} << 40);
        std::size_t size = ok ? static_cast<std::size_t>(info.st_size) : 0;
        if (ok) {
            // Any spare large enough serves: right after a save that is the save's room, whose
            // pages hold this very file already (fresh pages cleared on first touch cost more
            // than reading the drawing).
            m_data = static_cast<std::uint8_t*>(arxMapScratchRegion(size, m_mapped, true));
            ok = m_data != nullptr;
        }
        while (ok && m_size < size) {
            const ssize_t n = ::read(fd, m_data + m_size, size - m_size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // shorter than it was a moment ago: what is there is the file
            m_size += static_cast<std::size_t>(n);
        }
        ::close(fd);
        // Bytes 18 and 19 of the header are 1 for files without a write-ahead log.
        return ok && m_size >= 100 && m_data[18] == 1 && m_data[19] == 1;
    }

    // Opens the image read-only on a connection of its own; null when SQLite refuses.
    sqlite3* open() const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            sqlite3_deserialize(db, "main", m_data, static_cast<sqlite3_int64>(m_size),
                                static_cast<sqlite3_int64>(m_size), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
            sqlite3_close(db);
            return nullptr;
        }
        // Pages are taken from the image in place rather than copied into SQLite's cache.
        const std::string mmap = "PRAGMA mmap_size=" + std::to_string(m_size);
        sqlite3_exec(db, mmap.c_str(), nullptr, nullptr, nullptr);
        return db;
    }

    // Takes the image read-only as the main database of the kept connection; null when SQLite
    // refuses, or when the file's text encoding or schema format is not what this system
    // writes (such a file is read on a connection of its own). `tables` are the rows of the
    // schema table the kept statements were compiled for; statements compiled for other tables
    // are forgotten, as are all once the schema table cannot be read.
    sqlite3* open(KeptConnection& connection, std::vector<std::string>& tables) const
    {
        auto headerNumber = [&](std::size_t at) {
            return (std::uint32_t{m_data[at]} << 24) | (std::uint32_t{m_data[at + 1]} << 16) |
                   (std::uint32_t{m_data[at + 2]} << 8) | m_data[at + 3];
        };
        const std::uint32_t schemaFormat = headerNumber(44), encoding = headerNumber(56);
        if (schemaFormat < 1 || schemaFormat > 4 || encoding != 1) return nullptr;
        // Pages are taken from the image in place rather than copied into SQLite's cache (the
        // limit is cut to SQLite's own largest).
        static const std::vector<const char*> setup = {"PRAGMA mmap_size=1099511627776", kLenientSchema};
        sqlite3* db = connection.attach(m_data, m_size, m_size, SQLITE_DESERIALIZE_READONLY, setup);
        if (!db) return nullptr;
        std::vector<std::string> found;
        sqlite3_stmt* stmt = connection.statement(kReadTables, "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master");
        int rc = stmt ? SQLITE_ROW : SQLITE_ERROR;
        while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < 5; ++column) {
                const unsigned char* text = sqlite3_column_text(stmt, column);
                // A null is told apart from an empty text.
                row += text ? "+" + std::string(reinterpret_cast<const char*>(text)) : "-";
                row += '\0';
            }
            found.push_back(std::move(row));
        }
        if (stmt) sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) found.clear();
        if (found.empty() || found != tables) connection.forgetStatements(kReadTables + 1);
        tables = std::move(found);
        return db;
    }

    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Hands the image over to rows that point into it.
    void handTo(StoredObjectRows& rows)
    {
        rows.adoptImage(m_data, m_mapped, m_size);
        m_data = nullptr;
        m_mapped = m_size = 0;
    }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_mapped = 0;
    std::size_t m_size = 0;
};

// The tables of a drawing file, in the order they are made.
const char* const kSchema[] = {
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE classes(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, dxf_name TEXT, "
    "app_name TEXT, proxy_flags INTEGER NOT NULL, is_entity INTEGER NOT NULL)",
    "CREATE TABLE objects(handle INTEGER PRIMARY KEY, class_id INTEGER NOT NULL, owner INTEGER NOT NULL, "
    "data BLOB NOT NULL, checksum INTEGER NOT NULL)",
};

// Sets the application id (a transaction of its own), opens the transaction of the save and makes
// the drawing's tables in it; false when SQLite refuses.
bool createSchema(sqlite3* db, bool begin)
{
    if (sqlite3_exec(db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), nullptr, nullptr,
                     nullptr) != SQLITE_OK ||
        (begin && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK))
        return false;
    for (const char* sql : kSchema)
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    return true;
}

// The bytes of a drawing file with its tables and no rows, made once: a save in memory starts
// from a copy of them instead of making the tables anew (compiling the table statements was a
// tenth of saving a small block drawing). Empty when SQLite refused; saves then make the tables.
const std::vector<unsigned char>& emptyDrawingImage()
{
    static const std::vector<unsigned char> image = [] {
        std::vector<unsigned char> bytes;
        sqlite3* db = nullptr;
        // One transaction, so the file's change counter stands one below what a save that makes
        // its tables leaves before its rows: a drawing saved from these bytes is byte for byte the
        // drawing such a save writes (the sample drawings are compared so).
        auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
        // The save's room is an in-memory file (counters kept as in a file), not a plain
        // in-memory database, so this is one too.
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
            sqlite3_deserialize(db, "main", nullptr, 0, 0,
                                SQLITE_DESERIALIZE_RESIZEABLE | SQLITE_DESERIALIZE_FREEONCLOSE) == SQLITE_OK &&
            exec("PRAGMA journal_mode=OFF") && exec("PRAGMA synchronous=OFF") && exec("BEGIN") &&
            createSchema(db, false) && exec("COMMIT")) {
            sqlite3_int64 size = 0;
            unsigned char* serialized = sqlite3_serialize(db, "main", &size, 0);
            if (serialized && size > 0) bytes.assign(serialized, serialized + size);
            sqlite3_free(serialized);
        }
        sqlite3_close(db);
        return bytes;
    }();
    return image;
}

// The thread's connection for saves in memory.
KeptConnection& keptSaveConnection()
{
    thread_local KeptConnection kept;
    return kept;
}

// Room for a drawing being saved: SQLite builds the file in it, and it is written to disk in
// one piece. Letting SQLite write to the file itself costs a system call per page whenever
// its cache fills. The room is address space only; pages are taken as they are written.
// SQLite writes every page of the image before it reads it (and clears gaps itself), so the
// room is a scratch region: the room of the last save serves the next one without fresh
// pages cleared and unmapped each time (a batch saving many small drawings spent a sixth of
// each save on that).
class SaveImage {
public:
    explicit SaveImage(std::size_t objects)
    {
        // Far more than the rows of ordinary objects take; a drawing that does not fit is
        // saved through the file instead.
        constexpr std::size_t kKeptRoom = std::size_t{256} << 20;
        const std::size_t wanted = std::max<std::size_t>(kKeptRoom, objects * 4096);
        if (wanted == kKeptRoom) {
            m_data = static_cast<std::uint8_t*>(arxMapScratchRegion(kKeptRoom, m_room));
            m_scratch = m_data != nullptr;
            if (!m_data) m_room = 0;
            return;
        }
        // A room larger than is kept between saves: address space reserved for this save only.
        m_room = std::min<std::size_t>(wanted, std::size_t{16} << 30);
        void* memory = ::mmap(nullptr, m_room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED) {
            m_room = 0;
            return;
        }
        m_data = static_cast<std::uint8_t*>(memory);
        ::madvise(m_data, m_room, MADV_HUGEPAGE);  // advice only
    }
    ~SaveImage()
    {
        if (m_scratch) arxReleaseScratchRegion(m_data, m_room, m_used);
        else if (m_data) ::munmap(m_data, m_room);
    }
    SaveImage(const SaveImage&) = delete;
    SaveImage& operator=(const SaveImage&) = delete;

    // A database with the drawing's tables and no rows in the room, on the given connection;
    // null when SQLite refuses. `withTables` tells whether the tables are there already: then
    // they are always the very tables of the empty drawing, at the same pages.
    sqlite3* open(KeptConnection& connection, bool& withTables) const
    {
        withTables = false;
        if (!m_data) return nullptr;
        const std::vector<unsigned char>& empty = emptyDrawingImage();
        std::size_t size = 0;
        if (!empty.empty() && empty.size() <= m_room) {
            std::memcpy(m_data, empty.data(), empty.size());
            size = empty.size();
        }
        sqlite3* db = connection.attach(m_data, size, m_room, 0, {});
        withTables = db && size > 0;
        // SQLite writes records by the file format its parsed tables hold, and a kept statement
        // does not have them parsed: unparsed, rows would be written in the older record format
        // (the same rows, other bytes). The tables are parsed here, as compiling would.
        if (withTables && sqlite3_table_column_metadata(db, "main", "meta", nullptr, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr) != SQLITE_OK) {
            connection.drop();
            return nullptr;
        }
        return db;
    }

    // Writes the database built in the room to fd; false (errno set) when that fails.
    bool writeTo(sqlite3* db, int fd)
    {
        sqlite3_int64 size = 0;
        const unsigned char* bytes = sqlite3_serialize(db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
        if (!bytes || size <= 0) {
            errno = EIO;
            return false;
        }
        m_used = static_cast<std::size_t>(size);
        for (sqlite3_int64 done = 0; done < size;) {
            const ssize_t n = ::write(fd, bytes + done, static_cast<std::size_t>(size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = EIO;
                return false;
            }
            done += n;
        }
        return true;
    }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_room = 0;
    bool m_scratch = false;  // a scratch region, given back for the next save
    std::size_t m_used = SIZE_MAX;  // bytes of the room written, once known
};

}  // namespace

void DrawingFile::setSaveProgressHook(SaveProgressHook hook) { saveHook() = std::move(hook); }
void DrawingFile::setSaveInterruptHook(SaveInterruptHook hook) { interruptHook() = std::move(hook); }

StoredObjectRows::~StoredObjectRows()
{
    for (const Block& block : m_blocks) arxReleaseScratchRegion(block.bytes, block.size);
    arxReleaseScratchRegion(m_image, m_imageMapped, m_imageSize);
}

void StoredObjectRows::adoptImage(std::uint8_t* data, std::size_t mapped, std::size_t size)
{
    arxReleaseScratchRegion(m_image, m_imageMapped, m_imageSize);
    m_image = data;
    m_imageMapped = mapped;
    m_imageSize = size;
}

std::uint32_t StoredObjectRows::addRow(const Row& row)
{
    if (m_rowCount >= UINT32_MAX - 1) return 0;
    if (!m_rows.reserve((m_rowCount + 1) * sizeof(Row))) return 0;
    static_cast<Row*>(m_rows.data())[m_rowCount++] = row;
    return static_cast<std::uint32_t>(m_rowCount);
}

bool StoredObjectRows::addBlock(std::size_t size)
{
    std::size_t mapped = 0;
    void* memory = arxMapScratchRegion(size, mapped);
    if (!memory) return false;
    m_blocks.push_back(Block{static_cast<std::uint8_t*>(memory), mapped});
    m_blockUsed = 0;
    return true;
}

void StoredObjectRows::reserveBytes(std::size_t total)
{
    if (total > 0 && m_blocks.empty()) addBlock(total);
}

const std::uint8_t* StoredObjectRows::keep(const void* data, std::size_t size)
{
    constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
    if (size == 0) return nullptr;
    if (m_blocks.empty() || m_blocks.back().size - m_blockUsed < size) {
        if (!addBlock(std::max(kBlockBytes, size))) return nullptr;
    }
    std::uint8_t* copy = m_blocks.back().bytes + m_blockUsed;
    std::memcpy(copy, data, size);
    m_blockUsed += size;
    m_copied += size;
    return copy;
}

namespace {

// Why a record could not be read into its object; empty when it was read whole. The filer's
// status comes first: when it ran out or met a value of another kind, what the class answered
// is a consequence, not the cause.
std::wstring readFailure(const DwgMemoryFiler& filer, Acad::ErrorStatus readStatus)
{
    if (filer.filerStatus() != Acad::eOk) {
        return L"its record is cut short or malformed (" + fromUtf8(Acad::errorStatusName(filer.filerStatus())) + L")";
    }
    if (readStatus == Acad::eNewerVersion) return L"it was saved by a newer version of its module (eNewerVersion)";
    if (readStatus != Acad::eOk) return fromUtf8(Acad::errorStatusName(readStatus));
    if (filer.remainingBytes() > 0) return std::to_wstring(filer.remainingBytes()) + L" bytes follow its fields";
    return {};
}

// Reads a stored row into a throwaway object of its class, so a record that cannot be read
// is named when the drawing is opened; the object itself is still built on first access.
std::wstring trialRead(AcDbDatabase& database, const StoredObjectRows::Row& row, const ProxyClassInfo& cls)
{
    AcRxClass* rxClass = acrxFindClass(cls.className.c_str());
    AcRxObject* created = rxClass ? rxClass->create() : nullptr;
    std::unique_ptr<AcDbObject> object(AcDbObject::cast(created));
    if (!object) {
        delete created;
        return L"its class cannot make it";
    }
    DwgMemoryFiler filer(AcDb::kFileFiler, &database);
    filer.setCreateMissingIds(true);
    filer.setView(row.data, row.size);
    const Acad::ErrorStatus status = database.fileInPlace(object.get(), &filer, false);
    return readFailure(filer, status);
}

}  // namespace

AcDbObject* arxBuildStoredObject(AcDbObjectSlot* slot)
{
    const std::uint32_t rowNumber = slot->storedRow;
    AcDbDatabase* database = slot->database;
    StoredObjectRows* stored = database ? database->storedRows() : nullptr;
    slot->storedRow = 0;
    if (!stored || rowNumber == 0 || rowNumber > stored->rowCount()) return slot->built;
    const StoredObjectRows::Row& row = stored->row(rowNumber);
    const StoredObjectRows::Class& cls = stored->classes[row.classIndex];
    const AcDbHandle handle = slot->handle;

    // The object is as it was stored: building it moves no change stamp (a cache that saw
    // the slot before stays valid).
    const std::uint64_t stamp = slot->changeStamp;
    AcRxClass* rxClass = cls.keptAsProxy ? nullptr : acrxFindClass(cls.info.className.c_str());
    AcRxObject* created = rxClass ? rxClass->create() : nullptr;
    AcDbObject* object = AcDbObject::cast(created);
    if (!object) delete created;
    bool keepAsProxy = object == nullptr;
    if (object) {
        database->attachObject(slot, object);
        DwgMemoryFiler filer(AcDb::kFileFiler, database);
        filer.setCreateMissingIds(true);
        filer.setView(row.data, row.size);
        Acad::ErrorStatus readStatus = database->fileInPlace(object, &filer, false);
        const std::wstring reason = readFailure(filer, readStatus);
        if (!reason.empty()) {
            HostLog::instance().error(L"Object " + handle.text() + L" of class " + cls.info.className +
                                      L" could not be read (" + reason + L"); it is kept unchanged as a proxy.");
            keepAsProxy = true;
        }
    }
    if (keepAsProxy) {
        ProxyClassInfo info = cls.info;
        info.unreadable = object != nullptr;
        object = makeProxy(info, row.data, row.size);
        database->attachObject(slot, object);
    }
    AcDbObjectId ownerId;
    if (row.owner) database->getAcDbObjectId(ownerId, true, AcDbHandle(row.owner));
    object->setOwnerId(ownerId);
    slot->changeStamp = stamp;
    return object;
}

bool DrawingFile::storedBytes(const AcDbObjectId& id, const std::uint8_t*& data, std::size_t& size,
                              const wchar_t*& className)
{
    AcDbObjectSlot* slot = id.slot();
    if (!arxSlotIsLive(slot) || slot->storedRow == 0 || slot->erased) return false;
    const StoredObjectRows* stored = slot->database->storedRows();
    if (!stored || slot->storedRow > stored->rowCount()) return false;
    arxObserveSlot(slot);  // looked at as an open would
    const StoredObjectRows::Row& row = stored->row(slot->storedRow);
    data = row.data;
    size = row.size;
    className = stored->classes[row.classIndex].info.className.c_str();
    return true;
}

int DrawingFile::keepAsProxies(AcDbDatabase& database, const std::vector<std::wstring>& classNames)
{
    int turned = 0;
    DwgMemoryFiler filer(AcDb::kFileFiler, &database);
    StoredObjectRows* stored = database.storedRows();
    // Never built objects: their stored bytes are what filing them would give. Their class
    // rows are marked, with the info the class gives now, so each is built as the proxy when
    // it is first used; nothing is built or copied for a drawing that is only closed after.
    std::vector<bool> keptClass(stored ? stored->classes.size() : 0, false);
    for (std::size_t i = 0; i < keptClass.size(); ++i) {
        StoredObjectRows::Class& storedClass = stored->classes[i];
        if (storedClass.keptAsProxy) continue;  // proxies already, like built ones turned before
        if (std::find(classNames.begin(), classNames.end(), storedClass.info.className) == classNames.end()) continue;
        keptClass[i] = true;
        if (const AcRxClass* cls = acrxFindClass(storedClass.info.className.c_str())) {
            storedClass.info.className = cls->name();
            storedClass.info.dxfName = cls->dxfName();
            storedClass.info.appName = cls->appName();
            storedClass.info.proxyFlags = cls->proxyFlags();
            storedClass.info.isEntity = cls->isDerivedFrom(AcDbEntity::desc());
        }
        storedClass.keptAsProxy = true;
    }
    for (const AcDbObjectId& id : database.allObjectIds()) {
        AcDbObjectSlot* slot = id.slot();
        if (!slot->built && slot->storedRow != 0 && stored) {
            if (!keptClass[stored->row(slot->storedRow).classIndex]) continue;
            arxNoteSlotChanged(slot);  // a proxy from now on, as far as anyone can tell
            ++turned;
            continue;
        }
        AcDbObject* object = arxSlotObject(slot);
        if (!object || !object->isA()) continue;
        const AcRxClass* cls = object->isA();
        if (std::find(classNames.begin(), classNames.end(), std::wstring(cls->name())) == classNames.end()) continue;
        if (object->isReadEnabled() && object->isResident()) {
            HostLog::instance().write(L"\nObject " + id.handle().text() + L" of class " + cls->name() +
                                      L" is open and stays as it is.\n");
            continue;
        }
        filer.clear();
        if (database.fileOutInPlace(object, &filer) != Acad::eOk) {
            HostLog::instance().write(L"\nObject " + id.handle().text() + L" of class " + cls->name() +
                                      L" could not be filed and stays as it is.\n");
            continue;
        }
        ProxyClassInfo info;
        info.className = cls->name();
        info.dxfName = cls->dxfName();
        info.appName = cls->appName();
        info.proxyFlags = cls->proxyFlags();
        info.isEntity = object->isKindOf(AcDbEntity::desc());
        AcDbObjectId owner = object->ownerId();
        AcDbObject* proxy = nullptr;
        if (info.isEntity) {
            auto* entity = new AcDbProxyEntity();
            entity->setOriginal(info, filer.bytes());
            proxy = entity;
        } else {
            auto* plain = new AcDbProxyObject();
            plain->setOriginal(info, filer.bytes());
            proxy = plain;
        }
        database.attachObject(slot, proxy);  // deletes the object while its code is still loaded
        proxy->setOwnerId(owner);
        ++turned;
    }
    return turned;
}

std::wstring DrawingFile::readBackFailure(const AcDbObject& object)
{
    AcDbDatabase* database = object.database();
    if (!database || arxProxyView(&object).cls) return {};  // a placeholder writes its bytes back
    DwgMemoryFiler out(AcDb::kFileFiler, database);
    if (database->fileOutInPlace(&object, &out) != Acad::eOk || out.filerStatus() != Acad::eOk)
        return L"it cannot be filed";
    const std::vector<std::uint8_t> bytes = out.bytes();
    AcRxObject* created = object.isA() ? object.isA()->create() : nullptr;
    std::unique_ptr<AcDbObject> copy(AcDbObject::cast(created));
    if (!copy) {
        delete created;
        return {};  // nothing to read it with: OPEN keeps it as a placeholder either way
    }
    DwgMemoryFiler in(AcDb::kFileFiler, database);
    in.setView(bytes.data(), bytes.size());
    return readFailure(in, database->fileInPlace(copy.get(), &in, false));
}

int DrawingFile::restoreFromProxies(AcDbDatabase& database, const std::vector<std::wstring>& classNames)
{
    auto named = [&](const std::wstring& name) {
        return std::find(classNames.begin(), classNames.end(), name) != classNames.end();
    };
    int restored = 0;
    StoredObjectRows* stored = database.storedRows();
    std::vector<bool> freed(stored ? stored->classes.size() : 0, false);
    for (std::size_t i = 0; i < freed.size(); ++i) {
        StoredObjectRows::Class& storedClass = stored->classes[i];
        if (!named(storedClass.info.className)) continue;
        freed[i] = storedClass.keptAsProxy;
        storedClass.keptAsProxy = false;  // rows not built yet are built as objects again
    }
    for (const AcDbObjectId& id : database.allObjectIds()) {
        AcDbObjectSlot* slot = id.slot();
        if (!slot->built && slot->storedRow != 0 && stored) {
            if (!freed[stored->row(slot->storedRow).classIndex]) continue;
            arxNoteSlotChanged(slot);  // an object again, as far as anyone can tell
            ++restored;
            continue;
        }
        AcDbObject* proxy = arxSlotObject(slot);
        const ProxyView view = arxProxyView(proxy);
        if (!view.cls || view.cls->unreadable || (view.damage && view.damage->damaged)) continue;
        if (!named(view.cls->className)) continue;
        if (proxy->isReadEnabled() && proxy->isResident()) continue;  // open: left as it is
        AcRxObject* created = acrxFindClass(view.cls->className.c_str())
                                  ? acrxFindClass(view.cls->className.c_str())->create()
                                  : nullptr;
        AcDbObject* object = AcDbObject::cast(created);
        if (!object) {
            delete created;
            continue;
        }
        const ProxyClassInfo info = *view.cls;
        const std::vector<std::uint8_t> bytes = *view.data;
        const AcDbObjectId owner = proxy->ownerId();
        database.attachObject(slot, object);  // the placeholder goes
        DwgMemoryFiler filer(AcDb::kFileFiler, &database);
        filer.setCreateMissingIds(true);
        filer.setView(bytes.data(), bytes.size());
        const std::wstring reason = readFailure(filer, database.fileInPlace(object, &filer, false));
        if (!reason.empty()) {
            HostLog::instance().error(L"Object " + id.handle().text() + L" of class " + info.className +
                                      L" could not be read (" + reason + L"); it is kept unchanged as a proxy.");
            ProxyClassInfo kept = info;
            kept.unreadable = true;
            object = makeProxy(kept, bytes.data(), bytes.size());
            database.attachObject(slot, object);
        } else {
            ++restored;
        }
        object->setOwnerId(owner);
        arxNoteSlotChanged(slot);
    }
    return restored;
}

Acad::ErrorStatus DrawingFile::read(AcDbDatabase& database, const std::wstring& path)
{
    Acad::ErrorStatus es = checkHeader(database, path);
    if (es != Acad::eOk) return es;
    removeStaleTemporaries(nvkFileWrite::resolveLinks(toUtf8(path)));

    // A row whose bytes lie whole in the image is kept pointing there, and the drawing keeps the
    // image; other rows keep copies of their bytes, and the image goes once they are read.
    FileImage image;
    // A file read from its image goes through the thread's kept connection; one read from the
    // file itself, or while the kept one is in use, through a connection of its own.
    KeptConnection own;
    KeptConnection* connection = &own;
    const bool imageLoaded = image.load(toUtf8(path));
    if (imageLoaded && !keptReader().connection.busy && image.open(keptReader().connection, keptReader().tables))
        connection = &keptReader().connection;
    else if (imageLoaded)
        own.adopt(image.open());
    const bool fromImage = connection->db() != nullptr;
    // One thread uses the connection: SQLite's per-call locking is left out.
    if (!fromImage) {
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(toUtf8(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(raw);
            return fail(database, path, Acad::eFileAccessErr, L"the file cannot be opened.");
        }
        own.adopt(raw);
    }
    // A connection is dropped after a read that failed: the next file starts on a new one.
    bool finished = false;
    connection->busy = true;
    std::unique_ptr<KeptConnection, std::function<void(KeptConnection*)>> release(connection, [&](KeptConnection* used) {
        if (finished) used->detach();
        else used->drop();
        used->busy = false;
    });
    sqlite3* db = connection->db();
    // A file cut short claims more pages than it has; SQLite then refuses the whole file
    // unless the schema is taken leniently. The connection reads only. (The kept connection
    // was told so once: the pragma makes SQLite compile every kept statement anew.)
    if (connection == &own) sqlite3_exec(db, kLenientSchema, nullptr, nullptr, nullptr);
    const std::wstring damaged = L"the file is damaged (";

    int applicationId = 0;
    {
        StatementUse stmt(*connection, kReadApplicationId, "PRAGMA application_id");
        if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW) {
            return fail(database, path, Acad::eDwgCorrupt, damaged + fromUtf8(sqlite3_errmsg(db)) + L").");
        }
        applicationId = sqlite3_column_int(stmt.get(), 0);
    }
    if (applicationId != kApplicationId) {
        return fail(database, path, Acad::eBadDwgHeader, L"it is an SQLite file, but not a drawing file of this system.");
    }

    std::map<std::string, std::string> meta;
    {
        StatementUse stmt(*connection, kReadMeta, "SELECT key, value FROM meta");
        if (!stmt) return fail(database, path, Acad::eDwgCorrupt, damaged + L"no header table).");
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
            if (key && value) meta[key] = value;
        }
        // What was read of a damaged header may still hold every entry needed; checked below.
        if (rc != SQLITE_DONE && meta.empty()) {
            return fail(database, path, Acad::eDwgCorrupt, damaged + fromUtf8(sqlite3_errmsg(db)) + L").");
        }
    }
    auto metaNumber = [&](const char* key, std::uint64_t& value) {
        auto it = meta.find(key);
        if (it == meta.end()) return false;
        char* end = nullptr;
        value = std::strtoull(it->second.c_str(), &end, 10);
        return end && *end == '\0' && !it->second.empty();
    };
    std::uint64_t formatVersion = 0;
    if (!metaNumber("format_version", formatVersion)) {
        return fail(database, path, Acad::eDwgCorrupt, damaged + L"no format version).");
    }
    if (formatVersion > static_cast<std::uint64_t>(kFormatVersion)) {
        return fail(database, path, Acad::eNewerVersion,
                    L"it was saved by a newer version of this system (format " + std::to_wstring(formatVersion) + L").");
    }
    const char* rootKeys[] = {"block_table", "layer_table", "linetype_table", "regapp_table", "textstyle_table",
                              "named_objects", "handseed"};
    std::uint64_t roots[7] = {};
    for (int i = 0; i < 7; ++i) {
        if (!metaNumber(rootKeys[i], roots[i]) || roots[i] == 0) {
            return fail(database, path, Acad::eDwgCorrupt, damaged + L"header entry \"" + fromUtf8(rootKeys[i]) + L"\" missing).");
        }
    }
    std::uint64_t clayer = 0;
    metaNumber("clayer", clayer);

    // What SQLite could not return: the first reason is named once everything readable is in.
    std::wstring unreadable;
    auto noteUnreadable = [&] {
        if (unreadable.empty()) unreadable = fromUtf8(sqlite3_errmsg(db));
    };

    std::map<std::int64_t, ClassRow> classes;
    {
        StatementUse stmt(*connection, kReadClasses, "SELECT id, name, dxf_name, app_name, proxy_flags, is_entity FROM classes");
        if (!stmt) return fail(database, path, Acad::eDwgCorrupt, damaged + L"no class table).");
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            ClassRow row;
            row.info.className = columnText(stmt.get(), 1);
            row.info.dxfName = columnText(stmt.get(), 2);
            row.info.appName = columnText(stmt.get(), 3);
            row.info.proxyFlags = sqlite3_column_int(stmt.get(), 4);
            row.info.isEntity = sqlite3_column_int(stmt.get(), 5) != 0;
            // A class row without a name counts as missing: its objects are kept as placeholders.
            if (!row.info.className.empty()) classes[sqlite3_column_int64(stmt.get(), 0)] = row;
        }
        if (rc != SQLITE_DONE) noteUnreadable();
    }

    // The rows are kept in a fresh database, each object to be built from its bytes; an
    // object that can only be a proxy (class not loaded, checksum wrong) is made at once. The
    // target changes only once everything has been read and checked, so a failure anywhere
    // leaves it untouched.
    auto fresh = std::make_unique<AcDbDatabase>(false, true);
    StoredObjectRows* stored = nullptr;
    {
        auto rows = std::make_unique<StoredObjectRows>();
        stored = rows.get();
        fresh->setStoredRows(std::move(rows));
    }
    std::map<std::int64_t, std::uint32_t> classIndex;  // class id -> index in stored->classes
    for (auto& [id, cls] : classes) {
        StoredObjectRows::Class storedClass;
        storedClass.info = cls.info;
        AcRxClass* rxClass = acrxFindClass(cls.info.className.c_str());
        // A class that cannot make a drawing object keeps its objects as proxies.
        if (rxClass) {
            AcRxObject* probe = rxClass->create();
            storedClass.buildable = AcDbObject::cast(probe) != nullptr;
            delete probe;
        }
        classIndex[id] = static_cast<std::uint32_t>(stored->classes.size());
        stored->classes.push_back(std::move(storedClass));
    }
    std::unique_ptr<ImageRows> inImage;
    if (fromImage) {
        StatementUse root(*connection, kReadObjectsRoot,
                          "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = 'objects'");
        if (root && sqlite3_step(root.get()) == SQLITE_ROW) {
            const sqlite3_int64 page = sqlite3_column_int64(root.get(), 0);
            if (page > 0 && page <= UINT32_MAX)
                inImage = std::make_unique<ImageRows>(image.data(), image.size(), static_cast<std::uint32_t>(page), 3);
        }
    } else {
        // The rows' bytes are at most the file's.
        StatementUse pages(*connection, kReadPageCount, "PRAGMA page_count");
        StatementUse pageSize(*connection, kReadPageSize, "PRAGMA page_size");
        if (pages && pageSize && sqlite3_step(pages.get()) == SQLITE_ROW && sqlite3_step(pageSize.get()) == SQLITE_ROW) {
            const sqlite3_int64 bytes = sqlite3_column_int64(pages.get(), 0) * sqlite3_column_int64(pageSize.get(), 0);
            if (bytes > 0 && bytes < (sqlite3_int64{1} << 34)) stored->reserveBytes(static_cast<std::size_t>(bytes));
        }
    }
    std::size_t expectedRows = 0;
    {
        // The highest handle (a look at the end of the rowid tree, not a count of the rows)
        // sizes the slot table.
        StatementUse highest(*connection, kReadHighestHandle, "SELECT max(handle) FROM objects");
        if (highest && sqlite3_step(highest.get()) == SQLITE_ROW) {
            const sqlite3_int64 top = sqlite3_column_int64(highest.get(), 0);
            if (top > 0 && top < (sqlite3_int64{1} << 26)) {
                fresh->reserveObjects(static_cast<std::size_t>(top));
                stored->reserveRows(static_cast<std::size_t>(top));
                expectedRows = static_cast<std::size_t>(top);
            }
        }
    }
    // Drawings saved before rows carried a checksum have no such column; they open unchecked.
    const char* const withChecksums =
        "SELECT handle, class_id, owner, data, checksum FROM objects WHERE handle >= ? ORDER BY handle";
    sqlite3_stmt* rows = connection->statement(kReadObjects, withChecksums);
    const bool hasChecksums = rows != nullptr;
    if (!rows) {
        rows = connection->statement(kReadObjectsUnchecked,
                                     "SELECT handle, class_id, owner, data FROM objects WHERE handle >= ? ORDER BY handle");
    }
    if (!rows) return fail(database, path, Acad::eDwgCorrupt, damaged + L"no object table).");
    StatementUse stmt(rows);

    constexpr std::uint32_t kNoClass = UINT32_MAX;
    std::int64_t lastClassId = 0;  // objects of one class mostly come in runs
    std::uint32_t lastClassIndex = kNoClass;
    std::size_t rowsRead = 0;
    std::size_t rowsInPlace = 0;
    struct UnknownClassRow {
        AcDbObjectSlot* slot;
        std::int64_t classId;
        std::uint64_t owner;
        std::vector<std::uint8_t> bytes;
        std::uint32_t checksum;
    };
    std::vector<UnknownClassRow> unknownClassRows;
    std::vector<std::wstring> damageLines;  // named once the rows are in
    // Takes one row; false when memory runs out.
    // The handle comes from the caller, who has read it already.
    auto takeRow = [&](sqlite3_stmt* row, sqlite3_int64 rawHandle) {
        std::int64_t classId = sqlite3_column_int64(row, 1);
        auto owner = static_cast<std::uint64_t>(sqlite3_column_int64(row, 2));
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(row, 3));
        std::size_t size = static_cast<std::size_t>(std::max(0, sqlite3_column_bytes(row, 3)));
        if (rawHandle <= 0 || !arxIsValidHandle(static_cast<std::uint64_t>(rawHandle))) {
            damageLines.push_back(L"A row without a valid handle (" + std::to_wstring(rawHandle) + L") is left out.");
            return true;
        }
        const auto handle = static_cast<std::uint64_t>(rawHandle);
        ++rowsRead;
        if (owner != 0 && !arxIsValidHandle(owner)) {
            damageLines.push_back(L"Object " + AcDbHandle(handle).text() + L" names an owner outside the valid handle range (" +
                                  std::to_wstring(owner) + L"); it is kept without an owner.");
        }
        const auto storedChecksum = static_cast<std::uint64_t>(sqlite3_column_int64(row, 4));
        const bool intact = !hasChecksums || (sqlite3_column_type(row, 4) == SQLITE_INTEGER &&
                                               storedChecksum == arxRowChecksum(handle, classId, owner, blob, size));
        AcDbObjectSlot* slot = fresh->slotFor(AcDbHandle(handle), true);
        if (classId != lastClassId || lastClassIndex == kNoClass) {
            auto classIt = classIndex.find(classId);
            lastClassId = classId;
            lastClassIndex = classIt == classIndex.end() ? kNoClass : classIt->second;
        }
        if (lastClassIndex == kNoClass) {
            unknownClassRows.push_back(UnknownClassRow{slot, classId, owner, std::vector<std::uint8_t>(blob, blob + size),
                                                       static_cast<std::uint32_t>(storedChecksum)});
            return true;
        }
        const StoredObjectRows::Class& cls = stored->classes[lastClassIndex];
        if (!intact) {
            damageLines.push_back(L"Object " + AcDbHandle(handle).text() + L" of class " + cls.info.className +
                                  L" is damaged (its checksum does not match); it is kept unchanged as a proxy.");
        }
        if (intact && cls.buildable) {
            StoredObjectRows::Row stored_row;
            const std::uint8_t* inPlace = inImage ? inImage->find(rawHandle, blob, size) : nullptr;
            if (inPlace) ++rowsInPlace;
            stored_row.data = inPlace ? inPlace : stored->keep(blob, size);
            stored_row.size = static_cast<std::uint32_t>(size);
            stored_row.classIndex = lastClassIndex;
            stored_row.owner = owner;
            const std::uint32_t number = (stored_row.data || size == 0) ? stored->addRow(stored_row) : 0;
            if (number == 0) return false;
            slot->storedRow = number;
            return true;
        }
        AcDbObject* proxy =
            makeProxy(cls.info, blob, size, ProxyDamage{!intact, static_cast<std::uint32_t>(storedChecksum)});
        fresh->attachObject(slot, proxy);
        AcDbObjectId ownerId;
        if (owner) fresh->getAcDbObjectId(ownerId, true, AcDbHandle(owner));
        proxy->setOwnerId(ownerId);
        return true;
    };
    // Rows come in handle order. Where SQLite cannot read on (a damaged page), the reading
    // starts again past the last handle it could: a handle at a time at first, then in
    // growing steps, so a file whose row tree is lost altogether is given up on soon.
    const auto handleLimit = static_cast<sqlite3_int64>(std::min<std::uint64_t>(roots[6], INT64_MAX));
    // A damaged row tree may also hand back rows out of order or again: the reading only ever
    // moves forward, a row behind it that was read before is skipped, and a pass that keeps
    // handing back old rows counts as unreadable, so no damaged file can keep the open going
    // round. A row behind it that was not read yet is whole and is taken (it would be lost
    // otherwise); the file is named as damaged.
    constexpr int kStaleRowsPerPass = 4096;
    std::vector<sqlite3_int64> readInOrder;  // ascending, as the forward reading takes them
    readInOrder.reserve(expectedRows);
    std::set<sqlite3_int64> readBehind;      // taken out of order
    auto alreadyRead = [&](sqlite3_int64 handle) {
        return std::binary_search(readInOrder.begin(), readInOrder.end(), handle) || readBehind.count(handle) > 0;
    };
    sqlite3_int64 from = INT64_MIN;
    sqlite3_int64 step = 1;
    int failedInARow = 0;
    for (;;) {
        sqlite3_reset(stmt.get());
        sqlite3_bind_int64(stmt.get(), 1, from);
        bool progressed = false, finished = false;
        int staleRows = 0;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const sqlite3_int64 handle = sqlite3_column_int64(stmt.get(), 0);
            if (handle < from) {
                if (++staleRows > kStaleRowsPerPass) {
                    if (unreadable.empty()) unreadable = L"its rows come back out of order";
                    rc = SQLITE_CORRUPT;
                    break;
                }
                if (alreadyRead(handle)) continue;
                if (unreadable.empty()) unreadable = L"its rows come back out of order";
                if (!takeRow(stmt.get(), handle)) return fail(database, path, Acad::eOutOfMemory, L"there is not enough memory.");
                readBehind.insert(handle);
                continue;
            }
            if (!takeRow(stmt.get(), handle)) return fail(database, path, Acad::eOutOfMemory, L"there is not enough memory.");
            readInOrder.push_back(handle);
            progressed = true;
            if (handle == INT64_MAX) {
                finished = true;
                break;
            }
            from = handle + 1;
        }
        if (finished || rc == SQLITE_DONE) break;
        noteUnreadable();
        if (progressed) {
            failedInARow = 0;
            step = 1;
        } else if (++failedInARow > 64 && step < (sqlite3_int64{1} << 61)) {
            step *= 2;
        }
        if (from < 1) from = 1;
        else from = from > handleLimit - step ? handleLimit : from + step;
        if (from >= handleLimit) break;
    }
    stmt.reset();
    finished = true;
    release.reset();
    inImage.reset();
    if (rowsInPlace > 0) image.handTo(*stored);

    // A file without row checksums cannot tell a damaged record from a whole one: there
    // every stored record is read once now, so what cannot be read is named at open rather
    // than when the object is first used, and kept as a proxy from here on. With checksums a
    // damaged row was named above; a whole row holds the very bytes its class wrote, and its
    // object is built (and, should its class no longer read them, named and kept as a
    // proxy) when it is first used.
    if (!hasChecksums) {
        for (const AcDbObjectId& id : fresh->allObjectIds()) {
            AcDbObjectSlot* slot = id.slot();
            if (slot->storedRow == 0) continue;
            const StoredObjectRows::Row& row = stored->row(slot->storedRow);
            const ProxyClassInfo& cls = stored->classes[row.classIndex].info;
            const std::wstring reason = trialRead(*fresh, row, cls);
            if (reason.empty()) continue;
            damageLines.push_back(L"Object " + slot->handle.text() + L" of class " + cls.className + L" could not be read (" +
                                  reason + L"); it is kept unchanged as a proxy.");
            AcDbObject* proxy = makeProxy(cls, row.data, row.size);
            AcDbObjectId ownerId;
            if (row.owner) fresh->getAcDbObjectId(ownerId, true, AcDbHandle(row.owner));
            slot->storedRow = 0;
            fresh->attachObject(slot, proxy);
            proxy->setOwnerId(ownerId);
        }
    }

    // Objects whose class row is lost are kept as placeholders of an unknown class: an
    // entity when a block owns it. Kept as damaged, they stay recognisable through saves.
    if (!unknownClassRows.empty()) {
        std::wstring handles;
        for (std::size_t i = 0; i < unknownClassRows.size(); ++i) {
            const UnknownClassRow& row = unknownClassRows[i];
            AcDbObjectId ownerId;
            if (row.owner) fresh->getAcDbObjectId(ownerId, true, AcDbHandle(row.owner));
            AcDbObject* owner = ownerId.isValid() ? arxSlotObject(ownerId.slot()) : nullptr;
            ProxyClassInfo info;
            info.className = L"unknown class " + std::to_wstring(row.classId);
            info.isEntity = owner && owner->isKindOf(AcDbBlockTableRecord::desc());
            AcDbObject* proxy = makeProxy(info, row.bytes.data(), row.bytes.size(), ProxyDamage{true, row.checksum});
            fresh->attachObject(row.slot, proxy);
            proxy->setOwnerId(ownerId);
            if (i < 20) handles += (i ? L", " : L"") + row.slot->handle.text();
        }
        if (unknownClassRows.size() > 20) handles += L", ...";
        damageLines.push_back(std::to_wstring(unknownClassRows.size()) +
                              L" object(s) name a class that is missing from the file (" + handles +
                              L"); they are kept unchanged as placeholders of an unknown class.");
    }

    const MissingEntries missingEntries = findMissingEntries(*fresh, *stored, roots[3]);
    if (missingEntries.owners > 0) {
        damageLines.push_back(L"Drawing \"" + path + L"\" is damaged: " + std::to_wstring(missingEntries.entries) +
                              L" entr(ies) of " + std::to_wstring(missingEntries.owners) +
                              L" owner(s) name objects that are missing from the file.");
        damageLines.insert(damageLines.end(), missingEntries.lines.begin(), missingEntries.lines.end());
    }

    auto rootId = [&](std::uint64_t handle) {
        AcDbObjectId id;
        fresh->getAcDbObjectId(id, false, AcDbHandle(handle));
        return id;
    };
    AcDbObjectId blockTable = rootId(roots[0]), layerTable = rootId(roots[1]), linetypeTable = rootId(roots[2]),
                 regAppTable = rootId(roots[3]), textStyleTable = rootId(roots[4]), namedObjects = rootId(roots[5]);
    auto isA = [](const AcDbObjectId& id, AcRxClass* cls) {
        AcDbObject* object = id.isValid() ? arxSlotObject(id.slot()) : nullptr;
        return object && object->isKindOf(cls);
    };
    if (!isA(blockTable, AcDbBlockTable::desc()) || !isA(layerTable, AcDbLayerTable::desc()) ||
        !isA(linetypeTable, AcDbLinetypeTable::desc()) || !isA(regAppTable, AcDbRegAppTable::desc()) ||
        !isA(textStyleTable, AcDbTextStyleTable::desc())) {
        return fail(database, path, Acad::eDwgCorrupt, damaged + L"a symbol table is missing).");
    }
    // A seed beyond the valid range is damage: the seed is taken from the largest valid handle
    // read (every slot made raised it), so new objects get handles a save can write back.
    if (roots[6] > kLargestValidHandle + 1) {
        damageLines.push_back(L"The handle seed (" + std::to_wstring(roots[6]) +
                              L") lies outside the valid range; it is set to " + fresh->handseed().text() +
                              L", after the largest handle in use.");
    } else {
        fresh->setHandseed(AcDbHandle(roots[6]));
    }
    const bool namedObjectsLost = !isA(namedObjects, AcDbDictionary::desc());
    const AcDbObjectId lostNamedObjects = namedObjects;
    if (namedObjectsLost) {
        auto* dictionary = new AcDbDictionary();
        fresh->addAcDbObject(namedObjects, dictionary);
        dictionary->close();
    }
    fresh->setRootIds(blockTable, layerTable, linetypeTable, regAppTable, textStyleTable, namedObjects);
    AcDbObjectId layer = clayer ? rootId(clayer) : AcDbObjectId::kNull;
    fresh->setClayerId(layer.isValid() ? layer : fresh->layerZero());
    if (namedObjectsLost) damageLines.push_back(recoverNamedObjects(*fresh, lostNamedObjects));
    if (missingEntries.inApplicationTable) {
        for (std::wstring& line : registerLostApplications(*fresh, *stored)) damageLines.push_back(std::move(line));
    }
    if (fresh->modelSpaceId().isNull()) {
        std::wstring recovered = recoverModelSpace(*fresh);
        if (fresh->modelSpaceId().isNull()) {
            return fail(database, path, Acad::eDwgCorrupt, damaged + L"model space is missing).");
        }
        damageLines.push_back(recovered);
    }

    database.adoptContentsOf(*fresh);
    database.setFileName(path);
    database.setLastFileError(L"");
    for (const std::wstring& line : damageLines) HostLog::instance().error(line);
    if (!unreadable.empty()) {
        HostLog::instance().error(L"Drawing \"" + path + L"\" is damaged (" + unreadable + L"): " +
                                  std::to_wstring(rowsRead) +
                                  L" object(s) could be read, what lies on its unreadable parts is lost. The file "
                                  L"is left as it is; save the drawing to keep what was read.");
    }
    return Acad::eOk;
}

namespace {

// One attempt at a save, built in memory or written by SQLite to the file itself. An
// attempt in memory that runs out of room says so in tooLarge and reports nothing.
Acad::ErrorStatus saveDrawing(AcDbDatabase& database, const std::wstring& path, bool inMemory, bool& tooLarge)
{
    tooLarge = false;
    auto reportSaveError = [&](const std::wstring& reason) {
        std::wstring message = L"Cannot save drawing \"" + path + L"\": " + reason;
        database.setLastFileError(message);
        HostLog::instance().error(message);
        return Acad::eFileAccessErr;
    };

    if (!isValidFileName(path)) return reportSaveError(L"the file name is not valid UTF-8.");
    // Saving through a link replaces the file it names; the link stays.
    std::string target = nvkFileWrite::resolveLinks(toUtf8(path));
    // Folders are not made on the way (a mistyped path is refused), and a FIFO, folder or device
    // at the name is refused without being opened.
    if (const std::wstring fault = nvkFileWrite::targetFault(target); !fault.empty()) return reportSaveError(fault + L".");
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        return reportSaveError(L"the file is read-only.");
    }
    removeStaleTemporaries(target);
    std::string temporary = target + kTemporaryMarker + std::to_string(::getpid());
    std::remove(temporary.c_str());

    std::unique_ptr<SaveImage> image;
    int imageFd = -1;  // the temporary file, created at once so an unwritable folder shows now
    // A save in memory goes through the thread's kept connection: its room always starts as the
    // empty drawing, so the statements compiled for one save serve the next.
    KeptConnection own;
    KeptConnection* connection = &own;
    bool withTables = false;
    if (inMemory) {
        imageFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (imageFd < 0) return reportSaveError(L"the folder cannot be written.");
        image = std::make_unique<SaveImage>(database.numberOfObjects());
        if (!keptSaveConnection().busy) connection = &keptSaveConnection();
        if (!image->open(*connection, withTables)) {
            ::close(imageFd);
            std::remove(temporary.c_str());
            tooLarge = true;  // no room to be had: through the file
            return Acad::eOutOfMemory;
        }
        if (!withTables) {
            // Made here from the start: tables made anew are not the kept statements' tables.
            connection->drop();
            connection = &own;
            if (!image->open(own, withTables)) {
                ::close(imageFd);
                std::remove(temporary.c_str());
                tooLarge = true;
                return Acad::eOutOfMemory;
            }
        }
    } else {
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(temporary.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(raw);
            std::remove(temporary.c_str());
            return reportSaveError(L"the folder cannot be written.");
        }
        own.adopt(raw);
    }
    // The kept connection is released whatever way the save ends: dropped unless it completed,
    // so a failed save leaves no transaction, binding or statement behind for the next one.
    bool completed = false;
    connection->busy = true;
    std::unique_ptr<KeptConnection, std::function<void(KeptConnection*)>> release(connection, [&](KeptConnection* used) {
        if (completed) used->detach();
        else used->drop();
        used->busy = false;
    });
    sqlite3* db = connection->db();
    auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    auto run = [&](std::size_t which, const char* sql) {
        sqlite3_stmt* stmt = connection->statement(which, sql);
        if (!stmt) return false;
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    };
    auto abandon = [&](const std::wstring& reason) {
        const bool full = inMemory && sqlite3_errcode(db) == SQLITE_FULL;
        std::wstring detail = reason;
        if (sqlite3_errcode(db) != SQLITE_OK) detail += L" (" + fromUtf8(sqlite3_errmsg(db)) + L")";
        release.reset();
        if (imageFd >= 0) ::close(imageFd);
        std::remove(temporary.c_str());
        if (full) {
            tooLarge = true;
            return Acad::eOutOfMemory;
        }
        return reportSaveError(detail);
    };

    // The temporary file is renamed only once complete and synced, so no journal is needed. The
    // kept connection's room keeps the journal it comes with, in memory: that pragma runs only
    // once per compiling, and compiling it parses the tables again, a tenth of a small save.
    // The room has nothing to sync either; a connection of its own is told both.
    enum : std::size_t { kBegin, kCommit, kInsertClass, kInsertObject, kInsertMeta };
    if ((connection == &own && (!exec("PRAGMA journal_mode=OFF") || !exec("PRAGMA synchronous=OFF"))) ||
        (withTables ? !run(kBegin, "BEGIN") : !createSchema(db, true))) {
        return abandon(L"the file cannot be created");
    }

    sqlite3_stmt* insertClass = connection->statement(kInsertClass, "INSERT INTO classes VALUES(?,?,?,?,?,?)");
    sqlite3_stmt* insertObject = connection->statement(kInsertObject, "INSERT INTO objects VALUES(?,?,?,?,?)");
    sqlite3_stmt* insertMeta = connection->statement(kInsertMeta, "INSERT INTO meta VALUES(?,?)");
    if (!insertClass || !insertObject || !insertMeta) return abandon(L"the file cannot be prepared");

    std::map<std::wstring, std::int64_t> classIds;
    auto classIdFor = [&](const ProxyClassInfo& info) -> std::int64_t {
        auto it = classIds.find(info.className);
        if (it != classIds.end()) return it->second;
        std::int64_t id = static_cast<std::int64_t>(classIds.size()) + 1;
        std::string name = toUtf8(info.className), dxf = toUtf8(info.dxfName), app = toUtf8(info.appName);
        sqlite3_bind_int64(insertClass, 1, id);
        sqlite3_bind_text(insertClass, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insertClass, 3, dxf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insertClass, 4, app.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insertClass, 5, info.proxyFlags);
        sqlite3_bind_int(insertClass, 6, info.isEntity ? 1 : 0);
        int rc = sqlite3_step(insertClass);
        sqlite3_reset(insertClass);
        if (rc != SQLITE_DONE) return -1;
        classIds[info.className] = id;
        return id;
    };

    std::size_t written = 0;
    DwgMemoryFiler filer(AcDb::kFileFiler, &database);
    {
        // Room for the largest record there can be (a block listing every object), so the
        // buffer never grows in steps; pages are only taken as they are written.
        std::vector<std::uint8_t> buffer;
        buffer.reserve(std::min<std::size_t>(database.numberOfObjects() * 9 + 65536, std::size_t{64} << 20));
        filer.setBytes(std::move(buffer));
    }
    std::map<const AcRxClass*, std::int64_t> loadedClassIds;  // avoids a name lookup per object
    const StoredObjectRows* stored = database.storedRows();
    std::vector<std::int64_t> storedClassIds(stored ? stored->classes.size() : 0, 0);  // 0: not asked yet
    const AcRxClass* lastClass = nullptr;  // objects of one class mostly come in runs
    std::int64_t lastClassId = -1;
    auto classIdOfLoaded = [&](const AcRxClass* cls) {
        if (cls == lastClass) return lastClassId;
        lastClass = cls;
        auto known = loadedClassIds.find(cls);
        if (known != loadedClassIds.end()) return lastClassId = known->second;
        ProxyClassInfo info;
        info.className = cls->name();
        info.dxfName = cls->dxfName();
        info.appName = cls->appName();
        info.proxyFlags = cls->proxyFlags();
        info.isEntity = cls->isDerivedFrom(AcDbEntity::desc());
        std::int64_t classId = classIdFor(info);
        loadedClassIds[cls] = classId;
        return lastClassId = classId;
    };
    for (const AcDbObjectId& id : database.allObjectIds()) {
        if (id.isErased()) continue;  // erased objects are not saved
        AcDbObjectSlot* slot = id.slot();
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::int64_t classId = -1;
        std::uint64_t owner = 0;
        const ProxyDamage* damage = nullptr;
        if (!slot->built && slot->storedRow != 0 && stored) {
            // Never built, so never changed: the bytes it was read from are what filing it
            // would write.
            const StoredObjectRows::Row& row = stored->row(slot->storedRow);
            std::int64_t& known = storedClassIds[row.classIndex];
            if (known == 0) {
                // Filed by its class if still loaded (as a built object would be), else (class
                // gone, or its objects kept as proxies) by its class row (as a proxy would be).
                const StoredObjectRows::Class& cls = stored->classes[row.classIndex];
                const AcRxClass* rxClass = cls.keptAsProxy ? nullptr : acrxFindClass(cls.info.className.c_str());
                known = rxClass ? classIdOfLoaded(rxClass) : classIdFor(cls.info);
            }
            classId = known;
            data = row.data;
            size = row.size;
            owner = row.owner;
        } else {
            AcDbObject* object = arxSlotObject(slot);
            if (!object) continue;
            // The proxy flag is looked at first: class casts walk the class tree.
            const ProxyView proxy = arxProxyView(object);
            if (proxy.cls) {
                classId = classIdFor(*proxy.cls);
                data = proxy.data->data();
                size = proxy.data->size();
                damage = proxy.damage;
            } else {
                const AcRxClass* cls = object->isA();
                if (!cls) return abandon(L"an object has no registered class");
                classId = classIdOfLoaded(cls);
                filer.clear();
                // Filing reads the object: it counts as open for read meanwhile.
                Acad::ErrorStatus es = database.fileOutInPlace(object, &filer);
                if (es != Acad::eOk) {
                    return abandon(L"object " + id.handle().text() + L" could not be written (" +
                                   fromUtf8(Acad::errorStatusName(es)) + L")");
                }
                data = filer.writtenData();
                size = filer.writtenSize();
            }
            owner = object->ownerId().handle().value();
        }
        if (classId < 0) return abandon(L"the class table cannot be written");
        std::uint64_t handle = slot->handle.value();
        // What could not be read back is never written.
        if (!arxIsValidHandle(handle)) return abandon(L"object " + slot->handle.text() + L" has a handle outside the valid range");
        sqlite3_bind_int64(insertObject, 1, static_cast<std::int64_t>(handle));
        sqlite3_bind_int64(insertObject, 2, classId);
        sqlite3_bind_int64(insertObject, 3, static_cast<std::int64_t>(owner));
        // A zero-length blob is still a blob (a null pointer would store NULL).
        static const std::uint8_t kNoBytes = 0;
        sqlite3_bind_blob(insertObject, 4, data ? data : &kNoBytes, static_cast<int>(size), SQLITE_STATIC);
        std::uint32_t checksum = arxRowChecksum(handle, classId, owner, data, size);
        if (damage && damage->damaged) checksum = damagedRowChecksum(*damage, checksum);
        sqlite3_bind_int64(insertObject, 5, checksum);
        int rc = sqlite3_step(insertObject);
        sqlite3_reset(insertObject);
        if (rc != SQLITE_DONE) return abandon(L"an object cannot be written");
        ++written;
        if (saveHook()) saveHook()(written);
        if (interruptHook() && interruptHook()(path, written)) return abandon(L"the save was interrupted");
    }

    if (database.handseed().value() > kLargestValidHandle + 1) {
        return abandon(L"the handle seed lies outside the valid range");
    }
    auto handleText = [](const AcDbObjectId& id) { return std::to_string(id.handle().value()); };
    const std::pair<const char*, std::string> metaRows[] = {
        {"format_version", std::to_string(DrawingFile::kFormatVersion)},
        {"block_table", handleText(database.blockTableId())},
        {"layer_table", handleText(database.layerTableId())},
        {"linetype_table", handleText(database.linetypeTableId())},
        {"regapp_table", handleText(database.regAppTableId())},
        {"textstyle_table", handleText(database.textStyleTableId())},
        {"named_objects", handleText(database.namedObjectsDictionaryId())},
        {"clayer", handleText(database.clayer())},
        {"handseed", std::to_string(database.handseed().value())},
    };
    for (const auto& [key, value] : metaRows) {
        sqlite3_bind_text(insertMeta, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(insertMeta, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(insertMeta);
        sqlite3_reset(insertMeta);
        if (rc != SQLITE_DONE) return abandon(L"the header cannot be written");
    }
    // Bindings may point at object bytes that go with the drawing.
    for (sqlite3_stmt* stmt : {insertClass, insertObject, insertMeta}) sqlite3_clear_bindings(stmt);
    if (!run(kCommit, "COMMIT")) return abandon(L"the file cannot be completed");
    if (inMemory) {
        const bool written = image->writeTo(db, imageFd);
        const int error = errno;
        completed = written;
        release.reset();
        image.reset();
        ::close(imageFd);
        if (!written) {
            std::remove(temporary.c_str());
            if (error == EFBIG) return reportSaveError(L"the file is too large.");
            return reportSaveError(L"the file cannot be completed (" + fromUtf8(std::strerror(error)) + L")");
        }
    }
    completed = true;
    release.reset();

    // The replacement keeps the owner, group and permission bits of the file it replaces (a
    // private drawing stays private, another user's file stays theirs). Where the copy cannot
    // be given the owner, or the file has other hard links, the checked copy is written into
    // the file itself instead of being renamed over it.
    bool inPlace = false;
    if (replacing) {
        struct stat made {};
        if (::stat(temporary.c_str(), &made) == 0 && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
            ::chown(temporary.c_str(), existing.st_uid, existing.st_gid) != 0) {
            inPlace = true;
        }
        ::chmod(temporary.c_str(), existing.st_mode & 07777);
        if (existing.st_nlink > 1) inPlace = true;
    }
    int fd = ::open(temporary.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) ::close(fd);
        std::remove(temporary.c_str());
        return reportSaveError(L"the file cannot be synced to disk.");
    }
    ::close(fd);
    if (inPlace) {
        if (!copyInto(temporary, target)) {
            // The drawing is kept whole beside the file, which may now be cut short.
            const std::string kept = target + ".saved.dwg";
            if (std::rename(temporary.c_str(), kept.c_str()) != 0) std::remove(temporary.c_str());
            return reportSaveError(L"the file cannot be written in place; the drawing is saved as \"" + fromUtf8(kept) +
                                   L"\".");
        }
        std::remove(temporary.c_str());
        return Acad::eOk;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return reportSaveError(L"the file cannot be replaced (is the folder writable?).");
    }
    std::string folder = target.find('/') == std::string::npos ? "." : target.substr(0, target.rfind('/'));
    if (folder.empty()) folder = "/";
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus DrawingFile::write(AcDbDatabase& database, const std::wstring& path)
{
    bool tooLarge = false;
    Acad::ErrorStatus es = saveDrawing(database, path, true, tooLarge);
    if (tooLarge) es = saveDrawing(database, path, false, tooLarge);
    return es;
}
