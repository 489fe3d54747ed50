// The vessel builder with 10, 100 and 1,000 body nozzles: writing the configuration tree as a
// file, reading it back into a record, and building the vessel's block (pipes, flanges and the
// cut-outs in the body). Each should grow no faster than linearly in the nozzles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "CNorvakBehaelter.h"
#include "CNorvakBehaelterStutzen.h"
#include "catalogue_fixture.h"

namespace {

struct VesselSetUp {
    // Declared before the vessel, so the drawing that holds its two parts sets is still there when
    // the vessel is destroyed.
    ConstructionDrawing drawing;
    std::unique_ptr<CNorvakBehaelter> vessel = std::make_unique<CNorvakBehaelter>();
    std::wstring file;

    explicit VesselSetUp(int nozzles)
    {
        vessel->setTeileSaetze(drawing.loadSampleSet(L"NVK_BEHAELTER"), drawing.loadSampleSet(L"NVK_BEHAELTER_STUTZEN"));
        vessel->setNennweite(1000);
        vessel->hoehe = 20000;
        vessel->hoeheUeberBoden = 500;
        for (int i = 0; i < nozzles; ++i) {
            auto* nozzle = new CNorvakBehaelterStutzen(vessel.get());
            nozzle->name = L"Stutzen Nr." + std::to_wstring(i + 1);
            nozzle->setNennweite(50);
            nozzle->auskragung = 200;
            nozzle->winkel = nozzle->ausrichtung = 0.7 * i;
            // The distance grows by 18 per nozzle, so even the last of 1,000 stays below the
            // height of 20,000: 300 + 18 * 999 = 18,282.
            nozzle->abstand = 300 + 18.0 * i;
            vessel->stutzenKoerper.Add(nozzle);
        }
        file = (std::filesystem::temp_directory_path() / ("bench_vessel_" + std::to_string(::getpid()) + ".beh2"))
                   .wstring();
    }
    // Removing a file that was never written is no error, which the block benchmark relies on as
    // it saves nothing.
    ~VesselSetUp() { std::filesystem::remove(file); }
};

// Every pass writes to the same path, so the file does not pile up in the temporary folder.
void BM_VesselSave(benchmark::State& state)
{
    VesselSetUp setUp(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(setUp.vessel->saveFile(setUp.file));
    state.SetComplexityN(state.range(0));
}

void BM_VesselLoad(benchmark::State& state)
{
    VesselSetUp setUp(static_cast<int>(state.range(0)));
    // Saved once before the timed loop, so that only the reading is measured; each pass reads into
    // the same vessel that wrote the file.
    setUp.vessel->saveFile(setUp.file);
    for (auto _ : state) benchmark::DoNotOptimize(setUp.vessel->loadFile(setUp.file));
    state.SetComplexityN(state.range(0));
}

void BM_VesselBuildBlock(benchmark::State& state)
{
    VesselSetUp setUp(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(setUp.vessel->buildBlock(true));
    state.SetComplexityN(state.range(0));
}

}  // namespace

// The times are fitted to a straight line over the nozzle count each benchmark reports through
// SetComplexityN; a high RMS in the result means that the growth is not linear.
BENCHMARK(BM_VesselSave)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VesselLoad)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VesselBuildBlock)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
