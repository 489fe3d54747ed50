// One update of the straight-pipe jig while the user drags (sample, part recompute, dynamic
// dimensions, realtime collision test) in drawings of 1,000, 10,000 and 100,000 straight pipes
// of the sample steel set, and the same collision query answered by the drawing's spatial
// index and by a scan of every part (each opened and measured, as the test would do without
// an index) in the same run.
//
// BM_JigUpdate/n: the whole update; BM_CollisionIndexed/n and BM_CollisionScan/n: the query
// alone. The pipes lie on a grid of 100 columns (4 m apart), rows 1 m apart and storeys 3 m
// apart; the dragged pipe continues from the end of a pipe in the middle of the drawing along
// its row, with a check distance of 3 m, so the query meets the next pipe of the row.
//
// The parts sets are read from $NORVAK_DATA_DIR/partssets, else from the nearest "data"
// folder above the working directory or the program.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcRx.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbRohr.h"
#include "nvkDrawRohrJigger.h"
#include "nvkPartSpatialIndex.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "joining_fixture.h"
#include "nvkPreCollisionTest.h"
#include "nvkStraightPipeRecipe.h"
#include "nvkTubeplanModule.h"

namespace {

std::filesystem::path dataFolder()
{
    if (const char* data = std::getenv("NORVAK_DATA_DIR")) return data;
    std::vector<std::filesystem::path> starts{std::filesystem::current_path()};
    char exe[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0)
        starts.push_back(std::filesystem::path(std::string(exe, static_cast<std::size_t>(length))).parent_path());
    for (std::filesystem::path folder : starts) {
        for (; !folder.empty(); folder = folder.parent_path()) {
            if (std::filesystem::exists(folder / "data" / "partssets")) return folder / "data";
            if (folder == folder.parent_path()) break;
        }
    }
    return "data";
}

AcDbObjectId g_row;

struct Drawing {
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId setId;
    AcDbObjectId middle;  // the pipe the dragged one continues from
    nvkPipeConstructData data;
};

NORVAKVARS& settings()
{
    static NORVAKVARS vars;
    static bool made = false;
    if (!made) {
        vars.make_set(L"USE_REALTIME_CHECK", 1, VST_CONFIG);
        vars.make_set(L"LASTUSED_DIST_CHECK", 3000.0, VST_CONFIG);
        made = true;
    }
    return vars;
}

Drawing& drawing(int parts)
{
    static std::map<int, std::unique_ptr<Drawing>> drawings;
    auto& slot = drawings[parts];
    if (slot) {
        acdbHostApplicationServices()->setWorkingDatabase(slot->db.get());
        return *slot;
    }
    static bool initialised = false;
    if (!initialised) {
        // Both modules export an entry point: Tubecore's is looked up in Tubecore.
        void* module = dlopen("Tubecore.so", RTLD_NOW | RTLD_NOLOAD);
        auto entry = module ? reinterpret_cast<AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*)>(
                                  dlsym(module, "acrxEntryPoint"))
                            : nullptr;
        if (entry) entry(AcRx::kInitAppMsg, nullptr);
        nvkPartsSetsManager::instance()->setPartsSetsFolders({(dataFolder() / "partssets").wstring()});
        initialised = true;
    }
    slot = std::make_unique<Drawing>();
    Drawing& d = *slot;
    d.db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(d.db.get());
    d.setId = nvkPartsSetsManager::instance()->loadPartsSet(L"RWB_STAHL_PN16", d.db.get());
    const AcDbObjectId setId = d.setId;
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) == Acad::eOk) {
        const AcDbObjectId table = set->getDataDictId(L"RWB_ROHR");
        set->close();
        nvkPartsDataDict* dict = nullptr;
        if (acdbOpenObject(dict, table, AcDb::kForRead) == Acad::eOk) {
            g_row = dict->getAt(50.0);
            dict->close();
        }
    }
    d.db->reserveObjects(static_cast<std::size_t>(parts) + 1000);
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, d.db->modelSpaceId(), AcDb::kForWrite);
    const int perStorey = 100 * 100;
    const int middleIndex = parts / 2 - (parts / 2) % 100 + 50;
    for (int i = 0; i < parts; ++i) {
        const double x = (i % 100) * 4000.0;
        const double y = ((i % perStorey) / 100) * 1000.0;
        const double z = (i / perStorey) * 3000.0;
        nvkStraightPipeValues spec;
        spec.row = g_row;
        spec.pressure = 6.0;
        spec.start = AcGePoint3d(x, y, z);
        spec.end = AcGePoint3d(x + 3000.0, y, z);
        auto* pipe = new nvkDbRohr();
        nvkApplyStraightPipeValues(*pipe, spec);
        AcDbObjectId id;
        space->appendAcDbEntity(id, pipe);
        pipe->close();
        if (i == middleIndex) d.middle = id;
    }
    space->close();
    nvkDbRohr* middle = nullptr;
    if (acdbOpenObject(middle, d.middle, AcDb::kForRead) == Acad::eOk) {
        d.data.setBasicData(6, *middle->getAnschluss(1), d.middle, 1, false);
        middle->close();
    }
    nvkPartSpatialIndex::forDatabase(d.db.get())->size();  // built once, as the first drag of a session does
    return d;
}

void BM_JigUpdate(benchmark::State& state)
{
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    nvkTubeplanVars() = &settings();
    // The real preparation and joining of the continued pipe.
    RealJoiningScope joining(d.setId, 6.0, 50.0);
    nvkDrawRohrJigger jig;
    jig.setData(&d.data);
    if (!jig.createStepPart()) {
        state.SkipWithError("the jig did not start");
        return;
    }
    const AcGePoint3d start = d.data.connection.getPosition();
    int step = 0;
    for (auto _ : state) {
        jig.applySample(start + AcGeVector3d(200.0 + (step++ % 50) * 10.0, 40.0, 0.0));
        jig.m_sampleChanged = true;
        jig.update();
        jig.updateRealtimeLimit();
        benchmark::DoNotOptimize(jig.maximumLength());
    }
    state.counters["limit_mm"] = jig.maximumLength();
    state.counters["parts"] = static_cast<double>(state.range(0));
    nvkTubeplanVars() = nullptr;
}

void BM_CollisionIndexed(benchmark::State& state)
{
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    AcArray<nvkCollisionParam> results;
    AcGePlane plane;
    const NvkAnschluss& c = d.data.connection;
    for (auto _ : state) {
        nvkPreCollisionTest::findCollPointsInDir(plane, c.getPosition(), c.getNormal(), c.getYVec(), 60.3, 3000.0,
                                                 d.middle, results, d.db.get());
        benchmark::DoNotOptimize(results.length());
    }
    state.counters["hits"] = results.length();
}

void BM_CollisionScan(benchmark::State& state)
{
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    AcArray<nvkCollisionParam> results;
    const NvkAnschluss& c = d.data.connection;
    for (auto _ : state) {
        nvkPreCollisionTest::findCollPointsInDirByScan(c.getPosition(), c.getNormal(), 60.3, 3000.0, d.middle, results,
                                                       d.db.get());
        benchmark::DoNotOptimize(results.length());
    }
    state.counters["hits"] = results.length();
}

BENCHMARK(BM_JigUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionIndexed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
