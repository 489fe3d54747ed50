#include <gtest/gtest.h>

#include <memory>

#include "AcDbDatabase.h"
#include "CDoOsnapAns.h"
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
    addLine(*db, {1000, -500, -500}, {1200, 500, 500});
    auto* run = makeRtPart({-100, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0});
    struct Case {
        int mode;
        double x;
    } cases[] = {{0, 1000 - 110}, {1, 1200 + 110}, {2, 1000 - 10}};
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
