// "neuesDN" over generated block drawings of 200 connection points each: 10, 100 and 1,000
// files, each read into its own side database, every marker opened and compared, and written
// back (every file read is saved, changed or not). The goal: time linear in the markers, so
// 1,000 files take no more than 12 times 100 files; one side database is alive at a time.
//
// The drawings are written once into a temporary folder; the replacement changes DN 50 to DN 50,
// so every pass finds the same matches and the files stay as they are between passes.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConnectionSampleDrawings.h"
#include "nvkBatchEdit.h"

namespace {

constexpr int kMarkersPerFile = 200;

struct SampleFolder {
    std::filesystem::path folder;
    std::vector<std::wstring> names;

    explicit SampleFolder(int files)
    {
        folder = std::filesystem::temp_directory_path() /
                 ("portsmith_bench_" + std::to_string(::getpid()) + "_" + std::to_string(files));
        std::filesystem::create_directories(folder);
        std::vector<MarkerSpec> markers;
        for (int i = 0; i < kMarkersPerFile; ++i)
            markers.push_back({i % 3 == 0 ? 0 : 2, i % 2 == 0 ? 50.0 : 65.0, 16.0, L"H_VL", 60.3});
        for (int i = 0; i < files; ++i) {
            const std::wstring name = L"block" + std::to_wstring(i) + L".dwg";
            writeConnectionDrawing((folder / name).wstring(), markers);
            names.push_back(name);
        }
    }
    ~SampleFolder() { std::filesystem::remove_all(folder); }
};

void BM_ReplaceDnOverFiles(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    SampleFolder sample(files);
    std::size_t saved = 0;
    for (auto _ : state) {
        const auto results = runBatchEdit(sample.folder.wstring(), sample.names,
                                          [](NvkAnschlussBauteilData& data) { return replaceDn(data, 50.0, 50.0); },
                                          BatchSaveRule::kEveryFileRead);
        for (const auto& result : results) saved += result.saved ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations() * files * kMarkersPerFile);
    state.counters["files_saved_per_pass"] = static_cast<double>(saved) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReplaceDnOverFiles)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();


// Process CPU time in milliseconds.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The same pass cut into slices of 100 files, each slice's CPU time a counter (s0 the first): growth
// with the files done shows as a rising row of counters within one run, whatever the machine's load
// or the disk's state did between two separate runs of the 100- and 1,000-file passes above.
void BM_ReplaceDnPerHundredFiles(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    SampleFolder sample(files);
    std::vector<double> sums(files / 100, 0.0);
    for (auto _ : state) {
        for (int k = 0; k < files / 100; ++k) {
            std::vector<std::wstring> slice(sample.names.begin() + k * 100, sample.names.begin() + (k + 1) * 100);
            const double t0 = cpuMs();
            runBatchEdit(sample.folder.wstring(), slice,
                         [](NvkAnschlussBauteilData& data) { return replaceDn(data, 50.0, 50.0); },
                         BatchSaveRule::kEveryFileRead);
            sums[k] += cpuMs() - t0;
        }
    }
    for (std::size_t k = 0; k < sums.size(); ++k)
        state.counters["s" + std::to_string(k)] = sums[k] / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReplaceDnPerHundredFiles)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
