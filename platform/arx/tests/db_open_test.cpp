/*
 * Pins down how database objects are opened and closed: which modes can be held together, what
 * cancel, erase and a change of mode do, and what an id answers once its drawing is closed. Most
 * tests share a fixture with one part in model space, and each open has to be paired with a close
 * or cancel, or a later open of the same object is refused. The same protocol is then applied to
 * symbol tables and dictionaries, including an iterator whose dictionary changes while it runs.
 * The last tests build drawings big enough to fill whole slot chunks and ask the system which
 * memory pages are still resident.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbLine.h"
#include "AcDbObjectSlot.h"
#include "AcDbSymbolTables.h"
#include "DwgMemoryFiler.h"
#include "db_test_support.h"

namespace {

// Each test gets a fresh fixture, so a part erased or changed in one test is back to its first
// state in the next.
class OpenProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestPart();
        db = std::make_unique<AcDbDatabase>();
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* part = new TestPart();
        // The cancel test expects to come back to this length.
        part->length = 100.0;
        ASSERT_EQ(space->appendAcDbEntity(partId, part), Acad::eOk);
        // Appending leaves the part open for write; unless it is closed here, the first open in a
        // test would be refused.
        part->close();
        space->close();
    }
    void TearDown() override
    {
        // The database goes first: it still holds a TestPart, whose class must stay registered
        // until that object is destroyed.
        db.reset();
        unregisterTestPart();
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId partId;
};

TEST_F(OpenProtocolTest, SecondOpenAnswersByTheModeAlreadyHeld)
{
    // Readers can share an object, a writer shares it with neither readers nor writers, and a
    // notify open passes even beside a writer. The status of a refusal names the mode already
    // held, not the one asked for.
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
        // A refused open has nothing to close; only one that handed out an object gets its own
        // close.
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
    // The failed open must not keep its hold on the part: otherwise the open for write below would
    // answer eWasOpenForWrite.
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
    // length is a plain field, so the change has to be announced by hand before it is written;
    // that is what lets cancel restore the old value. A setter such as setColorIndex does this
    // itself.
    part->assertWriteEnabled();
    part->length = 250.0;
    part->setColorIndex(1);
    // cancel also ends the open, which is why the part can be opened for read next without a
    // close. The length goes from 250 back to 100 and the colour from index 1 back to ByLayer.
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
    // Upgrading a second time is refused, and the part stays open for write, so the downgrade
    // below still works.
    EXPECT_EQ(part->upgradeOpen(), Acad::eWasOpenForWrite);
    EXPECT_EQ(part->downgradeOpen(), Acad::eOk);
    EXPECT_FALSE(part->isWriteEnabled());
    TestPart* reader = nullptr;
    ASSERT_EQ(acdbOpenObject(reader, partId, AcDb::kForRead), Acad::eOk);
    // With a second reader on the object no one may become its writer. The refusal leaves both
    // read opens in place, and each needs its own close.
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
    // Without the fourth argument an erased object is refused, though its id still knows the
    // object and reports it as erased.
    EXPECT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eWasErased);

    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    // The part is the only entity in the space, so with it skipped the iterator is done from the
    // start.
    EXPECT_TRUE(it->done());
    // The iterator belongs to the caller of newIterator.
    delete it;
    space->close();

    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite, true), Acad::eOk);
    // Passing false takes the erasure back; the object has to be opened with erased ones admitted
    // to get this far.
    EXPECT_EQ(part->erase(false), Acad::eOk);
    part->close();
    EXPECT_FALSE(partId.isErased());
}

TEST_F(OpenProtocolTest, WriteWithoutWriteOpenIsReportedNotIgnored)
{
    // The count is kept outside the fixture, so it is set to zero before exact numbers are
    // compared.
    arxResetProtocolErrorCount();
    TestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
    part->assertWriteEnabled();
    EXPECT_EQ(arxProtocolErrorCount(), 1);
    EXPECT_EQ(part->setColorIndex(3), Acad::eOk);  // the call goes on, the breach is counted
    // The setter makes the same check as the direct call above, so the count goes from 1 to 2.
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
    // "ZZZ" is no hexadecimal number, while "FFFFFF" below is one that no object here has; both
    // give a null id.
    EXPECT_TRUE(arxIdFromHandleText(db.get(), L"ZZZ").isNull());
    EXPECT_TRUE(arxIdFromHandleText(db.get(), L"FFFFFF").isNull());
}

TEST_F(OpenProtocolTest, SymbolTablesRefuseDuplicatesAndNumberAnonymousBlocks)
{
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db->getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* duplicate = new AcDbBlockTableRecord();
    // A new drawing already has its model space block, and the name is compared without regard to
    // case.
    duplicate->setName(L"*model_space");
    EXPECT_EQ(blocks->add(duplicate), Acad::eDuplicateRecordName);
    // A refused record stays with the caller, who must delete it; after a successful add it is
    // closed instead.
    delete duplicate;
    for (const wchar_t* expected : {L"*U1", L"*U2"}) {
        auto* anonymous = new AcDbBlockTableRecord();
        // The bare "*U" asks for a number: add completes the name, so the first block becomes *U1
        // and the second *U2.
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
    // setAt leaves the new dictionary open, and its pointer was not kept, so it is reached through
    // the slot to be closed.
    arxSlotObject(first.slot())->close();
    EXPECT_EQ(named->getAt(L"nvk_ge_projekte", found), Acad::eOk);
    EXPECT_EQ(found, first);
    ASSERT_EQ(named->setAt(L"nvk_ge_projekte", new AcDbDictionary(), second), Acad::eOk);
    arxSlotObject(second.slot())->close();
    // Setting a key that exists, in whatever case, erases the object it named before.
    EXPECT_TRUE(first.isErased());
    EXPECT_EQ(named->getAt(L"missing", found), Acad::eKeyNotFound);
    named->close();
}

// Filed entries are read in at the end of the map when they come in key order (as a save
// writes them); entries out of order, and a key met twice (the later one holds), read the same.
TEST_F(OpenProtocolTest, DictionaryReadsFiledEntriesInAnyOrder)
{
    // The number in an expected entry is an index into ids, which is also the position at which
    // the key was filed.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> keys;  // filed in this order, each with the next id
        std::vector<std::pair<const wchar_t*, int>> expected;  // upper-cased order: key as given, id index
    };
    const Case cases[] = {
        {"in order", {L"A", L"B", L"c"}, {{L"A", 0}, {L"B", 1}, {L"c", 2}}},
        {"out of order", {L"c", L"A", L"B"}, {{L"A", 1}, {L"B", 2}, {L"c", 0}}},
        {"twice, later holds", {L"A", L"b", L"B", L"C"}, {{L"A", 0}, {L"B", 2}, {L"C", 3}}},
        {"twice out of order", {L"b", L"A", L"B"}, {{L"A", 1}, {L"B", 2}}},
    };
    AcDbObjectId ids[4];
    for (AcDbObjectId& id : ids) {
        auto* child = new AcDbDictionary();
        ASSERT_EQ(db->addAcDbObject(id, child), Acad::eOk);
        child->close();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler out(AcDb::kFileFiler, db.get());
        AcDbDictionary empty;
        // The record is put together by hand in the order dwgInFields reads it: the base class's
        // fields, an integer, the number of entries, then a key and an id for each. A change to
        // the filed form of dictionaries has to be followed here.
        empty.AcDbObject::dwgOutFields(&out);
        out.writeInt32(1);
        out.writeInt32(static_cast<Adesk::Int32>(c.keys.size()));
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            out.writeString(c.keys[i]);
            out.writeHardOwnershipId(AcDbHardOwnershipId(ids[i]));
        }
        AcDbDictionary read;
        DwgMemoryFiler in(AcDb::kFileFiler, db.get());
        in.setView(out.bytes().data(), out.bytes().size());
        ASSERT_EQ(read.dwgInFields(&in), Acad::eOk);
        std::vector<std::pair<std::wstring, AcDbObjectId>> entries;
        std::unique_ptr<AcDbDictionaryIterator> it(read.newIterator());
        for (; !it->done(); it->next()) entries.emplace_back(it->name(), it->objectId());
        // Stops the case on a mismatch, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(entries.size(), c.expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].first, c.expected[i].first);
            // In "twice, later holds", "b" is filed with id 1 and "B" with id 2; one entry is
            // left, and both its spelling and its id come from the later one.
            EXPECT_EQ(entries[i].second, ids[c.expected[i].second]);
        }
    }
}

// The iterator walks the dictionary itself; what changes under it while it runs is met as
// it is when the iterator gets there, and it never stands on an entry that is gone.
TEST_F(OpenProtocolTest, DictionaryIteratorWalksInPlaceAndSurvivesChanges)
{
    enum class Change { None, RemoveCurrent, RemoveLater, AddBehind, AddBefore, EraseLaterObject, RenameCurrent,
                        CancelledRemoval };
    struct Case {
        const char* name;
        Change change;  // made while the iterator stands on "B"
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"unchanged", Change::None, {L"A", L"B", L"C", L"D"}},
        {"the current entry removed", Change::RemoveCurrent, {L"A", L"B", L"C", L"D"}},
        {"a later entry removed", Change::RemoveLater, {L"A", L"B", L"D"}},
        {"an entry added behind", Change::AddBehind, {L"A", L"B", L"BB", L"C", L"D"}},
        {"an entry added before", Change::AddBefore, {L"A", L"B", L"C", L"D"}},
        {"a later object erased", Change::EraseLaterObject, {L"A", L"B", L"D"}},
        {"the current entry renamed", Change::RenameCurrent, {L"A", L"B", L"C", L"D", L"Z"}},
        {"a removal taken back by cancel", Change::CancelledRemoval, {L"A", L"B", L"C", L"D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbDictionary* named = nullptr;
        ASSERT_EQ(db->getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId dictionaryId;
        // Later cases set the same key again, which replaces the dictionary of the case before, so
        // each starts with just A to D.
        ASSERT_EQ(named->setAt(L"ITERATED", new AcDbDictionary(), dictionaryId), Acad::eOk);
        named->close();
        // Still open for write from setAt, so the entries can be added without another open.
        auto* dictionary = static_cast<AcDbDictionary*>(arxSlotObject(dictionaryId.slot()));
        std::map<std::wstring, AcDbObjectId> ids;
        for (const wchar_t* key : {L"A", L"B", L"C", L"D"}) {
            ASSERT_EQ(dictionary->setAt(key, new AcDbDictionary(), ids[key]), Acad::eOk);
            arxSlotObject(ids[key].slot())->close();
        }
        dictionary->close();

        ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead), Acad::eOk);
        std::unique_ptr<AcDbDictionaryIterator> it(dictionary->newIterator());
        // Closed before the walk, since the open for write inside the loop would be refused while
        // this read open lasts. The iterator keeps working on the closed dictionary.
        dictionary->close();
        std::vector<std::wstring> seen;
        for (; !it->done(); it->next()) {
            seen.push_back(it->name());
            // Only the stop at "B" makes a change, so each case makes its change once.
            if (seen.back() != L"B") continue;
            ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite), Acad::eOk);
            AcDbObjectId added;
            switch (c.change) {
            case Change::None: break;
            // The iterator loses the entry it stands on, and next still goes on to "C".
            case Change::RemoveCurrent: EXPECT_EQ(dictionary->remove(L"B"), Acad::eOk); break;
            case Change::RemoveLater: EXPECT_EQ(dictionary->remove(L"C"), Acad::eOk); break;
            // "BB" sorts after "B" and is still ahead, so the walk meets it; "AA" below sorts
            // before "B" and is already passed.
            case Change::AddBehind: EXPECT_EQ(dictionary->setAt(L"BB", new AcDbDictionary(), added), Acad::eOk); break;
            case Change::AddBefore: EXPECT_EQ(dictionary->setAt(L"AA", new AcDbDictionary(), added), Acad::eOk); break;
            // The entry for "C" is not removed here, only its object is erased, and the walk
            // leaves it out all the same.
            case Change::EraseLaterObject: {
                AcDbObject* object = nullptr;
                ASSERT_EQ(acdbOpenObject(object, ids[L"C"], AcDb::kForWrite), Acad::eOk);
                object->erase();
                object->close();
                break;
            }
            // Renamed to "Z", the entry moves to the end of the order, so it is met twice: first
            // as "B", then as "Z".
            case Change::RenameCurrent: EXPECT_EQ(dictionary->setName(L"B", L"Z"), Acad::eOk); break;
            case Change::CancelledRemoval: EXPECT_EQ(dictionary->remove(L"C"), Acad::eOk); break;
            }
            // Only the two adding cases fill this id; their new dictionary was left open by setAt.
            if (!added.isNull()) arxSlotObject(added.slot())->close();
            // Taking back the removal restores "C" before the iterator gets there, so it is seen.
            if (c.change == Change::CancelledRemoval) dictionary->cancel();
            else dictionary->close();
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(OpenProtocolTest, DictionaryIteratorIsDoneWhenItsDrawingIsGone)
{
    AcDbDictionary* named = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
    std::unique_ptr<AcDbDictionaryIterator> it(named->newIterator());
    named->close();
    // Makes sure there was something left to walk, so that being done below comes from the closed
    // drawing and not from an empty dictionary.
    ASSERT_FALSE(it->done());
    db.reset();
    EXPECT_TRUE(it->done());
    EXPECT_EQ(it->name(), nullptr);
    EXPECT_FALSE(it->next());
}

// Slot chunks fill one huge page each.
constexpr std::size_t kHuge = std::size_t{2} << 20;

// Whether one of the chunks the ids lie in was given back: what reading the ids brought back
// of it is the shared zero page behind each page read, not a whole fresh huge page.
bool oneChunkGivenBack(const std::vector<AcDbObjectId>& ids)
{
    // Rounds each slot address down to its 2 MiB boundary: an offset of 0x212340 belongs to the
    // chunk at 0x200000. The count is the number of ids looked at in that chunk.
    std::map<std::uintptr_t, int> idsPerChunk;
    for (const AcDbObjectId& id : ids) ++idsPerChunk[reinterpret_cast<std::uintptr_t>(id.slot()) / kHuge * kHuge];
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const auto& [start, count] : idsPerChunk) {
        // mincore fills one byte per page: with 4 KiB pages that is 512 for a chunk.
        std::vector<unsigned char> pages(kHuge / page);
        // The call fails for a range that is not mapped; such a chunk is passed over and does not
        // count as given back.
        if (::mincore(reinterpret_cast<void*>(start), kHuge, pages.data()) != 0) continue;
        std::size_t resident = 0;
        // Only the lowest bit of each byte says whether the page is resident.
        for (unsigned char p : pages) resident += p & 1;
        // With 16 ids looked at in a chunk, up to 16 resident pages are put down to those reads;
        // more means that the chunk is still held.
        if (resident <= static_cast<std::size_t>(count)) return true;
    }
    return false;
}

TEST(ClosedDrawing, IdsStayDeadOnceTheSlotMemoryIsGivenBack)
{
    // Enough objects to fill whole slot chunks (one of them of this drawing alone), so their
    // memory is released on close.
    const std::size_t objects = 3 * kHuge / sizeof(AcDbObjectSlot);
    std::vector<AcDbObjectId> ids;
    {
        AcDbDatabase closing;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, closing.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        for (std::size_t i = 0; i < objects; ++i) {
            auto* part = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(static_cast<double>(i), 1, 0));
            AcDbObjectId id;
            ASSERT_EQ(space->appendAcDbEntity(id, part), Acad::eOk);
            part->close();
            // Keeps a thin sample. Keeping too many ids would raise the count per chunk until a
            // chunk still fully resident passed the check as well.
            if (i % 997 == 0) ids.push_back(id);
        }
        space->close();
    }
    AcDbDatabase next;  // new slots come after the released ones, never in their place
    for (const AcDbObjectId& id : ids) {
        AcDbObject* object = nullptr;
        EXPECT_FALSE(id.isValid());
        // An id of a closed drawing is not an erased one: it names nothing at all, and opening it
        // answers eInvalidObjectId rather than eWasErased.
        EXPECT_FALSE(id.isErased());
        EXPECT_EQ(id.database(), nullptr);
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eInvalidObjectId);
        AcDbObjectId back;
        // The number taken from a dead id must not lead back to an object either.
        back.setFromOldId(id.asOldId());
        EXPECT_TRUE(back.isNull());
        EXPECT_NE(id, next.modelSpaceId());
    }
    // The ids above were asked about memory already given back.
    EXPECT_TRUE(oneChunkGivenBack(ids));
}

TEST(ClosedDrawing, ReadingDeadIdsTakesNoMemoryBack)
{
    // Slots only referenced by handle, enough to fill whole slot chunks.
    const std::size_t slots = 3 * kHuge / sizeof(AcDbObjectSlot);
    std::vector<AcDbObjectId> ids;
    {
        AcDbDatabase closing;
        for (std::size_t i = 0; i < slots; ++i) {
            AcDbObjectId id;
            // Passing true makes an entry for a handle that is not known yet, which takes up a
            // slot without an object being built.
            ASSERT_EQ(closing.getAcDbObjectId(id, true, AcDbHandle(0x1000 + i)), Acad::eOk);
            // A thin sample again, for the limit in oneChunkGivenBack grows with the number of ids
            // kept.
            if (i % 1000 == 0) ids.push_back(id);
        }
    }
    // Stale ids asked about, as a cache or an index does when it drops closed drawings.
    for (const AcDbObjectId& id : ids) EXPECT_FALSE(id.isValid());
    // A chunk of this drawing alone was given back, and the reads took none of it back.
    EXPECT_TRUE(oneChunkGivenBack(ids));
}

}  // namespace
