// The bend as the pipe UI module uses it: placed from its catalogue row, saved and read
// back, transformed, edited, listed in parts lists and PCF files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string>

#include "AcDbIdMapping.h"
#include "AcDb3dSolid.h"
#include "Catabase.h"
#include "AcDbExtents.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "NvkAnschluss.h"
#include "bend_test_support.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBauteildaten.h"
#include "nvkGeoCache.h"

namespace {

using BendObject = BendDrawing;

// The point handed to makeBend is here the corner where the two port axes meet, not a port. The
// bend has to work back from it: at 90 degrees the arc takes up 18 x tan 45° = 18 on each leg and
// the straight end another 25, so both ports lie 43 from the corner.
TEST_F(BendObject, PlacedAtTheCornerWhereTheRowPutsItsPorts)
{
    // Press bend DN 12 / 90 degrees: outer diameter 15, radius 18, straight ends 25.
    const AcDbObjectId row = TestDrawing::row(fixedTable, {12, 90});
    ASSERT_FALSE(row.isNull());
    struct Case {
        const char* name;
        double unitFactor;
    };
    for (const Case& c : {Case{"millimetres", 1.0}, Case{"unit factor 2", 2.0}}) {
        SCOPED_TRACE(c.name);
        // The factor scales drawing coordinates, while the getters for radius and lengths go on
        // giving the row's millimetres. With factor 2 the start port is at 1000 - 86 = 914, yet
        // bogenRadius() still answers 18.
        const double z = c.unitFactor;
        const AcGePoint3d k(1000, 500, 0);
        // The given angle does not count for a fixed bend.
        const AcDbObjectId id = makeBend(row, k, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(30), true, z);
        OpenBend bend(id);
        EXPECT_DOUBLE_EQ(bend->angle(), kBendPi / 2);
        EXPECT_EQ(bend->isAngleFix(), 1);
        EXPECT_DOUBLE_EQ(bend->bogenRadius(), 18.0);
        EXPECT_DOUBLE_EQ(bend->rohrRadius(), 7.5);
        EXPECT_DOUBLE_EQ(bend->geradeLaenge0(), 25.0);
        EXPECT_DOUBLE_EQ(bend->geradeLaenge1(), 25.0);
        expectPoint(bend->startPoint(), AcGePoint3d(1000 - 43 * z, 500, 0));
        expectPoint(bend->endPoint(), AcGePoint3d(1000, 500 + 43 * z, 0));
        expectPoint(bend->achsenZentrum(), k);
        expectPoint(bend->bogenStart(), AcGePoint3d(1000 - 18 * z, 500, 0));
        expectPoint(bend->bogenEnde(), AcGePoint3d(1000, 500 + 18 * z, 0));
        // The arc centre lies one radius from the arc start in the direction the bend turns to:
        // (982, 518, 0) for factor 1.
        expectPoint(bend->bogenCenterpoint(), AcGePoint3d(1000 - 18 * z, 500 + 18 * z, 0));
        // This centre is measured from port 0 instead of the arc start, so it differs from the arc
        // centre by the straight end of 25: x is 957 instead of 982.
        expectPoint(bend->bauteilCenterpoint(), AcGePoint3d(1000 - 43 * z, 500 + 18 * z, 0));
        // The middle of a quarter arc lies on the diagonal from the centre. For factor 1, s is
        // about 12.73, which puts the point at about (994.73, 505.27, 0).
        const double s = 18 * z * std::sqrt(0.5);
        expectPoint(bend->midpoint(), AcGePoint3d(1000 - 18 * z + s, 500 + 18 * z - s, 0));
        // Port normals point out of the part, so port 0 looks against the direction in which the
        // run enters the bend.
        expectVector(bend->getAnschluss(0)->getNormal(), -AcGeVector3d::kXAxis);
        expectVector(bend->getAnschluss(1)->getNormal(), AcGeVector3d::kYAxis);
        expectVector(bend->normal(), AcGeVector3d::kZAxis);
        expectVector(bend->spToBauteilCenVec(), AcGeVector3d::kYAxis);
        for (int port = 0; port < 2; ++port) {
            const NvkAnschluss* p = bend->getAnschluss(port);
            EXPECT_DOUBLE_EQ(p->getDn(), 12.0);
            EXPECT_DOUBLE_EQ(p->getDurchmesser(), 15.0);
            EXPECT_DOUBLE_EQ(p->getPn(), 16.0);
            EXPECT_DOUBLE_EQ(p->data().getMinPn(), 1.0);
        }
        EXPECT_DOUBLE_EQ(bend->dn(), 12.0);
        EXPECT_DOUBLE_EQ(bend->getDimValue2(), 90.0);
        EXPECT_EQ(bend->anschlussAnzahl(true), 2);
        EXPECT_DOUBLE_EQ(bend->getMuffenTiefeAt(0), 20.0);
        // Index 2 is beyond the two pipe ends; the call answers 0 for it.
        EXPECT_DOUBLE_EQ(bend->getMuffenTiefeAt(2), 0.0);
    }
}

// Placed by its start port, a variable bend takes the angle it is given. The end point follows
// from radius 28 alone, because this row has no straight ends: 120 degrees gives about (24.25, 42,
// 0).
TEST_F(BendObject, VariableBendKeepsItsAngle)
{
    const AcDbObjectId row = TestDrawing::row(variableTable, {15});
    ASSERT_FALSE(row.isNull());
    struct Case {
        const char* name;
        double angle;
    };
    // 120 degrees lies beyond the row's 90: the bend does not clamp, the jig does.
    for (const Case& c : {Case{"30 degrees", 30.0}, Case{"90 degrees", 90.0}, Case{"beyond the limit", 120.0}}) {
        SCOPED_TRACE(c.name);
        const double theta = degrees(c.angle);
        const AcDbObjectId id =
            makeBend(row, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, theta, false);
        OpenBend bend(id);
        EXPECT_EQ(bend->isAngleFix(), 0);
        EXPECT_DOUBLE_EQ(bend->angle(), theta);
        // The limits are still reported from the row, in radians, so that a caller can clamp
        // before placing.
        EXPECT_NEAR(bend->minAngle(), degrees(1), 1e-15);
        EXPECT_NEAR(bend->maxAngle(), degrees(90), 1e-15);
        // The tangent length is the distance from the corner to an arc end: about 7.50 at 30
        // degrees, 28 at 90 and about 48.50 at 120.
        EXPECT_NEAR(bend->tangentLength(), 28 * std::tan(theta / 2), 1e-9);
        expectPoint(bend->endPoint(), AcGePoint3d(28 * std::sin(theta), 28 * (1 - std::cos(theta)), 0));
        expectVector(bend->getAnschluss(1)->getNormal(), AcGeVector3d(std::cos(theta), std::sin(theta), 0));
        // The corner point lies at the tangent length from both ports.
        const AcGePoint3d corner = bend->achsenZentrum();
        // Port distance and tangent length agree here because the straight ends are zero; a row
        // with straight ends would add them to the distance.
        EXPECT_NEAR(corner.distanceTo(bend->startPoint()), bend->tangentLength(), 1e-9);
        EXPECT_NEAR(corner.distanceTo(bend->endPoint()), bend->tangentLength(), 1e-9);
    }
}

TEST_F(BendObject, StraightBendHasItsCornerAtTheArcMiddle)
{
    // An angle of 0: the port axes do not meet; the corner point is the arc centre + R x d.
    const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false);
    OpenBend bend(id);
    // The arc centre is at (0, 28, 0); going 28 along the entry direction X gives (28, 28, 0). The
    // fallback keeps the corner finite where tangent lines would never cross.
    expectPoint(bend->achsenZentrum(), AcGePoint3d(28, 28, 0));
    // With no arc and no straight ends, both ports fall on the same point.
    expectPoint(bend->endPoint(), AcGePoint3d(0, 0, 0));
}

