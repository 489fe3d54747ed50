// Regeneration speed of Traycore's cable-tray parts: a mix of straight trays (with section
// joints and a cut-out), cable ladders, bends and tees, every registered view of each part
// (body, reference edge, port arrows) drawn the way the host's viewer does for a plan and an
// isometric viewport: each viewport has a draw recorder and a graphics cache.
//
// Cold: the caches are emptied before each pass, so every part is built and drawn and kept.
// Warm: nothing changed since the last pass, so every part's kept record is checked and
// replayed. What the viewports show is counted after the timed passes. The argument is the
// number of parts (1,000, 3,000, 10,000 and 100,000 of a drawing of 100,000), to show how the
// cost grows linearly with the drawing. Goal: warm at least 10 times faster than cold at
// 10,000 and 100,000; cache_MB (what the two viewports' caches keep) and peak_MB (the
// process's peak) give the memory beside it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcGiDrawRecorder.h"
#include "AcGiGraphicsCache.h"
#include "AcRx.h"
#include "nvkDbCableTray.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

constexpr int kMaxParts = 100000;

struct Counts {
    long long primitives = 0;
    long long vertices = 0;
};

AcDbObjectId addToModelSpace(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}

nvkDbCableTray* makePart(int kind, int ports, const std::vector<std::pair<int, double>>& values,
                         const AcGePoint3d& start)
{
    auto* part = new nvkDbCableTray();
    part->setBauteilTyp(kind);
    for (int i = 0; i < ports; ++i) part->addAnschluss();
    for (const auto& [index, value] : values) part->setParameterDouble(index, value);
    part->setAnschlussBreite(part->getParameterDouble(2), -1);
    part->setAnschlussHoehe(part->getParameterDouble(1), -1);
    part->setDataWithStartPoint(AcDbObjectId(), start, AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    return part;
}

// Parts on a grid, in turn: a straight tray of 6 m with joints every 3 m and a cut-out, a
// ladder of 3 m, a 90-degree bend and a tee.
struct Scene {
    std::unique_ptr<AcDbDatabase> db;
    std::vector<AcDbObjectId> parts;

    Scene()
    {
        acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
        db = std::make_unique<AcDbDatabase>(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        for (int i = 0; i < kMaxParts; ++i) {
            const AcGePoint3d start((i % 100) * 8000.0, (i / 100) * 2000.0, 0.0);
            nvkDbCableTray* part = nullptr;
            switch (i % 4) {
            case 0:
                part = makePart(kEtKanal, 2, {{0, 6000}, {1, 60}, {2, 200}, {4, 200}, {16, 3000}}, start);
                part->addAusschnitt(100.0, 40.0, 1500.0, 30.0, 0.0, 0.0);
                part->recalcAusschnitt(-1);
                break;
            case 1:
                part = makePart(kEtKanal, 2, {{0, 3000}, {1, 60}, {2, 300}, {4, 300}, {16, 0}}, start);
                part->setBauteilStyle(kEsKabelleiter);
                part->setLadderWidth(30.0);
                part->setLadderSpace(270.0);
                break;
            case 2:
                part = makePart(kEtBogen, 2, {{1, 60}, {2, 200}, {4, 200}, {11, 100}, {15, 90}}, start);
                break;
            default:
                part = makePart(kEtTStueck, 3,
                                {{0, 700}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {9, 100}, {10, 150}, {11, 50},
                                 {12, 50}},
                                start);
                break;
            }
            parts.push_back(addToModelSpace(db.get(), part));
        }
    }
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

struct HostViewport {
    AcGiDrawRecorder recorder;
    AcGiGraphicsCache cache;
    std::vector<std::shared_ptr<const EntityGraphics>> shown;

    explicit HostViewport(const AcGeVector3d& direction)
    {
        const AcGeVector3d unit = direction.normal();
        recorder.setDatabase(scene().db.get());
        recorder.setView(AcGePoint3d::kOrigin + unit * 1e5, AcGePoint3d::kOrigin,
                         unit.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
    }
};

void countRecord(const DrawRecord& record, Counts& counts)
{
    for (const DrawPrimitive& primitive : record.primitives) {
        if (primitive.kind == PrimitiveKind::Drawable) continue;
        ++counts.primitives;
        counts.vertices += primitive.points.empty() ? 1 : static_cast<long long>(primitive.points.size());
    }
}

// One regeneration of every viewport. What was drawn is counted afterwards (countShown),
// outside the timed passes: walking every primitive of every record is the benchmark's
// bookkeeping, not regeneration, and on a warm pass it would cost more than the replay.
void regenerate(std::vector<std::unique_ptr<HostViewport>>& viewports, std::size_t partCount, bool cold)
{
    const std::vector<AcDbObjectId>& ids = scene().parts;
    for (auto& viewport : viewports) {
        if (cold) viewport->cache.clear();
        viewport->shown.clear();
        viewport->shown.reserve(partCount);
        for (std::size_t i = 0; i < partCount && i < ids.size(); ++i) {
            if (auto graphics = viewport->cache.regenerate(viewport->recorder, ids[i]))
                viewport->shown.push_back(std::move(graphics));
        }
    }
}

// What the viewports show after the last regeneration.
Counts countShown(const std::vector<std::unique_ptr<HostViewport>>& viewports)
{
    Counts total;
    for (const auto& viewport : viewports)
        for (const auto& graphics : viewport->shown) countRecord(graphics->record, total);
    return total;
}

// The process's peak resident memory so far.
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void runRegeneration(benchmark::State& state, bool cold)
{
    const auto partCount = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<HostViewport>> viewports;
    viewports.push_back(std::make_unique<HostViewport>(AcGeVector3d(0, 0, 1)));
    viewports.push_back(std::make_unique<HostViewport>(AcGeVector3d(1, -1, 1)));
    regenerate(viewports, partCount, cold);  // warm: fills the caches the passes replay
    for (auto& viewport : viewports) viewport->cache.resetStatistics();
    for (auto _ : state) {
        regenerate(viewports, partCount, cold);
        benchmark::ClobberMemory();
    }
    const Counts counts = countShown(viewports);
    std::size_t draws = 0, replays = 0, cacheBytes = 0;
    for (auto& viewport : viewports) {
        draws += viewport->cache.statistics().draws;
        replays += viewport->cache.statistics().replays;
        cacheBytes += viewport->cache.memoryUsed();
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["cache_MB"] = static_cast<double>(cacheBytes) / (1 << 20);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["parts"] = static_cast<double>(partCount);
    state.counters["primitives"] = static_cast<double>(counts.primitives);
    state.counters["vertices"] = static_cast<double>(counts.vertices);
    state.counters["draws_per_pass"] = passes > 0 ? static_cast<double>(draws) / passes : 0.0;
    state.counters["replays_per_pass"] = passes > 0 ? static_cast<double>(replays) / passes : 0.0;
    state.counters["per_part_us"] = benchmark::Counter(static_cast<double>(partCount) * passes,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CableTraysCold(benchmark::State& state) { runRegeneration(state, true); }
void BM_CableTraysWarm(benchmark::State& state) { runRegeneration(state, false); }

BENCHMARK(BM_CableTraysCold)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CableTraysWarm)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
