// Editing of cable-tray parts: moving ends within limits, cut-outs placed, recalculated,
// erased and cut, reference edges and the outline polyline.
#include "nvkDbCableTray.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "AcDbPolyline.h"
#include "AcGeMatrix3d.h"
#include "nvkBezug.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCabletrayDataDict.h"
#include "traycore_test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;

// World position of a cut-out's axis point along the part: start + x along the run.
double alongRun(const nvkDbCableTrayAusschnitt& cutOut) { return cutOut.getPosition().x; }

}  // namespace

TEST(CableTrayEditing, PossibleEndpointLengthensOrStopsAtTheMinimum)
{
    struct Case {
        const char* name;
        AcGePoint3d point;
        int result;
        double length;
    } cases[] = {{"longer", {1500, 0, 0}, 1, 1500}, {"behind the start", {-200, 0, 0}, 0, 100},
                 {"unchanged", {1000, 0, 0}, 0, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0));
        EXPECT_EQ(part->setPossibleEndpoint(c.point), c.result);
        EXPECT_NEAR(part->length(), c.length, 1e-9);
    }
}

TEST(CableTrayEditing, StartMovesKeepCutOutsInThePlaceInTheWorld)
{
    struct Case {
        const char* name;
        AcGePoint3d start;
        double expectedStartX;
        int result;
    } cases[] = {{"lengthen by 500", {-500, 0, 0}, -500, 1},
                 // Shortening stops where the cut-out's far side plus 25 mm is, from the end.
                 {"shorten past the cut-out", {850, 0, 0}, 1000 - (700 + 100 + 25), 1},
                 {"shorten before the cut-out", {100, 0, 0}, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0));
        nvkDbCableTrayAusschnitt* cutOut = part->addAusschnitt(200.0, 40.0, 300.0, 20.0, 0.0, 0.0);
        const double worldBefore = alongRun(*cutOut);
        EXPECT_EQ(part->setPossibleStartpoint(c.start), c.result);
        EXPECT_NEAR(part->startPoint().x, c.expectedStartX, 1e-9);
        EXPECT_NEAR(alongRun(*cutOut), worldBefore, 1e-9);
        EXPECT_NEAR(cutOut->localX(), worldBefore - part->startPoint().x, 1e-9);
    }
}

TEST(CableTrayEditing, StretchOfShortPartsMovesOnlyThatPort)
{
    std::unique_ptr<nvkDbCableTray> shortPart(makeStraight(900.0));
    AcDbIntArray end;
    end.append(1);
    shortPart->transformBy(AcGeMatrix3d::kIdentity);
    EXPECT_EQ(shortPart->moveStretchPointsAt(end, AcGeVector3d(100, 0, 0)), Acad::eOk);
    EXPECT_NEAR(shortPart->endPoint().x, 1000.0, 1e-9);
    EXPECT_NEAR(shortPart->startPoint().x, 0.0, 1e-9);
    EXPECT_EQ(shortPart->bauteilTyp(), kEtKanal);

    std::unique_ptr<nvkDbCableTray> longPart(makeStraight(1200.0));
    AcDbIntArray start;
    start.append(0);
    // The grip move refuses a part shorter than 100 mm.
    longPart->moveStretchPointsAt(start, AcGeVector3d(1150, 0, 0));
    EXPECT_NEAR(longPart->startPoint().x, 0.0, 1e-9);
}

TEST(CableTrayEditing, GripMoveOfTheStartChecksCutOutsFromTheEnd)
{
    // A 3000 mm tray with a 200 mm cut-out: its start may move up to the cut-out's near side,
    // and the cut-out keeps its place in the world.
    struct Case {
        const char* name;
        double cutOutX;
        double newStartX;
        int result;
    } cases[] = {{"into the cut-out", 500, 1000, 0},
                 {"up to the cut-out", 500, 400, 1},
                 {"well before the cut-out", 2500, 500, 1},
                 {"past the cut-out near the end", 2500, 2500, 0},
                 {"lengthened", 500, -300, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0));
        nvkDbCableTrayAusschnitt* cutOut = part->addAusschnitt(200.0, 40.0, c.cutOutX, 20.0, 0.0, 0.0);
        const double worldBefore = alongRun(*cutOut);
        EXPECT_EQ(part->moveStartPoint(AcGePoint3d(c.newStartX, 0, 0)), c.result);
        EXPECT_NEAR(part->startPoint().x, c.result ? c.newStartX : 0.0, 1e-9);
        EXPECT_NEAR(part->endPoint().x, 3000.0, 1e-9);
        EXPECT_NEAR(cutOut->localX(), worldBefore - part->startPoint().x, 1e-9);
        EXPECT_GE(cutOut->localX(), 100.0 - 1e-9) << "the cut-out lies whole on the part";
    }
}

