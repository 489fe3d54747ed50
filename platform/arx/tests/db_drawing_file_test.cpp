/*
 * Tests saving drawings to SQLite files and reading them back, including damaged, foreign, old and
 * special files and saves that are killed, interrupted or nested. Most tests save a small sample
 * drawing, change the file's bytes or rows behind the database's back, then open it and compare
 * the status, the error text, the log and the objects. The fixture's saveSample and expectSample
 * belong together: one writes values worked out from the part's index, the other expects the same
 * values. The log and the save hooks are shared by the whole process, so tests clear the log
 * before the step they check and reset the hooks afterwards.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbObjectSlot.h"
#include "AcDbProxyObject.h"
#include "AcDbSymbolTables.h"
#include "DrawingFile.h"
#include "HostLog.h"
#include "db_test_support.h"
#include "resbuf.h"

namespace {

// Gives each test its own temporary folder, named after the test, and the registered class
// TestPart. The file at path does not exist until a test saves or writes it.
class DrawingFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestPart();
        folder = makeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = folder / "drawing.dwg";
    }
    void TearDown() override
    {
        // The hook outlives the test that set it. Clearing it here covers a test that ended early,
        // whose hook may refer to locals that are gone.
        DrawingFile::setSaveProgressHook(nullptr);
        // Some tests unregister the class themselves, and a failed ASSERT can end them before they
        // register it again; the check avoids unregistering it twice.
        if (TestPart::desc()) unregisterTestPart();
        std::filesystem::remove_all(folder);
    }

    // A drawing with a layer, two linked parts with extended data, saved to path.
    void saveSample(int parts = 2)
    {
        AcDbDatabase db;
        // The extended data below is filed under this application name, which has to be registered
        // in the drawing first.
        db.registerApplication(L"NORVAK_PRODUCT");
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"Rohre");
        AcCmColor red;
        red.setColorIndex(1);
        layer->setColor(red);
        layers->add(layer);
        layer->close();
        layers->close();

        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId previous;
        for (int i = 0; i < parts; ++i) {
            auto* part = new TestPart();
            part->length = 1000.0 + i;
            part->label = L"Rohr Nr. " + std::to_wstring(i);
            // Each part points to the one before it and the first has a null partner, so three
            // parts give the chain 2 to 1 to 0. This tests links between rows as well as plain
            // values.
            part->partner = previous;
            AcDbObjectId id;
            ASSERT_EQ(space->appendAcDbEntity(id, part), Acad::eOk);
            part->setLayer(L"Rohre");
            resbuf* xdata = acutNewRb(AcDb::kDxfRegAppName);
            acutRbSetString(xdata, L"NORVAK_PRODUCT");
            xdata->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
            acutRbSetString(xdata->rbnext, L"Artikel 4711");
            part->setXData(xdata);
            // The chain still belongs to the caller after setXData, so it is released here, once
            // for the head and all that hangs on it.
            acutRelRb(xdata);
            part->close();
            previous = id;
        }
        space->close();
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }

    // Checks the sample drawing read back whole.
    void expectSample(AcDbDatabase& db, int parts = 2)
    {
        // Relies on model space giving the parts back in the order they were appended: index 1
        // must have length 1001, the label ending in 1 and the part at index 0 as partner. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        std::vector<AcDbObjectId> ids = modelSpaceEntities(db);
        ASSERT_EQ(static_cast<int>(ids.size()), parts);
        for (int i = 0; i < parts; ++i) {
            TestPart* part = nullptr;
            ASSERT_EQ(acdbOpenObject(part, ids[i], AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(part->length, 1000.0 + i);
            EXPECT_EQ(part->label, L"Rohr Nr. " + std::to_wstring(i));
            EXPECT_EQ(part->partner, i == 0 ? AcDbObjectId::kNull : ids[i - 1]);
            wchar_t* layerName = part->layer();
            EXPECT_STREQ(layerName, L"Rohre");
            // The layer name is handed out as an array that the caller must delete.
            delete[] layerName;
            resbuf* xdata = part->xData(L"NORVAK_PRODUCT");
            ASSERT_NE(xdata, nullptr);
            EXPECT_STREQ(xdata->rbnext->resval.rstring, L"Artikel 4711");
            acutRelRb(xdata);
            part->close();
        }
    }

    std::filesystem::path folder;
    std::filesystem::path path;
};

TEST_F(DrawingFileTest, SaveAndOpenKeepsObjectsLinksLayersAndExtendedData)
{
    saveSample();
    // The arguments ask for a database without the default drawing, so all that is found in it
    // afterwards came from the file.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    expectSample(db);
    // New objects after reopening get handles that were never used before.
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* extra = new TestPart();
    AcDbObjectId extraId;
    space->appendAcDbEntity(extraId, extra);
    extra->close();
    space->close();
    for (const AcDbObjectId& id : modelSpaceEntities(db)) {
        if (id != extraId) {
            // Handles are handed out in rising order, so a new handle above all those read cannot
            // collide with one of them. This needs the position of the counter to survive the
            // save.
            EXPECT_LT(id.handle().value(), extraId.handle().value());
        }
    }
}

TEST_F(DrawingFileTest, UnloadedClassIsKeptAsProxyAndComesBackWhole)
{
    saveSample();
    // From here on the reader finds rows of a class it does not know and has to keep them as
    // proxies.
    unregisterTestPart();
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
        std::vector<AcDbObjectId> ids = modelSpaceEntities(db);
        ASSERT_EQ(ids.size(), 2u);
        AcDbProxyEntity* proxy = nullptr;
        ASSERT_EQ(acdbOpenObject(proxy, ids[0], AcDb::kForRead), Acad::eOk);
        EXPECT_STREQ(proxy->originalClassName(), L"TestPart");
        EXPECT_STREQ(proxy->applicationDescription(), L"Test parts module");
        proxy->close();
        // Saves the proxies over the sample itself, so the final check reads what the proxies
        // wrote and not what the parts wrote at first.
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    registerTestPart();
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    // Length, label, partner, layer and extended data must all have passed through the proxy
    // unchanged.
    expectSample(db);
}

TEST_F(DrawingFileTest, ObjectOfANewerVersionIsKeptUnchangedAsProxy)
{
    // The version written is a static member shared by all parts, so it is raised only for the
    // save and put back before the file is read.
    TestPart::versionToWrite = TestPart::kVersion + 1;
    saveSample(1);
    TestPart::versionToWrite = TestPart::kVersion;
    HostLog::instance().clear();
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    std::vector<AcDbObjectId> ids = modelSpaceEntities(db);
    ASSERT_EQ(ids.size(), 1u);
    // The object is built, and found unreadable, when it is first opened.
    AcDbProxyEntity* proxy = nullptr;
    // Opening succeeds although the part's own class refuses the data, because the object handed
    // out is the proxy that took its place. The reason is then found in the log.
    EXPECT_EQ(acdbOpenObject(proxy, ids[0], AcDb::kForRead), Acad::eOk);
    if (proxy) proxy->close();
    EXPECT_NE(HostLog::instance().text().find("eNewerVersion"), std::string::npos);
}

TEST_F(DrawingFileTest, AWholeRowIsBuiltOnlyWhenFirstUsedAndNamedThenIfItsClassCannotReadIt)
{
    // The row's checksum matches (its module wrote a newer version): opening builds nothing
    // of it and names nothing; the first use finds it unreadable and keeps it as a proxy.
    TestPart::versionToWrite = TestPart::kVersion + 1;
    saveSample(3);
    TestPart::versionToWrite = TestPart::kVersion;
    HostLog::instance().clear();
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(HostLog::instance().text().find("eNewerVersion"), std::string::npos);
    std::vector<AcDbObjectId> ids = modelSpaceEntities(db);
    ASSERT_EQ(ids.size(), 3u);
    for (const AcDbObjectId& id : ids) {
        // An empty built pointer together with a stored row marks an object that is known but not
        // yet made from its data.
        EXPECT_EQ(id.slot()->built, nullptr);
        EXPECT_NE(id.slot()->storedRow, 0u);
    }
    AcDbProxyEntity* proxy = nullptr;
    ASSERT_EQ(acdbOpenObject(proxy, ids[1], AcDb::kForRead), Acad::eOk);
    proxy->close();
    EXPECT_NE(HostLog::instance().text().find("eNewerVersion"), std::string::npos);
    // Opening the middle part builds that one alone; its neighbour still waits for its first use.
    EXPECT_EQ(ids[0].slot()->built, nullptr);
}

// Each case puts a bad file at path and tries to read it into a database that already holds a
// default drawing. The read must fail with a message that fits the cause, and the drawing in
// memory must stay as it was.
TEST_F(DrawingFileTest, BadFilesAreRefusedWithAMessageAndTheDatabaseIsUnchanged)
{
    saveSample();
    const std::vector<char> good = readAll(path);
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* messagePart;
    } cases[] = {
        {"missing file", [&] { std::filesystem::remove(path); }, "does not exist"},
        {"real DWG file", [&] { writeAll(path, {'A', 'C', '1', '0', '3', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); },
         "DWG file of another program"},
        {"text file", [&] { writeAll(path, std::vector<char>(100, 'x')); }, "not a drawing file"},
        {"empty file", [&] { writeAll(path, {}); }, "not a drawing file"},
        {"truncated", [&] { writeAll(path, std::vector<char>(good.begin(), good.begin() + good.size() / 2)); }, "damaged"},
        {"foreign SQLite file", [&] {
             // With the sample still there, sqlite3_open would open it and add a table to it;
             // removed first, a new SQLite database without the drawing's tables is created.
             std::filesystem::remove(path);
             sqlite3* db = nullptr;
             sqlite3_open(path.string().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, "not a drawing file"},
        {"newer format", [&] {
             writeAll(path, good);
             sqlite3* db = nullptr;
             sqlite3_open(path.string().c_str(), &db);
             // Only the stored version number changes; the rest of the file is whole, so the
             // refusal can come from nothing but this number.
             sqlite3_exec(db, "UPDATE meta SET value='99' WHERE key='format_version'", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, "newer version"},
        {"model space row deleted", [&] {
             writeAll(path, good);
             sqlite3* db = nullptr;
             sqlite3_open(path.string().c_str(), &db);
             // The row is found through the handle that the meta table keeps under block_table.
             // SQLite itself still finds the file in order, so the reader has to notice the gap.
             sqlite3_exec(db, "DELETE FROM objects WHERE handle=(SELECT value FROM meta WHERE key='block_table')", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        AcDbDatabase db;  // a default drawing that must stay as it is
        // Noted before the read, to show afterwards that the failed read neither replaced nor
        // emptied the drawing.
        AcDbObjectId modelSpace = db.modelSpaceId();
        HostLog::instance().clear();
        EXPECT_NE(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
        EXPECT_NE(toUtf8(db.lastFileError()).find(c.messagePart), std::string::npos) << toUtf8(db.lastFileError());
        EXPECT_NE(HostLog::instance().text().find("Cannot open drawing"), std::string::npos);
        EXPECT_EQ(db.modelSpaceId(), modelSpace);
        EXPECT_TRUE(modelSpace.isValid());
        // Puts the whole sample back, also after the case that removed the file, so that no case
        // inherits the damage of the one before.
        writeAll(path, good);
    }
}

TEST_F(DrawingFileTest, FlippedBytesNeverCrashTheReader)
{
    saveSample(5);
    const std::vector<char> good = readAll(path);
    // Starts behind the 100 bytes of the SQLite file header and spreads at most 40 flips over the
    // file. With 40960 bytes the step is 1025, which gives the offsets 100, 1125 and so on up to
    // 40075.
    for (std::size_t offset = 100; offset < good.size(); offset += good.size() / 40 + 1) {
        SCOPED_TRACE(offset);
        std::vector<char> bad = good;
        // An exclusive or with a value other than zero changes the byte whatever it was, so every
        // round really tests a damaged file.
        bad[offset] = static_cast<char>(bad[offset] ^ 0x5A);
        writeAll(path, bad);
        AcDbDatabase db(false, true);
        Acad::ErrorStatus es = db.readDwgFile(path.wstring().c_str());
        // Both outcomes are allowed, since a flip may hit unused space or a single row. What
        // counts is that the reader returns, and that a drawing it accepts has a model space.
        if (es == Acad::eOk) {
            EXPECT_FALSE(db.modelSpaceId().isNull());
        }
    }
}

// Drawings are read from an image of the whole file; a journal beside the file makes the
// reader take the file itself. Both ways answer alike for whole, cut and damaged files.
TEST_F(DrawingFileTest, ReadingFromAnImageOfTheFileAnswersAsReadingTheFile)
{
    saveSample(30);
    const std::vector<char> good = readAll(path);
    // What one way of reading found out; the two ways are compared field by field.
    struct Answer {
        Acad::ErrorStatus status;
        std::string error, log;
        std::size_t objects = 0;
        int proxies = 0;
    };
    // Opens the file at path once, with or without a journal beside it, and builds every object,
    // since damage inside a row may show only when the object is built.
    auto open = [&](bool besideJournal) {
        const std::filesystem::path journal = path.string() + "-journal";
        if (besideJournal) writeAll(journal, {});  // empty: not a journal to roll back
        HostLog::instance().clear();
        Answer answer;
        {
            AcDbDatabase db(false, true);
            answer.status = db.readDwgFile(path.wstring().c_str());
            answer.error = toUtf8(db.lastFileError());
            if (answer.status == Acad::eOk) {
                for (const AcDbObjectId& id : db.allObjectIds()) {
                    AcDbObject* object = arxSlotObject(id.slot());  // built: a damaged one says so
                    // Proxies of entities and proxies of other objects are separate classes, so
                    // both casts are needed to count them all.
                    if (AcDbProxyObject::cast(object) || AcDbProxyEntity::cast(object)) ++answer.proxies;
                    ++answer.objects;
                }
            }
        }
        // Taken after the database is gone, so that messages from building the objects and from
        // closing the drawing are compared too.
        answer.log = HostLog::instance().text();
        // A journal left behind would send the next reading down the same path as this one, and
        // the comparison would prove nothing. Removing a file that is not there does no harm.
        std::filesystem::remove(journal);
        return answer;
    };
    std::vector<std::pair<std::string, std::vector<char>>> files = {{"whole", good}};
    // The cuts fall at different places: at half, inside a page (a third and 7 bytes more), after
    // the first 4096 bytes, and at 150, shortly behind the SQLite header.
    for (std::size_t keep : {good.size() / 2, good.size() / 3 + 7, std::size_t{4096}, std::size_t{150}}) {
        files.emplace_back("cut to " + std::to_string(keep), std::vector<char>(good.begin(), good.begin() + keep));
    }
    // At most 12 flips, as each file is opened twice and all its objects are built.
    for (std::size_t offset = 100; offset < good.size(); offset += good.size() / 12 + 1) {
        std::vector<char> bad = good;
        bad[offset] = static_cast<char>(bad[offset] ^ 0x5A);
        files.emplace_back("flipped at " + std::to_string(offset), bad);
    }
    files.emplace_back("longer", good);
    // Adds 1000 bytes that belong to no page, so the file is longer than its own header says.
    files.back().second.resize(good.size() + 1000, 'z');
    int opened = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        writeAll(path, bytes);
        const Answer image = open(false);
        const Answer file = open(true);
        EXPECT_EQ(image.status, file.status);
        EXPECT_EQ(image.error, file.error);
        EXPECT_EQ(image.log, file.log);
        EXPECT_EQ(image.objects, file.objects);
        EXPECT_EQ(image.proxies, file.proxies);
        if (image.status == Acad::eOk) ++opened;
    }
    EXPECT_GE(opened, 2);  // the whole file and at least one damaged object row

    // A file in write-ahead-log mode is read from the file, as before.
    writeAll(path, good);
    sqlite3* db = nullptr;
    sqlite3_open(path.string().c_str(), &db);
    // The journal mode is stored in the file itself and so still holds after this connection is
    // closed.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    AcDbDatabase wal(false, true);
    ASSERT_EQ(wal.readDwgFile(path.wstring().c_str()), Acad::eOk) << toUtf8(wal.lastFileError());
    expectSample(wal, 30);
}

// A child process opens the sample, adds parts and is killed by its own progress hook in the
// middle of saving over the same file. The parent then checks that the file did not change by a
// single byte.
TEST_F(DrawingFileTest, KilledSaveLeavesThePreviousDrawingIntact)
{
    saveSample(2);
    const std::vector<char> before = readAll(path);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AcDbDatabase db(false, true);
        // The child leaves through _exit, so it does not run the test framework's remaining work a
        // second time. The codes 2 and 3 stand for a failed open and for a save that was not
        // killed; either makes the WIFSIGNALED check below fail.
        if (db.readDwgFile(path.wstring().c_str()) != Acad::eOk) ::_exit(2);
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite);
        // 500 new parts make sure that the save gets as far as row 300, where the hook strikes.
        for (int i = 0; i < 500; ++i) {
            auto* part = new TestPart();
            space->appendAcDbEntity(part);
            part->close();
        }
        space->close();
        DrawingFile::setSaveProgressHook([](std::size_t rows) {
            // SIGKILL cannot be caught, so no destructor and no cleanup of the save runs, much as
            // in a crash or a forced end of the program.
            if (rows == 300) ::kill(::getpid(), SIGKILL);
        });
        db.saveAs(path.wstring().c_str());
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // Comparing the bytes is stricter than opening the file: it also shows that the save did not
    // write into the old file before it was complete.
    EXPECT_EQ(readAll(path), before);
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    expectSample(db, 2);
}

}  // namespace

namespace {

// Runs SQL directly on the file, past the drawing code. Nothing recalculates the checksums of the
// rows, so a changed row no longer fits its own.
void runSql(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_close(db);
}

TEST_F(DrawingFileTest, DamagedObjectRowsBecomeProxiesNamedInTheLog)
{
    struct Case {
        const char* name;
        const char* sql;  // applied to the saved sample; the last part's row is the target
        // In the flipped-byte case substr counts from 1: bytes 1 to 20 stay, byte 21 becomes 5A
        // and the rest follows from byte 22, so the length is unchanged. The owner case shows that
        // the checksum covers more than the data column. Without a checksum column there is
        // nothing to compare, and the rows count as whole.
        bool damaged;
    } cases[] = {
        {"intact file", "SELECT 1", false},
        {"flipped byte in the filed data",
         "UPDATE objects SET data = substr(data, 1, 20) || x'5A' || substr(data, 22) "
         "WHERE handle=(SELECT max(handle) FROM objects WHERE class_id=(SELECT id FROM classes WHERE name='TestPart'))",
         true},
        {"owner changed",
         "UPDATE objects SET owner = owner + 1 "
         "WHERE handle=(SELECT max(handle) FROM objects WHERE class_id=(SELECT id FROM classes WHERE name='TestPart'))",
         true},
        {"file saved before rows had checksums", "ALTER TABLE objects DROP COLUMN checksum", false},
    };
    saveSample();
    const std::vector<char> good = readAll(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, good);
        runSql(path, c.sql);
        HostLog::instance().clear();
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
        std::vector<AcDbObjectId> ids = modelSpaceEntities(db);
        ASSERT_EQ(ids.size(), 2u);
        // Read before any object is opened: a row whose checksum fails is named by readDwgFile
        // itself, not at its first use.
        const std::string log = HostLog::instance().text();
        AcDbProxyEntity* proxy = nullptr;
        if (!c.damaged) {
            expectSample(db);
            EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
            continue;
        }
        ASSERT_EQ(acdbOpenObject(proxy, ids[1], AcDb::kForRead), Acad::eOk);
        proxy->close();
        std::string handle = toUtf8(ids[1].handle().text());
        EXPECT_NE(log.find("Object " + handle + " of class TestPart is damaged"), std::string::npos) << log;
        // The undamaged part is read as usual.
        TestPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, ids[0], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(part->length, 1000.0);
        part->close();
    }
}

// Each case reads the sample into memory, changes what stands at path and saves back to that path.
// A save that replaces a file must keep its permissions and any link leading to it, and must
// refuse targets it should not replace.
TEST_F(DrawingFileTest, SaveKeepsPermissionsFollowsLinksAndRefusesReadOnlyAndSpecialFiles)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void()> prepare;  // sets up what "drawing.dwg" is before the save
        bool saved;
        const char* message;                      // part of the refusal
        std::function<void()> check;              // after a successful save
    } cases[] = {
        {"private file stays private", [&] { fs::permissions(path, fs::perms(0600)); }, true, "",
         [&] { EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms(0600)); }},
        {"group-writable file stays so", [&] { fs::permissions(path, fs::perms(0664)); }, true, "",
         [&] { EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms(0664)); }},
        {"read-only file is refused", [&] { fs::permissions(path, fs::perms(0444)); }, false, "read-only", nullptr},
        {"link is kept and its target replaced",
         [&] {
             fs::rename(path, folder / "real.dwg");
             // The link's target is relative and so is looked up in the link's own folder, where
             // the sample was just moved to.
             fs::create_symlink("real.dwg", path);
         },
         true, "",
         [&] {
             // A save that simply renamed its new file onto path would have turned the link into
             // an ordinary file.
             EXPECT_TRUE(fs::is_symlink(path));
             AcDbDatabase reread(false, true);
             EXPECT_EQ(reread.readDwgFile((folder / "real.dwg").wstring().c_str()), Acad::eOk);
             EXPECT_EQ(modelSpaceEntities(reread).size(), 3u);
         }},
        {"FIFO is refused",
         [&] {
             fs::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         false, "not a regular file", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left, be it a link or a read-only file; otherwise saveSample
        // would write through the link or be refused. Removing a link does not touch its target,
        // so the target is removed separately.
        fs::remove(path);
        fs::remove(folder / "real.dwg");
        saveSample(3);
        AcDbDatabase db(false, true);
        // The drawing is read before the target is prepared, since some cases move or remove the
        // file.
        ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
        c.prepare();
        Acad::ErrorStatus es = db.saveAs(path.wstring().c_str());
        EXPECT_EQ(es == Acad::eOk, c.saved) << toUtf8(db.lastFileError());
        if (!c.saved) {
            EXPECT_NE(toUtf8(db.lastFileError()).find(c.message), std::string::npos) << toUtf8(db.lastFileError());
        } else {
            // Refused cases carry an empty check, so it may be called only after a successful
            // save.
            c.check();
        }
        fs::remove(path);
    }
}

TEST_F(DrawingFileTest, OpeningAFifoOrFolderIsRefusedAtOnce)
{
    namespace fs = std::filesystem;
    fs::path fifo = folder / "pipe.dwg";
    // Nobody writes to this pipe. An ordinary open for reading would wait for a writer and hang
    // the test, so the kind of file has to be checked first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder / "folder.dwg");
    for (const fs::path& target : {fifo, folder / "folder.dwg"}) {
        SCOPED_TRACE(target.string());
        AcDbDatabase db;
        EXPECT_EQ(db.readDwgFile(target.wstring().c_str()), Acad::eFileAccessErr);
        EXPECT_NE(toUtf8(db.lastFileError()).find("not a regular file"), std::string::npos);
    }
}

// The first open or save in a folder clears what killed saves left there, for every drawing of
// the folder (an empty file from a save killed at its start as well); saves still running stay.
TEST_F(DrawingFileTest, TemporariesOfDeadSavesAreRemovedOnSaveAndOpen)
{
    namespace fs = std::filesystem;
    saveSample();
    // A child that has ended stands for a killed save; this process is a live one.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> action;
    } cases[] = {
        {"open", [&](const fs::path& drawing) {
             fs::copy_file(path, drawing);
             AcDbDatabase db(false, true);
             EXPECT_EQ(db.readDwgFile(drawing.wstring().c_str()), Acad::eOk);
         }},
        {"save", [&](const fs::path& drawing) {
             AcDbDatabase db;
             EXPECT_EQ(db.saveAs(drawing.wstring().c_str()), Acad::eOk);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a folder of its own, because clearing happens at the first open or save
        // in a folder and the sample was already saved in the fixture's folder.
        const fs::path place = folder / c.name;
        fs::create_directories(place);
        const fs::path dead = place / ("drawing.dwg.saving-" + std::to_string(child));
        // Carries the id of the parent process, which is still running, so the file counts as a
        // save under way and has to stay.
        const fs::path live = place / ("drawing.dwg.saving-" + std::to_string(::getppid()));
        const fs::path other = place / ("other.dwg.saving-" + std::to_string(child));
        const fs::path empty = place / ("third.dwg.saving-" + std::to_string(child));
        // The letter after the number means that the name does not end in a process id, so the
        // file is not a leftover of a save and must not be deleted.
        const fs::path unlike = place / ("notes.saving-" + std::to_string(child) + "a");
        for (const fs::path& file : {dead, live, other, unlike}) std::ofstream(file) << "partial";
        // The braces matter: with round brackets the line would be read as the declaration of a
        // variable called empty, and no file would be made.
        std::ofstream{empty};
        c.action(place / "drawing.dwg");
        EXPECT_FALSE(fs::exists(dead));
        EXPECT_FALSE(fs::exists(other)) << "another drawing's leftover stays";
        EXPECT_FALSE(fs::exists(empty));
        EXPECT_TRUE(fs::exists(live));
        EXPECT_TRUE(fs::exists(unlike));
    }
}

TEST_F(DrawingFileTest, DrawingSavedBeforeRowsHadChecksumsOpensWhole)
{
    // A block drawing as the system saved it before object rows carried a checksum.
    const std::filesystem::path old = std::filesystem::path(ARX_TEST_DATA_DIR) / "drawing-before-row-checksums.dwg";
    HostLog::instance().clear();
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(old.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
    EXPECT_EQ(HostLog::instance().text().find("damaged"), std::string::npos) << HostLog::instance().text();
    int proxies = 0;
    for (const AcDbObjectId& id : db.allObjectIds()) {
        if (AcDbProxyObject::cast(arxSlotObject(id.slot())) || AcDbProxyEntity::cast(arxSlotObject(id.slot()))) ++proxies;
    }
    // Building every object is the real test here, as rows without a checksum can show damage only
    // when their class reads them.
    EXPECT_EQ(proxies, 0);
    // Saved again, it carries checksums and still opens whole.
    ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDwgFile(path.wstring().c_str()), Acad::eOk);
    // The two databases are compared by the number of their objects, so an object lost while
    // saving the old drawing in the present form would show.
    EXPECT_EQ(again.allObjectIds().size(), db.allObjectIds().size());
}

}  // namespace

namespace {

// A save stopped by the interrupt hook fails with its reason and leaves the previous file,
// byte for byte, and no temporary file beside it.
TEST(DrawingFileInterrupt, InterruptedSaveKeepsThePreviousFile)
{
    const std::filesystem::path folder = makeTempFolder("DrawingFileInterrupt");
    const std::filesystem::path path = folder / "kept.dwg";
    struct Case {
        const char* name;
        std::size_t interruptAt;  // 0: never
        bool saved;
    };
    // A row count of 1 stops the save at its start and 5 somewhat later. The last case shows that
    // the same hook, when it answers false, does not disturb the save.
    const Case cases[] = {{"interrupted at the first row", 1, false},
                          {"interrupted later", 5, false},
                          {"not interrupted", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AcDbDatabase first;
            ASSERT_EQ(first.saveAs(path.wstring().c_str()), Acad::eOk);
        }
        const std::vector<char> before = readAll(path);
        AcDbDatabase db;
        // Makes the second drawing differ from the saved one, so that an overwritten file would
        // show in the comparison of bytes.
        db.registerApplication(L"SOMETHING_NEW");
        DrawingFile::setSaveInterruptHook([&](const std::wstring& target, std::size_t rows) {
            // The zero is tested first, since every row count is at least 0 and would otherwise
            // stop the save. The comparison with the target limits the hook to this one file.
            return c.interruptAt && rows >= c.interruptAt && target == path.wstring();
        });
        const Acad::ErrorStatus es = db.saveAs(path.wstring().c_str(), false, 23);
        // The hook refers to the loop's case by reference, so it is removed before the case ends.
        DrawingFile::setSaveInterruptHook(nullptr);
        EXPECT_EQ(es == Acad::eOk, c.saved);
        if (!c.saved) {
            EXPECT_NE(db.lastFileError().find(L"the save was interrupted"), std::wstring::npos);
            EXPECT_EQ(readAll(path), before);
        }
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
        // Exactly one file means that kept.dwg is there and that no temporary file lies beside it,
        // whether the save succeeded or not.
        EXPECT_EQ(files, 1u);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// Writes one line for each schema entry with its name, root page and SQL text, sorted by name. Two
// files give the same text only if their tables match and also start at the same pages. A file
// that cannot be opened gives an empty text.
std::string schemaTableText(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, rootpage, sql FROM sqlite_master ORDER BY name", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            for (int column = 0; column < 3; ++column) {
                const unsigned char* value = sqlite3_column_text(stmt, column);
                // SQLite answers a null pointer for a NULL column, such as the SQL text of an
                // index it made itself, and that must not be added to a string.
                text += value ? reinterpret_cast<const char*>(value) : "";
                text += '|';
            }
            text += '\n';
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return text;
}

// Reads the counter that SQLite raises with each change to the schema and uses to tell whether
// prepared statements still fit. Answers -1 if it cannot be read.
int schemaVersion(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &stmt, nullptr);
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return version;
}

// Drawings read one after another are each read by their own tables: also a file whose tables
// carry the same schema version with other columns (saved before rows had checksums) or the same
// table texts at other pages (made in another order by another writer).
TEST_F(DrawingFileTest, DrawingsWithOtherTablesReadOneAfterAnotherReadWhole)
{
    saveSample(3);
    const std::filesystem::path reordered = folder / "reordered.dwg";
    const std::string attach = "ATTACH '" + path.string() + "' AS source";
    const std::string version = "PRAGMA schema_version=" + std::to_string(schemaVersion(path));
    {
        // The same tables, the object table first, then the same rows and application id.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(reordered.string().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // The order of creation decides the root pages, so starting with objects puts the same
        // tables at other pages than in the saved file.
        for (const char* table : {"objects", "classes", "meta"}) {
            sqlite3_stmt* stmt = nullptr;
            const std::string query = std::string("SELECT sql FROM source.sqlite_master WHERE name='") + table + "'";
            ASSERT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
            // The text is copied into a string, because SQLite's pointer is no longer valid once
            // the statement is finalized.
            const std::string create = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
            ASSERT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            // Selecting all columns without naming them works because the table was just created
            // from the source's own SQL text and has the same columns in the same order.
            const std::string copy = std::string("INSERT INTO main.") + table + " SELECT * FROM source." + table;
            ASSERT_EQ(sqlite3_exec(db, copy.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        }
        ASSERT_EQ(sqlite3_exec(db, "DETACH source", nullptr, nullptr, nullptr), SQLITE_OK);
        // The same schema version as the saved file: SQLite's own check cannot tell them apart.
        ASSERT_EQ(sqlite3_exec(db, version.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // This id is kept in the file header and not in a table, so copying the rows does not
        // bring it along.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA application_id=1314278212", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // These two checks secure the setup: other root pages but an equal schema version. If either
    // failed, the readings below would no longer test tables that are confused with each other.
    ASSERT_NE(schemaTableText(reordered), schemaTableText(path));
    ASSERT_EQ(schemaVersion(reordered), schemaVersion(path));
    const std::filesystem::path old = std::filesystem::path(ARX_TEST_DATA_DIR) / "drawing-before-row-checksums.dwg";

    struct Case {
        const char* name;
        std::filesystem::path file;
        // The order of the cases is the test: each file follows one with other tables, so anything
        // kept from the reading before would be applied to the wrong file.
        bool sample;  // the sample drawing; else the old block drawing, read whole
    } cases[] = {
        {"saved", path, true},     {"older tables", old, false}, {"saved again", path, true},
        {"reordered", reordered, true}, {"saved after reordered", path, true}, {"older after saved", old, false},
    };
    std::size_t oldObjects = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostLog::instance().clear();
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(c.file.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
        EXPECT_EQ(HostLog::instance().text().find("damaged"), std::string::npos) << HostLog::instance().text();
        int proxies = 0;
        for (const AcDbObjectId& id : db.allObjectIds()) {
            AcDbObject* object = arxSlotObject(id.slot());
            if (AcDbProxyObject::cast(object) || AcDbProxyEntity::cast(object)) ++proxies;
        }
        EXPECT_EQ(proxies, 0);
        if (c.sample) {
            expectSample(db, 3);
        } else {
            // The first reading of the old drawing sets the number of objects that its later
            // reading must reach again.
            if (oldObjects == 0) oldObjects = db.allObjectIds().size();
            EXPECT_EQ(db.allObjectIds().size(), oldObjects);
            EXPECT_GT(oldObjects, 10u);
        }
    }
}

// Saves one after another, a save made while another is under way (from its progress hook) and a
// save after an interrupted one all write the very same bytes for the same drawing.
TEST_F(DrawingFileTest, SavesOneAfterAnotherNestedOrAfterAFailureWriteTheSameBytes)
{
    saveSample(4);
    AcDbDatabase drawing(false, true);
    ASSERT_EQ(drawing.readDwgFile(path.wstring().c_str()), Acad::eOk);
    AcDbDatabase other(false, true);
    ASSERT_EQ(other.readDwgFile(path.wstring().c_str()), Acad::eOk);
    // Gives the second drawing content of its own, so that anything carried over from its saves
    // would change the bytes of the first.
    other.registerApplication(L"ANOTHER_DRAWING");
    auto save = [&](AcDbDatabase& db, const char* name) {
        const std::filesystem::path target = folder / name;
        EXPECT_EQ(db.saveAs(target.wstring().c_str()), Acad::eOk) << toUtf8(db.lastFileError());
        return readAll(target);
    };
    const std::vector<char> first = save(drawing, "first.dwg");
    // Its bytes are not needed; the save only stands between two saves of the first drawing.
    save(other, "other.dwg");
    const std::vector<char> consecutive = save(drawing, "consecutive.dwg");

    bool nestedDone = false;
    std::vector<char> nested;
    DrawingFile::setSaveProgressHook([&](std::size_t) {
        if (nestedDone) return;
        // Set before the nested save, because that save calls this same hook; set afterwards, each
        // save would start another without end.
        nestedDone = true;
        nested = save(drawing, "nested.dwg");
    });
    save(other, "outer.dwg");
    DrawingFile::setSaveProgressHook(nullptr);
    ASSERT_TRUE(nestedDone);

    // Stops the next save once three rows are reached, so it is given up with part of its rows
    // written. The save after it must not find anything left over from this.
    DrawingFile::setSaveInterruptHook([](const std::wstring&, std::size_t rows) { return rows >= 3; });
    EXPECT_NE(other.saveAs((folder / "interrupted.dwg").wstring().c_str()), Acad::eOk);
    DrawingFile::setSaveInterruptHook(nullptr);
    const std::vector<char> afterFailure = save(drawing, "after-failure.dwg");

    // Empty results would be equal to each other and let the comparisons below pass without
    // proving anything.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(consecutive, first);
    EXPECT_EQ(nested, first);
    EXPECT_EQ(afterFailure, first);
    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile((folder / "after-failure.dwg").wstring().c_str()), Acad::eOk);
    expectSample(back, 4);
}

}  // namespace
