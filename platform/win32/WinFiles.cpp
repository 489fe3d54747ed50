/*
 * Implements the Win32 file calls on POSIX: each path is turned into UTF-8 with forward slashes,
 * the system call is made, and a failure is mapped to a last-error code. A search lists and
 * filters its folder once in FindFirstFileW, then hands out one name per call from that stored
 * list until FindClose frees it. Open searches live in one table shared by all threads under a
 * mutex, and the debug lines are shared in the same way under another. Copies write their target
 * through the ReplacingFile functions rather than opening it here.
 */
#include "WinFiles.h"

#include "ReplacingFile.h"
#include "WinError.h"
#include "WinText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

using nvkWinText::fromUtf8;
using nvkWinText::toUtf8;

// A null path becomes an empty string, which the system calls then reject as a missing file.
std::string pathOf(LPCWSTR path)
{
    std::string text = toUtf8(path ? path : L"");
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

wchar_t lowerAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// On a mismatch the last '*' is made to swallow one more character and matching resumes just after
// it. With "*.dwg" against "a.b.dwg", the '.' first matches before "b", fails at 'd', and the
// retry moves on until ".dwg" lines up with the end. Going back to the last '*' alone is enough,
// as an earlier one never needs to take more.
bool matches(const wchar_t* pattern, const wchar_t* name)
{
    // Iterative wildcard match with one backtrack point for the last '*'.
    const wchar_t* star = nullptr;
    const wchar_t* afterStar = nullptr;
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            afterStar = name;
        } else if (*pattern == L'?' || (*pattern && lowerAscii(*pattern) == lowerAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++afterStar;
        } else {
            return false;
        }
    }
    // The name is used up here, so the rest of the pattern may only be stars: "a*" matches "a",
    // but "a?" does not.
    while (*pattern == L'*')
        ++pattern;
    return *pattern == 0;
}

// One second after the start of 1970 gives 116444736010000000. The count is then split into two
// 32-bit halves.
FILETIME fileTimeOf(const timespec& time)
{
    // 100-ns intervals between 1601-01-01 and 1970-01-01.
    const unsigned long long steps = 116444736000000000ull + static_cast<unsigned long long>(time.tv_sec) * 10000000ull +
                                     static_cast<unsigned long long>(time.tv_nsec) / 100u;
    return FILETIME{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
}

// Fills found from the file's status, following symbolic links. When stat fails it returns false
// with found unchanged, which nextMatch uses to pass over an entry.
bool describe(const std::string& path, const std::wstring& name, WIN32_FIND_DATAW* found)
{
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return false;
    *found = WIN32_FIND_DATAW{};
    found->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // Read-only means that this process may not write the file, not that a certain mode bit is
    // missing. Folders are never marked read-only.
    if (access(path.c_str(), W_OK) != 0 && !S_ISDIR(info.st_mode))
        found->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    found->ftLastWriteTime = fileTimeOf(info.st_mtim);
    found->ftLastAccessTime = fileTimeOf(info.st_atim);
    found->ftCreationTime = fileTimeOf(info.st_ctim);
    // Sizes of 4 GiB and more need both halves: 5368709120 bytes become high 1 and low 1073741824.
    const auto size = static_cast<unsigned long long>(info.st_size);
    found->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    found->nFileSizeLow = static_cast<DWORD>(size);
    // A name too long for cFileName is cut to leave room for the terminator.
    const std::size_t length = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.begin(), length, found->cFileName);
    found->cFileName[length] = 0;
    return true;
}

