// A common base library for the loader tests. Its LoadNorvakLib loads a library by name from
// the folder named by LOADER_TEST_PARTS, and counts its calls.
#include "WinTypes.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {
int g_loadCount = 0;
}

extern "C" {

// The common base library's signature. It opens libraries with the dynamic linker itself, as
// the real one does without the Win32 stand-in at hand.
__attribute__((visibility("default"))) HMODULE LoadNorvakLib(LPCWSTR libraryName, HINSTANCE)
{
    ++g_loadCount;
    const char* folder = std::getenv("LOADER_TEST_PARTS");
    if (!folder || !libraryName)
        return nullptr;
    std::string path = folder;
    path += "/";
    for (const wchar_t* c = libraryName; *c; ++c)
        path += static_cast<char>(*c);
    return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

__attribute__((visibility("default"))) int basekitAnswer()
{
    return 17;
}

__attribute__((visibility("default"))) int basekitLoadCount()
{
    return g_loadCount;
}
}
