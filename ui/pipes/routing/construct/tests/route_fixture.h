// Shared set-up of the tests of route passes (route jigs, route start, height changes): Tubecore
// ready, a working drawing with the sample steel set, Tubeplan's settings with their
// declarations, the jig and route services reset (the real preparation and joining of the
// steel set at 16 bar, DN 50), no trades or media, and the route lists emptied; everything is
// put back after the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObjectId.h"
#include "NORVAKVARS.h"
#include "TestDrawing.h"
#include "catalogue_fixture.h"
#include "joining_fixture.h"

class nvk3dBaseConstructData;
class nvkDbBogen;
class nvkDbRohr;

class RouteFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The ids of the parts of that class in the drawing that are not erased.
    template <class T>
    std::vector<AcDbObjectId> live() const
    {
        std::vector<AcDbObjectId> ids;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            T* part = nullptr;
            if (!id.isErased() && acdbOpenObject(part, id, AcDb::kForRead) == Acad::eOk) {
                ids.push_back(id);
                part->close();
            }
        }
        return ids;
    }
    // Erases every pipe part of the drawing (between the cases of a table).
    void eraseAllParts();
    // A straight pipe of the row from (0, y, z) to (1000, y, z) in the drawing, up vector Z.
    AcDbObjectId pipeAlongX(AcDbObjectId row, double y, double z = 0.0, double from = 0.0, double to = 1000.0);

    TubecoreReady tubecore;
    TestDrawing drawing;
    std::unique_ptr<NORVAKVARS> vars;
    std::unique_ptr<RealJoiningScope> joining;
    std::string home;
    AcDbObjectId pipe50, pipe100, bend50, bend100;
};
