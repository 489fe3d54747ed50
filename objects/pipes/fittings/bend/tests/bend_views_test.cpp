// The bend's views drawn into the host's recorder: what each view shows in which display
// mode and regeneration, the insulation grip, and the explode into plain entities.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "absurd_numbers_check.h"
#include "AcDb3dPolyline.h"
#include "AcDb3dSolid.h"
#include "AcDbGripData.h"
#include "AcDbIdMapping.h"
#include "AcDbLine.h"
#include "AcGeLineSeg3d.h"
#include "AcGiDrawRecorder.h"
#include "CGripUtil.h"
#include "NvkDispRepTData.h"
#include "NvkStreamAcad.h"
#include "bend_test_support.h"
#include "nvkDbBogenDispReps.h"
#include "nvkVpDispCfg.h"

namespace {

class BendViews : public BendDrawing {
protected:
    // Draws one view of the bend into a fresh record.
    const DrawRecord& drawView(NvkDbDispRep& view, AcDbObjectId id, AcGiRegenType regen = kAcGiStandardDisplay,
                               bool solids = false)
    {
        recorder.clear();
        recorder.setRegenType(regen);
        recorder.setDatabase(drawing.db());
        OpenBend bend(id);
        NvkStreamAcad stream(bend.get(), recorder.worldDraw(), &config);
        stream.setSolidOutput(solids);
        NvkDispRepTData data(L"view", L"view", nvkDbBogen::desc(), 0);
        lastAnswer = view.draw(&stream, &data);
        return recorder.record();
    }

    // A 90 degree press bend DN 12 (outer diameter 15, radius 18, straight ends 25, sockets 20)
    // from the origin along X, turning towards Y.
    AcDbObjectId pressBend(double insulation = 0.0)
    {
        const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {12, 90}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                         AcGeVector3d::kYAxis, 0.0, false, 1.0, 0, insulation);
        OpenBend bend(id, AcDb::kForWrite);
        bend->setIsoDictRecId(setId);  // stands in for an insulation record
        return id;
    }

    // The largest distance of the mesh's vertices from the arc of the bend's axis.
    static double tubeRadius(const DrawPrimitive& mesh, const AcGePoint3d& centre, double radius)
    {
        double largest = 0.0;
        for (const AcGePoint3d& p : worldPoints(mesh)) {
            const AcGeVector3d v = p - centre;
            const double height = v.z;
            const double across = std::hypot(v.x, v.y) - radius;
            largest = std::max(largest, std::hypot(height, across));
        }
        return largest;
    }

    AcGiDrawRecorder recorder;
    nvkVpDispCfg config;
    int lastAnswer = -1;
};

TEST_F(BendViews, SingleLineIsTheArcAndTheStraightEnds)
{
    const AcDbObjectId id = pressBend();
    nvkDbBogenSingleLineDispRep view;
    const DrawRecord& record = drawView(view, id);
    EXPECT_EQ(lastAnswer, 1);
    const auto lines = record.indicesOf(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 3u);
    const auto arc = worldPoints(record.primitives[lines[0]]);
    ASSERT_GE(arc.size(), 3u);
    expectPoint(arc.front(), AcGePoint3d(25, 0, 0));
    expectPoint(arc.back(), AcGePoint3d(43, 18, 0));
    for (const AcGePoint3d& p : arc) EXPECT_NEAR(p.distanceTo(AcGePoint3d(25, 18, 0)), 18.0, 1e-9);
    const auto first = worldPoints(record.primitives[lines[1]]);
    expectPoint(first[0], AcGePoint3d(25, 0, 0));
    expectPoint(first[1], AcGePoint3d(0, 0, 0));
    const auto second = worldPoints(record.primitives[lines[2]]);
    expectPoint(second[1], AcGePoint3d(43, 43, 0));
}

TEST_F(BendViews, SingleLineDisplayDrawsTheBodyAsLinesAndNoAxis)
{
    const AcDbObjectId id = pressBend();
    struct Case {
        const char* name;
        int mode;
        bool smallAsLines;
    };
    for (const Case& c : {Case{"single-line mode", nvkVpDispCfg::kEinStrich, false},
                          Case{"small DN drawn as lines", nvkVpDispCfg::kDetailliert, true}}) {
        SCOPED_TRACE(c.name);
        config.setBauteilDisplayMode(c.mode);
        config.set1StrichFuerKleineDimensionen(c.smallAsLines);
        config.setMaxMMFuerEinStrich(20.0);
        nvkDbBogenBodyDispRep body;
        const DrawRecord& record = drawView(body, id);
        EXPECT_EQ(record.count(PrimitiveKind::Polyline), 3u);
        EXPECT_EQ(record.count(PrimitiveKind::Mesh), 0u);
        nvkDbBogenAxisDispRep axis;
        EXPECT_EQ(drawView(axis, id).primitives.size(), 0u);
    }
}

TEST_F(BendViews, AxisIsLiftedTowardsTheViewerExceptForExplode)
{
    const AcDbObjectId id = pressBend();
    nvkDbBogenAxisDispRep axis;
    struct Case {
        const char* name;
        AcGiRegenType regen;
        double lift;
    };
    // Plan view, the axis at right angles to the view: (r + t) x z x 1.21.
    for (const Case& c : {Case{"standard", kAcGiStandardDisplay, 7.5 * 1.21}, Case{"explode", kAcGiForExplode, 0.0}}) {
        SCOPED_TRACE(c.name);
        const DrawRecord& record = drawView(axis, id, c.regen);
        const auto lines = record.indicesOf(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 3u);
        for (std::size_t i : lines)
            for (const AcGePoint3d& p : worldPoints(record.primitives[i])) EXPECT_NEAR(p.z, c.lift, 1e-9);
    }
}

