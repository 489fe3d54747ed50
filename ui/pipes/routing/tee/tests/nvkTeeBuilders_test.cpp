// The variant builders and what they share.
#include <gtest/gtest.h>
#include "DialogAutomation.h"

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
#include "AcGeLine3d.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkJigSettings.h"
#include "nvkPartsDataDict.h"

#include "joining_fixture.h"
#include "nvkPartsSet.h"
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
        result = insertTStueckConnection(&data, teeServices);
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

void noHorizontalBranch(const AcGeLineSeg3d&, const nvk3dBaseConstructData*, const nvkDbTStueck*, nvkVariantList&,
                        double, int, AcGeVector3d&)
{
}

// The builders run for the fixture's pipe (its table gets a data category) and the set's tees
// branch off at the angle.
void angledTees(TeeFixture& fixture, double degrees)
{
    AcDbObjectPointer<nvkDbRohr> main(fixture.mainPipe, AcDb::kForRead);
    AcDbObjectPointer<nvkPartsDataDict> table(main->getPartDictId(), AcDb::kForWrite);
    table->setDataCategory(L"1");
    AcDbObjectPointer<nvkDbTStueckDataDict> tees(fixture.drawing.table(fixture.setId, L"RWB_TSTUECK"), AcDb::kForWrite);
    tees->abzweigWinkel = degrees * std::numbers::pi / 180.0;
}

