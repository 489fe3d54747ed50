// The reducer object: creation and placement as the pipe UI module does it, ports from the
// catalogue row, eccentric offset and its rotation, save and reopen, the stored format,
// transforms, extents and the solid.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>

#include "AcDb3dSolid.h"
#include "AcDbExtents.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "base_test_part.h"
#include "nvkBezug.h"
#include "reducer_test_support.h"

using namespace reducertest;

namespace {

// Checks nvkDbUebergang against worked-out geometry. Apart from the first test, each takes a
// catalogue row by its nominal sizes, has makeReducer build a part from that row and a Placement,
// then changes or files the part and compares points, vectors and status codes. kLength, kR0 and
// kR1 stand for the length and radii the 100/80 rows give. Records pass through memory filers,
// which must be rewound between writing and reading. Only the save test puts its part into a
// drawing's model space; elsewhere the test itself owns the part.
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Runs without the ReducerTest fixture, so tubecoreInit() has to be called here before the first
// part is built. The part has no catalogue row and no database, yet both ports must already exist
// and name the part as their parent.
TEST(ReducerObject, NewPartHasZeroedValuesAndFilesThemCleanly)
{
    tubecoreInit();
    nvkDbUebergang part;
    EXPECT_EQ(part.getUebergangArt(), 0);
    EXPECT_EQ(part.getRotationExz(), 0.0);
    EXPECT_EQ(part.getRadius0(), 0.0);
    EXPECT_EQ(part.getRadius1(), 0.0);
    EXPECT_EQ(part.getLaenge(), 0.0);
    EXPECT_EQ(part.anschlussAnzahl(true), 2);
    EXPECT_EQ(part.getAnschluss(0)->getVerbindungsTyp(), 1);
    EXPECT_EQ(part.getAnschluss(1)->getVerbindungsTyp(), 1);
    EXPECT_EQ(part.getAnschluss(0)->getParent(), &part);

    // The null database shows that a part without references can be filed outside any drawing.
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(part.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbUebergang copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    // Reader and writer must agree on the layout: a field written but not read would leave data
    // behind, and the filer would not be at its end.
    EXPECT_TRUE(filer.atEnd());
    EXPECT_EQ(copy.getUebergangArt(), 0);
    EXPECT_EQ(copy.getRotationExz(), 0.0);
    // readVersion() reports the class version found in the record, so this also pins the version
    // the writer puts there to 1.
    EXPECT_EQ(copy.readVersion(), 1);
}

// Port normals point out of the part, against the flow at port 0 and with it at port 1. The start
// point is port 0, and port 1 follows one row length further along the direction.
TEST_F(ReducerTest, PlacedByStartPointTakesPortsFromTheRow)
{
    const AcDbObjectId row = TestDrawing::row(m_konz, {100, 80});
    ASSERT_FALSE(row.isNull());
    Placement p;
    p.point = AcGePoint3d(1000, 0, 0);
    std::unique_ptr<nvkDbUebergang> part(makeReducer(row, p));
    EXPECT_EQ(part->getUebergangArt(), nvkDbUebergang::kKonzentrisch);
    EXPECT_EQ(part->getPartDictId(), m_konz);
    EXPECT_EQ(part->getPartsSetId(), m_setId);
    const NvkAnschluss* a = part->getAnschluss(0);
    const NvkAnschluss* e = part->getAnschluss(1);
    expectPoint(a->getPosition(), AcGePoint3d(1000, 0, 0));
    expectPoint(e->getPosition(), AcGePoint3d(1000 + kLength, 0, 0));
    expectVector(a->getNormal(), AcGeVector3d(-1, 0, 0));
    expectVector(e->getNormal(), AcGeVector3d(1, 0, 0));
    // With opposite normals and the same Y, X must be negated to keep both port frames
    // right-handed: if X0 x Y0 = N0, then -X0 x Y0 = -N0 = N1.
    expectVector(e->getXVec(), -a->getXVec());
    expectVector(e->getYVec(), a->getYVec());
    EXPECT_DOUBLE_EQ(a->getDn(), 100.0);
    EXPECT_DOUBLE_EQ(e->getDn(), 80.0);
    EXPECT_DOUBLE_EQ(a->getDurchmesser(), 114.3);
    EXPECT_DOUBLE_EQ(e->getDurchmesser(), 88.9);
    EXPECT_DOUBLE_EQ(a->data().getMinPn(), 1.0);
    EXPECT_DOUBLE_EQ(a->getPn(), 40.0);
    EXPECT_EQ(a->data().getDimensionBezeichnung(), L"Schweißende (SE)");
    // Radii are half the row's outside diameters: 114.3 gives 57.15 at port 0 and 88.9 gives 44.45
    // at port 1.
    EXPECT_DOUBLE_EQ(part->getRadius0(), kR0);
    EXPECT_DOUBLE_EQ(part->getRadius1(), kR1);
    expectPoint(part->midPoint(), AcGePoint3d(1000 + kLength / 2, 0, 0));
    expectVector(part->normal(), AcGeVector3d(0, 0, 1));
    EXPECT_DOUBLE_EQ(part->getSystemDruckAt(0), 6.0);
    EXPECT_DOUBLE_EQ(part->getDimValue1(), 100.0);
    EXPECT_DOUBLE_EQ(part->getDimValue2(), 80.0);
    EXPECT_EQ(part->isFitting(), 0);
    // The cone cache runs along the axis from port 0's radius.
    EXPECT_NEAR(part->coneCache().baseRadius(), kR0, 1e-9);
    expectVector(part->coneCache().axisOfSymmetry(), AcGeVector3d(1, 0, 0));
    std::vector<nvkGeoCache*> caches;
    EXPECT_EQ(part->getGeoCaches(caches), 1);
    ASSERT_EQ(caches.size(), 1u);
    EXPECT_EQ(caches[0]->surfaceCount(), 1);
}

// With byEnd set, the given point belongs to port 1 and port 0 is worked out backwards against the
// direction. The unit factor 0.001 scales the row's length on the way, so port 0 lies kLength *
// 0.001 before y = 500.
TEST_F(ReducerTest, PlacedByEndPointPutsPortOneOnThePoint)
{
    Placement p;
    p.point = AcGePoint3d(0, 500, 0);
    p.dir = AcGeVector3d(0, 1, 0);
    p.byEnd = true;
    p.z = 0.001;
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80}), p));
    expectPoint(part->getAnschluss(1)->getPosition(), AcGePoint3d(0, 500, 0));
    expectPoint(part->getAnschluss(0)->getPosition(), AcGePoint3d(0, 500 - kLength * 0.001, 0));
    expectVector(part->getAnschluss(1)->getNormal(), AcGeVector3d(0, 1, 0));
}

