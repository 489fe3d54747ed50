// Sessions with input that goes wrong: what cadhost logs, what it leaves on disk and its
// exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "CadhostScriptFixture.h"

namespace {

// One session and what is expected of it. A fragment listed twice in inOrder must occur twice,
// since the search goes on after the previous match; absent fragments are looked for in the whole
// log.
struct SessionCase {
    const char* name;
    std::string script;
    int exitCode;
    std::vector<std::string> inOrder;  // fragments of the log, in this order
    std::vector<std::string> absent;   // fragments that must not be in the log
};

// Adds a table-driven runner to the script fixture; each case is a cadhost process of its own, so
// no session state passes from one case to the next except through files.
class CadhostBadInputTest : public CadhostScriptTest {
protected:
    // Runs the cases one after the other in the same test folder, which is not emptied between
    // them, so a file saved by one case is there for the next. A missing fragment ends
    // expectInOrder alone: the absent fragments and the remaining cases are still checked.
    void runAll(const std::vector<SessionCase>& cases, const std::string& extraArgs = "")
    {
        for (const SessionCase& c : cases) {
            SCOPED_TRACE(c.name);
            ScriptRun result = run(c.script, extraArgs);
            EXPECT_EQ(result.exitCode, c.exitCode) << result.log;
            expectInOrder(result.log, c.inOrder);
            for (const std::string& fragment : c.absent) {
                EXPECT_EQ(result.log.find(fragment), std::string::npos) << fragment << " in:\n" << result.log;
            }
        }
    }
};

// The status is 1 for an undeclared error and also for a declared error that did not come.
// @expect-error stands after the command it speaks of, @allow-error before the commands it covers.
// With OPEN a.dwg, NEW and then @expect-error, the declaration looks at NEW, so both the unmet
// expectation and the undeclared open are logged.
TEST_F(CadhostBadInputTest, ExitStatusCountsErrorsTheScriptDidNotDeclare)
{
    // Cases without fragments, such as the unknown command, rest on the exit status: 0 means that
    // the declared error did come, because an unmet declaration would give 1.
    runAll({
        {"failed open", "OPEN missing.dwg\n", 1,
         {"Cannot open drawing \"missing.dwg\"", "Error not declared by the script: Cannot open drawing"}, {}},
        {"failed open declared", "OPEN missing.dwg\n@expect-error Cannot open drawing\n", 0, {"Cannot open drawing"},
         {"not declared"}},
        {"refused input", "CIRCLE 0,0 abc 5\n", 1, {"Requires numeric distance", "not declared"}, {}},
        {"refused input declared", "CIRCLE 0,0 abc 5\n@expect-error Requires numeric distance\n", 0, {}, {"not declared"}},
        {"declared error that never came", "NEW\n@expect-error Cannot open\n", 1,
         {"Script line 2: expected an error \"Cannot open\""}, {}},
        {"declaration covers the last command only", "OPEN a.dwg\nNEW\n@expect-error Cannot open\n", 1,
         {"expected an error", "not declared by the script: Cannot open drawing \"a.dwg\""}, {}},
        {"allowed error", "@allow-error Cannot open drawing\nOPEN a.dwg\nOPEN b.dwg\n", 0, {"\"a.dwg\"", "\"b.dwg\""},
         {"not declared"}},
        {"error line printed by a module", "@echo Parts set \"Stahl\" could not be loaded.\n", 1,
         {"not declared by the script: Parts set \"Stahl\" could not be loaded."}, {}},
        {"unknown command", "FROBNICATE\n@expect-error Unknown command\n", 0, {}, {}},
        {"escape at the command line", "*CANCEL*\nNEW\n", 0, {"New drawing."}, {"Unknown command"}},
    });
}

// *CANCEL* in a script is the Escape key, in capitals or small letters, and must not be taken as
// the answer to a prompt. The absent fragments are what a command would log had it gone on with
// the word as a file, view or module name.
TEST_F(CadhostBadInputTest, EscapeCancelsFileNameAndOtherHostPrompts)
{
    // Cancelling is no error, so all these sessions end with 0. LIST ALL after SAVEAS and UNDO
    // shows that the session goes on with its line in place.
    runAll({
        {"SAVEAS", "LINE 0,0 1,1\n\nSAVEAS *CANCEL*\nLIST ALL\n\n", 0, {"Save drawing as", "*Cancel*", "1 found"}, {"Saved"}},
        {"OPEN", "OPEN *CANCEL*\n", 0, {"*Cancel*"}, {"Cannot open"}},
        {"PNGOUT", "PNGOUT *CANCEL*\n", 0, {"*Cancel*"}, {"Wrote"}},
        {"PNGOUT view", "PNGOUT out.png *cancel*\n", 0, {"*Cancel*"}, {"Wrote", "Unknown view"}},
        {"ARXLOAD", "ARXLOAD *CANCEL*\n", 0, {"*Cancel*"}, {"Cannot load"}},
        {"AUDIT", "AUDIT *CANCEL*\n", 0, {"*Cancel*"}, {"Total errors"}},
        {"UNDO", "LINE 0,0 1,1\n\nUNDO *CANCEL*\nLIST ALL\n\n", 0, {"*Cancel*", "1 found"}, {"Undone"}},
    });
    // A prompt that took the word as a file name would have left a file called after it.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find("CANCEL"), std::string::npos) << entry.path();
    }
}

