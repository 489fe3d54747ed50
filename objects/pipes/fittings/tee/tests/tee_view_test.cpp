// The tee's views drawn into the host's recorder: single lines, lifted axes, reference edges,
// body meshes and solids, insulation, the cache, and exploding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcDb3dSolid.h"
#include "absurd_numbers_check.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcGePlane.h"
#include "AcGiDrawRecorder.h"
#include "NvkStreamAcad.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbTStueckDispReps.h"
#include "nvkVpDispCfg.h"
#include "tee_test_support.h"

using namespace teetest;

namespace {

// Draws tees through their views into an in-memory recorder and checks the recorded primitives
// against dimensions worked out by hand. The fixture loads a sample set and its tee table,
// drawView runs one view over one tee, and primitives picks the recorded items of one kind.
// Recorder and config belong to the fixture: the recording holds just the latest drawView, while a
// config setting stays in force for later draws of the same test. Tests that need other dimensions
// write them into the catalogue row before the tee is made.
const AcGeVector3d kD(0.0, 1.0, 0.0);
// With the run along y from the origin and this normal, an unrotated tee has its branch along +x.
// For the 50/50/40 row the run spans y 0..128, the axis point is (0, 64, 0) and the branch ends at
// x = 62. The coordinates in the mesh checks rely on this placement.
const AcGeVector3d kN(1.0, 0.0, 0.0);
// At right angles to both run and branch, so as a view direction it shows neither leg end-on.
const AcGeVector3d kTop(0.0, 0.0, 1.0);

// GoogleTest builds a new fixture object for each test, so config settings such as the single-line
// limit or the segment limits do not carry over from one test to the next.
class TeeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The set must be loaded first, since the table is looked up by its id. Some tests also
        // pass this id as a non-null insulation record.
        m_setId = m_drawing.loadSampleSet(L"RWB_STAHL_PN16");
        m_table = m_drawing.table(m_setId, L"RWB_TSTUECK");
    }

    // The DNs go in the order A, E, T. The result is the id of the row record, which tests also
    // open for writing to change its dimensions.
    AcDbObjectId row(double dnA, double dnE, double dnT) const { return TestDrawing::row(m_table, {dnA, dnE, dnT}); }

    // Returns the view's own result: the tests expect 1 for a handled tee, even if nothing was
    // recorded, and 0 for an entity the view turns down. Check the recording separately.
    int drawView(NvkDbDispRep& view, nvkDbTStueck* tee, int mode, AcGiRegenType regen = kAcGiStandardDisplay,
                 const AcGeVector3d& viewDirection = kTop, bool solids = false)
    {
        // Clearing first means a draw that records nothing leaves an empty recording, not the
        // primitives of the draw before.
        recorder.clear();
        recorder.setRegenType(regen);
        config.setBauteilDisplayMode(mode);
        NvkStreamAcad stream(tee, recorder.worldDraw(), &config);
        stream.setViewDirection(viewDirection);
        stream.setSolidOutput(solids);
        return view.draw(&stream, nullptr);
    }

    // The pointers lead into the recorder's own storage, so read through them before the next
    // drawView clears it. The size of the returned vector stays usable afterwards.
    std::vector<const DrawPrimitive*> primitives(PrimitiveKind kind) const
    {
        std::vector<const DrawPrimitive*> found;
        for (const DrawPrimitive& p : recorder.record().primitives) {
            if (p.kind == kind) found.push_back(&p);
        }
        return found;
    }

    WorkingDrawing m_drawing;
    AcDbObjectId m_setId;
    AcDbObjectId m_table;
    AcGiDrawRecorder recorder;
    nvkVpDispCfg config;
};

