// The reducer's views drawn into the host's recorder: the single-line symbols per kind, the
// lifted axis, the reference edge, the body meshes and solids, and when insulation is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AcDb3dSolid.h"
#include "absurd_numbers_check.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcGiDrawRecorder.h"
#include "NvkStreamAcad.h"
#include "nvkDbUebergangDispReps.h"
#include "nvkVpDispCfg.h"
#include "reducer_test_support.h"

using namespace reducertest;

namespace {

// Draws reducers through their display views into a recorder and checks the recorded primitives
// against the expected geometry. A test builds a reducer from a table row, passes it to drawView,
// which empties the recorder, applies the display mode and regeneration type and runs the view,
// and then filters the record by kind with primitives. The recorder and the display configuration
// are shared by the draws of one test, so results must be read before the next draw. Radii are
// measured as distances from the x axis, along which the default placement runs.
class ReducerViewTest : public ReducerTest {
protected:
    // Draws the view of the part with the display mode and regeneration type; the answer.
    int drawView(NvkDbDispRep& view, nvkDbUebergang* part, int mode, AcGiRegenType regen = kAcGiStandardDisplay,
                 const AcGeVector3d* viewDirection = nullptr, bool solids = false)
    {
        // Without this the primitives of earlier draws would be counted again. It also invalidates
        // the pointers that primitives returned before.
        recorder.clear();
        recorder.setRegenType(regen);
        // The mode stays in the shared config after the draw. The tests use 0 for simplified, 1
        // for detailed and 2 for single-line display.
        config.setBauteilDisplayMode(mode);
        NvkStreamAcad stream(part, recorder.worldDraw(), &config);
        // Without a direction the stream keeps the one it starts with, so tests that depend on the
        // viewer pass their own.
        if (viewDirection) stream.setViewDirection(*viewDirection);
        stream.setSolidOutput(solids);
        return view.draw(&stream, nullptr);
    }
    // Returns pointers into the recorder's own list, in drawing order. They are valid only until
    // the next drawView clears the recorder; after that only the size of the returned vector may
    // be used.
    std::vector<const DrawPrimitive*> primitives(PrimitiveKind kind) const
    {
        std::vector<const DrawPrimitive*> found;
        for (const DrawPrimitive& p : recorder.record().primitives) {
            if (p.kind == kind) found.push_back(&p);
        }
        return found;
    }

    AcGiDrawRecorder recorder;
    // Kept for the whole test: drawView changes only the display mode, so other settings, such as
    // the segment limits of an insulation test, hold over several draws.
    nvkVpDispCfg config;
};

}  // namespace

TEST_F(ReducerViewTest, ViewClassesAreTheModulesOwn)
{
    // These are pointer comparisons: looking a class up by its name must lead to the very
    // descriptor object that the class itself hands out.
    EXPECT_EQ(acrxFindClass(L"nvkDbUebergang"), nvkDbUebergang::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbUebergangBodyDispRep"), nvkDbUebergangBodyDispRep::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbUebergangSingleLineDispRep"), nvkDbUebergangSingleLineDispRep::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbUebergangInsulationDispRep"), nvkDbUebergangInsulationDispRep::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbUebergangAxisDispRep"), nvkDbUebergangAxisDispRep::desc());
    EXPECT_EQ(acrxFindClass(L"nvkDbUebergangBezugDispRep"), nvkDbUebergangBezugDispRep::desc());
    nvkDbUebergangBodyDispRep body;
    EXPECT_EQ(body.entityClass(), nvkDbUebergang::desc());
}