TEST_F(TeeBuilderTest, VerticalBranchVariantIsJoinedAllRoundOnTheDrawing)
{
    {
        AcDbObjectPointer<nvkDbRohr> pipe(mainPipe, AcDb::kForRead);
        AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
        table->setDataCategory(L"1");
    }
    teeServices.bendVariants = &noBends;
    // The horizontal-branch builder would come first with its riser beside the pipe.
    teeServices.horizontalBranch = &noHorizontalBranch;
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
        teeServices.bendVariants = &noBends;
        const AcDbObjectId source = local.addPipe(100, AcGePoint3d(1000, -800, 2000), AcGePoint3d(1000, -800, 1000));
        const std::vector<AcDbObjectId> before = local.liveIds();
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        for (const wchar_t* a : c.answers) HostInput::instance().push(a);
        EXPECT_EQ(insertTStueckConnection(&data, teeServices), 1);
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

// A pipe laid with a slope (here 1 %) while the slope setting is off: the run from the
// connection stays level and the riser into the tee takes up the height, so the corner over
// the pipe is still offered and joined all round, whether the run starts at the connection or
// after bends at it.
TEST_F(TeeBuilderTest, OnASlopedPipeTheCornerAboveItIsJoinedAllRound)
{
    struct Case {
        const char* name;
        AcGePoint3d start, end;  // the source pipe; its end is the connection
    };
    const Case cases[] = {
        {"pointing at the pipe", {1000, 1800, 1000}, {1000, 800, 1000}},
        {"pointing along the pipe: bends at the connection", {500, 800, 1000}, {1000, 800, 1000}},
        {"pointing against the pipe's rise", {2500, -800, 1200}, {2000, -800, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeeFixture local;
        {
            AcDbObjectPointer<nvkDbRohr> level(local.mainPipe, AcDb::kForWrite);
            level->erase();
        }
        local.mainPipe = local.addPipe(100, AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 40));
        {
            AcDbObjectPointer<nvkDbRohr> pipe(local.mainPipe, AcDb::kForRead);
            AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
            table->setDataCategory(L"1");
        }
        local.teeServices.bendVariants = &noBends;
        local.teeServices.horizontalBranch = &noHorizontalBranch;
        const AcDbObjectId source = local.addPipe(100, c.start, c.end);
        const std::vector<AcDbObjectId> before = local.liveIds();
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        HostInput::instance().push(L"");
        EXPECT_EQ(insertTStueckConnection(&data, local.teeServices), 1);
        EXPECT_EQ(TeeFixture::autoConnectCalls, 0) << "a variant was offered";
        // The new parts, without the piece split off the sloped pipe (its far end stays free).
        const AcGeLine3d axis(AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 40));
        std::vector<AcDbObjectId> parts;
        for (const AcDbObjectId& id : local.liveIds()) {
            if (std::find(before.begin(), before.end(), id) != before.end()) continue;
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (nvkDbRohr::cast(part.object()) && axis.isOn(part->startPoint(), AcGeTol(1e-6, 1e-6)) &&
                axis.isOn(part->endPoint(), AcGeTol(1e-6, 1e-6)))
                continue;
            parts.push_back(id);
        }
        int tees = 0, bends = 0;
        for (const AcDbObjectId& id : parts) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (nvkDbTStueck::cast(part.object())) ++tees;
            if (nvkDbBogen::cast(part.object())) ++bends;
        }
        EXPECT_EQ(tees, 1);
        EXPECT_GE(bends, 1);
        // The pieces of the sloped pipe are joined to the tee's run ports; so is every other part.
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
        angledTees(local, c.branchAngle);
        teeServices.bendVariants = &noBends;
        teeServices.verticalBranch = [](const AcGeLineSeg3d&, const nvk3dBaseConstructData*,
                                                    const nvkDbTStueck*, nvkVariantList&, double, int) {};
        // Pointing down, 800 beside the pipe on its branch side and 1 m up.
        const AcDbObjectId source = local.addPipe(100, AcGePoint3d(2000, -800, 2000), AcGePoint3d(2000, -800, 1000));
        const std::vector<AcDbObjectId> before = local.liveIds();
        nvk3dBaseConstructData data = local.portOf(source, 1);
        HostInput::instance().clear();
        HostInput::instance().push(handleOf(local.mainPipe));
        HostInput::instance().push(L"PREV");  // the last variant: the final section's
        HostInput::instance().push(L"");
        EXPECT_EQ(insertTStueckConnection(&data, teeServices), 1);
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
    angledTees(*this, 45.0);
    teeServices.bendVariants = &noBends;
    teeServices.horizontalBranch = [](const AcGeLineSeg3d&, const nvk3dBaseConstructData*,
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

// The last variant offered there (the bend variant's, with its own bends) puts the 45-degree tee
// over the pipe's start, one run connection beyond it: the pipe is lengthened under the tee and
// the tee is set in, not left lying loose with free connections.
TEST_F(TeeBuilderTest, ATeeOverThePipesEndIsSetInWithThePipeLengthened)
{
    angledTees(*this, 45.0);
    const AcDbObjectId source = addPipe(100, AcGePoint3d(1000, 1800, 1000), AcGePoint3d(1000, 800, 1000));
    const std::vector<AcDbObjectId> inserted = connect(source, 1, {L"PREV", L""});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(autoConnectCalls, 0);
    std::vector<AcDbObjectId> parts = variantParts(inserted);
    double runStart = 1e9;
    int tees = 0;
    for (const AcDbObjectId& id : parts) {
        AcDbObjectPointer<nvkDbTStueck> tee(id, AcDb::kForRead);
        if (tee.openStatus() != Acad::eOk) continue;
        ++tees;
        runStart = std::min(tee->getAnschluss(0)->getPosition().x, tee->getAnschluss(1)->getPosition().x);
    }
    ASSERT_EQ(tees, 1);
    ASSERT_LT(runStart, 0.0) << "the tee reaches beyond the pipe's old start";
    {
        AcDbObjectPointer<nvkDbRohr> main(mainPipe, AcDb::kForRead);
        ASSERT_EQ(main.openStatus(), Acad::eOk);
        EXPECT_LT(std::min(main->startPoint().x, main->endPoint().x), runStart + 1e-6) << "lengthened under the tee";
    }
    parts.push_back(mainPipe);
    EXPECT_EQ(unjoinedPort(parts), "nvkDbRohr port 0 is free") << "only the lengthened pipe's new start is free";
}

TEST_F(TeeBuilderTest, WasteWaterBendBridgesTheAngleAndSlidesTheTee)
{
    // The real bend preparation: the steel set at 6 bar, DN 100, its 45-degree bends last used.
    RealJoiningScope joining(setId, 6.0, 100.0);
    {
        // The table is looked up before the set is opened for write: it does not open twice.
        const AcDbObjectId bends45 = drawing.table(setId, L"RWB_BOGEN45_3D");
        ASSERT_FALSE(bends45.isNull());
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
        set->setLruDictFor(L"Boegen", bends45);
    }
    teeServices.bendVariants = &noBends;
    // OK for the tee; the bend's dialog comes without a row (the builder's angle is none of the
    // defaults) and opens on the last used 45-degree bends: OK takes them.
    nvkDialogs::clearActions();
    nvkDialogs::queueAction(L"27260 click IDOK");
    nvkDialogs::queueAction(L"27260 click IDOK");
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
        if (auto* tee = nvkDbTStueck::cast(part.object())) {
            EXPECT_NEAR(tee->axisPoint().y, 0.0, 1e-6);
        }
    }
    EXPECT_EQ(bends, 1);
    EXPECT_EQ(unjoinedPort(parts), "");
}

TEST_F(TeeBuilderTest, WasteWaterGivesNothingWhenTheBranchAlreadyLinesUp)
{
    RealJoiningScope joining(setId, 6.0, 100.0);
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

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AcRxClass.h"
#include "nvkDbUebergang.h"
#include "nvkPartsSetsManager.h"

namespace {

// A set whose pipes and fittings all have plain ends: two parts meet only through a press
// coupling, which the set has for DN 20 and DN 80 but not for DN 25.
const char* kPlainEndSet = R"(#PRD 1
[Steckfitting Test]
  ID=TST_GLATT
  NAME=Steckfitting Test
  GEWERK=Piping
  HERSTELLER=Test
  HERSTELLER_KZ=TST
  KDX=TST
  WERKSTOFF=Cu-DHP
  MATERIAL=Kupfer
  MATERIALFARBE=194:184:115:51
  PN_MIN=1
  PN_MAX=16
  PN_VORSCHLAEGE=6:10:16
  [DEFAULT]
    VERBINDUNG_A=CU_GLATT
    VERBINDUNG_E=CU_GLATT
    VERBINDUNG_T=CU_GLATT
    KTEXT=<ARTICLE>
    LTEXT=<ARTICLE>
    PLTEXT=<ARTICLE>
    DIMTEXT=<D>
    STLTEXT=<MANU> <ARTNR>
  [/DEFAULT]
  [VERBINDUNGSTYPEN]
    CU_PRESS_V=CU_GLATT
    CU_GLATT=CU_PRESS_V
  [/VERBINDUNGSTYPEN]
  [TST_ROHR]
    TABELLENART=Rohre rawData V2
    GRUPPE=Rohre
    PN_MIN=1
    PN_MAX=16
    [DATEN]
      L1=R-22:20:22:0:1:0.589:0:5000:0:0:0:0:0:0:0:0:GE:GE
      L1=R-28:25:28:0:1:0.757:0:5000:0:0:0:0:0:0:0:0:GE:GE
      L1=R-89:80:88.9:0:2:4.2:0:5000:0:0:0:0:0:0:0:0:GE:GE
    [/DATEN]
  [/TST_ROHR]
  [TST_BOGEN]
    TABELLENART=feste Boegen
    GRUPPE=Boegen
    PN_MIN=1
    PN_MAX=16
    [DATEN]
      [L1]
        L1=20:22:1
        L2=B90-22:90:0.076:26.4:0:26:0:26:0:0:22:22:0
        L2=B45-22:45:0.064:26.4:0:26:0:26:0:0:22:22:0
      [/L1]
      [L1]
        L1=25:28:1
        L2=B90-28:90:0.109:33.6:0:28:0:28:0:0:28:28:0
        L2=B45-28:45:0.09:33.6:0:28:0:28:0:0:28:28:0
      [/L1]
      [L1]
        L1=80:88.9:1
        L2=B90-89:90:1.2:106:0:104:0:104:0:0:88.9:88.9:0
        L2=B45-89:45:0.8:106:0:104:0:104:0:0:88.9:88.9:0
      [/L1]
    [/DATEN]
  [/TST_BOGEN]
  [TST_TSTUECK]
    TABELLENART=einfaches TStueck
    GRUPPE=TStuecke
    PN_MIN=1
    PN_MAX=16
    [DATEN]
      L1=T-22::20:22:37:37:37:1.5:0.11:0:0:0:0:0:0:0:0:0:0:0:0:22:22:22
      L1=T-28::25:28:43:43:43:1.5:0.16:0:0:0:0:0:0:0:0:0:0:0:0:28:28:28
      L1=T-89::80:88.9:140:140:140:2:1.4:0:0:0:0:0:0:0:0:0:0:0:0:88.9:88.9:88.9
    [/DATEN]
  [/TST_TSTUECK]
  [TST_MUFFE]
    TABELLENART=Uebergang rawData V1
    GRUPPE=Uebergaenge
    PN_MIN=1
    PN_MAX=16
    VERBINDUNG_A=CU_PRESS_V
    VERBINDUNG_E=CU_PRESS_V
    [DATEN]
      L1=M-22::0.02:50:20:22:21:22:20:22:21:22:Pressmuffe:Pressmuffe
      L1=M-89::0.3:110:80:88.9:85:88.9:80:88.9:85:88.9:Pressmuffe:Pressmuffe
    [/DATEN]
  [/TST_MUFFE]
[/Steckfitting Test]
)";

class CouplingProbeTest : public TeeBuilderTest {
protected:
    void SetUp() override
    {
        // The fixture's own settings folder: parallel test runs do not share the file.
        const std::filesystem::path file = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "plain_end_set.prd";
        std::ofstream(file) << setText;
        std::vector<std::wstring> problems;
        setId = nvkPartsSetsManager::instance()->loadPartsSetFromFile(file.wstring(), drawing.db(), &problems);
        ASSERT_FALSE(setId.isNull());
        for (const std::wstring& p : problems) ADD_FAILURE() << std::string(p.begin(), p.end());
        pipeTable = L"TST_ROHR";
        {
            AcDbObjectPointer<nvkDbRohr> steel(mainPipe, AcDb::kForWrite);
            steel->erase();
        }
        mainPipe = addPipe(20, AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
        AcDbObjectPointer<nvkDbRohr> pipe(mainPipe, AcDb::kForRead);
        AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
        table->setDataCategory(L"1");
        teeServices.bendVariants = &noBends;
    }
    static int couplingsAt(const std::vector<AcDbObjectId>& parts, const AcGePoint3d& point)
    {
        int found = 0;
        for (const AcDbObjectId& id : parts) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            auto* coupling = nvkDbUebergang::cast(part.object());
            if (!coupling || coupling->getAnschluss(0)->getDn() != coupling->getAnschluss(1)->getDn()) continue;
            if (coupling->getAnschluss(0)->getPosition().distanceTo(point) < 1e-6 ||
                coupling->getAnschluss(1)->getPosition().distanceTo(point) < 1e-6)
                ++found;
        }
        return found;
    }
    std::string setText = kPlainEndSet;
};

// Plain-ended bends turned at the connection: the coupling the probe found sits between the
// connection and the first bend, and every port of the chosen variant is joined.
TEST_F(CouplingProbeTest, TheProbeFindsTheCouplingAndEveryPortIsJoined)
{
    struct Case {
        const char* name;
        AcGePoint3d start, end;  // the source pipe; its end is the connection
    };
    const Case cases[] = {
        {"pointing along the pipe beside it, corner above the pipe", {500, 800, 1000}, {1000, 800, 1000}},
        {"pointing down beside the pipe, riser into a sideways branch", {1000, -800, 2000}, {1000, -800, 1000}},
    };
    double shift = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a pipe of its own, 5 m along the one before.
        const AcGeVector3d lift(shift, 0, 0);
        shift += 5000.0;
        if (lift.length() > 0.0) mainPipe = addPipe(20, AcGePoint3d(0, 0, 0) + lift, AcGePoint3d(4000, 0, 0) + lift);
        const AcDbObjectId source = addPipe(20, c.start + lift, c.end + lift);
        const std::vector<AcDbObjectId> inserted = connect(source, 1, {L""});  // the first variant
        EXPECT_EQ(result, 1);
        const std::vector<AcDbObjectId> parts = variantParts(inserted);
        ASSERT_GE(parts.size(), 4u);
        EXPECT_GE(couplingsAt(parts, c.end + lift), 1);
        EXPECT_EQ(unjoinedPort(parts), "");
    }
}

// DN 25 has no coupling in the set: no builder can join its plain ends, so no variant is
// offered, nothing is inserted, and the operation falls back to the automatic connection.
TEST_F(CouplingProbeTest, WithoutAFittingCouplingNoVariantIsOffered)
{
    ASSERT_FALSE(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), 25).isNull()) << "the dialog's DN 25 tee";
    {
        AcDbObjectPointer<nvkDbRohr> old(mainPipe, AcDb::kForWrite);
        old->erase();
    }
    mainPipe = addPipe(25, AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
    {
        AcDbObjectPointer<nvkDbRohr> pipe(mainPipe, AcDb::kForRead);
        AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
        table->setDataCategory(L"1");
    }
    const AcDbObjectId source = addPipe(25, AcGePoint3d(500, 800, 1000), AcGePoint3d(1000, 800, 1000));
    // The fallback: the planner slides the tee to a place on the pipe.
    const std::vector<AcDbObjectId> inserted = connect(source, 1, {L"2000,0,0"});
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(autoConnectCalls, 1);
    EXPECT_EQ(HostInput::instance().queued(), 0u) << "no variant choice was asked";
    for (const AcDbObjectId& id : inserted) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        EXPECT_EQ(nvkDbUebergang::cast(part.object()), nullptr);
        EXPECT_EQ(nvkDbBogen::cast(part.object()), nullptr);
    }
}

