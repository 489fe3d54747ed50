// Paths a planner names: only regular files are read or replaced; a folder, a FIFO or a
// missing file is refused at once, by the tree reader and the list writer as well.
#include "CNode.h"
#include "RegularFile.h"
#include "TextCodec.h"
#include "nvkStrUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test its own folder with a regular file, a folder and a FIFO that share the extension
// .prd, so the name cannot tell them apart. Process id and test name keep parallel runs from
// meeting in one folder.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("regular_file_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "ordner.prd");
        std::ofstream(m_dir / "baum.prd") << "[R]\na=1\n[/R]\n";
        // If the FIFO cannot be made, the fatal check ends SetUp and the test body does not run;
        // TearDown still removes the folder.
        ASSERT_EQ(::mkfifo((m_dir / "fifo.prd").c_str(), 0600), 0);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::wstring path(const char* name) const { return basekit::fromUtf8Lenient((m_dir / name).string()); }

    std::filesystem::path m_dir;
};

// A plain open of a FIFO for reading waits until a writer opens it. No writer exists here, so a
// reader that opened it that way would hang the test.
TEST_F(RegularFileTest, OnlyRegularFilesAreReadAndFifosDoNotWaitForAWriter)
{
    struct Case {
        const char* name;
        bool read;
        const wchar_t* fault;
        bool writable;
    } cases[] = {
        {"baum.prd", true, L"", true},
        {"ordner.prd", false, L"not a regular file", false},
        {"fifo.prd", false, L"not a regular file", false},
        {"fehlt.prd", false, L"cannot open the file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with content, so that the empty result after a refusal shows that the reader
        // clears its target.
        std::string bytes = "alt";
        std::wstring fault;
        EXPECT_EQ(basekit::readRegularFile(path(c.name), bytes, &fault), c.read);
        EXPECT_EQ(fault, c.fault);
        if (!c.read) {
            EXPECT_TRUE(bytes.empty());
        }
        // A missing file cannot be read but may be written, so the last case differs from the
        // folder and the FIFO.
        EXPECT_EQ(basekit::isRegularFileOrMissing(path(c.name)), c.writable);

        // The name set here must survive a refused read: a tree that cannot be loaded keeps what
        // it had.
        CNode tree(L"vorher");
        std::wstring error;
        EXPECT_EQ(tree.ReadFromFile(path(c.name), false, L':', &error, 0), c.read);
        if (!c.read) {
            EXPECT_NE(error.find(c.fault), std::wstring::npos);
            EXPECT_EQ(tree.GetName(), L"vorher");
        }
    }
    std::string bytes;
    ASSERT_TRUE(basekit::readRegularFile(path("baum.prd"), bytes));
    EXPECT_EQ(bytes, "[R]\na=1\n[/R]\n");
}

TEST_F(RegularFileTest, ListsAreNotWrittenIntoAFifoOrAFolder)
{
    const std::vector<std::wstring> lines = {L"Pos;Text", L"1;Rohr"};
    EXPECT_FALSE(nvkStrUtil::writeStringlistToFile(lines, path("fifo.prd"), 65001));
    EXPECT_FALSE(nvkStrUtil::writeStringlistToFile(lines, path("ordner.prd"), 65001));
    EXPECT_TRUE(nvkStrUtil::writeStringlistToFile(lines, path("liste.csv"), 65001));
    // The first call creates the file, the second meets it as an existing regular file.
    EXPECT_TRUE(nvkStrUtil::writeStringlistToFile(lines, path("liste.csv"), 65001)) << "a regular file is replaced";
    struct stat info {};
    ASSERT_EQ(::stat((m_dir / "fifo.prd").c_str(), &info), 0);
    // Still a FIFO after the refused write; a writer that swapped in a new file under the same
    // name would have left a regular file here.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
