// Quantity take-off of cable-tray parts: areas, weights, billing groups, separators, equality
// and assignment of the records, parts-list data.
#include "nvkDbCableTray.h"

#include <gtest/gtest.h>

#include <memory>

#include "nvkBauteildaten.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCabletrayDataDict.h"
#include "traycore_test_support.h"

// The tests build cable-tray parts or fill take-off records by hand, then compare the records with
// figures worked out from the sizes. Sizes are in millimetres, areas in square metres: the 100 x
// 60 tray has a perimeter of 320 mm, so 3000 mm of it give 0.96. A tray gets its weight from a
// catalogue row, which is looked up in a table of the sample drawing and set on the part as its
// material. That table has to be closed again before it is reopened for write or the part is asked
// for its record.
TEST(CableTrayTakeoff, StraightTrayAreaAndBilledArea)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0, 100.0, 60.0));
    elektroAufmassEntry entry = part->getAufmassDaten(false, 0.0, std::wstring());
    EXPECT_FALSE(entry.formteil);
    EXPECT_DOUBLE_EQ(entry.laenge, 3000.0);
    EXPECT_NEAR(entry.flaeche, 0.96, 1e-12);
    EXPECT_DOUBLE_EQ(entry.abrechnungsFlaeche, 1.0);
    EXPECT_EQ(entry.zeile.querschnittKennung, L"K_100x60");
    // A length of 0 means the part's own 3000 mm, while 5000 replaces it: 320 x 5000 / 1e6 = 1.6.
    // The billed area now equals the real one, whereas 0.96 was billed as 1.0.
    entry = part->getAufmassDaten(false, 5000.0, std::wstring());
    EXPECT_DOUBLE_EQ(entry.laenge, 5000.0);
    EXPECT_NEAR(entry.flaeche, 1.6, 1e-12);
    EXPECT_NEAR(entry.abrechnungsFlaeche, 1.6, 1e-12);
}

TEST(CableTrayTakeoff, WeightFromTheCatalogueLessTheCutOuts)
{
    TrayDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet();
    ASSERT_FALSE(set.isNull());
    const AcDbObjectId tableId = drawing.table(set, L"NTK_RINNE");
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
    double width = 0.0;
    AcDbObjectId row;
    // Only the row id is used further on; it links the part to its article, sheet thickness and
    // material.
    table->getClosestHoehe(60.0, width, row);
    table->close();
    ASSERT_FALSE(row.isNull());

    struct Case {
        const char* name;
        int cutOuts;
        double weight;  // kg: sheet thickness 1 mm x 7.85 kg/m² per mm x area
        bool firstErased = false;  // marked erased, not yet removed: no longer drawn nor listed
    } cases[] = {{"plain", 0, 1.0 * 7.85 * 0.96},
                 {"two cut-outs", 2, 1.0 * 7.85 * (0.96 - 0.002)},
                 {"two cut-outs, the first marked erased", 2, 1.0 * 7.85 * (0.96 - 0.001), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0, 100.0, 60.0));
        part->setMaterialId(row);
        // Each cut-out takes 50 x 20 = 1000 mm², or 0.001 m², off the sheet. The cut-outs sit at
        // 500 and 1500, so they don't overlap and two of them leave 0.958 m², about 7.520 kg.
        for (int i = 0; i < c.cutOuts; ++i) part->addAusschnitt(50.0, 20.0, 500.0 + 1000.0 * i, 20.0, 0.0, 0.0);
        if (c.firstErased) ASSERT_EQ(part->eraseAusschnitt(0, false), Acad::eOk);
        const elektroAufmassEntry entry = part->getAufmassDaten(false, 0.0, std::wstring());
        EXPECT_NEAR(entry.gesamtGewicht, c.weight, 1e-9);
        EXPECT_DOUBLE_EQ(entry.gewichtBasis, 1.0);
        EXPECT_EQ(entry.werkstoff, L"DX51D+Z275");
        EXPECT_EQ(entry.zeile.artikelNummer, L"KR60");
        // The cut-outs are listed in the extra text with a line break between them. With the first
        // one erased a single entry is left, so its size must still appear but no break may.
        if (c.firstErased) {
            EXPECT_NE(entry.zeile.zusatztext.find(L"50.0x20.0"), std::wstring::npos);
            EXPECT_EQ(entry.zeile.zusatztext.find(L"\n"), std::wstring::npos);
        } else if (c.cutOuts == 2) {
            EXPECT_NE(entry.zeile.zusatztext.find(L"50.0x20.0"), std::wstring::npos);
            EXPECT_NE(entry.zeile.zusatztext.find(L"\n"), std::wstring::npos);
        }
    }
}

