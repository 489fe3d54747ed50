/*
 * Measures and draws text on an off-screen white bitmap, then checks the metrics or reads pixels
 * back. The tests that draw or measure build a canvas, which selects a bitmap and a font into a
 * memory DC and undoes this when it goes out of scope. Expected numbers such as the line height of
 * 15 hold for the default height of -13 and the font that Arial resolves to, so a change of either
 * shifts them.
 */
#include "WinGdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct TextCanvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;

    explicit TextCanvas(LONG height = -13)
    {
        // The bitmap is made compatible with the screen because a new memory DC holds a monochrome
        // bitmap, and a bitmap compatible with that would lose the colours the tests read.
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, 200, 100);
        ReleaseDC(nullptr, screen);
        oldBitmap = SelectObject(dc, bitmap);
        LOGFONTW lf;
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        std::wcscpy(lf.lfFaceName, L"Arial");
        font = CreateFontIndirect(&lf);
        oldFont = SelectObject(dc, font);
        RECT all = {0, 0, 200, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~TextCanvas()
    {
        // The old objects go back in first: GDI objects should not be deleted while selected into
        // a DC.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST(GdiText, FacesResolveToDejaVu)
{
    EXPECT_STREQ(gdiResolvedFamily(L"Arial"), "DejaVu Sans");
    EXPECT_STREQ(gdiResolvedFamily(L"Courier New"), "DejaVu Sans Mono");
    EXPECT_STREQ(gdiResolvedFamily(L"Times New Roman"), "DejaVu Serif");
}

TEST(GdiText, MetricsFollowTheLogicalHeight)
{
    // A negative height gives the em size, a positive one the whole cell.
    TextCanvas small(-13);
    TextCanvas cell(20);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetrics(small.dc, &tm));
    // DejaVu Sans at an em of 13 pixels: ascent 12, descent 3.
    EXPECT_EQ(tm.tmAscent, 12);
    EXPECT_EQ(tm.tmDescent, 3);
    // Height is ascent plus descent, 12 + 3.
    EXPECT_EQ(tm.tmHeight, 15);
    ASSERT_TRUE(GetTextMetrics(cell.dc, &tm));
    EXPECT_NEAR(tm.tmHeight, 20, 1);  // a positive height asks for the cell height
}

TEST(GdiText, ExtentsAndCalcRect)
{
    TextCanvas c;
    SIZE one, two;
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, L"Vorlauf", 7, &one));
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, L"Vorlauf Vorlauf", 15, &two));
    EXPECT_GT(one.cx, 30);
    // The second string also holds a space, so it is wider than two single words.
    EXPECT_GT(two.cx, 2 * one.cx);
    EXPECT_EQ(one.cy, 15);
    RECT r = {10, 10, 10, 10};
    // DT_CALCRECT draws nothing: it resizes the rectangle to the text and returns the height, and
    // -1 means the string is null-terminated.
    EXPECT_EQ(DrawText(c.dc, L"Vorlauf", -1, &r, DT_CALCRECT | DT_SINGLELINE), 15);
    EXPECT_EQ(r.right - r.left, one.cx);
    EXPECT_EQ(r.bottom - r.top, 15);
    // Word breaking in a narrow rectangle gives one line per word.
    RECT narrow = {0, 0, one.cx + 2, 0};
    // The width fits one word plus 2 pixels, so three words take three lines of 15.
    EXPECT_EQ(DrawText(c.dc, L"Vorlauf Vorlauf Vorlauf", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 45);
    // Prefix characters vanish unless DT_NOPREFIX is given.
    RECT prefixed = {0, 0, 0, 0};
    RECT plain = {0, 0, 0, 0};
    DrawText(c.dc, L"&Datei", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
    DrawText(c.dc, L"Datei", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(prefixed.right, plain.right);
}

// Scans column by column and returns the first x with a non-white pixel in rows y0 up to but not
// including y1, or -1 when all are white. It relies on the canvas's white fill and its width of
// 200.
int inkLeft(HDC dc, int y0, int y1)
{
    for (int x = 0; x < 200; ++x)
        for (int y = y0; y < y1; ++y)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255))
                return x;
    return -1;
}

TEST(GdiText, DrawTextAlignsAndTextOutPaintsTheBackground)
{
    TextCanvas c;
    SetBkMode(c.dc, TRANSPARENT);
    RECT row = {0, 0, 200, 30};
    DrawText(c.dc, L"III", -1, &row, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SIZE size;
    GetTextExtentPoint32(c.dc, L"III", 3, &size);
    const int left = inkLeft(c.dc, 0, 30);
    // A text 12 wide would start at (200 - 12) / 2 = 94; the tolerance allows for the gap between
    // cell edge and ink.
    EXPECT_NEAR(left, (200 - size.cx) / 2, 3);

    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 255, 0));
    TextOut(c.dc, 10, 50, L"x", 1);
    EXPECT_EQ(GetPixel(c.dc, 10, 50), RGB(0, 255, 0));  // the cell's top-left is background
}

TEST(GdiText, EscapementTurnsTextUpward)
{
    TextCanvas c;
    LOGFONTW lf;
    lf.lfHeight = -13;
    // Tenths of a degree, counter-clockwise: 900 is a quarter turn.
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    std::wcscpy(lf.lfFaceName, L"Arial");
    HFONT turned = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(c.dc, turned);
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 50, 90, L"Vorlauf", 7);
    SIZE size;
    GetTextExtentPoint32(c.dc, L"Vorlauf", 7, &size);
    // The ink runs up from the reference point, one text height wide.
    int top = 100, bottom = -1, left = 200, right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetPixel(c.dc, x, y) != RGB(255, 255, 255)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LE(bottom, 90);
    // The extent's cx runs along the baseline, here vertical. If nothing was drawn, top stays 100
    // and 90 - top is -10, so this check fails.
    EXPECT_NEAR(90 - top, size.cx, 3);
    EXPECT_GE(left, 50);
    EXPECT_LE(right, 50 + size.cy);
    SelectObject(c.dc, old);
    DeleteObject(turned);
}

TEST(GdiText, MulDivRoundsHalfAwayFromZero)
{
    struct Case { int n, num, den, expected; };
    // 9600 / 720 is 13.33 and gives 13, while 3.5 and -3.5 go to 4 and -4. A zero denominator
    // returns -1.
    const Case cases[] = {{96, 100, 720, 13}, {96, 90, 720, 12}, {-7, 1, 2, -4}, {7, 1, 2, 4}, {1, 1, 0, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        EXPECT_EQ(MulDiv(k.n, k.num, k.den), k.expected);
    }
}

}  // namespace
