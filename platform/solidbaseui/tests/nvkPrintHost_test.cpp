// DRUCKTHEMA to a file: what the command reports after a theme's export, and an Escape at the
// object selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "HostInput.h"
#include "HostLog.h"
#include "WinMessageBox.h"
#include "nvkApplicationManager.h"
#include "nvkPrintHost.h"

namespace fs = std::filesystem;

namespace {

// What the test theme's export does: the box it shows while collecting, and whether it writes.
UINT g_boxType = 0;
bool g_writes = true;
int g_exports = 0;

void exportList(const CString&, const CString& file, const AcDbObjectIdArray&, int& counter)
{
    ++g_exports;
    if (g_boxType) MessageBoxW(nullptr, L"Beim Sammeln aufgefallen.", nullptr, MB_OK | g_boxType);
    if (!g_writes) return;
    std::ofstream(fs::path(file.GetString())) << "Liste\n";
    ++counter;
}

class PrintHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / (std::string("printhost_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        nvkApplicationManager::instance()->reset();
        nvkApplicationManager::instance()->appendPrintthema(L"Mod", L"Gruppe", L"Liste", 0, 1, L"TXT|Text", nullptr,
                                                            nullptr, nullptr, &exportList, 0);
        HostInput::instance().clear();
        HostLog::instance().clear();
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::clearAnswers();
        g_boxType = 0;
        g_writes = true;
        g_exports = 0;
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        nvkApplicationManager::instance()->reset();
        acedRegCmds->removeGroup(L"NVK_PRINTHOST");
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        fs::remove_all(folder);
    }
    // DRUCKTHEMA "Liste" TXT to the file, counter 1, and then the answers given.
    void run(const fs::path& file, std::initializer_list<std::wstring> then)
    {
        for (const std::wstring& answer : {std::wstring(L"Liste"), std::wstring(L"TXT"), file.wstring(), std::wstring(L"1")})
            HostInput::instance().push(answer);
        for (const std::wstring& answer : then) HostInput::instance().push(answer);
        acedEditor->runCommand(L"DRUCKTHEMA");
    }

    std::unique_ptr<AcDbDatabase> db;
    fs::path folder;
};

}  // namespace

// Only a failed write, an error line or an error box is a failure; a warning or a note shown
// while the list was collected leaves a written list reported as written.
TEST_F(PrintHostTest, AWrittenListIsReportedAsWrittenWhateverWarningCameBefore)
{
    const struct {
        const char* name;
        UINT box;
        bool writes;
        bool reportedWritten;
        bool olderFile = false;
    } cases[] = {
        {"no box", 0, true, true},
        {"a warning box", MB_ICONWARNING, true, true},
        {"a note", MB_ICONINFORMATION, true, true},
        {"an error box", MB_ICONERROR, true, false},
        {"a warning, nothing written", MB_ICONWARNING, false, false},
        {"a warning, nothing written over an older list", MB_ICONWARNING, false, false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostLog::instance().clear();
        g_boxType = c.box;
        g_writes = c.writes;
        const fs::path file = folder / ("liste" + std::to_string(++n) + ".txt");
        if (c.olderFile) std::ofstream(file) << "alt\n";
        run(file, {L""});
        const std::string log = HostLog::instance().text();
        EXPECT_EQ(log.find("TXT-Export nach") != std::string::npos, c.reportedWritten) << log;
        EXPECT_EQ(HostLog::instance().errors().empty(), c.reportedWritten) << log;
    }
}

// Escape at the object selection ends the command: the theme collects nothing and the target,
// an older list here, stays as it was; an empty selection (Enter) still goes to the theme.
TEST_F(PrintHostTest, EscapeAtTheSelectionWritesNothing)
{
    const fs::path file = folder / "e.txt";
    std::ofstream(file) << "alt\n";
    run(file, {});
    EXPECT_EQ(g_exports, 0);
    std::ifstream in(file);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "alt");
    const std::string log = HostLog::instance().text();
    EXPECT_EQ(log.find("Export nach"), std::string::npos) << log;
    EXPECT_TRUE(HostLog::instance().errors().empty()) << log;

    run(file, {L""});
    EXPECT_EQ(g_exports, 1);
}

