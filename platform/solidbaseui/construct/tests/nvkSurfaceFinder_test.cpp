#include <gtest/gtest.h>

#include <memory>

#include "AcDbDatabase.h"
#include "CDoOsnapAns.h"
#include "HostInput.h"
#include "nvkConstructInput.h"
#include "nvkPartSpatialIndex.h"
#include "nvkSurfaceFinder.h"
#include "../../routing/tests/routing_test_support.h"

namespace {

double clear100(const AcDbEntity*, AcDbObjectId) { return 100.0; }

class SurfaceFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        nvkPartSpatialIndex::forget(db.get());
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(SurfaceFinderTest, TurnsBeforeBehindOrOnTheFirstSurfaceMet)
{
    // A wall 200 thick between x = 1000 and x = 1200; the run's part has diameter 20 (radius 10).
    // The clear distance (100) is the axis distance from the face: the radius is in it.
    addLine(*db, {1000, -500, -500}, {1200, 500, 500});
    auto* run = makeRtPart({-100, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0});
    struct Case {
        int mode;
        double x;
    } cases[] = {{0, 1000 - 100}, {1, 1200 + 100}, {2, 1000 - 10}};
    for (const Case& c : cases) {
        AcGePoint3d result;
        AcGePlane plane;
        ASSERT_TRUE(getPunktRichtungsaenderungEx(result, plane, {0, 0, 0}, {1, 0, 0}, c.mode, run, &clear100))
            << c.mode;
        EXPECT_TRUE(result.isEqualTo(AcGePoint3d(c.x, 0, 0))) << c.mode << " " << result.x;
        EXPECT_TRUE(plane.normal().isEqualTo(AcGeVector3d(-1, 0, 0)));
        EXPECT_TRUE(plane.isOn(result));
    }
    // Nothing in that direction, or beyond the search distance: not found.
    AcGePoint3d result;
    AcGePlane plane;
    EXPECT_FALSE(getPunktRichtungsaenderungEx(result, plane, {0, 0, 0}, {0, 1, 0}, 0, run, &clear100));
    EXPECT_FALSE(getPunktRichtungsaenderungEx(result, plane, {0, 0, 0}, {1, 0, 0}, 0, run, &clear100, 500.0));
    // Too close to turn before it.
    EXPECT_FALSE(getPunktRichtungsaenderungEx(result, plane, {950, 0, 0}, {1, 0, 0}, 0, run, &clear100));
    delete run;
}

// The distance function answers the axis distance of the part from what was picked; the
// turn point keeps exactly that, and the function learns what the planner pointed at.
AcDbObjectId g_askedReference;
double clear150Recording(const AcDbEntity*, AcDbObjectId reference)
{
    g_askedReference = reference;
    return 150.0;
}

TEST_F(SurfaceFinderTest, ATurnAtAPickedWallKeepsTheAxisDistanceOfTheTable)
{
    const AcDbObjectId wall = addLine(*db, {3000, -500, -500}, {3200, 500, 500});
    auto* run = makeRtPart({-100, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0});  // radius 10
    struct Case {
        const char* name;
        const wchar_t* pick;
        int mode;
        double x;
        bool onWall;
    } cases[] = {
        {"before the wall", L"3000,200,0", 0, 2850, true},
        {"behind the wall", L"3200,200,0", 1, 3350, true},
        {"on nothing", L"5000,2000,0", 0, 4850, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_askedReference = AcDbObjectId();
        HostInput::instance().push(c.pick);
        AcGePoint3d result;
        AcGePlane plane;
        ASSERT_TRUE(getPunktRichtungsaenderung(result, plane, {0, 0, 0}, {1, 0, 0}, c.mode, run, &clear150Recording));
        EXPECT_NEAR(result.x, c.x, 1e-9);
        EXPECT_EQ(g_askedReference, c.onWall ? wall : AcDbObjectId());
    }
    HostInput::instance().clear();
    delete run;
}

TEST_F(SurfaceFinderTest, ConnectionSnapIsOnForTheScopeOnly)
{
    EXPECT_FALSE(isAnschlussOsnapOn());
    {
        CDoOsnapAns snap;
        EXPECT_TRUE(snap.isActive());
        EXPECT_TRUE(isAnschlussOsnapOn());
        CDoOsnapAns off(false);
        EXPECT_FALSE(off.isActive());
    }
    EXPECT_FALSE(isAnschlussOsnapOn());
}

}  // namespace
