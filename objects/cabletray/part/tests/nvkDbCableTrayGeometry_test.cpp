// Geometry recompute, reference edges, faces, placement by family and classification of
// cable-tray parts.
#include "nvkDbCableTray.h"

#include "NORVAKVARS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AcGeMatrix3d.h"
#include "Face3d.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayGeometry.h"
#include "traycore_test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;
// kD is the direction in which the run goes into a part and kB the across direction of port 0. A
// port's normal points out of the part, so port 0 of a part placed with these reads -kD, and "the
// -B side" means +Y.
const AcGeVector3d kD(1, 0, 0);
const AcGeVector3d kB(0, -1, 0);  // B x D = +Z

// Every parameter is set before the placement, because the placement lays out the ports from the
// parameters as they stand at that moment. The flag picks the form: false puts port 0 on the
// origin, true puts the axis point there (the middle of a straight part, the corner of a bend).
// The placement's return value is dropped, so a test about refusals calls the placement itself.
std::unique_ptr<nvkDbCableTray> placed(int kind, int ports, std::initializer_list<std::pair<int, double>> values,
                                       bool axisPoint = false)
{
    std::unique_ptr<nvkDbCableTray> part(makePart(kind, ports));
    for (const auto& [index, value] : values) part->setParameterDouble(index, value);
    if (axisPoint) part->setDataWithAxisPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), kD, kB);
    else part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), kD, kB);
    return part;
}

// The tolerance is absolute, 1e-6 on each coordinate, which suits the positions of up to some
// hundred units used with it.
void expectPoint(const AcGePoint3d& actual, double x, double y, double z)
{
    EXPECT_NEAR(actual.x, x, 1e-6);
    EXPECT_NEAR(actual.y, y, 1e-6);
    EXPECT_NEAR(actual.z, z, 1e-6);
}

}  // namespace

TEST(CableTrayGeometry, StraightPartHasItsMidpointAndNoArcs)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0));
    expectPoint(part->basePoint(), 500, 0, 0);
    // A part without arcs holds kUnset in its arc points, so code that draws or measures arcs has
    // to test for that value before it uses them as coordinates.
    EXPECT_EQ(part->arcStart().x, nvkDbCableTray::kUnset);
    EXPECT_EQ(part->arcCenter(1).x, nvkDbCableTray::kUnset);
    EXPECT_TRUE(part->richtVec().isEqualTo(kD));
    EXPECT_TRUE(part->normal().isEqualTo(AcGeVector3d(0, 0, 1)));
    EXPECT_NEAR(part->length(), 1000.0, 1e-9);
}

// The part is 200 wide and 60 high, so the reference edge lies 100 off the axis sideways and 30
// off it in height. Type 4 is the axis itself, types 1, 3 and 5 move in one direction, and type 8
// moves in both at once: (0, -100, -30).
TEST(CableTrayGeometry, ReferenceEdgeOffsetsFollowTheType)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0, 200.0, 60.0));
    struct Case {
        int type;
        AcGeVector3d offset;
    } cases[] = {{4, {0, 0, 0}}, {3, {0, 0, 30}}, {5, {0, 0, -30}}, {1, {0, 100, 0}}, {8, {0, -100, -30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The offset is read straight after the type is set, without a new placement, so it has to
        // follow the stored type at once.
        part->setBezugTypeAt(0, c.type);
        EXPECT_TRUE(part->bezugOffset().isEqualTo(c.offset));
    }
    // Set at port 1, the type is stored as seen from port 0.
    part->setBezugTypeAt(1, 2);
    // The stored type differs from the 2 given at port 1, and reading at port 1 gives 2 again. The
    // conversions for writing and reading must therefore stay inverse to each other; changing just
    // one of them breaks this pair of checks.
    EXPECT_NE(part->getBezugType(), 2);
    EXPECT_EQ(part->getBezugTypeAt(1), 2);
}

TEST(CableTrayGeometry, SideFacesByAngle)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0, 200.0, 60.0));
    Face3d top, bottom, none;
    part->getFace(kPi / 2, 0.0, top);
    part->getFace(3 * kPi / 2, 0.0, bottom);
    // An angle of 1.0 radian, about 57 degrees, belongs to none of the sides. The caller gets no
    // error for it, just a face whose corners all lie on the origin.
    part->getFace(1.0, 0.0, none);
    // Port 0's Y axis is +Z: pi/2 is the side along +Y (of the port), 3pi/2 along -Y.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(top.corner(k).z, 30.0, 1e-9);
        EXPECT_NEAR(bottom.corner(k).z, -30.0, 1e-9);
        EXPECT_TRUE(none.corner(k).isEqualTo(AcGePoint3d::kOrigin));
    }
    EXPECT_EQ(top.cornerCount(), 4);
}

