/*
 * Feeds whole scripts of command lines to the host and checks the exit code and the messages in
 * the session log. The fixture gives a test its own folder, run() executes the script there and
 * keeps the log, and expectInOrder reads that log, so it has to come after run(). An empty line in
 * a script is a bare Enter, which ends a selection.
 */
#include <gtest/gtest.h>

#include "CadhostRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ClipboardScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Test name and process id keep runs side by side apart; leftovers of an earlier process
        // with the same id are removed first.
        folder = std::filesystem::temp_directory_path() /
                 ("cadhost-clip-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs the script; answers the exit code and leaves the session log in log.
    int run(const std::string& script)
    {
        const CadhostRun result = runCadhost(folder, script);
        log = result.log;
        return result.exitCode;
    }

    // The leading :: picks the free function; without it the name would find this member, which
    // takes no log.
    void expectInOrder(const std::vector<std::string>& fragments) const { ::expectInOrder(log, fragments); }

    std::filesystem::path folder;
    std::string log;
};

TEST_F(ClipboardScriptTest, CopyPasteAndGroupsSurviveSaveAndOpen)
{
    std::filesystem::create_directories(folder / "out");  // SAVEAS makes no folders
    // Two objects become four with the first paste and five with the circle's, hence the five
    // members of Pumpen. The default base point is 0,0, so pasting at 200,0 takes the circle from
    // 50,25 to 250,25. An empty group name, like *, gives an anonymous group.
    int code = run(
        "LINE 0,0 100,0\n"
        "\n"
        "CIRCLE 50,25 10\n"
        "COPYCLIP ALL\n"
        "\n"
        "PASTECLIP 200,0\n"
        "COPYBASE 50,25 L\n"
        "\n"
        "PASTECLIP 0,100\n"
        "GROUP Pumpen ALL\n"
        "\n"
        "GROUP * L\n"
        "\n"
        "GROUP\n"
        "\n"
        "L\n"
        "\n"
        "ERASE L\n"
        "\n"
        "SAVEAS out/g.dwg\n"
        "NEW\n"
        "PASTECLIP 10,10\n"
        "OPEN out/g.dwg\n"
        "GROUP ?\n"
        "LIST ALL\n"
        "\n");
    EXPECT_EQ(code, 0) << log;
    expectInOrder({"2 object(s) copied to the clipboard.", "2 object(s) pasted.", "1 object(s) copied to the clipboard.",
                   "1 object(s) pasted.", "Group \"Pumpen\" created with 5 member(s).",
                   "Group \"*A1\" created with 1 member(s).", "Group \"*A2\" created with 1 member(s).", "1 erased",
                   // The clipboard outlives the drawing.
                   "New drawing.", "1 object(s) pasted.", "Opened \"out/g.dwg\"",
                   // The erased circle has left both groups; both anonymous groups still list.
                   "Group \"*A1\": 0 member(s)", "Group \"*A2\": 0 member(s)", "Group \"Pumpen\": 4 member(s)",
                   "3 group(s).", "4 found", "LINE", "CIRCLE", "center point, X=   50.0000  Y=   25.0000", "LINE",
                   "from point, X=  200.0000  Y=    0.0000", "CIRCLE", "center point, X=  250.0000  Y=   25.0000"});
}

TEST_F(ClipboardScriptTest, BadGroupNamesAndDuplicatesAreReportedAndAnEmptyClipboardPastesNothing)
{
    int code = run(
        "PASTECLIP\n"
        "LINE 0,0 10,0\n"
        "\n"
        "GROUP A L\n"
        "\n"
        "GROUP a L\n"
        "\n"
        "GROUP bad*name\n"
        "GROUP ?\n");
    // The two problems are the refused group names: a collides with A because case does not count,
    // and bad*name holds a star. An empty clipboard is no problem, as the next test shows with
    // code 0.
    EXPECT_EQ(code, 1) << log;
    expectInOrder({"The clipboard is empty.", "Group \"A\" created with 1 member(s).",
                   "A group named \"a\" already exists.", "Invalid group name \"bad*name\".", "Group \"A\": 1 member(s)",
                   "1 group(s).", "2 problem(s)"});
}

TEST_F(ClipboardScriptTest, UndoTakesAGroupBackAndBringsAnErasedMemberBack)
{
    // UNDO 1 takes back just the later group A. Undoing the erase must restore the membership in
    // *A1 as well as the line.
    int code = run(
        "LINE 0,0 100,0\n"
        "\n"
        "GROUP * L\n"
        "\n"
        "GROUP A L\n"
        "\n"
        "UNDO 1\n"
        "GROUP ?\n"
        "ERASE L\n"
        "\n"
        "GROUP ?\n"
        "UNDO 1\n"
        "GROUP ?\n"
        "PASTECLIP\n");
    EXPECT_EQ(code, 0) << log;
    expectInOrder({"Group \"*A1\" created", "Group \"A\" created", "Undone 1 operation(s).",
                   "Group \"*A1\": 1 member(s)", "1 group(s).", "1 erased.", "Group \"*A1\": 0 member(s)",
                   "Undone 1 operation(s).", "Group \"*A1\": 1 member(s)", "1 group(s).", "The clipboard is empty."});
}

}  // namespace
