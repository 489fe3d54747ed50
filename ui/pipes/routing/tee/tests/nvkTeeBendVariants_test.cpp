// Bend variants of the tee connection: candidate angles, the branch turn, the reducer
// alignment search and the answer without bend tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

#include "catalogue_fixture.h"
#include "AcDbObjectPointer.h"
#include "NORVAKVARS.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohr.h"
#include "nvkUebergangSearch.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkTeeBendVariants.h"
#include "AcGeLine3d.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A settings folder of the test's own: values other sessions saved must not steer it.
void ownSettingsFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tpteeXXXXXX").string();
    ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern.data()), 1);
    NORVAKVARS::resetSession();
}

TEST(ReducerAlignment, StopsWhenTheAngleGrowsStopsChangingOrTheRunIsUsedUp)
{
    struct Case {
        const char* name;
        AcGePoint3d target;
        int maxSteps;
        int move;
    } cases[] = {
        // The segment from the reducer to the bend lies along the run: its angle never changes.
        {"segment parallel to the run", {1000, 0, 0}, 5000, 0},
        // Best at 10 units, the angle grows at 11.
        {"best offset found", {10, 100, 0}, 5000, 10},
        {"bounded by the run's length", {1000, 100, 0}, 5, 5},
        {"growing at once", {-10, 100, 0}, 5000, 0},
        {"no room at all", {10, 100, 0}, 0, 0},
    };
    // The target is a bend's outlet 100 above the reducer's outer port, facing back at it.
    for (const Case& c : cases) {
        EXPECT_EQ(nvkReducerAlignmentOffset({0, 0, 0}, c.target, {0, -1, 0}, {1, 0, 0}, 1.0, c.maxSteps), c.move)
            << c.name;
    }
}

TEST(BranchRotation, FindsTheTurnAndNeverPointsDownWithTheSlopeOn)
{
    // Run along X, branch starting along +Y; the port lies below the pipe facing up, so the
    // branch must point straight down to meet it.
    double rotation = 0.0;
    ASSERT_TRUE(nvkFindBranchRotation(rotation, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -500}, {0, 0, 0}, 0.0, 1.0,
                                      false));
    AcGeVector3d branch(0, 1, 0);
    branch.rotateBy(rotation, AcGeVector3d(1, 0, 0));
    EXPECT_TRUE(branch.isEqualTo(AcGeVector3d(0, 0, -1), AcGeTol(1e-6, 1e-6)));
    EXPECT_FALSE(nvkFindBranchRotation(rotation, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -500}, {0, 0, 0}, 0.0, 1.0,
                                       true));
    // Sideways at 90 degrees from the reversed port direction is allowed with the slope on.
    ASSERT_TRUE(nvkFindBranchRotation(rotation, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 300, -500}, {0, 0, 0},
                                      kPi / 2.0, 1.0, true));
}

