// "neuesDN" over generated block drawings of 200 connection points each: 10, 100 and 1,000
// files, each read into its own side database, every marker opened and compared, and written
// back (every file read is saved, changed or not). The goal: time linear in the markers, so
// 1,000 files take no more than 12 times 100 files; one side database is alive at a time.
//
// The drawings are written once into a temporary folder; the replacement changes DN 50 to DN 50,
// so every pass finds the same matches and the files stay as they are between passes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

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

// This thread's CPU time in user space in milliseconds: the part of a file's cost that is the
// program's own, without the kernel's work for the disk.
double userMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
}

double wallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What a file costs at least, whatever the batch does with it: its bytes read, written whole to a
// temporary beside it, synced and renamed over it, as a save does.
bool copyInPlace(const std::filesystem::path& file, bool syncFolder = false)
{
    std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(file)));
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const bool read = ::read(in, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(in);
    const std::string temporary = file.string() + ".copy";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    const bool written = ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(out) == 0;
    ::close(out);
    if (!read || !written || std::rename(temporary.c_str(), file.c_str()) != 0) return false;
    if (!syncFolder) return true;
    // The save also syncs the folder, so the renamed file is there after a crash.
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool synced = ::fsync(folder) == 0;
    ::close(folder);
    return synced;
}

// The batch's cost per file against the physical cost of the same files, both measured in each
// iteration one after the other, so the machine's load and the disk's state weigh on both alike.
// The physical cost is given twice: the bytes alone, and with the folder synced after the rename
// as the save does (a second wait for the disk per file that no batch can leave out).
void BM_BatchAgainstPhysicalCost(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    SampleFolder sample(files);
    double batchWall = 0, batchCpu = 0, physicalWall = 0, physicalCpu = 0, folderWall = 0, batchUser = 0, physicalUser = 0;
    for (auto _ : state) {
        double w0 = wallMs(), c0 = cpuMs(), u0 = userMs();
        runBatchEdit(sample.folder.wstring(), sample.names,
                     [](NvkAnschlussBauteilData& data) { return replaceDn(data, 50.0, 50.0); },
                     BatchSaveRule::kEveryFileRead);
        double w1 = wallMs(), c1 = cpuMs(), u1 = userMs();
        for (const auto& name : sample.names)
            if (!copyInPlace(sample.folder / name)) state.SkipWithError("the physical copy failed");
        double w2 = wallMs(), c2 = cpuMs(), u2 = userMs();
        for (const auto& name : sample.names)
            if (!copyInPlace(sample.folder / name, true)) state.SkipWithError("the physical copy failed");
        double w3 = wallMs();
        batchWall += w1 - w0;
        batchCpu += c1 - c0;
        physicalWall += w2 - w1;
        physicalCpu += c2 - c1;
        folderWall += w3 - w2;
        batchUser += u1 - u0;
        physicalUser += u2 - u1;
    }
    const double perFile = 1.0 / (static_cast<double>(state.iterations()) * files);
    state.counters["batch_wall_ms"] = batchWall * perFile;
    state.counters["batch_cpu_ms"] = batchCpu * perFile;
    state.counters["physical_wall_ms"] = physicalWall * perFile;
    state.counters["physical_cpu_ms"] = physicalCpu * perFile;
    state.counters["ratio_wall"] = batchWall / physicalWall;
    state.counters["physical_folder_sync_wall_ms"] = folderWall * perFile;
    state.counters["ratio_wall_folder_sync"] = batchWall / folderWall;
    state.counters["batch_user_ms"] = batchUser * perFile;
    state.counters["physical_user_ms"] = physicalUser * perFile;
}
BENCHMARK(BM_BatchAgainstPhysicalCost)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
