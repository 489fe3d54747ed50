// Catalogue records per DN: tee, bends of 45 and 90 degrees, pipe and flexible-pipe records,
// from sets built in the test and from the sample copper and hose sets.
#include "autoconnect_fixture.h"

#include "AcDbObjectPointer.h"
#include "Catabase.h"
#include "DataFolder.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"

namespace {

// Row whose two keys are the DN and the angle; the returned id is what the tests compare the
// engine's slots with.
AcDbObjectId addBendRow(AcDbObjectId table, double dn, double angle)
{
    auto* row = new nvkDbBogenDataDictRecord();
    return BuiltPartsSet::addRow(table, row, dn, angle);
}

// A and E become the two keys of the row. T is no key: it is stored as dimension value 3, before
// the row goes into the table.
AcDbObjectId addTeeRow(AcDbObjectId table, double a, double e, double t)
{
    auto* row = new nvkDbTStueckDataDictRecord();
    row->setDimValue(3, t);
    return BuiltPartsSet::addRow(table, row, a, e);
}

// The set is closed again when the pointer leaves this function, before the engine opens it. A
// failed ASSERT leaves only this helper, so the calling test would go on with the old maker.
void setMaker(AcDbObjectId setId, const std::wstring& maker)
{
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
    ASSERT_EQ(set.openStatus(), Acad::eOk);
    set->setHersteller(maker);
}

// With the neutral maker a first row of angle 0 serves 45 and 90 alike, even beside an exact 90
// row: {0, 90} expects row 0 twice. If the first table starts with a real angle, the search is
// exact from then on, so in {{45}, {0}} the 0 row of the second table does not fill the 90 slot.
// Another maker's rows have to match exactly, and a slot filled by an earlier table is not
// overwritten.
TEST_F(EngineTest, BendsOfNeutralAndOtherMakers)
{
    struct Case {
        const char* name;
        std::wstring maker;
        std::vector<std::vector<double>> tables;  // per table the angles of its DN 22 rows
        int expected45, expected90;              // {table, row} as table * 10 + row; -1 none
    } cases[] = {
        {"neutral, variable bend serves both angles", L"Neutral", {{0, 90}}, 0, 0},
        {"neutral, first row has an angle: exact search", L"Neutral", {{45, 90}}, 0, 1},
        {"neutral cleared for the later tables too", L"Neutral", {{45}, {0}}, 0, -1},
        {"other maker: exact angles, 88 is neither", L"Rohrwerk", {{88, 90, 45}}, 2, 1},
        {"88 alone fills nothing", L"Rohrwerk", {{88}}, -1, -1},
        {"the first table's bend stays", L"Rohrwerk", {{90}, {90, 45}}, 11, 0},
    };
    // The cases share one drawing, so each set gets a name of its own.
    int setNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltPartsSet set(drawing.db(), L"BOEGEN_" + std::to_wstring(setNumber++));
        setMaker(set.id(), c.maker);
        std::vector<std::vector<AcDbObjectId>> rows;
        for (std::size_t t = 0; t < c.tables.size(); ++t) {
            const AcDbObjectId table = set.addTable(new nvkDbBogenDataDict(), L"B" + std::to_wstring(t), 1, 1, 0, 16, 1);
            rows.emplace_back();
            // The ids are kept in the order of the case's angles, which lets the expected codes
            // index them.
            for (double angle : c.tables[t]) rows.back().push_back(addBendRow(table, 22, angle));
            // The same angles again at DN 15, so that the preferred size can be found whenever DN
            // 22 is. Their ids are not kept, because the preferred slots are only tested for null.
            for (double angle : c.tables[t]) addBendRow(table, 15, angle);
        }
        // Code 11 is the second row of the second table, code 2 the third row of the first. The
        // coding holds for up to ten rows per table.
        auto expectedId = [&](int code) { return code < 0 ? AcDbObjectId() : rows[code / 10][code % 10]; };
        engine.currentType = PipeConnTypes::kColdWater;
        engine.getPartsDataForDn(set.id(), 22);
        EXPECT_EQ(engine.coldBend45, expectedId(c.expected45));
        EXPECT_EQ(engine.coldBend90, expectedId(c.expected90));
        EXPECT_EQ(engine.coldBend45Pref.isNull(), c.expected45 < 0) << "the preferred DN 15 is searched alike";
        EXPECT_EQ(engine.coldBend90Pref.isNull(), c.expected90 < 0);
        EXPECT_TRUE(engine.hotBend90.isNull()) << "only the current system's slots are filled";
    }
}