TEST(CableTrayCutOuts, PlacementKeepsClearOfSectionJoints)
{
    struct Case {
        double x;
        double expectedCentre;
    } cases[] = {{1000, 900}, {1020, 1100}, {500, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0));
        part->setParameterDouble(16, 1000.0);
        nvkDbCableTrayAusschnitt* cutOut = part->addAusschnitt(100.0, 40.0, c.x, 20.0, 0.0, 0.0);
        EXPECT_NEAR(alongRun(*cutOut), c.expectedCentre, 1e-9);
        part->recalcAusschnitt(0);
        EXPECT_NEAR(alongRun(*cutOut), c.expectedCentre, 1e-9);
    }
}

// A cut-out whose size or place is no number, or beyond any drawing, would be saved with the part
// and refused as damage when the drawing is read again (the whole tray then reads as a proxy);
// one without width or height is no opening: neither is made, and the part keeps its cut-outs.
TEST(CableTrayCutOuts, ACutOutOfNoNumberOrBeyondAnyDrawingIsNotMade)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double width, height, x, y, rotation;
    } cases[] = {{"width no number", nan, 40, 500, 30, 0},  {"height 1e300", 100, 1e300, 500, 30, 0},
                 {"x no number", 100, 40, nan, 30, 0},      {"y 1e300", 100, 40, 500, 1e300, 0},
                 {"rotation no number", 100, 40, 500, 30, nan},
                 {"no width", 0, 40, 500, 30, 0},           {"negative height", 100, -40, 500, 30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0));
        ASSERT_NE(part->addAusschnitt(100.0, 40.0, 1500.0, 30.0, 0.0, 0.0), nullptr);
        EXPECT_EQ(part->addAusschnitt(c.width, c.height, c.x, c.y, c.rotation, 0.0), nullptr);
        EXPECT_EQ(part->ausschnittAnzahl(), 1);
        std::unique_ptr<nvkDbCableTray> copy;
        EXPECT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    }
}

TEST(CableTrayCutOuts, RecalculationKeepsClearOfEndsAndInsideTheFace)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 200.0, 60.0));
    nvkDbCableTrayAusschnitt* nearStart = part->addAusschnitt(100.0, 20.0, 10.0, 30.0, 0.0, 0.0);
    nvkDbCableTrayAusschnitt* low = part->addAusschnitt(100.0, 80.0, 1000.0, 10.0, kPi / 2, 0.0);
    // A zero section length has no joints (and must not loop).
    part->setParameterDouble(16, 0.0);
    part->recalcAusschnitt(-1);
    EXPECT_NEAR(alongRun(*nearStart), 75.0, 1e-9);
    // The top face is 200 wide; y 10 with height 80 is pushed to 40 (the face runs from +X).
    EXPECT_NEAR(low->getPosition().y, -(100.0 - 40.0), 1e-9);
}

TEST(CableTrayCutOuts, EraseMarksAndReorganisationRemoves)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0));
    for (double x : {300.0, 800.0, 1300.0}) part->addAusschnitt(100.0, 40.0, x, 20.0, 0.0, 0.0);
    EXPECT_EQ(part->eraseAusschnitt(5, false), Acad::eInvalidInput);
    EXPECT_EQ(part->eraseAusschnitt(-1, false), Acad::eOk);
    EXPECT_EQ(part->ausschnittAnzahl(), 3);
    EXPECT_TRUE(part->isGraphicsDirty());
    part->reorgAusschnittIndices();
    EXPECT_EQ(part->ausschnittAnzahl(), 0);
    EXPECT_EQ(part->eraseAusschnitt(0, true), Acad::eInvalidInput);
}

