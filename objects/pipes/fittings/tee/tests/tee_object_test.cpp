// The tee object: placement as the pipe UI module does it, ports where the catalogue rows put
// them, saving and reopening, reading that follows the row, turning, insulation, transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AcDbAuditInfo.h"
#include "AcDbExtents.h"
#include "AcGePlane.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "nvkGeoCache.h"
#include "nvkPartsDataDict.h"
#include "nvkBezug.h"
#include "nvkDynDimSeam.h"
#include "AcDb3dSolid.h"
#include "tee_test_support.h"

using namespace teetest;

namespace {

// The three coordinates differ, so swapped axes show up. With the run along Y and n along X, n x d
// is +Z, which the expected values below build on.
const AcGePoint3d kP(100.0, 200.0, 300.0);
const AcGeVector3d kD(0.0, 1.0, 0.0);
const AcGeVector3d kN(1.0, 0.0, 0.0);

// The ids belong to the drawing that loaded the sets and are of use only while that drawing lives.
struct Sample {
    AcDbObjectId kpm;
    AcDbObjectId rwb;
};

Sample loadSamples(WorkingDrawing& drawing)
{
    return {drawing.loadSampleSet(L"KPM_KUPFER_PRESS"), drawing.loadSampleSet(L"RWB_STAHL_PN16")};
}

// A copy through the filer kind (a non-resident tee; its row stays in the working drawing).
std::unique_ptr<nvkDbTStueck> throughFiler(const nvkDbTStueck& tee, AcDb::FilerType type)
{
    // The same filer is written, rewound and read, and atEnd then proves that the reader took
    // exactly what the writer put out. The checks are EXPECTs because a fatal ASSERT cannot be
    // used in a function that returns a value.
    DwgMemoryFiler filer(type, nullptr);
    EXPECT_EQ(tee.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    auto copy = std::make_unique<nvkDbTStueck>();
    EXPECT_EQ(copy->dwgInFields(&filer), Acad::eOk);
    EXPECT_TRUE(filer.atEnd());
    return copy;
}

}  // namespace

// Builds one tee per case in a drawing, saves it, reads the file into a second database and
// compares the tees pair by pair while both databases are open.
TEST(TeeObject, PlacedByStartPointPortsFollowTheCatalogueRowAndSurviveSaveAndReopen)
{
    const std::filesystem::path file = tubecoreTempFolder("tee_object") / "tees.dwg";
    struct Case {
        const char* name;
        bool steel;
        const wchar_t* table;
        double dnA, dnE, dnT;
        // Leg lengths run from the axis point to each port: A is the inlet, E the outlet and T the
        // branch. The whole run is therefore lA + lE.
        double lA, lE, lT;
        double dA, dE, dT;
        double reduction;
        // The unit factor turns catalogue lengths into drawing units; 0.001 makes a leg of 64
        // measure 0.064 in the drawing.
        double z;
        double pn;
    };
    // Lengths and diameters as the sample parts sets' leaves give them.
    const Case cases[] = {
        {"equal press tee", false, L"KPM_TSTUECK", 12, 12, 12, 32, 32, 32, 15, 15, 15, 0, 1.0, 16},
        {"reducing press tee", false, L"KPM_TSTUECK_RED", 20, 20, 15, 37, 37, 36, 22, 22, 18, 0, 1.0, 16},
        {"double-reducing press tee", false, L"KPM_TSTUECK_DRED", 25, 20, 15, 43, 37, 39, 28, 22, 18, 3, 1.0, 16},
        {"raw-data steel tee in metres", true, L"RWB_TSTUECK", 50, 50, 40, 64, 64, 62, 60.3, 60.3, 48.3, 0, 0.001,
         40},
    };
    // Filled in case order, so one index later serves the cases, the ids and the reopened entities
    // alike.
    std::vector<AcDbObjectId> ids;
    {
        WorkingDrawing drawing;
        const Sample sets = loadSamples(drawing);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const AcDbObjectId tableId = drawing.table(c.steel ? sets.rwb : sets.kpm, c.table);
            const AcDbObjectId rowId = TestDrawing::row(tableId, {c.dnA, c.dnE, c.dnT});
            ASSERT_FALSE(rowId.isNull());
            Creation creation;
            creation.unitFactor = c.z;
            // A raw pointer, unlike in the other tests, because the tee is handed to the drawing's
            // model space below and must not be deleted here.
            nvkDbTStueck* tee = makeTee(rowId, kP, kD, kN, 0.0, creation);
            const double z = c.z;
            const NvkAnschluss& a = *tee->getAnschluss(0);
            const NvkAnschluss& e = *tee->getAnschluss(1);
            const NvkAnschluss& t = *tee->getAnschluss(2);
            expectPoint(a.getPosition(), kP);
            expectVector(a.getNormal(), -kD);
            // For the double-reducing tee the inlet is at y 200, the axis point at 200 + 43 = 243
            // and the outlet at 243 + 37 = 280; its branch port lies at x 100 + 39 = 139.
            expectPoint(e.getPosition(), kP + kD * ((c.lA + c.lE) * z));
            expectVector(e.getNormal(), kD);
            expectPoint(tee->axisPoint(), kP + kD * (c.lA * z));
            expectPoint(t.getPosition(), kP + kD * (c.lA * z) + kN * (c.lT * z));
            expectVector(t.getNormal(), kN);
            expectVector(tee->normal(), t.getYVec());
            // Nominal sizes and diameters are compared without z: they keep the catalogue's unit
            // even when the placed lengths are scaled to metres.
            EXPECT_DOUBLE_EQ(a.getDn(), c.dnA);
            EXPECT_DOUBLE_EQ(e.getDn(), c.dnE);
            EXPECT_DOUBLE_EQ(t.getDn(), c.dnT);
            EXPECT_DOUBLE_EQ(tee->dnA(), c.dnA);
            EXPECT_DOUBLE_EQ(tee->dnE(), c.dnE);
            EXPECT_DOUBLE_EQ(tee->dnT(), c.dnT);
            EXPECT_DOUBLE_EQ(tee->durchmesserA(), c.dA);
            EXPECT_DOUBLE_EQ(tee->durchmesserT(), c.dT);
            EXPECT_DOUBLE_EQ(e.getDurchmesser(), c.dE);
            EXPECT_DOUBLE_EQ(tee->radiusE(), c.dE / 2);
            EXPECT_DOUBLE_EQ(tee->reduzierLaenge(), c.reduction);
            EXPECT_DOUBLE_EQ(tee->angleT(), kPi / 2);
            EXPECT_DOUBLE_EQ(a.getPn(), c.pn);
            EXPECT_DOUBLE_EQ(t.data().getMinPn(), 1.0);
            {
                // The connection types are read from the table at test time instead of being
                // written into the cases, so the ports are checked against their actual source,
                // index by index.
                Opened<nvkDbTStueckDataDict> table(tableId, AcDb::kForRead);
                EXPECT_EQ(a.getVerbindungsTyp(), table->getVerbindungstypAt(0));
                EXPECT_EQ(e.getVerbindungsTyp(), table->getVerbindungstypAt(1));
                EXPECT_EQ(t.getVerbindungsTyp(), table->getVerbindungstypAt(2));
            }
            if (c.steel) {
                EXPECT_EQ(t.data().getDimensionBezeichnung(), L"Schweißende (SE)");
            }
            EXPECT_EQ(tee->getPartDictId(), tableId);
            EXPECT_EQ(tee->getPartsSetId(), c.steel ? sets.rwb : sets.kpm);
            EXPECT_DOUBLE_EQ(tee->getSystemDruckAt(0), 6.0);
            EXPECT_EQ(tee->anschlussAnzahl(true), 3);
            ids.push_back(addToModelSpace(drawing.db(), tee));
        }
        ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);

