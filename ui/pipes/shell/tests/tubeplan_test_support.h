// A fixture for tests that load and unload the module: a fresh settings home, a drawing store
// held in memory, the host log emptied; unloading at the end.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AcRx.h"
#include "DrawingSettingsStorage.h"
#include "HostInput.h"
#include "HostLog.h"
#include "MemoryDrawingStorage.h"
#include "NORVAKVARS.h"
#include "nvkTubeplanPanel.h"
#include "nvkTubeplanUi.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

// The module binds the pipe object module by name from the build's module folder, also when the
// test program is started by hand.
inline const bool kTubeplanTestModuleDir = ::setenv("NORVAK_MODULE_DIR", NORVAK_MODULE_DIR, 0) == 0;

// The pipe object module's own entry (this program links Tubeplan too, whose entry has the same
// name): its part classes are registered before Tubeplan looks them up.
inline void tubeplanRegisterPipeClasses()
{
    static bool done = false;
    if (done) return;
    using EntryPoint = AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*);
    void* module = ::dlopen(NORVAK_MODULE_DIR "/Tubecore.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto entry = reinterpret_cast<EntryPoint>(::dlsym(module, "acrxEntryPoint"));
    ASSERT_NE(entry, nullptr);
    entry(AcRx::kInitAppMsg, nullptr);
    done = true;
}

// The tokens pasted into the command line since the queue was last cleared.
inline std::vector<std::wstring> drainInput()
{
    std::vector<std::wstring> tokens;
    InputToken token;
    HostInput::instance().setSource(nullptr);
    while (HostInput::instance().queued() && HostInput::instance().next(token)) tokens.push_back(token.text);
    return tokens;
}

class TubeplanModuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tubeplanXXXXXX").string();
        m_home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        NORVAKVARS::setDrawingStorage(&m_storage);
        NORVAKVARS::resetSession();
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        unload();
        NORVAKVARS::setDrawingStorage(nullptr);
        NORVAKVARS::resetSession();
        ::unsetenv("NORVAK_APP_GOST");
        std::filesystem::remove_all(m_home);
    }
    void load() { ASSERT_EQ(acrxEntryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK); }
    void unload() { acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr); }

    std::filesystem::path m_home;
    MemoryDrawingStorage m_storage;
};
