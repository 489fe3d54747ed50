// Writes the block drawings of the sample installation from its parts-set files.
//
//   sample_blockgen DATA_DIR            write them below DATA_DIR
//   sample_blockgen --check DATA_DIR    exit 1 when a checked-in drawing differs from what
//                                       would be written, is missing or is no longer named
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "WinText.h"

#include "BlockDrawings.h"

namespace fs = std::filesystem;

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

int main(int argc, char** argv)
{
    bool check = false;
    std::string data;
    // An option is never taken for the data folder: "--help" asks for the usage, any other
    // option or a second folder is a mistake that writes nothing.
    bool bad = false;
    const char* usage = "usage: sample_blockgen [--check] DATA_DIR\n";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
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
        std::fputs(usage, stderr);
        return 2;
    }
    const fs::path dataDir = fs::absolute(data);
    fs::path outDir = dataDir;
    if (check) {
        outDir = fs::temp_directory_path() / ("sample_blockgen_check_" + std::to_string(::getpid()));
        fs::remove_all(outDir);
    }
    std::vector<std::wstring> written, problems;
    const bool ok = sampledata::writeAllBlockDrawings(dataDir.wstring(), outDir.wstring(), written, problems);
    for (const std::wstring& problem : problems) std::fprintf(stderr, "%s\n", utf8(problem).c_str());
    if (!check) {
        for (const std::wstring& file : written) std::printf("wrote %s\n", utf8(file).c_str());
        return ok ? 0 : 1;
    }
    std::vector<std::string> stale;
    for (const std::wstring& file : written)
        if (!fs::exists(dataDir / file) || bytesOf(dataDir / file) != bytesOf(outDir / file)) stale.push_back(utf8(file));
    for (const std::wstring& file : sampledata::existingBlockDrawings(dataDir.wstring()))
        if (std::find(written.begin(), written.end(), file) == written.end()) stale.push_back(utf8(file) + " (named by no row)");
    std::error_code ec;
    fs::remove_all(outDir, ec);
    for (const std::string& file : stale) std::printf("out of date: %s\n", file.c_str());
    if (!stale.empty()) std::printf("run: sample_blockgen %s\n", dataDir.string().c_str());
    return ok && stale.empty() ? 0 : 1;
}
