/*
 * Exercises the current UCS, point translation between coordinate systems, temporary vectors,
 * redraw requests and the host frame pointer. The UcsTest fixture gives each of its tests a new
 * working database and empty drawing records, since the calls that set or read the current UCS and
 * view take no database and act on the working one. Several tests set the same turned UCS first,
 * then compare results with coordinates worked out by hand. The host window test stands outside
 * the fixture because it needs no drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"

namespace {

// Names a coordinate system by number for acedTrans: 0 is the world, 1 the UCS, 2 the display and
// 3 the paper-space display. The restype tells acedTrans which member of the union to read.
resbuf systemCode(int code)
{
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(code);
    return rb;
}

// Names an entity coordinate system by its normal. The vector need not have unit length: (0, 0, 5)
// is used below as plain +Z.
resbuf extrusion(double x, double y, double z)
{
    resbuf rb{};
    rb.restype = RT3DPOINT;
    rb.resval.rpoint[0] = x;
    rb.resval.rpoint[1] = y;
    rb.resval.rpoint[2] = z;
    return rb;
}

// Origin (10, 20, 5), X along world Y, Y along world -X: a UCS turned 90 degrees about Z.
AcGeMatrix3d turnedUcs()
{
    // The axes become the matrix columns, so the matrix maps UCS coordinates to world ones: (1, 2,
    // 3) goes to (10, 20, 5) + 1*(0, 1, 0) + 2*(-1, 0, 0) + 3*(0, 0, 1) = (8, 21, 8).
    AcGeMatrix3d m;
    m.setCoordSystem(AcGePoint3d(10, 20, 5), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
    return m;
}

class UcsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        // The records are reached through free functions and outlive a single test, so entries
        // from an earlier test would upset the size checks below.
        arxClearGrDrawRecord();
        arxClearRedrawRecord();
    }
    void TearDown() override { db.reset(); }

    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(UcsTest, SetAndGetRoundTripAndAxesAreMadeOrthonormal)
{
    AcGeMatrix3d ucs;
    ASSERT_EQ(acedGetCurrentUCS(ucs), Acad::eOk);
    EXPECT_TRUE(ucs.isEqualTo(AcGeMatrix3d::kIdentity));

    ASSERT_EQ(acedSetCurrentUCS(turnedUcs()), Acad::eOk);
    ASSERT_EQ(acedGetCurrentUCS(ucs), Acad::eOk);
    EXPECT_TRUE(ucs.isEqualTo(turnedUcs()));

    // A skewed, scaled Y axis is turned into the unit perpendicular in the same plane.
    AcGeMatrix3d skewed;
    // X shrinks to (1, 0, 0). Y loses its part along X, leaving (0, 3, 0), and is then scaled to
    // (0, 1, 0). The origin must come back untouched by this scaling.
    skewed.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d(2, 0, 0), AcGeVector3d(3, 3, 0), AcGeVector3d(0, 0, 7));
    ASSERT_EQ(acedSetCurrentUCS(skewed), Acad::eOk);
    ASSERT_EQ(acedGetCurrentUCS(ucs), Acad::eOk);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    ucs.getCoordSystem(origin, x, y, z);
    EXPECT_EQ(origin, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(x, AcGeVector3d(1, 0, 0));
    EXPECT_EQ(y, AcGeVector3d(0, 1, 0));
    EXPECT_EQ(z, AcGeVector3d(0, 0, 1));
}

TEST_F(UcsTest, DegenerateAxesAreRefusedAndTheUcsKept)
{
    struct Case {
        const char* name;
        AcGeVector3d x;
        AcGeVector3d y;
    } cases[] = {
        {"zero X", AcGeVector3d(0, 0, 0), AcGeVector3d(0, 1, 0)},
        {"zero Y", AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 0)},
        {"parallel", AcGeVector3d(1, 1, 0), AcGeVector3d(-2, -2, 0)},
    };
    // Starting from a UCS other than the identity shows that a refused call neither stores the bad
    // axes nor falls back to the world system.
    ASSERT_EQ(acedSetCurrentUCS(turnedUcs()), Acad::eOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeMatrix3d bad;
        // The cross product is zero in each of the three cases, so the axes span no plane and no Z
        // axis can be derived.
        bad.setCoordSystem(AcGePoint3d(0, 0, 0), c.x, c.y, c.x.crossProduct(c.y));
        EXPECT_EQ(acedSetCurrentUCS(bad), Acad::eInvalidInput);
        AcGeMatrix3d ucs;
        acedGetCurrentUCS(ucs);
        EXPECT_TRUE(ucs.isEqualTo(turnedUcs()));
    }
}

TEST_F(UcsTest, TransBetweenWorldUcsDisplayAndEntitySystems)
{
    ASSERT_EQ(acedSetCurrentUCS(turnedUcs()), Acad::eOk);
    ArxViewState front;
    // The view direction becomes the display Z axis, so world (1, 2, 3) has display depth -2, its
    // component along (0, -1, 0).
    front.direction.set(0, -1, 0);  // looking from the front: screen X is world X, screen Y world Z
    ASSERT_EQ(arxSetCurrentView(front), Acad::eOk);

    resbuf world = systemCode(0), ucs = systemCode(1), display = systemCode(2), paper = systemCode(3);
    // For the normal -Z the entity X axis is world Y x normal = (-1, 0, 0) and the Y axis stays
    // (0, 1, 0), which takes (1, 2, 3) to (-1, 2, -3). A zero normal gives no axes and must be
    // refused.
    resbuf upEcs = extrusion(0, 0, 5), downEcs = extrusion(0, 0, -1), zeroEcs = extrusion(0, 0, 0);
    resbuf text{};
    text.restype = RTSTR;
    struct Case {
        const char* name;
        AcGePoint3d point;
        const resbuf* from;
        const resbuf* to;
        // Non-zero means the input is a vector, so the origin is left out: UCS (1, 2, 3) becomes
        // (-2, 1, 3) instead of the point (8, 21, 8).
        int displacement;
        int expectedResult;
        AcGePoint3d expected;
    } cases[] = {
        {"world to UCS", {10, 21, 5}, &world, &ucs, 0, RTNORM, {1, 0, 0}},
        {"UCS to world", {1, 2, 3}, &ucs, &world, 0, RTNORM, {8, 21, 8}},
        {"UCS to world, displacement", {1, 2, 3}, &ucs, &world, 1, RTNORM, {-2, 1, 3}},
        {"world to world", {4, 5, 6}, &world, &world, 0, RTNORM, {4, 5, 6}},
        {"world to display", {1, 2, 3}, &world, &display, 0, RTNORM, {1, 3, -2}},
        {"display to UCS", {1, 3, -2}, &display, &ucs, 0, RTNORM, {-18, 9, -2}},
        {"entity system of +Z is the world", {1, 2, 3}, &upEcs, &world, 0, RTNORM, {1, 2, 3}},
        {"entity system of -Z mirrors X", {1, 2, 3}, &downEcs, &world, 0, RTNORM, {-1, 2, -3}},
        {"zero extrusion", {1, 2, 3}, &zeroEcs, &world, 0, RTERROR, {0, 0, 0}},
        {"paper-space display is not kept", {1, 2, 3}, &paper, &world, 0, RTERROR, {0, 0, 0}},
        {"wrong kind of system", {1, 2, 3}, &text, &world, 0, RTERROR, {0, 0, 0}},
        {"missing system", {1, 2, 3}, nullptr, &world, 0, RTERROR, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads_point in = {c.point.x, c.point.y, c.point.z};
        ads_point out = {0, 0, 0};
        ASSERT_EQ(acedTrans(in, c.from, c.to, c.displacement, out), c.expectedResult);
        // A refused translation has no result to compare and nothing to send back.
        if (c.expectedResult != RTNORM) continue;
        EXPECT_NEAR(out[0], c.expected.x, 1e-9);
        EXPECT_NEAR(out[1], c.expected.y, 1e-9);
        EXPECT_NEAR(out[2], c.expected.z, 1e-9);
        // And back again.
        ads_point back = {0, 0, 0};
        // Swapping the two systems while keeping the displacement flag must undo the first call,
        // which tests the opposite direction for each accepted row without a second table.
        ASSERT_EQ(acedTrans(out, c.to, c.from, c.displacement, back), RTNORM);
        EXPECT_NEAR(back[0], c.point.x, 1e-9);
        EXPECT_NEAR(back[1], c.point.y, 1e-9);
        EXPECT_NEAR(back[2], c.point.z, 1e-9);
    }
}

TEST_F(UcsTest, EachDrawingKeepsItsOwnUcsAndView)
{
    ASSERT_EQ(acedSetCurrentUCS(turnedUcs()), Acad::eOk);
    ArxViewState view;
    view.height = 42;
    ASSERT_EQ(arxSetCurrentView(view), Acad::eOk);

    auto other = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(other.get());
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    EXPECT_TRUE(ucs.isEqualTo(AcGeMatrix3d::kIdentity));
    // 1000 is the view height of a drawing whose view was never set, so the 42 given to the first
    // drawing has not leaked into this one.
    EXPECT_EQ(arxCurrentView().height, 1000.0);

    // Each drawing's own UCS can be read while another one is current.
    AcGeMatrix3d kept;
    // This lookup goes by the database passed in, so it must find the turned UCS although the
    // other drawing is the working one.
    ASSERT_EQ(arxGetDatabaseUcs(db.get(), kept), Acad::eOk);
    EXPECT_TRUE(kept.isEqualTo(turnedUcs()));
    ASSERT_EQ(arxGetDatabaseUcs(other.get(), kept), Acad::eOk);
    EXPECT_TRUE(kept.isEqualTo(AcGeMatrix3d::kIdentity));
    EXPECT_EQ(arxGetDatabaseUcs(nullptr, kept), Acad::eNoDatabase);

    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    acedGetCurrentUCS(ucs);
    EXPECT_TRUE(ucs.isEqualTo(turnedUcs()));
    EXPECT_EQ(arxCurrentView().height, 42.0);

    ArxViewState bad;
    bad.direction.set(0, 0, 0);
    EXPECT_EQ(arxSetCurrentView(bad), Acad::eInvalidInput);
    // Starting again from a default view makes the zero height the sole reason for the second
    // refusal.
    bad = ArxViewState();
    bad.height = 0;
    EXPECT_EQ(arxSetCurrentView(bad), Acad::eInvalidInput);
    EXPECT_EQ(arxCurrentView().height, 42.0);
}

TEST_F(UcsTest, TemporaryVectorsAreRecordedInUcsAndWorld)
{
    ASSERT_EQ(acedSetCurrentUCS(turnedUcs()), Acad::eOk);
    // acedGrDraw takes UCS points. With the turned UCS, b lies one unit along world Y from the
    // origin, hence (10, 21, 5).
    ads_point a = {0, 0, 0}, b = {1, 0, 0};
    EXPECT_EQ(acedGrDraw(a, b, -1, 0), RTNORM);
    EXPECT_EQ(acedGrDraw(b, a, 2, 1), RTNORM);
    ASSERT_EQ(arxGrDrawRecord().size(), 2u);
    const ArxGrDrawVector& first = arxGrDrawRecord()[0];
    EXPECT_EQ(first.from, AcGePoint3d(0, 0, 0));
    EXPECT_EQ(first.to, AcGePoint3d(1, 0, 0));
    EXPECT_EQ(first.worldFrom, AcGePoint3d(10, 20, 5));
    EXPECT_EQ(first.worldTo, AcGePoint3d(10, 21, 5));
    EXPECT_EQ(first.colour, -1);
    EXPECT_EQ(arxGrDrawRecord()[1].highlight, 1);
    EXPECT_EQ(arxTemporaryVectorsShown(), 2u);

    // A full redraw wipes the vectors from the screen; the record stays for the test.
    EXPECT_EQ(acedRedraw(nullptr, 0), RTNORM);
    EXPECT_EQ(arxTemporaryVectorsShown(), 0u);
    EXPECT_EQ(arxGrDrawRecord().size(), 2u);
    arxClearGrDrawRecord();
    EXPECT_TRUE(arxGrDrawRecord().empty());
}

TEST_F(UcsTest, RedrawOfOneEntity)
{
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    AcDbObjectId lineId;
    ASSERT_EQ(space->appendAcDbEntity(lineId, line), Acad::eOk);
    // After the append the database owns the line, so it is closed and not deleted. Closing both
    // objects also ends their write access before the redraw calls.
    line->close();
    space->close();
    ads_name name;
    ASSERT_EQ(acdbGetAdsName(name, lineId), Acad::eOk);

    EXPECT_EQ(acedRedraw(name, 3), RTNORM);
    // Mode 9 is out of range. The record must still hold one entry afterwards, so a refused call
    // leaves no trace.
    EXPECT_EQ(acedRedraw(name, 9), RTERROR);
    ASSERT_EQ(arxRedrawRecord().size(), 1u);
    EXPECT_EQ(arxRedrawRecord()[0].entity, lineId);
    EXPECT_EQ(arxRedrawRecord()[0].mode, 3);
}

TEST(HostWindows, NullUntilRegistered)
{
    EXPECT_EQ(acedGetAcadFrame(), nullptr);
    EXPECT_EQ(acedGetAcadDwgView(), nullptr);
    // The made-up address is compared but never dereferenced, so no real window is needed.
    auto* fakeFrame = reinterpret_cast<CWnd*>(0x10);
    arxSetAcadFrame(fakeFrame);
    EXPECT_EQ(acedGetAcadFrame(), fakeFrame);
    // The frame pointer is shared by the whole process; putting null back keeps the opening checks
    // of this test true if it is run again.
    arxSetAcadFrame(nullptr);
}

}  // namespace