TEST_F(ReducerViewTest, SingleLineSymbolsPerKind)
{
    struct Case {
        const char* name;
        AcDbObjectId table;
        double dn1, dn2;
        double z;
    };
    // The small unit scales the symbol with the part: at z = 0.001 the expected base is 114.3 *
    // 0.001 = 0.1143 instead of 114.3.
    const Case cases[] = {
        {"concentric", m_konz, 100, 80, 1.0},
        {"concentric small unit", m_konz, 100, 80, 0.001},
        {"eccentric", m_exz, 100, 80, 1.0},
    };
    nvkDbUebergangBodyDispRep body;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement p;
        p.z = c.z;
        std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(c.table, {c.dn1, c.dn2}), p));
        // In mode 2 the body view draws the line symbol itself, which is why no mesh may appear
        // below.
        ASSERT_EQ(drawView(body, part.get(), 2), 1);
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        // Three corners plus the first one repeated, which closes the outline.
        ASSERT_EQ(lines[0]->points.size(), 4u);
        // A triangle whose base (the outer diameter at port 0) lies at port 0 and whose tip is
        // the end point, also where an eccentric reducer's end lies off the axis.
        EXPECT_NEAR(lines[0]->points[0].distanceTo(lines[0]->points[1]), 2 * kR0 * c.z, 1e-9);
        // The middle of the base is worked out from its two corners, so the check does not depend
        // on which side the first corner lies.
        expectPoint(lines[0]->points[0] + (lines[0]->points[1] - lines[0]->points[0]) * 0.5, part->startPoint());
        expectPoint(lines[0]->points[2], part->endPoint());
        expectPoint(lines[0]->points[3], lines[0]->points[0]);
        EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
    }

    // A gasket is one point at its midpoint.
    std::unique_ptr<nvkDbUebergang> gasket(makeReducer(TestDrawing::row(m_gasket, {100, 100})));
    nvkDbUebergangSingleLineDispRep singleLine;
    ASSERT_EQ(drawView(singleLine, gasket.get(), 2), 1);
    const auto points = primitives(PrimitiveKind::Polypoint);
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(points[0]->points.size(), 1u);
    expectPoint(points[0]->points[0], gasket->midPoint());
}

TEST_F(ReducerViewTest, AxisIsLiftedTowardsTheViewer)
{
    Placement p;
    p.t0 = 10;
    p.t1 = 40;
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80}), p));
    nvkDbUebergangAxisDispRep axis;
    // Worked through: port 0 gives 57.15 + 10 = 67.15, port 1 gives 44.45 + 40 = 84.45. The
    // smaller end wins through its thicker insulation, and 84.45 * 1.1 = 92.895 clears the part by
    // a tenth.
    const double lift = std::max(kR0 + 10, kR1 + 40) * 1.1;
    struct Case {
        const char* name;
        AcGeVector3d view;
        AcGiRegenType regen;
        double expectedLift;
    };
    // Along an oblique view only part of the lift leads away from the axis, so it is divided by
    // the sine of the angle between view and axis: at 45 degrees 92.895 / 0.7071 is about 131.37.
    // End-on that sine is zero, and the plain lift is expected instead. Exploding must leave the
    // line on the part's real axis, hence 0.
    const Case cases[] = {
        {"side view", AcGeVector3d(0, 0, 1), kAcGiStandardDisplay, lift},
        {"end-on", AcGeVector3d(1, 0, 0), kAcGiStandardDisplay, lift},
        {"oblique", AcGeVector3d(1, 0, 1).normal(), kAcGiStandardDisplay, lift / std::sqrt(0.5)},
        {"explode", AcGeVector3d(0, 0, 1), kAcGiForExplode, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(drawView(axis, part.get(), 1, c.regen, &c.view), 1);
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        // The lift runs along the view direction, not along the part's normal, so both ends move
        // by the same vector.
        expectPoint(lines[0]->points[0], part->startPoint() + c.view * c.expectedLift, 1e-6);
        expectPoint(lines[0]->points[1], part->endPoint() + c.view * c.expectedLift, 1e-6);
    }
    // No axis in single-line display.
    ASSERT_EQ(drawView(axis, part.get(), 2), 1);
    // The view still answers 1 here: drawing nothing on purpose is not a refusal.
    EXPECT_TRUE(recorder.record().primitives.empty());
}