// The order of the tables counts before the reduction. In the first case the second table holds
// 22/22/15, which suits the preferred DN 15, yet the equal tee of the first table ends the search.
// In the second case both rows share one table, and there the reduced tee wins although it was
// added after the equal one. A table with only 28 rows does not stop the search for 22.
TEST_F(EngineTest, TeeOfTheFirstTableBeatsAReducedTeeOfALaterOne)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::vector<double>>> tables;  // per table its rows (A, E, T)
        std::vector<double> expected;                         // keys of the tee found; empty none
    } cases[] = {
        {"equal tee of the first table wins", {{{22, 22, 22}}, {{22, 22, 15}}}, {22, 22, 22}},
        {"reduced to the preferred DN within one table", {{{22, 22, 22}, {22, 22, 15}}}, {22, 22, 15}},
        {"a table without either is passed", {{{28, 28, 28}}, {{22, 22, 22}}}, {22, 22, 22}},
        {"no tee", {{{28, 28, 28}}}, {}},
    };
    int setNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltPartsSet set(drawing.db(), L"TEES_" + std::to_wstring(setNumber++));
        for (std::size_t t = 0; t < c.tables.size(); ++t) {
            const AcDbObjectId table = set.addTable(new nvkDbTStueckDataDict(), L"T" + std::to_wstring(t), 1, 1, 0, 16, 3);
            for (const auto& r : c.tables[t]) addTeeRow(table, r[0], r[1], r[2]);
        }
        engine.currentType = PipeConnTypes::kHotWater;
        // The preferred size belongs to the system: with hot water as the current type this value
        // has to be set before the lookup.
        engine.prefDnHot = 15;
        const AcDbObjectId tee = engine.getPartsDataForDn(set.id(), 22);
        // Without a tee there is no row to open, so the case ends here.
        if (c.expected.empty()) {
            EXPECT_TRUE(tee.isNull());
            continue;
        }
        AcDbObjectPointer<nvkDbTStueckDataDictRecord> row(tee, AcDb::kForRead);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        // Value 3 is the T stored by addTeeRow. The extra parentheses keep the macro from
        // splitting the braced list at its commas.
        EXPECT_EQ((std::vector<double>{row->getDimValue(1), row->getDimValue(2), row->getDimValue(3)}), c.expected);
    }
}

TEST_F(EngineTest, TablesOfASetWithoutPressureAreSearchedAtPn630)
{
    // The tee table gives no pressure (PN 0): the set is searched at PN 630, which a pipe table
    // rated PN 16 does not serve and one rated PN 1000 does.
    BuiltPartsSet set(drawing.db(), L"OHNE_PN");
    const AcDbObjectId tees = set.addTable(new nvkDbTStueckDataDict(), L"T", 1, 1, 0, 0, 3);
    addTeeRow(tees, 22, 22, 22);
    // The PN 16 table is added before the PN 1000 one and has the same DN 22 row, so a search that
    // ignored the pressure could not pass by finding just one candidate.
    const AcDbObjectId low = set.addTable(new nvkDbRohrDataDict(), L"R16", 1, 1, 0, 16, 1);
    const AcDbObjectId high = set.addTable(new nvkDbRohrDataDict(), L"R1000", 1, 1, 0, 1000, 1);
    BuiltPartsSet::addRow(low, new nvkDbRohrDataDictRecord(), 22);
    const AcDbObjectId wanted = BuiltPartsSet::addRow(high, new nvkDbRohrDataDictRecord(), 22);
    engine.currentType = PipeConnTypes::kColdWater;
    EXPECT_FALSE(engine.getPartsDataForDn(set.id(), 22).isNull());
    EXPECT_EQ(engine.pipeRecord, wanted);
    EXPECT_EQ(engine.lastPipeRecord, wanted);

    // A parts set that does not open leaves every record empty.
    EXPECT_TRUE(engine.getPartsDataForDn(AcDbObjectId(), 22).isNull());
    // The call before had filled this slot, so a null id here shows that a failing lookup also
    // clears earlier results.
    EXPECT_TRUE(engine.pipeRecord.isNull());
}

