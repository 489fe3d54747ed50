// Objects read from a drawing file are built from their stored bytes on first access: a
// drawing opened and left alone saves to the same bytes, a read builds only what it opens,
// and ids, erase, undo and change stamps answer as for objects built at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbObjectSlot.h"
#include "AcDbProxyObject.h"
#include "ArxChangeStamp.h"
#include "DrawingFile.h"
#include "MappedRegion.h"
#include "StoredObjectRows.h"
#include "db_test_support.h"

namespace {

std::vector<char> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class StoredObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestPart();
        folder = makeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = folder / "drawing.dwg";
        AcDbDatabase db;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId previous;
        for (int i = 0; i < kParts; ++i) {
            auto* part = new TestPart();
            part->length = 100.0 * (i + 1);
            part->label = L"Teil " + std::to_wstring(i);
            part->partner = previous;
            ASSERT_EQ(space->appendAcDbEntity(previous, part), Acad::eOk);
            part->close();
        }
        space->close();
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    void TearDown() override
    {
        if (TestPart::desc()) unregisterTestPart();
        std::filesystem::remove_all(folder);
    }

    // The parts in model space, in the order they were appended.
    static std::vector<AcDbObjectId> parts(AcDbDatabase& db)
    {
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return {};
        std::vector<AcDbObjectId> ids;
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbObjectId id;
            it->getEntityId(id);
            ids.push_back(id);
        }
        delete it;
        space->close();
        return ids;
    }

    static constexpr int kParts = 4;
    std::filesystem::path folder;
    std::filesystem::path path;
};

TEST_F(StoredObjectsTest, DrawingOpenedAndLeftAloneSavesTheSameBytes)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    const std::filesystem::path untouched = folder / "untouched.dwg";
    ASSERT_EQ(db.saveAs(untouched.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(fileBytes(untouched), fileBytes(path));

    // Built, every object files to the bytes it was read from.
    for (const AcDbObjectId& id : db.allObjectIds()) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        object->close();
    }
    const std::filesystem::path built = folder / "built.dwg";
    ASSERT_EQ(db.saveAs(built.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(fileBytes(built), fileBytes(path));
}

TEST_F(StoredObjectsTest, ReadingOneObjectBuildsItAloneAndMovesNoChangeStamp)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    std::vector<AcDbObjectId> ids = parts(db);
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kParts));
    std::vector<std::uint64_t> stamps;
    for (const AcDbObjectId& id : db.allObjectIds()) stamps.push_back(arxChangeStamp(id));
    for (const AcDbObjectId& id : ids) {
        EXPECT_TRUE(id.isValid());
        EXPECT_FALSE(id.isErased());
        EXPECT_EQ(id.slot()->built, nullptr);
    }

    TestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, ids[2], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(part->length, 300.0);
    EXPECT_EQ(part->label, L"Teil 2");
    EXPECT_EQ(part->partner, ids[1]);
    EXPECT_EQ(part->ownerId(), db.modelSpaceId());
    EXPECT_EQ(part->objectId(), ids[2]);
    EXPECT_FALSE(part->isModified());
    part->close();

    EXPECT_EQ(ids[1].slot()->built, nullptr) << "a partner is referenced, not built";
    EXPECT_EQ(ids[3].slot()->built, nullptr);
    std::vector<std::uint64_t> after;
    for (const AcDbObjectId& id : db.allObjectIds()) after.push_back(arxChangeStamp(id));
    EXPECT_EQ(after, stamps);
}