TEST_F(BendViews, ReferenceEdgeMeetsAtTheCornerOfTheOffsetAxes)
{
    const AcDbObjectId id = pressBend();
    nvkDbBogenBezugDispRep view;
    EXPECT_EQ(drawView(view, id).primitives.size(), 0u);  // the axis type draws nothing
    {
        OpenBend bend(id, AcDb::kForWrite);
        bend->setBezugAt(0, 0);
    }
    const DrawRecord& record = drawView(view, id);
    ASSERT_EQ(record.count(PrimitiveKind::Polyline), 1u);
    const auto points = worldPoints(record.primitives[record.indicesOf(PrimitiveKind::Polyline)[0]]);
    ASSERT_EQ(points.size(), 3u);
    OpenBend bend(id);
    expectPoint(points[0], bend->bezugPointAt(0));
    expectPoint(points[2], bend->bezugPointAt(1));
    // Two straight lines: the middle point lies on both offset port axes.
    EXPECT_NEAR((points[1] - points[0]).crossProduct(AcGeVector3d::kXAxis).length(), 0.0, 1e-9);
    EXPECT_NEAR((points[2] - points[1]).crossProduct(AcGeVector3d::kYAxis).length(), 0.0, 1e-9);
    EXPECT_EQ(drawView(view, id, kAcGiForExplode).primitives.size(), 0u);
}

TEST_F(BendViews, SegmentedBendSteps)
{
    const AcDbObjectId row = TestDrawing::row(variableTable, {15});
    {
        nvkDbBogenDataDictRecord* r = nullptr;
        ASSERT_EQ(acdbOpenObject(r, row, AcDb::kForWrite), Acad::eOk);
        r->zusatzZahl = 3;
        r->close();
    }
    const AcDbObjectId id =
        makeBend(row, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(90), false);
    nvkDbBogenBodyDispRep body;
    const DrawRecord& record = drawView(body, id);
    EXPECT_EQ(lastAnswer, 1);
    const auto meshes = record.indicesOf(PrimitiveKind::Mesh);
    ASSERT_FALSE(meshes.empty());
    // Three segments of 30 degrees: four rings.
    EXPECT_EQ(record.primitives[meshes[0]].rows, 4u);
    EXPECT_NEAR(tubeRadius(record.primitives[meshes[0]], AcGePoint3d(0, 28, 0), 28), 21.3 / 2, 1e-9);
}