// A line starting with @ is a directive when a letter follows; a digit, a sign or a decimal point
// makes it a point relative to the last one. From 0,0 the input @5,5 leads to 5,5, then @-5,0 to
// 0,5 and @.5,0 to 0.5,5, which gives three lines.
TEST_F(CadhostBadInputTest, AtSignAndANumberIsARelativePointEvenAloneOnItsLine)
{
    // The directive the host does not know is a failure of the script, hence the 1 in the last
    // case.
    runAll({
        {"alone on its line", "LINE\n0,0\n@5,5\n@-5,0\n@.5,0\n\nLIST ALL\n\n", 0,
         {"3 found", "X=    0.0000  Y=    0.0000", "X=    5.0000  Y=    5.0000", "X=    0.0000  Y=    5.0000",
          "X=    0.5000  Y=    5.0000"},
         {"directive"}},
        {"after other input", "LINE 0,0 @5,5\n\nLIST ALL\n\n", 0, {"1 found", "X=    5.0000  Y=    5.0000"}, {}},
        {"a letter makes a directive", "@expectation\n", 1, {"unknown or malformed directive \"@expectation\""}, {}},
    });
}

// U drops 9,9,9, so 5,5,2 follows 5,0,0. The length is 5 plus the root of 25 + 4, that is 5 +
// 5.3852 = 10.3852; with the dropped point kept, the list would show 9.0000.
TEST_F(CadhostBadInputTest, PolylineTakesPointsUntilEnterAndNeedsTwo)
{
    // Ending with fewer than two points draws nothing but is no error, so the status stays 0.
    runAll({
        {"undo takes the last point back", "3DPOLY 0,0,0 5,0,0 9,9,9 U 5,5,2\n\nLIST ALL\n\n", 0,
         {"1 found", "POLYLINE", "length    10.3852"}, {"nothing was drawn", "9.0000"}},
        {"one point draws nothing", "3DPOLY 0,0,0\n\nLIST ALL\n\n", 0, {"nothing was drawn"}, {"1 found"}},
        {"escape draws nothing", "3DPOLY 0,0,0 *CANCEL*\n", 0, {"nothing was drawn"}, {}},
    });
}

// A count that is not a whole number of 1 or more is refused and the prompt asks again, so the
// next script line answers it: Escape undoes nothing, 1 undoes one step, and Enter undoes one as
// well. A count larger than the number of steps undoes what there is and says so.
TEST_F(CadhostBadInputTest, UndoTakesACountAndSaysWhatItUndid)
{
    // Two commands, each closed by its empty line, make two undo steps; UNDO 50 therefore reports
    // 2.
    const std::string twoLines = "LINE 0,0 1,0\n\nLINE 0,0 0,1\n\n";
    runAll({
        {"huge number", twoLines + "UNDO 1e18\n*CANCEL*\n@expect-error Requires a whole number\nLIST ALL\n\n", 0,
         {"Requires a whole number of 1 or more.", "2 found"}, {"undone"}},
        {"negative", twoLines + "UNDO -5\n1\n@expect-error Requires a whole number\n", 0,
         {"Requires a whole number", "Undone 1 operation(s)."}, {}},
        {"NaN", twoLines + "UNDO nan\n\n@expect-error Requires a whole number\n", 0, {"Undone 1 operation(s)."}, {}},
        {"more than there is", twoLines + "UNDO 50\nLIST ALL\n\n", 0,
         {"Undone 2 operation(s); everything has been undone.", "0 found"}, {}},
        {"nothing to undo", "UNDO 3\n", 0, {"Nothing to undo."}, {"Everything has been undone"}},
    });
}

// C's strtod reads "nan" and "inf" as numbers, so a successful parse does not make a value usable.
// A refused value must leave the command at the same prompt: after nan the rotation takes 90 and
// goes through.
TEST_F(CadhostBadInputTest, NumericPromptsRefuseValuesThatAreNotFinite)
{
    // Turned by 90 degrees about 0,0, the end at 10,0 comes to 0,10, which is the point the first
    // case looks for.
    const std::string line = "LINE 0,0 10,0\n\n";
    runAll({
        {"rotate by nan", line + "ROTATE L\n\n0,0\nnan\n90\n@expect-error Requires numeric value\nLIST ALL\n\n", 0,
         {"Requires numeric value.", "1 rotated.", "X=    0.0000  Y=   10.0000"}, {"X=       nan", "X=      -nan"}},
        {"rotate by inf", line + "ROTATE L\n\n0,0\ninf\n*CANCEL*\n@expect-error Requires numeric value\n", 0,
         {"Requires numeric value."}, {"rotated"}},
        {"circle of radius inf", "CIRCLE 0,0 inf\n*CANCEL*\n@expect-error Requires numeric distance\n", 0, {}, {}},
        {"point with nan", "LINE nan,0\n*CANCEL*\n@expect-error Point or option keyword required\n", 0, {}, {}},
    });
}