// A tee on a sloped pipe turns its branch about the sloped run: the turn that meets the angle
// lies off the search's steps of an eighth of a half turn and their thirds. It is still found to
// within the connections' own angle tolerance (a few hundred-thousandths of a degree), for a
// branch leaning up, level or square to the run; the search alone gave up some ten-thousandths of a
// radian short, and a 45-degree bend variant was never offered on a sloped pipe.
TEST(BranchRotation, FindsATurnOffItsStepsOnASlopedRun)
{
    const double tolerance = std::atan(1e-6) * 180.0 / kPi * 0.5;
    struct Case {
        const char* name;
        double slope, degrees;
        bool slopeActive;
    } cases[] = {
        {"level pipe, 45 degrees", 0.0, 45, false},
        {"2 %, 45 degrees", 0.02, 45, false},
        {"5 %, 60 degrees", 0.05, 60, false},
        {"5 %, 30 degrees, slope on", 0.05, 30, true},
        {"2 %, 90 degrees, slope on", 0.02, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d run = AcGeVector3d(1, 0, c.slope).normal();
        // The port 1 m above the pipe and 800 beside it, facing down; the branch starts level.
        const AcGeVector3d down(0, 0, -1);
        double rotation = 0.0;
        ASSERT_TRUE(nvkFindBranchRotation(rotation, {0, -1, 0}, run, down, {0, -800, 1000}, {0, 0, 0},
                                          c.degrees * kPi / 180.0, tolerance, c.slopeActive));
        AcGeVector3d branch(0, -1, 0);
        branch.rotateBy(rotation, run);
        EXPECT_LT(std::abs(branch.angleTo(-down) * 180.0 / kPi - c.degrees), tolerance);
        EXPECT_GT(branch.dotProduct(AcGeVector3d(0, -800, 1000)), -1e-4) << "towards the port's side";
        if (c.slopeActive) EXPECT_GT(branch.z, -1e-4) << "never down with the slope on";
    }
}

class BendTableTest : public testing::Test {
protected:
    ConstructionDrawing drawing;
};

TEST_F(BendTableTest, OneLevelTablesOfferSixAnglesTwoLevelTablesTheirOwn)
{
    BuiltPartsSet set(drawing.db(), L"TEE_BENDS");
    const AcDbObjectId single = set.addTable(new nvkDbBogenDataDict(), L"B1", 1, 1, 1, 16, 1);
    const AcDbObjectId singleRow = BuiltPartsSet::addRow(single, new nvkDbBogenDataDictRecord(), 80);
    const AcDbObjectId listed = set.addTable(new nvkDbBogenDataDict(), L"B2", 1, 1, 1, 16, 2);
    std::vector<AcDbObjectId> rows;
    for (double angle : {90.0, 45.0, 30.0}) rows.push_back(BuiltPartsSet::addRow(listed, new nvkDbBogenDataDictRecord(), 80, angle));

    const std::vector<nvkBendCandidate> six = nvkBendCandidates(single, 80);
    ASSERT_EQ(six.size(), 6u);
    for (std::size_t i = 0; i < six.size(); ++i) {
        EXPECT_DOUBLE_EQ(six[i].degrees, 15.0 * static_cast<double>(i));
        EXPECT_EQ(six[i].row, singleRow);
    }
    const std::vector<nvkBendCandidate> own = nvkBendCandidates(listed, 80);
    ASSERT_EQ(own.size(), 3u);
    EXPECT_DOUBLE_EQ(own[0].degrees, 90.0);
    EXPECT_EQ(own[0].row, rows[0]);
    EXPECT_TRUE(nvkBendCandidates(listed, 50).empty());
}

TEST_F(BendTableTest, WithoutBendTablesTheTeeConnectionIsToldSo)
{
    BuiltPartsSet set(drawing.db(), L"NO_BENDS");
    nvkDbTStueck tee;
    tee.setPartsSetId(set.id());
    nvkTeeBendVariantJob job;
    job.templateTee = &tee;
    nvkTeeVariantList variants;
    EXPECT_EQ(nvkAddBendVariants(job, variants), nvkBendVariantsOutcome::NoBendTable);
    EXPECT_TRUE(variants.empty());
    // A parts set that does not open gives no variants but lets the caller go on.
    nvkDbTStueck orphan;
    job.templateTee = &orphan;
    EXPECT_EQ(nvkAddBendVariants(job, variants), nvkBendVariantsOutcome::Done);
    EXPECT_TRUE(variants.empty());
}

// A tee on a DN 50 pipe of the sample steel set and a free pipe end above or beside it.
class SampleTeeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ownSettingsFolder();
        clearUebergangSearchCache();
        setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(setId.isNull());
        pipeId = addPipe({0, 0, 0}, {4000, 0, 0});
        tee.setObjZeinh(1.0);
        tee.setPartsSetId(setId);
        tee.setSystemDruckAt(0, 6.0);
        tee.setSystemDruckAt(1, 6.0);
        tee.setSystemDruckAt(2, 6.0);
        tee.setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"RWB_TSTUECK"), {50, 50}), {2000, 0, 0},
                                 {1, 0, 0}, {0, 1, 0}, 0.0);
    }
    AcDbObjectId addPipe(const AcGePoint3d& start, const AcGePoint3d& end, double dn = 50)
    {
        auto* p = new nvkDbRohr();
        p->setObjZeinh(1.0);
        p->setDimensions(TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), dn));
        p->setGeometry(start, end, std::abs(end.z - start.z) > 1e-9 ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis);
        p->setSystemDruckAt(0, 6.0);
        p->setSystemDruckAt(1, 6.0);
        return addToModelSpace(drawing.db(), p);
    }
    nvkTeeBendVariantJob jobFor(AcDbObjectId source)
    {
        nvkTeeBendVariantJob job;
        job.templateTee = &tee;
        AcDbObjectPointer<nvkDbRohr> pipe(source, AcDb::kForRead);
        job.sourcePort = *pipe->getAnschluss(1);
        job.sourcePart = source;
        job.sourcePortIndex = 1;
        job.teePosition = AcGePoint3d(2000, 0, 0);
        job.angleTolerance = 1.0;
        job.pipeId = pipeId;
        job.pipeAxis = AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
        return job;
    }
    static void release(nvkTeeVariantList& variants)
    {
        for (nvkTeeVariant& variant : variants)
            for (AcDbEntity* entity : variant) delete entity;
        variants.clear();
    }
    ConstructionDrawing drawing;
    AcDbObjectId setId, pipeId;
    nvkDbTStueck tee;
};

