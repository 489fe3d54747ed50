/*
 * Turns a Windows library name into possible file names, tries them in a fixed order of folders
 * and opens the first that loads. Only when no folder yields a library are the bare names left to
 * the dynamic linker. A failure is written to the log and kept in lastError, which the next call
 * clears.
 */
#include "LoadNorvakLib.h"

#include "CLogger.h"
#include "TextCodec.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

// One per thread, so the reason must be asked for on the thread whose load failed.
thread_local std::wstring lastError;

std::string lowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// stat follows symbolic links, so a link to a library counts as a file.
bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Keeps the slash, so that a file name can be appended directly; a path without one gives an empty
// string.
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string folderOfAddress(const void* address)
{
    Dl_info info {};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return std::string();
    return folderOf(info.dli_fname);
}

// Empty entries are dropped and a missing slash is added: "a::b/" gives "a/" and "b/".
void appendPathList(std::vector<std::string>& folders, const char* list)
{
    if (!list)
        return;
    std::string all = list;
    std::size_t begin = 0;
    while (begin <= all.size()) {
        const std::size_t end = all.find(':', begin);
        std::string folder = all.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (!folder.empty())
            folders.push_back(folder.back() == '/' ? folder : folder + "/");
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
}

// The Win32 stand-in's LoadLibraryW when it is in the process (looked up, not linked).
using LoadLibraryFunction = HMODULE (*)(LPCWSTR);
// The name is the mangled C++ form of LoadLibraryW(const wchar_t*). The search runs once, on the
// first call, and its answer, null included, holds for the rest of the process.
LoadLibraryFunction win32LoadLibrary()
{
    static const auto function =
        reinterpret_cast<LoadLibraryFunction>(::dlsym(RTLD_DEFAULT, "_Z12LoadLibraryWPKw"));
    return function;
}

HMODULE openLibrary(const std::string& file)
{
    if (LoadLibraryFunction load = win32LoadLibrary())
        return load(basekit::fromUtf8Lenient(file).c_str());
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_GLOBAL
    // offers the library's symbols to those loaded later.
    return reinterpret_cast<HMODULE>(::dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL));
}

}  // namespace

namespace basekit {

// Only the part after the last underscore is cut: "Door_Hw_v2.dll" has the stem "Door_Hw" and
// gives itself, "libdoor_hw.so", "libDoor_Hw.so", "Door_Hw.so" and "door_hw.so". A name without a
// build tag loses its last part too: "Door_Hw.dll" has the stem "Door".
std::vector<std::string> libraryFileCandidates(const std::wstring& libraryName)
{
    const std::string path = hostPath(libraryName);
    const auto slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string stem = file;
    const auto dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0)
        stem.erase(dot);
    const auto underscore = stem.rfind('_');
    if (underscore != std::string::npos && underscore > 0)
        stem.erase(underscore);
    std::vector<std::string> names{file};
    for (const std::string& name :
         {"lib" + lowerAscii(stem) + ".so", "lib" + stem + ".so", stem + ".so", lowerAscii(stem) + ".so"}) {
        // A stem already in lower case would give the same names twice; "door.dll" ends with three
        // candidates.
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || n == name;
        if (!seen)
            names.push_back(name);
    }
    return names;
}

}  // namespace basekit

HMODULE LoadNorvakLib(LPCWSTR libraryNameText, HINSTANCE callerInstance)
{
    lastError.clear();
    const std::wstring libraryName = libraryNameText ? libraryNameText : L"";
    if (libraryName.empty()) {
        lastError = L"no library name";
        return nullptr;
    }
    const std::string path = basekit::hostPath(libraryName);
    const std::vector<std::string> names = basekit::libraryFileCandidates(libraryName);

    std::vector<std::string> folders;
    if (path.find('/') != std::string::npos)
        folders.push_back(folderOf(path));
    if (const char* moduleDir = std::getenv("NORVAK_MODULE_DIR"))
        folders.push_back(std::string(moduleDir) + "/");
    // dladdr names the file that holds this function, and so the folder of the library itself.
    folders.push_back(folderOfAddress(reinterpret_cast<const void*>(&LoadNorvakLibLastError)));
#ifdef NORVAK_DEFAULT_MODULE_DIR
    folders.push_back(std::string(NORVAK_DEFAULT_MODULE_DIR) + "/");
#endif
    appendPathList(folders, std::getenv("NORVAK_LIBRARY_PATH"));

    std::string failure;
    for (const std::string& folder : folders) {
        // An empty folder would turn the candidate into a path relative to the working directory.
        if (folder.empty())
            continue;
        for (const std::string& name : names) {
            const std::string candidate = folder + name;
            if (!isFile(candidate))
                continue;
            if (HMODULE handle = openLibrary(candidate))
                return handle;
            // dlerror may have nothing to report; then the candidate's path at least tells which
            // file failed.
            const char* why = ::dlerror();
            failure = why ? why : candidate;
        }
    }
    // The dynamic linker's own search (already loaded libraries by file name, LD_LIBRARY_PATH).
    for (const std::string& name : names) {
        if (name.find('/') != std::string::npos)
            continue;
        if (HMODULE handle = openLibrary(name))
            return handle;
        const char* why = ::dlerror();
        // A reason from a file that was found but did not load is kept, as it says more than the
        // linker's failure to find a bare name.
        if (failure.empty() && why)
            failure = why;
    }
    lastError = libraryName + L": " + (failure.empty() ? std::wstring(L"not found") : basekit::fromUtf8Lenient(failure));
    CLogger::GetInstance()->Write("LoadNorvakLib", "LoadNorvakLib", 0, L"%ls", lastError.c_str());
    return nullptr;
}

std::wstring LoadNorvakLibLastError() { return lastError; }