        // The first argument keeps the new database empty, as readDwgFile needs; the second
        // creates it without tying it to a document.
        AcDbDatabase reopened(false, true);
        ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, reopened.modelSpaceId(), AcDb::kForRead), Acad::eOk);
        const std::vector<AcDbObjectId> reopenedIds = space->entityIds();
        space->close();
        // The loop below indexes both lists with the same i, so a differing count has to stop the
        // test first.
        ASSERT_EQ(reopenedIds.size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            Opened<nvkDbTStueck> before(ids[i], AcDb::kForRead);
            Opened<nvkDbTStueck> after(reopenedIds[i], AcDb::kForRead);
            ASSERT_TRUE(after.object);
            EXPECT_EQ(after->readVersion(), 3);
            expectSameTee(*after.object, *before.object, false);
            // The row reference must lead into the reopened database. The first drawing is still
            // open, so an id left pointing there would otherwise look valid.
            EXPECT_EQ(after->getPartRecId().database(), &reopened);
            EXPECT_EQ(after->storedDictStrId(), cases[i].table);
        }
    }
}

// The given point is 64 from the inlet, and a row extension pushes the axis point further along
// the run. With extension 5 and factor 1 the inlet is at y 136, the axis point at 205 and the
// outlet at 269.
TEST(TeeObject, PlacedByAxisPointSetsTheInletBackByTheLegLength)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId tableId = drawing.table(sets.rwb, L"RWB_TSTUECK");
    const AcDbObjectId rowId = TestDrawing::row(tableId, {50, 50, 40});
    struct Case {
        const char* name;
        double extensionA;
        double z;
    };
    const Case cases[] = {{"no extension", 0.0, 1.0}, {"extension 5", 5.0, 1.0}, {"extension 5 in metres", 5.0, 0.001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Opened<nvkDbTStueckDataDictRecord> row(rowId, AcDb::kForWrite);
            // All cases share this row, so each one writes its own extension, including 0, before
            // the tee is made. The inner block ends the write access before makeTee uses the row.
            row->zusatzLaengeA = c.extensionA;
        }
        Creation creation;
        creation.byAxisPoint = true;
        creation.unitFactor = c.z;
        std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0, creation));
        // The extension is scaled by the unit factor like the legs: in metres the axis point moves
        // by 0.005, to y 200.005.
        expectPoint(tee->axisPoint(), kP + kD * (c.extensionA * c.z));
        expectPoint(tee->startPoint(), kP - kD * (64.0 * c.z));
        expectPoint(tee->endPoint(), tee->axisPoint() + kD * (64.0 * c.z));
    }
}

TEST(TeeObject, BranchDirectionFollowsAngleAndRotation)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId tableId = drawing.table(sets.rwb, L"RWB_TSTUECK");
    const AcDbObjectId rowId = TestDrawing::row(tableId, {50, 50, 40});
    struct Case {
        const char* name;
        double angle;
        double rotation;
        AcGeVector3d branch;
    };
    // The sine and cosine of 45 degrees. A branch at that angle has equal parts along the run and
    // along n, which gives (h, h, 0).
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"right angle, rotation 0: along n", kPi / 2, 0.0, kN},
        {"right angle, rotation 90: along n x d", kPi / 2, kPi / 2, AcGeVector3d(0, 0, 1)},
        {"right angle, rotation 180", kPi / 2, kPi, -kN},
        {"45 degrees leans forward along d", kPi / 4, 0.0, AcGeVector3d(h, h, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Opened<nvkDbTStueckDataDict> table(tableId, AcDb::kForWrite);
            // The branch angle belongs to the table, not to the row, and is set before the tee is
            // made so that the new tee takes it up.
            table->abzweigWinkel = c.angle;
        }
        std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, c.rotation));
        expectVector(tee->branchDirection(), c.branch);
        // The leg of 62 is measured along the leaning branch, not at right angles to the run: at
        // 45 degrees the port is 43.84 out and 43.84 forward of the axis point.
        expectPoint(tee->branchPoint(), tee->axisPoint() + c.branch * 62.0);
        // The normal is the branch port's Y vector, at right angles to run and branch.
        EXPECT_NEAR(tee->normal().dotProduct(kD), 0.0, 1e-12);
        EXPECT_NEAR(tee->normal().dotProduct(c.branch), 0.0, 1e-12);
        expectVector(tee->getAnschluss(2)->getNormal(), c.branch);
    }
}