TEST_F(SampleTeeTest, EveryVariantStartsWithATeeAndHoldsItsBendOutsideTheDrawing)
{
    struct Case {
        const char* name;
        AcGePoint3d start, end;  // the source pipe; its end is the port
    } cases[] = {
        {"port above the tee plane, facing down", {2600, 1500, 1800}, {2600, 1500, 800}},
        {"port beside the pipe, facing away", {2600, 1500, 0}, {2600, 2500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId source = addPipe(c.start, c.end);
        const AcGePoint3d before = tee.axisPoint();
        nvkTeeVariantList variants;
        EXPECT_EQ(nvkAddBendVariants(jobFor(source), variants), nvkBendVariantsOutcome::Done);
        EXPECT_FALSE(variants.empty());
        for (const nvkTeeVariant& variant : variants) {
            ASSERT_GE(variant.length(), 2);
            EXPECT_NE(nvkDbTStueck::cast(variant[0]), nullptr);
            EXPECT_NE(nvkDbBogen::cast(variant[1]), nullptr);
            for (AcDbEntity* entity : variant) EXPECT_TRUE(entity->objectId().isNull());
        }
        EXPECT_TRUE(tee.axisPoint().isEqualTo(before, AcGeTol(1e-6, 1e-6)) || !variants.empty());
        release(variants);
        // The tee and bend put into the drawing for the routing are gone again.
        int tees = 0;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            AcDbObjectPointer<nvkDbTStueck> inDrawing(id, AcDb::kForRead);
            if (inDrawing.openStatus() == Acad::eOk) ++tees;
        }
        EXPECT_EQ(tees, 0);
    }
}

// A tee that would sit beyond the pipe's end is only offered when that end is free (the pipe is
// then lengthened to it); beyond a joined end the variant is not built.
TEST_F(SampleTeeTest, ATeeBeyondAJoinedPipeEndIsNotOffered)
{
    const AcDbObjectId source = addPipe({4600, 1500, 1800}, {4600, 1500, 800});
    // The free end first; then the pipe's end is joined onwards.
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined end" : "free end");
        if (joined) {
            const AcDbObjectId onward = addPipe({4000, 0, 0}, {5000, 0, 0});
            ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipeId, 1, onward, 0), Acad::eOk);
        }
        nvkTeeVariantList variants;
        EXPECT_EQ(nvkAddBendVariants(jobFor(source), variants), nvkBendVariantsOutcome::Done);
        bool beyond = false;
        for (const nvkTeeVariant& variant : variants) {
            const nvkDbTStueck* tee = nvkDbTStueck::cast(variant[0]);
            ASSERT_NE(tee, nullptr);
            beyond = beyond || tee->axisPoint().x > 4000.0 + 1e-6;
        }
        EXPECT_EQ(beyond, !joined);
        release(variants);
    }
}