TEST(CableTrayGeometry, ChangeOfDirectionLegs)
{
    // The edge results start at -1 and the legs at 0, so that neither the expected 0.0 nor the
    // expected 200.0 can pass on an untouched variable.
    double e1 = -1, e2 = -1, leg2 = 0, leg1 = 0;
    // The second leg comes before the first in the argument list, which is easy to swap because
    // both are 200 here. The value fits (100 + 200 / 2) * tan(90 / 2 degrees) = 200, the radius to
    // the axis times the tangent of half the angle.
    checkEFRichtungsAenderung(200.0, 200.0, 90.0, 100.0, 0.0, e1, e2, leg2, leg1);
    EXPECT_DOUBLE_EQ(leg1, 200.0);
    EXPECT_DOUBLE_EQ(leg2, 200.0);
    EXPECT_DOUBLE_EQ(e1, 0.0);
    EXPECT_DOUBLE_EQ(e2, 0.0);
}

// The limit between short and normal pieces is inclusive: 900 is short, 901 is not. It is compared
// with the length parameter as stored. With a unit factor of 10, multiplying would make 900 a
// normal piece (9000) and dividing would make 1000 a short one (100), and both rows would fail.
TEST(CableTrayPlacement, StraightKindFollowsItsLengthInAnyUnit)
{
    struct Case {
        double length;
        double unitFactor;
        int kind;
    } cases[] = {{1000, 1, kEtKanal}, {900, 1, kEtKanalKurz}, {901, 1, kEtKanal}, {900, 10, kEtKanalKurz},
                 {1000, 10, kEtKanal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::unique_ptr<nvkDbCableTray> part(makePart(kEtKanal, 2));
        part->setObjZeinh(c.unitFactor);
        part->setParameterDouble(0, c.length);
        part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), kD, kB);
        EXPECT_EQ(part->bauteilTyp(), c.kind);
    }
}

TEST(CableTrayPlacement, TeeFromPortZeroAndFromItsBranch)
{
    // The same values serve both placements below, so any difference between the two parts comes
    // from the placement form alone.
    const std::initializer_list<std::pair<int, double>> tee = {{0, 600}, {1, 60}, {2, 200}, {4, 200}, {8, 100},
                                                               {10, 50}, {9, 100}, {5, 0}};
    std::unique_ptr<nvkDbCableTray> part = placed(kEtTStueck, 3, tee);
    // Parameters 23 and 24 are not in the list above. After the placement, 23 equals the distance
    // from port 0 to the crossing, which is the x of 100 checked next.
    EXPECT_DOUBLE_EQ(part->getParameterDouble(23), 100.0);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(24), 90.0);
    expectPoint(part->basePoint(), 100, 0, 0);
    // The branch leaves on the -B side (+Y here), 200 from the crossing.
    expectPoint(part->abzweigpoint(), 100, 200, 0);
    expectPoint(part->endPoint(), 600, 0, 0);
    EXPECT_TRUE(part->getKanalAnschluss(2)->getNormal().isEqualTo(AcGeVector3d(0, 1, 0)));

    // Counter-flow: placed from the branch port at the origin, running into the part along D.
    std::unique_ptr<nvkDbCableTray> counter(makePart(kEtTStueck, 3));
    for (const auto& [index, value] : tee) counter->setParameterDouble(index, value);
    // Here D leads along the branch, so the crossing lies 200 along +X and the run stands across
    // it, parallel to Y.
    counter->setDataWithGegenstromStartPointAbzweig(AcDbObjectId(), AcGePoint3d(0, 0, 0), kD, kB);
    expectPoint(counter->abzweigpoint(), 0, 0, 0);
    expectPoint(counter->basePoint(), 200, 0, 0);
    // The two distances add up to the run length, 100 + 500 = 600. Distances are compared instead
    // of points, so this leaves open which way along Y the run points.
    EXPECT_NEAR(counter->startPoint().distanceTo(counter->basePoint()), 100.0, 1e-9);
    EXPECT_NEAR(counter->endPoint().distanceTo(counter->basePoint()), 500.0, 1e-9);
    EXPECT_TRUE(counter->getKanalAnschluss(0)->getNormal().isParallelTo(AcGeVector3d(0, 1, 0)));
}

