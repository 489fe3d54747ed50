// Unloading a module and loading it again with a drawing open gives back the session as it was:
// the drawing's objects of the module's classes are objects again (not placeholders), and the
// module's commands and lists answer as before the unload.
#include <string>
#include <vector>

#include "CadhostScriptFixture.h"

namespace {

struct ReloadCase {
    const char* name;
    std::string loads;  // cadhost arguments
    std::string setup;  // draws the objects and runs the commands once
    std::string reload; // the modules unloaded and loaded again
    std::string again;  // the same commands and lists after the reload
    std::vector<std::string> expected;  // in this order, from the setup on
    std::vector<std::string> absent;    // nowhere in the log
};

const char* const kPlaceholderText = "Load the Norvak pipe systems module";

std::vector<ReloadCase> reloadCases()
{
    return {
        {"Tubecore under Tubeplan", "--load Tubeplan", std::string("NEW\n") + kSamplePipeRun + "LIST\nL\n\n",
         "ARXUNLOAD Tubecore\nARXLOAD Tubecore\n", "LIST\nL\n\nSAVEAS out/run.dwg\nOPEN out/run.dwg\nLIST\nL\n\n",
         {"nvkDbRohr", "are kept as proxies", "read back from their placeholders", "nvkDbRohr", "nvkDbRohr"},
         {kPlaceholderText}},
        {"Tubecore and Tubeplan", "--load Tubeplan", std::string("NEW\n") + kSamplePipeRun,
         "ARXUNLOAD Tubeplan\nARXUNLOAD Tubecore\nARXLOAD Tubeplan\n",
         "LIST\nL\n\nSAVEAS out/run.dwg\nOPEN out/run.dwg\nLIST\nL\n\n",
         {"Module \"Tubecore\" loaded.", "Module \"Tubeplan\" loaded.", "nvkDbRohr", "nvkDbRohr"},
         {kPlaceholderText}},
        {"BathroomView", "--load Washplan --load BathroomView", "NEW\nBATHROOMROOM\nBATHROOMPANEL\n",
         "ARXUNLOAD BathroomView\nARXLOAD BathroomView\n", "BATHROOMPANEL\n",
         {"Side panel shows 11 Washplan entries.", "Module \"BathroomView\" loaded.",
          "Side panel shows 11 Washplan entries."},
         {}},
        {"Traycore", "--load Traycore --load TraycoreExample",
         "NEW\nTRAYSETLOAD NTK_KABELTRASSEN\nTRAYRUN NTK_KABELTRASSEN\nTRAYLIST\n",
         "ARXUNLOAD TraycoreExample\nARXUNLOAD Traycore\nARXLOAD Traycore\nARXLOAD TraycoreExample\n",
         "TRAYLIST\nAUDIT\nN\n",
         {"Take-off: 5 cable-tray part(s)", "read back from their placeholders", "Take-off: 5 cable-tray part(s)",
          "Total errors found 0"},
         {}},
        {"Zonecore", "--load Zonecore --load ZonecoreExample", "NEW\nBUILDINGTREE\nBUILDINGLIST\n",
         "ARXUNLOAD ZonecoreExample\nARXUNLOAD Zonecore\nARXLOAD Zonecore\nARXLOAD ZonecoreExample\n",
         "BUILDINGLIST\n",
         {"Building tree: 1 project(s), 3 room(s), 3 room component(s).", "read back from their placeholders",
          "Building tree: 1 project(s), 3 room(s), 3 room component(s)."},
         {}},
    };
}

class CadhostReloadTest : public CadhostScriptTest {};

TEST_F(CadhostReloadTest, ModulesUnloadedAndLoadedAgainGiveTheSessionBack)
{
    for (const ReloadCase& c : reloadCases()) {
        SCOPED_TRACE(c.name);
        const std::string home = (folder / "home").string();
        std::filesystem::remove_all(folder / "home");
        std::filesystem::create_directories(folder / "home");
        ScriptRun run = this->run(c.setup + c.reload + c.again + "NEW\n", c.loads + " --check regen",
                                  "NORVAK_DATA_DIR='" NORVAK_SAMPLE_DATA "' XDG_CONFIG_HOME='" + home + "'");
        EXPECT_EQ(run.exitCode, 0) << run.log;
        expectInOrder(run.log, c.expected);
        for (const std::string& text : c.absent) EXPECT_EQ(run.log.find(text), std::string::npos) << text;
    }
}

}  // namespace
