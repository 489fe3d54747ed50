/*
 * Changes a drawing database inside transactions and undo groups, then ends, aborts or undoes them
 * and reads back lengths, erased flags and block lists. The fixture gives each test a new database
 * with one part of length 100 in model space. Objects are reached through the transaction manager
 * or opened directly by id; while a transaction is active, changes made in both ways belong to it.
 * The later tests use undo groups, also save and reread the drawing, and rely on each undo call
 * taking back the newest group that is left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbPolyline.h"
#include "AcDbSymbolTables.h"
#include "AcDbTransactionManager.h"
#include "db_test_support.h"

namespace {

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class has to be known before a part is appended. TearDown goes the other way round:
        // the database is destroyed first, while the class of the parts it holds is still
        // registered.
        registerTestPart();
        db = std::make_unique<AcDbDatabase>();
        partId = appendPart(100.0);
        manager = acdbTransactionManagerFor(db.get());
    }
    void TearDown() override
    {
        db.reset();
        unregisterTestPart();
    }
    // Closes the part and the space before it returns, so a caller can open either again at once.
    // It checks with EXPECT because the ASSERT macros of GoogleTest return without a value and do
    // not compile in a function that returns an id.
    AcDbObjectId appendPart(double length)
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* part = new TestPart();
        part->length = length;
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, part), Acad::eOk);
        part->close();
        space->close();
        return id;
    }
    double lengthOf(AcDbObjectId id)
    {
        TestPart* part = nullptr;
        // The last argument lets erased parts open too, so a length can be read whatever the
        // erased flag says. -1 marks an id that does not open as a TestPart; no test stores a
        // negative length.
        if (acdbOpenObject(part, id, AcDb::kForRead, true) != Acad::eOk) return -1.0;
        double value = part->length;
        part->close();
        return value;
    }
    // A failing ASSERT here leaves only this helper, and the calling test runs on with the old
    // length.
    void setLength(AcDbObjectId id, double length)
    {
        TestPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
        // Has to come before the assignment: it records the state that an abort or undo goes back
        // to, and that state must still hold the old length.
        part->assertWriteEnabled();
        part->length = length;
        part->close();
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId partId;
    AcDbTransactionManager* manager = nullptr;
};

// The first transaction leaves 250 in the fixture's part, 8 in made and 3 in other, and is ended.
// The second sets other to 30, erases the part and appends one more, then aborts. The part must
// come back with 250, not 100: an abort goes back to the start of its own transaction and no
// further.
TEST_F(TransactionTest, AbortUndoesChangesErasesAndNewObjects)
{
    ASSERT_NE(manager->startTransaction(), nullptr);
    AcDbObject* object = nullptr;
    // The transaction owns this open, so the test does not close the object. Ending the
    // transaction does, and that lets the later open for write and erase succeed.
    ASSERT_EQ(manager->getObject(object, partId, AcDb::kForWrite), Acad::eOk);
    auto* part = TestPart::cast(object);
    part->assertWriteEnabled();
    part->length = 250.0;
    AcDbObjectId made = appendPart(7.0);
    setLength(made, 8.0);
    AcDbObjectId other = appendPart(3.0);
    ASSERT_EQ(manager->endTransaction(), Acad::eOk);  // changes that are kept

    ASSERT_NE(manager->startTransaction(), nullptr);
    // Opened by id and not through the manager; the abort must take it back from 30 to 3 all the
    // same.
    setLength(other, 30.0);
    {
        TestPart* gone = nullptr;
        ASSERT_EQ(acdbOpenObject(gone, partId, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(gone->erase(), Acad::eOk);
        gone->close();
    }
    AcDbObjectId second = appendPart(9.0);
    ASSERT_EQ(manager->abortTransaction(), Acad::eOk);

    EXPECT_EQ(lengthOf(other), 3.0);
    EXPECT_FALSE(partId.isErased());
    EXPECT_EQ(lengthOf(partId), 250.0);
    // A new object is not removed by the abort; its id stays and reads as erased.
    EXPECT_TRUE(second.isErased());
    EXPECT_EQ(lengthOf(made), 8.0);
    EXPECT_EQ(manager->numActiveTransactions(), 0);
}

// The length goes 100, 200 in the outer transaction, 300 in the inner one. The first abort must
// stop at 200, and the second still has what it needs to reach 100.
TEST_F(TransactionTest, NestedAbortUndoesOnlyTheInnerTransaction)
{
    manager->startTransaction();
    setLength(partId, 200.0);
    manager->startTransaction();
    setLength(partId, 300.0);
    EXPECT_EQ(manager->numActiveTransactions(), 2);
    ASSERT_EQ(manager->abortTransaction(), Acad::eOk);
    EXPECT_EQ(lengthOf(partId), 200.0);
    ASSERT_EQ(manager->abortTransaction(), Acad::eOk);
    EXPECT_EQ(lengthOf(partId), 100.0);
}

// The length goes 100, 110 in the undo group, 120 in the transaction. The abort returns to 110 and
// the undo to 100, so the abort may not use up the record that the group made before the
// transaction began.
TEST_F(TransactionTest, InsideACommandTheAbortLeavesEarlierChangesAndUndoStillWorks)
{
    db->beginUndoGroup();
    setLength(partId, 110.0);
    manager->startTransaction();
    setLength(partId, 120.0);
    AcDbObjectId made = appendPart(1.0);
    manager->abortTransaction();
    EXPECT_EQ(lengthOf(partId), 110.0);
    EXPECT_TRUE(made.isErased());
    db->endUndoGroup();
    EXPECT_TRUE(db->undoLastGroup());
    EXPECT_EQ(lengthOf(partId), 100.0);
    // Undoing the group must not revive a part that the abort had already erased.
    EXPECT_TRUE(made.isErased());
}

// The second request asks for write access to an object the transaction already holds for read. It
// gets the same pointer, now write enabled, and the count of opened objects stays at 1.
TEST_F(TransactionTest, ObjectsOpenedTwiceAreTheSameAndClosedAtTheEnd)
{
    AcTransaction* transaction = manager->startTransaction();
    AcDbObject* first = nullptr;
    AcDbObject* second = nullptr;
    ASSERT_EQ(transaction->getObject(first, partId, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(transaction->getObject(second, partId, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->isWriteEnabled());
    EXPECT_EQ(transaction->numOpenedObjects(), 1);
    manager->endTransaction();
    AcDbObject* again = nullptr;
    ASSERT_EQ(acdbOpenObject(again, partId, AcDb::kForWrite), Acad::eOk);  // closed by the end
    again->close();
}

TEST_F(TransactionTest, EndOrAbortWithoutTransactionIsAnError)
{
    EXPECT_EQ(manager->endTransaction(), Acad::eNotApplicable);
    EXPECT_EQ(manager->abortTransaction(), Acad::eNotApplicable);
    AcDbObject* object = nullptr;
    EXPECT_EQ(manager->getObject(object, partId, AcDb::kForRead), Acad::eNotApplicable);
}

TEST_F(TransactionTest, ScopeAbortsWhenLeftWithoutCommitAndTellsReactors)
{
    struct EraseWatcher : AcDbDatabaseReactor {
        int erased = 0;
        // The same callback also reports an erase being taken back, with erasing false; those
        // calls are not counted.
        void objectErased(const AcDbDatabase*, const AcDbObject*, bool erasing) override { erased += erasing ? 1 : 0; }
    } watcher;
    db->addReactor(&watcher);
    AcDbObjectId made;
    {
        // Nothing commits this scope, so its destructor aborts at the closing brace. The checks
        // must therefore stand after the block.
        ArxTransactionScope scope(manager);
        made = appendPart(5.0);
        setLength(partId, 1.0);
    }
    EXPECT_TRUE(made.isErased());
    // Exactly one: the abort erases the new part and tells the reactors so, while resetting the
    // other part's length is no erase.
    EXPECT_EQ(watcher.erased, 1);
    EXPECT_EQ(lengthOf(partId), 100.0);
    {
        ArxTransactionScope scope(manager);
        setLength(partId, 2.0);
        // After a commit the destructor has nothing to abort, and the length 2 stays.
        EXPECT_EQ(scope.commit(), Acad::eOk);
    }
    EXPECT_EQ(lengthOf(partId), 2.0);
    // The watcher lives on the stack and the database lasts until TearDown, so it must be taken
    // off before the test returns.
    db->removeReactor(&watcher);
}

}  // namespace


TEST_F(TransactionTest, UndoneAndAbortedNewObjectsLeaveNoIdInTheirOwner)
{
    struct Case {
        const char* name;
        bool abort;
    };
    for (const Case c : {Case{"undo", false}, Case{"abort", true}}) {
        SCOPED_TRACE(c.name);
        // Replacing the database destroys the one before it. The manager and the part id belonged
        // to that one, so both are fetched anew for each case.
        db = std::make_unique<AcDbDatabase>();
        manager = acdbTransactionManagerFor(db.get());
        partId = appendPart(100.0);
        db->beginUndoGroup();
        // In the abort case the transaction runs inside the undo group, and the group is closed
        // afterwards but not undone. What the list shows is then the work of the abort alone.
        if (c.abort) manager->startTransaction();
        appendPart(1.0);
        appendPart(2.0);
        if (c.abort) manager->abortTransaction();
        db->endUndoGroup();
        if (!c.abort) ASSERT_TRUE(db->undoLastGroup());
        // Erased entities are asked for as well. A leftover id that merely reads as erased would
        // make the list longer and fail here.
        EXPECT_EQ(blockEntities(db->modelSpaceId(), true), std::vector<AcDbObjectId>{partId});

        // Nor does a saved copy name them: the reopened model space lists the one part only.
        const auto folder = makeTempFolder(std::string("undone-ids-") + c.name);
        const auto path = folder / "drawing.dwg";
        ASSERT_EQ(db->saveAs(path.wstring().c_str()), Acad::eOk);
        // A database that is to be filled by readDwgFile is created without the default drawing,
        // hence the false.
        AcDbDatabase reopened(false, true);
        ASSERT_EQ(reopened.readDwgFile(path.wstring().c_str()), Acad::eOk);
        const auto listed = blockEntities(reopened.modelSpaceId(), true);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(lengthOf(listed[0]), 100.0);
        std::filesystem::remove_all(folder);
    }
}

// A block definition erased takes its entities along, so that no saved entity names an owner
// the file does not hold; UNDO brings the block back with them.
TEST_F(TransactionTest, AnErasedBlockDefinitionTakesItsEntitiesAlong)
{
    AcDbObjectId blockId;
    {
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"LABEL");
        ASSERT_EQ(table->add(blockId, block), Acad::eOk);
        // The table can be closed at once; the new block stays open for write through its own
        // pointer and takes its parts next.
        table->close();
        for (int i = 0; i < 2; ++i) {
            auto* part = new TestPart();
            part->length = 10.0 + i;
            AcDbObjectId id;
            ASSERT_EQ(block->appendAcDbEntity(id, part), Acad::eOk);
            part->close();
        }
        block->close();
    }
    // The ids are noted before the erase, as they are needed to check the parts afterwards and
    // again after the undo.
    const std::vector<AcDbObjectId> parts = blockEntities(blockId, true);
    ASSERT_EQ(parts.size(), 2u);

    db->beginUndoGroup();
    {
        AcDbBlockTableRecord* block = nullptr;
        ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(block->erase(), Acad::eOk);
        block->close();
    }
    db->endUndoGroup();
    for (const AcDbObjectId& id : parts) EXPECT_TRUE(id.isErased());

    const auto folder = makeTempFolder("erased-block");
    const auto path = folder / "drawing.dwg";
    ASSERT_EQ(db->saveAs(path.wstring().c_str()), Acad::eOk);
    {
        AcDbDatabase reopened(false, true);
        ASSERT_EQ(reopened.readDwgFile(path.wstring().c_str()), Acad::eOk);
        for (const AcDbObjectId& id : reopened.allObjectIds()) {
            TestPart* part = nullptr;
            // Ids that are not parts, such as tables and blocks, fail to open as TestPart and are
            // skipped.
            if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
            // The fixture's part has length 100, the two in the block 10 and 11, so the length
            // tells which part was saved.
            EXPECT_EQ(part->length, 100.0) << "a part of the erased block was saved";
            part->close();
        }
    }
    std::filesystem::remove_all(folder);

    // Comes after the save, which needs the block still erased. The block was built before the
    // group began, so this undo takes back the erase and not the block itself.
    ASSERT_TRUE(db->undoLastGroup());
    EXPECT_FALSE(blockId.isErased());
    for (const AcDbObjectId& id : parts) EXPECT_FALSE(id.isErased());
}

// A long command records thousands of states of every size, one larger than any block they are
// kept in; undoing the commands one after the other gives back each object as it was before it.
TEST_F(TransactionTest, UndoRestoresEveryStateOfALongCommandAndTheCommandBefore)
{
    constexpr int kLines = 3000;
    constexpr unsigned kLongest = 60000;  // vertices: a state of more than a megabyte
    auto verticesOf = [](int i) { return i == 5 ? kLongest : static_cast<unsigned>(i % 97 + 1); };
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < kLines; ++i) {
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbPolyline();
        // One vertex at x = i. This is the shape that the second undo has to bring back, and it is
        // made outside the groups so that the lines themselves survive.
        line->addVertexAt(0, AcGePoint2d(i, 0));
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        line->close();
        space->close();
        ids.push_back(id);
    }
    // Sets the line's vertices (count, all at x = first) and erases it when asked.
    auto change = [](AcDbObjectId id, unsigned count, double first, bool erase) {
        AcDbPolyline* line = nullptr;
        ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eOk);
        while (line->numVerts() > 0) line->removeVertexAt(line->numVerts() - 1);
        for (unsigned v = 0; v < count; ++v) line->addVertexAt(v, AcGePoint2d(first, v));
        if (erase) EXPECT_EQ(line->erase(), Acad::eOk);
        line->close();
    };
    // The vertex count and the first vertex's x; (0, NaN) when the line does not open.
    auto shapeOf = [](AcDbObjectId id) {
        AcDbPolyline* line = nullptr;
        // NaN equals nothing, itself included, so a line that does not open can never match an
        // expected shape.
        if (acdbOpenObject(line, id, AcDb::kForRead, true) != Acad::eOk) return std::pair<unsigned, double>(0, std::nan(""));
        AcGePoint2d point;
        line->getPointAt(0, point);
        std::pair<unsigned, double> shape(line->numVerts(), point.x);
        line->close();
        return shape;
    };

    db->beginUndoGroup();
    for (int i = 0; i < kLines; ++i) change(ids[i], verticesOf(i), i, false);
    db->endUndoGroup();

    db->beginUndoGroup();
    for (int i = 0; i < kLines; ++i) change(ids[i], 2, -i, i % 3 == 0);
    // A second change to one line within the same group. The undo must reach past the state
    // between the two, with 2 vertices at -7, to the one before the command: 8 vertices at x = 7.
    change(ids[7], 3, -70, false);
    db->endUndoGroup();

    ASSERT_TRUE(db->undoLastGroup());
    for (int i = 0; i < kLines; ++i) {
        ASSERT_EQ(shapeOf(ids[i]), std::make_pair(verticesOf(i), double(i))) << i;
        ASSERT_FALSE(ids[i].isErased()) << i;
    }
    // The older group is undone after the newer one, so its records must have outlasted the whole
    // second command.
    ASSERT_TRUE(db->undoLastGroup());
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(shapeOf(ids[i]), std::make_pair(1u, double(i))) << i;
}