TEST(CableTrayPlacement, EveryFamilyPlacesItsPorts)
{
    struct Case {
        const char* name;
        int kind;
        int ports;
        std::initializer_list<std::pair<int, double>> values;
        AcGePoint3d end;
    } cases[] = {
        {"straight", kEtKanal, 2, {{0, 1500}, {1, 60}, {2, 200}}, {1500, 0, 0}},
        {"stub", kEtStutzen, 2, {{0, 100}, {1, 60}, {2, 220}, {4, 200}, {11, 20}}, {100, 10, 0}},
        {"symmetric transition", kEtUebergangSym, 2, {{0, 300}, {1, 60}, {2, 300}, {3, 60}, {4, 200}}, {300, 0, 0}},
        {"asymmetric transition", kEtUebergangAsym, 2, {{0, 300}, {1, 60}, {2, 300}, {3, 60}, {4, 200}, {5, 0}},
         {300, 50, 0}},
        {"offset centred", kEtEtage, 2, {{0, 400}, {1, 60}, {2, 200}, {4, 300}, {5, 0}}, {400, 0, 0}},
        {"offset sideways", kEtEtage, 2, {{0, 400}, {1, 60}, {2, 200}, {4, 200}, {5, 100}}, {400, 100, 0}},
        {"bend", kEtBogen, 2, {{1, 60}, {2, 200}, {11, 100}, {15, 90}, {5, 50}, {6, 50}}, {250, 250, 0}},
        {"mirrored bend", kEtBogen, 2, {{1, 60}, {2, 200}, {11, 100}, {15, -90}, {5, 50}, {6, 50}}, {250, -250, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part = placed(c.kind, c.ports, c.values);
        expectPoint(part->startPoint(), 0, 0, 0);
        expectPoint(part->endPoint(), c.end.x, c.end.y, c.end.z);
        EXPECT_TRUE(part->getKanalAnschluss(0)->getNormal().isEqualTo(-kD));
    }
}

TEST(CableTrayPlacement, MirroredBendReadsBackPositiveWithTheUpVectorTurned)
{
    std::unique_ptr<nvkDbCableTray> part = placed(kEtBogen, 2, {{1, 60}, {2, 200}, {11, 100}, {15, -90}});
    // The sign of the angle is not kept in parameter 15 but in the up vector: -90 about +Z becomes
    // 90 about -Z. Code that needs the side of a bend must look at normal() as well, since the
    // parameter alone reads the same for both.
    EXPECT_DOUBLE_EQ(part->getParameterDouble(15), 90.0);
    EXPECT_TRUE(part->normal().isEqualTo(AcGeVector3d(0, 0, -1)));
    // Both legs are 100 + 100 long from the corner.
    expectPoint(part->basePoint(), 200, 0, 0);
}

// A bend or angle of 180 degrees or more has legs that never meet (the tangent length of 180
// degrees is about 1e16 times the radius, which put port 1 that far off): both placement forms
// refuse it and leave the part as it was.
TEST(CableTrayPlacement, BendsOfHalfATurnOrMoreAreRefused)
{
    // The refusal has to look at the angle, not at the size of the legs: for 270 degrees the
    // tangent of the half angle is -1, so the legs would come out finite. The negative row shows
    // that the magnitude counts.
    for (double angle : {180.0, -180.0, 270.0, 1e9}) {
        for (bool axisPoint : {false, true}) {
            SCOPED_TRACE(testing::Message() << angle << (axisPoint ? " axis point" : " start point"));
            // The part starts as a valid 90 degree bend, so that the refused second placement has
            // a good state to preserve.
            std::unique_ptr<nvkDbCableTray> part = placed(kEtBogen, 2, {{1, 60}, {2, 200}, {11, 100}, {15, 90}});
            const AcGePoint3d end = part->endPoint();
            part->setParameterDouble(15, angle);
            const int placedAgain = axisPoint
                                        ? part->setDataWithAxisPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), kD, kB)
                                        : part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), kD, kB);
            // A return value of 0 means refused. The ports are checked too, because a placement
            // that moved one port before refusing would leave the part broken.
            EXPECT_EQ(placedAgain, 0);
            EXPECT_TRUE(part->endPoint().isEqualTo(end));
            EXPECT_EQ(part->getKanalAnschluss(0)->getPosition().x, 0.0);
        }
    }
}

