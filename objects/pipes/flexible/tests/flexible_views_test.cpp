// The hose's views on the host's draw record: body and axis along the run, the fallback
// polyline, the single line, bars of the flat body, insulation and its grip, the reference
// edge, and regenerations that reuse the kept run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AcGiDrawRecorder.h"
#include "absurd_numbers_check.h"
#include "CGripUtil.h"
#include "NvkStreamAcad.h"
#include "flexible_test_support.h"
#include "nvkDbFlexRohrDispReps.h"
#include "nvkDynDimSeam.h"
#include "nvkIsoDictRec.h"
#include "nvkVpDispCfg.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

AcGePoint3dArray lPoints()
{
    return pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 1000, 0)});
}

class FlexibleViews : public ::testing::Test {
protected:
    void SetUp() override { recorder.setDatabase(fixture.drawing.db()); }

    // Draws the view for the hose of that id and answers the view's result.
    int drawView(NvkDbDispRep& view, AcDbObjectId id)
    {
        recorder.clear();
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        EXPECT_EQ(hose.openStatus(), Acad::eOk);
        NvkStreamAcad stream(hose.object(), recorder.worldDraw(), &config);
        return view.draw(&stream, nullptr);
    }

    std::vector<const DrawPrimitive*> primitives(PrimitiveKind kind) const
    {
        std::vector<const DrawPrimitive*> found;
        for (std::size_t i : recorder.record().indicesOf(kind)) found.push_back(&recorder.record().primitives[i]);
        return found;
    }

    AcDbObjectId insulatedHose(double thickness)
    {
        auto* iso = new nvkIsoDictRec();
        iso->setName(L"Kautschuk");
        AcDbObjectId isoId;
        fixture.drawing.db()->addAcDbObject(isoId, iso);
        iso->close();
        auto* hose = new nvkDbFlexRohr();
        const AcGePoint3dArray points = pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)});
        hose->setGeometry(points, AcGeVector3d(-1, 0, 0), AcGeVector3d(1, 0, 0));
        hose->setDimensions(fixture.row(15.0));
        hose->setIsoDictRecId(isoId);
        hose->setFlexIsostaerke(thickness);
        return addToModelSpace(fixture.drawing.db(), hose);
    }

    // Visible mesh edges whose two ends lie on the circle of that radius about the point: the
    // ring drawn around a tube's end there.
    int visibleRingEdgesAt(const AcGePoint3d& centre, double radius) const
    {
        int count = 0;
        for (const DrawPrimitive& mesh : recorder.record().primitives) {
            if (mesh.kind != PrimitiveKind::Mesh || mesh.edgeVisibility.empty()) continue;
            const std::vector<AcGePoint3d> points = worldPoints(mesh);
            auto onRing = [&](unsigned row, unsigned column) {
                return std::fabs(points[row * mesh.columns + column].distanceTo(centre) - radius) < 1e-6;
            };
            unsigned edge = 0;
            for (unsigned row = 0; row < mesh.rows; ++row)
                for (unsigned column = 0; column + 1 < mesh.columns; ++column, ++edge)
                    count += mesh.edgeVisibility[edge] && onRing(row, column) && onRing(row, column + 1);
            for (unsigned column = 0; column < mesh.columns; ++column)
                for (unsigned row = 0; row + 1 < mesh.rows; ++row, ++edge)
                    count += mesh.edgeVisibility[edge] && onRing(row, column) && onRing(row + 1, column);
        }
        return count;
    }

    HoseDrawing fixture;
    AcGiDrawRecorder recorder;
    nvkVpDispCfg config;
};

}  // namespace