// Mirrored or turned in space, concentric and eccentric reducers keep their line views on the
// part: the single-line triangle's base is centred on the start, across the flow, as wide as
// the outer diameter at port 0, with its tip at the end; the reference edge runs between the
// moved reference points; the axis runs from start to end lifted towards the viewer.
TEST_F(ReducerViewTest, LineViewsFollowAMirroredOrTurnedReducer)
{
    // The last move mirrors in the plane z = 0, which contains the axis: start and end stay put,
    // while the top reference points change to the underside. It catches views that follow the
    // ports but not the part's orientation.
    const struct {
        const char* name;
        AcGeMatrix3d transform;
    } moves[] = {
        {"mirrored across a slanted plane",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3, 0, 0), AcGeVector3d(1, 1, 1).normal()))},
        {"turned in space", AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3).normal(), AcGePoint3d(4, 5, 6))},
        {"mirrored in its own plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis))},
    };
    nvkDbUebergangBodyDispRep body;
    nvkDbUebergangBezugDispRep bezug;
    nvkDbUebergangAxisDispRep axis;
    for (const AcDbObjectId table : {m_konz, m_exz}) {
        for (const auto& move : moves) {
            SCOPED_TRACE(testing::Message() << (table == m_konz ? "concentric " : "eccentric ") << move.name);
            Placement p;
            p.t0 = 30;
            p.t1 = 20;
            p.bezug = kBezugObenMitte;
            std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(table, {100, 80}), p));
            // Read before the part is moved and then transformed separately, so the expected
            // points come from the matrix and not from the moved part.
            AcGePoint3d reference0 = part->bezugPointAt(0);
            AcGePoint3d reference1 = part->bezugPointAt(1);
            reference0.transformBy(move.transform);
            reference1.transformBy(move.transform);
            ASSERT_EQ(part->transformBy(move.transform), Acad::eOk);
            // Taken after transformBy, so this is the flow direction of the moved part. As the
            // third view direction below it gives the end-on case for each move.
            const AcGeVector3d flow = part->getAnschluss(1)->getNormal();
            for (const AcGeVector3d& view : {AcGeVector3d(0, 0, 1), AcGeVector3d(1, -1, 1).normal(), flow}) {
                ASSERT_EQ(drawView(body, part.get(), 2, kAcGiStandardDisplay, &view), 1);
                const auto lines = primitives(PrimitiveKind::Polyline);
                ASSERT_EQ(lines.size(), 1u);
                // Refers to the recorder's own storage, so the checks on q have to come before the
                // next drawView.
                const std::vector<AcGePoint3d>& q = lines[0]->points;
                ASSERT_EQ(q.size(), 4u);
                expectPoint(q[0] + (q[1] - q[0]) * 0.5, part->startPoint(), 1e-9);
                EXPECT_NEAR(q[0].distanceTo(q[1]), 2 * kR0, 1e-9);
                // A zero dot product means that the base lies across the flow.
                EXPECT_NEAR((q[1] - q[0]).normal().dotProduct(flow), 0.0, 1e-9);
                expectPoint(q[2], part->endPoint(), 1e-9);

                ASSERT_EQ(drawView(bezug, part.get(), 1, kAcGiStandardDisplay, &view), 1);
                const auto edges = primitives(PrimitiveKind::Polyline);
                ASSERT_EQ(edges.size(), 1u);
                expectPoint(edges[0]->points[0], reference0, 1e-9);
                expectPoint(edges[0]->points[1], reference1, 1e-9);

                ASSERT_EQ(drawView(axis, part.get(), 1, kAcGiStandardDisplay, &view), 1);
                const auto axes = primitives(PrimitiveKind::Polyline);
                ASSERT_EQ(axes.size(), 1u);
                // Measured from the drawn line, since the amount depends on the view angle. The
                // far end must then show the same offset.
                const AcGeVector3d lift = axes[0]->points[0] - part->startPoint();
                expectPoint(axes[0]->points[1], part->endPoint() + lift, 1e-9);
                EXPECT_TRUE(lift.isParallelTo(view));
                // Only a lower bound, max(87.15, 64.45) * 1.1 = 95.865, because oblique views lift
                // further. The dot product also settles the sign, which isParallelTo leaves open:
                // the axis must move towards the viewer, not away.
                EXPECT_GE(lift.dotProduct(view), std::max(kR0 + 30, kR1 + 20) * 1.1 - 1e-9);
            }
        }
    }
}