// Placing a tee again with the row it already has must use the lengths it holds. The row is
// altered in between so that a second reading would show.
TEST(TeeObject, SameRowAndRotationOnlyMovesAndTurnsWithoutReadingTheRow)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.3));
    {
        // A row changed behind the tee's back is not read again by a pure move.
        Opened<nvkDbTStueckDataDictRecord> row(rowId, AcDb::kForWrite);
        row->laengeE = 500.0;
    }
    const AcGePoint3d p(0, 0, 0);
    const AcGeVector3d d(0, 0, 1);
    const AcGeVector3d n(0, 1, 0);
    // The difference of 5e-11 is small enough to count as the same rotation, so the stored value
    // stays exactly 0.3 instead of taking the new one.
    EXPECT_EQ(tee->setDataWithStartPoint(rowId, p, d, n, 0.3 + 5e-11), 1);
    EXPECT_DOUBLE_EQ(tee->rotationT(), 0.3);
    // Had the row been read again this would be 500 and the outlet would sit 564 from the start
    // instead of 128.
    EXPECT_DOUBLE_EQ(tee->laengeE(), 64.0);
    expectPoint(tee->startPoint(), p);
    expectPoint(tee->endPoint(), p + d * 128.0);
    expectVector(tee->getAnschluss(0)->getXVec(), n);
    // The inlet frame is rebuilt from the new directions: n is its X vector and n x d, here (1, 0,
    // 0), its Y vector.
    expectVector(tee->getAnschluss(0)->getYVec(), n.crossProduct(d));
    // The rotation turns the branch from n towards n x d, so 0.3 gives about (0.296, 0.955, 0).
    const AcGeVector3d b = n * std::cos(0.3) + n.crossProduct(d) * std::sin(0.3);
    expectVector(tee->branchDirection(), b);

    // Another rotation re-places the tee from its own fields (still without the row).
    EXPECT_EQ(tee->setDataWithStartPoint(rowId, p, d, n, 0.0), 1);
    EXPECT_DOUBLE_EQ(tee->rotationT(), 0.0);
    expectPoint(tee->endPoint(), p + d * 128.0);
    expectVector(tee->branchDirection(), n);
}

// Direction, normal and rotation change in one call. The inlet is set back from the given point
// along the run, so the new direction must be in place before that step.
TEST(TeeObject, AxisPointPlacementWithNewRotationAndDirectionUsesTheNewDirection)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    {
        Opened<nvkDbTStueckDataDictRecord> row(rowId, AcDb::kForWrite);
        row->zusatzLaengeA = 5.0;
    }
    Creation creation;
    creation.byAxisPoint = true;
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0, creation));
    const AcGePoint3d p(10, 20, 30);
    const AcGeVector3d d(0, 0, -1);
    const AcGeVector3d n(0, 1, 0);
    EXPECT_EQ(tee->setDataWithAxisPoint(rowId, p, d, n, kPi / 2), 1);
    // With d pointing down, the extension of 5 takes the axis point from z 30 to 25 and the leg of
    // 64 puts the inlet at z 94. Stepping along the former direction would have moved them in y
    // instead.
    expectPoint(tee->axisPoint(), p + d * 5.0);
    expectPoint(tee->startPoint(), p - d * 64.0);
    expectVector(tee->runDirection(), d);
    // Here n x d is (-1, 0, 0), the direction a quarter turn from n gives.
    expectVector(tee->branchDirection(), n.crossProduct(d));
}

// Turning the branch must leave the run alone. The count of view caches shows whether a recompute
// took place, since the port positions alone could not tell that.
TEST(TeeObject, ChangeRotationTurnsOnlyTheBranch)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0));
    // A geometry cache of a view: recomputing would drop it.
    tee->getGeoCacheFor(nvkDbTStueck::desc(), 1, 16, AcGeVector3d(0, 0, 1));
    ASSERT_EQ(tee->geoCacheCount(), 1);
    // The rotation is already 0, so the call reports success without recomputing and the cache
    // stays.
    EXPECT_EQ(tee->changeRotationT(0.0), 1);
    EXPECT_EQ(tee->geoCacheCount(), 1);

    const AcGePoint3d start = tee->startPoint(), end = tee->endPoint(), axis = tee->axisPoint();
    EXPECT_EQ(tee->changeRotationT(kPi / 2), 1);
    EXPECT_EQ(tee->geoCacheCount(), 0);
    expectPoint(tee->startPoint(), start);
    expectPoint(tee->endPoint(), end);
    expectPoint(tee->axisPoint(), axis);
    // The branch port leaves n for +Z: from the axis point (100, 264, 300) it ends at (100, 264,
    // 362).
    expectPoint(tee->branchPoint(), axis + AcGeVector3d(0, 0, 1) * 62.0);

    // Not a number is a change like any other.
    EXPECT_EQ(tee->changeRotationT(std::nan("")), 1);
    // NaN compares unequal to everything, itself included, so the stored value can be checked only
    // with isnan.
    EXPECT_TRUE(std::isnan(tee->rotationT()));
}

