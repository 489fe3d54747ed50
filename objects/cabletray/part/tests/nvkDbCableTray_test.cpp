// The part's data model: construction values, kinds and families, parameter setters, port
// queries and copying.
#include "nvkDbCableTray.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "AcGeMatrix3d.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "traycore_test_support.h"

TEST(CableTrayPart, NewPartHoldsItsConstructionValues)
{
    // The part is made directly here instead of through makePart, so the module has to be
    // registered by hand first.
    traycoreInit();
    nvkDbCableTray part;
    EXPECT_EQ(part.bauteilTyp(), -1);
    EXPECT_EQ(part.bauteilGruppe(), -1);
    EXPECT_EQ(part.bauteilStyle(), 0);
    EXPECT_DOUBLE_EQ(part.getParameterDouble(21), 200.0);
    EXPECT_DOUBLE_EQ(part.getParameterDouble(22), 20.0);
    EXPECT_EQ(part.getIndexOpenSide(), 2);
    EXPECT_EQ(part.getBezugType(), 4);
    EXPECT_EQ(part.anschlussAnzahl(), 0);
    EXPECT_EQ(part.basePoint().x, nvkDbCableTray::kUnset);
}

TEST(CableTrayPart, KindSetsItsFamily)
{
    // Family numbers do not follow the kind numbers. Kinds 1 and 2 share family 1, kinds 4 and 5
    // share family 5, while 8, 9 and 10 go to 4, 2 and 3. The unset kind -1 counts as a fitting.
    struct Case {
        int kind;
        int family;
        bool fitting;
    } cases[] = {{1, 1, false}, {2, 1, false}, {3, 6, false}, {4, 5, true},  {5, 5, true},  {6, 7, true},
                 {7, 7, true},  {8, 4, true},  {9, 2, true},  {10, 3, true}, {-1, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        nvkDbCableTray part;
        part.setBauteilTyp(c.kind);
        EXPECT_EQ(part.bauteilGruppe(), c.family);
        EXPECT_EQ(part.isFitting() != 0, c.fitting);
    }
}

TEST(CableTrayPart, ParameterSettersRefuseIndicesOutOfRange)
{
    nvkDbCableTray part;
    // Index 31 is the last slot for doubles and 32 the first one refused. For integers the same
    // border lies between 7 and 8.
    EXPECT_EQ(part.setParameterDouble(31, 5.0), Acad::eOk);
    EXPECT_EQ(part.setParameterDouble(32, 5.0), Acad::eInvalidInput);
    EXPECT_EQ(part.setParameterDouble(-1, 5.0), Acad::eInvalidInput);
    EXPECT_EQ(part.setParameterInt(7, 3), Acad::eOk);
    EXPECT_EQ(part.setParameterInt(8, 3), Acad::eInvalidInput);
    // Reading back after the refused calls shows that they did not disturb the last valid slots.
    EXPECT_DOUBLE_EQ(part.getParameterDouble(31), 5.0);
    EXPECT_EQ(part.getParameterInt(7), 3);
}

TEST(CableTrayPart, PortSlotsAreBoundedAndSizesRefuseBadValues)
{
    std::unique_ptr<nvkDbCableTray> part(makePart(kEtTStueck, 3));
    // Port number -1 addresses all ports at once, which the loop below confirms for the three that
    // exist.
    EXPECT_EQ(part->setAnschlussBreite(150.0, -1), Acad::eOk);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(part->getAnschlussBreite(i), 150.0);
    // With three ports the numbers run from 0 to 2, so 3 is one past the end. A width of zero is
    // refused even for a valid port.
    EXPECT_EQ(part->setAnschlussBreite(100.0, 3), Acad::eInvalidInput);
    EXPECT_EQ(part->setAnschlussBreite(0.0, 0), Acad::eInvalidInput);
    // The getter has no status to return, so an unknown port reads as a width of 0.0.
    EXPECT_DOUBLE_EQ(part->getAnschlussBreite(7), 0.0);
    // The part already has three ports. The fourth still fits and the fifth is answered with null.
    EXPECT_NE(part->addAnschluss(), nullptr);
    EXPECT_EQ(part->addAnschluss(), nullptr);
    EXPECT_EQ(part->getKanalAnschluss(0)->getVerbindungsTyp(), 13);
}

TEST(CableTrayPart, NearestPortWinsAndEqualDistancesTakeTheLowerSlot)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0));
    // The ports lie at x = 0 and x = 1000. The point at 500 is equally far from both and takes
    // slot 0, while 900 is only 100 away from slot 1.
    EXPECT_EQ(part->anschlussIndex(AcGePoint3d(500, 0, 0)), 0);
    EXPECT_EQ(part->anschlussIndex(AcGePoint3d(900, 0, 0)), 1);
    int index = -1;
    // Only ports within a quarter of their width of the line count with nearOnly.
    EXPECT_EQ(part->getAnschlussOn(index, AcGePoint3d(0, 60, 0), AcGeVector3d(0, 0, 1), false, 1, false), nullptr);
    // A search without a hit leaves the caller's index as it was.
    EXPECT_EQ(index, -1);
    // The tray is 200 wide, so a quarter is 50: the offset of 60 above misses and 40 hits.
    EXPECT_NE(part->getAnschlussOn(index, AcGePoint3d(0, 40, 0), AcGeVector3d(0, 0, 1), false, 1, false), nullptr);
    EXPECT_EQ(index, 0);
}

