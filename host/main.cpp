// cadhost [--load MODULE]... [--check NAME]... [--script FILE] [--log FILE] [--no-link-check] [DRAWING]
// Loads modules by name, runs a script as typed at the command line, and unloads the
// modules in reverse order at the end. --check switches on a check run after every command
// ("regen"); the environment's NORVAK_HOST_CHECKS (names separated by commas) does the same.
// --no-link-check leaves out the check after every command that no link or owner entry was
// left broken (timing runs); links whose ports were moved apart are freed either way.
// Exit status: 0 when every line ran as expected and every error logged (a failed command, a
// refused input, an error line) was declared by the script with @expect-error or
// @allow-error; 1 otherwise; 2 for a bad command line.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CadHost.h"
#include "CommandLinkCheck.h"
#include "DialogAutomation.h"
#include "HostLog.h"
#include "ScriptReader.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: cadhost [--load MODULE]... [--check NAME]... [--script FILE] [--log FILE] [--no-link-check] [DRAWING]\n");
    return 2;
}

// The build's module folder beside the program (bin/../modules), unless set from outside.
std::string defaultModuleFolder(const char* argv0)
{
    if (const char* folder = std::getenv("NORVAK_MODULE_DIR")) return folder;
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = argv0;
    return (self.parent_path().parent_path() / "modules").string();
}

}  // namespace

// Takes the option out of the arguments; true when it was given.
static bool takeOption(int& argc, char** argv, const char* option)
{
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) found = true;
        else argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

int main(int argc, char** argv)
{
    const bool linkCheck = !takeOption(argc, argv, "--no-link-check");
    // Under a file-size limit a write past it fails with EFBIG instead of ending the program:
    // every writer then refuses with "the file is too large", keeps the previous file and
    // takes its temporary away.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::wstring> modules;
    std::vector<std::wstring> checks;
    if (const char* named = std::getenv("NORVAK_HOST_CHECKS")) {
        std::string list = named;
        for (std::size_t from = 0; from <= list.size();) {
            const std::size_t comma = std::min(list.find(',', from), list.size());
            if (comma > from) checks.push_back(fromUtf8(list.substr(from, comma - from)));
            from = comma + 1;
        }
    }
    std::string scriptPath, logPath, drawing;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--load") {
            if (!value(text)) return usage();
            modules.push_back(fromUtf8(text));
        } else if (arg == "--check") {
            if (!value(text)) return usage();
            checks.push_back(fromUtf8(text));
        } else if (arg == "--script") {
            if (!value(scriptPath)) return usage();
        } else if (arg == "--log") {
            if (!value(logPath)) return usage();
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else if (drawing.empty()) {
            drawing = arg;
        } else {
            return usage();
        }
    }

    HostLog::instance().setEcho(true);
    if (!logPath.empty() && !HostLog::instance().setLogFile(logPath)) {
        std::fprintf(stderr, "cadhost: cannot write the log file %s\n", logPath.c_str());
        return 2;
    }
    // What the dialog automation does goes to the command-line log as well.
    nvkDialogs::setLogSink([](const std::wstring& line) { HostLog::instance().write(L"\n" + line + L"\n"); });
    nvkDialogs::setErrorSink([](const std::wstring& line) { HostLog::instance().error(line); });

    int failures = 0;
    {
        CadHost host;
        CommandLinkCheck links(host, linkCheck);
        host.setModuleFolder(defaultModuleFolder(argv[0]));
        for (const std::wstring& check : checks) {
            if (!host.enableCheck(check)) {
                std::fprintf(stderr, "cadhost: unknown check \"%s\"\n", toUtf8(check).c_str());
                return 2;
            }
        }
        // Modules first: the drawing's objects of their classes are then read as what they
        // are, not as proxies.
        // Both log an error line when they fail; it counts unless the script declares it.
        for (const std::wstring& module : modules) host.loadModule(module);
        host.startDrawing(fromUtf8(drawing));
        if (!scriptPath.empty()) {
            ScriptReader script;
            std::wstring error;
            if (!script.load(scriptPath, error)) {
                HostLog::instance().write(L"\n" + error + L"\n");
                ++failures;
            } else {
                failures += host.runScript(script);
            }
        }
        host.unloadAll();
        failures += host.reportUndeclaredErrors();
    }
    HostLog::instance().write(failures ? L"\ncadhost: " + std::to_wstring(failures) + L" problem(s).\n" : L"\n");
    return failures ? 1 : 0;
}
