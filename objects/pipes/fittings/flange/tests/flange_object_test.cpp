// The flange as the pipe UI module uses it: placed from the sample set's flange rows, stored
// and reopened, moved, mirrored, scaled, measured and snapped to.
#include <gtest/gtest.h>

#include <cmath>

#include "AcDbAuditInfo.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbExtents.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "resbuf.h"
#include "nvkBauteildaten.h"
#include "nvkBezug.h"
#include "flange_test_support.h"

namespace {

// The record a flange writes, then read into a new flange.
struct RoundTrip {
    // Starts as a default flange with no row and no placement, so whatever it holds after the read
    // has come from the record or from the row the record names.
    nvkDbFlansch copy;
    Acad::ErrorStatus status = Acad::eOk;
    // Stays false until a read has finished, so a round trip that stops at the write cannot pass
    // for a complete one.
    bool atEnd = false;
};

// Returns nothing because ASSERT_EQ leaves its function with a bare return; the results travel
// through out instead. If the write fails, the read is skipped, out.status keeps its initial eOk
// and out.atEnd stays false, so callers check both.
void roundTrip(const nvkDbFlansch& source, AcDb::FilerType type, AcDbDatabase* db, RoundTrip& out)
{
    DwgMemoryFiler filer(type, db);
    ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
    // One filer serves for writing and reading. Without the rewind the read would begin behind the
    // last written field.
    filer.rewind();
    out.status = out.copy.dwgInFields(&filer);
    // A good status alone would not notice fields that were written but not read back. Standing at
    // the end shows that reader and writer agree on the length of the record.
    out.atEnd = filer.atEnd();
}

// Compares the ports pair by pair, in index order: position, frame, data and the connection to a
// partner. A port that changed its index therefore counts as a difference even when both flanges
// hold the same set.
void expectSamePorts(const nvkDbFlansch& a, const nvkDbFlansch& b)
{
    // The count has to agree before the loop starts, since b is indexed with the bounds of a. A
    // mismatch leaves this helper but not the calling test, which carries on with its next check.
    ASSERT_EQ(a.anschlussAnzahl(true), b.anschlussAnzahl(true));
    for (int i = 0; i < a.anschlussAnzahl(true); ++i) {
        SCOPED_TRACE(i);
        const NvkAnschluss* p = a.getAnschluss(i);
        const NvkAnschluss* q = b.getAnschluss(i);
        EXPECT_TRUE(samePoint(p->getPosition(), q->getPosition()));
        EXPECT_TRUE(sameVector(p->getXVec(), q->getXVec()));
        EXPECT_TRUE(sameVector(p->getYVec(), q->getYVec()));
        EXPECT_TRUE(p->data() == q->data());
        EXPECT_EQ(p->getConBauteilId(), q->getConBauteilId());
        EXPECT_EQ(p->getConAnsNr(), q->getConAnsNr());
    }
}

}  // namespace

