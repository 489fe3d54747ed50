// The tee connection's variant building for one port, on the sample steel set: the direct
// variant (one chain search from the port to the tee's branch) and the vertical-branch builder
// (a connection 1 m above the pipe: corner bends, tee and three chain searches per pass). Each
// iteration builds the variants and deletes them again. The horizontal-branch builder runs for a
// connection pointing down beside the pipe with a 45-degree tee, so its final section slides
// the tee along the pipe trial by trial until the branch bend closes the corner.
//
// Goal: building the variants of one port stays well below the 100 ms a user notices between
// picking the pipe and seeing the first variant.
#include <benchmark/benchmark.h>

#include <numbers>

#include "AcDbObjectPointer.h"
#include "NvkAnschluss.h"
#include "TestDrawing.h"
#include "catalogue_fixture.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkTeeConnection.h"
#include "nvkUebergangSearch.h"

namespace {

struct Scene {
    ConstructionDrawing drawing;
    AcDbObjectId set, teeRow, source;
    nvkDbTStueck* tee = nullptr;
    nvk3dBaseConstructData data;
    AcGeLineSeg3d axis{AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0)};

    static Scene& get()
    {
        static Scene scene;
        return scene;
    }
    Scene()
    {
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
        teeRow = TestDrawing::row(drawing.table(set, L"RWB_TSTUECK"), {100, 100, 100});
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setDimensions(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 100));
        pipe->setGeometry(AcGePoint3d(1000, 1800, 1000), AcGePoint3d(1000, 800, 1000), AcGeVector3d::kZAxis);
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setSystemDruckAt(1, 6.0);
        source = addToModelSpace(drawing.db(), pipe);
        AcDbObjectPointer<nvkDbRohr> open(source, AcDb::kForRead);
        data.setBasicData(0, *open->getAnschluss(1), source, 1, false);
        data.connected = true;
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(teeRow, AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0);
    }
};

void BM_VerticalBranchVariants(benchmark::State& state)
{
    Scene& s = Scene::get();
    std::size_t variants = 0;
    for (auto _ : state) {
        nvkVariantList list;
        buildVerticalBranchVariants(s.axis, &s.data, s.tee, list, 0.0, 0);
        variants = list.size();
        deleteVariantList(list);
    }
    state.counters["variants"] = static_cast<double>(variants);
}
BENCHMARK(BM_VerticalBranchVariants)->Unit(benchmark::kMicrosecond);

void BM_HorizontalBranchSlide(benchmark::State& state)
{
    Scene& s = Scene::get();
    // A connection pointing down, 800 beside the pipe and 1 m up.
    static nvk3dBaseConstructData down;
    if (down.connectionOwner.isNull()) {
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setDimensions(TestDrawing::row(s.drawing.table(s.set, L"RWB_ROHR"), 100));
        pipe->setGeometry(AcGePoint3d(2000, -800, 2000), AcGePoint3d(2000, -800, 1000), AcGeVector3d::kXAxis);
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setSystemDruckAt(1, 6.0);
        const AcDbObjectId id = addToModelSpace(s.drawing.db(), pipe);
        AcDbObjectPointer<nvkDbRohr> open(id, AcDb::kForRead);
        down.setBasicData(0, *open->getAnschluss(1), id, 1, false);
        down.connected = true;
    }
    const AcDbObjectId teeTable = s.drawing.table(s.set, L"RWB_TSTUECK");
    auto setBranchAngle = [&](double radians) {
        AcDbObjectPointer<nvkDbTStueckDataDict> table(teeTable, AcDb::kForWrite);
        table->abzweigWinkel = radians;
    };
    setBranchAngle(std::numbers::pi / 4.0);
    auto* angled = new nvkDbTStueck();
    angled->setObjZeinh(1.0);
    for (int i = 0; i < 3; ++i) angled->setSystemDruckAt(i, 6.0);
    angled->setDataWithAxisPoint(s.teeRow, AcGePoint3d(2000, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
    std::size_t variants = 0;
    for (auto _ : state) {
        nvkVariantList list;
        AcGeVector3d run = AcGeVector3d::kXAxis;
        buildHorizontalBranchVariants(s.axis, &down, angled, list, 0.0, 0, run);
        variants = list.size();
        deleteVariantList(list);
    }
    delete angled;
    setBranchAngle(std::numbers::pi / 2.0);
    state.counters["variants"] = static_cast<double>(variants);
}
BENCHMARK(BM_HorizontalBranchSlide)->Unit(benchmark::kMicrosecond);

void BM_DirectVariantSearch(benchmark::State& state)
{
    Scene& s = Scene::get();
    for (auto _ : state) {
        AcDbObjectPointer<nvkDbConnectedObject> source(s.source, AcDb::kForRead);
        nvkChainParts chain;
        NvkAnschluss freeEnd;
        int number = -1;
        CString message;
        AcDbObjectId set1, set2;
        benchmark::DoNotOptimize(findUebergaengeBetweenParts(chain, &freeEnd, number, message, 1.0, source.object(), 1,
                                                             s.tee, 2, set1, set2, 2, 1, 0));
        deleteEntityArray(chain);
    }
}
BENCHMARK(BM_DirectVariantSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
