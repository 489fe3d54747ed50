// The library's unload empties the image-list cache; a program that ends with lists in the
// cache ends cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "SidedeckImages.h"
#include "WinGdi.h"

TEST(SidedeckUnload, AProgramEndsCleanlyWithImageListsInTheCache)
{
    const std::string path = std::string(NORVAK_BINARY_DIR) + "/testhome/sidedeck_unload_strip.png";
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP strip = ::CreateBitmap(32, 16, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, strip);
    ::gdiWritePng(dc, path.c_str());
    ::SelectObject(dc, old);
    ::DeleteObject(strip);
    ::DeleteDC(dc);
    const CFilePath file(std::wstring(path.begin(), path.end()));
    EXPECT_EXIT(
        {
            if (!Sidedeck::LoadImageList(file, 16, 16)) std::_Exit(3);
            std::exit(0);  // static objects end now, the library's unload among them
        },
        testing::ExitedWithCode(0), "");
    std::remove(path.c_str());
}