// Cutting shortens: a point beyond the other end turned the tray inside out (its start past its
// end), one behind the cut end lengthened it and erased cut-outs it never cut off. Both are
// refused and the part stays as it was.
TEST(CableTrayCutOuts, CuttingBeyondTheOtherEndOrOutwardsIsRefused)
{
    const struct {
        const char* name;
        bool atStart;
        AcGePoint3d point;
    } cases[] = {{"start cut beyond the end", true, {3500, 0, 0}},
                 {"start cut behind the start", true, {-500, 0, 0}},
                 {"end cut behind the start", false, {-500, 0, 0}},
                 {"end cut beyond the end", false, {3500, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0));
        part->addAusschnitt(100.0, 40.0, 300.0, 20.0, 0.0, 0.0);
        part->addAusschnitt(100.0, 40.0, 2700.0, 20.0, 0.0, 0.0);
        EXPECT_EQ(c.atStart ? part->cutStartpoint(c.point) : part->cutEndpoint(c.point), 0);
        EXPECT_TRUE(part->startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
        EXPECT_TRUE(part->endPoint().isEqualTo(AcGePoint3d(3000, 0, 0)));
        ASSERT_EQ(part->ausschnittAnzahl(), 2);
        EXPECT_NEAR(part->getKanalAusschnitt(1)->localX(), 2700.0, 1e-9);
    }
}

TEST(CableTrayCutOuts, CuttingErasesCutOffCutOutsAndKeepsTheOthersInPlace)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0));
    part->addAusschnitt(100.0, 40.0, 300.0, 20.0, 0.0, 0.0);
    nvkDbCableTrayAusschnitt* kept = part->addAusschnitt(100.0, 40.0, 1500.0, 20.0, 0.0, 0.0);
    EXPECT_EQ(part->cutStartpoint(AcGePoint3d(2950, 0, 0)), 0);
    EXPECT_EQ(part->cutStartpoint(AcGePoint3d(500, 0, 0)), 1);
    ASSERT_EQ(part->ausschnittAnzahl(), 1);
    EXPECT_EQ(part->getKanalAusschnitt(0), kept);
    EXPECT_NEAR(kept->localX(), 1000.0, 1e-9);
    part->recalcAusschnitt(-1);
    EXPECT_NEAR(alongRun(*kept), 1500.0, 1e-9);

    std::unique_ptr<nvkDbCableTray> other(makeStraight(1000.0));
    other->addAusschnitt(60.0, 40.0, 480.0, 20.0, 0.0, 0.0);
    EXPECT_EQ(other->cutEndpoint(AcGePoint3d(99, 0, 0)), 0);
    EXPECT_EQ(other->ausschnittAnzahl(), 1);
    EXPECT_EQ(other->cutEndpoint(AcGePoint3d(500, 0, 0)), 1);
    EXPECT_EQ(other->ausschnittAnzahl(), 0);
}

TEST(CableTrayCutOuts, ReferenceEdgesAndOutline)
{
    std::unique_ptr<nvkDbCableTray> straight(makeStraight(1000.0));
    AcGePoint3dArray edges;
    straight->getBezugskanten(0, 1, 0.0, edges);
    EXPECT_EQ(edges.length(), 18);
    std::unique_ptr<nvkDbCableTray> bend(makePart(kEtBogen, 2));
    for (auto [index, value] : {std::pair{1, 60.0}, {2, 200.0}, {11, 100.0}, {15, 90.0}}) {
        bend->setParameterDouble(index, value);
    }
    bend->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    bend->getBezugskanten(0, 1, 0.0, edges);
    EXPECT_EQ(edges.length(), 27);
    // The axis edge (type 4) runs through the corner.
    EXPECT_TRUE(edges[3 * 4 + 1].isEqualTo(AcGePoint3d(200, 0, 0)));

    std::unique_ptr<AcDbPolyline> outline(straight->createOutlinePolyline());
    EXPECT_TRUE(outline->normal().isEqualTo(AcGeVector3d(0, 0, 1)));
    EXPECT_EQ(outline->numVerts(), 2u);
    EXPECT_TRUE(outline->isClosed());
}

TEST(CableTrayCatalogueRow, AFailedChangeOfRowAnswersFailure)
{
    // A part without a family cannot be placed from the new row.
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0));
    part->setBauteilTyp(-1);
    std::unique_ptr<nvkDbCableTray> unplaceable(makePart(-1, 2));
    EXPECT_EQ(unplaceable->changeCatalogRow(AcDbObjectId()), 0);
    // A bend that lost its ports has no start or axis to be placed from.
    std::unique_ptr<nvkDbCableTray> portless(makePart(kEtBogen, 0));
    EXPECT_EQ(portless->changeCatalogRow(AcDbObjectId()), 0);
    EXPECT_EQ(part->changeCatalogRow(AcDbObjectId()), 1);
    EXPECT_TRUE(part->startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
}

