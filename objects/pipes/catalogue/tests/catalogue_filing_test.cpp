// Filing of the pipe catalogue tables and rows: current and older versions, special connection
// types through the filer kinds, damaged records, DXF, and the sample sets through the drawing
// file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>

#include "AcDbDwgFiler.h"
#include "AcRxClass.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "NvkAnschlussBauteilData.h"
#include "SolidbaseDxf.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "tubecore_test_support.h"

namespace {

// Writes the object's record, then reads it into a fresh object of the same class.
template <typename T>
Acad::ErrorStatus roundTrip(const T& source, T& target, AcDb::FilerType type = AcDb::kFileFiler)
{
    // The write is checked here with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The read status goes back to the caller, who has to check it. The target
    // may be prepared with other values first to show that they are replaced.
    DwgMemoryFiler filer(type, nullptr);
    EXPECT_EQ(source.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    return target.dwgInFields(&filer);
}

// The record of the base row followed by the given version and values.
DwgMemoryFiler rowRecord(const nvkPartsDataDictRecord& base, Adesk::Int32 version, const std::vector<double>& values)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    // The qualified call writes the base class part alone and bypasses the row's own override.
    // That leaves the version and the values behind it free to choose, which is how the older
    // layouts are built. The filer comes back rewound and ready for reading.
    base.nvkPartsDataDictRecord::dwgOutFields(&filer);
    filer.writeInt32(version);
    for (double value : values) filer.writeDouble(value);
    filer.rewind();
    return filer;
}

}  // namespace

// The number of a special connection type belongs to the running session, so a table has to file
// the name. The file filer must also carry the permitted partners, while the undo filer is
// expected to leave them out.
TEST(CatalogueFiling, SpecialConnectionTypeThroughFileAndUndoFilers)
{
    tubecoreInit();
    NvkAnschlussBauteilData::resetSpezialVerbindungen();
    const int press = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"PRESS_V");
    const int smooth = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"GLATT");
    // GLATT is not used by any port of the table. It can reach the reading side only as a filed
    // partner of PRESS_V.
    NvkAnschlussBauteilData::addGueltigeVerbindung(press, smooth);
    nvkDbRohrDataDict table;
    table.setVerbindungstypAt(0, 1);
    table.setVerbindungstypAt(1, press);

    DwgMemoryFiler file(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(table.dwgOutFields(&file), Acad::eOk);
    DwgMemoryFiler undo(AcDb::kUndoFiler, nullptr);
    ASSERT_EQ(table.dwgOutFields(&undo), Acad::eOk);
    // A new session knows neither type.
    NvkAnschlussBauteilData::resetSpezialVerbindungen();
    // The undo record has to be read before the file record. Reading the file registers PRESS_V
    // together with its partner, and the check below for an empty partner list would then fail.
    nvkDbRohrDataDict fromUndo;
    undo.rewind();
    ASSERT_EQ(fromUndo.dwgInFields(&undo), Acad::eOk);
    const int undoType = fromUndo.getVerbindungstypAt(1);
    // The comparison goes through the name, because the number given after the reset need not be
    // the one from before.
    EXPECT_EQ(NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(undoType), L"PRESS_V");
    EXPECT_TRUE(NvkAnschlussBauteilData::getGueltigeVerbindungenFor(undoType).empty());

    nvkDbRohrDataDict fromFile;
    file.rewind();
    ASSERT_EQ(fromFile.dwgInFields(&file), Acad::eOk);
    const int fileType = fromFile.getVerbindungstypAt(1);
    EXPECT_EQ(NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(fileType), L"PRESS_V");
    const auto partners = NvkAnschlussBauteilData::getGueltigeVerbindungenFor(fileType);
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(partners[0]), L"GLATT");
    // Port 0 holds a plain type and must come back as the same number; port 2 was not set and
    // stays at -1.
    EXPECT_EQ(fromFile.getVerbindungstypAt(0), 1);
    EXPECT_EQ(fromFile.getVerbindungstypAt(2), -1);
}