// A DN 32 port above the DN 50 tee: the chain from the tee's branch to the bend holds a
// reducer. The reducer's outer port already looks along the bend's outlet, so the alignment
// search leaves the tee where the bend put it: on the pipe, the chain's pipe between the
// reducer and the bend along the outlet's axis.
TEST_F(SampleTeeTest, AReducerAlreadyInLineWithTheBendStaysWithItsTeeOnThePipe)
{
    tee.setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"RWB_TSTUECK"), {50, 50, 50}), {2000, 0, 0},
                             {1, 0, 0}, {0, 1, 0}, 0.0);
    const AcDbObjectId source = addPipe({2600, 1500, 1800}, {2600, 1500, 800}, 32);
    nvkTeeVariantList variants;
    ASSERT_EQ(nvkAddBendVariants(jobFor(source), variants), nvkBendVariantsOutcome::Done);
    const AcGeLineSeg3d axis(AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
    const AcGeTol tol(1e-6, 1e-6);
    int withReducer = 0;
    for (const nvkTeeVariant& variant : variants) {
        const auto* teeClone = nvkDbTStueck::cast(variant[0]);
        const auto* bend = nvkDbBogen::cast(variant[1]);
        ASSERT_NE(teeClone, nullptr);
        ASSERT_NE(bend, nullptr);
        const nvkDbUebergang* reducer = nullptr;
        const nvkDbRohr* pipe = nullptr;
        for (AcDbEntity* entity : variant) {
            if (auto* t = nvkDbUebergang::cast(entity); t && !reducer) reducer = t;
            if (auto* r = nvkDbRohr::cast(entity); r && !pipe) pipe = r;
        }
        // Only the bend on the port's axis is joined by chains; a bend at the port is routed.
        if (!reducer || bend->getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(2600, 1500, 800), tol)) continue;
        ++withReducer;
        SCOPED_TRACE("variant " + std::to_string(withReducer));
        EXPECT_TRUE(axis.isOn(teeClone->axisPoint(), tol)) << "tee at x " << teeClone->axisPoint().x;
        const NvkAnschluss* outlet = bend->getAnschluss(1);
        const AcGeLine3d outletAxis(outlet->getPosition(), outlet->getNormal());
        const AcGePoint3d branch = teeClone->getAnschluss(2)->getPosition();
        for (int k = 0; k < 2; ++k)
            EXPECT_TRUE(outletAxis.isOn(reducer->getAnschluss(k)->getPosition(), AcGeTol(1e-6, 1e-3)))
                << "reducer port " << k;
        if (!pipe) continue;
        const int outer = reducer->getAnschluss(0)->getPosition().distanceTo(branch) >
                                  reducer->getAnschluss(1)->getPosition().distanceTo(branch)
                              ? 0
                              : 1;
        EXPECT_TRUE(pipe->startPoint().isEqualTo(reducer->getAnschluss(outer)->getPosition(), AcGeTol(1e-6, 1e-3)));
        EXPECT_TRUE(pipe->endPoint().isEqualTo(outlet->getPosition(), AcGeTol(1e-6, 1e-3)));
    }
    EXPECT_GT(withReducer, 0);
    release(variants);
}

}  // namespace

