// Shared set-up of the grip tests: Tubecore's classes, the sample steel set, bend tables with
// several angles per DN built in the test, the module's grip functions registered for every
// part class, parts placed in the drawing, and the host's grip editing driven from input.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "catalogue_fixture.h"
#include "gtest/gtest.h"

class CGripUtil;
class AcDbGripData;
class NORVAKVARS;
class RealJoiningScope;

// What a construction continued from a grip reads while the scope lasts: the module's settings
// declared as at load in a settings home of the test's own, the set current at 16 bar and
// DN 50, plain mode, the part-properties dialog answered with OK.
class ConstructionSettings {
public:
    explicit ConstructionSettings(AcDbObjectId setId);
    ~ConstructionSettings();
    ConstructionSettings(const ConstructionSettings&) = delete;
    ConstructionSettings& operator=(const ConstructionSettings&) = delete;

private:
    std::string m_home;
    NORVAKVARS* m_vars = nullptr;
    RealJoiningScope* m_joining = nullptr;
};

class GripTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A bend table of DN 50 rows with these fixed angles (in this order), one row of DN 65 at
    // 90 degrees; or a table of variable bends (one row per DN 50 and 65).
    AcDbObjectId fixedBendTable(const std::vector<double>& angles);
    AcDbObjectId variableBendTable();

    AcDbObjectId addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end);
    // A bend in the XY plane starting at the point along +X and turning towards +Y.
    AcDbObjectId addBend(AcDbObjectId row, const AcGePoint3d& start, double angleDegrees);
    AcDbObjectId addTee(const AcGePoint3d& axisPoint);
    AcDbObjectId addReducer(const AcGePoint3d& start);
    AcDbObjectId addFlange(const AcGePoint3d& start);
    AcDbObjectId addEndPart(const AcGePoint3d& start);
    AcDbObjectId addFlexPipe(const std::vector<AcGePoint3d>& points);

    // The grips of the part seen along the view direction (view unit size 1, grip size 5).
    struct Grip {
        std::wstring name;
        int kind = 0;
        AcGePoint3d point;
        AcGePoint3d base;
        AcGeVector3d direction;
        AcGeVector3d normal;
        unsigned colour = 0;
        bool hasDimensions = false;
        bool hasValue = false;
        bool hasStatus = false;
    };
    std::vector<Grip> gripsOf(AcDbObjectId id, const AcGeVector3d& view = AcGeVector3d::kZAxis);
    // The menu text a click on the named grip would show.
    std::wstring menuOf(AcDbObjectId id, const std::wstring& gripName);
    // Drives the host's grip editing of the named grip with the answers given.
    int gripEdit(AcDbObjectId id, const std::wstring& gripName, const std::vector<std::wstring>& answers);
    // True when nothing of the drawing was left open.
    bool nothingLeftOpen() const { return drawing.nothingLeftOpen(); }

    double pipeLength(AcDbObjectId id) const;
    double dnOf(AcDbObjectId id) const;
    // The position of a part's connection, and the part joined to it (null when it is free).
    AcGePoint3d connectionAt(AcDbObjectId id, int port) const;
    AcDbObjectId partnerAt(AcDbObjectId id, int port) const;

    ConstructionDrawing drawing;
    AcDbObjectId sampleSet;
    BuiltPartsSet* builtSet = nullptr;
};
