// Interactive construction of one corner unit (collect with its erase of the previous frame and
// the module scan, check, passes, insertion) in a drawing holding N frame blocks of other walls.
// Goal: grows at most as log N. The drawing's link index is built by the first construction
// (one pass over the drawing, reported as first_ms) and kept up afterwards; the timed loop is
// the construction as a planner repeats it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "AcRx.h"
#include "ArxDrawingSettingsStorage.h"
#include "CEcke.h"
#include "CornerDrawing.h"
#include "FrameConstruction.h"
#include "FramePlannerBoxes.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkGeschossManager.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

// The planner the commands hand in: the boxes, answered with their defaults.
FramePlannerBoxes& planner()
{
    static FramePlannerBoxes boxes;
    return boxes;
}

struct CornerDrawing {
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId unit;
    double firstMs = 0.0;
};

CornerDrawing& drawingOf(int n)
{
    static ArxDrawingSettingsStorage storage;
    static std::map<int, CornerDrawing> drawings;
    auto it = drawings.find(n);
    if (it != drawings.end()) {
        acdbHostApplicationServices()->setWorkingDatabase(it->second.db.get());
        return it->second;
    }
    NORVAKVARS::setDrawingStorage(&storage);
    CornerDrawing& d = drawings[n];
    d.db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(d.db.get());
    static const bool loaded = (acrxEntryPoint(AcRx::kInitAppMsg, nullptr), true);
    (void)loaded;
    nvkFrameworkManager::instance()->setCurrent(L"EG", L"BAD", L"S", L"00");
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    if (storeys->count() == 0) {
        nvkGeschossRecord storey;
        storey.name = L"EG";
        storey.levels[1] = 70;
        storey.levels[2] = 2600;
        storey.levels[3] = 2750;
        storeys->addGeschoss(storey);
        storeys->setCurGeschoss(0);
    }
    GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 20.0, 0);
    CEcke unit;
    unit.formCode = 5;
    unit.origin = AcGePoint3d(0, 0, 0);
    unit.dirB = AcGeVector3d::kXAxis;
    unit.sideA = 1200;
    unit.sideB = 1200;
    unit.sideC = std::sqrt(2.0) * 1200;
    unit.height = 1500;
    unit.assignNextNumber();
    unit.computeGeometry(true);
    drawCornerUnit(unit);
    d.unit = unit.entityId;
    // Frame blocks of other walls: profiles linked to a handle no wall of this drawing has.
    AcDbBlockTable* blocks = nullptr;
    d.db->getBlockTable(blocks, AcDb::kForWrite);
    AcDbObjectId profile;
    auto* record = new AcDbBlockTableRecord();
    record->setName(L"Profil");
    blocks->add(profile, record);
    record->close();
    blocks->close();
    d.db->registerApplication(L"NORVAK_IwEinricht");
    RESBUFCLASS link;
    link.AddString(1001, L"NORVAK_IwEinricht");
    link.AddString(1005, L"FFFFF");
    for (int i = 0; i < n; ++i) {
        auto* reference = new AcDbBlockReference(AcGePoint3d(5000.0 + (i % 300) * 50.0, (i / 300) * 50.0, 0), profile);
        const AcDbObjectId id = ObjektEinfuegen(reference);
        link.attachTo(id);
    }
    const auto start = std::chrono::steady_clock::now();
    AcDbObjectId id = d.unit;
    updateKonstruktionForId(id, &planner());
    d.firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return d;
}

void BM_CornerConstruction(benchmark::State& state)
{
    CornerDrawing& d = drawingOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AcDbObjectId id = d.unit;
        updateKonstruktionForId(id, &planner());
    }
    state.counters["first_ms"] = d.firstMs;
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_CornerConstruction)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