TEST_F(EngineTest, CopperRowsKeyedByTheTubesOuterDiameterServeWallDiscsOfDn18And22)
{
    // The wall discs of DN 18 and 22 are named by the 18 x 1 and 22 x 1 tubes, the set's DN 15 and
    // 20: rows keyed 18 and 22 give such a connection its bends and tube, with articles of their
    // own in the material database.
    const AcDbObjectId copper = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    ASSERT_FALSE(copper.isNull());
    // The material database has to be located and loaded before the article keys at the end of the
    // loop can be resolved.
    ASSERT_EQ(matSetInstallationFolder(basekit::norvakDataFolder() + L"/catabase"), 0);
    ASSERT_EQ(matLoadDatabase(L"KPM", 1), 0);
    for (const auto& [dn, article] : {std::pair{18, L"CU-R-18x1-DN18"}, std::pair{22, L"CU-R-22x1-DN22"}}) {
        SCOPED_TRACE(dn);
        engine.currentType = PipeConnTypes::kColdWater;
        engine.prefDnCold = dn;
        // The lookup itself runs for DN 20 and returns that tee; only the preferred slots follow
        // the 18 or 22 set above.
        EXPECT_EQ(engine.getPartsDataForDn(copper, 20), TestDrawing::row(drawing.table(copper, L"KPM_TSTUECK"), 20));
        // The cast is needed because an int variable may not narrow to double inside a braced
        // list.
        EXPECT_EQ(engine.coldBend90Pref, TestDrawing::row(drawing.table(copper, L"KPM_BOGEN"), {static_cast<double>(dn), 90.0}));
        // The comparison above would also hold for two null ids, so the hit is asserted
        // separately.
        ASSERT_FALSE(engine.coldBend90Pref.isNull());
        ASSERT_FALSE(engine.pipeRecordPref.isNull());
        AcDbObjectPointer<nvkPartsDataDictRecord> tube(engine.pipeRecordPref, AcDb::kForRead);
        ASSERT_EQ(tube.openStatus(), Acad::eOk);
        EXPECT_EQ(tube->getArtikelNr(), article);
        EXPECT_NE(matIdOfKey((std::wstring(L"KPM\\") + article).c_str()), 0u) << "its material entry";
    }
}

// One engine runs through both sets and then through the separate hose lookup, so each step starts
// with what the step before left in the slots.
TEST_F(EngineTest, SampleCopperAndHoseSetsAnswerTheLookups)
{
    const AcDbObjectId copper = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    const AcDbObjectId hoses = drawing.loadSampleSet(L"FWM_WELLSCHLAUCH");
    ASSERT_FALSE(copper.isNull());
    ASSERT_FALSE(hoses.isNull());
    engine.currentType = PipeConnTypes::kColdWater;
    engine.prefDnCold = 15;
    // Copper DN 20 (22 x 1 mm) with the preferred DN 15: the equal tee of the first tee table.
    const AcDbObjectId tee = engine.getPartsDataForDn(copper, 20);
    EXPECT_EQ(tee, TestDrawing::row(drawing.table(copper, L"KPM_TSTUECK"), 20));
    EXPECT_EQ(engine.pipeRecord, TestDrawing::row(drawing.table(copper, L"KPM_ROHR"), 20));
    EXPECT_EQ(engine.pipeRecordPref, TestDrawing::row(drawing.table(copper, L"KPM_ROHR"), 15));
    EXPECT_TRUE(engine.flexRecord.isNull()) << "the copper set holds no flexible pipes";
    const AcDbObjectId bends = drawing.table(copper, L"KPM_BOGEN");
    EXPECT_EQ(engine.coldBend90, TestDrawing::row(bends, {20, 90}));
    EXPECT_EQ(engine.coldBend45, TestDrawing::row(bends, {20, 45}));
    EXPECT_EQ(engine.coldBend90Pref, TestDrawing::row(bends, {15, 90}));

    // The copper lookup left flexRecord empty, so the hose record found now comes from this call.
    engine.getPartsDataForDn(hoses, 20);
    EXPECT_FALSE(engine.flexRecord.isNull());
    EXPECT_FALSE(engine.flexRecordPref.isNull());

    struct Case {
        const char* name;
        AcDbObjectId set;
        double dn;
        bool found;
    } cases[] = {
        {"hose of the preferred DN", hoses, 15, true},
        {"no hose of that DN", hoses, 11, false},
        {"a set without hoses", copper, 15, false},
        {"no set chosen", AcDbObjectId(), 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.flexPartsSetId = c.set;
        // Cleared for each case, otherwise the hose found in the first case would count as found
        // in the following ones.
        engine.chosenFlexRecord = AcDbObjectId();
        engine.getFlexRecordForDn(c.dn);
        EXPECT_EQ(!engine.chosenFlexRecord.isNull(), c.found);
    }
}

}  // namespace