// Runs the whole placement for three rows and checks what the flange derives from each. The
// expected numbers are written out here and not read from the rows, so a wrongly read row cannot
// confirm itself.
TEST(FlangeObject, PlacedFromCatalogueRowsAsTheUiModuleDoes)
{
    FlangeDrawing fx;
    ASSERT_FALSE(fx.tableId.isNull());
    // Expectations taken from the set's rows: DN, outer diameter, overall length, disc
    // diameter.
    struct Case {
        const char* name;
        double dn;
        double unitFactor;
        double diameter;
        double length;
        double disc;
    };
    // The last case separates drawing units from catalogue units. At factor 0.001 the 110 long
    // body covers 0.11 in the drawing, which puts port 1 at (1000, 500.11, 200), while length,
    // diameters and radii are still reported as 110, 323.9 and 460 / 2.
    const Case cases[] = {
        {"DN 15", 15, 1.0, 21.3, 45, 95},
        {"DN 100", 100, 1.0, 114.3, 70, 220},
        {"DN 300 at unit factor 0.001", 300, 0.001, 323.9, 110, 460},
    };
    const AcGePoint3d at(1000, 500, 200);
    const AcGeVector3d dir(0, 1, 0), up(0, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlangeSetup setup;
        setup.unitFactor = c.unitFactor;
        const AcDbObjectId row = fx.row(c.dn);
        ASSERT_FALSE(row.isNull());
        // This flange is not added to a drawing, so no database owns it and the unique_ptr has to
        // delete it.
        std::unique_ptr<nvkDbFlansch> flange(makeFlange(row, at, dir, up, setup));
        EXPECT_EQ(flange->getPartRecId(), row);
        EXPECT_EQ(flange->getPartDictId(), fx.tableId);
        EXPECT_EQ(flange->getPartsSetId(), fx.setId);
        EXPECT_EQ(flange->anschlussAnzahl(false), 2);

        const NvkAnschluss* p0 = flange->getAnschluss(0);
        const NvkAnschluss* p1 = flange->getAnschluss(1);
        // Scales the lengths in the expected positions only. The size checks further down compare
        // with the unscaled row values.
        const double z = c.unitFactor;
        EXPECT_TRUE(samePoint(p0->getPosition(), at));
        // Port normals point out of the body: port 0 looks back against the placement direction,
        // port 1 looks along it. Y follows the given up vector at both ports.
        EXPECT_TRUE(sameVector(p0->getNormal(), -dir));
        EXPECT_TRUE(sameVector(p0->getYVec(), up));
        EXPECT_TRUE(samePoint(p1->getPosition(), at + dir * (c.length * z)));
        EXPECT_TRUE(sameVector(p1->getNormal(), dir));
        EXPECT_TRUE(sameVector(p1->getYVec(), up));
        for (const NvkAnschluss* p : {p0, p1}) {
            EXPECT_EQ(p->getDn(), c.dn);
            EXPECT_EQ(p->getDurchmesser(), c.diameter);
            EXPECT_EQ(p->getPn(), 16.0);
            EXPECT_EQ(p->data().getMinPn(), 16.0);
            EXPECT_EQ(p->getParent(), flange.get());
        }
        // Port A is the flange face, port E the weld end.
        EXPECT_EQ(p0->getVerbindungsTyp(), 0);
        EXPECT_EQ(p1->getVerbindungsTyp(), 1);
        EXPECT_EQ(p0->data().getDimensionBezeichnung(), L"Flansch PN16 (FL16)");
        EXPECT_EQ(p1->data().getDimensionBezeichnung(), L"Schweißende (SE)");

        // Two radii are kept apart: the pipe's, 114.3 / 2 = 57.15 for DN 100, and the disc's, 220
        // / 2 = 110. Reference offsets go by the first, the extents at port 0 by the second.
        EXPECT_DOUBLE_EQ(flange->pipeRadius(), c.diameter / 2);
        EXPECT_DOUBLE_EQ(flange->bodyRadius(), c.disc / 2);
        EXPECT_DOUBLE_EQ(flange->flanschLaenge(), c.length);
        EXPECT_EQ(flange->getDimValue1(), c.dn);
        EXPECT_EQ(flange->getSystemDruckAt(0), 10.0);
        // The middle lies half the drawn length along the direction, for DN 100 at y = 500 + 35 =
        // 535. The axis point is the start point and not this middle.
        EXPECT_TRUE(samePoint(flange->midPoint(), at + dir * (c.length * z / 2)));
        EXPECT_TRUE(samePoint(flange->axisPoint(), at));
        EXPECT_TRUE(sameVector(flange->normal(), up));
        EXPECT_TRUE(sameVector(flange->bodyDirection(), dir));
        EXPECT_EQ(flange->isFitting(), 1);
        EXPECT_EQ(flange->ausschnitteAufAchse(), 1);
        EXPECT_TRUE(flange->getPcfText().empty());
    }
}

// With atEnd set, the given point becomes port 1 and the body grows backwards. The DN 100 row is
// 70 long, so port 0 lands at x = -70 while the direction, and with it the normal of port 1, stays
// +X.
TEST(FlangeObject, PlacedByItsEndPointReachesBackAgainstTheDirection)
{
    FlangeDrawing fx;
    FlangeSetup setup;
    setup.atEnd = true;
    const AcGePoint3d at(0, 0, 0);
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(100), at, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1), setup));
    EXPECT_TRUE(samePoint(flange->getAnschluss(1)->getPosition(), at));
    EXPECT_TRUE(samePoint(flange->getAnschluss(0)->getPosition(), AcGePoint3d(-70, 0, 0)));
    EXPECT_TRUE(sameVector(flange->getAnschluss(1)->getNormal(), AcGeVector3d(1, 0, 0)));
}

