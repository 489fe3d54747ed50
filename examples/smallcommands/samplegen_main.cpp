// Writes the sample data of the small commands (weld blocks, weld material, article lists).
//
//   smallcommands_samplegen DATA_DIR          write them below DATA_DIR
//   smallcommands_samplegen --check DATA_DIR  exit 1 when a checked-in file differs from what
//                                             would be written or is missing
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "SmallCommandsData.h"

namespace fs = std::filesystem;

namespace {

std::string utf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text) {
        auto c = static_cast<unsigned long>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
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
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") check = true;
        else data = arg;
    }
    if (data.empty()) {
        std::fprintf(stderr, "usage: smallcommands_samplegen [--check] DATA_DIR\n");
        return 2;
    }
    const fs::path dataDir = fs::absolute(data);
    fs::path outDir = dataDir;
    if (check) {
        outDir = fs::temp_directory_path() / ("smallcommands_samplegen_check_" + std::to_string(::getpid()));
        fs::remove_all(outDir);
    }
    std::vector<std::wstring> written, problems;
    const bool ok = smallcommands::writeSampleData(outDir.wstring(), written, problems);
    for (const std::wstring& problem : problems) std::fprintf(stderr, "%s\n", utf8(problem).c_str());
    if (!check) {
        for (const std::wstring& file : written) std::printf("wrote %s\n", utf8(file).c_str());
        return ok ? 0 : 1;
    }
    std::vector<std::string> stale;
    for (const std::wstring& file : written)
        if (!fs::exists(dataDir / file) || bytesOf(dataDir / file) != bytesOf(outDir / file)) stale.push_back(utf8(file));
    std::error_code ec;
    fs::remove_all(outDir, ec);
    for (const std::string& file : stale) std::printf("out of date: %s\n", file.c_str());
    if (!stale.empty()) std::printf("run: smallcommands_samplegen %s\n", dataDir.string().c_str());
    return ok && stale.empty() ? 0 : 1;
}