TEST_F(FlexibleViews, BodyFollowsTheRunWithRingsAtTheEnds)
{
    const AcDbObjectId id = fixture.addHose(lPoints(), 15.0);
    nvkDbFlexRohrBodyDispRep body;
    EXPECT_EQ(drawView(body, id), 1);
    const auto meshes = primitives(PrimitiveKind::Mesh);
    // Two straights with their end rings, one torus for the corner.
    ASSERT_GE(meshes.size(), 3u);
    double reachX = 0.0;
    double reachY = 0.0;
    for (const DrawPrimitive* mesh : meshes) {
        for (const AcGePoint3d& p : mesh->points) {
            reachX = std::max(reachX, p.x);
            reachY = std::max(reachY, p.y);
            EXPECT_GE(p.x, -10.5 - 1e-6);
        }
    }
    EXPECT_NEAR(reachX, 1010.5, 1e-6);
    EXPECT_NEAR(reachY, 1000.0, 1e-6);
    // The corner's torus runs from (850, 0) to (1000, 150) about (850, 150): the quarter that
    // joins the two straights, not the one that turns away from them.
    int tori = 0;
    for (const DrawPrimitive* mesh : meshes) {
        const bool curved = std::any_of(mesh->points.begin(), mesh->points.end(), [](const AcGePoint3d& p) {
            return p.x > 860.0 && p.x < 990.0 && p.y > 10.0 && p.y < 140.0;
        });
        if (!curved) continue;
        ++tori;
        for (const AcGePoint3d& p : mesh->points) {
            EXPECT_GE(p.x, 850.0 - 1e-6);
            EXPECT_LE(p.y, 150.0 + 1e-6);
        }
    }
    EXPECT_EQ(tori, 1);
    EXPECT_DOUBLE_EQ(body.bendRadius(), 150.0);
    EXPECT_DOUBLE_EQ(body.minimumBendRadius(), 55.0);
}

// Each end of the hose shows its wall ring where the body reaches the port: on the straight
// piece when the end leaves straight, else on that end's lead arc, also when the end's lead arc
// is the first arc of the run (a straight start and no corner between).
TEST_F(FlexibleViews, EachEndRingsWhereTheBodyReachesItsPort)
{
    struct Case {
        const char* name;
        AcGeVector3d start;
        AcGeVector3d end;
    };
    const Case cases[] = {{"both ends straight", AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0)},
                          {"end on a lead arc, the first arc", AcGeVector3d(-1, 0, 0), AcGeVector3d(1, 0, 0)},
                          {"start on a lead arc", AcGeVector3d(0, -1, 0), AcGeVector3d(0, 1, 0)},
                          {"both on lead arcs", AcGeVector3d(0, -1, 0), AcGeVector3d(1, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* created = new nvkDbFlexRohr();
        created->setGeometry(lPoints(), c.start, c.end);
        created->setDimensions(fixture.row(15.0));
        const AcDbObjectId id = addToModelSpace(fixture.drawing.db(), created);
        nvkDbFlexRohrBodyDispRep body;
        ASSERT_EQ(drawView(body, id), 1);
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        const nvkFlexPathSettings settings = hose->pathSettings();
        const nvkFlexRun& run =
            hose->flexRun(settings, nvkFlexViewPoints(*hose.object()), kFlexFitBody, kFlexDrawAttempts);
        ASSERT_TRUE(run.fitted);
        // Where the body meets each port: the port, or the end of the arc nearest to it.
        auto reach = [&](const AcGePoint3d& port) {
            AcGePoint3d nearest = port;
            for (const AcGePoint3d& p : run.output.arcs)
                if (p.distanceTo(port) < 50.0) nearest = p;
            return nearest;
        };
        const AcGePoint3d starts = reach(hose->startPoint());
        const AcGePoint3d ends = reach(hose->endPoint());
        EXPECT_GT(visibleRingEdgesAt(starts, 10.5), 0);
        EXPECT_GT(visibleRingEdgesAt(ends, 10.5), 0);
        // No ring inside the run.
        for (std::size_t i = 0; i < run.output.arcs.size(); ++i) {
            const AcGePoint3d& p = run.output.arcs[i];
            if (i % 3 == 1 || p.isEqualTo(starts) || p.isEqualTo(ends)) continue;
            EXPECT_EQ(visibleRingEdgesAt(p, 10.5), 0) << p.x << " " << p.y;
        }
    }
}

TEST_F(FlexibleViews, WithoutRowTheDefaultsFitAndDraw)
{
    auto* hose = new nvkDbFlexRohr();
    hose->setGeometry(lPoints(), uiStartDirection(lPoints()), uiEndDirection(lPoints()));
    const AcDbObjectId id = addToModelSpace(fixture.drawing.db(), hose);
    nvkDbFlexRohrBodyDispRep body;
    EXPECT_EQ(drawView(body, id), 1);
    EXPECT_DOUBLE_EQ(body.bendRadius(), 100.0);
    EXPECT_DOUBLE_EQ(body.minimumBendRadius(), 30.0);
    EXPECT_DOUBLE_EQ(body.upperBendLimit(), 600.0);
    double reachY = 0.0;
    for (const DrawPrimitive* mesh : primitives(PrimitiveKind::Mesh)) {
        for (const AcGePoint3d& p : mesh->points) reachY = std::min(reachY, p.y);
    }
    EXPECT_NEAR(reachY, -30.0, 1e-6);  // tube radius 30
}

TEST_F(FlexibleViews, AxisDrawsArcsAndLines)
{
    const AcDbObjectId id = fixture.addHose(lPoints(), 15.0);
    nvkDbFlexRohrAxisDispRep axis;
    EXPECT_EQ(drawView(axis, id), 1);
    const auto arcs = primitives(PrimitiveKind::CircularArc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->radius, 150.0, 1e-6);
    EXPECT_NEAR(std::fabs(arcs[0]->sweepAngle), kPi / 2.0, 1e-6);
    EXPECT_EQ(primitives(PrimitiveKind::Polyline).size(), 2u);
}

// A start lead that never reaches the start within the capped walk: the views show the user's
// points as a plain polyline and nothing out along the far lead points.
TEST_F(FlexibleViews, CappedStartLeadDrawsThePlainPolyline)
{
    const AcGePoint3dArray points =
        pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(100000, 500, 0), AcGePoint3d(100000, 5000, 0)});
    auto* hose = new nvkDbFlexRohr();
    hose->setGeometry(points, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 1, 0));
    hose->setDimensions(fixture.row(50.0));
    const AcDbObjectId id = addToModelSpace(fixture.drawing.db(), hose);

    nvkDbFlexRohrAxisDispRep axis;
    EXPECT_EQ(drawView(axis, id), 1);
    EXPECT_TRUE(primitives(PrimitiveKind::CircularArc).empty());
    const auto lines = primitives(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(lines[i]->points[0].isEqualTo(points[i]));
        EXPECT_TRUE(lines[i]->points[1].isEqualTo(points[i + 1]));
    }

    nvkDbFlexRohrBodyDispRep body;
    EXPECT_EQ(drawView(body, id), 1);
    for (const DrawPrimitive* mesh : primitives(PrimitiveKind::Mesh)) {
        for (const AcGePoint3d& p : mesh->points) {
            EXPECT_GT(p.x, -100.0);
            EXPECT_LT(p.y, 5100.0);
        }
    }
}

