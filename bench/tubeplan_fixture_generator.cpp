// The two generator commands end to end: "GenPipesTw" with k washbasins along one pair of
// copper water pipes and "GenPipesHz" with k radiators along copper flow and return, in drawings
// with n further pipes on another layer (n = 1,000 and 10,000), dialogs and selection answered.
//
// Goal: the time grows no faster than k x n, and the time per connection stays flat as k grows
// (a pipe's tees are ordered once). Reported per iteration with a counter of the connections.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "CDlgHeizungAnbinden.h"
#include "CDlgSanitaerAnbinden.h"
#include "DialogAutomation.h"
#include "DlgFlexrohrAuswahl.h"
#include "HostInput.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkDbRohr.h"

namespace {

void addLayer(AcDbDatabase* db, const wchar_t* name)
{
    AcDbLayerTable* layers = nullptr;
    db->getLayerTable(layers, AcDb::kForWrite);
    if (!layers->has(name)) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(name);
        layers->add(record);
        record->close();
    }
    layers->close();
}

AcDbObjectId addPipe(AcDbDatabase* db, AcDbObjectId row, const AcGePoint3d& a, const AcGePoint3d& b,
                     const wchar_t* layer)
{
    auto* pipe = new nvkDbRohr();
    pipe->setDatabaseDefaults(db);
    pipe->setLayer(layer);
    pipe->setDimensions(row);
    pipe->setGeometry(a, b, AcGeVector3d::kZAxis);
    return addToModelSpace(db, pipe);
}

AcDbObjectId addFixture(AcDbDatabase* db, AcDbObjectId block, const AcGePoint3d& at, const wchar_t* tag1,
                        const wchar_t* tag2)
{
    AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForWrite);
    auto* reference = new AcDbBlockReference(at, block);
    AcDbObjectId id;
    space->appendAcDbEntity(id, reference);
    double x = 0;
    for (const wchar_t* tag : {tag1, tag2}) {
        auto* attribute = new AcDbAttribute(at + AcGeVector3d(x, 0, 0), L"", tag);
        AcDbObjectId attributeId;
        reference->appendAttribute(attributeId, attribute);
        attribute->close();
        x += 100;
    }
    reference->close();
    return id;
}

// A drawing with the two network pipes, k fixtures along them and n further pipes; the
// selection (fixtures and the two pipes) is queued as the host's input.
struct Scene {
    std::unique_ptr<ConstructionDrawing> drawing;
    AcDbObjectIdArray selection;
};


Scene makeScene(int k, int n, bool heating)
{
    Scene scene;
    scene.drawing = std::make_unique<ConstructionDrawing>();
    AcDbDatabase* db = scene.drawing->db();
    const AcDbObjectId copper = scene.drawing->loadSampleSet(L"KPM_KUPFER_PRESS");
    const AcDbObjectId row = TestDrawing::row(scene.drawing->table(copper, L"KPM_ROHR"), 20);
    const wchar_t* first = heating ? L"EG_A1_H_01_ROHRE_VL" : L"EG_A1_S_01_ROHRE_TWK";
    const wchar_t* second = heating ? L"EG_A1_H_01_ROHRE_RL" : L"EG_A1_S_01_ROHRE_TWW";
    const wchar_t* other = L"EG_A1_S_01_ROHRE_SW";
    for (const wchar_t* layer : {first, second, other}) addLayer(db, layer);
    const double length = k * 1000.0 + 1000.0;
    scene.selection.append(addPipe(db, row, {0, 0, 0}, {length, 0, 0}, first));
    scene.selection.append(addPipe(db, row, {0, 150, 300}, {length, 150, 300}, second));
    AcDbObjectId block;
    {
        AcDbBlockTable* table = nullptr;
        db->getBlockTable(table, AcDb::kForWrite);
        auto* record = new AcDbBlockTableRecord();
        record->setName(L"OBJEKT");
        table->add(block, record);
        record->close();
        table->close();
    }
    for (int i = 0; i < k; ++i)
        scene.selection.append(addFixture(db, block, {1000.0 + i * 1000.0, 800, 600}, heating ? L"VL" : L"WW",
                                          heating ? L"RL" : L"KW"));
    // Further pipes well away from the network, in rows of 100.
    for (int i = 0; i < n; ++i) {
        const double x = (i % 100) * 1100.0, y = 20000.0 + (i / 100) * 300.0;
        addPipe(db, row, {x, y, 0}, {x + 1000, y, 0}, other);
    }
    return scene;
}

void queueRun(const Scene& scene, bool heating)
{
    nvkDialogs::clearActions();
    HostInput::instance().clear();
    for (const AcDbObjectId& id : scene.selection) HostInput::instance().push(id.handle().text());
    HostInput::instance().pushEnter();
    nvkDialogs::queueAction(heating ? L"30048 click IDOK" : L"30047 click IDOK");
}

void runGenerator(benchmark::State& state, bool heating)
{
    for (const DlgTemplate& t :
         {sanitaryConnectionDialogTemplate(), radiatorConnectionDialogTemplate(), hoseSetDialogTemplate()})
        mfcRegisterDialogTemplate(t, nullptr);
    const int k = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    unsigned failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene = makeScene(k, n, heating);
        queueRun(scene, heating);
        state.ResumeTiming();
        NvkSanitaerAutoVerbinden engine;
        heating ? engine.genPipesHz() : engine.genPipesTw();
        failures += engine.failureCount;
        state.PauseTiming();
        scene.drawing.reset();
        nvkMessageBoxes::clearRecords();
        state.ResumeTiming();
    }
    state.counters["connections"] = 2.0 * k;
    state.counters["per_connection"] =
        benchmark::Counter(2.0 * k * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["failures"] = failures;
}

void BM_GenPipesTw(benchmark::State& state)
{
    runGenerator(state, false);
}

void BM_GenPipesHz(benchmark::State& state)
{
    runGenerator(state, true);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 10000})
        for (int k : {10, 100, 1000}) b->Args({k, n});
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_GenPipesTw)->Apply(sizes);
BENCHMARK(BM_GenPipesHz)->Apply(sizes);

}  // namespace
BENCHMARK_MAIN();
