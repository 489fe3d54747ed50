// One preview update of the plate heat exchanger (a new anonymous block with the plate pack,
// four flanged and four threaded connections, shown by the preview component) in a drawing that
// already holds 0, 100, 1,000 and 10,000 earlier preview blocks. Goal: no faster growth than
// log n in the blocks.
#include <benchmark/benchmark.h>

#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "catalogue_fixture.h"
#include "nvkArmaturLookup.h"
#include "nvkDbNetComponent.h"
#include "nvkPwtConfig.h"
#include "nvkPwtDraw.h"

namespace {

tPwtConfig exchanger()
{
    tPwtConfig config;
    config.width = 400;
    config.height = 600;
    config.depth = 200;
    config.pressureStage = std::wstring(L"16");
    for (int i = 0; i < kPwtConnections; ++i) {
        tPwtConnection& c = config.connections[i];
        c.present = 1;
        c.flanged = i < 4 ? 1 : 0;
        c.dn = std::wstring(L"50");
        c.length = 100;
        c.offsetX = 80;
        c.offsetY = 80;
    }
    return config;
}

void addEmptyBlocks(AcDbDatabase* db, int count)
{
    AcDbBlockTable* blocks = nullptr;
    if (db->getBlockTable(blocks, AcDb::kForWrite) != Acad::eOk) return;
    for (int i = 0; i < count; ++i) {
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"*U");
        AcDbObjectId id;
        if (blocks->add(id, block) == Acad::eOk) block->close();
        else delete block;
    }
    blocks->close();
}

void BM_PwtPreviewUpdate(benchmark::State& state)
{
    ConstructionDrawing drawing;
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    pwtLookup().setArmaturZiel(L"", L"Piping_STEEL_HEATING");
    addEmptyBlocks(drawing.db(), static_cast<int>(state.range(0)));
    const tPwtConfig config = exchanger();
    auto component = std::make_unique<nvkDbNetComponent>();
    for (auto _ : state) {
        const AcDbObjectId block = pwtBuildBlock(config);
        component->setMainData(block, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        benchmark::DoNotOptimize(block);
    }
    pwtLookup().setArmaturZiel(L"", L"");
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_PwtPreviewUpdate)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