TEST_F(StoredObjectsTest, ErasedObjectIsGoneAfterSaveAndReopen)
{
    const std::filesystem::path changed = folder / "changed.dwg";
    std::size_t objects = 0;
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
        objects = db.allObjectIds().size();
        std::vector<AcDbObjectId> ids = parts(db);
        ASSERT_EQ(ids.size(), static_cast<std::size_t>(kParts));
        AcDbObject* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, ids[0], AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(part->erase(), Acad::eOk);
        part->close();
        EXPECT_TRUE(ids[0].isErased());
        EXPECT_EQ(acdbOpenObject(part, ids[0], AcDb::kForRead), Acad::eWasErased);
        ASSERT_EQ(db.saveAs(changed.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(changed.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(db.allObjectIds().size(), objects - 1);
    // The block no longer names the erased part: every id it lists has an object behind it.
    std::vector<AcDbObjectId> ids = parts(db);
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kParts - 1));
    for (const AcDbObjectId& id : ids) EXPECT_TRUE(id.isValid());
    TestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, ids[2], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(part->length, 400.0);
    EXPECT_EQ(part->partner, ids[1]);
    part->close();
}

// A dictionary still stored answers its entry ids from its bytes, as its iterator meets them
// once it is built, without building it or any entry; once built, its bytes answer nothing.
TEST_F(StoredObjectsTest, StoredDictionaryAnswersItsEntryIdsWithoutBeingBuilt)
{
    const std::filesystem::path file = folder / "dictionary.dwg";
    {
        AcDbDatabase db;
        AcDbDictionary* named = nullptr;
        ASSERT_EQ(db.getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
        auto* dictionary = new AcDbDictionary();
        AcDbObjectId dictionaryId;
        ASSERT_EQ(named->setAt(L"Records", dictionary, dictionaryId), Acad::eOk);
        named->close();
        // Keys whose folded order differs from their own; one object erased before the save.
        for (const wchar_t* key : {L"10", L"9", L"b", L"A", L"\u00e4pfel", L"Zebra", L"gone"}) {
            AcDbObjectId id;
            auto* entry = new AcDbDictionary();
            ASSERT_EQ(dictionary->setAt(key, entry, id), Acad::eOk);
            if (std::wstring(key) == L"gone") entry->erase();
            entry->close();
        }
        dictionary->close();
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId partId;
        auto* part = new TestPart();
        ASSERT_EQ(space->appendAcDbEntity(partId, part), Acad::eOk);
        part->close();
        space->close();
        ASSERT_EQ(db.saveAs(file.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(file.wstring().c_str()), Acad::eOk);
    AcDbObjectId dictionaryId;
    {
        AcDbDictionary* named = nullptr;
        ASSERT_EQ(db.getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(named->getAt(L"records", dictionaryId), Acad::eOk);
        named->close();
    }
    AcDbObjectIdArray ids;
    const std::vector<AcDbObjectId> partIds = parts(db);
    ASSERT_FALSE(partIds.empty());
    EXPECT_FALSE(AcDbDictionary::storedEntryIds(partIds[0], ids)) << "no dictionary";
    EXPECT_FALSE(AcDbDictionary::storedEntryIds(AcDbObjectId(), ids));

    ASSERT_TRUE(AcDbDictionary::storedEntryIds(dictionaryId, ids));
    ASSERT_EQ(ids.length(), 6);
    EXPECT_EQ(dictionaryId.slot()->built, nullptr);
    for (const AcDbObjectId& id : ids) EXPECT_EQ(id.slot()->built, nullptr);

    // An entry erased after the open is left out, as the iterator leaves it out.
    AcDbObject* erased = nullptr;
    ASSERT_EQ(acdbOpenObject(erased, ids[1], AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(erased->erase(), Acad::eOk);
    erased->close();
    AcDbObjectIdArray afterErase;
    ASSERT_TRUE(AcDbDictionary::storedEntryIds(dictionaryId, afterErase));
    EXPECT_EQ(afterErase.length(), 5);
    EXPECT_EQ(dictionaryId.slot()->built, nullptr);

    AcDbDictionary* dictionary = nullptr;
    ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray walked;
    std::unique_ptr<AcDbDictionaryIterator> it(dictionary->newIterator());
    for (; !it->done(); it->next()) walked.append(it->objectId());
    dictionary->close();
    EXPECT_EQ(walked, afterErase);
    EXPECT_FALSE(AcDbDictionary::storedEntryIds(dictionaryId, ids)) << "built: its entries are in memory";
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(StoredObjectsTest, UndoRestoresAnObjectBuiltByItsFirstEdit)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    std::vector<AcDbObjectId> ids = parts(db);
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kParts));
    const std::uint64_t stampBefore = arxChangeStamp(ids[1]);
    db.beginUndoGroup();
    TestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, ids[1], AcDb::kForWrite), Acad::eOk);
    part->assertWriteEnabled();
    part->length = 1.5;
    part->close();
    db.endUndoGroup();
    EXPECT_NE(arxChangeStamp(ids[1]), stampBefore);
    ASSERT_TRUE(db.undoLastGroup());
    ASSERT_EQ(acdbOpenObject(part, ids[1], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(part->length, 200.0);
    part->close();
}

TEST_F(StoredObjectsTest, IdsOfAClosedDrawingAreDeadWhetherBuiltOrNot)
{
    std::vector<AcDbObjectId> ids;
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
        ids = parts(db);
        ASSERT_EQ(ids.size(), static_cast<std::size_t>(kParts));
        AcDbObject* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, ids[0], AcDb::kForRead), Acad::eOk);
        part->close();
    }
    for (const AcDbObjectId& id : ids) {
        EXPECT_FALSE(id.isValid());
        EXPECT_EQ(arxSlotObject(id.slot()), nullptr);
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eInvalidObjectId);
    }
}

TEST_F(StoredObjectsTest, ObjectsOfAClassUnloadedAfterOpeningAreStillBuilt)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    std::vector<AcDbObjectId> ids = parts(db);
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kParts));
    // The module's unload turns them into proxies first; what was stored comes back whole.
    unregisterTestPart();
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_NE(AcDbProxyEntity::cast(object), nullptr);
    object->close();
    const std::filesystem::path again = folder / "again.dwg";
    ASSERT_EQ(db.saveAs(again.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(fileBytes(again), fileBytes(path));
}

// Once kept as proxies they stay proxies, should their module also be loaded again before
// they are first used.
TEST_F(StoredObjectsTest, ObjectsNeverBuiltBecomeProxiesOfTheirStoredBytesOnUnload)
{
    for (bool classComesBack : {false, true}) {
        SCOPED_TRACE(classComesBack ? "class loaded again" : "class gone");
        if (!TestPart::desc()) registerTestPart();
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
        std::vector<AcDbObjectId> ids = parts(db);
        ASSERT_EQ(ids.size(), static_cast<std::size_t>(kParts));
        TestPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, ids[0], AcDb::kForRead), Acad::eOk);  // one built, the rest not
        part->close();
        const std::uint64_t stamp = arxChangeStamp(ids[1]);
        EXPECT_EQ(DrawingFile::keepAsProxies(db, {L"TestPart"}), kParts);
        EXPECT_NE(arxChangeStamp(ids[1]), stamp) << "what draws the part changed";
        EXPECT_EQ(DrawingFile::keepAsProxies(db, {L"TestPart"}), 0);  // proxies already
        unregisterTestPart();
        if (classComesBack) registerTestPart();
        for (const AcDbObjectId& id : ids) {
            AcDbObject* object = nullptr;
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
            EXPECT_NE(AcDbProxyEntity::cast(object), nullptr);
            EXPECT_EQ(object->ownerId(), db.modelSpaceId());
            object->close();
        }
        const std::filesystem::path again = folder / "again.dwg";
        ASSERT_EQ(db.saveAs(again.wstring().c_str()), Acad::eOk);
        EXPECT_EQ(fileBytes(again), fileBytes(path));
    }
}