TEST(CableTrayCatalogueRow, AFailedChangeOfRowKeepsTheRowThePartWasDrawnFrom)
{
    TrayDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet();
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, drawing.table(set, L"NTK_TSTUECK"), AcDb::kForRead), Acad::eOk);
    double width = 0.0;
    AcDbObjectId first, second;
    table->getClosestHoehe(60.0, width, first);
    table->getClosestHoehe(100.0, width, second);
    table->close();
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_NE(first, second);
    // A tee that lost its branch port cannot be placed from a row.
    std::unique_ptr<nvkDbCableTray> tee(makePart(kEtTStueck, 2));
    tee->setMaterialId(first);
    const AcDbObjectId firstTable = tee->getPartDictId(), firstSet = tee->getPartsSetId();
    EXPECT_EQ(tee->changeCatalogRow(second), 0);
    EXPECT_EQ(tee->getPartRecId(), first);
    EXPECT_EQ(tee->getPartDictId(), firstTable);
    EXPECT_EQ(tee->getPartsSetId(), firstSet);
}

// An end point typed or picked as no number, or beyond any drawing, moves nothing: the grips,
// the clamped moves and the stretch leave the part as it was (a no-number point made the part
// 100 mm long, or put a port at infinity while answering success).
TEST(CableTrayEditing, EndPointsThatAreNoNumberOrBeyondAnyDrawingMoveNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const AcGePoint3d points[] = {{nan, 0, 0}, {inf, 0, 0}, {1e300, 0, 0}, {-1e300, 0, 0}, {500, 1e11, 0}};
    const char* operations[] = {"grip at the start", "grip at the end", "possible end point", "possible start point",
                                "stretch of the end"};
    for (const AcGePoint3d& point : points) {
        for (int op = 0; op < 5; ++op) {
            SCOPED_TRACE(testing::Message() << operations[op] << " to " << point.x << "," << point.y);
            std::unique_ptr<nvkDbCableTray> part(makeStraight(1500.0));
            int result = -1;
            switch (op) {
            case 0: result = part->moveStartPoint(point); break;
            case 1: result = part->moveEndPoint(point); break;
            case 2: result = part->setPossibleEndpoint(point); break;
            case 3: result = part->setPossibleStartpoint(point); break;
            default: {
                AcDbIntArray indices;
                indices.append(1);
                EXPECT_EQ(part->moveStretchPointsAt(indices, point - AcGePoint3d(1500, 0, 0)), Acad::eOk);
                result = 0;
            }
            }
            EXPECT_EQ(result, 0);
            EXPECT_NEAR(part->length(), 1500.0, 1e-9);
            EXPECT_TRUE(part->getKanalAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(0, 0, 0)));
            EXPECT_TRUE(part->getKanalAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(1500, 0, 0)));
        }
    }
}

// Sizes of ports and cut-outs and cut-out rotations that are no number or beyond any drawing
// are refused like a zero, and the stored size stays.
TEST(CableTrayEditing, SizesThatAreNoNumberOrBeyondAnyDrawingAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double value : {nan, inf, -inf, 1e300, 0.0, -5.0}) {
        SCOPED_TRACE(value);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1500.0));
        ASSERT_NE(part->addAusschnitt(100.0, 40.0, 500.0, 30.0, 0.0, 0.0), nullptr);
        const double width = part->getAnschlussBreite(0), height = part->getAnschlussHoehe(0);
        EXPECT_EQ(part->setAnschlussBreite(value, -1), Acad::eInvalidInput);
        EXPECT_EQ(part->setAnschlussHoehe(value, 0), Acad::eInvalidInput);
        EXPECT_EQ(part->setAusschnittBreite(value, -1), Acad::eInvalidInput);
        EXPECT_EQ(part->setAusschnittHoehe(value, 0), Acad::eInvalidInput);
        EXPECT_EQ(part->getAnschlussBreite(0), width);
        EXPECT_EQ(part->getAnschlussHoehe(0), height);
        EXPECT_EQ(part->getKanalAusschnitt(0)->getBreite(), 100.0);
        EXPECT_EQ(part->getKanalAusschnitt(0)->getHoehe(), 40.0);
        if (!(value >= 0.0)) {
            EXPECT_EQ(part->setAusschnittRotation(value, 0), Acad::eInvalidInput);
            EXPECT_EQ(part->getKanalAusschnitt(0)->rotation(), 0.0);
        }
    }
}

