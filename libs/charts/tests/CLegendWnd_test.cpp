#include "CLegendText.h"
#include "CLegendWnd.h"
#include "CMemDC.h"
#include "CTitleWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Legend {
    CLegendWnd legend;
    int a = 0;  // widest entry
    int b = 0;  // entry height

    explicit Legend(int entries)
    {
        legend.setFont(10, L"Arial", 0);
        for (int i = 0; i < entries; ++i) {
            CString text;
            text.Format(L"Kreis %d", i + 1);
            legend.addPointItem(text, RGB(200, 0, 0));
        }
        legend.setRect(CRect(0, 0, 5000, 5000));
        RECT size;
        legend.calcSize(size);
        for (int i = 0; i < entries; ++i) {
            const RECT& r = legend.pointItem(i)->textRect();
            a = std::max<int>(a, r.right - r.left);
        }
        if (entries > 0)
            b = legend.pointItem(0)->textRect().bottom - legend.pointItem(0)->textRect().top;
    }
    CRect size(int width, int height)
    {
        legend.setRect(CRect(0, 0, width, height));
        RECT r;
        legend.calcSize(r);
        return CRect(r);
    }
};

TEST(CLegendWnd, RowsAreTriedWithFewerEntriesUntilTheyFit)
{
    Legend l(5);
    ASSERT_GT(l.a, 0);
    ASSERT_GT(l.b, 0);
    const int a = l.a, b = l.b;
    auto rowWidth = [a](int perRow) { return a * perRow + (a / 2) * (perRow - 1); };
    auto height = [b](int rows) { return b * rows + (b / 2) * (rows - 1); };
    struct Case { const char* name; int width; int width_expected; int rows; };
    const Case cases[] = {
        {"one row of five", rowWidth(5) + 1, rowWidth(5), 1},
        {"three per row", rowWidth(5), rowWidth(3), 2},
        {"three again, then two", rowWidth(3), rowWidth(2), 3},
        {"one per row", rowWidth(2), rowWidth(1), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect size = l.size(c.width, 5000);
        EXPECT_EQ(size.Width(), c.width_expected);
        EXPECT_EQ(size.Height(), height(c.rows));
    }
}

TEST(CLegendWnd, SizeIsEmptyWithoutRoomEntriesOrWhenTooBig)
{
    Legend l(3);
    EXPECT_TRUE(l.size(0, 0).IsRectEmpty());  // empty outer rectangle
    Legend none(0);
    EXPECT_TRUE(none.size(800, 600).IsRectEmpty());
    // The control's limits: a bottom legend may take a tenth of the height.
    l.legend.setAutoHide(20, 10);
    EXPECT_TRUE(l.size(2000, 10 * l.b - 1).IsRectEmpty());
    EXPECT_FALSE(l.size(2000, 10 * l.b).IsRectEmpty());
    // Columns at the side, limited to a fifth of the width.
    l.legend.setPosition(CHART_POSITION_RIGHT);
    const CRect column = l.size(5 * l.a, 2000);
    EXPECT_EQ(column.Width(), l.a);
    EXPECT_EQ(column.Height(), 3 * l.b + 2 * (l.b / 2));
    EXPECT_TRUE(l.size(5 * l.a - 1, 2000).IsRectEmpty());
}

TEST(CLegendWnd, EntryIndicesAndColours)
{
    Legend l(2);
    EXPECT_EQ(l.legend.getPointMarkerColor(1), RGB(200, 0, 0));
    EXPECT_EQ(l.legend.getPointMarkerColor(2), 0u);
    EXPECT_EQ(l.legend.setPointMarkerColor(RGB(1, 1, 1), 7), 8);
    EXPECT_THROW(l.legend.removePointItem(2), CInvalidArgException);
    l.legend.removePointItem(0);
    EXPECT_EQ(l.legend.pointItemCount(), 1);
    EXPECT_EQ(l.legend.pointItem(0)->getText(), L"Kreis 2");
    l.legend.setAutoHide(200, 250);  // limited to 100 percent
    l.legend.purge();
    EXPECT_EQ(l.legend.pointItemCount(), 0);
}

// Entries in columns at the side fill as many columns as they need, and calcSize makes the
// legend just as wide: the block of those columns is what is centred. Five entries two to a
// column fill three columns after four trials; centring four columns pushed the first one
// three quarters of an entry out of the legend's left edge.
TEST(CLegendWnd, ColumnsAtTheSideStandInTheWidthTheyWereSizedFor)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 2000, 1000), nullptr, 0));
    CLegendWnd legend;
    ASSERT_TRUE(legend.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &host, 104));
    legend.setFont(10, L"Arial", 0);
    legend.setBkColor(RGB(255, 255, 255));
    legend.setPosition(CHART_POSITION_RIGHT);
    const COLORREF marker = RGB(200, 0, 0);
    for (int i = 0; i < 5; ++i) {
        CString text;
        text.Format(L"Kreis %d", i + 1);
        legend.addPointItem(text, marker);
    }
    legend.setRect(CRect(0, 0, 2000, 1000));
    RECT measured;
    legend.calcSize(measured);
    const int b = legend.pointItem(0)->textRect().bottom - legend.pointItem(0)->textRect().top;
    ASSERT_GT(b, 0);

    struct Case {
        const char* name;
        int perColumn;
        int columns;
    };
    const Case cases[] = {
        {"three to a column", 3, 2},
        {"two to a column", 2, 3},
        {"one to a column", 1, 5},
    };
    CClientDC screen(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int height = b * c.perColumn + (b / 2) * (c.perColumn - 1) + 1;
        legend.setRect(CRect(0, 0, 2000, height));
        RECT size;
        legend.calcSize(size);
        const CRect area(0, 0, size.right - size.left, height);
        ASSERT_FALSE(area.IsRectEmpty());
        legend.MoveWindow(area, FALSE);
        CBitmap bitmap;
        CMemDC dc(&screen, &area, &bitmap);
        legend.draw(&dc);
        // The markers' fill: one run per column, the first at the left edge.
        std::vector<int> columnStarts;
        bool inRun = false;
        for (int x = 0; x < area.Width(); ++x) {
            bool red = false;
            for (int y = 0; y < area.Height() && !red; ++y)
                red = dc.GetPixel(x, y) == marker;
            if (red && !inRun)
                columnStarts.push_back(x);
            inRun = red;
        }
        ASSERT_EQ(static_cast<int>(columnStarts.size()), c.columns);
        EXPECT_LE(columnStarts.front(), 2);
    }
}

