#include "WinGdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A memory DC with a 32-bit top-down DIB section, filled white.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;

    Canvas(int width, int height, int depth = 32)
    {
        dc = CreateCompatibleDC(nullptr);
        std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
        bmi->bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, static_cast<WORD>(depth), BI_RGB, 0, 0, 0, 0, 0};
        if (depth == 8) {
            for (int i = 0; i < 256; ++i)
                bmi->bmiColors[i] = {BYTE(i), BYTE(i), BYTE(i), 0};  // a grey ramp
            bmi->bmiColors[1] = {0, 0, 255, 0};                       // and one red
        }
        bitmap = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(GdiDraw, RectangleFramesWithThePenAndFillsWithTheBrush)
{
    Canvas c(40, 40);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    ASSERT_TRUE(Rectangle(c.dc, 10, 10, 20, 20));
    struct Case { const char* name; int x, y; COLORREF expected; };
    const Case cases[] = {
        {"top-left corner", 10, 10, kRed},   {"right edge is right - 1", 19, 15, kRed},
        {"bottom edge is bottom - 1", 15, 19, kRed}, {"inside", 15, 15, kBlue},
        {"right of the box", 20, 15, kWhite}, {"below the box", 15, 20, kWhite},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(GetPixel(c.dc, k.x, k.y), k.expected);
    }
    // A selected object is not deleted.
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiDraw, LinesLeaveOutTheirLastPixel)
{
    Canvas c(20, 20);
    MoveToEx(c.dc, 2, 5, nullptr);
    LineTo(c.dc, 10, 5);
    EXPECT_EQ(GetPixel(c.dc, 2, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 9, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 10, 5), kWhite);
    POINT at;
    GetCurrentPositionEx(c.dc, &at);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 5);
}

TEST(GdiDraw, PieCoversTheSweepCounterClockwise)
{
    Canvas c(100, 100);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    // From three o'clock counter-clockwise to twelve o'clock: the upper right quarter.
    Pie(c.dc, 0, 0, 100, 100, 100, 50, 50, 0);
    EXPECT_EQ(GetPixel(c.dc, 75, 25), kRed);
    EXPECT_EQ(GetPixel(c.dc, 25, 25), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 75, 75), kWhite);
    // Equal start and end points draw the whole ellipse.
    Pie(c.dc, 0, 0, 100, 100, 50, 0, 50, 0);
    EXPECT_EQ(GetPixel(c.dc, 25, 75), kRed);
    SelectObject(c.dc, oldBrush);
    DeleteObject(brush);
}

TEST(GdiDraw, ClippingKeepsDrawingInside)
{
    Canvas c(30, 30);
    IntersectClipRect(c.dc, 5, 5, 10, 10);
    RECT all = {0, 0, 30, 30};
    HBRUSH brush = CreateSolidBrush(kBlue);
    FillRect(c.dc, &all, brush);
    EXPECT_EQ(GetPixel(c.dc, 7, 7), kBlue);
    EXPECT_EQ(GetPixel(c.dc, 12, 7), kWhite);
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    SelectClipRgn(c.dc, nullptr);
    FillRect(c.dc, &all, brush);
    EXPECT_EQ(GetPixel(c.dc, 12, 7), kBlue);
    DeleteObject(brush);
}