TEST_F(ReducerTest, EccentricOffsetFollowsTheRotation)
{
    const AcDbObjectId row = TestDrawing::row(m_exz, {100, 80});
    ASSERT_FALSE(row.isNull());
    std::unique_ptr<nvkDbUebergang> part(makeReducer(row));
    ASSERT_EQ(part->getUebergangArt(), nvkDbUebergang::kExzentrisch);
    // The smaller end is shifted by the difference of the radii, 57.15 - 44.45 = 12.7, which
    // brings the two end circles flush on one side.
    const double offset = kR0 - kR1;
    // Rotation 0: the end lies off port 0's axis along Y0 (the normal, world Z).
    expectPoint(part->endPoint(), AcGePoint3d(kLength, 0, offset));
    // The midpoint stays on port 0's axis. Halfway between the two end points would be z = 6.35
    // instead of 0.
    expectPoint(part->midPoint(), AcGePoint3d(kLength / 2, 0, 0));

    // A quarter turn about the flow direction (+X): Z turns to -Y.
    ASSERT_EQ(part->changeRotationExzAt(0, kPi / 2), 1);
    // The port named in the call is the fixed one, so turning at port 0 leaves the start at the
    // origin and swings only the end.
    expectPoint(part->startPoint(), AcGePoint3d(0, 0, 0));
    expectPoint(part->endPoint(), AcGePoint3d(kLength, -offset, 0));
    expectPoint(part->midPoint(), AcGePoint3d(kLength / 2, 0, 0));

    // Turning about port 1 keeps port 1 where it is and moves port 0.
    const AcGePoint3d end = part->endPoint();
    // The angle is an absolute setting, not an increment: 0.0 takes back the quarter turn. The end
    // rests at (kLength, -12.7, 0) and must again lie 12.7 above port 0's axis, which puts the
    // start at (0, -12.7, -12.7).
    ASSERT_EQ(part->changeRotationExzAt(1, 0.0), 1);
    expectPoint(part->endPoint(), end);
    expectPoint(part->startPoint(), AcGePoint3d(0, -offset, -offset));

    // The same angle again changes nothing.
    const AcGePoint3d start = part->startPoint();
    // Answers 1 although nothing moves, so callers cannot read the 1 as "changed".
    ASSERT_EQ(part->changeRotationExzAt(1, 0.0), 1);
    expectPoint(part->startPoint(), start);
}

