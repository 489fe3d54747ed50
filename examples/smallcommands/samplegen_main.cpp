// Writes the sample data of the small commands (weld blocks, weld material, article lists).
//
//   smallcommands_samplegen DATA_DIR          write them below DATA_DIR
//   smallcommands_samplegen --check DATA_DIR  exit 1 when a checked-in file differs from what
//                                             would be written or is missing
#include "SampleGenerator.h"
#include "SmallCommandsData.h"

int main(int argc, char** argv)
{
    return sampledata::runSampleGenerator(
        argc, argv, "smallcommands_samplegen",
        [](const std::wstring& dataDir, const std::wstring& outDir, std::vector<std::wstring>& written,
           std::vector<std::wstring>& problems) {
            bool ok = smallcommands::writeSampleData(outDir, written, problems);
            return smallcommands::writeProductDrawings(dataDir, outDir, written, problems) && ok;
        });
}