// The volume of a tee solid: run cylinder (radius big, length runLength) and a branch
// cylinder (radius small, from the run axis out to branchLength) at right angles, united:
// the part of the branch inside the run counts once.
double teeVolume(double big, double runLength, double small, double branchLength)
{
    // Midpoint rule over the height z of the branch. At each z the overlap is a rectangle,
    // 2*sqrt(small^2 - z^2) wide and sqrt(big^2 - z^2) long, measured from the run axis outwards.
    // small must not exceed big, or the second root goes negative. For equal radii r the sum tends
    // to 8/3 r^3, half of two fully crossing cylinders.
    const int steps = 20000;
    double inside = 0.0;
    const double h = 2 * small / steps;
    for (int i = 0; i < steps; ++i) {
        const double z = -small + (i + 0.5) * h;
        inside += 2 * std::sqrt(small * small - z * z) * std::sqrt(big * big - z * z) * h;
    }
    return kPi * big * big * runLength + kPi * small * small * branchLength - inside;
}

}  // namespace

// Compares the descriptor found under each class name with the class's own desc(), so a name that
// is not registered, or that leads to another class, fails here.
TEST_F(TeeViewTest, ViewClassesAreTheModulesOwn)
{
    EXPECT_EQ(acrxFindClass(L"nvkDbTStueck"), nvkDbTStueck::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbTStueckBodyDispRep"), nvkDbTStueckBodyDispRep::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbTStueckSingleLineDispRep"), nvkDbTStueckSingleLineDispRep::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbTStueckInsulationDispRep"), nvkDbTStueckInsulationDispRep::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbTStueckAxisDispRep"), nvkDbTStueckAxisDispRep::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbTStueckBezugDispRep"), nvkDbTStueckBezugDispRep::desc());
    nvkDbTStueckAxisDispRep axis;
    EXPECT_EQ(axis.entityClass(), nvkDbTStueck::desc());
}

TEST_F(TeeViewTest, SingleLineDisplayDrawsTwoLinesAndNoAxis)
{
    // This tee never enters a drawing, so the unique_ptr owns it and can pass it to the views
    // without opening it.
    std::unique_ptr<nvkDbTStueck> tee(makeTee(row(50, 50, 40), AcGePoint3d(0, 0, 0), kD, kN, 0.0));
    nvkDbTStueckBodyDispRep body;
    nvkDbTStueckAxisDispRep axis;
    struct Case {
        const char* name;
        int mode;
        bool smallAsLines;
        double limit;
    };
    const Case cases[] = {
        {"single-line display", 2, false, 0.0},
        {"small sizes as lines, DN 50 below 65", 1, true, 65.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are written for every case because config keeps its values between draws.
        config.set1StrichFuerKleineDimensionen(c.smallAsLines);
        config.setMaxMMFuerEinStrich(c.limit);
        ASSERT_EQ(drawView(body, tee.get(), c.mode), 1);
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 2u);
        // The run comes first, from start to end, then the branch from the axis point outwards.
        expectPoint(lines[0]->points[0], tee->startPoint());
        expectPoint(lines[0]->points[1], tee->endPoint());
        expectPoint(lines[1]->points[0], tee->axisPoint());
        expectPoint(lines[1]->points[1], tee->branchPoint());
        EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
        // The axis view reports success and records nothing, since the single lines already lie on
        // the axes.
        ASSERT_EQ(drawView(axis, tee.get(), c.mode), 1);
        EXPECT_TRUE(recorder.record().primitives.empty());
    }
    // DN 50 is not below 50: a body again.
    config.set1StrichFuerKleineDimensionen(true);
    // The limit is exclusive: DN 50 is drawn as lines below 65, but not below 50.
    config.setMaxMMFuerEinStrich(50.0);
    ASSERT_EQ(drawView(body, tee.get(), 1), 1);
    EXPECT_FALSE(primitives(PrimitiveKind::Mesh).empty());
}

