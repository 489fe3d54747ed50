/*
 * Checks named file mappings and events built on POSIX shared memory, within one process and
 * between a parent and its forked child. The tests use the Win32 calls on one side and look behind
 * them on the other: they inspect /dev/shm, plant objects there or unlink names directly. The
 * fixture sets a name prefix through the environment, which both the calls and posixName() follow.
 * After a successful create, GetLastError tells a new object from an existing one, so it has to be
 * read before another call can change it.
 */
#include "WinSync.h"

#include "WinError.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using nvkSharedObjects::Kind;

// One mebibyte, 1048576 bytes.
constexpr DWORD kBlockSize = 0x100000;

// Every test names its objects with a prefix of its own, as parallel test runs need.
class SharedObjectsTest : public ::testing::Test {
protected:
    // The prefix holds the process id, for example t4711-. A forked child inherits the variable
    // and so finds the parent's objects under the same names.
    void SetUp() override
    {
        const std::string prefix = "t" + std::to_string(getpid()) + "-";
        setenv("NORVAK_IPC_PREFIX", prefix.c_str(), 1);
    }
    void TearDown() override
    {
        // Removes what a failed test left behind; unlinking an absent name does no harm. This has
        // to come before unsetenv, because posixName() needs the prefix.
        for (const auto kind : {Kind::mapping, Kind::event})
            for (const wchar_t* name : {L"NorvakAdrFileMem", L"nvkAdrWait", L"nvkAdrDone"})
                shm_unlink(nvkSharedObjects::posixName(name, kind).c_str());
        unsetenv("NORVAK_IPC_PREFIX");
    }

    static std::string devShm(const wchar_t* name, Kind kind)
    {
        return "/dev/shm" + nvkSharedObjects::posixName(name, kind);
    }

    // An object someone else made under our name, with the given size and mode.
    static void plant(const wchar_t* name, Kind kind, off_t size, mode_t mode, uid_t owner = geteuid())
    {
        const std::string posix = nvkSharedObjects::posixName(name, kind);
        const int fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        // The mode given to shm_open is cut by the umask, so the exact bits, such as 0666, are set
        // here.
        ASSERT_EQ(fchmod(fd, mode), 0);
        if (owner != geteuid()) {
            ASSERT_EQ(fchown(fd, owner, owner), 0);
        }
        close(fd);
    }
};

TEST_F(SharedObjectsTest, PosixNames)
{
    setenv("NORVAK_IPC_PREFIX", "p.", 1);
    const std::string uid = std::to_string(geteuid());
    struct Case {
        const char* name;
        std::wstring input;
        Kind kind;
        std::string expected;
    };
    // The user id keeps the names of different users apart, and the suffix those of mappings and
    // events. Both kinds of slash become underscores. A name of 300 characters is over the Linux
    // limit of 255 bytes for a file name and gives an empty result.
    const Case cases[] = {
        {"mapping", L"NorvakAdrFileMem", Kind::mapping, "/nvk-" + uid + "-p.NorvakAdrFileMem.map"},
        {"event", L"nvkAdrWait", Kind::event, "/nvk-" + uid + "-p.nvkAdrWait.evt"},
        {"separators", L"Local\\a/b", Kind::event, "/nvk-" + uid + "-p.Local_a_b.evt"},
        {"too long", std::wstring(300, L'x'), Kind::event, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nvkSharedObjects::posixName(c.input, c.kind), c.expected);
    }
}

