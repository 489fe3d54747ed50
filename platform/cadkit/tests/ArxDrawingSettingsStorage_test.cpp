/*
 * Checks that settings kept in a drawing survive saving, reading, undo, copying, removal and
 * aborted transactions. The first tests call the storage directly with a database; the later ones
 * go through NORVAKVARS, which reads and writes by way of the installed storage. File tests write
 * a temporary drawing and read it into another database, the others stay in memory. The installed
 * storage and the session are shared by the whole process, so a test that installs a storage takes
 * it out again and resets the session at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "AcDbDatabase.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDictionary.h"
#include "AcDbIdMapping.h"
#include "AcDbLine.h"
#include "AcDbTransactionManager.h"
#include "ArxDrawingSettingsStorage.h"
#include "NORVAKVARS.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

// Saves one text under a dictionary name, reads it back from the file, then checks by the object
// count that saving the same text again adds nothing to the database.
TEST(ArxDrawingSettingsStorage, TextsTravelWithTheDrawingAndUnchangedTextsWriteNothing)
{
    // The process id in the name keeps test runs going on side by side from writing the same file.
    auto path = std::filesystem::temp_directory_path() / ("norvak-settings-" + std::to_string(::getpid()) + ".dwg");
    ArxDrawingSettingsStorage storage;
    {
        AcDbDatabase db;
        std::wstring text;
        EXPECT_FALSE(storage.load(&db, L"NVK_PRODUCT_DICT", text));
        ASSERT_TRUE(storage.save(&db, L"NVK_PRODUCT_DICT", L"[vars]\nIW_MAX=3000\n"));
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    // The first argument false builds no default drawing, because readDwgFile supplies the whole
    // content.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    std::wstring text;
    // The name was saved in upper case and is asked for in lower case, so the lookup has to ignore
    // case.
    ASSERT_TRUE(storage.load(&db, L"nvk_product_dict", text));
    EXPECT_EQ(text, L"[vars]\nIW_MAX=3000\n");

    std::size_t objects = db.numberOfObjects();
    EXPECT_TRUE(storage.save(&db, L"NVK_PRODUCT_DICT", text));
    EXPECT_EQ(db.numberOfObjects(), objects);
    EXPECT_TRUE(storage.save(&db, L"NVK_PRODUCT_DICT", L"changed"));
    ASSERT_TRUE(storage.load(&db, L"NVK_PRODUCT_DICT", text));
    EXPECT_EQ(text, L"changed");
    // Without a database, load has to answer false.
    EXPECT_FALSE(storage.load(nullptr, L"NVK_PRODUCT_DICT", text));
    std::filesystem::remove(path);
}

// Object records: one per object, keyed by handles of any size, saved and read with the drawing;
// an unchanged text writes nothing.
TEST(ArxDrawingSettingsStorage, ObjectRecordsTravelWithTheDrawing)
{
    auto path = std::filesystem::temp_directory_path() / ("norvak-objects-" + std::to_string(::getpid()) + ".dwg");
    ArxDrawingSettingsStorage storage;
    // The handles are picked to show a key cut short: 0x12A has the same low byte as 0x2A, 0x10000
    // needs more than 16 bits and 0x123456789 more than 32. Cut to one byte, the first two would
    // share a record and one text would be lost.
    const std::map<std::uint64_t, std::wstring> written = {
        {0x2A, L"a"}, {0x12A, L"b"}, {0xFFFF, L"c"}, {0x10000, L"d"}, {0x123456789ULL, L"e"}};
    {
        AcDbDatabase db;
        std::vector<std::pair<std::uint64_t, std::wstring>> records;
        EXPECT_FALSE(storage.loadObjectRecords(&db, L"NORVAKVARS", records));
        for (const auto& [object, text] : written) ASSERT_TRUE(storage.saveObjectRecord(&db, L"NORVAKVARS", object, text));
        // Handle 0 names no object, so the record must be refused.
        EXPECT_FALSE(storage.saveObjectRecord(&db, L"NORVAKVARS", 0, L"x"));
        // The same handle under another dictionary name must stay apart; if it got in among the
        // NORVAKVARS records, the comparison with the written map would fail.
        ASSERT_TRUE(storage.saveObjectRecord(&db, L"NVK_PRODUCT_DICT", 0x2A, L"other"));
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    std::vector<std::pair<std::uint64_t, std::wstring>> records;
    ASSERT_TRUE(storage.loadObjectRecords(&db, L"NORVAKVARS", records));
    // Going through a map compares the records by handle, whatever order they were loaded in.
    const std::map<std::uint64_t, std::wstring> read(records.begin(), records.end());
    EXPECT_EQ(read, written);

    const std::size_t objects = db.numberOfObjects();
    // One save repeats the text and one changes it. The count may not grow for either, so the
    // changed record has to reuse the objects already there.
    EXPECT_TRUE(storage.saveObjectRecord(&db, L"NORVAKVARS", 0x12A, L"b"));
    EXPECT_TRUE(storage.saveObjectRecord(&db, L"NORVAKVARS", 0x12A, L"changed"));
    EXPECT_EQ(db.numberOfObjects(), objects);
    records.clear();
    ASSERT_TRUE(storage.loadObjectRecords(&db, L"NORVAKVARS", records));
    const std::map<std::uint64_t, std::wstring> changed(records.begin(), records.end());
    EXPECT_EQ(changed.at(0x12A), L"changed");
    std::filesystem::remove(path);
}

// A drawing saved with every object's values in its one settings record opens with them, and
// keeps them through a change and the next save.
TEST(ArxDrawingSettingsStorage, DrawingsInTheOneRecordLayoutKeepTheirSettings)
{
    auto path = std::filesystem::temp_directory_path() / ("norvak-layout-" + std::to_string(::getpid()) + ".dwg");
    ArxDrawingSettingsStorage storage;
    // NORVAKVARS is given the address of a local object, so it must be set back to null before
    // this test returns.
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS::resetSession();
    {
        AcDbDatabase db;
        // One text holds both levels: the drawing value under VALUES, and under OBJECTS one
        // section per object, named by its handle in hex. The reads below ask for the same objects
        // as 0x2A and 0x2B, and expect the last field of each entry: 2.5, 17 and "Wand 2".
        ASSERT_TRUE(storage.save(&db, L"NORVAKVARS",
                                 L"[NORVAKVARS]\nVER=1\n[VALUES]\n3DT_SCHWEISSSPALT=d:5:1:0:2.5\n[/]\n[OBJECTS]\n"
                                 L"[2A]\nIW_ID=i:4:1:0:17\n[/]\n[2B]\nIW_NAME=s:4:1::Wand 2\n[/]\n[/]\n[/]\n"));
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    // Pass 0 reads the values as stored, sets 18 and 3.0 and saves over the same file; pass 1
    // opens that file and must find the new values. IW_NAME is never set, so it shows that
    // untouched values of another object are carried along.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written before" : "after a change and a save");
        // A new database in each pass makes the second one read from the file, not from the
        // objects of the first.
        auto db = std::make_unique<AcDbDatabase>(false, true);
        ASSERT_EQ(db->readDwgFile(path.wstring().c_str()), Acad::eOk);
        NORVAKVARS vars(db.get(), nullptr);
        EXPECT_DOUBLE_EQ(vars.getDouble(L"3DT_SCHWEISSSPALT", 0.0, 0), pass == 0 ? 2.5 : 3.0);
        EXPECT_EQ(vars.getInt(L"IW_ID", 0, 4, NvkVarObject(0x2A, db.get())), pass == 0 ? 17 : 18);
        EXPECT_EQ(vars.getString(L"IW_NAME", L"", 4, NvkVarObject(0x2B, db.get())), L"Wand 2");
        EXPECT_EQ(vars.set(L"IW_ID", 18, 4, NvkVarObject(0x2A, db.get())), kVarOk);
        EXPECT_EQ(vars.set(L"3DT_SCHWEISSSPALT", 3.0, 0), kVarOk);
        ASSERT_EQ(db->saveAs(path.wstring().c_str()), Acad::eOk);
    }
    NORVAKVARS::setDrawingStorage(nullptr);
    NORVAKVARS::resetSession();
    std::filesystem::remove(path);
}

}  // namespace

namespace {

// What a command writes into the drawing's settings, a drawing value or a value kept per
// object, is taken back by UNDO with the rest of the command.
TEST(ArxDrawingSettingsStorage, UndoTakesBackTheSettingsACommandWrote)
{
    // Both kinds of value run through the same steps; only the save type and the owner differ.
    struct Case {
        const char* name;
        int saveType;
        bool perObject;
    };
    const Case cases[] = {{"drawing value", VST_DRAWING, false}, {"per-object value", VST_OBJECT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NORVAKVARS::resetSession();
        installDrawingSettingsInDrawings();
        {
            AcDbDatabase db;
            // The model space record serves as the owning object because a new database already
            // has one. A drawing value goes with an empty owner.
            const NvkVarObject object = c.perObject ? NvkVarObject(db.modelSpaceId()) : NvkVarObject();
            NORVAKVARS vars(&db);
            // This write comes before the undo group opens, so the undo has a value to return to:
            // 80 is stored, 125 replaces it inside the group, and undoing the group must give 80
            // again.
            ASSERT_EQ(vars.make_set(L"EXUNDO_SIZE", 80.0, c.saveType, object), kVarOk);
            db.beginUndoGroup();
            ASSERT_EQ(vars.set(L"EXUNDO_SIZE", 125.0, c.saveType, object), kVarOk);
            db.endUndoGroup();
            // Reading 125 first proves that the write took effect; otherwise the 80 after the undo
            // would prove nothing.
            EXPECT_EQ(vars.getDouble(L"EXUNDO_SIZE", 0.0, c.saveType, object), 125.0);
            ASSERT_TRUE(db.undoLastGroup());
            EXPECT_EQ(vars.getDouble(L"EXUNDO_SIZE", 0.0, c.saveType, object), 80.0);
        }
        // The storage is taken out only after the database of this case has gone, and the next
        // case installs it again.
        NORVAKVARS::setDrawingStorage(nullptr);
        NORVAKVARS::resetSession();
    }
}

// A copy of an object carries the values kept for it (a copied vessel or manifold keeps its
// configuration); an object without values gives its copy none, and the original keeps its own.
TEST(ArxDrawingSettingsStorage, CopiesCarryTheValuesOfTheirOriginals)
{
    NORVAKVARS::resetSession();
    installDrawingSettingsInDrawings();
    {
        AcDbDatabase db;
        AcDbObjectId withValue, without;
        {
            AcDbBlockTableRecord* space = nullptr;
            ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
            auto* first = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
            auto* second = new AcDbLine(AcGePoint3d(0, 50, 0), AcGePoint3d(100, 50, 0));
            ASSERT_EQ(space->appendAcDbEntity(withValue, first), Acad::eOk);
            ASSERT_EQ(space->appendAcDbEntity(without, second), Acad::eOk);
            // The database owns the lines once they are appended, so they are closed and not
            // deleted. They must not stay open for write, since the cloning below has to open them
            // itself.
            first->close();
            second->close();
            space->close();
        }
        NORVAKVARS vars(&db);
        ASSERT_EQ(vars.make_set(L"EXCOPY_DATA", std::wstring(L"VER:1:DN 1000"), VST_OBJECT, NvkVarObject(withValue)),
                  kVarOk);
        AcDbObjectIdArray ids;
        ids.append(withValue).append(without);
        AcDbIdMapping idMap;
        ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), idMap), Acad::eOk);
        // Each pair carries only the original's id as its key; compute looks that up in the map
        // and fills in the id of the copy.
        AcDbIdPair copied(withValue, AcDbObjectId::kNull, false), plain(without, AcDbObjectId::kNull, false);
        ASSERT_TRUE(idMap.compute(copied));
        ASSERT_TRUE(idMap.compute(plain));
        // If the copy had the original's id, the reads below would find the original's value and
        // pass without any copying.
        ASSERT_NE(copied.value(), withValue);

        std::wstring text;
        EXPECT_TRUE(vars.get(L"EXCOPY_DATA", text, VST_OBJECT, NvkVarObject(copied.value())));
        EXPECT_EQ(text, L"VER:1:DN 1000");
        // Cleared so that the text of the copied line cannot be mistaken for an answer about the
        // plain one.
        text.clear();
        EXPECT_FALSE(vars.get(L"EXCOPY_DATA", text, VST_OBJECT, NvkVarObject(plain.value())));
        EXPECT_EQ(text, L"");
        // Writing to the copy and then reading the original shows that the two hold separate
        // values and do not share one record.
        ASSERT_EQ(vars.set(L"EXCOPY_DATA", std::wstring(L"changed"), VST_OBJECT, NvkVarObject(copied.value())), kVarOk);
        EXPECT_TRUE(vars.get(L"EXCOPY_DATA", text, VST_OBJECT, NvkVarObject(withValue)));
        EXPECT_EQ(text, L"VER:1:DN 1000");
    }
    NORVAKVARS::setDrawingStorage(nullptr);
    NORVAKVARS::resetSession();
}

// A value taken away from an object is gone from the drawing too (read again after the store
// forgot the drawing), the object's other values stay, and the keys listed are what is left.
TEST(ArxDrawingSettingsStorage, AValueTakenFromAnObjectIsGoneFromTheDrawing)
{
    NORVAKVARS::resetSession();
    installDrawingSettingsInDrawings();
    {
        AcDbDatabase db;
        const NvkVarObject object(db.modelSpaceId());
        NORVAKVARS vars(&db);
        ASSERT_EQ(vars.make_set(L"EXTAKE_VIEW", std::wstring(L"FRONT"), VST_OBJECT, object), kVarOk);
        ASSERT_EQ(vars.make_set(L"EXTAKE_PIN", 2, VST_OBJECT, object), kVarOk);
        // The keys are expected in alphabetical order: EXTAKE_VIEW was written first but is listed
        // after EXTAKE_PIN.
        EXPECT_EQ(vars.objectKeys(object), (std::vector<std::wstring>{L"EXTAKE_PIN", L"EXTAKE_VIEW"}));
        // The order of the cases matters: the second finds the key unknown only because the first
        // has just removed it.
        const struct {
            const char* name;
            const wchar_t* key;
            int status;
        } cases[] = {{"a value it has", L"EXTAKE_VIEW", kVarOk},
                     {"the same again", L"EXTAKE_VIEW", kVarUnknownKey},
                     {"a key it never had", L"EXTAKE_NONE", kVarUnknownKey},
                     {"no key", L"", kVarBadKey}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(vars.removeObjectValue(c.key, object), c.status);
        }
        // An empty owner is refused with its own status, and the value of the real object has to
        // stay, as the read of 2 below confirms.
        EXPECT_EQ(vars.removeObjectValue(L"EXTAKE_PIN", NvkVarObject()), kVarNoObject);
        NORVAKVARS::forgetDrawing(&db);
        std::wstring view;
        EXPECT_FALSE(vars.get(L"EXTAKE_VIEW", view, VST_OBJECT, object));
        EXPECT_EQ(vars.getInt(L"EXTAKE_PIN", 0, VST_OBJECT, object), 2);
        EXPECT_EQ(vars.objectKeys(object), std::vector<std::wstring>{L"EXTAKE_PIN"});
        EXPECT_EQ(objectSettingsDictionaries(&db).size(), 1u);
    }
    NORVAKVARS::setDrawingStorage(nullptr);
    NORVAKVARS::resetSession();
}

// A value taken away reads as gone at once, though it was read just before (a read keeps where
// it found the value), and stays gone when the drawing's values are read again from the drawing.
// A drawing value declared for a while (a switch set around one insertion) leaves nothing behind.
TEST(ArxDrawingSettingsStorage, AValueTakenAwayReadsAsGoneAtOnceAndInTheDrawing)
{
    NORVAKVARS::resetSession();
    installDrawingSettingsInDrawings();
    {
        AcDbDatabase db;
        const NvkVarObject object(db.modelSpaceId());
        NORVAKVARS vars(&db);
        ASSERT_EQ(vars.make_set(L"EXTAKE_PIN", 2, VST_OBJECT, object), kVarOk);
        ASSERT_EQ(vars.make_set(L"EXTAKE_SWITCH", 0, VST_DECLARED), kVarOk);
        // This value is never removed. It has to read as 7 at the end, which shows that removing
        // its neighbour took nothing else from the drawing.
        ASSERT_EQ(vars.make_set(L"EXTAKE_KEEP", 7, VST_DECLARED), kVarOk);
        const struct {
            const char* name;
            const wchar_t* key;
            bool object;
        } cases[] = {{"an object's value", L"EXTAKE_PIN", true}, {"a drawing value", L"EXTAKE_SWITCH", false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The flag of the case picks the save type, the owner and the removal call together,
            // since object values and drawing values are removed by different methods.
            const int saveType = c.object ? VST_OBJECT : VST_DECLARED;
            const NvkVarObject owner = c.object ? object : NvkVarObject();
            int value = -1;
            ASSERT_TRUE(vars.get(c.key, value, saveType, owner));
            EXPECT_EQ(c.object ? vars.removeObjectValue(c.key, object) : vars.removeDrawingValue(c.key), kVarOk);
            EXPECT_FALSE(vars.get(c.key, value, saveType, owner));
            EXPECT_FALSE(vars.exists(c.key, saveType, owner));
            // A second removal must find the key unknown, so the first one has to take the key
            // itself away and not just empty its value.
            EXPECT_EQ(c.object ? vars.removeObjectValue(c.key, object) : vars.removeDrawingValue(c.key),
                      kVarUnknownKey);
        }
        EXPECT_EQ(vars.removeDrawingValue(L""), kVarBadKey);
        NORVAKVARS::forgetDrawing(&db);
        EXPECT_FALSE(vars.exists(L"EXTAKE_SWITCH"));
        EXPECT_FALSE(vars.exists(L"EXTAKE_PIN", VST_OBJECT, object));
        EXPECT_EQ(vars.getInt(L"EXTAKE_KEEP"), 7);
    }
    NORVAKVARS::setDrawingStorage(nullptr);
    NORVAKVARS::resetSession();
}

}  // namespace

namespace {

// A transaction aborted (a cancelled jig, a refused construction) takes back the settings
// written inside it with the rest of its changes: the next read answers the value from before,
// not the one the store still held in memory, and a later write of another value of the same
// object does not bring the aborted one back.
TEST(ArxDrawingSettingsStorage, AnAbortedTransactionTakesBackTheSettingsWrittenInIt)
{
    struct Case {
        const char* name;
        int saveType;
        bool perObject;
    };
    const Case cases[] = {{"drawing value", VST_DRAWING, false}, {"per-object value", VST_OBJECT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NORVAKVARS::resetSession();
        installDrawingSettingsInDrawings();
        {
            AcDbDatabase db;
            const NvkVarObject object = c.perObject ? NvkVarObject(db.modelSpaceId()) : NvkVarObject();
            NORVAKVARS vars(&db);
            // Written outside the transaction, so 80 is the state that the abort must restore.
            ASSERT_EQ(vars.make_set(L"EXABORT_SIZE", 80.0, c.saveType, object), kVarOk);
            // The manager is asked for by database, so that the transaction covers the one made in
            // this test.
            AcDbTransactionManager* manager = acdbTransactionManagerFor(&db);
            ASSERT_NE(manager->startTransaction(), nullptr);
            ASSERT_EQ(vars.set(L"EXABORT_SIZE", 125.0, c.saveType, object), kVarOk);
            ASSERT_EQ(manager->abortTransaction(), Acad::eOk);
            // This read comes before the drawing is forgotten, so it checks what the store answers
            // from its own state after the abort.
            EXPECT_EQ(vars.getDouble(L"EXABORT_SIZE", 0.0, c.saveType, object), 80.0);
            ASSERT_EQ(vars.make_set(L"EXABORT_OTHER", 1, c.saveType, object), kVarOk);
            // Forgetting the drawing forces the next read to go to the database. It must still
            // give 80 there, even though EXABORT_OTHER was written for the same owner after the
            // abort.
            NORVAKVARS::forgetDrawing(&db);
            EXPECT_EQ(vars.getDouble(L"EXABORT_SIZE", 0.0, c.saveType, object), 80.0);
        }
        NORVAKVARS::setDrawingStorage(nullptr);
        NORVAKVARS::resetSession();
    }
}

}  // namespace
