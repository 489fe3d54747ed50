/*
 * Checks that the app singleton has a module handle, a translator and a module folder that exists
 * on disk, and that translation strips a leading context.
 */
#include "LoopcalcApp.h"

#include "Translator.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(LoopcalcApp, StartsWithTranslatorAndModuleFolder)
{
    LoopcalcApp& app = LoopcalcApp::instance();
    EXPECT_NE(app.moduleInstance(), nullptr);
    EXPECT_NE(app.translator(), nullptr);
    const std::filesystem::path folder(app.dllModule().Get(CDllModule::kModuleFolder));
    EXPECT_TRUE(std::filesystem::exists(folder / "libLoopcalc.so")) << folder;
    // German source texts with their context stripped.
    EXPECT_EQ(loopcalc::translate(L"@Systemgruppe@Standard-Systeme"), L"Standard-Systeme");
    // Text without an @context@ prefix must come back unchanged.
    EXPECT_EQ(loopcalc::translate(L"ohne Kontext"), L"ohne Kontext");
}

}  // namespace