// The overload taking a vector derives the angle from where that vector points, measured from the
// port's Y. Both ports share Y but have opposite normals, so the same direction gives +90 degrees
// at port 0 and -90 degrees at port 1. getRotationExz() reports the one value stored for the whole
// part.
TEST_F(ReducerTest, RotationFromADirection)
{
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_exz, {100, 80})));
    struct Case {
        const char* name;
        int port;
        AcGeVector3d direction;
        double expected;
    };
    const Case cases[] = {
        {"Y0 at port 0", 0, AcGeVector3d(0, 0, 1), 0.0},
        {"quarter at port 0", 0, AcGeVector3d(0, -1, 0), kPi / 2},
        {"quarter at port 1 negated", 1, AcGeVector3d(0, -1, 0), -kPi / 2},
    };
    // All cases run on the same part, one after the other, so each result must depend on the given
    // direction and not on the turn left by the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(part->changeRotationExzAt(c.port, c.direction), 1);
        EXPECT_NEAR(part->getRotationExz(), c.expected, 1e-12);
    }
}

// Calls setDataWithStartPoint twice with the row the part already has: first with only the
// placement changed, then with only the rotation changed. A cut-out is attached because it shows
// whether the first call carried the existing part along.
TEST_F(ReducerTest, SamePlacementRowOnlyMovesOtherRotationRebuildsWithoutReadingTheRow)
{
    const AcDbObjectId row = TestDrawing::row(m_exz, {100, 80});
    std::unique_ptr<nvkDbUebergang> part(makeReducer(row));
    int index = -1;
    ASSERT_EQ(part->appendAusschnitt(makeCutOut(AcGePoint3d(50, 0, 0)), index), 1);
    // Indices 0 and 1 are the two end ports, so the first cut-out gets 2 and is reached through
    // getAnschluss(2) like a port.
    EXPECT_EQ(index, 2);
    const double zero = 0.0;
    ASSERT_EQ(part->setDataWithStartPoint(row, AcGePoint3d(0, 0, 100), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1),
                                          zero),
              1);
    // Moved and turned as a whole: the cut-out went with it.
    expectPoint(part->getAnschluss(2)->getPosition(), AcGePoint3d(0, 50, 100));
    // The flow now runs along +Y with the normal still +Z, so the offset adds to the new height:
    // 100 + 12.7 = 112.7.
    expectPoint(part->endPoint(), AcGePoint3d(0, kLength, 100 + kR0 - kR1));
    const double quarter = kPi / 2;
    ASSERT_EQ(part->setDataWithStartPoint(row, AcGePoint3d(0, 0, 100), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1),
                                          quarter),
              1);
    EXPECT_DOUBLE_EQ(part->getRotationExz(), quarter);
    // A quarter turn about the flow +Y takes Z to +X, so the 12.7 moves from the height into x.
    expectPoint(part->endPoint(), AcGePoint3d(kR0 - kR1, kLength, 100));
}