TEST_F(ReducerViewTest, ReferenceEdgeRunsBetweenTheReferencePoints)
{
    Placement p;
    p.bezug = kBezugObenMitte;
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80}), p));
    nvkDbUebergangBezugDispRep bezug;
    ASSERT_EQ(drawView(bezug, part.get(), 1), 1);
    const auto lines = primitives(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    // With the default normal along z, the top of each end lies one outer radius above the axis:
    // 57.15 at the start and 44.45 at x = 102.
    expectPoint(lines[0]->points[0], AcGePoint3d(0, 0, kR0));
    expectPoint(lines[0]->points[1], AcGePoint3d(kLength, 0, kR1));
    // The edge is a display aid and must not turn up among exploded pieces; the view answers 1 all
    // the same.
    ASSERT_EQ(drawView(bezug, part.get(), 1, kAcGiForExplode), 1);
    EXPECT_TRUE(recorder.record().primitives.empty());

    // The default placement uses kBezugAchse, for which no edge is drawn.
    std::unique_ptr<nvkDbUebergang> onAxis(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    ASSERT_EQ(drawView(bezug, onAxis.get(), 1), 1);
    EXPECT_TRUE(recorder.record().primitives.empty());
}

TEST_F(ReducerViewTest, BodyMeshesStayBetweenThePortsAndComeFromTheCacheAgain)
{
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    nvkDbUebergangBodyDispRep body;
    ASSERT_EQ(drawView(body, part.get(), 0), 1);
    const auto simplified = primitives(PrimitiveKind::Mesh);
    ASSERT_FALSE(simplified.empty());
    for (const DrawPrimitive* mesh : simplified) {
        for (const AcGePoint3d& point : mesh->points) {
            EXPECT_GE(point.x, -1e-9);
            EXPECT_LE(point.x, kLength + 1e-9);
            // The larger outer radius, 57.15, bounds the whole body, so no point may lie further
            // from the axis.
            EXPECT_LE(std::hypot(point.y, point.z), kR0 + 1e-9);
        }
    }
    // Detailed display adds the wall rings of the free ports.
    ASSERT_EQ(drawView(body, part.get(), 1), 1);
    const std::size_t detailed = primitives(PrimitiveKind::Mesh).size();
    // Both ports are unconnected, which gives one ring each. The simplified meshes themselves are
    // gone from the recorder by now; only their count is used.
    EXPECT_EQ(detailed, simplified.size() + 2);
    // A second draw replays the cache: the same meshes.
    ASSERT_EQ(drawView(body, part.get(), 1), 1);
    EXPECT_EQ(primitives(PrimitiveKind::Mesh).size(), detailed);
}

TEST_F(ReducerViewTest, BodyDrawsASolidForExplodeAndSolidOutput)
{
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    nvkDbUebergangBodyDispRep body;
    // The regeneration type alone switches from meshes to one solid, even though the mode is still
    // the detailed one.
    ASSERT_EQ(drawView(body, part.get(), 1, kAcGiForExplode), 1);
    EXPECT_EQ(primitives(PrimitiveKind::Drawable).size(), 1u);
    EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());

    std::unique_ptr<nvkDbUebergang> gasket(makeReducer(TestDrawing::row(m_gasket, {100, 100})));
    // Here the regeneration type is the standard one and the stream's solid output flag alone asks
    // for the solid. The null view direction is passed only to reach that last argument.
    ASSERT_EQ(drawView(body, gasket.get(), 1, kAcGiStandardDisplay, nullptr, true), 1);
    EXPECT_EQ(primitives(PrimitiveKind::Drawable).size(), 1u);
}

