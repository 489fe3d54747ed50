/*
 * Checks the search for parts along a run on small drawings whose hits can be worked out by hand,
 * and against a second search that scans a large random one. Hits are measured to bounding boxes
 * grown by half the run's diameter. The spatial index is tested through its answers: moves,
 * erases, aborted transactions and undo must all show in the next query.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbTransactionManager.h"
#include "nvkPartSpatialIndex.h"
#include "nvkPreCollisionTest.h"

namespace {

class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    // Appending hands the line to the drawing, so it is closed and not deleted. Both objects must
    // be closed, as the next addLine opens model space for write again.
    AcDbObjectId addLine(const AcGePoint3d& a, const AcGePoint3d& b)
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(a, b);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        line->close();
        space->close();
        return id;
    }
    // A vertical post crossing the X axis at x (a wall seen from above).
    AcDbObjectId addPost(double x, double y = 0.0) { return addLine({x, y - 50, -50}, {x, y + 50, 50}); }
    // The run starts at the origin along +X. A post's box has no thickness in x, so with diameter
    // 20 a post at 1000 is met at 1000 - 10 = 990. Each query replaces what results held.
    int hitsAlongX(AcArray<nvkCollisionParam>& results, double diameter = 20.0, double distance = 5000.0,
                   AcDbObjectId excluded = AcDbObjectId())
    {
        AcGePlane plane;
        return nvkPreCollisionTest::findCollPointsInDir(plane, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, diameter, distance,
                                                        excluded, results);
    }
    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(CollisionTest, FindsPartsInTheDirectionNearestFirstWithinTheDistance)
{
    // The farther post is added first, so the expected order cannot come from the order of
    // insertion.
    AcDbObjectId far = addPost(3000);
    AcDbObjectId near = addPost(1000);
    addPost(-1000);          // behind the start
    addPost(9000);           // beyond the check distance
    // Its box spans y 450 to 550: a radius of 10 misses it, the radius of 500 from diameter 1000
    // reaches it.
    addPost(2000, 500);      // beside the run, outside its radius
    AcArray<nvkCollisionParam> results;
    ASSERT_EQ(hitsAlongX(results), 2);
    EXPECT_EQ(results[0].id, near);
    EXPECT_NEAR(results[0].distance, 1000 - 10, 1e-9);  // the box grown by the radius
    EXPECT_EQ(results[1].id, far);
    EXPECT_TRUE(results[1].point.isEqualTo(AcGePoint3d(2990, 0, 0)));
    // A wider run reaches the post beside it.
    EXPECT_EQ(hitsAlongX(results, 1000.0), 3);
    EXPECT_EQ(hitsAlongX(results, 20.0, 5000.0, near), 1);
}

TEST_F(CollisionTest, IndexFollowsMovesErasesAndAbortedTransactions)
{
    AcDbObjectId post = addPost(1000);
    AcArray<nvkCollisionParam> results;
    ASSERT_EQ(hitsAlongX(results), 1);
    {
        AcDbLine* line = nullptr;
        ASSERT_EQ(acdbOpenObject(line, post, AcDb::kForWrite), Acad::eOk);
        line->setStartPoint({1500, 2000, -50});
        line->setEndPoint({1500, 2100, 50});
        line->close();
    }
    EXPECT_EQ(hitsAlongX(results), 0);  // moved away
    AcDbObjectId added = addPost(700);
    ASSERT_EQ(hitsAlongX(results), 1);
    EXPECT_EQ(results[0].id, added);

    AcDbTransactionManager* manager = acdbTransactionManagerFor(db.get());
    // The group takes in only the erase, so undoLastGroup further down brings back just that step.
    db->beginUndoGroup();  // as a command does
    manager->startTransaction();
    AcDbObject* object = nullptr;
    ASSERT_EQ(manager->getObject(object, added, AcDb::kForWrite), Acad::eOk);
    object->erase();
    manager->endTransaction();
    db->endUndoGroup();
    EXPECT_EQ(hitsAlongX(results), 0);

    manager->startTransaction();
    AcDbObjectId temporary = addPost(400);
    // Counts 1 because the post at 700 is erased and the one at 400 is already seen while its
    // transaction is still open.
    EXPECT_EQ(hitsAlongX(results), 1);
    manager->abortTransaction();
    EXPECT_TRUE(temporary.isErased());
    EXPECT_EQ(hitsAlongX(results), 0);
    EXPECT_TRUE(db->undoLastGroup());  // brings the erased post back
    ASSERT_EQ(hitsAlongX(results), 1);
    EXPECT_EQ(results[0].id, added);
}

TEST_F(CollisionTest, IndexedAndScannedAnswersAgreeOnARandomDrawing)
{
    // A fixed seed keeps the drawing the same from run to run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-20000.0, 20000.0);
    std::uniform_real_distribution<double> size(10.0, 3000.0);
    for (int i = 0; i < 2000; ++i) {
        AcGePoint3d a(place(random), place(random), place(random) / 10);
        addLine(a, a + AcGeVector3d(size(random), size(random) / 10, 0));
    }
    for (int probe = 0; probe < 50; ++probe) {
        AcGePoint3d from(place(random), place(random), 0);
        AcGeVector3d dir(place(random), place(random), place(random) / 20);
        AcArray<nvkCollisionParam> indexed, scanned;
        AcGePlane plane;
        nvkPreCollisionTest::findCollPointsInDir(plane, from, dir, {0, 0, 1}, 200.0, 8000.0, {}, indexed);
        nvkPreCollisionTest::findCollPointsInDirByScan(from, dir, 200.0, 8000.0, {}, scanned);
        // Stops the test on a different count, since the loop below could otherwise read past the
        // end of scanned.
        ASSERT_EQ(indexed.length(), scanned.length()) << "probe " << probe;
        for (int i = 0; i < indexed.length(); ++i) {
            EXPECT_EQ(indexed[i].id, scanned[i].id);
            EXPECT_DOUBLE_EQ(indexed[i].distance, scanned[i].distance);
        }
    }
    // One entry per line: the queries must neither add entries nor lose any.
    EXPECT_EQ(nvkPartSpatialIndex::forDatabase()->size(), 2000u);
}

TEST_F(CollisionTest, DegenerateQueriesFindNothing)
{
    // The post lies well within 500 along +X, so the zeros below can only come from the zero
    // direction and the zero distance.
    addPost(100);
    AcArray<nvkCollisionParam> results;
    AcGePlane plane;
    EXPECT_EQ(nvkPreCollisionTest::findCollPointsInDir(plane, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 10, 500, {}, results), 0);
    EXPECT_EQ(nvkPreCollisionTest::findCollPointsInDir(plane, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 0, {}, results), 0);
}

}  // namespace