TEST(CableTrayPart, CopyTakesExactlyTheSourcePorts)
{
    std::unique_ptr<nvkDbCableTray> source(makeStraight(1000.0));
    source->addAusschnitt(100.0, 50.0, 300.0, 30.0, 0.0, 0.0);
    // The target starts with four ports, two more than the source, so the copy has to drop the
    // surplus as well as fill the rest.
    std::unique_ptr<nvkDbCableTray> target(makePart(kEtKreuzung, 4));
    EXPECT_EQ(target->copyFrom(source.get()), Acad::eOk);
    EXPECT_EQ(target->kanalAnschlussAnzahl(), 2);
    EXPECT_EQ(target->ausschnittAnzahl(), 1);
    EXPECT_EQ(target->bauteilTyp(), kEtKanal);
    EXPECT_TRUE(target->getKanalAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_DOUBLE_EQ(target->getKanalAusschnitt(0)->localX(), 300.0);
    AcDbObject plain;
    EXPECT_EQ(target->copyFrom(nullptr), Acad::eInvalidInput);
}

TEST(CableTrayPart, ScalingGrowsTheUnitFactorAndKeepsMillimetres)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0));
    part->transformBy(AcGeMatrix3d::scaling(2.0));
    EXPECT_DOUBLE_EQ(part->objZeinh(), 2.0);
    // The length stays at 1000 mm and the unit factor carries the scaling, so the end point lies
    // at 1000 * 2 = 2000.
    EXPECT_DOUBLE_EQ(part->getParameterDouble(0), 1000.0);
    EXPECT_TRUE(part->endPoint().isEqualTo(AcGePoint3d(2000, 0, 0)));
    // A plain move must leave the factor alone.
    part->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 5, 5)));
    EXPECT_DOUBLE_EQ(part->objZeinh(), 2.0);
}

// The port search along a line: a closed port is skipped when only free ones are asked
// for, cut-outs follow the ports with numbers after them and a cut-out marked erased is never
// found, the nearest-only rule uses the candidate's own width; a line of no direction is its
// point, and a line through no number finds nothing.
TEST(CableTrayPart, PortSearchAlongALine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 200.0, 60.0));
    part->addAusschnitt(100.0, 40.0, 500.0, 0.0, 0.0, 0.0);
    part->addAusschnitt(80.0, 40.0, 1500.0, 0.0, 0.0, 0.0);
    // The marked cut-out keeps its slot. The second one therefore stays at index 1 and is port
    // number 2 + 1 = 3 in the search.
    ASSERT_EQ(part->eraseAusschnitt(0, false), Acad::eOk);
    part->getKanalAnschluss(1)->setHasDeckel(true);  // closed by an end plate: not free
    const AcGePoint3d cutOut1 = part->getKanalAusschnitt(1)->getPosition();
    struct Case {
        const char* name;
        AcGePoint3d point;
        AcGeVector3d direction;
        bool onlyFree;
        // The second cut-out is 80 wide, so the limit is 20 and the offsets 19 and 21 lie on
        // either side of it. The row for the erased cut-out also sets this, because otherwise a
        // far end port would be the answer.
        int nearOnly;
        bool cutOuts;
        int found;  // -1: none
    } cases[] = {
        {"end port on the line", {2000, 0, 500}, {0, 0, 1}, false, 0, false, 1},
        {"end port closed, only free ones", {2000, 0, 500}, {0, 0, 1}, true, 0, false, 0},
        {"the second cut-out", cutOut1 + AcGeVector3d(0, 0, 300), {0, 0, 1}, false, 0, true, 3},
        {"the erased cut-out is not found", AcGePoint3d(500, 0, 300), {0, 0, 1}, false, 1, true, -1},
        {"within a quarter of the cut-out's width", cutOut1 + AcGeVector3d(19, 0, 0), {0, 0, 1}, false, 1, true, 3},
        {"beyond a quarter of the cut-out's width", cutOut1 + AcGeVector3d(21, 0, 0), {0, 0, 1}, false, 1, true, -1},
        {"no direction: the port at the point", {2000, 0, 0}, {0, 0, 0}, false, 1, true, 1},
        {"point of no number", {nan, 0, 0}, {0, 0, 1}, false, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No port has the number 99, so an index that was not written can be told from a found
        // one.
        int index = 99;
        const NvkAnschluss* port = part->getAnschlussOn(index, c.point, c.direction, c.onlyFree, c.nearOnly, c.cutOuts);
        EXPECT_EQ(port != nullptr, c.found >= 0);
        EXPECT_EQ(index, c.found >= 0 ? c.found : 99);
        // The returned number must lead getAnschluss to the very same port object.
        if (port) EXPECT_EQ(port, part->getAnschluss(c.found));
    }
}
