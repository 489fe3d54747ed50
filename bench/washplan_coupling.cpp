// Coupling detection of one pre-wall among N walls (BM_DetectCouplings: the wall list rebuilt
// and one pass over it), and the completion of a wall coupled at both ends among N walls
// (BM_CompleteWithTwoNeighbours: its construction, the detection, two neighbour rebuilds; the
// frame construction is a double that builds nothing). Goal: linear in N; the rebuilds bounded
// by the neighbours.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLine.h"
#include "AcGeMatrix3d.h"
#include "AcRx.h"
#include "ArxDrawingSettingsStorage.h"
#include "CVorwand.h"
#include "NORVAKVARS.h"
#include "VorwandCoupling.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkLayerUtil.h"
#include "CIwKonstruktion.h"
#include "FrameConstruction.h"
#include "WallCommands.h"
#include "WallKinds.h"
#include "PreWallDrawing.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

int g_frames = 0;

// The frame a pre-wall gets here: counted, with nothing in it (the completion is measured, not
// the frame passes).
class EmptyKonstruktion : public CIwKonstruktion {
public:
    double getWeight() const override { return 0.0; }
    bool isPlainCase() const override { return true; }
    void collect(bool) override {}
    bool check() override { return true; }
    bool construct() override { return true; }
    void handParts(FramePartReceiver&) override {}
};

CIwKonstruktion* countedFrame(CVorwand*)
{
    ++g_frames;
    return new EmptyKonstruktion();
}

// A drawing of N walls: three in line at the origin against a room wall (the examined one in the
// middle), the rest in rows away from them, each on its own.
struct WallDrawing {
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId middle;
};

void drawWall(const AcGePoint3d& start, const AcGePoint3d& end, AcDbObjectId* id = nullptr)
{
    CVorwand wall;
    wall.startPoint = start;
    wall.endPoint = end;
    wall.length = wall.lengthExact = start.distanceTo(end);
    wall.depth = 200.0;
    for (double& h : wall.height) h = 1200.0;
    wall.assignNextNumber();
    wall.computeOutline(true);
    drawPreWall(wall);
    if (id) *id = wall.entityId;
}

WallDrawing& drawingOf(int n)
{
    static ArxDrawingSettingsStorage storage;
    static std::map<int, WallDrawing> drawings;
    auto it = drawings.find(n);
    if (it != drawings.end()) {
        acdbHostApplicationServices()->setWorkingDatabase(it->second.db.get());
        return it->second;
    }
    NORVAKVARS::setDrawingStorage(&storage);
    WallDrawing& d = drawings[n];
    d.db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(d.db.get());
    static const bool loaded = (acrxEntryPoint(AcRx::kInitAppMsg, nullptr), true);
    (void)loaded;
    nvkFrameworkManager::instance()->setCurrent(L"EG", L"BAD", L"S", L"00");
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
    vars->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
    setPrewallKonstruktionForTests(&countedFrame);
    // The three stand against a room wall: free-standing, they would be partitions, which do not
    // couple in line.
    nvkLayerUtil::getLayerId(L"MSVWAND");
    auto* roomWall = new AcDbLine(AcGePoint3d(-1000, 0, 0), AcGePoint3d(7000, 0, 0));
    roomWall->setLayer(L"MSVWAND");
    ObjektEinfuegen(roomWall);
    drawWall({0, 0, 0}, {2000, 0, 0});
    drawWall({2000, 0, 0}, {4000, 0, 0}, &d.middle);
    drawWall({4000, 0, 0}, {6000, 0, 0});
    // The others are copies of one wall body (with its wall data) moved into rows: drawing each
    // would write the drawing's per-object settings once a wall, which is not what is measured.
    AcDbObjectId model;
    drawWall({0, 5000, 0}, {2000, 5000, 0}, &model);
    AcDbEntity* source = nullptr;
    if (acdbOpenObject(source, model, AcDb::kForRead) != Acad::eOk) return d;
    for (int i = 4; i < n; ++i) {
        auto* copy = static_cast<AcDbEntity*>(source->clone());
        copy->transformBy(AcGeMatrix3d::translation(AcGeVector3d((i % 50) * 3000.0, (i / 50) * 3000.0, 0)));
        ObjektEinfuegen(copy);
    }
    source->close();
    return d;
}

void BM_DetectCouplings(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<CInstwand> opened(openInstwand(drawingOf(n).middle, 0));
    CVorwand* wall = opened ? asVorwand(opened) : nullptr;
    if (!wall) return state.SkipWithError("the wall did not open");
    for (auto _ : state) {
        if (!detectVorwandCouplings(wall, nullptr, 0) || !wall->startNeighbour || !wall->endNeighbour)
            state.SkipWithError("the neighbours were not found");
    }
    state.counters["walls_listed"] = static_cast<double>(wall->couplingWalls.size());
    state.SetComplexityN(n);
}

void BM_CompleteWithTwoNeighbours(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<CInstwand> opened(openInstwand(drawingOf(n).middle, 0));
    CVorwand* wall = opened ? asVorwand(opened) : nullptr;
    if (!wall) return state.SkipWithError("the wall did not open");
    g_frames = 0;
    for (auto _ : state) completeWall(*wall, 2);
    // Each completion builds the wall's own frame, then rebuilds those of its neighbours.
    state.counters["rebuilds_per_completion"] =
        state.iterations() ? static_cast<double>(g_frames) / static_cast<double>(state.iterations()) - 1.0 : 0.0;
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_DetectCouplings)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CompleteWithTwoNeighbours)->Arg(3)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
