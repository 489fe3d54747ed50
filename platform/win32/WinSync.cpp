/*
 * Builds events and memory mappings that processes share out of POSIX shared memory objects: a
 * header with a process-shared mutex and condition, then a mapping's data. createOrOpen and
 * openNamed turn a name into such an object and enter it in this process's handle table; objectOf
 * leads from a handle back to it for signalling, waiting and mapping views. The header counts
 * handles and views per process, and the release by the last live holder removes the name.
 * NameLock may be taken under a header lock but not the reverse, and the table mutex is held only
 * around table accesses.
 */
#include "WinSync.h"

#include "ProcessInfo.h"
#include "WinError.h"
#include "WinText.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using nvkSharedObjects::kHeaderSize;
using nvkSharedObjects::Kind;

constexpr std::uint32_t kMagic = 0x314B564Eu;  // "NVK1"
constexpr int kMaxHolders = 64;

// One slot per process; pid 0 marks a free one. startTime stands beside the pid because the system
// reuses pids: a matching pid with another start time means the holder has ended.
struct Holder {
    std::int32_t pid;
    std::uint32_t references;  // handles and views of this process
    std::uint64_t startTime;
};

// The front of every object; a mapping's data follow at kHeaderSize.
struct Header {
    // Stays 0 from ftruncate's zero fill until createNew has set up the other fields, so an early
    // opener can tell that the mutex and holders are not ready.
    std::atomic<std::uint32_t> magic;
    std::uint32_t kind;
    std::uint64_t dataSize;
    pthread_mutex_t mutex;
    pthread_cond_t changed;
    std::uint32_t signalled;
    std::uint32_t manualReset;
    Holder holders[kMaxHolders];
};
static_assert(sizeof(Header) <= kHeaderSize, "the header must fit its page");

// This process's side of a shared object, owned jointly by its handles and views. The destructor
// undoes only the local mapping and descriptor; the count in the header goes down through
// releaseReference, which must run while the header is still mapped. A process that ends without
// closing its handles leaves its slot for anyLiveHolder to drop.
struct Object {
    Kind kind = Kind::event;
    int fd = -1;
    Header* header = nullptr;
    std::string posixName;  // "" once the name is gone (unnamed objects)
    std::wstring name;
    std::uint64_t dataSize = 0;

    ~Object()
    {
        if (header)
            munmap(header, kHeaderSize);
        if (fd >= 0)
            close(fd);
    }
};

// Keeps the length that munmap needs and a share of the object, so a view outlives the closing of
// its mapping's handle.
struct View {
    std::size_t length = 0;
    std::shared_ptr<Object> object;
};

struct Table {
    std::mutex mutex;
    std::map<ULONG_PTR, std::shared_ptr<Object>> handles;
    std::map<const void*, View> views;
    ULONG_PTR nextHandle = 0x1000;
    std::string lastRefusal;
    unsigned anonymousCounter = 0;
};

Table& table()
{
    static Table t;
    return t;
}

std::uint64_t ownStartTime()
{
    static const std::uint64_t start = nvkProcessInfo::startTime(getpid());
    return start;
}

enum class OpenResult { ok, notFound, refused, failed };

void refuse(const std::wstring& name, const std::string& posix, const std::string& why)
{
    const std::string message = "shared object \"" + nvkWinText::toUtf8(name) + "\" (/dev/shm" + posix + ") " + why +
                                "; refused";
    std::fprintf(stderr, "%s\n", message.c_str());
    std::lock_guard lock(table().mutex);
    table().lastRefusal = message;
}