// A row whose bend radius does not exceed its minimum bends nothing: body and axis show the hose
// along its path points as a failed fit does, rather than not at all.
TEST_F(FlexibleViews, RowThatCannotBendShowsThePlainPolyline)
{
    struct Case {
        const char* name;
        double bendRadius;
        double minimum;
    };
    const Case cases[] = {{"radius equal to the minimum", 55.0, 55.0},
                          {"radius below the minimum", 40.0, 55.0},
                          {"no hose values", 0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoseDrawing drawing;
        recorder.setDatabase(drawing.drawing.db());
        const AcDbObjectId rowId = drawing.row(15.0);
        {
            AcDbObjectPointer<nvkDbRohrDataDictRecord> row(rowId, AcDb::kForWrite);
            ASSERT_EQ(row.openStatus(), Acad::eOk);
            row->flexWert1 = c.bendRadius;
            row->flexWert2 = c.minimum;
        }
        const AcDbObjectId id = drawing.addHose(lPoints(), 15.0);
        nvkDbFlexRohrAxisDispRep axis;
        EXPECT_EQ(drawView(axis, id), 1);
        EXPECT_TRUE(primitives(PrimitiveKind::CircularArc).empty());
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(lines[i]->points[0].isEqualTo(lPoints()[i]));
            EXPECT_TRUE(lines[i]->points[1].isEqualTo(lPoints()[i + 1]));
        }

        nvkDbFlexRohrBodyDispRep body;
        EXPECT_EQ(drawView(body, id), 1);
        const auto meshes = primitives(PrimitiveKind::Mesh);
        ASSERT_FALSE(meshes.empty());
        double reachX = 0.0;
        double reachY = 0.0;
        for (const DrawPrimitive* mesh : meshes) {
            for (const AcGePoint3d& p : worldPoints(*mesh)) {
                reachX = std::max(reachX, p.x);
                reachY = std::max(reachY, p.y);
            }
        }
        EXPECT_NEAR(reachX, 1010.5, 1e-6);
        EXPECT_NEAR(reachY, 1000.0, 1e-6);
    }
    recorder.setDatabase(fixture.drawing.db());
}

