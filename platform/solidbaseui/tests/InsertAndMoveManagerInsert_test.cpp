/*
 * Checks how InsertAndMoveManager::startFixInsert puts a part into an existing run, seen through
 * the ids and positions at the joined ports afterwards. With no creator registered the run itself
 * is cut; a creator for the part's class may supply the pieces on both sides instead, and
 * transition creators bridge a difference in size. Creators are registered through static calls,
 * so the fixture resets the manager around each test. The answers and counters of the creators are
 * file-wide variables, which the tests set themselves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AcDbDatabase.h"
#include "InsertAndMoveManager.h"
#include "../routing/tests/routing_test_support.h"

namespace {

// Gives each test a new drawing with one joined pair of parts. Ids are kept instead of pointers,
// because both parts are closed at the end of SetUp and have to be opened again for each look.
class FixInsertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        // A creator left over from another test would change the result of the tests that expect
        // the run to be cut.
        InsertAndMoveManager::reset();
        // A run from x 0 to 1000, joined at its end to a neighbour running on to 1500.
        auto* pipe = makeRtPart({0, 0, 0}, {-1, 0, 0}, {1000, 0, 0}, {1, 0, 0});
        pipeId = appendOpen(*db, pipe);
        auto* next = makeRtPart({1000, 0, 0}, {-1, 0, 0}, {1500, 0, 0}, {1, 0, 0});
        nextId = appendOpen(*db, next);
        // Joined while both parts are still open for write from appendOpen; they are closed only
        // afterwards.
        pipe->connectTo(1, next, 0);
        next->close();
        pipe->close();
    }
    void TearDown() override
    {
        InsertAndMoveManager::reset();
        // The working database is unset before the drawing it points to is destroyed.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    // Makes a part lying on the run's axis, not yet in any drawing: port 0 at `from` facing -X,
    // port 1 at `to` facing +X. The tests pass it straight to startFixInsert and look it up later
    // by the id that call returns.
    static RtTestPart* valveAt(double from, double to)
    {
        return makeRtPart({from, 0, 0}, {-1, 0, 0}, {to, 0, 0}, {1, 0, 0}, 1);
    }
    // Port `port` of `id`: its position's x and whom it is joined to.
    AcDbObjectId partnerOf(AcDbObjectId id, int port, double* x = nullptr)
    {
        nvkDbConnectedObject* part = nullptr;
        // A part that cannot be opened, such as an erased one, gives a null id and leaves *x at
        // its former value.
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
        const AcDbObjectId partner = part->getAnschluss(port)->getConBauteilId();
        if (x) *x = part->getAnschluss(port)->getPosition().x;
        part->close();
        return partner;
    }
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId pipeId, nextId;
};

// What pieceCreator returns. Any value but 1 makes it set a message and add no pieces, so a test
// that changes this must put 1 back for the tests after it.
int g_creatorAnswer = 1;
int pieceCreator(nvkDbConnectedObject* part, AcDbObjectId, nvkConnectedObjectArray& first,
                 nvkConnectedObjectArray& second, CString& message)
{
    if (g_creatorAnswer != 1) {
        message = L"Keine passenden Übergangsbauteile gefunden.";
        return g_creatorAnswer;
    }
    // The part's own ports set the cut: for a part from 300 to 500 the pieces are 0 to 300 and 500
    // to 1000. The outer ends are fixed to the fixture's run, so this creator suits no other.
    const double a = part->getAnschluss(0)->getPosition().x;
    const double b = part->getAnschluss(1)->getPosition().x;
    first.push_back(makeRtPart({0, 0, 0}, {-1, 0, 0}, {a, 0, 0}, {1, 0, 0}));
    second.push_back(makeRtPart({b, 0, 0}, {-1, 0, 0}, {1000, 0, 0}, {1, 0, 0}));
    return 1;
}

// The run 0 to 1000 becomes run 0 to 400, part 400 to 600 and a new piece 600 to 1000. The old id
// stays with the near piece, so the far piece must take over the joint to the neighbour, which is
// checked from both sides.
TEST_F(FixInsertTest, WithoutCreatorTheRunIsCutAtThePartAndItsNeighbourFollows)
{
    const AcDbObjectId valve = InsertAndMoveManager::startFixInsert(valveAt(400, 600), pipeId, true, L"ROHRE");
    ASSERT_FALSE(valve.isNull());
    double x = 0;
    EXPECT_EQ(partnerOf(pipeId, 1, &x), valve);  // the run now ends at the part
    EXPECT_DOUBLE_EQ(x, 400);
    const AcDbObjectId rest = partnerOf(valve, 1);
    ASSERT_FALSE(rest.isNull());
    EXPECT_NE(rest, pipeId);
    EXPECT_EQ(partnerOf(rest, 0, &x), valve);
    EXPECT_DOUBLE_EQ(x, 600);
    EXPECT_EQ(partnerOf(rest, 1, &x), nextId);
    EXPECT_DOUBLE_EQ(x, 1000);
    EXPECT_EQ(partnerOf(nextId, 0), rest);
}

TEST_F(FixInsertTest, CreatorPiecesReplaceTheRun)
{
    InsertAndMoveManager::addCreateLeitungsbauteileFor(RtTestPart::desc(), pieceCreator);
    g_creatorAnswer = 1;
    const AcDbObjectId valve = InsertAndMoveManager::startFixInsert(valveAt(300, 500), pipeId, true, L"ROHRE");
    ASSERT_FALSE(valve.isNull());
    nvkDbConnectedObject* run = nullptr;
    EXPECT_NE(acdbOpenObject(run, pipeId, AcDb::kForRead), Acad::eOk);  // erased
    // The run's id leads nowhere now, so the new pieces are reached through the ports of the
    // inserted part.
    const AcDbObjectId before = partnerOf(valve, 0);
    const AcDbObjectId after = partnerOf(valve, 1);
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_EQ(partnerOf(after, 1), nextId);
    EXPECT_EQ(partnerOf(nextId, 0), after);
}

TEST_F(FixInsertTest, RefusedInsertsLeaveTheRunAsItWas)
{
    InsertAndMoveManager::addCreateLeitungsbauteileFor(RtTestPart::desc(), pieceCreator);
    struct Case {
        const char* name;
        int creatorAnswer;
        double from, to;
        const wchar_t* kind;
    } cases[] = {
        {"no chain for a side", -2, 300, 500, L"ROHRE"},
        {"part beside the run", 1, 900, 1100, L"ROHRE"},
        {"no part kind", 1, 300, 500, L""},
    };
    // The cases share one run, so each also depends on the refusal before it having left the run
    // whole. The part from 900 to 1100 is refused because it reaches past the run's end at 1000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_creatorAnswer = c.creatorAnswer;
        CString message;
        EXPECT_TRUE(InsertAndMoveManager::startFixInsert(valveAt(c.from, c.to), pipeId, true, c.kind, &message).isNull());
        EXPECT_FALSE(message.IsEmpty());
        EXPECT_EQ(partnerOf(pipeId, 1), nextId);
    }
    // The variable outlives this test, so the accepting answer is restored.
    g_creatorAnswer = 1;
}


// Answers 1 like a successful creator but leaves both arrays empty, which startFixInsert has to
// tell apart from real pieces.
int emptyCreator(nvkDbConnectedObject*, AcDbObjectId, nvkConnectedObjectArray&, nvkConnectedObjectArray&, CString&)
{
    return 1;
}

TEST_F(FixInsertTest, CreatorThatMakesNothingLeavesTheRunToBeCut)
{
    // A flexible run's creator answers done without parts: the run must not vanish.
    InsertAndMoveManager::addCreateLeitungsbauteileFor(RtTestPart::desc(), emptyCreator);
    const AcDbObjectId valve = InsertAndMoveManager::startFixInsert(valveAt(400, 600), pipeId, true, L"ROHRE");
    ASSERT_FALSE(valve.isNull());
    double x = 0;
    EXPECT_EQ(partnerOf(pipeId, 1, &x), valve);
    EXPECT_DOUBLE_EQ(x, 400);
    // The far piece exists and holds the neighbour, just as when no creator is registered.
    const AcDbObjectId rest = partnerOf(valve, 1);
    ASSERT_FALSE(rest.isNull());
    EXPECT_EQ(partnerOf(rest, 1), nextId);
}

// A transition of 50 from the cut piece's end towards the part (as the module's creator lays
// its chain: from the other part's connection outwards).
int g_transitionCalls = 0;
// Lays an adapter outwards from the other part's connection. A connection at x 400 facing -X gives
// port 0 at 400 facing +X and port 1 at 350 facing -X; one at 600 facing +X gives an adapter from
// 600 to 650. The far port is also copied to *port for the caller.
int transitionCreator(nvkDbConnectedObject*, int, AcDbObjectId otherId, int otherConnection,
                      nvkConnectedObjectArray& created, NvkAnschluss* port, CString&)
{
    ++g_transitionCalls;
    nvkDbConnectedObject* other = nullptr;
    if (acdbOpenObject(other, otherId, AcDb::kForRead) != Acad::eOk) return 0;
    // Copied by value, because the connection belongs to a part that is closed on the next line.
    const NvkAnschluss end = *other->getAnschluss(otherConnection);
    other->close();
    const AcGeVector3d n = end.getNormal().normal();
    RtTestPart* adapter = makeRtPart(end.getPosition(), -n, end.getPosition() + n * 50, n);
    adapter->getAnschluss(1)->data().setDn(32);
    created.push_back(adapter);
    *port = *adapter->getAnschluss(1);
    return 1;
}

// At size 20 the run ends at the part, x 400, and no creator is called. At size 32 both sides need
// an adapter, hence two calls, and the near piece ends at 400 - 50 = 350.
TEST_F(FixInsertTest, PartOfAnotherSizeIsJoinedThroughTheTransitionCreators)
{
    InsertAndMoveManager::addCreateUebergaenge(transitionCreator);
    struct Case {
        const char* name;
        double valveDn;
        int calls;
        double pieceEnd;
    } cases[] = {{"same size: joined directly", 20, 0, 400}, {"other size: through a transition", 32, 2, 350}};
    double y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a run of its own, 100 further along Y, so the pieces of the case before
        // are out of the way.
        y += 100;
        RtTestPart* run = makeRtPart({0, y, 0}, {-1, 0, 0}, {1000, y, 0}, {1, 0, 0});
        const AcDbObjectId runId = appendOpen(*db, run);
        run->close();
        g_transitionCalls = 0;
        RtTestPart* part = makeRtPart({400, y, 0}, {-1, 0, 0}, {600, y, 0}, {1, 0, 0}, 1);
        for (int i = 0; i < 2; ++i) part->getAnschluss(i)->data().setDn(c.valveDn);
        const AcDbObjectId valve = InsertAndMoveManager::startFixInsert(part, runId, true, L"ROHRE");
        ASSERT_FALSE(valve.isNull());
        EXPECT_EQ(g_transitionCalls, c.calls);
        double x = 0;
        const AcDbObjectId joined = partnerOf(runId, 1, &x);
        EXPECT_DOUBLE_EQ(x, c.pieceEnd);
        ASSERT_FALSE(joined.isNull());
        if (!c.calls) {
            EXPECT_EQ(joined, valve);
            continue;
        }
        EXPECT_NE(joined, valve);
        double at = 0;
        int valvePort = -1;
        for (int p = 0; p < 2; ++p) {
            if (partnerOf(joined, p, &at) == valve) valvePort = p;
        }
        ASSERT_NE(valvePort, -1);
        EXPECT_DOUBLE_EQ(at, 400) << "the transition ends at the part";
        const AcDbObjectId rest = partnerOf(valve, 1);
        ASSERT_FALSE(rest.isNull());
        EXPECT_NE(rest, valve);
        // A missing joint is turned into -1, which can never equal the expected 600 + 50 = 650.
        EXPECT_DOUBLE_EQ(partnerOf(rest, 0, &x).isNull() ? -1 : x, 650) << "the far piece makes room too";
    }
}

}  // namespace
