/*
 * Checks that a file's content is replaced whole or not at all, using real files, links, FIFOs and
 * sockets in a fresh temporary folder. One helper plants an object at the target path, the write
 * functions run against it, and two others read the disk back for the new content and for leftover
 * temporaries. A ReplacingFile goes through open, write and commit; destroyed without commit, it
 * leaves the target as it was. One test lowers a limit of the whole process and restores it before
 * checking results.
 */
#include "ReplacingFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "TestFolder.h"
#include "WinText.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing target shows up as a
// mismatch with the expected text.
std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void makeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Nothing but the named entries stands in the folder: no temporary was left behind.
std::size_t entriesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

enum class Planted { Nothing, RegularFile, Fifo, Folder, Socket, LinkToDevice, LinkToFile, DanglingLink, NoFolder };

// gtest allows ASSERT macros just in functions returning void, and a failing one leaves plant, not
// the test that called it.
void plant(Planted what, const TestFolder& folder, const std::string& target)
{
    switch (what) {
    case Planted::Nothing: break;
    case Planted::RegularFile: makeFile(target, "old"); break;
    case Planted::Fifo: ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0); break;
    case Planted::Folder: ASSERT_EQ(::mkdir(target.c_str(), 0755), 0); break;
    case Planted::Socket: {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // strcpy writes the terminator too, one byte more than size(), so the path must be
        // strictly shorter than sun_path.
        ASSERT_LT(target.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, target.c_str());
        // bind creates the socket's entry in the folder, and closing the descriptor does not
        // remove it.
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(s);
        break;
    }
    case Planted::LinkToDevice: fs::create_symlink("/dev/null", target); break;
    case Planted::LinkToFile:
        makeFile(folder.file("real.txt"), "old");
        // A relative link resolves from the folder holding it, so this one names the real.txt just
        // made beside it.
        fs::create_symlink("real.txt", target);
        break;
    case Planted::DanglingLink: fs::create_symlink("made.txt", target); break;
    case Planted::NoFolder: break;
    }
}

TEST(ReplacingFile, WritesOnlyRegularOrNewTargetsAndNeverBlocks)
{
    struct Case {
        const char* name;
        Planted planted;
        bool written;
        const wchar_t* reason;  // part of the refusal
    } const cases[] = {
        {"nothing there", Planted::Nothing, true, L""},
        {"a regular file", Planted::RegularFile, true, L""},
        {"a FIFO", Planted::Fifo, false, L"FIFO"},
        {"a folder", Planted::Folder, false, L"folder"},
        {"a socket", Planted::Socket, false, L"socket"},
        {"a link to a device", Planted::LinkToDevice, false, L"device"},
        {"a link to a file", Planted::LinkToFile, true, L""},
        {"a dangling link", Planted::DanglingLink, true, L""},
        {"a missing folder", Planted::NoFolder, false, L"folder does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const std::string target = c.planted == Planted::NoFolder ? folder.file("no/such/t.txt") : folder.file("t.txt");
        plant(c.planted, folder, target);
        const std::size_t before = entriesIn(folder.path());
        std::wstring reason;
        EXPECT_EQ(nvkFileWrite::targetFault(target).empty(), c.written);
        // The FIFO has no reader, so a plain blocking open for writing would hang the test here.
        EXPECT_EQ(nvkFileWrite::writeFileReplacing(target, "new", &reason), c.written);
        EXPECT_NE(reason.find(c.reason), std::wstring::npos) << nvkWinText::toUtf8(reason);
        // A link to a file starts at 2 entries and must end at 2. The count grows by one where the
        // write creates a file: t.txt where nothing stood, or made.txt behind the dangling link.
        EXPECT_EQ(entriesIn(folder.path()), before + (c.planted == Planted::Nothing || c.planted == Planted::DanglingLink ? 1 : 0));
        if (c.written) {
            EXPECT_EQ(contentOf(target), "new");
            continue;
        }
        std::wstring appendReason;
        EXPECT_EQ(nvkFileWrite::openForAppend(target, &appendReason), -1);
        EXPECT_NE(appendReason.find(c.reason), std::wstring::npos);
        const std::wstring message = nvkFileWrite::faultMessage(target, reason);
        EXPECT_NE(message.find(nvkWinText::fromUtf8(target)), std::wstring::npos);
    }
}

TEST(ReplacingFile, LinkKeptWhenFollowedReplacedWhenAsked)
{
    TestFolder folder;
    plant(Planted::LinkToFile, folder, folder.file("t.txt"));
    ASSERT_TRUE(nvkFileWrite::writeFileReplacing(folder.file("t.txt"), "through"));
    EXPECT_TRUE(fs::is_symlink(folder.file("t.txt")));
    EXPECT_EQ(contentOf(folder.file("real.txt")), "through");

    // A link planted at a private copy's name is replaced, and what it named stays untouched.
    nvkFileWrite::ReplacingFile copy(folder.file("t.txt"), nvkFileWrite::ReplacingFile::Links::Replace);
    ASSERT_TRUE(copy.open());
    ASSERT_TRUE(copy.write("own"));
    ASSERT_TRUE(copy.commit());
    EXPECT_FALSE(fs::is_symlink(folder.file("t.txt")));
    EXPECT_EQ(contentOf(folder.file("t.txt")), "own");
    EXPECT_EQ(contentOf(folder.file("real.txt")), "through");
}

TEST(ReplacingFile, KeepsPermissionsOfTheReplacedFile)
{
    TestFolder folder;
    makeFile(folder.file("t.txt"), "old");
    // Set by chmod because the umask trims the mode given at creation.
    ASSERT_EQ(::chmod(folder.file("t.txt").c_str(), 0640), 0);
    ASSERT_TRUE(nvkFileWrite::writeFileReplacing(folder.file("t.txt"), "new"));
    struct stat info {};
    ASSERT_EQ(::stat(folder.file("t.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ReplacingFile, FailedOrAbandonedWriteLeavesThePreviousFile)
{
    TestFolder folder;
    const std::string target = folder.file("t.txt");
    makeFile(target, "previous");
    {
        nvkFileWrite::ReplacingFile abandoned(target);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("half"));
    }
    EXPECT_EQ(contentOf(target), "previous");
    EXPECT_EQ(entriesIn(folder.path()), 1u);

    // A full disk, simulated by a file size limit for this process.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
    // the write fail with EFBIG instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowering just the soft limit lets an unprivileged process raise it again afterwards. The
    // 5000-byte text cannot fit into 1000 bytes.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::wstring reason;
    const bool written = nvkFileWrite::writeFileReplacing(target, std::string(5000, 'x'), &reason);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit is lifted before the old signal handling returns, and both before the checks, so
    // output of a failing check is not cut off by the limit.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(reason.find(L"too large"), std::wstring::npos);
    EXPECT_EQ(contentOf(target), "previous");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplacingFile, AppendsToARegularFile)
{
    TestFolder folder;
    const std::string target = folder.file("log.txt");
    makeFile(target, "a");
    const int fd = nvkFileWrite::openForAppend(target);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(nvkFileWrite::writeAll(fd, "b"));
    ::close(fd);
    EXPECT_EQ(contentOf(target), "ab");
}

}  // namespace