// The swap flag exchanges all that belongs to a row end together: connection type, straight end
// and socket depth. If one of them stayed behind, a port would have the type of one end and the
// length of the other.
TEST_F(BendObject, SwitchedRowServesThePortsCrosswise)
{
    const AcDbObjectId row = TestDrawing::row(variableTable, {20});
    struct Case {
        const char* name;
        int switched;
        int type0, type1;
        double end0, end1, socket0, socket1;
    };
    // The row has 10 and 20 at end A and 5 and 15 at end E for straight end and socket; the types
    // 1 and 17 belong to the same ends.
    const Case cases[] = {
        {"as the row lies", 0, 1, 17, 10, 5, 20, 15},
        {"crosswise", 1, 17, 1, 5, 10, 15, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = makeBend(row, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                         degrees(90), false, 1.0, c.switched);
        OpenBend bend(id);
        EXPECT_EQ(bend->getAnschluss(0)->getVerbindungsTyp(), c.type0);
        EXPECT_EQ(bend->getAnschluss(1)->getVerbindungsTyp(), c.type1);
        EXPECT_DOUBLE_EQ(bend->geradeLaenge0(), c.end0);
        EXPECT_DOUBLE_EQ(bend->geradeLaenge1(), c.end1);
        EXPECT_DOUBLE_EQ(bend->getMuffenTiefeAt(0), c.socket0);
        EXPECT_DOUBLE_EQ(bend->getMuffenTiefeAt(1), c.socket1);
        // The radius is 38. Unswapped the end port lies at (48, 43, 0); swapped, the straight ends
        // change places and it lies at (43, 48, 0).
        expectPoint(bend->endPoint(), AcGePoint3d(c.end0 + 38, 38 + c.end1, 0));
    }
}

// Two unlike bends go through a real file: a fixed one placed by its corner with insulation, and a
// variable one placed by its start port with unit factor 2 and the row swapped. Between them they
// use the optional settings of makeBend, so a field that is lost or exchanged on saving shows up
// in one of them.
TEST_F(BendObject, SavedAndReopenedUnchanged)
{
    const auto file = tubecoreTempFolder("bend_object") / "bends.dwg";
    struct Saved {
        AcGePoint3d start, end;
        AcGeVector3d n0, n1, offset1;
        double angle, radius, dn, insulation;
        AcDbHandle handle;
    };
    std::vector<Saved> saved;
    for (const AcDbObjectId& id :
         {makeBend(TestDrawing::row(fixedTable, {20, 45}), AcGePoint3d(10, 20, 30), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0),
                   0.0, true, 1.0, 0, 30.0),
          makeBend(TestDrawing::row(variableTable, {20}), AcGePoint3d(-5, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, -1),
                   degrees(60), false, 2.0, 1, 0.0)}) {
        {
            // The bend is opened for write in a scope of its own; it has to be closed again before
            // the read below can open it.
            OpenBend bend(id, AcDb::kForWrite);
            bend->setBezugAt(0, 0);  // a corner edge: the offsets are not zero
        }
        OpenBend bend(id);
        saved.push_back({bend->startPoint(), bend->endPoint(), bend->getAnschluss(0)->getNormal(),
                         bend->getAnschluss(1)->getNormal(), bend->bezugOffsetAt(1), bend->angle(),
                         bend->bogenRadius(), bend->dn(), bend->isostaerke(), bend->getDbHandle()});
        // Guards the test itself: if the offset were zero, the comparison after reopening would
        // pass even when the offset was not stored.
        EXPECT_FALSE(bend->bezugOffsetAt(1).isZeroLength());
    }
    ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);

    // The database is created without default contents and without a document, as readDwgFile
    // needs an empty one to fill.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    for (const Saved& s : saved) {
        AcDbObjectId id;
        // Handles are kept in the file, whereas object ids belong to one open database; so the
        // bends are found again by handle.
        ASSERT_EQ(reopened.getAcDbObjectId(id, false, s.handle), Acad::eOk);
        OpenBend bend(id);
        ASSERT_TRUE(bend.get());
        // Version 3 is the current layout, the one whose class fields are read in full.
        EXPECT_EQ(bend->readVersion(), 3);
        expectPoint(bend->startPoint(), s.start);
        expectPoint(bend->endPoint(), s.end);
        expectVector(bend->getAnschluss(0)->getNormal(), s.n0);
        expectVector(bend->getAnschluss(1)->getNormal(), s.n1);
        expectVector(bend->bezugOffsetAt(1), s.offset1);
        EXPECT_DOUBLE_EQ(bend->angle(), s.angle);
        EXPECT_DOUBLE_EQ(bend->bogenRadius(), s.radius);
        EXPECT_DOUBLE_EQ(bend->dn(), s.dn);
        EXPECT_DOUBLE_EQ(bend->isostaerke(), s.insulation);
        // A null row here would mean that the reference was not resolved in the reopened drawing,
        // even though the stored geometry looks right.
        EXPECT_FALSE(bend->getPartRecId().isNull());
    }
}

// The row, not the saved record, decides the dimensions. The bend is written with radius 28, the
// row is then changed to 40, and the bend read back must have 40 and rebuild its end port from it.
TEST_F(BendObject, ReadingFollowsTheRowStoredInTheDrawing)
{
    const AcDbObjectId row = TestDrawing::row(variableTable, {15});
    const AcDbObjectId id =
        makeBend(row, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(90), false);
    DwgMemoryFiler filer(AcDb::kCopyFiler, drawing.db());
    {
        OpenBend bend(id);
        ASSERT_EQ(bend->dwgOutFields(&filer), Acad::eOk);
    }
    {
        // The row is edited between writing and reading, and closed again so that the reading bend
        // can open it.
        nvkDbBogenDataDictRecord* r = nullptr;
        ASSERT_EQ(acdbOpenObject(r, row, AcDb::kForWrite), Acad::eOk);
        r->bogenRadius = 40.0;
        r->close();
    }
    filer.rewind();
    nvkDbBogen copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    EXPECT_DOUBLE_EQ(copy.bogenRadius(), 40.0);
    // A quarter arc of radius 40 from the origin ends at (40, 40, 0); the stored position would
    // have been (28, 28, 0).
    expectPoint(copy.endPoint(), AcGePoint3d(40, 40, 0));
}

