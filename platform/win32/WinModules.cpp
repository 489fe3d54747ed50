/*
 * Maps the Win32 module calls onto the dynamic linker and keeps a registry of the handles given
 * out. A load works out candidate file names, opens one and stores its handle with its path
 * through remember; later calls that take a handle go through liveEntry, which checks that entry
 * against what is loaded now. Loading takes a linker reference that FreeLibrary drops, while
 * looking up a library by name or address gives back the reference it needed for the check. A
 * library that cannot be found or opened sets the last error and leaves a text for the calling
 * thread.
 */
#include "WinModules.h"

#include "WinError.h"
#include "WinText.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

using nvkWinText::fromUtf8;
using nvkWinText::toUtf8;

// Every handle handed out is remembered with the path it was loaded from, so a stale or
// foreign handle is answered with an error instead of being passed to the dynamic linker.
struct ModuleEntry {
    std::string path;
    // The program itself is exempt from the check in liveEntry and from dlclose in FreeLibrary.
    bool isProgram = false;
};

// A function-local static is built on first use, so module calls made from static initialisers of
// other files find it ready.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<void*, ModuleEntry>& moduleRegistry()
{
    static std::map<void*, ModuleEntry> entries;
    return entries;
}

// Kept per thread, like the last error it explains. A successful load does not clear it, so it has
// meaning only after a failed one.
thread_local std::string t_lastLoadFailure;

// Resolves links and relative parts so that paths can be compared as text. A path that cannot be
// resolved comes back unchanged.
std::string canonicalPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

const std::string& programPath()
{
    static const std::string path = canonicalPath("/proc/self/exe");
    return path;
}

// Keeps the trailing slash, so folder plus file name is a full path: "/opt/app/tool" gives
// "/opt/app/". Without a slash the result is empty and the joined name stays relative.
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string slashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

bool fileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The linker gives the same handle for a library that is already loaded, so loading it again
// overwrites its entry instead of adding a second one.
HMODULE remember(void* handle, const std::string& path, bool isProgram = false)
{
    std::lock_guard lock(registryMutex());
    moduleRegistry()[handle] = ModuleEntry{path, isProgram};
    return static_cast<HMODULE>(handle);
}

HMODULE programHandle()
{
    void* handle = dlopen(nullptr, RTLD_NOW);
    return remember(handle, programPath(), true);
}

struct LoadedSearch {
    std::vector<std::string> lowerNames;
    std::string found;
};

// Callback of dl_iterate_phdr, where a nonzero result ends the walk. The walk follows the loaded
// modules, so the first module that matches one of the names wins, whatever the place of that name
// in the candidate list. Modules without a name are passed over.
int matchLoaded(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<LoadedSearch*>(data);
    if (!info->dlpi_name || !*info->dlpi_name)
        return 0;
    const std::string name = lowerAscii(baseName(info->dlpi_name));
    for (const auto& wanted : search->lowerNames) {
        if (name == wanted) {
            search->found = info->dlpi_name;
            return 1;
        }
    }
    return 0;
}

// Path of a loaded module whose file name is one of the candidates, or "".
std::string findLoaded(const std::vector<std::wstring>& candidates)
{
    LoadedSearch search;
    for (const auto& c : candidates)
        search.lowerNames.push_back(lowerAscii(toUtf8(c)));
    dl_iterate_phdr(matchLoaded, &search);
    return search.found;
}