TEST(GdiDraw, BitBltCopiesBetweenDcsAndIntoDibBits)
{
    Canvas source(10, 10);
    Canvas target(10, 10);
    RECT square = {2, 2, 4, 4};
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    FillRect(source.dc, &square, brush);
    ASSERT_TRUE(BitBlt(target.dc, 5, 5, 5, 5, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(target.dc, 7, 7), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(target.dc, 2, 2), kWhite);
    // Top-down 32-bit DIB: blue, green, red, 0 per pixel, row 7 at offset 7 * 40.
    const auto* bytes = static_cast<const unsigned char*>(target.bits);
    EXPECT_EQ(bytes[7 * 40 + 7 * 4 + 0], 30);
    EXPECT_EQ(bytes[7 * 40 + 7 * 4 + 1], 20);
    EXPECT_EQ(bytes[7 * 40 + 7 * 4 + 2], 10);
    DeleteObject(brush);
}

TEST(GdiDraw, EightBitDibTakesTheNearestTableColour)
{
    Canvas c(8, 4, 8);
    RECT r = {0, 0, 4, 4};
    HBRUSH brush = CreateSolidBrush(RGB(250, 10, 10));
    FillRect(c.dc, &r, brush);
    const auto* bytes = static_cast<const unsigned char*>(c.bits);
    EXPECT_EQ(bytes[0], 1);    // the red entry
    EXPECT_EQ(bytes[5], 255);  // white stays the top of the grey ramp
    EXPECT_EQ(GetPixel(c.dc, 0, 0), kRed);
    DeleteObject(brush);
}

TEST(GdiDraw, CompatibleBitmapsFollowTheDisplayDepth)
{
    HDC screen = GetDC(nullptr);
    for (int depth : {8, 24, 32}) {
        SCOPED_TRACE(depth);
        gdiSetDisplayBitsPerPixel(depth);
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), depth);
        HBITMAP b = CreateCompatibleBitmap(screen, 7, 3);
        BITMAP bm;
        ASSERT_EQ(GetObject(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmBitsPixel, depth);
        EXPECT_EQ(bm.bmWidth, 7);
        DeleteObject(b);
    }
    gdiSetDisplayBitsPerPixel(32);
    // A fresh memory DC holds a monochrome bitmap, so bitmaps compatible with it are too.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP mono = CreateCompatibleBitmap(memory, 4, 4);
    BITMAP bm;
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    DeleteObject(mono);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(GdiDraw, GetDibitsCompletesTheHeaderAndFetchesRowsBottomUp)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP b = CreateCompatibleBitmap(screen, 3, 2);
    HGDIOBJ old = SelectObject(memory, b);
    SetPixel(memory, 0, 0, kRed);   // top row
    SetPixel(memory, 0, 1, kBlue);  // bottom row
    SelectObject(memory, old);

    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    ASSERT_NE(GetDIBits(screen, b, 0, 2, nullptr, bmi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bmi->bmiHeader.biSizeImage, 24u);  // two rows of 9 bytes, each padded to 12
    std::vector<unsigned char> rows(24);
    ASSERT_EQ(GetDIBits(screen, b, 0, 2, rows.data(), bmi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rows[0], 255);   // first stored row is the bottom one: blue
    EXPECT_EQ(rows[2], 0);
    EXPECT_EQ(rows[12 + 2], 255);  // then the top row: red
    DeleteObject(b);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(GdiDraw, TwentyFourBitDibRowsArePaddedAndBottomUp)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixel(dc, 0, 0, kRed);   // the top row is stored last
    SetPixel(dc, 2, 1, kBlue);  // the bottom row first
    const auto* bytes = static_cast<const unsigned char*>(bits);
    EXPECT_EQ(bytes[12 + 2], 255);  // second stored row (stride 12): red of pixel (0, 0)
    EXPECT_EQ(bytes[6], 255);       // first stored row: blue of pixel (2, 1)
    EXPECT_EQ(bytes[9], 0);         // padding
    BITMAP bm;
    GetObject(dib, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmBits, bits);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    // Formats the stand-in does not draw into are refused.
    bmi.bmiHeader.biCompression = BI_RLE8;
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(GdiDraw, StretchBltScalesByNearestPixel)
{
    Canvas source(2, 2);
    Canvas target(8, 8);
    SetPixel(source.dc, 1, 1, kBlue);
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 8, 8, source.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kWhite);
    EXPECT_EQ(GetPixel(target.dc, 4, 4), kBlue);
    EXPECT_EQ(GetPixel(target.dc, 7, 7), kBlue);
}

TEST(GdiDraw, SunkenEdgeUsesShadowTopLeftAndHighlightBottomRight)
{
    Canvas c(20, 20);
    RECT r = {0, 0, 20, 20};
    DrawEdge(c.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(GetPixel(c.dc, 5, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(c.dc, 5, 19), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(c.dc, 5, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 18);
}

}  // namespace
