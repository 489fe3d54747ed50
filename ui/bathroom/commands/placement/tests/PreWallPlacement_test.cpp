// How a pre-wall is placed from the user's input.
#include "PreWallPlacement.h"
#include "prewall_test_support.h"

#include <algorithm>
#include <cfloat>

#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "SystemVariables.h"
#include "WallPick.h"
#include "WallSysVars.h"
#include "tNetGeometry.h"

TEST_F(PreWallTest, PlacementFromQueuedInput)
{
    roomCorner();
    {
        SCOPED_TRACE("no wall line: the wall starts at the point");
        CVorwand wall;
        wall.length = 1500;
        wall.depth = 200;
        for (double& h : wall.height) h = 1200;
        answer({L"1000,1000", L"1000,2000", L"1500,1500"});
        ASSERT_TRUE(placePreWall(wall, false));
        EXPECT_TRUE(wall.startPoint.isEqualTo(AcGePoint3d(1000, 1000, 0)));
        EXPECT_TRUE(wall.endPoint.isEqualTo(AcGePoint3d(1000, 2500, 0)));
        EXPECT_FALSE(logged(L"Abstand aus der Ecke"));
    }
    {
        SCOPED_TRACE("an empty distance starts at the corner; the wall is built away from the wall");
        HostLog::instance().clear();
        CVorwand wall;
        wall.length = 1000;
        wall.depth = 200;
        for (double& h : wall.height) h = 1200;
        answer({L"0,500", L""});
        ASSERT_TRUE(placePreWall(wall, false));
        EXPECT_TRUE(wall.startPoint.isEqualTo(AcGePoint3d(0, 0, 0)));
        EXPECT_TRUE(wall.endPoint.isEqualTo(AcGePoint3d(0, 1000, 0)));
        EXPECT_TRUE(wall.axisX.isEqualTo(AcGeVector3d::kXAxis)) << "the depth points into the room";
        EXPECT_FALSE(logged(L"Aufbau-Seite"));
    }
    {
        SCOPED_TRACE("max without a connection asks for the end");
        HostLog::instance().clear();
        CVorwand wall;
        wall.length = -2;
        wall.depth = 200;
        for (double& h : wall.height) h = 1200;
        answer({L"5000,5000", L"5000,9000", L"5000,6500", L"5500,5500"});
        ASSERT_TRUE(placePreWall(wall, false));
        EXPECT_TRUE(logged(L"Endpunkt der Wand"));
        EXPECT_DOUBLE_EQ(wall.length, 1500);
    }
    {
        SCOPED_TRACE("a cancel at the first prompt places nothing");
        CVorwand wall;
        wall.length = 1000;
        answer({});
        EXPECT_FALSE(placePreWall(wall, false));
    }
    {
        SCOPED_TRACE("a negative distance is refused and asked again");
        HostLog::instance().clear();
        CVorwand wall;
        wall.length = 1000;
        wall.depth = 200;
        for (double& h : wall.height) h = 1200;
        answer({L"0,500", L"-50", L"100"});
        ASSERT_TRUE(placePreWall(wall, false));
        EXPECT_TRUE(logged(L"zwischen 0 und 1000000"));
        EXPECT_TRUE(wall.startPoint.isEqualTo(AcGePoint3d(0, 100, 0)));
    }
}