// Every port of the variant's parts faces exactly one port of the same size of another of its
// parts, except the tee's run ports (they go into the pipe) and the one port that meets the
// connection J; the tee lies on the pipe axis. The reason of the first failure, empty when all
// hold.
std::string unjoinedParts(const nvkEntityArray& variant, const AcGeLineSeg3d& axis, const NvkAnschluss& J)
{
    auto* own = nvkDbTStueck::cast(variant.isEmpty() ? nullptr : variant[0]);
    if (!own) return "the variant does not start with its tee";
    if (!axis.isOn(own->axisPoint(), NvkAnschluss::getTol())) return "the tee is off the pipe axis";
    int atConnection = 0;
    for (int i = 0; i < variant.length(); ++i) {
        auto* part = static_cast<const nvkDbConnectedObject*>(variant[i]);
        for (int k = i == 0 ? 2 : 0; k < part->anschlussAnzahl(false); ++k) {
            const NvkAnschluss* port = part->getAnschluss(k);
            int partners = port->fitsLage(J) ? 1 : 0;
            atConnection += partners;
            for (int j = 0; j < variant.length(); ++j) {
                if (j == i) continue;
                auto* other = static_cast<const nvkDbConnectedObject*>(variant[j]);
                for (int m = 0; m < other->anschlussAnzahl(false); ++m)
                    if (port->fitsLage(*other->getAnschluss(m)) && port->getDn() == other->getAnschluss(m)->getDn())
                        ++partners;
            }
            if (partners != 1) {
                const std::wstring name = part->isA()->name();
                return std::string(name.begin(), name.end()) + " (part " + std::to_string(i) + ") port " +
                       std::to_string(k) + " meets " + std::to_string(partners) + " ports";
            }
        }
    }
    return atConnection == 1 ? "" : "the connection is met " + std::to_string(atConnection) + " times";
}

// The parts met walking from the tee's branch (the variant's first part) to the first bend, each
// facing the one before at a port of the same size: "coupling, reducer, bend", or where the
// walk breaks off.
std::string branchSide(const nvkEntityArray& variant)
{
    auto* own = nvkDbTStueck::cast(variant.isEmpty() ? nullptr : variant[0]);
    if (!own) return "the variant does not start with its tee";
    const NvkAnschluss* end = own->getAnschluss(nvkDbTStueck::kPortT);
    std::vector<int> used{0};
    std::string walked;
    while (used.size() <= static_cast<std::size_t>(variant.length())) {
        int next = -1, nextPort = -1, found = 0;
        for (int j = 0; j < variant.length(); ++j) {
            if (std::find(used.begin(), used.end(), j) != used.end()) continue;
            auto* part = static_cast<const nvkDbConnectedObject*>(variant[j]);
            for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
                const NvkAnschluss* port = part->getAnschluss(k);
                if (port->fitsLage(*end) && port->getDn() == end->getDn()) {
                    next = j;
                    nextPort = k;
                    ++found;
                }
            }
        }
        if (found != 1)
            return walked + (found == 0 ? "nothing" : "several parts") + " at DN " + std::to_string(int(end->getDn()));
        used.push_back(next);
        auto* part = static_cast<const nvkDbConnectedObject*>(variant[next]);
        if (nvkDbBogen::cast(part)) return walked + "bend";
        if (auto* adapter = nvkDbUebergang::cast(part))
            walked += adapter->getAnschluss(0)->getDn() == adapter->getAnschluss(1)->getDn() ? "coupling, " : "reducer, ";
        else
            walked += nvkDbRohr::cast(part) ? "pipe, " : "other, ";
        end = part->getAnschluss(nextPort == 0 ? 1 : 0);
    }
    return walked + "no bend";
}

// The horizontal-branch builder run directly for a source pipe of the plain-ended set beside a
// pipe along X through the origin, with a 45-degree tee of the source's DN.
class PlainEndBranchTest : public CouplingProbeTest {
protected:
    void SetUp() override
    {
        CouplingProbeTest::SetUp();
        AcDbObjectPointer<nvkDbTStueckDataDict> tees(drawing.table(setId, L"TST_TSTUECK"), AcDb::kForWrite);
        tees->abzweigWinkel = std::numbers::pi / 4.0;
    }
    void TearDown() override
    {
        deleteVariantList(list);
        delete tee;
    }
    void build(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        deleteVariantList(list);
        delete tee;
        const AcDbObjectId source = addPipe(dn, start, end);
        data = portOf(source, 1);
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), dn),
                                  AcGePoint3d(end.x, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
        AcGeVector3d run = AcGeVector3d::kXAxis;
        buildHorizontalBranchVariants(axis, &data, tee, list, 0.0, 0, run);
    }
    std::string unjoinedInVariant(const nvkEntityArray& variant) const
    {
        return unjoinedParts(variant, axis, data.connection);
    }
    // Couplings of the variant whose two ports both face a bend (between two bends), and those
    // with one port on the connection and the other on a bend (before a turning bend).
    struct Couplings {
        int betweenBends = 0, beforeTurningBend = 0;
    };
    Couplings couplingsOf(const nvkEntityArray& variant) const
    {
        auto facesBend = [&](const NvkAnschluss* port) {
            for (int j = 0; j < variant.length(); ++j)
                if (auto* bend = nvkDbBogen::cast(variant[j]))
                    for (int m = 0; m < 2; ++m)
                        if (port->fitsLage(*bend->getAnschluss(m))) return true;
            return false;
        };
        Couplings c;
        for (int i = 0; i < variant.length(); ++i) {
            auto* coupling = nvkDbUebergang::cast(variant[i]);
            if (!coupling || coupling->getAnschluss(0)->getDn() != coupling->getAnschluss(1)->getDn()) continue;
            const NvkAnschluss* a = coupling->getAnschluss(0);
            const NvkAnschluss* b = coupling->getAnschluss(1);
            if (facesBend(a) && facesBend(b)) ++c.betweenBends;
            if ((a->fitsLage(data.connection) && facesBend(b)) || (b->fitsLage(data.connection) && facesBend(a)))
                ++c.beforeTurningBend;
        }
        return c;
    }
    AcGeLineSeg3d axis{AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0)};
    nvk3dBaseConstructData data;
    nvkDbTStueck* tee = nullptr;
    nvkVariantList list;
};

