/*
 * Exercises the file classes and the file dialog against real files on disk, with no user present.
 * The fixture gives each test an empty folder and an empty dialog queue. The file tests write
 * through one object, let it close, then check the result through another. The dialog tests queue
 * a text action first, and DoModal then takes its answer from that queue, so queueing has to come
 * before the call.
 */
#include "CFile.h"
#include "CFileDialog.h"
#include "DialogAutomation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Widens each byte on its own without decoding, so the result is right only for ASCII text.
std::wstring wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test: ctest runs the tests of this file in parallel.
        folder = std::filesystem::path(NORVAK_BINARY_DIR) / "mfc_file_test" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would break tests that count on a file being absent, such
        // as missing.bin.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The queue is shared by the whole process, so an action left over from another test would
        // answer the next dialog.
        nvkDialogs::clearActions();
        nvkDialogs::clearLog();
    }
    std::filesystem::path folder;
};

TEST_F(FileTest, StdioFileWritesCrLfAndReadsLinesBack)
{
    const std::wstring path = wide((folder / "list.txt").string());
    {
        // The inner block destroys the writer before the file is read back below.
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        file.WriteString(L"Rohr DN 15\nBogen 90°\n");
    }
    // Binary mode keeps the stream from translating line ends, so the comparison sees the bytes as
    // stored.
    std::ifstream raw((folder / "list.txt").string(), std::ios::binary);
    std::stringstream bytes;
    bytes << raw.rdbuf();
    // Each \n was stored as \r\n, and the degree sign as its two UTF-8 bytes C2 B0.
    EXPECT_EQ(bytes.str(), "Rohr DN 15\r\nBogen 90\xC2\xB0\r\n");

    {
        // modeNoTruncate keeps the two lines already written although modeCreate is given;
        // SeekToEnd then makes the new line follow them.
        CStdioFile file(path.c_str(), CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate);
        file.SeekToEnd();
        file.WriteString(L"T-Stück\n");
    }
    CStdioFile file(path.c_str(), CFile::modeRead);
    CString line;
    std::vector<std::wstring> lines;
    // ReadString turns false at the end of the file and hands out lines without their line ends.
    while (file.ReadString(line))
        lines.push_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Rohr DN 15", L"Bogen 90°", L"T-Stück"}));
}

TEST_F(FileTest, FailuresComeBackAsFileExceptions)
{
    const std::wstring missing = wide((folder / "missing.bin").string());
    CFile file;
    CFileException error;
    // Open reports failure by its return value and fills the exception object passed in; the
    // constructor below has no return value and throws instead.
    EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_strFileName, CString(missing.c_str()));

    // Stays false if nothing is thrown or the cause differs, so a constructor that silently
    // succeeds fails the test.
    bool thrown = false;
    try {
        CFile opened(missing.c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        thrown = e->m_cause == CFileException::fileNotFound;
        wchar_t text[256];
        EXPECT_TRUE(e->GetErrorMessage(text, 256));
        EXPECT_NE(std::wstring(text).find(L"was not found"), std::wstring::npos);
        // The exception arrives as a pointer, so the handler has to free it through Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST_F(FileTest, BinaryFileReadsWhatItWrote)
{
    const std::wstring path = wide((folder / "data.bin").string());
    CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    // The newline would show up any text translation, and the zero byte any code that stops at a
    // terminator.
    const char data[] = {'a', '\n', 'b', 0, 'c'};
    out.Write(data, sizeof data);
    out.Close();
    CFile in(path.c_str(), CFile::modeRead);
    EXPECT_EQ(in.GetLength(), sizeof data);
    char back[8] = {};
    // Asks for 8 bytes where 5 exist; the count returned is what was read, not what was requested.
    EXPECT_EQ(in.Read(back, 8), sizeof data);
    EXPECT_EQ(std::string(back, sizeof data), std::string(data, sizeof data));
    EXPECT_EQ(in.GetFileName(), CString(L"data.bin"));
    EXPECT_EQ(in.GetFileTitle(), CString(L"data"));
}

TEST_F(FileTest, FileDialogsAreAnsweredFromTheQueue)
{
    const std::string existing = (folder / "plan.pcf").string();
    std::ofstream(existing) << "x";
    // An empty answer means that nothing is queued, and path is compared only when result is IDOK.
    struct Case {
        const char* name;
        BOOL open;
        DWORD flags;
        std::wstring answer;
        INT_PTR result;
        std::wstring path;
    };
    const std::wstring folderText = wide(folder.string());
    const Case cases[] = {
        {"open an existing file", TRUE, OFN_FILEMUSTEXIST, L"FILE select " + wide(existing), IDOK, wide(existing)},
        {"a missing file cannot be opened", TRUE, OFN_FILEMUSTEXIST, L"FILE select " + folderText + L"/none.pcf", IDCANCEL, L""},
        {"save adds the default extension", FALSE, OFN_OVERWRITEPROMPT, L"FILE select " + folderText + L"/out", IDOK, folderText + L"/out.pcf"},
        {"cancel", TRUE, 0, L"FILE click IDCANCEL", IDCANCEL, L""},
        {"nothing queued cancels", TRUE, 0, L"", IDCANCEL, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDialogs::clearActions();
        if (!c.answer.empty()) {
            ASSERT_TRUE(nvkDialogs::queueAction(c.answer));
        }
        // The default extension turns the typed name "out" into "out.pcf" in the save case.
        CFileDialog dialog(c.open, L"pcf", nullptr, c.flags, L"PCF files (*.pcf)|*.pcf||");
        EXPECT_EQ(dialog.DoModal(), c.result);
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetPathName(), CString(c.path.c_str()));
        }
        // The action must be used up even when the dialog ends in IDCANCEL.
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    }
}

TEST_F(FileTest, MultiSelectFillsTheCallersBufferAndWalksThePositions)
{
    std::vector<wchar_t> buffer(261120, L'\0');
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select /data/a.csv|/data/b.csv|/data/c.csv"));
    CFileDialog dialog(TRUE, nullptr, nullptr, 0x80206);
    // The caller's buffer has to be in place before DoModal, and its size counts characters, not
    // bytes.
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Building the string stops at the first terminator, so this sees only the folder that stands
    // ahead of the file names.
    EXPECT_EQ(std::wstring(buffer.data()), L"/data");
    std::vector<std::wstring> names;
    // GetNextPathName moves p on and leaves it null after the last name, which ends the loop.
    for (POSITION p = dialog.GetStartPosition(); p;)
        names.push_back(dialog.GetNextPathName(p).str());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"/data/a.csv", L"/data/b.csv", L"/data/c.csv"}));

    // The path queued next has 21 characters plus a terminator, far more than 8.
    wchar_t tiny[8] = {};
    ASSERT_TRUE(nvkDialogs::queueAction(L"FILE select /data/a-long-name.csv"));
    CFileDialog small(TRUE);
    small.m_ofn.lpstrFile = tiny;
    small.m_ofn.nMaxFile = 8;
    // A failure also comes back as IDCANCEL; CommDlgExtendedError tells it apart from a real
    // cancel.
    EXPECT_EQ(small.DoModal(), IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

}  // namespace
