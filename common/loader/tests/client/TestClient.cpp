// A deliverable for the loader tests: it holds its own copy of the loader and calls functions of
// delay-loaded libraries, as a module would. The tests load copies of it from folders they lay
// out like an installation.
#include "nvkModuleLoader.h"

#include <cwchar>
#include <string>

namespace {

DelayLoadedFunction<int()> basekitAnswer(commonBaseLibrary(), "basekitAnswer");
DelayLoadedFunction<int()> basekitMissing(commonBaseLibrary(), "basekitMissing");
DelayLoadedFunction<int()> basekitLoadCount(commonBaseLibrary(), "basekitLoadCount");

DelayLoadedLibrary partLibrary("Partlib_100x64.dll");
DelayLoadedFunction<int()> partAnswer(partLibrary, "partAnswer");
DelayLoadedFunction<int()> partMissing(partLibrary, "partMissing");
DelayLoadedFunction<int()> partMissingToo(partLibrary, "partMissingToo");

DelayLoadedLibrary otherLibrary("Otherlib_100x64.dll");
DelayLoadedFunction<int()> otherAnswer(otherLibrary, "partAnswer");

// Differs from the common base library's name only in case: it goes through LoadNorvakLib.
DelayLoadedLibrary lowerCaseLibrary("basekit_100x64.dll");
DelayLoadedFunction<int()> lowerCaseAnswer(lowerCaseLibrary, "partAnswer");

DelayLoadedLibrary pointerLibrary("Missing_100x64.dll");
DelayLoadedFunction<const char*(int)> pointerFunction(pointerLibrary, "missingPointer");

}  // namespace

#define CLIENT_EXPORT extern "C" __attribute__((visibility("default")))

CLIENT_EXPORT int clientCall(const char* which)
{
    const std::string name = which;
    if (name == "basekitAnswer")
        return basekitAnswer();
    if (name == "basekitMissing")
        return basekitMissing();
    if (name == "basekitLoadCount")
        return basekitLoadCount();
    if (name == "partAnswer")
        return partAnswer();
    if (name == "partMissing")
        return partMissing();
    if (name == "partMissingToo")
        return partMissingToo();
    if (name == "otherAnswer")
        return otherAnswer();
    if (name == "lowerCaseAnswer")
        return lowerCaseAnswer();
    if (name == "pointerFunction")
        return pointerFunction(5) == nullptr ? 0 : 1;
    return -1;
}

CLIENT_EXPORT int clientErrorShown()
{
    return dllErrorShown ? 1 : 0;
}

CLIENT_EXPORT int clientIsFallback(const char* which)
{
    const std::string name = which;
    if (name == "partAnswer")
        return partAnswer.isFallback();
    if (name == "partMissing")
        return partMissing.isFallback();
    return -1;
}

CLIENT_EXPORT void clientModulePath(wchar_t* buffer, int size)
{
    std::wcsncpy(buffer, getModulePath(loaderModuleInstance()).c_str(), static_cast<std::size_t>(size - 1));
    buffer[size - 1] = 0;
}
