// Pre-walls for the coupling tests, and the marker arrows their rules drew.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcEdUcs.h"
#include "CVwKonstruktion.h"
#include "FrameConstruction.h"
#include "FramePlannerBoxes.h"
#include "VorwandCoupling.h"
#include "WallKinds.h"
#include "prewall_test_support.h"
#include "PreWallDrawing.h"

// The tips of the marker arrows drawn since the record was cleared (each arrow is seven vectors,
// the first from its tip), with their colours.
inline std::vector<AcGePoint3d> markerTips()
{
    std::vector<AcGePoint3d> tips;
    const std::vector<ArxGrDrawVector>& vectors = arxGrDrawRecord();
    for (std::size_t k = 0; k < vectors.size(); k += 7) tips.push_back(vectors[k].worldFrom);
    return tips;
}
inline std::vector<int> markerColours()
{
    std::vector<int> colours;
    const std::vector<ArxGrDrawVector>& vectors = arxGrDrawRecord();
    for (std::size_t k = 0; k < vectors.size(); k += 7) colours.push_back(vectors[k].colour);
    return colours;
}

// The wall's refusal as the frame driver shows it to the planner of the wall's construction.
inline void showToPlanner(CVorwand& wall)
{
    static FramePlannerBoxes boxes;
    std::unique_ptr<CIwKonstruktion> construction(createVwKonstruktion(&wall));
    construction->planner = &boxes;
    showCouplingRefusal(wall.couplingRefusal, *construction);
}

// A rule check as the planner meets it when a frame is built: a refusal is shown (marker,
// message, redraw) by the frame driver after the check returned.
inline bool checkAndShow(CVorwand& wall, CVorwand* neighbour, int side, int mode)
{
    const bool passed = wall.checkCouplingRules(neighbour, side, mode);
    if (!passed) showToPlanner(wall);
    return passed;
}

class CouplingTest : public PreWallTest {
protected:
    void SetUp() override
    {
        PreWallTest::SetUp();
        arxClearGrDrawRecord();
    }
    static std::unique_ptr<CVorwand> open(AcDbObjectId id)
    {
        CInstwand* wall = openInstwand(id, 0);
        if (wall && asVorwand(wall)) return std::unique_ptr<CVorwand>(asVorwand(wall));
        delete wall;
        return nullptr;
    }
    // A drawn wall with distinct heights at its start and end (a sloped top).
    AcDbObjectId slopedWall(const AcGePoint3d& start, const AcGePoint3d& end, double h1, double h2)
    {
        CVorwand wall;
        shape(wall, start, end, 200, h1);
        wall.height[1] = wall.height[2] = wall.height[3] = h2;
        EXPECT_TRUE(wall.computeOutline(true));
        EXPECT_EQ(drawPreWall(wall), 1);
        return wall.entityId;
    }
    static bool anyMessage()
    {
        return !nvkMessageBoxes::records().empty();
    }
    static bool messageContains(const std::wstring& part)
    {
        for (const auto& r : nvkMessageBoxes::records())
            if (r.text.find(part) != std::wstring::npos) return true;
        return false;
    }
};
