// The building-record numbering scan when a drawing is opened: a drawing of N rooms, each with
// one room component (and a project, building, section, storey and flat above them), is saved
// once; BM_PlainOpen reads it into a fresh database, BM_OpenAndScan reads it and then runs the
// seven scans Zonecore makes for a newly opened drawing (the load-drawing message). The scan
// must grow linearly with N and stay within twice the plain open time.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcRx.h"
#include "ZonecoreGeschossRecord.h"
#include "ZonecoreManagers.h"
#include "ZonecorePlainRecords.h"
#include "ZonecoreProjektRecord.h"
#include "ZonecoreRaumRecord.h"
#include "ZonecoreRaumbauteilRecord.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

void initModule()
{
    // The static initialiser sends the init message once per process, however many sizes are
    // built; the comma operator discards its result.
    static const bool initialised = (acrxEntryPoint(AcRx::kInitAppMsg, nullptr), true);
    (void)initialised;
}

// Stores a record and links it both ways: the record gets its parent's id before it is added, and
// the parent gets the child's id, which exists once addRecord has returned. A null parentId, as
// for the project, skips the second link.
AcDbObjectId addBelow(ZonecoreBaseManager* manager, ZonecoreBaseRecord* record, AcDbObjectId parentId, int number,
                      AcDbDatabase* db)
{
    record->numberText = std::to_wstring(number);
    record->parentId = parentId;
    const AcDbObjectId id = manager->addRecord(record, db);
    if (!parentId.isNull()) {
        // The smart pointer closes the parent at the end of this block, so the next child can open
        // it for writing again.
        AcDbObjectPointer<ZonecoreBaseRecord> parent(parentId, AcDb::kForWrite);
        parent->addChild(id);
    }
    return id;
}

// The drawing of `rooms` rooms with one component each, saved once per size.
std::wstring drawingFile(int rooms)
{
    // Benchmarks of the same size share one file, so building and saving the drawing happens once
    // per size and stays outside the timed loops.
    static std::map<int, std::wstring> files;
    auto found = files.find(rooms);
    if (found != files.end()) return found->second;
    initModule();
    const auto folder = std::filesystem::temp_directory_path() / ("zonecore_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::wstring file = (folder / ("rooms" + std::to_string(rooms) + ".dwg")).wstring();
    AcDbDatabase db(true, true);
    // The database is a local object, so the previous working database is noted here and put back
    // before the function returns and destroys it.
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    // The chain is built from the top down because each call needs the id the one before returned.
    // All numbers here are 1, since each level holds a single record.
    const AcDbObjectId project = addBelow(ZonecoreProjektManager::instance(), new ZonecoreProjektRecord(), {}, 1, &db);
    const AcDbObjectId building =
        addBelow(ZonecoreGebaeudeManager::instance(), new ZonecoreGebaeudeRecord(), project, 1, &db);
    const AcDbObjectId section =
        addBelow(ZonecoreBauabschnittManager::instance(), new ZonecoreBauabschnittRecord(), building, 1, &db);
    const AcDbObjectId storey =
        addBelow(ZonecoreGeschossManager::instance(), new ZonecoreGeschossRecord(), section, 1, &db);
    const AcDbObjectId flat = addBelow(ZonecoreWohnungManager::instance(), new ZonecoreWohnungRecord(), storey, 1, &db);
    for (int i = 0; i < rooms; ++i) {
        auto* room = new ZonecoreRaumRecord();
        room->nameText = L"Raum";
        // All rooms hang below the one flat and are numbered 1 to N, so the flat's child list
        // grows with the drawing size.
        const AcDbObjectId roomId = addBelow(ZonecoreRaumManager::instance(), room, flat, i + 1, &db);
        auto* component = new ZonecoreRaumbauteilRecord();
        AcGePoint3dArray outline;
        // A triangle 5 wide at a pitch of 10 keeps the components apart: for i = 2 it spans x from
        // 20 to 25.
        outline.append(AcGePoint3d(i * 10.0, 0, 0));
        outline.append(AcGePoint3d(i * 10.0 + 5, 0, 0));
        outline.append(AcGePoint3d(i * 10.0 + 5, 5, 0));
        component->setKonturPoints(outline, false);
        addBelow(ZonecoreRaumbauteilManager::instance(), component, roomId, i + 1, &db);
    }
    db.saveAs(file.c_str());
    acdbHostApplicationServices()->setWorkingDatabase(previous);
    files[rooms] = file;
    return file;
}

// The baseline for BM_OpenAndScan: constructing, reading and destroying the database are all timed
// there as well, so the difference between the two is the scan and the switching of the working
// database.
void BM_PlainOpen(benchmark::State& state)
{
    const std::wstring file = drawingFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The first argument is false because readDwgFile fills the database itself and needs one
        // without the default drawing contents.
        AcDbDatabase db(false, true);
        if (db.readDwgFile(file.c_str()) != Acad::eOk) state.SkipWithError("drawing not read");
        benchmark::DoNotOptimize(db.numberOfObjects());
    }
    state.SetComplexityN(state.range(0));
}

void BM_OpenAndScan(benchmark::State& state)
{
    const std::wstring file = drawingFile(static_cast<int>(state.range(0)));
    // Taken before the loop, so each pass restores the same database.
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    for (auto _ : state) {
        AcDbDatabase db(false, true);
        if (db.readDwgFile(file.c_str()) != Acad::eOk) state.SkipWithError("drawing not read");
        // The message below carries a null packet, so the drawing has to be made the working
        // database before it is sent.
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        acrxEntryPoint(AcRx::kLoadDwgMsg, nullptr);
        // Must come before the end of the pass, where db is destroyed; otherwise the host would
        // keep a pointer to a dead database.
        acdbHostApplicationServices()->setWorkingDatabase(previous);
    }
    state.SetComplexityN(state.range(0));
}

// The scan alone on a drawing that stays open.
void BM_ScanOnly(benchmark::State& state)
{
    const std::wstring file = drawingFile(static_cast<int>(state.range(0)));
    // Opened once outside the loop, so the reading is not timed and the passes scan the same
    // database again and again.
    AcDbDatabase db(false, true);
    if (db.readDwgFile(file.c_str()) != Acad::eOk) state.SkipWithError("drawing not read");
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    for (auto _ : state) acrxEntryPoint(AcRx::kLoadDwgMsg, nullptr);
    // Restored while db still exists, as it is destroyed when the function returns.
    acdbHostApplicationServices()->setWorkingDatabase(previous);
    state.SetComplexityN(state.range(0));
}

}  // namespace

// All three are fitted to a linear model over the same two sizes, so their coefficients can be
// compared directly: BM_OpenAndScan against BM_PlainOpen shows the scan's share.
BENCHMARK(BM_PlainOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_OpenAndScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ScanOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
