// Rows deleted from a saved drawing: the owners that still list them are named when the drawing
// is opened and every time it is opened again, until the entries are dropped (as AUDIT with
// fixing does); an application whose record was deleted is named and registered again.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbLine.h"
#include "AcDbObjectSlot.h"
#include "AcDbSymbolTables.h"
#include "AcDbXrecord.h"
#include "HostLog.h"
#include "OwnedEntries.h"
#include "db_test_support.h"
#include "resbuf.h"

namespace {

namespace fs = std::filesystem;

void runSql(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_close(db);
}

// The handles of the sample drawing's objects that the cases delete.
struct Sample {
    std::uint64_t labels = 0;        // the dictionary of item-number labels
    std::uint64_t label[5] = {};     // its entries
    std::uint64_t line[3] = {};      // model space
    std::uint64_t application = 0;   // the record of "NVK_TEST"
};

std::uint64_t handleOf(const AcDbObjectId& id) { return id.handle().value(); }

// Item-number labels in a dictionary of their own, three lines in model space, the first
// carrying extended data of an application of its own.
Sample saveSample(const fs::path& path)
{
    Sample sample;
    AcDbDatabase db;
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    EXPECT_TRUE(db.registerApplication(L"NVK_TEST"));
    AcDbRegAppTable* apps = nullptr;
    EXPECT_EQ(db.getRegAppTable(apps, AcDb::kForRead), Acad::eOk);
    AcDbObjectId application;
    EXPECT_EQ(apps->getAt(L"NVK_TEST", application), Acad::eOk);
    apps->close();
    sample.application = handleOf(application);

    AcDbDictionary* named = nullptr;
    EXPECT_EQ(db.getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
    auto* labels = new AcDbDictionary();
    AcDbObjectId labelsId;
    EXPECT_EQ(named->setAt(L"NVK_POSNR", labels, labelsId), Acad::eOk);
    named->close();
    sample.labels = handleOf(labelsId);
    for (int i = 0; i < 5; ++i) {
        auto* label = new AcDbXrecord();
        resbuf* text = acutNewRb(1);
        acutRbSetString(text, std::to_wstring(i + 1).c_str());
        label->setFromRbChain(text);
        acutRelRb(text);
        AcDbObjectId id;
        EXPECT_EQ(labels->setAt(std::to_wstring(i + 1).c_str(), label, id), Acad::eOk);
        label->close();
        sample.label[i] = handleOf(id);
    }
    labels->close();

    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    for (int i = 0; i < 3; ++i) {
        auto* line = new AcDbLine(AcGePoint3d(0, i, 0), AcGePoint3d(10, i, 0));
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        if (i == 0) {
            resbuf* data = acutNewRb(AcDb::kDxfRegAppName);
            acutRbSetString(data, L"NVK_TEST");
            data->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
            acutRbSetString(data->rbnext, L"Strang 1");
            EXPECT_EQ(line->setXData(data), Acad::eOk);
            acutRelRb(data);
        }
        line->close();
        sample.line[i] = handleOf(id);
    }
    space->close();
    EXPECT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    return sample;
}

std::string errorsOf()
{
    std::string errors;
    for (const HostLog::Error& error : HostLog::instance().errors()) errors += error.text + "\n";
    return errors;
}

// Drops every owner's missing entries, as AUDIT with fixing does; answers how many.
int dropMissingEntries(AcDbDatabase& db)
{
    int dropped = 0;
    for (const AcDbObjectId& id : db.allObjectIds()) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk) continue;
        dropped += arxDropMissingOwnedIds(*object);
        object->close();
    }
    return dropped;
}

std::string hex(std::uint64_t handle) { return toUtf8(AcDbHandle(handle).text()); }

class MissingRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = folder / "drawing.dwg";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path path;
};