TEST(CableTrayTakeoff, BillingGroups)
{
    // The upper limit of a width group belongs to the group: 500.0 is still L1 and 500.5 is
    // already L2. Fittings are numbered on from 7, so in these rows F1 is group 7 and F5 is group
    // 11.
    struct Case {
        double width;
        bool fitting;
        int group;
        const wchar_t* text;
    } cases[] = {{500.0, false, 1, L"L1"},  {500.5, false, 2, L"L2"}, {2000.0, false, 4, L"L4"},
                 {2500.0, true, 11, L"F5"}, {100.0, true, 7, L"F1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        elektroAufmassEntry entry;
        entry.breite = c.width;
        entry.formteil = c.fitting;
        // The group is derived from the width and the fitting flag, so both must be set before
        // this call.
        entry.setAbrechnungsGruppe();
        EXPECT_EQ(entry.abrechnungsGruppe, c.group);
        EXPECT_EQ(entry.zeile.abrechnungsGruppeText, c.text);
    }
}

TEST(CableTrayTakeoff, EqualityAndAssignmentOfTheRecords)
{
    // The two records differ in position number, quantity and material, yet count as equal while
    // both switches are false. Turning on the first switch makes at least one of these differences
    // count.
    elektroAufmassEntry a, b;
    a.breite = b.breite = 200.0;
    a.zeile.positionsNummer = L"1";
    b.zeile.positionsNummer = L"2";
    a.zeile.menge = 3.0;
    a.werkstoff = L"S235";
    b.werkstoff = L"DX51D";
    EXPECT_TRUE(a.isEqual(b, false, false));
    EXPECT_FALSE(a.isEqual(b, true, false));

    // A parts-list line keeps its own position number when another line is assigned to it, and
    // takes over the short text.
    stuecklisteEntry line, target;
    line.positionsNummer = L"7";
    line.kurztext = L"KR60";
    target.positionsNummer = L"3";
    target = line;
    EXPECT_EQ(target.positionsNummer, L"3");
    EXPECT_EQ(target.kurztext, L"KR60");

    // Assigning a whole take-off record follows another rule for the line inside it: quantity and
    // unit stay as they were, but the position number, not set here before, comes from the source.
    elektroAufmassEntry into;
    into.zeile.menge = 5.0;
    into.zeile.einheit = L"m";
    into = a;
    EXPECT_DOUBLE_EQ(into.zeile.menge, 5.0);
    EXPECT_EQ(into.zeile.einheit, L"m");
    EXPECT_EQ(into.zeile.positionsNummer, L"1");
    EXPECT_EQ(into.werkstoff, L"S235");
}

TEST(CableTrayTakeoff, KindsDescribeTheirAreas)
{
    // Every area starts from the perimeter 2 x (200 + 60) = 520 mm. The stub is 520 x 100 = 0.052
    // m². The bend uses the arc at radius 200 + 100 over 90 degrees, about 471.24 mm, which gives
    // 0.245 m². The tee adds its branch, 2 x (100 + 60) x 100, to 520 x 600 and comes to 0.344 m².
    struct Case {
        const char* name;
        int kind;
        int ports;
        std::initializer_list<std::pair<int, double>> values;
        double area;
        bool billed;
    } cases[] = {
        {"stub", kEtStutzen, 2, {{0, 100}, {1, 60}, {2, 200}, {4, 200}}, 2 * 260 * 100 / 1e6, false},
        {"bend", kEtBogen, 2, {{1, 60}, {2, 200}, {11, 100}, {15, 90}},
         2 * 260 * (300 * 90 * 3.141592653589793 / 180) / 1e6, true},
        {"tee", kEtTStueck, 3, {{0, 600}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {10, 50}, {9, 100}},
         (2 * 260 * 600 + 2 * 160 * 100) / 1e6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makePart(c.kind, c.ports));
        for (const auto& [index, value] : c.values) part->setParameterDouble(index, value);
        part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0),
                                    AcGeVector3d(0, -1, 0));
        const elektroAufmassEntry entry = part->getAufmassDaten(false, 0.0, std::wstring());
        EXPECT_NEAR(entry.flaeche, c.area, 1e-9);
        EXPECT_EQ(entry.abrechnungsFlaeche > 0.0, c.billed);
        // Description and billed area go together: the stub has neither, the bend and the tee have
        // both.
        EXPECT_EQ(entry.beschreibung.empty(), !c.billed);
        EXPECT_EQ(entry.bauteilTyp, c.kind);
    }
}

