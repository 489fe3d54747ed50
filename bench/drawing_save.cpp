// Saving and opening a drawing of 100,000 small custom objects, against inserting and
// reading the same rows in SQLite directly (for the open: the same columns the open reads,
// BM_SqliteReadSameRows; the bytes alone as before, BM_SqliteReadBytesOnly). Goals: save and open each within 1.5 times the
// direct time; the memory an open drawing takes within 3 times its file size (counters, heap
// and resident pages); no growth of the process over 20 open/close cycles.
//
// The save reference (BM_SqliteInsertSameRows) writes what a save writes with the same
// durability: the very rows of a saved drawing (objects with class, owner, bytes and checksum,
// the class rows, the header rows) into the same three tables, page size and journal mode, in
// one transaction into a temporary file, then the file synced, renamed over the target and the
// folder synced. The earlier, narrower reference (one class and owner, no checksum column, no
// class or header rows) stays as BM_SqliteInsertBytesOnly. Turning the objects into bytes is
// the project's own work and is shown apart (BM_ObjectsToBytes, filed as a save files them),
// so save = bytes + writing them. The physical limit (BM_FileBytesSyncRename) writes a file
// of the saved drawing's size in one piece, synced and renamed the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
#include "AcDbObjectSlot.h"
#include "AcRxMembers.h"
#include "DwgMemoryFiler.h"
#include "FilingVersion.h"
#include "HostLog.h"

namespace {

constexpr int kObjects = 100000;

class BenchPart : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(BenchPart);
    double length = 0;
    Adesk::Int32 dn = 0;
    AcGePoint3d start;

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        AcDbEntity::dwgOutFields(filer);
        filer->writeInt32(1);
        filer->writeDouble(length);
        filer->writeInt32(dn);
        filer->writePoint3d(start);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override
    {
        Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
        if (es != Acad::eOk) return es;
        Adesk::Int32 version = 0;
        if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
        filer->readDouble(&length);
        filer->readInt32(&dn);
        filer->readPoint3d(&start);
        return filer->filerStatus();
    }
};

ACRX_DXF_DEFINE_MEMBERS(BenchPart, AcDbEntity, 25, 0, 1, BENCHPART, Bench)

// The drawings written during the run, in a folder of the process that goes again at exit
// (its name is kept apart from static objects destroyed before the exit handler runs).
std::string benchFolder()
{
    static const std::string* folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("norvak-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        auto* name = new std::string(path.string());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(benchFolder(), ignored);
        });
        return name;
    }();
    return *folder;
}

std::unique_ptr<AcDbDatabase> makeDrawing()
{
    static bool registered = (BenchPart::rxInit(), true);
    (void)registered;
    auto db = std::make_unique<AcDbDatabase>();
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
    for (int i = 0; i < kObjects; ++i) {
        auto* part = new BenchPart();
        part->length = 1000.0 + i;
        part->dn = 15 + i % 10;
        part->start.set(i, 2.0 * i, 0);
        space->appendAcDbEntity(part);
        part->close();
    }
    space->close();
    return db;
}

// The bytes the drawing file stores, for the direct SQLite reference.
std::vector<std::vector<std::uint8_t>> objectBytes(AcDbDatabase& db)
{
    std::vector<std::vector<std::uint8_t>> rows;
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    for (const AcDbObjectId& id : db.allObjectIds()) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) continue;
        filer.clear();
        object->dwgOut(&filer);
        rows.push_back(filer.bytes());
        object->close();
    }
    return rows;
}

// The rows of a drawing file as saved: every table the save writes, in the order stored.
struct SavedRows {
    struct Object {
        std::int64_t handle, classId, owner, checksum;
        std::vector<std::uint8_t> data;
    };
    struct Class {
        std::int64_t id;
        std::string name, dxfName, appName;
        int proxyFlags, isEntity;
    };
    std::vector<Object> objects;
    std::vector<Class> classes;
    std::vector<std::pair<std::string, std::string>> meta;
};

