// Pre-walls for the coupling tests, and doubles of the frame construction: a construction of
// known weight, and a record of what was built, rebuilt and marked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VorwandCoupling.h"
#include "prewall_test_support.h"

struct ConstructionRecord {
    std::vector<AcDbObjectId> created, updated;
    std::vector<AcGePoint3d> markers;
    std::vector<int> markerColours;
    std::vector<double> markerScales;
    double weight = 42.0;
    int alive = 0;
};

inline ConstructionRecord& constructionRecord()
{
    static ConstructionRecord record;
    return record;
}

class CouplingTest : public PreWallTest {
protected:
    void SetUp() override
    {
        PreWallTest::SetUp();
        constructionRecord() = ConstructionRecord{};
        WashplanConstructionSeams& seams = washplanConstructionSeams();
        seams.createKonstruktionForId = [](AcDbObjectId id, int) {
            constructionRecord().created.push_back(id);
            ++constructionRecord().alive;
            return reinterpret_cast<CIwKonstruktion*>(new double(constructionRecord().weight));
        };
        seams.updateKonstruktionForId = [](AcDbObjectId id, int) { constructionRecord().updated.push_back(id); };
        seams.weight = [](const CIwKonstruktion* c) { return *reinterpret_cast<const double*>(c); };
        seams.deleteKonstruktion = [](CIwKonstruktion* c) {
            --constructionRecord().alive;
            delete reinterpret_cast<double*>(c);
        };
        seams.drawMarkerArrow = [](const AcGePoint3d& at, int count, int colour, double scale) {
            EXPECT_EQ(count, 1);
            constructionRecord().markers.push_back(at);
            constructionRecord().markerColours.push_back(colour);
            constructionRecord().markerScales.push_back(scale);
            return 5100;
        };
    }
    void TearDown() override
    {
        clearVorwandCouplingWalls();
        PreWallTest::TearDown();
    }
    static std::unique_ptr<CVorwand> open(AcDbObjectId id)
    {
        CInstwand* wall = openInstwand(id, true, 0);
        if (wall && wall->asVorwand()) return std::unique_ptr<CVorwand>(wall->asVorwand());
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
        EXPECT_EQ(wall.draw(), 1);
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
