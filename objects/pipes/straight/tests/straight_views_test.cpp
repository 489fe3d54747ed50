// The straight pipe's views drawn into the host's draw record.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>

#include "absurd_numbers_check.h"
#include "AcDbExtents.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcGiDrawRecorder.h"
#include "CGripUtil.h"
#include "NvkAppDbx.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "NvkStreamAcad.h"
#include "nvkDbRohrDispReps.h"
#include "nvkDynDimSeam.h"
#include "nvkFrameworkManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPlanartRecord.h"
#include "nvkVpDispCfg.h"
#include "straight_test_support.h"

namespace {

// A pipe along +X in a drawing with the copper set; drawn through a recorder.
struct ViewSetting {
    StraightDrawing d;
    AcGiDrawRecorder recorder;
    // The stream gets a pointer to this configuration, so a setting changed between two draws
    // counts from the next draw on.
    nvkVpDispCfg config;
    ViewSetting() { recorder.setDatabase(d.drawing.db()); }

    // The length is given in row units and multiplied by the unit factor z: a length of 2000 with
    // z = 2 ends at x = 4000. The pipe is not in the drawing, so the caller owns it.
    std::unique_ptr<nvkDbRohr> pipe(const StraightRowValues& v, double length, int switched = 0, double z = 1.0)
    {
        StraightPipeSpec spec;
        spec.row = d.row(v);
        spec.switched = switched;
        spec.unitFactor = z;
        spec.end = AcGePoint3d(length * z, 0, 0);
        return std::unique_ptr<nvkDbRohr>(makePipe(spec));
    }

    // The answer refers to the recorder's own record, which the next draw clears. Whoever compares
    // two draws has to copy counts or points out of the first before starting the second.
    const DrawRecord& draw(NvkDbDispRep& view, nvkDbRohr* pipe, const AcGeVector3d& viewDir = AcGeVector3d(0, 0, 1),
                           int* answer = nullptr)
    {
        recorder.clear();
        NvkStreamAcad stream(pipe, recorder.worldDraw(), &config);
        stream.setViewDirection(viewDir);
        // The view's answer is 1 for a pipe it dealt with, even if nothing was drawn, and 0 when
        // the stream holds no pipe.
        const int result = view.draw(&stream, nullptr);
        if (answer) *answer = result;
        return recorder.record();
    }
};

// The smallest and largest x of all mesh and shell points.
void meshExtentX(const DrawRecord& record, double& low, double& high)
{
    // Without a mesh or shell the limits stay at these impossible values, so a check against a
    // real position fails instead of passing on an empty drawing.
    low = 1e300;
    high = -1e300;
    for (const DrawPrimitive& p : record.primitives) {
        if (p.kind != PrimitiveKind::Mesh && p.kind != PrimitiveKind::Shell) continue;
        for (const AcGePoint3d& q : worldPoints(p)) {
            low = std::fmin(low, q.x);
            high = std::fmax(high, q.x);
        }
    }
}

// The x positions of meshes lying in one plane across the pipe (rings), strictly inside it.
std::set<long> ringPositions(const DrawRecord& record, double length)
{
    // Positions are rounded to whole units and kept in a set, so several meshes at one place count
    // as one ring.
    std::set<long> positions;
    for (const DrawPrimitive& p : record.primitives) {
        if (p.kind != PrimitiveKind::Mesh && p.kind != PrimitiveKind::Shell) continue;
        const std::vector<AcGePoint3d> points = worldPoints(p);
        bool flat = !points.empty();
        // Flat means that the points share the first point's x within 1e-6; the long pipe wall
        // fails this and is left out.
        for (const AcGePoint3d& q : points) flat = flat && std::fabs(q.x - points[0].x) < 1e-6;
        // The end faces at 0 and at the full length are flat too, and this bound drops them so
        // that just the bar marks remain.
        if (flat && points[0].x > 1e-6 && points[0].x < length - 1e-6) positions.insert(std::lround(points[0].x));
    }
    return positions;
}

}  // namespace

