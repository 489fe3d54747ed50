// Damaged drawing files: what is still whole opens, what is damaged is named at once and
// kept as it was, and nothing of it turns "good" by being saved again.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AcDbAuditInfo.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbObjectSlot.h"
#include "AcDbProxyObject.h"
#include "HandleRange.h"
#include "HostLog.h"
#include "db_test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs one statement on a drawing file; answers the first column of the first row (as
// bytes), empty when there is none.
std::vector<std::uint8_t> sqlValue(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::vector<std::uint8_t> value;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return value;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    } else {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!value.empty()) continue;
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 0));
            value.assign(bytes, bytes + sqlite3_column_bytes(stmt, 0));
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Runs statements (one or several) on a drawing file.
void runSql(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_close(db);
}

// The leaf pages of the object rows (numbered from 1), in the order the row tree walks them.
std::vector<int> objectLeafPages(const fs::path& file)
{
    std::vector<int> pages;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name='objects' AND pagetype='leaf' ORDER BY path", -1,
                           &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) pages.push_back(sqlite3_column_int(stmt, 0));
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return pages;
}

// The entities of model space that are there (an erased one saved in the list is not).
std::size_t entitiesThere(AcDbDatabase& db)
{
    std::size_t count = 0;
    for (const AcDbObjectId& id : modelSpaceEntities(db)) count += arxSlotHasObject(id.slot()) ? 1 : 0;
    return count;
}

constexpr const char* kLastPartRow =
    "handle=(SELECT max(handle) FROM objects WHERE class_id=(SELECT id FROM classes WHERE name='TestPart'))";

class DamagedDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestPart();
        folder = makeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = folder / "drawing.dwg";
    }
    void TearDown() override
    {
        if (TestPart::desc()) unregisterTestPart();
        fs::remove_all(folder);
    }

    // A drawing of parts in model space, each linked to the one before.
    void saveSample(int parts)
    {
        AcDbDatabase db;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId previous;
        for (int i = 0; i < parts; ++i) {
            auto* part = new TestPart();
            part->length = 1000.0 + i;
            part->label = L"Rohr " + std::to_wstring(i);
            part->partner = previous;
            ASSERT_EQ(space->appendAcDbEntity(previous, part), Acad::eOk);
            part->close();
        }
        space->close();
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }

    fs::path folder;
    fs::path path;
};

