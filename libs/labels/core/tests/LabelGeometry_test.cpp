/*
 * Checks the arithmetic that places labels on a sheet and the text form of label dimensions. A
 * made-up printer page stands in for a device context, so the expected pixels can be worked out by
 * hand from the resolution and the page size. The layout tests count labels, step through their
 * positions and convert them to rectangles; the dimension tests read records into a geometry and
 * write them back.
 */
#include "LabelGeometry.h"

#include <gtest/gtest.h>

namespace {

// The resolution becomes pixels per millimetre: 600 / 25.4 is about 23.62, so 4960 x 7015 pixels
// is about 210 x 297 mm, an A4 sheet.
SheetMetrics printerPage(double dpi, int width, int height, int offsetX = 0, int offsetY = 0)
{
    SheetMetrics m;
    m.pixelsPerUnitX = dpi / 25.4;
    m.pixelsPerUnitY = dpi / 25.4;
    m.physicalWidth = width;
    m.physicalHeight = height;
    m.physicalOffsetX = offsetX;
    m.physicalOffsetY = offsetY;
    return m;
}

LabelGeometry label(double width, double height)
{
    LabelGeometry g;
    g.width = width;
    g.height = height;
    return g;
}

TEST(SheetLayout, LabelsPerPage)
{
    struct Case {
        const char* name;
        LabelGeometry geometry;
        unsigned expected;
    };
    // The margins leave 297 - 20 = 277 mm, which holds seven rows of 37 mm (259 mm) but not eight
    // (296 mm), so three columns give 21.
    LabelGeometry withMargins = label(70, 37);
    withMargins.sheetTop = 10;
    withMargins.sheetBottom = 10;
    // Two columns and their gap take 100 + 5 + 100 = 205 of 210 mm, and two rows take 280 of 297
    // mm.
    LabelGeometry twoByTwo = label(100, 140);
    twoByTwo.horizontalGap = 5;
    // A label may hang over the edge by a twentieth of its size. Three columns of 71 mm end at 213
    // mm, 3 mm over with 3.55 mm allowed; three of 72 mm end at 216 mm, 6 mm over with 3.6 mm
    // allowed.
    const Case cases[] = {
        {"70 x 37 mm on A4: three columns, eight rows", label(70, 37), 24},
        {"71 mm still fits three columns by the twentieth", label(71, 37), 24},
        {"72 mm overhangs too far: two columns", label(72, 37), 16},
        {"top and bottom margins cost a row", withMargins, 21},
        {"gaps count between labels: two by two", twoByTwo, 4},
        {"a label larger than the page still counts once", label(300, 400), 1},
        {"all lengths 0 stop at 1001", LabelGeometry{}, 1001},
    };
    const SheetMetrics a4 = printerPage(600, 4960, 7015);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countLabelsPerPage(a4, c.geometry), c.expected);
    }
}

