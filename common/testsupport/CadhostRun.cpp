/*
 * Drives one cadhost session through the shell and gathers its exit code and log, which
 * expectInOrder() can then check. Files in the given folder carry everything between test and
 * session.
 */
#include "CadhostRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

CadhostRun runCadhost(const std::filesystem::path& folder, const std::string& script, const std::string& extraArgs)
{
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // cadhost starts.
    std::ofstream(folder / "script.scr") << script;
    // A settings home of the session's own: sessions of tests running side by side would
    // otherwise read and write one settings file at once.
    std::error_code ignored;
    std::filesystem::create_directories(folder / "home", ignored);
    // The cd makes the relative file names land in the folder. Quotes keep paths with spaces
    // whole; extraArgs stays unquoted so the shell splits it into separate arguments.
    const std::string command = "cd '" + folder.string() + "' && XDG_CONFIG_HOME='" + (folder / "home").string() +
                                "' '" + std::string(NORVAK_CADHOST_PATH) + "' " + extraArgs +
                                " --script script.scr --log session.log > stdout.txt 2>&1";
    const int status = std::system(command.c_str());
    CadhostRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // If no log was written, the text stays empty.
    std::ifstream in(folder / "session.log");
    std::stringstream text;
    text << in.rdbuf();
    result.log = text.str();
    return result;
}

void expectInOrder(const std::string& log, const std::vector<std::string>& fragments)
{
    std::size_t at = 0;
    for (const std::string& fragment : fragments) {
        const std::size_t found = log.find(fragment, at);
        ASSERT_NE(found, std::string::npos) << "missing \"" << fragment << "\" after position " << at << " in:\n" << log;
        // Matches cannot overlap: after "ab" is found at 0, the next search starts at 2.
        at = found + fragment.size();
    }
}