TEST(CableTrayTakeoff, SeparatorsAndPartsListData)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 200.0, 60.0));
    part->setTrennstegHoehe(50.0);
    // The separator counts as a flat sheet with its height as the width, one face only: 50 x 2000
    // / 1e6 = 0.1 m².
    const elektroAufmassEntry sheet = part->getTrennblechMassen(false, 0.0);
    EXPECT_DOUBLE_EQ(sheet.breite, 50.0);
    EXPECT_NEAR(sheet.flaeche, 0.1, 1e-12);
    const elektroAufmassEntry web = part->getLeitblechMassen();
    EXPECT_DOUBLE_EQ(web.hoehe, 50.0);
    EXPECT_TRUE(web.formteil);

    // The argument selects how much is filled in: 1 leaves the short text empty, 15 includes it.
    // The caller owns the returned object.
    std::unique_ptr<nvkBauteildaten> headOnly(part->getBauteilDaten(1));
    std::unique_ptr<nvkBauteildaten> all(part->getBauteilDaten(15));
    ASSERT_NE(headOnly, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(headOnly->getKurztext().empty());
    EXPECT_FALSE(all->getKurztext().empty());
}

// A table weight factor that a drawing brings beyond any drawing's range (written by an older
// or foreign program) lists no weight rather than one of 1e300 kg or more.
TEST(CableTrayTakeoff, AWeightFactorBeyondAnyDrawingListsNoWeight)
{
    TrayDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet();
    const AcDbObjectId tableId = drawing.table(set, L"NTK_RINNE");
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
    double width = 0.0;
    AcDbObjectId row;
    table->getClosestHoehe(60.0, width, row);
    table->close();
    ASSERT_FALSE(row.isNull());
    struct Case {
        // The plain factor gives 7.536 kg. A negative factor is treated like one that is too
        // large: the weight is 0, not a negative number.
        double factor, weight;
    } cases[] = {{7.85, 1.0 * 7.85 * 0.96}, {1e300, 0.0}, {1e11, 0.0}, {-7.85, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // The factor lives in the table, so a new value reaches the part through the same row. The
        // table is closed before the weight is read, because an object open for write cannot be
        // opened a second time.
        ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForWrite), Acad::eOk);
        table->setGewicht(c.factor);
        table->close();
        std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0, 100.0, 60.0));
        part->setMaterialId(row);
        const elektroAufmassEntry entry = part->getAufmassDaten(false, 0.0, std::wstring());
        EXPECT_NEAR(entry.gesamtGewicht, c.weight, 1e-9);
    }
}
