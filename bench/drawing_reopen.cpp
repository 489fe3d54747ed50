// Opening a drawing right after drawing one, against opening the same file in a fresh process.
//
// A straight DN 80 run of N pipes of 3 m of the sample steel set (2,000 and 20,000), each pipe
// joined to the one before, drawn in one undo group as one command draws it, with the drawing's
// spatial index asked near every new pipe as the construction's collision test does; then saved.
//
// BM_ReopenAfterDrawing/N  the open as the host does it with that drawing still open: the file
//                          read into a new database, made the working one, the drawn one freed
//                          (its objects, undo records, spatial index)
// BM_OpenInFreshProcess/N  the same file read in a process of its own that has drawn nothing
//                          (this program started again with --open-fresh)
//
// Both times are the CPU time (user and system) of that step alone, as manual time; the reopen's
// counters read_ms and free_ms split it into the read and the freeing of the drawn drawing. Goals: the
// reopen grows linearly with N, and takes no more than twice the fresh open.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "catalogue_fixture.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkPartSpatialIndex.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kPipeLength = 3000.0;

fs::path benchFolder()
{
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("norvak-reopen-" + std::to_string(::getpid()));
        fs::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("norvak-reopen-" + std::to_string(::getpid())), ignored);
        });
        return path;
    }();
    return folder;
}

double cpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The drawn run, still open and the working drawing.
std::unique_ptr<ConstructionDrawing> drawRun(int pipes)
{
    auto drawing = std::make_unique<ConstructionDrawing>();
    const AcDbObjectId set = drawing->loadSampleSet(L"RWB_STAHL_PN16");
    drawing->setCurrentPartsSet(L"RWB_STAHL_PN16");
    const AcDbObjectId row = TestDrawing::row(drawing->table(set, L"RWB_ROHR"), 80);
    AcDbDatabase* db = drawing->db();
    nvkPartSpatialIndex* index = nvkPartSpatialIndex::forDatabase(db);
    std::vector<AcDbObjectId> near;
    db->beginUndoGroup();
    AcDbObjectId previous;
    for (int i = 0; i < pipes; ++i) {
        const AcGePoint3d start(kPipeLength * i, 0, 0), end(kPipeLength * (i + 1), 0, 0);
        auto* pipe = new nvkDbRohr();
        pipe->setDimensions(row);
        pipe->setGeometry(start, end, AcGeVector3d::kZAxis);
        const AcDbObjectId id = addToModelSpace(db, pipe);
        if (!previous.isNull()) nvkDbConnectedObject::connectAnschluesse(previous, 1, id, 0);
        index->query(AcDbExtents(AcGePoint3d(end.x - 100, -100, -100), AcGePoint3d(end.x + 100, 100, 100)), near);
        previous = id;
    }
    db->endUndoGroup();
    return drawing;
}

fs::path savedRun(int pipes)
{
    const fs::path path = benchFolder() / ("run" + std::to_string(pipes) + ".dwg");
    if (fs::exists(path)) return path;
    auto drawing = drawRun(pipes);
    if (drawing->db()->saveAs(path.wstring().c_str()) != Acad::eOk) return {};
    return path;
}

// The CPU seconds of the open in a new process of this program; negative when it failed.
double openInFreshProcess(const fs::path& drawing)
{
    std::error_code error;
    const std::string self = fs::read_symlink("/proc/self/exe", error).string();
    std::vector<std::string> args = {self, "--open-fresh", drawing.string()};
    std::vector<char*> argv;
    for (std::string& text : args) argv.push_back(text.data());
    argv.push_back(nullptr);
    int channel[2];
    if (::pipe(channel) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    pid_t child = 0;
    const bool started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    std::string answer;
    char buffer[128];
    for (ssize_t got; started && (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    if (!started || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::strtod(answer.c_str(), nullptr);
}

int openFreshChild(const char* path)
{
    initTubecoreForTests();
    const std::wstring name = fs::path(path).wstring();
    const double before = cpuSeconds();
    auto db = std::make_unique<AcDbDatabase>(false, true);
    const bool ok = db->readDwgFile(name.c_str()) == Acad::eOk;
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    const double seconds = cpuSeconds() - before;
    if (!ok) return 1;
    std::printf("%.9f\n", seconds);
    std::fflush(stdout);
    // The process ends with the drawing open, as a fresh session would go on with it.
    std::_Exit(0);
}

void BM_ReopenAfterDrawing(benchmark::State& state)
{
    const int pipes = static_cast<int>(state.range(0));
    const fs::path path = savedRun(pipes);
    if (path.empty()) {
        state.SkipWithError("the run could not be saved");
        return;
    }
    const std::wstring name = path.wstring();
    double objects = 0, readSeconds = 0, freeSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto drawn = drawRun(pipes);
        state.ResumeTiming();
        const double before = cpuSeconds();
        auto opened = std::make_unique<AcDbDatabase>(false, true);
        if (opened->readDwgFile(name.c_str()) != Acad::eOk) {
            state.SkipWithError("open failed");
            return;
        }
        acdbHostApplicationServices()->setWorkingDatabase(opened.get());
        const double read = cpuSeconds();
        drawn.reset();
        acdbHostApplicationServices()->setWorkingDatabase(opened.get());
        const double after = cpuSeconds();
        state.SetIterationTime(after - before);
        readSeconds += read - before;
        freeSeconds += after - read;
        state.PauseTiming();
        objects = static_cast<double>(opened->numberOfObjects());
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        opened.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["read_ms"] = 1e3 * readSeconds / static_cast<double>(state.iterations());
    state.counters["free_ms"] = 1e3 * freeSeconds / static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}

void BM_OpenInFreshProcess(benchmark::State& state)
{
    const fs::path path = savedRun(static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("the run could not be saved");
        return;
    }
    for (auto _ : state) {
        const double seconds = openInFreshProcess(path);
        if (seconds < 0) {
            state.SkipWithError("the fresh process failed to open the drawing");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_ReopenAfterDrawing)->Arg(2000)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenInFreshProcess)->Arg(2000)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open-fresh") == 0) return openFreshChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