// The distance from the corner keeps the start on the wall line picked: a distance beyond the
// line's other end is refused and asked again, whatever the length.
TEST_F(PreWallTest, ACornerDistanceBeyondTheWallLineIsAskedAgain)
{
    roomCorner();  // the west wall line runs from (0, 0) to (0, 3000)
    const struct {
        const char* name;
        double length;
        std::initializer_list<const wchar_t*> answers;
        AcGePoint3d start, end;
        bool refused;
    } cases[] = {
        {"a length given", 1000, {L"0,500", L"3500", L"2500"}, {0, 2500, 0}, {0, 3500, 0}, true},
        {"max to the line's end", -2, {L"0,500", L"3000.5", L"2000"}, {0, 2000, 0}, {0, 3000, 0}, true},
        {"at the line's other end", 1000, {L"0,500", L"3000"}, {0, 3000, 0}, {0, 4000, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostLog::instance().clear();
        CVorwand wall;
        wall.length = c.length;
        wall.depth = 200;
        for (double& h : wall.height) h = 1200;
        answer(c.answers);
        ASSERT_TRUE(placePreWall(wall, false));
        EXPECT_TRUE(wall.startPoint.isEqualTo(c.start, AcGeTol(1e-6, 1e-6)));
        EXPECT_TRUE(wall.endPoint.isEqualTo(c.end, AcGeTol(1e-6, 1e-6)));
        EXPECT_EQ(logged(L"als die Wandlinie"), c.refused);
    }
}

// A pre-wall mirrored by the host has its depth on the left of its run. Drawn again (a window,
// a niche, a neighbour's mitre, a cut) it keeps its body on that side of its base line, and a
// change that shows its end again keeps the side too.
TEST_F(PreWallTest, AMirroredWallKeepsItsSideWhenDrawnAgain)
{
    // Along the north wall at y 3000, its depth to the south (3000 down to 2800); mirrored about
    // y 1500 it runs along y 0 with its depth to the north (0 up to 200), into the room.
    const AcDbObjectId id = preWall({0, 3000, 0}, {2000, 3000, 0}, 200, 2000);
    {
        AcDbObjectPointer<AcDbEntity> body(id, AcDb::kForWrite);
        ASSERT_EQ(body.openStatus(), Acad::eOk);
        body->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 1500, 0), AcGeVector3d::kYAxis)));
    }
    auto yRange = [](AcDbObjectId body) {
        tNetGeometry net;
        EXPECT_TRUE(getPNet(body, net));
        double low = DBL_MAX, high = -DBL_MAX;
        for (int k = 1; k <= net.vertexCount; ++k) {
            low = std::min(low, net.vertices[static_cast<std::size_t>(k)].y);
            high = std::max(high, net.vertices[static_cast<std::size_t>(k)].y);
        }
        return std::make_pair(low, high);
    };
    ASSERT_NEAR(yRange(id).first, 0.0, 1e-6);
    ASSERT_NEAR(yRange(id).second, 200.0, 1e-6);

    CVorwand wall;
    wall.entityId = id;
    ASSERT_EQ(wall.load(0), 1);
    EXPECT_NEAR(wall.depthSide(), -1.0, 1e-12);
    ASSERT_EQ(wall.addOpening(600, 900, 600, 700), 1);
    ASSERT_EQ(drawPreWall(wall), 1);
    EXPECT_NEAR(yRange(wall.entityId).first, 0.0, 1e-6) << "the window's redraw stays on the room side";
    EXPECT_NEAR(yRange(wall.entityId).second, 200.0, 1e-6);

    // Its end shown again, 500 further: the depth stays to the north.
    CVorwand changed;
    changed.entityId = wall.entityId;
    ASSERT_EQ(changed.load(0), 1);
    changed.endPoint = AcGePoint3d(CVorwand::kUnset, CVorwand::kUnset, CVorwand::kUnset);
    answer({L"2500,0"});
    ASSERT_TRUE(placePreWall(changed, false));
    ASSERT_EQ(drawPreWall(changed), 1);
    EXPECT_NEAR(yRange(changed.entityId).first, 0.0, 1e-6) << "a changed end keeps the side";
    EXPECT_NEAR(yRange(changed.entityId).second, 200.0, 1e-6);
    EXPECT_NEAR(changed.length, 2500.0, 1e-6);
}

// The points of a changed wall shown again snap along the wall's own direction, not world X.
TEST_F(PreWallTest, AChangedWallsEndIsShownAlongItsDirection)
{
    const AcDbObjectId id = preWall({0, 0, 0}, {0, 2000, 0}, 200, 2000);
    for (bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "new start" : "new end");
        CVorwand wall;
        wall.entityId = id;
        ASSERT_EQ(wall.load(0), 1);
        (atStart ? wall.startPoint : wall.endPoint) =
            AcGePoint3d(CVorwand::kUnset, CVorwand::kUnset, CVorwand::kUnset);
        setRealVar(L"SNAPANG", 0.25);
        double shown = -1.0;
        auto answered = std::make_shared<bool>(false);
        HostInput::instance().setSource([&shown, answered, atStart](InputToken& token) {
            if (*answered) return false;
            resbuf value;
            if (acedGetVar(L"SNAPANG", &value) == RTNORM && value.restype == RTREAL) shown = value.resval.rreal;
            token.text = atStart ? L"0,-500" : L"0,2500";
            *answered = true;
            return true;
        });
        ASSERT_TRUE(placePreWall(wall, false));
        EXPECT_NEAR(shown, 3.14159265358979323846 / 2.0, 1e-9) << "along the wall, up the Y axis";
        EXPECT_NEAR(wall.length, 2500.0, 1e-6);
        resbuf after;
        ASSERT_EQ(acedGetVar(L"SNAPANG", &after), RTNORM);
        EXPECT_NEAR(after.resval.rreal, 0.25, 1e-12) << "put back when the placement ends";
    }
}

// A picked wall is the last point only while it is read: the planner's last point comes back.
TEST_F(PreWallTest, PickingAWallKeepsTheLastPoint)
{
    const AcDbObjectId id = preWall({0, 0, 0}, {2000, 0, 0}, 200, 2000);
    setPointVar(L"LASTPOINT", AcGePoint3d(11, 22, 0));
    HostInput::instance().push(L"1000,-100");  // on the wall's body
    std::unique_ptr<CInstwand> wall(pickInstwand(1));
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->entityId, id);
    resbuf value;
    ASSERT_EQ(acedGetVar(L"LASTPOINT", &value), RTNORM);
    EXPECT_NEAR(value.resval.rpoint[0], 11.0, 1e-9);
    EXPECT_NEAR(value.resval.rpoint[1], 22.0, 1e-9);
    }