// Uses a placement off the axes, a turn of 1 radian and two different insulation thicknesses, so
// that swapped ports or a value lost in the file would show up.
TEST_F(ReducerTest, SavedAndReopenedUnchanged)
{
    const std::filesystem::path file = tubecoreTempFolder("reducer_reopen") / "reducer.dwg";
    // Filled below by position, so the order of the fields must match the initializer list.
    // Exchanging two fields of the same type would still compile and compare the wrong values.
    struct Snapshot {
        AcGePoint3d p0, p1, mid;
        AcGeVector3d n0, n1;
        double dn0, dn1, rotation, t0, t1;
        int art;
    };
    Snapshot before{};
    {
        Placement p;
        p.point = AcGePoint3d(100, 200, 300);
        p.dir = AcGeVector3d(0, 0, -1);
        p.normal = AcGeVector3d(1, 0, 0);
        p.t0 = 30;
        p.t1 = 20;
        // Held as a plain pointer because addToModelSpace hands the part to the drawing; a
        // unique_ptr would delete it a second time. The snapshot is therefore taken before the
        // handover.
        nvkDbUebergang* part = makeReducer(TestDrawing::row(m_exz, {150, 100}), p);
        part->changeRotationExzAt(0, 1.0);
        before = {part->startPoint(),
                  part->endPoint(),
                  part->midPoint(),
                  part->getAnschluss(0)->getNormal(),
                  part->getAnschluss(1)->getNormal(),
                  part->getAnschluss(0)->getDn(),
                  part->getAnschluss(1)->getDn(),
                  part->getRotationExz(),
                  part->getIsostaerke0(),
                  part->getIsostaerke1(),
                  part->getUebergangArt()};
        addToModelSpace(db(), part);
        ASSERT_EQ(db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    // Built without default contents, as readDwgFile expects of the database it fills, and without
    // a document.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, reopened.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbObjectId id;
    // Keeps the last entity of model space, which is the reducer added above. If the space were
    // empty, id would stay null and the open below would fail the test.
    for (const AcDbObjectId& entity : space->entityIds()) id = entity;
    space->close();
    AcDbObjectPointer<nvkDbUebergang> part(id, AcDb::kForRead);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    expectPoint(part->startPoint(), before.p0);
    expectPoint(part->endPoint(), before.p1);
    expectPoint(part->midPoint(), before.mid);
    expectVector(part->getAnschluss(0)->getNormal(), before.n0);
    expectVector(part->getAnschluss(1)->getNormal(), before.n1);
    // Sizes, turn and thicknesses are compared exactly, since filing must return the same doubles;
    // points and normals go through the helpers that allow a tolerance.
    EXPECT_EQ(part->getAnschluss(0)->getDn(), before.dn0);
    EXPECT_EQ(part->getAnschluss(1)->getDn(), before.dn1);
    EXPECT_EQ(part->getRotationExz(), before.rotation);
    EXPECT_EQ(part->getIsostaerke0(), before.t0);
    EXPECT_EQ(part->getIsostaerke1(), before.t1);
    EXPECT_EQ(part->getUebergangArt(), before.art);
    // These come from the 150/100 row, so they also show that the reopened part found its row
    // again: 168.3 / 2 = 84.15.
    EXPECT_DOUBLE_EQ(part->getRadius0(), 168.3 / 2);
    EXPECT_DOUBLE_EQ(part->getLaenge(), 140.0);
}

TEST_F(ReducerTest, ReadingFollowsTheRowAndRefusesNewerVersionsAndDxfFiles)
{
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    DwgMemoryFiler filer(AcDb::kCopyFiler, db());
    ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbUebergang copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    EXPECT_DOUBLE_EQ(copy.getRadius1(), kR1) << "radii come from the row, not from the record";
    expectPoint(copy.endPoint(), part->endPoint());

    // A record whose class version is 2.
    DwgMemoryFiler patched(AcDb::kCopyFiler, db());
    // The base class call is qualified so that only the base part of the record is written and the
    // reducer's own fields can be added by hand. The record stops after version and kind: the
    // reader has to refuse on the version before it reaches any ports.
    part->nvkDbPipeBaseObject::dwgOutFields(&patched);
    patched.writeInt32(2);
    patched.writeInt32(0);
    patched.rewind();
    nvkDbUebergang refused;
    EXPECT_EQ(refused.dwgInFields(&patched), Acad::eNewerVersion);

    // The reducer has one layout: a record of class version 0 or below is read as it is.
    for (Adesk::Int32 version : {0, -3}) {
        SCOPED_TRACE(version);
        DwgMemoryFiler older(AcDb::kCopyFiler, db());
        // Spells out the reducer's record in its stored order: base fields, class version, kind,
        // port 0, port 1, then three doubles. The order must stay in step with dwgOutFields, or
        // the reader takes one field for another.
        part->nvkDbPipeBaseObject::dwgOutFields(&older);
        older.writeInt32(version);
        older.writeInt32(part->getUebergangArt());
        part->getAnschluss(0)->writeDwgFields(&older);
        part->getAnschluss(1)->writeDwgFields(&older);
        older.writeDouble(0.0);
        older.writeDouble(0.0);
        older.writeDouble(0.0);
        older.rewind();
        nvkDbUebergang read;
        ASSERT_EQ(read.dwgInFields(&older), Acad::eOk);
        // The version is kept as found, even a negative one, and not raised to the current 1.
        EXPECT_EQ(read.readVersion(), version);
        expectPoint(read.endPoint(), part->endPoint());
        EXPECT_DOUBLE_EQ(read.getRadius1(), kR1);
    }
    // The same for a DXF list; a newer version there is refused.
    for (const auto& [version, status] : {std::pair{0, Acad::eOk}, std::pair{2, Acad::eNewerVersion}}) {
        SCOPED_TRACE(version);
        DxfItemFiler list(AcDb::kCopyFiler, db());
        // The list holds the base fields, the subclass marker and the version, nothing more. With
        // version 0 the reader must accept that end of list, so the items after the version are
        // optional there.
        ASSERT_EQ(part->nvkDbPipeBaseObject::dxfOutFields(&list), Acad::eOk);
        list.writeItem(AcDb::kDxfSubclass, L"nvkDbUebergang");
        list.writeInt32(AcDb::kDxfInt32, version);
        list.rewind();
        nvkDbUebergang read;
        EXPECT_EQ(read.dxfInFields(&list), status);
    }

    // DXF works only with the copy filer used above. With a file filer, writing and reading both
    // refuse, each with its own status.
    DxfItemFiler dxfFile(AcDb::kFileFiler, db());
    EXPECT_EQ(part->dxfOutFields(&dxfFile), Acad::eNotImplementedYet);
    nvkDbUebergang fromDxf;
    EXPECT_EQ(fromDxf.dxfInFields(&dxfFile), Acad::eInvalidDxfCode);
}

TEST_F(ReducerTest, ExtentsHoldBothEndCircles)
{
    Placement p;
    p.point = AcGePoint3d(1000, 0, 0);
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80}), p));
    AcDbExtents extents;
    ASSERT_EQ(part->getGeomExtents(extents), Acad::eOk);
    // The end circles stand square to the X axis and have no thickness along it, so the box starts
    // exactly at x = 1000. Across the axis the larger radius decides: 57.15 on each side, although
    // port 1 has only 44.45.
    expectPoint(extents.minPoint(), AcGePoint3d(1000, -kR0, -kR0));
    expectPoint(extents.maxPoint(), AcGePoint3d(1000 + kLength, kR0, kR0));
    // A caller's "no box yet" at the origin does not pull the box back to the origin.
    AcDbExtents fromOrigin(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    ASSERT_EQ(part->getGeomExtents(fromOrigin), Acad::eOk);
    expectPoint(fromOrigin.minPoint(), AcGePoint3d(1000, -kR0, -kR0));
}