// Bending a part by an angle, extension or radius that is no number or beyond any drawing is
// refused and leaves ports and parameters as they were (the far port went to no number).
TEST(CableTrayEditing, BendValuesThatAreNoNumberOrBeyondAnyDrawingAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double angle, extensionIndex, extensionOther, radius;
    } cases[] = {{"angle no number", nan, 0, 0, 100},
                 {"angle 1e300", 1e300, 0, 0, 100},
                 {"extension no number", kPi / 2, nan, 0, 100},
                 {"other extension 1e300", kPi / 2, 0, 1e300, 100},
                 {"radius infinite", kPi / 2, 0, 0, std::numeric_limits<double>::infinity()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1500.0));
        const double radius = part->getParameterDouble(11);
        EXPECT_EQ(part->setAnschlussWinkel(0, 1, c.angle, c.extensionIndex, c.extensionOther, c.radius),
                  Acad::eInvalidInput);
        EXPECT_TRUE(part->getKanalAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(1500, 0, 0)));
        EXPECT_EQ(part->getParameterDouble(11), radius);
    }
}

// Placing a part's two ends on one point, or with an up vector along the run, is refused and
// leaves the part as it was (it answered success with both ports on one point, or with ports
// whose axes no longer followed the run).
TEST(CableTrayEditing, TwoEndsOnOnePointOrAnUpVectorAlongTheRunAreRefused)
{
    struct Case {
        const char* name;
        AcGePoint3d start, end;
        AcGeVector3d up;
    } cases[] = {{"both ends on one point", {100, 100, 0}, {100, 100, 0}, {0, 0, 1}},
                 {"up along the run", {0, 0, 0}, {0, 0, 800}, {0, 0, 1}},
                 {"no up vector", {0, 0, 0}, {800, 0, 0}, {0, 0, 0}},
                 {"end beyond any drawing", {0, 0, 0}, {1e300, 0, 0}, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1500.0));
        EXPECT_EQ(part->setAnschlussPosition(c.start, c.end, c.up, 4), Acad::eInvalidInput);
        EXPECT_TRUE(part->getKanalAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(0, 0, 0)));
        EXPECT_TRUE(part->getKanalAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(1500, 0, 0)));
        EXPECT_NEAR(part->length(), 1500.0, 1e-9);
    }
    // A sound placement still works.
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1500.0));
    EXPECT_EQ(part->setAnschlussPosition(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 900, 0), AcGeVector3d(0, 0, 1), 4),
              Acad::eOk);
    EXPECT_NEAR(part->length(), 900.0, 1e-9);
}

// A tee or cross placed from points whose run has no length or whose branch point lies on the
// run's line (or is no number) is refused and keeps its ports where they were.
TEST(CableTrayEditing, BranchFittingsFromPointsThatSpanNoPlaneAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        AcGePoint3d start, end, branch;
    } cases[] = {{"run of no length", {0, 0, 0}, {0, 0, 0}, {300, 200, 0}},
                 {"branch on the run's line", {0, 0, 0}, {700, 0, 0}, {1000, 0, 0}},
                 {"branch no number", {0, 0, 0}, {700, 0, 0}, {nan, 200, 0}}};
    for (int ports : {3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << ports << " ports, " << c.name);
            std::unique_ptr<nvkDbCableTray> part(makePart(ports == 3 ? kEtTStueck : kEtKreuzung, ports));
            const std::pair<int, double> values[] = {{0, 700}, {1, 60}, {2, 200}, {4, 200}, {5, 150}, {6, 100},
                                                     {8, 100}, {9, 100}, {10, 150}, {11, 50}, {12, 50}, {13, 50},
                                                     {14, 50}};
            for (const auto& [index, value] : values) part->setParameterDouble(index, value);
            part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0),
                                        AcGeVector3d(0, -1, 0));
            std::vector<AcGePoint3d> before;
            for (int i = 0; i < ports; ++i) before.push_back(part->getKanalAnschluss(i)->getPosition());
            AcGePoint3d end = c.end;
            const Acad::ErrorStatus es = ports == 3
                                             ? part->setTeeFromPoints(c.start, end, c.branch, 4)
                                             : part->setCrossFromPoints(c.start, end, c.branch, AcGePoint3d(300, -200, 0), 4);
            EXPECT_EQ(es, Acad::eInvalidInput);
            for (int i = 0; i < ports; ++i)
                EXPECT_TRUE(part->getKanalAnschluss(i)->getPosition().isEqualTo(before[static_cast<std::size_t>(i)])) << i;
        }
    }
}