TEST(CableTrayPlacement, CrossAndAxisPointForms)
{
    // The two branches of a cross need not share a crossing: the first leaves the run at x = 100
    // on the +Y side, the second at x = 400 on the other side. The base point goes with the first.
    std::unique_ptr<nvkDbCableTray> cross =
        placed(kEtKreuzung, 4, {{0, 800}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {6, 100}, {10, 50}, {5, 350}, {9, 100}});
    expectPoint(cross->basePoint(), 100, 0, 0);
    expectPoint(cross->abzweigpoint(), 100, 200, 0);
    expectPoint(cross->abzweig2point(), 400, -200, 0);

    std::unique_ptr<nvkDbCableTray> straight = placed(kEtKanal, 2, {{0, 1000}, {1, 60}, {2, 200}}, true);
    expectPoint(straight->basePoint(), 0, 0, 0);
    expectPoint(straight->startPoint(), -500, 0, 0);

    // In this form the corner sits on the given point, so the start lies one leg of 200 before it
    // and the end one leg after it, already turned by 90 degrees.
    std::unique_ptr<nvkDbCableTray> bend = placed(kEtBogen, 2, {{1, 60}, {2, 200}, {11, 100}, {15, 90}}, true);
    expectPoint(bend->basePoint(), 0, 0, 0);
    expectPoint(bend->startPoint(), -200, 0, 0);
    expectPoint(bend->endPoint(), 0, 200, 0);
}

TEST(CableTrayGeometry, BendArcCentresFollowThePortWidths)
{
    // With equal widths both arcs share one centre. The axis radius is 100 + 200 / 2 = 200, so
    // from the start at the origin the centre is (0, 200) and the arc ends at (200, 200).
    std::unique_ptr<nvkDbCableTray> equal = placed(kEtBogen, 2, {{1, 60}, {2, 200}, {11, 100}, {15, 90}});
    EXPECT_TRUE(equal->arcCenter(1).isEqualTo(equal->arcCenter(2)));
    expectPoint(equal->arcCenter(1), 0, 200, 0);
    EXPECT_NEAR(equal->axisRadius(), 200.0, 1e-9);
    expectPoint(equal->arcEnd(), 200, 200, 0);

    std::unique_ptr<nvkDbCableTray> wider = placed(kEtBogen, 2, {{1, 60}, {2, 200}, {11, 100}, {15, 90}});
    // The width comes first and the port second, the reverse of setPasslaenge and setBezugTypeAt.
    // Swapped arguments would still compile through the implicit conversions between int and
    // double.
    wider->setAnschlussBreite(300.0, 0);
    // The width is changed after the placement, so the arc points are computed anew before they
    // are read. The centres then lie 100 apart, as much as the widths differ (300 - 200).
    wider->recompute();
    EXPECT_NEAR(wider->arcCenter(2).distanceTo(wider->arcCenter(1)), 100.0, 1e-9);
}