TEST_F(BendViews, InsulationGripDragShowsOnTheNextDraw)
{
    const AcDbObjectId id = pressBend(10.0);
    // One segment count for every radius: the cache key stays the same across the edit.
    config.setSegmentLimits(16, 16);
    nvkDbBogenInsulationDispRep view;
    {
        const DrawRecord& before = drawView(view, id);
        ASSERT_FALSE(before.indicesOf(PrimitiveKind::Mesh).empty());
        EXPECT_NEAR(tubeRadius(before.primitives[before.indicesOf(PrimitiveKind::Mesh)[0]], AcGePoint3d(25, 18, 0), 18),
                    17.5, 1e-9);
    }
    AcDbGripDataPtrArray grips;
    {
        OpenBend bend(id);
        ASSERT_EQ(view.getGripPoints(bend.get(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    }
    ASSERT_EQ(grips.length(), 1);
    CGripUtil* record = CGripUtil::fromAppData(grips[0]->appData());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->gripName, L"nvkDbBogenInsulationDispRep::std");
    {
        // 38 beyond the middle of the arc: (38 - 7.5 + 5) / 10 gives 3 tens.
        OpenBend bend(id, AcDb::kForWrite);
        bend->setBezugAt(0, 0);  // a corner edge, 17.5 x sqrt 2 away from the axis
        EXPECT_NEAR(bend->bezugOffsetAt(0).length(), 17.5 * std::sqrt(2.0), 1e-9);
        const AcGePoint3d startPoint = bend->startPoint();
        ASSERT_EQ(view.moveGripPointsAt(bend.get(), grips, record->glyphDirection.normal() * 38.0, 0), Acad::eOk);
        EXPECT_DOUBLE_EQ(bend->isostaerke(), 30.0);
        expectPoint(bend->startPoint(), startPoint);
        EXPECT_NEAR(bend->bezugOffsetAt(0).length(), 37.5 * std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(bend->bezugOffsetAt(1).length(), 37.5 * std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(record->currentPoint.distanceTo(record->basePoint), 37.5, 1e-9);
        // A drag beyond any insulation (a point typed far away) leaves the bend as it was.
        const AcGePoint3d gripPoint = record->currentPoint;
        for (double far : {1e6, 1e12, 1e300}) {
            SCOPED_TRACE(far);
            EXPECT_EQ(view.moveGripPointsAt(bend.get(), grips, record->glyphDirection.normal() * far, 0),
                      Acad::eInvalidInput);
            EXPECT_DOUBLE_EQ(bend->isostaerke(), 30.0);
            expectPoint(bend->startPoint(), startPoint);
            expectPoint(record->currentPoint, gripPoint);
        }
    }
    const DrawRecord& after = drawView(view, id);
    ASSERT_FALSE(after.indicesOf(PrimitiveKind::Mesh).empty());
    EXPECT_NEAR(tubeRadius(after.primitives[after.indicesOf(PrimitiveKind::Mesh)[0]], AcGePoint3d(25, 18, 0), 18),
                37.5, 1e-9);
    for (int i = 0; i < grips.length(); ++i) delete grips[i];

    // A grip of another view and an entity that is not a bend are refused.
    AcDbGripDataPtrArray foreign;
    CGripUtil* other = nullptr;
    {
        OpenBend bend(id);
        foreign.append(CGripUtil::createGripData(bend.get(), L"nvkDbRohrInsulationDispRep::std", 1, AcGePoint3d(),
                                                 AcGePoint3d(), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr));
        other = CGripUtil::fromAppData(foreign[0]->appData());
        ASSERT_TRUE(other);
    }
    OpenBend bend(id, AcDb::kForWrite);
    EXPECT_EQ(view.moveGripPointsAt(bend.get(), foreign, AcGeVector3d(1, 0, 0), 0), Acad::eInvalidGripName);
    delete foreign[0];
}

// A thickness stored by the plain setter (the properties dialog's way) shows at the next draw,
// in the same view: the kept insulation mesh of the old thickness is not drawn again.
TEST_F(BendViews, InsulationStoredByThePlainSetterShowsOnTheNextDraw)
{
    const AcDbObjectId id = pressBend(10.0);
    nvkDbBogenInsulationDispRep view;
    auto drawnRadius = [&]() {
        const DrawRecord& record = drawView(view, id);
        const std::vector<size_t> meshes = record.indicesOf(PrimitiveKind::Mesh);
        return meshes.empty() ? -1.0 : tubeRadius(record.primitives[meshes[0]], AcGePoint3d(25, 18, 0), 18);
    };
    // The segment count around the tube stays the same for every thickness here, so only the
    // thickness tells the two draws apart.
    config.setSegmentLimits(16, 16);
    EXPECT_NEAR(drawnRadius(), 17.5, 1e-9);
    for (double thickness : {40.0, 0.5, 10.0}) {
        SCOPED_TRACE(thickness);
        {
            OpenBend bend(id, AcDb::kForWrite);
            ASSERT_EQ(bend->setIsostaerke(thickness), Acad::eOk);
        }
        EXPECT_NEAR(drawnRadius(), 7.5 + thickness, 1e-9);
    }
}

TEST_F(BendViews, GripThicknessRounding)
{
    struct Case {
        const char* name;
        double beyondSurface;
        double expected;
    };
    // The bend of outer diameter 54 (DN 50): the grip's distance minus the radius, in tens.
    const Case cases[] = {{"37 beyond", 37.0, 40.0}, {"34 beyond", 34.0, 30.0}, {"inside the pipe", -20.0, 0.0}};
    const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {50, 90}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false, 1.0, 0, 10.0);
    {
        OpenBend bend(id, AcDb::kForWrite);
        bend->setIsoDictRecId(setId);
    }
    nvkDbBogenInsulationDispRep view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbGripDataPtrArray grips;
        OpenBend bend(id, AcDb::kForWrite);
        bend->setIsostaerke(10.0);
        ASSERT_EQ(view.getGripPoints(bend.get(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
        ASSERT_EQ(grips.length(), 1);
        CGripUtil* record = CGripUtil::fromAppData(grips[0]->appData());
        view.moveGripPointsAt(bend.get(), grips, record->glyphDirection.normal() * (27.0 + c.beyondSurface), 0);
        EXPECT_DOUBLE_EQ(bend->isostaerke(), c.expected);
        delete grips[0];
    }
}

TEST_F(BendViews, GripDragsThatAreNoNumberLeaveTheBendAndItsGrip)
{
    // A drag the host could not resolve to a point (no number or an infinite offset) is no
    // drag to the pipe surface: it must not strip the insulation to 0.
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {50, 90}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false, 1.0, 0, 10.0);
    {
        OpenBend bend(id, AcDb::kForWrite);
        bend->setIsoDictRecId(setId);
        bend->setIsostaerke(20.0);
    }
    nvkDbBogenInsulationDispRep view;
    AcDbGripDataPtrArray grips;
    {
        OpenBend bend(id);
        ASSERT_EQ(view.getGripPoints(bend.get(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    }
    ASSERT_EQ(grips.length(), 1);
    CGripUtil* record = CGripUtil::fromAppData(grips[0]->appData());
    ASSERT_TRUE(record);
    const AcGeVector3d along = record->glyphDirection.normal();
    const AcGeVector3d across = along.perpVector().normal();
    const AcGePoint3d gripPoint = record->currentPoint;
    const AcGeVector3d offsets[] = {AcGeVector3d(nan, nan, nan), along * nan,       along * 38.0 + across * nan,
                                    along * inf,                 along * -inf,      across * inf};
    for (const AcGeVector3d& offset : offsets) {
        SCOPED_TRACE(testing::Message() << offset.x << " " << offset.y << " " << offset.z);
        OpenBend bend(id, AcDb::kForWrite);
        EXPECT_EQ(view.moveGripPointsAt(bend.get(), grips, offset, 0), Acad::eInvalidInput);
        EXPECT_DOUBLE_EQ(bend->isostaerke(), 20.0);
        expectPoint(record->currentPoint, gripPoint);
    }
    delete grips[0];
}

TEST_F(BendViews, GripSeenAlongTheArcAtItsMiddleStillSetsTheThickness)
{
    // Looking exactly along the arc at its middle, the grip's side (arc direction x view)
    // has no length; a drag along a grip without direction would strip the insulation.
    const AcDbObjectId id = pressBend(10.0);
    nvkDbBogenInsulationDispRep view;
    AcGeVector3d along;
    {
        OpenBend bend(id);
        along = (bend->midpoint() - bend->bogenCenterpoint()).crossProduct(bend->normal()).normal();
    }
    ASSERT_FALSE(along.isZeroLength());
    for (const AcGeVector3d& viewDirection : {along, -along}) {
        SCOPED_TRACE(testing::Message() << viewDirection.x << " " << viewDirection.y << " " << viewDirection.z);
        AcDbGripDataPtrArray grips;
        OpenBend bend(id, AcDb::kForWrite);
        bend->setIsostaerke(10.0);
        ASSERT_EQ(view.getGripPoints(bend.get(), grips, 1.0, 5, viewDirection, 0), Acad::eOk);
        ASSERT_EQ(grips.length(), 1);
        CGripUtil* record = CGripUtil::fromAppData(grips[0]->appData());
        ASSERT_TRUE(record);
        const AcGeVector3d side = record->glyphDirection.normal();
        ASSERT_FALSE(side.isZeroLength());
        EXPECT_NEAR(side.dotProduct(along), 0.0, 1e-9);
        // 38 beyond the middle of the arc: (38 - 7.5 + 5) / 10 gives 3 tens.
        EXPECT_EQ(view.moveGripPointsAt(bend.get(), grips, side * 38.0, 0), Acad::eOk);
        EXPECT_DOUBLE_EQ(bend->isostaerke(), 30.0);
        delete grips[0];
    }
    // A grip that carries no direction measures nothing: the thickness stays.
    AcDbGripDataPtrArray grips;
    OpenBend bend(id, AcDb::kForWrite);
    bend->setIsostaerke(10.0);
    grips.append(CGripUtil::createGripData(bend.get(), L"nvkDbBogenInsulationDispRep::std", 1, bend->midpoint(),
                                           bend->midpoint(), AcGeVector3d(), AcGeVector3d::kZAxis, nullptr, nullptr,
                                           nullptr, nullptr, nullptr));
    EXPECT_EQ(view.moveGripPointsAt(bend.get(), grips, AcGeVector3d(0, 0, 38), 0), Acad::eInvalidInput);
    EXPECT_DOUBLE_EQ(bend->isostaerke(), 10.0);
    delete grips[0];
}

TEST_F(BendViews, UndoingAGripEditGivesBackTheThicknessOnTheNextDraw)
{
    const AcDbObjectId id = pressBend(10.0);
    config.setSegmentLimits(16, 16);
    nvkDbBogenInsulationDispRep view;
    auto drawnRadius = [&]() {
        const DrawRecord& record = drawView(view, id);
        const std::vector<size_t> meshes = record.indicesOf(PrimitiveKind::Mesh);
        return meshes.empty() ? -1.0 : tubeRadius(record.primitives[meshes[0]], AcGePoint3d(25, 18, 0), 18);
    };
    EXPECT_NEAR(drawnRadius(), 17.5, 1e-9);
    AcDbGripDataPtrArray grips;
    {
        OpenBend bend(id);
        ASSERT_EQ(view.getGripPoints(bend.get(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    }
    ASSERT_EQ(grips.length(), 1);
    CGripUtil* record = CGripUtil::fromAppData(grips[0]->appData());
    ASSERT_TRUE(record);
    {
        OpenBend bend(id, AcDb::kForWrite);
        bend->setBezugAt(0, 0);  // a corner edge, which hangs on the thickness
    }
    drawing.db()->beginUndoGroup();
    {
        OpenBend bend(id, AcDb::kForWrite);
        ASSERT_EQ(view.moveGripPointsAt(bend.get(), grips, record->glyphDirection.normal() * 38.0, 0), Acad::eOk);
    }
    drawing.db()->endUndoGroup();
    EXPECT_NEAR(drawnRadius(), 37.5, 1e-9);
    ASSERT_TRUE(drawing.db()->undoLastGroup());
    {
        OpenBend bend(id);
        EXPECT_DOUBLE_EQ(bend->isostaerke(), 10.0);
        EXPECT_NEAR(bend->bezugOffsetAt(0).length(), 17.5 * std::sqrt(2.0), 1e-9);
    }
    EXPECT_NEAR(drawnRadius(), 17.5, 1e-9);
    delete grips[0];
}

// The insulation grip of a copied, mirrored, turned or reopened bend works on that bend as on
// the original: the grip lies on the insulation's surface beside the arc's middle, a drag 37
// beyond the pipe's surface sets 40, and the next draw shows it.
TEST_F(BendViews, InsulationGripOfACopiedMirroredTurnedOrReopenedBend)
{
    const AcDbObjectId original = pressBend(10.0);
    config.setSegmentLimits(16, 16);
    const AcGeVector3d oblique = AcGeVector3d(1, -1, 1).normal();
    // The largest distance of the insulation's torus from the bend's arc, drawn in that drawing.
    auto drawnRadius = [&](AcDbDatabase* db, AcDbObjectId id) {
        recorder.clear();
        recorder.setRegenType(kAcGiStandardDisplay);
        recorder.setDatabase(db);
        OpenBend bend(id);
        NvkStreamAcad stream(bend.get(), recorder.worldDraw(), &config);
        nvkDbBogenInsulationDispRep view;
        EXPECT_EQ(view.draw(&stream, nullptr), 1);
        const std::vector<size_t> meshes = recorder.record().indicesOf(PrimitiveKind::Mesh);
        if (meshes.empty()) return -1.0;
        const AcGePoint3d centre = bend->bogenCenterpoint();
        const AcGeVector3d axis = bend->normal().normal();
        const double radius = bend->midpoint().distanceTo(centre);
        double largest = 0.0;
        for (const AcGePoint3d& p : worldPoints(recorder.record().primitives[meshes[0]])) {
            const AcGeVector3d v = p - centre;
            const double height = v.dotProduct(axis);
            largest = std::max(largest, std::hypot(height, (v - axis * height).length() - radius));
        }
        return largest;
    };
    auto dragAndCheck = [&](AcDbDatabase* db, AcDbObjectId id) {
        nvkDbBogenInsulationDispRep view;
        AcDbGripDataPtrArray grips;
        {
            OpenBend bend(id);
            ASSERT_EQ(view.getGripPoints(bend.get(), grips, 1.0, 5, oblique, 0), Acad::eOk);
            ASSERT_EQ(grips.length(), 1);
            EXPECT_NEAR(grips[0]->gripPoint().distanceTo(bend->midpoint()), 7.5 + bend->isostaerke(), 1e-9);
        }
        EXPECT_NEAR(drawnRadius(db, id), 17.5, 1e-9);
        CGripUtil* record = CGripUtil::fromAppData(grips[0]->appData());
        ASSERT_TRUE(record);
        {
            OpenBend bend(id, AcDb::kForWrite);
            EXPECT_EQ(view.moveGripPointsAt(bend.get(), grips, record->glyphDirection.normal() * (7.5 + 37.0), 0),
                      Acad::eOk);
            EXPECT_DOUBLE_EQ(bend->isostaerke(), 40.0);
        }
        EXPECT_NEAR(drawnRadius(db, id), 47.5, 1e-9);
        delete grips[0];
    };

    AcDbObjectIdArray ids;
    ids.append(original);
    AcDbIdMapping idMap;
    ASSERT_EQ(drawing.db()->deepCloneObjects(ids, drawing.db()->modelSpaceId(), idMap), Acad::eOk);
    AcDbIdPair pair(original, AcDbObjectId::kNull, false);
    ASSERT_TRUE(idMap.compute(pair));
    const AcDbObjectId copy = pair.value();
    {
        SCOPED_TRACE("copy");
        dragAndCheck(drawing.db(), copy);
        OpenBend untouched(original);
        EXPECT_DOUBLE_EQ(untouched->isostaerke(), 10.0);
    }
    const struct {
        const char* name;
        AcGeMatrix3d transform;
    } moves[] = {
        {"mirrored across a slanted plane",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3, 0, 0), AcGeVector3d(1, 1, 1).normal()))},
        {"turned in space", AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3).normal(), AcGePoint3d(4, 5, 6))},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        {
            OpenBend bend(original, AcDb::kForWrite);
            bend->setIsostaerke(10.0);
            ASSERT_EQ(bend->transformBy(move.transform), Acad::eOk);
        }
        dragAndCheck(drawing.db(), original);
    }
    {
        OpenBend bend(original, AcDb::kForWrite);
        bend->setIsostaerke(10.0);
    }
    AcDbHandle handle;
    {
        OpenBend bend(original);
        handle = bend->getDbHandle();
    }
    const auto file = tubecoreTempFolder("bend_views_grip") / "bends.dwg";
    ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    AcDbObjectId reopenedId;
    ASSERT_EQ(reopened.getAcDbObjectId(reopenedId, false, handle), Acad::eOk);
    {
        SCOPED_TRACE("saved and reopened");
        dragAndCheck(&reopened, reopenedId);
    }
    recorder.setDatabase(drawing.db());
}

TEST_F(BendViews, ExplodeGivesSolidsOfTheBendAndItsAxis)
{
    const AcDbObjectId id = pressBend();
    AcDbVoidPtrArray pieces;
    {
        OpenBend bend(id);
        ASSERT_EQ(bend->explode(pieces), Acad::eOk);
    }
    double volume = 0.0;
    int solids = 0, axisLines = 0, axisArcs = 0;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* entity = static_cast<AcDbEntity*>(pieces[i]);
        if (auto* solid = AcDb3dSolid::cast(entity)) {
            ++solids;
            double v = 0.0;
            EXPECT_EQ(solid->getVolume(v), Acad::eOk);
            volume += v;
        } else if (auto* line = AcDbLine::cast(entity)) {
            // The straight ends of the axis (the port arrows are drawn too, elsewhere).
            const bool first = line->startPoint().isEqualTo(AcGePoint3d(25, 0, 0));
            const bool second = line->startPoint().isEqualTo(AcGePoint3d(43, 18, 0));
            axisLines += first || second ? 1 : 0;
        } else if (auto* polyline = AcDb3dPolyline::cast(entity)) {
            bool onArc = polyline->numVerts() > 2;
            for (int v = 0; v < polyline->numVerts(); ++v) {
                AcGePoint3d p;
                polyline->getPointAtParam(v, p);
                onArc = onArc && std::fabs(p.distanceTo(AcGePoint3d(25, 18, 0)) - 18.0) < 1e-9;
            }
            axisArcs += onArc ? 1 : 0;
        }
    }
    // The arc, two straight ends and two sockets; the axis as an arc polyline and two lines.
    EXPECT_EQ(solids, 5);
    EXPECT_EQ(axisLines, 2);
    EXPECT_EQ(axisArcs, 1);
    const double area = kBendPi * 7.5 * 7.5;
    const double expected = area * (18 * kBendPi / 2 + 25 + 25 + 20 + 20);
    EXPECT_NEAR(volume, expected, expected * 0.01);
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);

    // With insulation the insulation's arc and straight ends come as solids too.
    const AcDbObjectId insulated = pressBend(10.0);
    AcDbVoidPtrArray more;
    {
        OpenBend bend(insulated);
        ASSERT_EQ(bend->explode(more), Acad::eOk);
    }
    int moreSolids = 0;
    for (int i = 0; i < more.length(); ++i) {
        moreSolids += AcDb3dSolid::cast(static_cast<AcDbEntity*>(more[i])) ? 1 : 0;
        delete static_cast<AcDbEntity*>(more[i]);
    }
    EXPECT_EQ(moreSolids, 8);
}

TEST_F(BendViews, ViewsOfAnotherEntityDrawNothing)
{
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    const AcDbObjectId lineId = addToModelSpace(drawing.db(), line);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, lineId, AcDb::kForRead), Acad::eOk);
    NvkStreamAcad stream(entity, recorder.worldDraw(), &config);
    NvkDispRepTData data(L"view", L"view", nvkDbBogen::desc(), 0);
    nvkDbBogenBodyDispRep body;
    nvkDbBogenInsulationDispRep insulation;
    nvkDbBogenAxisDispRep axis;
    nvkDbBogenBezugDispRep bezug;
    nvkDbBogenSingleLineDispRep single;
    for (NvkDbDispRep* view : std::vector<NvkDbDispRep*>{&body, &insulation, &axis, &bezug, &single})
        EXPECT_EQ(view->draw(&stream, &data), 0);
    AcDbGripDataPtrArray grips;
    EXPECT_EQ(insulation.getGripPoints(entity, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eWrongObjectType);
    entity->close();
    EXPECT_EQ(recorder.record().primitives.size(), 0u);
}

TEST_F(BendViews, PipeWallRingsAtFreePortsWithoutSockets)
{
    // DN 15 variable bend: no sockets, wall 2 on outer diameter 21.3 (T / D below 0.15).
    const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, degrees(90), false);
    // The ports whose ring (inner radius 10.65 - 2, outer 10.65) was drawn.
    auto ringsAt = [&](const DrawRecord& record) {
        std::vector<AcGePoint3d> centres;
        for (const AcGePoint3d& port : {AcGePoint3d(0, 0, 0), AcGePoint3d(28, 28, 0)}) {
            for (std::size_t i : record.indicesOf(PrimitiveKind::Mesh)) {
                bool ring = true;
                for (const AcGePoint3d& p : worldPoints(record.primitives[i])) {
                    const double r = p.distanceTo(port);
                    ring = ring && (std::fabs(r - 8.65) < 1e-6 || std::fabs(r - 10.65) < 1e-6);
                }
                if (ring) {
                    centres.push_back(port);
                    break;
                }
            }
        }
        return centres;
    };
    nvkDbBogenBodyDispRep body;
    const auto both = ringsAt(drawView(body, id));
    ASSERT_EQ(both.size(), 2u);
    expectPoint(both[0], AcGePoint3d(0, 0, 0), 1e-6);
    expectPoint(both[1], AcGePoint3d(28, 28, 0), 1e-6);

    // A neighbour at port 0: only the free port keeps its ring.
    auto* pipe = new BaseTestPart(AcGePoint3d(-100, 0, 0), AcGePoint3d(0, 0, 0), 15.0, 21.3);
    const AcDbObjectId pipeId = addToModelSpace(drawing.db(), pipe);
    {
        nvkDbConnectedObject* other = nullptr;
        ASSERT_EQ(acdbOpenObject(other, pipeId, AcDb::kForWrite), Acad::eOk);
        OpenBend bend(id, AcDb::kForWrite);
        ASSERT_EQ(bend->connectTo(0, other, 1), Acad::eOk);
        bend->resetAllGeoCaches();
        other->close();
    }
    const auto one = ringsAt(drawView(body, id));
    ASSERT_EQ(one.size(), 1u);
    expectPoint(one[0], AcGePoint3d(28, 28, 0), 1e-6);
    // The simplified display draws no rings.
    config.setBauteilDisplayMode(nvkVpDispCfg::kVereinfacht);
    EXPECT_EQ(ringsAt(drawView(body, id)).size(), 0u);
}

TEST_F(BendViews, DetailedBodyOfARowWithABlockDrawsTheBlock)
{
    const AcDbObjectId steel = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    ASSERT_FALSE(steel.isNull());
    const AcDbObjectId table = drawing.table(steel, L"RWB_BOGEN45_3D");
    const AcDbObjectId row = TestDrawing::row(table, {50, 45});
    ASSERT_FALSE(row.isNull());
    const AcDbObjectId id = makeBend(row, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0, false);
    {
        OpenBend bend(id);
        EXPECT_DOUBLE_EQ(bend->angle(), degrees(45));
        EXPECT_DOUBLE_EQ(bend->bogenRadius(), 76.0);
    }
    nvkDbBogenBodyDispRep body;
    const DrawRecord& detailed = drawView(body, id);
    EXPECT_EQ(lastAnswer, 1);
    const auto drawables = detailed.indicesOf(PrimitiveKind::Drawable);
    ASSERT_FALSE(drawables.empty());
    EXPECT_EQ(detailed.primitives[drawables[0]].className, L"AcDbBlockTableRecord");
    config.setBauteilDisplayMode(nvkVpDispCfg::kVereinfacht);
    const DrawRecord& simple = drawView(body, id);
    EXPECT_EQ(simple.count(PrimitiveKind::Drawable), 0u);
    EXPECT_GE(simple.count(PrimitiveKind::Mesh), 1u);
}

TEST_F(BendViews, RowWithoutRadiusGivesATightBendSolid)
{
    const AcDbObjectId row = TestDrawing::row(variableTable, {15});
    {
        nvkDbBogenDataDictRecord* r = nullptr;
        ASSERT_EQ(acdbOpenObject(r, row, AcDb::kForWrite), Acad::eOk);
        r->bogenRadius = nvkPartsDataDictRecord::kUnset;  // no block to measure it from: 1.0
        r->close();
    }
    const AcDbObjectId id =
        makeBend(row, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(90), false);
    {
        OpenBend bend(id);
        EXPECT_DOUBLE_EQ(bend->bogenRadius(), 1.0);
    }
    nvkDbBogenBodyDispRep body;
    const DrawRecord& record = drawView(body, id, kAcGiStandardDisplay, true);
    EXPECT_EQ(lastAnswer, 1);
    const auto drawables = record.indicesOf(PrimitiveKind::Drawable);
    ASSERT_EQ(drawables.size(), 1u);
    const DrawPrimitive& elbow = record.primitives[drawables[0]];
    EXPECT_EQ(elbow.className, L"AcDb3dSolid");
    // The elbow keeps to the wedge between the two arc-end planes: nothing before the start
    // plane (x < 0) and nothing beyond the end plane (y > 1).
    ASSERT_GT(elbow.endIndex, static_cast<int>(drawables[0]) + 1);
    for (int i = static_cast<int>(drawables[0]) + 1; i < elbow.endIndex; ++i)
        for (const AcGePoint3d& p : worldPoints(record.primitives[i])) {
            EXPECT_GE(p.x, -1e-6);
            EXPECT_LE(p.y, 1.0 + 1e-6);
        }
}

// A bend whose row has no radius is far tighter than its tube: the elbow drawn for it must
// still run from the arc start to the arc end, at every angle and however the bend is turned,
// not swing out as a wide part-ring beside its ports.
TEST_F(BendViews, TightBendElbowStaysBetweenItsArcEnds)
{
    const AcDbObjectId row = TestDrawing::row(variableTable, {15});
    const struct {
        const char* name;
        double straight;
        double unitFactor;
    } kinds[] = {{"bare", 0.0, 1.0}, {"straight ends 12, unit factor 2", 12.0, 2.0}};
    const struct {
        const char* name;
        AcGeMatrix3d transform;
    } placements[] = {{"as placed", AcGeMatrix3d::kIdentity},
                      {"turned in space", AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 2, 3))}};
    for (const auto& kind : kinds) {
        {
            nvkDbBogenDataDictRecord* r = nullptr;
            ASSERT_EQ(acdbOpenObject(r, row, AcDb::kForWrite), Acad::eOk);
            r->bogenRadius = nvkPartsDataDictRecord::kUnset;
            r->geradeLaengeA = r->geradeLaengeE = kind.straight;
            r->close();
        }
        const double g = 21.3 * 0.5 * kind.unitFactor;
        for (double angle : {30.0, 90.0, 135.0, 180.0}) {
            for (const auto& placement : placements) {
                SCOPED_TRACE(::testing::Message() << kind.name << ", " << angle << " degrees, " << placement.name);
                const AcDbObjectId id = makeBend(row, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                                 AcGeVector3d::kYAxis, degrees(angle), false, kind.unitFactor);
                AcGePoint3d s, e;
                AcGeVector3d d, d1;
                {
                    OpenBend bend(id, AcDb::kForWrite);
                    ASSERT_EQ(bend->transformBy(placement.transform), Acad::eOk);
                    s = bend->bogenStart();
                    e = bend->bogenEnde();
                    d = bend->eingangVec().normal();
                    d1 = bend->ausgangVec().normal();
                }
                nvkDbBogenBodyDispRep body;
                const DrawRecord& record = drawView(body, id, kAcGiStandardDisplay, true);
                // The straight ends come first, the elbow last.
                const auto drawables = record.indicesOf(PrimitiveKind::Drawable);
                ASSERT_EQ(drawables.size(), kind.straight > 0.0 ? 3u : 1u);
                const int at = static_cast<int>(drawables.back());
                const DrawPrimitive& elbow = record.primitives[at];
                ASSERT_GT(elbow.endIndex, at + 1);
                // The elbow keeps between the two arc-end planes, reaches the tube's surface round
                // both arc ends and stays near the chord from arc start to arc end (the arc of a
                // radius-1 bend hardly leaves it); cutting a ring of the tube by those planes lets
                // it bulge to about twice the tube radius at a half turn, no more.
                const AcGeLineSeg3d chord(s, e);
                double farthest = 0.0, nearStart = 1e300, nearEnd = 1e300;
                for (int i = at + 1; i < elbow.endIndex; ++i)
                    for (const AcGePoint3d& p : worldPoints(record.primitives[i])) {
                        farthest = std::max(farthest, chord.distanceTo(p));
                        nearStart = std::min(nearStart, p.distanceTo(s));
                        nearEnd = std::min(nearEnd, p.distanceTo(e));
                        EXPECT_GE((p - s).dotProduct(d), -1e-6);
                        EXPECT_LE((p - e).dotProduct(d1), 1e-6);
                    }
                EXPECT_LE(farthest, 2.2 * g);
                EXPECT_LE(nearStart, g + 0.1);
                EXPECT_LE(nearEnd, g + 0.1);
            }
        }
    }
}

}  // namespace

