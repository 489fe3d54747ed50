// The polygon with holes: area and centre, point-in, closest point, outline edits, cleaning,
// regions, transform and its stored form with the damage table.
#include <gtest/gtest.h>

#include <cmath>

#include "AbsurdNumberFiler.h"
#include "AcDbRegion.h"
#include "AcGeMatrix3d.h"
#include "DwgMemoryFiler.h"
#include "SaneCoordinates.h"
#include "nvkFlaecheMitPunkten.h"

namespace {

// Turns a braced list into an array, so that tables and calls below can write corners in place; an
// empty list gives an empty array.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list)
{
    AcGePoint3dArray result;
    for (const AcGePoint3d& p : list) result.append(p);
    return result;
}

// 10 x 6 rectangle with a 2 x 2 hole at (2..4, 2..4).
nvkFlaecheMitPunkten roomWithHole()
{
    nvkFlaecheMitPunkten polygon;
    polygon.setKontur(points({{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}}));
    polygon.addLoch(points({{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}}));
    return polygon;
}

}  // namespace

TEST(nvkFlaecheMitPunkten, AreaAndCentreWithAndWithoutHoles)
{
    // The outline gives 10 * 6 = 60 and the hole 2 * 2 = 4, so the flag that takes holes into
    // account lowers the area to 56.
    const nvkFlaecheMitPunkten polygon = roomWithHole();
    EXPECT_DOUBLE_EQ(polygon.getArea(false), 60.0);
    EXPECT_DOUBLE_EQ(polygon.getArea(true), 56.0);
    EXPECT_TRUE(polygon.getCenterPoint(false).isEqualTo(AcGePoint3d(5, 3, 0), AcGeTol(1e-9, 1e-9)));
    // (60 * (5,3) - 4 * (3,3)) / 56
    const AcGePoint3d centre = polygon.getCenterPoint(true);
    // x is 288 / 56, about 5.143: the centre moves from 5 away from the hole, which lies to the
    // left of the middle.
    EXPECT_NEAR(centre.x, (300.0 - 12.0) / 56.0, 1e-9);
    // y stays at (180 - 12) / 56 = 3, because outline and hole have their middle at the same
    // height.
    EXPECT_NEAR(centre.y, 3.0, 1e-9);
    // The same outline clockwise and tilted into a vertical plane keeps its area.
    nvkFlaecheMitPunkten wall;
    // The corners lie in the plane y = 0, 4 wide and 3 high. Seen in plan this outline is only a
    // line, so an area of 12 shows that the polygon is measured in its own plane.
    wall.setKontur(points({{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}}));
    EXPECT_DOUBLE_EQ(wall.getArea(true), 12.0);
    // Vectors pointing in opposite directions also count as parallel, so this fixes the plane of
    // the wall but not which of its two sides the normal shows.
    EXPECT_TRUE(wall.normal().isParallelTo(AcGeVector3d::kYAxis));
}

