// The module's application folders below the installation's data root.
#include "nvkAppPaths.h"

#include <gtest/gtest.h>

#include "NvkAppDbx.h"

TEST(nvkAppPaths, FoldersOfKindSixAndSevenBelowTheModulesDataFolder)
{
    // Both expected paths start from the data root that the host reports, so the test holds
    // wherever the installation lies. Kind 6 is the blocks subfolder of the folder kind 7 returns.
    const std::wstring module = NvkAppDbx::dataRoot() + L"Tubeplan18/";
    struct Case {
        const char* name;
        std::wstring (*folder)();
        std::wstring expected;
    } cases[] = {
        {"kind 6: blocks and pictures", &getAppPathKind6, module + L"blocks/"},
        {"kind 7: support files", &getAppPathKind7, module},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.folder(), c.expected);
    }
}
