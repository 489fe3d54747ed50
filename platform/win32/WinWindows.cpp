/*
 * Hands out window handles that other processes of the same user can check. Registering a window
 * first publishes this process's table in shared memory, then marks a slot there and packs process
 * id and slot into the handle. Lookups decode the handle: one of this process is answered from the
 * private arrays under the mutex, another's by mapping its owner's table read-only. The private
 * arrays and the shared live flags change together, and a forked child builds a table of its own
 * on its first registration.
 */
#include "WinWindows.h"

#include "ProcessInfo.h"
#include "WinError.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

constexpr unsigned kSlotBits = 10;
constexpr unsigned kSlots = 1u << kSlotBits;

// What one process publishes of its windows for the others to read.
struct PublishedWindows {
    std::atomic<std::uint64_t> startTime;
    std::atomic<std::uint8_t> live[kSlots];
};

// The arrays are private to the process; publishedBy tells whose table `published` is, since a
// forked child inherits all of this and must not take the parent's table for its own.
struct State {
    std::mutex mutex;
    PublishedWindows* published = nullptr;
    std::string publishedName;
    pid_t publishedBy = 0;
    void* models[kSlots] = {};
    bool used[kSlots] = {};
    unsigned nextSlot = 1;
    DWORD controlClasses = 0;
};

State& state()
{
    static State s;
    return s;
}

std::string tableName(pid_t pid)
{
    return "/nvk-" + std::to_string(geteuid()) + "-wnd-" + std::to_string(pid);
}

void removeOwnTable()
{
    State& s = state();
    if (s.published && s.publishedBy == getpid())
        shm_unlink(s.publishedName.c_str());
}

// Tables of processes that ended without removing them (killed ones do) are removed.
void removeTablesOfEndedProcesses()
{
    const std::string prefix = "nvk-" + std::to_string(geteuid()) + "-wnd-";
    DIR* folder = opendir("/dev/shm");
    if (!folder)
        return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 only probes. Just ESRCH proves the process gone; another error, such as EPERM,
        // means it exists. Numbers of 0 or below would address process groups.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            shm_unlink(("/" + name).c_str());
    }
    closedir(folder);
}

// Mutex held.
bool publish(State& s)
{
    if (s.published && s.publishedBy == getpid())
        return true;
    removeTablesOfEndedProcesses();
    const std::string name = tableName(getpid());
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // Left by an ended process that had our number; ours now, if it is this user's.
        fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        struct stat info{};
        if (fd >= 0 && (fstat(fd, &info) != 0 || info.st_uid != geteuid())) {
            close(fd);
            return false;
        }
    }
    if (fd < 0)
        return false;
    // Cutting the object to 0 before growing it makes every byte zero, so live flags left in a
    // reused table cannot make old slots look alive.
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, 0) != 0 || ftruncate(fd, sizeof(PublishedWindows)) != 0) {
        close(fd);
        return false;
    }
    void* address = mmap(nullptr, sizeof(PublishedWindows), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (address == MAP_FAILED)
        return false;
    auto* table = static_cast<PublishedWindows*>(address);
    table->startTime.store(nvkProcessInfo::startTime(getpid()));
    const bool first = s.publishedBy == 0;
    s.published = table;
    s.publishedName = name;
    s.publishedBy = getpid();
    // After a fork the arrays still describe the parent's windows, which this process does not
    // own.
    for (unsigned slot = 0; slot < kSlots; ++slot) {
        s.used[slot] = false;
        s.models[slot] = nullptr;
    }
    // Registered once, as a forked child inherits the handler. State was constructed before this
    // call, so the handler runs before publishedName is destroyed.
    if (first)
        std::atexit(removeOwnTable);
    return true;
}

// Reverses the packing in registerWindow: process 1234 with slot 5 is 1234 * 1024 + 5 = 1263621,
// which splits back by shift and mask. Slot 0 is never given out, so such values are refused.
bool decode(HWND window, pid_t& pid, unsigned& slot)
{
    const auto value = reinterpret_cast<ULONG_PTR>(window);
    if (value == 0 || value > 0xFFFFFFFFu)
        return false;
    pid = static_cast<pid_t>(value >> kSlotBits);
    slot = static_cast<unsigned>(value & (kSlots - 1));
    return pid > 0 && slot > 0;
}

bool isForeignWindow(pid_t pid, unsigned slot)
{
    const std::string name = tableName(pid);
    const int fd = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat info{};
    // The size is checked because reading a mapping beyond the end of its object raises SIGBUS.
    const bool trusted = fstat(fd, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 077) == 0 &&
                         info.st_size >= static_cast<off_t>(sizeof(PublishedWindows));
    void* address = trusted ? mmap(nullptr, sizeof(PublishedWindows), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (address == MAP_FAILED)
        return false;
    const auto* table = static_cast<const PublishedWindows*>(address);
    const bool live = table->live[slot].load() != 0 && nvkProcessInfo::isAlive(pid, table->startTime.load());
    munmap(address, sizeof(PublishedWindows));
    return live;
}

}  // namespace

namespace nvkWindows {

HWND registerWindow(void* model)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // 22 bits remain for the process id, so ids from 4194304 up cannot be packed.
    if (!publish(s) || static_cast<unsigned long>(getpid()) >= (1ul << (32 - kSlotBits))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    for (unsigned tried = 0; tried < kSlots - 1; ++tried) {
        const unsigned slot = s.nextSlot;
        // Moves on round the ring, 1023 back to 1, so a freed slot is usually not reused at once
        // and a stale handle stays invalid for longer.
        s.nextSlot = s.nextSlot + 1 < kSlots ? s.nextSlot + 1 : 1;
        if (s.used[slot])
            continue;
        s.used[slot] = true;
        s.models[slot] = model;
        s.published->live[slot].store(1);
        return reinterpret_cast<HWND>((static_cast<ULONG_PTR>(getpid()) << kSlotBits) | slot);
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

bool unregisterWindow(HWND window)
{
    pid_t pid = 0;
    unsigned slot = 0;
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!decode(window, pid, slot) || pid != getpid() || s.publishedBy != pid || !s.used[slot])
        return false;
    s.used[slot] = false;
    s.models[slot] = nullptr;
    s.published->live[slot].store(0);
    return true;
}

void* modelOf(HWND window)
{
    pid_t pid = 0;
    unsigned slot = 0;
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!decode(window, pid, slot) || pid != getpid() || s.publishedBy != pid || !s.used[slot])
        return nullptr;
    return s.models[slot];
}

DWORD initialisedControlClasses()
{
    std::lock_guard lock(state().mutex);
    return state().controlClasses;
}

bool isWindow(HWND window)
{
    pid_t pid = 0;
    unsigned slot = 0;
    if (!decode(window, pid, slot))
        return FALSE;
    if (pid == getpid()) {
        State& s = state();
        std::lock_guard lock(s.mutex);
        return s.publishedBy == pid && s.used[slot];
    }
    return isForeignWindow(pid, slot);
}

DWORD processOf(HWND window)
{
    if (!isWindow(window))
        return 0;
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window) >> kSlotBits);
}

}  // namespace nvkWindows

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls)
{
    if (!controls)
        return FALSE;
    std::lock_guard lock(state().mutex);
    // Masks add up over calls: 0x1 and then 0x4 leave 0x5.
    state().controlClasses |= controls->dwICC;
    return TRUE;
}