// Sets apart two ways of changing insulation: setIsostaerken stores the thicknesses and leaves the
// tee in place, while applyIsostaerke moves the tee so that its reference edges stay put.
TEST(TeeObject, InsulationSettersAndTheReferencePoint)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    Creation creation;
    creation.bezugType = 5;  // bottom of the run
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0, creation));
    // The branch gets a side edge of its own, so its thickness has an effect along the run,
    // independent of the run's bottom edge.
    tee->setBezugAt(2, 7);
    const AcGePoint3d start = tee->startPoint();

    tee->setIsostaerken(30, 20, 10);
    EXPECT_DOUBLE_EQ(tee->isostaerkeA(), 30);
    EXPECT_DOUBLE_EQ(tee->isostaerkeE(), 20);
    EXPECT_DOUBLE_EQ(tee->isostaerkeT(), 10);
    EXPECT_DOUBLE_EQ(tee->getIsostaerke(), 30);
    expectPoint(tee->startPoint(), start);

    // Back to bare pipe before the reference points are taken. Otherwise the following movement
    // would be the difference from 30 and 10 rather than the full 40 and 25.
    tee->setIsostaerken(0, 0, 0);
    tee->applyIsostaerke(0, 0, 0);
    const AcGePoint3d reference = tee->bezugPointAtMidPoint();
    const AcGePoint3d runEdge = tee->bezugPointAt(0);
    const AcGePoint3d branchEdge = tee->bezugPointAt(2);
    // Taken before the change, as the direction across the branch in which its side edge may not
    // move.
    const AcGeVector3d branchSide = tee->getAnschluss(2)->getXVec();
    EXPECT_EQ(tee->applyIsostaerke(40, 40, 25), 1);
    expectPoint(tee->bezugPointAtMidPoint(), reference);
    // Both reference edges stay where they were: the run's bottom edge along the run, the
    // branch's side edge across it; the tee moves up by 40 and along the run by 25.
    EXPECT_TRUE((tee->bezugPointAt(0) - runEdge).isParallelTo(kD));
    EXPECT_NEAR((tee->bezugPointAt(2) - branchEdge).dotProduct(branchSide), 0.0, 1e-9);
    // Measured from the start point stored at the top, so this also requires that resetting the
    // insulation to 0 moved nothing. The two checks split the movement into its part along the run
    // and the rest.
    const AcGeVector3d moved = tee->startPoint() - start;
    EXPECT_NEAR(moved.dotProduct(kD), -25.0, 1e-9);
    EXPECT_NEAR((moved - kD * moved.dotProduct(kD)).length(), 40.0, 1e-9);
    EXPECT_DOUBLE_EQ(tee->isostaerkeT(), 25);

    AcDbObjectId record;
    double thickness = 0;
    std::wstring description;
    EXPECT_EQ(tee->getIsoData(1, record, thickness, description), 1);
    EXPECT_DOUBLE_EQ(thickness, 40);
    EXPECT_EQ(tee->getIsoData(2, record, thickness, description), 1);
    EXPECT_DOUBLE_EQ(thickness, 25);
    // A marker value: port 3 does not exist here, so the call must answer 0 and leave the output
    // untouched.
    thickness = -1;
    EXPECT_EQ(tee->getIsoData(3, record, thickness, description), 0);
    EXPECT_DOUBLE_EQ(thickness, -1);
}

// Each port reports the reference type as seen from itself. The outlet looks the opposite way from
// the inlet, so the same physical edge has the mirror-image type there.
TEST(TeeObject, ReferenceEdgesSeenFromEachPort)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    Creation creation;
    creation.bezugType = 1;
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0, creation));
    EXPECT_EQ(tee->getBezugTypeAt(0), 1);
    EXPECT_EQ(tee->getBezugTypeAt(1), nvkBezug::spiegelbild(1, true));
    // Nothing was set for the branch, so it has type 4, whose offset is zero: the reference point
    // is the port centre.
    EXPECT_EQ(tee->getBezugTypeAt(2), 4);
    EXPECT_TRUE(tee->bezugOffsetAt(2).isZeroLength());
    // Set at the outlet: the part's own type is the mirror image.
    EXPECT_EQ(tee->setBezugAt(1, 1), 1);
    EXPECT_EQ(tee->getBezugTypeAt(0), nvkBezug::spiegelbild(1, true));
    EXPECT_EQ(tee->setBezugAt(2, 5), 1);
    EXPECT_EQ(tee->getBezugTypeAt(2), 5);
    const AcGeVector3d branchOffset = tee->bezugOffsetAt(2);
    // The edge lies on the branch's own surface, 48.3 / 2 = 24.15 from its axis, and not at the
    // run's radius of 30.15.
    EXPECT_NEAR(branchOffset.length(), 48.3 / 2, 1e-9);
    expectPoint(tee->bezugPointAt(2), tee->branchPoint() + branchOffset);
    // Although the types differ by name, both run ends must give the same offset vector, since the
    // edge runs parallel to the run.
    expectVector(tee->bezugOffsetAt(1), tee->bezugOffsetAt(0));
}

TEST(TeeObject, ReadingACurrentRecordFollowsTheRow)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0));
    {
        // The row changes after the tee is placed. The tee keeps its old lengths, so values found
        // in the copy can only have come from reading the row again.
        Opened<nvkDbTStueckDataDictRecord> row(rowId, AcDb::kForWrite);
        row->laengeT = 100.0;
        row->zusatzLaengeE = 7.0;
        row->durchmesserT = 50.0;
    }
    std::unique_ptr<nvkDbTStueck> copy = throughFiler(*tee, AcDb::kCopyFiler);
    EXPECT_DOUBLE_EQ(copy->laengeT(), 100.0);
    EXPECT_DOUBLE_EQ(copy->zusatzLaengeE(), 7.0);
    EXPECT_DOUBLE_EQ(copy->durchmesserT(), 50.0);
    expectPoint(copy->branchPoint(), tee->axisPoint() + kN * 100.0);
    // The outlet moves by the new extension: 64 + 64 + 7 = 135 from the inlet. The branch port of
    // the copy is at x 200 instead of 162.
    expectPoint(copy->endPoint(), kP + kD * 135.0);

    // Without its row the tee keeps the stored extension lengths and its ports.
    tee->setPartRecId(AcDbObjectId());
    // The row still exists with its extension of 7, but the tee no longer refers to it. The reader
    // thus has to fall back on what the record itself holds.
    std::unique_ptr<nvkDbTStueck> orphan = throughFiler(*tee, AcDb::kUndoFiler);
    EXPECT_DOUBLE_EQ(orphan->zusatzLaengeE(), 0.0);
    expectPoint(orphan->branchPoint(), tee->branchPoint());
    expectPoint(orphan->endPoint(), tee->endPoint());
    expectPoint(orphan->axisPoint(), tee->axisPoint());
    expectVector(orphan->branchDirection(), kN);
}