// Records are put together by hand, base part first and then a version number of choice, to pin
// down what each version reads. DWG and DXF differ: an old DWG record yields none of the class's
// fields, while an old DXF list is read like the current one.
TEST_F(BendObject, StoredVersions)
{
    const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, degrees(45), false);
    OpenBend bend(id);
    struct Case {
        const char* name;
        Adesk::Int32 version;
        bool oldBase;
        Acad::ErrorStatus status;
    };
    // Only a newer record is refused; every version below 3, zero and below too, is an old one.
    for (const Case& c : {Case{"newer", 4, false, Acad::eNewerVersion}, Case{"old layout", 2, false, Acad::eOk},
                          Case{"zero is an old record", 0, false, Acad::eOk},
                          Case{"negative is an old record", -5, false, Acad::eOk},
                          Case{"old base layout", 2, true, Acad::eOk}}) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer(AcDb::kCopyFiler, drawing.db());
        if (!c.oldBase) {
            // The qualified call writes just the base part, which leaves the place of the class
            // version free for the number under test.
            ASSERT_EQ(bend->nvkDbPipeBaseObject::dwgOutFields(&filer), Acad::eOk);
            filer.writeInt32(c.version);
        } else {
            // A base record of version 2: the base version is the class version too.
            ASSERT_EQ(bend->nvkDbMediumObject::dwgOutFields(&filer), Acad::eOk);
            filer.writeInt32(c.version);
        }
        // Bend fields that must not be read from an old record.
        bend->getAnschluss(0)->writeDwgFields(&filer);
        bend->getAnschluss(1)->writeDwgFields(&filer);
        filer.rewind();
        nvkDbBogen back;
        EXPECT_EQ(back.dwgInFields(&filer), c.status);
        if (c.status == Acad::eOk) {
            // The number is kept exactly as read, even 0 or -5, so later code can tell how old the
            // record was.
            EXPECT_EQ(back.readVersion(), c.version);
        }
        // Nothing of the class is read: the constructor's values stay.
        EXPECT_DOUBLE_EQ(back.angle(), kBendPi / 2);
        // The literal is the largest double, the value the constructor gives a straight end that
        // no row has filled yet.
        EXPECT_EQ(back.geradeLaenge0(), 1.7976931348623157e308);
    }

    // DXF: files are refused; other filers carry every stored field.
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    // Both directions refuse a file filer, each with its own status, so callers that test for one
    // code must not expect the other.
    EXPECT_EQ(bend->dxfOutFields(&file), Acad::eNotImplementedYet);
    nvkDbBogen refused;
    EXPECT_EQ(refused.dxfInFields(&file), Acad::eInvalidDxfCode);
    DxfItemFiler copy(AcDb::kCopyFiler, drawing.db());
    ASSERT_EQ(bend->dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    // The DXF items do not name the row: they are read into a bend that has it (as an edit of
    // the entity's list does).
    nvkDbBogen back;
    back.setPartRecId(bend->getPartRecId());
    back.setPartDictId(bend->getPartDictId());
    ASSERT_EQ(back.dxfInFields(&copy), Acad::eOk);
    EXPECT_DOUBLE_EQ(back.angle(), degrees(45));
    expectPoint(back.endPoint(), bend->endPoint());

    // An offset or angle item of the wrong kind, or no number, is refused; the bend keeps its angle.
    const struct {
        const char* name;
        std::function<void(DxfItemFiler&)> put;
    } damagedItems[] = {
        {"offset as a text", [](DxfItemFiler& f) { f.writeItem(AcDb::kDxfText, L"0,0,0"); }},
        {"offset no number", [](DxfItemFiler& f) { f.writePoint3d(10, AcGePoint3d(std::nan(""), 0, 0)); }},
        {"angle as an integer", [](DxfItemFiler& f) {
             // Two good offsets come first so that the reader gets as far as the angle; the number
             // 60 then fails because of its integer kind, not its size.
             f.writePoint3d(10, AcGePoint3d::kOrigin);
             f.writePoint3d(10, AcGePoint3d::kOrigin);
             f.writeInt32(AcDb::kDxfInt32, 60);
         }},
        {"angle beyond any drawing", [](DxfItemFiler& f) {
             f.writePoint3d(10, AcGePoint3d::kOrigin);
             f.writePoint3d(10, AcGePoint3d::kOrigin);
             // The value is finite and of the right kind, so a check for finite numbers alone
             // would let it through.
             f.writeDouble(40, 1e300);
         }},
    };
    for (const auto& c : damagedItems) {
        SCOPED_TRACE(c.name);
        DxfItemFiler list(AcDb::kCopyFiler, drawing.db());
        ASSERT_EQ(bend->nvkDbPipeBaseObject::dxfOutFields(&list), Acad::eOk);
        // From here the list copies the order of the class's own fields: marker, version, both
        // ports, then the items of the case.
        list.writeItem(AcDb::kDxfSubclass, L"nvkDbBogen");
        list.writeInt32(AcDb::kDxfInt32, 3);
        bend->getAnschluss(0)->writeDxfFields(&list);
        bend->getAnschluss(1)->writeDxfFields(&list);
        c.put(list);
        list.rewind();
        nvkDbBogen read;
        read.setPartRecId(bend->getPartRecId());
        EXPECT_NE(read.dxfInFields(&list), Acad::eOk);
        // The angle is still the constructor's quarter turn, so a refused read has not left a
        // half-read angle in the bend.
        EXPECT_DOUBLE_EQ(read.angle(), kBendPi / 2);
    }

    // A DXF list of any class version up to 3 is read like version 3; version 4 is refused.
    struct Dxf {
        const char* name;
        Adesk::Int32 version;
        Acad::ErrorStatus status;
    };
    // In contrast to DWG above, versions 2, 0 and -1 give the angle from the list here; version 4
    // alone is turned away.
    for (const Dxf& c : {Dxf{"version 2", 2, Acad::eOk}, Dxf{"version 0", 0, Acad::eOk},
                         Dxf{"version -1", -1, Acad::eOk}, Dxf{"version 4", 4, Acad::eNewerVersion}}) {
        SCOPED_TRACE(c.name);
        DxfItemFiler list(AcDb::kCopyFiler, drawing.db());
        ASSERT_EQ(bend->nvkDbPipeBaseObject::dxfOutFields(&list), Acad::eOk);
        list.writeItem(AcDb::kDxfSubclass, L"nvkDbBogen");
        list.writeInt32(AcDb::kDxfInt32, c.version);
        bend->getAnschluss(0)->writeDxfFields(&list);
        bend->getAnschluss(1)->writeDxfFields(&list);
        list.writePoint3d(10, AcGePoint3d::kOrigin);
        list.writePoint3d(10, AcGePoint3d::kOrigin);
        // The angle differs from the constructor's 90 degrees and from the 45 of the source bend,
        // so a match proves it came from this list.
        list.writeDouble(40, degrees(60));
        list.writeDouble(40, 0.0);
        list.rewind();
        nvkDbBogen read;
        read.setPartRecId(bend->getPartRecId());
        EXPECT_EQ(read.dxfInFields(&list), c.status);
        if (c.status == Acad::eOk) {
            EXPECT_EQ(read.readVersion(), c.version);
            EXPECT_DOUBLE_EQ(read.angle(), degrees(60));
            // The list does not contain the radius; 28 comes from the row set before reading.
            EXPECT_DOUBLE_EQ(read.bogenRadius(), 28.0);
        }
    }
}