// Serialises, among this user's processes, the making of a named object and the removal of a
// name: the check that a name still belongs to the object at hand and its removal must not let
// another process put a new object under that name in between.
class NameLock {
public:
    NameLock()
    {
        const std::string name = "/nvk-" + std::to_string(geteuid()) + "-names.lock";
        m_fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        struct stat info{};
        // A lock file planted by someone else is not used: it could hold us up for ever.
        if (m_fd >= 0 && (fstat(m_fd, &info) != 0 || info.st_uid != geteuid() || flock(m_fd, LOCK_EX) != 0)) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~NameLock()
    {
        if (m_fd >= 0)
            close(m_fd);  // closing the only descriptor releases the lock
    }
    NameLock(const NameLock&) = delete;
    NameLock& operator=(const NameLock&) = delete;

private:
    int m_fd = -1;
};

// Removes the name only while it still names the object open on fd. A process that found an
// object abandoned, or let go of the last handle of one, may meet a name that a newer object has
// taken meanwhile; removing it would cut the new object off from everyone who looks for it.
void unlinkIfStillNamed(const std::string& posix, int fd)
{
    NameLock lock;
    struct stat own{};
    struct stat named{};
    // Inode and device together identify a file: fstat tells which object the descriptor holds,
    // stat which one the name leads to now. Linux keeps shm_open's objects under /dev/shm, hence
    // the path. If the name is already gone, stat fails and nothing is removed.
    if (fstat(fd, &own) == 0 && stat(("/dev/shm" + posix).c_str(), &named) == 0 && named.st_ino == own.st_ino &&
        named.st_dev == own.st_dev)
        shm_unlink(posix.c_str());
}

// Locks the header; a lock left by a process that died is taken over.
bool lockHeader(Header* header, bool* ownerDied = nullptr)
{
    const int result = pthread_mutex_lock(&header->mutex);
    if (result == EOWNERDEAD) {
        // Without this call, unlocking would leave the robust mutex unusable for good, and later
        // locks would fail with ENOTRECOVERABLE.
        pthread_mutex_consistent(&header->mutex);
        if (ownerDied)
            *ownerDied = true;
        return true;
    }
    return result == 0;
}

// Drops holders whose process has ended. Header locked.
bool anyLiveHolder(Header* header)
{
    bool any = false;
    for (auto& holder : header->holders) {
        if (holder.pid == 0)
            continue;
        if (holder.pid != getpid() && !nvkProcessInfo::isAlive(holder.pid, holder.startTime)) {
            holder = Holder{};
            continue;
        }
        // A slot with this pid but another start time was left by an earlier process; counting it
        // would keep an abandoned object alive.
        if (holder.pid == getpid() && holder.startTime != ownStartTime()) {
            holder = Holder{};
            continue;
        }
        any = true;
    }
    return any;
}

// Header locked (or not yet published).
bool addReference(Header* header)
{
    // A process has one slot however much it holds: one handle and two views make references 3.
    // The scan goes on past the first free slot, since this process's own may come later. Slots of
    // ended processes count as free; false means that no slot was left.
    Holder* free = nullptr;
    for (auto& holder : header->holders) {
        if (holder.pid == getpid() && holder.startTime == ownStartTime()) {
            ++holder.references;
            return true;
        }
        if (!free && (holder.pid == 0 || !nvkProcessInfo::isAlive(holder.pid, holder.startTime)))
            free = &holder;
    }
    if (!free)
        return false;
    *free = Holder{static_cast<std::int32_t>(getpid()), 1, ownStartTime()};
    return true;
}

void releaseReference(Object& object)
{
    Header* header = object.header;
    if (!lockHeader(header))
        return;
    for (auto& holder : header->holders) {
        if (holder.pid == getpid() && holder.startTime == ownStartTime()) {
            if (--holder.references == 0)
                holder = Holder{};
            break;
        }
    }
    // The name goes while the header is still locked. A process that has already opened the object
    // waits in lockHeader, then finds no live holder and answers notFound, so it does not join an
    // object that others can no longer find.
    if (!anyLiveHolder(header) && !object.posixName.empty())
        unlinkIfStillNamed(object.posixName, object.fd);
    pthread_mutex_unlock(&header->mutex);
}

Header* mapHeader(int fd)
{
    void* address = mmap(nullptr, kHeaderSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : static_cast<Header*>(address);
}

// Opens by name and joins the object's holders. Owner, mode and size are checked before the header
// is mapped, and the magic before the mutex is touched. Early returns just drop the local Object,
// which closes the descriptor; once addReference has succeeded, giving up also takes
// releaseReference.
OpenResult openExisting(const std::string& posix, const std::wstring& name, Kind kind, std::shared_ptr<Object>& out)
{
    const int fd = shm_open(posix.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT)
            return OpenResult::notFound;
        if (errno == EACCES) {
            refuse(name, posix, "belongs to another user");
            return OpenResult::refused;
        }
        return OpenResult::failed;
    }
    auto object = std::make_shared<Object>();
    object->fd = fd;
    object->kind = kind;
    object->posixName = posix;
    object->name = name;
    struct stat info{};
    if (fstat(fd, &info) != 0)
        return OpenResult::failed;
    if (info.st_uid != geteuid()) {
        refuse(name, posix, "belongs to user " + std::to_string(info.st_uid) + ", not to this user (" +
                                std::to_string(geteuid()) + ")");
        return OpenResult::refused;
    }
    // Any group or other permission bit counts: 0600 & 077 is 0 and passes, 0640 & 077 is 040 and
    // is refused.
    if (info.st_mode & 077) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        refuse(name, posix, std::string("is open to other users (mode ") + mode + ")");
        return OpenResult::refused;
    }
    // A creator sizes its object right after making it; give it a moment.
    for (int i = 0; i < 2000 && info.st_size == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fstat(fd, &info) != 0)
            return OpenResult::failed;
    }
    if (info.st_size == 0) {
        // A creator that died before it sized the object leaves an empty one: it is gone.
        unlinkIfStillNamed(posix, fd);
        return OpenResult::notFound;
    }
    // Touching a mapped page beyond the end of an object raises SIGBUS, so the size is checked
    // before the header is read.
    if (info.st_size < static_cast<off_t>(kHeaderSize)) {
        refuse(name, posix, "is not a shared object of this system");
        return OpenResult::refused;
    }
    object->header = mapHeader(fd);
    if (!object->header)
        return OpenResult::failed;
    // The creator publishes the header last; give it a moment.
    for (int i = 0; i < 2000 && object->header->magic.load(std::memory_order_acquire) != kMagic; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The acquire load pairs with the release store at the end of createNew: whoever sees kMagic
    // also sees the mutex, kind, size and first holder written before it.
    if (object->header->magic.load(std::memory_order_acquire) != kMagic) {
        refuse(name, posix, "is not a shared object of this system");
        return OpenResult::refused;
    }
    if (object->header->kind != static_cast<std::uint32_t>(kind)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return OpenResult::failed;
    }
    if (!lockHeader(object->header))
        return OpenResult::failed;
    if (!anyLiveHolder(object->header)) {
        // Every holder has died: the object would be gone on Windows.
        pthread_mutex_unlock(&object->header->mutex);
        unlinkIfStillNamed(posix, fd);
        return OpenResult::notFound;
    }
    const bool added = addReference(object->header);
    pthread_mutex_unlock(&object->header->mutex);
    if (!added) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return OpenResult::failed;
    }
    // The creator's size counts, not the caller's: asking for 8192 bytes under the name of a
    // 4096-byte mapping still gives 4096.
    object->dataSize = object->header->dataSize;
    if (static_cast<std::uint64_t>(info.st_size) < kHeaderSize + object->dataSize) {
        refuse(name, posix, "is shorter than its header says");
        releaseReference(*object);
        return OpenResult::refused;
    }
    out = std::move(object);
    return OpenResult::ok;
}

