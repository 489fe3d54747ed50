/*
 * Sends the module's init and unload messages, with one process-wide flag dropping repeats, and
 * makes temporary folders for the tests.
 */
#include "tubecore_test_support.h"

#include <unistd.h>

#include "AcRx.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

bool g_initialised = false;

}  // namespace

void tubecoreInit()
{
    if (g_initialised) return;
    acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
    g_initialised = true;
}

void tubecoreUnload()
{
    if (!g_initialised) return;
    acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr);
    g_initialised = false;
}

std::filesystem::path tubecoreTempFolder(const std::string& name)
{
    // The process id in the path keeps test processes running side by side out of each other's
    // files.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("tubecore_tests_" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(folder);
    return folder;
}
