// Writes the screw blocks of the flange bolting (see ScrewBlocks.h).
//
//   screws_samplegen DATA_DIR          write them below DATA_DIR
//   screws_samplegen --check DATA_DIR  exit 1 when a checked-in file differs from what
//                                             would be written or is missing
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "WinText.h"

#include "ScrewBlocks.h"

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
    // Wide paths convert as UTF-8.
    std::setlocale(LC_ALL, "C.utf8");
    bool check = false;
    std::string data;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") check = true;
        else data = arg;
    }
    if (data.empty()) {
        std::fprintf(stderr, "usage: screws_samplegen [--check] DATA_DIR\n");
        return 2;
    }
    const fs::path dataDir = fs::absolute(data);
    fs::path outDir = dataDir;
    if (check) {
        outDir = fs::temp_directory_path() / ("screws_samplegen_check_" + std::to_string(::getpid()));
        fs::remove_all(outDir);
    }
    std::vector<std::wstring> written, problems;
    const bool ok = screwblocks::writeScrewBlocks(outDir.wstring(), written, problems);
    for (const std::wstring& problem : problems) std::fprintf(stderr, "%s\n", utf8(problem).c_str());
    if (!check) {
        for (const std::wstring& file : written) std::printf("wrote %s\n", utf8(file).c_str());
        return ok ? 0 : 1;
    }
    std::vector<std::string> stale;
    for (const std::wstring& file : written)
        if (!fs::exists(dataDir / utf8(file)) || bytesOf(dataDir / utf8(file)) != bytesOf(outDir / utf8(file))) stale.push_back(utf8(file));
    std::error_code ec;
    fs::remove_all(outDir, ec);
    for (const std::string& file : stale) std::printf("out of date: %s\n", file.c_str());
    if (!stale.empty()) std::printf("run: screws_samplegen %s\n", dataDir.string().c_str());
    return ok && stale.empty() ? 0 : 1;
}
