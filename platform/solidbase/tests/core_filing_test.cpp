/*
 * Files a fully filled part into memory and reads it back whole, cut short, altered and with
 * numbers out of range. Apart from the undo test, the path is the same: FilledPart builds a part
 * in its own database, dwgOutFields fills a DwgMemoryFiler, and dwgInFields reads those bytes from
 * a second filer into a part that is in no database. The record is nested, with a parent's fields
 * ahead of the version and fields of the class derived from it. A test can therefore write the
 * lower levels properly and forge only the level above them.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "AcDbDwgFiler.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "core_test_support.h"

namespace {

// A part with every stored field of the three bases set to something other than its default.
struct FilledPart {
    AcDbDatabase db;
    // The row, table and set ids name ordinary test parts. They serve only as valid targets for
    // the id fields; nothing in these tests uses them as rows, tables or sets.
    AcDbObjectId partId, neighbourId, rowId, tableId, setId;

    // The checks are EXPECT and not ASSERT because a fatal assertion contains a return statement,
    // which a constructor does not allow.
    FilledPart()
    {
        neighbourId = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
        rowId = addTestPart(db, {0, 500, 0}, {100, 500, 0});
        tableId = addTestPart(db, {0, 600, 0}, {100, 600, 0});
        setId = addTestPart(db, {0, 700, 0}, {100, 700, 0});
        partId = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
        // Port 1 of the part and port 0 of the neighbour both lie at x = 1000. The link gives port
        // 1 a partner id and a partner number to be filed.
        EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(partId, 1, neighbourId, 0), Acad::eOk);
        SbTestPart* part = nullptr;
        EXPECT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite), Acad::eOk);
        part->setObjZeinh(2.5);
        part->setPartRecId(rowId);
        part->setPartDictId(tableId);
        part->setPartsSetId(setId);
        part->setKurztext(L"Rohr DN 100");
        part->setCatalogKuerzel(L"KAT");
        part->setKDXKuerzel(L"KDX");
        part->setArtikelNummer(L"4711");
        part->setHerstellerName(L"Hersteller ÄÖÜ");
        part->setTypeName(L"Rohr");
        part->setBauteilGruppenTyp(3);
        AcCmColor color;
        color.setRGB(10, 20, 30);
        part->setAltMatColor(color);
        part->setAltMatId(rowId);
        part->setIsoDictRecId(tableId);
        part->setBezugType(2);
        part->setChanged(true);
        part->setIntValue(77);
        AcDbObjectIdArray weld;
        // Two different ids in a fixed order, so that a lost, repeated or swapped entry shows in
        // the comparison.
        weld.append(rowId).append(setId);
        part->setExtIdArrayData(1, L"WELD_DATA", weld);
        // The ports get different pressures, 6 and 10, so that a value filed to the wrong port is
        // noticed.
        part->setSystemDruckAt(0, 6.0);
        part->setSystemDruckAt(1, 10.0);
        part->setIsostaerke(30.0);
        part->getAnschluss(0)->data().setVerbindungsTyp(
            NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"Pressfitting"));
        part->getAnschluss(0)->data().setVerwendung(L"HZ_VL");
        // The test part's own field comes last in the record. A base that reads more or fewer
        // bytes than it wrote shifts this value, so it also guards the levels below.
        part->label = 42.0;
        part->close();
    }
};

void expectSameFields(const SbTestPart& read, const SbTestPart& written)
{
    EXPECT_DOUBLE_EQ(read.objZeinh(), written.objZeinh());
    EXPECT_EQ(read.getPartRecId(), written.getPartRecId());
    EXPECT_EQ(read.getPartDictId(), written.getPartDictId());
    EXPECT_EQ(read.getPartsSetId(), written.getPartsSetId());
    EXPECT_EQ(read.getKurztext(), written.getKurztext());
    EXPECT_EQ(read.getCatalogKuerzel(), written.getCatalogKuerzel());
    EXPECT_EQ(read.getKDXKuerzel(), written.getKDXKuerzel());
    EXPECT_EQ(read.getArtikelNummer(), written.getArtikelNummer());
    EXPECT_EQ(read.getHerstellerName(), written.getHerstellerName());
    EXPECT_EQ(read.getTypeName(), written.getTypeName());
    EXPECT_EQ(read.getBauteilGruppenTyp(), written.getBauteilGruppenTyp());
    EXPECT_EQ(read.getAltMatColor(), written.getAltMatColor());
    EXPECT_EQ(read.getAltMatId(), written.getAltMatId());
    EXPECT_EQ(read.getIsoDictRecId(), written.getIsoDictRecId());
    EXPECT_EQ(read.getBezugType(), written.getBezugType());
    EXPECT_EQ(read.isChanged(), written.isChanged());
    EXPECT_EQ(read.getIntValue(), written.getIntValue());
    // The loop needs equal counts, or it would ask one part for a port it lacks. A failure here
    // returns from this function only; the calling test goes on with its next filer kind.
    ASSERT_EQ(read.anschlussAnzahl(), written.anschlussAnzahl());
    for (int i = 0; i < read.anschlussAnzahl(); ++i) {
        SCOPED_TRACE(i);
        const NvkAnschluss* a = read.getAnschluss(i);
        const NvkAnschluss* b = written.getAnschluss(i);
        EXPECT_TRUE(a->getPosition().isEqualTo(b->getPosition()));
        EXPECT_TRUE(a->getNormal().isEqualTo(b->getNormal()));
        EXPECT_EQ(a->getConBauteilId(), b->getConBauteilId());
        EXPECT_EQ(a->getConAnsNr(), b->getConAnsNr());
        EXPECT_EQ(a->data(), b->data());
        // The parent must be the part just read. A port still naming the written part would point
        // into another object.
        EXPECT_EQ(a->getParent(), &read);
        EXPECT_DOUBLE_EQ(read.getSystemDruckAt(i), written.getSystemDruckAt(i));
    }
    AcDbObjectIdArray readIds, writtenIds;
    EXPECT_TRUE(read.getExtIdArrayData(1, L"WELD_DATA", readIds));
    written.getExtIdArrayData(1, L"WELD_DATA", writtenIds);
    EXPECT_EQ(readIds.length(), writtenIds.length());
    // Bounded by both lengths, because the length check above does not stop the function when the
    // lists differ.
    for (int i = 0; i < readIds.length() && i < writtenIds.length(); ++i) EXPECT_EQ(readIds[i], writtenIds[i]);
    EXPECT_DOUBLE_EQ(read.getIsostaerke(), written.getIsostaerke());
    EXPECT_DOUBLE_EQ(read.label, written.label);
}

TEST(BaseFiling, EveryBaseReadsBackWhatItWroteThroughEachFilerKind)
{
    const struct {
        const char* name;
        AcDb::FilerType kind;
    } cases[] = {{"file", AcDb::kFileFiler}, {"copy", AcDb::kCopyFiler}, {"undo", AcDb::kUndoFiler}};
    FilledPart fixture;
    SbTestPart* written = nullptr;
    ASSERT_EQ(acdbOpenObject(written, fixture.partId, AcDb::kForRead), Acad::eOk);
    // Filed classes can ask a filer for its kind and choose by it what they store, so the writer
    // and the reader of one pass are given the same kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler out(c.kind, &fixture.db);
        ASSERT_EQ(written->dwgOutFields(&out), Acad::eOk);
        DwgMemoryFiler in(c.kind, &fixture.db);
        in.setBytes(out.bytes());
        // A new part for each kind, so that no field can match merely because an earlier pass
        // filled it.
        SbTestPart read;
        ASSERT_EQ(read.dwgInFields(&in), Acad::eOk);
        EXPECT_TRUE(in.atEnd()) << "the reader consumes the whole record";
        expectSameFields(read, *written);
    }
    written->close();
}

TEST(BaseFiling, AVersionNewerThanTheReadersIsRefusedAtEveryLevel)
{
    FilledPart fixture;
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, fixture.partId, AcDb::kForRead), Acad::eOk);
    // Each case writes the levels below one class correctly, then that class's version + 1.
    const struct {
        const char* name;
        // Writes the record up to just below the class under test. A qualified call such as
        // part->nvkDbBaseObject::dwgOutFields(f) switches off virtual dispatch, so the fields of
        // the derived classes are not written. For the medium object the record holds the entity,
        // object base and connected levels, then the forged version.
        std::function<void(AcDbDwgFiler*)> writeBelow;
        // Also carries 0 and -3 in the last two cases: a version below 1 is expected to be refused
        // with the same status as one that is too new.
        Adesk::Int32 newer;
    } cases[] = {
        {"object base", [&](AcDbDwgFiler* f) { part->AcDbEntity::dwgOutFields(f); }, nvkDbBaseObject::kCurrentVersion + 1},
        {"connected object", [&](AcDbDwgFiler* f) { part->nvkDbBaseObject::dwgOutFields(f); },
         nvkDbConnectedObject::kCurrentVersion + 1},
        {"medium object", [&](AcDbDwgFiler* f) { part->nvkDbConnectedObject::dwgOutFields(f); },
         nvkDbMediumObject::kCurrentVersion + 1},
        {"version 0 of the object base", [&](AcDbDwgFiler* f) { part->AcDbEntity::dwgOutFields(f); }, 0},
        {"negative version of the medium object", [&](AcDbDwgFiler* f) { part->nvkDbConnectedObject::dwgOutFields(f); }, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler out(AcDb::kFileFiler, &fixture.db);
        c.writeBelow(&out);
        out.writeInt32(c.newer);
        out.writeDouble(1.0);  // whatever a newer layout might hold
        DwgMemoryFiler in(AcDb::kFileFiler, &fixture.db);
        in.setBytes(out.bytes());
        SbTestPart read;
        // Reading starts at SbTestPart, so a status raised at a lower level has to be handed up
        // unchanged by the classes above it.
        EXPECT_EQ(read.dwgInFields(&in), Acad::eNewerVersion);
    }
    part->close();
}

TEST(BaseFiling, ATruncatedRecordIsRefusedWhereverItEnds)
{
    FilledPart fixture;
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, fixture.partId, AcDb::kForRead), Acad::eOk);
    for (AcDb::FilerType kind : {AcDb::kFileFiler, AcDb::kCopyFiler}) {
        SCOPED_TRACE(kind);
        DwgMemoryFiler out(kind, &fixture.db);
        ASSERT_EQ(part->dwgOutFields(&out), Acad::eOk);
        const std::vector<std::uint8_t> full = out.bytes();
        // Tries each length from an empty record to one byte short of the full one. The longest
        // cut lands in label, the last value written, so SbTestPart must also report the filer's
        // status after its final read.
        for (std::size_t length = 0; length < full.size(); ++length) {
            DwgMemoryFiler in(kind, &fixture.db);
            in.setBytes(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<long>(length)));
            SbTestPart read;
            // ASSERT ends the test at the first accepted length instead of adding a message for
            // each later one.
            ASSERT_NE(read.dwgInFields(&in), Acad::eOk) << "cut after " << length << " of " << full.size() << " bytes";
        }
    }
    part->close();
}

TEST(BaseFiling, FlippedBytesGiveAStatusOrASanePart)
{
    FilledPart fixture;
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, fixture.partId, AcDb::kForRead), Acad::eOk);
    DwgMemoryFiler out(AcDb::kFileFiler, &fixture.db);
    ASSERT_EQ(part->dwgOutFields(&out), Acad::eOk);
    part->close();
    const std::vector<std::uint8_t> full = out.bytes();
    // One byte is changed at a time: 0xFF inverts all its bits, 0x01 only the lowest and 0x80 only
    // the highest. A byte holding 2 becomes 253, 3 and 130 in turn.
    for (std::uint8_t mask : {std::uint8_t(0xFF), std::uint8_t(0x01), std::uint8_t(0x80)}) {
        for (std::size_t position = 0; position < full.size(); ++position) {
            std::vector<std::uint8_t> damaged = full;
            damaged[position] ^= mask;
            DwgMemoryFiler in(AcDb::kFileFiler, &fixture.db);
            in.setBytes(std::move(damaged));
            SbTestPart read;
            // Refusal is a good outcome, but so is acceptance: a flipped bit inside a text, for
            // instance, can leave a record that still reads well. Only accepted parts go on to the
            // checks.
            if (read.dwgInFields(&in) != Acad::eOk) continue;
            // Whatever was accepted must still be a usable part.
            ASSERT_GT(read.objZeinh(), 0.0) << "byte " << position;
            ASSERT_TRUE(std::isfinite(read.objZeinh())) << "byte " << position;
            // The written part has two ports, so more than two would have been made from bytes
            // that belong to other fields.
            ASSERT_LE(read.anschlussAnzahl(), 2) << "byte " << position;
            for (int i = 0; i < read.anschlussAnzahl(); ++i) {
                ASSERT_TRUE(read.getAnschluss(i)->getNormal().isUnitLength(AcGeTol(1e-6, 1e-6))) << "byte " << position;
            }
        }
    }
}

TEST(BaseFiling, ADamagedPortCountEndsAtTheFirstMissingPort)
{
    FilledPart fixture;
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, fixture.partId, AcDb::kForRead), Acad::eOk);
    const struct {
        const char* name;
        // Two thousand million still fits an Int32, so it reaches the reader unchanged. A reader
        // that reserved room for that many ports before reading them would ask for a vast amount
        // of memory.
        Adesk::Int32 count;
    } cases[] = {{"huge", 2000000000}, {"negative", -1}, {"one too many", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler out(AcDb::kFileFiler, &fixture.db);
        part->nvkDbBaseObject::dwgOutFields(&out);
        out.writeInt32(nvkDbConnectedObject::kCurrentVersion);
        out.writeInt32(c.count);
        // The two real ports follow whatever count was written, and the record ends after them.
        // With a count of 3 the first two ports can be read and the third meets the end; the
        // checks then want an error and both earlier ports dropped.
        for (int i = 0; i < part->anschlussAnzahl(); ++i) part->getAnschluss(i)->writeDwgFields(&out);
        DwgMemoryFiler in(AcDb::kFileFiler, &fixture.db);
        in.setBytes(out.bytes());
        SbTestPart read;
        EXPECT_NE(read.dwgInFields(&in), Acad::eOk);
        EXPECT_EQ(read.anschlussAnzahl(), 0) << "no half-read ports are kept";
    }
    part->close();
}

TEST(BaseFiling, UndoRestoresTheStateBeforeTheCommand)
{
    FilledPart fixture;
    // The group is opened before the part is opened for write and ended after it is closed, so the
    // four changes form one step. The fixture's own changes lie before the group, which is why
    // undo must lead back to its values, such as 2.5, and not to an empty part.
    fixture.db.beginUndoGroup();
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, fixture.partId, AcDb::kForWrite), Acad::eOk);
    part->setObjZeinh(10.0);
    part->setKurztext(L"geändert");
    part->setSystemDruckAt(1, 99.0);
    part->getAnschluss(0)->setPosition({-50, 0, 0});
    part->close();
    fixture.db.endUndoGroup();
    ASSERT_TRUE(fixture.db.undoLastGroup());
    ASSERT_EQ(acdbOpenObject(part, fixture.partId, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(part->objZeinh(), 2.5);
    EXPECT_EQ(part->getKurztext(), L"Rohr DN 100");
    EXPECT_DOUBLE_EQ(part->getSystemDruckAt(1), 10.0);
    EXPECT_TRUE(part->getAnschluss(0)->getPosition().isEqualTo({0, 0, 0}));
    // The command did not touch this link, yet restoring the part must not lose it.
    EXPECT_EQ(part->getAnschluss(1)->getConBauteilId(), fixture.neighbourId);
    part->close();
}

// The medium level's stored numbers reach lists and exports (a PCF file's insulation line): a
// thickness or pressure that is no number or beyond any drawing refuses the record, as the
// pipe's own thickness does; sound values, negative ones included, read back as stored.
TEST(BaseFiling, DamagedMediumNumbersRefuseTheRecord)
{
    FilledPart fixture;
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, fixture.partId, AcDb::kForRead), Acad::eOk);
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const struct {
        const char* name;
        double pressure;
        double thickness;
        bool refused;
    } cases[] = {
        {"sound", 6.0, 30.0, false},
        {"zero", 0.0, 0.0, false},
        {"at the drawing limit", 1e10, 1e10, false},
        {"negative", -1.0, -5.0, false},
        {"thickness NaN", 6.0, nan, true},
        {"thickness infinite", 6.0, inf, true},
        {"thickness 1e300", 6.0, 1e300, true},
        {"thickness -1e300", 6.0, -1e300, true},
        {"pressure NaN", nan, 30.0, true},
        {"pressure -infinite", -inf, 30.0, true},
        {"pressure 1e300", 1e300, 30.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler out(AcDb::kFileFiler, &fixture.db);
        part->nvkDbConnectedObject::dwgOutFields(&out);
        // From here the medium level is written by hand, in the order its reader expects: version,
        // number of pressures, one pressure for each port, thickness. Port 0 gets a sound 10 and
        // port 1 the value of the case.
        out.writeInt32(nvkDbMediumObject::kCurrentVersion);
        out.writeInt32(2);
        out.writeDouble(10.0);
        out.writeDouble(c.pressure);
        out.writeDouble(c.thickness);
        DwgMemoryFiler in(AcDb::kFileFiler, &fixture.db);
        in.setBytes(out.bytes());
        SbTestPart read;
        // Called at the medium level because the record ends there; SbTestPart would go on to look
        // for its own version and label.
        const Acad::ErrorStatus es = read.nvkDbMediumObject::dwgInFields(&in);
        if (c.refused) {
            EXPECT_NE(es, Acad::eOk);
            // This holds for a damaged pressure too: with a pressure of NaN the thickness of 30 is
            // sound, but it must not be kept either.
            EXPECT_DOUBLE_EQ(read.getIsostaerke(), 0.0) << "nothing of the damaged record is kept";
        } else {
            ASSERT_EQ(es, Acad::eOk);
            EXPECT_DOUBLE_EQ(read.getIsostaerke(), c.thickness);
            EXPECT_DOUBLE_EQ(read.getSystemDruckAt(1), c.pressure);
        }

        // The copy filer's item list carries the thickness under group 45.
        DxfItemFiler list(AcDb::kCopyFiler, &fixture.db);
        ASSERT_EQ(part->nvkDbMediumObject::dxfOutFields(&list), Acad::eOk);
        // The part is sound and writes a sound list. Only afterwards is its thickness of 30
        // replaced by the value of the case, in the list itself.
        for (resbuf* item : list.items())
            if (item->restype == 45) item->resval.rreal = c.thickness;
        // Sets the list back to its first item, so that reading does not start where writing
        // stopped.
        list.rewind();
        SbTestPart fromList;
        AcArray<NvkAnschluss*> ports;
        ports.append(makePort({0, 0, 0}, {1, 0, 0}, 10)).append(makePort({0, 0, 0}, {1, 0, 0}, 10));
        fromList.appendNewAnschluesse(ports);
        const Acad::ErrorStatus dxf = fromList.nvkDbMediumObject::dxfInFields(&list);
        // The item list carries no pressures: only a damaged thickness refuses it.
        const bool thicknessDamaged = !std::isfinite(c.thickness) || std::fabs(c.thickness) > 1e10;
        if (thicknessDamaged) {
            EXPECT_NE(dxf, Acad::eOk);
            EXPECT_DOUBLE_EQ(fromList.getIsostaerke(), 0.0);
        } else {
            EXPECT_EQ(dxf, Acad::eOk);
            EXPECT_DOUBLE_EQ(fromList.getIsostaerke(), c.thickness);
        }
    }
    part->close();
}

}  // namespace
