// Pipe commands meeting a placeholder (an object of a module that is not loaded, or one kept
// for a damaged row): refused with a message, the object left as it was.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AcDbProxyObject.h"
#include "HostLog.h"
#include "WinMessageBox.h"
#include "edit_fixture.h"
#include "nvkCutPipe.h"
#include "nvkEditCommands.h"
#include "nvkPlaceholderGuard.h"

namespace {

// Adds to the edit fixture what is needed to show that a placeholder was left alone: a way to
// create one, to read back the bytes it carries, and to collect the error lines written meanwhile.
class PlaceholderTest : public EditCommandTest {
protected:
    AcDbObjectId addPlaceholder(bool damaged)
    {
        auto* proxy = new AcDbProxyEntity();
        // Flag 1: the owning module allows erasing, so only the pipe commands' own check keeps it.
        proxy->setOriginal(ProxyClassInfo{L"nvkDbKabelrinne", L"NVKDBKABELRINNE", L"Traycore", 1, true}, kBytes);
        if (damaged) proxy->setDamaged(0x1234u);
        return addToModelSpace(drawing.db(), proxy);
    }
    // The view points to data held by the object, so the bytes are copied out before it is closed.
    // An object that cannot be opened gives an empty vector, which does not equal kBytes and so
    // fails the comparison.
    std::vector<std::uint8_t> bytesOf(AcDbObjectId id) const
    {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return {};
        const ProxyView view = arxProxyView(object);
        std::vector<std::uint8_t> bytes = view.data ? *view.data : std::vector<std::uint8_t>{};
        object->close();
        return bytes;
    }
    // The log is shared by the whole process. Tests clear it right before the call they examine,
    // so that these lines stem from that call.
    std::vector<std::string> errorLines() const
    {
        std::vector<std::string> lines;
        for (const HostLog::Error& e : HostLog::instance().errors()) lines.push_back(e.text);
        return lines;
    }