// Memory a closed drawing gave back is handed to the next one as it is: drawings opened one
// after another and side by side each read their own objects, large ones (megabytes of stored
// rows, in regions of their own) and small ones (their regions from the heap).
TEST_F(StoredObjectsTest, DrawingsOpenedOneAfterAnotherReadTheirOwnObjects)
{
    for (const int many : {20000, 40}) {
        SCOPED_TRACE(many);
        auto save = [&](const std::filesystem::path& to, double base) {
            AcDbDatabase db;
            AcDbBlockTableRecord* space = nullptr;
            ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
            for (int i = 0; i < many; ++i) {
                auto* part = new TestPart();
                part->length = base + i;
                part->label = L"Teil " + std::to_wstring(i);
                ASSERT_EQ(space->appendAcDbEntity(part), Acad::eOk);
                part->close();
            }
            space->close();
            ASSERT_EQ(db.saveAs(to.wstring().c_str()), Acad::eOk);
        };
        const std::string name = std::to_string(many);
        const std::filesystem::path first = folder / ("first" + name + ".dwg"),
                                    second = folder / ("second" + name + ".dwg");
        save(first, 1000.0);
        save(second, 5000.0);
        if (many > 1000) ASSERT_GT(std::filesystem::file_size(first), std::size_t{2} << 20);
        else ASSERT_LT(std::filesystem::file_size(first), std::size_t{1} << 20);
        auto expectParts = [&](AcDbDatabase& db, double base) {
            const std::vector<AcDbObjectId> ids = parts(db);
            ASSERT_EQ(static_cast<int>(ids.size()), many);
            for (int i : {0, 1, many / 2, many - 1}) {
                TestPart* part = nullptr;
                ASSERT_EQ(acdbOpenObject(part, ids[i], AcDb::kForRead), Acad::eOk);
                EXPECT_EQ(part->length, base + i);
                EXPECT_EQ(part->label, L"Teil " + std::to_wstring(i));
                part->close();
            }
        };
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            {
                AcDbDatabase db(false, true);
                ASSERT_EQ(db.readDwgFile(first.wstring().c_str()), Acad::eOk);
                expectParts(db, 1000.0);
            }
            AcDbDatabase a(false, true), b(false, true);
            ASSERT_EQ(a.readDwgFile(second.wstring().c_str()), Acad::eOk);
            ASSERT_EQ(b.readDwgFile(first.wstring().c_str()), Acad::eOk);
            expectParts(a, 5000.0);
            expectParts(b, 1000.0);
        }
    }
}

