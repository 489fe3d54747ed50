// The batch edits over generated drawings chosen in the file dialog; every file is reopened
// in a fresh database to see what was stored.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CFileDialogMultisel.h"
#include "ConnectionSampleDrawings.h"
#include "DialogAutomation.h"
#include "DrawingFile.h"
#include "HostInput.h"
#include "HostLog.h"
#include "nvkBatchCommands.h"
#include "nvkBatchEdit.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so the comparison before and after a command covers the exact stored
// bytes. A file that does not open gives an empty string.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a folder of its own and empty host queues. A test writes drawings, queues the
// typed values and the dialog answer, calls the command, and then looks at the files and the log.
// The queues have to be filled first, because the command runs to its end inside the call.
class BatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep test programs running at the same time out of each other's
        // folders.
        m_folder = fs::temp_directory_path() /
                   ("portsmith_batch_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // Input, dialog actions and log outlive a single test; a leftover token or answer would be
        // taken by the next command.
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, so the hook is taken off here as well, or it
        // would reach into later tests.
        DrawingFile::setSaveInterruptHook(nullptr);
        nvkDialogs::clearActions();
        // A test can end with read-only files in the folder; they get their owner rights back
        // before the removal.
        for (const auto& entry : fs::directory_iterator(m_folder)) fs::permissions(entry.path(), fs::perms::owner_all);
        fs::remove_all(m_folder);
    }

    fs::path file(const std::string& name) const { return m_folder / name; }

    // Writes the drawing and dates it back, so a rewrite shows in its time.
    void write(const std::string& name, const std::vector<MarkerSpec>& markers)
    {
        // An ASSERT in a helper ends only the helper: the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(writeConnectionDrawing(file(name).wstring(), markers)) << name;
        fs::last_write_time(file(name), fs::file_time_type::clock::now() - std::chrono::hours(48));
    }
    bool rewritten(const std::string& name) const
    {
        // Files are dated 48 hours back and the limit is one hour, so neither coarse file times
        // nor a slow run can blur the answer. It also shows a rewrite that stored the same
        // content.
        return fs::last_write_time(file(name)) > fs::file_time_type::clock::now() - std::chrono::hours(1);
    }
    std::vector<NvkAnschlussBauteilData> read(const std::string& name) const
    {
        std::vector<NvkAnschlussBauteilData> connections;
        // EXPECT instead of ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(readConnectionDrawing(file(name).wstring(), connections)) << name;
        return connections;
    }
    // Answers the file dialog with these files of the folder.
    void choose(const std::vector<std::string>& names)
    {
        std::wstring answer;
        // Joins full paths with "|" and none in front of the first, for example "FILE select
        // /tmp/x/a.dwg|/tmp/x/b.dwg".
        for (const std::string& name : names) answer += (answer.empty() ? L"" : L"|") + file(name).wstring();
        ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + answer));
    }

    fs::path m_folder;
};

// Keeps the order in which the connections were read, so the expected lists follow the order of
// the markers in the drawing.
std::vector<double> pns(const std::vector<NvkAnschlussBauteilData>& connections)
{
    std::vector<double> values;
    for (const auto& c : connections) values.push_back(c.getPn());
    return values;
}

std::vector<double> dns(const std::vector<NvkAnschlussBauteilData>& connections)
{
    std::vector<double> values;
    for (const auto& c : connections) values.push_back(c.getDn());
    return values;
}