// Placing a flange again with the row it already has skips the row data. The test makes this
// visible by changing the length in the row first: a second read would give 500 where the flange
// still answers 70.
TEST(FlangeObject, SameRowOnlyMovesAndTurns)
{
    FlangeDrawing fx;
    const AcDbObjectId row = fx.row(100);
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(row, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    // A row value changed behind the flange's back is not read again by a same-row placement.
    {
        // The block closes the row before the flange is placed again. A row still open for write
        // could not be opened by anyone for reading, and the test would then pass for the wrong
        // reason.
        AcDbObjectPointer<nvkDbFlanschDataDictRecord> r(row, AcDb::kForWrite);
        r->flanschWert = 500;
    }
    // Direction and up vector both change with the point. Going down from z = 30 by the kept
    // length of 70 gives the end at z = -40, and port 0 then looks up, against the new direction.
    flange->setDataWithStartPoint(row, AcGePoint3d(10, 20, 30), AcGeVector3d(0, 0, -1), AcGeVector3d(1, 0, 0));
    EXPECT_DOUBLE_EQ(flange->flanschLaenge(), 70.0);
    EXPECT_TRUE(samePoint(flange->startPoint(), AcGePoint3d(10, 20, 30)));
    EXPECT_TRUE(samePoint(flange->endPoint(), AcGePoint3d(10, 20, -40)));
    EXPECT_TRUE(sameVector(flange->normal(), AcGeVector3d(1, 0, 0)));
    EXPECT_TRUE(sameVector(flange->getAnschluss(0)->getNormal(), AcGeVector3d(0, 0, 1)));
    {
        // Gives the row its catalogue length back, so the drawing ends with the values it started
        // with.
        AcDbObjectPointer<nvkDbFlanschDataDictRecord> r(row, AcDb::kForWrite);
        r->flanschWert = 70;
    }
}

// Writes three flanges to a real file, destroys the drawing, reads the file into a second database
// and compares each flange with a copy taken just before the save.
TEST(FlangeObject, SavedAndReopenedUnchanged)
{
    const auto file = tubecoreTempFolder("flange") / "flanges.dwg";
    AcDbObjectId ids[3];
    AcDbHandle handles[3];
    // Three directions with three up vectors, and three reference types, so that a swapped axis or
    // a type lost in the file shows up in at least one of them.
    const struct {
        double dn;
        AcGePoint3d at;
        AcGeVector3d dir, up;
        int bezug;
    } placements[3] = {
        {100, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1), 5},
        {50, AcGePoint3d(500, 200, 3000), AcGeVector3d(0, 0, -1), AcGeVector3d(0, 1, 0), 0},
        {200, AcGePoint3d(-10, 7, 1), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0), 4},
    };
    // Declared outside the block below because the copies have to outlive the drawing they were
    // taken from.
    std::vector<std::unique_ptr<nvkDbFlansch>> before;
    {
        // The block ends the first drawing before the file is read, so the reopened flanges cannot
        // lean on objects still in memory.
        FlangeDrawing fx;
        for (int i = 0; i < 3; ++i) {
            FlangeSetup setup;
            setup.bezugType = placements[i].bezug;
            ids[i] = addFlange(fx.db(), fx.row(placements[i].dn), placements[i].at, placements[i].dir,
                               placements[i].up, setup);
        }
        // The join comes before both the copies and the save. Otherwise the file would hold no
        // connection for the checks at the end.
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(ids[0], 1, ids[1], 0), Acad::eOk);
        // Object ids are valid only within one open database, while handles are stored in the
        // file. They are the way to find the same flange again after reopening.
        for (int i = 0; i < 3; ++i) handles[i] = ids[i].handle();
        for (int i = 0; i < 3; ++i) {
            AcDbObjectPointer<nvkDbFlansch> flange(ids[i], AcDb::kForRead);
            auto* keep = new nvkDbFlansch();
            // A copy filer carries the fields over in memory, which leaves the kept flange outside
            // the drawing. It is therefore still usable after the database is gone.
            DwgMemoryFiler filer(AcDb::kCopyFiler, fx.db());
            flange->dwgOutFields(&filer);
            filer.rewind();
            keep->dwgInFields(&filer);
            before.emplace_back(keep);
        }
        ASSERT_EQ(fx.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    // The database is created without a default drawing because readDwgFile needs an empty one to
    // fill. The second argument keeps it apart from a document.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        AcDbObjectId id;
        // The false argument means that an unknown handle is an error and no new id is made for
        // it, so a flange missing from the file fails here.
        ASSERT_EQ(reopened.getAcDbObjectId(id, false, handles[i]), Acad::eOk);
        AcDbObjectPointer<nvkDbFlansch> flange(id, AcDb::kForRead);
        ASSERT_TRUE(flange);
        EXPECT_EQ(flange->readVersion(), 1);
        const nvkDbFlansch& old = *before[static_cast<std::size_t>(i)];
        // Only the presence of the row is checked, since its id in the reopened database cannot
        // equal the one from the first database.
        EXPECT_FALSE(flange->getPartRecId().isNull());
        for (int p = 0; p < 2; ++p) {
            EXPECT_TRUE(samePoint(flange->getAnschluss(p)->getPosition(), old.getAnschluss(p)->getPosition()));
            EXPECT_TRUE(sameVector(flange->getAnschluss(p)->getXVec(), old.getAnschluss(p)->getXVec()));
            EXPECT_TRUE(sameVector(flange->getAnschluss(p)->getYVec(), old.getAnschluss(p)->getYVec()));
            EXPECT_TRUE(flange->getAnschluss(p)->data() == old.getAnschluss(p)->data());
        }
        EXPECT_TRUE(samePoint(flange->startPoint(), old.startPoint()));
        EXPECT_TRUE(samePoint(flange->endPoint(), old.endPoint()));
        // The offset is derived from the reference type, the radius and the frame, so it covers
        // their interplay and not just the stored type on the next line.
        EXPECT_TRUE(sameVector(flange->bezugOffset(), old.bezugOffset()));
        EXPECT_EQ(flange->getBezugType(), placements[i].bezug);
        EXPECT_DOUBLE_EQ(flange->flanschLaenge(), old.flanschLaenge());
        EXPECT_DOUBLE_EQ(flange->bodyRadius(), old.bodyRadius());
    }
    // The join survives the file.
    AcDbObjectId first, second;
    ASSERT_EQ(reopened.getAcDbObjectId(first, false, handles[0]), Acad::eOk);
    ASSERT_EQ(reopened.getAcDbObjectId(second, false, handles[1]), Acad::eOk);
    AcDbObjectPointer<nvkDbFlansch> a(first, AcDb::kForRead);
    // The partner has to be the id of the second flange in the reopened database. This shows that
    // the stored connection was translated on reading and does not keep an id of the old one.
    EXPECT_EQ(a->getAnschluss(1)->getConBauteilId(), second);
    EXPECT_EQ(a->getAnschluss(1)->getConAnsNr(), 0);
}