enum class CreateResult { created, exists, failed };

// O_EXCL lets exactly one process make the name; the others get exists and go on to openExisting.
// If a step after shm_open fails, the name is removed again, so that nobody waits for an object
// that will not be finished.
CreateResult createNew(const std::string& posix, const std::wstring& name, Kind kind, std::uint64_t dataSize,
                       bool manualReset, bool signalled, std::shared_ptr<Object>& out)
{
    int fd = -1;
    int openError = 0;
    {
        NameLock lock;
        fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Saved before NameLock's destructor runs, whose close may change errno.
        openError = errno;
    }
    if (fd < 0) {
        if (openError == EEXIST)
            return CreateResult::exists;
        SetLastError(openError == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);
        return CreateResult::failed;
    }
    auto object = std::make_shared<Object>();
    object->fd = fd;
    object->kind = kind;
    object->posixName = posix;
    object->name = name;
    object->dataSize = dataSize;
    // The umask must not widen or narrow the owner-only mode.
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(kHeaderSize + dataSize)) != 0 ||
        !(object->header = mapHeader(fd))) {
        unlinkIfStillNamed(posix, fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return CreateResult::failed;
    }
    Header* header = object->header;
    // Several processes use this mutex and condition, which takes PTHREAD_PROCESS_SHARED. The
    // robust setting reports a dead owner to the next locker as EOWNERDEAD; without it that locker
    // would wait for ever.
    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&header->mutex, &mutexAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);
    pthread_condattr_t condAttributes;
    pthread_condattr_init(&condAttributes);
    pthread_condattr_setpshared(&condAttributes, PTHREAD_PROCESS_SHARED);
    // WaitForSingleObject reads its deadline from this clock, so both must change together;
    // setting the system time does not shift a wait.
    pthread_condattr_setclock(&condAttributes, CLOCK_MONOTONIC);
    pthread_cond_init(&header->changed, &condAttributes);
    pthread_condattr_destroy(&condAttributes);
    header->kind = static_cast<std::uint32_t>(kind);
    header->dataSize = dataSize;
    header->signalled = signalled ? 1 : 0;
    header->manualReset = manualReset ? 1 : 0;
    // The holder list is all zeros, so this takes the first slot. It must precede the magic, or an
    // opener could find no live holder and take the new object for an abandoned one.
    addReference(header);
    header->magic.store(kMagic, std::memory_order_release);
    out = std::move(object);
    return CreateResult::created;
}

