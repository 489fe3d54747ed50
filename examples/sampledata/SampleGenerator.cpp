/*
 * Parses the command line, lets the given writer produce its files and turns the outcome into
 * messages and an exit code. Both modes call the writer in the same way and differ in outDir: the
 * data folder itself, or with --check a scratch folder whose files are then compared with those in
 * the data folder. The exit code is 0 on success, 1 when the writer fails or a file is out of
 * date, and 2 for a wrong command line.
 */
#include "SampleGenerator.h"

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "WinText.h"

namespace fs = std::filesystem;

namespace sampledata {
namespace {

// File names and messages go out as UTF-8 through the platform's one codec.
std::string utf8(const std::wstring& text)
{
    return nvkWinText::toUtf8(text);
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int runSampleGenerator(int argc, char** argv, const char* name, const SampleWriter& write,
                       const LeftoverFinder& leftovers)
{
    // Paths may hold umlauts ("behälter"): wide paths convert as UTF-8.
    std::setlocale(LC_ALL, "C.utf8");
    const std::string usage = std::string("usage: ") + name + " [--check] DATA_DIR\n";
    bool check = false;
    bool bad = false;
    std::string data;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage.c_str(), stdout);
            return 0;
        }
        if (arg == "--check") {
            check = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            bad = true;
            break;
        } else if (data.empty()) {
            data = arg;
        } else {
            std::fprintf(stderr, "more than one data folder\n");
            bad = true;
            break;
        }
    }
    if (bad || data.empty()) {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    const fs::path dataDir = fs::absolute(data);
    fs::path outDir = dataDir;
    if (check) {
        // The process id keeps checks running at the same time apart; a folder left by an earlier
        // process with the same id is cleared first, so that none of its files take part in the
        // comparison.
        outDir = fs::temp_directory_path() / (std::string(name) + "_check_" + std::to_string(::getpid()));
        fs::remove_all(outDir);
    }
    std::vector<std::wstring> written, problems;
    const bool ok = write(dataDir.wstring(), outDir.wstring(), written, problems);
    for (const std::wstring& problem : problems) std::fprintf(stderr, "%s\n", utf8(problem).c_str());
    if (!check) {
        for (const std::wstring& file : written) std::printf("wrote %s\n", utf8(file).c_str());
        return ok ? 0 : 1;
    }
    std::vector<std::string> stale;
    for (const std::wstring& file : written) {
        const std::string relative = utf8(file);
        // The existence test comes first because bytesOf returns an empty string for a file it
        // cannot open, so a missing file would otherwise equal an empty one.
        if (!fs::exists(dataDir / relative) || bytesOf(dataDir / relative) != bytesOf(outDir / relative))
            stale.push_back(relative);
    }
    if (leftovers)
        for (const std::string& file : leftovers(dataDir.wstring(), written)) stale.push_back(file);
    // With an error code the removal does not throw, so a failed clean-up leaves the result of the
    // check as it is.
    std::error_code ec;
    fs::remove_all(outDir, ec);
    for (const std::string& file : stale) std::printf("out of date: %s\n", file.c_str());
    if (!stale.empty()) std::printf("run: %s %s\n", name, dataDir.string().c_str());
    return ok && stale.empty() ? 0 : 1;
}

}  // namespace sampledata