TEST(StraightViews, SmallDimensionsDrawOneLineAndNoAxis)
{
    ViewSetting s;
    StraightRowValues v;
    v.dn = 15;
    auto pipe = s.pipe(v, 2000);
    // DN 15 lies below the limit of 20, so the body view answers with one line along the axis, and
    // the axis view draws nothing beside it.
    s.config.set1StrichFuerKleineDimensionen(true);
    s.config.setMaxMMFuerEinStrich(20);
    nvkDbRohrBodyDispRep body;
    int answer = 0;
    const DrawRecord& record = s.draw(body, pipe.get(), AcGeVector3d(0, 0, 1), &answer);
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(record.primitives.size(), 1u);
    EXPECT_EQ(record.primitives[0].kind, PrimitiveKind::Polyline);
    EXPECT_TRUE(record.primitives[0].points[0].isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(record.primitives[0].points[1].isEqualTo(AcGePoint3d(2000, 0, 0)));
    nvkDbRohrAxisDispRep axis;
    EXPECT_TRUE(s.draw(axis, pipe.get()).primitives.empty());
    // At the limit the body is drawn.
    s.config.setMaxMMFuerEinStrich(15);
    EXPECT_GT(s.draw(body, pipe.get()).count(PrimitiveKind::Mesh) + s.recorder.record().count(PrimitiveKind::Shell), 0u);
    EXPECT_EQ(s.draw(axis, pipe.get()).count(PrimitiveKind::Polyline), 1u);
    // Single-line display mode draws the line whatever the size.
    s.config.set1StrichFuerKleineDimensionen(false);
    // The switch for small sizes is off by now, so the single line has to come from the display
    // mode.
    s.config.setBauteilDisplayMode(2);
    EXPECT_EQ(s.draw(body, pipe.get()).primitives.size(), 1u);
}

// The spigot adds to the pipe's own length: 40 deep at A, it reaches x = -40 on the plain pipe.
// With the row switched it sits at the other end and reaches 2000 + 40 = 2040.
TEST(StraightViews, SpigotFollowsTheSwitchedRow)
{
    ViewSetting s;
    StraightRowValues v;
    v.muffenTiefeA = 40;
    v.muffenDurchmesserA = 50;
    nvkDbRohrBodyDispRep body;
    double low = 0, high = 0;
    auto plain = s.pipe(v, 2000, 0);
    meshExtentX(s.draw(body, plain.get(), AcGeVector3d(0, 1, 0)), low, high);
    EXPECT_NEAR(low, -40.0, 1e-9);
    EXPECT_NEAR(high, 2000.0, 1e-9);
    // The DN is the row's key, so the next pipe's row gets another DN in the same table.
    v.dn = 51;
    auto switched = s.pipe(v, 2000, 1);
    meshExtentX(s.draw(body, switched.get(), AcGeVector3d(0, 1, 0)), low, high);
    EXPECT_NEAR(low, 0.0, 1e-9);
    EXPECT_NEAR(high, 2040.0, 1e-9);
    // With a unit factor the depth scales.
    v.dn = 52;
    auto scaled = s.pipe(v, 2000, 0, 2.0);
    meshExtentX(s.draw(body, scaled.get(), AcGeVector3d(0, 1, 0)), low, high);
    // The row's depth of 40 times the unit factor 2 gives 80 drawing units before the start.
    EXPECT_NEAR(low, -80.0, 1e-9);
}

// Rings mark where one bar ends and the next begins, strictly inside the pipe. A 13000 pipe of
// 6000 bars has them at 6000 and 12000; at 12000 exactly the second would fall on the end face,
// and at 12000.5 it is just 0.5 away from it.
TEST(StraightViews, BarRings)
{
    struct Case {
        const char* name;
        double length;
        std::set<long> expected;
        double fixed = 0.0;
    };
    // The 300000 pipe is exactly 300000 / 6000 = 50 bars, the first count at which the rings are
    // left out.
    const Case cases[] = {
        {"13000", 13000, {6000, 12000}},
        {"12000.5: the last is too near the end", 12000.5, {6000}},
        {"exactly two bars", 12000, {6000}},
        {"fifty bars and more: none", 300000, {}},
        {"an unset fixed length marks the bars", 13000, {6000, 12000}, DBL_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each case keeps the rows apart, since they share the default DN.
        ViewSetting s;
        StraightRowValues v;
        v.stangenLaenge = 6000;
        // This value is the row's fixed length. Zero means none, and the largest double has to be
        // treated as unset as well, or the bar marks would be missing.
        v.zusatzwert2 = c.fixed;
        auto pipe = s.pipe(v, c.length);
        nvkDbRohrBodyDispRep body;
        EXPECT_EQ(ringPositions(s.draw(body, pipe.get(), AcGeVector3d(0, 1, 0)), c.length), c.expected);
    }
}

TEST(StraightViews, WithoutRowNothingButAForeignEntityAnswersZero)
{
    ViewSetting s;
    nvkDbRohr bare;
    // The pipe has a place and a length but no row to take a diameter from, so the body view draws
    // nothing and still answers 1.
    bare.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    nvkDbRohrBodyDispRep body;
    int answer = -1;
    EXPECT_TRUE(s.draw(body, &bare, AcGeVector3d(0, 1, 0), &answer).primitives.empty());
    EXPECT_EQ(answer, 1);
    AcGiDrawRecorder recorder;
    // A stream without an entity takes the same refusal as one with a foreign entity; the one
    // stream serves the six views in turn.
    NvkStreamAcad stream(nullptr, recorder.worldDraw(), &s.config);
    nvkDbRohrSingleLineDispRep line;
    nvkDbRohrInsulationDispRep insulation;
    nvkDbRohrAxisDispRep axis;
    nvkDbRohrBezugDispRep bezug;
    nvkDbRohrFlatBodyDispRep flat;
    for (NvkDbDispRep* view : std::initializer_list<NvkDbDispRep*>{&body, &line, &insulation, &axis, &bezug, &flat}) {
        EXPECT_EQ(view->draw(&stream, nullptr), 0);
    }
}

TEST(StraightViews, ObliqueFlatBodyIsTheBody)
{
    ViewSetting s;
    StraightRowValues v;
    auto pipe = s.pipe(v, 2000);
    nvkDbRohrBodyDispRep body;
    nvkDbRohrFlatBodyDispRep flat;
    const AcGeVector3d oblique = AcGeVector3d(1, 1, 1).normal();
    // The count is copied before the flat view is drawn, because that draw clears the record the
    // count came from.
    const std::size_t bodyCount = s.draw(body, pipe.get(), oblique).primitives.size();
    EXPECT_GT(bodyCount, 0u);
    EXPECT_EQ(s.draw(flat, pipe.get(), oblique).primitives.size(), bodyCount);
    // Across the pipe: filled bar pieces of the bar length (6000 is longer: one piece).
    const DrawRecord& across = s.draw(flat, pipe.get(), AcGeVector3d(0, 0, 1));
    // The pipe is 2000 long and the default bar 6000, so the whole pipe fits into a single filled
    // piece.
    ASSERT_EQ(across.count(PrimitiveKind::Polygon), 1u);
    const DrawPrimitive& piece = across.primitives[across.indicesOf(PrimitiveKind::Polygon)[0]];
    EXPECT_EQ(piece.traits.fillType, kAcGiFillAlways);
    // Along it: one circle of the radius.
    const DrawRecord& along = s.draw(flat, pipe.get(), AcGeVector3d(1, 0, 0));
    ASSERT_EQ(along.count(PrimitiveKind::Circle), 1u);
    // The radius is half the row's default diameter: 54 / 2 = 27.
    EXPECT_DOUBLE_EQ(along.primitives[along.indicesOf(PrimitiveKind::Circle)[0]].radius, 27.0);
}

TEST(StraightViews, AxisAndReferenceEdge)
{
    ViewSetting s;
    StraightRowValues v;
    StraightPipeSpec spec;
    // The spec's start and end are left at their defaults, which the expected points show to run
    // from 0 to 2000 along X.
    spec.row = s.d.row(v);
    spec.bezug = 5;
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    nvkDbRohrBezugDispRep bezug;
    const DrawRecord& edge = s.draw(bezug, pipe.get());
    ASSERT_EQ(edge.count(PrimitiveKind::Polyline), 1u);
    // Edge 5 lies straight below the axis at the pipe's surface, 54 / 2 = 27 down.
    EXPECT_TRUE(edge.primitives[0].points[0].isEqualTo(AcGePoint3d(0, 0, -27)));
    EXPECT_TRUE(edge.primitives[0].points[1].isEqualTo(AcGePoint3d(2000, 0, -27)));
    // The reference edge is left out of shaded display. The regen type is put back afterwards,
    // because it belongs to the recorder and would also govern the axis draw below.
    s.recorder.setRegenType(kAcGiShadedDisplay);
    EXPECT_TRUE(s.draw(bezug, pipe.get()).primitives.empty());
    s.recorder.setRegenType(kAcGiStandardDisplay);
    // Seen from above (perpendicular to the pipe): lifted by (r + t) x 1.1 x 1.1 towards the viewer.
    nvkDbRohrAxisDispRep axis;
    const DrawRecord& line = s.draw(axis, pipe.get());
    ASSERT_EQ(line.count(PrimitiveKind::Polyline), 1u);
    // With a radius of 27 and no insulation the lift is 27 x 1.21 = 32.67, which puts the axis
    // line in front of the body for this viewer.
    EXPECT_NEAR(line.primitives[0].points[0].z, 27.0 * 1.1 * 1.1, 1e-9);
    // The axis pipe has no reference edge to draw.
    pipe->setBezugAt(0, 4);
    EXPECT_TRUE(s.draw(bezug, pipe.get()).primitives.empty());
}

TEST(StraightViews, BodyColourByInstallationType)
{
    ViewSetting s;
    AcCmColor blue;
    blue.setColorIndex(5);
    // The framework manager is one shared instance, so its installation types are cleared before
    // the test and again at its end; otherwise Heizung would show up in other tests of the same
    // run.
    nvkFrameworkManager::instance()->clearPlanarten();
    nvkFrameworkManager::instance()->addPlanart(nvkPlanartRecord(1, L"Heizung", blue));
    {
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(s.d.drawing.db()->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"EG_A1_S_01_ROHRE_HZV");
        layers->add(layer);
        // The new record and its table are closed before the pipe looks the layer up by name.
        layer->close();
        layers->close();
    }
    StraightRowValues v;
    auto pipe = s.pipe(v, 2000);
    // This call sets layer and colour to the drawing's defaults, so the test's own layer and
    // colour 3 have to come after it.
    pipe->setDatabaseDefaults(s.d.drawing.db());
    ASSERT_EQ(pipe->setLayer(L"EG_A1_S_01_ROHRE_HZV"), Acad::eOk);
    pipe->setColorIndex(3);
    nvkDbRohrBodyDispRep body;
    s.config.setKoerperFarbeNachPlanart(true);
    const DrawRecord& coloured = s.draw(body, pipe.get(), AcGeVector3d(0, 1, 0));
    ASSERT_FALSE(coloured.primitives.empty());
    // Colour 5 comes from the installation type, although the pipe itself has colour 3. With the
    // setting off, the same pipe is drawn in its own colour again.
    EXPECT_EQ(coloured.primitives.back().traits.colorIndex, 5);
    s.config.setKoerperFarbeNachPlanart(false);
    EXPECT_EQ(s.draw(body, pipe.get(), AcGeVector3d(0, 1, 0)).primitives.back().traits.colorIndex, 3);
    nvkFrameworkManager::instance()->clearPlanarten();
}

TEST(StraightViews, InsulationIsCachedAndItsGripRoundsTheThickness)
{
    ViewSetting s;
    StraightRowValues v;
    StraightPipeSpec spec;
    spec.row = s.d.row(v);
    spec.isostaerke = 20;
    auto* record = new nvkIsoDictRec();
    record->setName(L"MW");
    // Adding the record fills spec.isoRecId, so this has to happen before makePipe copies the
    // spec's values to the pipe.
    s.d.drawing.db()->addAcDbObject(spec.isoRecId, record);
    record->close();
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    nvkDbRohrInsulationDispRep insulation;
    const std::size_t first = s.draw(insulation, pipe.get(), AcGeVector3d(0, 1, 0)).primitives.size();
    EXPECT_GT(first, 0u);
    // The first draw leaves geometry in the pipe's cache, and the second draw has to give the same
    // number of primitives with that cache filled.
    EXPECT_GE(pipe->geoCacheCount(), 1);
    EXPECT_EQ(s.draw(insulation, pipe.get(), AcGeVector3d(0, 1, 0)).primitives.size(), first);
    double low = 0, high = 0;
    meshExtentX(s.recorder.record(), low, high);
    EXPECT_NEAR(high, 2000.0, 1e-9);

    AcDbGripDataPtrArray grips;
    ASSERT_EQ(insulation.getGripPoints(pipe.get(), grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    // Seen from above the grip lies beside the pipe at the insulation surface.
    const AcGePoint3d gripPoint = grips[0]->gripPoint();
    // The insulation surface is at 27 + 20 = 47 from the axis. The side is left open, so the
    // checks below work with the sign found here.
    EXPECT_NEAR(std::fabs(gripPoint.y), 47.0, 1e-9);
    EXPECT_NEAR(gripPoint.x, 1000.0, 1e-9);
    const double side = gripPoint.y > 0 ? 1.0 : -1.0;
    struct Drag {
        double beyondSurface;
        double expected;
    };
    // The dragged thickness is rounded to the nearest ten with halves going up, and a negative one
    // becomes zero: 27 gives 30, 24 gives 20, 4.9 gives 0, 5 gives 10 and -10 gives 0.
    for (const Drag& drag : {Drag{27, 30}, Drag{24, 20}, Drag{-10, 0}, Drag{4.9, 0}, Drag{5, 10}}) {
        SCOPED_TRACE(drag.beyondSurface);
        const double current = grips[0]->gripPoint().y;
        // The offset counts from where the grip is now, not from where it was first. The first
        // drag aims at 27 + 27 = 54 from 47, an offset of 7; the second aims at 51 from 57, an
        // offset of -6. The 3 along the pipe must not affect the thickness.
        const AcGeVector3d offset(3, side * (27 + drag.beyondSurface) - current, 0);
        ASSERT_EQ(insulation.moveGripPointsAt(pipe.get(), grips, offset, 0), Acad::eOk);
        EXPECT_EQ(pipe->isostaerke(), drag.expected);
        // The grip settles on the rounded surface, not where it was dropped: after the first drag
        // at 27 + 30 = 57.
        EXPECT_NEAR(grips[0]->gripPoint().y, side * (27 + drag.expected), 1e-9);
    }
    // Its dimension runs from the pipe surface to the insulation surface.
    const CGripUtil* grip = CGripUtil::fromAppData(grips[0]->appData());
    ASSERT_TRUE(grip);
    AcArray<CNvkAlignedDim*> dims;
    ASSERT_TRUE(getInsulationGripDims(*grip, pipe.get(), dims));
    ASSERT_EQ(dims.length(), 1);
    // The last drag left a thickness of 10, and the dimension shows exactly that.
    EXPECT_EQ(dims[0]->text(), L"10");
    // The dimensions handed out belong to the caller, as do the grips deleted further down.
    delete dims[0];
    // A typed value takes the place of a drag and is stored as the thickness.
    EXPECT_TRUE(onInsulationGripDimValue(*grip, pipe.get(), 40.0));
    EXPECT_EQ(pipe->isostaerke(), 40.0);
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
    // A foreign grip name is refused.
    nvkDbRohr other;
    AcDbGripDataPtrArray foreign;
    foreign.append(CGripUtil::createGripData(&other, L"nvkDbRohr::MoveStartGrip", 1, AcGePoint3d(), AcGePoint3d(),
                                             AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, nullptr, nullptr, nullptr,
                                             nullptr, nullptr));
    // The name is checked before anything is moved: a start grip of the pipe itself does not
    // belong to the insulation view.
    EXPECT_EQ(insulation.moveGripPointsAt(pipe.get(), foreign, AcGeVector3d(1, 0, 0), 0), Acad::eInvalidGripName);
    delete foreign[0];
    // Quadrant snap: four points at each end and at the middle.
    AcGePoint3dArray points;
    AcDbIntArray ids;
    insulation.getLogicalOsnapPoints(&s.config, pipe.get(), AcDb::kOsModeQuad, 0, AcGePoint3d(), AcGePoint3d(),
                                     AcGeMatrix3d(), points, ids);
    // Three places with four quadrants give 12 points. The middle of the pipe comes last, from
    // index 8 on, and the typed thickness of 40 puts the quadrants at 27 + 40 = 67 from the axis.
    ASSERT_EQ(points.length(), 12);
    EXPECT_TRUE(points[9].isEqualTo(AcGePoint3d(1000, 67, 0)) || points[8].isEqualTo(AcGePoint3d(1000, 67, 0)) ||
                points[10].isEqualTo(AcGePoint3d(1000, 67, 0)));
}

// A thickness typed at the insulation grip beyond any insulation is refused like a negative
// one: the pipe keeps its thickness and place, and it still files and reads back.
TEST(StraightViews, TypedInsulationThicknessOutOfRangeIsRefused)
{
    ViewSetting s;
    StraightRowValues v;
    StraightPipeSpec spec;
    spec.row = s.d.row(v);
    spec.isostaerke = 20;
    spec.bezug = 5;
    auto* record = new nvkIsoDictRec();
    record->setName(L"MW");
    s.d.drawing.db()->addAcDbObject(spec.isoRecId, record);
    record->close();
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    nvkDbRohrInsulationDispRep insulation;
    AcDbGripDataPtrArray grips;
    ASSERT_EQ(insulation.getGripPoints(pipe.get(), grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    const CGripUtil* grip = CGripUtil::fromAppData(grips[0]->appData());
    ASSERT_TRUE(grip);
    struct Case {
        const char* name;
        double typed;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The cases run in this order on one pipe, so a refused row expects what the row before it
    // left. The 1000 is still accepted and stays through the refusals after it, until the final 0
    // removes the insulation.
    const Case cases[] = {
        {"a real thickness", 40.0, 40.0},
        {"the largest insulation", 1000.0, 1000.0},
        {"just beyond the largest", 1000.5, 1000.0},
        {"absurd", 1e300, 1000.0},
        {"beyond any drawing", 1e11, 1000.0},
        {"infinite", inf, 1000.0},
        {"minus infinite", -inf, 1000.0},
        {"no number", std::nan(""), 1000.0},
        {"negative", -1.0, 1000.0},
        {"none", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = pipe->isostaerke();
        // Copied before the call, since the pipe's own start point is what a wrongly accepted
        // value could move.
        const AcGePoint3d start = pipe->startPoint();
        onInsulationGripDimValue(*grip, pipe.get(), c.typed);
        EXPECT_EQ(pipe->isostaerke(), c.expected);
        // The place is compared just where the thickness is expected to stay; for an accepted
        // change this test says nothing about the start point.
        if (c.expected == before) EXPECT_TRUE(pipe->startPoint().isEqualTo(start));
        // The round trip shows that what is left in the pipe is within what its own reader
        // accepts, after a refused value as well as after an accepted one.
        DwgMemoryFiler filer(AcDb::kFileFiler, s.d.drawing.db());
        ASSERT_EQ(pipe->dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        nvkDbRohr again;
        ASSERT_EQ(again.dwgInFields(&filer), Acad::eOk) << "the pipe reads back";
        EXPECT_EQ(again.isostaerke(), c.expected);
    }
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
}

// The extents hold the whole insulation: every point the insulation view draws lies inside.
TEST(StraightViews, ExtentsHoldTheWholeInsulation)
{
    ViewSetting s;
    StraightRowValues v;
    StraightPipeSpec spec;
    spec.row = s.d.row(v);
    spec.isostaerke = 20;
    auto* record = new nvkIsoDictRec();
    record->setName(L"MW");
    s.d.drawing.db()->addAcDbObject(spec.isoRecId, record);
    record->close();
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    AcDbExtents extents;
    ASSERT_EQ(pipe->getGeomExtents(extents), Acad::eOk);
    // The pipe's axis is on X, so the extents reach 27 + 20 = 47 above it and as far to the side.
    EXPECT_NEAR(extents.maxPoint().z, 47.0, 1e-9);
    EXPECT_NEAR(extents.minPoint().y, -47.0, 1e-9);
    nvkDbRohrInsulationDispRep insulation;
    // A slanting view direction lets the insulation be drawn as a body rather than as a symbol
    // along the axis. The checks compare y and z, the directions in which the thickness counts.
    const DrawRecord& drawn = s.draw(insulation, pipe.get(), AcGeVector3d(1, -1, 1));
    int points = 0;
    for (const DrawPrimitive& p : drawn.primitives) {
        for (const AcGePoint3d& q : worldPoints(p)) {
            ++points;
            EXPECT_LE(q.z, extents.maxPoint().z + 1e-6);
            EXPECT_GE(q.z, extents.minPoint().z - 1e-6);
            EXPECT_LE(q.y, extents.maxPoint().y + 1e-6);
            EXPECT_GE(q.y, extents.minPoint().y - 1e-6);
        }
    }
    // Without this count an empty drawing would pass, because the loop would have nothing to
    // compare.
    EXPECT_GT(points, 0);
}

TEST(StraightViews, FlatBodyStoresItsOwnVersion)
{
    tubecoreInit();
    nvkDbRohrFlatBodyDispRep flat;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(flat.dwgOutFields(&filer), Acad::eOk);
    nvkDbRohrBodyDispRep body;
    DwgMemoryFiler bodyFiler(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(body.dwgOutFields(&bodyFiler), Acad::eOk);
    // The flat body writes the body's record and then a version number of its own, so its record
    // has to be longer than the body's.
    EXPECT_GT(filer.bytes().size(), bodyFiler.bytes().size());
    filer.rewind();
    nvkDbRohrFlatBodyDispRep again;
    ASSERT_EQ(again.dwgInFields(&filer), Acad::eOk);
    // Reading has to consume the own version as well; a number left behind would shift whatever is
    // read next from the same filer.
    EXPECT_TRUE(filer.atEnd());
    EXPECT_EQ(again.ownVersionRead(), 1);
    // The body's record followed by a newer own version.
    ASSERT_EQ(body.dwgOutFields(&bodyFiler), Acad::eOk);
    DwgMemoryFiler newer(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(body.dwgOutFields(&newer), Acad::eOk);
    // The own version is 1, so a 2 after a valid body record has to be refused, although the
    // body's part reads without trouble.
    newer.writeInt32(2);
    newer.rewind();
    EXPECT_EQ(again.dwgInFields(&newer), Acad::eNewerVersion);
    EXPECT_EQ(flat.entityClass(), nvkDbRohr::desc());
    EXPECT_TRUE(nvkDbRohrFlatBodyDispRep::desc()->isDerivedFrom(nvkDbRohrBodyDispRep::desc()));
}

// Two pipes of the same radius meet at a right angle, the branch starting on the run's axis. On
// the run's surface the branch's start ring then has y values from 0 to 27, while a plain end
// would have one y.
TEST(StraightViews, BranchOnACutOutIsMitredToTheRun)
{
    ViewSetting s;
    StraightRowValues v;
    StraightPipeSpec runSpec;
    runSpec.row = s.d.row(v);
    nvkDbRohr* run = makePipe(runSpec);
    int cut = 0;
    auto* port = new NvkAnschluss(1, 16, 50, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
    port->setPosition(AcGePoint3d(1000, 0, 0));
    run->appendAusschnitt(port, cut);
    // Both pipes need an id before they can be joined, so they go into model space first.
    const AcDbObjectId runId = addToModelSpace(s.d.drawing.db(), run);
    StraightPipeSpec branchSpec = runSpec;
    branchSpec.start = AcGePoint3d(1000, 0, 0);
    branchSpec.end = AcGePoint3d(1000, 1000, 0);
    const AcDbObjectId branchId = addToModelSpace(s.d.drawing.db(), makePipe(branchSpec));
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(branchId, 0, runId, cut), Acad::eOk);
    Held<nvkDbRohr> branch(branchId, AcDb::kForRead);
    // If the joint were missing, the branch would be drawn with a plain end and the checks below
    // would tell nothing about the cut.
    ASSERT_TRUE(branch->startJoinsCutOut());
    nvkDbRohrBodyDispRep body;
    // Seen from above: the start ring follows the run's surface, so its points do not share
    // one y.
    const DrawRecord& mitred = s.draw(body, branch.object, AcGeVector3d(1, 0, 1).normal());
    std::set<long> startYs;
    for (const DrawPrimitive& p : mitred.primitives) {
        if (p.kind != PrimitiveKind::Mesh) continue;
        for (const AcGePoint3d& q : worldPoints(p)) {
            // The bound of 30 picks out the start ring: the run's surface ends at 27 and the
            // branch's other end is at 1000. The values are kept in thousandths so that rounding
            // noise does not make extra entries.
            if (q.y < 30.0) startYs.insert(std::lround(q.y * 1000));
        }
    }
    EXPECT_GT(startYs.size(), 2u);
    // The simplified display draws the plain cylinder from the axis.
    s.config.setBauteilDisplayMode(0);
    double low = 0, high = 0;
    const DrawRecord& plain = s.draw(body, branch.object, AcGeVector3d(1, 0, 1).normal());
    std::set<long> plainYs;
    for (const DrawPrimitive& p : plain.primitives) {
        if (p.kind != PrimitiveKind::Mesh) continue;
        for (const AcGePoint3d& q : worldPoints(p)) {
            if (q.y < 30.0) plainYs.insert(std::lround(q.y * 1000));
        }
    }
    EXPECT_EQ(plainYs, std::set<long>{0});
    (void)low;
    (void)high;
}

// The row describes a spigot (40 deep, 50 across) and a socket (60 long, 64 across) at A and
// nothing at E, so with the pipe itself there are three segments.
TEST(StraightViews, SolidsForExplodeOnePerSegment)
{
    ViewSetting s;
    StraightRowValues v;
    v.muffenTiefeA = 40;
    v.muffenDurchmesserA = 50;
    v.anschlusswertA1 = 60;
    v.anschlusswertA2 = 64;
    auto pipe = s.pipe(v, 2000);
    // When exploding, the host takes the drawn objects as new entities, so the view has to hand
    // over solids in place of meshes.
    s.recorder.setRegenType(kAcGiForExplode);
    nvkDbRohrBodyDispRep body;
    const DrawRecord& record = s.draw(body, pipe.get(), AcGeVector3d(0, 1, 0));
    EXPECT_EQ(record.count(PrimitiveKind::Mesh), 0u);
    std::size_t solids = 0;
    for (const DrawPrimitive& p : record.primitives) {
        // Just the solids the view itself hands over count, not what the recorder notes while
        // drawing their contents.
        if (p.kind == PrimitiveKind::Drawable && p.nestingDepth == 0 && p.className == L"AcDb3dSolid") ++solids;
    }
    EXPECT_EQ(solids, 3u);
}

TEST(StraightViews, ShadowSymbolSeenAlongTheAxis)
{
    // The shadow block is loaded from the installation's data folder, whatever the working folder.
    const std::wstring previousRoot = NvkAppDbx::dataRoot();
    NvkAppDbx::setDataRoot((std::filesystem::path(NORVAK_SOURCE_DIR) / "data").wstring() + L"/");
    // The old data folder comes back when this object goes out of scope, also when a failed check
    // leaves the test early; otherwise later tests would look in the wrong folder.
    struct RestoreRoot {
        std::wstring root;
        ~RestoreRoot() { NvkAppDbx::setDataRoot(root); }
    } restore{previousRoot};
    ViewSetting s;
    StraightRowValues v;
    auto pipe = s.pipe(v, 2000);
    nvkDbRohrBodyDispRep body;
    auto blocks = [](const DrawRecord& record) {
        std::size_t n = 0;
        for (const DrawPrimitive& p : record.primitives) {
            // The block counts at the top level, so blocks or entities nested inside the symbol do
            // not raise the number.
            if (p.kind == PrimitiveKind::Drawable && p.nestingDepth == 0 && p.className == L"AcDbBlockTableRecord") ++n;
        }
        return n;
    };
    EXPECT_EQ(blocks(s.draw(body, pipe.get(), AcGeVector3d(0, 1, 0))), 0u);
    EXPECT_EQ(blocks(s.draw(body, pipe.get(), AcGeVector3d(1, 0, 0))), 1u);
    // The view counts as along the axis from either end and with a small deviation: 0.01 to 1 is
    // about 0.6 degrees.
    EXPECT_EQ(blocks(s.draw(body, pipe.get(), AcGeVector3d(-1, 0.01, 0).normal())), 1u);
}

TEST(StraightViews, FrontClipAlongTheAxisShowsTheSection)
{
    ViewSetting s;
    StraightRowValues v;
    StraightPipeSpec spec;
    spec.row = s.d.row(v);
    spec.isostaerke = 20;
    auto* record = new nvkIsoDictRec();
    record->setName(L"MW");
    s.d.drawing.db()->addAcDbObject(spec.isoRecId, record);
    record->close();
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    s.recorder.setView(AcGePoint3d(3000, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d(0, 0, 1));
    // The front plane is on and lies 500 from the target towards the eye: target x = 1000, eye at
    // 3000, so the pipe is cut at x = 1500. The back plane is off.
    s.recorder.setClipping(true, false, 500.0, 0.0);
    auto drawInViewport = [&](NvkDbDispRep& view) -> const DrawRecord& {
        s.recorder.clear();
        // Clipping belongs to a viewport, so this draw goes through the viewport part of the
        // recorder instead of the world draw used elsewhere.
        NvkStreamAcad stream(pipe.get(), s.recorder.viewportDraw(), &s.config);
        view.draw(&stream, nullptr);
        return s.recorder.record();
    };
    auto circles = [](const DrawRecord& record) {
        std::vector<const DrawPrimitive*> found;
        for (const DrawPrimitive& p : record.primitives) {
            // The pointers lead into the recorder's record and hold until its next clear, which is
            // why the insulation's circle is checked before the body is drawn.
            if (p.kind == PrimitiveKind::Circle && p.nestingDepth == 0) found.push_back(&p);
        }
        return found;
    };
    nvkDbRohrInsulationDispRep insulation;
    auto insulationCircles = circles(drawInViewport(insulation));
    ASSERT_EQ(insulationCircles.size(), 1u);
    EXPECT_TRUE(insulationCircles[0]->centre.isEqualTo(AcGePoint3d(1500, 0, 0)));
    // The insulation's section has the outer radius 27 + 20 = 47, and the body's section below it
    // the pipe's 27, both centred where the plane cuts the axis.
    EXPECT_DOUBLE_EQ(insulationCircles[0]->radius, 47.0);
    nvkDbRohrBodyDispRep body;
    const DrawRecord& section = drawInViewport(body);
    auto bodyCircles = circles(section);
    ASSERT_EQ(bodyCircles.size(), 1u);
    EXPECT_TRUE(bodyCircles[0]->centre.isEqualTo(AcGePoint3d(1500, 0, 0)));
    EXPECT_DOUBLE_EQ(bodyCircles[0]->radius, 27.0);
}

TEST(StraightViews, FlatBodyDxfCarriesTheBodysRecordThenItsOwn)
{
    tubecoreInit();
    nvkDbRohrFlatBodyDispRep flat;
    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(flat.dxfOutFields(&copy), Acad::eOk);
    std::vector<std::wstring> markers;
    resbuf* chain = copy.itemsAsChain();
    for (resbuf* item = chain; item; item = item->rbnext) {
        // Group code 100 is the DXF subclass marker. The strings are copied, so the chain can be
        // released before they are compared.
        if (item->restype == 100) markers.push_back(item->resval.rstring);
    }
    acutRelRb(chain);
    ASSERT_GE(markers.size(), 2u);
    // The last two markers are compared, so whatever the base classes write before them is left
    // open.
    EXPECT_EQ(markers[markers.size() - 2], L"nvkDbRohrBodyDispRep");
    EXPECT_EQ(markers.back(), L"nvkDbRohrFlatBodyDispRep");
    copy.rewind();
    nvkDbRohrFlatBodyDispRep again;
    EXPECT_EQ(again.dxfInFields(&copy), Acad::eOk);
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    // The copy filer above carries the view both ways, but with a file filer writing and reading
    // are both refused, each with its own status.
    EXPECT_EQ(flat.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(again.dxfInFields(&file), Acad::eInvalidDxfCode);
}

// Every stored number of a pipe replaced by -1, the largest or the smallest value of its type
// (NaN, 1e300 or -1e300 for a double): the pipe reads as damaged, or it draws its body with
// finite points only; never a crash.
TEST(StraightViews, AbsurdStoredNumbersReadAsDamagedOrDrawFinitePoints)
{
    ViewSetting s;
    StraightRowValues v;
    // A spigot gives the body a second segment, so absurd numbers are also met by the code that
    // draws more than the plain cylinder.
    v.muffenTiefeA = 40;
    v.muffenDurchmesserA = 60;
    auto pipe = s.pipe(v, 2000);
    // A reference edge on top, so that the reference-edge view draws the stored offset.
    ASSERT_EQ(pipe->setBezugAt(0, 3), 1);
    nvkDbRohrBodyDispRep body;
    nvkDbRohrAxisDispRep axis;
    nvkDbRohrBezugDispRep bezug;
    nvkDbRohrFlatBodyDispRep flat;
    nvkDbRohrSingleLineDispRep singleLine;
    expectAbsurdNumbersReadAsDamagedOrDrawFinite(*pipe, s.recorder, {&body, &axis, &bezug, &flat, &singleLine});
}

// A drag beyond any insulation is refused: the pipe keeps its thickness and place, and the grip
// stays on the insulation surface it still has, not where the refused thickness would put it.
TEST(StraightViews, InsulationGripDraggedBeyondTheLargestThicknessStaysOnTheKeptSurface)
{
    ViewSetting s;
    StraightRowValues v;
    struct Case {
        const char* name;
        int bezug;
        double beyondSurface;
        double expected;
    };
    // The drag starts at the present thickness of 20: 20 + 980 = 1000 is just allowed, while 20 +
    // 1500 = 1520 is refused and leaves 20.
    const Case cases[] = {
        {"about the axis, to the largest", kBezugAchse, 980, 1000},
        {"about the axis, beyond the largest", kBezugAchse, 1500, 20},
        {"about the axis, absurdly far", kBezugAchse, 1e12, 20},
        {"on an edge, beyond the largest", 5, 3000, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StraightPipeSpec spec;
        spec.row = s.d.row(v);
        spec.isostaerke = 20;
        spec.bezug = c.bezug;
        auto* record = new nvkIsoDictRec();
        record->setName(L"MW");
        s.d.drawing.db()->addAcDbObject(spec.isoRecId, record);
        record->close();
        std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
        nvkDbRohrInsulationDispRep insulation;
        AcDbGripDataPtrArray grips;
        ASSERT_EQ(insulation.getGripPoints(pipe.get(), grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0), Acad::eOk);
        ASSERT_EQ(grips.length(), 1);
        // Start and middle are read before the move, the first to show that a refusal leaves the
        // place alone.
        const AcGePoint3d start = pipe->startPoint();
        const AcGePoint3d middle = pipe->midpoint();
        // Taking the direction from the middle to the grip makes the drag point outwards whichever
        // side the grip lies on.
        const AcGeVector3d side = (grips[0]->gripPoint() - middle).normal();
        const AcGeVector3d offset = side * c.beyondSurface;
        insulation.moveGripPointsAt(pipe.get(), grips, offset, 0);
        EXPECT_EQ(pipe->isostaerke(), c.expected);
        if (c.expected == 20) EXPECT_TRUE(pipe->startPoint().isEqualTo(start));
        // The grip marks the insulation surface of the thickness the pipe has now.
        const CGripUtil* grip = CGripUtil::fromAppData(grips[0]->appData());
        ASSERT_TRUE(grip);
        // The middle is read again, since an accepted thickness may also have moved the pipe. The
        // expected distance is 27 + 20 = 47 after a refusal and 27 + 1000 = 1027 at the largest.
        EXPECT_NEAR(grips[0]->gripPoint().distanceTo(pipe->midpoint()), 27 + pipe->isostaerke(), 1e-6);
        // The grip keeps a second copy of its place in its own data, and the two have to agree
        // with the pipe.
        EXPECT_NEAR(grip->currentPoint.distanceTo(pipe->midpoint()), 27 + pipe->isostaerke(), 1e-6);
        for (int i = 0; i < grips.length(); ++i) delete grips[i];
    }
}

// A thickness stored by the plain setter (the properties dialog's way) shows at the next draw:
// the kept insulation mesh of the old thickness is not drawn again.
TEST(StraightViews, InsulationDrawnAfterAStoredThicknessShowsTheNewThickness)
{
    ViewSetting s;
    StraightRowValues v;
    StraightPipeSpec spec;
    spec.row = s.d.row(v);
    spec.isostaerke = 20;
    auto* record = new nvkIsoDictRec();
    record->setName(L"MW");
    s.d.drawing.db()->addAcDbObject(spec.isoRecId, record);
    record->close();
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    nvkDbRohrInsulationDispRep insulation;
    // The largest distance of a drawn point from the axis (along +X).
    auto reach = [&](const DrawRecord& drawn) {
        // The axis runs along X, so the distance from it is taken from y and z alone; the largest
        // one is the insulation's outer radius.
        double largest = 0.0;
        for (const DrawPrimitive& p : drawn.primitives) {
            for (const AcGePoint3d& q : worldPoints(p)) largest = std::fmax(largest, std::hypot(q.y, q.z));
        }
        return largest;
    };
    EXPECT_NEAR(reach(s.draw(insulation, pipe.get(), AcGeVector3d(0, 1, 0))), 47.0, 1e-6);
    // The first draw has filled the cache with the mesh for 20, reaching 27 + 20 = 47. The setter
    // does not go through the grip, yet the next draw has to reach 27 + 40 = 67.
    ASSERT_EQ(pipe->setIsostaerke(40.0), Acad::eOk);
    EXPECT_NEAR(reach(s.draw(insulation, pipe.get(), AcGeVector3d(0, 1, 0))), 67.0, 1e-6);
}

// A socket, spigot or main size the row leaves unset (the largest double) draws no such part:
// every point of the body stays near the pipe instead of beyond every drawing.
TEST(StraightViews, UnsetRowSizesDrawNoPartOfThatSize)
{
    struct Case {
        const char* name;
        double StraightRowValues::*field;
    };
    const Case cases[] = {
        {"socket depth at A", &StraightRowValues::muffenTiefeA},
        {"socket depth at E", &StraightRowValues::muffenTiefeE},
        {"spigot diameter at A", &StraightRowValues::muffenDurchmesserA},
        {"socket length at A", &StraightRowValues::anschlusswertA1},
        {"socket diameter at E", &StraightRowValues::anschlusswertE2},
        {"main diameter", &StraightRowValues::zusatzwert1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewSetting s;
        StraightRowValues v;
        v.muffenTiefeA = 40;
        v.muffenDurchmesserA = 60;
        v.anschlusswertE1 = 30;
        v.anschlusswertE2 = 70;
        // The row first gets a sound spigot at A and a sound socket at E, then the one field of
        // the case is unset, so the remaining sizes still have something to draw.
        v.*c.field = DBL_MAX;
        auto pipe = s.pipe(v, 2000);
        nvkDbRohrBodyDispRep body;
        int points = 0;
        for (const DrawPrimitive& p : s.draw(body, pipe.get(), AcGeVector3d(0, 1, 0)).primitives) {
            for (const AcGePoint3d& q : worldPoints(p)) {
                ++points;
                ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
                // Measured from the middle, the pipe reaches 1000 and the spigot 1040, so 1100
                // leaves a little room and still catches a part drawn with an unset size.
                EXPECT_LT(q.distanceTo(AcGePoint3d(1000, 0, 0)), 1100.0);
            }
        }
        EXPECT_GT(points, 0);
    }
}

// A bar length so short that the pipe would be drawn in more than 10,000 pieces (a damaged row)
// draws the pipe seen from the side as one piece; the draw ends.
TEST(StraightViews, FlatBodyOfATinyBarLengthIsOnePiece)
{
    struct Case {
        double bar;
        std::size_t pieces;
    };
    // The number of pieces is length / bar: 2000 / 500 = 4 and 2000 / 0.25 = 8000 are drawn as
    // they are. 2000 / 0.1 = 20000 is over the limit and becomes one piece, as does 2000 / 1e-300,
    // a count no integer could hold.
    const Case cases[] = {{500.0, 4}, {0.25, 8000}, {0.1, 1}, {1e-300, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        ViewSetting s;
        StraightRowValues v;
        v.stangenLaenge = c.bar;
        auto pipe = s.pipe(v, 2000);
        nvkDbRohrFlatBodyDispRep flat;
        EXPECT_EQ(s.draw(flat, pipe.get(), AcGeVector3d(0, 0, 1)).count(PrimitiveKind::Polygon), c.pieces);
    }
}

namespace {

// A branch of the row values rising along Y from (1000, 0, 0) to (1000, length, 0); each end
// asked for is joined to a cut-out of a run along X through it. Answers the branch's id.
AcDbObjectId branchOnRuns(ViewSetting& s, const StraightRowValues& branchRow, double length, bool atStart, bool atEnd)
{
    StraightRowValues runRow;
    // The runs have a DN of their own, so their row does not share a key with the branch rows used
    // below.
    runRow.dn = 4900;
    StraightPipeSpec runSpec;
    runSpec.row = s.d.row(runRow);
    StraightPipeSpec branchSpec;
    branchSpec.row = s.d.row(branchRow);
    branchSpec.start = AcGePoint3d(1000, 0, 0);
    branchSpec.end = AcGePoint3d(1000, length, 0);
    // The branch is added before the runs, because every run is joined to it by its id.
    const AcDbObjectId branchId = addToModelSpace(s.d.drawing.db(), makePipe(branchSpec));
    // Both runs use the one runSpec, moved to the wanted y before a run is made from it. A run is
    // 2000 long and the branch stands at x = 1000, so the cut-out is at the run's middle, far from
    // its ends.
    auto joinRun = [&](double y, int branchPort) {
        runSpec.start = AcGePoint3d(0, y, 0);
        runSpec.end = AcGePoint3d(2000, y, 0);
        nvkDbRohr* run = makePipe(runSpec);
        int cut = 0;
        auto* port = new NvkAnschluss(1, 16, 50, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
        port->setPosition(AcGePoint3d(1000, y, 0));
        run->appendAusschnitt(port, cut);
        const AcDbObjectId runId = addToModelSpace(s.d.drawing.db(), run);
        EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(branchId, branchPort, runId, cut), Acad::eOk);
    };
    // Port 0 is the branch's start at y = 0 and port 1 its end at y = length.
    if (atStart) joinRun(0.0, 0);
    if (atEnd) joinRun(length, 1);
    return branchId;
}

std::vector<AcGePoint3d> allPoints(const DrawRecord& record)
{
    // The points are copied in drawing order. They outlive the next clear of the recorder, and two
    // drawings can be compared point by point.
    std::vector<AcGePoint3d> points;
    for (const DrawPrimitive& p : record.primitives)
        for (const AcGePoint3d& q : worldPoints(p)) points.push_back(q);
    return points;
}

}  // namespace

// A branch whose end meets a run is cut to the run's surface. A spigot depth or socket length of
// the row that is zero, below zero or no number is no spigot or socket: the branch is drawn as
// with none, and neither stops short of the run nor reaches beyond its own end.
TEST(StraightViews, TrimmedEndsOfARowWithoutPositiveSocketsDrawAsWithNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool atStart, atEnd;
        double depthA, lengthA, depthE, lengthE;
    };
    const Case cases[] = {
        {"start on a run, spigot depth there below zero", true, false, -40, 0, 0, 0},
        {"start on a run, socket length at the free end below zero", true, false, 0, 0, 0, -40},
        {"start on a run, spigot depth at the free end far below zero", true, false, 0, 0, -1e9, 0},
        {"end on a run, socket length at the free start below zero", false, true, 0, -40, 0, 0},
        {"end on a run, spigot depth there below zero", false, true, 0, 0, -40, 0},
        {"start on a run, every size no number", true, false, nan, nan, nan, nan},
        {"both ends on runs, sizes below zero", true, true, -40, -40, -40, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StraightRowValues none;
        none.dn = 4901;
        // Both rows have spigot and socket diameters, so a spigot or socket drawn by mistake would
        // show. The rows differ just in the depths and lengths.
        none.muffenDurchmesserA = none.muffenDurchmesserE = 60.0;
        none.anschlusswertA2 = none.anschlusswertE2 = 70.0;
        StraightRowValues odd = none;
        odd.dn = 4902;
        odd.muffenTiefeA = c.depthA;
        odd.anschlusswertA1 = c.lengthA;
        odd.muffenTiefeE = c.depthE;
        odd.anschlusswertE1 = c.lengthE;
        nvkDbRohrBodyDispRep body;
        const AcGeVector3d view = AcGeVector3d(1, 0, 1).normal();
        // Two settings give each branch a drawing and runs of its own. They are declared before
        // the holders, so the branches are closed before their drawings go away.
        ViewSetting plainSetting, oddSetting;
        Held<nvkDbRohr> plain(branchOnRuns(plainSetting, none, 500, c.atStart, c.atEnd), AcDb::kForRead);
        Held<nvkDbRohr> branch(branchOnRuns(oddSetting, odd, 500, c.atStart, c.atEnd), AcDb::kForRead);
        const std::vector<AcGePoint3d> expected = allPoints(plainSetting.draw(body, plain.object, view));
        const std::vector<AcGePoint3d> drawn = allPoints(oddSetting.draw(body, branch.object, view));
        ASSERT_FALSE(expected.empty());
        // The sizes have to match before the loop, which uses one index for both lists.
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(drawn[i].isEqualTo(expected[i])) << i << ": " << drawn[i].y << " for " << expected[i].y;
    }
}

namespace {

// Whether every point of one drawing lies within a micrometre of a point of the other, both ways.
bool sameShape(const std::vector<AcGePoint3d>& drawn, const std::vector<AcGePoint3d>& expected)
{
    // The order of the points is left out of the comparison, since a mirrored or turned pipe may
    // be drawn starting from another point.
    auto near = [](const std::vector<AcGePoint3d>& points, const AcGePoint3d& p) {
        for (const AcGePoint3d& q : points)
            if (q.distanceTo(p) < 1e-6) return true;
        return false;
    };
    for (const AcGePoint3d& p : drawn)
        if (!near(expected, p)) return false;
    for (const AcGePoint3d& p : expected)
        if (!near(drawn, p)) return false;
    // Near points alone would accept a drawing that has some points twice, so the counts are
    // compared as well.
    return drawn.size() == expected.size();
}

}  // namespace

// The end of a branch cut to its run keeps its cut when the two are mirrored (the run turned end
// for end, or the branch mirrored through the run) and when the branch is turned about its axis:
// the drawing is the mirror image, or the same.
TEST(StraightViews, TrimmedEndFollowsTheRunWhenMirroredOrTurned)
{
    struct Case {
        const char* name;
        AcGePoint3d branchEnd;
        AcGeMatrix3d transform;
        bool turnsTheRun;
    };
    // Measured from the joint at (1000, 0, 0), the square branch runs along (0, 400, 300), at
    // right angles to the run, and the sloping one along (300, 400, 300).
    const AcGePoint3d square(1000, 400, 300), sloping(1300, 400, 300);
    // The square branch lies in this plane and is mapped onto itself, while the run's two ends
    // change places. The other two planes contain the run's axis, so there the run keeps its line
    // and the sloping branch changes sides.
    const AcGePlane acrossTheRun(AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis);
    const AcGePlane alongTheRun(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis);
    const AcGePlane underTheRun(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
    const Case cases[] = {
        {"square branch, run turned end for end", square, AcGeMatrix3d::mirroring(acrossTheRun), true},
        {"sloping branch mirrored through the run", sloping, AcGeMatrix3d::mirroring(alongTheRun), true},
        {"sloping branch mirrored under the run", sloping, AcGeMatrix3d::mirroring(underTheRun), true},
        {"sloping branch turned 60 degrees about its axis", sloping,
         AcGeMatrix3d::rotation(M_PI / 3.0, sloping - AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 0, 0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewSetting s;
        StraightRowValues runRow;
        runRow.dn = 4904;
        StraightPipeSpec runSpec;
        runSpec.row = s.d.row(runRow);
        nvkDbRohr* run = makePipe(runSpec);
        int cut = 0;
        auto* port = new NvkAnschluss(1, 16, 50, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
        port->setPosition(AcGePoint3d(1000, 0, 0));
        run->appendAusschnitt(port, cut);
        const AcDbObjectId runId = addToModelSpace(s.d.drawing.db(), run);
        StraightRowValues branchRow;
        branchRow.dn = 4905;
        StraightPipeSpec branchSpec;
        branchSpec.row = s.d.row(branchRow);
        branchSpec.start = AcGePoint3d(1000, 0, 0);
        branchSpec.end = c.branchEnd;
        const AcDbObjectId branchId = addToModelSpace(s.d.drawing.db(), makePipe(branchSpec));
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(branchId, 0, runId, cut), Acad::eOk);
        nvkDbRohrBodyDispRep body;
        // Seen from a direction the mirrors keep, so that the mirror image is drawn the same way.
        const AcGeVector3d view = c.turnsTheRun ? AcGeVector3d(0, 0, 1).transformBy(c.transform) : AcGeVector3d(0, 0, 1);
        std::vector<AcGePoint3d> expected;
        {
            // This holder has to close the branch at the end of the block, because an object open
            // for read cannot be opened for write further down.
            Held<nvkDbRohr> branch(branchId, AcDb::kForRead);
            ASSERT_TRUE(branch->startJoinsCutOut());
            // A mirror moves the expected points with it, on a copy because transformBy changes
            // the point itself. Turning a round branch about its axis must leave its drawing the
            // same, so there the points are taken as they are.
            for (const AcGePoint3d& p : allPoints(s.draw(body, branch.object, AcGeVector3d(0, 0, 1))))
                expected.push_back(c.turnsTheRun ? AcGePoint3d(p).transformBy(c.transform) : p);
        }
        ASSERT_FALSE(expected.empty());
        for (AcDbObjectId id : {runId, branchId}) {
            // For the turned branch the run stays where it is; for the mirrors both pipes are
            // transformed, so that they still meet.
            if (!c.turnsTheRun && id == runId) continue;
            Held<nvkDbRohr> open(id, AcDb::kForWrite);
            ASSERT_EQ(open->transformBy(c.transform), Acad::eOk);
        }
        Held<nvkDbRohr> branch(branchId, AcDb::kForRead);
        // The joint has to survive the transform, otherwise the end would be drawn without its
        // cut.
        ASSERT_TRUE(branch->startJoinsCutOut());
        EXPECT_TRUE(sameShape(allPoints(s.draw(body, branch.object, view)), expected));
    }
}