// A bend laid through a start, corner and end point: a sound bend of a quarter turn, then
// picks and values that give no bend (an end on the corner, legs along one line or folded back
// on each other, widths and extensions of no number or beyond any drawing) are refused and
// leave the ports, parameters and axis point where they were; the part still reads back.
TEST(CableTrayEditing, BendsFromPointsThatGiveNoBendAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto bend = [] {
        std::unique_ptr<nvkDbCableTray> part(makePart(kEtBogen, 2));
        part->setAnschlussBreite(200.0, -1);
        part->setAnschlussHoehe(60.0, -1);
        return part;
    };
    {
        std::unique_ptr<nvkDbCableTray> part = bend();
        ASSERT_EQ(part->setAnschlussWinkel(AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1000, 0), 0,
                                           200, 0, 30, 200, 0, 40, 100, 4),
                  Acad::eOk);
        EXPECT_NEAR(part->getParameterDouble(15), 90.0, 1e-9);
        EXPECT_TRUE(part->getKanalAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(-230, 0, 0)));
        EXPECT_TRUE(part->getKanalAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(0, 240, 0)));
    }
    struct Case {
        const char* name;
        AcGePoint3d start, corner, end;
        double width0, width1, extension0, extension1, radius;
    } cases[] = {
        {"start on the corner", {0, 0, 0}, {0, 0, 0}, {0, 1000, 0}, 200, 200, 0, 0, 100},
        {"end on the corner", {-1000, 0, 0}, {0, 0, 0}, {0, 0, 0}, 200, 200, 0, 0, 100},
        {"straight through", {-1000, 0, 0}, {0, 0, 0}, {1000, 0, 0}, 200, 200, 0, 0, 100},
        {"folded back", {-1000, 0, 0}, {0, 0, 0}, {-500, 0, 0}, 200, 200, 0, 0, 100},
        {"corner no number", {-1000, 0, 0}, {nan, 0, 0}, {0, 1000, 0}, 200, 200, 0, 0, 100},
        {"end beyond any drawing", {-1000, 0, 0}, {0, 0, 0}, {0, 1e300, 0}, 200, 200, 0, 0, 100},
        {"start width no number", {-1000, 0, 0}, {0, 0, 0}, {0, 1000, 0}, nan, 200, 0, 0, 100},
        {"end width 0", {-1000, 0, 0}, {0, 0, 0}, {0, 1000, 0}, 200, 0, 0, 0, 100},
        {"extension no number", {-1000, 0, 0}, {0, 0, 0}, {0, 1000, 0}, 200, 200, nan, 0, 100},
        {"extension 1e300", {-1000, 0, 0}, {0, 0, 0}, {0, 1000, 0}, 200, 200, 0, 1e300, 100},
        {"radius infinite", {-1000, 0, 0}, {0, 0, 0}, {0, 1000, 0}, 200, 200, 0, 0,
         std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part = bend();
        ASSERT_EQ(part->setAnschlussWinkel(AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1000, 0), 0,
                                           200, 0, 30, 200, 0, 40, 100, 4),
                  Acad::eOk);
        double before[32];
        for (int i = 0; i < 32; ++i) before[i] = part->getParameterDouble(i);
        const AcGePoint3d p0 = part->getKanalAnschluss(0)->getPosition();
        const AcGePoint3d p1 = part->getKanalAnschluss(1)->getPosition();
        const AcGeVector3d x1 = part->getKanalAnschluss(1)->getXVec();
        const AcGePoint3d middle = part->midPoint();
        EXPECT_EQ(part->setAnschlussWinkel(c.start, c.corner, c.end, 0, c.width1, 0, c.extension0, c.width0, 0,
                                           c.extension1, c.radius, 4),
                  Acad::eInvalidInput);
        for (int i = 0; i < 32; ++i) EXPECT_EQ(part->getParameterDouble(i), before[i]) << i;
        EXPECT_TRUE(part->getKanalAnschluss(0)->getPosition().isEqualTo(p0));
        EXPECT_TRUE(part->getKanalAnschluss(1)->getPosition().isEqualTo(p1));
        EXPECT_TRUE(part->getKanalAnschluss(1)->getXVec().isEqualTo(x1));
        EXPECT_TRUE(part->midPoint().isEqualTo(middle));
        std::unique_ptr<nvkDbCableTray> copy;
        EXPECT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    }
}

