#include "WinGdi.h"
#include "WinShellInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A memory DC on a 32-bit bitmap filled with one colour.
struct Surface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Surface(int width, int height, COLORREF fill)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
        RECT r{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TRIVERTEX vertex(int x, int y, COLORREF c)
{
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    v.Red = static_cast<WORD>(GetRValue(c) << 8);
    v.Green = static_cast<WORD>(GetGValue(c) << 8);
    v.Blue = static_cast<WORD>(GetBValue(c) << 8);
    v.Alpha = 0;
    return v;
}

std::string tempPath(const char* name)
{
    return std::string(NORVAK_BINARY_DIR) + "/testhome/" + name;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 2 x 2 bottom-up 24-bit BMP: red, green over blue, white (rows padded to 8 bytes).
std::vector<unsigned char> smallBmp()
{
    std::vector<unsigned char> b = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    b.resize(54, 0);
    // Bottom row first: blue, white; then the top row: red, green.
    const unsigned char rows[] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    b.insert(b.end(), rows, rows + sizeof(rows));
    return b;
}

}  // namespace

TEST(GdiBlend, VerticalGradientRunsFromTopToBottomColour)
{
    Surface s(4, 101, 0);
    TRIVERTEX v[2] = {vertex(0, 0, RGB(0, 0, 0)), vertex(4, 101, RGB(200, 100, 0))};
    GRADIENT_RECT mesh{0, 1};
    ASSERT_TRUE(GradientFill(s.dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    const COLORREF top = GetPixel(s.dc, 1, 0);
    const COLORREF middle = GetPixel(s.dc, 1, 50);
    const COLORREF bottom = GetPixel(s.dc, 1, 100);
    EXPECT_LE(GetRValue(top), 2);
    EXPECT_NEAR(GetRValue(middle), 100, 3);
    EXPECT_NEAR(GetGValue(middle), 50, 3);
    EXPECT_GE(GetRValue(bottom), 197);
    GRADIENT_RECT bad{0, 5};
    EXPECT_TRUE(GradientFill(s.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_V));  // a bad index draws nothing
    EXPECT_FALSE(GradientFill(s.dc, v, 2, nullptr, 1, GRADIENT_FILL_RECT_V));
}

TEST(GdiBlend, TransparentAndAlphaCopies)
{
    Surface source(2, 1, 0);
    SetPixel(source.dc, 0, 0, 0xFF00FF);
    SetPixel(source.dc, 1, 0, RGB(0, 0, 200));
    struct Case {
        const char* title;
        int alpha;  // -1: colour-keyed copy
        COLORREF left;
        COLORREF right;
    };
    const Case cases[] = {
        {"key colour left out", -1, RGB(100, 100, 100), RGB(0, 0, 200)},
        {"alpha 255 copies", 255, 0xFF00FF, RGB(0, 0, 200)},
        {"alpha 0 keeps the target", 0, RGB(100, 100, 100), RGB(100, 100, 100)},
        {"alpha 128 mixes", 128, RGB(178, 50, 178), RGB(50, 50, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Surface target(2, 1, RGB(100, 100, 100));
        if (c.alpha < 0) {
            ASSERT_TRUE(TransparentBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, 2, 1, 0xFF00FF));
        } else {
            BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(c.alpha), 0};
            ASSERT_TRUE(AlphaBlend(target.dc, 0, 0, 2, 1, source.dc, 0, 0, 2, 1, blend));
        }
        EXPECT_EQ(GetPixel(target.dc, 0, 0), c.left);
        EXPECT_EQ(GetPixel(target.dc, 1, 0), c.right);
    }
}

TEST(GdiBlend, PictureFilesAreReadOrRefused)
{
    const std::string bmp = tempPath("gdi_small.bmp");
    writeBytes(bmp, smallBmp());
    int bits = 0;
    HBITMAP picture = gdiLoadImageFile(bmp.c_str(), &bits);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(bits, 24);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(picture);
    DeleteDC(dc);

    // Damaged files answer null: cut at every length, a wrong depth, a huge size.
    const std::vector<unsigned char> good = smallBmp();
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        SCOPED_TRACE(cut);
        writeBytes(bmp, std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(cut)));
        EXPECT_EQ(gdiLoadImageFile(bmp.c_str()), nullptr);
    }
    std::vector<unsigned char> depth = good;
    depth[28] = 7;
    writeBytes(bmp, depth);
    EXPECT_EQ(gdiLoadImageFile(bmp.c_str()), nullptr);
    std::vector<unsigned char> huge = good;
    huge[19] = 0x7F;
    writeBytes(bmp, huge);
    EXPECT_EQ(gdiLoadImageFile(bmp.c_str()), nullptr);
    EXPECT_EQ(gdiLoadImageFile(tempPath("no_such_picture.png").c_str()), nullptr);
    std::remove(bmp.c_str());

    // PNG through the PNG writer.
    Surface s(3, 2, RGB(10, 20, 30));
    const std::string png = tempPath("gdi_small.png");
    ASSERT_TRUE(gdiWritePng(s.dc, png.c_str()));
    picture = gdiLoadImageFile(png.c_str(), &bits);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(bits, 32);
    BITMAP info{};
    GetObjectW(picture, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    DeleteObject(picture);
    std::remove(png.c_str());
}

namespace {
std::vector<int> g_hookCalls;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
LRESULT firstHook(int code, WPARAM wParam, LPARAM lParam)
{
    g_hookCalls.push_back(1);
    return CallNextHookEx(g_first, code, wParam, lParam);
}
LRESULT secondHook(int code, WPARAM wParam, LPARAM lParam)
{
    g_hookCalls.push_back(2);
    return CallNextHookEx(g_second, code, wParam, lParam);
}
}  // namespace

TEST(ShellInput, SoundsCursorAndMouseHooksAreRecorded)
{
    nvkSounds::clear();
    EXPECT_TRUE(PlaySoundW(L"C:\\Windows\\media\\click.wav", nullptr, SND_FILENAME | SND_ASYNC));
    ASSERT_EQ(nvkSounds::played().size(), 1u);
    EXPECT_EQ(nvkSounds::played()[0].sound, L"C:\\Windows\\media\\click.wav");
    EXPECT_EQ(nvkSounds::played()[0].flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC));

    nvkCursor::clearMoves();
    SetCursorPos(12, 34);
    POINT at;
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 34);
    EXPECT_EQ(nvkCursor::moves().size(), 1u);

    g_first = SetWindowsHookExW(WH_MOUSE, &firstHook, nullptr, GetCurrentThreadId());
    g_second = SetWindowsHookExW(WH_MOUSE, &secondHook, nullptr, GetCurrentThreadId());
    EXPECT_EQ(SetWindowsHookExW(3, &firstHook, nullptr, 0), nullptr);
    g_hookCalls.clear();
    nvkMouseHooks::deliver(0x0200, POINT{1, 2});
    EXPECT_EQ(g_hookCalls, (std::vector<int>{2, 1}));  // the last installed runs first
    EXPECT_TRUE(UnhookWindowsHookEx(g_second));
    EXPECT_FALSE(UnhookWindowsHookEx(g_second));
    g_hookCalls.clear();
    nvkMouseHooks::deliver(0x0200, POINT{1, 2});
    EXPECT_EQ(g_hookCalls, std::vector<int>{1});
    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    EXPECT_EQ(nvkMouseHooks::installedCount(), 0);
}
