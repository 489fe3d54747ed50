// Pre-walls shaped for the frame tests and their constructions, collected without the driver.
#pragma once

#include <memory>
#include <vector>

#include "CIwKonsConnector.h"
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "CVwKonstruktion.h"
#include "FramePlannerBoxes.h"
#include "prewall_test_support.h"

class VwKonsTest : public PreWallTest {
protected:
    void SetUp() override
    {
        PreWallTest::SetUp();
        GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 12.5, 0);
    }
    // A construction of the wall, collected (not interactive); the wall must outlive it. Its
    // questions and notices are boxes, answered from the queue.
    static std::unique_ptr<CVwKonstruktion> collected(CVorwand& wall)
    {
        static FramePlannerBoxes boxes;
        auto k = std::make_unique<CVwKonstruktion>();
        k->planner = &boxes;
        k->wall = &wall;
        k->vorwand = &wall;
        k->collect(false);
        return k;
    }
    // A plain wall from (0,0) along X, not drawn; its depth lies towards -Y.
    static void plain(CVorwand& wall, double length = 3000, double depth = 200, double height = 2000, int form = 0)
    {
        shape(wall, AcGePoint3d(0, 0, 0), AcGePoint3d(length, 0, 0), depth, height, form);
        for (int& flag : wall.roomHigh) flag = 0;
    }
    static std::vector<double> startXs(const VwProfileList& list)
    {
        std::vector<double> xs;
        for (const CIwKonsProfil* p : list)
            if (p->active) xs.push_back(p->getStartPointOffset20().x);
        return xs;
    }
    static int activeCount(const VwProfileList& list)
    {
        int n = 0;
        for (const CIwKonsProfil* p : list) n += p->active ? 1 : 0;
        return n;
    }
};
