// A common base library for the loader tests. Its LoadNorvakLib loads a library by name from
// the folder named by LOADER_TEST_PARTS, and counts its calls.
#include "WinTypes.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {
int g_loadCount = 0;
}

// The common base library's signature; it opens libraries with the dynamic linker itself.
__attribute__((visibility("default"))) HMODULE LoadNorvakLib(const std::wstring& libraryName, HINSTANCE)
{
    ++g_loadCount;
    const char* folder = std::getenv("LOADER_TEST_PARTS");
    if (!folder)
        return nullptr;
    std::string path = folder;
    path += "/";
    for (wchar_t c : libraryName)
        path += static_cast<char>(c);
    return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

extern "C" {

__attribute__((visibility("default"))) int basekitAnswer()
{
    return 17;
}

__attribute__((visibility("default"))) int basekitLoadCount()
{
    return g_loadCount;
}
}
