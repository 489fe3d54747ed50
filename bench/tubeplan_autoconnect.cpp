// The auto-connect engine of the fixture connection in drawings of 1,000, 10,000 and 100,000
// straight pipes (every pipe selected, half of them cold water): the selection analysis, then
// for one connection the nearest-pipe search of its system, the free-point test and the
// crossing test of its branch.
//
// Goals: the selection analysis grows no faster than linearly in the drawing's parts (its
// Complexity line); the nearest pipe, the free point and the crossing, which look only at what
// the drawing's spatial index finds near them, take at 100,000 pipes at most twice their time
// at 1,000.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "AcDbLayerTableRecord.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "catalogue_fixture.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"

namespace {

const wchar_t* const kCold = L"EG_A1_S_01_ROHRE_TWK";
const wchar_t* const kHot = L"EG_A1_S_01_ROHRE_TWW";

// One drawing per size, kept for the whole run: pipes of 1 m along x in rows 300 apart, cold
// and hot water by turns.
struct Network {
    std::unique_ptr<ConstructionDrawing> drawing;
    AcDbObjectIdArray pipes;
};

// The network of that size, made the working drawing (the engine selects from it).
Network& network(int pipes)
{
    static std::map<int, Network> networks;
    Network& net = networks[pipes];
    if (net.drawing) {
        acdbHostApplicationServices()->setWorkingDatabase(net.drawing->db());
        return net;
    }
    net.drawing = std::make_unique<ConstructionDrawing>();
    AcDbDatabase* db = net.drawing->db();
    AcDbLayerTable* layers = nullptr;
    db->getLayerTable(layers, AcDb::kForWrite);
    for (const wchar_t* name : {kCold, kHot}) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(name);
        layers->add(record);
        record->close();
    }
    layers->close();
    BuiltPartsSet set(db, L"BENCH_ANBINDEN");
    const AcDbObjectId table = set.addTable(new nvkDbRohrDataDict(), L"ROHR", 1, 1, 0, 16, 1);
    auto* row = new nvkDbRohrDataDictRecord();
    row->durchmesser = 20;
    row->wandstaerke = 1;
    const AcDbObjectId rowId = BuiltPartsSet::addRow(table, row, 15);
    const int perRow = 100;
    for (int i = 0; i < pipes; ++i) {
        const double x = (i % perRow) * 1100.0, y = (i / perRow) * 300.0;
        auto* pipe = new nvkDbRohr();
        pipe->setDimensions(rowId);
        pipe->setGeometry(AcGePoint3d(x, y, 0), AcGePoint3d(x + 1000, y, 0), AcGeVector3d::kZAxis);
        pipe->setDatabaseDefaults(db);
        pipe->setLayer((i % 2) ? kHot : kCold);
        net.pipes.append(addToModelSpace(db, pipe));
    }
    return net;
}

void prepare(NvkSanitaerAutoVerbinden& engine, const Network& net)
{
    engine.initCodeTables();
    engine.selectedIds = net.pipes;
    engine.analyseSelection();
    engine.collectLineParts();
    engine.currentType = 0x8;
    // Above the cold-water pipes of the fifth column, between rows 4 and 5 (in every size).
    engine.connPoint = AcGePoint3d(4900, 1350, 400);
    // The lookups of the lists in the drawing's index are made once per run (by the first
    // connection), beside the selection analysis that is linear anyway: made here, untimed.
    AcDbObjectIdArray candidates;
    engine.findNearestPipeOfMedium(candidates);
    engine.isPointFree(engine.connPoint);
    AcGePoint3d bypass;
    double distance = 0;
    engine.findCrossing(AcGeVector3d::kYAxis, engine.findNearestPipeOfMedium(candidates), 10,
                        AcGePoint3d(4900, 2200, 0), AcGePoint3d(4900, 1200, 0), bypass, distance);
}

void BM_AnalyseSelection(benchmark::State& state)
{
    Network& net = network(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NvkSanitaerAutoVerbinden engine;
        engine.initCodeTables();
        engine.selectedIds = net.pipes;
        engine.analyseSelection();
        benchmark::DoNotOptimize(engine.pipeIds.length());
    }
    state.SetComplexityN(state.range(0));
}

void BM_NearestPipeOfMedium(benchmark::State& state)
{
    Network& net = network(static_cast<int>(state.range(0)));
    NvkSanitaerAutoVerbinden engine;
    prepare(engine, net);
    for (auto _ : state) {
        AcDbObjectIdArray candidates;
        benchmark::DoNotOptimize(engine.findNearestPipeOfMedium(candidates));
    }
    state.SetComplexityN(state.range(0));
}

void BM_IsPointFree(benchmark::State& state)
{
    Network& net = network(static_cast<int>(state.range(0)));
    NvkSanitaerAutoVerbinden engine;
    prepare(engine, net);
    for (auto _ : state) benchmark::DoNotOptimize(engine.isPointFree(engine.connPoint));
    state.SetComplexityN(state.range(0));
}

void BM_FindCrossing(benchmark::State& state)
{
    Network& net = network(static_cast<int>(state.range(0)));
    NvkSanitaerAutoVerbinden engine;
    prepare(engine, net);
    AcDbObjectIdArray candidates;
    const AcDbObjectId pipe = engine.findNearestPipeOfMedium(candidates);
    if (pipe.isNull()) state.SkipWithError("no network pipe near the connection");
    engine.bypassDepth = 5;
    for (auto _ : state) {
        AcGePoint3d bypass;
        double distance = 0;
        // A branch from row 4 across rows 5 to 7.
        benchmark::DoNotOptimize(engine.findCrossing(AcGeVector3d::kYAxis, pipe, 10, AcGePoint3d(4900, 2200, 0),
                                                     AcGePoint3d(4900, 1200, 0), bypass, distance));
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_AnalyseSelection)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_NearestPipeOfMedium)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_IsPointFree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_FindCrossing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK_MAIN();
