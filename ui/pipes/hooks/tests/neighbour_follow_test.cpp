// The grips' neighbour follow-up with the module's hooks behind it: a DN change from the
// hot-grip menu, answered Yes, joins the neighbours through an adapter chain; answered No,
// nothing follows.
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "WinMessageBox.h"
#include "grip_fixture.h"
#include "nvkBezug.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkInsertMoveHooksAttach.h"

namespace {

// Puts the insert/move hooks behind the plain grip fixture for the length of one test. They go on
// after the base set-up and come off before the base tear-down, so they are attached only while
// the fixture's drawing is in place.
class GripFollowTest : public GripTest {
protected:
    void SetUp() override
    {
        GripTest::SetUp();
        nvkInsertMoveHooksAttach();
    }
    void TearDown() override
    {
        nvkInsertMoveHooksDetach();
        GripTest::TearDown();
    }
    // A pipe placed by its axis, as the construction places new parts.
    AcDbObjectId axisPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        const AcDbObjectId id = addPipe(dn, start, end);
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForWrite);
        // The write pointer closes the pipe when the function returns, so the caller gets an id
        // that nobody holds open.
        pipe->setBezugAt(0, kBezugAchse);
        return id;
    }
    static AcDbObjectId partnerOf(AcDbObjectId id, int port)
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        return part->getAnschluss(port)->getConBauteilId();
    }
};

TEST_F(GripFollowTest, DnChangeFromTheGripMenuJoinsTheNeighboursThroughAReducer)
{
    struct Case {
        const char* name;
        int answer;
        bool reducer;
    };
    const Case cases[] = {{"Yes: joined through a reducer", IDYES, true}, {"No: the neighbour stays joined", IDNO, false}};
    double y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own line, at y = 1000 and y = 2000, so the second pair does not meet
        // the parts the first one left behind.
        y += 1000;
        const AcDbObjectId pipe = axisPipe(50, {0, y, 0}, {1000, y, 0});
        const AcDbObjectId next = axisPipe(50, {1000, y, 0}, {2000, y, 0});
        // Port 1 of the first pipe and port 0 of the next share the point x = 1000.
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipe, 1, next, 0), Acad::eOk);
        // Queued before the grip edit, because the question comes up while the edit is running.
        nvkMessageBoxes::pushAnswer(c.answer);
        EXPECT_EQ(gripEdit(pipe, L"nvkDbRohr::MoveAllGrip", {L"DN 65"}), RTNORM);
        EXPECT_EQ(dnOf(pipe), 65);
        EXPECT_EQ(dnOf(next), 50);
        const AcDbObjectId joined = partnerOf(pipe, 1);
        if (c.reducer) {
            // Opening the partner as nvkDbUebergang is the type check: any other class, the
            // neighbour pipe included, gives a bad open status.
            AcDbObjectPointer<nvkDbUebergang> reducer(joined, AcDb::kForRead);
            ASSERT_EQ(reducer.openStatus(), Acad::eOk);
            reducer.close();
            // Both pipes must name the same part, which shows that a single reducer bridges DN 65
            // and DN 50.
            EXPECT_EQ(partnerOf(next, 0), joined);
        } else {
            EXPECT_EQ(joined, next);
        }
        EXPECT_TRUE(nothingLeftOpen());
    }
}

}  // namespace
