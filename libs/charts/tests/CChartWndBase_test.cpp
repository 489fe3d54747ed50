/*
 * Checks the base window of the chart parts and the memory surface they can draw on. A child
 * window is sent mouse messages and a recording parent shows what arrives and in which
 * coordinates; fonts are read back through LOGFONT. The surface is tested for what it leaves in
 * its bitmap once it is destroyed.
 */
#include "CChartWndBase.h"
#include "CMemDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Parent : public CWnd {
public:
    std::vector<std::pair<UINT, CPoint>> received;

protected:
    // The handlers record the message and do not call the base class, so it ends here. Each one
    // also needs its entry in the message map below to be reached.
    void OnLButtonDown(UINT, CPoint p) { received.push_back({WM_LBUTTONDOWN, p}); }
    void OnMouseMove(UINT, CPoint p) { received.push_back({WM_MOUSEMOVE, p}); }
    void OnRButtonDown(UINT, CPoint p) { received.push_back({WM_RBUTTONDOWN, p}); }
    void OnLButtonDblClk(UINT, CPoint p) { received.push_back({WM_LBUTTONDBLCLK, p}); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

TEST(CChartWndBase, FontsArePointFontsWithTheSizeAsAByte)
{
    CChartWndBase window;
    EXPECT_EQ(window.getTextHeight(), 0);  // no font yet
    struct Case { int size; unsigned char style; unsigned char stored; LONG height; LONG weight; BYTE italic; BYTE underline; };
    // At 96 dots per inch a point size becomes size * 96 / 72 pixels: 10 gives 13, 12 gives 16 and
    // 44 gives 59, negative because LOGFONT then means the character height. Style 0x1 is bold,
    // and 0x6 sets italic and underline together.
    const Case cases[] = {
        {10, 0, 10, -13, FW_NORMAL, 0, 0},
        {300, 0, 44, -59, FW_NORMAL, 0, 0},  // 300 taken as 8 bits is 44: 440 tenths of a point
        {12, 0x1, 12, -16, FW_BOLD, 0, 0},
        {12, 0x6, 12, -16, FW_NORMAL, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(window.setFont(c.size, L"Arial", c.style), 1);
        EXPECT_EQ(window.getFontSize(), c.stored);
        EXPECT_EQ(window.getFontName(), L"Arial");
        LOGFONT lf;
        ASSERT_TRUE(window.getFont()->GetLogFont(&lf));
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_EQ(lf.lfUnderline, c.underline);
    }
    window.setFont(10, L"Arial", 0);
    EXPECT_EQ(window.getTextHeight(), 15);
}

TEST(CChartWndBase, MouseMessagesGoUpInTheParentsCoordinates)
{
    Parent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    CChartWndBase child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(30, 40, 130, 140), &parent, 5));
    for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK})
        child.SendMessage(message, 0, MAKELPARAM(1, 2));
    ASSERT_EQ(parent.received.size(), 4u);
    // The child stands at (30, 40) in its parent, so its point (1, 2) arrives as (31, 42).
    for (const auto& r : parent.received)
        EXPECT_EQ(r.second, CPoint(31, 42));
    EXPECT_EQ(child.SendMessage(WM_ERASEBKGND, 0, 0), TRUE);  // never erased

    // Without a parent nothing is forwarded, and nothing breaks.
    CChartWndBase orphan;
    ASSERT_TRUE(orphan.CreateEx(0, nullptr, nullptr, 0, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(orphan.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1)), 0);
}

TEST(CMemDC, RestoresWhatItFoundAndDrawsIntoItsBitmap)
{
    CClientDC screen(nullptr);
    CBitmap bitmap;
    const CRect area(0, 0, 30, 20);
    {
        CMemDC surface(&screen, &area, &bitmap);
        surface.fillRect(area, RGB(10, 20, 30));
        EXPECT_EQ(surface.GetBkColor(), RGB(10, 20, 30));  // filling leaves its colour set
        EXPECT_EQ(surface.GetPixel(29, 19), RGB(10, 20, 30));
        EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(30, 20));
    }
    // Released: the bitmap is free again and keeps what was drawn.
    CDC reader;
    // GDI lets a bitmap be selected into one device context at a time. This selection works
    // because the block above has ended and the surface has let go of the bitmap.
    reader.CreateCompatibleDC(&screen);
    ASSERT_NE(reader.SelectObject(&bitmap), nullptr);
    EXPECT_EQ(reader.GetPixel(0, 0), RGB(10, 20, 30));
}

}  // namespace