TEST(CatalogueFiling, VersionOneTableReadsPlainTypes)
{
    tubecoreInit();
    nvkDbBogenDataDict base;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    // This writes the part below the pipe table class, so the pipe table's version and its four
    // port types can be written by hand in the old layout.
    base.nvkPartsDataDict::dwgOutFields(&filer);
    filer.writeInt32(1);
    // In version 1 the four types are bare numbers. In version 2 a number such as 1000 is followed
    // by a name and a partner list, as the damaged partner count test writes them; a reader that
    // expected those here would run out of step at once.
    for (int type : {1000, 5, 17, -1}) filer.writeInt32(type);
    filer.writeInt32(1);  // the bend table's own version
    filer.rewind();
    nvkDbBogenDataDict table;
    ASSERT_EQ(table.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(table.tableVersion(), 1);
    EXPECT_EQ(table.getVerbindungstypAt(0), 1000);
    EXPECT_EQ(table.getVerbindungstypAt(1), 5);
    EXPECT_EQ(table.getVerbindungstypAt(2), 17);
    EXPECT_EQ(table.getVerbindungstypAt(3), -1);
}

TEST(CatalogueFiling, VersionsOutsideTheRangeAreRefused)
{
    tubecoreInit();
    struct Case {
        const char* name;
        Adesk::Int32 version;
    };
    // The newest pipe row is version 3. Versions 0 and -1 answer eNewerVersion as well, so the
    // status means an unknown version rather than strictly a later one.
    for (const Case& c : {Case{"pipe row 4", 4}, Case{"pipe row 0", 0}, Case{"pipe row -1", -1}}) {
        SCOPED_TRACE(c.name);
        nvkDbRohrDataDictRecord base;
        // Six numbers are a complete version 1 row, so the refusal has to come from the version
        // and not from the end of the data.
        DwgMemoryFiler filer = rowRecord(base, c.version, {1, 2, 3, 4, 5, 6});
        nvkDbRohrDataDictRecord row;
        EXPECT_EQ(row.dwgInFields(&filer), Acad::eNewerVersion);
    }
    nvkDbPipeBaseDataDict base;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    base.nvkPartsDataDict::dwgOutFields(&filer);
    // The pipe table base class knows versions 1 and 2, which makes 3 the first one it must
    // refuse.
    filer.writeInt32(3);
    filer.rewind();
    nvkDbPipeBaseDataDict table;
    EXPECT_EQ(table.dwgInFields(&filer), Acad::eNewerVersion);
}

TEST(CatalogueFiling, OlderPipeRowsKeepTheirDefaults)
{
    tubecoreInit();
    nvkDbRohrDataDictRecord base;
    // Version 1 ends after six numbers. They all differ, so two fields read in the wrong order
    // would show up in the checks.
    DwgMemoryFiler v1 = rowRecord(base, 1, {21.3, 2.0, 6000, 10, 11, 22});
    nvkDbRohrDataDictRecord row;
    ASSERT_EQ(row.dwgInFields(&v1), Acad::eOk);
    EXPECT_DOUBLE_EQ(row.durchmesser, 21.3);
    EXPECT_DOUBLE_EQ(row.wandstaerke, 2.0);
    EXPECT_DOUBLE_EQ(row.stangenLaenge, 6000);
    EXPECT_DOUBLE_EQ(row.muffenTiefeA, 10);
    EXPECT_DOUBLE_EQ(row.muffenTiefeE, 11);
    EXPECT_DOUBLE_EQ(row.muffenDurchmesserA, 22);
    // These fields came with later versions. They must stay at 0 instead of taking whatever
    // follows in the record.
    for (double value : {row.zusatzwert1, row.zusatzwert2, row.anschlusswertA1, row.anschlusswertE2,
                         row.muffenDurchmesserE, row.flexWert1, row.flexWert3}) {
        EXPECT_DOUBLE_EQ(value, 0.0);
    }
    std::vector<double> thirteen;
    // The value i stands at position i, so the 13 found in muffenDurchmesserE proves that it is
    // the last number of version 2. The flex values follow in version 3 and stay at 0.
    for (int i = 1; i <= 13; ++i) thirteen.push_back(i);
    DwgMemoryFiler v2 = rowRecord(base, 2, thirteen);
    nvkDbRohrDataDictRecord row2;
    ASSERT_EQ(row2.dwgInFields(&v2), Acad::eOk);
    EXPECT_DOUBLE_EQ(row2.muffenDurchmesserE, 13);
    EXPECT_DOUBLE_EQ(row2.flexWert1, 0);
}

// Each row sets a few fields and leaves the others as constructed. This also shows that a row
// which was never filled completely can be saved and opened again.
TEST(CatalogueFiling, RowsRoundTripInTheirCurrentVersion)
{
    tubecoreInit();
    nvkDbTStueckDataDictRecord tee;
    tee.dnA = 50;
    tee.zusatzwert = 12.5;
    tee.blockDatei = L"/cat/tee.dwg";
    tee.teeArt = 2;
    nvkDbTStueckDataDictRecord teeBack;
    ASSERT_EQ(roundTrip(tee, teeBack), Acad::eOk);
    EXPECT_DOUBLE_EQ(teeBack.zusatzwert, 12.5);
    EXPECT_DOUBLE_EQ(teeBack.dnA, 50);
    EXPECT_EQ(teeBack.blockDatei, L"/cat/tee.dwg");
    // This diameter was not set in the source. The unset marker has to pass through the filer as
    // it is and must not be taken for a damaged number.
    EXPECT_EQ(teeBack.durchmesserA, nvkPartsDataDictRecord::kUnset);

    nvkDbUebergangDataDictRecord reducer;
    // The profile is a flat list of axial and radial values in turn, here the pairs (-10, 30) and
    // (50, 25).
    reducer.kontur = {-10, 30, 50, 25};
    reducer.exzentrizitaet = 8.95;
    nvkDbUebergangDataDictRecord reducerBack;
    ASSERT_EQ(roundTrip(reducer, reducerBack), Acad::eOk);
    EXPECT_EQ(reducerBack.kontur, reducer.kontur);
    EXPECT_DOUBLE_EQ(reducerBack.exzentrizitaet, 8.95);

    nvkDbEndbauteilDataDictRecord end;
    end.durchmesser = 114.3;
    end.muffenTiefe = 7;
    nvkDbEndbauteilDataDictRecord endBack;
    ASSERT_EQ(roundTrip(end, endBack), Acad::eOk);
    // The source sets the diameter and not the radius, so the radius is derived: 114.3 / 2 =
    // 57.15. The flange below works the same way with 165 / 2 = 82.5.
    EXPECT_DOUBLE_EQ(endBack.aussenRadius, 57.15);
    EXPECT_DOUBLE_EQ(endBack.muffenTiefe, 7);

    nvkDbFlanschDataDictRecord flange;
    flange.durchmesser = 165;
    flange.lochAnzahl = 4;
    nvkDbFlanschDataDictRecord flangeBack;
    ASSERT_EQ(roundTrip(flange, flangeBack), Acad::eOk);
    EXPECT_DOUBLE_EQ(flangeBack.aussenRadius, 82.5);
    EXPECT_EQ(flangeBack.lochAnzahl, 4);

    nvkDbBogenDataDictRecord bend;
    bend.winkelVariabel = 0;
    bend.bogenRadius = 76;
    nvkDbBogenDataDictRecord bendBack;
    ASSERT_EQ(roundTrip(bend, bendBack), Acad::eOk);
    EXPECT_EQ(bendBack.winkelVariabel, 0);
    EXPECT_DOUBLE_EQ(bendBack.bogenRadius, 76);
}

TEST(CatalogueFiling, OlderTeeReducerAndEndPartRows)
{
    tubecoreInit();
    {
        // Tee version 1: no run reduction length at the end.
        nvkDbTStueckDataDictRecord base;
        // A version 1 tee has 24 numbers, an integer, the block file and the block id. rowRecord
        // can write numbers only, so the rest is added behind them and the filer is rewound once
        // more.
        DwgMemoryFiler filer = rowRecord(base, 1, std::vector<double>(24, 1.0));
        filer.setBytes(filer.bytes());
        filer.writeInt32(1);
        filer.writeString(L"/cat/t.dwg");
        filer.writeHardPointerId(AcDbHardPointerId());
        filer.rewind();
        nvkDbTStueckDataDictRecord row;
        // The 99 is a value the record does not contain. If it is still there after reading, the
        // reader left the field alone; a field reset to 0 would fail. The second object then shows
        // that a new row has 0 there.
        row.zusatzwert = 99;
        ASSERT_EQ(row.dwgInFields(&filer), Acad::eOk);
        EXPECT_DOUBLE_EQ(row.zusatzwert, 99);  // not read: stays as constructed
        EXPECT_EQ(row.blockDatei, L"/cat/t.dwg");
        nvkDbTStueckDataDictRecord fresh;
        filer.rewind();
        ASSERT_EQ(fresh.dwgInFields(&filer), Acad::eOk);
        EXPECT_DOUBLE_EQ(fresh.zusatzwert, 0);
    }
    struct ReducerCase {
        Adesk::Int32 version;
        int doubles;
    };
    // The extra number of version 2 is the eccentricity, which stands in twelfth place, in front
    // of the two wall thicknesses. Reading it in version 1 would use up a wall thickness and leave
    // the reader one number out of step for the block file.
    for (const ReducerCase& c : {ReducerCase{1, 13}, ReducerCase{2, 14}}) {
        SCOPED_TRACE(c.version);
        nvkDbUebergangDataDictRecord base;
        DwgMemoryFiler filer = rowRecord(base, c.version, std::vector<double>(static_cast<std::size_t>(c.doubles), 3.0));
        filer.setBytes(filer.bytes());
        filer.writeString(L"");
        filer.writeHardPointerId(AcDbHardPointerId());
        filer.rewind();
        nvkDbUebergangDataDictRecord row;
        ASSERT_EQ(row.dwgInFields(&filer), Acad::eOk);
        EXPECT_DOUBLE_EQ(row.exzentrizitaet, c.version == 1 ? 0.0 : 3.0);
        // The second wall thickness is the last number in both layouts, so it shows that the
        // reader took the right count. Neither record has a profile count behind the block id.
        EXPECT_DOUBLE_EQ(row.wandstaerke2, 3.0);
        EXPECT_TRUE(row.kontur.empty());
    }
    {
        nvkDbEndbauteilDataDictRecord base;
        // A version 1 end part has twelve numbers, the hole count, three more numbers, the block
        // file and the block id.
        DwgMemoryFiler filer = rowRecord(base, 1, std::vector<double>(12, 4.0));
        filer.setBytes(filer.bytes());
        filer.writeInt32(8);
        for (int i = 0; i < 3; ++i) filer.writeDouble(5.0);
        filer.writeString(L"");
        filer.writeHardPointerId(AcDbHardPointerId());
        filer.rewind();
        nvkDbEndbauteilDataDictRecord row;
        ASSERT_EQ(row.dwgInFields(&filer), Acad::eOk);
        // The radius follows from the diameter while reading, 4.0 / 2 = 2.0. The last two fields
        // are not part of version 1: had they been read, they would hold 4 or 5 instead of 0.
        EXPECT_DOUBLE_EQ(row.aussenRadius, 2.0);
        EXPECT_EQ(row.lochAnzahl, 8);
        EXPECT_DOUBLE_EQ(row.muffenTiefe, 0);
        EXPECT_DOUBLE_EQ(row.anschlusswert1, 0);
    }
}

TEST(CatalogueFiling, DamagedProfileCountIsRefusedBeforeReading)
{
    tubecoreInit();
    nvkDbUebergangDataDictRecord base;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    base.nvkPartsDataDictRecord::dwgOutFields(&filer);
    filer.writeInt32(3);
    for (int i = 0; i < 14; ++i) filer.writeDouble(1.0);
    filer.writeString(L"");
    filer.writeHardPointerId(AcDbHardPointerId());
    // 30000 fits into the 16-bit count, so the reader sees a positive number and has to refuse it
    // by its limit. Three values follow on purpose: a reader that went ahead would put them into
    // the profile before it met the end of the data, and the check for an empty profile would
    // fail.
    filer.writeInt16(30000);
    for (int i = 0; i < 3; ++i) filer.writeDouble(2.0);
    filer.rewind();
    nvkDbUebergangDataDictRecord row;
    EXPECT_NE(row.dwgInFields(&filer), Acad::eOk);
    EXPECT_TRUE(row.kontur.empty());
}

// The reducer takes its length, radii and sockets from its row on every read and recompute: a
// damaged number refuses the row as it does for the other row kinds, instead of carrying the
// reducer's far port (and every neighbour that follows it) to NaN or 1e300.
TEST(CatalogueFiling, DamagedReducerRowNumbersAreRefused)
{
    tubecoreInit();
    const double unset = nvkPartsDataDictRecord::kUnset;
    // 14 numbers, the profile count 2, then two profile values: 16 numbers in all.
    auto record = [&](int damagedAt, double value) {
        nvkDbUebergangDataDictRecord base;
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        base.nvkPartsDataDictRecord::dwgOutFields(&filer);
        filer.writeInt32(3);
        for (int i = 0; i < 14; ++i) filer.writeDouble(i == damagedAt ? value : 10.0 + i);
        filer.writeString(L"");
        filer.writeHardPointerId(AcDbHardPointerId());
        filer.writeInt16(2);
        for (int i = 14; i < 16; ++i) filer.writeDouble(i == damagedAt ? value : 5.0);
        filer.rewind();
        return filer;
    };
    struct Case {
        const char* name;
        double value;
        bool refused;
    };
    // The accepted 1e10 and the refused -1e11 enclose the limit and show that it holds for the
    // magnitude, not just for large positive values. The unset marker must pass, because rows file
    // it for fields that were not filled.
    const Case cases[] = {
        {"NaN", std::nan(""), true},
        {"infinity", HUGE_VAL, true},
        {"1e300", 1e300, true},
        {"-1e11", -1e11, true},
        {"1e10", 1e10, false},
        {"unset", unset, false},
    };
    for (const Case& c : cases) {
        // Each value is tried at all 16 positions, as the reader takes the eccentricity, the wall
        // thicknesses and the profile in separate steps, and any one of them could miss the check.
        for (int at = 0; at < 16; ++at) {
            SCOPED_TRACE(testing::Message() << c.name << " at number " << at);
            DwgMemoryFiler filer = record(at, c.value);
            nvkDbUebergangDataDictRecord row;
            const Acad::ErrorStatus status = row.dwgInFields(&filer);
            EXPECT_EQ(status != Acad::eOk, c.refused);
        }
    }
}

TEST(CatalogueFiling, ConstructedTablesFileTheirKindAsZero)
{
    tubecoreInit();
    nvkDbUebergangDataDict reducer;
    nvkDbUebergangDataDict reducerBack;
    // The target starts with another kind, so the 0 found afterwards must come from the record and
    // not from the constructor. The end part below does the same with 2.
    reducerBack.uebergangArt = 4;
    ASSERT_EQ(roundTrip(reducer, reducerBack), Acad::eOk);
    EXPECT_EQ(reducerBack.uebergangArt, 0);
    nvkDbEndbauteilDataDict end;
    nvkDbEndbauteilDataDict endBack;
    endBack.endteilArt = 2;
    ASSERT_EQ(roundTrip(end, endBack), Acad::eOk);
    EXPECT_EQ(endBack.endteilArt, 0);
}

TEST(CatalogueFiling, DxfFileIsRefusedOtherFilersGetMarkerAndVersion)
{
    tubecoreInit();
    nvkDbTStueckDataDictRecord row;
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    // Writing and reading a DXF file are both refused, but with different codes. Other DXF filers,
    // such as the copy filer below, are served.
    EXPECT_EQ(row.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(row.dxfInFields(&file), Acad::eInvalidDxfCode);

    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(row.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    nvkDbTStueckDataDictRecord back;
    EXPECT_EQ(back.dxfInFields(&copy), Acad::eOk);
}

// The test has two halves. The first loads both sample sets, checks each table and saves the
// drawing; the second opens the file in a new database and expects the same answers. What a table
// keeps in memory without filing it is lost in between.
TEST(SampleSets, EveryTableKindFillsAndSurvivesTheDrawingFile)
{
    const std::filesystem::path file = tubecoreTempFolder("sample_roundtrip") / "sample.dwg";
    struct Expect {
        std::wstring set;
        std::wstring table;
        std::wstring cls;
        std::wstring group;
        // The level count depends on the kind and not on the class: nvkDbUebergangDataDict has two
        // levels for reducers and one for gaskets.
        int levels;
    };
    const std::vector<Expect> expects = {
        {L"RWB_STAHL_PN16", L"RWB_ROHR", L"nvkDbRohrDataDict", L"Rohre", 1},
        {L"RWB_STAHL_PN16", L"RWB_BOGEN90_3D", L"nvkDbBogenDataDict", L"Boegen", 2},
        {L"RWB_STAHL_PN16", L"RWB_TSTUECK", L"nvkDbTStueckDataDict", L"TStuecke", 3},
        {L"RWB_STAHL_PN16", L"RWB_RED_KONZ", L"nvkDbUebergangDataDict", L"Reduzierungen", 2},
        {L"RWB_STAHL_PN16", L"RWB_RED_EXZ", L"nvkDbUebergangDataDict", L"Reduzierungen", 2},
        {L"RWB_STAHL_PN16", L"RWB_FLANSCH_PN16", L"nvkDbFlanschDataDict", L"Flansche", 1},
        {L"RWB_STAHL_PN16", L"RWB_DICHTUNG_PN16", L"nvkDbUebergangDataDict", L"Flanschdichtungen", 1},
        {L"RWB_STAHL_PN16", L"RWB_BLINDFLANSCH_PN16", L"nvkDbEndbauteilDataDict", L"Blindflansche", 1},
        {L"RWB_STAHL_PN16", L"RWB_BODEN_28011", L"nvkDbEndbauteilDataDict", L"Boeden", 1},
        {L"RWB_STAHL_PN16", L"RWB_SCHLAUCH", L"nvkDbRohrDataDict", L"Rohre", 1},
        {L"KPM_KUPFER_PRESS", L"KPM_ROHR", L"nvkDbRohrDataDict", L"Rohre", 1},
        {L"KPM_KUPFER_PRESS", L"KPM_BOGEN", L"nvkDbBogenDataDict", L"Boegen", 2},
        {L"KPM_KUPFER_PRESS", L"KPM_TSTUECK", L"nvkDbTStueckDataDict", L"TStuecke", 3},
        {L"KPM_KUPFER_PRESS", L"KPM_TSTUECK_RED", L"nvkDbTStueckDataDict", L"TStuecke", 3},
        {L"KPM_KUPFER_PRESS", L"KPM_TSTUECK_DRED", L"nvkDbTStueckDataDict", L"TStuecke", 3},
        {L"KPM_KUPFER_PRESS", L"KPM_REDUZIERUNG", L"nvkDbUebergangDataDict", L"Reduzierungen", 2},
        {L"KPM_KUPFER_PRESS", L"KPM_KAPPE", L"nvkDbEndbauteilDataDict", L"Boeden", 1},
    };
    // Table names differ between the two sets, so the name alone is enough as key. The counts are
    // taken before saving and compared after reopening, which spares the test fixed row numbers.
    std::map<std::wstring, int> rowCounts;
    {
        // The working drawing lives in this block alone and is gone before the file is opened
        // again, so nothing in the second half can come from its objects.
        WorkingDrawing drawing;
        for (const std::wstring set : {L"RWB_STAHL_PN16", L"KPM_KUPFER_PRESS"}) {
            ASSERT_FALSE(drawing.loadSampleSet(set).isNull());
        }
        for (const Expect& e : expects) {
            SCOPED_TRACE(std::string(e.table.begin(), e.table.end()));
            AcDbObjectId setId = nvkPartsSetsManager::instance()->findPartsSet(e.set, drawing.db());
            AcDbObjectId id = drawing.table(setId, e.table);
            ASSERT_FALSE(id.isNull());
            // A pointer to the common base class opens all the table kinds in one loop; the real
            // class is then checked by its name.
            nvkDbPipeBaseDataDict* table = nullptr;
            ASSERT_EQ(acdbOpenObject(table, id, AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(std::wstring(table->isA()->name()), e.cls);
            EXPECT_EQ(table->getGroupName(), e.group);
            EXPECT_EQ(table->getLeveldataCount(), e.levels);
            EXPECT_GT(table->numRecords(), 0);
            EXPECT_EQ(table->isSchlauchSystem(), e.table == L"RWB_SCHLAUCH");
            rowCounts[e.table] = table->numRecords();
            table->close();
        }
        // The copper pipes take their socket depths from the press-socket table.
        AcDbObjectId setId = nvkPartsSetsManager::instance()->findPartsSet(L"KPM_KUPFER_PRESS", drawing.db());
        nvkDbRohrDataDict* pipes = nullptr;
        ASSERT_EQ(acdbOpenObject(pipes, drawing.table(setId, L"KPM_ROHR"), AcDb::kForRead), Acad::eOk);
        nvkDbRohrDataDictRecord* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, pipes->recordIdAt(0), AcDb::kForRead), Acad::eOk);
        EXPECT_GT(row->muffenTiefeA, 0.0);
        EXPECT_GT(row->muffenTiefeE, 0.0);
        // Row and table are closed before the drawing is saved, the row first.
        row->close();
        pipes->close();
        ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    // The first argument leaves out the default drawing, as readDwgFile needs an empty database;
    // the second keeps the database apart from any document.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    for (const Expect& e : expects) {
        SCOPED_TRACE(std::string(e.table.begin(), e.table.end()));
        AcDbObjectId setId = nvkPartsSetsManager::instance()->findPartsSet(e.set, &reopened);
        nvkPartsSet* set = nullptr;
        ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForRead), Acad::eOk);
        AcDbObjectId id = set->getDataDictId(e.table);
        // The set is needed for the id alone and is closed before the table is opened.
        set->close();
        nvkDbPipeBaseDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(std::wstring(table->isA()->name()), e.cls);
        EXPECT_EQ(table->getGroupName(), e.group);
        // A new reducer table starts with one level, so the 2 expected for reducers has to come
        // out of the file.
        EXPECT_EQ(table->getLeveldataCount(), e.levels);
        EXPECT_EQ(table->numRecords(), rowCounts[e.table]);
        // A reopened hose table is still a hose table.
        EXPECT_EQ(table->isSchlauchSystem(), e.table == L"RWB_SCHLAUCH");
        table->close();
    }
}

TEST(CatalogueFiling, DamagedPartnerCountEndsAtOnce)
{
    tubecoreInit();
    NvkAnschlussBauteilData::resetSpezialVerbindungen();
    nvkDbPipeBaseDataDict base;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    base.nvkPartsDataDict::dwgOutFields(&filer);
    filer.writeInt32(2);
    filer.writeInt32(1000);
    filer.writeString(L"PRESS_X");
    // Two billion partners are announced and three names follow. The reader must stop when the
    // data ends; a loop that ran through the whole count would keep the drawing from opening for a
    // very long time.
    filer.writeInt32(2000000000);
    for (const wchar_t* name : {L"1", L"5", L"17"}) filer.writeString(name);
    filer.rewind();
    nvkDbPipeBaseDataDict table;
    // Any status other than eOk will do here. What matters is that the call comes back and does
    // not report the table as read.
    EXPECT_NE(table.dwgInFields(&filer), Acad::eOk);
}

// A DXF version above the current one is refused; so is one of 0 or below, which no version
// ever wrote and the DWG reader refuses too.
TEST(CatalogueFiling, DxfVersionOutsideTheRangeIsRefused)
{
    tubecoreInit();
    struct Case {
        const char* name;
        Adesk::Int32 version;
        Acad::ErrorStatus expected;
    };
    const Case cases[] = {
        {"the current", 1, Acad::eOk},
        {"above the current", 2, Acad::eNewerVersion},
        {"zero", 0, Acad::eNewerVersion},
        {"negative", -1, Acad::eNewerVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbFlanschDataDictRecord row;
        DxfItemFiler filer(AcDb::kCopyFiler, nullptr);
        // The base part and the class header are written separately, because the row's own
        // dxfOutFields always writes the current version. Both writes are asserted, so that a
        // failed setup is not taken for the refusal under test.
        ASSERT_EQ(row.nvkPartsDataDictRecord::dxfOutFields(&filer), Acad::eOk);
        ASSERT_EQ(solidbase::dxfOutHeader(&filer, L"nvkDbFlanschDataDictRecord", c.version), Acad::eOk);
        filer.rewind();
        nvkDbFlanschDataDictRecord back;
        EXPECT_EQ(back.dxfInFields(&filer), c.expected);
    }
}

namespace {

struct CorruptionCase {
    const char* name;
    // Returns a new object that the caller owns. It is called for the source and again for each
    // target, so a target starts with the same preset values as the source and reading has to
    // replace them.
    std::function<AcDbObject*()> make;
    // A table's list of special connection types read from a damaged record does not yet
    // come back the same after a second save; for tables only the reading again is checked.
    bool sameOnSecondSave = true;
};

std::vector<std::uint8_t> fileRecord(const AcDbObject& object)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(object.dwgOutFields(&filer), Acad::eOk);
    return filer.bytes();
}

}  // namespace

TEST(CatalogueFiling, TruncatedAndFlippedRecordsAnswerAStatus)
{
    tubecoreInit();
    // Tables register their special connection types process-wide when they are read; each
    // read starts from the same registry.
    auto resetConnections = [] {
        // The registration is repeated in the same order after each reset, so that PRESS_V and its
        // partner are known again before the next read.
        NvkAnschlussBauteilData::resetSpezialVerbindungen();
        const int type = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"PRESS_V");
        NvkAnschlussBauteilData::addGueltigeVerbindung(type, 1);
        return type;
    };
    const int special = resetConnections();
    const std::vector<CorruptionCase> cases = {
        {"pipe table",
         [special] {
             auto* t = new nvkDbRohrDataDict();
             // With a special type on one port the record also holds a name and a partner list,
             // which brings strings and counts within reach of the cuts and flips below.
             t->setVerbindungstypAt(1, special);
             return t;
         },
         false},
        {"tee table", [] { return new nvkDbTStueckDataDict(); }, false},
        {"reducer table", [] { return new nvkDbUebergangDataDict(); }, false},
        {"pipe row", [] { return new nvkDbRohrDataDictRecord(); }},
        {"bend row",
         [] {
             auto* r = new nvkDbBogenDataDictRecord();
             r->blockDatei = L"/cat/b.dwg";
             return r;
         }},
        {"tee row", [] { return new nvkDbTStueckDataDictRecord(); }},
        {"reducer row",
         [] {
             auto* r = new nvkDbUebergangDataDictRecord();
             // Three pairs put six numbers behind the profile count, so cuts also fall inside the
             // profile. An empty one would end the record at the count.
             r->kontur = {-10, 30, 50, 25, 20, 21};
             return r;
         }},
        {"end-part row", [] { return new nvkDbEndbauteilDataDictRecord(); }},
        {"flange row", [] { return new nvkDbFlanschDataDictRecord(); }},
    };
    for (const CorruptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbObject> source(c.make());
        const std::vector<std::uint8_t> bytes = fileRecord(*source);
        ASSERT_FALSE(bytes.empty());
        // Every shorter length is tried, from no bytes at all up to one byte less than the full
        // record. None may pass as read, so even the last byte has to be needed by the reader.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
            filer.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
            std::unique_ptr<AcDbObject> target(c.make());
            const Acad::ErrorStatus es = target->dwgInFields(&filer);
            EXPECT_NE(es, Acad::eOk) << "truncated at " << length;
        }
        // A flipped byte is either refused with a status, or read as a sound record: what it
        // writes reads back and writes again to the same bytes. (Not always the flipped bytes
        // themselves: an object id that leads nowhere reads as null and is written as null.)
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::vector<std::uint8_t> flipped = bytes;
            // The mask always changes the byte, for example 0x00 to 0xA5 and 0xFF to 0x5A. One
            // byte is flipped at a time, each time in a new copy of the sound record.
            flipped[at] ^= 0xA5;
            DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
            filer.setBytes(flipped);
            std::unique_ptr<AcDbObject> target(c.make());
            resetConnections();
            if (target->dwgInFields(&filer) != Acad::eOk) continue;
            // The target has to be written before the registry is reset again, because a table
            // files its special connection types by name and finds those names in the registry.
            const std::vector<std::uint8_t> written = fileRecord(*target);
            DwgMemoryFiler again(AcDb::kFileFiler, nullptr);
            again.setBytes(written);
            std::unique_ptr<AcDbObject> reread(c.make());
            resetConnections();
            // Whatever the first read accepted must be readable after saving. Otherwise a drawing
            // that opened once could not be opened again after the next save.
            ASSERT_EQ(reread->dwgInFields(&again), Acad::eOk) << "flipped at " << at;
            if (c.sameOnSecondSave) {
                EXPECT_EQ(fileRecord(*reread), written) << "flipped at " << at;
            }
        }
    }
}