    // The content has no meaning to the tests. What counts is that the same eight bytes are still
    // there afterwards.
    const std::vector<std::uint8_t> kBytes{1, 2, 3, 4, 5, 6, 7, 8};
};

TEST_F(PlaceholderTest, EditCommandsRefuseAPickedPlaceholderAndLeaveItAsItWas)
{
    // expected is a part of the error text and not the whole line, so the cases stay valid when
    // the wording around it changes.
    struct Case {
        const char* name;
        bool damaged;
        std::function<void()> command;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"remove", false, [] { cmdStartRemoveBauteil(); }, "placeholder of nvkDbKabelrinne (module \"Traycore\""},
        {"move", false, [] { cmdStartMoveBauteil(); }, "pipe commands leave it unchanged"},
        {"rotate", false, [] { cmdStartRotateBauteil(); }, "pipe commands leave it unchanged"},
        {"cut", false, [] { cmdStartCutPipe(); }, "pipe commands leave it unchanged"},
        {"remove a damaged one", true, [] { cmdStartRemoveBauteil(); },
         "placeholder kept for a damaged nvkDbKabelrinne row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new placeholder for each case, made right before the command, because the answer L
        // picks the object created last. Those of earlier cases stay in the drawing.
        const AcDbObjectId placeholder = addPlaceholder(c.damaged);
        HostLog::instance().clear();
        nvkMessageBoxes::clearRecords();
        answers({L"L"});
        c.command();
        EXPECT_FALSE(isErased(placeholder));
        EXPECT_EQ(bytesOf(placeholder), kBytes);
        // Exactly one line, as an ASSERT because the next check reads the first entry.
        ASSERT_EQ(errorLines().size(), 1u) << HostLog::instance().text();
        EXPECT_NE(errorLines()[0].find(c.expected), std::string::npos) << errorLines()[0];
        // The refusal is reported in the log alone; a message box would hold the user up.
        EXPECT_TRUE(nvkMessageBoxes::records().empty());
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(PlaceholderTest, RemovingByIdRefusesAPlaceholderButStillErasesOtherObjects)
{
    const AcDbObjectId placeholder = addPlaceholder(false);
    const AcDbObjectId line = addLine({0, 0, 0}, {10, 0, 0});
    HostLog::instance().clear();
    EXPECT_FALSE(nvkRemoveBauteil(placeholder).removed);
    EXPECT_FALSE(isErased(placeholder));
    EXPECT_TRUE(nvkRemoveBauteil(line).removed);
    // The log was cleared once, before both calls, so the single line belongs to the refused
    // placeholder and erasing the plain line added none.
    EXPECT_EQ(errorLines().size(), 1u);
}

TEST_F(PlaceholderTest, SelectionsLoseTheirPlaceholdersWithOneLine)
{
    const AcDbObjectId pipe = addPipe(50, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId first = addPlaceholder(false);
    const AcDbObjectId second = addPlaceholder(true);
    // The placeholders stand before and after the pipe, one undamaged and one damaged, so dropping
    // them has to work at both ends of the vector and for both kinds.
    std::vector<AcDbObjectId> selection = {first, pipe, second};
    HostLog::instance().clear();
    // The vector is changed in place and the number of dropped entries returned: 2 of 3 here, with
    // the pipe left.
    EXPECT_EQ(nvkDropPlaceholders(selection), 2);
    EXPECT_EQ(selection, std::vector<AcDbObjectId>{pipe});
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("2 of the selected objects are placeholders"), std::string::npos);
    // Nothing to drop: no line.
    HostLog::instance().clear();
    EXPECT_EQ(nvkDropPlaceholders(selection), 0);
    EXPECT_TRUE(errorLines().empty());
}

// A file that cannot be opened gives an empty string, so a session that wrote no log appears as
// missing text in the checks.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A drawing saved with the module of its marks, opened in a session with Tubeplan but without
// that module: the pipe commands meet the marks as placeholders.
TEST(PlaceholderSession, PipeCommandsOnAnUnloadedModulesObjectRefuseAndTheDrawingKeepsIt)
{
    const std::filesystem::path cadhost = std::filesystem::path(NORVAK_BINARY_DIR) / "bin" / "cadhost";
    // The test drives the host program itself, so it is skipped where that was not built.
    if (!std::filesystem::exists(cadhost)) GTEST_SKIP() << "cadhost is not built";
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder. A leftover with the same name is removed first.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tubeplan-placeholder-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Runs one host session with the folder as working directory, so a drawing saved by one
    // session is found by the next under its bare name. The return value is the exit code with the
    // session's log.
    auto session = [&](const std::string& script, const std::string& args) {
        // The stream is a temporary that is closed at the end of this statement, so the script is
        // fully written before the host starts.
        std::ofstream(folder / "script.scr") << script;
        const std::string command = "cd '" + folder.string() + "' && '" + cadhost.string() + "' " + args +
                                    " --script script.scr --log session.log > stdout.txt 2>&1";
        const int status = std::system(command.c_str());
        // system() gives a wait status from which the exit code must be extracted. A session ended
        // by a signal counts as -1, which matches neither expected code.
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(folder / "session.log"));
    };
    // The mark is drawn after the line, so L picks the mark in the later sessions. An ASSERT
    // follows, as those sessions need the saved drawing.
    auto [made, madeLog] = session("LINE 0,0 10,0\n\nHOSTMARK 1,1\nSAVEAS marks.dwg\n", "--load host_test_module");
    ASSERT_EQ(made, 0) << madeLog;

    // Undeclared, the refusal makes the session fail.
    auto [refused, refusedLog] = session("startRemoveBauteil\nL\n", "--load Tubeplan marks.dwg");
    EXPECT_EQ(refused, 1) << refusedLog;
    EXPECT_NE(refusedLog.find("placeholder of HostTestMark (module \""),
              std::string::npos)
        << refusedLog;

    // Each refused command is followed by a line that declares its error, so the same refusals now
    // let the session end with 0 and the drawing can be saved under a new name.
    auto [kept, keptLog] = session(
        "startRemoveBauteil\nL\n@expect-error is a placeholder\nstartMoveBauteil\nL\n@expect-error is a placeholder\n"
        "startRotateBauteil\nL\n@expect-error is a placeholder\nSAVEAS after.dwg\n",
        "--load Tubeplan marks.dwg");
    EXPECT_EQ(kept, 0) << keptLog;
    EXPECT_EQ(keptLog.find("erased"), std::string::npos) << keptLog;

    // With its module back, the mark is whole where it was.
    auto [back, backLog] = session("LIST ALL\n\n", "--load host_test_module after.dwg");
    EXPECT_EQ(back, 0) << backLog;
    // The two objects are the line and the mark, so neither was lost on the way through the
    // session without the module.
    EXPECT_NE(backLog.find("2 found"), std::string::npos) << backLog;
    EXPECT_NE(backLog.find("HostTestMark at 1,1"), std::string::npos) << backLog;
    // Reached when no ASSERT has ended the test early; in that case the folder stays behind with
    // the script and the log.
    std::filesystem::remove_all(folder);
}

}  // namespace
