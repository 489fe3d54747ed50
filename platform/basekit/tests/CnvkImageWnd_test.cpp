// The picture window takes the callers' Windows-form paths.
#include "CnvkImageWnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

TEST(CnvkImageWnd, LoadsAFileNamedWithBackslashes)
{
    namespace fs = std::filesystem;
    // A folder of this process's own: the test may run beside itself (another build's run).
    const fs::path top = fs::temp_directory_path() / ("cnvkimagewnd_test_" + std::to_string(::getpid()));
    const fs::path folder = top / "Bmp";
    fs::create_directories(folder);
    std::ofstream(folder / "bild.bmp") << "BM";
    const std::wstring root = top.wstring();
    struct Case {
        const char* name;
        std::wstring path;
        bool loaded;
    } cases[] = {
        {"slashes", root + L"/Bmp/bild.bmp", true},
        {"backslashes below the folder", root + L"/Bmp\\bild.bmp", true},
        {"missing file", root + L"\\Bmp\\fehlt.bmp", false},
        {"empty", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CnvkImageWnd picture;
        EXPECT_EQ(picture.loadImage(c.path), c.loaded);
        EXPECT_EQ(picture.imageFile(), c.loaded ? c.path : std::wstring());
    }
    fs::remove_all(top);
}