HMODULE openPath(const std::string& path)
{
    // Checked before dlopen because touching a mapped page that lies past the end of its file
    // raises SIGBUS, which would end the process where an error is wanted.
    if (std::string damaged = nvkWinModules::damagedLibraryReason(path); !damaged.empty()) {
        t_lastLoadFailure = damaged;
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // Clears an older message, so that the text read after a failure belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving libraries loaded after it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* failure = dlerror();
        t_lastLoadFailure = failure ? failure : "cannot load " + path;
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    return remember(handle, canonicalPath(path));
}

// The program's folder comes first. In the variable, "/a::/b/" gives "/a/" and "/b/": the empty
// item is skipped and a missing end slash is added, since callers append the file name directly.
std::vector<std::string> searchFolders()
{
    std::vector<std::string> folders{folderOf(programPath())};
    if (const char* extra = std::getenv("NORVAK_LIBRARY_PATH")) {
        std::string list = extra;
        std::size_t start = 0;
        while (start <= list.size()) {
            const auto end = list.find(':', start);
            std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!folder.empty()) {
                if (folder.back() != '/')
                    folder += '/';
                folders.push_back(folder);
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return folders;
}

// Varies the file name but stays in the given folder. The first candidate that exists decides: if
// opening it fails, the later ones are not tried.
HMODULE loadByPath(const std::string& path)
{
    const std::string folder = folderOf(path);
    for (const auto& candidate : nvkWinModules::fileNameCandidates(fromUtf8(baseName(path)))) {
        const std::string full = folder + toUtf8(candidate);
        if (fileExists(full))
            return openPath(full);
    }
    t_lastLoadFailure = "no such file: " + path;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE loadByName(const std::string& name)
{
    const auto candidates = nvkWinModules::fileNameCandidates(fromUtf8(name));
    const std::string loaded = findLoaded(candidates);
    // A loaded module is opened again by its own path, which adds a reference, so this load too
    // can be paired with a FreeLibrary.
    if (!loaded.empty())
        return openPath(loaded);
    for (const auto& folder : searchFolders()) {
        for (const auto& candidate : candidates) {
            const std::string full = folder + toUtf8(candidate);
            if (fileExists(full))
                return openPath(full);
        }
    }
    for (const auto& candidate : candidates) {
        // The candidate has no slash here, which makes dlopen use its own search path.
        void* handle = dlopen(toUtf8(candidate).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            continue;
        std::string path;
        link_map* map = nullptr;
        // The linker chose the file, so its real path is read from the link map; liveEntry later
        // needs a path that leads back to this library.
        if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
            path = canonicalPath(map->l_name);
        return remember(handle, path.empty() ? toUtf8(candidate) : path);
    }
    t_lastLoadFailure = "library not found: " + name;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// The entry of a handle, checked to be still loaded; null when the handle names nothing loaded.
bool liveEntry(HMODULE module, ModuleEntry& entry)
{
    {
        // The inner block ends this lock before the mutex is taken again further down; it is not
        // recursive, so one lock over the whole function would deadlock there.
        std::lock_guard lock(registryMutex());
        const auto it = moduleRegistry().find(module);
        if (it == moduleRegistry().end())
            return false;
        entry = it->second;
    }
    if (entry.isProgram)
        return true;
    // RTLD_NOLOAD gives a handle only if the library is already in memory. Comparing it with the
    // caller's handle also catches a library that was unloaded and then loaded anew under another
    // handle. The stale entry is then removed.
    void* again = dlopen(entry.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!again || again != static_cast<void*>(module)) {
        if (again)
            dlclose(again);
        std::lock_guard lock(registryMutex());
        moduleRegistry().erase(module);
        return false;
    }
    // A successful RTLD_NOLOAD also adds a reference; without this the library could not be
    // unloaded after having been checked.
    dlclose(again);
    return true;
}

// The size counts characters including the terminator. A path of 10 characters needs a size of 11
// and returns 10; with a size of 10 it is cut to 9 characters plus terminator and returns 10 with
// ERROR_INSUFFICIENT_BUFFER, so the last error tells the two apart.
template <typename Char>
DWORD copyPath(const std::basic_string<Char>& path, Char* buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= size) {
        std::copy_n(path.begin(), size - 1, buffer);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

}  // namespace

namespace nvkWinModules {

// The given name comes first, as it stands. The stem ends at the first dot, so "Foo.Bar.dll" also
// gives "libfoo.so", "Foo.so" and "foo.so".
std::vector<std::wstring> fileNameCandidates(const std::wstring& libraryName)
{
    std::vector<std::wstring> names{libraryName};
    // Drops repeats: for "basekit" the last two forms are both "basekit.so", and it is listed
    // once.
    auto add = [&names](const std::wstring& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    const auto dot = libraryName.find(L'.');
    std::wstring stem = libraryName.substr(0, dot);
    // A name whose first dot starts exactly ".so" is taken as a finished file name and gets no
    // variants.
    if (dot != std::wstring::npos && libraryName.substr(dot) == L".so")
        return names;
    // "_100x64", "_2k3x64", "_100x32": the build tag of the Windows file names.
    const auto underscore = stem.rfind(L'_');
    if (underscore != std::wstring::npos && underscore > 0) {
        const std::wstring tag = stem.substr(underscore + 1);
        // At least one character must stand before x64 or x32: "tool_2x64" loses its tag, while
        // "tool_x64" keeps it as part of the stem.
        if (tag.size() > 3 && (tag.ends_with(L"x64") || tag.ends_with(L"x32")))
            stem.resize(underscore);
    }
    if (stem.empty())
        return names;
    add(L"lib" + nvkWinText::asciiLower(stem) + L".so");
    add(stem + L".so");
    add(nvkWinText::asciiLower(stem) + L".so");
    return names;
}

HMODULE moduleOfAddress(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The linker may report the program under the name it was started with, so the path is made
    // canonical before it is compared with programPath.
    const std::string path = canonicalPath(info.dli_fname);
    if (path == programPath())
        return programHandle();
    void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Gives back the reference taken just above. The handle stays valid for as long as the module
    // that holds the address is loaded.
    dlclose(handle);
    return remember(handle, path);
}

// Takes no reference of its own, so the entry lasts as long as the references of the code that
// opened the library. An empty name in the link map marks the main program.
HMODULE adoptHandle(void* dynamicLinkerHandle)
{
    if (!dynamicLinkerHandle)
        return nullptr;
    link_map* map = nullptr;
    if (dlinfo(dynamicLinkerHandle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return nullptr;
    const bool isProgram = !map->l_name || !*map->l_name;
    return remember(dynamicLinkerHandle, isProgram ? programPath() : canonicalPath(map->l_name), isProgram);
}

std::wstring modulePath(HMODULE module)
{
    if (!module)
        return fromUtf8(programPath());
    ModuleEntry entry;
    if (!liveEntry(module, entry))
        return {};
    return fromUtf8(entry.path);
}

std::string lastLoadFailure()
{
    return t_lastLoadFailure;
}

}  // namespace nvkWinModules

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string name = slashes(fileName);
    // A slash, also one converted from a backslash, means a path: "sub\Tool.dll" is looked for in
    // "sub/" below the current folder and not in the search folders.
    return name.find('/') != std::string::npos ? loadByPath(name) : loadByName(name);
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadLibraryA(toUtf8(fileName).c_str());
}

BOOL FreeLibrary(HMODULE module)
{
    ModuleEntry entry;
    if (!module || !liveEntry(module, entry)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // For the program this succeeds without closing anything. After the last dlclose of a library
    // its entry stays in the registry until liveEntry finds it stale.
    if (!entry.isProgram)
        dlclose(module);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    // Must come before the pointer is used as a string, as an ordinal is a small number and not an
    // address. A null name is caught here as well.
    if (reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    ModuleEntry entry;
    if (!module || !liveEntry(module, entry)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, procName);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return programHandle();
    // A folder in the name is ignored; loaded modules are compared by file name alone.
    const std::string name = baseName(slashes(moduleName));
    const std::string path = findLoaded(nvkWinModules::fileNameCandidates(fromUtf8(name)));
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    dlclose(handle);
    return remember(handle, canonicalPath(path));
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    if (!moduleName)
        return programHandle();
    return GetModuleHandleA(toUtf8(moduleName).c_str());
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    const std::wstring path = nvkWinModules::modulePath(module);
    // An empty path stands for a handle that liveEntry rejected.
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return copyPath(path, buffer, size);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    const std::wstring path = nvkWinModules::modulePath(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return copyPath(toUtf8(path), buffer, size);
}

int _waccess(const wchar_t* path, int mode)
{
    if (!path)
        return -1;
    // The mode goes through unchanged because 0, 2 and 4 have the same meaning for access: F_OK,
    // W_OK and R_OK.
    return access(slashes(toUtf8(path)).c_str(), mode);
}