// Runs both replace commands over one or two files and checks the stored values, the rewrite and
// the log lines. Only exact matches may change, while every chosen file is expected to be
// rewritten.
TEST_F(BatchTest, ReplacePressureAndDiameterOverFiles)
{
    struct Case {
        const char* name;
        void (*command)();
        std::vector<std::wstring> input;
        // Selects which value is compared with the expected lists: DN when true, PN when false.
        bool byDiameter;
        std::vector<std::string> chosen;
        std::vector<std::vector<double>> expected;  // per chosen file
        std::vector<std::string> log;
    };
    // In the first case a.dwg holds PN 10, 10.5 and 16. Only the 10 matches, which gives 16, 10.5,
    // 16; the last 16 was there before. The 25 in b.dwg matches nothing and stays, but the file
    // must still be saved.
    const std::vector<Case> cases = {
        {"neuesPN 10 to 16 changes 10.0 only and rewrites a file without match", &portsmithReplacePn,
         {L"10", L"16"}, false, {"a.dwg", "b.dwg"}, {{16, 10.5, 16}, {25}},
         {"altes PN: ", "neues PN: ", "gespeichert: 1/2: a.dwg", "gespeichert: 2/2: b.dwg"}},
        {"neuesDN 50 to 65", &portsmithReplaceDn, {L"50", L"65"}, true, {"a.dwg", "b.dwg"}, {{65, 50.5, 80}, {65}},
         {"altes DN: ", "neues DN: ", "gespeichert: 2/2: b.dwg"}},
        {"a single file works like several", &portsmithReplacePn, {L"25", L"40"}, false, {"b.dwg"}, {{40}},
         {"gespeichert: 1/1: b.dwg"}},
        // A rating not given (0) may be filled in.
        {"neuesPN 0 to 16 fills in a missing rating", &portsmithReplacePn, {L"0", L"16"}, false, {"c.dwg"},
         {{16, 10}}, {"gespeichert: 1/1: c.dwg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostLog::instance().clear();
        // All three drawings are written anew for each case, since the case before has changed
        // their values and their file times.
        write("a.dwg", {{2, 50, 10}, {2, 50.5, 10.5}, {2, 80, 16}});
        write("b.dwg", {{2, 50, 25}});
        write("c.dwg", {{2, 50, 0}, {2, 50, 10}});
        for (const std::wstring& token : c.input) HostInput::instance().push(token);
        choose(c.chosen);
        c.command();
        // An action still waiting would mean that the command never opened the file dialog.
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
        for (std::size_t i = 0; i < c.chosen.size(); ++i) {
            SCOPED_TRACE(c.chosen[i]);
            const auto connections = read(c.chosen[i]);
            EXPECT_EQ(c.byDiameter ? dns(connections) : pns(connections), c.expected[i]);
            EXPECT_TRUE(rewritten(c.chosen[i]));
        }
        const std::string log = HostLog::instance().text();
        for (const std::string& line : c.log) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

// Each case ends the command by a refused value or a cancel, and the drawing must stay untouched
// in both content and file time.
TEST_F(BatchTest, RefusedValuesAndCancelsTouchNoFile)
{
    struct Case {
        const char* name;
        void (*command)();
        std::vector<std::wstring> input;
        bool answerDialog;
        // An empty text marks a cancel, for which no error may be logged; any other text must
        // appear in the one error of a refused value.
        std::string log;
    };
    // The old value may be 0, as the fill-in case of the previous test shows, but not negative.
    // The new value has to be at least 1, so 0 and 0.5 are both refused. The texts show the number
    // as the log prints it: 1e9 appears as 1e+09.
    const std::vector<Case> cases = {
        {"negative PN", &portsmithReplacePn, {L"-1", L"16"}, true, "Ungültiger Wert: -1"},
        {"absurd DN", &portsmithReplaceDn, {L"50", L"1e9"}, true, "Ungültiger Wert: 1e+09"},
        // A new size or rating of 0 would wipe it from every matching connection.
        {"new DN 0", &portsmithReplaceDn, {L"80", L"0"}, true, "Ungültiger Wert: 0 (erlaubt 1 bis 10000)"},
        {"new PN 0", &portsmithReplacePn, {L"10", L"0"}, true, "Ungültiger Wert: 0 (erlaubt 1 bis 1000)"},
        {"new DN below 1", &portsmithReplaceDn, {L"80", L"0.5"}, true, "Ungültiger Wert: 0.5"},
        {"escape at the second value", &portsmithReplaceDn, {L"50", L"*CANCEL*"}, true, ""},
        {"file dialog cancelled", &portsmithReplacePn, {L"10", L"16"}, false, ""},
        {"cdm with the file dialog cancelled", &portsmithCorrectComponentConnections, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostLog::instance().clear();
        // This connection is one that "cdm" would give diameter 200, so a cancel that was ignored
        // would show in the bytes.
        write("a.dwg", {{6, 50, 10, L"H_BNN"}});
        const std::string before = bytesOf(file("a.dwg"));
        for (const std::wstring& token : c.input) HostInput::instance().push(token);
        // The file is offered even where a value is refused: a command that went on regardless
        // would find a drawing to write and fail the checks below.
        if (c.answerDialog)
            choose({"a.dwg"});
        else
            ASSERT_TRUE(nvkDialogs::queueAction(L"FILE click IDCANCEL"));
        c.command();
        EXPECT_FALSE(rewritten("a.dwg"));
        // Bytes and file time are checked separately, because a save of unchanged content might
        // leave the bytes equal.
        EXPECT_EQ(bytesOf(file("a.dwg")), before);
        if (!c.log.empty()) {
            EXPECT_NE(HostLog::instance().text().find(c.log), std::string::npos) << HostLog::instance().text();
        }
        // A refused value is an error of the session (the host's exit status); a cancel is not.
        const auto& errors = HostLog::instance().errors();
        EXPECT_EQ(errors.size(), c.log.empty() ? 0u : 1u) << HostLog::instance().text();
        if (!c.log.empty() && !errors.empty()) {
            EXPECT_NE(errors[0].text.find(c.log), std::string::npos);
        }
        // A command that stops early can leave its dialog answer or typed values unused; the next
        // case must not receive them.
        nvkDialogs::clearActions();
        HostInput::instance().clear();
    }
}

// Four files cover the branches of the correction: the diameter alone, counted without a change,
// diameter and usage together, and no match at all.
TEST_F(BatchTest, CdmCorrectsComponentConnections)
{
    write("hbnn.dwg", {{6, 80, 16, L"H_BNN"}});
    // DN 50 is enough to keep the 60.3, although PN is 0: the correction needs both to be 0.
    write("das.dwg", {{6, 50, 0, L"DA_S", 60.3}});
    write("das0.dwg", {{6, 0, 0, L"DA_S"}});
    // Each marker meets only half of the condition: the first has the usage but type 2, the second
    // has type 6 but another usage. The file must therefore stay unsaved.
    write("other.dwg", {{2, 80, 16, L"H_BNN"}, {6, 80, 16, L"S_KW"}});
    choose({"hbnn.dwg", "das.dwg", "das0.dwg", "other.dwg"});
    portsmithCorrectComponentConnections();

    struct Expect {
        const char* file;
        bool rewritten;
        std::vector<std::pair<double, std::wstring>> diameterAndUsage;
        const char* line;
    };
    // The 0 diameters of other.dwg are those of markers written without one, so a wrongly applied
    // 200 would show at once.
    const Expect expected[] = {
        {"hbnn.dwg", true, {{200, L"H_BNN"}}, "geändert: 1/4: hbnn.dwg"},
        // Counted as changed and saved although nothing in it changed.
        {"das.dwg", true, {{60.3, L"DA_S"}}, "geändert: 2/4: das.dwg"},
        {"das0.dwg", true, {{200, L"H_BNK"}}, "geändert: 3/4: das0.dwg"},
        {"other.dwg", false, {{0, L"H_BNN"}, {0, L"S_KW"}}, "unverändert: 4/4: other.dwg"},
    };
    const std::string log = HostLog::instance().text();
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.file);
        EXPECT_EQ(rewritten(e.file), e.rewritten);
        std::vector<std::pair<double, std::wstring>> found;
        for (const auto& c : read(e.file)) found.emplace_back(c.getDurchmesser(), c.getVerwendung());
        // Comparing whole lists also catches a connection lost or added by the save.
        EXPECT_EQ(found, e.diameterAndUsage);
        EXPECT_NE(log.find(e.line), std::string::npos) << log;
    }
}

// A file that cannot be read, one that is read-only and one whose save is interrupted are
// named with the reason and keep their bytes; the other files are done.
TEST_F(BatchTest, FilesThatFailAreNamedAndKeptWhole)
{
    struct Case {
        const char* name;
        void (*command)();
        std::vector<std::wstring> input;
        std::vector<std::string> lines;
        // Texts that must not appear in the log, for outcomes that would contradict the failure
        // reported for the same file.
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"neuesPN", &portsmithReplacePn, {L"10", L"16"},
         {"gespeichert: 1/4: good.dwg", "nicht gelesen: 2/4: foreign.dwg: Cannot open drawing",
          "nicht gespeichert: 3/4: readonly.dwg: Cannot save drawing", "the file is read-only",
          "nicht gespeichert: 4/4: interrupted.dwg: Cannot save drawing", "the save was interrupted"},
         {}},
        {"neuesDN", &portsmithReplaceDn, {L"50", L"65"},
         {"gespeichert: 1/4: good.dwg", "nicht gelesen: 2/4: foreign.dwg", "nicht gespeichert: 3/4: readonly.dwg",
          "nicht gespeichert: 4/4: interrupted.dwg"},
         {}},
        {"cdm", &portsmithCorrectComponentConnections, {},
         {"geändert: 1/4: good.dwg", "nicht gelesen: 2/4: foreign.dwg", "nicht gespeichert: 3/4: readonly.dwg",
          "nicht gespeichert: 4/4: interrupted.dwg"},
         // One line per file: a file named as failed is not also called "unverändert".
         {"unverändert: 2/4", "unverändert: 3/4", "unverändert: 4/4", "geändert: 3/4", "geändert: 4/4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostLog::instance().clear();
        // One marker serves all three commands: PN 10 and DN 50 are the old values typed in, and
        // type 6 with "H_BNN" is what "cdm" corrects. So each file has something to save, and
        // readonly.dwg and interrupted.dwg reach the save that fails.
        const std::vector<MarkerSpec> markers = {{6, 50, 10, L"H_BNN"}};
        for (const char* name : {"good.dwg", "readonly.dwg", "interrupted.dwg"}) {
            // Left read-only by an earlier case.
            if (fs::exists(file(name))) fs::permissions(file(name), fs::perms::owner_all, fs::perm_options::replace);
            fs::remove(file(name));
            write(name, markers);
        }
        // The text starts like a drawing's version mark but has no drawing behind it, so the
        // failure belongs to reading and no save may follow.
        std::ofstream(file("foreign.dwg"), std::ios::binary) << "AC1015 not a drawing of ours";
        // Reading stays allowed, so the file passes the read and fails only when it is saved.
        fs::permissions(file("readonly.dwg"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::replace);
        // good.dwg is left out, being the one file that has to change. The bytes are taken before
        // the command, with the files already in their final state.
        std::map<std::string, std::string> before;
        for (const char* name : {"foreign.dwg", "readonly.dwg", "interrupted.dwg"}) before[name] = bytesOf(file(name));
        // Returns true to break off the save. The first rows pass, so the save is already under
        // way, and the path test leaves the other drawings alone.
        DrawingFile::setSaveInterruptHook([](const std::wstring& path, std::size_t rows) {
            return rows > 3 && path.find(L"interrupted.dwg") != std::wstring::npos;
        });
        for (const std::wstring& token : c.input) HostInput::instance().push(token);
        choose({"good.dwg", "foreign.dwg", "readonly.dwg", "interrupted.dwg"});
        c.command();
        // Taken off before the next case, which writes an interrupted.dwg of its own.
        DrawingFile::setSaveInterruptHook(nullptr);

        EXPECT_TRUE(rewritten("good.dwg"));
        for (const auto& [name, bytes] : before) EXPECT_EQ(bytesOf(file(name)), bytes) << name;
        const std::string log = HostLog::instance().text();
        for (const std::string& line : c.lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        for (const std::string& line : c.absent) EXPECT_EQ(log.find(line), std::string::npos) << line << "\n" << log;
        // No temporary file of an abandoned save is left behind.
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(m_folder)) files += entry.is_regular_file() ? 1 : 0;
        // Just the four chosen drawings may remain in the folder.
        EXPECT_EQ(files, 4u);
    }
}

// Names typed without a folder are files of the current folder, one name as several.
TEST_F(BatchTest, NamesWithoutAFolderAreFilesOfTheCurrentFolder)
{
    // Switches the current folder for the length of the test. The member initializer stores the
    // old folder before the constructor body changes it, and the destructor restores it even after
    // a failed ASSERT, before TearDown removes the folder.
    struct InFolder {
        fs::path before = fs::current_path();
        explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
        ~InFolder() { fs::current_path(before); }
    } inFolder(m_folder);
    struct Case {
        const char* name;
        std::wstring answer;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"two names", L"a.dwg|b.dwg", {"a.dwg", "b.dwg"}},
        {"one name", L"b.dwg", {"b.dwg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostLog::instance().clear();
        // Both files start again at PN 10, because the first case has already turned them into 16.
        write("a.dwg", {{2, 50, 10}});
        write("b.dwg", {{2, 50, 10}});
        HostInput::instance().push(L"10");
        HostInput::instance().push(L"16");
        ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + c.answer));
        portsmithReplacePn();
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            SCOPED_TRACE(c.files[i]);
            EXPECT_EQ(pns(read(c.files[i])), std::vector<double>{16});
            // The number in the line follows the order of the answer, so b.dwg is 2/2 in the first
            // case and 1/1 in the second.
            const std::string line =
                "gespeichert: " + std::to_string(i + 1) + "/" + std::to_string(c.files.size()) + ": " + c.files[i];
            EXPECT_NE(HostLog::instance().text().find(line), std::string::npos) << HostLog::instance().text();
        }
    }
}

TEST_F(BatchTest, SelectionTooLargeForTheBufferEndsTheCommand)
{
    // A connection that "cdm" would certainly change, so a command that carried on with part of
    // the selection would rewrite this file.
    write("a.dwg", {{6, 0, 0, L"DA_S"}});
    // Far more than 261,120 characters of names.
    std::wstring answer = file("a.dwg").wstring();
    // 2500 names of at least 120 characters make 300,000 even without folders, digits and
    // extensions, which is above the limit.
    const std::wstring longName(120, L'x');
    for (int i = 0; i < 2500; ++i) answer += L"|" + (m_folder / longName).wstring() + std::to_wstring(i) + L".dwg";
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select " + answer));
    portsmithCorrectComponentConnections();
    EXPECT_NE(HostLog::instance().text().find("Dateiauswahl nicht möglich (Fehler 0x3003)"), std::string::npos)
        << HostLog::instance().text();
    EXPECT_FALSE(rewritten("a.dwg"));
    EXPECT_EQ(HostLog::instance().text().find("geändert"), std::string::npos);
}

// Uses the dialog class directly, without a command. The files are never written: the dialog only
// has to take the answer apart into a folder and names.
TEST_F(BatchTest, MultiselDialogHandsOutTheNamesInTurn)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {{"three files", {"a.dwg", "b.dwg", "c.dwg"}}, {"one file", {"b.dwg"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.files);
        CFileDialogMultisel dialog(L"dwg", nullptr, 0x80206, nullptr, nullptr);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // The folder is split off for a single file just as for several, so callers need no
        // special case.
        EXPECT_EQ(dialog.folder(), CString(m_folder.wstring()));
        EXPECT_EQ(dialog.count(), static_cast<int>(c.files.size()));
        for (int round = 0; round < 2; ++round) {
            CString name;
            for (const std::string& expected : c.files) {
                ASSERT_TRUE(dialog.getNextFileName(name));
                EXPECT_EQ(name, CString(fs::path(expected).wstring()));
            }
            // After the last name: false, and the next round starts at the first.
            EXPECT_FALSE(dialog.getNextFileName(name));
        }
    }
}

}  // namespace

// A FIFO, a folder or a link to one among the chosen drawings is no drawing: it is named as
// not read and kept; the other files are done.
TEST_F(BatchTest, ChosenNamesThatAreNoFilesAreNamedAndKept)
{
    HostLog::instance().clear();
    write("good.dwg", {{2, 50, 10}});
    // Opening a FIFO for reading normally waits for a writer, and there is none here: a command
    // that simply opened it would hang instead of reporting it.
    ASSERT_EQ(::mkfifo(file("pipe.dwg").c_str(), 0644), 0);
    fs::create_directory(file("folder.dwg"));
    for (const std::wstring& token : {std::wstring(L"10"), std::wstring(L"16")}) HostInput::instance().push(token);
    // The good drawing comes last, so it is reached only if the command goes on after both
    // failures.
    choose({"pipe.dwg", "folder.dwg", "good.dwg"});
    portsmithReplacePn();
    EXPECT_TRUE(rewritten("good.dwg"));
    EXPECT_TRUE(fs::is_fifo(file("pipe.dwg")));
    EXPECT_TRUE(fs::is_directory(file("folder.dwg")));
    const std::string log = HostLog::instance().text();
    EXPECT_NE(log.find("nicht gelesen: 1/3: pipe.dwg"), std::string::npos) << log;
    EXPECT_NE(log.find("nicht gelesen: 2/3: folder.dwg"), std::string::npos) << log;
    EXPECT_NE(log.find("gespeichert: 3/3: good.dwg"), std::string::npos) << log;
    fs::remove(file("pipe.dwg"));
    fs::remove(file("folder.dwg"));
}

// A drawing chosen in the root folder is that file, not a file of the same name in the current
// folder.
TEST_F(BatchTest, AFileOfTheRootFolderIsNotTakenFromTheCurrentFolder)
{
    // Makes the test folder the current one, so a name that lost its folder would lead to the
    // drawing written below.
    struct InFolder {
        fs::path before = fs::current_path();
        explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
        ~InFolder() { fs::current_path(before); }
    } inFolder(m_folder);
    const std::string name = "portsmith_root_" + std::to_string(::getpid()) + ".dwg";
    // The test relies on the root folder holding no such file; the process id makes a clash
    // unlikely, and this line makes sure.
    ASSERT_FALSE(fs::exists(fs::path("/") / name));
    // The decoy: same name, but in the current folder, with a PN that matches the typed 10.
    write(name, {{2, 50, 10}});
    HostInput::instance().push(L"10");
    HostInput::instance().push(L"16");
    // The folder part is only "/". It has to survive the joining of folder and name, giving "/"
    // plus the name; the bare name would open the decoy and change its 10 to 16.
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select /" + fs::path(name).wstring()));
    portsmithReplacePn();
    EXPECT_FALSE(rewritten(name));
    EXPECT_EQ(pns(read(name)), std::vector<double>{10});
    EXPECT_NE(HostLog::instance().text().find("nicht gelesen: 1/1: " + name), std::string::npos)
        << HostLog::instance().text();
}