// A tee read without its row (its parts set missing) keeps its ports; mirroring it, turning its
// branch or changing its insulation must not pull them onto the inlet, which the unknown leg
// lengths of 0 would.
TEST(TeeObject, WithoutItsRowTheTeeKeepsItsPortsWhenEdited)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    // An oblique plane away from the origin, so neither the run nor the ports keep any coordinate
    // by chance.
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(7, 0, 0), AcGeVector3d(1, 0.3, 0.2)));
    struct Case {
        const char* name;
        int edit;
    };
    for (const Case& c : {Case{"mirrored", 0}, Case{"branch turned", 1}, Case{"insulation changed", 2}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.5));
        // Cutting the link before filing makes the copy read a record with no row. The original
        // stays unedited and serves as the reference for the movement below.
        tee->setPartRecId(AcDbObjectId());
        std::unique_ptr<nvkDbTStueck> orphan = throughFiler(*tee, AcDb::kUndoFiler);
        // The expected ports start as the orphan's own positions. For the turned branch they are
        // not adjusted at all: even the branch port has to stay where it is.
        AcGePoint3d ports[3] = {orphan->startPoint(), orphan->endPoint(), orphan->branchPoint()};
        if (c.edit == 0) {
            for (AcGePoint3d& p : ports) p.transformBy(mirror);
            ASSERT_EQ(orphan->transformBy(mirror), Acad::eOk);
        } else if (c.edit == 1) {
            EXPECT_EQ(orphan->changeRotationT(1.5), 1);
        } else {
            EXPECT_EQ(orphan->applyIsostaerke(20.0, 20.0, 20.0), 1);
            // How far the insulation shifts the tee is not predicted. The movement of the inlet is
            // applied to the other ports, which checks that the tee moves as one rigid piece.
            const AcGeVector3d moved = orphan->startPoint() - tee->startPoint();
            for (AcGePoint3d& p : ports) p += moved;
        }
        expectPoint(orphan->startPoint(), ports[0], 1e-6);
        expectPoint(orphan->endPoint(), ports[1], 1e-6);
        expectPoint(orphan->branchPoint(), ports[2], 1e-6);
        // The run is 128 long, so a limit of 100 catches an outlet pulled towards the inlet even
        // if the expected points went wrong in the same way.
        EXPECT_GT(orphan->endPoint().distanceTo(orphan->startPoint()), 100.0);
        for (int port = 0; port < 3; ++port) EXPECT_TRUE(orphan->getAnschluss(port)->getNormal().isUnitLength());
    }
}

TEST(TeeObject, StoredVersions)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.5));
    // Builds a record by hand in the current layout with a freely chosen version number. Fields
    // added to the tee's filing must be added here in the same place, or the version 3 case no
    // longer reads.
    auto record = [&](Adesk::Int32 version) {
        DwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
        // The qualified call writes just the base class part; calling the tee's own dwgOutFields
        // would also write the current version.
        tee->nvkDbPipeBaseObject::dwgOutFields(&filer);
        filer.writeInt32(version);
        for (int i = 0; i < 3; ++i) tee->getAnschluss(i)->writeDwgFields(&filer);
        filer.writeDouble(0.5);
        filer.writeInt32(4);
        for (int i = 0; i < 6; ++i) filer.writeDouble(0.0);
        filer.rewind();
        return filer;
    };
    {
        DwgMemoryFiler filer = record(4);
        nvkDbTStueck target;
        // The version is checked against the current 3 before the rest is accepted, so 4 is
        // refused though the bytes after it are well formed.
        EXPECT_EQ(target.dwgInFields(&filer), Acad::eNewerVersion);
    }
    // An old record reads no tee fields and keeps the defaults; every version below 3 is one,
    // zero and below too.
    for (Adesk::Int32 version : {2, 0, -1}) {
        SCOPED_TRACE(version);
        DwgMemoryFiler filer = record(version);
        nvkDbTStueck target;
        EXPECT_EQ(target.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(target.readVersion(), version);
        // The record does carry 0.5 at this place, so 0.0 proves that the reader stopped after the
        // version.
        EXPECT_DOUBLE_EQ(target.rotationT(), 0.0);
        EXPECT_DOUBLE_EQ(target.laengeA(), 0.0);
        expectPoint(target.startPoint(), AcGePoint3d());
    }
    {
        // The counter-check: the same hand-made layout with version 3 is read in full, so the
        // defaults above are due to the version and not to a bad record.
        DwgMemoryFiler filer = record(3);
        nvkDbTStueck target;
        EXPECT_EQ(target.dwgInFields(&filer), Acad::eOk);
        EXPECT_DOUBLE_EQ(target.rotationT(), 0.5);
        expectPoint(target.branchPoint(), tee->branchPoint());
    }
}

TEST(TeeObject, TruncatedRecordsFailWithTheFilerStatus)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.5));
    DwgMemoryFiler full(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(tee->dwgOutFields(&full), Acad::eOk);
    const std::vector<std::uint8_t> bytes = full.bytes();
    // Starts with an empty record. As 7 shares no factor with the 4 and 8 bytes of integers and
    // doubles, the cuts fall inside fields as well as between them. The bound leaves out the
    // complete record.
    for (std::size_t cut = 0; cut + 1 < bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        DwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
        filer.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        nvkDbTStueck target;
        EXPECT_NE(target.dwgInFields(&filer), Acad::eOk);
    }
}