// Every stored number of a bend replaced by -1, the largest or the smallest value of its type
// (NaN, 1e300 or -1e300 for a double): the bend reads as damaged, or its body and single line
// draw finite points only; never a crash.
TEST_F(BendViews, AbsurdStoredNumbersReadAsDamagedOrDrawFinitePoints)
{
    const AcDbObjectId id = pressBend(20.0);
    nvkDbBogenBodyDispRep body;
    nvkDbBogenSingleLineDispRep line;
    recorder.setDatabase(drawing.db());
    OpenBend bend(id);
    expectAbsurdNumbersReadAsDamagedOrDrawFinite(*bend.get(), recorder, {&body, &line});
}

TEST_F(BendViews, ExtentsHoldEveryPointTheBodyAndInsulationDraw)
{
    // DN 15: outer diameter 21.3 on a radius of 28; its insulation of 20 reaches 30.65 from the
    // axis, beyond the arc's own centre. DN 20 bare: sockets 32 and 30 wide, wider than its body.
    // Then DN 15 given straight ends of 12 drawn 40 wide, and last on a radius of 1, far inside
    // its own tube, at a unit factor of 2.
    struct Part {
        const char* name;
        double dn;
        double insulation;
        double straight;
        double endDiameter;
        double radius;
        double unitFactor;
        int switched = 0;
    };
    const Part parts[] = {{"DN 15 insulated", 15, 20.0, 0.0, 0.0, 0.0, 1.0},
                          {"DN 20 with sockets", 20, 0.0, 0.0, 0.0, 0.0, 1.0},
                          {"DN 20 with sockets, row the other way", 20, 0.0, 0.0, 0.0, 0.0, 1.0, 1},
                          {"DN 15 with wide straight ends", 15, 0.0, 12.0, 40.0, 0.0, 1.0},
                          {"DN 15 tight, insulated, unit factor 2", 15, 10.0, 12.0, 40.0, 1.0, 2.0}};
    struct Placement {
        const char* name;
        AcGeMatrix3d transform;
    };
    const Placement placements[] = {
        {"as placed", AcGeMatrix3d::kIdentity},
        {"turned about its axis", AcGeMatrix3d::rotation(0.7, AcGeVector3d::kXAxis)},
        {"turned in space", AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 2, 3))},
        {"mirrored", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(5, 0, 0), AcGeVector3d(1, 0.3, 0.2)))},
    };
    for (const Part& part : parts) {
        if (part.straight > 0.0 || part.radius > 0.0) {
            nvkDbBogenDataDictRecord* r = nullptr;
            ASSERT_EQ(acdbOpenObject(r, TestDrawing::row(variableTable, {part.dn}), AcDb::kForWrite), Acad::eOk);
            r->geradeLaengeA = r->geradeLaengeE = part.straight;
            r->anschlusswertA2 = r->anschlusswertE2 = part.endDiameter;
            if (part.radius > 0.0) r->bogenRadius = part.radius;
            r->close();
        }
        for (double angle : {30.0, 90.0, 135.0, 180.0}) {
            for (const Placement& placement : placements) {
                SCOPED_TRACE(::testing::Message() << part.name << ", " << angle << " degrees, " << placement.name);
                const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {part.dn}), AcGePoint3d(0, 0, 0),
                                                 AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(angle), false,
                                                 part.unitFactor, part.switched, part.insulation);
                AcDbExtents extents;
                {
                    OpenBend bend(id, AcDb::kForWrite);
                    bend->setIsoDictRecId(setId);  // stands in for an insulation record
                    ASSERT_EQ(bend->transformBy(placement.transform), Acad::eOk);
                    ASSERT_EQ(bend->getGeomExtents(extents), Acad::eOk);
                }
                nvkDbBogenBodyDispRep body;
                nvkDbBogenInsulationDispRep insulation;
                NvkDbDispRep* const views[] = {&body, &insulation};
                for (NvkDbDispRep* view : views) {
                    const DrawRecord& record = drawView(*view, id);
                    if (view == &body || part.insulation > 0.0)
                        ASSERT_FALSE(record.indicesOf(PrimitiveKind::Mesh).empty());
                    double beyond = 0.0;
                    for (const DrawPrimitive& primitive : record.primitives)
                        for (const AcGePoint3d& p : worldPoints(primitive))
                            for (int k = 0; k < 3; ++k)
                                beyond = std::max({beyond, extents.minPoint()[k] - p[k], p[k] - extents.maxPoint()[k]});
                    EXPECT_LE(beyond, 1e-6);
                }
            }
        }
    }
}

