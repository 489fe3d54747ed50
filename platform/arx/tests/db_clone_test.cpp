/*
 * Tests deep cloning in a drawing database. The first test clones two parts that point at each
 * other and follows the id map from originals to copies. The second records, through one shared
 * list, which clone listeners are called and in what order. The listeners are registered on the
 * class AcDbDatabase and not on one drawing, so what a test adds must be taken away again.
 */
#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbIdMapping.h"
#include "db_test_support.h"

#include <string>
#include <vector>

namespace {

TEST(DeepClone, CopiesOfConnectedPartsConnectToEachOther)
{
    registerTestPart();
    {
        // The inner scope destroys the database, and the parts it holds, before the class TestPart
        // is unregistered below.
        AcDbDatabase db;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* first = new TestPart();
        auto* second = new TestPart();
        auto* outside = new TestPart();
        AcDbObjectId firstId, secondId, outsideId;
        space->appendAcDbEntity(firstId, first);
        space->appendAcDbEntity(secondId, second);
        space->appendAcDbEntity(outsideId, outside);
        // The links can only be set now, because appendAcDbEntity fills in the ids. The first two
        // parts form a ring; the third points into it but is not cloned, so it must gain no copy.
        first->partner = secondId;
        second->partner = firstId;
        second->length = 42;
        outside->partner = firstId;
        first->close();
        second->close();
        outside->close();
        space->close();

        AcDbObjectIdArray ids;
        ids.append(firstId).append(secondId);
        AcDbIdMapping idMap;
        ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), idMap), Acad::eOk);
        // Each pair goes in with only its key, the original's id; compute looks the key up and
        // fills in the id of the copy and whether it was cloned.
        AcDbIdPair firstPair(firstId, AcDbObjectId::kNull, false), secondPair(secondId, AcDbObjectId::kNull, false);
        ASSERT_TRUE(idMap.compute(firstPair));
        ASSERT_TRUE(idMap.compute(secondPair));
        EXPECT_TRUE(firstPair.isCloned());

        TestPart* copy = nullptr;
        ASSERT_EQ(acdbOpenObject(copy, firstPair.value(), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(copy->partner, secondPair.value());
        EXPECT_EQ(copy->ownerId(), db.modelSpaceId());
        copy->close();
        ASSERT_EQ(acdbOpenObject(copy, secondPair.value(), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(copy->partner, firstPair.value());
        EXPECT_EQ(copy->length, 42);
        copy->close();

        AcDbBlockTableRecord* check = nullptr;
        ASSERT_EQ(acdbOpenObject(check, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
        // Three originals and two copies make 5; a count of 6 would mean that the part outside the
        // selection was cloned too.
        EXPECT_EQ(check->entityIds().size(), 5u);
        check->close();
    }
    unregisterTestPart();
}

}  // namespace

namespace {

// The listeners are plain functions without state of their own, so they write to this one list,
// which each clone run empties first.
std::vector<std::string>& clonedCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
void hostListener(const AcDbIdMapping& idMap) { clonedCalls().push_back("host " + std::to_string(idMap.pairs().size())); }
void firstAdded(const AcDbIdMapping&) { clonedCalls().push_back("first"); }
void secondAdded(const AcDbIdMapping&) { clonedCalls().push_back("second"); }

// Clones one part in its own drawing and answers the listeners called, in order.
std::vector<std::string> listenersCalledByOneClone()
{
    clonedCalls().clear();
    AcDbDatabase db;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return {"no model space"};
    AcDbObjectId id;
    auto* part = new TestPart();
    space->appendAcDbEntity(id, part);
    part->close();
    space->close();
    AcDbObjectIdArray ids;
    ids.append(id);
    AcDbIdMapping idMap;
    if (db.deepCloneObjects(ids, db.modelSpaceId(), idMap) != Acad::eOk) return {"clone failed"};
    return clonedCalls();
}

}  // namespace

TEST(DeepClone, EveryCloneListenerHearsTheMapAfterTheHostsOwn)
{
    registerTestPart();
    // Being a local object, this also runs when an ASSERT leaves the test early, so no listener
    // stays registered for later tests.
    struct Reset {
        ~Reset()
        {
            AcDbDatabase::setClonedListener(nullptr);
            AcDbDatabase::removeClonedListener(&firstAdded);
            AcDbDatabase::removeClonedListener(&secondAdded);
        }
    } reset;
    AcDbDatabase::addClonedListener(&firstAdded);
    AcDbDatabase::setClonedListener(&hostListener);
    AcDbDatabase::addClonedListener(&secondAdded);
    AcDbDatabase::addClonedListener(&firstAdded);  // once only
    AcDbDatabase::addClonedListener(nullptr);
    const std::vector<std::string> all = listenersCalledByOneClone();
    // Five registrations give three calls: the repeated firstAdded and the null pointer add
    // nothing.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].rfind("host ", 0), 0u) << all[0];
    EXPECT_NE(all[0], "host 0");  // the host's own listener still gets the filled map
    EXPECT_EQ(all[1], "first");
    EXPECT_EQ(all[2], "second");

    // Setting the host's listener again replaces only it; the added ones stay.
    AcDbDatabase::setClonedListener(nullptr);
    EXPECT_EQ(listenersCalledByOneClone(), (std::vector<std::string>{"first", "second"}));
    AcDbDatabase::removeClonedListener(&firstAdded);
    EXPECT_EQ(listenersCalledByOneClone(), (std::vector<std::string>{"second"}));
    AcDbDatabase::removeClonedListener(&secondAdded);
    EXPECT_TRUE(listenersCalledByOneClone().empty());
}
