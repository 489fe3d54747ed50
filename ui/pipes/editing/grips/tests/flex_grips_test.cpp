// Grips of flexible pipes: layout, control-point and segment drags, connection grips' menus.
#include <cmath>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "NvkBasisBauteilEditing.h"
#include "WinMessageBox.h"
#include "grip_fixture.h"
#include "nvkDbFlexRohr.h"
#include "HostLog.h"
#include "nvkDbConnectedObject.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeGrips.h"

namespace {

// Checks the grips of flexible pipes by building a pipe in the drawing, playing a grip edit with
// typed answers and reading the result back. Edits name their grip by index or by record name. The
// control points are read through a fresh open that ends with the function, so the tests see what
// the database holds. A pipe that cannot be opened yields no points, and the size check of the
// calling test then fails.
std::vector<AcGePoint3d> controlPoints(AcDbObjectId id)
{
    std::vector<AcGePoint3d> result;
    AcDbObjectPointer<nvkDbFlexRohr> pipe(id, AcDb::kForRead);
    if (pipe.openStatus() != Acad::eOk) return result;
    const AcGePoint3dArray points = pipe->getControlPoints();
    for (const AcGePoint3d& p : points) result.push_back(p);
    return result;
}

// Two control points give two stretch grips, one segment grip and the three grips for the whole
// pipe and its ends. The comparison goes by index, so the order of the grips is tested too.
TEST_F(GripTest, FlexiblePipeOfTwoPointsHasSixGrips)
{
    const AcDbObjectId pipe = addFlexPipe({{0, 0, 0}, {1000, 0, 0}});
    const std::vector<Grip> grips = gripsOf(pipe);
    struct Expected {
        const wchar_t* name;
        int kind;
        AcGePoint3d point, base;
    };
    const Expected expected[] = {
        {L"nvkDbFlexRohr::StretchControlPointsGrip", 1, {15, 0, 0}, {0, 0, 0}},
        {L"nvkDbFlexRohr::StretchControlPointsGrip", 1, {1015, 0, 0}, {1000, 0, 0}},
        {L"nvkDbFlexRohr::DblControlPointsGrip", 2, {500, 0, 0}, {500, 0, 0}},
        {L"nvkDbFlexRohr::MoveAllGrip", 0, {500, 0, 0}, {500, 0, 0}},
        {L"nvkDbFlexRohr::MoveStartGrip", 0, {0, 0, 0}, {1000, 0, 0}},
        {L"nvkDbFlexRohr::MoveEndGrip", 0, {1000, 0, 0}, {0, 0, 0}},
    };
    // Has to be fatal: the loop below indexes the expected table with the number of grips found.
    ASSERT_EQ(grips.size(), std::size(expected));
    for (std::size_t i = 0; i < grips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grips[i].name, expected[i].name);
        EXPECT_EQ(grips[i].kind, expected[i].kind);
        // The high byte 0xC2 says the colour was set by RGB, the lower three bytes are 0, 255,
        // 255. Cyan set by index would fail here.
        EXPECT_EQ(grips[i].colour, (0xC2u << 24) | 0x00FFFFu);
        EXPECT_TRUE(grips[i].base.isEqualTo(expected[i].base));
        EXPECT_FALSE(grips[i].hasValue);
        EXPECT_FALSE(grips[i].hasStatus);
    }
    // The first control grip stands beyond the start along the start direction.
    EXPECT_NEAR(grips[0].point.distanceTo(AcGePoint3d(0, 0, 0)), 15, 1e-9);
    EXPECT_NEAR(grips[1].point.distanceTo(AcGePoint3d(1000, 0, 0)), 15, 1e-9);
    // Seen along its start direction: none.
    EXPECT_TRUE(gripsOf(pipe, AcGeVector3d::kXAxis).empty());
}