TEST(nvkFlaecheMitPunkten, PointInside)
{
    // The border counts as inside for the outline and for the hole alike: (2, 3) lies on the
    // hole's left edge and still belongs to the room, while (3, 3) in the middle of the hole does
    // not.
    const nvkFlaecheMitPunkten polygon = roomWithHole();
    const struct {
        const char* name;
        AcGePoint3d point;
        bool inside;
    } cases[] = {
        {"in the room", {8, 3, 0}, true},
        {"in the hole", {3, 3, 0}, false},
        {"on the hole's edge", {2, 3, 0}, true},
        {"on the outline", {10, 3, 0}, true},
        {"outside", {11, 3, 0}, false},
        {"above the room counts by its plan", {8, 3, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(polygon.isPointInside(c.point), c.inside);
    }
}

TEST(nvkFlaecheMitPunkten, OutlineEdits)
{
    // One row is one edit on a fresh 10 x 6 rectangle. A refused edit has to leave all four
    // corners, which is why rows with a false result expect a count of 4.
    const struct {
        const char* name;
        int op;  // 0 insert at, 1 insert on outline, 2 remove, 3 modify checked, 4 modify unchecked
        // Not used by the insert on the outline, which finds the place itself and reports it.
        int index;
        AcGePoint3d point;
        bool result;
        int count;
        // The point (5, -1) snaps to (5, 0) on the edge from corner 0 to corner 1 and so becomes
        // number 1. The point (10.5, -0.5) is nearest to the corner (10, 0), which already exists,
        // so nothing is added.
        int expectedIndex;  // where the new point went (insert on outline)
    } cases[] = {
        {"insert at the end", 0, 4, {-1, 3, 0}, true, 5, -1},
        {"insert past the end", 0, 5, {-1, 3, 0}, false, 4, -1},
        {"insert on a neighbour", 0, 1, {0, 0, 0}, false, 4, -1},
        {"insert on outline snaps onto the edge", 1, 0, {5, -1, 0}, true, 5, 1},
        {"insert on outline at a corner adds nothing", 1, 0, {10.5, -0.5, 0}, false, 4, -1},
        {"remove a corner", 2, 1, {}, true, 3, -1},
        {"remove out of range", 2, 4, {}, false, 4, -1},
        {"modify checked crossing", 3, 0, {10, 8, 0}, false, 4, -1},
        {"modify checked onto neighbour", 3, 0, {10, 0, 0}, false, 4, -1},
        {"modify checked inside", 3, 0, {1, 1, 0}, true, 4, -1},
        {"modify unchecked crossing", 4, 0, {10, 8, 0}, true, 4, -1},
        {"modify out of range", 4, 7, {1, 1, 0}, false, 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, since an edit carried over from the row before would shift the
        // indices and counts.
        nvkFlaecheMitPunkten polygon;
        polygon.setKontur(points({{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}}));
        bool result = false;
        int index = -1;
        switch (c.op) {
        case 0: result = polygon.insertKonturPointAt(c.index, c.point); break;
        case 1: result = polygon.insertPointOnKontur(c.point, &index); break;
        case 2: result = polygon.removeKonturPointAt(c.index); break;
        // Checked, corner 0 may not go to (10, 8): the edge from there to (10, 0) would run back
        // over the side from (10, 0) to (10, 6). The same move is accepted unchecked below, so
        // only this flag guards the shape of the outline.
        case 3: result = polygon.modifyKonturPoint(c.index, c.point, true); break;
        default: result = polygon.modifyKonturPoint(c.index, c.point, false); break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(polygon.konturPointCount(), c.count);
        // The index and the snapped point have a meaning only after a successful insert; the row
        // that adds nothing is judged by its result and count alone.
        if (c.op == 1 && c.result) {
            EXPECT_EQ(index, c.expectedIndex);
            EXPECT_TRUE(polygon.getKonturPoint(index).isEqualTo(AcGePoint3d(5, 0, 0)));
        }
    }
    // A removal that leaves three points works; the fourth removal would not.
    nvkFlaecheMitPunkten five;
    // The point (5, 0) lies in the middle of the lower edge. The count goes from 5 to 4 to 3, and
    // the next call is refused because an outline keeps at least three points.
    five.setKontur(points({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}}));
    EXPECT_TRUE(five.removeKonturPointAt(1));
    EXPECT_TRUE(five.removeKonturPointAt(0));
    EXPECT_FALSE(five.removeKonturPointAt(0));
}

TEST(nvkFlaecheMitPunkten, CleanObsoleteEdgesDropsDuplicatesAndStraightRuns)
{
    nvkFlaecheMitPunkten polygon;
    // The points at x = 5 and x = 5.0005 are 0.0005 apart, under the 0.001 for equal points. The
    // one that remains bends by about 0.01 / 5 = 0.002 rad, or 0.11 degrees, under the 1 degree
    // limit. Six points less two leaves four.
    polygon.setKontur(points({{0, 0, 0}, {5, 0, 0}, {5.0005, 0, 0}, {10, 0.01, 0}, {10, 6, 0}, {0, 6, 0}}));
    // 1 mm and 1 degree: the twin point and the nearly straight corner go.
    EXPECT_EQ(polygon.cleanObsoleteKonturKanten(AcGeTol(0.001, M_PI / 180.0)), 2);
    EXPECT_EQ(polygon.konturPointCount(), 4);
}

TEST(nvkFlaecheMitPunkten, ClosestPointAndProjection)
{
    const nvkFlaecheMitPunkten polygon = roomWithHole();
    EXPECT_TRUE(polygon.getClosestPoint(AcGePoint3d(5, -3, 0)).isEqualTo(AcGePoint3d(5, 0, 0)));
    // Beyond both the right and the upper edge, the nearest point is the corner they share, not a
    // foot on either edge's extension.
    EXPECT_TRUE(polygon.getClosestPoint(AcGePoint3d(12, 8, 0)).isEqualTo(AcGePoint3d(10, 6, 0)));
    // The point is carried along the given direction into the polygon's plane: (8, 3, 7) along Z
    // arrives at (8, 3, 0).
    AcGePoint3d carried;
    ASSERT_TRUE(polygon.getPointInFlaeche(AcGePoint3d(8, 3, 7), AcGeVector3d::kZAxis, carried, true));
    EXPECT_TRUE(carried.isEqualTo(AcGePoint3d(8, 3, 0)));
    // The X axis runs parallel to the plane, so a point at height 7 never reaches it.
    EXPECT_FALSE(polygon.getPointInFlaeche(AcGePoint3d(8, 3, 7), AcGeVector3d::kXAxis, carried, false));
    // The carried point would be (3, 3, 0), in the hole, and with the last argument true the hole
    // does not count as part of the area.
    EXPECT_FALSE(polygon.getPointInFlaeche(AcGePoint3d(3, 3, 7), AcGeVector3d::kZAxis, carried, true));
}

TEST(nvkFlaecheMitPunkten, RegionOnlyForASimpleOutline)
{
    // In the bow tie the edges (0, 0)-(4, 3) and (4, 0)-(0, 3) cross at (2, 1.5). The last two
    // rows enclose no area at all.
    const struct {
        const char* name;
        AcGePoint3dArray outline;
        bool region;
    } cases[] = {
        {"rectangle", points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}), true},
        {"bow tie", points({{0, 0, 0}, {4, 3, 0}, {4, 0, 0}, {0, 3, 0}}), false},
        {"two points", points({{0, 0, 0}, {4, 0, 0}}), false},
        {"collinear", points({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkFlaecheMitPunkten polygon;
        polygon.setKontur(c.outline);
        // The caller owns the returned region and gets a null pointer when none can be made; the
        // delete at the end of the loop accepts both.
        AcDbRegion* region = polygon.getRegion(false);
        EXPECT_EQ(region != nullptr, c.region);
        if (region) {
            double area = 0.0;
            EXPECT_EQ(region->getArea(area), Acad::eOk);
            // Only the rectangle gets here, with 4 * 3 = 12.
            EXPECT_NEAR(area, 12.0, 1e-6);
        }
        delete region;
    }
}

TEST(nvkFlaecheMitPunkten, TransformMovesOutlineAndHoles)
{
    nvkFlaecheMitPunkten polygon = roomWithHole();
    polygon.transformBy(AcGeMatrix3d::translation(AcGeVector3d(100, 0, 5)));
    EXPECT_TRUE(polygon.getKonturPoint(0).isEqualTo(AcGePoint3d(100, 0, 5)));
    // The hole's first corner goes from (2, 2, 0) to (102, 2, 5); checking the outline alone would
    // not notice holes left behind.
    EXPECT_TRUE(polygon.getLochPoints(0)[0].isEqualTo(AcGePoint3d(102, 2, 5)));
    EXPECT_DOUBLE_EQ(polygon.getArea(true), 56.0);
}

TEST(nvkFlaecheMitPunkten, StoredFormRoundTripAndDamage)
{
    // The second argument has to be the same for writing and reading, as it is throughout these
    // tests.
    const nvkFlaecheMitPunkten polygon = roomWithHole();
    DwgMemoryFiler out(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(polygon.writeDwgFields(&out, 2), Acad::eOk);
    DwgMemoryFiler in(AcDb::kCopyFiler, nullptr);
    in.setBytes(out.bytes());
    nvkFlaecheMitPunkten read;
    ASSERT_EQ(read.readDwgFields(&in, 2), Acad::eOk);
    EXPECT_TRUE(read == polygon);

    // Truncated anywhere: a status, and the polygon read into is left as it was.
    for (std::size_t size = 0; size < out.bytes().size(); ++size) {
        // The sizes run from 0 to one byte short of the whole record; the full length is left out
        // because it has to succeed.
        SCOPED_TRACE(size);
        DwgMemoryFiler cut(AcDb::kCopyFiler, nullptr);
        cut.setBytes(out.bytes().data(), size);
        // Filled beforehand, so that a failed read which had already cleared or replaced some
        // corners would show in the comparison.
        nvkFlaecheMitPunkten target = roomWithHole();
        EXPECT_NE(target.readDwgFields(&cut, 2), Acad::eOk);
        EXPECT_TRUE(target == polygon);
    }
    // Counts out of range are refused before anything is read.
    const struct {
        const char* name;
        Adesk::Int32 outline;
        Adesk::Int32 holes;
    } counts[] = {{"negative outline", -1, 0}, {"huge outline", 2000000000, 0}, {"negative holes", 0, -5},
                  {"huge holes", 0, 2000000000}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler bad(AcDb::kCopyFiler, nullptr);
        // The record consists of the two counts only, without any points behind them.
        bad.writeInt32(c.outline);
        bad.writeInt32(c.holes);
        DwgMemoryFiler reader(AcDb::kCopyFiler, nullptr);
        reader.setBytes(bad.bytes());
        nvkFlaecheMitPunkten target;
        EXPECT_NE(target.readDwgFields(&reader, 2), Acad::eOk);
    }
}

// Every stored number of an area replaced in turn by -1, the largest or the smallest value of
// its type (NaN, 1e300 or -1e300 for a coordinate): the record is refused and the polygon read
// into keeps its corners, or it reads corners within the drawing's range only.
TEST(nvkFlaecheMitPunkten, AbsurdStoredNumbersAreRefused)
{
    const nvkFlaecheMitPunkten polygon = roomWithHole();
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(polygon.writeDwgFields(&out, 2), Acad::eOk);
    // With target -1 this pass is expected to read the record through; it serves to count the
    // stored numbers, and that count bounds the loop below.
    AbsurdNumberFiler counter(-1, 0);
    counter.setBytes(out.bytes());
    nvkFlaecheMitPunkten plain;
    ASSERT_EQ(plain.readDwgFields(&counter, 2), Acad::eOk);
    for (int target = 0; target < counter.numbersRead(); ++target) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(testing::Message() << "number " << target << " variant " << variant);
            AbsurdNumberFiler in(target, variant);
            in.setBytes(out.bytes());
            // Starts out equal to the stored polygon, so a refused record can be checked for
            // having changed nothing.
            nvkFlaecheMitPunkten read = roomWithHole();
            if (read.readDwgFields(&in, 2) != Acad::eOk) {
                EXPECT_TRUE(read == polygon);
                continue;
            }
            // Contour -1 is the outline and the numbers from 0 on are the holes, so one loop
            // covers every corner that was read.
            for (int contour = -1; contour < read.lochCount(); ++contour) {
                const AcGePoint3dArray corners = read.getPoints(contour);
                for (int i = 0; i < corners.length(); ++i) {
                    const AcGePoint3d& p = corners[i];
                    EXPECT_TRUE(isSaneCoordinate(p.x) && isSaneCoordinate(p.y) && isSaneCoordinate(p.z)) << in.replaced();
                }
            }
        }
    }
}
