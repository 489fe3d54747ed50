// Runs cadhost as a planner would from the command line, in a folder of its own, and reads
// back its log: the launcher of every test that drives the host by script.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct CadhostRun {
    int exitCode = -1;  // -1 when cadhost did not end normally
    std::string log;    // the session log (session.log in the folder)
};

// Writes the script to folder/script.scr and runs the build's cadhost in that folder with the
// extra arguments (for example "--load Tubecore"), "--script script.scr --log session.log";
// its own output goes to folder/stdout.txt and its settings to folder/home.
CadhostRun runCadhost(const std::filesystem::path& folder, const std::string& script,
                      const std::string& extraArgs = "");

// Each fragment appears in the log, in this order; a failure names the first one missing.
void expectInOrder(const std::string& log, const std::vector<std::string>& fragments);