// A stored angle beyond a whole turn drew millions of points for each turn it names, and a
// stored insulation thickness outside the insulation range drew the insulation inside the pipe:
// such a record is damaged and refused, DWG and DXF alike. A whole turn and the range's own
// ends still read.
TEST_F(BendObject, StoredAngleOrThicknessOutOfRangeReadsAsDamaged)
{
    // The bend is saved once, then single values in the saved bytes are replaced. That reaches the
    // reader with values which the setters would not let into the record.
    const AcDbObjectId rowId = TestDrawing::row(variableTable, {15});
    // Distinct values, so that their bytes are found once in the record.
    constexpr double kAngle = 1.2345678;
    constexpr double kThickness = 37.125;
    const AcDbObjectId id = makeBend(rowId, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, kAngle,
                                     false, 1.0, 0, kThickness);
    DwgMemoryFiler out(AcDb::kCopyFiler, drawing.db());
    {
        OpenBend bend(id);
        ASSERT_EQ(bend->dwgOutFields(&out), Acad::eOk);
    }
    // Returns a changed copy of the record and leaves the original as it is, so the cases do not
    // build on one another.
    auto patched = [&](double from, double to) {
        std::vector<std::uint8_t> bytes = out.bytes();
        std::uint8_t pattern[sizeof(double)];
        // The search compares the raw bytes of the double. It relies on the memory filer storing
        // doubles in the machine's own byte order.
        std::memcpy(pattern, &from, sizeof(double));
        int found = 0;
        // Written as a sum rather than size minus eight, since the unsigned subtraction would wrap
        // round on a record shorter than one double. The step is one byte because fields need not
        // be aligned.
        for (std::size_t i = 0; i + sizeof(double) <= bytes.size(); ++i) {
            if (std::memcmp(&bytes[i], pattern, sizeof(double)) != 0) continue;
            std::memcpy(&bytes[i], &to, sizeof(double));
            ++found;
        }
        // No hit would mean the record was read unchanged, and two hits that another field was
        // altered as well; in both cases the test would say nothing about the value in question.
        EXPECT_EQ(found, 1);
        return bytes;
    };
    struct Case {
        const char* name;
        double from, to;
        bool damaged;
    };
    // The cases sit close to the limits on purpose: 2 x pi reads and 2 x pi + 0.001 does not, the
    // top thickness reads and one unit more does not. That shows the ends belong to the range.
    const Case cases[] = {
        {"angle of a million radians", kAngle, 1e6, true},
        {"angle of minus a million radians", kAngle, -1e6, true},
        {"angle just beyond a whole turn", kAngle, 2.0 * kBendPi + 1e-3, true},
        {"angle of a whole turn", kAngle, 2.0 * kBendPi, false},
        {"negative thickness", kThickness, -20.0, true},
        {"thickness beyond the range", kThickness, nvkDbPipeBaseObject::kMaxInsulationThickness + 1.0, true},
        {"thickness at the top of the range", kThickness, nvkDbPipeBaseObject::kMaxInsulationThickness, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler in(AcDb::kCopyFiler, drawing.db());
        in.setBytes(patched(c.from, c.to));
        nvkDbBogen read;
        if (c.damaged) {
            EXPECT_NE(read.dwgInFields(&in), Acad::eOk);
        } else {
            ASSERT_EQ(read.dwgInFields(&in), Acad::eOk);
            // Exact comparison is right here, because the eight bytes written are the eight bytes
            // read, with no arithmetic in between.
            EXPECT_TRUE(c.from == kAngle ? read.angle() == c.to : read.isostaerke() == c.to);
        }
    }
    // DXF: a variable bend placed with such an angle (placement takes any angle) is refused when
    // read back.
    for (double angle : {1e6, -1e6}) {
        SCOPED_TRACE(angle);
        // Written normally, since neither placing nor writing checks the angle; the refusal comes
        // from reading.
        const AcDbObjectId wild =
            makeBend(rowId, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, angle, false);
        DxfItemFiler dxf(AcDb::kCopyFiler, drawing.db());
        {
            OpenBend bend(wild);
            ASSERT_EQ(bend->dxfOutFields(&dxf), Acad::eOk);
        }
        dxf.rewind();
        nvkDbBogen read;
        EXPECT_NE(read.dxfInFields(&dxf), Acad::eOk);
    }
}

TEST_F(BendObject, MirroredBendIsRebuiltUnmirroredWithItsCutOuts)
{
    // The bend runs from the origin to (28, 28, 0), so the cut-out at (14, 14, 0) lies midway on
    // the straight segment between the two ports.
    const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, degrees(90), false);
    // A branch joined at a cut-out half way between the ports.
    const AcDbObjectId branchId =
        addToModelSpace(drawing.db(), new BaseTestPart(AcGePoint3d(14, 14, 0), AcGePoint3d(14, 14, 100), 10.0, 12.0));
    {
        OpenBend bend(id, AcDb::kForWrite);
        int index = 0;
        bend->appendAusschnitt(makeCutOut(AcGePoint3d(14, 14, 0)), index);
        // Cut-outs are numbered after the two pipe ends, so the first one gets index 2, which is
        // the number used to connect the branch.
        EXPECT_EQ(index, 2);
        nvkDbConnectedObject* branch = nullptr;
        ASSERT_EQ(acdbOpenObject(branch, branchId, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(bend->connectTo(2, branch, 0), Acad::eOk);
        branch->close();
        // Mirror at the plane x = 0.
        ASSERT_EQ(bend->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis))),
                  Acad::eOk);
    }
    OpenBend bend(id);
    expectPoint(bend->startPoint(), AcGePoint3d(0, 0, 0));
    // The mirror changes the sign of x and leaves y alone: (28, 28, 0) goes to (-28, 28, 0).
    expectPoint(bend->endPoint(), AcGePoint3d(-28, 28, 0));
    expectVector(bend->getAnschluss(1)->getNormal(), AcGeVector3d::kYAxis);
    // The bend turns the other way after the mirror, but the angle stays positive; the turn is
    // carried by the port frames.
    EXPECT_DOUBLE_EQ(bend->angle(), degrees(90));
    // The port frame stays right-handed: normal = X x Y points out of the part.
    expectVector(bend->getAnschluss(0)->getNormal(), AcGeVector3d::kXAxis);
    // The cut-out has to go through the same mirror as the ports. Left behind at (14, 14, 0) it
    // would be off the segment and its branch would be lost.
    expectPoint(bend->getAnschluss(2)->getPosition(), AcGePoint3d(-14, 14, 0));
    // Still on the segment between the ports: the branch is kept.
    EXPECT_EQ(bend->hasAusschnitteToPurge(), 0);
}

// A mirrored run keeps its reference edges where the mirror puts them: the bend's reference
// points are the mirror images of what they were, for edges above, below and beside the pipe.
TEST_F(BendObject, MirroredBendKeepsItsReferenceEdgesMirrored)
{
    struct Mirror {
        const char* name;
        AcGePlane plane;
    };
    // The upright plane changes one axis only; the slanted one mixes all three and so catches a
    // frame that is rebuilt right just for axis-parallel cases.
    const Mirror mirrors[] = {
        {"upright plane", AcGePlane(AcGePoint3d(5, 0, 0), AcGeVector3d::kXAxis)},
        {"slanted plane", AcGePlane(AcGePoint3d(5, 0, 0), AcGeVector3d(1, 0.3, 0.2))},
    };
    // Types: 3 above the pipe, 5 below it, 1 beside it, 0 above and beside, 8 below and beside.
    for (int type : {3, 5, 1, 0, 8}) {
        for (const Mirror& m : mirrors) {
            SCOPED_TRACE(::testing::Message() << "type " << type << ", " << m.name);
            // A new bend is made for each pair of type and plane, because transformBy changes the
            // bend in place.
            const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(0, 0, 0),
                                             AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(60), false, 1.0, 0,
                                             20.0);
            OpenBend bend(id, AcDb::kForWrite);
            bend->setBezugAt(0, type);
            const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(m.plane);
            // The reference points are taken before the mirror and then mirrored as plain points,
            // which gives an expectation that does not depend on how the bend rebuilds its frames.
            AcGePoint3d expected[2] = {bend->bezugPointAt(0), bend->bezugPointAt(1)};
            // The loop variable is a reference because transformBy changes the point itself; a
            // copy would leave the expected points unmirrored.
            for (AcGePoint3d& p : expected) p.transformBy(mirror);
            ASSERT_EQ(bend->transformBy(mirror), Acad::eOk);
            expectPoint(bend->bezugPointAt(0), expected[0], 1e-6);
            expectPoint(bend->bezugPointAt(1), expected[1], 1e-6);
        }
    }
}