// Sends one flange with a cut-out through the copy, undo and file records. Each pass starts from
// the same unchanged source, so a failure belongs to the filer type named in the trace.
TEST(FlangeObject, CopyAndUndoRecordsRoundTrip)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(80), AcGePoint3d(3, 4, 5), AcGeVector3d(0, -1, 0), AcGeVector3d(1, 0, 0)));
    int index = -1;
    NvkAnschluss* cut = makeCutOut(flange->midPoint());
    cut->setPermanentlyOccupied(true);
    // Own ports hold the indices 0 and 1, so the first cut-out gets 2. The return value reports
    // success; the index comes back through the second argument.
    ASSERT_EQ(flange->appendAusschnitt(cut, index), 1);
    EXPECT_EQ(index, 2);
    for (AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kUndoFiler, AcDb::kFileFiler}) {
        SCOPED_TRACE(static_cast<int>(type));
        RoundTrip out;
        roundTrip(*flange, type, fx.db(), out);
        EXPECT_EQ(out.status, Acad::eOk);
        EXPECT_TRUE(out.atEnd);
        expectSamePorts(*flange, out.copy);
        EXPECT_TRUE(samePoint(out.copy.endPoint(), flange->endPoint()));
    }
}

// A record stores ports, but the row has the last word on sizes. The row is changed between write
// and read, and the flange read back shows the new values in place of the stored ones.
TEST(FlangeObject, ReadingFollowsTheCatalogueRow)
{
    FlangeDrawing fx;
    // Uses a row of its own, so the changes below do not touch the regular DN 100 row.
    const AcDbObjectId row = fx.extraRow(100, [](nvkDbFlanschDataDictRecord& r) { r.flanschWert = 70; });
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(row, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    DwgMemoryFiler filer(AcDb::kCopyFiler, fx.db());
    // The record is complete at this point and holds the old end port at x = 70.
    ASSERT_EQ(flange->dwgOutFields(&filer), Acad::eOk);
    {
        // The row must be closed again before the read below, which opens it to fetch the values.
        AcDbObjectPointer<nvkDbFlanschDataDictRecord> r(row, AcDb::kForWrite);
        r->flanschWert = 90;
        r->durchmesser = 120;
        r->aussenRadius = 60;
        r->setAnsDesc(1, L"Muffe");
    }
    filer.rewind();
    nvkDbFlansch again;
    ASSERT_EQ(again.dwgInFields(&filer), Acad::eOk);
    EXPECT_DOUBLE_EQ(again.flanschLaenge(), 90.0);
    EXPECT_DOUBLE_EQ(again.pipeRadius(), 60.0);
    // The stored port position gives way to the row's length: start 0 plus 90 and not the 70 in
    // the record. Diameter and description of the port follow in the same way.
    EXPECT_TRUE(samePoint(again.getAnschluss(1)->getPosition(), AcGePoint3d(90, 0, 0)));
    EXPECT_EQ(again.getAnschluss(1)->getDurchmesser(), 120.0);
    EXPECT_EQ(again.getAnschluss(1)->data().getDimensionBezeichnung(), L"Muffe");
}

// Builds records field by field to reach layouts the current writer does not produce, then cuts a
// current record at each possible byte.
TEST(FlangeObject, StoredVersionsAndDamagedRecords)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> source(
        makeFlange(fx.row(50), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    // Hand-made records: the pipe-base fields (or an old base layout), then what body writes.
    auto record = [&](Adesk::Int32 baseVersion, bool withClassVersion, Adesk::Int32 classVersion, double iso) {
        DwgMemoryFiler filer(AcDb::kCopyFiler, fx.db());
        // Version 11 stands for the current base layout and is written by the base class itself.
        // For any other number only the layer below is written, followed by the bare version,
        // which is all an old record had before the flange's own fields.
        if (baseVersion == 11) {
            // The qualified name bypasses the virtual call. A plain call would write the complete
            // flange record, and the fields added below would then come twice.
            source->nvkDbPipeBaseObject::dwgOutFields(&filer);
        } else {
            source->nvkDbMediumObject::dwgOutFields(&filer);
            filer.writeInt32(baseVersion);
        }
        if (withClassVersion) filer.writeInt32(classVersion);
        source->getAnschluss(0)->writeDwgFields(&filer);
        source->getAnschluss(1)->writeDwgFields(&filer);
        filer.writeDouble(iso);
        // Rewound before it is returned, so the caller can hand it straight to dwgInFields.
        filer.rewind();
        return filer;
    };
    struct Case {
        const char* name;
        Adesk::Int32 baseVersion;
        bool withClassVersion;
        Adesk::Int32 classVersion;
        Acad::ErrorStatus status;
        Adesk::Int32 readVersion;
    };
    // Both 2 and 0 are refused as class versions, and readVersion still reports the number that
    // was found. In the last case no class version follows, so readVersion gives the base's 9 and
    // the port fields begin right behind it.
    const Case cases[] = {
        {"current", 11, true, 1, Acad::eOk, 1},
        {"newer class version", 11, true, 2, Acad::eNewerVersion, 2},
        {"class version 0", 11, true, 0, Acad::eNewerVersion, 0},
        {"old base layout carries no class version", 9, false, 0, Acad::eOk, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer = record(c.baseVersion, c.withClassVersion, c.classVersion, 25.0);
        nvkDbFlansch flange;
        EXPECT_EQ(flange.dwgInFields(&filer), c.status);
        EXPECT_EQ(flange.readVersion(), c.readVersion);
        // A refused record makes no promise about the remaining fields, so they are checked for
        // accepted ones only.
        if (c.status != Acad::eOk) continue;
        // The insulation thickness comes only from a record; the row's values come back.
        EXPECT_EQ(flange.getIsostaerke(), 25.0);
        // The length is not among the fields written by hand. 62 can come only from the DN 50 row,
        // and the end point follows from it.
        EXPECT_DOUBLE_EQ(flange.flanschLaenge(), 62.0);
        EXPECT_TRUE(samePoint(flange.endPoint(), AcGePoint3d(62, 0, 0)));
    }

    // Every truncation of a current record is refused without crashing.
    DwgMemoryFiler full(AcDb::kCopyFiler, fx.db());
    ASSERT_EQ(source->dwgOutFields(&full), Acad::eOk);
    const std::vector<std::uint8_t> bytes = full.bytes();
    // The loop stops one byte short of the full record, because the full length is valid and would
    // return eOk. Size 0 is included, so an empty record has to be refused as well.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        DwgMemoryFiler cut(AcDb::kCopyFiler, fx.db());
        cut.setBytes(bytes.data(), size);
        nvkDbFlansch flange;
        // Appends the cut length to the failure message; without it one would not know which field
        // let the truncated record through.
        EXPECT_NE(flange.dwgInFields(&cut), Acad::eOk) << size;
    }
}

// The filer type decides what happens. A file filer is refused in both directions, while a copy
// filer gets a full item list that can be read back.
TEST(FlangeObject, DxfServesOnlyTheHostsOwnFilers)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(50), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    DxfItemFiler out(AcDb::kFileFiler, nullptr);
    // Writing and reading fail with different codes, and the refusal comes before the first item,
    // so the list stays empty. Reading also leaves a message in the filer.
    EXPECT_EQ(flange->dxfOutFields(&out), Acad::eNotImplementedYet);
    EXPECT_TRUE(out.items().empty());
    DxfItemFiler in(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(flange->dxfInFields(&in), Acad::eInvalidDxfCode);
    EXPECT_EQ(std::wstring(in.errorMessage()), L"dxfNotSupported");

    DxfItemFiler list(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(flange->dxfOutFields(&list), Acad::eOk);
    // Needed before the index below: with fewer than two items, size() - 2 would wrap round to a
    // huge unsigned value.
    ASSERT_GE(list.items().size(), 2u);
    // The flange's own part closes the list: a subclass marker under code 100 with the class name,
    // then the class version as a 32-bit integer under code 90. The items of the base classes
    // stand before them.
    const resbuf* marker = list.items()[list.items().size() - 2];
    EXPECT_EQ(marker->restype, 100);
    EXPECT_EQ(std::wstring(marker->resval.rstring), L"nvkDbFlansch");
    EXPECT_EQ(list.items().back()->restype, 90);
    EXPECT_EQ(list.items().back()->resval.rlong, 1);
    list.rewind();
    nvkDbFlansch back;
    EXPECT_EQ(back.dxfInFields(&list), Acad::eOk);
    EXPECT_EQ(back.readVersion(), 1);
    // A newer class version in the list is refused.
    list.items().back()->resval.rlong = 2;
    list.rewind();
    nvkDbFlansch newer;
    EXPECT_EQ(newer.dxfInFields(&list), Acad::eNewerVersion);
}

// The flange stores one reference type, as seen from port 0. Port 1 looks at the body from the
// other side, so its value is mirrored on the way in and again on the way out.
TEST(FlangeObject, ReferenceEdgeSeenFromEitherPort)
{
    FlangeDrawing fx;
    const AcGeVector3d dir(1, 0, 0), up(0, 0, 1);
    std::unique_ptr<nvkDbFlansch> flange(makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), dir, up));
    struct Case {
        const char* name;
        int port;
        int given;
        int stored;
    };
    // The cases run in this order on one flange and build on each other. Type 0 given at port 1 is
    // stored as 6, its mirror image; 5 lies in the middle column and mirrors to itself. The last
    // case expects the 5 left by the case before it, since port 2 changes nothing.
    const Case cases[] = {
        {"port 0 stores the type", 0, 0, 0},
        {"port 1 stores the mirror image", 1, 0, 6},
        {"port 1, middle column", 1, 5, 5},
        {"other ports store nothing", 2, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call returns 1 for port 2 as well, although nothing is stored there. The return
        // value therefore does not tell whether the type was taken.
        EXPECT_EQ(flange->setBezugTypeAt(c.port, c.given), 1);
        EXPECT_EQ(flange->getBezugType(), c.stored);
        EXPECT_EQ(flange->getBezugTypeAt(0), c.stored);
        EXPECT_EQ(flange->getBezugTypeAt(1), nvkBezug::spiegelbild(c.stored));
        EXPECT_EQ(flange->getBezugTypeAt(2), c.stored);
    }
    // Bottom middle: the pipe's outer radius below the axis, at both ports.
    flange->setBezugTypeAt(0, 5);
    // 57.15 is half the DN 100 pipe's outer diameter of 114.3. The disc's radius of 110 plays no
    // part in the offset.
    EXPECT_TRUE(sameVector(flange->bezugOffsetAt(0), AcGeVector3d(0, 0, -57.15)));
    EXPECT_TRUE(samePoint(flange->bezugPointAt(0), AcGePoint3d(0, 0, -57.15)));
    EXPECT_TRUE(samePoint(flange->bezugPointAt(1), AcGePoint3d(70, 0, -57.15)));
    // Despite its name this point has x = 0 and not 35: it is the offset applied at the axis
    // point, which is the start of the flange.
    EXPECT_TRUE(samePoint(flange->bezugPointAtMidPoint(), AcGePoint3d(0, 0, -57.15)));
}

// With reference type 5 a change of row holds the bottom edge of the pipe and lets the axis move.
// Type 5 is needed here because the offset depends on the pipe's radius and so changes with the
// row.
TEST(FlangeObject, ChangeOfRowKeepsTheReferencePoint)
{
    FlangeDrawing fx;
    FlangeSetup setup;
    setup.bezugType = 5;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1), setup));
    // Taken before the change: (0, 0, -57.15). Afterwards the DN 50 pipe, with a radius of 30.15,
    // has its axis at z = -57.15 + 30.15 = -27.
    const AcGePoint3d before = flange->bezugPointAtMidPoint();
    ASSERT_EQ(flange->changePartRecord(fx.row(50)), Acad::eOk);
    EXPECT_EQ(flange->getDimValue1(), 50.0);
    EXPECT_TRUE(samePoint(flange->bezugPointAtMidPoint(), before));
    // The smaller pipe's bottom stays where the larger one's was: the axis comes down to it.
    EXPECT_TRUE(samePoint(flange->startPoint(), AcGePoint3d(0, 0, -(57.15 - 30.15))));
}

