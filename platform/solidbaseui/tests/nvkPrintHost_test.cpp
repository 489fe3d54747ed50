// DRUCKTHEMA to a file: what the command reports after a theme's export, and an Escape at the
// object selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
