// The frames of a row of N pre-walls coupled end to end (2 m each, a window and a module in
// each): BM_FrameRow rebuilds every wall's frame as the interactive construction does (collect
// with the erasing of the old frame, check, passes, insertion; the wall's opening and coupling
// detection run untimed before each); BM_RowDetection times only the coupling detection of every
// wall, the share the couplings work owns (each call opens the walls near the wall with their
// joins, which ask the drawing's spatial index for the lines near each wall); BM_UpdateRow runs
// the driver's updateKonstruktionForId for every wall (both together). Each wall's frame is
// built in a command of its own, as in the planner's construction. Goals: the frame without
// the detection linear in N; the detection and the row update for 100 walls within 12x of 10.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "AcRx.h"
#include "ArxDrawingSettingsStorage.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "FrameBlocks.h"
#include "FrameConstruction.h"
#include "FramePlannerBoxes.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "VorwandCoupling.h"
#include "WallKinds.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkLayerUtil.h"
// After the wall headers: the catalogue's window headers define names they use.
#include "CIWProduct.h"
#include "nvkCatalogManager.h"
#include "PreWallDrawing.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

// The planner the commands hand in: the boxes, answered with their defaults.
FramePlannerBoxes& planner()
{
    static FramePlannerBoxes boxes;
    return boxes;
}

struct Row {
    std::unique_ptr<AcDbDatabase> db;
    std::vector<AcDbObjectId> walls;
};

void catalogueOnce()
{
    static const bool done = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vwframes-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "kwix");
        std::ofstream(dir / "Kataloge.prd") << "[Kataloge]\n[KORL_KWIX]\nNAME=KORL_KWIX\nMODUL=BADPLANUNG\nORDNER=kwix\n"
                                               "PRD=kwix/Katalog.prd\nKDX=KX\n[/KORL_KWIX]\n[/Kataloge]\n";
        std::ofstream(dir / "kwix" / "Katalog.prd")
            << "[KORL_KWIX]\n[PRODUKT]\nARTNR=WC-100\nIW_GEOMETRIE=250:250:1120:0:0:110:0\nGEWICHT=12.5\n[/PRODUKT]\n"
               "[/KORL_KWIX]\n";
        nvkCatalogManager* manager = nvkCatalogManager::getInstance();
        manager->setHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
        manager->setCatalogListFile((dir / "Kataloge.prd").wstring());
        return true;
    }();
    (void)done;
}

AcDbObjectId moduleOf(AcDbObjectId wall, const AcGePoint3d& at)
{
    AcDbBlockTable* blocks = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getBlockTable(blocks, AcDb::kForWrite);
    AcDbObjectId block;
    if (blocks->getAt(L"WC", block) != Acad::eOk) {
        auto* record = new AcDbBlockTableRecord();
        record->setName(L"WC");
        blocks->add(block, record);
        record->close();
    }
    blocks->close();
    const AcDbObjectId id = ObjektEinfuegen(new AcDbBlockReference(at, block));
    RESBUFCLASS link;
    link.AddString(1001, L"NORVAK_IwEinricht");
    link.AddString(1005, handleTextOf(wall).c_str());
    link.attachTo(id);
    RESBUFCLASS product;
    product.AddString(1001, L"NORVAK_PRODUCT");
    product.AddInt(1071, 1);
    product.AddString(1000, L"KORL_KWIX");
    product.AddString(1000, L"WC-100");
    product.attachTo(id);
    return id;
}