TEST(CableTrayGeometry, OffsetWithoutOffsetsHasNoMitrePlanes)
{
    std::unique_ptr<nvkDbCableTray> part = placed(kEtEtage, 2, {{0, 400}, {1, 60}, {2, 200}, {4, 200}});
    AcGePlane first, second;
    // False tells the caller that there are no planes to use. Setting parameter 5 is enough to
    // turn the answer to true, without placing the part again.
    EXPECT_FALSE(part->offsetMitrePlanes(first, second));
    part->setParameterDouble(5, 100.0);
    EXPECT_TRUE(part->offsetMitrePlanes(first, second));
}

// The kind is worked out from the widths, heights and positions of the ports. A width change from
// 120 to 100 leaves 10 on each side when centred, so parameter 5 is 10; shifted by 10 it is flush
// on one side and 20 on the other. Equal widths with a shift make an offset piece. A stub is the
// exception: it keeps its stored kind although its ports match the asymmetric row.
TEST(CableTrayClassification, PortsDecideTheKind)
{
    struct Case {
        const char* name;
        double length;
        double w0, h0, w1, h1;
        double dx, dy;  // position of port 1 across (X of port 0) and up
        int storedKind;
        int expectedKind;
        double p5, p6;
    } cases[] = {
        {"900 coaxial", 900, 100, 60, 100, 60, 0, 0, kEtKanal, kEtKanalKurz, 0, 0},
        {"901 coaxial", 901, 100, 60, 100, 60, 0, 0, kEtKanalKurz, kEtKanal, 0, 0},
        {"narrower on one side", 500, 120, 60, 100, 60, 10, 0, kEtKanal, kEtUebergangAsym, 20, 0},
        {"narrower on both sides", 500, 120, 60, 100, 60, 0, 0, kEtKanal, kEtUebergangSym, 10, 0},
        {"shifted sideways", 500, 100, 60, 100, 60, 10, 0, kEtKanal, kEtEtage, 10, 0},
        {"stub stays", 500, 120, 60, 100, 60, 10, 0, kEtStutzen, kEtStutzen, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makePart(c.storedKind, 2));
        // The extension starts at a value other than zero, so that the checks can tell a kind that
        // clears it from one that keeps it.
        part->setParameterDouble(17, 40.0);
        part->getKanalAnschluss(0)->setBreite(c.w0);
        part->getKanalAnschluss(0)->setHoehe(c.h0);
        part->getKanalAnschluss(1)->setBreite(c.w1);
        part->getKanalAnschluss(1)->setHoehe(c.h1);
        // Port 0 at the origin facing -X with X axis -Y (B), port 1 at length along +X.
        part->setAnschlussPosition(AcGePoint3d(0, 0, 0), AcGePoint3d(c.length, 0, 0), AcGeVector3d(0, 0, 1), 4);
        // The shift has to follow setAnschlussPosition, which positions both ports and would undo
        // it. The across value is negated because the X axis of port 0 points along -Y.
        part->getKanalAnschluss(1)->setPosition(AcGePoint3d(c.length, -c.dx, c.dy));
        // wasBinIch is no plain query: it stores the kind it finds in the part and rewrites
        // parameters such as 5, 6 and 17.
        EXPECT_EQ(part->wasBinIch(), c.expectedKind);
        EXPECT_EQ(part->bauteilTyp(), c.expectedKind);
        if (c.expectedKind == kEtKanal || c.expectedKind == kEtKanalKurz || c.expectedKind == kEtStutzen) {
            EXPECT_DOUBLE_EQ(part->getParameterDouble(17), 0.0);
        } else {
            EXPECT_DOUBLE_EQ(part->getParameterDouble(17), 40.0);
            EXPECT_DOUBLE_EQ(part->getParameterDouble(5), c.p5);
            EXPECT_DOUBLE_EQ(part->getParameterDouble(6), c.p6);
        }
    }
}