HANDLE addHandle(std::shared_ptr<Object> object)
{
    std::lock_guard lock(table().mutex);
    // Ids run 0x1000, 0x1004, 0x1008 and are not given out again after CloseHandle, so a stale
    // handle finds nothing instead of a newer object.
    const ULONG_PTR id = table().nextHandle;
    table().nextHandle += 4;
    table().handles[id] = std::move(object);
    return reinterpret_cast<HANDLE>(id);
}

// Hands out a share of the object, so its mapping and descriptor last through the caller's work
// even if another thread closes the handle meanwhile.
std::shared_ptr<Object> objectOf(HANDLE handle)
{
    std::lock_guard lock(table().mutex);
    const auto it = table().handles.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == table().handles.end() ? nullptr : it->second;
}

std::string anonymousName(Kind kind)
{
    unsigned counter;
    {
        std::lock_guard lock(table().mutex);
        counter = ++table().anonymousCounter;
    }
    return "/nvk-" + std::to_string(geteuid()) + "-anon-" + std::to_string(getpid()) + "-" + std::to_string(counter) +
           (kind == Kind::mapping ? ".map" : ".evt");
}

// Opens the named object, or creates it when it does not exist (or existed only in name).
HANDLE createOrOpen(LPCWSTR name, Kind kind, std::uint64_t dataSize, bool manualReset, bool signalled)
{
    if (!name || !*name) {
        std::shared_ptr<Object> object;
        const std::string posix = anonymousName(kind);
        if (createNew(posix, L"", kind, dataSize, manualReset, signalled, object) != CreateResult::created)
            return nullptr;
        // The object lives on through its descriptor and mapping. The emptied posixName keeps
        // releaseReference from looking for a name to remove.
        shm_unlink(posix.c_str());
        object->posixName.clear();
        SetLastError(ERROR_SUCCESS);
        return addHandle(std::move(object));
    }
    const std::string posix = nvkSharedObjects::posixName(name, kind);
    if (posix.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    // The name may vanish between createNew's exists and openExisting, or belong to an abandoned
    // object that openExisting removes; notFound then starts another round, which can create it.
    // An object that exists gives a valid handle together with ERROR_ALREADY_EXISTS.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::shared_ptr<Object> object;
        const CreateResult created = createNew(posix, name, kind, dataSize, manualReset, signalled, object);
        if (created == CreateResult::created) {
            SetLastError(ERROR_SUCCESS);
            return addHandle(std::move(object));
        }
        if (created == CreateResult::failed)
            return nullptr;
        switch (openExisting(posix, name, kind, object)) {
        case OpenResult::ok:
            SetLastError(ERROR_ALREADY_EXISTS);
            return addHandle(std::move(object));
        case OpenResult::notFound:
            continue;
        case OpenResult::refused:
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        case OpenResult::failed:
            if (GetLastError() == ERROR_SUCCESS)
                SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HANDLE openNamed(LPCWSTR name, Kind kind)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string posix = nvkSharedObjects::posixName(name, kind);
    if (posix.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    std::shared_ptr<Object> object;
    // Cleared so that the failed case below keeps an error set by openExisting and otherwise puts
    // in ERROR_INVALID_HANDLE.
    SetLastError(ERROR_SUCCESS);
    switch (openExisting(posix, name, kind, object)) {
    case OpenResult::ok:
        SetLastError(ERROR_SUCCESS);
        return addHandle(std::move(object));
    case OpenResult::notFound:
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    case OpenResult::refused:
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    case OpenResult::failed:
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return nullptr;
}

std::shared_ptr<Object> eventOf(HANDLE handle)
{
    auto object = objectOf(handle);
    if (!object || object->kind != Kind::event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

}  // namespace

namespace nvkSharedObjects {

// For user 1000 without a prefix, the event Local\Job becomes /nvk-1000-Local_Job.evt. Names that
// differ only in slash, backslash or underscore therefore share one object. Processes meet only
// with the same effective user and NORVAK_IPC_PREFIX. An empty answer means an empty or too long
// name.
std::string posixName(std::wstring_view name, Kind kind)
{
    std::string prefix;
    if (const char* value = std::getenv("NORVAK_IPC_PREFIX"))
        prefix = value;
    std::string text = prefix + nvkWinText::toUtf8(name);
    if (text.empty())
        return {};
    for (char& c : text)
        if (c == '/' || c == '\\')
            c = '_';
    std::string result = "/nvk-" + std::to_string(geteuid()) + "-" + text + (kind == Kind::mapping ? ".map" : ".evt");
    // The limit is for the file name in bytes, after the UTF-8 conversion, so the leading slash is
    // not counted.
    if (result.size() - 1 > 255)
        return {};
    return result;
}

std::string lastRefusal()
{
    std::lock_guard lock(table().mutex);
    return table().lastRefusal;
}

}  // namespace nvkSharedObjects

HANDLE CreateFileMappingW(HANDLE file, void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name)
{
    if (file != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::uint64_t size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    if (size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return createOrOpen(name, Kind::mapping, size, false, false);
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name)
{
    return openNamed(name, Kind::mapping);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    auto object = objectOf(mapping);
    if (!object || object->kind != Kind::mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // mmap needs a page-aligned file offset. Comparing bytes with what is left avoids an overflow
    // in offset + bytes, and the test before it keeps the subtraction from wrapping. With dataSize
    // 10000 and 4096-byte pages, offset 4096 leaves 5904 bytes: bytes 0 maps them all, 6000 is
    // refused.
    if (offset % page != 0 || offset >= object->dataSize || bytes > object->dataSize - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::size_t length = bytes ? bytes : static_cast<std::size_t>(object->dataSize - offset);
    const int protection = (access & FILE_MAP_WRITE) ? PROT_READ | PROT_WRITE : PROT_READ;
    void* address = mmap(nullptr, length, protection, MAP_SHARED, object->fd, static_cast<off_t>(kHeaderSize + offset));
    if (address == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A view holds the object like a handle does.
    if (lockHeader(object->header)) {
        addReference(object->header);
        pthread_mutex_unlock(&object->header->mutex);
    }
    std::lock_guard lock(table().mutex);
    table().views[address] = View{length, std::move(object)};
    return address;
}

BOOL UnmapViewOfFile(LPCVOID address)
{
    View view;
    {
        std::lock_guard lock(table().mutex);
        const auto it = table().views.find(address);
        if (it == table().views.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        view = std::move(it->second);
        table().views.erase(it);
    }
    munmap(const_cast<void*>(address), view.length);
    // Runs after the table mutex is let go, since it may wait for a header lock held by another
    // process.
    releaseReference(*view.object);
    return TRUE;
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    return createOrOpen(name, Kind::event, 0, manualReset != FALSE, initialState != FALSE);
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name)
{
    return openNamed(name, Kind::event);
}

BOOL SetEvent(HANDLE event)
{
    auto object = eventOf(event);
    if (!object || !lockHeader(object->header))
        return FALSE;
    object->header->signalled = 1;
    // A broadcast, since a manual-reset event lets all its waiters through. With an auto-reset
    // event the first to get the mutex clears signalled, and the others find 0 and wait on.
    pthread_cond_broadcast(&object->header->changed);
    pthread_mutex_unlock(&object->header->mutex);
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto object = eventOf(event);
    if (!object || !lockHeader(object->header))
        return FALSE;
    object->header->signalled = 0;
    pthread_mutex_unlock(&object->header->mutex);
    return TRUE;
}

// Takes events only; a mapping's handle gives WAIT_FAILED. With 0 milliseconds it looks at the
// flag once without waiting.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    auto object = eventOf(handle);
    if (!object)
        return WAIT_FAILED;
    Header* header = object->header;
    bool ownerDied = false;
    if (!lockHeader(header, &ownerDied)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // pthread_cond_timedwait wants tv_nsec below one billion. 1500 ms from 10.7 s gives 11 s and
    // 1200000000 ns, carried over to 12 s and 200000000 ns. With INFINITE the deadline is not
    // used.
    if (deadline.tv_nsec >= 1000000000L) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1000000000L;
    }
    // Tested again after each wake, since a condition wait can end without a signal and another
    // waiter may have consumed an auto-reset one.
    while (!header->signalled && milliseconds != 0) {
        const int result = milliseconds == INFINITE ? pthread_cond_wait(&header->changed, &header->mutex)
                                                    : pthread_cond_timedwait(&header->changed, &header->mutex, &deadline);
        // The wait takes the mutex again before it returns, so it too can meet a dead owner. The
        // mutex is also held after ETIMEDOUT, so the flag read below still catches a signal that
        // came just at the deadline.
        if (result == EOWNERDEAD) {
            pthread_mutex_consistent(&header->mutex);
            ownerDied = true;
        } else if (result == ETIMEDOUT) {
            break;
        } else if (result != 0) {
            pthread_mutex_unlock(&header->mutex);
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    const bool signalled = header->signalled != 0;
    if (signalled && !header->manualReset)
        header->signalled = 0;
    pthread_mutex_unlock(&header->mutex);
    if (signalled)
        return WAIT_OBJECT_0;
    // A dead lock owner shows in the answer only when the event was not signalled.
    return ownerDied ? WAIT_ABANDONED : static_cast<DWORD>(WAIT_TIMEOUT);
}

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<Object> object;
    {
        std::lock_guard lock(table().mutex);
        const auto it = table().handles.find(reinterpret_cast<ULONG_PTR>(handle));
        if (it == table().handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Taking the entry out under the mutex makes a second CloseHandle fail with
        // ERROR_INVALID_HANDLE instead of releasing twice. Views hold references of their own, so
        // a mapping's name stays until the last of them is unmapped.
        object = std::move(it->second);
        table().handles.erase(it);
    }
    releaseReference(*object);
    return TRUE;
}
