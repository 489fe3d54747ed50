// Writes the screw blocks of the flange bolting (see ScrewBlocks.h).
//
//   screws_samplegen DATA_DIR          write them below DATA_DIR
//   screws_samplegen --check DATA_DIR  exit 1 when a checked-in file differs from what
//                                             would be written or is missing
#include "SampleGenerator.h"
#include "ScrewBlocks.h"

int main(int argc, char** argv)
{
    return sampledata::runSampleGenerator(
        argc, argv, "screws_samplegen",
        [](const std::wstring&, const std::wstring& outDir, std::vector<std::wstring>& written,
           std::vector<std::wstring>& problems) { return screwblocks::writeScrewBlocks(outDir, written, problems); });
}