// The steps build on each other, so each expectation starts from the position the step before has
// left. Changing or moving one step shifts the numbers of those after it.
TEST_F(BendObject, TransformsMoveScaleAndTurnEverything)
{
    const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, degrees(90), false);
    {
        OpenBend bend(id, AcDb::kForWrite);
        bend->transformBy(AcGeMatrix3d::scaling(2.0));
        // Scaling goes into the unit factor and leaves the row as it is: the radius of 28 is drawn
        // as 56.
        EXPECT_DOUBLE_EQ(bend->objZeinh(), 2.0);
        expectPoint(bend->endPoint(), AcGePoint3d(56, 56, 0));
        bend->transformBy(AcGeMatrix3d::rotation(kBendPi / 2, AcGeVector3d::kZAxis));
        expectPoint(bend->endPoint(), AcGePoint3d(-56, 56, 0));
        // Scaled, the centre is at (0, 56, 0); the quarter turn about Z takes it to (-56, 0, 0).
        expectPoint(bend->bogenCenterpoint(), AcGePoint3d(-56, 0, 0));
        // Moving the start point moves the whole bend.
        EXPECT_EQ(bend->moveStartPoint(AcGePoint3d(10, 0, 0)), 1);
        expectPoint(bend->endPoint(), AcGePoint3d(-46, 56, 0));
        EXPECT_EQ(bend->moveEndPoint(AcGePoint3d(0, 0, 0)), 1);
        // The end goes from (-46, 56, 0) to the origin, a shift of (46, -56, 0), which takes the
        // start from (10, 0, 0) to (56, -56, 0).
        expectPoint(bend->startPoint(), AcGePoint3d(56, -56, 0));
    }
    // A pointer value that is not null, never dereferenced: the test for nullptr below then proves
    // that the call has set it.
    AcDbEntity* copy = reinterpret_cast<AcDbEntity*>(1);
    OpenBend bend(id);
    // The call reports success but hands out no entity, so a caller must test the pointer and not
    // just the status.
    EXPECT_EQ(bend->getTransformedCopy(AcGeMatrix3d::scaling(3.0), copy), Acad::eOk);
    EXPECT_EQ(copy, nullptr);
}

// Two ways to change the thickness are compared. setIsostaerke leaves the ports where they are,
// and the reference edge moves with the insulation; applyIsostaerke holds the reference point and
// moves the bend instead.
TEST_F(BendObject, InsulationThicknessAndReferenceEdge)
{
    const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {50, 90}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false);
    OpenBend bend(id, AcDb::kForWrite);
    bend->setBezugAt(0, 0);
    const AcGePoint3d start = bend->startPoint();
    bend->setIsostaerke(20.0);
    EXPECT_DOUBLE_EQ(bend->isostaerke(), 20.0);
    // The thickness went from 0 to 20 with a corner edge set, and the start port has not moved.
    expectPoint(bend->startPoint(), start);

    // Extents: half the outer diameter 54 plus the whole insulation: 47 around the ports (the
    // insulation's surface; half its thickness would cut it).
    bend->setIsoDictRecId(setId);  // any record id: the bend only asks whether it has one
    ASSERT_TRUE(bend->hasInsulationToDraw());
    AcDbExtents extents;
    ASSERT_EQ(bend->getGeomExtents(extents), Acad::eOk);
    // Port 0 looks along -X (its X axis is -Y), port 1 along +Y (its X axis is -X); the row's
    // sockets, 35 deep, stand beyond both ports.
    EXPECT_NEAR(extents.minPoint().x, -35, 1e-9);
    EXPECT_NEAR(extents.minPoint().y, -47, 1e-9);
    EXPECT_NEAR(extents.minPoint().z, -47, 1e-9);
    EXPECT_NEAR(extents.maxPoint().y, bend->endPoint().y + 35, 1e-9);
    // Port 1 looks along Y, so at this end the roles change: 47 is added across in X and 35 along
    // in Y.
    EXPECT_NEAR(extents.maxPoint().x, bend->endPoint().x + 47, 1e-9);

    // Applying a thickness keeps the reference point at the corner where it was.
    const AcGePoint3d reference = bend->bezugPointAtMidpoint();
    double thickness = 50.0;
    EXPECT_EQ(bend->applyIsostaerke(thickness), 1);
    expectPoint(bend->bezugPointAtMidpoint(), reference);
    // The reference point can stay put under thicker insulation only if the bend moves, so an
    // unmoved start would mean the new thickness was not taken into account.
    EXPECT_FALSE(bend->startPoint().isEqualTo(start));
    EXPECT_EQ(bend->getBezugTypeAt(0), 0);
}

TEST_F(BendObject, PcfTextOfAFreeBend)
{
    const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {12, 90}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false);
    OpenBend bend(id);
    // Compared character by character, as spacing and order are part of the text. The ports are 25
    // + 18 = 43 from the corner in each direction and carry the DN 12 behind their coordinates;
    // the angle stands in hundredths of a degree, so 90 becomes 9000. Both ports are free, and
    // each gets an END-POSITION-NULL entry.
    EXPECT_EQ(bend->getPcfText(),
              L"\n    END-POINT          0.00 0.00 0.00 12.00"
              L"\n    END-POINT          43.00 43.00 0.00 12.00"
              L"\n    CENTRE-POINT       43.00 0.00 0.00"
              L"\n    ANGLE              9000"
              L"\n\nEND-POSITION-NULL    0.00 0.00 0.00"
              L"\n\nEND-POSITION-NULL    43.00 43.00 0.00");
}

TEST_F(BendObject, PartsListData)
{
    {
        // The set is opened for write and closed in its own scope, before the bends read from it.
        nvkPartsSet* set = nullptr;
        ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForWrite), Acad::eOk);
        set->setComboSelText(L"AB");
        set->close();
    }
    struct Case {
        const char* name;
        AcDbObjectId row;
        double angle;
        const wchar_t* article;
        double weight;
        long long sort;
        const wchar_t* shortText;
    };
    // The sort number is the row's angle plus ten times the DN plus 13100: 90 + 120 + 13100 =
    // 13310 for the fixed bend. The variable bend counts 0 for the angle although it is placed at
    // 45 degrees, which gives 13250; its text does show the 45.
    const Case cases[] = {
        {"fixed 90", TestDrawing::row(fixedTable, {12, 90}), 0.0, L"PB90-15", 0.046, 90 + 120 + 13100, L"Pressbogen 90° 15.0"},
        {"variable 45", TestDrawing::row(variableTable, {15}), degrees(45), L"VB15", 0.05, 0 + 150 + 13100,
         L"Bogen 45° 21.3 0.050"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id =
            makeBend(c.row, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, c.angle, false);
        OpenBend bend(id);
        // The caller owns the returned data, hence the unique_ptr.
        std::unique_ptr<nvkBauteildaten> data(bend->getBauteilDaten(nvkDbBaseObject::kBtAllData));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->getBauteilKlasse(), 3);
        EXPECT_EQ(data->getBauteilArt(), 1020);
        EXPECT_EQ(data->getHersteller(), L"Kupferpress Muster");
        EXPECT_EQ(data->getKDXKuerzel(), L"KPM");
        EXPECT_EQ(data->getArtikelNummer(), c.article);
        EXPECT_DOUBLE_EQ(data->getStlMenge(), 1.0);
        EXPECT_NEAR(data->getGewicht(), c.weight, 1e-12);
        EXPECT_EQ(data->getBtSort(), c.sort);
        EXPECT_EQ(data->getKurztext(), c.shortText);
        EXPECT_EQ(data->childCount(), 0);
    }

    // Without a row there is nothing to list.
    nvkDbBogen unplaced;
    std::unique_ptr<nvkBauteildaten> empty(unplaced.getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->getArtikelNummer().empty());
}