// A stub in a cut-out of a tray turns to its new reference edge only when the host's side it
// sits in is deep enough for it: top or bottom edge (3, 5) lay its width along the host's
// height and exchange width and height, a side edge (1, 7) keeps them; other edges, a host side
// too shallow, a host that is gone or no host give false and leave the stub as it was.
TEST(CableTrayEditing, AStubTurnsToItsReferenceEdgeWhereTheHostHasRoom)
{
    struct Case {
        const char* name;
        int type;
        double rotation;
        bool hostErased, turns;
        double height, width;  // the stub's own ends after the call: P[1] and P[4]
    } cases[] = {
        {"top edge in the floor", kBezugObenMitte, 0.0, false, true, 200, 60},
        {"bottom edge in the floor", kBezugUntenMitte, 0.0, false, true, 200, 60},
        {"left edge in the floor: 220 wide in 100 deep", kBezugMitteLinks, 0.0, false, false, 60, 200},
        {"left edge in a side wall", kBezugMitteLinks, kPi / 2, false, true, 60, 200},
        {"right edge in a side wall", kBezugMitteRechts, 3 * kPi / 2, false, true, 60, 200},
        {"centre", 4, 0.0, false, false, 60, 200},
        {"host erased", kBezugObenMitte, 0.0, true, false, 60, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayDrawing drawing;
        nvkDbCableTray* host = makeStraight(2000.0, 300.0, 100.0);
        ASSERT_NE(host->addAusschnitt(220.0, 60.0, 1000.0, 0.0, c.rotation, 0.0), nullptr);
        const AcDbObjectId hostId = drawing.append(host);
        std::unique_ptr<nvkDbCableTray> stub(makePart(kEtStutzen, 2));
        const std::pair<int, double> values[] = {{0, 100}, {1, 60}, {2, 220}, {4, 200}, {11, 20}};
        for (const auto& [index, value] : values) stub->setParameterDouble(index, value);
        stub->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(1000, 0, 0), AcGeVector3d(0, 0, 1),
                                    AcGeVector3d(1, 0, 0));
        stub->getKanalAnschluss(0)->setConnection(hostId, 2);
        stub->setBezugType(c.type);
        if (c.hostErased) {
            ASSERT_EQ(acdbOpenObject(host, hostId, AcDb::kForWrite), Acad::eOk);
            host->erase(true);
            host->close();
        }
        const AcGeVector3d x0 = stub->getKanalAnschluss(0)->getXVec();
        const AcGeVector3d y0 = stub->getKanalAnschluss(0)->getYVec();
        EXPECT_EQ(stub->reorientStutzen(), c.turns);
        EXPECT_DOUBLE_EQ(stub->getParameterDouble(1), c.height);
        EXPECT_DOUBLE_EQ(stub->getParameterDouble(4), c.width);
        EXPECT_DOUBLE_EQ(stub->getParameterDouble(2), c.turns ? c.width + 20 : 220.0);
        EXPECT_DOUBLE_EQ(stub->getAnschlussBreite(0), c.turns ? c.width + 20 : 220.0);
        EXPECT_DOUBLE_EQ(stub->getAnschlussHoehe(0), c.height);
        const AcGeVector3d x = stub->getKanalAnschluss(0)->getXVec();
        const AcGeVector3d expected = !c.turns || c.type == kBezugMitteLinks || c.type == kBezugMitteRechts ? x0
                                      : c.type == kBezugObenMitte                                           ? -y0
                                                                                                           : y0;
        EXPECT_TRUE(x.isEqualTo(expected)) << x.x << " " << x.y << " " << x.z;
        EXPECT_TRUE(stub->startPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
    }
}

// A length set directly that is no number or beyond any drawing moves no port (the part would
// hold a port at no number and no longer read back); any other length moves the named end,
// however short.
TEST(CableTrayEditing, ALengthOfNoNumberOrBeyondAnyDrawingMovesNoPort)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double length;
        int moveStart;
        AcGePoint3d start, end;
    } cases[] = {
        {"end to 500", 500.0, 0, {0, 0, 0}, {500, 0, 0}},
        {"start to 50 before the end", 50.0, 1, {1450, 0, 0}, {1500, 0, 0}},
        {"no number", nan, 0, {0, 0, 0}, {1500, 0, 0}},
        {"1e300 at the start", 1e300, 1, {0, 0, 0}, {1500, 0, 0}},
        {"infinite", std::numeric_limits<double>::infinity(), 0, {0, 0, 0}, {1500, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1500.0));
        part->setLength(c.length, c.moveStart);
        EXPECT_TRUE(part->getKanalAnschluss(0)->getPosition().isEqualTo(c.start));
        EXPECT_TRUE(part->getKanalAnschluss(1)->getPosition().isEqualTo(c.end));
        std::unique_ptr<nvkDbCableTray> copy;
        EXPECT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    }
}