TEST_F(SharedObjectsTest, MappingIsSharedAndOwnerOnly)
{
    // With the umask lifted, the mode 0600 checked below can only come from the code that creates
    // the object.
    const mode_t oldMask = umask(0);
    HANDLE first = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBlockSize, L"NorvakAdrFileMem");
    umask(oldMask);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    struct stat info{};
    ASSERT_EQ(stat(devShm(L"NorvakAdrFileMem", Kind::mapping).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());

    HANDLE second = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBlockSize, L"NorvakAdrFileMem");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE third = OpenFileMappingW(FILE_MAP_ALL_ACCESS, TRUE, L"NorvakAdrFileMem");
    ASSERT_NE(third, nullptr);

    // One view comes from the creating handle, the other from the handle opened by name, where
    // length 0 maps the whole object. Writing the first and last byte shows that both views share
    // the full size.
    auto* writer = static_cast<unsigned char*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, kBlockSize));
    auto* reader = static_cast<unsigned char*>(MapViewOfFile(third, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(reader, nullptr);
    writer[0] = 42;
    writer[kBlockSize - 1] = 7;
    EXPECT_EQ(reader[0], 42);
    EXPECT_EQ(reader[kBlockSize - 1], 7);

    SetLastError(0);
    // Offset 100 is not on a page boundary. The next two have a good offset but a bad range: one
    // byte too many, and a start at the very end, which leaves nothing to map.
    EXPECT_EQ(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 100, 16), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, kBlockSize + 1), nullptr);
    EXPECT_EQ(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, kBlockSize, 0), nullptr);

    // The object lives while a handle or a view holds it, as on Windows.
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(third));
    // The three handles are closed by now, so only the two views keep the name alive. Once they
    // are unmapped, it is gone.
    HANDLE again = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, L"NorvakAdrFileMem");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(UnmapViewOfFile(writer));
    EXPECT_TRUE(UnmapViewOfFile(reader));
    EXPECT_FALSE(UnmapViewOfFile(reader));
    SetLastError(0);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, L"NorvakAdrFileMem"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(SharedObjectsTest, ForeignObjectsAreRefused)
{
    struct Case {
        const char* name;
        Kind kind;
        off_t size;
        mode_t mode;
        bool otherUser;
        const char* reason;
    };
    // The third row has the right owner and mode and is refused for what it is. In the last row
    // both owner and mode are wrong, and the owner is the reason expected. Those two rows need
    // root, since only root can give an object to another user.
    const Case cases[] = {
        {"mapping open to others", Kind::mapping, 4096 + kBlockSize, 0666, false, "open to other users (mode 0666)"},
        {"event readable by group", Kind::event, 4096, 0640, false, "open to other users (mode 0640)"},
        {"not one of ours", Kind::mapping, 100, 0600, false, "not a shared object of this system"},
        {"another user's mapping", Kind::mapping, 4096 + kBlockSize, 0600, true, "belongs to user 65534"},
        {"another user's event", Kind::event, 4096, 0644, true, "belongs to user 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherUser && geteuid() != 0) {
            std::printf("skipped without root: %s\n", c.name);
            continue;
        }
        const wchar_t* name = c.kind == Kind::mapping ? L"NorvakAdrFileMem" : L"nvkAdrWait";
        plant(name, c.kind, c.size, c.mode, c.otherUser ? 65534 : geteuid());
        SetLastError(0);
        const HANDLE handle = c.kind == Kind::mapping
                                  ? CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBlockSize, name)
                                  : CreateEventW(nullptr, FALSE, FALSE, name);
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_NE(nvkSharedObjects::lastRefusal().find(c.reason), std::string::npos) << nvkSharedObjects::lastRefusal();
        const HANDLE opened = c.kind == Kind::mapping ? OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name)
                                                      : OpenEventW(EVENT_ALL_ACCESS, FALSE, name);
        EXPECT_EQ(opened, nullptr);
        // The planted object is left as it was.
        struct stat info{};
        // A refusal must not repair, resize or remove the object it found.
        ASSERT_EQ(stat(devShm(name, c.kind).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(info.st_size, c.size);
        // The next row may plant the same name, and plant() fails if it still exists.
        shm_unlink(nvkSharedObjects::posixName(name, c.kind).c_str());
    }
}