TEST_F(ReducerTest, SolidLiesBetweenThePorts)
{
    Placement p;
    p.point = AcGePoint3d(1000, 0, 0);
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80}), p));
    // create3dSolid hands over a new solid that the caller has to delete.
    std::unique_ptr<AcDb3dSolid> solid(part->create3dSolid());
    ASSERT_TRUE(solid);
    AcDbExtents extents;
    ASSERT_EQ(solid->getGeomExtents(extents), Acad::eOk);
    EXPECT_NEAR(extents.minPoint().x, 1000.0, 1e-6);
    EXPECT_NEAR(extents.maxPoint().x, 1000.0 + kLength, 1e-6);
    EXPECT_NEAR(extents.maxPoint().y, kR0, 1e-6);
    EXPECT_NEAR(extents.minPoint().z, -kR0, 1e-6);
}

// Scaling does not touch the catalogue values: the radius stays 57.15 and the unit factor goes
// from 1 to 2. Sizes in the drawing are the row's value times that factor, hence an end at 2 *
// kLength.
TEST_F(ReducerTest, UniformScaleMultipliesTheUnitFactor)
{
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    ASSERT_EQ(part->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    EXPECT_DOUBLE_EQ(part->objZeinh(), 2.0);
    EXPECT_DOUBLE_EQ(part->getRadius0(), kR0);
    expectPoint(part->endPoint(), AcGePoint3d(2 * kLength, 0, 0));
}

// The normal is +Y here, so the offset lies in the mirror plane and must survive unchanged, while
// everything along X changes sign: the start goes from 100 to -100 and the cut-out from 150 to
// -150.
TEST_F(ReducerTest, MirrorKeepsTheOffsetMirroredAndMovesTheCutOuts)
{
    Placement p;
    p.point = AcGePoint3d(100, 0, 0);
    p.normal = AcGeVector3d(0, 1, 0);
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_exz, {100, 80}), p));
    int index = -1;
    ASSERT_EQ(part->appendAusschnitt(makeCutOut(AcGePoint3d(150, 0, 0)), index), 1);
    // Mirror in the plane x = 0.
    AcGeMatrix3d mirror;
    // A new AcGeMatrix3d is the identity, so negating this one entry makes it the mirror x -> -x.
    mirror(0, 0) = -1.0;
    ASSERT_EQ(part->transformBy(mirror), Acad::eOk);
    expectPoint(part->startPoint(), AcGePoint3d(-100, 0, 0));
    // Flows along -X now; the offset still points along +Y.
    expectPoint(part->endPoint(), AcGePoint3d(-100 - kLength, kR0 - kR1, 0));
    expectVector(part->getAnschluss(0)->getNormal(), AcGeVector3d(1, 0, 0));
    // The part is not mirrored: its port frame stays right-handed.
    const NvkAnschluss* a = part->getAnschluss(0);
    // A frame that had simply been mirrored would be left-handed and give the opposite of the
    // normal here.
    expectVector(a->getXVec().crossProduct(a->getYVec()), a->getNormal());
    expectPoint(part->getAnschluss(2)->getPosition(), AcGePoint3d(-150, 0, 0));
    EXPECT_EQ(part->hasAusschnitteToPurge(), 1) << "only because the test cut-out is free";
}