// A stored insulation thickness outside the insulation range drew the insulation inside the
// pipe (or with a negative radius): such a record is damaged and refused; the range's own ends
// still read.
TEST(TeeObject, StoredThicknessOutOfRangeReadsAsDamaged)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    // Distinct thicknesses, so that their bytes are found once in the record.
    Creation c;
    c.isoA = 11.125;
    c.isoE = 12.375;
    c.isoT = 13.625;
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.5, c));
    DwgMemoryFiler out(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(tee->dwgOutFields(&out), Acad::eOk);
    struct Case {
        const char* name;
        double from, to;
        bool damaged;
    };
    const Case cases[] = {
        {"negative thickness at A", c.isoA, -20.0, true},
        {"negative thickness at E", c.isoE, -0.5, true},
        {"thickness at T beyond the range", c.isoT, nvkDbPipeBaseObject::kMaxInsulationThickness + 1.0, true},
        {"thickness at T at the top of the range", c.isoT, nvkDbPipeBaseObject::kMaxInsulationThickness, false},
        {"no thickness at A", c.isoA, 0.0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case patches a fresh copy of the bytes, so an earlier case's damage does not carry
        // over.
        std::vector<std::uint8_t> bytes = out.bytes();
        int found = 0;
        // A double may start at any byte of the record, so the search moves by single bytes and
        // compares bit patterns. Adding the size on the left avoids an unsigned underflow for
        // records shorter than a double.
        for (std::size_t i = 0; i + sizeof(double) <= bytes.size(); ++i) {
            if (std::memcmp(&bytes[i], &k.from, sizeof(double)) != 0) continue;
            std::memcpy(&bytes[i], &k.to, sizeof(double));
            ++found;
        }
        // Exactly one match shows that the patch hit the thickness and nothing else. None would
        // leave the record undamaged; two would spoil another field as well.
        ASSERT_EQ(found, 1);
        DwgMemoryFiler in(AcDb::kCopyFiler, nullptr);
        in.setBytes(bytes);
        nvkDbTStueck read;
        if (k.damaged) {
            EXPECT_NE(read.dwgInFields(&in), Acad::eOk);
        } else {
            ASSERT_EQ(read.dwgInFields(&in), Acad::eOk);
            // The original thickness tells which port was patched, so its value picks the getter.
            // The comparison is exact because the number should pass through filing unchanged.
            const double thickness =
                k.from == c.isoA ? read.isostaerkeA() : (k.from == c.isoE ? read.isostaerkeE() : read.isostaerkeT());
            EXPECT_EQ(thickness, k.to);
        }
    }
}

TEST(TeeObject, DxfFilingCarriesMarkerAndVersionOnly)
{
    // No WorkingDrawing is made in this test, so the library is initialised directly.
    tubecoreInit();
    nvkDbTStueck tee;
    DxfItemFiler fileOut(AcDb::kFileFiler, nullptr);
    // Filing to a DXF file is refused and must leave no items behind; reading from one fails with
    // a different status. The copy filer below goes the full way.
    EXPECT_EQ(tee.dxfOutFields(&fileOut), Acad::eNotImplementedYet);
    EXPECT_TRUE(fileOut.items().empty());
    DxfItemFiler fileIn(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(tee.dxfInFields(&fileIn), Acad::eInvalidDxfCode);

    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(tee.dxfOutFields(&copy), Acad::eOk);
    ASSERT_GE(copy.items().size(), 2u);
    // The version is the last item, a 32-bit integer under group code 90, so it can be taken from
    // the end however many items the base class writes.
    const resbuf* last = copy.items().back();
    EXPECT_EQ(last->restype, 90);
    EXPECT_EQ(last->resval.rlong, 3);
    copy.rewind();
    nvkDbTStueck back;
    EXPECT_EQ(back.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(back.readVersion(), 3);

    // Only a newer version in the list is refused.
    for (const auto& [version, status] : {std::pair{0, Acad::eOk}, std::pair{-2, Acad::eOk}, std::pair{2, Acad::eOk},
                                          std::pair{4, Acad::eNewerVersion}}) {
        SCOPED_TRACE(version);
        DxfItemFiler list(AcDb::kCopyFiler, nullptr);
        // The list is put together from the base class items, the subclass marker and a chosen
        // version, in that order, because the tee's own writer always puts out 3.
        ASSERT_EQ(tee.nvkDbPipeBaseObject::dxfOutFields(&list), Acad::eOk);
        list.writeItem(AcDb::kDxfSubclass, L"nvkDbTStueck");
        list.writeInt32(AcDb::kDxfInt32, version);
        list.rewind();
        nvkDbTStueck read;
        EXPECT_EQ(read.dxfInFields(&list), status);
        // Older and even negative versions are kept as read, not raised to the current one.
        if (status == Acad::eOk) EXPECT_EQ(read.readVersion(), version);
    }
}

TEST(TeeObject, MirroringGivesAnUnmirroredTeeAtTheMirroredPlaceWithItsCutOuts)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0));
    int index = -1;
    // The tee stores this very pointer, as the comparison below shows, so the test must not delete
    // it.
    auto* cut = new NvkAnschluss(1, 16.0, 15.0, AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0));
    cut->setPosition(kP + kD * 20.0);
    ASSERT_EQ(tee->appendAusschnitt(cut, index), 1);
    // Cut-outs are numbered after the three fixed ports, 0 to 2, so the first one gets index 3.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(tee->anschlussAnzahl(true), 4);
    EXPECT_EQ(tee->anschlussAnzahl(false), 3);
    EXPECT_EQ(tee->getAnschluss(3), cut);

    // Mirror in the plane x = 0.
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)));
    // Expected places are worked out beforehand: the branch port at x 162 must land at -162, and
    // the cut-out at (100, 220, 300) at (-100, 220, 300).
    AcGePoint3d start = tee->startPoint(), end = tee->endPoint(), branch = tee->branchPoint();
    AcGePoint3d cutAt = cut->getPosition();
    start.transformBy(mirror);
    end.transformBy(mirror);
    branch.transformBy(mirror);
    cutAt.transformBy(mirror);
    ASSERT_EQ(tee->transformBy(mirror), Acad::eOk);
    expectPoint(tee->startPoint(), start);
    expectPoint(tee->endPoint(), end);
    expectPoint(tee->branchPoint(), branch);
    // Every port frame is right-handed with its normal out of the part.
    expectVector(tee->getAnschluss(0)->getNormal(), -kD);
    expectVector(tee->getAnschluss(1)->getNormal(), kD);
    expectVector(tee->getAnschluss(2)->getNormal(), -kN);
    // The cut-out is fetched by index again instead of through the earlier pointer, so the check
    // holds whichever object stands there after the mirroring.
    expectPoint(tee->getAnschluss(3)->getPosition(), cutAt);
    // On the mirrored run: an occupied cut-out survives the purge.
    tee->getAnschluss(3)->setPermanentlyOccupied(true);
    EXPECT_EQ(tee->hasAusschnitteToPurge(), 0);
    // A mirror has a negative determinant but changes no lengths, so the unit factor must stay at
    // 1, neither negative nor rescaled.
    EXPECT_DOUBLE_EQ(tee->objZeinh(), 1.0);
}

