// Runs cadhost on a script in a folder of its own and reads back the session log.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SamplePipeRunScript.h"

// The sample steel set's start data at 16 bar, DN 80, then a run of three pipes and two bends
// drawn with startPiping: the drawing several host tests start from.
inline const std::string kSamplePipeRun =
    std::string(kSampleStartData) + "startPiping\n0,0,0\nAchse\n6000,0,0\n6000,1000,0\n6000,3000,0\nEnde\n";


struct ScriptRun {
    int exitCode = -1;
    std::string log;
};

class CadhostScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("cadhost-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        // Sessions save into out/; SAVEAS makes no folders.
        std::filesystem::create_directories(folder / "out");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs cadhost in the test's folder; `environment` goes before the command ("LC_ALL=C").
    ScriptRun run(const std::string& script, const std::string& extraArgs = "", const std::string& environment = "")
    {
        std::ofstream(folder / "script.scr") << script;
        std::string command = "cd '" + folder.string() + "' && " + environment + " '" + std::string(CADHOST_PATH) +
                              "' " + extraArgs + " --script script.scr --log session.log > stdout.txt 2>&1";
        int status = std::system(command.c_str());
        ScriptRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(folder / "session.log");
        std::stringstream text;
        text << in.rdbuf();
        result.log = text.str();
        return result;
    }

    // Each fragment must appear, in this order.
    static void expectInOrder(const std::string& log, const std::vector<std::string>& fragments)
    {
        std::size_t at = 0;
        for (const std::string& fragment : fragments) {
            std::size_t found = log.find(fragment, at);
            ASSERT_NE(found, std::string::npos) << "missing \"" << fragment << "\" after position " << at << " in:\n" << log;
            at = found + fragment.size();
        }
    }

    std::filesystem::path folder;
};
