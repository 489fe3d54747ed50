/*
 * Checks region shapes by probing single points, so each expectation rests on coordinates picked
 * to fall clearly in or out of the shape. Handles come from the create calls, serve as sources or
 * target of CombineRgn, and are queried by point or bounding box. The last test feeds in too few
 * points, null and a foreign pointer.
 */
#include "WinGdi.h"

#include <gtest/gtest.h>

namespace {

TEST(GdiRegion, PolygonFillModesDifferInTheStarCentre)
{
    // A five-pointed star drawn in one stroke: its centre is outside with ALTERNATE and
    // inside with WINDING.
    const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    ASSERT_NE(alternate, nullptr);
    ASSERT_NE(winding, nullptr);
    EXPECT_FALSE(PtInRegion(alternate, 50, 50));
    EXPECT_TRUE(PtInRegion(winding, 50, 50));
    EXPECT_TRUE(PtInRegion(alternate, 50, 10));
    EXPECT_FALSE(PtInRegion(alternate, 5, 80));
    DeleteObject(alternate);
    DeleteObject(winding);
}

TEST(GdiRegion, CombineAndQueries)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        const char* name;
        int mode;
        POINT inside;
        POINT outside;
        int kind;
    };
    // The squares share 5 to 10 on both axes, so only "and" yields a single rectangle. For "or",
    // (12, 2) lies within the bounding box but in neither square; for "diff", (2, 8) is in a and
    // left of b.
    const Case cases[] = {
        {"and", RGN_AND, {6, 6}, {2, 2}, SIMPLEREGION},
        {"or", RGN_OR, {12, 12}, {12, 2}, COMPLEXREGION},
        {"xor", RGN_XOR, {2, 2}, {6, 6}, COMPLEXREGION},
        {"diff", RGN_DIFF, {2, 8}, {7, 7}, COMPLEXREGION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
        EXPECT_TRUE(PtInRegion(out, c.inside.x, c.inside.y));
        EXPECT_FALSE(PtInRegion(out, c.outside.x, c.outside.y));
    }
    RECT box;
    // The loop leaves the difference in out, so the union is built again before its box is read.
    CombineRgn(out, a, b, RGN_OR);
    EXPECT_EQ(GetRgnBox(out, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(box.bottom, 15);
    EXPECT_EQ(OffsetRgn(a, 100, 50), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(a, 100, 50));
    EXPECT_FALSE(PtInRegion(a, 110, 50));  // right edge is outside
    EXPECT_EQ(CombineRgn(out, CreateRectRgn(0, 0, 1, 1), CreateRectRgn(5, 5, 6, 6), RGN_AND), NULLREGION);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
}

TEST(GdiRegion, BadHandlesAndDegenerateInputAreRefused)
{
    const POINT one[] = {{1, 1}};
    EXPECT_EQ(CreatePolygonRgn(one, 1, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(nullptr, 4, ALTERNATE), nullptr);
    EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
    // A non-null pointer to something that is no GDI object must be refused as well, not just
    // null.
    int notARegion = 0;
    EXPECT_FALSE(PtInRegion(reinterpret_cast<HRGN>(&notARegion), 0, 0));
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&notARegion)));
}

}  // namespace