// A stand-in kept for a damaged row must never become a real object again by way of a save:
// every reopen names it, AUDIT counts it, its bytes stay as read, and it can be erased.
TEST_F(DamagedDrawingTest, DamagedObjectStaysDamagedThroughSaves)
{
    saveSample(3);
    // Flags 0: stand-ins of this class may not be erased, unless they were kept for damage.
    runSql(path, "UPDATE classes SET proxy_flags=0 WHERE name='TestPart'");
    runSql(path, std::string("UPDATE objects SET data = substr(data, 1, 30) || x'5A' || substr(data, 32) WHERE ") +
                     kLastPartRow);
    const std::vector<std::uint8_t> damagedBytes = sqlValue(path, std::string("SELECT data FROM objects WHERE ") + kLastPartRow);
    ASSERT_FALSE(damagedBytes.empty());

    fs::path current = path;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        HostLog::instance().clear();
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(current.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
        std::vector<AcDbObjectId> ids = modelSpaceEntities(db);
        ASSERT_EQ(ids.size(), 3u);
        const std::string handle = toUtf8(ids[2].handle().text());
        EXPECT_NE(HostLog::instance().text().find("Object " + handle + " of class TestPart is damaged"), std::string::npos)
            << HostLog::instance().text();

        AcDbProxyEntity* proxy = nullptr;
        ASSERT_EQ(acdbOpenObject(proxy, ids[2], AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(proxy->isDamaged());
        AcDbAuditInfo audit(true);
        EXPECT_NE(proxy->audit(&audit), Acad::eOk);
        EXPECT_EQ(audit.numErrors(), 1);
        EXPECT_EQ(audit.numFixes(), 0);
        proxy->close();
        // The parts before it are whole.
        TestPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, ids[1], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(part->length, 1001.0);
        part->close();

        fs::path next = folder / ("saved-" + std::to_string(round) + ".dwg");
        ASSERT_EQ(db.saveAs(next.wstring().c_str()), Acad::eOk);
        EXPECT_EQ(sqlValue(next, "SELECT data FROM objects WHERE handle=" + std::to_string(ids[2].handle().value())),
                  damagedBytes);
        current = next;
    }

    // Erased, it is gone for good and the drawing opens clean.
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(current.wstring().c_str()), Acad::eOk);
        std::vector<AcDbObjectId> ids = modelSpaceEntities(db);
        AcDbEntity* proxy = nullptr;
        ASSERT_EQ(acdbOpenObject(proxy, ids[2], AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(proxy->erase(), Acad::eOk);
        proxy->close();
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    HostLog::instance().clear();
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(entitiesThere(db), 2u);
    EXPECT_EQ(HostLog::instance().text().find("damaged"), std::string::npos) << HostLog::instance().text();
}


// The table of damaged files: each is made from one saved drawing of parts, opened, and
// what it keeps is compared with what was whole. The file itself is never written to by
// opening it; what opens can be saved and opens again as it was.
TEST_F(DamagedDrawingTest, DamagedFilesKeepWhatIsStillWhole)
{
    constexpr int kParts = 400;  // rows over several pages of the file
    saveSample(kParts);
    const std::vector<char> good = readAll(path);
    const std::size_t pageSize = 4096;
    ASSERT_EQ(good.size() % pageSize, 0u);
    const std::size_t pages = good.size() / pageSize;
    ASSERT_GE(pages, 8u);
    // Two neighbouring leaves of the row tree change places: the tree hands back a page of
    // rows behind the ones it gave before.
    const std::vector<int> leaves = objectLeafPages(path);
    ASSERT_GE(leaves.size(), 3u);
    const std::size_t swapA = static_cast<std::size_t>(leaves[leaves.size() / 2 - 1] - 1) * pageSize;
    const std::size_t swapB = static_cast<std::size_t>(leaves[leaves.size() / 2] - 1) * pageSize;
    auto sql = [&](std::string statement) { return [this, statement] { runSql(path, statement); }; };
    auto bytes = [&](std::function<void(std::vector<char>&)> change) {
        return [this, &good, change] {
            std::vector<char> damaged = good;
            change(damaged);
            writeAll(path, damaged);
        };
    };
    const std::string modelSpaceRow =
        "handle=(SELECT owner FROM objects WHERE class_id=(SELECT id FROM classes WHERE name='TestPart') LIMIT 1)";
    const std::string namedObjectsRow = "handle=(SELECT value FROM meta WHERE key='named_objects')";
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool opens;
        int entities;  // model-space entities after opening (-1: some, not all)
        int parts;     // of them read as parts (-1: some, not all)
        const char* message;  // part of an error line logged on open
    } cases[] = {
        {"flipped byte in a part's row",
         sql(std::string("UPDATE objects SET data = substr(data, 1, 30) || x'5A' || substr(data, 32) WHERE ") +
             kLastPartRow),
         true, kParts, kParts - 1, "is damaged (its checksum does not match)"},
        {"class row of the parts deleted", sql("DELETE FROM classes WHERE name='TestPart'"), true, kParts, 0,
         "placeholders of an unknown class"},
        {"one row of an unknown class id", sql(std::string("UPDATE objects SET class_id=999 WHERE ") + kLastPartRow),
         true, kParts, kParts - 1, "missing from the file"},
        {"class row of the block records deleted", sql("DELETE FROM classes WHERE name='AcDbBlockTableRecord'"), true,
         kParts, kParts, "a new model space holds the 400 entities"},
        {"flipped byte in model space", sql("UPDATE objects SET owner = owner + 1 WHERE " + modelSpaceRow), true,
         kParts, kParts, "a new model space holds the 400 entities"},
        {"garbage in model space",
         sql("ALTER TABLE objects DROP COLUMN checksum; UPDATE objects SET data = zeroblob(300) WHERE " + modelSpaceRow),
         true, kParts, kParts, "a new model space holds the 400 entities"},
        {"model-space row deleted", sql("DELETE FROM objects WHERE " + modelSpaceRow), true, kParts, kParts,
         "a new model space holds the 400 entities"},
        {"flipped byte in the named-object dictionary",
         sql("UPDATE objects SET owner = owner + 1 WHERE " + namedObjectsRow), true, kParts, kParts,
         "under their old names"},
        {"named-object dictionary row deleted", sql("DELETE FROM objects WHERE " + namedObjectsRow), true, kParts,
         kParts, "The named-object dictionary could not be read"},
        {"10 KB of garbage after a part's fields",
         sql(std::string("ALTER TABLE objects DROP COLUMN checksum; UPDATE objects SET data = data || zeroblob(10240) "
                         "WHERE ") +
             kLastPartRow),
         true, kParts, kParts - 1, "10240 bytes follow its fields"},
        {"B-tree page header flipped", bytes([&](std::vector<char>& b) { b[(pages / 2) * pageSize] ^= 0x5A; }), true,
         -1, -1, "database disk image is malformed"},
        {"last page missing", bytes([&](std::vector<char>& b) { b.resize(b.size() - pageSize); }), true, -1, -1,
         "object(s) could be read"},
        {"truncated to half", bytes([&](std::vector<char>& b) { b.resize((pages / 2) * pageSize); }), true, -1, -1,
         "object(s) could be read"},
        {"truncated to 4096 bytes", bytes([&](std::vector<char>& b) { b.resize(4096); }), false, 0, 0, "damaged"},
        {"a part's handle beyond the valid range in a drawing without checksums",
         sql(std::string("ALTER TABLE objects DROP COLUMN checksum; UPDATE objects SET handle = 1152921504606846976 "
                         "WHERE ") +
             kLastPartRow),
         true, -1, -1, "A row without a valid handle (1152921504606846976) is left out."},
        {"a reference beyond the valid range in a drawing without checksums",
         sql(std::string("ALTER TABLE objects DROP COLUMN checksum; UPDATE objects SET data = substr(data, 1, "
                         "length(data) - 8) || x'01000000000000FF' WHERE ") +
             kLastPartRow),
         true, kParts, kParts - 1, "could not be read (its record is cut short or malformed (eDwgCorrupt))"},
        {"handle seed beyond the valid range", sql("UPDATE meta SET value='18446744073709551000' WHERE key='handseed'"),
         true, kParts, kParts, "The handle seed (18446744073709551000) lies outside the valid range"},
        {"rows out of order",
         bytes([&](std::vector<char>& b) {
             std::swap_ranges(b.begin() + static_cast<std::ptrdiff_t>(swapA),
                              b.begin() + static_cast<std::ptrdiff_t>(swapA + pageSize),
                              b.begin() + static_cast<std::ptrdiff_t>(swapB));
         }),
         true, kParts, kParts, "its rows come back out of order"},
    };
    int keptWhole = 0, damagedFiles = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, good);
        c.damage();
        const std::vector<char> damagedFile = readAll(path);
        HostLog::instance().clear();
        AcDbDatabase db(false, true);
        const Acad::ErrorStatus es = db.readDwgFile(path.wstring().c_str());
        std::string errors;
        for (const HostLog::Error& error : HostLog::instance().errors()) errors += error.text + "\n";
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors << toUtf8(db.lastFileError());
        EXPECT_EQ(readAll(path), damagedFile);  // opening writes nothing
        ++damagedFiles;
        ASSERT_EQ(es == Acad::eOk, c.opens) << toUtf8(db.lastFileError());
        if (!c.opens) continue;

        std::vector<AcDbObjectId> ids = modelSpaceEntities(db);
        int parts = 0;
        for (const AcDbObjectId& id : ids) parts += TestPart::cast(arxSlotObject(id.slot())) ? 1 : 0;
        if (c.entities >= 0) {
            EXPECT_EQ(static_cast<int>(ids.size()), c.entities);
            EXPECT_EQ(parts, c.parts);
            if (static_cast<int>(ids.size()) == kParts) ++keptWhole;
        } else {
            // SQLite loses the rows of the unreadable pages; the rows after them are read.
            EXPECT_GT(parts, 0);
            EXPECT_LT(parts, kParts);
        }
        // Every part that opened is whole and still linked to the one before it.
        for (const AcDbObjectId& id : ids) {
            auto* part = TestPart::cast(arxSlotObject(id.slot()));
            if (!part) continue;
            EXPECT_EQ(part->label, L"Rohr " + std::to_wstring(static_cast<int>(part->length) - 1000));
        }
        AcDbDictionary* named = nullptr;
        ASSERT_EQ(db.getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
        if (std::string(c.name).find("flipped byte in the named") == 0) {
            EXPECT_TRUE(named->has(L"ACAD_GROUP"));
            EXPECT_TRUE(named->has(L"ACAD_MATERIAL"));
        }
        named->close();

        // A new object gets a handle the file can hold, whatever the damage said.
        AcDbObjectId added;
        {
            AcDbBlockTableRecord* space = nullptr;
            ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
            auto* part = new TestPart();
            part->length = 1000.0 + kParts;
            part->label = L"Rohr " + std::to_wstring(kParts);
            EXPECT_EQ(space->appendAcDbEntity(added, part), Acad::eOk);
            part->close();
            space->close();
        }
        EXPECT_TRUE(arxIsValidHandle(added.handle().value())) << toUtf8(added.handle().text());

        // Saved, what was kept opens again as it is, without SQLite's complaint.
        const fs::path saved = folder / "saved.dwg";
        ASSERT_EQ(db.saveAs(saved.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
        HostLog::instance().clear();
        AcDbDatabase again(false, true);
        ASSERT_EQ(again.readDwgFile(saved.wstring().c_str()), Acad::eOk) << toUtf8(again.lastFileError());
        EXPECT_EQ(modelSpaceEntities(again).size(), ids.size() + 1) << "the new object came back";
        EXPECT_EQ(HostLog::instance().text().find("could be read"), std::string::npos);
        EXPECT_EQ(HostLog::instance().text().find("without a valid handle"), std::string::npos);
        EXPECT_EQ(HostLog::instance().text().find("handle seed"), std::string::npos);
        EXPECT_EQ(HostLog::instance().text().find("a new model space"), std::string::npos);
    }
    std::printf("%d of %d damaged files keep every object\n", keptWhole, damagedFiles);
}

}  // namespace