// Exploding a bend whose row gives no bend radius makes its elbow a tight-bend solid; zooming
// to the bend's extents must still show all of it, at every angle and however it was placed.
TEST_F(BendViews, ExtentsHoldTheExplodedSolidsOfABendWithoutRadius)
{
    const AcDbObjectId rowId = TestDrawing::row(variableTable, {15});
    const AcGeMatrix3d asPlaced = AcGeMatrix3d::kIdentity;
    const AcGeMatrix3d turned = AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 2, 3));
    const AcGeMatrix3d mirrored = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(5, 0, 0), AcGeVector3d(1, 0.3, 0.2)));
    struct Case {
        const char* name;
        double straight, angle, unitFactor;
        const AcGeMatrix3d& placement;
    };
    const Case cases[] = {
        {"90 degrees as placed", 0.0, 90.0, 1.0, asPlaced},
        {"135 degrees turned in space", 0.0, 135.0, 1.0, turned},
        {"160 degrees mirrored, unit factor 2", 0.0, 160.0, 2.0, mirrored},
        {"180 degrees as placed", 0.0, 180.0, 1.0, asPlaced},
        {"straight ends, 90 degrees mirrored", 12.0, 90.0, 1.0, mirrored},
        {"straight ends, 180 degrees turned in space, unit factor 2", 12.0, 180.0, 2.0, turned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            nvkDbBogenDataDictRecord* r = nullptr;
            ASSERT_EQ(acdbOpenObject(r, rowId, AcDb::kForWrite), Acad::eOk);
            r->bogenRadius = nvkPartsDataDictRecord::kUnset;  // no block to measure it from: 1.0
            r->geradeLaengeA = r->geradeLaengeE = c.straight;
            r->close();
        }
        const AcDbObjectId id = makeBend(rowId, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                         degrees(c.angle), false, c.unitFactor);
        AcDbExtents extents;
        {
            OpenBend bend(id, AcDb::kForWrite);
            ASSERT_EQ(bend->transformBy(c.placement), Acad::eOk);
            ASSERT_EQ(bend->getGeomExtents(extents), Acad::eOk);
        }
        nvkDbBogenBodyDispRep body;
        const DrawRecord& record = drawView(body, id, kAcGiForExplode);
        ASSERT_FALSE(record.indicesOf(PrimitiveKind::Drawable).empty());
        double beyond = 0.0;
        for (const DrawPrimitive& primitive : record.primitives)
            for (const AcGePoint3d& p : worldPoints(primitive))
                for (int k = 0; k < 3; ++k)
                    beyond = std::max({beyond, extents.minPoint()[k] - p[k], p[k] - extents.maxPoint()[k]});
        EXPECT_LE(beyond, 1e-6);
    }
}
