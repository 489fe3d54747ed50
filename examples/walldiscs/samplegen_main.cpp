// Writes the wall-disc drawings of the fixture connection (see WallDiscDrawings.h).
//
//   walldiscs_samplegen DATA_DIR          write them below DATA_DIR
//   walldiscs_samplegen --check DATA_DIR  exit 1 when a checked-in drawing differs from what
//                                         would be written or is missing
#include "SampleGenerator.h"
#include "WallDiscDrawings.h"

int main(int argc, char** argv)
{
    return sampledata::runSampleGenerator(
        argc, argv, "walldiscs_samplegen",
        [](const std::wstring&, const std::wstring& outDir, std::vector<std::wstring>& written,
           std::vector<std::wstring>& problems) { return walldiscs::writeWallDiscDrawings(outDir, written, problems); });
}
