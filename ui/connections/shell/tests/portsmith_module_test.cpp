// The module as the host loads it: its commands under their own names, the extended-data
// application in each drawing, and a refused load when the base library cannot be found.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "CadhostRun.h"

namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("portsmith_module_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(PortsmithModule, LoadsWithItsCommands)
{
    const fs::path folder = freshFolder("load");
    const CadhostRun run = runCadhost(folder,
                                      "ARXLOAD Portsmith\n"
                                      "NEW\n"
                                      "ans\n0,0,0\n"
                                      "LIST ALL\n\n"
                                      "tvis\n"
                                      "tvis\n"
                                      "ARXUNLOAD Portsmith\n"
                                      "tvis\n");
    expectInOrder(run.log, {"Module \"Portsmith\" loaded.", "Einfügepunkt wählen: ", "ACDBANSCHLUSS",
                            "acedCommand: _regen", "Regenerating model.", "acedCommand: _regen",
                            "Module \"Portsmith\" unloaded.", "Unknown command"});
    // The unknown command after unloading is the one failure of the session.
    EXPECT_NE(run.exitCode, 0);
    fs::remove_all(folder);
}

TEST(PortsmithModule, RefusesToLoadWithoutItsBaseLibrary)
{
    // An installation of the module alone: no Tools folder and no common library folder.
    const fs::path folder = freshFolder("refused");
    fs::create_directories(folder / "install" / "modules");
    const fs::path module = folder / "install" / "modules" / "Portsmith.so";
    fs::copy_file(fs::path(NORVAK_MODULE_DIR) / "Portsmith.so", module);
    const CadhostRun run = runCadhost(folder, "ARXLOAD " + module.string() + "\nNEW\nans\n0,0,0\n");
    expectInOrder(run.log, {"Error loading module: Basekit_100x64.dll", "its library entry refused the load",
                            "ARXLOAD failed."});
    EXPECT_EQ(run.log.find("Module \"" + module.string() + "\" loaded."), std::string::npos);
    EXPECT_NE(run.exitCode, 0);
    fs::remove_all(folder);
}

}  // namespace