TEST_F(TeeViewTest, AxesAreLiftedTowardsTheViewer)
{
    Creation creation;
    creation.isoT = 20.0;  // the branch insulation decides the lift: 24.15 + 20
    std::unique_ptr<nvkDbTStueck> tee(makeTee(row(50, 50, 40), AcGePoint3d(0, 0, 0), kD, kN, 0.0, creation));
    // The largest outer radius of the tee: the branch has 24.15 + 20 = 44.15, the bare run just
    // 30.15. The thickness counts here although no insulation record is set.
    const double rl = 44.15;
    nvkDbTStueckAxisDispRep axis;
    struct Case {
        const char* name;
        AcGeVector3d view;
        AcGiRegenType regen;
        double runLift;
        double branchLift;
    };
    // The run is lifted by 1.1 * 44.15 = 48.565 in each case except explode. The branch gets a
    // further factor 1.1, 53.4215 in all, divided by the sine of the angle between branch and
    // view: at 45 degrees that is 53.4215 / 0.7071 = 75.55. Seen end-on the sine is zero, and the
    // branch takes the run's lift instead of dividing.
    const Case cases[] = {
        {"side view: both legs across the view", kTop, kAcGiStandardDisplay, 1.1 * rl, 1.21 * rl},
        {"run end-on", kD, kAcGiStandardDisplay, 1.1 * rl, 1.21 * rl},
        {"branch end-on", kN, kAcGiStandardDisplay, 1.1 * rl, 1.1 * rl},
        {"oblique", AcGeVector3d(1, 0, 1).normal(), kAcGiStandardDisplay, 1.1 * rl, 1.21 * rl / std::sqrt(0.5)},
        {"explode: no lift", kTop, kAcGiForExplode, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(drawView(axis, tee.get(), 1, c.regen, c.view), 1);
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 2u);
        // The view vectors are unit length, so the lift is a true distance along them.
        expectPoint(lines[0]->points[0], tee->startPoint() + c.view * c.runLift, 1e-6);
        expectPoint(lines[0]->points[1], tee->endPoint() + c.view * c.runLift, 1e-6);
        // The branch axis runs from the branch point inwards, the reverse of the branch line in
        // the single-line display.
        expectPoint(lines[1]->points[0], tee->branchPoint() + c.view * c.branchLift, 1e-6);
        expectPoint(lines[1]->points[1], tee->axisPoint() + c.view * c.branchLift, 1e-6);
    }
}

