// Opening a drawing right after drawing one in a session, against opening the same file in a
// fresh session.
//
// Each session is the host's own (the session cadhost runs, linked into this program) in a child
// process of this program, with the modules loaded as cadhost --load Tubecore loads them. The
// drawing session draws a straight DN 80 run of N pipes of 3 m (2,000 and 20,000) of the sample
// steel set with "startPiping" (each pipe joined to the last with ROHR), as a planner draws it:
// with the jig, its undo states, the module's state and the viewer's graphics; then SAVEAS and
// OPEN of the file just saved. The fresh session loads Tubeplan and opens that file.
//
// BM_ReopenAfterDrawing/N  one drawing session and one fresh session per iteration; the time is
//                          the CPU time (user and system) of the drawing session's OPEN command
//                          (reading the file, freeing the drawn drawing, the modules' set-up),
//                          as manual time. Counters: reopen_ms and fresh_ms (CPU time of each
//                          OPEN), ratio (the two inside one iteration), reopen_wall_ms and
//                          fresh_wall_ms, peak_MB (the drawing session's peak resident memory,
//                          drawing, saving and reopening) and fresh_peak_MB.
//
// Goals: the reopen within 1.2x the fresh open, and the drawing session's peak memory not above
// what it was (242 MB at 20,000 pipes). Run it several times (--benchmark_repetitions) and take
// medians: each iteration is two processes.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CadHost.h"
#include "DialogAutomation.h"
#include "HostLog.h"
#include "ScriptReader.h"
#include "pipe_run_script.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

#ifndef NORVAK_SOURCE_DIR
#error "NORVAK_SOURCE_DIR must name the source folder (data/ is read from there)"
#endif

fs::path benchFolder()
{
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("norvak-reopen-" + std::to_string(::getpid()));
        fs::create_directories(path / "settings");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("norvak-reopen-" + std::to_string(::getpid())), ignored);
        });
        return path;
    }();
    return folder;
}

fs::path self()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

double cpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double wallSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}


// --- The child: one session ---

// With NORVAK_PERF_CONTROL="control-fifo,ack-fifo" (perf record -D -1 --control
// fifo:control-fifo,ack-fifo) the profile is taken of the OPEN alone.
void profileOpen(bool on)
{
    const char* fifos = std::getenv("NORVAK_PERF_CONTROL");
    const char* comma = fifos ? std::strchr(fifos, ',') : nullptr;
    if (!comma) return;
    const std::string control(fifos, comma), ack(comma + 1);
    if (FILE* file = std::fopen(control.c_str(), "w")) {
        std::fputs(on ? "enable\n" : "disable\n", file);
        std::fclose(file);
    }
    if (FILE* file = std::fopen(ack.c_str(), "r")) {
        char answer[16];
        if (!std::fgets(answer, sizeof answer, file)) answer[0] = 0;
        std::fclose(file);
    }
}

// Runs `before` in a session of its own, then times OPEN of `drawing`, prints "cpu wall" in
// seconds and ends with the drawing open (as the session would go on with it). 1 when a line
// failed.
int timeOpenInSession(const std::string& before, const std::string& drawing)
{
    HostLog::instance().setEcho(false);
    nvkDialogs::setLogSink([](const std::wstring& line) { HostLog::instance().write(L"\n" + line + L"\n"); });
    nvkDialogs::setErrorSink([](const std::wstring& line) { HostLog::instance().error(line); });
    auto* host = new CadHost;  // never deleted: the process ends with the session as it is
    host->setModuleFolder((self().parent_path().parent_path() / "modules").string());
    host->loadModule(L"Tubecore");
    host->startDrawing(L"");
    ScriptReader first;
    first.loadText(fromUtf8(before));
    int failures = host->runScript(first);
    ScriptReader open;
    open.loadText(L"OPEN \"" + fromUtf8(drawing) + L"\"\n");
    profileOpen(true);
    const double cpu = cpuSeconds(), wall = wallSeconds();
    failures += host->runScript(open);
    const double cpuTaken = cpuSeconds() - cpu, wallTaken = wallSeconds() - wall;
    profileOpen(false);
    failures += host->reportUndeclaredErrors();
    if (failures) {
        std::fputs(HostLog::instance().text().c_str(), stderr);
        return 1;
    }
    std::printf("%.9f %.9f\n", cpuTaken, wallTaken);
    std::fflush(stdout);
    std::_Exit(0);
}

// --- The parent ---

struct OpenTimes {
    bool ok = false;
    double cpu = 0, wall = 0, peakMegabytes = 0;
};

// Runs this program with `arguments` as a child session; its answer and peak memory.
OpenTimes runChild(const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment =
        bench::childEnvironment(environ, (benchFolder() / "settings").string(), std::string(NORVAK_SOURCE_DIR) + "/data");
    const std::vector<char*> envp = bench::spawnList(environment);
    std::vector<std::string> args = {self().string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = bench::spawnList(args);

    OpenTimes times;
    int channel[2];
    if (::pipe(channel) != 0) return times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    posix_spawn_file_actions_addchdir_np(&actions, benchFolder().c_str());
    pid_t child = 0;
    const bool started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    std::string answer;
    char buffer[128];
    for (ssize_t got; started && (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    struct rusage usage {};
    if (!started || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return times;
    times.ok = std::sscanf(answer.c_str(), "%lf %lf", &times.cpu, &times.wall) == 2;
    times.peakMegabytes = usage.ru_maxrss / 1024.0;  // ru_maxrss is in kilobytes
    return times;
}

void BM_ReopenAfterDrawing(benchmark::State& state)
{
    const int pipes = static_cast<int>(state.range(0));
    const std::string drawing = (benchFolder() / ("run" + std::to_string(pipes) + ".dwg")).string();
    const fs::path script = benchFolder() / ("draw" + std::to_string(pipes) + ".scr");
    if (FILE* file = std::fopen(script.c_str(), "w")) {
        const std::string text = bench::pipeRunScript(pipes) + "SAVEAS \"" + drawing + "\"\n";
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    double reopen = 0, fresh = 0, reopenWall = 0, freshWall = 0, peak = 0, freshPeak = 0;
    for (auto _ : state) {
        const OpenTimes after = runChild({"--after-drawing", script.string(), drawing});
        const OpenTimes first = after.ok ? runChild({"--fresh", drawing}) : OpenTimes{};
        if (!after.ok || !first.ok) {
            state.SkipWithError("a session failed");
            return;
        }
        state.SetIterationTime(after.cpu);
        reopen += after.cpu;
        fresh += first.cpu;
        reopenWall += after.wall;
        freshWall += first.wall;
        peak = std::max(peak, after.peakMegabytes);
        freshPeak = std::max(freshPeak, first.peakMegabytes);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reopen_ms"] = 1e3 * reopen / n;
    state.counters["fresh_ms"] = 1e3 * fresh / n;
    state.counters["ratio"] = fresh > 0 ? reopen / fresh : 0.0;
    state.counters["reopen_wall_ms"] = 1e3 * reopenWall / n;
    state.counters["fresh_wall_ms"] = 1e3 * freshWall / n;
    state.counters["peak_MB"] = peak;
    state.counters["fresh_peak_MB"] = freshPeak;
}

BENCHMARK(BM_ReopenAfterDrawing)->Arg(2000)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string readScript(const char* path)
{
    std::string text;
    if (FILE* file = std::fopen(path, "r")) {
        char buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--after-drawing") == 0) return timeOpenInSession(readScript(argv[2]), argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--fresh") == 0) return timeOpenInSession("ARXLOAD Tubeplan\n", argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