TEST_F(FlexibleViews, SingleLineIsTheChord)
{
    const AcDbObjectId id = fixture.addHose(lPoints(), 15.0);
    config.setBauteilDisplayMode(2);
    nvkDbFlexRohrBodyDispRep body;
    EXPECT_EQ(drawView(body, id), 1);
    EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
    const auto lines = primitives(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->points[0].isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(lines[0]->points[1].isEqualTo(AcGePoint3d(1000, 1000, 0)));
    EXPECT_EQ(lines[0]->subEntityMarker, -1);

    nvkDbFlexRohrAxisDispRep axis;
    EXPECT_EQ(drawView(axis, id), 1);
    EXPECT_TRUE(recorder.record().primitives.empty());
}

TEST_F(FlexibleViews, FlatBodyShowsOneRectanglePerBar)
{
    // A hose row with bars of 1000 (built here: the sample hoses have none).
    const AcDbObjectId rowId = fixture.row(20.0);
    {
        AcDbObjectPointer<nvkDbRohrDataDictRecord> row(rowId, AcDb::kForWrite);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        row->stangenLaenge = 1000.0;
    }
    auto* hose = new nvkDbFlexRohr();
    hose->setGeometry(pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(2500, 0, 0)}), AcGeVector3d(-1, 0, 0),
                      AcGeVector3d(1, 0, 0));
    hose->setDimensions(rowId);
    const AcDbObjectId id = addToModelSpace(fixture.drawing.db(), hose);
    nvkDbFlexRohrFlatBodyDispRep flat;
    EXPECT_EQ(drawView(flat, id), 1);
    const auto bars = primitives(PrimitiveKind::Polygon);
    ASSERT_EQ(bars.size(), 3u);
    const double lengths[] = {1000.0, 1000.0, 500.0};
    double x = 0.0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(bars[i]->points.size(), 4u);
        EXPECT_NEAR(bars[i]->points[0].x, x, 1e-9);
        EXPECT_NEAR(bars[i]->points[1].x - bars[i]->points[0].x, lengths[i], 1e-9);
        EXPECT_NEAR(std::fabs(bars[i]->points[0].y - bars[i]->points[3].y), 27.0, 1e-9);
        x += lengths[i];
    }
}

// A bar length so short that the hose would be drawn in more than 10,000 pieces (a damaged row)
// draws the hose seen from the side as one piece; the draw ends.
TEST_F(FlexibleViews, FlatBodyOfATinyBarLengthIsOnePiece)
{
    const AcDbObjectId rowId = fixture.row(20.0);
    auto* hose = new nvkDbFlexRohr();
    hose->setGeometry(pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(2500, 0, 0)}), AcGeVector3d(-1, 0, 0),
                      AcGeVector3d(1, 0, 0));
    hose->setDimensions(rowId);
    const AcDbObjectId id = addToModelSpace(fixture.drawing.db(), hose);
    for (double bar : {0.1, 1e-300}) {
        SCOPED_TRACE(bar);
        {
            AcDbObjectPointer<nvkDbRohrDataDictRecord> row(rowId, AcDb::kForWrite);
            ASSERT_EQ(row.openStatus(), Acad::eOk);
            row->stangenLaenge = bar;
        }
        nvkDbFlexRohrFlatBodyDispRep flat;
        EXPECT_EQ(drawView(flat, id), 1);
        EXPECT_EQ(primitives(PrimitiveKind::Polygon).size(), 1u);
    }
}

TEST_F(FlexibleViews, InsulationOnlyWhenInsulated)
{
    const AcDbObjectId bare = fixture.addHose(lPoints(), 15.0);
    nvkDbFlexRohrInsulationDispRep insulation;
    EXPECT_EQ(drawView(insulation, bare), 1);
    EXPECT_TRUE(recorder.record().primitives.empty());
    {
        AcDbObjectPointer<nvkDbFlexRohr> hose(bare, AcDb::kForRead);
        AcDbGripDataPtrArray grips;
        EXPECT_EQ(insulation.getGripPoints(hose.object(), grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0), Acad::eOk);
        EXPECT_TRUE(grips.isEmpty());
    }

    const AcDbObjectId id = insulatedHose(30.0);
    EXPECT_EQ(drawView(insulation, id), 1);
    const auto meshes = primitives(PrimitiveKind::Mesh);
    ASSERT_FALSE(meshes.empty());
    double reach = 0.0;
    for (const DrawPrimitive* mesh : meshes) {
        for (const AcGePoint3d& p : mesh->points) reach = std::max(reach, std::hypot(p.y, p.z));
    }
    EXPECT_NEAR(reach, 10.5 + 30.0, 1e-6);
}