TEST_F(SharedObjectsTest, EventResetKinds)
{
    struct Case {
        const char* name;
        BOOL manual;
        BOOL initial;
        bool setFirst;
        DWORD firstWait;
        DWORD secondWait;
    };
    // An auto-reset event is used up by the first wait that succeeds, so the second times out. A
    // manual one stays set until ResetEvent.
    const Case cases[] = {
        {"auto, set", FALSE, FALSE, true, WAIT_OBJECT_0, WAIT_TIMEOUT},
        {"auto, initially set", FALSE, TRUE, false, WAIT_OBJECT_0, WAIT_TIMEOUT},
        {"auto, not set", FALSE, FALSE, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {"manual, set", TRUE, FALSE, true, WAIT_OBJECT_0, WAIT_OBJECT_0},
        {"manual, initially set", TRUE, TRUE, false, WAIT_OBJECT_0, WAIT_OBJECT_0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE event = CreateEventW(nullptr, c.manual, c.initial, L"nvkAdrWait");
        ASSERT_NE(event, nullptr);
        if (c.setFirst) {
            EXPECT_TRUE(SetEvent(event));
        }
        EXPECT_EQ(WaitForSingleObject(event, 0), c.firstWait);
        EXPECT_EQ(WaitForSingleObject(event, 10), c.secondWait);
        EXPECT_TRUE(ResetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        // Closing the last handle removes the event. Otherwise the next row would get the old one,
        // with its reset kind and state.
        EXPECT_TRUE(CloseHandle(event));
    }
}

TEST_F(SharedObjectsTest, EventWakesAnotherProcess)
{
    HANDLE wait = CreateEventW(nullptr, FALSE, FALSE, L"nvkAdrWait");
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, L"nvkAdrDone");
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(done, nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The child opens the events by name instead of using the inherited handles. Its exit
        // codes tell a failed open, 2, from a failed wait, 3.
        HANDLE childWait = OpenEventW(EVENT_ALL_ACCESS, FALSE, L"nvkAdrWait");
        HANDLE childDone = OpenEventW(EVENT_ALL_ACCESS, FALSE, L"nvkAdrDone");
        if (!childWait || !childDone)
            _exit(2);
        // Two requests back to back: each is seen once.
        for (int i = 0; i < 2; ++i) {
            if (WaitForSingleObject(childWait, 10000) != WAIT_OBJECT_0)
                _exit(3);
            SetEvent(childDone);
        }
        _exit(0);
    }
    for (int i = 0; i < 2; ++i) {
        // An auto-reset event holds one signal at most, and two sets in a row could merge. Waiting
        // for done before the next round keeps the two requests apart.
        EXPECT_TRUE(SetEvent(wait));
        EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    CloseHandle(wait);
    CloseHandle(done);
}

TEST_F(SharedObjectsTest, ObjectsOfDeadProcessesAreGone)
{
    const pid_t child = fork();
    if (child == 0) {
        HANDLE event = CreateEventW(nullptr, TRUE, TRUE, L"nvkAdrDone");
        _exit(event ? 0 : 1);  // ends without closing, as a crashed program would
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    SetLastError(0);
    // The child left the object's name behind, yet it must count as gone because no living process
    // holds it.
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, L"nvkAdrDone"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    HANDLE fresh = CreateEventW(nullptr, FALSE, FALSE, L"nvkAdrDone");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // The dead child's event was manual and set. A timeout here shows that nothing of that state
    // reached the new one.
    EXPECT_EQ(WaitForSingleObject(fresh, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(fresh);
}

TEST_F(SharedObjectsTest, EmptyObjectOfACreatorThatDiedIsGone)
{
    // Size 0 stands for a creator that ended between making the object and sizing it. Owner and
    // mode are right, so it is replaced and not refused, and the create reports a new object.
    plant(L"nvkAdrWait", Kind::event, 0, 0600);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, L"nvkAdrWait");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

// A name can pass to a new object while an old one is still held: a starting process takes
// over the name of an abandoned object while another still has the old one open. Whoever lets
// go of, or gives up on, the old object must leave the new one its name.
TEST_F(SharedObjectsTest, TheEndOfAnOldObjectLeavesANewObjectItsName)
{
    struct Case {
        const char* name;
        Kind kind;
    };
    for (const Case c : {Case{"event", Kind::event}, Case{"mapping", Kind::mapping}}) {
        SCOPED_TRACE(c.name);
        const auto make = [&] {
            return c.kind == Kind::event
                       ? CreateEventW(nullptr, FALSE, FALSE, L"nvkAdrWait")
                       : CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"nvkAdrWait");
        };
        const auto open = [&] {
            return c.kind == Kind::event ? OpenEventW(EVENT_ALL_ACCESS, FALSE, L"nvkAdrWait")
                                         : OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, L"nvkAdrWait");
        };
        HANDLE old = make();
        ASSERT_NE(old, nullptr);
        // Takes the name away while the old object lives on through its handle, which is the state
        // a takeover by another process leaves.
        ASSERT_EQ(shm_unlink(nvkSharedObjects::posixName(L"nvkAdrWait", c.kind).c_str()), 0);
        HANDLE fresh = make();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));  // a new object, not the old one
        // This close must not remove the name, which now belongs to fresh. The open that follows
        // shows that it is still there.
        CloseHandle(old);  // the last holder of the old object
        HANDLE again = open();
        EXPECT_NE(again, nullptr) << "the new object lost its name";
        if (again)
            CloseHandle(again);
        CloseHandle(fresh);
        SetLastError(0);
        EXPECT_EQ(open(), nullptr);  // the last holder of the new one removes its name
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    }
}

TEST_F(SharedObjectsTest, HandlesAreNotInheritedAndBadHandlesFail)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, L"nvkAdrWait");
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"NorvakAdrFileMem");
    ASSERT_NE(event, nullptr);
    ASSERT_NE(mapping, nullptr);
    int found = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (dirent* entry = readdir(fds)) {
        // readlink adds no terminator, so the buffer is zeroed and its last byte is kept out of
        // reach.
        char target[512] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) <= 0 || !std::strstr(target, "/dev/shm/nvk-"))
            continue;
        ++found;
        // With this flag the descriptor closes on exec, so a program started from here doesn't get
        // it.
        EXPECT_TRUE(fcntl(std::atoi(entry->d_name), F_GETFD) & FD_CLOEXEC) << target;
    }
    closedir(fds);
    // Expects one descriptor for each object at least; without this check, a loop that matched
    // nothing would pass.
    EXPECT_GE(found, 2);

    // The address of a local variable is not null but was not handed out as a handle, so it has to
    // be recognised as unknown.
    int notAHandle = 0;
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Both handles are valid here but of the wrong kind for the call.
    EXPECT_FALSE(SetEvent(mapping));
    EXPECT_EQ(MapViewOfFile(event, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    EXPECT_FALSE(CloseHandle(&notAHandle));
    EXPECT_EQ(CreateFileMappingW(nullptr, nullptr, PAGE_READWRITE, 0, 4096, L"x"), nullptr);
    CloseHandle(event);
    CloseHandle(mapping);
}

}  // namespace