TEST_F(ReducerTest, MovingAnEndTranslatesTheWholePart)
{
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    // The length is fixed by the row, so an end cannot be stretched: asking for the end 5 further
    // on shifts the start by 5 as well.
    ASSERT_EQ(part->moveEndPoint(AcGePoint3d(kLength + 5, 0, 0)), 1);
    expectPoint(part->startPoint(), AcGePoint3d(5, 0, 0));
    // Moving the start to where it already lies is answered with 1 and shifts nothing.
    ASSERT_EQ(part->moveStartPoint(AcGePoint3d(5, 0, 0)), 1);
    expectPoint(part->startPoint(), AcGePoint3d(5, 0, 0));
}

TEST_F(ReducerTest, ReferenceEdgesAndInsulation)
{
    Placement p;
    p.bezug = kBezugObenMitte;  // top middle: along the normal (world Z)
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80}), p));
    // The reference edge lies one radius away from the axis at each port, so on a reducer it is
    // 57.15 off at port 0 and 44.45 at port 1.
    expectVector(part->bezugOffsetAt(0), AcGeVector3d(0, 0, kR0));
    expectVector(part->bezugOffsetAt(1), AcGeVector3d(0, 0, kR1));
    EXPECT_EQ(part->getBezugTypeAt(1), kBezugObenMitte);

    // setIsostaerken stores only; the virtual operation keeps the reference point at the midpoint.
    part->setIsostaerken(10, 5);
    expectVector(part->bezugOffsetAt(0), AcGeVector3d(0, 0, kR0));
    const AcGePoint3d reference = part->bezugPointAtMidPoint();
    double t0 = 30, t1 = 20;
    ASSERT_EQ(part->applyIsostaerke(t0, t1), 1);
    expectPoint(part->bezugPointAtMidPoint(), reference);
    // Applied insulation pushes the reference edge outwards by the thickness at that port: 44.45 +
    // 20 = 64.45.
    expectVector(part->bezugOffsetAt(1), AcGeVector3d(0, 0, kR1 + 20));
    // The edge moved 30 away from the axis while the reference point stayed, so the axis sinks by
    // 30. It is port 0's thickness that counts at the midpoint, not the mean of 30 and 20.
    expectPoint(part->startPoint(), AcGePoint3d(0, 0, -30));
    EXPECT_DOUBLE_EQ(part->getMaxIsostaerke(), 30.0);
    EXPECT_DOUBLE_EQ(part->getIsostaerke(), 30.0);

    AcDbObjectId rec;
    double t = 0;
    std::wstring description;
    EXPECT_EQ(part->getIsoData(1, rec, t, description), 1);
    EXPECT_DOUBLE_EQ(t, 20.0);
    // Gaskets carry no insulation even with thicknesses stored.
    std::unique_ptr<nvkDbUebergang> gasket(makeReducer(TestDrawing::row(m_gasket, {100, 100}), p));
    gasket->setIsostaerken(10, 10);
    EXPECT_EQ(gasket->getIsoData(0, rec, t, description), 0);
}

