// The variant builders and what they share.
#include <gtest/gtest.h>

#include "nvkTeeVariants.h"

namespace {

TEST(ReducerAlignment, StopsAtTheFirstWorseAngleWhenFlatAndAtTheBound)
{
    struct Case {
        const char* name;
        std::function<double(int)> angle;
        int maxUnits;
        int offset;
    };
    const Case cases[] = {
        {"best at 3 units", [](int n) { return std::abs(3.0 - n); }, 100, 3},
        {"worse at once", [](int n) { return 1.0 + n; }, 100, 0},
        {"parallel segment: the angle never changes", [](int) { return 0.5; }, 1000000, 0},
        {"still improving at the bound", [](int n) { return 1000.0 - n; }, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nvkReducerAlignmentOffset(c.angle, c.maxUnits), c.offset);
    }
}

}  // namespace

#include <cmath>
#include <numbers>

#include "AcDbObjectPointer.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkJigSettings.h"
#include "nvkPartsDataDict.h"
#include "nvkPipeJigSeams.h"
#include "nvkTeeConnection.h"
#include "nvkTubeplanModule.h"
#include "tee_fixture.h"

namespace {

class TeeBuilderTest : public ::testing::Test, public TeeFixture {
protected:
    // Runs the operation for the source port and keeps the only or the first variant.
    std::vector<AcDbObjectId> connect(AcDbObjectId source, int port, std::initializer_list<const wchar_t*> answers)
    {
        const std::vector<AcDbObjectId> before = liveIds();
        nvk3dBaseConstructData data = portOf(source, port);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(mainPipe));
        for (const wchar_t* a : answers) HostInput::instance().push(a);
        result = insertTStueckConnection(&data);
        std::vector<AcDbObjectId> inserted;
        for (const AcDbObjectId& id : liveIds())
            if (std::find(before.begin(), before.end(), id) == before.end()) inserted.push_back(id);
        return inserted;
    }
    // The inserted parts except the split-off piece of the main pipe (its far end is free).
    static std::vector<AcDbObjectId> variantParts(const std::vector<AcDbObjectId>& inserted)
    {
        std::vector<AcDbObjectId> parts;
        for (const AcDbObjectId& id : inserted) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk) continue;
            if (nvkDbRohr::cast(part.object()) && std::abs(part->startPoint().y) < 1e-6 &&
                std::abs(part->startPoint().z) < 1e-6 && std::abs(part->endPoint().y) < 1e-6 &&
                std::abs(part->endPoint().z) < 1e-6)
                continue;
            parts.push_back(id);
        }
        return parts;
    }
    int result = -1;
};

int noBends(const nvkTeeBendRequest&, nvkVariantList&) { return kBendVariantsDone; }

TEST_F(TeeBuilderTest, VerticalBranchVariantIsJoinedAllRoundOnTheDrawing)
{
    {
        AcDbObjectPointer<nvkDbRohr> pipe(mainPipe, AcDb::kForRead);
        AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
        table->setDataCategory(L"1");
    }
    nvkTeeConnectionSeams().bendVariants = &noBends;
    // A connection 1 m above the pipe pointing at the pipe's vertical plane.
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1800, 1000), AcGePoint3d(1000, 800, 1000));
    const std::vector<AcDbObjectId> inserted = connect(source, 1, {L""});
    EXPECT_EQ(result, 1);
    const std::vector<AcDbObjectId> parts = variantParts(inserted);
    ASSERT_GE(parts.size(), 3u);  // tee, corner bend, pipes
    int tees = 0, bends = 0;
    for (const AcDbObjectId& id : parts) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (auto* tee = nvkDbTStueck::cast(part.object())) {
            ++tees;
            EXPECT_NEAR(tee->axisPoint().distanceTo(AcGePoint3d(1000, 0, 0)), 0.0, 1e-6);
            EXPECT_TRUE(tee->getAnschluss(2)->getNormal().isCodirectionalTo(AcGeVector3d::kZAxis));
        }
        if (nvkDbBogen::cast(part.object())) ++bends;
    }
    EXPECT_EQ(tees, 1);
    EXPECT_GE(bends, 1);
    EXPECT_EQ(unjoinedPort(parts), "");
}