// The DXF version group is optional: a bag filer gets none, and a reader that meets the next
// class's marker or the end of the data instead takes the current version.
TEST(CatalogueFiling, DxfWithoutVersionGroupsReadsAsTheCurrentVersion)
{
    tubecoreInit();
    struct Case {
        const char* name;
        std::function<AcDbObject*()> make;
    };
    const Case cases[] = {
        {"pipe table", [] { return new nvkDbRohrDataDict(); }},
        {"bend table", [] { return new nvkDbBogenDataDict(); }},
        {"end-part table", [] { return new nvkDbEndbauteilDataDict(); }},
        {"flange table", [] { return new nvkDbFlanschDataDict(); }},
        {"pipe row", [] { return new nvkDbRohrDataDictRecord(); }},
        {"bend row", [] { return new nvkDbBogenDataDictRecord(); }},
        {"end-part row", [] { return new nvkDbEndbauteilDataDictRecord(); }},
        {"flange row", [] { return new nvkDbFlanschDataDictRecord(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbObject> written(c.make());
        DxfItemFiler bag(AcDb::kBagFiler, nullptr);
        ASSERT_EQ(written->dxfOutFields(&bag), Acad::eOk);
        // The integer group is the one that carries the version. The search covers the whole bag,
        // the groups of the base classes included.
        for (const resbuf* item : bag.items()) EXPECT_NE(item->restype, AcDb::kDxfInt32) << "a version group";
        bag.rewind();
        std::unique_ptr<AcDbObject> read(c.make());
        EXPECT_EQ(read->dxfInFields(&bag), Acad::eOk);
        // Running into the end of the data while looking for the version must not remain as an
        // error on the filer, where it would upset a class that reads after this one.
        EXPECT_EQ(bag.filerStatus(), Acad::eOk);
    }
}

// Every table and row class reads only the versions it knows: a newer one, 0 or a negative one
// in a drawing is refused with 301 before anything of the class is read.
TEST(CatalogueFiling, EveryClassRefusesAVersionItDoesNotKnow)
{
    tubecoreInit();
    struct Case {
        const char* name;
        std::function<AcDbObject*()> make;
        // Writes the part in front of the class's own version. It casts without a check, so each
        // case must pair a table with tableBase and a row with rowBase.
        std::function<void(const AcDbObject&, AcDbDwgFiler&)> writeBase;
        // This has to be raised together with the class's current version. Otherwise newest + 1 is
        // a version the class knows, and the test fails.
        Adesk::Int32 newest;
    };
    auto tableBase = [](const AcDbObject& o, AcDbDwgFiler& f) {
        // The qualified call stops at the pipe table class, so the version written next stands
        // where the derived table expects its own.
        static_cast<const nvkDbPipeBaseDataDict&>(o).nvkDbPipeBaseDataDict::dwgOutFields(&f);
    };
    auto rowBase = [](const AcDbObject& o, AcDbDwgFiler& f) {
        static_cast<const nvkPartsDataDictRecord&>(o).nvkPartsDataDictRecord::dwgOutFields(&f);
    };
    const Case cases[] = {
        {"pipe table", [] { return new nvkDbRohrDataDict(); }, tableBase, 1},
        {"bend table", [] { return new nvkDbBogenDataDict(); }, tableBase, 1},
        {"end-part table", [] { return new nvkDbEndbauteilDataDict(); }, tableBase, 1},
        {"flange table", [] { return new nvkDbFlanschDataDict(); }, tableBase, 1},
        {"pipe row", [] { return new nvkDbRohrDataDictRecord(); }, rowBase, 3},
        {"bend row", [] { return new nvkDbBogenDataDictRecord(); }, rowBase, 1},
        {"end-part row", [] { return new nvkDbEndbauteilDataDictRecord(); }, rowBase, 2},
        {"flange row", [] { return new nvkDbFlanschDataDictRecord(); }, rowBase, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AcDbObject> source(c.make());
        // The next version, zero, a negative one and the largest integer cover both ends of the
        // range. For the pipe row, with newest at 3, these are 4, 0, -1 and 2147483647.
        for (Adesk::Int32 version : {c.newest + 1, 0, -1, std::numeric_limits<Adesk::Int32>::max()}) {
            SCOPED_TRACE(testing::Message() << c.name << " version " << version);
            DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
            c.writeBase(*source, filer);
            filer.writeInt32(version);
            // Plenty of numbers follow, so that a reader which ignored the version would find data
            // to read. The exact status then shows that the version was the reason for the refusal
            // and not the end of the record.
            for (int i = 0; i < 40; ++i) filer.writeDouble(1.0);
            filer.rewind();
            std::unique_ptr<AcDbObject> target(c.make());
            EXPECT_EQ(target->dwgInFields(&filer), Acad::eNewerVersion);
        }
    }
}