TEST(TeeObject, TransformsMoveEverythingAndScaleTheUnitFactor)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0));
    int index = -1;
    auto* cut = new NvkAnschluss(1, 16.0, 15.0, AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0));
    cut->setPosition(kP + kD * 20.0);
    tee->appendAusschnitt(cut, index);

    // A translation keeps the view caches, transformed.
    tee->getGeoCacheFor(nvkDbTStueck::desc(), 1, 16, AcGeVector3d(0, 0, 1));
    const AcGeVector3d shift(5, 6, 7);
    ASSERT_EQ(tee->transformBy(AcGeMatrix3d::translation(shift)), Acad::eOk);
    EXPECT_EQ(tee->geoCacheCount(), 1);
    expectPoint(tee->startPoint(), kP + shift);
    // Cut-outs have positions of their own and must be moved along with the three ports.
    expectPoint(tee->getAnschluss(3)->getPosition(), kP + kD * 20.0 + shift);
    expectPoint(tee->runCylinder().origin(), tee->axisPoint());

    // A uniform scale doubles the unit factor and leaves the row values.
    const AcGePoint3d startBefore = tee->startPoint();
    ASSERT_EQ(tee->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    EXPECT_EQ(tee->geoCacheCount(), 0);
    EXPECT_DOUBLE_EQ(tee->objZeinh(), 2.0);
    EXPECT_DOUBLE_EQ(tee->laengeA(), 64.0);
    EXPECT_DOUBLE_EQ(tee->durchmesserA(), 60.3);
    // The scaling is about the origin, so the start point itself moves, from (105, 206, 307) to
    // (210, 412, 614), and the run grows from 128 to 256.
    expectPoint(tee->startPoint(), AcGePoint3d(startBefore.x * 2, startBefore.y * 2, startBefore.z * 2));
    expectPoint(tee->endPoint(), tee->startPoint() + kD * 256.0);
    // The geometry recomputed from the new factor is what the transform gave.
    const AcGePoint3d end = tee->endPoint(), branch = tee->branchPoint();
    // Recomputing multiplies the unchanged leg lengths by the stored factor, 2 x 64 per run leg.
    // If the transform had scaled the ports but not the factor, they would jump back here.
    tee->recompute();
    expectPoint(tee->endPoint(), end);
    expectPoint(tee->branchPoint(), branch);

    // A rotation turns the frames.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d(0, 0, 1));
    ASSERT_EQ(tee->transformBy(turn), Acad::eOk);
    // A quarter turn about Z takes +Y to -X and +X to +Y. The scale of 2 must not show in the
    // directions, which stay unit vectors.
    expectVector(tee->runDirection(), AcGeVector3d(-1, 0, 0));
    expectVector(tee->branchDirection(), AcGeVector3d(0, 1, 0));
    EXPECT_EQ(tee->subSubentPtr(), nullptr);
    // A non-null marker that is never dereferenced: it shows that the call itself sets the output
    // to null while answering eOk.
    AcDbEntity* copy = reinterpret_cast<AcDbEntity*>(1);
    EXPECT_EQ(tee->getTransformedCopy(turn, copy), Acad::eOk);
    EXPECT_EQ(copy, nullptr);
}

TEST(TeeObject, MovingStartOrEndTranslatesTheWholeTee)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0));
    // The offset from inlet to branch port, (62, 64, 0), has to survive the move, as neither call
    // may stretch the tee.
    const AcGeVector3d toBranch = tee->branchPoint() - tee->startPoint();
    EXPECT_EQ(tee->moveStartPoint(AcGePoint3d(0, 0, 0)), 1);
    expectPoint(tee->branchPoint(), AcGePoint3d(0, 0, 0) + toBranch);
    // The outlet is already at this point, so the tee stays. Moving it to the origin next pulls
    // the inlet to y -128, one full run length back.
    EXPECT_EQ(tee->moveEndPoint(AcGePoint3d(0, 128, 0)), 1);
    expectPoint(tee->startPoint(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(tee->moveEndPoint(AcGePoint3d(0, 0, 0)), 1);
    expectPoint(tee->startPoint(), AcGePoint3d(0, -128, 0));
}

TEST(TeeObject, ExtentsSnapsSocketsAndCaches)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.kpm, L"KPM_TSTUECK"), {12, 12, 12});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, AcGePoint3d(0, 0, 0), kD, kN, 0.0));
    AcDbExtents extents;
    ASSERT_EQ(tee->getGeomExtents(extents), Acad::eOk);
    // Run from y 0 to 64 of radius 7.5, the branch port at x 32; the press sockets, 20 deep and
    // no wider than the body, stand beyond all three ports.
    expectPoint(extents.minPoint(), AcGePoint3d(-7.5, -20, -7.5));
    // The branch port at x 32 plus its socket of 20 gives 52, and the outlet at y 64 plus 20 gives
    // 84. The inlet socket accounts for the -20 in the minimum.
    expectPoint(extents.maxPoint(), AcGePoint3d(52, 84, 7.5));

    AcGePoint3dArray snaps;
    AcDbIntArray geomIds;
    ASSERT_EQ(tee->getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, geomIds),
              Acad::eOk);
    ASSERT_EQ(snaps.length(), 1);
    // The midpoint snap yields a single point, the crossing of run and branch, and none for the
    // middle of the branch.
    expectPoint(snaps[0], AcGePoint3d(0, 32, 0));

    EXPECT_DOUBLE_EQ(tee->getMuffenTiefeAt(0), 20.0);
    EXPECT_DOUBLE_EQ(tee->getMuffenTiefeAt(2), 20.0);
    // Index 3 is past the last port, and the answer is a depth of 0 rather than an error.
    EXPECT_DOUBLE_EQ(tee->getMuffenTiefeAt(3), 0.0);
    EXPECT_DOUBLE_EQ(tee->getDimValue1(), 12.0);
    EXPECT_DOUBLE_EQ(tee->getDimValue4(), 0.0);

    // Starts with one empty entry to show that the call replaces the contents: two caches come
    // back, the run's first and the branch's second, and no null in front.
    std::vector<nvkGeoCache*> caches{nullptr};
    EXPECT_EQ(tee->getGeoCaches(caches), 1);
    ASSERT_EQ(caches.size(), 2u);
    ASSERT_EQ(caches[0]->surfaceCount(), 1);
    const auto* run = static_cast<const AcGeCylinder*>(caches[0]->surfaceAt(0));
    const auto* branch = static_cast<const AcGeCylinder*>(caches[1]->surfaceAt(0));
    EXPECT_DOUBLE_EQ(run->radius(), 7.5);
    // Cylinder origins are the middles of their axes: 64 / 2 = 32 along the run and 32 / 2 = 16
    // out along the branch.
    expectPoint(run->origin(), AcGePoint3d(0, 32, 0));
    expectVector(run->axisOfSymmetry(), kD);
    expectPoint(branch->origin(), AcGePoint3d(16, 32, 0));
    expectVector(branch->axisOfSymmetry(), kN);
}