// A connection turned into the vertical by a bend at its port, in a set that needs a coupling
// before that bend: the coupling pushes the bend along the connection, and the risers of both
// sections must still stand under the bend's outlet for the start to close.
TEST_F(PlainEndBranchTest, ACouplingBeforeTheTurningBendKeepsTheRiserUnderItsOutlet)
{
    struct Case {
        const char* name;
        AcGePoint3d start, end;
    };
    const Case cases[] = {
        {"level, pointing at the pipe: a 90-degree turning bend", {2000, -1300, 1000}, {2000, -800, 1000}},
        {"falling at 45 degrees towards the pipe: a 45-degree turning bend", {2000, -1300, 1500}, {2000, -800, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(20, c.start, c.end);
        ASSERT_EQ(list.size(), 2u);  // the riser's own tee, then the tee slid along the pipe
        for (const nvkEntityArray& variant : list) {
            EXPECT_EQ(unjoinedInVariant(variant), "");
            EXPECT_EQ(couplingsOf(variant).beforeTurningBend, 1);
        }
    }
}

// The final section's couplings: one before the turning bend in each of its variants, one
// between the 45-degree riser pair in the first; every part joined to the next.
TEST_F(PlainEndBranchTest, TheSlidTeeVariantsCarryTheirCouplings)
{
    struct Case {
        const char* name;
        double dn;
        AcGePoint3d start, end;
        std::size_t variants;  // main section, then final section
        bool turningBend;
    };
    const Case cases[] = {
        {"DN 20 pointing down: the 87.5-degree riser only", 20, {2000, -800, 2000}, {2000, -800, 1000}, 2, false},
        {"DN 20 level: turning bend", 20, {2000, -1300, 1000}, {2000, -800, 1000}, 2, true},
        {"DN 80 pointing down: 45-degree pair and 87.5-degree riser", 80, {2000, -1500, 2500}, {2000, -1500, 1500}, 4,
         false},
        {"DN 80 level: turning bend", 80, {2000, -2200, 1500}, {2000, -1700, 1500}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.dn, c.start, c.end);
        ASSERT_EQ(list.size(), c.variants);
        for (const nvkEntityArray& variant : list) EXPECT_EQ(unjoinedInVariant(variant), "");
        const std::size_t finals = c.variants / 2;
        for (std::size_t k = 0; k < finals; ++k) {
            const bool pair = finals == 2 && k == 0;
            SCOPED_TRACE(pair ? "final section, 45-degree pair" : "final section, 87.5-degree riser");
            const Couplings found = couplingsOf(list[list.size() - finals + k]);
            EXPECT_EQ(found.beforeTurningBend, c.turningBend ? 1 : 0);
            EXPECT_EQ(found.betweenBends, pair ? 1 : 0);
        }
    }
}

// The same on the drawing: the variant of the slid tee chosen and inserted has every port joined,
// the coupling before the turning bend on the connection.
TEST_F(PlainEndBranchTest, TheSlidTeeVariantChosenIsJoinedOnTheDrawing)
{
    teeServices.verticalBranch = [](const AcGeLineSeg3d&, const nvk3dBaseConstructData*,
                                                const nvkDbTStueck*, nvkVariantList&, double, int) {};
    const AcGePoint3d end(2000, -800, 1000);
    const AcDbObjectId source = addPipe(20, AcGePoint3d(2000, -1300, 1000), end);
    const std::vector<AcDbObjectId> inserted = connect(source, 1, {L"PREV", L""});  // the last variant
    EXPECT_EQ(result, 1);
    EXPECT_EQ(autoConnectCalls, 0);
    const std::vector<AcDbObjectId> parts = variantParts(inserted);
    int tees = 0, branchBends = 0;
    for (const AcDbObjectId& id : parts) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (auto* tee = nvkDbTStueck::cast(part.object())) {
            ++tees;
            EXPECT_LT(tee->axisPoint().x, 2000.0 - 50.0);  // slid against the run, under its 45-degree branch
        }
        if (auto* bend = nvkDbBogen::cast(part.object()); bend && std::abs(bend->angle() - std::numbers::pi / 4.0) < 1e-6)
            ++branchBends;
    }
    EXPECT_EQ(tees, 1);
    EXPECT_EQ(branchBends, 1);  // the bend into the branch: the slid tee's variant, not the riser's own
    EXPECT_EQ(couplingsAt(parts, end), 1);
    EXPECT_EQ(unjoinedPort(parts), "");
}

// A DN 20 connection 1 m above a pipe, pointing at its vertical plane, and a DN 80 tee: the
// chain from the tee's branch to the corner bend holds a reducer between couplings of a set
// whose parts have plain ends.
class ReducerChainTest : public CouplingProbeTest {
protected:
    void TearDown() override
    {
        deleteVariantList(list);
        delete tee;
    }
    // The bends' ends: plain, as the set's pipes (a coupling on each side); press sockets that
    // take a pipe's plain end; or a kind of their own that takes a coupling only.
    enum class Bends { Plain, PressSockets, OwnEnds };
    // The plain-ended set under an id of its own, with a reducer DN 80 to DN 20 plain at both
    // ends (its narrow socket depth and its length given), and bends as given; an `eccentric` reducer keeps one side of its wall straight,
    // so its narrow end lies off the wide end's axis.
    void loadSet(const std::string& id, Bends bends, const std::string& narrowSocket = "0",
                 const std::string& reducerLength = "120", bool eccentric = false)
    {
        std::string text = kPlainEndSet;
        const std::string ownId = "ID=TST_GLATT";
        text.replace(text.find(ownId), ownId.size(), "ID=" + id);
        text.insert(text.find("[/Steckfitting Test]"), R"(  [TST_RED]
    TABELLENART=Uebergang rawData V1
    GRUPPE=Uebergaenge
    PN_MIN=1
    PN_MAX=16
    [DATEN]
      L1=R-89-22::0.3:LENGTH:80:88.9:0:88.9:20:22:NARROW:22:Reduzierung:Reduzierung
    [/DATEN]
  [/TST_RED]
)");
        if (eccentric) {
            const std::string row = "L1=R-89-22::0.3:LENGTH:80:88.9:0:88.9:20:22:NARROW:22:Reduzierung:Reduzierung";
            text.replace(text.find(row), row.size(),
                         "L1=R-89-22::0.3:LENGTH:80:88.9:2:0:0:0:0:20:22:1.5:0:0:NARROW:0:0:Reduzierung:Reduzierung");
            text.replace(text.rfind("Uebergang rawData V1"), 20, "ExzReduzierung rawData V1");
        }
        text.replace(text.find("NARROW"), 6, narrowSocket);
        text.replace(text.find("LENGTH"), 6, reducerLength);
        const std::string bendTable = "    GRUPPE=Boegen\n";
        if (bends == Bends::OwnEnds) {
            text.insert(text.find(bendTable) + bendTable.size(), "    VERBINDUNG_A=CU_BOGEN\n    VERBINDUNG_E=CU_BOGEN\n");
            const std::string rules = "    CU_GLATT=CU_PRESS_V\n";
            text.insert(text.find(rules) + rules.size(), "    CU_BOGEN=CU_PRESS_V\n");
        } else if (bends == Bends::PressSockets) {
            text.insert(text.find(bendTable) + bendTable.size(),
                        "    VERBINDUNG_A=CU_PRESS_V\n    VERBINDUNG_E=CU_PRESS_V\n");
        }
        const std::filesystem::path file = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / (id + ".prd");
        std::ofstream(file) << text;
        std::vector<std::wstring> problems;
        setId = nvkPartsSetsManager::instance()->loadPartsSetFromFile(file.wstring(), drawing.db(), &problems);
        ASSERT_FALSE(setId.isNull());
        for (const std::wstring& p : problems) ADD_FAILURE() << std::string(p.begin(), p.end());
    }
    // A DN 20 pipe from start to end as the source, and a DN 80 tee at the end's x on the axis
    // with its branch along `branch`; the variants of a build before are dropped.
    void placeTee(const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& branch)
    {
        deleteVariantList(list);
        delete tee;
        const AcDbObjectId source = addPipe(20, start, end);
        data = portOf(source, 1);
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), 80),
                                  AcGePoint3d(end.x, 0, 0), AcGeVector3d::kXAxis, branch, 0.0);
    }
    void build(const AcGePoint3d& start, const AcGePoint3d& end)
    {
        placeTee(start, end, AcGeVector3d::kZAxis);
        buildVerticalBranchVariants(axis, &data, tee, list, 0.0, 0);
    }
    // The horizontal-branch builder for the same source and tee.
    void buildHorizontal(const AcGePoint3d& start, const AcGePoint3d& end)
    {
        placeTee(start, end, AcGeVector3d::kYAxis);
        AcGeVector3d run = AcGeVector3d::kXAxis;
        buildHorizontalBranchVariants(axis, &data, tee, list, 0.0, 0, run);
    }
    // The horizontal-branch builder for a source of the DN given (20 unless said) with a
    // 45-degree tee of the DN given: the final section's tee slides along the pipe until one bend
    // reaches its branch.
    void buildSlid(double teeDn, const AcGePoint3d& start, const AcGePoint3d& end, double sourceDn = 20,
                   const AcGeVector3d& teeRun = AcGeVector3d::kXAxis)
    {
        deleteVariantList(list);
        delete tee;
        {
            AcDbObjectPointer<nvkDbTStueckDataDict> tees(drawing.table(setId, L"TST_TSTUECK"), AcDb::kForWrite);
            tees->abzweigWinkel = std::numbers::pi / 4.0;
        }
        const AcDbObjectId source = addPipe(sourceDn, start, end);
        data = portOf(source, 1);
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), teeDn),
                                  AcGePoint3d(end.x, 0, 0), teeRun, AcGeVector3d::kYAxis, 0.0);
        AcGeVector3d run = teeRun;
        buildHorizontalBranchVariants(axis, &data, tee, list, 0.0, 0, run);
    }
    // The reducer-class parts of the variant with equal sizes at both ends.
    static int couplingsIn(const nvkEntityArray& variant)
    {
        int found = 0;
        for (int i = 0; i < variant.length(); ++i)
            if (auto* c = nvkDbUebergang::cast(variant[i]); c && c->getAnschluss(0)->getDn() == c->getAnschluss(1)->getDn())
                ++found;
        return found;
    }
    AcGeLineSeg3d axis{AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0)};
    nvk3dBaseConstructData data;
    nvkDbTStueck* tee = nullptr;
    nvkVariantList list;
};