Row& rowOf(int n)
{
    static ArxDrawingSettingsStorage storage;
    static std::map<int, Row> rows;
    auto it = rows.find(n);
    if (it != rows.end()) {
        acdbHostApplicationServices()->setWorkingDatabase(it->second.db.get());
        return it->second;
    }
    NORVAKVARS::setDrawingStorage(&storage);
    Row& row = rows[n];
    row.db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(row.db.get());
    static const bool loaded = (acrxEntryPoint(AcRx::kInitAppMsg, nullptr), true);
    (void)loaded;
    catalogueOnce();
    nvkFrameworkManager::instance()->setCurrent(L"EG", L"BAD", L"S", L"00");
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
    vars->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
    for (int i = 0; i < n; ++i) {
        CVorwand wall;
        wall.startPoint = AcGePoint3d(2000.0 * i, 0, 0);
        wall.endPoint = AcGePoint3d(2000.0 * (i + 1), 0, 0);
        wall.length = wall.lengthExact = 2000.0;
        wall.depth = 200.0;
        for (double& h : wall.height) h = 2000.0;
        wall.assignNextNumber();
        wall.openings.push_back(tOpening{1200, 900, 500, 600, 0, 0, 0});
        wall.computeOutline(true);
        drawPreWall(wall);
        row.walls.push_back(wall.entityId);
        moduleOf(wall.entityId, AcGePoint3d(2000.0 * i + 500, -200, 200));
    }
    return row;
}

// The phases' shares of BM_FrameRow (ms): collect with the erasing of the old frame and the module
// scan, check and passes, insertion.
double g_collectMs = 0, g_constructMs = 0, g_insertMs = 0;

// One wall's frame as the interactive construction builds it; the opening of the wall and the
// coupling detection are not timed.
void frameWall(benchmark::State& state, AcDbObjectId id)
{
    state.PauseTiming();
    std::unique_ptr<CInstwand> opened(openInstwand(id, 1));
    CVorwand* wall = opened ? asVorwand(opened) : nullptr;
    if (wall) detectVorwandCouplings(wall, nullptr, 3);
    state.ResumeTiming();
    if (!wall) return;
    std::unique_ptr<CIwKonstruktion> k(createVwKonstruktion(wall));
    auto now = [] { return std::chrono::steady_clock::now(); };
    const auto t0 = now();
    k->collect(true);
    const auto t1 = now();
    while (!k->check()) k->collect(true);
    k->construct();
    const auto t2 = now();
    FrameBlockInserter blocks;
    k->handParts(blocks);
    const auto t3 = now();
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    g_collectMs += ms(t1 - t0);
    g_constructMs += ms(t2 - t1);
    g_insertMs += ms(t3 - t2);
}

// Runs the work in a command of its own, as the construction runs in the planner's command
// (no undo recorded, as before the command wrapped it).
template <class Work>
void inCommand(Work work)
{
    static std::function<void()> current;
    static const bool registered =
        acedRegCmds->addHostCommand(L"BENCH_FRAME_WALL", [] { current(); }, false) == Acad::eOk;
    current = work;
    if (registered) AcEditor::instance().runCommand(L"BENCH_FRAME_WALL");
    else work();
}

void BM_FrameRow(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Row& row = rowOf(n);
    g_collectMs = g_constructMs = g_insertMs = 0;
    for (auto _ : state)
        for (const AcDbObjectId& id : row.walls) inCommand([&] { frameWall(state, id); });
    state.counters["collect_ms"] = g_collectMs;
    state.counters["passes_ms"] = g_constructMs;
    state.counters["insert_ms"] = g_insertMs;
    state.counters["walls"] = n;
    state.counters["per_wall_ms"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                                    benchmark::Counter::kInvert);
    state.SetComplexityN(n);
}

// The driver's entry point as the completion calls it: detection, collect, check, passes, insertion.
void BM_UpdateRow(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Row& row = rowOf(n);
    for (auto _ : state)
        for (AcDbObjectId id : row.walls) inCommand([&] { updateKonstruktionForId(id, &planner()); });
    state.SetComplexityN(n);
}

void BM_RowDetection(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Row& row = rowOf(n);
    for (auto _ : state)
        for (const AcDbObjectId& id : row.walls) {
            std::unique_ptr<CInstwand> opened(openInstwand(id, 1));
            if (CVorwand* wall = opened ? asVorwand(opened) : nullptr) detectVorwandCouplings(wall, nullptr, 3);
        }
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_FrameRow)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();
BENCHMARK(BM_UpdateRow)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();
BENCHMARK(BM_RowDetection)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();
BENCHMARK_MAIN();