// The file prompt: an empty answer names no file, so it is refused with a line saying so and asked
// again (the answer after it is taken); Escape there ends the command as at every prompt, one
// "*Cancel*" in the log, nothing exported and no error.
TEST_F(PrintHostTest, TheFilePromptRefusesAnEmptyAnswerAndEscapeEndsTheCommand)
{
    const fs::path file = folder / "d.txt";
    for (const std::wstring& answer : {std::wstring(L"Liste"), std::wstring(L"TXT"), std::wstring(L""), file.wstring(),
                                       std::wstring(L"1"), std::wstring(L"")})
        HostInput::instance().push(answer);
    acedEditor->runCommand(L"DRUCKTHEMA");
    EXPECT_EQ(g_exports, 1);
    EXPECT_TRUE(fs::exists(file));
    ASSERT_EQ(HostLog::instance().errors().size(), 1u) << HostLog::instance().text();
    EXPECT_NE(HostLog::instance().errors()[0].text.find("Dateiname"), std::string::npos);
    EXPECT_NE(HostLog::instance().text().find("TXT-Export nach"), std::string::npos) << HostLog::instance().text();

    for (const wchar_t* escape : {L"*CANCEL*", L"*cancel*"}) {
        SCOPED_TRACE(escape[1] == L'C' ? "upper" : "lower");
        HostLog::instance().clear();
        for (const wchar_t* answer : {L"Liste", L"TXT", escape}) HostInput::instance().push(answer);
        acedEditor->runCommand(L"DRUCKTHEMA");
        EXPECT_EQ(g_exports, 1);
        const std::string log = HostLog::instance().text();
        const std::size_t at = log.find("*Cancel*");
        EXPECT_NE(at, std::string::npos) << log;
        if (at != std::string::npos) EXPECT_EQ(log.find("*Cancel*", at + 1), std::string::npos) << log;
        EXPECT_TRUE(HostLog::instance().errors().empty()) << log;
    }
}

namespace {

int g_pages = 1;

void preparePages(CDC*, CPrintInfo*, const AcDbObjectIdArray&, int& pages)
{
    pages = g_pages;
}

void renderNothing(CDC*, CPrintInfo*, int, int) {}

}  // namespace

// A print to PDF replaces the file only when it has pages and every page was written: a theme
// with nothing to print (its mask unreadable) leaves the PDF printed before, and a FIFO or a
// folder at the name is refused at once and left as it was; each is a failed command.
TEST_F(PrintHostTest, APrintReplacesThePdfOnlyWithPrintedPages)
{
    nvkApplicationManager::instance()->appendPrintthema(L"Mod", L"Gruppe", L"Druck", 0, 1, L"PDF|PDF", &preparePages,
                                                        &renderNothing, nullptr, nullptr, 0);
    enum class Target { OlderPdf, Fifo, Folder };
    const struct {
        const char* name;
        Target target;
        int pages;
    } cases[] = {
        {"no pages over an older PDF", Target::OlderPdf, 0},
        {"a FIFO at the name", Target::Fifo, 1},
        {"a folder at the name", Target::Folder, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / ("druck" + std::to_string(++n) + ".pdf");
        if (c.target == Target::OlderPdf) std::ofstream(file) << "%PDF alt\n";
        if (c.target == Target::Fifo) ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        if (c.target == Target::Folder) fs::create_directory(file);
        g_pages = c.pages;
        HostLog::instance().clear();
        for (const std::wstring& answer : {std::wstring(L"Druck"), std::wstring(L"PDF"), file.wstring(), std::wstring()})
            HostInput::instance().push(answer);
        acedEditor->runCommand(L"DRUCKTHEMA");
        const std::string log = HostLog::instance().text();
        EXPECT_EQ(log.find("gedruckt."), std::string::npos) << log;
        EXPECT_FALSE(HostLog::instance().errors().empty()) << log;
        EXPECT_EQ(fs::is_fifo(file), c.target == Target::Fifo);
        EXPECT_EQ(fs::is_directory(file), c.target == Target::Folder);
        if (c.target == Target::OlderPdf) {
            std::ifstream in(file);
            std::string kept;
            std::getline(in, kept);
            EXPECT_EQ(kept, "%PDF alt");
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), n) << "a temporary was left";
    }

    // With pages, the PDF is written.
    g_pages = 1;
    const fs::path file = folder / "gut.pdf";
    for (const std::wstring& answer : {std::wstring(L"Druck"), std::wstring(L"PDF"), file.wstring(), std::wstring()})
        HostInput::instance().push(answer);
    acedEditor->runCommand(L"DRUCKTHEMA");
    EXPECT_GT(fs::file_size(file), 0u);
}
