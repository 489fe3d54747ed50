// A pre-wall with N windows in a row: BM_BuildBody runs the mesh passes alone (point nets, cut
// lines, tracing, mantle and reveals), BM_BuildBodyDoors the same with N doors standing on the
// base line; BM_DrawWall draws the whole wall into a drawing (opening check, body, mesh entity,
// relinking, stored data). The faces must grow linearly with N (the counter "faces" per opening
// stays constant), and so should the time but for a log N: each cut line is tested only against
// the outline and opening edges near it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AcDbDatabase.h"
#include "AcRx.h"
#include "CVorwand.h"
#include "CVorwandBody.h"
#include "NORVAKVARS.h"
#include "ArxDrawingSettingsStorage.h"
#include "nvkFrameworkManager.h"
#include "PreWallDrawing.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

constexpr double kPitch = 600.0;  // window 200 wide, 400 between windows

double wallLength(int windows)
{
    return 500.0 + windows * kPitch;
}

std::vector<tOpening> windows(int count)
{
    std::vector<tOpening> list;
    for (int i = 0; i < count; ++i) {
        tOpening o;
        o.position = 400.0 + i * kPitch;
        o.sill = 900.0;
        o.width = 200.0;
        o.height = 600.0;
        list.push_back(o);
    }
    return list;
}

// Doors 900 wide with 300 between them: their feet stand on the base line.
std::vector<tOpening> doors(int count)
{
    std::vector<tOpening> list;
    for (int i = 0; i < count; ++i) {
        tOpening o;
        o.position = 400.0 + i * kPitch * 2;
        o.sill = 0.0;
        o.width = 900.0;
        o.height = 1800.0;
        o.openFlags = 4;
        list.push_back(o);
    }
    return list;
}

tNetGeometry outline(double length)
{
    tNetGeometry g;
    g.prepare(8);
    const double depth = 200.0, height = 2000.0;
    const AcGePoint3d corners[4] = {{0, 0, 0}, {depth, 0, 0}, {0, length, 0}, {depth, length, 0}};
    for (int k = 0; k < 4; ++k) {
        g.vertices[k + 1] = corners[k];
        g.vertices[k + 5] = corners[k] + AcGeVector3d(0, 0, height);
    }
    return g;
}

void buildBodies(benchmark::State& state, const std::vector<tOpening>& openings, double length)
{
    const int n = static_cast<int>(openings.size());
    const tNetGeometry start = outline(length);
    int faces = 0;
    for (auto _ : state) {
        tNetGeometry g = start;
        CVorwandBody body;
        body.depth = 200.0;
        if (!body.build(g, openings)) state.SkipWithError("the body was not built");
        faces = g.faceCount;
        benchmark::DoNotOptimize(g.faces.data());
    }
    state.counters["faces"] = faces;
    state.counters["faces_per_opening"] = n ? double(faces - 6) / n : 0.0;
    state.SetComplexityN(n);
}

void BM_BuildBody(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    buildBodies(state, windows(n), wallLength(n));
}

void BM_BuildBodyDoors(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    buildBodies(state, doors(n), 500.0 + n * kPitch * 2);
}

void BM_DrawWall(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    static ArxDrawingSettingsStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    std::unique_ptr<AcDbDatabase> db;
    // Each drawing starts in an empty drawing: a redraw leaves the erased body behind, and the
    // drawing's selections would grow with the iterations.
    auto freshDrawing = [&]() {
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db = std::make_unique<AcDbDatabase>(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        NORVAKVARS* vars = GetNorvakVarsPtr();
        vars->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
        vars->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
    };
    freshDrawing();
    static const bool loaded = (acrxEntryPoint(AcRx::kInitAppMsg, nullptr), true);
    (void)loaded;
    nvkFrameworkManager::instance()->setCurrent(L"EG", L"BAD", L"S", L"00");
    CVorwand wall;
    wall.startPoint = AcGePoint3d(0, 0, 0);
    wall.endPoint = AcGePoint3d(wallLength(n), 0, 0);
    wall.length = wall.lengthExact = wallLength(n);
    wall.depth = 200.0;
    for (double& h : wall.height) h = 2000.0;
    wall.assignNextNumber();
    wall.computeOutline(true);
    int faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshDrawing();
        wall.entityId = AcDbObjectId::kNull;
        wall.openings = windows(n);
        state.ResumeTiming();
        if (!drawPreWall(wall)) state.SkipWithError("the wall was not drawn");
        faces = wall.netGeometry.faceCount;
    }
    state.counters["faces"] = faces;
    state.SetComplexityN(n);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    db.reset();
    NORVAKVARS::setDrawingStorage(nullptr);
}

}  // namespace

BENCHMARK(BM_BuildBody)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
BENCHMARK(BM_BuildBodyDoors)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
BENCHMARK(BM_DrawWall)->Arg(1)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
