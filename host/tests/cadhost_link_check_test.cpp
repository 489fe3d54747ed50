// What the host does about links at the end of a command: links whose ports a command moved
// apart are freed on both sides and come back with UNDO; links and owner entries a command
// leaves broken fail the session unless the check is switched off.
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

TEST_F(CadhostScriptTest, LinksWhosePortsACommandMovedApartAreFreedAndComeBackWithUndo)
{
    struct Case {
        const char* name;
        const char* commands;
        bool joinedAfter;  // A.1 and B.0 still joined after the commands
        bool freedLine;    // the host said it freed a link
    };
    const Case cases[] = {
        {"one part moved away", "MOVE L\n\n0,0 0,100\n", false, true},
        {"both parts moved together", "MOVE ALL\n\n0,0 0,100\n", true, false},
        {"moved away and moved back in one command each", "MOVE L\n\n0,0 0,100\nMOVE L\n\n0,0 0,-100\n", false, true},
        {"moved away, then undone", "MOVE L\n\n0,0 0,100\nUNDO 1\n", true, true},
        {"turned about the joint", "ROTATE L\n\n1000,0 90\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun result = run(std::string(kParts) + c.commands + "LINKSHOW\n");
        EXPECT_EQ(result.exitCode, 0) << result.log;
        const auto [a, b] = partHandles(result.log);
        ASSERT_FALSE(a.empty()) << result.log;
        const std::string shown = result.log.substr(result.log.rfind("Command: LINKSHOW"));
        if (c.joinedAfter) {
            expectInOrder(shown, {"Link " + a + ".1 " + b + ".0", "Link " + b + ".0 " + a + ".1"});
        } else {
            expectInOrder(shown, {"Link " + a + ".1 free", "Link " + b + ".0 free"});
        }
        EXPECT_EQ(result.log.find("link(s) between ports that no longer meet freed") != std::string::npos, c.freedLine);
    }
}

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

// A part erased by a command leaves no neighbour naming it; UNDO brings both sides back.
TEST_F(CadhostScriptTest, ErasingAPartFreesTheNeighboursPortAndUndoJoinsThemAgain)
{
    const struct {
        const char* name;
        const char* commands;
        bool joinedAfter;
    } cases[] = {
        {"erased", "ERASE L\n\n", false},
        {"erased, then undone", "ERASE L\n\nUNDO 1\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun result = run(std::string(kParts) + c.commands + "LINKSHOW\n");
        EXPECT_EQ(result.exitCode, 0) << result.log;
        const auto [a, b] = partHandles(result.log);
        ASSERT_FALSE(a.empty()) << result.log;
        const std::string shown = result.log.substr(result.log.rfind("Command: LINKSHOW"));
        expectInOrder(shown, {"Link " + a + ".1 " + (c.joinedAfter ? b + ".0" : std::string("free"))});
    }
}