// AUDIT N reports and leaves both objects in place, AUDIT Y erases the bad one and leaves the
// other. In the later cases 1e9 lies inside the range of 1e10 and -5e10 outside it, so one error
// is counted for two lines.
TEST_F(CadhostBadInputTest, AuditReportsAndErasesEntitiesWithCoordinatesThatAreNotFinite)
{
    // Audit findings do not count as errors of the session: the status is 0 without any
    // declaration. The module comes from the command line, as the mark commands belong to it.
    runAll({
        {"report", "HOSTMARK 1,1\nHOSTBROKENMARK\nAUDIT N\nLIST ALL\n\n", 0,
         {"has coordinates that are not finite numbers.", "Total errors found 1 fixed 0", "2 found"}, {}},
        {"fix", "HOSTMARK 1,1\nHOSTBROKENMARK\nAUDIT Y\nLIST ALL\n\n", 0,
         {"not finite numbers; it is erased.", "Total errors found 1 fixed 1", "Erased 1 objects", "1 found",
          "HostTestMark at 1,1"},
         {}},
    }, "--load host_test_module");
    // Points beyond the sane range (1e10 drawing units) are reported and erased the same way.
    runAll({
        {"far out", "LINE 0,0 1e9,0\n\nLINE 0,0 -5e10,0\n\nAUDIT N\nLIST ALL\n\n", 0,
         {"has coordinates beyond the drawing's sane range of 1e10.", "Total errors found 1 fixed 0", "2 found"}, {}},
        {"far out fixed", "LINE 0,0 1e9,0\n\nLINE 0,0 -5e10,0\n\nAUDIT Y\nLIST ALL\n\n", 0,
         {"sane range of 1e10; it is erased.", "Total errors found 1 fixed 1", "Erased 1 objects", "1 found"}, {}},
    });
}

// ALL selects the placeholder and the line together. The command must do its work on the line and
// log an error for the placeholder, not refuse the whole selection.
TEST_F(CadhostBadInputTest, PlaceholdersAreNeitherMovedNorCopied)
{
    // After ARXUNLOAD the marks are placeholders: they keep their place and get no copies.
    const std::string setUp = "ARXLOAD host_test_module\nHOSTMARK 1,1\nLINE 0,0 1,0\n\nARXUNLOAD host_test_module\n";
    // The declared "1" is the placeholder, the "1" in the result is the line. Copying and
    // mirroring with the sources kept give 2 + 1 = 3 objects; a copied placeholder would make 4.
    runAll({
        {"move", setUp + "MOVE ALL\n\n0,0 5,5\n@expect-error Cannot move 1\n", 0, {"1 moved."}, {"Protocol error"}},
        {"rotate", setUp + "ROTATE ALL\n\n0,0 90\n@expect-error Cannot rotate 1\n", 0, {"1 rotated."},
         {"Protocol error"}},
        {"copy", setUp + "COPY ALL\n\n0,0 5,5\n\n@expect-error Cannot copy 1\nLIST ALL\n\n", 0, {"1 copied.", "3 found"},
         {"Protocol error"}},
        {"mirror", setUp + "MIRROR ALL\n\n0,0 0,1 N\n@expect-error Cannot mirror 1\nLIST ALL\n\n", 0,
         {"1 mirrored copies.", "3 found"}, {"Protocol error"}},
    });
}