// The reducer stands right under the corner's outlet: it does not slide, the tee stays under
// the corner, and the branch side is closed without a gap or a doubled part, whether one or
// two couplings follow the reducer (two: they are searched again from the reducer to the
// corner; a coupling between the tee and the reducer always stays).
TEST_F(ReducerChainTest, TheBranchSideBehindAReducerIsJoinedAllRound)
{
    struct Case {
        const char* name;
        Bends bends;
        int couplings;  // on the branch side and the port side together
    };
    const Case cases[] = {
        {"tee, coupling, reducer, coupling, pipe, corner", Bends::PressSockets, 3},
        {"tee, coupling, reducer, coupling, pipe, coupling, corner", Bends::OwnEnds, 5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadSet("TST_RED_" + std::to_string(n++), c.bends);
        build({1000, 1800, 1000}, {1000, 800, 1000});
        ASSERT_EQ(list.size(), 1u);
        const nvkEntityArray& variant = list[0];
        EXPECT_EQ(unjoinedParts(variant, axis, data.connection), "");
        auto* own = nvkDbTStueck::cast(variant[0]);
        ASSERT_NE(own, nullptr);
        EXPECT_NEAR(own->axisPoint().distanceTo(AcGePoint3d(1000, 0, 0)), 0.0, 1e-6);
        EXPECT_EQ(couplingsIn(variant), c.couplings);
    }
}

// The reducer's narrow socket is so deep that two of them do not fit between the reducer and
// the corner once its couplings are gone: the pass offers no variant rather than one with
// parts pushed into each other.
TEST_F(ReducerChainTest, NoRoomBehindTheReducerGivesNoVariant)
{
    loadSet("TST_RED_DEEP", Bends::OwnEnds, "300");
    build({1000, 1800, 1000}, {1000, 800, 1000});
    EXPECT_EQ(list.size(), 0u);
}

// A DN 20 connection pointing down beside the pipe and a DN 80 tee: the riser's bend meets the
// tee's branch through a reducer that already looks along the bend's outlet, so the tee stays
// under the riser, on the pipe, with every part of the variant joined.
TEST_F(ReducerChainTest, TheRiserVariantWithAReducerInLineKeepsItsTeeUnderTheRiser)
{
    loadSet("TST_RED_H", Bends::Plain);
    buildHorizontal({2000, -800, 2000}, {2000, -800, 1000});
    ASSERT_EQ(list.size(), 1u);  // a 90-degree tee: the riser's own variant only
    const nvkEntityArray& variant = list[0];
    int reducers = 0;
    for (int i = 0; i < variant.length(); ++i)
        if (auto* r = nvkDbUebergang::cast(variant[i]); r && r->getAnschluss(0)->getDn() != r->getAnschluss(1)->getDn())
            ++reducers;
    EXPECT_EQ(reducers, 1);
    EXPECT_EQ(unjoinedParts(variant, axis, data.connection), "");
    auto* own = nvkDbTStueck::cast(variant[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_NEAR(own->axisPoint().x, 2000.0, 1e-6);
}

// The final section's tee: of the chain from its branch to the bend G only the reducer-class
// parts are kept, closed up without the chain's pipe. A reducer whose ports coincide still
// changes the size and stays; where couplings stood on both sides of the pipe (the bends take
// no plain end), the one beyond it goes so that G sits on the first; the only coupling of a
// chain (the bends take the pipe's plain end) stays, as does the coupling after a reducer.
TEST_F(ReducerChainTest, TheSlidTeesBranchSideKeepsItsAdaptersClosedUp)
{
    struct Case {
        const char* name;
        Bends bends;
        const char* reducerLength;
        double teeDn;
        const char* branchSide;  // from the tee's branch to G
    };
    const Case cases[] = {
        {"coupling, pipe: the only coupling stays", Bends::PressSockets, "120", 20, "coupling, bend"},
        {"coupling, pipe, coupling: the coupling beyond the pipe goes", Bends::OwnEnds, "120", 20, "coupling, bend"},
        {"coupling, reducer, coupling, pipe: the coupling after the reducer stays", Bends::PressSockets, "120", 80,
         "coupling, reducer, coupling, bend"},
        {"a reducer of no length is kept", Bends::PressSockets, "0", 80, "coupling, reducer, coupling, bend"},
        {"a reducer of no length, then coupling, pipe, coupling", Bends::OwnEnds, "0", 80, "coupling, reducer, coupling, bend"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadSet("TST_SLID_" + std::to_string(n++), c.bends, "0", c.reducerLength);
        const std::vector<AcDbObjectId> before = liveIds();
        buildSlid(c.teeDn, {2000, -800, 2000}, {2000, -800, 1000});
        EXPECT_EQ(liveIds().size(), before.size() + 1) << "the builder leaves nothing but the source in the drawing";
        ASSERT_EQ(list.size(), 2u);  // the riser's own tee, then the slid tee (DN 20: no 45-degree pair)
        const nvkEntityArray& slid = list.back();
        EXPECT_EQ(branchSide(slid), c.branchSide);
        EXPECT_EQ(unjoinedParts(slid, axis, data.connection), "");
    }
}

// Bends that take no plain pipe end: the chain from the riser tee's branch to the riser ends
// with a coupling after its pipe. The pipe ends at that coupling, which stays on the riser's
// outlet, with and without a reducer in the chain.
TEST_F(ReducerChainTest, TheRiserVariantsPipeEndsAtTheCouplingOnTheRiser)
{
    struct Case {
        const char* name;
        double teeDn;
        bool angled;  // a 45-degree tee (the final section adds its variant) or the 90-degree one
    };
    const Case cases[] = {
        {"coupling, pipe, coupling", 20, true},
        {"coupling, reducer, coupling, pipe, coupling", 80, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadSet("TST_RISER_" + std::to_string(n++), Bends::OwnEnds);
        if (c.angled)
            buildSlid(c.teeDn, {2000, -800, 2000}, {2000, -800, 1000});
        else
            buildHorizontal({2000, -800, 2000}, {2000, -800, 1000});
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(unjoinedParts(list[0], axis, data.connection), "");
    }
}

// A 45-degree tee whose branch differs in size from the connection: the chain from the tee's
// branch to the riser runs diagonally under the pipe and holds a reducer. Every variant is
// joined port to port, its pipes from port to port, whichever way the size changes and whether
// the reducer is concentric or eccentric. An eccentric reducer widening from the branch lays the
// rest of the chain lower, not higher: the riser has to go down with it.
TEST_F(ReducerChainTest, EveryVariantBehindAReducerIsJoinedWhicheverWayTheSizeChanges)
{
    struct Case {
        const char* name;
        double teeDn, sourceDn;
        bool eccentric;
        double height;  // of the source's end above the pipe (below when negative)
        double run = 1;  // the tee's run along X (-1: against it, the source on the other side)
    };
    const Case cases[] = {
        {"narrowing from the branch, concentric", 80, 20, false, 1000},
        {"narrowing from the branch, eccentric", 80, 20, true, 1000},
        {"widening from the branch, concentric", 20, 80, false, 1000},
        {"widening from the branch, eccentric", 20, 80, true, 1000},
        {"narrowing from the branch, eccentric, rising from below", 80, 20, true, -1000},
        {"widening from the branch, eccentric, rising from below", 20, 80, true, -1000},
        {"narrowing from the branch, eccentric, tee run reversed", 80, 20, true, 1000, -1},
        {"widening from the branch, eccentric, tee run reversed", 20, 80, true, 1000, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadSet("TST_WAY_" + std::to_string(n++), Bends::Plain, "0", "120", c.eccentric);
        const double sense = c.height > 0 ? 1.0 : -1.0;
        buildSlid(c.teeDn, {2000, -800 * c.run, c.height + sense * 1000}, {2000, -800 * c.run, c.height}, c.sourceDn,
                  AcGeVector3d(c.run, 0, 0));
        // DN 20: the riser's own tee, then the slid tee; DN 80: the riser's own tee after the
        // 45-degree pair and after the 87.5-degree bend.
        ASSERT_EQ(list.size(), 2u);
        for (std::size_t v = 0; v < list.size(); ++v) {
            SCOPED_TRACE("variant " + std::to_string(v));
            EXPECT_EQ(unjoinedParts(list[v], axis, data.connection), "");
            EXPECT_EQ(branchSide(list[v]).rfind("coupling, reducer, coupling, ", 0), 0u) << branchSide(list[v]);
        }
    }
}

}  // namespace

namespace {

// Bends of any angle for the plain-ended set: the riser bend turns by exactly as much as the leg
// to the tee's branch needs.
class VariableBendTest : public ReducerChainTest {
protected:
    void loadVariableBends(const std::string& id)
    {
        std::string text = kPlainEndSet;
        const std::string ownId = "ID=TST_GLATT";
        text.replace(text.find(ownId), ownId.size(), "ID=" + id);
        const std::size_t from = text.find("  [TST_BOGEN]");
        const std::size_t to = text.find("  [/TST_BOGEN]\n") + std::string("  [/TST_BOGEN]\n").size();
        text.replace(from, to - from, R"(  [TST_BOGEN]
    TABELLENART=variable Boegen
    GRUPPE=Boegen
    PN_MIN=1
    PN_MAX=16
    [DATEN]
      L1=BV-22:20:22:26.4:1:0.07:1:180
      L1=BV-28:25:28:33.6:1:0.1:1:180
      L1=BV-89:80:88.9:106:2:1.2:1:180
    [/DATEN]
  [/TST_BOGEN]
)");
        const std::filesystem::path file = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / (id + ".prd");
        std::ofstream(file) << text;
        std::vector<std::wstring> problems;
        setId = nvkPartsSetsManager::instance()->loadPartsSetFromFile(file.wstring(), drawing.db(), &problems);
        ASSERT_FALSE(setId.isNull());
        for (const std::wstring& p : problems) ADD_FAILURE() << std::string(p.begin(), p.end());
    }
};

}  // namespace

TEST_F(VariableBendTest, TheRiserBendTurnsTheLegOntoTheBranchLevelOrSloped)
{
    // A DN 20 connection pointing down 800 beside a DN 20 pipe: the riser's bend turns the leg
    // into the tee's sideways branch; level without slope, falling with the slope towards the
    // pipe, and every part of the variant is joined.
    struct Case {
        const char* name;
        double slope;
        int slopeActive;
    };
    const Case cases[] = {{"level", 0.0, 0}, {"slope 2 %", 0.02, 1}, {"slope 5 %", 0.05, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadVariableBends("TST_VAR_" + std::to_string(n++));
        deleteVariantList(list);
        delete tee;
        const AcDbObjectId source = addPipe(20, {2000, -800, 2000}, {2000, -800, 1000});
        data = portOf(source, 1);
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), 20), AcGePoint3d(2000, 0, 0),
                                  AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
        AcGeVector3d run = AcGeVector3d::kXAxis;
        buildHorizontalBranchVariants(axis, &data, tee, list, c.slope, c.slopeActive, run);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(unjoinedParts(list[0], axis, data.connection), "");
        const auto* own = nvkDbTStueck::cast(list[0][0]);
        ASSERT_NE(own, nullptr);
        const AcGeVector3d branch = own->getAnschluss(nvkDbTStueck::kPortT)->getNormal();
        // The branch looks up the leg: towards the connection's side and, with the slope, up it.
        EXPECT_NEAR(branch.z / std::hypot(branch.x, branch.y), c.slope, 1e-9);
    }
}

namespace {
// The plain-ended set with bends of any angle and a reducer DN 80 to DN 20 (concentric, or
// eccentric when asked).
class SlopedLegReducerTest : public VariableBendTest {
protected:
    void loadSlopedSet(const std::string& id, bool eccentric)
    {
        std::string text = kPlainEndSet;
        const std::string ownId = "ID=TST_GLATT";
        text.replace(text.find(ownId), ownId.size(), "ID=" + id);
        const std::size_t from = text.find("  [TST_BOGEN]");
        const std::size_t to = text.find("  [/TST_BOGEN]\n") + std::string("  [/TST_BOGEN]\n").size();
        text.replace(from, to - from, R"(  [TST_BOGEN]
    TABELLENART=variable Boegen
    GRUPPE=Boegen
    PN_MIN=1
    PN_MAX=16
    [DATEN]
      L1=BV-22:20:22:26.4:1:0.07:1:180
      L1=BV-28:25:28:33.6:1:0.1:1:180
      L1=BV-89:80:88.9:106:2:1.2:1:180
    [/DATEN]
  [/TST_BOGEN]
)");
        text.insert(text.find("[/Steckfitting Test]"), R"(  [TST_RED]
    TABELLENART=Uebergang rawData V1
    GRUPPE=Uebergaenge
    PN_MIN=1
    PN_MAX=16
    [DATEN]
      L1=R-89-22::0.3:120:80:88.9:0:88.9:20:22:0:22:Reduzierung:Reduzierung
    [/DATEN]
  [/TST_RED]
)");
        if (eccentric) {
            const std::string row = "L1=R-89-22::0.3:120:80:88.9:0:88.9:20:22:0:22:Reduzierung:Reduzierung";
            text.replace(text.find(row), row.size(),
                         "L1=R-89-22::0.3:120:80:88.9:2:0:0:0:0:20:22:1.5:0:0:0:0:0:Reduzierung:Reduzierung");
            text.replace(text.rfind("Uebergang rawData V1"), 20, "ExzReduzierung rawData V1");
        }
        const std::filesystem::path file = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / (id + ".prd");
        std::ofstream(file) << text;
        std::vector<std::wstring> problems;
        setId = nvkPartsSetsManager::instance()->loadPartsSetFromFile(file.wstring(), drawing.db(), &problems);
        ASSERT_FALSE(setId.isNull());
        for (const std::wstring& p : problems) ADD_FAILURE() << std::string(p.begin(), p.end());
    }
};
// With the slope on, the leg from the riser to the tee's branch climbs or falls, and a DN 80
// tee on a DN 20 connection puts a reducer on it. A concentric reducer there lays nothing off
// the leg's line (its ends differ in height only by the leg's own slope), an eccentric one by
// its offset: the riser follows only that, and the variant is joined port to port from above
// and from below, narrowing or widening from the branch.
TEST_F(SlopedLegReducerTest, TheRiserStaysOnTheLineTheReducerLaysTheLegOn)
{
    struct Case {
        const char* name;
        double teeDn, sourceDn;
        bool eccentric;
        double height;  // of the source's end above the pipe (below when negative)
    };
    const Case cases[] = {
        {"from above, narrowing from the branch", 80, 20, false, 1000},
        {"from below, narrowing from the branch", 80, 20, false, -1000},
        {"from above, widening from the branch", 20, 80, false, 1000},
        {"from below, widening from the branch", 20, 80, false, -1000},
        {"from above, eccentric", 80, 20, true, 1000},
        {"from below, eccentric", 80, 20, true, -1000},
        {"from below, eccentric widening", 20, 80, true, -1000},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadSlopedSet("TST_SLR_" + std::to_string(n++), c.eccentric);
        deleteVariantList(list);
        delete tee;
        const double sense = c.height > 0 ? 1.0 : -1.0;
        const AcDbObjectId source = addPipe(c.sourceDn, {2000, -800, c.height + sense * 1000}, {2000, -800, c.height});
        data = portOf(source, 1);
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), c.teeDn), AcGePoint3d(2000, 0, 0),
                                  AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
        AcGeVector3d run = AcGeVector3d::kXAxis;
        buildHorizontalBranchVariants(axis, &data, tee, list, 0.02, 1, run);
        ASSERT_EQ(list.size(), 1u);  // a 90-degree tee: the riser's own variant
        EXPECT_EQ(unjoinedParts(list[0], axis, data.connection), "");
        EXPECT_EQ(branchSide(list[0]), "coupling, reducer, coupling, pipe, coupling, bend");
    }
}

}  // namespace


namespace {

// The bends of any angle, a DN 20 connection pointing down 1 m above and 800 beside a DN 20 pipe
// along X, on the side given by the sign of y, and a DN 20 tee of the branch angle given; the
// horizontal-branch builder's variants.
class BesideTeeTest : public VariableBendTest {
protected:
    void buildBeside(double y, double teeDegrees, double slope, int slopeActive)
    {
        loadVariableBends("TST_BESIDE_" + std::to_string(sets++));
        {
            AcDbObjectPointer<nvkDbTStueckDataDict> tees(drawing.table(setId, L"TST_TSTUECK"), AcDb::kForWrite);
            tees->abzweigWinkel = teeDegrees * std::numbers::pi / 180.0;
        }
        deleteVariantList(list);
        delete tee;
        const AcDbObjectId source = addPipe(20, {2000, y, 2000}, {2000, y, 1000});
        data = portOf(source, 1);
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), 20), AcGePoint3d(2000, 0, 0),
                                  AcGeVector3d::kXAxis, AcGeVector3d(0, y > 0 ? 1 : -1, 0), 0.0);
        AcGeVector3d run = AcGeVector3d::kXAxis;
        buildHorizontalBranchVariants(axis, &data, tee, list, slope, slopeActive, run);
    }
    int sets = 0;
};

}  // namespace