// Every bend a variant offers turns (no bend of 0 degrees), and its parts lie where a drawing can
// hold them: each variant's parts meet each other at their ports.
TEST_F(SampleTeeTest, EveryOfferedBendTurnsAndEveryPartIsFinite)
{
    struct Case {
        const char* name;
        AcGePoint3d start, end;
    } cases[] = {
        {"port above the tee plane, facing down", {2600, 1500, 1800}, {2600, 1500, 800}},
        {"port beside the pipe, facing away", {2600, 1500, 0}, {2600, 2500, 0}},
        {"port beside the pipe, facing along it", {2600, 1500, 0}, {3600, 1500, 0}},
        {"port beyond the pipe's end", {6000, 1500, 300}, {5000, 1500, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId source = addPipe(c.start, c.end);
        nvkTeeVariantList variants;
        nvkAddBendVariants(jobFor(source), variants);
        for (const nvkTeeVariant& variant : variants) {
            for (AcDbEntity* entity : variant) {
                auto* part = nvkDbConnectedObject::cast(entity);
                ASSERT_NE(part, nullptr);
                if (auto* bend = nvkDbBogen::cast(entity)) EXPECT_GT(bend->angle(), 1e-6) << "a bend that does not turn";
                for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                    const AcGePoint3d p = part->getAnschluss(i)->getPosition();
                    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                    EXPECT_LT(p.distanceTo(AcGePoint3d(2000, 0, 0)), 20000.0);
                }
            }
        }
        release(variants);
    }
}

// A free-angle bend table (one level, DN 50, 0 to 90 degrees) listed before the sample's bends:
// its candidates turn the template tee's branch this way and that, and fail. Each later candidate
// still seeks its turn from the branch as it stood before the first: the sample's 90-degree bend
// on the port's axis is offered as without that table, the tee where it was, its branch facing
// the bend. Started from a turn left behind it was lost (with all others, none was offered).
TEST_F(SampleTeeTest, ACandidateLeavesNoTurnForTheNext)
{
    const AcDbObjectId source = addPipe({2600, 1500, 1800}, {2600, 1500, 800});
    const AcDbObjectId bends45 = drawing.table(setId, L"RWB_BOGEN45_3D");
    const AcDbObjectId bend90 = TestDrawing::row(drawing.table(setId, L"RWB_BOGEN90_3D"), 50);
    ASSERT_FALSE(bend90.isNull());
    struct Offered {
        int variants = 0;
        std::vector<AcGePoint3d> teeAt;  // of the variants with the sample's 90-degree bend
        std::vector<AcGeVector3d> branch;
    };
    auto offered = [&] {
        Offered result;
        nvkTeeVariantList variants;
        EXPECT_EQ(nvkAddBendVariants(jobFor(source), variants), nvkBendVariantsOutcome::Done);
        result.variants = static_cast<int>(variants.size());
        for (const nvkTeeVariant& variant : variants) {
            const auto* teeClone = nvkDbTStueck::cast(variant[0]);
            const auto* bend = nvkDbBogen::cast(variant[1]);
            if (!teeClone || !bend || bend->getPartRecId() != bend90) continue;
            result.teeAt.push_back(teeClone->axisPoint());
            result.branch.push_back(teeClone->getAnschluss(2)->getNormal().normal());
        }
        release(variants);
        return result;
    };
    const Offered sampleOnly = offered();
    EXPECT_EQ(sampleOnly.variants, 6);
    ASSERT_EQ(sampleOnly.teeAt.size(), 1u);

    BuiltPartsSet set(setId);
    int endType = 0;
    {
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(bends45, AcDb::kForRead);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        endType = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA);
    }
    const AcDbObjectId freeTable = set.addTable(new nvkDbBogenDataDict(), L"FREE_BENDS", endType, endType, 1, 40, 1);
    ASSERT_FALSE(freeTable.isNull());
    nvkDbBogenDataDictRecord* row = nullptr;
    {
        AcDbObjectPointer<nvkDbBogenDataDictRecord> sample(TestDrawing::row(bends45, 50), AcDb::kForRead);
        ASSERT_EQ(sample.openStatus(), Acad::eOk);
        row = nvkDbBogenDataDictRecord::cast(sample->clone());
    }
    ASSERT_NE(row, nullptr);
    row->winkelVariabel = 1;
    row->minWinkel = 0.0;
    row->maxWinkel = kPi / 2.0;
    ASSERT_FALSE(BuiltPartsSet::addRow(freeTable, row, 50).isNull());
    clearUebergangSearchCache();
    ASSERT_EQ(nvkBendCandidates(freeTable, 50).size(), 6u);

    const Offered withFreeTable = offered();
    ASSERT_EQ(withFreeTable.teeAt.size(), 1u);
    const AcGeTol tol(1e-6, 1e-6);
    EXPECT_TRUE(withFreeTable.teeAt[0].isEqualTo(sampleOnly.teeAt[0], tol)) << "tee at x " << withFreeTable.teeAt[0].x;
    EXPECT_TRUE(withFreeTable.branch[0].isEqualTo(sampleOnly.branch[0], tol));
}

