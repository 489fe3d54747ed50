#include <gtest/gtest.h>

#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbLine.h"
#include "AcDbObjectSlot.h"
#include "AcDbSymbolTables.h"
#include "db_test_support.h"

namespace {

class OpenProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestPart();
        db = std::make_unique<AcDbDatabase>();
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* part = new TestPart();
        part->length = 100.0;
        ASSERT_EQ(space->appendAcDbEntity(partId, part), Acad::eOk);
        part->close();
        space->close();
    }
    void TearDown() override
    {
        db.reset();
        unregisterTestPart();
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId partId;
};

TEST_F(OpenProtocolTest, SecondOpenAnswersByTheModeAlreadyHeld)
{
    struct Case {
        const char* name;
        AcDb::OpenMode first;
        AcDb::OpenMode second;
        Acad::ErrorStatus expected;
    } cases[] = {
        {"read after read", AcDb::kForRead, AcDb::kForRead, Acad::eOk},
        {"write after write", AcDb::kForWrite, AcDb::kForWrite, Acad::eWasOpenForWrite},
        {"read after write", AcDb::kForWrite, AcDb::kForRead, Acad::eWasOpenForWrite},
        {"write after read", AcDb::kForRead, AcDb::kForWrite, Acad::eWasOpenForRead},
        {"notify after write", AcDb::kForWrite, AcDb::kForNotify, Acad::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObject* first = nullptr;
        ASSERT_EQ(acdbOpenObject(first, partId, c.first), Acad::eOk);
        AcDbObject* second = nullptr;
        EXPECT_EQ(acdbOpenObject(second, partId, c.second), c.expected);
        if (second) second->close();
        first->close();
        // Afterwards the object opens for write again: nothing stayed locked.
        AcDbObject* again = nullptr;
        ASSERT_EQ(acdbOpenObject(again, partId, AcDb::kForWrite), Acad::eOk);
        again->close();
    }
}

TEST_F(OpenProtocolTest, OpenAsAnotherClassFailsAndLeavesTheObjectClosed)
{
    AcDbDictionary* wrong = nullptr;
    EXPECT_EQ(acdbOpenObject(wrong, partId, AcDb::kForWrite), Acad::eNotThatKindOfClass);
    EXPECT_EQ(wrong, nullptr);
    TestPart* right = nullptr;
    ASSERT_EQ(acdbOpenObject(right, partId, AcDb::kForWrite), Acad::eOk);
    right->close();
}

TEST_F(OpenProtocolTest, CancelRevertsEveryChangeOfThatOpen)
{
    TestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite), Acad::eOk);
    part->assertWriteEnabled();
    part->length = 250.0;
    part->setColorIndex(1);
    EXPECT_EQ(part->cancel(), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(part->length, 100.0);
    EXPECT_TRUE(part->color().isByLayer());
    part->close();
}

TEST_F(OpenProtocolTest, UpgradeAndDowngrade)
{
    TestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(part->isWriteEnabled());
    EXPECT_EQ(part->upgradeOpen(), Acad::eOk);
    EXPECT_TRUE(part->isWriteEnabled());
    EXPECT_EQ(part->upgradeOpen(), Acad::eWasOpenForWrite);
    EXPECT_EQ(part->downgradeOpen(), Acad::eOk);
    EXPECT_FALSE(part->isWriteEnabled());
    TestPart* reader = nullptr;
    ASSERT_EQ(acdbOpenObject(reader, partId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(part->upgradeOpen(), Acad::eHadMultipleReaders);
    reader->close();
    part->close();
}

TEST_F(OpenProtocolTest, ErasedObjectsOpenOnlyWhenAskedAndAreSkippedByIterators)
{
    TestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(part->erase(), Acad::eOk);
    part->close();
    EXPECT_TRUE(partId.isErased());
    EXPECT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eWasErased);

    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    EXPECT_TRUE(it->done());
    delete it;
    space->close();

    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite, true), Acad::eOk);
    EXPECT_EQ(part->erase(false), Acad::eOk);
    part->close();
    EXPECT_FALSE(partId.isErased());
}

