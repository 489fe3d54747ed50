// Links and owner entries a command leaves broken fail the session unless the check is switched
// off.
#include <regex>

#include "CadhostScriptFixture.h"

namespace {

const char* kParts = "ARXLOAD host_test_links_module\nLINKPARTS\n";

// The two parts' handles as LINKPARTS printed them.
std::pair<std::string, std::string> partHandles(const std::string& log)
{
    std::smatch match;
    if (!std::regex_search(log, match, std::regex("Parts ([0-9A-F]+) ([0-9A-F]+)"))) return {};
    return {match[1], match[2]};
}

}  // namespace

TEST_F(CadhostScriptTest, ACommandThatLeavesALinkBrokenFailsTheSession)
{
    struct Case {
        const char* name;
        const char* commands;
        const char* extraArgs;
        int exitCode;
        const char* logged;  // empty: no link check line
    };
    const Case cases[] = {
        {"one side freed", "LINKCUTONE A 1\n", "", 1, "Link check: LINKCUTONE left"},
        {"one side freed names the side left", "LINKCUTONE A 1\n", "", 1, " port 0 -> "},
        {"a link to an object that is no part", "LINKDANGLE A 1\n", "", 1, "the joined part is gone"},
        {"a sound command", "MOVE ALL\n\n0,0 5,5\n", "", 0, ""},
        {"the check switched off", "LINKCUTONE A 1\n", "--no-link-check", 0, ""},
        // Damage left by an earlier command is that command's: the next one is not blamed.
        {"damage from before", "LINKCUTONE A 1\n@expect-error LINKCUTONE left\nLINE 0,0 10,0\n\n", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun result = run(std::string(kParts) + c.commands, c.extraArgs);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.log;
        const std::string tail = result.log.substr(result.log.rfind("Command: "));
        if (*c.logged) {
            EXPECT_NE(result.log.find(c.logged), std::string::npos) << result.log;
        } else {
            EXPECT_EQ(tail.find("Link check:"), std::string::npos) << result.log;
        }
    }
}
