#include <gtest/gtest.h>

#include "AcDbDatabase.h"
#include "AcDbGripData.h"
#include "AcEdJig.h"
#include "AcEdUcs.h"
#include "AcGeMatrix3d.h"

#include <cmath>
#include "DrawRecord.h"
#include "HostInput.h"
#include "db_test_support.h"

namespace {

// Drags a part's end point, as the pipe jigs do: no change when the point repeats.
class LengthJig : public AcEdJig {
public:
    LengthJig()
    {
        setKeywordList(L"Ende Umkehren _ End Reverse");
        setUserInputControls(130);
        setDispPrompt(L"End point or [Ende/Umkehren]: ");
    }
    DragStatus sampler() override
    {
        AcGePoint3d point;
        DragStatus status = acquirePoint(point);
        if (status != kNormal) return status;
        if (point.isEqualTo(last)) return kNoChange;
        last = point;
        return kNormal;
    }
    bool update() override
    {
        ++updates;
        part.length = last.x;
        return true;
    }
    AcDbEntity* entity() const override { return const_cast<TestPart*>(&part); }

    TestPart part;
    AcGePoint3d last{-1, -1, -1};
    int updates = 0;
};

TEST(Jig, DragStatusesForEachKindOfInput)
{
    registerTestPart();
    struct Case {
        const char* name;
        std::vector<const wchar_t*> tokens;
        int status;
        int updates;
        double length;
    } cases[] = {
        {"accept after moving", {L">10,0", L">20,0", L"30,0"}, AcEdJig::kNormal, 3, 30},
        {"accept at the last sampled point", {L">25,0", L"25,0"}, AcEdJig::kNormal, 1, 25},
        {"keyword by short form", {L">5,0", L"U"}, 2, 1, 5},
        {"global keyword", {L"_End"}, 1, 0, 0},
        {"Enter with null response accepted", {L""}, AcEdJig::kNull, 0, 0},
        {"Escape", {L">7,0", L"*cancel*"}, AcEdJig::kCancel, 1, 7},
        {"empty queue cancels", {}, AcEdJig::kCancel, 0, 0},
        {"garbage is asked again", {L"what", L"3,0"}, AcEdJig::kNormal, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        for (const wchar_t* t : c.tokens) HostInput::instance().push(t);
        LengthJig jig;
        EXPECT_EQ(jig.drag(), c.status);
        EXPECT_EQ(jig.updates, c.updates);
        EXPECT_EQ(jig.previewCount(), c.updates);
        EXPECT_EQ(jig.part.length, c.length);
    }
    HostInput::instance().clear();
    unregisterTestPart();
}

// Reads an angle about a base point, as the jigs that turn a fitting do.
class AngleJig : public AcEdJig {
public:
    DragStatus sampler() override { return acquireAngle(angle, AcGePoint3d(10, 10, 0)); }
    bool update() override { return true; }
    AcDbEntity* entity() const override { return nullptr; }
    double angle = -1.0;
};

TEST(Jig, TypedPointsGiveTheirAngleInTheCurrentUcs)
{
    struct Case {
        const char* name;
        AcGeVector3d ucsX, ucsY;
        const wchar_t* point;
        double angle;
    } cases[] = {
        {"world", AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, L"10,20,0", M_PI / 2},
        {"turned in plan", AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, L"10,20,0", 0.0},
        {"upright plane", AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, L"10,10,15", M_PI / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeMatrix3d ucs;
        ucs.setCoordSystem(AcGePoint3d(10, 10, 0), c.ucsX, c.ucsY, c.ucsX.crossProduct(c.ucsY));
        ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
        HostInput::instance().clear();
        HostInput::instance().push(c.point);
        AngleJig jig;
        jig.setUserInputControls(130);
        EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
        EXPECT_NEAR(jig.angle, c.angle, 1e-12);
    }
    acedSetCurrentUCS(AcGeMatrix3d());
    HostInput::instance().clear();
}

// Shows its length as an editable dimension; a typed number sets the length.
class DimensionJig : public LengthJig {
public:
    DimensionJig() { dims.append(&lengthDim); }
    AcArray<AcDbDimData*>* dimData(double) override
    {
        lengthDim.setEditable(true);
        lengthDim.setValue(part.length);
        return &dims;
    }
    Acad::ErrorStatus setDimValue(const AcDbDimData*, double value) override
    {
        part.length = value;
        return Acad::eOk;
    }
    AcDbDimData lengthDim;
    AcArray<AcDbDimData*> dims;
};

TEST(Jig, DynamicDimensionsAreRecordedAndTakeTypedValues)
{
    registerTestPart();
    HostInput::instance().clear();
    HostInput::instance().push(L">12,0");
    HostInput::instance().push(L"42");
    DimensionJig jig;
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
    ASSERT_EQ(jig.lastDimensions().size(), 1u);
    EXPECT_TRUE(jig.lastDimensions()[0].first);
    EXPECT_EQ(jig.lastDimensions()[0].second, 12);
    EXPECT_EQ(jig.part.length, 42);
    HostInput::instance().clear();
    unregisterTestPart();
}

TEST(Jig, AppendPutsTheEntityIntoTheCurrentSpace)
{
    registerTestPart();
    {
        AcDbDatabase db;
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        struct PlacingJig : AcEdJig {
            TestPart* part = new TestPart();
            AcDbEntity* entity() const override { return part; }
        } jig;
        AcDbObjectId id = jig.append();
        EXPECT_FALSE(id.isNull());
        TestPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(part->ownerId(), db.modelSpaceId());
        part->close();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    unregisterTestPart();
}

}  // namespace
