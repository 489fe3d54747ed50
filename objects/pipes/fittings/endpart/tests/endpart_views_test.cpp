// The end part's views drawn into the host's draw recorder: the dished-end profile, body by
// kind and display mode, axis lift, reference edge and insulation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AcDb3dSolid.h"
#include "absurd_numbers_check.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcGiDrawRecorder.h"
#include "NvkStreamAcad.h"
#include "base_test_part.h"
#include "endpart_test_support.h"
#include "nvkBezug.h"
#include "nvkDbEndbauteilDispReps.h"
#include "nvkEndbauteilProfile.h"
#include "nvkVpDispCfg.h"

namespace {

// One NaN or infinite coordinate fails the whole list. An empty list passes, so a test that needs
// geometry also has to check that there are points at all.
bool allFinite(const std::vector<AcGePoint3d>& points)
{
    for (const AcGePoint3d& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

// Draws one view of the part with the configuration, seen along the view direction.
DrawRecord drawView(NvkDbDispRep& view, nvkDbEndbauteil* part, const nvkVpDispCfg& config,
                    const AcGeVector3d& viewDirection, AcGiRegenType regen = kAcGiStandardDisplay)
{
    // The regen type reaches the view through the recorder's world draw, the view direction
    // through the stream. Both have to be set before draw(), because the axis and the reference
    // edge come out differently depending on them.
    AcGiDrawRecorder recorder(regen);
    NvkStreamAcad stream(part, recorder.worldDraw(), &config);
    stream.setViewDirection(viewDirection);
    view.draw(&stream, nullptr);
    return recorder.takeRecord();
}

// Pools the points of every mesh in the record and leaves the polylines out, so an axis or edge
// line cannot widen what reach() measures.
std::vector<AcGePoint3d> meshPoints(const DrawRecord& record)
{
    std::vector<AcGePoint3d> points;
    for (std::size_t i : record.indicesOf(PrimitiveKind::Mesh))
        points.insert(points.end(), record.primitives[i].points.begin(), record.primitives[i].points.end());
    return points;
}

// Farthest reach of the points along the axis from the start, and from the axis.
void reach(const std::vector<AcGePoint3d>& points, const AcGePoint3d& start, const AcGeVector3d& dir, double& along,
           double& across)
{
    // The start value lies below any real coordinate, so points behind the start still count with
    // their negative distance. With no points it stays at -1e300 and a check of the length fails,
    // while across stays 0.
    along = -1e300;
    across = 0.0;
    for (const AcGePoint3d& p : points) {
        const AcGeVector3d v = p - start;
        const double a = v.dotProduct(dir);
        along = std::max(along, a);
        // Taking away the share along dir leaves the part of v square to the axis, which holds for
        // a unit vector dir. From start (1000, 0, 0) along X, the point (1038.27, 0, 57.15) gives
        // a = 38.27 and a distance of 57.15.
        across = std::max(across, (v - dir * a).length());
    }
}

// The fixture lays its parts along X, so kPlan sees them from the side and kEndOn looks along
// their axis.
const AcGeVector3d kPlan(0, 0, 1);
const AcGeVector3d kEndOn(1, 0, 0);

}  // namespace

// Checks the profile straight from row values, without a drawing. The crown height is crown radius
// * (1 - cos alpha): for the DN 65 torispherical row 76.1 * (1 - cos 30°) = 10.2, so the crown
// starts at 27.35 - 10.2 = 17.16, which is 0.16 past the rim of 17. The cases place the limit for
// a knuckle somewhere between 1.26 and 2.69.
TEST(EndpartProfile, KnuckleOnlyWhenTheCurveNeedsOne)
{
    struct Case {
        const char* name;
        nvkDishedEndRow row;
        bool knuckle;
    };
    // Rows of the sample head tables (outer radius, wall, height, rim, knuckle, crown).
    const Case cases[] = {
        {"DIN 28011 DN65: curve ends 0.16 beyond the rim", {38.05, 3, 27.35, 17, 7.61, 76.1}, false},
        {"DIN 28013 DN65: 1.26 beyond the rim", {38.05, 3, 29.61, 15, 11.72, 60.88}, false},
        {"DIN 28011 DN150: 2.69 beyond the rim", {84.15, 5, 53.24, 28, 16.83, 168.3}, true},
        {"DIN 28013 DN200: 4.58 beyond the rim", {109.55, 8, 83.04, 40, 33.74, 175.28}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nvkDishedEndShape shape = nvkDishedEndShapeOf(c.row);
        EXPECT_EQ(shape.hasKnuckle, c.knuckle);
        // alpha is the angle between the axis and the crown's edge, seen from the crown's centre:
        // 38.05 / 76.1 = 0.5 gives 30 degrees.
        EXPECT_NEAR(shape.alpha, std::asin(c.row.outerRadius / c.row.crownRadius), 1e-12);
        // The callback answers a fixed segment count, so the number of profile points is known
        // beforehand: 2 + 6 = 8 with the crown alone, 2 + 12 = 14 with a knuckle before it.
        const int arcSegments = 6;
        int arcs = 0;
        const AcGePoint3dArray profile = nvkDishedEndProfile(
            c.row, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 1.0, false, true,
            [&](double, double sweep, int& n, double& step) {
                // The profile asks for a segment count once per arc, so the number of calls tells
                // how many arcs it built.
                ++arcs;
                n = arcSegments;
                step = sweep / n;
            });
        EXPECT_EQ(arcs, c.knuckle ? 2 : 1);
        // Stops the test on a wrong length, as the checks below index into the profile by
        // position.
        ASSERT_EQ(profile.length(), 2 + arcs * arcSegments);
        // Rim point on the cylinder wall, straight part along the axis.
        EXPECT_TRUE(profile[0].isEqualTo(AcGePoint3d(0, c.row.outerRadius, 0)));
        EXPECT_NEAR(profile[1].y, c.row.outerRadius, 1e-9);
        if (!c.knuckle) {
            // The crown meets the cylinder directly and closes on the axis at the full height.
            EXPECT_NEAR(profile[1].x, nvkDishedEndShapeOf(c.row).straight, 1e-9);
            // Without a knuckle the last point has to lie on the axis, or the revolved head would
            // keep a hole in the middle.
            const AcGePoint3d apex = profile[profile.length() - 1];
            EXPECT_NEAR(apex.x, c.row.length, 1e-9);
            EXPECT_NEAR(apex.y, 0.0, 1e-9);
        } else {
            // With a knuckle the straight part ends at the rim length of the row, and the knuckle
            // arc takes over from there.
            EXPECT_NEAR(profile[1].x, c.row.rimLength, 1e-9);
        }
        // Never outward, never back.
        for (int i = 1; i < profile.length(); ++i) {
            // The radius may only shrink and the axial position only grow from point to point,
            // else the revolved surface would fold over itself. The 1e-9 lets the straight part,
            // where the radius stays equal, pass despite rounding.
            EXPECT_LE(profile[i].y, profile[i - 1].y + 1e-9);
            EXPECT_GE(profile[i].x, profile[i - 1].x - 1e-9);
        }
    }
}

// A crown radius of 0 (or below the outer radius) has no sphere over the rim: the profile
// stays finite instead of holding values that are not numbers.
TEST(EndpartProfile, CrownRadiusBelowTheOuterRadiusStaysFinite)
{
    // Each row breaks the arc sine of outer radius / crown radius in its own way: 57.15 / 0 is
    // infinite, 57.15 / 30 = 1.905 lies above 1, and 0 / 0 is not a number. The third row also has
    // a rim as long as the whole head and no knuckle radius.
    const nvkDishedEndRow rows[] = {
        {57.15, 4, 38.27, 22, 11.43, 0.0},
        {57.15, 4, 38.27, 22, 11.43, 30.0},
        {57.15, 4, 38.27, 38.27, 0.0, 0.0},
        {0.0, 0, 0, 0, 0, 0},
    };
    for (const nvkDishedEndRow& row : rows) {
        SCOPED_TRACE(row.crownRadius);
        const nvkDishedEndShape shape = nvkDishedEndShapeOf(row);
        EXPECT_TRUE(std::isfinite(shape.straight));
        EXPECT_TRUE(std::isfinite(shape.knuckleRadius));
        EXPECT_TRUE(std::isfinite(shape.crownSweep));
        // Both forms of the profile are built, since each could carry a bad value from the shape
        // into its points.
        for (bool solid : {false, true}) {
            const AcGePoint3dArray profile = nvkDishedEndProfile(
                row, AcGePoint3d(10, 20, 30), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 1.0, solid, true,
                [](double, double sweep, int& n, double& step) {
                    // The step is taken from the sweep as it comes, so a sweep that is not finite
                    // would spread into the points and be found below.
                    n = 4;
                    step = sweep / n;
                });
            std::vector<AcGePoint3d> points(profile.begin(), profile.end());
            EXPECT_TRUE(allFinite(points));
        }
    }
}

// GoogleTest makes a new fixture for each test, so a changed display mode or an altered catalogue
// row does not reach the next test. Within one test the config keeps what was last set.
class EndpartViews : public ::testing::Test {
protected:
    // Places the part's start at (1000, 0, 0) along X with Z up, the numbers the tests below count
    // from. The caller owns the part until it releases it to a drawing.
    std::unique_ptr<nvkDbEndbauteil> place(const std::wstring& table, double dn, double insulation = 0.0)
    {
        EndpartPlacement placement;
        placement.row = sample.row(table, dn);
        // An ASSERT would need a function without a return value, so a missing row is reported
        // here and the test runs on with a null row.
        EXPECT_FALSE(placement.row.isNull());
        placement.point = AcGePoint3d(1000, 0, 0);
        placement.insulation = insulation;
        placement.bezugType = kBezugUntenMitte;
        return std::unique_ptr<nvkDbEndbauteil>(makeEndpart(placement));
    }
    EndpartDrawing sample;
    nvkVpDispCfg config;
};

TEST_F(EndpartViews, DishedEndBodyIsARevolvedProfile)
{
    struct Case {
        const char* name;
        std::wstring table;
        double dn;
        double radius, length;
    };
    const Case cases[] = {
        {"torispherical head", L"RWB_BODEN_28011", 150, 84.15, 53.24},
        {"semi-ellipsoidal head", L"RWB_BODEN_28013", 100, 57.15, 42.72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbEndbauteil> part = place(c.table, c.dn);
        // The head must measure the same from the side and end-on, whatever way the view picks to
        // mesh it.
        for (const AcGeVector3d& view : {kPlan, kEndOn}) {
            nvkDbEndbauteilBodyDispRep body;
            const DrawRecord record = drawView(body, part.get(), config, view);
            const std::vector<AcGePoint3d> points = meshPoints(record);
            ASSERT_FALSE(points.empty());
            EXPECT_TRUE(allFinite(points));
            double along = 0.0, across = 0.0;
            reach(points, part->startPoint(), AcGeVector3d::kXAxis, along, across);
            // The rim lies on the cylinder, so the radius is checked to 1e-6. The height gets 0.5
            // of play, because the DN 150 head has a knuckle and its curve need not close at
            // exactly the catalogue height.
            EXPECT_NEAR(along, c.length, 0.5);
            EXPECT_NEAR(across, c.radius, 1e-6);
        }
    }
}

TEST_F(EndpartViews, CrownRadiusZeroGivesFiniteMeshPoints)
{
    std::unique_ptr<nvkDbEndbauteil> part = place(L"RWB_BODEN_28011", 100);
    {
        // The inner block closes the row before the first draw: an object open for write cannot be
        // opened for read by others.
        AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(part->getPartRecId(), AcDb::kForWrite);
        row->woelbRadius = 0.0;
    }
    // The oblique direction is normalised by hand, unlike the two constants, which are unit
    // vectors already.
    for (const AcGeVector3d& view : {kPlan, kEndOn, AcGeVector3d(1, 1, 1).normal()}) {
        nvkDbEndbauteilBodyDispRep body;
        const DrawRecord record = drawView(body, part.get(), config, view);
        EXPECT_FALSE(meshPoints(record).empty());
        EXPECT_TRUE(allFinite(meshPoints(record)));
    }
}

// Runs part kinds against display modes and tells them apart by the number of meshes and by how
// far the body reaches behind its port.
TEST_F(EndpartViews, BodyByKindAndDisplayMode)
{
    struct Case {
        const char* name;
        std::wstring table;
        double dn;
        int mode;
        std::size_t bodyMeshes;  // besides the socket
        double socketDepth;      // drawn behind the port
    };
    const Case cases[] = {
        {"flat cap: shell and two discs, socket behind the port", L"KPM_KAPPE", 20, nvkVpDispCfg::kVereinfacht, 3,
         21},
        {"blind flange shows nothing simplified", L"RWB_BLINDFLANSCH_PN16", 100, nvkVpDispCfg::kVereinfacht, 0, 0},
        {"blind flange in detail: ring, cylinder, cylinder, ring, disc", L"RWB_BLINDFLANSCH_PN16", 100,
         nvkVpDispCfg::kDetailliert, 5, 0},
        {"dished end simplified: revolved mesh only", L"RWB_BODEN_28011", 100, nvkVpDispCfg::kVereinfacht, 1, 0},
        {"dished end in detail: open end of a free port", L"RWB_BODEN_28011", 100, nvkVpDispCfg::kDetailliert, 2, 0},
        {"single-line mode draws the simplified body", L"RWB_BODEN_28011", 100, nvkVpDispCfg::kEinStrich, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbEndbauteil> part = place(c.table, c.dn);
        config.setBauteilDisplayMode(c.mode);
        nvkDbEndbauteilBodyDispRep body;
        const DrawRecord record = drawView(body, part.get(), config, kPlan);
        const std::vector<AcGePoint3d> points = meshPoints(record);
        EXPECT_TRUE(allFinite(points));
        // The port sits at x = 1000 and the body runs towards +X, so a point behind it has a
        // smaller x: the cap's socket of 21 ends at x = 979. With no points behind the port, or
        // none at all, the value stays 0.
        double behind = 0.0;
        for (const AcGePoint3d& p : points) behind = std::max(behind, 1000.0 - p.x);
        EXPECT_NEAR(behind, c.socketDepth, 1e-9);
        if (c.socketDepth == 0.0) {
            EXPECT_EQ(record.count(PrimitiveKind::Mesh), c.bodyMeshes);
        } else {
            // The socket adds meshes of its own to the three of the cap, so here the count has
            // only a lower bound.
            EXPECT_GT(record.count(PrimitiveKind::Mesh), c.bodyMeshes);
        }
    }
}

// The open end of the pipe wall shows only while the port is free: a pipe joined to the dished
// end takes it away on the next draw, and freeing the port brings it back, though the part's
// kept graphics were drawn before.
TEST_F(EndpartViews, OpenWallRingFollowsTheJoinedPort)
{
    // The open wall end is drawn in detail mode only. In the simplified mode the head is one mesh
    // whether its port is free or joined, and the steps below would show no difference.
    config.setBauteilDisplayMode(nvkVpDispCfg::kDetailliert);
    const AcDbObjectId partId = addToModelSpace(sample.drawing.db(), place(L"RWB_BODEN_28011", 100).release());
    // The pipe ends at (1000, 0, 0), where the head starts, so its port 1 meets port 0 of the
    // head.
    const AcDbObjectId pipeId =
        addToModelSpace(sample.drawing.db(), new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    ASSERT_FALSE(partId.isNull());
    ASSERT_FALSE(pipeId.isNull());
    // Each call opens the part for read and closes it on return, which leaves it free for
    // connecting and disconnecting between the draws.
    auto meshes = [&]() {
        AcDbObjectPointer<nvkDbEndbauteil> part(partId, AcDb::kForRead);
        EXPECT_EQ(part.openStatus(), Acad::eOk);
        nvkDbEndbauteilBodyDispRep body;
        return drawView(body, part.object(), config, kPlan).count(PrimitiveKind::Mesh);
    };
    struct Step {
        const char* name;
        int join;  // 1: join, -1: free, 0: leave
        std::size_t meshes;
    };
    // The steps build on each other, so their order counts. A step with join 0 draws again in an
    // unchanged state, so the second draw can come from the kept graphics; the counts run 2, 2, 1,
    // 1, 2.
    const Step steps[] = {
        {"free", 0, 2}, {"free, from kept graphics", 0, 2}, {"joined", 1, 1},
        {"joined, from kept graphics", 0, 1}, {"freed again", -1, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.join == 1) ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipeId, 1, partId, 0), Acad::eOk);
        if (step.join == -1) ASSERT_EQ(nvkDbConnectedObject::disconnectAnschluss(partId, 0), Acad::eOk);
        EXPECT_EQ(meshes(), step.meshes);
    }
}

TEST_F(EndpartViews, AxisLiftAndSingleLineMode)
{
    std::unique_ptr<nvkDbEndbauteil> part = place(L"RWB_BODEN_28011", 100);
    const double radius = 57.15;
    struct Case {
        const char* name;
        AcGeVector3d view;
        AcGiRegenType regen;
        int mode;
        double lift;  // along the view direction; < 0: nothing drawn
    };
    // The lift shifts the line towards the viewer, clear of the body. From the side it is 1.21 *
    // 57.15 = 69.15, above the radius of 57.15. End-on it is 1.1 * 57.15 = 62.87, which takes the
    // start point to x = 1062.87, past the top of the head at 1038.27.
    const Case cases[] = {
        {"seen from the side", kPlan, kAcGiStandardDisplay, nvkVpDispCfg::kDetailliert, 1.21 * radius},
        {"seen end-on", kEndOn, kAcGiStandardDisplay, nvkVpDispCfg::kDetailliert, 1.1 * radius},
        {"explode: no lift", kPlan, kAcGiForExplode, nvkVpDispCfg::kDetailliert, 0.0},
        {"single-line display: no axis", kPlan, kAcGiStandardDisplay, nvkVpDispCfg::kEinStrich, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.setBauteilDisplayMode(c.mode);
        nvkDbEndbauteilAxisDispRep axis;
        const DrawRecord record = drawView(axis, part.get(), config, c.view, c.regen);
        // A negative lift marks the case without an axis. A lift of 0 still expects the line, at
        // its true place.
        if (c.lift < 0.0) {
            EXPECT_EQ(record.count(PrimitiveKind::Polyline), 0u);
            continue;
        }
        ASSERT_EQ(record.count(PrimitiveKind::Polyline), 1u);
        const DrawPrimitive& line = record.primitives[record.indicesOf(PrimitiveKind::Polyline)[0]];
        ASSERT_EQ(line.points.size(), 2u);
        const AcGeVector3d shift = c.view * c.lift;
        EXPECT_TRUE(line.points[0].isEqualTo(AcGePoint3d(1000, 0, 0) + shift));
        // The axis ends at the height of the DN 100 head, 1000 + 38.27.
        EXPECT_TRUE(line.points[1].isEqualTo(AcGePoint3d(1038.27, 0, 0) + shift));
        EXPECT_FALSE(line.hasNormal);
    }
}

TEST_F(EndpartViews, ReferenceEdgeAlongTheBody)
{
    std::unique_ptr<nvkDbEndbauteil> part = place(L"RWB_BLINDFLANSCH_PN16", 100);
    {
        nvkDbEndbauteilBezugDispRep bezug;
        const DrawRecord record = drawView(bezug, part.get(), config, kPlan);
        ASSERT_EQ(record.count(PrimitiveKind::Polyline), 1u);
        const DrawPrimitive& line = record.primitives[record.indicesOf(PrimitiveKind::Polyline)[0]];
        // Bottom edge of the pipe (radius 57.15 below the axis), over both sections.
        EXPECT_TRUE(line.points[0].isEqualTo(AcGePoint3d(1000, 0, -57.15)));
        EXPECT_TRUE(line.points[1].isEqualTo(AcGePoint3d(1020, 0, -57.15)));
    }
    // Runs while the bottom edge is still set, so a missing line is due to the regen type and not
    // to the reference type.
    for (AcGiRegenType regen : {kAcGiShadedDisplay, kAcGiForExplode}) {
        nvkDbEndbauteilBezugDispRep bezug;
        EXPECT_EQ(drawView(bezug, part.get(), config, kPlan, regen).count(PrimitiveKind::Polyline), 0u);
    }
    // A reference on the axis has no edge beside it, so nothing may be drawn even in the standard
    // display.
    part->setBezugAt(0, kBezugAchse);
    nvkDbEndbauteilBezugDispRep bezug;
    EXPECT_EQ(drawView(bezug, part.get(), config, kPlan).count(PrimitiveKind::Polyline), 0u);
}

TEST_F(EndpartViews, InsulationShellAndEndRing)
{
    struct Case {
        const char* name;
        double thickness;
        std::size_t meshes;
    };
    // 1e-11 is greater than zero, so a plain comparison with 0 would draw a shell lying on the
    // pipe wall. The 30 mm case gives two meshes, the shell and the ring at its end.
    const Case cases[] = {{"30 mm", 30.0, 2}, {"1e-11 draws nothing", 1e-11, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbEndbauteil> part = place(L"RWB_BODEN_28011", 100, c.thickness);
        // Any record id will do: the view only asks whether there is one.
        part->setIsoDictRecId(part->getPartRecId());
        nvkDbEndbauteilInsulationDispRep insulation;
        const DrawRecord record = drawView(insulation, part.get(), config, kPlan);
        ASSERT_EQ(record.count(PrimitiveKind::Mesh), c.meshes);
        // Without meshes there are no points to measure.
        if (!c.meshes) continue;
        double along = 0.0, across = 0.0;
        reach(meshPoints(record), part->startPoint(), AcGeVector3d::kXAxis, along, across);
        EXPECT_NEAR(along, 38.27, 1e-9);
        EXPECT_NEAR(across, 57.15 + 30.0, 1e-9);
    }
    // Has a thickness of 30 but no insulation record, and the view must draw nothing: both are
    // needed.
    std::unique_ptr<nvkDbEndbauteil> bare = place(L"RWB_BODEN_28011", 100, 30.0);
    nvkDbEndbauteilInsulationDispRep insulation;
    EXPECT_EQ(drawView(insulation, bare.get(), config, kPlan).count(PrimitiveKind::Mesh), 0u);
}

// A thickness stored by the plain setter (the properties dialog's way) shows at the next draw:
// the kept insulation meshes of the old thickness are not drawn again.
TEST_F(EndpartViews, InsulationStoredByThePlainSetterShowsOnTheNextDraw)
{
    std::unique_ptr<nvkDbEndbauteil> part = place(L"RWB_BODEN_28011", 100, 30.0);
    part->setIsoDictRecId(part->getPartRecId());
    nvkDbEndbauteilInsulationDispRep insulation;
    // The segment count stays the same for every thickness here, so only the thickness tells
    // the draws apart.
    config.setSegmentLimits(16, 16);
    // Draws with the one view object and the one part of this test and answers the outer radius of
    // the insulation, so graphics kept from the draw before would show up as the old radius.
    auto across = [&]() {
        const DrawRecord record = drawView(insulation, part.get(), config, kPlan);
        double along = 0.0, away = 0.0;
        reach(meshPoints(record), part->startPoint(), AcGeVector3d::kXAxis, along, away);
        return away;
    };
    EXPECT_NEAR(across(), 57.15 + 30.0, 1e-6);
    // Goes thinner, thicker and back to the first value, so the radius has to follow from 87.15 to
    // 67.15, 102.15 and 87.15 again.
    for (double thickness : {10.0, 45.0, 30.0}) {
        SCOPED_TRACE(thickness);
        ASSERT_EQ(part->setIsostaerke(thickness), Acad::eOk);
        EXPECT_NEAR(across(), 57.15 + thickness, 1e-6);
    }
}

TEST_F(EndpartViews, ForeignEntityOrMissingRowAnswersZero)
{
    // This end part was never given a row, and the second stream has no entity at all. The three
    // draws share one recorder, so the last check covers them together.
    nvkDbEndbauteil unplaced;
    nvkDbEndbauteilBodyDispRep body;
    AcGiDrawRecorder recorder;
    NvkStreamAcad stream(&unplaced, recorder.worldDraw(), &config);
    EXPECT_EQ(body.draw(&stream, nullptr), 0);
    NvkStreamAcad none(nullptr, recorder.worldDraw(), &config);
    nvkDbEndbauteilAxisDispRep axis;
    EXPECT_EQ(axis.draw(&none, nullptr), 0);
    nvkDbEndbauteilSingleLineDispRep singleLine;
    EXPECT_EQ(singleLine.draw(&stream, nullptr), 0);
    EXPECT_TRUE(recorder.record().primitives.empty());
}

// EXPLODE of a dished end in the drawing: the views' explode drawing becomes plain entities.
TEST_F(EndpartViews, ExplodeGivesEntitiesThatDrawLikeThePart)
{
    // Built here and not by place(), because the row id is needed again: it serves as the
    // insulation record, without which no insulation would be exploded.
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    placement.point = AcGePoint3d(1000, 0, 0);
    placement.insulation = 30.0;
    nvkDbEndbauteil* created = makeEndpart(placement);
    created->setIsoDictRecId(placement.row);
    const AcDbObjectId id = addToModelSpace(sample.drawing.db(), created);
    AcDbObjectPointer<nvkDbEndbauteil> part(id, AcDb::kForRead);
    ASSERT_TRUE(part);
    AcDbVoidPtrArray entities;
    ASSERT_EQ(part->explode(entities), Acad::eOk);
    bool axis = false;
    int bodies = 0;
    bool insulation = false;
    for (int i = 0; i < entities.length(); ++i) {
        // The entities from explode() belong to the caller and are not in a drawing, so each is
        // freed at the end of its turn.
        std::unique_ptr<AcDbEntity> entity(static_cast<AcDbEntity*>(entities[i]));
        AcDbExtents extents;
        ASSERT_EQ(entity->getGeomExtents(extents), Acad::eOk);
        // Further lines are passed over, and the flag is set as soon as one of them is the axis.
        if (auto* line = AcDbLine::cast(entity.get())) {
            // The axis, not lifted in the explode drawing.
            if (line->startPoint().isEqualTo(AcGePoint3d(1000, 0, 0)) &&
                line->endPoint().isEqualTo(AcGePoint3d(1038.27, 0, 0)))
                axis = true;
        } else if (AcDbPolyFaceMesh::cast(entity.get())) {
            // The revolved head and the open end of its wall, within the head's outline.
            ++bodies;
            EXPECT_GE(extents.minPoint().x, 1000.0 - 1e-6);
            EXPECT_LE(extents.maxPoint().x, 1038.27 + 1e-6);
            // The corners of a mesh lie on the circle, but none has to point exactly along Y,
            // hence the play of 0.5. The solid below is truly round and is held to 1e-3.
            EXPECT_NEAR(extents.maxPoint().y, 57.15, 0.5);
        } else if (AcDb3dSolid::cast(entity.get())) {
            // The exploded insulation is a solid and not the shell and ring of the normal display.
            // Its radius is 57.15 + 30 = 87.15.
            insulation = true;
            EXPECT_NEAR(extents.minPoint().x, 1000.0, 1e-3);
            EXPECT_NEAR(extents.maxPoint().x, 1038.27, 1e-3);
            EXPECT_NEAR(extents.maxPoint().y, 87.15, 1e-3);
        }
    }
    EXPECT_TRUE(axis);
    // The port is free, so the open wall end comes as a second mesh beside the head.
    EXPECT_EQ(bodies, 2);
    EXPECT_TRUE(insulation);
}

// Every stored number replaced in turn by an absurd value: the end part reads as damaged or
// draws finite points only; never a crash.
TEST_F(EndpartViews, AbsurdStoredNumbersReadAsDamagedOrDrawFinitePoints)
{
    // The DN 150 head has a knuckle, so the absurd values run through both arcs of the profile.
    std::unique_ptr<nvkDbEndbauteil> part = place(L"RWB_BODEN_28011", 150, 30.0);
    AcGiDrawRecorder recorder;
    nvkDbEndbauteilBodyDispRep body;
    nvkDbEndbauteilSingleLineDispRep line;
    nvkDbEndbauteilInsulationDispRep insulation;
    expectAbsurdNumbersReadAsDamagedOrDrawFinite(*part, recorder, {&body, &line, &insulation});
}
