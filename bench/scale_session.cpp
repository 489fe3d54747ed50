// A building-scale session as a planner runs it, through cadhost: a straight DN 80 run of N
// pipes of 3 m drawn with "startPiping" (each pipe joined to the last with ROHR), saved,
// opened again and pictured. N = 500 and 2,000; 20,000 when the program is started with
// --with-20000 (the draw alone takes minutes there).
//
// BM_ScaleDraw/N          drawing the run (module load and start-up included)
// BM_ScaleSession/N       draw, SAVEAS, OPEN and PNGOUT in one process
// BM_ScaleOutput/N/kind   opening the saved drawing alone (kind 0) and with PNGOUT (1),
//                         SVGOUT (2) or DXFOUT (3): a picture's own cost is the difference
//
// Every run is one cadhost process; its wall time is the benchmark time and its peak resident
// memory is the counter peak_MB. Goals: each step grows linearly with N, and a picture's
// peak memory grows no faster than the open drawing's own (peak_MB of kind 1..3 against 0).
// The settings home is a temporary folder on the same disk as the drawing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pipe_run_script.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

#ifndef NORVAK_SOURCE_DIR
#error "NORVAK_SOURCE_DIR must name the source folder (data/ is read from there)"
#endif

bool g_with20000 = false;

fs::path benchFolder()
{
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("norvak-scale-" + std::to_string(::getpid()));
        fs::create_directories(path / "settings");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("norvak-scale-" + std::to_string(::getpid())), ignored);
        });
        return path;
    }();
    return folder;
}

fs::path cadhost()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return self.parent_path() / "cadhost";
}


fs::path writeScript(const std::string& name, const std::string& text)
{
    const fs::path path = benchFolder() / name;
    std::ofstream(path) << text;
    return path;
}

struct RunResult {
    bool ok = false;
    double seconds = 0.0;
    double peakMegabytes = 0.0;
};

// One cadhost process with the sample installation and the bench's settings home.
RunResult runCadhost(const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment =
        bench::childEnvironment(environ, (benchFolder() / "settings").string(), std::string(NORVAK_SOURCE_DIR) + "/data");
    const std::vector<char*> envp = bench::spawnList(environment);

    std::vector<std::string> args = {cadhost().string(), "--no-link-check", "--load", "Tubecore"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = bench::spawnList(args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, benchFolder().c_str());

    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        struct rusage usage {};
        if (wait4(child, &status, 0, &usage) == child) {
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            result.peakMegabytes = usage.ru_maxrss / 1024.0;  // ru_maxrss is in kilobytes
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

bool skipped(benchmark::State& state, int pipes)
{
    if (pipes < 20000 || g_with20000) return false;
    state.SkipWithError("20,000 pipes only with --with-20000");
    return true;
}

void report(benchmark::State& state, const RunResult& run, const char* what)
{
    if (!run.ok) {
        state.SkipWithError((std::string("cadhost failed: ") + what).c_str());
        return;
    }
    state.SetIterationTime(run.seconds);
    state.counters["peak_MB"] = run.peakMegabytes;
}

// The saved drawing of a run of `pipes` pipes, drawn once per size.
fs::path savedDrawing(int pipes)
{
    static std::map<int, fs::path> drawings;
    auto found = drawings.find(pipes);
    if (found != drawings.end()) return found->second;
    const std::string name = "run" + std::to_string(pipes) + ".dwg";
    const fs::path script = writeScript("save" + std::to_string(pipes) + ".scr", bench::pipeRunScript(pipes) + "SAVEAS " + name + "\n");
    const RunResult run = runCadhost({"--script", script.string()});
    const fs::path drawing = run.ok ? benchFolder() / name : fs::path();
    drawings[pipes] = drawing;
    return drawing;
}

void BM_ScaleDraw(benchmark::State& state)
{
    const int pipes = static_cast<int>(state.range(0));
    if (skipped(state, pipes)) return;
    const fs::path script = writeScript("draw" + std::to_string(pipes) + ".scr", bench::pipeRunScript(pipes));
    for (auto _ : state) report(state, runCadhost({"--script", script.string()}), "draw");
}

void BM_ScaleSession(benchmark::State& state)
{
    const int pipes = static_cast<int>(state.range(0));
    if (skipped(state, pipes)) return;
    const std::string name = "session" + std::to_string(pipes);
    const fs::path script = writeScript(name + ".scr", bench::pipeRunScript(pipes) + "SAVEAS " + name + ".dwg\nOPEN " + name +
                                                           ".dwg\nPNGOUT " + name + ".png Plan\n");
    for (auto _ : state) report(state, runCadhost({"--script", script.string()}), "session");
}

void BM_ScaleOutput(benchmark::State& state)
{
    const int pipes = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    if (skipped(state, pipes)) return;
    const fs::path drawing = savedDrawing(pipes);
    if (drawing.empty()) {
        state.SkipWithError("the drawing could not be drawn and saved");
        return;
    }
    const char* commands[] = {"", "PNGOUT out.png Plan\n", "SVGOUT out.svg Plan\n", "DXFOUT out.dxf Plan\n"};
    const fs::path script = writeScript("output" + std::to_string(kind) + ".scr",
                                        "ARXLOAD Tubeplan\nOPEN " + drawing.string() + "\n" + commands[kind]);
    for (auto _ : state) report(state, runCadhost({"--script", script.string()}), commands[kind]);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int pipes : {500, 2000, 20000}) b->Arg(pipes);
}

void sizesAndOutputs(benchmark::internal::Benchmark* b)
{
    for (int pipes : {500, 2000, 20000}) {
        for (int kind = 0; kind < 4; ++kind) b->Args({pipes, kind});
    }
}

BENCHMARK(BM_ScaleDraw)->Apply(sizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleSession)->Apply(sizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleOutput)->Apply(sizesAndOutputs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--with-20000") == 0) g_with20000 = true;
        else kept.push_back(argv[i]);
    }
    int keptCount = static_cast<int>(kept.size());
    benchmark::Initialize(&keptCount, kept.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