TEST_F(ReducerViewTest, InsulationOnlyWithThicknessAndRecord)
{
    nvkDbUebergangInsulationDispRep insulation;
    struct Case {
        const char* name;
        AcDbObjectId table;
        double dn1, dn2;
        double t0, t1;
        bool record;
        bool drawn;
    };
    // Each of the last three rows breaks one condition while the rest hold: a thickness that
    // counts as none, a missing record, and a kind of part that carries no insulation.
    const Case cases[] = {
        {"thick", m_konz, 100, 80, 30, 20, true, true},
        {"next to nothing", m_konz, 100, 80, 1e-11, 0, true, false},
        {"no record", m_konz, 100, 80, 30, 20, false, false},
        {"gasket", m_gasket, 100, 100, 30, 30, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement p;
        p.t0 = c.t0;
        p.t1 = c.t1;
        std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(c.table, {c.dn1, c.dn2}), p));
        // Any object serves as the record here: the view only asks whether there is one.
        if (c.record) part->setIsoDictRecId(m_setId);
        // The answer is 1 in every case, so only the recorded meshes tell whether insulation was
        // drawn.
        ASSERT_EQ(drawView(insulation, part.get(), 1), 1);
        const auto meshes = primitives(PrimitiveKind::Mesh);
        EXPECT_EQ(!meshes.empty(), c.drawn);
        for (const DrawPrimitive* mesh : meshes) {
            // The widest point allowed is the thick case at port 0: 57.15 + 30 = 87.15.
            for (const AcGePoint3d& point : mesh->points) EXPECT_LE(std::hypot(point.y, point.z), kR0 + 30 + 1e-9);
        }
    }
}

// Thicknesses stored by the plain setter (the properties dialog's way) show at the next draw,
// in the same view: the kept insulation meshes of the old thicknesses are not drawn again.
TEST_F(ReducerViewTest, InsulationStoredByThePlainSetterShowsOnTheNextDraw)
{
    Placement p;
    p.t0 = 30;
    p.t1 = 20;
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80}), p));
    part->setIsoDictRecId(m_setId);
    nvkDbUebergangInsulationDispRep insulation;
    // One segment count for every radius: only the thicknesses tell the draws apart.
    config.setSegmentLimits(16, 16);
    // Draws anew on each call and returns the largest distance of a drawn point from the x axis,
    // which is the insulation's outer radius at its wider end.
    auto reach = [&]() {
        EXPECT_EQ(drawView(insulation, part.get(), 1), 1);
        double largest = 0.0;
        for (const DrawPrimitive& drawn : recorder.record().primitives)
            for (const AcGePoint3d& point : worldPoints(drawn)) largest = std::max(largest, std::hypot(point.y, point.z));
        return largest;
    };
    // This first draw has to come before the thicknesses change, so that there are meshes of the
    // old values which could wrongly be reused.
    EXPECT_NEAR(reach(), kR0 + 30, 1e-9);
    const struct {
        // The widest end moves between the ports: 57.15 + 60 = 117.15 at port 0, then 44.45 + 90 =
        // 134.45 at port 1, where port 0 reaches only 62.15. The last row returns to the first
        // thicknesses, so anything left of the larger shapes would show.
        double t0, t1, expected;
    } cases[] = {{60, 50, kR0 + 60}, {5, 90, kR1 + 90}, {30, 20, kR0 + 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t0 << " " << c.t1);
        ASSERT_EQ(part->setIsostaerken(c.t0, c.t1), Acad::eOk);
        EXPECT_NEAR(reach(), c.expected, 1e-9);
    }
}