TEST_F(FlexibleViews, InsulationGripDragSetsThicknessInTens)
{
    struct Case {
        const char* name;
        double beyondPipe;
        double expected;
    };
    const Case cases[] = {{"14 beyond", 14.0, 10.0}, {"15 beyond", 15.0, 20.0}, {"inside", -5.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = insulatedHose(30.0);
        nvkDbFlexRohrInsulationDispRep insulation;
        AcDbGripDataPtrArray grips;
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForWrite);
        ASSERT_EQ(insulation.getGripPoints(hose.object(), grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0), Acad::eOk);
        ASSERT_EQ(grips.length(), 1);
        // The axis view: reference type 4, so the distance is taken from the midpoint.
        hose->setBezugType(4);
        const AcGePoint3d from = grips[0]->gripPoint();
        const AcGeVector3d side = (from - hose->midpoint()).normal();
        const AcGePoint3d aim = hose->midpoint() + side * (10.5 + c.beyondPipe);
        EXPECT_EQ(insulation.moveGripPointsAt(hose.object(), grips, aim - from, 0), Acad::eOk);
        EXPECT_DOUBLE_EQ(hose->isostaerke(), c.expected);
        for (AcDbGripData* grip : grips) delete grip;
    }
}

// A drag the host could not resolve to a point (no number, an infinite offset), or one so far
// that the reference point is lost in the arithmetic, is no drag onto the pipe: the insulation
// and the grip stay as they were.
TEST_F(FlexibleViews, InsulationGripDragsThatAreNoNumberLeaveTheHoseAndItsGrip)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Case {
        const char* name;
        int bezugType;
        AcGeVector3d offset;
    };
    const Case cases[] = {
        {"no number at all", 4, AcGeVector3d(nan, nan, nan)},
        {"one part no number", 4, AcGeVector3d(0, nan, 0)},
        {"out to infinity", 4, AcGeVector3d(0, inf, 0)},
        {"in from infinity", 4, AcGeVector3d(0, -inf, 0)},
        {"along the axis to infinity", 4, AcGeVector3d(inf, 0, 0)},
        {"no number on an edge reference", 0, AcGeVector3d(0, nan, 0)},
        {"1e300 on an edge reference", 0, AcGeVector3d(0, 1e300, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = insulatedHose(30.0);
        nvkDbFlexRohrInsulationDispRep insulation;
        AcDbGripDataPtrArray grips;
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForWrite);
        hose->setBezugType(c.bezugType);
        ASSERT_EQ(insulation.getGripPoints(hose.object(), grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0), Acad::eOk);
        ASSERT_EQ(grips.length(), 1);
        const CGripUtil* record = CGripUtil::fromAppData(grips[0]->appData());
        ASSERT_NE(record, nullptr);
        const AcGePoint3d before = record->currentPoint;
        EXPECT_EQ(insulation.moveGripPointsAt(hose.object(), grips, c.offset, 0), Acad::eInvalidInput);
        EXPECT_DOUBLE_EQ(hose->isostaerke(), 30.0);
        EXPECT_TRUE(record->currentPoint.isEqualTo(before));
        // A plain drag afterwards still works: 38 beyond the grip sets 70.
        EXPECT_EQ(insulation.moveGripPointsAt(hose.object(), grips, AcGeVector3d(0, 38, 0), 0), Acad::eOk);
        EXPECT_DOUBLE_EQ(hose->isostaerke(), 70.0);
        for (AcDbGripData* grip : grips) delete grip;
    }
}

