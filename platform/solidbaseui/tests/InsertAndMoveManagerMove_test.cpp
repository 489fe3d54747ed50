/*
 * Runs the move and rotate commands of InsertAndMoveManager with queued text in place of a user's
 * input, then checks port positions and joints. An answer must be pushed to HostInput before the
 * call that asks for it. The input queue and the log are shared by all tests, so they are cleared
 * around the cases that depend on them. The last test checks the order in which
 * NvkBasisBauteilEditing lists neighbours along the same line of parts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "HostInput.h"
#include "HostLog.h"
#include "InsertAndMoveManager.h"
#include "NvkBasisBauteilEditing.h"
#include "../routing/tests/routing_test_support.h"

namespace {

// Three parts in a line, joined end to end: a (0..100), b (100..300), c (300..400).
class MoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerRoutingTestClasses();
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        // An answer left unread by an earlier test would otherwise be taken by the first question
        // of this one.
        HostInput::instance().clear();
        auto* pa = makeRtPart({0, 0, 0}, {-1, 0, 0}, {100, 0, 0}, {1, 0, 0});
        auto* pb = makeRtPart({100, 0, 0}, {-1, 0, 0}, {300, 0, 0}, {1, 0, 0});
        auto* pc = makeRtPart({300, 0, 0}, {-1, 0, 0}, {400, 0, 0}, {1, 0, 0});
        a = appendOpen(*db, pa);
        b = appendOpen(*db, pb);
        c = appendOpen(*db, pc);
        // The joints are made while all three parts are still open for write; the closes come
        // after both.
        pa->connectTo(1, pb, 0);
        pb->connectTo(1, pc, 0);
        pa->close();
        pb->close();
        pc->close();
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    AcGePoint3d portAt(AcDbObjectId id, int port)
    {
        nvkDbConnectedObject* part = nullptr;
        EXPECT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
        const AcGePoint3d p = part->getAnschluss(port)->getPosition();
        part->close();
        return p;
    }
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId a, b, c;
};

TEST_F(MoveTest, MovesByPortOrPointAndKeepsTheConnections)
{
    struct Case {
        const char* name;
        bool byPort;
        std::wstring answer;
        bool moved;
        AcGePoint3d port0;
    };
    // Moving by port puts that port on the target. Moving by a point shifts the whole part by the
    // difference: from (200,0,0) to (200,80,0) is 80 along Y, so port 0 goes from (100,0,0) to
    // (100,80,0).
    const Case cases[] = {
        {"by port 0 to a point", true, L"100,50,0", true, {100, 50, 0}},
        {"by the given point (200,0,0)", false, L"200,80,0", true, {100, 80, 0}},
        {"cancelled", true, L"*CANCEL*", false, {100, 0, 0}},
        {"to where it is", true, L"100,0,0", false, {100, 0, 0}},
        // A target beyond the drawing's sane range is refused and asked again.
        {"far out, then cancelled", true, L"1e300,0,0", false, {100, 0, 0}},
    };
    for (const Case& k : cases) {
        // The line of parts is rebuilt for each case, so a move in one does not shift the start of
        // the next.
        SetUp();
        HostLog::instance().clear();
        HostInput::instance().push(k.answer);
        const bool moved = k.byPort ? InsertAndMoveManager::startMove(b, 64, 0, 64, false)
                                    : InsertAndMoveManager::startMove(b, 1024, AcGePoint3d(200, 0, 0),
                                                                      AcGeVector3d::kXAxis, 1024, false);
        // The result tells whether the part moved: a target equal to the present place gives
        // false, just like a cancel.
        EXPECT_EQ(moved, k.moved) << k.name;
        EXPECT_TRUE(portAt(b, 0).isEqualTo(k.port0)) << k.name;
        nvkDbConnectedObject* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, b, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(part->getAnschluss(0)->getConBauteilId(), a) << k.name;  // the follow-up finds a
        part->close();
        // Only the answer starting with "1e" may log an error, and exactly one; the cancel and the
        // zero move must log none.
        EXPECT_EQ(HostLog::instance().errors().size(), k.answer[0] == L'1' && k.answer[1] == L'e' ? 1u : 0u) << k.name;
        TearDown();
    }
}

TEST_F(MoveTest, ACopyIsMovedFreeAndThePartStays)
{
    HostInput::instance().push(L"100,500,0");
    EXPECT_TRUE(InsertAndMoveManager::startMove(b, 64, 0, 64, true));
    EXPECT_TRUE(portAt(b, 0).isEqualTo(AcGePoint3d(100, 0, 0)));
    const std::vector<AcDbObjectId> all = db->allObjectIds();
    int copies = 0;
    for (AcDbObjectId id : all) {
        RtTestPart* part = nullptr;
        // Opening as RtTestPart fails for objects of other classes, so those are skipped. The copy
        // has to be searched for by position, since startMove returns no id.
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        if (part->getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(100, 500, 0))) {
            ++copies;
            EXPECT_TRUE(part->getAnschluss(0)->isFree());
            EXPECT_TRUE(part->getAnschluss(1)->isFree());
        }
        part->close();
    }
    // Exactly one part at the target, so the copy was made and was not added twice.
    EXPECT_EQ(copies, 1);
}

TEST_F(MoveTest, RotatesAboutThePortAxis)
{
    // b turned 90 degrees about the axis of its port 1 (along X through 300,0,0): its ports
    // stay on the X axis; turned about port 0 of c, which faces -X, nothing changes in place.
    HostInput::instance().push(L"90");
    // Both ports lie on the axis of rotation, so their positions cannot show the turn; only the
    // result true does.
    EXPECT_TRUE(InsertAndMoveManager::startRotate(b, 64, 1, 64));
    EXPECT_TRUE(portAt(b, 0).isEqualTo(AcGePoint3d(100, 0, 0)));
    EXPECT_TRUE(portAt(b, 1).isEqualTo(AcGePoint3d(300, 0, 0)));
    HostInput::instance().push(L"0");
    // An angle of 0 changes nothing and gives false. Port 7 does not exist on a two-port part and
    // is refused as well, with no answer queued for it.
    EXPECT_FALSE(InsertAndMoveManager::startRotate(b, 64, 1, 64));
    EXPECT_FALSE(InsertAndMoveManager::startRotate(b, 64, 7, 64));
}

TEST_F(MoveTest, NeighboursAreListedWalkingAwayFromThePart)
{
    // The list starts with the part asked about and follows the joints from the given port: a, b,
    // c from port 1 of a, but b, a from port 0 of b. A null id gives an empty list.
    const AcDbObjectIdArray right = NvkBasisBauteilEditing::getNeighbours(a, 6, 1);
    ASSERT_EQ(right.length(), 3);
    EXPECT_EQ(right[0], a);
    EXPECT_EQ(right[1], b);
    EXPECT_EQ(right[2], c);
    const AcDbObjectIdArray left = NvkBasisBauteilEditing::getNeighbours(b, 6, 0);
    ASSERT_EQ(left.length(), 2);  // a's start is free
    EXPECT_EQ(left[1], a);
    EXPECT_EQ(NvkBasisBauteilEditing::getNeighbours(AcDbObjectId(), 6, 0).length(), 0);
}

}  // namespace