TEST_F(ReducerViewTest, ForeignEntityIsRefused)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // The stream is built by hand because drawView accepts only reducers. The answer 0 stands for
    // a refusal, against 1 for a view that ran.
    NvkStreamAcad stream(&line, recorder.worldDraw(), &config);
    nvkDbUebergangBodyDispRep body;
    nvkDbUebergangAxisDispRep axis;
    EXPECT_EQ(body.draw(&stream, nullptr), 0);
    EXPECT_EQ(axis.draw(&stream, nullptr), 0);
    // A reducer without a row draws no body.
    nvkDbUebergang bare;
    NvkStreamAcad bareStream(&bare, recorder.worldDraw(), &config);
    EXPECT_EQ(body.draw(&bareStream, nullptr), 0);
}

TEST_F(ReducerViewTest, TransitionSymbolByRadii)
{
    {
        // The inner block closes the table again before a reducer is built from its row. The
        // change stays within this test, as the fixture and its drawing are set up anew for each
        // one.
        AcDbObjectPointer<nvkDbUebergangDataDict> table(m_konz, AcDb::kForWrite);
        table->uebergangArt = nvkDbUebergangDataDict::kUebergang;
    }
    const AcDbObjectId rowId = TestDrawing::row(m_konz, {100, 80});
    struct Case {
        const char* name;
        double d2;
        std::size_t points;
        bool baseAtStart;
    };
    // The first diameter stays 114.3 and only the second varies. The triangle's base lies at the
    // wider end, so it moves to the end point for 130.0; equal diameters give a rectangle, four
    // corners plus the repeated first.
    const Case cases[] = {
        {"narrowing", 88.9, 4, true},
        {"widening", 130.0, 4, false},
        {"equal", 114.3, 5, true},
    };
    nvkDbUebergangSingleLineDispRep singleLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(rowId, AcDb::kForWrite);
            // Written before makeReducer, so that each round's new reducer is built from the
            // changed row.
            row->durchmesser2 = c.d2;
        }
        std::unique_ptr<nvkDbUebergang> part(makeReducer(rowId));
        ASSERT_EQ(part->getUebergangArt(), nvkDbUebergang::kUebergang);
        ASSERT_EQ(drawView(singleLine, part.get(), 2), 1);
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<AcGePoint3d>& p = lines[0]->points;
        ASSERT_EQ(p.size(), c.points);
        expectPoint(p.back(), p.front());
        const AcGePoint3d base = c.baseAtStart ? part->startPoint() : part->endPoint();
        expectPoint(p[0] + (p[1] - p[0]) * 0.5, base);
        if (c.points == 5) {
            // The side opposite the base has the full diameter too, which tells the rectangle from
            // a shape that narrows.
            EXPECT_NEAR(p[2].distanceTo(p[3]), 114.3, 1e-9);
        }
    }
}

