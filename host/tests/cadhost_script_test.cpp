/*
 * Runs the host on short command scripts and judges each run by its exit code, its log and the
 * files it leaves in the test's folder. A script line holds a command with its answers, a blank
 * line is an empty answer that ends a selection or a chain of points, and a line starting with "@"
 * is a directive to the script reader. Exit code 0 stands for a run without reported problems; a
 * bad line, a failed expectation or an unused dialog answer gives 1. Tests share nothing but the
 * fixture, so each script draws or loads what it needs.
 */
#include "CadhostScriptFixture.h"

#include <regex>

namespace {

TEST_F(CadhostScriptTest, DrawSaveReopenListEraseAndWriteViews)
{
    // Three points make two LINE objects, so with the circle the reopened drawing lists 3 found.
    // ERASE L then takes just the last one drawn.
    ScriptRun result = run(
        "LINE 0,0 100,0 100,50\n"
        "\n"
        "CIRCLE 50,25 10\n"
        "SAVEAS out/first.dwg\n"
        "NEW\n"
        "OPEN out/first.dwg\n"
        "LIST ALL\n"
        "\n"
        "ERASE L\n"
        "\n"
        "SAVEAS out/second.dwg\n"
        "PNGOUT out/plan.png Plan\n"
        "SVGOUT out/iso.svg Iso\n"
        "DXFOUT out/plan.dxf\n"
        "\n"
        "@expect Wrote \"out/plan.dxf\"\n");
    EXPECT_EQ(result.exitCode, 0) << result.log;
    expectInOrder(result.log, {"Command: LINE", "Command: CIRCLE", "Saved \"out/first.dwg\"", "Opened \"out/first.dwg\"",
                               "3 found", "LINE", "LINE", "CIRCLE", "1 found", "1 erased", "Saved \"out/second.dwg\"",
                               "Wrote \"out/plan.png\"", "Wrote \"out/iso.svg\"", "Wrote \"out/plan.dxf\""});
    for (const char* file : {"out/first.dwg", "out/second.dwg", "out/plan.png", "out/iso.svg", "out/plan.dxf"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
    }
}

// The host keeps an entity's graphics from its second picture on: the first picture draws
// everything, the second draws and keeps, the third replays; each shows the same, and a moved
// entity shows where it went.
TEST_F(CadhostScriptTest, RepeatedPicturesShowTheSameUntilTheDrawingChanges)
{
    ScriptRun result = run(
        "LINE 0,0 100,0 100,50\n"
        "\n"
        "CIRCLE 50,25 10\n"
        "SVGOUT out/first.svg Plan\n"
        "SVGOUT out/second.svg Plan\n"
        "SVGOUT out/third.svg Plan\n"
        "MOVE L\n"
        "\n"
        "0,0 0,40\n"
        "SVGOUT out/moved.svg Plan\n"
        "UNDO 1\n"
        "SVGOUT out/back.svg Plan\n");
    ASSERT_EQ(result.exitCode, 0) << result.log;
    // Without the replacement, pictures written by the same process would differ in their surface
    // numbers even when they show the same.
    auto read = [this](const char* name) {
        std::ifstream in(folder / "out" / name);
        std::stringstream text;
        text << in.rdbuf();
        // The picture library numbers its surfaces through the process.
        return std::regex_replace(text.str(), std::regex("surface[0-9]+"), "surface");
    };
    const std::string first = read("first.svg");
    // A file that was not written reads as an empty string, and the equality checks below would
    // hold between empty strings.
    ASSERT_NE(first.find("<"), std::string::npos);
    EXPECT_EQ(read("second.svg"), first);
    EXPECT_EQ(read("third.svg"), first);
    // L is the circle, moved from 50,25 to 50,65; kept graphics replayed at the old place would
    // make the two texts equal.
    EXPECT_NE(read("moved.svg"), first);
    EXPECT_EQ(read("back.svg"), first);
}

TEST_F(CadhostScriptTest, BadLinesAndUnknownCommandsAreReportedWithLineNumbersAndTheScriptGoesOn)
{
    ScriptRun result = run(
        "FROBNICATE\n"
        "SAVEAS \"out/unterminated.dwg\n"
        "@nonsense\n"
        "OPEN missing.dwg\n"
        "CIRCLE 0,0 abc 5\n"
        "SAVEAS out/after.dwg\n");
    EXPECT_EQ(result.exitCode, 1);
    expectInOrder(result.log, {"Unknown command \"FROBNICATE\" (script line 1)", "Script line 2: unterminated quote",
                               "Script line 3: unknown or malformed directive", "Cannot open drawing \"missing.dwg\"",
                               "Requires numeric distance or two points.", "Saved \"out/after.dwg\""});
    EXPECT_TRUE(std::filesystem::exists(folder / "out/after.dwg"));
}

TEST_F(CadhostScriptTest, AScriptEndingInsideACommandCancelsIt)
{
    // The script ends at the prompt for the second point; the cancel that follows does not count
    // as a problem.
    ScriptRun result = run("LINE 0,0\n");
    EXPECT_EQ(result.exitCode, 0) << result.log;
    expectInOrder(result.log, {"Command: LINE", "Specify next point", "*Cancel*"});
}

TEST_F(CadhostScriptTest, FailedExpectationFailsTheRun)
{
    ScriptRun result = run("NEW\n@expect this text is never printed\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.log.find("Script line 2: expected"), std::string::npos);
}

TEST_F(CadhostScriptTest, EditCommandsAndUndo)
{
    // The copy starts at 0,50, and MIRROR with N keeps its sources, giving four lines. UNDO 2
    // takes back the rotation and the mirroring, so two remain, and the move by 10,10 puts their
    // start points at 10,10 and 10,60.
    ScriptRun result = run(
        "LINE 0,0 100,0\n"
        "\n"
        "COPY L\n"
        "\n"
        "0,0 0,50\n"
        "\n"
        "MIRROR ALL\n"
        "\n"
        "0,0 0,10 N\n"
        "ROTATE L\n"
        "\n"
        "0,0 90\n"
        "UNDO 2\n"
        "MOVE ALL\n"
        "\n"
        "0,0 10,10\n"
        "AUDIT N\n"
        "LIST ALL\n"
        "\n");
    EXPECT_EQ(result.exitCode, 0) << result.log;
    expectInOrder(result.log, {"1 copied.", "2 mirrored copies.", "1 rotated.", "Undone 2 operation(s).",
                               "2 moved.", "Total errors found 0 fixed 0", "2 found",
                               "from point, X=   10.0000  Y=   10.0000", "from point, X=   10.0000  Y=   60.0000"});
}

TEST_F(CadhostScriptTest, DialogAnswersFromTheScript)
{
    // Answers are queued before the command that opens the dialog.
    ScriptRun result = run(
        "@dialog UNITS select 101 3\n"
        "@dialog UNITS click 2\n"
        "UNITS\n"
        "@dialog UNITS select 102 1\n"
        "@dialog UNITS click 1\n"
        "UNITS\n"
        "@expect Length precision 0.0000, angle precision 0.0.\n"
        "@dialog NOSUCHDIALOG click 1\n");
    // The cancelled dialog stored nothing; the unused answer at the end is a problem.
    EXPECT_EQ(result.exitCode, 1) << result.log;
    // The comma matters: the expected "precision 0.0000," does not contain "precision 0.000,".
    EXPECT_EQ(result.log.find("precision 0.000,"), std::string::npos);
    expectInOrder(result.log, {"Length precision 0.0000, angle precision 0.0.", "NOSUCHDIALOG"});
}

TEST_F(CadhostScriptTest, ModulesGetTheirMessagesAndAreUnloadedInReverse)
{
    ScriptRun result = run("ARXLOAD host_test_module\nNEW\nARXUNLOAD host_test_module\nARXLOAD no_such_module\n");
    EXPECT_EQ(result.exitCode, 1);
    // Loading with a drawing open announces that drawing before the "loaded" line. NEW gives up
    // the old drawing before announcing the new one, and ARXUNLOAD gives up the drawing before the
    // module itself. The exit code 1 comes from the module that cannot be loaded.
    expectInOrder(result.log, {"test module: init", "test module: load drawing", "Module \"host_test_module\" loaded",
                               "test module: unload drawing", "test module: load drawing",
                               "test module: unload drawing", "test module: unload",
                               "Cannot load module \"no_such_module\""});
}

}  // namespace