TEST_F(TeeBuilderTest, RiserBesideThePipeOrCornerAboveItBothJoinedOnTheDrawing)
{
    // A connection pointing down, 800 beside the pipe on the branch side of run x Z and 1 m up:
    // the horizontal-branch builder rises down beside the pipe into a sideways branch, the
    // vertical-branch builder turns at the port, runs over the pipe and comes down into it.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> answers;
        AcGeVector3d branch;
        int bends;
    };
    const Case cases[] = {
        {"first: riser beside the pipe", {L""}, {0, -1, 0}, 1},
        {"last: corner above the pipe after a bend at the port", {L"PREV", L""}, {0, 0, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeeFixture local;
        {
            AcDbObjectPointer<nvkDbRohr> pipe(local.mainPipe, AcDb::kForRead);
            AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
            table->setDataCategory(L"1");
        }
        nvkTeeConnectionSeams().bendVariants = &noBends;
        const AcDbObjectId source = local.addPipe(100, AcGePoint3d(1000, -800, 2000), AcGePoint3d(1000, -800, 1000));
        const std::vector<AcDbObjectId> before = local.liveIds();
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        for (const wchar_t* a : c.answers) HostInput::instance().push(a);
        EXPECT_EQ(insertTStueckConnection(&data), 1);
        std::vector<AcDbObjectId> inserted;
        for (const AcDbObjectId& id : local.liveIds())
            if (std::find(before.begin(), before.end(), id) == before.end()) inserted.push_back(id);
        const std::vector<AcDbObjectId> parts = variantParts(inserted);
        int tees = 0, bends = 0;
        for (const AcDbObjectId& id : parts) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (auto* tee = nvkDbTStueck::cast(part.object())) {
                ++tees;
                EXPECT_NEAR(tee->axisPoint().distanceTo(AcGePoint3d(1000, 0, 0)), 0.0, 1e-6);
                EXPECT_TRUE(tee->getAnschluss(2)->getNormal().isCodirectionalTo(c.branch));
            }
            if (nvkDbBogen::cast(part.object())) ++bends;
        }
        EXPECT_EQ(tees, 1);
        EXPECT_GE(bends, c.bends);
        EXPECT_EQ(unjoinedPort(parts), "");
    }
}

// An angled tee beside the pipe: the riser's line and the branch meet only after the tee slid
// along the pipe, and one bend of the branch's angle closes the corner. A branch leaning
// against the run finds nothing in the first 100 trials and slides the other way.
TEST_F(TeeBuilderTest, AnAngledTeeSlidesAlongThePipeUntilOneBendReachesItsBranch)
{
    struct Case {
        const char* name;
        double branchAngle;  // of the tee table, degrees
        double side;         // where the tee ends up: -1 before the connection along the run, +1 after
    };
    const Case cases[] = {
        {"45-degree branch: slides against the run", 45.0, -1.0},
        {"135-degree branch: turns round and slides with the run", 135.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeeFixture local;
        {
            AcDbObjectPointer<nvkDbRohr> main(local.mainPipe, AcDb::kForRead);
            AcDbObjectPointer<nvkPartsDataDict> table(main->getPartDictId(), AcDb::kForWrite);
            table->setDataCategory(L"1");
            AcDbObjectPointer<nvkDbTStueckDataDict> tees(local.drawing.table(local.setId, L"RWB_TSTUECK"), AcDb::kForWrite);
            tees->abzweigWinkel = c.branchAngle * std::numbers::pi / 180.0;
        }
        nvkTeeConnectionSeams().bendVariants = &noBends;
        nvkTeeConnectionSeams().verticalBranch = [](const AcGeLineSeg3d&, const nvk3dBaseConstructData*,
                                                    const nvkDbTStueck*, nvkVariantList&, double, int) {};
        // Pointing down, 800 beside the pipe on its branch side and 1 m up.
        const AcDbObjectId source = local.addPipe(100, AcGePoint3d(2000, -800, 2000), AcGePoint3d(2000, -800, 1000));
        const std::vector<AcDbObjectId> before = local.liveIds();
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        HostInput::instance().push(L"PREV");  // the last variant: the final section's
        HostInput::instance().push(L"");
        EXPECT_EQ(insertTStueckConnection(&data), 1);
        EXPECT_EQ(local.autoConnectCalls, 0);  // a variant, not the fallback
        std::vector<AcDbObjectId> inserted;
        for (const AcDbObjectId& id : local.liveIds())
            if (std::find(before.begin(), before.end(), id) == before.end()) inserted.push_back(id);
        const std::vector<AcDbObjectId> parts = variantParts(inserted);
        int tees = 0, branchBends = 0;
        for (const AcDbObjectId& id : parts) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (auto* tee = nvkDbTStueck::cast(part.object())) {
                ++tees;
                EXPECT_NEAR(tee->axisPoint().y, 0.0, 1e-6);
                EXPECT_NEAR(tee->axisPoint().z, 0.0, 1e-6);
                EXPECT_GT((tee->axisPoint().x - 2000.0) * c.side, 50.0);
            }
            if (auto* bend = nvkDbBogen::cast(part.object()); bend && std::abs(bend->angle() - std::numbers::pi / 4.0) < 1e-6)
                ++branchBends;
        }
        EXPECT_EQ(tees, 1);
        EXPECT_GE(branchBends, 1);
        EXPECT_EQ(unjoinedPort(parts), "");
    }
}

