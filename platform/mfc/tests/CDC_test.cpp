/*
 * Checks font heights, object selection in a memory DC and polygon hit tests of the MFC drawing
 * wrappers.
 */
#include "CWnd.h"

#include <gtest/gtest.h>

namespace {

TEST(CDC, PointFontsAreTenthsOfAPointAtTheScreenResolution)
{
    struct Case { const char* name; int tenths; LONG height; };
    // At 96 dpi the height is tenths * 96 / 720, rounded: 90 gives 12, 100 gives 13.33 and so 13,
    // 440 gives 58.67 and so 59. The minus sign marks a character height.
    const Case cases[] = {{"10 pt", 100, -13}, {"9 pt", 90, -12}, {"44 pt", 440, -59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, L"Arial"));
        LOGFONT lf;
        ASSERT_TRUE(font.GetLogFont(&lf));
        EXPECT_EQ(lf.lfHeight, c.height);
    }
}

TEST(CDC, MemoryDcSelectsWrappersAndFillSolidRectKeepsItsColour)
{
    CClientDC screen(nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    memory.FillSolidRect(0, 0, 20, 10, RGB(1, 2, 3));
    EXPECT_EQ(memory.GetBkColor(), RGB(1, 2, 3));
    // (19, 9) is the last pixel of the 20 by 10 bitmap, so the fill must reach the far corner.
    EXPECT_EQ(memory.GetPixel(19, 9), RGB(1, 2, 3));

    CPen pen(PS_SOLID, 1, RGB(9, 9, 9));
    CPen* previous = memory.SelectObject(&pen);
    EXPECT_EQ(memory.GetCurrentPen(), &pen);
    EXPECT_EQ(memory.SelectObject(previous), &pen);
    // The bitmap and pen are declared after memory and so destroyed before it; both are deselected
    // first.
    memory.SelectObject(old);
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(20, 10));
}

TEST(CDC, RegionWrapperHitTestsPolygons)
{
    CRgn triangle;
    // The slanted edge is x + y = 20: (2, 2) lies inside, (18, 18) beyond it.
    const POINT points[] = {{0, 0}, {20, 0}, {0, 20}};
    ASSERT_TRUE(triangle.CreatePolygonRgn(points, 3, ALTERNATE));
    EXPECT_TRUE(triangle.PtInRegion(2, 2));
    EXPECT_FALSE(triangle.PtInRegion(18, 18));
    CRect box;
    triangle.GetRgnBox(&box);
    EXPECT_EQ(box.right, 19);  // pixels whose centres lie inside: the slanted edge cuts the last
}

}  // namespace