TEST_F(BendObject, PartsListTextsFromTheArticleDatabase)
{
    // The article data is taken from the source tree, so the test does not depend on an installed
    // catalogue.
    ASSERT_EQ(matSetInstallationFolder((std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "catabase").wstring()), 0);
    ASSERT_EQ(matLoadDatabase(L"KPM", 1), 0);
    const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {12, 90}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false);
    OpenBend bend(id);
    std::unique_ptr<nvkBauteildaten> data(bend->getBauteilDaten(nvkDbBaseObject::kBtTextData));
    // Unloaded before the first check on the result: a failing ASSERT leaves the test at once, and
    // the database would stay loaded for the tests that follow.
    matUnloadAll();
    ASSERT_TRUE(data);
    // The table's formats: "Pressbogen <ANG>° <D>", and "<ARTICLE>" and "<D>" from the set's defaults.
    EXPECT_EQ(data->getKurztext(), L"Pressbogen 90° 15.0");
    EXPECT_EQ(data->getLangtext(), L"Pressbogen 90° Kupfer, 2 x Pressmuffe 15 mm, V-Kontur");
    EXPECT_EQ(data->getPlText(), L"Pressbogen 90° 15");
    EXPECT_EQ(data->getDimText(), L"15.0");
    // Only the text data was asked for.
    EXPECT_EQ(data->getBauteilArt(), 0);
    EXPECT_TRUE(data->getArtikelNummer().empty());
}

TEST_F(BendObject, InformationNode)
{
    const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {20, 45}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false);
    OpenBend bend(id);
    std::unique_ptr<CNode> node(bend->getInfoNode());
    ASSERT_TRUE(node);
    for (const wchar_t* key : {L"IFC_ELEMENT_TYPE", L"TYP", L"NVK_3D_NOMINAL_DIAMETER:DN", L"NVK_3D_ANGLE:DEG"}) {
        // Copies the wide key character by character into a narrow string for the trace; that
        // works because the keys are plain ASCII.
        SCOPED_TRACE(std::string(key, key + std::wcslen(key)));
        // Checks that the entries exist under exactly these keys, not what they contain.
        EXPECT_NE(node->GetChild(key), nullptr);
    }
}

// The neighbour has DN 65, and the fixed table has no 65/90 row. The look-up therefore ends with a
// message and 0 before row, size or position are touched.
TEST_F(BendObject, TakeOverFindsNoRowForANewSize)
{
    const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {20, 90}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false);
    // This part is in no drawing and joined to nothing, so no port pair is found; the row search
    // does not need one.
    BaseTestPart other(AcGePoint3d(-100, 0, 0), AcGePoint3d(0, 0, 0), 65.0, 76.1);
    connectedObjectModifyFlags flags;
    flags.dimension = 1;
    NvkAnschlussBauteilData data = other.getAnschluss(1)->data();
    std::wstring message;
    OpenBend bend(id, AcDb::kForWrite);
    const AcGePoint3d end = bend->endPoint();
    EXPECT_EQ(bend->takeOverNeighbourChange(flags, &other, &data, message), 0);
    EXPECT_EQ(message, L"Kein Bogen mit passender Dimension (DN 65/90.0°) vorhanden.");
    // Size and end port are compared with their old values to show that a refused take-over leaves
    // the bend as it was.
    EXPECT_DOUBLE_EQ(bend->dn(), 20.0);
    expectPoint(bend->endPoint(), end);
    // Switches that need port data, without it.
    EXPECT_EQ(bend->takeOverNeighbourChange(flags, &other, nullptr, message), 0);
}

TEST_F(BendObject, TakeOverSwapsTheRowEndsForTheNeighboursConnectionAndFollowsIt)
{
    // The variable table has connection type 1 at A and 17 at E; the neighbour's end is 17.
    const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, degrees(90), false);
    // The pipe ends at the origin while the bend starts at (10, 0, 0), so the gap of 10 shows
    // whether the bend follows.
    auto* pipe = new BaseTestPart(AcGePoint3d(-100, 0, 0), AcGePoint3d(0, 0, 0), 15.0, 21.3);
    pipe->getAnschluss(1)->setVerbindungsTyp(17);
    const AcDbObjectId pipeId = addToModelSpace(drawing.db(), pipe);
    nvkDbConnectedObject* other = nullptr;
    ASSERT_EQ(acdbOpenObject(other, pipeId, AcDb::kForWrite), Acad::eOk);
    OpenBend bend(id, AcDb::kForWrite);
    ASSERT_EQ(bend->connectTo(0, other, 1), Acad::eOk);
    // Connecting alone changes neither the row's use nor the types; port 0 still has type 1 from
    // end A.
    EXPECT_EQ(bend->getAnschluss(0)->getVerbindungsTyp(), 1);

    connectedObjectModifyFlags flags;
    // No size flag is set. The connection types are compared all the same, since that check
    // depends on the port data being passed and not on a flag.
    flags.position = 1;
    const NvkAnschlussBauteilData data = other->getAnschluss(1)->data();
    std::wstring message;
    // Port 0 has type 1 under the present flag, which does not fit 17, while the type at end E
    // does; so the flag is turned and the row kept. The streamed text shows the message if the
    // call fails.
    EXPECT_EQ(bend->takeOverNeighbourChange(flags, other, &data, message), 1) << std::string(message.begin(), message.end());
    EXPECT_EQ(bend->getSwitchedRecordUsage(), 1);
    EXPECT_EQ(bend->getAnschluss(0)->getVerbindungsTyp(), 17);
    // The other port gets the type that port 0 gave up, as the two ends change places together.
    EXPECT_EQ(bend->getAnschluss(1)->getVerbindungsTyp(), 1);
    expectPoint(bend->startPoint(), AcGePoint3d(0, 0, 0));
    // The shift of (-10, 0, 0) moves the whole bend, so the end follows from (38, 28, 0) to (28,
    // 28, 0) with the angle unchanged.
    expectPoint(bend->endPoint(), AcGePoint3d(28, 28, 0));
    EXPECT_DOUBLE_EQ(bend->angle(), degrees(90));
    other->close();
}