// A mark saved while its module is unloaded must be written with the same bytes as before, so that
// loading the module again brings it back with position and size. Both files are compared row by
// row.
TEST_F(CadhostBadInputTest, UnloadedModulesObjectsSaveAsTheirProxiesWithTheirBytes)
{
    // The two saves lie on either side of ARXUNLOAD with no edit between them. The module is
    // loaded again before OPEN, so the mark is read as its own class and can be listed.
    ScriptRun result = run(
        "ARXLOAD host_test_module\nHOSTMARK 1,2\nSAVEAS loaded.dwg\n"
        "ARXUNLOAD host_test_module\nSAVEAS unloaded.dwg\nPNGOUT plan.png\n\n"
        "ARXLOAD host_test_module\nOPEN unloaded.dwg\nLIST ALL\n\n");
    EXPECT_EQ(result.exitCode, 0) << result.log;
    // The picture is still written although the placeholder is left out, and this is told in the
    // log without failing the session.
    expectInOrder(result.log, {"1 object(s) of module \"host_test_module\" are kept as proxies.", "Saved \"unloaded.dwg\"",
                               "Wrote \"plan.png\"", "1 object(s) could not be drawn", "1 found",
                               "HostTestMark at 1,2 size 2.5"});
    // The saved drawing is an SQLite database. Sorting by handle gives both files the same row
    // order, so their printed rows can be compared as text.
    std::string rows = "/usr/bin/python3 -c \"import sqlite3,sys; print(*[r for r in sqlite3.connect(sys.argv[1]).execute("
                       "'SELECT handle, data FROM objects ORDER BY handle')])\" ";
    // Each call overwrites rows.txt, so the text is read and returned before the next file is
    // queried.
    auto objectRows = [&](const char* file) {
        std::string command = "cd '" + folder.string() + "' && " + rows + file + " > rows.txt";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(folder / "rows.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::string loaded = objectRows("loaded.dwg");
    // A failed query prints nothing, and two empty texts would compare as equal.
    EXPECT_FALSE(loaded.empty());
    EXPECT_EQ(objectRows("unloaded.dwg"), loaded);
}

// Two sessions share the folder: the first saves the mark, the second gets the drawing as an
// argument. If the drawing were read before the module, the mark would come in as a proxy and not
// be listed as a HostTestMark.
TEST_F(CadhostBadInputTest, ModulesAreLoadedBeforeTheDrawingOfTheCommandLine)
{
    ASSERT_EQ(run("ARXLOAD host_test_module\nHOSTMARK 3,4\nSAVEAS marks.dwg\n").exitCode, 0);
    ScriptRun result = run("LIST ALL\n\n", "--load host_test_module marks.dwg");
    EXPECT_EQ(result.exitCode, 0) << result.log;
    expectInOrder(result.log, {"Module \"host_test_module\" loaded", "1 found", "HostTestMark at 3,4"});
}

// A module file cut short (a broken copy) was mapped by the dynamic linker all the same, and
// the first touch of a missing page ended the host with a bus error.
TEST_F(CadhostBadInputTest, AModuleFileCutShortIsRefusedAndTheSessionGoesOn)
{
    // The whole module is read once from the build's own file, and the cuts are written to the
    // test folder, so the original is not touched.
    const std::filesystem::path whole(HOST_TEST_MODULE);
    const auto size = std::filesystem::file_size(whole);
    std::vector<char> bytes(size);
    std::ifstream(whole, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
    // The lengths end at different places: an empty file, 40 bytes inside the ELF header (52 or 64
    // bytes long), 2000 bytes past it, then a quarter and half of the file.
    for (std::size_t kept : {std::size_t(0), std::size_t(40), std::size_t(2000), std::size_t(size / 4), std::size_t(size / 2)}) {
        SCOPED_TRACE(kept);
        const std::filesystem::path cut = folder / "cut_module.so";
        // The same name is used in each pass; truncating keeps bytes of a shorter or longer
        // predecessor out of the file.
        std::ofstream(cut, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(kept));
        // After the refusal the same session loads the intact module and uses it, which shows that
        // the host process survived.
        ScriptRun result = run("ARXLOAD\n" + cut.string() + "\nARXLOAD host_test_module\nHOSTMARK 3,4\nLIST ALL\n\n");
        // The refusal is not declared, so the status is 1 although the later commands worked.
        EXPECT_EQ(result.exitCode, 1) << result.log;
        expectInOrder(result.log, {"Cannot load module", "cut short", "ARXLOAD failed.",
                                   "Module \"host_test_module\" loaded.", "HostTestMark at 3,4"});
    }
}

// Names in scripts, on the command line and on disk are UTF-8 bytes whatever the locale says. The
// plain C locale is the hard case, because a conversion that depends on the locale cannot be
// relied on there for umlauts.
TEST_F(CadhostBadInputTest, FileNamesAreUtf8UnderEveryLocale)
{
    for (const char* environment : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
        SCOPED_TRACE(environment);
        // The file of the first pass would otherwise satisfy the check for its existence in the
        // second.
        std::filesystem::remove(folder / "Küche Straße.dwg");
        ScriptRun saved = run("LINE 0,0 1,1\n\nSAVEAS \"Küche Straße.dwg\"\nNEW\nOPEN \"Küche Straße.dwg\"\nLIST ALL\n\n"
                              "PNGOUT \"Grundriß.png\"\n\n",
                              "", environment);
        EXPECT_EQ(saved.exitCode, 0) << saved.log;
        expectInOrder(saved.log, {"Saved \"Küche Straße.dwg\"", "Opened \"Küche Straße.dwg\"", "1 found",
                                  "Wrote \"Grundriß.png\""});
        // Looks the name up from outside cadhost: a name garbled the same way on saving and
        // opening would pass the session's own messages.
        EXPECT_TRUE(std::filesystem::exists(folder / "Küche Straße.dwg"));
        // The single quotes are for the shell, which would split the name at its space.
        ScriptRun opened = run("LIST ALL\n\n", "'Küche Straße.dwg'", environment);
        EXPECT_EQ(opened.exitCode, 0) << opened.log;
        expectInOrder(opened.log, {"1 found", "LINE"});
        // A failed open leaves the session whole: the drawing, listing and saving agree.
        ScriptRun failed = run("LINE 0,0 1,1\n\nOPEN \"Fehlt-ü.dwg\"\n@expect-error Cannot open drawing\nLIST ALL\n\n"
                               "SAVEAS kept.dwg\nOPEN kept.dwg\nLIST ALL\n\n",
                               "", environment);
        EXPECT_EQ(failed.exitCode, 0) << failed.log;
        // The first "1 found" is the line still in the session after the failed open, the second
        // the same line read back from kept.dwg.
        expectInOrder(failed.log, {"Cannot open drawing \"Fehlt-ü.dwg\"", "1 found", "Saved \"kept.dwg\"", "1 found"});
    }
}

// The target's state decides: a read-only file is refused, a private file is written but stays
// private, and a FIFO is refused by its kind before it is opened, since opening one for reading
// waits for a writer.
TEST_F(CadhostBadInputTest, SaveAsAndOpenRefuseWhatTheyMustNotTouch)
{
    namespace fs = std::filesystem;
    // Both targets must exist before their permissions are changed, so a first session saves them.
    ASSERT_EQ(run("LINE 0,0 1,1\n\nSAVEAS locked.dwg\nSAVEAS private.dwg\n").exitCode, 0);
    fs::permissions(folder / "locked.dwg", fs::perms(0444));
    // A file newly created under a usual umask can be read by others, so a save has to carry the
    // mode 0600 over.
    fs::permissions(folder / "private.dwg", fs::perms(0600));
    ASSERT_EQ(::mkfifo((folder / "pipe.dwg").c_str(), 0600), 0);
    const auto lockedSize = fs::file_size(folder / "locked.dwg");
    runAll({
        {"read-only target", "CIRCLE 0,0 5\nSAVEAS locked.dwg\n@expect-error read-only\n", 0,
         {"Cannot save drawing \"locked.dwg\": the file is read-only."}, {"Saved"}},
        {"private target", "SAVEAS private.dwg\n", 0, {"Saved \"private.dwg\""}, {}},
        {"FIFO opened", "OPEN pipe.dwg\n@expect-error not a regular file\n", 0,
         {"Cannot open drawing \"pipe.dwg\": it is not a regular file."}, {}},
    });
    // A refused save must not have written to the file first; the size taken before the sessions
    // is the measure.
    EXPECT_EQ(fs::file_size(folder / "locked.dwg"), lockedSize);
    EXPECT_EQ(fs::status(folder / "private.dwg").permissions() & fs::perms::mask, fs::perms(0600));
    // On the command line: the refusal happens before any command; a script can still declare it.
    ScriptRun fifo = run("@expect-error not a regular file\n", "pipe.dwg");
    // The drawing is opened before the script runs, yet the script's first line can declare that
    // error, so the status is 0.
    EXPECT_EQ(fifo.exitCode, 0) << fifo.log;
}

// Drawings and pictures refuse a FIFO or a folder at their file's name at once (a FIFO would
// block the session until something read it), name it, fail the session and leave it as it was.
TEST_F(CadhostBadInputTest, WritersRefuseAFifoOrFolderAtTheTarget)
{
    namespace fs = std::filesystem;
    // Each of the five writers meets both kinds of target, which makes ten sessions.
    const char* const commands[] = {"SAVEAS", "PNGOUT", "SVGOUT", "PDFOUT", "DXFOUT"};
    int n = 0;
    for (const bool fifo : {true, false}) {
        for (const char* command : commands) {
            SCOPED_TRACE(std::string(command) + (fifo ? " onto a FIFO" : " onto a folder"));
            // The folder is kept for the whole test, so each session gets a new name, ziel1 to
            // ziel10; mkfifo would fail on a name already there.
            const std::string name = "ziel" + std::to_string(++n);
            if (fifo) ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
            else fs::create_directory(folder / name);
            // The last empty line is Enter for a command that asks for more than the name, as
            // PNGOUT does for its view.
            const ScriptRun result = run("LINE 0,0 1,1\n\n" + std::string(command) + " " + name + "\n\n");
            EXPECT_EQ(result.exitCode, 1) << result.log;
            expectInOrder(result.log, {"\"" + name + "\"", "not a regular file"});
            // The target must still be of its kind: a writer that renames its temporary onto the
            // name would have replaced the FIFO by a plain file.
            EXPECT_EQ(fs::is_fifo(folder / name), fifo);
            EXPECT_EQ(fs::is_directory(folder / name), !fifo);
        }
    }
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".~w"), std::string::npos) << "a temporary was left";
}

}  // namespace