// The ink of a band drawn into a white surface: its bounding box.
CRect inkBox(CMemDC& dc, const CRect& area)
{
    CRect box(area.right, area.bottom, area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                box.left = std::min<LONG>(box.left, x);
                box.right = std::max<LONG>(box.right, x + 1);
                box.top = std::min<LONG>(box.top, y);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST(CTitleWnd, TextsAreCentredAndShareTheirRow)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 400, 100), nullptr, 0));
    CTitleWnd band;
    ASSERT_TRUE(band.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40), &host, 102));
    band.setFont(10, L"Arial", 0);
    band.setBkColor(RGB(255, 255, 255));
    CClientDC screen(nullptr);
    const CRect area(0, 0, 300, 40);

    band.setCenterText(L"Mitte");
    {
        CBitmap bitmap;
        CMemDC dc(&screen, &area, &bitmap);
        band.draw(&dc);
        const CRect ink = inkBox(dc, area);
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 150, 3);
    }
    band.setLeftText(L"Links");
    band.setRightText(L"Rechts");
    CBitmap bitmap;
    CMemDC dc(&screen, &area, &bitmap);
    band.draw(&dc);
    const CRect left = inkBox(dc, CRect(0, 0, 60, 40));
    const CRect centre = inkBox(dc, CRect(120, 0, 180, 40));
    const CRect right = inkBox(dc, CRect(230, 0, 300, 40));
    EXPECT_GE(left.left, 5);
    EXPECT_LE(right.right, 295);
    // Each text is drawn in a cell of the same height at the same row; the cells' ink may
    // differ only by the letters' own shapes ("Rechts" and "Links" have no descenders).
    EXPECT_NEAR(left.top, centre.top, 1);
    EXPECT_NEAR(right.top, centre.top, 1);
}

// The right text is placed by its measured width, W - w - 5: its ink must end at that
// margin, not run on towards the edge, for every font the title may use.
TEST(CTitleWnd, RightTextEndsAtItsMarginInEveryFont)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 400, 100), nullptr, 0));
    struct Case {
        const char* name;
        int size;
        unsigned char style;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"10 point", 10, 0, L"Estrich 45 mm"},
        {"12 point bold", 12, 1, L"Estrich 45 mm"},
        {"12 point bold, wide letters", 12, 1, L"WMWMWMWM"},
        {"12 point bold, narrow letters", 12, 1, L"iiiiiiiilll"},
        {"16 point bold italic", 16, 3, L"Estrich 45 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTitleWnd band;
        ASSERT_TRUE(band.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40), &host, 102));
        band.setFont(c.size, L"Arial", c.style);
        band.setBkColor(RGB(255, 255, 255));
        band.setRightText(c.text);
        CClientDC screen(nullptr);
        const CRect area(0, 0, 300, 40);
        CBitmap bitmap;
        CMemDC dc(&screen, &area, &bitmap);
        band.draw(&dc);
        const CRect ink = inkBox(dc, area);
        EXPECT_LE(ink.right, 295);
        EXPECT_GE(ink.right, 295 - 3); // the last letter's own side bearing
    }
}

}  // namespace