TEST_F(FlexibleViews, RegenerationReusesTheKeptRun)
{
    const AcDbObjectId id = fixture.addHose(lPoints(), 25.0);
    nvkDbFlexRohrBodyDispRep body;
    nvkDbFlexRohrAxisDispRep axis;
    drawView(body, id);
    drawView(axis, id);
    const std::uint64_t runs = flexFitRunCount();
    for (int i = 0; i < 3; ++i) {
        drawView(body, id);
        drawView(axis, id);
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        (void)hose->length();
    }
    // Only the length was new.
    EXPECT_EQ(flexFitRunCount(), runs + 1);
}

TEST_F(FlexibleViews, ReferenceEdgeNeedsAnOffset)
{
    const AcDbObjectId id = fixture.addHose(lPoints(), 15.0);
    nvkDbFlexRohrBezugDispRep bezug;
    EXPECT_EQ(drawView(bezug, id), 1);
    EXPECT_TRUE(recorder.record().primitives.empty());

    // A wrong entity is refused.
    recorder.clear();
    BaseTestPart other;
    NvkStreamAcad stream(&other, recorder.worldDraw(), &config);
    EXPECT_EQ(bezug.draw(&stream, nullptr), 0);
}

TEST_F(FlexibleViews, HostDrawsTheRegisteredViews)
{
    const AcDbObjectId id = fixture.addHose(lPoints(), 15.0);
    AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
    ASSERT_EQ(hose.openStatus(), Acad::eOk);
    recorder.clear();
    recorder.drawEntity(hose.object());
    // Body meshes, the axis arc and the connection arrows of the base library.
    EXPECT_FALSE(primitives(PrimitiveKind::Mesh).empty());
    EXPECT_EQ(primitives(PrimitiveKind::CircularArc).size(), 1u);
}

TEST_F(FlexibleViews, InsulationGripDimensionAndTypedValue)
{
    const AcDbObjectId id = insulatedHose(30.0);
    nvkDbFlexRohrInsulationDispRep insulation;
    AcDbGripDataPtrArray grips;
    AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForWrite);
    ASSERT_EQ(insulation.getGripPoints(hose.object(), grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    // Seen from above, the grip sits beside the chord's middle, on the insulation's surface.
    EXPECT_TRUE(grips[0]->gripPoint().isEqualTo(AcGePoint3d(500, 40.5, 0)));
    const CGripUtil* record = CGripUtil::fromAppData(grips[0]->appData());
    ASSERT_NE(record, nullptr);
    AcArray<CNvkAlignedDim*> dims;
    ASSERT_TRUE(getFlexInsulationGripDims(*record, hose.object(), dims));
    ASSERT_EQ(dims.length(), 1);
    EXPECT_TRUE(dims[0]->firstPoint().isEqualTo(AcGePoint3d(500, 10.5, 0)));
    EXPECT_TRUE(dims[0]->secondPoint().isEqualTo(AcGePoint3d(500, 40.5, 0)));
    EXPECT_EQ(dims[0]->text(), L"30");
    delete dims[0];
    EXPECT_TRUE(onFlexInsulationGripDimValue(*record, hose.object(), 50.0));
    EXPECT_DOUBLE_EQ(hose->isostaerke(), 50.0);
    for (AcDbGripData* grip : grips) delete grip;
}

TEST_F(FlexibleViews, InsulationExplodesIntoASolid)
{
    const AcDbObjectId id = insulatedHose(30.0);
    recorder.setRegenType(kAcGiForExplode);
    nvkDbFlexRohrInsulationDispRep insulation;
    EXPECT_EQ(drawView(insulation, id), 1);
    EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
    EXPECT_EQ(primitives(PrimitiveKind::Drawable).size(), 1u);
}

// Every stored number of a hose (ports, path points, offset, insulation) replaced in turn by -1,
// the largest or the smallest value of its type: the hose reads as damaged, or its body, axis
// and insulation draw finite points only; never a crash.
TEST_F(FlexibleViews, AbsurdStoredNumbersReadAsDamagedOrDrawFinitePoints)
{
    const AcDbObjectId id = insulatedHose(20.0);
    AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
    ASSERT_EQ(hose.openStatus(), Acad::eOk);
    nvkDbFlexRohrBodyDispRep body;
    nvkDbFlexRohrAxisDispRep axis;
    nvkDbFlexRohrInsulationDispRep insulation;
    expectAbsurdNumbersReadAsDamagedOrDrawFinite(*hose.object(), recorder, {&body, &axis, &insulation});
}
