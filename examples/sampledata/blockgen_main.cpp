// Writes the block drawings of the sample installation from its parts-set files.
//
//   sample_blockgen DATA_DIR            write them below DATA_DIR
//   sample_blockgen --check DATA_DIR    exit 1 when a checked-in drawing differs from what
//                                       would be written, is missing or is no longer named
#include <algorithm>

#include "WinText.h"

#include "BlockDrawings.h"
#include "SampleGenerator.h"

int main(int argc, char** argv)
{
    return sampledata::runSampleGenerator(
        argc, argv, "sample_blockgen", &sampledata::writeAllBlockDrawings,
        [](const std::wstring& dataDir, const std::vector<std::wstring>& written) {
            std::vector<std::string> unnamed;
            for (const std::wstring& file : sampledata::existingBlockDrawings(dataDir))
                if (std::find(written.begin(), written.end(), file) == written.end())
                    unnamed.push_back(nvkWinText::toUtf8(file) + " (named by no row)");
            return unnamed;
        });
}
