/*
 * Drives arxGripEdit with scripted input against a part whose grips record their callbacks, then
 * checks the return code, the stored length and the order of the calls. A test pushes its tokens
 * into the HostInput queue first, because the edit reads its answers from there while it runs. The
 * grip callbacks append to g_calls and the hot grip callback answers with g_hotAnswer; the fixture
 * resets both, and the queue, before each test.
 */
#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbGripData.h"
#include "AcDbLine.h"
#include "AcEdInput.h"
#include "GripEditor.h"
#include "HostInput.h"
#include "HostLog.h"
#include "db_test_support.h"

namespace {

// The grip callbacks are lambdas without captures, so what they record and what they answer has to
// live at namespace scope.
std::vector<std::string> g_calls;
AcDbGripOperations::ReturnValue g_hotAnswer = AcDbGripOperations::eOk;

// A part with two grips: "Länge" stretches its length, "Dämmung" sets a value.
class GripPart : public TestPart {
public:
    // The address of a tag, not its value, identifies a grip: it is handed over as app data and
    // compared as a pointer in subMoveGripPointsAt.
    static int lengthTag;
    static int insulationTag;

protected:
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double, int, const AcGeVector3d&, int) const override
    {
        auto* lengthGrip = new AcDbGripData(AcGePoint3d(length, 0, 0), &lengthTag);
        lengthGrip->setToolTipFunc([](AcDbGripData*) { return L"Länge"; });
        // The answer decides how the edit goes on: eOk leads to the stretch prompt, eGripHotToWarm
        // ends the edit without asking for a point.
        lengthGrip->setHotGripFunc([](AcDbGripData*, const AcDbObjectId&, int) {
            g_calls.push_back("hot");
            return g_hotAnswer;
        });
        // The status is recorded as its number. In the tests below 0 comes before the stretch
        // prompt, 1 after a completed move and 2 when the edit ends without one.
        lengthGrip->setGripOpStatFunc([](AcDbGripData*, const AcDbObjectId&, AcDbGripOperations::GripStatus s) {
            g_calls.push_back("status " + std::to_string(s));
        });
        auto* insulationGrip = new AcDbGripData(AcGePoint3d(0, 10, 0), &insulationTag);
        insulationGrip->setToolTipFunc([](AcDbGripData*) { return L"Dämmung"; });
        insulationGrip->setHotGripDimensionFunc([](AcDbGripData*, const AcDbObjectId&, double, AcDbDimDataPtrArray& dims) {
            auto* dim = new AcDbDimData();
            dim->setEditable(true);
            dim->setDimValueFunc([](AcDbDimData*, AcDbEntity* entity, double value, const AcGeVector3d&) {
                // The typed number is scaled by 100, so 0.3 ends as a length of 30, which a plain
                // assignment would not give.
                static_cast<GripPart*>(entity)->length = value * 100;
                g_calls.push_back("value");
                return AcGeVector3d();
            });
            dims.append(dim);
        });
        // The order of appending gives the indexes the tests use: L"0" names the length grip.
        grips.append(lengthGrip).append(insulationGrip);
        return Acad::eOk;
    }
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset, int) override
    {
        // The empty check must come first, as appData[0] needs an element. A move with the
        // insulation grip's tag is refused and leaves the length alone.
        if (appData.isEmpty() || appData[0] != &lengthTag) return Acad::eInvalidInput;
        // The offset is relative to the grip: dragging from (100,0,0) to 150,0 adds 50 to 100.
        length += offset.x;
        g_calls.push_back("move");
        return Acad::eOk;
    }
};
int GripPart::lengthTag = 1;
int GripPart::insulationTag = 2;

class GripEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestPart();
        db = std::make_unique<AcDbDatabase>();
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
        auto* part = new GripPart();
        part->length = 100;
        space->appendAcDbEntity(partId, part);
        // Closed so that the edit and length() can open the part again by its id.
        part->close();
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        space->appendAcDbEntity(lineId, line);
        line->close();
        space->close();
        g_calls.clear();
        g_hotAnswer = AcDbGripOperations::eOk;
        HostInput::instance().clear();
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        // The database with its GripPart has to go before the class is unregistered.
        db.reset();
        unregisterTestPart();
    }
    double length()
    {
        TestPart* part = nullptr;
        acdbOpenObject(part, partId, AcDb::kForRead);
        double value = part->length;
        part->close();
        return value;
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId partId, lineId;
};

TEST_F(GripEditTest, DragByNameCallsClickMoveAndEndInOrder)
{
    HostInput::instance().push(L"150,0");
    // The lower-case name finds the tooltip "Länge", so names match without regard to case.
    EXPECT_EQ(arxGripEdit(partId, L"länge"), RTNORM);
    EXPECT_EQ(length(), 150);
    std::vector<std::string> expected = {"hot", "status 0", "move", "status 1"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(GripEditTest, WarmGripAndEscapeEndWithoutMoving)
{
    g_hotAnswer = AcDbGripOperations::eGripHotToWarm;
    // No input is queued here: the warm answer returns RTNORM before a prompt could read any.
    // g_calls is not cleared between the two edits, so the expected list holds both, "hot",
    // "status 2" for this one and the rest for the cancelled drag.
    EXPECT_EQ(arxGripEdit(partId, L"0"), RTNORM);
    g_hotAnswer = AcDbGripOperations::eOk;
    HostInput::instance().push(L"*CANCEL*");
    EXPECT_EQ(arxGripEdit(partId, L"0"), RTCAN);
    EXPECT_EQ(length(), 100);
    std::vector<std::string> expected = {"hot", "status 2", "hot", "status 0", "status 2"};
    EXPECT_EQ(g_calls, expected);
}

// Escape at the stretch prompt ends the edit as at every other prompt: "*Cancel*" once in the log.
TEST_F(GripEditTest, EscapeAtTheStretchPromptLogsOneCancel)
{
    for (const wchar_t* escape : {L"*CANCEL*", L"*cancel*"}) {
        SCOPED_TRACE(escape[1] == L'C' ? "upper" : "lower");
        HostLog::instance().clear();
        HostInput::instance().push(escape);
        EXPECT_EQ(arxGripEdit(partId, L"0"), RTCAN);
        EXPECT_EQ(length(), 100);
        const std::string log = HostLog::instance().text();
        const std::size_t at = log.find("*Cancel*");
        EXPECT_NE(at, std::string::npos) << log;
        // The second search starts one past the first hit. With npos that sum would wrap to 0, so
        // it runs only after a hit.
        if (at != std::string::npos) EXPECT_EQ(log.find("*Cancel*", at + 1), std::string::npos) << log;
    }
}

TEST_F(GripEditTest, TypedValueGoesToTheEditableDimension)
{
    // A single number without a comma is taken as a dimension value and not as a point.
    HostInput::instance().push(L"0.3");
    EXPECT_EQ(arxGripEdit(partId, L"Dämmung"), RTNORM);
    EXPECT_DOUBLE_EQ(length(), 30);
}

TEST_F(GripEditTest, UnknownGripsAndPlainEntities)
{
    EXPECT_EQ(arxGripEdit(partId, L"7"), RTERROR);
    EXPECT_EQ(arxGripEdit(partId, L"nothing"), RTERROR);
    HostInput::instance().push(L"20,5");
    // Grip 1 of a plain line is its end point, moved here from (10,0,0) to (20,5,0).
    EXPECT_EQ(arxGripEdit(lineId, L"1"), RTNORM);
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(line->endPoint().isEqualTo(AcGePoint3d(20, 5, 0)));
    line->close();
}

}  // namespace
