// Writes the data folder of the bathroom-components example: every entry of the installation's
// data folder linked, and a catalogues folder holding the installation's catalogues (linked)
// and the sample bathroom catalogue written by code.
//   bathroom_sample_catalogue <installation data folder> <target folder>
#include <filesystem>
#include <iostream>

#include "BathroomSampleCatalogue.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::cerr << "usage: bathroom_sample_catalogue <data folder> <target folder>\n";
        return 2;
    }
    const fs::path source = fs::absolute(argv[1]);
    const fs::path target = fs::absolute(argv[2]);
    std::error_code ec;
    fs::create_directories(target, ec);
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        if (entry.path().filename() == "catalogues") continue;
        const fs::path link = target / entry.path().filename();
        if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(entry.path(), link, ec);
    }
    const BathroomSample sample = writeBathroomSampleCatalogue(target / "catalogues", source / "catalogues" / "Kataloge.prd");
    std::cout << "Sample catalogue: " << sample.listFile.string() << "\n";
    return fs::is_regular_file(sample.listFile) ? 0 : 1;
}