// A tee whose branch leans along the run, with the slope on: the riser bend turns the leg onto
// the branch as it leans and climbs, and the tee under the riser is offered joined all round
// before the sliding tee's variant, as on a level leg. (Turned about the run by the leg's fall,
// the leaning branch rose by less than the leg fell, and only the sliding tee was offered.)
TEST_F(BesideTeeTest, AnAngledTeeUnderTheRiserTakesTheSlopedLeg)
{
    struct Case {
        const char* name;
        double teeDegrees, slope;
    };
    const Case cases[] = {
        {"45 degrees, level", 45, 0.0},
        {"45 degrees, slope 2 %", 45, 0.02},
        {"45 degrees, slope 5 %", 45, 0.05},
        {"60 degrees, slope 2 %", 60, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildBeside(-800, c.teeDegrees, c.slope, c.slope > 0.0 ? 1 : 0);
        ASSERT_EQ(list.size(), 2u);
        for (std::size_t v = 0; v < list.size(); ++v) {
            SCOPED_TRACE("variant " + std::to_string(v));
            EXPECT_EQ(unjoinedParts(list[v], axis, data.connection), "");
        }
        // The first is the tee under the riser: a pipe runs along the leg into its branch.
        EXPECT_EQ(branchSide(list[0]), "coupling, pipe, coupling, bend");
    }
}

// The connection on either side of a pipe drawn along X: the same variants, joined all round,
// every tee's branch turned towards the connection. Run x Z alone put the branch on one side,
// and a connection on the other got no variant from this builder.
TEST_F(BesideTeeTest, AConnectionOnEitherSideOfThePipeGetsItsVariants)
{
    struct Case {
        const char* name;
        double teeDegrees, slope;
        std::size_t variants;
    };
    const Case cases[] = {
        {"90 degrees, level", 90, 0.0, 1},
        {"45 degrees, level", 45, 0.0, 2},
        {"90 degrees, slope 2 %", 90, 0.02, 1},
        {"45 degrees, slope 2 %", 45, 0.02, 2},
    };
    for (const Case& c : cases) {
        for (const double y : {-800.0, 800.0}) {
            SCOPED_TRACE(std::string(c.name) + (y > 0 ? ", left of the run" : ", right of the run"));
            buildBeside(y, c.teeDegrees, c.slope, c.slope > 0.0 ? 1 : 0);
            ASSERT_EQ(list.size(), c.variants);
            for (std::size_t v = 0; v < list.size(); ++v) {
                SCOPED_TRACE("variant " + std::to_string(v));
                EXPECT_EQ(unjoinedParts(list[v], axis, data.connection), "");
                const auto* own = nvkDbTStueck::cast(list[v][0]);
                ASSERT_NE(own, nullptr);
                EXPECT_GT(own->getAnschluss(nvkDbTStueck::kPortT)->getNormal().y * y, 0.0);
            }
        }
    }
}
// A connection pointing level (or slanting), above or below the pipe: the bend at the connection
// turns it down (or up) to the pipe's height, never away from it, and every variant offered is
// joined all round. Turned the other way, the riser ran back up through the bend, whose outlet
// stayed free.
TEST_F(BesideTeeTest, TheBendAtTheConnectionTurnsItTowardsThePipesHeight)
{
    struct Case {
        const char* name;
        AcGeVector3d along;  // the connection's direction
        double height;       // of the connection over the pipe
    };
    const Case cases[] = {
        {"above, pointing at the pipe", {0, 1, 0}, 1000},
        {"above, pointing away from the pipe", {0, -1, 0}, 1000},
        {"above, pointing along the pipe", {1, 0, 0}, 1000},
        {"above, pointing against the pipe's run", {-1, 0, 0}, 1000},
        {"below, pointing at the pipe", {0, 1, 0}, -1000},
        {"below, pointing away from the pipe", {0, -1, 0}, -1000},
        {"below, pointing along the pipe", {1, 0, 0}, -1000},
        {"above, falling away from the pipe", {0, -1, -1}, 1000},
        {"below, rising along the pipe", {1, 0, 1}, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadVariableBends("TST_TURN_" + std::to_string(sets++));
        deleteVariantList(list);
        delete tee;
        const AcGePoint3d end(2000, -800, c.height);
        const AcDbObjectId source = addPipe(20, end - c.along.normal() * 500.0, end);
        data = portOf(source, 1);
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), 20), AcGePoint3d(2000, 0, 0),
                                  AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
        AcGeVector3d run = AcGeVector3d::kXAxis;
        buildHorizontalBranchVariants(axis, &data, tee, list, 0.0, 0, run);
        EXPECT_FALSE(list.empty());
        for (std::size_t v = 0; v < list.size(); ++v) {
            SCOPED_TRACE("variant " + std::to_string(v));
            EXPECT_EQ(unjoinedParts(list[v], axis, data.connection), "");
        }
    }
}

