// Saving and opening a drawing of 100,000 small custom objects, against inserting and
// reading the same bytes in SQLite directly. Goals: save and open each within 1.5 times the
// direct time; the memory an open drawing takes within 3 times its file size (counters).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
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

std::string benchFolder()
{
    static std::string folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("norvak-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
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

// Heap bytes in use (small blocks and mapped ones): what an open drawing holds.
long heapBytesInUse()
{
    struct mallinfo2 info = ::mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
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

void BM_SqliteInsertSameBytes(benchmark::State& state)
{
    auto db = makeDrawing();
    auto rows = objectBytes(*db);
    std::string path = benchFolder() + "/direct.sqlite";
    for (auto _ : state) {
        std::remove(path.c_str());
        sqlite3* sql = nullptr;
        sqlite3_open(path.c_str(), &sql);
        sqlite3_exec(sql, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                          "CREATE TABLE objects(handle INTEGER PRIMARY KEY, class_id INTEGER, owner INTEGER, data BLOB)",
                     nullptr, nullptr, nullptr);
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
    }
}

void BM_DrawingOpen(benchmark::State& state)
{
    std::wstring path = fromUtf8(benchFolder() + "/open.dwg");
    makeDrawing()->saveAs(path.c_str());
    double fileSize = static_cast<double>(std::filesystem::file_size(toUtf8(path)));
    double memory = 0;
    for (auto _ : state) {
        long before = heapBytesInUse();
        AcDbDatabase db(false, true);
        if (db.readDwgFile(path.c_str()) != Acad::eOk) state.SkipWithError("open failed");
        memory = static_cast<double>(heapBytesInUse() - before);
        benchmark::DoNotOptimize(db.numberOfObjects());
    }
    state.counters["file_bytes"] = fileSize;
    state.counters["memory_per_file_byte"] = memory / fileSize;
}

void BM_SqliteReadSameBytes(benchmark::State& state)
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

}  // namespace

BENCHMARK(BM_DrawingSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteInsertSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawingOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteReadSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
