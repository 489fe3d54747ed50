#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbIdMapping.h"
#include "db_test_support.h"

namespace {

TEST(DeepClone, CopiesOfConnectedPartsConnectToEachOther)
{
    registerTestPart();
    {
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
        EXPECT_EQ(check->entityIds().size(), 5u);
        check->close();
    }
    unregisterTestPart();
}

}  // namespace