TEST_F(ReducerViewTest, ScrewedTransitionHasAHexagonalNutOnTheUnionSide)
{
    {
        AcDbObjectPointer<nvkDbUebergangDataDict> table(m_konz, AcDb::kForWrite);
        table->uebergangArt = nvkDbUebergangDataDict::kSchraubuebergang;
        table->setVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA, 19);
        table->setVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE, 1);
    }
    const AcDbObjectId rowId = TestDrawing::row(m_konz, {100, 80});
    {
        AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(rowId, AcDb::kForWrite);
        row->muffenDurchmesserA = 130.0;
        row->muffenDurchmesserE = 100.0;
        row->muffenTiefeA = 20.0;
        row->muffenTiefeE = 15.0;
    }
    std::unique_ptr<nvkDbUebergang> part(makeReducer(rowId));
    // Confirms that the port took its connection type over from the table, since the nut checks
    // below depend on it.
    ASSERT_EQ(part->getAnschluss(0)->getVerbindungsTyp(), 19);
    nvkDbUebergangBodyDispRep body;
    ASSERT_EQ(drawView(body, part.get(), 1), 1);
    // The socket diameter 130 is the width across the flats, so the corners lie further out: 65 /
    // cos(30 degrees) is about 75.06.
    const double hexRadius = 65.0 / std::cos(3.14159265358979323846 / 6.0);
    int hexagons = 0, roundNuts = 0;
    for (const DrawPrimitive* mesh : primitives(PrimitiveKind::Mesh)) {
        // A mesh is recognised by the distance of its first point from the axis, which for the
        // hexagon is a corner.
        const double radius = std::hypot(mesh->points[0].y, mesh->points[0].z);
        if (std::fabs(radius - hexRadius) < 1e-6) {
            ++hexagons;
            // Six sides need seven columns, because the first corner is repeated to close the
            // ring.
            EXPECT_EQ(mesh->columns, 7u) << "six sides";
            for (const AcGePoint3d& point : mesh->points) EXPECT_LE(point.x, kLength / 2 + 1e-9);
        }
        // Half of the socket diameter 100 at the other port. More than seven columns marks a round
        // shape, and the point check below keeps it in the half from x = 51 on, while the hexagon
        // stays in the half before it.
        if (std::fabs(radius - 50.0) < 1e-6 && mesh->columns > 7) {
            ++roundNuts;
            for (const AcGePoint3d& point : mesh->points) EXPECT_GE(point.x, kLength / 2 - 1e-9);
        }
    }
    EXPECT_EQ(hexagons, 1);
    EXPECT_EQ(roundNuts, 1);
    // Its single-line symbol spans the larger socket diameter.
    ASSERT_EQ(drawView(body, part.get(), 2), 1);
    const auto lines = primitives(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.size(), 6u);
    // The larger of the two socket diameters, 130 and 100, sets the width, not the pipe's outer
    // diameter.
    EXPECT_NEAR(lines[0]->points[0].distanceTo(lines[0]->points[1]), 130.0, 1e-9);
}

TEST_F(ReducerViewTest, ExplodeGivesTheSolidOfTheBody)
{
    const AcDbObjectId id = addToModelSpace(db(), makeReducer(TestDrawing::row(m_konz, {100, 80})));
    AcDbObjectPointer<nvkDbUebergang> part(id, AcDb::kForRead);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(part->explode(pieces), Acad::eOk);
    int solids = 0;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* entity = static_cast<AcDbEntity*>(pieces[i]);
        // The cast gives null for other kinds of entity, so further pieces may occur without being
        // counted; exactly one solid is required in the end.
        if (AcDb3dSolid* solid = AcDb3dSolid::cast(entity)) {
            ++solids;
            AcDbExtents extents;
            ASSERT_EQ(solid->getGeomExtents(extents), Acad::eOk);
            EXPECT_NEAR(extents.minPoint().x, 0.0, 1e-6);
            EXPECT_NEAR(extents.maxPoint().x, kLength, 1e-6);
        }
        // Explode hands the pieces over to the caller as new objects outside the drawing, so each
        // one has to be deleted here, whether it is a solid or not.
        delete entity;
    }
    EXPECT_EQ(solids, 1);
}

// Every stored number replaced in turn by an absurd value: the reducer reads as damaged or
// draws finite points only; never a crash.
TEST_F(ReducerViewTest, AbsurdStoredNumbersReadAsDamagedOrDrawFinitePoints)
{
    Placement p;
    // Thicknesses above zero bring the insulation into the axis view's lift, so that it is part of
    // the starting state before any number is replaced.
    p.t0 = p.t1 = 20;
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_exz, {100, 80}), p));
    nvkDbUebergangBodyDispRep body;
    nvkDbUebergangSingleLineDispRep line;
    nvkDbUebergangAxisDispRep axis;
    expectAbsurdNumbersReadAsDamagedOrDrawFinite(*part, recorder, {&body, &line, &axis});
}
