/*
 * Checks the small commands on a drawing of the test's own, and the path building and the DN table
 * directly. The FlexPath tests pass bare coordinates to nvkFlexPathFromLines and need no drawing.
 * The poly2flex tests append an entity to model space, queue the answer to the pick, run the
 * command and then sort model space into flexible pipes and other entities. A conversion shows as
 * one pipe with the picked entity gone, a refusal as no pipe with the entity still there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AcDb3dPolyline.h"
#include "AcDbArc.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyline.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "NvkAppDbx.h"
#include "WinShellExecute.h"
#include "catalogue_fixture.h"
#include "nvkDbFlexRohr.h"
#include "nvkPipeInchTable.h"
#include "nvkSmallCommands.h"

namespace {

// Takes over the entity: it is deleted when model space does not open, and the returned id is then
// null. Otherwise both space and entity are closed again, because the command under test has to
// open them for write itself.
AcDbObjectId append(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}

// The entities of model space: flexible pipes and everything else, by id.
struct SpaceContents {
    std::vector<AcDbObjectId> flexPipes;
    std::vector<AcDbObjectId> others;
};

// An id that does not open, such as that of an erased entity, lands in neither list. The sorting
// goes by the runtime class, and the pointers close what they opened when they leave scope.
SpaceContents contents(AcDbDatabase* db)
{
    SpaceContents result;
    AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
    for (AcDbObjectId id : space->entityIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) continue;
        (nvkDbFlexRohr::cast(entity.object()) ? result.flexPipes : result.others).push_back(id);
    }
    return result;
}

void expectPoint(const AcGePoint3d& actual, double x, double y, double z)
{
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
    EXPECT_NEAR(actual.z, z, 1e-9);
}

// The input queue is shared by the whole process: an answer left over from one test would be taken
// by the next test's pick, so it is emptied on both sides.
class SmallCommandsTest : public testing::Test {
protected:
    void SetUp() override { HostInput::instance().clear(); }
    void TearDown() override { HostInput::instance().clear(); }
    ConstructionDrawing drawing;
};

}  // namespace

TEST(DnInchTable, HoldsTwentyPairsAndAnEmptyEnd)
{
    const nvkDnInchPair* table = nvkDnInchTable();
    EXPECT_STREQ(table[0].dn, L"6");
    EXPECT_STREQ(table[0].inch, L"1/8");
    EXPECT_STREQ(table[kDnInchCount - 1].dn, L"500");
    // The count is also the index of the closing entry, so the array needs one element more than
    // it has pairs.
    EXPECT_STREQ(table[kDnInchCount].dn, L"");
    EXPECT_STREQ(table[kDnInchCount].inch, L"");
    const struct { int dn; const wchar_t* inch; } cases[] = {
        {15, L"1/2"}, {32, L"1 1/4"}, {65, L"2 1/2"}, {350, L"14"}, {500, L"20"}, {90, L""}, {0, L""}};
    for (const auto& c : cases) EXPECT_EQ(nvkInchForDn(c.dn), c.inch) << c.dn;
}

TEST(Matforge, StartsTheEditorInItsFolderUnderTheUserData)
{
    // The recorded calls outlive a test, and the check below expects exactly one.
    nvkShellExecute::clear();
    startMatforge();
    ASSERT_EQ(nvkShellExecute::calls().size(), 1u);
    const nvkShellExecute::Call& call = nvkShellExecute::calls()[0];
    EXPECT_EQ(call.verb, L"open");
    EXPECT_EQ(call.file, L"Matforge.exe");
    EXPECT_EQ(call.parameters, L"Piping");
    // Compared as text, so the mixed separators matter: startMatforge adds "Matforge\\" to a root
    // that ends in a forward slash.
    EXPECT_EQ(call.directory, NvkAppDbx::dataRoot() + L"user/Matforge\\");
    EXPECT_EQ(call.showCommand, SW_SHOWNORMAL);
}

TEST(FlexPath, CornersOfConsecutiveLinesAndEndDirections)
{
    // Two lines that do not touch: the corner is where their infinite lines meet.
    nvkFlexPath path;
    ASSERT_TRUE(nvkFlexPathFromLines({{0, 0, 0}, {90, 0, 0}, {100, 10, 0}, {100, 50, 0}}, path));
    ASSERT_EQ(path.points.size(), 3u);
    expectPoint(path.points[0], 0, 0, 0);
    // The lines y = 0 and x = 100 cross 10 beyond the first piece and 10 before the second. The
    // gap between the pieces is about 14.1, so a corner may lie up to about 141 away and this one
    // is accepted.
    expectPoint(path.points[1], 100, 0, 0);
    expectPoint(path.points[2], 100, 50, 0);
    // Both end directions point out of the path and keep the length of their piece: 0 - 90 at the
    // start, 50 - 10 at the end.
    EXPECT_TRUE(path.startDirection.isEqualTo(AcGeVector3d(-90, 0, 0)));
    EXPECT_TRUE(path.endDirection.isEqualTo(AcGeVector3d(0, 40, 0)));
}

TEST(FlexPath, ParallelLinesMeetAtTheEndOfTheFirstAndNoLineGivesNoPath)
{
    nvkFlexPath path;
    // The pieces lie on one line and have no single crossing, so the corner falls back to the end
    // of the first. The point stays in the path although the path is straight there.
    ASSERT_TRUE(nvkFlexPathFromLines({{0, 0, 0}, {50, 0, 0}, {50, 0, 0}, {120, 0, 0}}, path));
    ASSERT_EQ(path.points.size(), 3u);
    expectPoint(path.points[1], 50, 0, 0);
    EXPECT_FALSE(nvkFlexPathFromLines({}, path));
    // The path still held three points from the call before; it is reset before the line ends are
    // looked at.
    EXPECT_TRUE(path.points.empty());
}

TEST_F(SmallCommandsTest, RohrTestMakesOneFlexiblePipeThroughItsThreePoints)
{
    cmdRohrTest();
    SpaceContents space = contents(drawing.db());
    ASSERT_EQ(space.flexPipes.size(), 1u);
    AcDbObjectPointer<nvkDbFlexRohr> pipe(space.flexPipes[0], AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    EXPECT_EQ(pipe->getBezugType(), 3);
    ASSERT_NE(pipe->getAnschluss(0), nullptr);
    ASSERT_NE(pipe->getAnschluss(1), nullptr);
    // The pipe's two connections sit on the first and last point of the path; the middle point is
    // not checked here.
    expectPoint(pipe->getAnschluss(0)->getPosition(), 500, 2500, 0);
    expectPoint(pipe->getAnschluss(1)->getPosition(), 700, 2500, 0);
}

TEST_F(SmallCommandsTest, Poly2flexOnAPolylineOfLinesAndArcsUsesTheLinesAndErasesTheEntity)
{
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    // The bulge belongs to the segment that starts at this vertex, so the arc runs from (1000,0)
    // to (1200,200). The two lines left over cross at (1200,0), 200 from each, and the path turns
    // there.
    polyline->addVertexAt(1, AcGePoint2d(1000, 0), 0.5);  // an arc piece: dropped
    polyline->addVertexAt(2, AcGePoint2d(1200, 200));
    polyline->addVertexAt(3, AcGePoint2d(1200, 1200));
    AcDbObjectId id = append(drawing.db(), polyline);
    // Answers the entity pick with the last entity drawn, which is the one just appended.
    HostInput::instance().push(L"L");
    cmdPoly2flex();
    SpaceContents space = contents(drawing.db());
    EXPECT_EQ(space.flexPipes.size(), 1u);
    EXPECT_TRUE(space.others.empty());
    AcDbObjectPointer<AcDbEntity> gone(id, AcDb::kForRead);
    // The id stays valid as a value after the erase, but opening it no longer succeeds.
    EXPECT_NE(gone.openStatus(), Acad::eOk);
}

TEST_F(SmallCommandsTest, Poly2flexOnLinesOnlyFollowsThemCornerByCorner)
{
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(500, 0));
    polyline->addVertexAt(2, AcGePoint2d(500, 500));
    append(drawing.db(), polyline);
    HostInput::instance().push(L"L");
    // The lines share the vertex (500,0), so the gap is 0 and only the point tolerance is left as
    // reach; the crossing falls on the vertex itself and passes.
    cmdPoly2flex();
    SpaceContents space = contents(drawing.db());
    ASSERT_EQ(space.flexPipes.size(), 1u);
    EXPECT_TRUE(space.others.empty());
    AcDbObjectPointer<nvkDbFlexRohr> pipe(space.flexPipes[0], AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    expectPoint(pipe->getAnschluss(0)->getPosition(), 0, 0, 0);
    expectPoint(pipe->getAnschluss(1)->getPosition(), 500, 500, 0);
}

TEST_F(SmallCommandsTest, Poly2flexOnAnEntityWithoutLinesKeepsItAndMakesNothing)
{
    AcDbObjectId id = append(drawing.db(), new AcDbArc(AcGePoint3d(0, 0, 0), 100, 0, 3));
    HostInput::instance().push(L"L");
    // Exploding an arc yields no line, so no path comes about and nvkPoly2flex returns before the
    // erase.
    cmdPoly2flex();
    SpaceContents space = contents(drawing.db());
    EXPECT_TRUE(space.flexPipes.empty());
    ASSERT_EQ(space.others.size(), 1u);
    EXPECT_EQ(space.others[0], id);
}

TEST(FlexPath, LinesThatMeetFarOffTheDrawnPiecesTurnAtTheEndOfTheFirst)
{
    // Two legs joined by an arc (dropped): where the legs run almost parallel or diverge, their
    // infinite lines meet far away or behind; the corner then stays at the first leg's end.
    const struct {
        const char* name;
        std::vector<AcGePoint3d> ends;
        AcGePoint3d corner;
    } cases[] = {
        {"U-turn off by a millimetre", {{0, 0, 0}, {1000, 0, 0}, {1000, 200, 0}, {0, 201, 0}}, {1000, 0, 0}},
        {"legs meeting behind the first", {{0, 0, 0}, {1000, 0, 0}, {1500, 300, 0}, {2000, 400, 0}}, {1000, 0, 0}},
        {"quarter turn through an arc", {{0, 0, 0}, {900, 0, 0}, {1000, 100, 0}, {1000, 900, 0}}, {1000, 0, 0}},
        {"half-open turn through an arc", {{0, 0, 0}, {1000, 0, 0}, {1100, 100, 0}, {1100, 1000, 0}}, {1100, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkFlexPath path;
        ASSERT_TRUE(nvkFlexPathFromLines(c.ends, path));
        ASSERT_EQ(path.points.size(), 3u);
        // In the U-turn the second leg drops 1 in 1000, so it crosses y = 0 only at x = 201000,
        // far beyond the reach of 10 × 200. In the second case the slope of 0.2 leads back to
        // (0,0), 1000 behind the first leg's end. The two quarter turns cross 100 from each leg,
        // within a reach of about 1414.
        expectPoint(path.points[1], c.corner.x, c.corner.y, c.corner.z);
    }
}

TEST(FlexPath, LinesWithoutLengthAreLeftOut)
{
    // A zero-length piece (coincident points of a block's lines) gives no direction: the path
    // and its end directions come from the lines that have a length.
    nvkFlexPath path;
    // Read in pairs, these are five pieces, of which the second and the fourth have a length. The
    // last one, 1e-12 long, lies below the tolerance and counts as none. Two lines give three
    // points; kept pieces would add points and spoil both end directions.
    ASSERT_TRUE(nvkFlexPathFromLines(
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {500, 0, 0}, {500, 0, 0}, {500, 0, 0}, {500, 0, 0}, {500, 500, 0},
         {500, 500, 0}, {500, 500, 1e-12}},
        path));
    ASSERT_EQ(path.points.size(), 3u);
    expectPoint(path.points[0], 0, 0, 0);
    expectPoint(path.points[1], 500, 0, 0);
    expectPoint(path.points[2], 500, 500, 0);
    EXPECT_TRUE(path.startDirection.isEqualTo(AcGeVector3d(-500, 0, 0)));
    EXPECT_TRUE(path.endDirection.isEqualTo(AcGeVector3d(0, 500, 0)));
    EXPECT_FALSE(nvkFlexPathFromLines({{7, 7, 7}, {7, 7, 7}}, path));
    EXPECT_TRUE(path.points.empty());
}

TEST_F(SmallCommandsTest, Poly2flexFollowsAMirroredPolylineInTheDrawingsCoordinates)
{
    // A polyline mirrored in the drawing lies in a plane whose normal points down: its
    // vertices, given in its own coordinates, are mirrored in X when seen from above.
    auto* polyline = new AcDbPolyline();
    polyline->setNormal(AcGeVector3d(0, 0, -1));
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(500, 0));
    polyline->addVertexAt(2, AcGePoint2d(500, 400));
    append(drawing.db(), polyline);
    HostInput::instance().push(L"L");
    cmdPoly2flex();
    SpaceContents space = contents(drawing.db());
    ASSERT_EQ(space.flexPipes.size(), 1u);
    AcDbObjectPointer<nvkDbFlexRohr> pipe(space.flexPipes[0], AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    expectPoint(pipe->getAnschluss(0)->getPosition(), 0, 0, 0);
    // With the normal (0,0,-1) the polyline's own x axis is the drawing's -x while y stays, so
    // (500,400) becomes (-500,400).
    expectPoint(pipe->getAnschluss(1)->getPosition(), -500, 400, 0);
    // The first piece runs towards -x, and the connection looks out of the pipe, back along +x.
    EXPECT_TRUE(pipe->getAnschluss(0)->getNormal().isEqualTo(AcGeVector3d(1, 0, 0)));
    EXPECT_TRUE(pipe->getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d(0, 1, 0)));
}

TEST_F(SmallCommandsTest, Poly2flexRefusesAnEntityReachingBeyondTheDrawingsCoordinates)
{
    // A damaged drawing's polyline far out gives no pipe there: the entity stays, and the
    // refusal names the coordinate.
    for (double far : {1e300, 1e20, -2e10}) {
        SCOPED_TRACE(far);
        // Cleared in each pass, otherwise the refusal of an earlier value would satisfy the search
        // for the message.
        HostLog::instance().clear();
        AcGePoint3dArray vertices;
        vertices.append(AcGePoint3d(0, 0, 0));
        vertices.append(AcGePoint3d(1000, 0, 0));
        // The last line end goes into the path unchanged, so the coordinate check meets this value
        // whatever the corner before it comes out as. The negative value covers the other side of
        // the range.
        vertices.append(AcGePoint3d(1000, far, 0));
        const AcDbObjectId id = append(drawing.db(), new AcDb3dPolyline(AcDb::k3dSimplePoly, vertices));
        HostInput::instance().push(L"L");
        cmdPoly2flex();
        SpaceContents space = contents(drawing.db());
        EXPECT_TRUE(space.flexPipes.empty());
        // Refused entities of earlier passes are still in model space, so the test looks for this
        // id instead of counting.
        EXPECT_NE(std::find(space.others.begin(), space.others.end(), id), space.others.end());
        EXPECT_NE(HostLog::instance().text().find("Koordinate"), std::string::npos) << HostLog::instance().text();
    }
    HostLog::instance().clear();
}