TEST_F(ReducerTest, SocketDepthAndSnapsOfAPressReducer)
{
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    EXPECT_EQ(part->getMuffenTiefeAt(0), 0.0);
    // An index with no port behind it is answered with 0 instead of failing.
    EXPECT_EQ(part->getMuffenTiefeAt(5), 0.0);
    AcGePoint3dArray points;
    AcDbIntArray ids;
    ASSERT_EQ(part->getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids),
              Acad::eOk);
    ASSERT_EQ(points.length(), 1);
    expectPoint(points[0], AcGePoint3d(kLength / 2, 0, 0));
    // The array must be emptied first: the status depends on whether it holds points at the end,
    // so the midpoint left in it would turn the next answer into eOk.
    points.setLogicalLength(0);
    // A welded reducer without sockets or profile has no centre points.
    EXPECT_EQ(part->getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids),
              Acad::eInvalidInput);
}

// getOsnapPoints appends to the caller's array and judges by its final length. A mode that finds
// nothing gives eInvalidInput on an empty array, but eOk when the caller had already put a point
// there, and that point is left in place.
TEST_F(ReducerTest, SnapAnswersThreeWithoutPoints)
{
    std::unique_ptr<nvkDbUebergang> reducer(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    std::unique_ptr<nvkDbUebergang> gasket(makeReducer(TestDrawing::row(m_gasket, {100, 100})));
    struct Case {
        const char* name;
        // Not owned: points at the reducer and gasket above, which outlive the cases.
        const nvkDbUebergang* part;
        AcDb::OsnapMode mode;
        int pointsBefore;
        int expectedPoints;
        Acad::ErrorStatus expected;
    };
    const Case cases[] = {
        {"midpoint", reducer.get(), AcDb::kOsModeMid, 0, 1, Acad::eOk},
        {"centre of a welded reducer", reducer.get(), AcDb::kOsModeCen, 0, 0, Acad::eInvalidInput},
        {"centre of a gasket", gasket.get(), AcDb::kOsModeCen, 0, 0, Acad::eInvalidInput},
        {"nearest", reducer.get(), AcDb::kOsModeNear, 0, 0, Acad::eInvalidInput},
        {"nearest after the caller's own point", reducer.get(), AcDb::kOsModeNear, 1, 1, Acad::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        AcDbIntArray ids;
        for (int i = 0; i < c.pointsBefore; ++i) points.append(AcGePoint3d(1, 2, 3));
        EXPECT_EQ(c.part->getOsnapPoints(c.mode, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids),
                  c.expected);
        EXPECT_EQ(points.length(), c.expectedPoints);
    }
}

// setBezugFromNeighbour takes over the neighbour's edge type and turns the eccentric offset
// towards that edge. For the bottom edge the end drops by 12.7, and 12.7 + 44.45 = 57.15 is just
// port 0's radius, so the bottom runs level.
TEST_F(ReducerTest, EccentricOffsetFollowsTheNeighboursReferenceEdge)
{
    struct Case {
        const char* name;
        int type;
    };
    const Case cases[] = {
        {"bottom", kBezugUntenMitte},
        {"top", kBezugObenMitte},
        {"left", kBezugMitteLinks},
        {"right", kBezugMitteRechts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_exz, {100, 80})));
        ASSERT_EQ(part->setBezugFromNeighbour(0, c.type), 1);
        // The smaller end moves towards the reference edge, so that edge runs straight.
        const AcGeVector3d offset = part->endPoint() - (part->startPoint() + AcGeVector3d(kLength, 0, 0));
        // Subtracting the point straight ahead of the start removes the length and any shift of
        // the part, leaving only the sideways offset.
        expectVector(offset, part->bezugOffsetAt(0).normal() * (kR0 - kR1));
        // Once following, it keeps following the next change.
        ASSERT_EQ(part->setBezugFromNeighbour(0, kBezugUntenMitte), 1);
        // Measured from the fixed point (kLength, 0, 0), so this also requires port 0 to have
        // stayed at the origin.
        expectVector(part->endPoint() - AcGePoint3d(kLength, 0, 0), AcGeVector3d(0, 0, -(kR0 - kR1)));
    }
}