// Each block builds a fresh flange, so no transformation carries over into the next. The positions
// are worked out by hand from the DN 100 length of 70.
TEST(FlangeObject, TransformsMoveScaleAndMirror)
{
    FlangeDrawing fx;
    const AcGeVector3d dir(1, 0, 0), up(0, 0, 1);
    {
        SCOPED_TRACE("scaling by 2 doubles the unit factor");
        std::unique_ptr<nvkDbFlansch> flange(makeFlange(fx.row(100), AcGePoint3d(10, 0, 0), dir, up));
        ASSERT_EQ(flange->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
        // The scale goes into the unit factor and not into the length. The start moves from 10 to
        // 20 and the end to 20 + 70 * 2 = 160, while flanschLaenge still answers the catalogue's
        // 70.
        EXPECT_DOUBLE_EQ(flange->objZeinh(), 2.0);
        EXPECT_DOUBLE_EQ(flange->flanschLaenge(), 70.0);
        EXPECT_TRUE(samePoint(flange->startPoint(), AcGePoint3d(20, 0, 0)));
        EXPECT_TRUE(samePoint(flange->endPoint(), AcGePoint3d(160, 0, 0)));
        EXPECT_TRUE(samePoint(flange->getAnschluss(1)->getPosition(), AcGePoint3d(160, 0, 0)));
        EXPECT_TRUE(sameVector(flange->bodyDirection(), dir));
    }
    {
        SCOPED_TRACE("rotation turns ports and cut-outs");
        std::unique_ptr<nvkDbFlansch> flange(makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), dir, up));
        int index = -1;
        flange->appendAusschnitt(makeCutOut(AcGePoint3d(35, 0, 0)), index);
        // acos(-1) is pi, so this is a quarter turn about Z that takes +X to +Y: the end goes from
        // (70, 0, 0) to (0, 70, 0) and the cut-out from x = 35 to y = 35.
        const double halfPi = std::acos(-1.0) / 2;
        ASSERT_EQ(flange->transformBy(AcGeMatrix3d::rotation(halfPi, AcGeVector3d::kZAxis)), Acad::eOk);
        EXPECT_TRUE(samePoint(flange->endPoint(), AcGePoint3d(0, 70, 0)));
        EXPECT_TRUE(sameVector(flange->getAnschluss(1)->getNormal(), AcGeVector3d(0, 1, 0)));
        EXPECT_TRUE(samePoint(flange->getAnschluss(2)->getPosition(), AcGePoint3d(0, 35, 0)));
        // A pure rotation must leave the unit factor alone, or repeated turns could slowly change
        // the size.
        EXPECT_DOUBLE_EQ(flange->objZeinh(), 1.0);
    }
    {
        SCOPED_TRACE("mirroring gives an unmirrored flange and keeps the cut-out on the axis");
        std::unique_ptr<nvkDbFlansch> flange(makeFlange(fx.row(100), AcGePoint3d(100, 50, 0), dir, up));
        int index = -1;
        NvkAnschluss* cut = makeCutOut(AcGePoint3d(120, 50, 0));
        cut->setPermanentlyOccupied(true);
        flange->appendAusschnitt(cut, index);
        // One beside the axis tells a mirror image from the flange's own turn onto its new place.
        NvkAnschluss* beside = makeCutOut(AcGePoint3d(120, 60, 0));
        beside->setPermanentlyOccupied(true);
        flange->appendAusschnitt(beside, index);
        // Mirror at the plane x = 0.
        const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
        // The plane x = 0 flips the sign of x only: start 100 goes to -100 and end 170 to -170, so
        // the body now runs along -X.
        ASSERT_EQ(flange->transformBy(mirror), Acad::eOk);
        EXPECT_TRUE(samePoint(flange->startPoint(), AcGePoint3d(-100, 50, 0)));
        EXPECT_TRUE(samePoint(flange->endPoint(), AcGePoint3d(-170, 50, 0)));
        EXPECT_TRUE(sameVector(flange->bodyDirection(), AcGeVector3d(-1, 0, 0)));
        EXPECT_TRUE(sameVector(flange->normal(), up));
        // An unmirrored frame: normal = X x Y still points out of the flange.
        const NvkAnschluss* p0 = flange->getAnschluss(0);
        EXPECT_TRUE(sameVector(p0->getXVec().crossProduct(p0->getYVec()), AcGeVector3d(1, 0, 0)));
        EXPECT_TRUE(samePoint(flange->getAnschluss(2)->getPosition(), AcGePoint3d(-120, 50, 0)));
        EXPECT_TRUE(samePoint(flange->getAnschluss(3)->getPosition(), AcGePoint3d(-120, 60, 0)));
        EXPECT_EQ(flange->hasAusschnitteToPurge(), 0);
    }
}

