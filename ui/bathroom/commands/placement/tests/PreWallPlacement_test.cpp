// How a pre-wall is placed from the user's input.
#include "PreWallPlacement.h"
#include "prewall_test_support.h"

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