// A 45-degree tee under a connection that runs over the pipe: the corner turns down, one more
// bend of 45 degrees turns into the leaning branch, and the tee sits on the pipe under it.
TEST_F(TeeBuilderTest, AnAngledTeeUnderTheCornerGetsOneMoreBendIntoItsBranch)
{
    {
        AcDbObjectPointer<nvkDbRohr> main(mainPipe, AcDb::kForRead);
        AcDbObjectPointer<nvkPartsDataDict> table(main->getPartDictId(), AcDb::kForWrite);
        table->setDataCategory(L"1");
        AcDbObjectPointer<nvkDbTStueckDataDict> tees(drawing.table(setId, L"RWB_TSTUECK"), AcDb::kForWrite);
        tees->abzweigWinkel = std::numbers::pi / 4.0;
    }
    nvkTeeConnectionSeams().bendVariants = &noBends;
    nvkTeeConnectionSeams().horizontalBranch = [](const AcGeLineSeg3d&, const nvk3dBaseConstructData*,
                                                  const nvkDbTStueck*, nvkVariantList&, double, int, AcGeVector3d&) {};
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1800, 1000), AcGePoint3d(1000, 800, 1000));
    const std::vector<AcDbObjectId> inserted = connect(source, 1, {L"PREV", L""});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(autoConnectCalls, 0);  // a variant, not the fallback
    const std::vector<AcDbObjectId> parts = variantParts(inserted);
    int tees = 0;
    for (const AcDbObjectId& id : parts) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (auto* tee = nvkDbTStueck::cast(part.object())) {
            ++tees;
            EXPECT_NEAR(tee->axisPoint().y, 0.0, 1e-6);
            EXPECT_NEAR(tee->axisPoint().z, 0.0, 1e-6);
            EXPECT_GT(tee->getAnschluss(2)->getNormal().z, 0.5);  // leaning up
        }
    }
    EXPECT_EQ(tees, 1);
    EXPECT_EQ(unjoinedPort(parts), "");
}

// The bend preparation as the construction does it from a connection: the 45-degree row at the
// connection, turned by the wanted angle.
AcDbObjectId g_bendRow;
int prepareBendDouble(nvkDbBogen* bend, nvk3dBaseConstructData* data, std::wstring&, nvk3dBaseConstructData*& created,
                      double& angle, int, int)
{
    created = nullptr;
    bend->setObjZeinh(1.0);
    bend->setSystemDruckAt(0, 6.0);
    bend->setSystemDruckAt(1, 6.0);
    const AcGeVector3d n = data->connection.getNormal();
    bend->setDataWithStartPoint(g_bendRow, data->connection.getPosition(), n, n.perpVector(), 45.0 * std::numbers::pi / 180.0);
    angle = 45.0;
    return 1;
}

TEST_F(TeeBuilderTest, WasteWaterBendBridgesTheAngleAndSlidesTheTee)
{
    g_bendRow = bend45Row;
    nvkPipeJigSeams().prepareBogenForStep = &prepareBendDouble;
    nvkTeeConnectionSeams().bendVariants = &noBends;
    // A pipe entering at 45 degrees in plan: its axis meets the pipe axis at (1000, 0, 0).
    const AcDbObjectId source = addPipe(100, AcGePoint3d(2000, 1000, 0), AcGePoint3d(1600, 600, 0));
    const std::vector<AcDbObjectId> inserted = connect(source, 1, {});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(nvkJigSettingInt(L"ABWASSER_ANBINDEN", 0), 1);
    const std::vector<AcDbObjectId> parts = variantParts(inserted);
    int bends = 0;
    for (const AcDbObjectId& id : parts) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (auto* bend = nvkDbBogen::cast(part.object())) {
            ++bends;
            EXPECT_NEAR(bend->angle(), std::numbers::pi / 4, 1e-9);
        }
        if (auto* tee = nvkDbTStueck::cast(part.object())) EXPECT_NEAR(tee->axisPoint().y, 0.0, 1e-6);
    }
    EXPECT_EQ(bends, 1);
    EXPECT_EQ(unjoinedPort(parts), "");
}

TEST_F(TeeBuilderTest, WasteWaterGivesNothingWhenTheBranchAlreadyLinesUp)
{
    nvkPipeJigSeams().prepareBogenForStep = &prepareBendDouble;
    nvkTubeplanVars()->make_set(L"ABWASSER_ANBINDEN", 0, VST_DRAWING);
    auto* tee = new nvkDbTStueck();
    tee->setObjZeinh(1.0);
    tee->setDataWithAxisPoint(teeRow, AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1500, 0), AcGePoint3d(1000, 600, 0));
    nvk3dBaseConstructData data = portOf(source, 1);
    nvkVariantList list;
    buildWasteWaterBendVariant(tee, AcGeRay3d(AcGePoint3d(1000, 600, 0), -AcGeVector3d::kYAxis), nvkTeeAngleTolerance(),
                               &data, 0, AcGePoint3d(1000, 0, 0), list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(nvkJigSettingInt(L"ABWASSER_ANBINDEN", 0), 0);
    delete tee;
}

}  // namespace
