// A common base library for the loader tests. Its LoadNorvakLib loads a library by name from
// the folder named by LOADER_TEST_PARTS, and counts its calls.
#include "WinModules.h"

#include <cstdlib>
#include <string>

namespace {
int g_loadCount = 0;
}

extern "C" {

__attribute__((visibility("default"))) HMODULE LoadNorvakLib(LPCWSTR libraryName, HINSTANCE)
{
    ++g_loadCount;
    const char* folder = std::getenv("LOADER_TEST_PARTS");
    if (!folder || !libraryName)
        return nullptr;
    std::wstring path;
    for (const char* c = folder; *c; ++c)
        path += static_cast<wchar_t>(*c);
    path += L"/";
    path += libraryName;
    return LoadLibraryW(path.c_str());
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