// The block is drawn in millimetres with its origin at the inlet, so the matrix has to contain the
// unit factor as well as the turn and the shift. Block X 64 becomes 0.064 along the run and
// reaches the axis point.
TEST(TeeObject, CompoundTransformMapsTheBlockFrameOntoTheTee)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    Creation creation;
    creation.unitFactor = 0.001;
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0, creation));
    AcGeMatrix3d m;
    ASSERT_EQ(tee->getCompoundObjectTransform(m), Acad::eOk);
    // Block millimetres along X run along the tee; along Z they lead into the branch.
    AcGePoint3d alongRun(64, 0, 0), alongBranch(0, 0, 62);
    alongRun.transformBy(m);
    alongBranch.transformBy(m);
    expectPoint(alongRun, tee->axisPoint());
    // Block Z follows the branch direction but starts from the inlet, not from the axis point, so
    // the result lies beside the start of the run.
    expectPoint(alongBranch, kP + kN * 0.062);
}

TEST(TeeObject, BranchLengthDimension)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, AcGePoint3d(0, 0, 0), kD, kN, 0.0));
    CNvkAlignedDim* dim = nullptr;
    // Seen from above: b x view = X x Z = -Y, on the side asked for.
    ASSERT_TRUE(tee->getTLengthDimension(dim, AcGeVector3d(0, 0, 1), AcGeVector3d(0, -1, 0), true));
    ASSERT_NE(dim, nullptr);
    // The dimension line is set off from the branch axis at y 64 by the branch radius, 48.3 / 2 =
    // 24.15, which puts it on the branch's outline at y 39.85.
    expectPoint(dim->firstPoint(), AcGePoint3d(0, 64 - 24.15, 0));
    expectPoint(dim->secondPoint(), AcGePoint3d(62, 64 - 24.15, 0));
    EXPECT_EQ(dim->text(), L"62");
    EXPECT_EQ(dim->flag(), 1);
    // The caller owns the dimension. It has to be deleted before the pointer is used for the next
    // call, which overwrites it.
    delete dim;
    // The other side: the points swap and the offset turns round.
    ASSERT_TRUE(tee->getTLengthDimension(dim, AcGeVector3d(0, 0, 1), AcGeVector3d(0, 1, 0), false));
    expectPoint(dim->firstPoint(), AcGePoint3d(62, 64 + 24.15, 0));
    expectPoint(dim->secondPoint(), AcGePoint3d(0, 64 + 24.15, 0));
    delete dim;
}

// The volume is held between two bounds instead of being computed, since the intersection of two
// cylinders of different radius has no simple formula.
TEST(TeeObject, SolidOfRunAndBranch)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(sets.rwb, L"RWB_TSTUECK"), {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, AcGePoint3d(0, 0, 0), kD, kN, 0.0));
    std::unique_ptr<AcDb3dSolid> solid(tee->create3dSolid());
    ASSERT_TRUE(solid);
    double volume = 0;
    ASSERT_EQ(solid->getVolume(volume), Acad::eOk);
    const double run = kPi * 30.15 * 30.15 * 128;
    const double branch = kPi * 24.15 * 24.15 * 62;
    // The union loses the part of the branch inside the run.
    EXPECT_LT(volume, run + branch);
    // The branch starts on the run's axis and has left the run at the latest 30.15 further out, so
    // the shared part is smaller than a cylinder of that length. The volume must lie between about
    // 423,900 and 479,100; the 1.0 allows for rounding.
    EXPECT_GT(volume, run + branch - kPi * 24.15 * 24.15 * 30.15 - 1.0);
    EXPECT_EQ(solid->colorIndex(), 3);

    // Without a row the tee has no radius: no solid.
    nvkDbTStueck empty;
    EXPECT_EQ(empty.create3dSolid(), nullptr);
}

TEST(TeeObject, AuditRetakesTheRecoveredRow)
{
    WorkingDrawing drawing;
    const Sample sets = loadSamples(drawing);
    const AcDbObjectId tableId = drawing.table(sets.rwb, L"RWB_TSTUECK");
    const AcDbObjectId rowId = TestDrawing::row(tableId, {50, 50, 40});
    std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, kP, kD, kN, 0.0));
    // A file record carries the catalogue names the recovery goes by.
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(tee->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbTStueck lost;
    ASSERT_EQ(lost.dwgInFields(&filer), Acad::eOk);
    // The link is cut after reading, so the part has no row but still holds the names and sizes
    // needed to find it.
    lost.setPartRecId(AcDbObjectId());
    {
        Opened<nvkDbTStueckDataDictRecord> row(rowId, AcDb::kForWrite);
        // The changed length tells a row merely linked again from one whose values were taken
        // over: without the recompute the branch leg would still be 62.
        row->laengeT = 80.0;
    }
    AcDbAuditInfo info(true);
    EXPECT_EQ(lost.audit(&info), Acad::eFixedAllErrors);
    EXPECT_EQ(lost.getPartRecId(), rowId);
    EXPECT_DOUBLE_EQ(lost.laengeT(), 80.0);
    // The geometry has to follow the new value too: the branch port moves from x 162 to 180.
    expectPoint(lost.branchPoint(), lost.axisPoint() + kN * 80.0);
}