TEST_F(MissingRowsTest, OwnersListingDeletedRowsAreNamedUntilTheEntriesAreDropped)
{
    const Sample sample = saveSample(path);
    const std::string labels = std::to_string(sample.labels);
    struct Case {
        const char* name;
        std::string sql;
        int missing;           // entries naming deleted rows
        std::string owner;     // part of the line naming the owner
        int labelsLeft;        // entries of the label dictionary after the drop
        int linesLeft;
    } cases[] = {
        {"nothing deleted", "", 0, "", 5, 3},
        {"two item-number labels deleted",
         "DELETE FROM objects WHERE handle IN (" + std::to_string(sample.label[1]) + "," + std::to_string(sample.label[3]) + ")",
         2, "Object " + hex(sample.labels) + " (AcDbDictionary) lists 2 object(s) missing from the file (" +
                hex(sample.label[1]) + ", " + hex(sample.label[3]) + ")",
         3, 3},
        {"every label deleted", "DELETE FROM objects WHERE owner=" + labels, 5, "(AcDbDictionary) lists 5 object(s)", 0, 3},
        {"a line deleted", "DELETE FROM objects WHERE handle=" + std::to_string(sample.line[2]), 1,
         "(AcDbBlockTableRecord) lists 1 object(s) missing from the file (" + hex(sample.line[2]) + ")", 5, 2},
        {"the application's record deleted", "DELETE FROM objects WHERE handle=" + std::to_string(sample.application), 1,
         "(AcDbRegAppTable) lists 1 object(s) missing from the file (" + hex(sample.application) + ")", 5, 3},
    };
    const std::vector<char> good = readAll(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, good);
        if (!c.sql.empty()) runSql(path, c.sql);
        const fs::path saved = folder / "saved.dwg", fixed = folder / "fixed.dwg";
        {
            HostLog::instance().clear();
            AcDbDatabase db(false, true);
            ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
            const std::string errors = errorsOf();
            if (c.missing == 0) {
                EXPECT_EQ(errors, "");
            } else {
                EXPECT_NE(errors.find("is damaged: " + std::to_string(c.missing) + " entr(ies) of 1 owner(s) name objects "
                                      "that are missing from the file."),
                          std::string::npos)
                    << errors;
                EXPECT_NE(errors.find(c.owner), std::string::npos) << errors;
            }
            // Every object the extended data names has its application, so its data can be written.
            EXPECT_TRUE(db.isRegisteredApplication(L"NVK_TEST"));
            const bool applicationLost = c.sql.find(std::to_string(sample.application)) != std::string::npos;
            EXPECT_EQ(errors.find("application \"NVK_TEST\", whose record is missing from the application table; it is "
                                  "registered again.") != std::string::npos,
                      applicationLost)
                << errors;
            // Saved as it is, the damage stays in sight.
            ASSERT_EQ(db.saveAs(saved.wstring().c_str()), Acad::eOk);
            EXPECT_EQ(dropMissingEntries(db), c.missing);
            ASSERT_EQ(db.saveAs(fixed.wstring().c_str()), Acad::eOk);
        }
        {
            HostLog::instance().clear();
            AcDbDatabase db(false, true);
            ASSERT_EQ(db.readDwgFile(saved.wstring().c_str()), Acad::eOk);
            if (c.missing > 0) EXPECT_NE(errorsOf().find(c.owner), std::string::npos) << errorsOf();
            EXPECT_EQ(errorsOf().find("registered again"), std::string::npos) << "the application was saved";
        }
        HostLog::instance().clear();
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(fixed.wstring().c_str()), Acad::eOk);
        EXPECT_EQ(errorsOf(), "") << "the dropped entries are gone for good";
        AcDbObjectId labelsId;
        ASSERT_EQ(db.getAcDbObjectId(labelsId, false, AcDbHandle(sample.labels)), Acad::eOk);
        AcDbDictionary* dictionary = nullptr;
        ASSERT_EQ(acdbOpenObject(dictionary, labelsId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(static_cast<int>(dictionary->numEntries()), c.labelsLeft);
        dictionary->close();
        EXPECT_EQ(static_cast<int>(modelSpaceEntities(db).size()), c.linesLeft);
        EXPECT_TRUE(db.isRegisteredApplication(L"NVK_TEST"));
    }
}

// What a placeholder keeps is not changed; its entries are named from its bytes.
TEST_F(MissingRowsTest, DeletedRowsAPlaceholderListsAreNamedAndKept)
{
    const Sample sample = saveSample(path);
    // The label dictionary becomes an object of a class that is not loaded (in a drawing of
    // rows without checksums, so the changed class keeps the row whole).
    runSql(path, "ALTER TABLE objects DROP COLUMN checksum; INSERT INTO classes(id, name, dxf_name, app_name, "
                 "proxy_flags, is_entity) VALUES (900, 'NvkUnloadedDictionary', 'NVKDICT', 'NvkTest', 0, 0); "
                 "UPDATE objects SET class_id=900 WHERE handle=" + std::to_string(sample.labels) +
                 "; DELETE FROM objects WHERE handle=" + std::to_string(sample.label[0]));
    HostLog::instance().clear();
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
    EXPECT_NE(errorsOf().find("Object " + hex(sample.labels) + " (NvkUnloadedDictionary) lists 1 object(s) missing from the "
                              "file (" + hex(sample.label[0]) + ")"),
              std::string::npos)
        << errorsOf();
    AcDbObjectId labelsId;
    ASSERT_EQ(db.getAcDbObjectId(labelsId, false, AcDbHandle(sample.labels)), Acad::eOk);
    AcDbObject* placeholder = nullptr;
    ASSERT_EQ(acdbOpenObject(placeholder, labelsId, AcDb::kForWrite), Acad::eOk);
    const std::vector<AcDbHandle> missing = arxMissingOwnedIds(*placeholder);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].value(), sample.label[0]);
    EXPECT_EQ(arxDropMissingOwnedIds(*placeholder), 0);
    placeholder->close();
}

}  // namespace