TEST_F(BendObject, SolidOfTheArcAndTheFramesHandedOut)
{
    const AcDbObjectId id = makeBend(TestDrawing::row(fixedTable, {12, 90}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, 0.0, false);
    OpenBend bend(id);
    // The solid is in no database, so the caller has to delete it; the unique_ptr does that even
    // when an ASSERT leaves the test.
    std::unique_ptr<AcDb3dSolid> solid(bend->create3dSolid());
    ASSERT_TRUE(solid);
    double volume = 0.0;
    ASSERT_EQ(solid->getVolume(volume), Acad::eOk);
    // Only the arc: the straight ends are not part of the solid.
    const double expected = kBendPi * 7.5 * 7.5 * 18 * kBendPi / 2;
    // Cross-section times arc length gives the volume of the tube. One percent is allowed for a
    // solid that only approximates the round surface; a straight end taken in by mistake would
    // exceed that by far.
    EXPECT_NEAR(volume, expected, expected * 0.01);
    EXPECT_EQ(solid->colorIndex(), 1);

    // The catalogue block's frame: its origin at the arc start, its Y axis along port 0's X.
    AcGeMatrix3d transform;
    ASSERT_EQ(bend->getCompoundObjectTransform(transform), Acad::eOk);
    // transformBy changes the object it is called on, so the constants are copied into variables
    // first.
    AcGePoint3d origin = AcGePoint3d::kOrigin;
    // The arc starts 25 behind port 0, after the straight end; a frame set at the port itself
    // would give the origin.
    expectPoint(origin.transformBy(transform), AcGePoint3d(25, 0, 0));
    AcGeVector3d y = AcGeVector3d::kYAxis;
    expectVector(y.transformBy(transform), bend->getAnschluss(0)->getXVec());
    AcGeVector3d minusZ = -AcGeVector3d::kZAxis;
    // The block's -Z axis points out through port 0, so +Z runs into the bend along the arc's
    // first tangent.
    expectVector(minusZ.transformBy(transform), bend->getAnschluss(0)->getNormal());

    // The angle dimension: legs from the arc centre to the arc ends, (R + r) long.
    CNvkAngleDim* dim = nullptr;
    EXPECT_TRUE(bend->getAngleDimension(dim, AcGeVector3d(), AcGeVector3d(), true));
    ASSERT_TRUE(dim);
    expectPoint(dim->centre, AcGePoint3d(25, 18, 0));
    // The legs are 18 + 7.5 = 25.5 long and so reach the outer side of the pipe. The first points
    // to the arc start, the second to the arc end.
    expectVector(dim->firstLeg, AcGeVector3d(0, -25.5, 0));
    expectVector(dim->secondLeg, AcGeVector3d(25.5, 0, 0));
    EXPECT_EQ(dim->flags[0], 1);
    EXPECT_EQ(dim->flags[1], 1);
    // The call has allocated the dimension and left it to the caller.
    delete dim;

    // The analytic surfaces neighbours trim against: torus, then both straight ends.
    std::vector<nvkGeoCache*> caches{nullptr};
    EXPECT_EQ(bend->getGeoCaches(caches), 1);
    // The list goes in with one empty entry and comes out with three, so the call enlarges it as
    // needed.
    ASSERT_EQ(caches.size(), 3u);
    for (nvkGeoCache* cache : caches) EXPECT_EQ(cache->surfaceCount(), 1);
    EXPECT_DOUBLE_EQ(bend->torus().majorRadius(), 18.0);
    EXPECT_DOUBLE_EQ(bend->torus().minorRadius(), 7.5);
}

// The bend's solid follows its unit factor and wherever the bend was moved, turned or mirrored
// to: the tube of the pipe radius along the arc, inside the bend's extents; a bend without an
// arc has no solid.
TEST_F(BendObject, SolidFollowsTheUnitFactorAndThePlacement)
{
    // This row has no straight ends, so the tube along the arc is the whole length of the bend.
    const AcDbObjectId rowId = TestDrawing::row(variableTable, {15});  // outer diameter 21.3, radius 28
    struct Case {
        const char* name;
        double angle, unitFactor;
        AcGeMatrix3d transform;
    };
    // The 135 degrees exceed the row's limit of 90, which the bend allows, and give an arc that is
    // more than a quarter circle. The turned and mirrored cases use axes that match no coordinate
    // axis.
    const Case cases[] = {
        {"90 degrees", 90.0, 1.0, AcGeMatrix3d::kIdentity},
        {"90 degrees, unit factor 2", 90.0, 2.0, AcGeMatrix3d::kIdentity},
        {"135 degrees turned in space, unit factor 2", 135.0, 2.0,
         AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 2, 3))},
        {"60 degrees mirrored across a slanted plane", 60.0, 1.0,
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(5, 0, 0), AcGeVector3d(1, 0.3, 0.2)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = makeBend(rowId, AcGePoint3d(10, 20, 30), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                         degrees(c.angle), false, c.unitFactor);
        OpenBend bend(id, AcDb::kForWrite);
        // The transform is applied to the bend before the solid is made, so the solid has to be
        // built from the transformed port frames.
        ASSERT_EQ(bend->transformBy(c.transform), Acad::eOk);
        std::unique_ptr<AcDb3dSolid> solid(bend->create3dSolid());
        ASSERT_TRUE(solid);
        const double z = c.unitFactor;
        const double r = 21.3 * 0.5 * z;
        // The factor enters three times, twice through the pipe radius and once through the arc
        // length. At 90 degrees the volume is about 15672 for factor 1 and eight times that for
        // factor 2.
        const double expected = kBendPi * r * r * 28.0 * z * degrees(c.angle);
        double volume = 0.0;
        AcGePoint3d centroid;
        AcDbExtents solidBox;
        ASSERT_EQ(solid->getMassProp(volume, centroid, nullptr, nullptr, nullptr, nullptr, nullptr, solidBox),
                  Acad::eOk);
        EXPECT_NEAR(volume, expected, expected * 0.01);
        // The centroid of a tube along an arc lies in the bend's plane.
        EXPECT_NEAR((centroid - bend->bogenCenterpoint()).dotProduct(bend->normal()), 0.0, 1e-6 * z);
        AcDbExtents extents;
        ASSERT_EQ(bend->getGeomExtents(extents), Acad::eOk);
        for (int k = 0; k < 3; ++k) {
            // The solid's box has to lie inside the extents on all three axes, or the drawing
            // would cut off part of what is shown.
            EXPECT_GE(solidBox.minPoint()[k], extents.minPoint()[k] - 1e-6);
            EXPECT_LE(solidBox.maxPoint()[k], extents.maxPoint()[k] + 1e-6);
        }
    }
    SCOPED_TRACE("no arc");
    const AcDbObjectId straight = makeBend(rowId, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                           0.0, false);
    OpenBend bend(straight);
    // A null pointer and not an empty solid: callers have to test for it before using the result.
    EXPECT_EQ(bend->create3dSolid(), nullptr);
}

}  // namespace