// A row shorter than a page of the file is read where it lies in the file's image, which the
// drawing keeps; only a longer row is copied. Both read back whole, also once another drawing
// was opened and closed meanwhile (its image given back and handed out again).
TEST_F(StoredObjectsTest, RowsAreReadInPlaceFromTheFileImageAndLongRowsAreCopied)
{
    const std::wstring longLabel(20000, L'x');
    // What is copied: nothing for a few parts; for many, only the model space's record, which
    // lists every part's handle and runs over several pages; with a part of a long label, that part.
    struct Case {
        const char* name;
        int parts;
        bool withLongRow;
        std::size_t leastCopied, mostCopied;
    };
    for (const Case& c : {Case{"short rows, small file", 300, false, 0, 0},
                          Case{"short rows, large file", 20000, false, 8 * 20000, 12 * 20000},
                          Case{"one row longer than a page", 300, true, 20000, 90000}}) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / (std::to_string(c.parts) + (c.withLongRow ? "long" : "short") + ".dwg");
        {
            AcDbDatabase db;
            AcDbBlockTableRecord* space = nullptr;
            ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
            for (int i = 0; i < c.parts; ++i) {
                auto* part = new TestPart();
                part->length = 10.0 + i;
                part->label = c.withLongRow && i == c.parts / 2 ? longLabel : L"Teil " + std::to_wstring(i);
                ASSERT_EQ(space->appendAcDbEntity(part), Acad::eOk);
                part->close();
            }
            space->close();
            ASSERT_EQ(db.saveAs(file.wstring().c_str()), Acad::eOk);
        }
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(file.wstring().c_str()), Acad::eOk);
        ASSERT_NE(db.storedRows(), nullptr);
        EXPECT_GE(db.storedRows()->copiedBytes(), c.leastCopied);
        EXPECT_LE(db.storedRows()->copiedBytes(), c.mostCopied);
        {
            AcDbDatabase other(false, true);
            ASSERT_EQ(other.readDwgFile(path.wstring().c_str()), Acad::eOk);
            EXPECT_EQ(parts(other).size(), std::size_t{kParts});
        }
        const std::vector<AcDbObjectId> ids = parts(db);
        ASSERT_EQ(static_cast<int>(ids.size()), c.parts);
        for (int i : {0, c.parts / 2 - 1, c.parts / 2, c.parts / 2 + 1, c.parts - 1}) {
            TestPart* part = nullptr;
            ASSERT_EQ(acdbOpenObject(part, ids[i], AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(part->length, 10.0 + i);
            EXPECT_EQ(part->label, c.withLongRow && i == c.parts / 2 ? longLabel : L"Teil " + std::to_wstring(i));
            part->close();
        }
        // Saved again from the rows as they were kept: the same file.
        const std::filesystem::path again = folder / "again.dwg";
        ASSERT_EQ(db.saveAs(again.wstring().c_str()), Acad::eOk);
        EXPECT_EQ(fileBytes(again), fileBytes(file));
    }
}

// A file image may take any spare region that holds it (right after a save, the save's room,
// whose pages hold the file already); other scratch requests take only a spare less than twice
// their size, so they do not keep a large region busy.
TEST(ScratchRegions, OnlyAFileImageTakesASpareMuchLargerThanItNeeds)
{
    constexpr std::size_t kLarge = std::size_t{96} << 20, kSmall = std::size_t{4} << 20;
    std::size_t mapped = 0;
    void* large = arxMapScratchRegion(kLarge, mapped);
    ASSERT_NE(large, nullptr);
    ASSERT_GE(mapped, kLarge);
    static_cast<unsigned char*>(large)[0] = 7;
    const std::size_t largeMapped = mapped;
    arxReleaseScratchRegion(large, largeMapped, kSmall);

    std::size_t plainMapped = 0;
    void* plain = arxMapScratchRegion(kSmall, plainMapped);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, large);
    EXPECT_LT(plainMapped, largeMapped);

    std::size_t imageMapped = 0;
    void* image = arxMapScratchRegion(kSmall, imageMapped, true);
    EXPECT_EQ(image, large);
    EXPECT_EQ(imageMapped, largeMapped);
    arxReleaseScratchRegion(image, imageMapped, kSmall);
    arxReleaseScratchRegion(plain, plainMapped);
}

}  // namespace