// One running search. The folder keeps its trailing '/', or is empty for the current folder, so
// that folder + name is a usable path; next is the index of the first name not yet handed out.
struct Search {
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

// The table owns the searches, and a handle is merely the key into it. Keys only count upwards, so
// a closed handle is not given to a later search.
struct Searches {
    std::mutex mutex;
    std::map<ULONG_PTR, std::unique_ptr<Search>> open;
    ULONG_PTR nextHandle = 0x7000000;
};

Searches& searches()
{
    static Searches s;
    return s;
}

// Steps past names that can no longer be described, such as a file deleted since the listing or a
// dangling link, so one of them does not end the search early.
bool nextMatch(Search& search, WIN32_FIND_DATAW* found)
{
    while (search.next < search.names.size()) {
        const std::string& name = search.names[search.next++];
        if (describe(search.folder + name, fromUtf8(name), found))
            return true;
    }
    return false;
}

// Returns the length without the terminator on success, but the size with it when the buffer is
// null or too small. "/tmp/" returns 5 when copied and needs a buffer of 6, so a result below
// bufferChars means success.
DWORD copyOut(const std::wstring& text, LPWSTR buffer, DWORD bufferChars)
{
    if (!buffer || bufferChars <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

std::mutex& debugMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::wstring>& debugLines()
{
    static std::vector<std::wstring> lines;
    return lines;
}

// realpath resolves links and "..", and needs the file to exist; the local array has the PATH_MAX
// size it requires.
DWORD canonicalPath(LPCWSTR path, LPWSTR buffer, DWORD bufferChars)
{
    char resolved[PATH_MAX];
    if (!path || !realpath(pathOf(path).c_str(), resolved)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return copyOut(fromUtf8(resolved), buffer, bufferChars);
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found)
{
    if (!pattern || !found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string text = pathOf(pattern);
    const auto slash = text.rfind('/');
    auto search = std::make_unique<Search>();
    search->folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    // Wildcards work in the last path component only; the folder part is taken literally.
    const std::wstring namePattern = fromUtf8(slash == std::string::npos ? text : text.substr(slash + 1));
    if (DIR* folder = opendir(search->folder.empty() ? "." : search->folder.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (matches(namePattern.c_str(), fromUtf8(name).c_str()))
                search->names.push_back(name);
        }
        closedir(folder);
    }
    // readdir gives no fixed order, so sorting makes results repeatable.
    std::sort(search->names.begin(), search->names.end());
    // The first match is taken before the search enters the table. If there is none, the search is
    // freed here and the caller has no handle to close.
    if (!nextMatch(*search, found)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard lock(searches().mutex);
    const ULONG_PTR id = searches().nextHandle++;
    searches().open[id] = std::move(search);
    return reinterpret_cast<HANDLE>(id);
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* found)
{
    // Held until the entry is filled in, so another thread's FindClose cannot free the search
    // while it is in use.
    std::lock_guard lock(searches().mutex);
    const auto it = searches().open.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == searches().open.end() || !found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!nextMatch(*it->second, found)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    std::lock_guard lock(searches().mutex);
    if (!searches().open.erase(reinterpret_cast<ULONG_PTR>(handle))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    const std::string source = pathOf(from);
    const std::string target = pathOf(to);
    // Opened without blocking: a FIFO as the source is refused, not waited on.
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the file tested is the very one read
    // below.
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    // An interrupted read is repeated. The loop ends with n at 0 for end of file or negative for a
    // real error.
    while ((n = read(in, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
    close(in);
    // The target has not been touched yet, so a failed read leaves it as it was.
    if (n != 0) {
        SetLastError(ERROR_CANTREAD);
        return FALSE;
    }
    bool existed = false;
    const bool ok = failIfExists ? nvkFileWrite::createFile(target, bytes, &existed)
                                 : nvkFileWrite::writeFileReplacing(target, bytes);
    if (!ok) {
        // Three causes are told apart: the target already stood there, the target is of a refused
        // kind or its folder is missing, or the write itself failed.
        SetLastError(existed ? ERROR_FILE_EXISTS : nvkFileWrite::targetFault(target).empty() ? ERROR_CANTWRITE
                                                                                             : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (unlink(pathOf(path).c_str()) != 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, void*)
{
    if (mkdir(pathOf(path).c_str(), 0777) != 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    // The name is left empty because only the attributes are used.
    WIN32_FIND_DATAW found;
    if (!path || !describe(pathOf(path), L"", &found)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return found.dwFileAttributes;
}

DWORD GetTempPathW(DWORD bufferChars, LPWSTR buffer)
{
    std::string folder = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        folder = tmp;
    // Cannot be reached with an empty string, as an empty TMPDIR leaves "/tmp" in place.
    if (folder.back() != '/')
        folder += '/';
    return copyOut(fromUtf8(folder), buffer, bufferChars);
}

DWORD GetShortPathNameW(LPCWSTR path, LPWSTR buffer, DWORD bufferChars)
{
    return canonicalPath(path, buffer, bufferChars);
}

DWORD GetLongPathNameW(LPCWSTR path, LPWSTR buffer, DWORD bufferChars)
{
    return canonicalPath(path, buffer, bufferChars);
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR buffer, DWORD bufferChars)
{
    const std::wstring text = source ? source : L"";
    std::wstring result;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto open = text.find(L'%', at);
        if (open == std::wstring::npos) {
            result += text.substr(at);
            break;
        }
        // A '%' without a partner is ordinary text, and everything from at onwards is copied
        // unchanged.
        const auto close = text.find(L'%', open + 1);
        if (close == std::wstring::npos) {
            result += text.substr(at);
            break;
        }
        result += text.substr(at, open - at);
        const std::wstring name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(toUtf8(name).c_str());
        if (value) {
            result += fromUtf8(value);
            at = close + 1;
        } else {
            // The closing '%' may open the next name.
            result += text.substr(open, close - open);
            // In "100%%HOME%" the first pair encloses an empty name, so one '%' is copied and the
            // second is looked at again, this time opening HOME.
            at = close;
        }
    }
    const DWORD needed = static_cast<DWORD>(result.size() + 1);
    // A short buffer is left unwritten. Unlike copyOut, the return value includes the terminator
    // in both cases.
    if (buffer && bufferChars >= needed) {
        std::copy(result.begin(), result.end(), buffer);
        buffer[result.size()] = 0;
    }
    return needed;
}

void OutputDebugStringW(LPCWSTR text)
{
    // The lock covers only the stored list and is released before the write to stderr.
    const std::wstring line = text ? text : L"";
    {
        std::lock_guard lock(debugMutex());
        debugLines().push_back(line);
    }
    if (std::getenv("NORVAK_DEBUG_OUTPUT"))
        std::fprintf(stderr, "%s\n", toUtf8(line).c_str());
}

namespace nvkDebugOutput {

std::vector<std::wstring> lines()
{
    // Returns a copy made under the lock, so the caller can read it while other threads add lines.
    std::lock_guard lock(debugMutex());
    return debugLines();
}

void clear()
{
    std::lock_guard lock(debugMutex());
    debugLines().clear();
}

}  // namespace nvkDebugOutput