TEST_F(ReducerTest, ReadWithoutItsRowKeepsItsEndAsStored)
{
    // A record read while its catalogue row cannot be opened (until audit brings it back) has
    // no length: recomputing would pull port 1 onto port 0 and the next save would keep it there.
    const AcDbObjectId rowId = TestDrawing::row(m_exz, {150, 100});
    Placement p;
    p.point = AcGePoint3d(100, 200, 300);
    std::unique_ptr<nvkDbUebergang> part(makeReducer(rowId, p));
    part->changeRotationExzAt(0, 1.0);
    // The record is written while the row still exists, so it holds the correct far port for the
    // reading below to keep.
    DwgMemoryFiler filer(AcDb::kCopyFiler, db());
    ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
    {
        // The block closes the row before the record is read, so the reader meets it erased rather
        // than still open for writing.
        AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(rowId, AcDb::kForWrite);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        ASSERT_EQ(row->erase(), Acad::eOk);
    }
    filer.rewind();
    nvkDbUebergang copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    // Checks the port itself as well as the part's own start and end points, which must agree even
    // though no length is known.
    expectPoint(copy.getAnschluss(1)->getPosition(), part->endPoint());
    expectPoint(copy.startPoint(), part->startPoint());
    expectPoint(copy.endPoint(), part->endPoint());
    // What it writes again still holds the stored end.
    DwgMemoryFiler again(AcDb::kCopyFiler, db());
    ASSERT_EQ(copy.dwgOutFields(&again), Acad::eOk);
    again.rewind();
    nvkDbUebergang second;
    ASSERT_EQ(second.dwgInFields(&again), Acad::eOk);
    expectPoint(second.getAnschluss(1)->getPosition(), part->endPoint());
}
