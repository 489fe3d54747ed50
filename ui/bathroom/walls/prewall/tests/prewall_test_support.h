// Pre-walls made without prompts for the tests: a straight wall between two points with its
// depth to the right of the run (seen from above).
#pragma once

#include "CVorwand.h"
#include "washplan_test_support.h"
#include "PreWallDrawing.h"

class PreWallTest : public WashplanTest {
protected:
    void SetUp() override
    {
        WashplanTest::SetUp();
        setUnits();
    }
    // A new empty drawing for the next case of a table.
    void freshDrawing()
    {
        m_drawing.reset();
        m_drawing = std::make_unique<TestDrawing>();
        setUnits();
    }
    static void setUnits()
    {
        NORVAKVARS* vars = GetNorvakVarsPtr();
        vars->set(L"ZEICHNUNGSEINHEIT", 1.0, 0);
        vars->set(L"IW_VERKLEIDUNGSDICKE", 20.0, 0);
    }
    // Fills the wall's dimensions and outline; does not draw it.
    static void shape(CVorwand& wall, const AcGePoint3d& start, const AcGePoint3d& end, double depth = 200,
                      double height = 1200, int form = 0)
    {
        wall.formCode = form;
        wall.startPoint = start;
        wall.endPoint = end;
        wall.length = wall.lengthExact = start.distanceTo(end);
        wall.depth = depth;
        for (double& h : wall.height) h = height;
        if (wall.wallNumber < 1) wall.assignNextNumber();
        ASSERT_TRUE(wall.computeOutline(true));
    }
    // A drawn wall; its body id.
    AcDbObjectId preWall(const AcGePoint3d& start, const AcGePoint3d& end, double depth = 200, double height = 1200)
    {
        CVorwand wall;
        shape(wall, start, end, depth, height);
        EXPECT_EQ(drawPreWall(wall), 1);
        return wall.entityId;
    }
};
