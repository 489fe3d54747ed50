// The host's undo check (--check undo): every command typed at the command line is undone after
// it ran, the drawing compared with the drawing before it, and the command's result put back so
// that the session, and a later UNDO, go on as without the check.
#include "CadhostScriptFixture.h"

TEST_F(CadhostScriptTest, TheUndoCheckNamesWhatUndoDoesNotGiveBackAndLeavesTheSessionAsItWas)
{
    struct Case {
        const char* name;
        const char* commands;
        int exitCode;
        std::vector<std::string> inOrder;  // in the log, in this order
    };
    const Case cases[] = {
        {"a recorded edit", "HOSTGROW\nLIST L\n\nUNDO 1\nLIST L\n\n", 0,
         {"HostTestMark at 1,2 size 5", "Undone 1 operation(s).", "HostTestMark at 1,2 size 2.5"}},
        {"an edit without an undo step", "HOSTGROWUNRECORDED\n", 1,
         {"Undo check: HOSTGROWUNRECORDED left HostTestMark ", " changed (from byte ", "(the command recorded no undo step)"}},
        {"an edit UNDO cannot give back beside one it can", "HOSTGROWANDMARK\nLIST ALL\n\n", 1,
         {"Undo check: UNDO of HOSTGROWANDMARK left HostTestMark ", " changed (from byte ", "HostTestMark at 1,2 size 5",
          "HostTestMark at 5,5 size 2.5"}},
        {"a move, then undone", "MOVE L\n\n0,0 10,0\nLIST L\n\nUNDO 1\nLIST L\n\n", 0,
         {"HostTestMark at 11,2 size 2.5", "Undone 1 operation(s).", "HostTestMark at 1,2 size 2.5"}},
        {"a copy, then undone", "COPY L\n\n0,0 10,0\n\nLIST L\n\nUNDO 1\nLIST L\n\n", 0,
         {"HostTestMark at 11,2 size 2.5", "Undone 1 operation(s).", "HostTestMark at 1,2 size 2.5"}},
        {"an erase, then undone", "ERASE L\n\nLIST L\n\nUNDO 1\nLIST L\n\n", 0,
         {"Undone 1 operation(s).", "HostTestMark at 1,2 size 2.5"}},
        {"two commands undone at once", "HOSTGROW\nMOVE L\n\n0,0 10,0\nUNDO 2\nLIST L\n\n", 0,
         {"Undone 2 operation(s).", "HostTestMark at 1,2 size 2.5"}},
        {"a drawing setting, then undone", "NORVAKVARS HOST_TEST_COUNT 7\nHOSTSETTINGS\nUNDO 1\nHOSTSETTINGS\n", 0,
         {"HOST_TEST_COUNT 7 ", "Undone 1 operation(s).", "HOST_TEST_COUNT 3 "}},
        // A modeless panel's button, outside any command: its own undo step, checked as a command is.
        {"a modeless edit, then undone", "HOSTPANEL\n@dialog HOSTPANEL click 201\nLIST L\n\nUNDO 1\nLIST L\n\n", 0,
         {"HostTestMark at 1,2 size 5", "Undone 1 operation(s).", "HostTestMark at 1,2 size 2.5"}},
        {"a modeless edit without an undo step", "HOSTPANEL\n@dialog HOSTPANEL click 202\n", 1,
         {"Undo check: @dialog HOSTPANEL click 202 left HostTestMark ", " changed (from byte ",
          "(the command recorded no undo step)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun result = run(std::string("HOSTMARK 1,2\n") + c.commands, "--load host_test_module --check undo");
        EXPECT_EQ(result.exitCode, c.exitCode) << result.log;
        expectInOrder(result.log, c.inOrder);
        if (c.exitCode == 0) EXPECT_EQ(result.log.find("Undo check:"), std::string::npos) << result.log;
    }
}
