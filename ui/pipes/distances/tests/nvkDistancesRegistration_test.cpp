// Loading Tubeplan reads "distTable.prd" of its support folder; loading again reads it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

#include "AcRx.h"
#include "CNode.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "nvkAbstandsTabellenManager.h"

namespace {

using EntryPoint = AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*);

// Gives the entry of the Tubeplan module already in the process, or null when it is not loaded,
// because RTLD_NOLOAD does not load it.
EntryPoint tubeplanEntry()
{
    void* module = dlopen(NORVAK_MODULE_DIR "/Tubeplan.so", RTLD_NOW | RTLD_NOLOAD);
    return module ? reinterpret_cast<EntryPoint>(dlsym(module, "acrxEntryPoint")) : nullptr;
}

}  // namespace

TEST(DistancesRegistration, LoadReadsTheSupportFileAndReloadReadsItAgain)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "distregXXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    NORVAKVARS::resetSession();
    // The data root holds for the whole process. It is kept here and put back at the end, so that
    // later tests do not look into the deleted folder.
    const std::wstring previousRoot = NvkAppDbx::dataRoot();
    NvkAppDbx::setDataRoot(folder.wstring() + L"/");
    std::filesystem::create_directories(folder / "Tubeplan18");
    CNode root(L"");
    CNode* table = root.AddChild(L"TAB");
    table->AddLeaf(L"ID", L"TAB1");
    table->AddLeaf(L"DESCR", L"Standard");
    for (const wchar_t* leaf : {L"DATA_P2W", L"DATA_P2W_ISO", L"DATA_P2P", L"DATA_P2P_ISO"}) table->AddLeaf(leaf, L"1:2:3:4:5:6");
    // The file must be complete before the entry is called, because the init message is what makes
    // the module read it.
    ASSERT_TRUE(root.WriteToFile((folder / "Tubeplan18" / "distTable.prd").wstring()));

    EntryPoint entry = tubeplanEntry();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
    nvkAbstandsTabellenManager* store = nvkAbstandsTabellenManager::instance();
    EXPECT_NE(store->findTabelle(L"TAB1"), nullptr);
    entry(AcRx::kUnloadAppMsg, nullptr);

    // Loading again reads the file again, without doubling the tables.
    ASSERT_EQ(entry(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
    // A count of 1 shows that the second load replaced the tables. The same shared instance is
    // asked before and after the unload, so added tables would show up here.
    EXPECT_EQ(store->tabelleCount(), 1);
    EXPECT_TRUE(store->messages().empty());
    entry(AcRx::kUnloadAppMsg, nullptr);

    NvkAppDbx::setDataRoot(previousRoot);
    NORVAKVARS::resetSession();
    std::filesystem::remove_all(folder);
}
