// Writes the data folder of the assembly-plan example: every entry of the installation's data
// folder linked, and the module's support folder holding the installation's entries (linked)
// and the layout template and label blocks written by code.
//   assembly_sample_data <installation data folder> <target folder>
#include <filesystem>
#include <iostream>

#include "MontageTemplate.h"
#include "nvkFrameworkManager.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::cerr << "usage: assembly_sample_data <data folder> <target folder>\n";
        return 2;
    }
    const fs::path source = fs::absolute(argv[1]);
    const fs::path target = fs::absolute(argv[2]);
    const fs::path module = "Washplan18";
    std::error_code ec;
    fs::create_directories(target / module, ec);
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        if (entry.path().filename() == module) continue;
        const fs::path link = target / entry.path().filename();
        if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(entry.path(), link, ec);
    }
    for (const auto& entry : fs::directory_iterator(source / module, ec)) {
        const fs::path link = target / module / entry.path().filename();
        if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(entry.path(), link, ec);
    }
    // The drawing frame lies on the "@FORMAT" layer of the installation's standard context.
    nvkFrameworkManager::instance()->setCurrent(L"EG", L"BAD", L"S", L"00");
    std::wstring error;
    if (!writeMontageTemplate(target / module, error)) {
        std::wcerr << L"Cannot write the layout template: " << error << L"\n";
        return 1;
    }
    std::cout << "Layout template: " << (target / module / "IwMontageVorlagen.dwt").string() << "\n";
    return 0;
}
