// The engine's look at the drawing: nearest network pipe, free points, crossing pipes, the
// branch turn, wall discs, reducer chains and the connection marker.
#include "autoconnect_fixture.h"

#include <cmath>

#include "AcDbObjectPointer.h"
#include "AcEdUcs.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "SystemVariables.h"
#include "nvkConnectionMarker.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Segment {
    AcGePoint3d start, end;
};

// The answer is an index into the candidates. A foot is the perpendicular projection onto the
// pipe's axis. In the third case the foot is 300 away and the other pipe's end 200; twice 200 is
// more than 300, so the foot wins. In the fourth the end is only 100 away, twice that is below
// 300, and the end wins.
TEST_F(EngineTest, NearestPipePrefersAFootOnTheAxis)
{
    struct Case {
        const char* name;
        std::vector<Segment> pipes;
        AcGePoint3d point;
        // Search limit: the case with 299 lies just under the pipe's distance of 300, so nothing
        // may be found.
        double maxDistance;
        // Index of the winning pipe in this case's own list, or -1 when there is none.
        int expected;
    } cases[] = {
        {"equal distances keep the earlier", {{{0, 100, 0}, {1000, 100, 0}}, {{0, -100, 0}, {1000, -100, 0}}}, {500, 0, 0}, 2000, 0},
        {"the nearer on its axis", {{{0, 300, 0}, {1000, 300, 0}}, {{0, -100, 0}, {1000, -100, 0}}}, {500, 0, 0}, 2000, 1},
        {"a foot on the axis beats a nearer end", {{{0, 300, 0}, {1000, 300, 0}}, {{700, 0, 0}, {1700, 0, 0}}}, {500, 0, 0}, 2000, 0},
        {"unless the end is more than twice as near", {{{0, 300, 0}, {1000, 300, 0}}, {{600, 0, 0}, {1600, 0, 0}}}, {500, 0, 0}, 2000, 1},
        {"ends only: the nearest end", {{{900, 0, 0}, {1900, 0, 0}}, {{700, 0, 0}, {1700, 0, 0}}}, {500, 0, 0}, 2000, 1},
        {"beyond the search distance", {{{0, 300, 0}, {1000, 300, 0}}}, {500, 0, 0}, 299, -1},
        {"no candidates", {}, {500, 0, 0}, 2000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that the expected index counts from this case's first pipe
        // and earlier pipes can't be chosen.
        AcDbObjectIdArray candidates;
        for (const Segment& s : c.pipes) candidates.append(addPipe(15, s.start, s.end));
        EXPECT_EQ(engine.findNearestPipe(candidates, c.point, c.maxDistance, engine.tol), c.expected);
    }
}

// From the connection point the pipes lie 100, 50, 300 and 3000 away. Cold water has to pass over
// the two nearer pipes on other layers and take the one at 300, so the layer decides before the
// distance does.
TEST_F(EngineTest, NearestPipeOfTheCurrentSystemByItsLayersMedium)
{
    const AcDbObjectId hot = addPipe(15, {0, 100, 0}, {1000, 100, 0}, L"EG_A1_S_01_ROHRE_TWW");
    // The nearest pipe of the four, yet no case expects it: its layer matches none of the systems
    // asked for.
    const AcDbObjectId unknown = addPipe(15, {0, 50, 0}, {1000, 50, 0}, L"EG_A1_S_01_ROHRE_PWC");
    const AcDbObjectId cold = addPipe(15, {0, 300, 0}, {1000, 300, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId farCold = addPipe(15, {0, 3000, 0}, {1000, 3000, 0}, L"EG_A1_S_01_ROHRE_TWK");
    for (AcDbObjectId id : {hot, unknown, cold, farCold}) engine.pipeIds.append(id);
    engine.connPoint = AcGePoint3d(500, 0, 0);
    struct Case {
        const char* name;
        Adesk::Int32 type;
        AcDbObjectId expected;
    } cases[] = {
        {"cold water", PipeConnTypes::kColdWater, cold},
        {"hot water", PipeConnTypes::kHotWater, hot},
        {"no pipe of that system", PipeConnTypes::kFlow, AcDbObjectId()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.currentType = c.type;
        AcDbObjectIdArray candidates;
        EXPECT_EQ(engine.findNearestPipeOfMedium(candidates), c.expected);
    }
}

// The limit of 50 is inclusive and measured to a pipe's ends, not to its axis: 10 beside the
// middle is free, since both ends are some 500 away. A hose counts with its last point, here 30
// away. A bend's start blocks the point lying on it, but not one at a distance of 1.
TEST_F(EngineTest, PointIsFreeOnlyWithoutPipeEndsWithin50)
{
    addPipe(15, {0, 0, 0}, {1000, 0, 0});
    addFlexPipe({{0, 500, 0}, {400, 500, 0}});
    addBend(AcGePoint3d(2000, 0, 0));
    // Has to run after the parts are added, so that they can be among what it collects.
    engine.collectLineParts();
    struct Case {
        const char* name;
        AcGePoint3d point;
        bool free;
    } cases[] = {
        {"50.0 from a pipe end", {-50.0, 0, 0}, false},
        {"50.001 from a pipe end", {-50.001, 0, 0}, true},
        {"near the middle of a pipe", {500, 10, 0}, true},
        {"near a hose's last point", {430, 500, 0}, false},
        {"on a bend's start", {2000, 0, 0}, false},
        {"next to a bend's start", {2000, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.isPointFree(c.point), c.free);
    }
}

TEST_F(EngineTest, CrossingPipeGivesTheBypassAboveOrBelowIt)
{
    // The network pipe runs along x; the branch leaves it at (500, 0, 0) along +y for 500.
    const AcDbObjectId network = addPipe(22, {0, 0, 0}, {1000, 0, 0});
    // The expected height is the obstacle's radius of 10 plus this depth: 10 + 5 = 15 above the
    // axis, or -15 when passing below.
    engine.bypassDepth = 5;
    struct Case {
        const char* name;
        double obstacleY;  // an obstacle of radius 10 along x at this y, z = 0; 0: none
        bool below;
        bool crossing;
        double bypassZ;
        // With the default the obstacle's middle is at x = 500, right on the branch, and would
        // hide a bypass wrongly set over the middle. Ending at 3000 moves the middle to 1500,
        // while the bypass must stay at 500.
        double obstacleEndX = 1000;
    } cases[] = {
        {"bypass above", 200, false, true, 15},
        {"bypass below", 200, true, true, -15},
        {"a pipe at the branch's end is no crossing", 500, false, false, 0},
        {"a pipe beyond the branch", 700, false, false, 0},
        {"over the crossing, not over the obstacle's middle", 200, false, true, 15, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId obstacle = addPipe(15, {0, c.obstacleY, 0}, {c.obstacleEndX, c.obstacleY, 0});
        // Emptied for each case: the obstacles at y = 200 from the first cases would otherwise
        // cross the branch in the cases that expect no crossing.
        engine.allPipeIds.setLogicalLength(0);
        // The network pipe is listed too, although it touches the branch at its start. It must not
        // be reported as an obstacle.
        engine.allPipeIds.append(network);
        engine.allPipeIds.append(obstacle);
        engine.bypassBelow = c.below;
        // Marker values that no case expects as a bypass; they show that the output point is left
        // untouched when nothing crosses.
        AcGePoint3d bypass(1, 2, 3);
        double distance = 0.0;
        // The branch's end is passed before its start.
        EXPECT_EQ(engine.findCrossing(AcGeVector3d::kYAxis, network, 10, {500, 500, 0}, {500, 0, 0}, bypass, distance),
                  c.crossing);
        if (!c.crossing) {
            EXPECT_EQ(bypass, AcGePoint3d(1, 2, 3));
            continue;
        }
        // The test bodies are cones of a tiny half angle: 500 along the obstacle its radius has
        // grown by less than 1e-4.
        EXPECT_TRUE(bypass.isEqualTo(AcGePoint3d(500, c.obstacleY, c.bypassZ), AcGeTol(1e-3, 1e-3)))
            << bypass.x << "," << bypass.y << "," << bypass.z;
        // Measured from the branch's start to the crossing, so it equals the obstacle's y.
        EXPECT_NEAR(distance, c.obstacleY, 1e-9);
        // Stays +z even in the case that passes below; the side chosen shows only in the bypass
        // point.
        EXPECT_TRUE(engine.crossingDir.isEqualTo(AcGeVector3d::kZAxis, AcGeTol(1e-9, 1e-9)));
        EXPECT_EQ(engine.bypassPoint, bypass);
    }
    AcGePoint3d bypass;
    double distance = 0;
    // The lists still hold the last case's obstacle, which does cross this branch, so it is the
    // null network id alone that makes the answer false.
    EXPECT_FALSE(engine.findCrossing(AcGeVector3d::kYAxis, AcDbObjectId(), 10, {500, 500, 0}, {500, 0, 0}, bypass,
                                     distance))
        << "no network pipe";
}

TEST_F(EngineTest, BranchTurnsFortyFiveDegreesTowardsTheBypassSide)
{
    const AcDbObjectId network = addPipe(22, {0, 0, 0}, {1000, 0, 0});
    // Both components of a unit vector at 45 degrees, about 0.7071, so the turned direction keeps
    // its length of 1.
    const double h = std::sqrt(0.5);
    struct Case {
        const char* name;
        AcGeVector3d direction;
        bool below;
        AcGeVector3d expected;
    } cases[] = {
        {"up when passing above", {0, 1, 0}, false, {0, h, h}},
        {"down when passing below", {0, 1, 0}, true, {0, h, -h}},
        {"the other side, above", {0, -1, 0}, false, {0, -h, h}},
    };
    AcDbObjectPointer<nvkDbRohr> pipe(network, AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.bypassBelow = c.below;
        // A copy, because the direction is turned in place.
        AcGeVector3d direction = c.direction;
        engine.turnBranchDirection(direction, pipe.object());
        EXPECT_TRUE(direction.isEqualTo(c.expected, AcGeTol(1e-9, 1e-9)));
    }
}

TEST_F(EngineTest, WallDiscFacesThePipe)
{
    struct Case {
        const char* name;
        bool doubleDisc;
        double degrees;
        const wchar_t* shortText;
        // Index of the port that must land on the connection point: 0 on the single disc, 2 on the
        // double one.
        int referencePort;
    } cases[] = {
        {"single disc, pipe at -30 degrees", false, -30, L"Wandscheibe DN15", 0},
        {"single disc, pipe at 120 degrees", false, 120, L"Wandscheibe DN15", 0},
        {"double disc, pipe at -30 degrees", true, -30, L"Doppelwandscheibe DN15", 2},
    };
    // The nominal size goes into the file names checked next, and the insertions in the loop use
    // it as well.
    engine.prefDn = 15;
    EXPECT_EQ(engine.wallDiscFileName(false), L"Wandscheibe_15xRp1_2.dwg");
    EXPECT_EQ(engine.wallDiscFileName(true), L"Doppelwandscheibe_15xRp1_2.dwg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGePoint3d connection(100, 200, 0);
        const double a = c.degrees * kPi / 180.0;
        const AcGeVector3d towardsPipe(std::cos(a), std::sin(a), 0);
        // For -30 degrees the direction is about (0.866, -0.5, 0), which puts the foot near
        // (446.4, 0, 0).
        const AcGePoint3d foot = connection + towardsPipe * 400.0;
        // The pipe runs square to the line from connection to foot and reaches 500 to either side,
        // so the foot is its middle.
        const AcGeVector3d along = towardsPipe.perpVector().normal();
        const AcDbObjectId network = addPipe(15, foot - along * 500.0, foot + along * 500.0);
        nvkDbNetComponent* disc = nullptr;
        {
            // Opened in a block of its own, so that the pipe is closed again before the disc is
            // examined.
            AcDbObjectPointer<nvkDbRohr> pipe(network, AcDb::kForRead);
            ASSERT_TRUE(engine.insertWallDisc(c.doubleDisc, disc, towardsPipe, connection, foot, pipe.object()));
        }
        ASSERT_NE(disc, nullptr);
        const AcDbObjectId discId = disc->objectId();
        // The disc is examined through its id rather than the returned pointer. Opening for read
        // fails while an object is still open for write, so this also checks that the insertion
        // has closed it.
        AcDbObjectPointer<nvkDbNetComponent> placed(discId, AcDb::kForRead);
        ASSERT_EQ(placed.openStatus(), Acad::eOk);
        EXPECT_EQ(placed->getKurztext(), c.shortText);
        const NvkAnschluss* reference = placed->getAnschluss(c.referencePort);
        ASSERT_NE(reference, nullptr);
        EXPECT_TRUE(reference->getPosition().isEqualTo(connection, AcGeTol(1e-9, 1e-9)));
        EXPECT_TRUE(reference->getNormal().isEqualTo(towardsPipe, AcGeTol(1e-9, 1e-9)))
            << "faces the pipe, not its mirror image";
        NORVAKVARS vars;
        EXPECT_EQ(vars.getString(L"TEC_INSNAME", L"", VST_OBJECT, discId), L"DOSE");
    }
    engine.prefDn = 99;
    // A non-null dummy that must never be dereferenced; it proves that a failed insertion sets the
    // pointer to null itself.
    nvkDbNetComponent* none = reinterpret_cast<nvkDbNetComponent*>(1);
    const AcDbObjectId network = addPipe(15, {0, 0, 0}, {1000, 0, 0});
    AcDbObjectPointer<nvkDbRohr> pipe(network, AcDb::kForRead);
    EXPECT_FALSE(engine.insertWallDisc(false, none, AcGeVector3d::kYAxis, {500, -300, 0}, {500, 0, 0}, pipe.object()))
        << "no drawing for DN 99";
    EXPECT_EQ(none, nullptr);
}

TEST_F(EngineTest, ReducersOfAChainAreLaidEndToEnd)
{
    const AcDbObjectId copper = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    AcDbObjectIdArray rows;
    {
        AcDbObjectPointer<nvkDbUebergangDataDict> table(drawing.table(copper, L"KPM_REDUZIERUNG"), AcDb::kForRead);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        table->getRecordIds(rows);
    }
    // The first row is used below to build the reducer, so an empty table has to end the test
    // here.
    ASSERT_FALSE(rows.isEmpty());
    // Gives the layer that the placed reducer is expected to take over.
    const AcDbObjectId layerPipe = addPipe(15, {0, 0, 0}, {1000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    AcDbObjectPointer<nvkDbRohr> reference(layerPipe, AcDb::kForRead);
    ASSERT_EQ(reference.openStatus(), Acad::eOk);

    // Without reducers nothing is placed and the chain ends where it starts.
    AcArray<AcDbEntity*> chain, reducers;
    AcGePoint3d end;
    engine.placeTransitionChain(chain, reference.object(), reducers, end, AcGePoint3d(5, 6, 7));
    EXPECT_TRUE(reducers.isEmpty());
    EXPECT_EQ(end, AcGePoint3d(5, 6, 7));

    // A reducer far away is moved so that its nearer port lies on the start point.
    auto* reducer = new nvkDbUebergang();
    reducer->setDataWithStartPoint(rows.first(), AcGePoint3d(300, 300, 300), AcGeVector3d::kXAxis,
                                   AcGeVector3d::kZAxis, 0.0);
    // Taken before the chain is placed: moving the reducer keeps the distance between its ports,
    // so the chain must end exactly this far from its start.
    const double length = reducer->getAnschluss(0)->getPosition().distanceTo(reducer->getAnschluss(1)->getPosition());
    // A plain pipe in the chain must be passed over: only one reducer is reported. It is never
    // added to the drawing, so the test deletes it at the end, whereas the reducer belongs to the
    // drawing once appended.
    auto* notAReducer = new nvkDbRohr();
    chain.append(notAReducer);
    chain.append(reducer);
    engine.placeTransitionChain(chain, reference.object(), reducers, end, AcGePoint3d(0, 0, 100));
    ASSERT_EQ(reducers.length(), 1);
    EXPECT_NEAR(end.distanceTo(AcGePoint3d(0, 0, 100)), length, 1e-9);
    const AcDbObjectId placedId = reducer->objectId();
    EXPECT_FALSE(placedId.isNull()) << "appended to the drawing";
    AcDbObjectPointer<nvkDbUebergang> placed(placedId, AcDb::kForRead);
    ASSERT_EQ(placed.openStatus(), Acad::eOk);
    // The caller owns the returned string, hence the delete[] after the comparison.
    wchar_t* layer = placed->layer();
    EXPECT_EQ(std::wstring(layer), L"EG_A1_S_01_ROHRE_TWK");
    delete[] layer;
    delete notAReducer;
}

TEST_F(EngineTest, ConnectionMarkerIsAClosedOutlineDrawnInverted)
{
    // The outline scales with the view's height: 1/512 of it per unit of the arrow.
    resbuf size;
    ASSERT_EQ(acedGetVar(L"VIEWSIZE", &size), RTNORM);
    const double s = size.resval.rreal / 512.0;
    ASSERT_GT(s, 0.0);
    struct Case {
        const char* name;
        int repeats;
        std::size_t vectors;
    } cases[] = {{"once", 1, 7}, {"twice", 2, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded vectors, so that the count covers this case alone.
        arxClearGrDrawRecord();
        // Colour -1 makes AutoCAD draw by inverting what is on the screen, so drawing the same
        // vectors again removes them.
        drawConnectionMarker(AcGePoint3d(10, 20, 0), c.repeats, -1);
        const auto& drawn = arxGrDrawRecord();
        ASSERT_EQ(drawn.size(), c.vectors);
        EXPECT_EQ(drawn.front().from, AcGePoint3d(10, 20, 0));
        // The seventh vector ends where the first began, which closes the outline; a second round
        // starts at index 7.
        EXPECT_TRUE(drawn[6].to.isEqualTo(AcGePoint3d(10, 20, 0), AcGeTol(1e-9, 1e-9)));
        // The first edge is 27 units long at 23 degrees. With s = 1 it would end near (34.85,
        // 30.55).
        EXPECT_TRUE(drawn[0].to.isEqualTo(
            AcGePoint3d(10 + 27 * s * std::cos(23 * kPi / 180), 20 + 27 * s * std::sin(23 * kPi / 180), 0),
            AcGeTol(1e-9, 1e-9)));
        for (const auto& v : drawn) EXPECT_EQ(v.colour, -1);
    }
    arxClearGrDrawRecord();
}

TEST_F(EngineTest, ReferencedPortIsReadAgainFromItsComponent)
{
    const AcDbObjectId pipe = addPipe(15, {0, 0, 0}, {1000, 0, 0});
    NvkAnschluss port;
    EXPECT_FALSE(readReferencedPort(nvkPortRef{}, port));
    // Port 1 is the pipe's end point. The default reference above and index 7 below, which the
    // pipe doesn't have, both give false.
    ASSERT_TRUE(readReferencedPort(nvkPortRef{pipe, 1}, port));
    EXPECT_EQ(port.getPosition(), AcGePoint3d(1000, 0, 0));
    EXPECT_FALSE(readReferencedPort(nvkPortRef{pipe, 7}, port));
    {
        // The block closes the pipe before the last read. Its id stays non-null after erasing, so
        // the refusal has to come from the erased state.
        AcDbObjectPointer<nvkDbRohr> erased(pipe, AcDb::kForWrite);
        ASSERT_EQ(erased.openStatus(), Acad::eOk);
        erased->erase();
    }
    EXPECT_FALSE(readReferencedPort(nvkPortRef{pipe, 1}, port)) << "an erased component gives no port";
}

}  // namespace
