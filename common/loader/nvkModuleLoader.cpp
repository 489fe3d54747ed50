#include "nvkModuleLoader.h"

#include "WinError.h"
#include "WinMessageBox.h"
#include "WinModules.h"
#include "WinText.h"
#include "sformat.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <filesystem>

bool dllErrorShown = false;
DelayLoadHook delayLoadNotifyHook = loaderNotifyHook;
DelayLoadHook delayLoadFailureHook = loaderFailureHook;

INT_PTR returnZeroStub(...)
{
    return 0;
}

namespace {

using nvkWinText::fromUtf8;
using nvkWinText::toUtf8;

constexpr wchar_t kCommonBaseLibrary[] = L"Basekit_100x64.dll";


HINSTANCE g_instance = nullptr;

std::wstring withSlashes(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return path;
}

// "a/Tools/../Common Files/Dll/" becomes "a/Common Files/Dll/", as Windows shortens a path
// before it looks at the disk; the folders in between need not exist.
std::wstring lexicallyNormal(const std::wstring& path)
{
    return fromUtf8(std::filesystem::path(toUtf8(path)).lexically_normal().string());
}

}  // namespace

DelayLoadedLibrary& commonBaseLibrary()
{
    static DelayLoadedLibrary library("Basekit_100x64.dll");
    return library;
}

HINSTANCE loaderModuleInstance()
{
    if (!g_instance)
        g_instance = nvkWinModules::moduleOfAddress(reinterpret_cast<const void*>(&returnZeroStub));
    return g_instance;
}

void setLoaderModuleInstance(HINSTANCE instance)
{
    g_instance = instance;
}

std::wstring getModulePath(HMODULE module)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
    std::wstring path(buffer, length < MAX_PATH ? length : MAX_PATH - 1);
    // Stands in for the short-then-long path round trip: one canonical form of the path.
    char resolved[PATH_MAX];
    if (!path.empty() && realpath(toUtf8(path).c_str(), resolved))
        path = fromUtf8(resolved);
    return path;
}

std::wstring getModuleFolder(HMODULE module)
{
    const std::wstring path = getModulePath(module);
    const auto slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(0, slash + 1);
}

std::wstring findInCommonFiles(const std::wstring& folder, const std::wstring& libraryName)
{
    static const wchar_t* const kPlaces[] = {L"", L"../Common Files/Dll/", L"../../Common Files/Dll/",
                                             L"../../../Common Files/Dll/"};
    const auto fileNames = nvkWinModules::fileNameCandidates(libraryName);
    std::wstring last;
    for (const wchar_t* place : kPlaces) {
        const std::wstring base = lexicallyNormal(withSlashes(folder) + place);
        for (const auto& fileName : fileNames) {
            const std::wstring path = base + fileName;
            if (_waccess(path.c_str(), 0) == 0)
                return path;
        }
        last = base + libraryName;
    }
    return last;
}

HMODULE loadFromFolder(const std::wstring& libraryName, HMODULE module, const std::wstring& subfolder, bool silent)
{
    const std::wstring folder = getModuleFolder(module) + withSlashes(subfolder);
    const std::wstring path = findInCommonFiles(folder, libraryName);
    HMODULE loaded = LoadLibraryW(path.c_str());
    if (loaded)
        return loaded;
    const DWORD error = GetLastError();
    if (!silent) {
        const std::wstring text = sformat(L"\nError loading module: %ls\n%i", libraryName.c_str(), static_cast<int>(error));
        MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
    }
    SetLastError(error);
    return nullptr;
}

FARPROC loaderNotifyHook(unsigned notification, DelayLoadInfo* info)
{
    if (notification != dlnPreLoadLibrary || !info || !info->libraryName)
        return nullptr;
    dllErrorShown = false;
    const std::wstring name = fromUtf8(info->libraryName);
    if (HMODULE loaded = GetModuleHandleW(name.c_str())) {
        LoadLibraryW(name.c_str());  // one more reference, as the delay-load support would take
        return reinterpret_cast<FARPROC>(loaded);
    }
    if (name == kCommonBaseLibrary) {
        // The common base library cannot load itself: it is searched here.
        HMODULE module = loadFromFolder(name, loaderModuleInstance(), L"Tools/", true);
        if (!module)
            module = loadFromFolder(name, loaderModuleInstance(), L"../Tools/", false);
        return reinterpret_cast<FARPROC>(module);
    }
    // Without the common base library its loading function is no help; the library's own
    // failure ("cannot be found") is the message that names the library the user lacks.
    if (isReturnZeroStub(reinterpret_cast<FARPROC>(commonBaseLibrary().module())))
        return nullptr;
    // Exported with C linkage by the common base library.
    static DelayLoadedFunction<HMODULE(LPCWSTR, HINSTANCE)> loadNorvakLib(commonBaseLibrary(), "LoadNorvakLib");
    // Without the Win32 stand-in at hand it may open a library with the dynamic linker itself.
    return reinterpret_cast<FARPROC>(nvkWinModules::adoptHandle(loadNorvakLib(name.c_str(), loaderModuleInstance())));
}

FARPROC loaderFailureHook(unsigned notification, DelayLoadInfo* info)
{
    if (notification != dlnFailLoadLibrary && notification != dlnFailGetProcAddress)
        return nullptr;
    if (!dllErrorShown) {
        const std::wstring modulePath = getModulePath(loaderModuleInstance());
        const std::wstring library = fromUtf8(info && info->libraryName ? info->libraryName : "");
        std::wstring text;
        if (notification == dlnFailLoadLibrary) {
            text = sformat(L"Error in %ls!\nRequired program part %ls cannot be found.", modulePath.c_str(),
                          library.c_str());
        } else if (info && info->proc.importByName && info->proc.name) {
            // Our functions are bound by name: the name says more than an ordinal would.
            text = sformat(L"Error in %ls!\nRequired program part %ls is not compatible with the current program "
                          L"version.\nMissing function: %ls",
                          modulePath.c_str(), library.c_str(), fromUtf8(info->proc.name).c_str());
        } else {
            text = sformat(L"Error in %ls!\nRequired program part %ls is not compatible with the current program "
                          L"version.\nMissing function: No. %d",
                          modulePath.c_str(), library.c_str(), info ? static_cast<int>(info->proc.ordinal) : 0);
        }
        MessageBoxW(nullptr, text.c_str(), L"DLL Error", MB_OK);
    }
    dllErrorShown = true;
    return reinterpret_cast<FARPROC>(&returnZeroStub);
}