std::string columnString(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

SavedRows readSavedRows(const std::string& path)
{
    SavedRows rows;
    sqlite3* sql = nullptr;
    sqlite3_open_v2(path.c_str(), &sql, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(sql, "SELECT handle, class_id, owner, data, checksum FROM objects ORDER BY handle", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 3));
        rows.objects.push_back(SavedRows::Object{sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1),
                                                 sqlite3_column_int64(stmt, 2), sqlite3_column_int64(stmt, 4),
                                                 std::vector<std::uint8_t>(blob, blob + sqlite3_column_bytes(stmt, 3))});
    }
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(sql, "SELECT id, name, dxf_name, app_name, proxy_flags, is_entity FROM classes ORDER BY id", -1,
                       &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.classes.push_back(SavedRows::Class{sqlite3_column_int64(stmt, 0), columnString(stmt, 1), columnString(stmt, 2),
                                                columnString(stmt, 3), sqlite3_column_int(stmt, 4),
                                                sqlite3_column_int(stmt, 5)});
    }
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(sql, "SELECT key, value FROM meta", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) rows.meta.emplace_back(columnString(stmt, 0), columnString(stmt, 1));
    sqlite3_finalize(stmt);
    sqlite3_close(sql);
    return rows;
}

// What a save does once the database is complete: the temporary file synced, renamed over
// the drawing, the folder synced.
void syncAndRename(const std::string& temporary, const std::string& path, const std::string& folder)
{
    const int fd = ::open(temporary.c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    std::rename(temporary.c_str(), path.c_str());
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dirFd);
    ::close(dirFd);
}

// A fresh reference database with the drawing file's tables, durability and page settings, a
// transaction begun; the checksum column only where the reference writes the save's rows.
sqlite3* openReference(const std::string& temporary, bool withChecksum)
{
    std::remove(temporary.c_str());
    sqlite3* sql = nullptr;
    sqlite3_open(temporary.c_str(), &sql);
    const std::string schema =
        std::string("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA application_id=1314278212; BEGIN;"
                    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                    "CREATE TABLE classes(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, dxf_name TEXT, "
                    "app_name TEXT, proxy_flags INTEGER NOT NULL, is_entity INTEGER NOT NULL);"
                    "CREATE TABLE objects(handle INTEGER PRIMARY KEY, class_id INTEGER NOT NULL, "
                    "owner INTEGER NOT NULL, data BLOB NOT NULL") +
        (withChecksum ? ", checksum INTEGER NOT NULL)" : ")");
    sqlite3_exec(sql, schema.c_str(), nullptr, nullptr, nullptr);
    return sql;
}

// Heap bytes in use (small blocks and mapped ones): what an open drawing holds.
long heapBytesInUse()
{
    struct mallinfo2 info = ::mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
}

// Resident memory of the process (pages in use), from /proc.
double residentBytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

void BM_DrawingSave(benchmark::State& state)
{
    auto db = makeDrawing();
    std::wstring path = fromUtf8(benchFolder() + "/save.dwg");
    for (auto _ : state) {
        if (db->saveAs(path.c_str()) != Acad::eOk) state.SkipWithError("save failed");
    }
    state.counters["objects"] = static_cast<double>(db->numberOfObjects());
}