// A fitting length of no number or beyond any drawing is not taken: both ends keep theirs and
// the part still reads back (the port was refused as damaged when the drawing was opened).
TEST(CableTrayEditing, AFittingLengthOfNoNumberOrBeyondAnyDrawingIsNotTaken)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double length;
        double start, end;
    } cases[] = {{"25 at the start", 25.0, 25.0, 0.0},
                 {"no number", nan, 0.0, 40.0},
                 {"1e300", 1e300, 0.0, 40.0},
                 {"minus infinity", -std::numeric_limits<double>::infinity(), 0.0, 40.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1500.0));
        part->setPasslaenge(1, 40.0);
        part->setPasslaenge(0, c.length);
        EXPECT_EQ(part->getKanalAnschluss(0)->getPasslaenge(), c.start);
        EXPECT_EQ(part->getKanalAnschluss(1)->getPasslaenge(), c.end);
        std::unique_ptr<nvkDbCableTray> copy;
        EXPECT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    }
}

// One port placed at a point of no number or beyond any drawing is refused and stays where it
// was (the part no longer read back); a sound point places it.
TEST(CableTrayEditing, APortPlacedAtNoNumberOrBeyondAnyDrawingIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        AcGePoint3d point;
        Acad::ErrorStatus status;
        AcGePoint3d end;
    } cases[] = {{"sound", {1200, 0, 0}, Acad::eOk, {1200, 0, 0}},
                 {"no number", {nan, 0, 0}, Acad::eInvalidInput, {1500, 0, 0}},
                 {"beyond any drawing", {0, 0, 1e300}, Acad::eInvalidInput, {1500, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1500.0));
        EXPECT_EQ(part->setAnschlussPosition(c.point, 1, 4), c.status);
        EXPECT_TRUE(part->getKanalAnschluss(1)->getPosition().isEqualTo(c.end));
        std::unique_ptr<nvkDbCableTray> copy;
        EXPECT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    }
}

// A short straight part, a transition or an offset piece stretched at one end moves only that
// port, but never past or onto the other end nor shorter than 100 mm along its run (it was
// turned inside out, or left with no length); lengthening and moves across the run stand.
TEST(CableTrayEditing, StretchingOneEndKeepsItInFrontOfTheOther)
{
    struct Case {
        const char* name;
        int kind;
        double length;
        int index;
        AcGeVector3d offset;
        AcGePoint3d start, end;
    } cases[] = {
        {"end 100 longer", kEtKanal, 900, 1, {100, 0, 0}, {0, 0, 0}, {1000, 0, 0}},
        {"end to 100 mm", kEtKanal, 900, 1, {-800, 0, 0}, {0, 0, 0}, {100, 0, 0}},
        {"end to 50 mm", kEtKanal, 900, 1, {-850, 0, 0}, {0, 0, 0}, {900, 0, 0}},
        {"end onto the start", kEtKanal, 900, 1, {-900, 0, 0}, {0, 0, 0}, {900, 0, 0}},
        {"end past the start", kEtKanal, 900, 1, {-1200, 0, 0}, {0, 0, 0}, {900, 0, 0}},
        {"start past the end", kEtKanal, 900, 0, {1000, 0, 0}, {0, 0, 0}, {900, 0, 0}},
        {"end across the run", kEtKanal, 900, 1, {0, 500, 0}, {0, 0, 0}, {900, 500, 0}},
        {"a 50 mm part 10 longer", kEtKanal, 50, 1, {10, 0, 0}, {0, 0, 0}, {60, 0, 0}},
        {"transition end past the start", kEtUebergangSym, 900, 1, {-1000, 0, 0}, {0, 0, 0}, {900, 0, 0}},
        {"transition start across", kEtUebergangSym, 900, 0, {0, 80, 0}, {0, 80, 0}, {900, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(c.length));
        part->setBauteilTyp(c.kind);
        AcDbIntArray indices;
        indices.append(c.index);
        EXPECT_EQ(part->moveStretchPointsAt(indices, c.offset), Acad::eOk);
        EXPECT_TRUE(part->startPoint().isEqualTo(c.start)) << part->startPoint().x;
        EXPECT_TRUE(part->endPoint().isEqualTo(c.end)) << part->endPoint().x;
    }
}