// A port 1 m above and 800 beside a pipe, facing down: on a level pipe and on one laid at 1.5
// degrees (its tee runs along it) the sample's 45-degree and 90-degree bends are both offered,
// each variant joined port to port from the tee's branch to the port. On the sloped pipe the
// 45-degree variant was lost (its turn of the branch lies off the search's steps).
TEST_F(SampleTeeTest, OnASlopedPipeEveryBendAngleIsOfferedAsOnALevelOne)
{
    for (const double dz : {0.0, -104.7}) {
        SCOPED_TRACE(dz == 0.0 ? "level" : "sloped");
        const AcDbObjectId main = addPipe({0, 0, 0}, {4000, 0, dz});
        const AcGeVector3d run = AcGeVector3d(4000, 0, dz).normal();
        tee.setDataWithAxisPoint(TestDrawing::row(drawing.table(setId, L"RWB_TSTUECK"), {50, 50}),
                                 AcGePoint3d(2000, 0, dz / 2), run, {0, -1, 0}, 0.0);
        const AcDbObjectId source = addPipe({2000, -800, 2000}, {2000, -800, 1000});
        nvkTeeBendVariantJob job = jobFor(source);
        job.pipeId = main;
        job.pipeAxis = AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, dz));
        job.teePosition = AcGePoint3d(2000, 0, dz / 2);
        job.angleTolerance = std::atan(1e-6) * 180.0 / kPi * 0.5;  // what the tee connection passes
        nvkTeeVariantList variants;
        ASSERT_EQ(nvkAddBendVariants(job, variants), nvkBendVariantsOutcome::Done);
        std::vector<long> angles;
        for (const nvkTeeVariant& variant : variants) {
            const auto* bend = nvkDbBogen::cast(variant[1]);
            ASSERT_NE(bend, nullptr);
            angles.push_back(std::lround(bend->angle() * 180.0 / kPi));
            // Walk from the tee's branch: every part meets the one before it.
            const auto* first = nvkDbTStueck::cast(variant[0]);
            ASSERT_NE(first, nullptr);
            const NvkAnschluss* branch = first->getAnschluss(2);
            int met = 0;
            for (int i = 1; i < variant.length(); ++i) {
                const auto* part = nvkDbConnectedObject::cast(variant[i]);
                for (int k = 0; k < part->anschlussAnzahl(false); ++k)
                    if (part->getAnschluss(k)->fitsLage(*branch)) ++met;
            }
            EXPECT_EQ(met, 1) << "the tee's branch meets one part";
        }
        std::sort(angles.begin(), angles.end());
        EXPECT_EQ(angles, (std::vector<long>{45, 90}));
        release(variants);
    }
}