// The straight extension a fitting takes from the drawing setting when it has none of its own:
// a setting beyond any drawing (a damaged or foreign drawing) would be stored in the part, and
// the saved part would then read back as damaged; a negative one would push the body out past
// its ports into the neighbours. Neither is taken.
TEST(CableTrayClassification, AnExtensionSettingBeyondAnyDrawingIsNotTaken)
{
    TrayDrawing drawing;
    NORVAKVARS* vars = GetNorvakVarsPtr();
    ASSERT_NE(vars, nullptr);
    for (double setting : {40.0, 1e300, -40.0}) {
        SCOPED_TRACE(setting);
        vars->make_set(L"ELEKTRO_ANLAENGUNG", setting, VST_DRAWING);
        double stored = 0.0;
        // Reading the setting back shows that the variable store takes even the absurd values. A
        // zero in the part below is therefore the work of the classification and not of the store.
        ASSERT_TRUE(vars->get(L"ELEKTRO_ANLAENGUNG", stored, VST_DECLARED, NvkVarObject()));
        ASSERT_EQ(stored, setting);
        std::unique_ptr<nvkDbCableTray> part(makePart(kEtKanal, 2));
        part->getKanalAnschluss(0)->setBreite(120.0);
        part->getKanalAnschluss(0)->setHoehe(60.0);
        part->getKanalAnschluss(1)->setBreite(100.0);
        part->getKanalAnschluss(1)->setHoehe(60.0);
        part->setAnschlussPosition(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0), AcGeVector3d(0, 0, 1), 4);
        // The unequal widths are needed here: a straight piece has its extension cleared in any
        // case, and the setting would never come into play.
        EXPECT_EQ(part->wasBinIch(), kEtUebergangSym);
        EXPECT_DOUBLE_EQ(part->getParameterDouble(17), setting == 40.0 ? 40.0 : 0.0);
        std::unique_ptr<nvkDbCableTray> copy;
        EXPECT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    }
}

TEST(CableTrayClassification, AnglesBelowOneDegreeCountAsStraight)
{
    // The limit itself counts as a bend: 0.5 degrees is read as 0 and gives a straight piece, 1.0
    // stays 1.0.
    for (double degrees : {0.5, 1.0}) {
        SCOPED_TRACE(degrees);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0));
        part->setBauteilTyp(kEtBogen);
        // The rotation is about the end point, so port 1 turns on the spot and just its direction
        // changes. The length stays 1000, which is why the straight result is the normal piece and
        // not the short one.
        AcGeMatrix3d turn = AcGeMatrix3d::rotation(degrees * kPi / 180.0, AcGeVector3d(0, 0, 1), part->endPoint());
        part->getKanalAnschluss(1)->doTransformBy(turn);
        const int kind = part->wasBinIch();
        if (degrees < 1.0) {
            EXPECT_DOUBLE_EQ(part->getParameterDouble(15), 0.0);
            EXPECT_EQ(kind, kEtKanal);
        } else {
            EXPECT_NEAR(part->getParameterDouble(15), 1.0, 1e-9);
            EXPECT_EQ(kind, kEtBogen);
        }
    }
}

TEST(CableTrayClassification, HeightOffsetTurnsBothPortsAQuarter)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(500.0, 100.0, 60.0));
    // Port 1 is raised by 15. The classification swaps width and height at both ports (100 by 60
    // becomes 60 by 100), so that the rise counts as a sideways offset and lands in parameter 5,
    // with parameter 6 left at 0.
    part->getKanalAnschluss(1)->setPosition(AcGePoint3d(500, 0, 15));
    EXPECT_EQ(part->wasBinIch(), kEtEtage);
    EXPECT_DOUBLE_EQ(part->getAnschlussBreite(0), 60.0);
    EXPECT_DOUBLE_EQ(part->getAnschlussHoehe(0), 100.0);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(5), 15.0);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(6), 0.0);

    std::unique_ptr<nvkDbCableTray> tee(makePart(kEtTStueck, 3));
    // The first pair is spelled out because the element type of the list is deduced from it; the
    // bare braces after it convert to that type. Its 600.0 must stay a double, or the type would
    // become a pair of ints.
    for (auto [index, value] : {std::pair{0, 600.0}, {1, 60.0}, {2, 200.0}, {4, 200.0}, {8, 200.0}, {10, 50.0},
                                {9, 100.0}, {11, 100.0}, {17, 50.0}}) {
        tee->setParameterDouble(index, value);
    }
    tee->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), kD, kB);
    EXPECT_EQ(tee->wasBinIch(), kEtTStueck);
    // The classification rewrites parameter 0. The result fits 600 less the extension of 50 from
    // parameter 17 at both ends of the run.
    EXPECT_DOUBLE_EQ(tee->getParameterDouble(0), 500.0);
}

