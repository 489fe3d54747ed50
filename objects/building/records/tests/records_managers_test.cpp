// The record managers: keys in a new drawing and after number texts, a key collision after
// reopening, counting and clearing, the room-component walk, extents, child lists, markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "AcDbDictionary.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "ZonecoreGeschossRecord.h"
#include "ZonecoreManagers.h"
#include "ZonecorePlainRecords.h"
#include "ZonecoreProjektRecord.h"
#include "ZonecoreRaumRecord.h"
#include "ZonecoreRaumbauteilRecord.h"
#include "resbuf.h"
#include "zonecore_test_support.h"

namespace {

// Looks an entry up in reverse, from its id to the key it is filed under, so a test can see which
// key a manager chose. The named-objects dictionary is closed before the status is looked at, so
// the early return leaves nothing open. A missing dictionary gives a text that cannot equal a
// number key, and the failing comparison then shows the reason.
std::wstring keyOf(AcDbDatabase* db, const wchar_t* dictionaryName, AcDbObjectId id)
{
    AcDbDictionary* named = nullptr;
    db->getNamedObjectsDictionary(named, AcDb::kForRead);
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = named->getAt(dictionaryName, object, AcDb::kForRead);
    named->close();
    if (es != Acad::eOk) return L"<no dictionary>";
    auto* dictionary = AcDbDictionary::cast(object);
    std::wstring key;
    dictionary->nameAt(id, key);
    dictionary->close();
    return key;
}

// Stores a record straight into the kind's dictionary under a key of the test's choosing.
AcDbObjectId storeUnder(ZonecoreBaseManager* manager, AcDbDatabase* db, const std::wstring& key,
                        ZonecoreBaseRecord* record)
{
    // This goes round addRecord, so the manager's counter is neither asked nor advanced. Tests use
    // it to plant keys and number texts the counter knows nothing about.
    AcDbDictionary* dictionary = manager->openDictionary(db, AcDb::kForWrite);
    AcDbObjectId id;
    dictionary->setAt(key.c_str(), record, id);
    // setAt hands the record to the drawing but leaves it open. It must be closed here, or a later
    // open by id would find it still open for writing.
    record->close();
    dictionary->close();
    return id;
}

// Builds a component that is not yet in a drawing, so the caller owns it until it is stored. Only
// the contour chosen by false gets points. The second contour stays empty, and the extents test
// relies on that.
ZonecoreRaumbauteilRecord* component(std::initializer_list<AcGePoint3d> points)
{
    auto* record = new ZonecoreRaumbauteilRecord();
    AcGePoint3dArray contour;
    for (const AcGePoint3d& p : points) contour.append(p);
    record->setKonturPoints(contour, false);
    return record;
}

// Returns the child instead of the parent, so that calls can be nested while a tree is built from
// the top down. The smart pointer closes the parent on return, which lets the next call open it
// again for writing.
AcDbObjectId addChildTo(AcDbObjectId parent, AcDbObjectId child)
{
    AcDbObjectPointer<ZonecoreBaseRecord> record(parent, AcDb::kForWrite);
    record->addChild(child);
    return child;
}

// The process id in the folder name keeps test runs going on at the same time from overwriting
// each other's drawings. An existing folder is simply reused, so several tests of one run can
// share it.
std::filesystem::path tempDrawing(const char* name)
{
    const auto folder = std::filesystem::temp_directory_path() / ("zonecore_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

// A storey written as a newer version of its kind would write it (filed under the storey's own
// class): this module refuses it when the record is built.
class NewerStorey : public ZonecoreGeschossRecord {
public:
    // Calls the base record's writer directly and leaves out the storey's own fields. After the
    // base fields comes a version one above the current one, and a reader that refuses this
    // version never gets as far as missing the rest.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        ZonecoreBaseRecord::dwgOutFields(filer);
        filer->writeInt32(currentVersion() + 1);
        return filer->filerStatus();
    }
};

}  // namespace

TEST(ZonecoreManagers, NewDrawingNumbersFromTheCounter)
{
    WorkingDrawing drawing;
    ZonecoreGeschossManager* manager = ZonecoreGeschossManager::instance();
    // The manager is a single shared instance, so its counter may already have been moved by other
    // tests. Expected keys are therefore worked out from the value read here and not from 0.
    const int first = manager->counter();
    const AcDbObjectId a = manager->addRecord(new ZonecoreGeschossRecord(), drawing.db());
    const AcDbObjectId b = manager->addRecord(new ZonecoreGeschossRecord(), drawing.db());
    // In a fresh process the counter starts at 0: the keys are "0" and "1".
    EXPECT_EQ(keyOf(drawing.db(), L"NVK_GE_GESCHOSSE", a), std::to_wstring(first));
    EXPECT_EQ(keyOf(drawing.db(), L"NVK_GE_GESCHOSSE", b), std::to_wstring(first + 1));
    EXPECT_EQ(manager->getCount(drawing.db()), 2);
}

TEST(ZonecoreManagers, ScanTakesTheHighestNumberText)
{
    WorkingDrawing drawing;
    ZonecoreWohnungManager* manager = ZonecoreWohnungManager::instance();
    // With base 0 the number texts are "1", "5", "abc", "-3", "2b" and "3". The highest number
    // among them is 5, and neither the text without digits nor the negative one disturbs the
    // result. Being relative to base, the texts lie above the counter wherever it stands.
    const int base = manager->counter();
    const std::wstring texts[] = {std::to_wstring(base + 1), std::to_wstring(base + 5), L"abc", L"-3",
                                  std::to_wstring(base + 2) + L"b", std::to_wstring(base + 3)};
    int key = 0;
    for (const std::wstring& text : texts) {
        auto* record = new ZonecoreWohnungRecord();
        record->numberText = text;
        // The keys K0 to K5 are no numbers, so they cannot clash with the keys the manager gives
        // out later. They also show that the scan goes by the number texts and not by the
        // dictionary keys.
        storeUnder(manager, drawing.db(), L"K" + std::to_wstring(key++), record);
    }
    // The scan takes no drawing as argument and works on the host's working drawing, which is why
    // the tests either use WorkingDrawing or set the working database themselves.
    manager->scanHighestNumber();
    EXPECT_EQ(manager->counter(), base + 5);
    const AcDbObjectId next = manager->addRecord(new ZonecoreWohnungRecord(), drawing.db());
    const AcDbObjectId after = manager->addRecord(new ZonecoreWohnungRecord(), drawing.db());
    // The counter holds the next key to give out, so the first new record gets the highest number
    // itself and not the one after it. With base 0 that is "5" and then "6".
    EXPECT_EQ(keyOf(drawing.db(), L"NVK_GE_WOHNUNGEN", next), std::to_wstring(base + 5));
    EXPECT_EQ(keyOf(drawing.db(), L"NVK_GE_WOHNUNGEN", after), std::to_wstring(base + 6));
    // A later scan of lower numbers never lowers the counter.
    WorkingDrawing other;
    // The two records added above moved the counter from base + 5 to base + 7. The new working
    // drawing holds no flats, so this scan finds nothing that could raise it.
    manager->scanHighestNumber();
    EXPECT_EQ(manager->counter(), base + 7);
}

TEST(ZonecoreManagers, KeyInUseAfterReopeningIsSkipped)
{
    ZonecoreBauabschnittManager* manager = ZonecoreBauabschnittManager::instance();
    const std::filesystem::path file = tempDrawing("collision.dwg");
    int base = 0;
    {
        // The block ends the first drawing's life before its file is read again, so what follows
        // sees only what was really saved.
        WorkingDrawing drawing;
        base = manager->counter();
        // Two records from an earlier session under the keys the counter points at, with empty
        // number texts, so a scan cannot see them.
        auto* first = new ZonecoreBauabschnittRecord();
        first->nameText = L"Nord";
        storeUnder(manager, drawing.db(), std::to_wstring(base), first);
        auto* second = new ZonecoreBauabschnittRecord();
        second->nameText = L"Süd";
        storeUnder(manager, drawing.db(), std::to_wstring(base + 1), second);
        ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    // The database is created without default contents and without a document, as readDwgFile
    // expects a database that has not been filled yet.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    // The former working database is kept and put back at the end, because reopened is a local
    // object and the host must not go on pointing at it after the test.
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(&reopened);
    manager->scanHighestNumber();
    const AcDbObjectId added = manager->addRecord(new ZonecoreBauabschnittRecord(), &reopened);
    // The scan found no number texts, so the counter still stands at base. With base 0 the keys
    // "0" and "1" are taken and the new record has to move on to "2".
    EXPECT_EQ(keyOf(&reopened, L"NVK_GE_BAUABSCHNITTE", added), std::to_wstring(base + 2));
    EXPECT_EQ(manager->getCount(&reopened), 3);
    AcDbDictionary* dictionary = manager->openDictionary(&reopened, AcDb::kForRead);
    // Storing under a used key would replace the entry there. Both older records must therefore
    // still be found under their own keys with their own names, besides the count of 3 above.
    for (const auto& [key, name] : {std::pair{base, L"Nord"}, std::pair{base + 1, L"Süd"}}) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(dictionary->getAt(std::to_wstring(key).c_str(), object, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(ZonecoreBaseRecord::cast(object)->nameText, name);
        object->close();
    }
    dictionary->close();
    acdbHostApplicationServices()->setWorkingDatabase(previous);
}

TEST(ZonecoreManagers, CountIteratorAndClearing)
{
    WorkingDrawing drawing;
    ZonecoreSubbauteilManager* manager = ZonecoreSubbauteilManager::instance();
    // Without a drawing the manager answers with an empty result instead of failing: a count of 0,
    // no iterator and a null id.
    EXPECT_EQ(manager->getCount(nullptr), 0);
    EXPECT_EQ(manager->newIterator(0, nullptr), nullptr);
    EXPECT_EQ(manager->addRecord(new ZonecoreRaumbauteilRecord(), nullptr), AcDbObjectId()) << "leaks by design";
    // Counting a drawing without the dictionary leaves an empty one behind.
    EXPECT_EQ(manager->getCount(drawing.db()), 0);
    AcDbDictionary* named = nullptr;
    drawing.db()->getNamedObjectsDictionary(named, AcDb::kForRead);
    EXPECT_TRUE(named->has(L"NVK_GE_SUBRAUMBAUTEILE"));
    named->close();

    const AcDbObjectId a = manager->addRecord(new ZonecoreRaumbauteilRecord(), drawing.db());
    manager->addRecord(new ZonecoreRaumbauteilRecord(), drawing.db());
    AcDbDictionaryIterator* iterator = manager->newIterator(0, drawing.db());
    ASSERT_NE(iterator, nullptr);
    int seen = 0;
    for (; !iterator->done(); iterator->next()) ++seen;
    // The iterator belongs to the caller and has to be deleted. This also happens before clearAll
    // changes the dictionary it walks.
    delete iterator;
    EXPECT_EQ(seen, 2);
    manager->clearAll(drawing.db());
    EXPECT_EQ(manager->getCount(drawing.db()), 0);
    AcDbObject* erased = nullptr;
    // Clearing erases the records themselves and does not just empty the dictionary, so an id kept
    // from before no longer opens.
    EXPECT_EQ(acdbOpenObject(erased, a, AcDb::kForRead), Acad::eWasErased);
}

TEST(ZonecoreManagers, RoomManagerCountsAlsoWhenItCannotStore)
{
    ZonecoreRaumManager* manager = ZonecoreRaumManager::instance();
    // The number is used up even though nothing is stored, so the counter must not be taken as a
    // count of rooms.
    const int before = manager->counter();
    auto* room = new ZonecoreRaumRecord();
    EXPECT_TRUE(manager->addRecord(room, nullptr).isNull());
    EXPECT_EQ(manager->counter(), before + 1);
    delete room;  // still the caller's
}

TEST(ZonecoreManagers, RoomComponentWalkFromAProject)
{
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    const AcDbObjectId project = ZonecoreProjektManager::instance()->addRecord(new ZonecoreProjektRecord(), db);
    const AcDbObjectId building =
        addChildTo(project, ZonecoreGebaeudeManager::instance()->addRecord(new ZonecoreGebaeudeRecord(), db));
    const AcDbObjectId section =
        addChildTo(building, ZonecoreBauabschnittManager::instance()->addRecord(new ZonecoreBauabschnittRecord(), db));
    // Filled in the order the tree is built, depth first: 2 storeys with 1 flat each, 2 rooms in a
    // flat and 2 components in a room make 8. The walk from the project has to give the same
    // order.
    AcDbObjectIdArray expected;
    AcDbObjectId flat;
    for (int s = 0; s < 2; ++s) {
        const AcDbObjectId storey =
            addChildTo(section, ZonecoreGeschossManager::instance()->addRecord(new ZonecoreGeschossRecord(), db));
        // The variable is overwritten for each storey, so after the loops it names the flat of the
        // second storey. That flat has 2 rooms with 2 components each, hence the count of 4 below.
        flat = addChildTo(storey, ZonecoreWohnungManager::instance()->addRecord(new ZonecoreWohnungRecord(), db));
        for (int r = 0; r < 2; ++r) {
            const AcDbObjectId room =
                addChildTo(flat, ZonecoreRaumManager::instance()->addRecord(new ZonecoreRaumRecord(), db));
            for (int c = 0; c < 2; ++c) {
                expected.append(addChildTo(room, ZonecoreRaumbauteilManager::instance()->addRecord(
                                                     component({{double(c), 0, 0}}), db)));
            }
        }
    }
    // An id made from a null slot is a null id, from which the walk must come back without adding
    // anything.
    const AcDbObjectId marker(reinterpret_cast<AcDbObjectSlot*>(0));
    // Each case pairs a start record with the manager that is asked to walk from it. The manager
    // has to fit the record's kind: the same flat gives 4 components through the flat manager and
    // 0 through the project manager.
    const struct {
        const char* name;
        ZonecoreBaseManager* manager;
        AcDbObjectId start;
        int count;
    } cases[] = {
        {"project", ZonecoreProjektManager::instance(), project, 8},
        {"flat through the flat manager", ZonecoreWohnungManager::instance(), flat, 4},
        {"flat handed to the project manager", ZonecoreProjektManager::instance(), flat, 0},
        {"component manager walks nothing", ZonecoreRaumbauteilManager::instance(), expected[0], 0},
        {"null id", ZonecoreProjektManager::instance(), marker, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectIdArray ids;
        ids.append(project);  // earlier contents stay in front
        c.manager->collectRoomComponents(c.start, ids);
        // The walk appends to the array, so the project id put in first adds one to each expected
        // length.
        ASSERT_EQ(ids.length(), c.count + 1);
        EXPECT_EQ(ids[0], project);
        if (c.count == 8) {
            for (int i = 0; i < 8; ++i) EXPECT_EQ(ids[i + 1], expected[i]);
        }
    }
}

TEST(ZonecoreManagers, ExtentsCoverEveryComponent)
{
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    const AcDbObjectId room = ZonecoreRaumManager::instance()->addRecord(new ZonecoreRaumRecord(), db);
    addChildTo(room, ZonecoreRaumbauteilManager::instance()->addRecord(component({{0, 0, 0}, {1, 1, 0}}), db));
    addChildTo(room, ZonecoreRaumbauteilManager::instance()->addRecord(component({{100, 50, 3}}), db));
    // A component without points hangs in the same room, so the walk must pass over it without
    // changing the box.
    const AcDbObjectId empty = ZonecoreRaumbauteilManager::instance()->addRecord(component({}), db);
    addChildTo(room, empty);

    AcDbObjectPointer<ZonecoreBaseRecord> record(room, AcDb::kForRead);
    AcDbExtents box(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);  // counts as empty
    // The box has to join (0, 0, 0), (1, 1, 0) and (100, 50, 3) from two components, so its far
    // corner comes from the second one alone.
    EXPECT_TRUE(record->collectExtents(box, false));
    EXPECT_TRUE(box.minPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(box.maxPoint().isEqualTo(AcGePoint3d(100, 50, 3)));
    // The second contours are empty: the box stays empty.
    AcDbExtents second;
    // The room answers true although no point was added. A caller who needs a usable box has to
    // ask isValid() as well.
    EXPECT_TRUE(record->collectExtents(second, true));
    EXPECT_FALSE(second.isValid());
    AcDbObjectPointer<ZonecoreBaseRecord> none(empty, AcDb::kForRead);
    AcDbExtents unchanged(AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2));
    // Asked directly, the component without points answers false and leaves the caller's box as it
    // was.
    EXPECT_FALSE(none->collectExtents(unchanged, false));
    EXPECT_TRUE(unchanged.maxPoint().isEqualTo(AcGePoint3d(2, 2, 2)));
}

// A damaged drawing whose child lists run in a circle (a storey named as a child of its own flat,
// a room its own child): the extents walk visits each record once and ends.
TEST(ZonecoreManagers, ExtentsOfChildListsInACircleEnd)
{
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    const AcDbObjectId storey = ZonecoreGeschossManager::instance()->addRecord(new ZonecoreGeschossRecord(), db);
    const AcDbObjectId flat = ZonecoreWohnungManager::instance()->addRecord(new ZonecoreWohnungRecord(), db);
    const AcDbObjectId room = ZonecoreRaumManager::instance()->addRecord(new ZonecoreRaumRecord(), db);
    // The chain is storey, flat, room, component. The links from flat to storey and from room to
    // itself are added before the component, so the walk must step over both circles and still go
    // on to the last child.
    addChildTo(storey, flat);
    addChildTo(flat, room);
    addChildTo(flat, storey);
    addChildTo(room, room);
    addChildTo(room, ZonecoreRaumbauteilManager::instance()->addRecord(component({{0, 0, 0}, {4, 5, 6}}), db));
    AcDbObjectPointer<ZonecoreBaseRecord> record(storey, AcDb::kForRead);
    // The box starts without any extents, so both corners checked below can only come from the
    // component.
    AcDbExtents box;
    EXPECT_TRUE(record->collectExtents(box, false));
    EXPECT_TRUE(box.minPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(box.maxPoint().isEqualTo(AcGePoint3d(4, 5, 6)));
}

TEST(ZonecoreManagers, ChildListsAndMarker)
{
    WorkingDrawing drawing;
    ZonecoreRaumRecord room;
    // The slot address is made up. That is enough here because addChild and getChildIds only keep
    // and return the id, and nothing opens it.
    const AcDbObjectId a(reinterpret_cast<AcDbObjectSlot*>(0x10));
    EXPECT_EQ(room.addChild(a), 1);
    EXPECT_EQ(room.addChild(a), 2) << "no duplicate check";
    AcDbObjectIdArray ids;
    // Five null ids are put in first to show that getChildIds replaces the array's contents.
    // collectRoomComponents does the opposite and appends.
    for (int i = 0; i < 5; ++i) ids.append(AcDbObjectId());
    EXPECT_EQ(room.getChildIds(ids), 2);
    EXPECT_EQ(ids.length(), 2);

    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    const AcDbObjectId lineId = appendEntity(drawing.db(), line);
    // The record itself is in no drawing. The marker is found through its id alone, and
    // eraseMarker erases the line in the drawing it belongs to.
    ZonecoreRaumbauteilRecord withMarker;
    withMarker.markerId = lineId;
    EXPECT_TRUE(withMarker.eraseMarker());
    AcDbObject* erased = nullptr;
    EXPECT_EQ(acdbOpenObject(erased, lineId, AcDb::kForRead), Acad::eWasErased);
    EXPECT_FALSE(withMarker.eraseMarker()) << "an erased marker does not open";
    ZonecoreRaumbauteilRecord withoutMarker;
    EXPECT_FALSE(withoutMarker.eraseMarker());
}

// The scan of a drawing just opened reads the number texts from the stored bytes; it answers
// what opening every record answers: the same text for every kind (extended data before the
// fields included), nothing for a record this module cannot read, and the text in memory once
// a record has been opened and changed.
TEST(ZonecoreManagers, ScanOfStoredRecordsAnswersAsTheOpenedRecords)
{
    const std::filesystem::path file = tempDrawing("stored_numbers.dwg");
    struct Stored {
        ZonecoreBaseManager* manager;
        ZonecoreBaseRecord* record;
        const wchar_t* text;
    };
    // Holds manager and key in the order of the table below. Later checks go by index: 3 is the
    // storey with the empty text and the last entry is the storey of the newer version.
    std::vector<std::pair<ZonecoreBaseManager*, std::wstring>> keys;
    {
        WorkingDrawing drawing;
        // Extended data can only be attached under an application name the drawing has registered.
        drawing.db()->registerApplication(L"NORVAK_POSNR");
        const Stored records[] = {
            {ZonecoreProjektManager::instance(), new ZonecoreProjektRecord(), L"900120abc"},
            {ZonecoreGebaeudeManager::instance(), new ZonecoreGebaeudeRecord(), L"x"},
            {ZonecoreBauabschnittManager::instance(), new ZonecoreBauabschnittRecord(), L" 900050"},
            {ZonecoreGeschossManager::instance(), new ZonecoreGeschossRecord(), L""},
            {ZonecoreWohnungManager::instance(), new ZonecoreWohnungRecord(), L"-900500"},
            {ZonecoreRaumManager::instance(), new ZonecoreRaumRecord(), L"900100"},
            {ZonecoreRaumbauteilManager::instance(), component({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}), L"900130 Bad"},
            {ZonecoreRaumManager::instance(), new ZonecoreRaumRecord(), L"Küche 900140"},
            // Not readable by this module: the open keeps it as a placeholder, the scan skips it.
            {ZonecoreGeschossManager::instance(), new NewerStorey(), L"990000"},
        };
        int key = 0;
        for (const Stored& stored : records) {
            stored.record->numberText = stored.text;
            stored.record->nameText = L"Raum";
            const std::wstring name = L"S" + std::to_wstring(key++);
            // key has already been raised, so 3 means the third row, the section. Its extended
            // data is stored ahead of its fields, and reading the text from the bytes has to get
            // past it.
            if (key == 3) {
                resbuf* chain = acutNewRb(AcDb::kDxfRegAppName);
                acutRbSetString(chain, L"NORVAK_POSNR");
                chain->rbnext = acutNewRb(AcDb::kDxfXdInteger32);
                chain->rbnext->resval.rlong = 7;
                EXPECT_EQ(stored.record->setXData(chain), Acad::eOk);
                // setXData copies the chain, so it is still the caller's to release.
                acutRelRb(chain);
            }
            storeUnder(stored.manager, drawing.db(), name, stored.record);
            keys.emplace_back(stored.manager, name);
        }
        ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(&reopened);
    // Asks the dictionary for the id only. Opening the record would build it, and storedNumberText
    // could then no longer answer from the stored bytes.
    auto idOf = [&](std::size_t i) {
        AcDbDictionary* dictionary = keys[i].first->openDictionary(&reopened, AcDb::kForRead);
        AcDbObjectId id;
        EXPECT_EQ(dictionary->getAt(keys[i].second.c_str(), id), Acad::eOk);
        dictionary->close();
        return id;
    };

    // Every kind's stored text, then the same record opened.
    ZonecoreBaseRecord::StoredKinds kinds;
    std::vector<std::pair<bool, std::wstring>> fromBytes;
    // This has to run before any record is opened. The answers are kept so that they can be
    // compared with the opened records further down.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::wstring text = L"unset";
        const bool read = ZonecoreBaseRecord::storedNumberText(idOf(i), text, kinds);
        fromBytes.emplace_back(read, text);
    }
    // The scan takes the highest of the readable records (not the refused one's 990000).
    ZonecoreRaumManager* rooms = ZonecoreRaumManager::instance();
    ASSERT_LT(rooms->counter(), 900100);
    rooms->scanHighestNumber();
    EXPECT_EQ(rooms->counter(), 900100);  // "Küche 900140" has no leading number
    ZonecoreProjektManager* projects = ZonecoreProjektManager::instance();
    ASSERT_LT(projects->counter(), 900120);
    projects->scanHighestNumber();
    // The text "900120abc" counts with its leading digits as 900120.
    EXPECT_EQ(projects->counter(), 900120);
    ZonecoreGeschossManager* storeys = ZonecoreGeschossManager::instance();
    const int storeysBefore = storeys->counter();
    ASSERT_LT(storeysBefore, 990000);
    storeys->scanHighestNumber();
    // One storey has an empty text and the other is the refused one, so there is nothing to raise
    // this counter.
    EXPECT_EQ(storeys->counter(), storeysBefore);

    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].second);
        AcDbObjectPointer<ZonecoreBaseRecord> record(idOf(i), AcDb::kForRead);
        // For the refused storey both sides are false: its bytes gave no text and it does not open
        // as a record.
        EXPECT_EQ(fromBytes[i].first, record.openStatus() == Acad::eOk);
        if (record.openStatus() == Acad::eOk) {
            EXPECT_EQ(fromBytes[i].second, record->numberText);
        }
        // Built now: the bytes are no longer what the record holds.
        std::wstring text;
        EXPECT_FALSE(ZonecoreBaseRecord::storedNumberText(idOf(i), text, kinds));
    }
    EXPECT_FALSE(fromBytes.back().first);

    // A record opened and changed counts with its text in memory.
    {
        // Index 3 is the storey stored with an empty text. The block closes the record again
        // before the scan runs.
        AcDbObjectPointer<ZonecoreBaseRecord> record(idOf(3), AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        record->numberText = L"960000";
    }
    storeys->scanHighestNumber();
    // The result is the changed text in memory. The 990000 of the refused storey still does not
    // count, though it is higher.
    EXPECT_EQ(storeys->counter(), 960000);
    acdbHostApplicationServices()->setWorkingDatabase(previous);
}

// The scan of a drawing just opened builds neither the kind's dictionary nor its records; a
// record opened and changed before it counts with its text in memory.
TEST(ZonecoreManagers, ScanOfAJustOpenedDrawingBuildsNothing)
{
    const std::filesystem::path file = tempDrawing("scan_builds_nothing.dwg");
    ZonecoreRaumManager* rooms = ZonecoreRaumManager::instance();
    {
        WorkingDrawing drawing;
        int key = 0;
        for (const wchar_t* text : {L"970010", L"970030 Bad", L"abc"}) {
            auto* room = new ZonecoreRaumRecord();
            room->numberText = text;
            storeUnder(rooms, drawing.db(), L"R" + std::to_wstring(key++), room);
        }
        ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(&reopened);
    AcDbObjectId dictionaryId;
    {
        AcDbDictionary* named = nullptr;
        ASSERT_EQ(reopened.getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
        // Only the dictionary's id is fetched. Opening the dictionary would build it, and the
        // checks on its stored entries would fail.
        ASSERT_EQ(named->getAt(rooms->dictionaryName().c_str(), dictionaryId), Acad::eOk);
        named->close();
    }
    AcDbObjectIdArray ids;
    ASSERT_TRUE(AcDbDictionary::storedEntryIds(dictionaryId, ids));
    ASSERT_EQ(ids.length(), 3);
    {
        // Entry 2 is the room stored with "abc". Changed in memory to 970050, it beats the highest
        // stored number, 970030, so the scan must look at both sources.
        AcDbObjectPointer<ZonecoreBaseRecord> changed(ids[2], AcDb::kForWrite);
        ASSERT_EQ(changed.openStatus(), Acad::eOk);
        changed->numberText = L"970050";
    }
    ASSERT_LT(rooms->counter(), 970050);
    rooms->scanHighestNumber();
    EXPECT_EQ(rooms->counter(), 970050);

    AcDbObjectIdArray after;
    EXPECT_TRUE(AcDbDictionary::storedEntryIds(dictionaryId, after)) << "the dictionary is still as stored";
    EXPECT_EQ(after, ids);
    ZonecoreBaseRecord::StoredKinds kinds;
    std::wstring text;
    // These two rooms still answer from their stored bytes, which shows that the scan did not open
    // them. Entry 2 is left out because the test opened it itself.
    EXPECT_TRUE(ZonecoreBaseRecord::storedNumberText(ids[0], text, kinds));
    EXPECT_EQ(text, L"970010");
    EXPECT_TRUE(ZonecoreBaseRecord::storedNumberText(ids[1], text, kinds));
    EXPECT_EQ(text, L"970030 Bad");
    acdbHostApplicationServices()->setWorkingDatabase(previous);
}