TEST_F(TeeViewTest, ReferenceEdgesOfRunAndBranch)
{
    Creation creation;
    // This sets the reference of the run alone; the branch keeps type 4 until setBezugAt(2, ...)
    // below.
    creation.bezugType = 5;
    std::unique_ptr<nvkDbTStueck> tee(makeTee(row(50, 50, 40), AcGePoint3d(0, 0, 0), kD, kN, 0.0, creation));
    nvkDbTStueckBezugDispRep bezug;
    // The branch on the axis (type 4) draws no line.
    ASSERT_EQ(drawView(bezug, tee.get(), 1), 1);
    auto lines = primitives(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    expectPoint(lines[0]->points[0], tee->bezugPointAt(0));
    expectPoint(lines[0]->points[1], tee->bezugPointAt(1));
    // Type 5 puts the edge on the run's outer surface, one radius of 30.15 from the axis.
    EXPECT_NEAR(lines[0]->points[0].distanceTo(tee->startPoint()), 30.15, 1e-9);

    // Index 2 is the branch. Moving it off the axis adds a second line, drawn after the run's.
    tee->setBezugAt(2, 7);
    ASSERT_EQ(drawView(bezug, tee.get(), 1), 1);
    lines = primitives(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    expectPoint(lines[1]->points[0], tee->axisPoint() + tee->bezugOffsetAt(2));
    expectPoint(lines[1]->points[1], tee->bezugPointAt(2));

    // Reference edges are left out of shaded and exploded output, yet the view still returns 1.
    for (AcGiRegenType regen : {kAcGiShadedDisplay, kAcGiForExplode}) {
        ASSERT_EQ(drawView(bezug, tee.get(), 1, regen), 1);
        EXPECT_TRUE(recorder.record().primitives.empty());
    }
}

TEST_F(TeeViewTest, BodyMeshesByDisplayModeAndTheCache)
{
    std::unique_ptr<nvkDbTStueck> tee(makeTee(row(50, 50, 40), AcGePoint3d(0, 0, 0), kD, kN, 0.0));
    nvkDbTStueckBodyDispRep body;
    // Simplified: run and branch cylinders.
    ASSERT_EQ(drawView(body, tee.get(), 0), 1);
    const auto simplified = primitives(PrimitiveKind::Mesh);
    ASSERT_EQ(simplified.size(), 2u);
    for (const DrawPrimitive* mesh : simplified) {
        for (const AcGePoint3d& p : mesh->points) {
            // Inside the run (y 0..128, radius 30.15) or the branch (x 0..62, radius 24.15).
            const bool inRun = p.y > -1e-9 && p.y < 128 + 1e-9 && std::hypot(p.x, p.z) <= 30.15 + 1e-9;
            // The simplified branch starts at the run axis, x = 0, and overlaps the run, so a
            // point may satisfy both tests; one is enough.
            const bool inBranch = p.x > -1e-9 && p.x < 62 + 1e-9 && std::hypot(p.y - 64, p.z) <= 24.15 + 1e-9;
            EXPECT_TRUE(inRun || inBranch) << p.x << " " << p.y << " " << p.z;
        }
    }
    // Detailed: the branch is cut at the run and the three open ends show their walls (no
    // sockets, wall 2.9 of the run).
    ASSERT_EQ(drawView(body, tee.get(), 1), 1);
    const auto detailed = primitives(PrimitiveKind::Mesh);
    // Five meshes: the run shell, the branch shell and one wall ring for each of the three open
    // ends.
    ASSERT_EQ(detailed.size(), 5u);
    int branchShells = 0;
    for (const DrawPrimitive* mesh : detailed) {
        // Picks out the branch shell as the mesh whose points all lie 24.15 from the branch axis.
        // A wall ring also has points on its inner edge, so it does not match.
        const bool branchShell = std::all_of(mesh->points.begin(), mesh->points.end(), [](const AcGePoint3d& p) {
            return std::fabs(std::hypot(p.y - 64, p.z) - 24.15) < 1e-6;
        });
        if (!branchShell) continue;
        ++branchShells;
        // The branch stops at the run's surface: nowhere nearer the run axis than
        // sqrt(30.15^2 - 24.15^2).
        double nearest = 1e300;
        // hypot(x, z) is the distance from the run axis, and along the cut it equals the run
        // radius of 30.15. The x coordinate alone does vary there: at z = 24.15 it is sqrt(30.15^2
        // - 24.15^2) = 18.05.
        for (const AcGePoint3d& p : mesh->points) nearest = std::min(nearest, std::hypot(p.x, p.z));
        EXPECT_NEAR(nearest, 30.15, 1e-6);
    }
    EXPECT_EQ(branchShells, 1);
    // A second draw replays the cache.
    ASSERT_EQ(drawView(body, tee.get(), 1), 1);
    EXPECT_EQ(primitives(PrimitiveKind::Mesh).size(), detailed.size());
}

TEST_F(TeeViewTest, SocketsAndExtensionsFromTheRow)
{
    const AcDbObjectId rowId = row(50, 50, 40);
    {
        // The inner block closes the record before makeTee reads the row; an object open for
        // writing cannot be opened again for reading.
        Opened<nvkDbTStueckDataDictRecord> r(rowId, AcDb::kForWrite);
        r->muffenTiefeA = 20;
        r->muffenDurchmesserA = 70;
        r->zusatzLaengeT = 10;
        r->anschlusswertT3 = 60;
    }
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, AcGePoint3d(0, 0, 0), kD, kN, 0.0));
    nvkDbTStueckBodyDispRep body;
    ASSERT_EQ(drawView(body, tee.get(), 1), 1);
    bool socket = false, extension = false;
    for (const DrawPrimitive* mesh : primitives(PrimitiveKind::Mesh)) {
        for (const AcGePoint3d& p : mesh->points) {
            // The socket has radius 70 / 2 = 35 and reaches 20 in front of the start port, to y =
            // -20.
            if (p.y < -19.999 && std::fabs(std::hypot(p.x, p.z) - 35.0) < 1e-6) socket = true;
            // The extension has radius 60 / 2 = 30, wider than the branch's 24.15, and lies past
            // the plain branch end at x = 62.
            if (p.x > 63.999 && std::fabs(std::hypot(p.y - 64, p.z) - 30.0) < 1e-6) extension = true;
        }
    }
    EXPECT_TRUE(socket);
    EXPECT_TRUE(extension);
    // The extension moves the port itself: 62 + 10 = 72.
    expectPoint(tee->branchPoint(), AcGePoint3d(72, 64, 0));
}