// The box is not a plain cylinder around the axis: each port contributes its own radius across the
// direction, and along the axis the body ends exactly at the ports.
TEST(FlangeObject, ExtentsUseBodyRadiusAtPort0AndPipeRadiusAtPort1)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(100), AcGePoint3d(1000, 1000, 1000), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    for (const bool atOrigin : {false, true}) {
        SCOPED_TRACE(atOrigin ? "given as two origin corners" : "given empty");
        AcDbExtents extents = atOrigin ? AcDbExtents() : AcDbExtents();
        if (atOrigin) extents = AcDbExtents(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
        // The second pass hands in extents that already hold the origin. The result is the same as
        // for empty ones, so such a pair of origin corners must not pull the lower corner down to
        // 0.
        ASSERT_EQ(flange->getGeomExtents(extents), Acad::eOk);
        // The disc (radius 110) stands at port 0; port 1 only has the pipe's 57.15.
        EXPECT_TRUE(samePoint(extents.minPoint(), AcGePoint3d(1000, 890, 890)));
        EXPECT_TRUE(samePoint(extents.maxPoint(), AcGePoint3d(1070, 1110, 1110)));
    }
}

// Covers three things on one flange, in order: its own snap points, moving it by either end, and
// the socket depth, which comes from the row.
TEST(FlangeObject, SnapsAndMoves)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    struct Case {
        const char* name;
        AcDb::OsnapMode mode;
        std::size_t count;
    };
    const Case cases[] = {
        {"midpoint", AcDb::kOsModeMid, 1},
        {"end adds nothing of the flange's own", AcDb::kOsModeEnd, 0},
        {"centre adds nothing", AcDb::kOsModeCen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        AcDbIntArray ids;
        // The call succeeds for modes the flange adds nothing to; an empty array is the answer
        // there and not an error.
        ASSERT_EQ(flange->getOsnapPoints(c.mode, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids),
                  Acad::eOk);
        ASSERT_EQ(static_cast<std::size_t>(points.length()), c.count);
        if (c.count) {
            EXPECT_TRUE(samePoint(points[0], AcGePoint3d(35, 0, 0)));
        }
    }
    // Moving one end shifts the whole body and does not stretch it. With the end at x = 100 the
    // start goes to 100 - 70 = 30; the next move lifts the start to y = 5 and the end follows.
    EXPECT_EQ(flange->moveEndPoint(AcGePoint3d(100, 0, 0)), 1);
    EXPECT_TRUE(samePoint(flange->startPoint(), AcGePoint3d(30, 0, 0)));
    EXPECT_EQ(flange->moveStartPoint(AcGePoint3d(30, 5, 0)), 1);
    EXPECT_TRUE(samePoint(flange->endPoint(), AcGePoint3d(100, 5, 0)));
    EXPECT_DOUBLE_EQ(flange->getMuffenTiefeAt(1), 0.0);
    EXPECT_DOUBLE_EQ(flange->getMuffenTiefeAt(0), 0.0);
    // The regular row has no socket, so both ports answered 0 above. With a depth of 18 in the row
    // only port 1, the weld end, reports it; port 0 stays at 0.
    const AcDbObjectId socketRow = fx.extraRow(100, [](nvkDbFlanschDataDictRecord& r) { r.muffenTiefe = 18; });
    flange->changePartRecord(socketRow);
    EXPECT_DOUBLE_EQ(flange->getMuffenTiefeAt(1), 18.0);
    EXPECT_DOUBLE_EQ(flange->getMuffenTiefeAt(0), 0.0);
}