// COPY of a bend alone: its ports come out free, while a bend copied together with its neighbour
// is joined to the neighbour's copy; the original keeps its joint either way.
TEST_F(BendObject, PortsOfACopyAreJoinedOnlyToCopiedPartners)
{
    // The two bends form a run joined at port 1 of the first and port 0 of the second. Cloning the
    // first bend with and without its partner shows what becomes of the stored partner id.
    const AcDbObjectId rowId = TestDrawing::row(variableTable, {15});
    const AcDbObjectId firstId =
        makeBend(rowId, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(90), false);
    AcGePoint3d firstEnd;
    {
        OpenBend first(firstId);
        firstEnd = first->endPoint();
    }
    // The second bend starts where the first ends and runs on along Y, the direction in which port
    // 1 of the first looks, so the joint is straight.
    const AcDbObjectId secondId =
        makeBend(rowId, firstEnd, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, degrees(90), false);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(firstId, 1, secondId, 0), Acad::eOk);
    for (const bool withNeighbour : {false, true}) {
        SCOPED_TRACE(withNeighbour ? "copied with its neighbour" : "copied alone");
        AcDbObjectIdArray ids;
        // The neighbour goes in before the bend that is examined, so the joint also has to come
        // out right when the partner is first in the list.
        if (withNeighbour) ids.append(secondId);
        ids.append(firstId);
        AcDbIdMapping idMap;
        ASSERT_EQ(drawing.db()->deepCloneObjects(ids, drawing.db()->modelSpaceId(), idMap), Acad::eOk);
        // The pair goes in with the original's id as key, and compute fills in the id of the
        // clone.
        AcDbIdPair firstPair(firstId, AcDbObjectId::kNull, false), secondPair(secondId, AcDbObjectId::kNull, false);
        ASSERT_TRUE(idMap.compute(firstPair));
        {
            OpenBend copy(firstPair.value());
            ASSERT_TRUE(copy.get());
            if (withNeighbour) {
                ASSERT_TRUE(idMap.compute(secondPair));
                // The partner must be the neighbour's clone. The original's id left here would tie
                // the copy to a part that knows nothing of it.
                EXPECT_EQ(copy->getAnschluss(1)->getConBauteilId(), secondPair.value());
                EXPECT_EQ(copy->getAnschluss(1)->getConAnsNr(), 0);
            } else {
                EXPECT_TRUE(copy->getAnschluss(1)->getConBauteilId().isNull());
            }
        }
        OpenBend original(firstId);
        // Both rounds use the same two originals, so the second also depends on the first not
        // having touched their joint.
        EXPECT_EQ(original->getAnschluss(1)->getConBauteilId(), secondId);
    }
}

// A neighbour's insulation thickness beyond any insulation (damaged data) is not taken over: the
// bend keeps its thickness and its description, and still reads back after a save.
TEST_F(BendObject, TakeOverLeavesADamagedNeighbourThickness)
{
    // 40 is the valid value that proves the take-over works at all. The others are finite but far
    // too large, infinite, or no number, which a simple upper limit comparison would not treat
    // alike.
    const double cases[] = {40.0, 5000.0, 1e300, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double found : cases) {
        SCOPED_TRACE(found);
        const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(10, 0, 0),
                                         AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(90), false);
        auto* pipe = new BaseTestPart(AcGePoint3d(-100, 0, 0), AcGePoint3d(0, 0, 0), 15.0, 21.3);
        pipe->setTestIso(found);
        pipe->setIsoDescription(L"Mineralwolle");
        const AcDbObjectId pipeId = addToModelSpace(drawing.db(), pipe);
        nvkDbConnectedObject* other = nullptr;
        ASSERT_EQ(acdbOpenObject(other, pipeId, AcDb::kForWrite), Acad::eOk);
        {
            OpenBend bend(id, AcDb::kForWrite);
            ASSERT_EQ(bend->connectTo(0, other, 1), Acad::eOk);
            // The bend starts with a thickness and text of its own that differ from the pipe's, so
            // it can be seen which of them is in force afterwards.
            ASSERT_EQ(bend->setIsostaerke(20.0), Acad::eOk);
            bend->setIsoDescription(L"eigene");
            connectedObjectModifyFlags flags;
            flags.isostaerke = 1;
            const NvkAnschlussBauteilData data = other->getAnschluss(1)->data();
            std::wstring message;
            // A refused thickness does not fail the whole take-over: the result is still 1, since
            // the row and the position have been dealt with.
            EXPECT_EQ(bend->takeOverNeighbourChange(flags, other, &data, message), 1);
            const bool taken = found == 40.0;
            EXPECT_EQ(bend->isostaerke(), taken ? 40.0 : 20.0);
            // Thickness and text go together. The pipe's text beside the bend's own 20 would
            // describe insulation that the bend does not have.
            EXPECT_EQ(bend->getIsoDescription(), taken ? L"Mineralwolle" : L"eigene");
            DwgMemoryFiler filer(AcDb::kFileFiler, drawing.db());
            ASSERT_EQ(bend->dwgOutFields(&filer), Acad::eOk);
            filer.rewind();
            nvkDbBogen again;
            // A thickness outside the range makes a record unreadable, so a value wrongly taken
            // over would lose the bend at the next opening.
            EXPECT_EQ(again.dwgInFields(&filer), Acad::eOk) << "the bend reads back";
        }
        other->close();
    }
}

// A neighbour without insulation of its own (a flange, a valve) passes the look-up on to the
// part beyond it: the bend takes that part's thickness, text and insulation record together,
// so that the insulation it takes is drawn and listed.
TEST_F(BendObject, TakeOverThroughAPartWithoutInsulationTakesTheRecordWithTheThickness)
{
    const AcDbObjectId id = makeBend(TestDrawing::row(variableTable, {15}), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, degrees(90), false);
    auto* pipe = new BaseTestPart(AcGePoint3d(-300, 0, 0), AcGePoint3d(-100, 0, 0), 15.0, 21.3);
    pipe->setTestIso(40.0);
    pipe->setIsoDescription(L"Mineralwolle");
    pipe->setIsoDictRecId(setId);  // stands in for an insulation record
    const AcDbObjectId pipeId = addToModelSpace(drawing.db(), pipe);
    const AcDbObjectId middleId =
        addToModelSpace(drawing.db(), new BaseTestPart(AcGePoint3d(-100, 0, 0), AcGePoint3d(0, 0, 0), 15.0, 21.3));
    // The chain is pipe, middle part, bend. The bend touches just the middle part, which has no
    // insulation, so the 40 can reach it only through that part.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipeId, 1, middleId, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(middleId, 1, id, 0), Acad::eOk);
    struct Case {
        const char* name;
        bool recordSwitch;
    };
    for (const Case& c : {Case{"thickness switch", false}, Case{"thickness and record switches", true}}) {
        SCOPED_TRACE(c.name);
        {
            OpenBend bend(id, AcDb::kForWrite);
            // Both cases use the same bend, so thickness and record are cleared first; otherwise
            // the second case would pass on what the first has left.
            ASSERT_EQ(bend->setIsostaerke(0.0), Acad::eOk);
            bend->setIsoDictRecId(AcDbObjectId());
        }
        nvkDbConnectedObject* middle = nullptr;
        // Read access is enough for the neighbour, as the take-over changes the bend alone.
        ASSERT_EQ(acdbOpenObject(middle, middleId, AcDb::kForRead), Acad::eOk);
        OpenBend bend(id, AcDb::kForWrite);
        connectedObjectModifyFlags flags;
        flags.isostaerke = 1;
        flags.isoDictRec = c.recordSwitch ? 1 : 0;
        const NvkAnschlussBauteilData data = middle->getAnschluss(1)->data();
        std::wstring message;
        EXPECT_EQ(bend->takeOverNeighbourChange(flags, middle, &data, message), 1);
        middle->close();
        EXPECT_EQ(bend->isostaerke(), 40.0);
        EXPECT_EQ(bend->getIsoDescription(), L"Mineralwolle");
        // With the record switch off the record is still taken, because the bend has none of its
        // own. With the switch on it would be taken in any case.
        EXPECT_EQ(bend->getIsoDictRecId(), setId);
        EXPECT_TRUE(bend->hasInsulationToDraw());
    }
}