TEST_F(TeeViewTest, ExplodeGivesTheTeeSolidWithAThinnerBranchForEqualTees)
{
    struct Case {
        const char* name;
        double dnT;
        double branchRadius;
        double branchLength;
    };
    // With equal radii the two cylinders would touch along their sides, so the equal tee's branch
    // shrinks to 0.99 * 30.15 = 29.8485. A reducing tee's branch is narrower already and stays at
    // 24.15.
    const Case cases[] = {
        {"equal tee: branch 0.99", 50, 0.99 * 30.15, 64},
        {"reducing tee keeps its branch", 40, 24.15, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id =
            addToModelSpace(m_drawing.db(), makeTee(row(50, 50, c.dnT), AcGePoint3d(0, 0, 0), kD, kN, 0.0));
        Opened<nvkDbTStueck> tee(id, AcDb::kForRead);
        AcDbVoidPtrArray pieces;
        ASSERT_EQ(tee->explode(pieces), Acad::eOk);
        std::vector<AcDb3dSolid*> solids;
        for (int i = 0; i < pieces.length(); ++i) {
            auto* entity = static_cast<AcDbEntity*>(pieces[i]);
            // The cast gives null for pieces that are not solids, so other exploded entities are
            // passed over.
            if (AcDb3dSolid* solid = AcDb3dSolid::cast(entity)) solids.push_back(solid);
        }
        ASSERT_EQ(solids.size(), 1u);
        double volume = 0.0;
        ASSERT_EQ(solids[0]->getVolume(volume), Acad::eOk);
        // Within what the modeller's mass properties give near touching surfaces, and far
        // from the volume the other branch radius would give.
        const double expected = teeVolume(30.15, 128, c.branchRadius, c.branchLength);
        // The volume under the opposite rule: full radius for the equal tee, 0.99 * 24.15 =
        // 23.9085 for the reducing one. The measured volume must be more than four times nearer to
        // the expected value than to this one.
        const double other = teeVolume(30.15, 128, c.dnT == 50 ? 30.15 : 0.99 * 24.15, c.branchLength);
        EXPECT_NEAR(volume, expected, 5e-4 * expected);
        EXPECT_LT(std::fabs(volume - expected) * 4, std::fabs(volume - other));
        AcDbExtents extents;
        ASSERT_EQ(solids[0]->getGeomExtents(extents), Acad::eOk);
        // The box depends on the run radius and the leg lengths, not on the branch radius, so the
        // thinner branch leaves it unchanged.
        expectPoint(extents.minPoint(), AcGePoint3d(-30.15, 0, -30.15), 1e-6);
        expectPoint(extents.maxPoint(), AcGePoint3d(c.branchLength, 128, 30.15), 1e-6);
        // explode hands the new entities to the caller, who has to delete them because they were
        // not added to a database.
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
    }
}

TEST_F(TeeViewTest, ARowWhoseBlockFileIsMissingStillExplodesIntoASolid)
{
    // A catalogue row names a block drawing that is not on disk: the detailed display has no
    // block to give, so exploding or asking for solids gives the tee's solid, not its meshes.
    const AcDbObjectId rowId = row(50, 50, 40);
    {
        Opened<nvkDbTStueckDataDictRecord> record(rowId, AcDb::kForWrite);
        // The row must start without a block definition; otherwise the view could draw that block
        // and the missing file would not come into play.
        ASSERT_TRUE(record->getBlockDefinitionId().isNull());
        record->blockDatei = L"/nonexistent-catalogue-folder/NO_SUCH_TEE_BLOCK.dwg";
    }
    const AcDbObjectId id = addToModelSpace(m_drawing.db(), makeTee(rowId, AcGePoint3d(0, 0, 0), kD, kN, 0.0));
    nvkDbTStueckBodyDispRep body;
    struct Case {
        const char* name;
        AcGiRegenType regen;
        bool solids;
    };
    // Two separate ways to ask for solids: the explode regeneration type, and the stream's solid
    // output during a standard draw.
    const Case cases[] = {{"explode", kAcGiForExplode, false}, {"solids asked for", kAcGiStandardDisplay, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened<nvkDbTStueck> tee(id, AcDb::kForRead);
        ASSERT_EQ(drawView(body, tee.object, 1, c.regen, kTop, c.solids), 1);
        EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
        int teeSolids = 0;
        // Each comparison adds 0 or 1, which counts the solids among the recorded drawables by
        // class name.
        for (const DrawPrimitive* p : primitives(PrimitiveKind::Drawable)) teeSolids += p->className == L"AcDb3dSolid";
        EXPECT_EQ(teeSolids, 1);
    }
}

TEST_F(TeeViewTest, InsulationOnlyWhereThereIsThickness)
{
    nvkDbTStueckInsulationDispRep insulation;
    struct Case {
        const char* name;
        double a, e, t;
        bool record;
        std::size_t meshes;
    };
    // Five meshes are the run shell with two end rings and the branch shell with one. A thickness
    // of 1e-11 counts as none, and without a record even real thicknesses draw nothing.
    const Case cases[] = {
        {"all legs: run shell and rings, branch shell and ring", 30, 30, 20, true, 5},
        {"next to nothing on A alone", 1e-11, 0, 0, true, 0},
        {"no record", 30, 30, 20, false, 0},
        {"branch only: its shell and ring", 0, 0, 20, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Creation creation;
        creation.isoA = c.a;
        creation.isoE = c.e;
        creation.isoT = c.t;
        // Any object serves as the record: the view only asks whether there is one.
        if (c.record) creation.isoRecord = m_setId;
        std::unique_ptr<nvkDbTStueck> tee(makeTee(row(50, 50, 40), AcGePoint3d(0, 0, 0), kD, kN, 0.0, creation));
        ASSERT_EQ(drawView(insulation, tee.get(), 1), 1);
        const auto meshes = primitives(PrimitiveKind::Mesh);
        EXPECT_EQ(meshes.size(), c.meshes);
        for (const DrawPrimitive* mesh : meshes) {
            for (const AcGePoint3d& p : mesh->points) {
                // Each point must lie within 30.15 + 30 = 60.15 of the nearer leg axis, the outer
                // radius of the insulated run.
                EXPECT_LE(std::min(std::hypot(p.x, p.z), std::hypot(p.y - 64, p.z)), 30.15 + 30 + 1e-6);
            }
        }
    }
    // Explode draws one solid of the insulation.
    Creation creation;
    creation.isoA = creation.isoE = creation.isoT = 30;
    creation.isoRecord = m_setId;
    std::unique_ptr<nvkDbTStueck> tee(makeTee(row(50, 50, 40), AcGePoint3d(0, 0, 0), kD, kN, 0.0, creation));
    ASSERT_EQ(drawView(insulation, tee.get(), 1, kAcGiForExplode), 1);
    // One solid covers all three legs, not one solid for each.
    EXPECT_EQ(primitives(PrimitiveKind::Drawable).size(), 1u);
    EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
}

// Thicknesses stored by the plain setter (the properties dialog's way) show at the next draw:
// the kept insulation meshes of the old thicknesses are not drawn again.
TEST_F(TeeViewTest, InsulationStoredByThePlainSetterShowsOnTheNextDraw)
{
    nvkDbTStueckInsulationDispRep insulation;
    Creation creation;
    creation.isoA = creation.isoE = creation.isoT = 10;
    creation.isoRecord = m_setId;
    std::unique_ptr<nvkDbTStueck> tee(makeTee(row(50, 50, 40), AcGePoint3d(0, 0, 0), kD, kN, 0.0, creation));
    // The segment count around the tube stays the same for every thickness here, so only the
    // thickness tells the draws apart.
    config.setSegmentLimits(16, 16);
    // Draws and returns the greatest height above or below the plane of the axes. Both axes lie at
    // z = 0 and the run is the thicker leg, so this is 30.15 plus the thickness: 40.15 for 10.
    // Without meshes it returns -1, which fails the comparison.
    auto top = [&]() {
        EXPECT_EQ(drawView(insulation, tee.get(), 1), 1);
        double highest = -1.0;
        for (const DrawPrimitive* mesh : primitives(PrimitiveKind::Mesh)) {
            for (const AcGePoint3d& p : mesh->points) highest = std::max(highest, std::fabs(p.z));
        }
        return highest;
    };
    EXPECT_NEAR(top(), 30.15 + 10, 1e-6);
    // Goes thicker, then thinner, then back to the first value, so meshes kept from any earlier
    // step would give the wrong height.
    for (double thickness : {40.0, 0.5, 10.0}) {
        SCOPED_TRACE(thickness);
        ASSERT_EQ(tee->setIsostaerken(thickness, thickness, thickness), Acad::eOk);
        EXPECT_NEAR(top(), 30.15 + thickness, 1e-6);
    }
}

TEST_F(TeeViewTest, ForeignEntitiesAndMissingRowsDrawNothing)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // The stream is built by hand because drawView accepts only a tee.
    NvkStreamAcad stream(&line, recorder.worldDraw(), &config);
    nvkDbTStueckBodyDispRep body;
    nvkDbTStueckAxisDispRep axis;
    nvkDbTStueckSingleLineDispRep singleLine;
    nvkDbTStueckInsulationDispRep insulation;
    nvkDbTStueckBezugDispRep bezug;
    EXPECT_EQ(body.draw(&stream, nullptr), 0);
    EXPECT_EQ(axis.draw(&stream, nullptr), 0);
    EXPECT_EQ(singleLine.draw(&stream, nullptr), 0);
    EXPECT_EQ(insulation.draw(&stream, nullptr), 0);
    EXPECT_EQ(bezug.draw(&stream, nullptr), 0);
    // A tee with no row set has no dimensions to draw from, so the views return 0 here, unlike a
    // handled tee with nothing to show.
    nvkDbTStueck bare;
    NvkStreamAcad bareStream(&bare, recorder.worldDraw(), &config);
    EXPECT_EQ(body.draw(&bareStream, nullptr), 0);
    EXPECT_EQ(singleLine.draw(&bareStream, nullptr), 0);
}

// Every stored number replaced in turn by an absurd value: the tee reads as damaged or draws
// finite points only; never a crash.
TEST_F(TeeViewTest, AbsurdStoredNumbersReadAsDamagedOrDrawFinitePoints)
{
    Creation creation;
    // Nonzero thicknesses make the insulation count in the axis lift, so replacing them can affect
    // what is drawn.
    creation.isoA = creation.isoE = creation.isoT = 20;
    std::unique_ptr<nvkDbTStueck> tee(makeTee(row(50, 50, 40), AcGePoint3d(0, 0, 0), kD, kN, 0.0, creation));
    nvkDbTStueckBodyDispRep body;
    nvkDbTStueckSingleLineDispRep line;
    nvkDbTStueckAxisDispRep axis;
    expectAbsurdNumbersReadAsDamagedOrDrawFinite(*tee, recorder, {&body, &line, &axis});
}

// Zooming to a tee's extents, or selecting by them, must take in everything its views draw:
// sockets standing beyond the ports and wider than the body, wide extensions, the insulation,
// solids when exploded; as placed, turned in space and mirrored.
TEST_F(TeeViewTest, ExtentsHoldEveryPointTheViewsDraw)
{
    const AcDbObjectId rowId = row(50, 50, 40);
    {
        Opened<nvkDbTStueckDataDictRecord> r(rowId, AcDb::kForWrite);
        // The start socket reaches y = -20 with radius 35, where the plain body begins at y = 0
        // with radius 30.15. Extents taken from ports and body radius alone would miss it.
        r->muffenTiefeA = 20;
        r->muffenDurchmesserA = 70;
        r->muffenTiefeE = 15;
        r->muffenDurchmesserE = 68;
        r->muffenTiefeT = 12;
        r->muffenDurchmesserT = 56;
        r->zusatzLaengeT = 10;
        r->anschlusswertT3 = 60;
    }
    struct Placement {
        const char* name;
        AcGeMatrix3d transform;
    };
    // The rotation axis is not a coordinate axis, so the box must be worked out afresh after
    // turning. Mirroring also reverses the handedness of the tee's frame.
    const Placement placements[] = {
        {"as placed", AcGeMatrix3d::kIdentity},
        {"turned in space", AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 2, 3))},
        {"mirrored", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(5, 0, 0), AcGeVector3d(1, 0.3, 0.2)))},
    };
    struct Drawn {
        const char* name;
        int mode;
        AcGiRegenType regen;
    };
    const Drawn drawn[] = {{"detailed", 1, kAcGiStandardDisplay}, {"explode", 1, kAcGiForExplode}};
    for (double insulation : {0.0, 25.0}) {
        for (const Placement& placement : placements) {
            Creation c;
            c.isoA = c.isoE = c.isoT = insulation;
            c.isoRecord = m_setId;  // stands in for an insulation record
            // Each combination gets its own tee, because transformBy changes the stored placement
            // and a reused tee would add up the transforms. The rotation of 0.4 already turns the
            // branch off the x axis.
            const AcDbObjectId id =
                addToModelSpace(m_drawing.db(), makeTee(rowId, AcGePoint3d(0, 0, 0), kD, kN, 0.4, c));
            Opened<nvkDbTStueck> tee(id, AcDb::kForWrite);
            ASSERT_EQ(tee->transformBy(placement.transform), Acad::eOk);
            AcDbExtents extents;
            // The extents are taken before any view draws this tee, so they cannot depend on
            // meshes kept from a draw.
            ASSERT_EQ(tee->getGeomExtents(extents), Acad::eOk);
            nvkDbTStueckBodyDispRep body;
            nvkDbTStueckInsulationDispRep insulated;
            for (const Drawn& d : drawn) {
                // The casts give both list entries one pointer type, which the braced list needs
                // to be deduced.
                for (NvkDbDispRep* view : {static_cast<NvkDbDispRep*>(&body), static_cast<NvkDbDispRep*>(&insulated)}) {
                    SCOPED_TRACE(::testing::Message() << "insulation " << insulation << ", " << placement.name << ", "
                                                      << d.name << (view == &body ? ", body" : ", insulation"));
                    // The result is not asserted, since with zero thickness the insulation view
                    // has nothing to draw; beyond then stays 0 and the check passes.
                    drawView(*view, tee.object, d.mode, d.regen);
                    // Collects the largest overshoot past the box on any axis. Points inside give
                    // negative differences and cannot lower it: with a maximum x of 72, a point at
                    // 72.5 gives 0.5 and one at 70 changes nothing.
                    double beyond = 0.0;
                    for (const DrawPrimitive& primitive : recorder.record().primitives)
                        for (const AcGePoint3d& p : worldPoints(primitive))
                            for (int k = 0; k < 3; ++k)
                                beyond =
                                    std::max({beyond, extents.minPoint()[k] - p[k], p[k] - extents.maxPoint()[k]});
                    EXPECT_LE(beyond, 1e-6);
                }
            }
        }
    }
}