TEST_F(OpenProtocolTest, WriteWithoutWriteOpenIsReportedNotIgnored)
{
    arxResetProtocolErrorCount();
    TestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
    part->assertWriteEnabled();
    EXPECT_EQ(arxProtocolErrorCount(), 1);
    EXPECT_EQ(part->setColorIndex(3), Acad::eOk);  // the call goes on, the breach is counted
    EXPECT_EQ(arxProtocolErrorCount(), 2);
    part->close();
}

TEST_F(OpenProtocolTest, IdsRoundTripThroughTheirNumberAndHandleText)
{
    AcDbObjectId back;
    back.setFromOldId(partId.asOldId());
    EXPECT_EQ(back, partId);
    back.setFromOldId(12345);  // a number that names no object
    EXPECT_TRUE(back.isNull());
    EXPECT_EQ(arxIdFromHandleText(db.get(), partId.handle().text().c_str()), partId);
    EXPECT_TRUE(arxIdFromHandleText(db.get(), L"ZZZ").isNull());
    EXPECT_TRUE(arxIdFromHandleText(db.get(), L"FFFFFF").isNull());
}

TEST_F(OpenProtocolTest, SymbolTablesRefuseDuplicatesAndNumberAnonymousBlocks)
{
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db->getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* duplicate = new AcDbBlockTableRecord();
    duplicate->setName(L"*model_space");
    EXPECT_EQ(blocks->add(duplicate), Acad::eDuplicateRecordName);
    delete duplicate;
    for (const wchar_t* expected : {L"*U1", L"*U2"}) {
        auto* anonymous = new AcDbBlockTableRecord();
        anonymous->setName(L"*U");
        ASSERT_EQ(blocks->add(anonymous), Acad::eOk);
        EXPECT_EQ(anonymous->name(), expected);
        anonymous->close();
    }
    blocks->close();
}

TEST_F(OpenProtocolTest, DictionaryKeysAreCaseInsensitiveAndSetAtReplaces)
{
    AcDbDictionary* named = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId first, second, found;
    ASSERT_EQ(named->setAt(L"NVK_GE_PROJEKTE", new AcDbDictionary(), first), Acad::eOk);
    arxSlotObject(first.slot())->close();
    EXPECT_EQ(named->getAt(L"nvk_ge_projekte", found), Acad::eOk);
    EXPECT_EQ(found, first);
    ASSERT_EQ(named->setAt(L"nvk_ge_projekte", new AcDbDictionary(), second), Acad::eOk);
    arxSlotObject(second.slot())->close();
    EXPECT_TRUE(first.isErased());
    EXPECT_EQ(named->getAt(L"missing", found), Acad::eKeyNotFound);
    named->close();
}

TEST(ClosedDrawing, IdsStayDeadOnceTheSlotMemoryIsGivenBack)
{
    // Enough objects to fill whole slot chunks, so their memory is released on close.
    std::vector<AcDbObjectId> ids;
    {
        AcDbDatabase closing;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, closing.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        for (int i = 0; i < 10000; ++i) {
            auto* part = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(i, 1, 0));
            AcDbObjectId id;
            ASSERT_EQ(space->appendAcDbEntity(id, part), Acad::eOk);
            part->close();
            if (i % 997 == 0) ids.push_back(id);
        }
        space->close();
    }
    AcDbDatabase next;  // new slots come after the released ones, never in their place
    for (const AcDbObjectId& id : ids) {
        AcDbObject* object = nullptr;
        EXPECT_FALSE(id.isValid());
        EXPECT_FALSE(id.isErased());
        EXPECT_EQ(id.database(), nullptr);
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eInvalidObjectId);
        AcDbObjectId back;
        back.setFromOldId(id.asOldId());
        EXPECT_TRUE(back.isNull());
        EXPECT_NE(id, next.modelSpaceId());
    }
}

}  // namespace
