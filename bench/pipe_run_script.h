// The cadhost script lines that draw the benchmarks' building-scale run: the start data of the
// sample steel set at 16 bar, DN 80, then a straight run of N pipes of 3 m drawn with
// "startPiping", each pipe joined to the last with ROHR. Kept in one place so the session and
// the reopen benchmarks draw exactly the same run, in child processes set up the same way.
#pragma once

#include <string>
#include <vector>

#include "SamplePipeRunScript.h"

namespace bench {

inline std::string pipeRunScript(int pipes)
{
    std::string text = std::string("NEW\n") + "ARXLOAD Tubeplan\n" + kSampleStartData + "startPiping\n0,0,0\nAchse\n";
    for (int i = 1; i <= pipes; ++i) {
        text += std::to_string(3000 * i) + ",0,0\n";
        text += i < pipes ? "ROHR\n" : "Ende\n";
    }
    return text;
}

// The environment of a child session: this process's own, with the settings home and the
// installation's data folder replaced by the given ones (a planner's own settings never reach a
// benchmark run, and the sample installation is read from the source folder).
inline std::vector<std::string> childEnvironment(char** parent, const std::string& settingsHome, const std::string& dataFolder)
{
    std::vector<std::string> environment;
    for (char** entry = parent; entry && *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("XDG_CONFIG_HOME=", 0) == 0 || text.rfind("NORVAK_DATA_DIR=", 0) == 0) continue;
        environment.push_back(text);
    }
    environment.push_back("XDG_CONFIG_HOME=" + settingsHome);
    environment.push_back("NORVAK_DATA_DIR=" + dataFolder);
    return environment;
}

// The null-terminated pointer list posix_spawn takes for argv or envp; `texts` must outlive it.
inline std::vector<char*> spawnList(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (std::string& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

}  // namespace bench