namespace {

// Turns one byte of an object row's data in a saved drawing, as a disk error would.
void damageRow(const std::filesystem::path& file, const std::string& rowCondition)
{
    // SQLite counts from 1: bytes 1 to 30 stay, the 31st becomes 0x5A, and the rest follows from
    // 32, so the length does not change. The condition is pasted into SQL inside a quoted Python
    // string inside a quoted shell word, so it must hold no quotes.
    const std::string command = "/usr/bin/python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
                                "c.execute('UPDATE objects SET data = substr(data, 1, 30) || x\\'5A\\' || "
                                "substr(data, 32) WHERE " +
                                rowCondition + "'); c.commit()\" '" + file.string() + "'";
    // A failed assertion leaves this helper only; the calling test runs on and is marked as
    // failed.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A damaged row is kept unchanged as a placeholder and saved again as it is, so the damage is
// named at each open. AUDIT counts it but does not repair it even with Y; it takes an ERASE that
// the user confirms to get rid of it.
TEST_F(CadhostBadInputTest, DamagedObjectIsReportedOnEveryOpenUntilErased)
{
    ASSERT_EQ(run("LINE 0,0 10,0\n\nCIRCLE 5,5 2\nSAVEAS plan.dwg\n").exitCode, 0);
    // The circle is the last object saved.
    damageRow(folder / "plan.dwg", "handle=(SELECT max(handle) FROM objects)");
    // Found on open, counted by AUDIT, and still there after saving and opening again.
    ScriptRun kept = run("AUDIT Y\nSAVEAS again.dwg\nOPEN again.dwg\nAUDIT N\n", "plan.dwg");
    // No line declares the damage, so the status is 1.
    EXPECT_EQ(kept.exitCode, 1) << kept.log;
    expectInOrder(kept.log, {"is damaged (its checksum does not match)", "is damaged; it is kept unchanged as a placeholder",
                             "Total errors found 1 fixed 0", "Saved \"again.dwg\"", "is damaged (its checksum",
                             "Total errors found 1 fixed 0"});
    // The user erases it (asked first); the next drawing opens clean.
    ScriptRun erased = run("@expect-error is damaged\nERASE ALL\n\nY\nSAVEAS clean.dwg\nOPEN clean.dwg\nLIST ALL\n\n",
                           "plan.dwg");
    // The declaration at the top of the script covers the error logged when the drawing was
    // opened. ERASE ALL takes the line and the placeholder, Y agreeing to the latter, hence "2
    // erased." and an empty drawing.
    EXPECT_EQ(erased.exitCode, 0) << erased.log;
    expectInOrder(erased.log, {"1 of the selected objects are placeholders", "2 erased.", "Opened \"clean.dwg\"",
                               "0 found"});
}

// A handle seed beyond the valid range (a damaged header) is named at open and set after the
// largest handle in use: new objects get handles that a save writes and an open reads back.
TEST_F(CadhostBadInputTest, AHandleSeedOutOfRangeIsNamedAndNewObjectsComeBack)
{
    // The line gives the file a handle in use, from which a usable seed can be found again.
    ASSERT_EQ(run("LINE 0,0 10,0\n\nSAVEAS plan.dwg\n").exitCode, 0);
    // The number is 616 below 2 to the power of 64, so it still fits an unsigned 64-bit integer:
    // it is the range check that has to catch it, not the parsing.
    const std::string command = "/usr/bin/python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
                                "c.execute('UPDATE meta SET value=\\'18446744073709551000\\' WHERE key=\\'handseed\\''); "
                                "c.commit()\" '" + (folder / "plan.dwg").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ScriptRun kept =
        run("@expect-error handle seed\nCIRCLE 5,5 2\nSAVEAS again.dwg\nOPEN again.dwg\nLIST ALL\n\n", "plan.dwg");
    EXPECT_EQ(kept.exitCode, 0) << kept.log;
    // The line from the file and the new circle make "2 found"; a circle with an unusable handle
    // would be missing after the second open.
    expectInOrder(kept.log, {"The handle seed (18446744073709551000) lies outside the valid range; it is set to 15,",
                             "Saved \"again.dwg\"", "Opened \"again.dwg\"", "2 found"});
    EXPECT_EQ(kept.log.find("without a valid handle"), std::string::npos) << kept.log;
    // The search starts at the second open, because the message about the seed is expected earlier
    // in the log.
    EXPECT_EQ(kept.log.find("handle seed", kept.log.find("Opened \"again.dwg\"")), std::string::npos)
        << "the saved seed is sound";
}

// Rows deleted from a saved drawing: OPEN names the owners that still list them, AUDIT counts
// each such entry and with fixing drops it, and the drawing saved then opens clean.
TEST_F(CadhostBadInputTest, RowsDeletedFromADrawingAreNamedAndAuditDropsTheirEntries)
{
    // Two lines and a circle are saved; the circle is deleted from the file below, so two objects
    // remain to be found at the end.
    ASSERT_EQ(run("LINE 0,0 10,0\n\nLINE 0,5 10,5\n\nCIRCLE 5,5 2\nSAVEAS plan.dwg\n").exitCode, 0);
    // One deleted row is listed by the block, the other by the table of registered applications.
    // That gives the two entries of two owners in the messages.
    const std::string command =
        "/usr/bin/python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute('DELETE FROM objects WHERE "
        "class_id IN (SELECT id FROM classes WHERE name IN (\\'AcDbCircle\\', \\'AcDbRegAppTableRecord\\'))'); "
        "c.commit()\" '" + (folder / "plan.dwg").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The order shows each stage: N counts 2 and changes nothing, Y counts the same 2 and drops
    // them, and the drawing saved and opened again has 0.
    ScriptRun result = run("@expect-error is damaged\nAUDIT N\nAUDIT Y\nSAVEAS fixed.dwg\nOPEN fixed.dwg\nAUDIT N\n"
                           "LIST ALL\n\n",
                           "plan.dwg");
    EXPECT_EQ(result.exitCode, 0) << result.log;
    // "the entries are dropped." stands twice because each of the two owners has to report it.
    expectInOrder(result.log, {"is damaged: 2 entr(ies) of 2 owner(s) name objects that are missing from the file.",
                               "(AcDbRegAppTable) lists 1 object(s) missing from the file",
                               "(AcDbBlockTableRecord) lists 1 object(s) missing from the file",
                               "AUDIT with fixing drops these entries.", "AcDbRegAppTable",
                               "lists 1 object(s) that are missing from the drawing", "AcDbBlockTableRecord",
                               "Total errors found 2 fixed 0", "the entries are dropped.", "the entries are dropped.",
                               "Total errors found 2 fixed 2", "Saved \"fixed.dwg\"", "Opened \"fixed.dwg\"",
                               "Total errors found 0 fixed 0", "2 found"});
    // Searching from a position that was not found finds nothing and would pass, so this relies on
    // the ordered check above having seen the "Opened" line.
    EXPECT_EQ(result.log.find("missing", result.log.find("Opened \"fixed.dwg\"")), std::string::npos) << result.log;
    // UNDO gives the entries back as the drawing was opened with them; that breaks nothing of its own.
    ScriptRun undone = run("@expect-error is damaged\nAUDIT Y\nUNDO 1\nAUDIT N\n", "plan.dwg");
    // The earlier session saved to fixed.dwg, so plan.dwg still has its two broken entries here.
    EXPECT_EQ(undone.exitCode, 0) << undone.log;
    expectInOrder(undone.log, {"Total errors found 2 fixed 2", "Undone 1 operation(s).", "Total errors found 2 fixed 0"});
    // The link check runs after each command in this session. Entries that were already broken at
    // opening and come back through UNDO must not be laid to the UNDO's charge.
    EXPECT_EQ(undone.log.find("Link check"), std::string::npos) << undone.log;
}

// Input that was refused or work that was not done gives 1, while a choice of the user, such as
// keeping placeholders, gives 0.
TEST_F(CadhostBadInputTest, ExitStatusIsOneWhenInputWasRefusedOrSomethingLost)
{
    // Leaves one placeholder and one line, so the count of erased objects tells whether the
    // placeholder went too: 1 without, 2 with it.
    const std::string placed = "ARXLOAD host_test_module\nHOSTMARK 1,1\nLINE 0,0 1,0\n\nARXUNLOAD host_test_module\n";
    runAll({
        {"bare @ is the last point", "LINE\n2,3\n@4,0\n\nLINE\n@\n@1,1\n\nLIST ALL\n\n", 0,
         {"2 found", "X=    6.0000  Y=    3.0000", "X=    7.0000  Y=    4.0000"}, {"Invalid point"}},
        {"grip edit given neither point nor value", "LINE 0,0 10,0\n\nGRIPEDIT ALL\n\n1\nsomewhere\n5,5\n", 1,
         {"required. (script line 6)", "Grip edit ended."}, {}},
        {"placeholders kept unless the user agrees", placed + "ERASE ALL\n\n\nLIST ALL\n\n", 0,
         {"1 of the selected objects are placeholders", "1 erased.", "1 placeholder(s) kept.", "1 found"}, {}},
        {"placeholders erased when the user agrees", placed + "ERASE ALL\n\nYes\nLIST ALL\n\n", 0, {"2 erased.", "0 found"},
         {}},
        {"folder that does not exist", "SAVEAS missing/folder/x.dwg\n", 1,
         {"Cannot save drawing \"missing/folder/x.dwg\": the folder does not exist."}, {}},
        {"file name that is not UTF-8", "SAVEAS \"bad\xff.dwg\"\nOPEN \"bad\xff.dwg\"\n", 1,
         {"the file name is not valid UTF-8.", "the file name is not valid UTF-8."}, {"does not exist"}},
    });
    // A refused save must not create the folders of its path.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// The module's settings start at 3, 0.5 and "Erster", and each case begins with these in a new
// process. A refused value is asked for again, so "abc 5" ends with 5 stored, yet the status is 1
// for the refusal. Both ends of the range -1 to 100 are allowed, and 101 is not.
TEST_F(CadhostBadInputTest, SettingsAreSetByTheirTypeAndRefusedValuesKeepTheStoredOne)
{
    // Placed after the change, this command prints the values then stored, so a refused value that
    // was stored all the same would show.
    const std::string show = "HOSTSETTINGS\n";
    // The blank at the end of fragments such as "HOST_TEST_COUNT 5 " keeps them from matching a
    // longer number such as 50.
    runAll({
        {"text", "NORVAKVARS HOST_TEST_NAME Zweiter\n" + show, 0,
         {"HOST_TEST_NAME = \"Zweiter\"", "HOST_TEST_COUNT 3 HOST_TEST_RATIO 0.5 HOST_TEST_NAME Zweiter"}, {}},
        {"whole number", "NORVAKVARS HOST_TEST_COUNT 7\n" + show, 0, {"HOST_TEST_COUNT 7 "}, {}},
        {"number", "NORVAKVARS HOST_TEST_RATIO 0.25\n" + show, 0, {"HOST_TEST_RATIO 0.25 "}, {}},
        {"not a number, asked again", "NORVAKVARS HOST_TEST_COUNT abc 5\n" + show, 1,
         {"\"abc\" refused, it is not a number; the value stays 3.", "HOST_TEST_COUNT 5 "}, {}},
        {"fraction for a whole number", "NORVAKVARS HOST_TEST_COUNT 2.5\n\n" + show, 1,
         {"it takes whole numbers only; the value stays 3.", "HOST_TEST_COUNT 3 "}, {}},
        {"infinity", "NORVAKVARS HOST_TEST_RATIO inf\n\n" + show, 1, {"not a number", "HOST_TEST_RATIO 0.5 "}, {}},
        {"below its range", "NORVAKVARS HOST_TEST_COUNT -5\n\n" + show, 1,
         {"\"-5\" refused, it lies outside -1 to 100; the value stays 3.", "HOST_TEST_COUNT 3 "}, {}},
        {"above its range, asked again", "NORVAKVARS HOST_TEST_COUNT 101 100\n" + show, 1,
         {"it lies outside -1 to 100", "HOST_TEST_COUNT 100 "}, {}},
        {"the lower end of its range", "NORVAKVARS HOST_TEST_COUNT -1\n" + show, 0, {"HOST_TEST_COUNT -1 "}, {}},
        {"Enter keeps the value", "NORVAKVARS HOST_TEST_COUNT\n\n" + show, 0, {"<3>", "HOST_TEST_COUNT 3 "}, {}},
        {"escape keeps the value", "NORVAKVARS HOST_TEST_NAME *CANCEL*\n" + show, 0, {"HOST_TEST_NAME Erster"}, {}},
        {"unknown setting", "NORVAKVARS NO_SUCH_SETTING\n", 1, {"unknown setting \"NO_SUCH_SETTING\""}, {}},
        {"kept with the drawing", "NORVAKVARS HOST_TEST_COUNT 9\nSAVEAS s.dwg\nOPEN s.dwg\n" + show, 0,
         {"Opened \"s.dwg\"", "HOST_TEST_COUNT 9 "}, {}},
    }, "--load host_test_module");
}

// The command line names the client module alone; the host finds out what it needs and loads that
// first. The mark made through the client belongs to the other module, and the last fragment comes
// from the unloading at the end of the session, where the mark turns into a proxy.
TEST_F(CadhostBadInputTest, ModuleBuiltOnAnotherLoadsItFirst)
{
    ScriptRun result = run("HOSTCLIENTMARK\nSAVEAS client.dwg\nLIST ALL\n\n", "--load host_test_client_module");
    EXPECT_EQ(result.exitCode, 0) << result.log;
    expectInOrder(result.log, {"needs module \"host_test_module\"; loading it first", "Module \"host_test_module\" loaded.",
                               "Module \"host_test_client_module\" loaded.", "Saved \"client.dwg\"", "1 found",
                               "HostTestMark at 7,8", "1 object(s) of module \"host_test_module\" are kept as proxies."});
}

// Renaming a new file onto the name would leave the second name with the old content. The link
// count shows that both names still share one file, and the list through link.dwg that the new
// circle is in it.
TEST_F(CadhostBadInputTest, SaveOverAHardLinkedFileKeepsTheLink)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(run("LINE 0,0 1,1\n\nSAVEAS plan.dwg\n").exitCode, 0);
    fs::create_hard_link(folder / "plan.dwg", folder / "link.dwg");
    // Opens the line, adds a circle and saves over the same file, so the file must then hold 2
    // objects.
    ScriptRun saved = run("CIRCLE 0,0 5\nSAVEAS plan.dwg\n", "plan.dwg");
    EXPECT_EQ(saved.exitCode, 0) << saved.log;
    EXPECT_EQ(fs::hard_link_count(folder / "plan.dwg"), 2u);
    ScriptRun viaLink = run("LIST ALL\n\n", "link.dwg");
    EXPECT_EQ(viaLink.exitCode, 0) << viaLink.log;
    expectInOrder(viaLink.log, {"2 found"});
}

// A file that root creates belongs to root, so a save that replaces the target has to give it back
// its owner and group.
TEST_F(CadhostBadInputTest, SaveOverAnotherUsersFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only a root session can save over another user's file";
    ASSERT_EQ(run("LINE 0,0 1,1\n\nSAVEAS plan.dwg\n").exitCode, 0);
    const std::string path = (folder / "plan.dwg").string();
    // Two different numbers, so that owner and group mixed up would show. Changing a file's owner
    // by number needs no account of that number.
    const uid_t owner = 4321;
    const gid_t group = 4322;
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ScriptRun saved = run("CIRCLE 0,0 5\nSAVEAS plan.dwg\n", "plan.dwg");
    EXPECT_EQ(saved.exitCode, 0) << saved.log;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    // Keeping the owner must not mean that the save was skipped: line and circle are both in the
    // file.
    expectInOrder(run("LIST ALL\n\n", "plan.dwg").log, {"2 found"});
}

}  // namespace