TEST(SheetLayout, PositionsWalkRowsThenColumns)
{
    const SheetMetrics a4 = printerPage(600, 4960, 7015);
    LabelGeometry g = label(70, 37);
    // With a left margin the test can tell whether a new row starts at the margin or at 0.
    g.sheetLeft = 5;
    double x = 0, y = 0;
    firstLabelPosition(g, x, y);
    EXPECT_DOUBLE_EQ(x, 5);
    ASSERT_TRUE(advanceLabelPosition(a4, g, x, y));
    EXPECT_DOUBLE_EQ(x, 75);
    // A third column would end at 215 mm, more than a twentieth of a label past the paper.
    ASSERT_TRUE(advanceLabelPosition(a4, g, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    // There is no vertical gap, so the next row lies exactly one label height lower.
    EXPECT_DOUBLE_EQ(y, 37);
}

TEST(SheetLayout, RectanglesFollowThePaperEdges)
{
    // 100 pixels of unprintable margin: a label 10 mm from the paper edge starts 236 - 100
    // pixels into the printable area.
    const SheetMetrics a4 = printerPage(600, 4960, 7015, 100, 50);
    LabelGeometry g = label(70, 37);
    g.innerLeft = 2;
    g.innerTop = 2;
    g.innerRight = 2;
    g.innerBottom = 2;
    // Millimetres are scaled first, then cut to whole pixels, and then the unprintable offset is
    // taken off. The right edge at 80 mm is 1889.76 pixels, cut to 1889, less 100; the bottom at
    // 37 mm is 874, less 50. A label at the paper edge therefore gets a negative top.
    const RECT r = labelRect(a4, g, 10, 0);
    EXPECT_EQ(r.left, 236 - 100);
    EXPECT_EQ(r.top, -50);
    EXPECT_EQ(r.right, 1889 - 100);
    EXPECT_EQ(r.bottom, 874 - 50);
    // The inner margins move each edge by 2 mm before scaling: left 12 mm is 283 pixels, top 2 mm
    // is 47 and right 78 mm is 1842.
    const RECT t = labelTextRect(a4, g, 10, 0);
    EXPECT_EQ(t.left, 283 - 100);
    EXPECT_EQ(t.top, 47 - 50);
    EXPECT_EQ(t.right, 1842 - 100);
}

TEST(SheetLayout, SheetSizeCheck)
{
    struct Case {
        const char* name;
        SheetMetrics page;
        int sheetWidth, sheetHeight;
        bool suits;
    };
    // At 600 dpi, 5100 x 6600 pixels is about 216 x 279 mm, which is the letter page. A sheet size
    // of 0 or below matches whatever page the printer has.
    const Case cases[] = {
        {"A4 sheet on an A4 page", printerPage(600, 4960, 7015), 210, 297, true},
        {"A4 sheet on a letter page", printerPage(600, 5100, 6600), 210, 297, false},
        {"height alone differs", printerPage(600, 4960, 6600), 210, 297, false},
        {"no sheet size given", printerPage(600, 5100, 6600), 0, 297, true},
        {"negative sheet size is unknown", printerPage(600, 5100, 6600), -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sheetSuitsPrinter(c.page, c.sheetWidth, c.sheetHeight), c.suits);
    }
}

TEST(SheetLayout, PagesRoundUp)
{
    struct Case {
        unsigned labels, perPage, pages;
    };
    // A started page counts as a whole one: 48 labels at 24 fill exactly two pages and 49 need a
    // third. No labels need no page.
    const Case cases[] = {{7, 24, 1}, {7, 3, 3}, {0, 24, 0}, {48, 24, 2}, {49, 24, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(pagesFor(c.labels, c.perPage), c.pages) << c.labels << " / " << c.perPage;
}

TEST(Dimensions, ReadAndWriteBack)
{
    struct Case {
        const char* name;
        const wchar_t* value;
        int previousUnit;
        int unit;
        double width, height, innerLeft;
    };
    const Case cases[] = {
        {"millimetres", L"mm:70:37:0:0:0:0:0:0:2:2:2:2", kUnitInches, kUnitMillimetres, 70, 37, 2},
        {"centimetres", L"cm:7:3.7:0:0:0:0:0:0:0:0:0:0", kUnitMillimetres, kUnitCentimetres, 7, 3.7, 0},
        {"inches", L"inch:2.5:1:0:0:0:0:0:0:0:0:0:0", kUnitMillimetres, kUnitInches, 2.5, 1, 0},
        {"another letter keeps the unit", L"pt:10:20", kUnitInches, kUnitInches, 10, 20, 0},
        {"missing fields read 0", L"mm", kUnitMillimetres, kUnitMillimetres, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelGeometry g;
        // Where a row names a known unit with numbers behind it, the unit set here differs from
        // the expected one, so a reader that ignored the letters would fail. The "pt" row expects
        // this value to stay.
        g.unit = c.previousUnit;
        readDimensions(c.value, g);
        EXPECT_EQ(g.unit, c.unit);
        EXPECT_DOUBLE_EQ(g.width, c.width);
        EXPECT_DOUBLE_EQ(g.height, c.height);
        EXPECT_DOUBLE_EQ(g.innerLeft, c.innerLeft);
    }
    LabelGeometry g;
    readDimensions(L"mm:70:37:0:0:0:0:0:0:2:2:2:2", g);
    EXPECT_EQ(formatDimensions(L"mm", g), L"mm:70:37:0:0:0:0:0:0:2:2:2:2");
    // Twelve different numbers show up two swapped fields, which the repeated zeros of the record
    // above would hide.
    readDimensions(L"mm:1:2:3:4:5:6:7:8:9:10:11:12", g);
    EXPECT_EQ(formatDimensions(dimensionsUnitText(L"mm:1"), g), L"mm:1:2:3:4:5:6:7:8:9:10:11:12");
}

TEST(Dimensions, SheetSize)
{
    // Starting from -1 shows that the reader writes both values even when the text is empty.
    int w = -1, h = -1;
    readSheetSize(L"210:297", w, h);
    EXPECT_EQ(w, 210);
    EXPECT_EQ(h, 297);
    readSheetSize(L"", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

}  // namespace
