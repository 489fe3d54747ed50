/*
 * Records what database, object and persistent reactors are told while a drawing changes, and
 * compares the record with the expected events. The reactors push strings into the shared list
 * g_events, and the prefix db, obj or persistent tells which kind was called. The fixture builds a
 * fresh drawing with one part and empties the list; a test then attaches reactors, changes the
 * part and compares. The order of calls matters throughout: assertWriteEnabled announces a change
 * before it is made, and the modification is told when the write open ends, by close or
 * downgradeOpen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbIdMapping.h"
#include "AcDbObjectReactor.h"
#include "AcRxClass.h"
#include "db_test_support.h"

namespace {

// Shared by the reactors, the fixture and the tests. It has to be emptied after any setup that is
// not under test, because the comparisons look at the whole list.
std::vector<std::wstring> g_events;

std::wstring className(const AcDbObject* object)
{
    // isA gives the class of the actual object, so a part passed as AcDbObject is still recorded
    // as TestPart. A null object or class becomes "?" instead of a crash.
    const AcRxClass* cls = object ? object->isA() : nullptr;
    return cls ? cls->name() : L"?";
}

struct RecordingDatabaseReactor : AcDbDatabaseReactor {
    void objectAppended(const AcDbDatabase*, const AcDbObject* o) override { g_events.push_back(L"db appended " + className(o)); }
    void objectOpenedForModify(const AcDbDatabase*, const AcDbObject* o) override { g_events.push_back(L"db opened " + className(o)); }
    void objectModified(const AcDbDatabase*, const AcDbObject* o) override { g_events.push_back(L"db modified " + className(o)); }
    void objectErased(const AcDbDatabase*, const AcDbObject* o, bool erasing) override
    {
        // Erasing and unerasing arrive through the same callback; the flag alone tells them apart.
        g_events.push_back((erasing ? L"db erased " : L"db unerased ") + className(o));
    }
    void goodbye(const AcDbDatabase*) override { g_events.push_back(L"db goodbye"); }
};

struct RecordingObjectReactor : AcDbObjectReactor {
    void openedForModify(const AcDbObject*) override { g_events.push_back(L"obj openedForModify"); }
    void modified(const AcDbObject* o) override
    {
        // The object can be read while the reactor is told.
        const auto* part = TestPart::cast(o);
        // The length is read at the moment of the call, so the text shows which value the reactor
        // saw: 7.0 gives "obj modified 7". An object that is not a TestPart gives -1.
        g_events.push_back(L"obj modified " + std::to_wstring(static_cast<int>(part ? part->length : -1)));
    }
    void cancelled(const AcDbObject*) override { g_events.push_back(L"obj cancelled"); }
    void erased(const AcDbObject*, bool erasing) override { g_events.push_back(erasing ? L"obj erased" : L"obj unerased"); }
    void copied(const AcDbObject*, const AcDbObject* copy) override { g_events.push_back(L"obj copied to " + className(copy)); }
    void goodbye(const AcDbObject*) override { g_events.push_back(L"obj goodbye"); }
};

// A persistent reactor is a database object hearing through its own virtuals.
struct WatcherObject : AcDbObject {
    // The argument is the object that changed, not the watcher that receives the call.
    void modified(const AcDbObject* o) override { g_events.push_back(L"persistent modified " + className(o)); }
    void erased(const AcDbObject* o, bool erasing) override
    {
        g_events.push_back((erasing ? L"persistent erased " : L"persistent unerased ") + className(o));
    }
};

class ReactorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The class has to be known before newDrawing appends a TestPart.
        registerTestPart();
        newDrawing();
    }
    // A drawing holding one part of length 100; nothing recorded yet.
    void newDrawing()
    {
        db.reset();
        db = std::make_unique<AcDbDatabase>();
        partId = appendPart(100.0);
        // Clearing comes last, because dropping the previous drawing can send goodbye to an object
        // reactor still attached to its part, and those events must not leak into the next
        // comparison.
        g_events.clear();
    }
    void TearDown() override
    {
        // The drawing goes while the reactor members are still alive, since its destruction calls
        // goodbye on those still attached. The class is unregistered after the parts that use it
        // are gone.
        db.reset();
        unregisterTestPart();
        g_events.clear();
    }

    AcDbObjectId appendPart(double length)
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* part = new TestPart();
        // No assertWriteEnabled is needed here: the part is new and not yet in a drawing, so there
        // is nobody to tell.
        part->length = length;
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, part), Acad::eOk);
        // Both objects must be closed here. One left open for write would make the next
        // acdbOpenObject on it fail.
        part->close();
        space->close();
        return id;
    }

    void setLength(double length)
    {
        TestPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite), Acad::eOk);
        // Must stand before the assignment: this call, not the write open, sends openedForModify
        // and marks the part as changed, so that close reports a modification.
        part->assertWriteEnabled();
        part->length = length;
        part->close();
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId partId;
    RecordingDatabaseReactor dbReactor;
    RecordingObjectReactor objectReactor;
};

TEST_F(ReactorTest, NotificationsComeInOrderForEachKindOfChange)
{
    struct Case {
        const char* name;
        // The lambdas capture nothing and reach the drawing through the fixture passed in, which
        // works because its members are public.
        std::function<void(ReactorTest&)> action;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"append",
         [](ReactorTest& t) { t.appendPart(5.0); },
         {L"db appended TestPart", L"db opened AcDbBlockTableRecord", L"db modified AcDbBlockTableRecord"}},
        {"modify",
         [](ReactorTest& t) { t.setLength(7.0); },
         {L"obj openedForModify", L"db opened TestPart", L"obj modified 7", L"db modified TestPart"}},
        {"write open without a change is no modification",
         [](ReactorTest& t) {
             AcDbObject* part = nullptr;
             // A failed ASSERT leaves just the lambda, so the event comparison in the loop still
             // runs.
             ASSERT_EQ(acdbOpenObject(part, t.partId, AcDb::kForWrite), Acad::eOk);
             part->close();
         },
         {}},
        {"read open",
         [](ReactorTest& t) {
             AcDbObject* part = nullptr;
             ASSERT_EQ(acdbOpenObject(part, t.partId, AcDb::kForRead), Acad::eOk);
             part->close();
         },
         {}},
        {"cancel takes the change back without a modification",
         [](ReactorTest& t) {
             TestPart* part = nullptr;
             ASSERT_EQ(acdbOpenObject(part, t.partId, AcDb::kForWrite), Acad::eOk);
             part->assertWriteEnabled();
             part->length = 3.0;
             // cancel also ends the open, so no close follows. The reactor hears cancelled in
             // place of modified.
             part->cancel();
         },
         {L"obj openedForModify", L"db opened TestPart", L"obj cancelled"}},
        {"downgradeOpen ends the write open",
         [](ReactorTest& t) {
             TestPart* part = nullptr;
             ASSERT_EQ(acdbOpenObject(part, t.partId, AcDb::kForWrite), Acad::eOk);
             part->assertWriteEnabled();
             part->length = 9.0;
             part->downgradeOpen();
             // This marker shows that the modification is told inside downgradeOpen. The later
             // close ends a read open and adds nothing.
             g_events.push_back(L"downgraded");
             part->close();
         },
         {L"obj openedForModify", L"db opened TestPart", L"obj modified 9", L"db modified TestPart", L"downgraded"}},
        {"erase, then close",
         [](ReactorTest& t) {
             AcDbObject* part = nullptr;
             ASSERT_EQ(acdbOpenObject(part, t.partId, AcDb::kForWrite), Acad::eOk);
             ASSERT_EQ(part->erase(), Acad::eOk);
             // The marker splits the two stages: erased is told inside erase(), while modified
             // waits for close and still reads the unchanged length 100.
             g_events.push_back(L"erase returned");
             part->close();
         },
         {L"obj openedForModify", L"db opened TestPart", L"obj erased", L"db erased TestPart", L"erase returned",
          L"obj modified 100", L"db modified TestPart"}},
        {"unerase",
         [](ReactorTest& t) {
             AcDbObject* part = nullptr;
             ASSERT_EQ(acdbOpenObject(part, t.partId, AcDb::kForWrite), Acad::eOk);
             part->erase();
             part->close();
             // Drops the events of the erase that merely sets up this case.
             g_events.clear();
             // The last argument allows opening an erased object; without it the open would fail.
             ASSERT_EQ(acdbOpenObject(part, t.partId, AcDb::kForWrite, true), Acad::eOk);
             part->erase(false);
             part->close();
         },
         {L"obj openedForModify", L"db opened TestPart", L"obj unerased", L"db unerased TestPart",
          L"obj modified 100", L"db modified TestPart"}},
        {"two changes in one open are one modification",
         [](ReactorTest& t) {
             TestPart* part = nullptr;
             ASSERT_EQ(acdbOpenObject(part, t.partId, AcDb::kForWrite), Acad::eOk);
             part->assertWriteEnabled();
             part->length = 1.0;
             // A repeated call announces nothing more. As modified waits for close, it reports the
             // final 2 and the intermediate 1 is never seen.
             part->assertWriteEnabled();
             part->length = 2.0;
             part->close();
         },
         {L"obj openedForModify", L"db opened TestPart", L"obj modified 2", L"db modified TestPart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases change or erase the part, so each starts again from an unerased part of length
        // 100.
        newDrawing();
        db->addReactor(&dbReactor);
        {
            AcDbObject* part = nullptr;
            // A read open is enough to attach a transient reactor, and it adds no event of its own
            // to the list.
            ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
            part->addReactor(&objectReactor);
            part->close();
        }
        c.action(*this);
        // Comparing whole lists checks order and also catches extra events.
        EXPECT_EQ(g_events, c.expected);
        db->removeReactor(&dbReactor);
    }
}

TEST_F(ReactorTest, RemovedReactorsHearNothing)
{
    db->addReactor(&dbReactor);
    db->addReactor(&dbReactor);  // added once only
    AcDbObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
    part->addReactor(&objectReactor);
    part->close();

    setLength(2.0);
    // Four events are openedForModify and modified from the object reactor plus opened and
    // modified from the database reactor. Had the second addReactor counted, the database pair
    // would come twice, making six.
    EXPECT_EQ(g_events.size(), 4u);

    g_events.clear();
    db->removeReactor(&dbReactor);
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
    part->removeReactor(&objectReactor);
    part->close();
    setLength(3.0);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(ReactorTest, PersistentReactorHearsChangesAndErases)
{
    auto* watcher = new WatcherObject();
    AcDbObjectId watcherId;
    ASSERT_EQ(db->addAcDbObject(watcherId, watcher), Acad::eOk);
    // The drawing owns the watcher once it is added, so the test closes it and does not delete it.
    watcher->close();

    AcDbObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite), Acad::eOk);
    part->addPersistentReactor(watcherId);
    EXPECT_TRUE(part->hasPersistentReactor(watcherId));
    part->close();  // adding the link is itself a change
    EXPECT_EQ(g_events, std::vector<std::wstring>({L"persistent modified TestPart"}));

    g_events.clear();
    setLength(4.0);
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite), Acad::eOk);
    part->erase();
    part->close();
    // The first event belongs to setLength. The erase then gives two: erased at once and modified
    // at close.
    EXPECT_EQ(g_events, std::vector<std::wstring>({L"persistent modified TestPart", L"persistent erased TestPart",
                                                   L"persistent modified TestPart"}));

    // An erased reactor object is not told; a removed link is not told either.
    g_events.clear();
    // The part was erased above, so it has to be opened with erased objects allowed.
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite, true), Acad::eOk);
    EXPECT_EQ(part->removePersistentReactor(watcherId), Acad::eOk);
    // Removing a link that is already gone is reported, not passed over. Both removals come before
    // erase(false), so neither the unerase nor the modification at close reaches the watcher.
    EXPECT_EQ(part->removePersistentReactor(watcherId), Acad::eKeyNotFound);
    part->erase(false);
    part->close();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(ReactorTest, DeepCloneToldAsCopiedAndDeletionAsGoodbye)
{
    AcDbObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
    part->addReactor(&objectReactor);
    part->close();
    db->addReactor(&dbReactor);

    AcDbIdMapping idMap;
    AcDbObjectIdArray ids;
    ids.append(partId);
    ASSERT_EQ(db->deepCloneObjects(ids, db->modelSpaceId(), idMap), Acad::eOk);
    // Looks for an event anywhere in the list; a clone also touches other objects, and their
    // events are not fixed by this test.
    auto has = [](const wchar_t* event) { return std::find(g_events.begin(), g_events.end(), event) != g_events.end(); };
    // The reactor sits on the source part, and the class named is that of the copy.
    EXPECT_TRUE(has(L"obj copied to TestPart"));
    EXPECT_TRUE(has(L"db appended TestPart"));
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), L"db appended TestPart"), g_events.end());

    g_events.clear();
    db.reset();
    // The drawing now holds two parts, yet one object goodbye is expected: the transient reactor
    // was not carried over to the clone. The drawing's own goodbye comes before those of its
    // objects.
    EXPECT_EQ(g_events, std::vector<std::wstring>({L"db goodbye", L"obj goodbye"}));
}

}  // namespace