// A flange that has lost its row id gets it back through audit and then takes the row's values
// anew.
TEST(FlangeObject, AuditRetakesTheRecoveredRow)
{
    FlangeDrawing fx;
    const AcDbObjectId row = fx.row(100);
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(row, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    // A file record carries the catalogue names the recovery goes by.
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(flange->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbFlansch lost;
    ASSERT_EQ(lost.dwgInFields(&filer), Acad::eOk);
    // Cuts the link to the row but leaves the names read from the record, which is the state the
    // audit has to repair.
    lost.setPartRecId(AcDbObjectId());
    {
        AcDbObjectPointer<nvkDbFlanschDataDictRecord> r(row, AcDb::kForWrite);
        // A length different from the stored 70 shows whether the audit reads the row again or
        // only restores the id.
        r->flanschWert = 75;
    }
    AcDbAuditInfo info(true);
    EXPECT_EQ(lost.audit(&info), Acad::eFixedAllErrors);
    EXPECT_EQ(lost.getPartRecId(), row);
    EXPECT_DOUBLE_EQ(lost.flanschLaenge(), 75.0);
    // The ports are rebuilt along with the length, so port 1 moves from x = 70 to 75.
    EXPECT_TRUE(samePoint(lost.getAnschluss(1)->getPosition(), AcGePoint3d(75, 0, 0)));
    {
        AcDbObjectPointer<nvkDbFlanschDataDictRecord> r(row, AcDb::kForWrite);
        r->flanschWert = 70;
    }
    // A flange with its row reports nothing.
    AcDbAuditInfo clean(true);
    EXPECT_EQ(flange->audit(&clean), Acad::eOk);
    EXPECT_EQ(clean.numErrors(), 0);
}

// Gives the flange a valid, openable row whose class is a different one. Row access has to check
// the kind and not just whether the id opens.
TEST(FlangeObject, RowOfAnotherKindIsNotTakenForAFlangeRow)
{
    FlangeDrawing fx;
    // Gaskets and blind flanges have tables of their own part classes.
    const AcDbObjectId gaskets = fx.drawing.table(fx.setId, L"RWB_DICHTUNG_PN16");
    AcDbObjectId gasket;
    {
        AcDbObjectPointer<nvkPartsDataDict> table(gaskets, AcDb::kForRead);
        ASSERT_TRUE(table);
        // The gasket is looked up by its DN. The table is closed at the end of the block, before
        // the flange is placed.
        gasket = table->getAt(100.0);
    }
    ASSERT_FALSE(gasket.isNull());
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(gasket, AcGePoint3d(5, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    // Nothing is taken from the foreign row, so the length stays 0 and the end point falls
    // together with the start at x = 5. The other readers of the row give zero or empty values in
    // the same way.
    EXPECT_NE(flange->takeRowData(), Acad::eOk);
    EXPECT_DOUBLE_EQ(flange->flanschLaenge(), 0.0);
    EXPECT_TRUE(samePoint(flange->endPoint(), AcGePoint3d(5, 0, 0)));
    EXPECT_DOUBLE_EQ(flange->getMuffenTiefeAt(1), 0.0);
    std::unique_ptr<nvkBauteildaten> data(flange->getBauteilDaten(nvkBauteildaten::kAllData));
    EXPECT_TRUE(data->getArtikelNummer().empty());
}

// A stored insulation thickness that is no length a planner could give (a damaged drawing)
// keeps the flange's own; it would otherwise carry the reference offset, and every change of
// row that keeps the reference point, to NaN or to 1e300.
TEST(FlangeObject, DamagedStoredInsulationThicknessKeepsTheFlangesOwn)
{
    FlangeDrawing fx;
    FlangeSetup bottomEdge;
    // A non-default reference type gives the flange an offset, through which a bad thickness would
    // spread into the positions.
    bottomEdge.bezugType = 7;
    std::unique_ptr<nvkDbFlansch> source(
        makeFlange(fx.row(50), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1), bottomEdge));
    struct Case {
        const char* name;
        double stored;
        double kept;
    };
    // A length and zero are taken as stored; NaN, infinity, 1e300 and a negative number each leave
    // the new flange's own 0. The value 1e300 is finite, so a test for NaN and infinity alone
    // would let it through.
    const Case cases[] = {
        {"a length", 25.0, 25.0},
        {"zero", 0.0, 0.0},
        {"NaN", std::nan(""), 0.0},
        {"infinity", HUGE_VAL, 0.0},
        {"1e300", 1e300, 0.0},
        {"negative", -5.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer(AcDb::kFileFiler, fx.db());
        // Follows the field order of a current record: base fields, class version 1, both ports,
        // thickness. Apart from the last value the record is sound, so the result depends on that
        // value.
        source->nvkDbPipeBaseObject::dwgOutFields(&filer);
        filer.writeInt32(1);
        source->getAnschluss(0)->writeDwgFields(&filer);
        source->getAnschluss(1)->writeDwgFields(&filer);
        filer.writeDouble(c.stored);
        filer.rewind();
        nvkDbFlansch flange;
        // A bad thickness does not make the read fail. The flange stays usable and only this value
        // is replaced.
        EXPECT_EQ(flange.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(flange.getIsostaerke(), c.kept);
        const AcGeVector3d offset = flange.bezugOffset();
        EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z));
        // Needed next to the isfinite checks, because an offset of about 1e300 would satisfy
        // those.
        EXPECT_LT(offset.length(), 1000.0);
        // A change of row uses the offset to work out the new position, so this is where a bad
        // value would reach the ports. The flange began at the origin and has to stay near it.
        flange.changePartRecord(fx.row(80), true);
        EXPECT_TRUE(std::isfinite(flange.startPoint().x) && std::isfinite(flange.endPoint().z));
        EXPECT_LT(flange.startPoint().distanceTo(AcGePoint3d::kOrigin), 1000.0);
    }
}