// Only a bend or an angle is placed about its corner: a tee or a straight part that carries an
// angle (a stray value in a stored part) is placed as its own kind with its axis point on the
// point (the tee was laid out as a bend, its run broken at the angle).
TEST(CableTrayPlacement, OnlyChangesOfDirectionArePlacedAboutTheirCorner)
{
    // Parameter 15 holds 30 degrees, yet the run stays straight on the X axis: 100 before the
    // crossing and 600 after it, together the 700 of parameter 0.
    std::unique_ptr<nvkDbCableTray> tee =
        placed(kEtTStueck, 3, {{0, 700}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {9, 100}, {10, 50}, {15, 30}}, true);
    expectPoint(tee->basePoint(), 0, 0, 0);
    expectPoint(tee->startPoint(), -100, 0, 0);
    expectPoint(tee->endPoint(), 600, 0, 0);
    expectPoint(tee->abzweigpoint(), 0, 200, 0);
    std::unique_ptr<nvkDbCableTray> straight = placed(kEtKanal, 2, {{0, 1000}, {1, 60}, {2, 200}, {15, 30}}, true);
    expectPoint(straight->startPoint(), -500, 0, 0);
    expectPoint(straight->endPoint(), 500, 0, 0);
}

// A drawing on survey coordinates lies kilometres from its origin, where differences of
// positions carry rounding noise far above 1e-10: a symmetric transition was classified as an
// asymmetric one, a vertical offset piece as a transition.
TEST(CableTrayClassification, PortsFarFromTheOriginAndTurnedDecideTheSameKind)
{
    // w1 is the width of port 1 against 100 at port 0, dy its shift across and dz its rise. The
    // ports are 500 apart, below the 900 limit, so the plain row is a short piece.
    struct Case {
        const char* name;
        double w1, dy, dz;
        int kind;
        double p5;
    } cases[] = {
        {"straight", 100, 0, 0, kEtKanalKurz, 0},
        {"narrower on both sides", 80, 0, 0, kEtUebergangSym, 10},
        {"narrower on one side", 80, 10, 0, kEtUebergangAsym, 20},
        {"shifted sideways", 100, 10, 0, kEtEtage, 10},
        {"shifted up", 100, 0, 15, kEtEtage, 15},
    };
    // Neighbouring doubles near 3e6 are about 4.7e-10 apart and near 5e9 about 9.5e-7, so a fixed
    // tolerance of 1e-10 would let rounding decide the kind.
    for (double far : {0.0, 3e6, 1e8, 5e9}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(far));
            std::unique_ptr<nvkDbCableTray> part(makePart(kEtKanal, 2));
            part->getKanalAnschluss(0)->setBreite(100.0);
            part->getKanalAnschluss(0)->setHoehe(60.0);
            part->getKanalAnschluss(1)->setBreite(c.w1);
            part->getKanalAnschluss(1)->setHoehe(60.0);
            part->setAnschlussPosition(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0), AcGeVector3d(0, 0, 1), 4);
            part->getKanalAnschluss(1)->setPosition(AcGePoint3d(500, -c.dy, c.dz));
            // The product turns the part about the origin first and moves it afterwards; the other
            // order would swing the large offset round as well. The 30 degree turn keeps the part
            // off the coordinate axes, so the rounding reaches both x and y.
            part->transformBy(AcGeMatrix3d::translation(AcGeVector3d(far, -0.7 * far, 5000.0)) *
                              AcGeMatrix3d::rotation(kPi / 6.0, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin));
            EXPECT_EQ(part->wasBinIch(), c.kind);
            EXPECT_NEAR(part->getParameterDouble(5), c.p5, 1e-6);
            EXPECT_NEAR(part->getParameterDouble(6), 0.0, 1e-6);
        }
    }
}