// A DN 80 connection of the plain-ended set over a pipe along X and a DN 80 tee with its branch up:
// the 45-degree pass needs two 110-unit couplings between each pair of bends. Where they fit the
// corner over the pipe is joined all round (the 90-degree pass does not run after it: a tee
// square to its run ends the builder after the first pass). 800 beside the pipe and 1 m over it,
// the bends and couplings at the connection and at the corner leave some 40 units between them
// (pointing along the pipe) or some 210 between the corner and the tee's branch (pointing
// down), less than two couplings: no variant.
TEST_F(ReducerChainTest, ADn80ConnectionOfThePlainEndedSetIsJoinedWhereItsCouplingsFit)
{
    struct Case {
        const char* name;
        AcGePoint3d start, end;
        std::size_t variants;
    };
    const Case cases[] = {
        {"1 m over the pipe, pointing at it", {1000, 1800, 1000}, {1000, 800, 1000}, 1},
        {"2 m beside and over it, pointing along it", {500, 2000, 2000}, {1000, 2000, 2000}, 1},
        {"2 m beside and over it, pointing down", {1000, 2000, 3000}, {1000, 2000, 2000}, 1},
        {"800 beside, pointing along it", {500, 800, 1000}, {1000, 800, 1000}, 0},
        {"800 beside, pointing down", {1000, 800, 2000}, {1000, 800, 1000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deleteVariantList(list);
        delete tee;
        const AcDbObjectId source = addPipe(80, c.start, c.end);
        data = portOf(source, 1);
        tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
        tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), 80), AcGePoint3d(1000, 0, 0),
                                  AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0);
        buildVerticalBranchVariants(axis, &data, tee, list, 0.0, 0);
        ASSERT_EQ(list.size(), c.variants);
        for (const nvkEntityArray& variant : list) {
            EXPECT_EQ(unjoinedParts(variant, axis, data.connection), "");
            EXPECT_EQ(branchSide(variant), "coupling, pipe, coupling, bend");
        }
    }
}
// A pipe laid at 2 % (its tee runs along it), the connection pointing down beside it on either
// side, the slope setting off or on: the tee under the riser is offered, on the pipe and joined
// all round, for a branch square to the run or leaning along it, and for the leaning branch the
// sliding tee too. The axis point closest to the connection lay off the leg's foot, so the leg
// crossed the pipe askew and nothing was offered; and the sliding tee's branch, turned about the
// sloped run, stood a little off 45 degrees to the leg, where no catalogue bend fits.
TEST_F(BesideTeeTest, OnASlopedPipeTheTeeUnderTheRiserIsJoined)
{
    const AcGeLineSeg3d sloped(AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 80));
    const AcGeVector3d along = sloped.direction();
    for (const double degrees : {90.0, 45.0}) {
        for (const int slopeActive : {0, 1}) {
            for (const double y : {-800.0, 800.0}) {
                SCOPED_TRACE("tee " + std::to_string(static_cast<int>(degrees)) + " degrees, slope setting " +
                             std::to_string(slopeActive) + ", connection at y " + std::to_string(static_cast<int>(y)));
                loadVariableBends("TST_SLOPED_" + std::to_string(sets++));
                {
                    AcDbObjectPointer<nvkDbTStueckDataDict> tees(drawing.table(setId, L"TST_TSTUECK"), AcDb::kForWrite);
                    tees->abzweigWinkel = degrees * std::numbers::pi / 180.0;
                }
                deleteVariantList(list);
                delete tee;
                const AcDbObjectId source = addPipe(20, {2000, y, 2000}, {2000, y, 1000});
                data = portOf(source, 1);
                tee = new nvkDbTStueck();
                tee->setObjZeinh(1.0);
                for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, 6.0);
                tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"TST_TSTUECK"), 20),
                                          AcGePoint3d(2000, 0, 40), along, AcGeVector3d(0, y > 0 ? 1 : -1, 0), 0.0);
                AcGeVector3d run = along;
                buildHorizontalBranchVariants(sloped, &data, tee, list, 0.02, slopeActive, run);
                // A leaning branch also gets the sliding tee's variant.
                ASSERT_EQ(list.size(), degrees == 90.0 ? 1u : 2u);
                for (std::size_t v = 0; v < list.size(); ++v) {
                    SCOPED_TRACE("variant " + std::to_string(v));
                    EXPECT_EQ(unjoinedParts(list[v], sloped, data.connection), "");
                }
                EXPECT_EQ(branchSide(list[0]), "coupling, pipe, coupling, bend");
            }
        }
    }
}
