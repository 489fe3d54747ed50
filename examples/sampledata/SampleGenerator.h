// The command line shared by the sample-data generators:
//
//   <name> DATA_DIR            write the files below DATA_DIR
//   <name> --check DATA_DIR    write them into a scratch folder instead and exit 1 when a
//                              checked-in file differs from what would be written or is missing
//
// An option is never taken for the data folder: "--help" prints the usage, any other option or
// a second folder is a mistake that writes nothing (exit 2).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sampledata {

// Writes the generator's files below outDir (reading what it needs from dataDir), listing
// them relative to outDir in `written` and what went wrong in `problems`; false on a problem.
using SampleWriter = std::function<bool(const std::wstring& dataDir, const std::wstring& outDir,
                                        std::vector<std::wstring>& written, std::vector<std::wstring>& problems)>;
// For --check: checked-in files that are stale although nothing written names them.
using LeftoverFinder =
    std::function<std::vector<std::string>(const std::wstring& dataDir, const std::vector<std::wstring>& written)>;

int runSampleGenerator(int argc, char** argv, const char* name, const SampleWriter& write,
                       const LeftoverFinder& leftovers = {});

}  // namespace sampledata