TEST_F(GripTest, FlexiblePipeDragsMoveControlPointsAndSegments)
{
    struct Case {
        const char* name;
        const wchar_t* grip;
        const wchar_t* answer;
        std::vector<AcGePoint3d> expected;
    };
    // The indexes follow the order in which the grips are produced. With three control points 0 is
    // the first, 1 the inner and 3 the last point, and 4 is the second segment. Dragging that
    // segment by 50 in Y shifts the points at 500 and 1000 alike, while the first stays.
    const std::vector<Case> cases = {
        {"first control point", L"0", L"@0,100,0", {{0, 100, 0}, {500, 0, 0}, {1000, 0, 0}}},
        {"last control point", L"3", L"@0,0,50", {{0, 0, 0}, {500, 0, 0}, {1000, 0, 50}}},
        {"inner control point", L"1", L"@0,300,0", {{0, 0, 0}, {500, 300, 0}, {1000, 0, 0}}},
        {"segment moves both ends", L"4", L"@0,50,0", {{0, 0, 0}, {500, 50, 0}, {1000, 50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own pipe, so the drags do not add up.
        const AcDbObjectId pipe = addFlexPipe({{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}});
        EXPECT_EQ(gripEdit(pipe, c.grip, {c.answer}), RTNORM);
        const std::vector<AcGePoint3d> points = controlPoints(pipe);
        ASSERT_EQ(points.size(), c.expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) EXPECT_TRUE(points[i].isEqualTo(c.expected[i])) << i;
        EXPECT_TRUE(nothingLeftOpen());
    }
}

TEST_F(GripTest, FlexibleConnectionGripsContinueFromAFreeEndAndMoveWithoutAsking)
{
    // Moved by its end to the typed target, but not connected: no question, no follow-up.
    const AcDbObjectId pipe = addFlexPipe({{0, 0, 0}, {1000, 0, 0}});
    // The first answer picks the menu entry, the second is the absolute target of the start
    // connection.
    EXPECT_EQ(gripEdit(pipe, L"nvkDbFlexRohr::MoveStartGrip", {L"MOVE", L"0,300,0"}), RTNORM);
    EXPECT_TRUE(connectionAt(pipe, 0).isEqualTo(AcGePoint3d(0, 300, 0)));
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_TRUE(NvkBasisBauteilEditing::requests().empty());
    // The middle grip offers no continuation: the answer is not among its entries, nothing is drawn.
    EXPECT_EQ(gripEdit(pipe, L"nvkDbFlexRohr::MoveAllGrip", {L"KONS-E"}), RTNORM);
    // Both ends still without a partner shows that the refused keyword built nothing.
    EXPECT_TRUE(partnerAt(pipe, 0).isNull());
    EXPECT_TRUE(partnerAt(pipe, 1).isNull());
    // The end grip continues the construction from the free end.
    ConstructionSettings construction(sampleSet);
    // Read from the pipe at this point because the move above has already changed it.
    const AcGePoint3d end = connectionAt(pipe, 1);
    // The target lies 1000 in Y from the free end, typed as a point: an end at (1000, 300) gives
    // "1000.000000,1300.000000,0".
    const std::wstring at = std::to_wstring(end.x) + L"," + std::to_wstring(end.y + 1000.0) + L",0";
    EXPECT_EQ(gripEdit(pipe, L"nvkDbFlexRohr::MoveEndGrip", {L"KONS-E", at, L"Ende"}), RTNORM);
    // A partner at port 1 proves that the new part was drawn and also joined. On failure the
    // host's log is printed.
    EXPECT_FALSE(partnerAt(pipe, 1).isNull()) << HostLog::instance().text();
    EXPECT_TRUE(nothingLeftOpen());
}

// A drag to a point no drawing can hold (typed 1e300, or beyond it) leaves the path as it was;
// the pipe's path stays finite.
TEST_F(GripTest, FlexiblePipeDragsBeyondTheDrawingsRangeChangeNothing)
{
    struct Case {
        const char* name;
        const wchar_t* grip;
        const wchar_t* answer;
    };
    // 1e300 is itself a valid double, but its square exceeds the largest one (about 1.8e308), so a
    // length computed from it becomes infinite. The cases send it through control point, segment
    // and connection direction.
    const Case cases[] = {
        {"control point to 1e300", L"1", L"1e300,0,0"},
        {"first control point by 1e300", L"0", L"@0,1e300,0"},
        {"segment by 1e300", L"4", L"@0,0,1e300"},
        {"connection direction towards 1e300", L"nvkDbFlexRohr::MoveEndGrip", L"STRETCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId pipe = addFlexPipe({{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}});
        const std::vector<AcGePoint3d> before = controlPoints(pipe);
        std::vector<std::wstring> answers = {c.answer};
        // STRETCH only chooses the menu entry, so this case needs the point as a second answer; in
        // the others the answer is the point.
        if (std::wstring(c.answer) == L"STRETCH") answers.push_back(L"1e300,1e300,0");
        // The return value is left open; what counts is that the path is unchanged.
        gripEdit(pipe, c.grip, answers);
        const std::vector<AcGePoint3d> points = controlPoints(pipe);
        ASSERT_EQ(points.size(), before.size());
        for (std::size_t i = 0; i < points.size(); ++i) EXPECT_TRUE(points[i].isEqualTo(before[i])) << i;
        AcDbObjectPointer<nvkDbFlexRohr> read(pipe, AcDb::kForRead);
        // The end direction is checked besides the points, since a direction can turn infinite or
        // NaN while the control points still compare equal.
        const AcGeVector3d end = read->richtVecSecondAns();
        EXPECT_TRUE(std::isfinite(end.x) && std::isfinite(end.y) && std::isfinite(end.z));
        // Closed by hand, because the pointer would otherwise hold the pipe open while the next
        // line looks for open objects.
        read.close();
        EXPECT_TRUE(nothingLeftOpen());
    }
}

}  // namespace