// The same rows as a save writes, through SQLite into the file, with the save's durability.
void BM_SqliteInsertSameRows(benchmark::State& state)
{
    const std::string folder = benchFolder();
    const std::string saved = folder + "/rows.dwg";
    makeDrawing()->saveAs(fromUtf8(saved).c_str());
    const SavedRows rows = readSavedRows(saved);
    const std::string path = folder + "/direct-rows.sqlite";
    const std::string temporary = path + ".saving";
    for (auto _ : state) {
        sqlite3* sql = openReference(temporary, true);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO classes VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
        for (const auto& row : rows.classes) {
            sqlite3_bind_int64(insert, 1, row.id);
            sqlite3_bind_text(insert, 2, row.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, row.dxfName.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, row.appName.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 5, row.proxyFlags);
            sqlite3_bind_int(insert, 6, row.isEntity);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(sql, "INSERT INTO objects VALUES(?,?,?,?,?)", -1, &insert, nullptr);
        for (const auto& row : rows.objects) {
            sqlite3_bind_int64(insert, 1, row.handle);
            sqlite3_bind_int64(insert, 2, row.classId);
            sqlite3_bind_int64(insert, 3, row.owner);
            sqlite3_bind_blob(insert, 4, row.data.data(), static_cast<int>(row.data.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 5, row.checksum);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(sql, "INSERT INTO meta VALUES(?,?)", -1, &insert, nullptr);
        for (const auto& [key, value] : rows.meta) {
            sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(sql);
        syncAndRename(temporary, path, folder);
    }
    state.counters["objects"] = static_cast<double>(rows.objects.size());
}

// The earlier reference: the bytes alone under one class and owner, no checksum column, no
// class or header rows.
void BM_SqliteInsertBytesOnly(benchmark::State& state)
{
    auto db = makeDrawing();
    auto rows = objectBytes(*db);
    const std::string folder = benchFolder();
    const std::string path = folder + "/direct.sqlite";
    const std::string temporary = path + ".saving";
    for (auto _ : state) {
        sqlite3* sql = openReference(temporary, false);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO objects VALUES(?,1,1,?)", -1, &insert, nullptr);
        std::int64_t handle = 1;
        for (const auto& row : rows) {
            sqlite3_bind_int64(insert, 1, handle++);
            sqlite3_bind_blob(insert, 2, row.data(), static_cast<int>(row.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(sql);
        syncAndRename(temporary, path, folder);
    }
}

// The project's own share of a save: every object filed into bytes, as the save files them
// (in place, into one buffer).
void BM_ObjectsToBytes(benchmark::State& state)
{
    auto db = makeDrawing();
    DwgMemoryFiler filer(AcDb::kFileFiler, db.get());
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const AcDbObjectId& id : db->allObjectIds()) {
            AcDbObject* object = arxSlotObject(id.slot());
            if (!object) continue;
            filer.clear();
            db->fileOutInPlace(object, &filer);
            bytes += filer.writtenSize();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// The physical limit of a save: a file of the saved drawing's size written in one piece,
// synced, renamed over the target and the folder synced.
void BM_FileBytesSyncRename(benchmark::State& state)
{
    const std::string folder = benchFolder();
    const std::string saved = folder + "/limit.dwg";
    makeDrawing()->saveAs(fromUtf8(saved).c_str());
    std::vector<char> bytes(std::filesystem::file_size(saved));
    if (std::FILE* file = std::fopen(saved.c_str(), "rb")) {
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) state.SkipWithError("read failed");
        std::fclose(file);
    }
    const std::string path = folder + "/limit-copy.dwg";
    const std::string temporary = path + ".saving";
    for (auto _ : state) {
        std::remove(temporary.c_str());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        syncAndRename(temporary, path, folder);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_DrawingOpen(benchmark::State& state)
{
    std::wstring path = fromUtf8(benchFolder() + "/open.dwg");
    makeDrawing()->saveAs(path.c_str());
    double fileSize = static_cast<double>(std::filesystem::file_size(toUtf8(path)));
    double memory = 0, resident = 0;
    for (auto _ : state) {
        long before = heapBytesInUse();
        double residentBefore = residentBytes();
        AcDbDatabase db(false, true);
        if (db.readDwgFile(path.c_str()) != Acad::eOk) state.SkipWithError("open failed");
        memory = static_cast<double>(heapBytesInUse() - before);
        resident = residentBytes() - residentBefore;
        benchmark::DoNotOptimize(db.numberOfObjects());
    }
    state.counters["file_bytes"] = fileSize;
    // The heap alone misses what the drawing maps on its own (stored rows, slots): the
    // resident pages it added count both.
    state.counters["memory_per_file_byte"] = memory / fileSize;
    state.counters["resident_per_file_byte"] = resident / fileSize;
}

// The direct reference for an open: every column the open reads (handle, class, owner, the
// bytes and the row checksum), in the same handle order, each row kept with its bytes.
// Checking the checksum and making the object slots are the open's own work.
void BM_SqliteReadSameRows(benchmark::State& state)
{
    std::string path = benchFolder() + "/open.dwg";
    if (!std::filesystem::exists(path)) makeDrawing()->saveAs(fromUtf8(path).c_str());
    struct Row {
        std::int64_t handle, classId, owner, checksum;
        std::vector<std::uint8_t> bytes;
    };
    for (auto _ : state) {
        sqlite3* sql = nullptr;
        sqlite3_open_v2(path.c_str(), &sql, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(sql, "SELECT handle, class_id, owner, data, checksum FROM objects WHERE handle >= ? ORDER BY handle",
                           -1, &select, nullptr);
        sqlite3_bind_int64(select, 1, 1);
        std::vector<Row> rows;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 3));
            rows.push_back(Row{sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1),
                               sqlite3_column_int64(select, 2), sqlite3_column_int64(select, 4),
                               std::vector<std::uint8_t>(blob, blob + sqlite3_column_bytes(select, 3))});
        }
        sqlite3_finalize(select);
        sqlite3_close(sql);
        benchmark::DoNotOptimize(rows.size());
    }
}

// The earlier, narrower reference: the bytes alone (no class, owner or checksum kept).
void BM_SqliteReadBytesOnly(benchmark::State& state)
{
    std::string path = benchFolder() + "/open.dwg";
    if (!std::filesystem::exists(path)) makeDrawing()->saveAs(fromUtf8(path).c_str());
    for (auto _ : state) {
        sqlite3* sql = nullptr;
        sqlite3_open_v2(path.c_str(), &sql, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(sql, "SELECT handle, class_id, owner, data FROM objects ORDER BY handle", -1, &select, nullptr);
        std::vector<std::vector<std::uint8_t>> rows;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 3));
            rows.emplace_back(blob, blob + sqlite3_column_bytes(select, 3));
        }
        sqlite3_finalize(select);
        sqlite3_close(sql);
        benchmark::DoNotOptimize(rows.size());
    }
}

// Twenty drawings opened and closed one after the other: what the process holds afterwards
// beyond what it held after the first (heap and resident pages).
void BM_OpenCloseCycles(benchmark::State& state)
{
    std::wstring path = fromUtf8(benchFolder() + "/cycles.dwg");
    makeDrawing()->saveAs(path.c_str());
    auto cycle = [&] {
        AcDbDatabase db(false, true);
        if (db.readDwgFile(path.c_str()) != Acad::eOk) state.SkipWithError("open failed");
    };
    double heapGrowth = 0, residentGrowth = 0;
    for (auto _ : state) {
        cycle();
        ::malloc_trim(0);
        const long heapAfterFirst = heapBytesInUse();
        const double residentAfterFirst = residentBytes();
        for (int i = 1; i < 20; ++i) cycle();
        ::malloc_trim(0);
        heapGrowth = static_cast<double>(heapBytesInUse() - heapAfterFirst);
        residentGrowth = residentBytes() - residentAfterFirst;
    }
    state.counters["heap_growth_bytes"] = heapGrowth;
    state.counters["resident_growth_bytes"] = residentGrowth;
}

}  // namespace

BENCHMARK(BM_DrawingSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteInsertSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteInsertBytesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ObjectsToBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileBytesSyncRename)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawingOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteReadSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteReadBytesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenCloseCycles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
