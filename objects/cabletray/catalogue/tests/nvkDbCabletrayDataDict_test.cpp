// The cable-tray catalogue table: lookups by height and width, the sample set's tables, and
// the stored format of tables and rows.
#include "nvkDbCabletrayDataDict.h"

#include <gtest/gtest.h>

#include "DwgMemoryFiler.h"
#include "CNode.h"
#include "DxfItemFiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include "traycore_test_support.h"

namespace {

// A table of the drawing with variable rows (height, min, max, step) appended in order.
AcDbObjectId variableTable(TrayDrawing& drawing, std::initializer_list<std::array<double, 4>> rows,
                           std::vector<AcDbObjectId>& rowIds)
{
    auto* fresh = new nvkDbCabletrayDataDict();
    AcDbObjectId tableId;
    drawing.db()->addAcDbObject(tableId, fresh);
    for (const auto& row : rows) {
        auto* record = new nvkDbCabletrayDataDictRecord();
        record->fixArtikel = false;
        record->massA = row[0];
        record->setDimValue(1, row[0]);
        record->breiteMin = row[1];
        record->breiteMax = row[2];
        record->breiteRaster = row[3];
        AcDbObjectId rowId;
        fresh->appendRecord(record, rowId);
        record->close();
        rowIds.push_back(rowId);
    }
    fresh->close();
    return tableId;
}

}  // namespace

TEST(CableTrayCatalogue, ClosestWidthOnTheGridOfAVariableRow)
{
    TrayDrawing drawing;
    std::vector<AcDbObjectId> rows;
    const AcDbObjectId tableId = variableTable(drawing, {{60, 100, 600, 100}}, rows);
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
    struct Case {
        double w;
        double expected;
    } cases[] = {{250, 300}, {300, 300}, {640, 600}, {60, 100}, {700, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        AcDbObjectId row = rows[0];
        EXPECT_DOUBLE_EQ(table->getClosestBreite(c.w, row), c.expected);
        EXPECT_EQ(row, rows[0]);
    }
    EXPECT_EQ(table->getAt(100.0, 300.0), table->getAt(300.0, 100.0));
    EXPECT_EQ(table->find(60.0, 350.0), rows[0]);
    EXPECT_TRUE(table->find(60.0, 650.0).isNull());
    table->close();
}

TEST(CableTrayCatalogue, AZeroWidthStepEnds)
{
    TrayDrawing drawing;
    std::vector<AcDbObjectId> rows;
    const AcDbObjectId tableId = variableTable(drawing, {{60, 100, 300, 0}, {85, 100, 100, -5}}, rows);
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
    AcDbObjectId row = rows[0];
    EXPECT_DOUBLE_EQ(table->getClosestBreite(200.0, row), 300.0);
    row = rows[1];
    EXPECT_DOUBLE_EQ(table->getClosestBreite(100.0, row), 100.0);
    table->close();
}

TEST(CableTrayCatalogue, ClosestHeightTakesTheFirstOfEqualDistances)
{
    TrayDrawing drawing;
    std::vector<AcDbObjectId> rows;
    const AcDbObjectId tableId = variableTable(drawing, {{60, 100, 600, 50}, {100, 100, 600, 50}}, rows);
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
    double width = -1.0;
    AcDbObjectId row;
    EXPECT_DOUBLE_EQ(table->getClosestHoehe(80.0, width, row), 60.0);
    EXPECT_EQ(row, rows[0]);
    EXPECT_DOUBLE_EQ(table->getClosestHoehe(95.0, width, row), 100.0);
    EXPECT_EQ(row, rows[1]);
    table->close();
}

TEST(CableTrayCatalogue, SampleSetLoadsBothTableKinds)
{
    TrayDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet();
    ASSERT_FALSE(set.isNull());
    struct Case {
        const wchar_t* table;
        int levels;
        int rows;
        double gewicht;
    } cases[] = {{L"NTK_RINNE", 1, 4, 7.85}, {L"NTK_LEITER", 1, 2, 7.85}, {L"NTK_BOGEN90", 2, 21, 7.85},
                 {L"NTK_STUTZEN", 2, 12, 7.85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table, c.table + wcslen(c.table)));
        nvkDbCabletrayDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, drawing.table(set, c.table), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(table->getLeveldataCount(), c.levels);
        EXPECT_EQ(table->numRecords(), c.rows);
        EXPECT_DOUBLE_EQ(table->gewicht(), c.gewicht);
        EXPECT_EQ(table->getGroupName(), L"KabelKanal");
        table->close();
    }
    nvkDbCabletrayDataDict* bends = nullptr;
    ASSERT_EQ(acdbOpenObject(bends, drawing.table(set, L"NTK_BOGEN90"), AcDb::kForRead), Acad::eOk);
    AcDbObjectId row;
    EXPECT_DOUBLE_EQ(bends->getClosestBreite(280.0, row), 300.0);
    nvkDbCabletrayDataDictRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, row, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(record->fixArtikel);
    EXPECT_DOUBLE_EQ(record->hoehe(), 60.0);
    EXPECT_EQ(record->getArtikelNr(), L"KRB90-60-300");
    record->close();
    bends->close();
}

TEST(CableTrayCatalogue, RowsAndTablesComeBackFromTheirRecords)
{
    traycoreInit();
    nvkDbCabletrayDataDictRecord row;
    row.fixArtikel = true;
    row.gewichtBasis = 1.25;
    row.schusslaenge = 3000.0;
    row.hatTrennsteg = 1;
    row.kanalStyle = 3;
    row.ladderSpace = 300.0;
    row.zusatzText = L"mit Deckel";
    DwgMemoryFiler out(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(row.dwgOutFields(&out), Acad::eOk);
    DwgMemoryFiler in(AcDb::kCopyFiler, nullptr);
    in.setBytes(out.bytes());
    nvkDbCabletrayDataDictRecord back;
    ASSERT_EQ(back.dwgInFields(&in), Acad::eOk);
    EXPECT_TRUE(back.fixArtikel);
    EXPECT_DOUBLE_EQ(back.gewichtBasis, 1.25);
    EXPECT_EQ(back.hatTrennsteg, 1);
    EXPECT_EQ(back.kanalStyle, 3);
    EXPECT_EQ(back.zusatzText, L"mit Deckel");
    EXPECT_EQ(back.breiteMin, nvkPartsDataDictRecord::kUnset);

    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(row.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(back.dxfInFields(&file), Acad::eInvalidDxfCode);

    // A table whose stored version is 2 is refused and keeps 2 as its loaded version.
    nvkDbCabletrayDataDict table;
    DwgMemoryFiler tableOut(AcDb::kCopyFiler, nullptr);
    table.nvkPartsDataDict::dwgOutFields(&tableOut);
    tableOut.writeInt32(2);
    tableOut.writeDouble(7.85);
    DwgMemoryFiler tableIn(AcDb::kCopyFiler, nullptr);
    tableIn.setBytes(tableOut.bytes());
    nvkDbCabletrayDataDict refused;
    EXPECT_EQ(refused.dwgInFields(&tableIn), Acad::eNewerVersion);
    EXPECT_EQ(refused.loadedVersion(), 2);
}

// Without a format of its table, a row's short text is the table's whole description over the
// row's size.
TEST(CableTrayCatalogue, RowTextWithoutATableFormat)
{
    traycoreInit();
    TrayDrawing drawing;
    std::vector<AcDbObjectId> rows;
    const AcDbObjectId tableId = variableTable(drawing, {{60.0, 100.0, 600.0, 100.0}}, rows);
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(table->setDescr(L"Kabelrinne"), Acad::eOk);
    table->close();
    nvkDbCabletrayDataDictRecord* row = nullptr;
    ASSERT_EQ(acdbOpenObject(row, rows.front(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(row->getRowText(), L"Kabelrinne\n100x60");
    row->close();
}

// A variable row's width grid too fine for its range to be listed (a catalogue step of 1e-300, a
// largest width of 1e300) answers a width on it as the row does with a coarse grid: the width
// itself when it lies on the grid, else the next grid point above. Listing only its first ten
// thousand points answered 100 for 250 and 1 m for 5 m.
TEST(CableTrayCatalogue, AGridTooFineToListSnapsAsACoarseOne)
{
    struct Case {
        const char* name;
        double min, max, step, w, expected;
    };
    const Case cases[] = {
        {"step 1e-300, inside", 100, 600, 1e-300, 250, 250},
        {"step 1e-300, below the row", 100, 600, 1e-300, 60, 100},
        {"step 1e-300, above the row", 100, 600, 1e-300, 640, 600},
        {"largest width 1e300, on the grid", 100, 1e300, 100, 5e6, 5e6},
        {"largest width 1e300, between", 100, 1e300, 100, 5e6 + 30, 5e6 + 100},
        {"step 0.01 over 1000, between", 0, 1000, 0.01, 123.456, 123.46},
        {"coarse grid as before", 100, 600, 100, 250, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayDrawing drawing;
        std::vector<AcDbObjectId> rows;
        const AcDbObjectId tableId = variableTable(drawing, {{60, c.min, c.max, c.step}}, rows);
        nvkDbCabletrayDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
        AcDbObjectId row = rows[0];
        EXPECT_NEAR(table->getClosestBreite(c.w, row), c.expected, 1e-6 * std::max(1.0, c.expected));
        EXPECT_EQ(row, rows[0]);
        // Asked without a row, a width the row covers finds it and the same width.
        if (c.w >= c.min && c.w <= c.max) {
            AcDbObjectId none;
            EXPECT_NEAR(table->getClosestBreite(c.w, none), c.expected, 1e-6 * std::max(1.0, c.expected));
            EXPECT_EQ(none, rows[0]);
        }
        table->close();
    }
}

namespace {

struct TrayFill {
    int rows = 0;
    std::vector<std::wstring> problems;
    double gewicht = 0.0;
};

// Fills a new table of the kind from catalogue text rows (the lines inside "DATEN"), with the
// given leaves of the set's defaults and of the table itself.
TrayFill fillTrays(TrayDrawing& drawing, const std::wstring& kind, const std::wstring& rows,
                   const std::wstring& defaultLeaves = L"", const std::wstring& tableLeaves = L"")
{
    const std::wstring text = L"#PRD 1\n[Set]\n  [DEFAULT]\n" + defaultLeaves + L"  [/DEFAULT]\n  [T]\n" +
                              tableLeaves + L"    [DATEN]\n" + rows + L"    [/DATEN]\n  [/T]\n[/Set]\n";
    auto holder = std::make_unique<CNode>();
    std::wstring error;
    EXPECT_TRUE(holder->ReadFromString(text, L':', &error)) << std::string(error.begin(), error.end());
    CNode* root = holder->GetName() == L"Set" ? holder.get() : holder->GetChild(L"Set");
    TrayFill out;
    auto* table = new nvkDbCabletrayDataDict();
    AcDbObjectId tableId;
    EXPECT_EQ(drawing.db()->addAcDbObject(tableId, table), Acad::eOk);
    table->setLoadContext(&out.problems, L"test");
    table->setFromNodes(root, root->GetChild(L"T"), root->GetChild(L"DEFAULT"), kind, L"/cat/");
    table->setLoadContext(nullptr, L"");
    out.rows = table->numRecords();
    out.gewicht = table->gewicht();
    table->close();
    return out;
}

}  // namespace

// A catalogue row whose width or height no tray has (or a range ending below its start, a
// negative step, a style that is none of the four) is dropped and named: kept, a smallest width of -1e300 would cover every width.
TEST(CableTrayCatalogue, CatalogueRowsOfNoTraySizeAreDropped)
{
    TrayDrawing drawing;
    struct Case {
        const wchar_t* kind;
        const wchar_t* row;
        bool kept;
    } cases[] = {
        {L"KabelKanalVariabel", L"      L1=KR60:1:3000:50:60:600:0:50:0:0:0:0:0\n", true},
        {L"KabelKanalVariabel", L"      L1=KR60:1:3000:-1e300:60:600:0:50:0:0:0:0:0\n", false},
        {L"KabelKanalVariabel", L"      L1=KR60:1:3000:1e-300:60:600:0:50:0:0:0:0:0\n", false},
        {L"KabelKanalVariabel", L"      L1=KR60:1:3000:50:60:1e300:0:50:0:0:0:0:0\n", false},
        {L"KabelKanalVariabel", L"      L1=KR60:1:3000:50:-60:600:0:50:0:0:0:0:0\n", false},
        {L"KabelKanalVariabel", L"      L1=KR60:1:3000:50:60:0:0:50:0:0:0:0:0\n", false},
        {L"KabelKanalVariabel", L"      L1=KR60:1:3000:600:60:50:0:50:0:0:0:0:0\n", false},
        {L"KabelKanalVariabel", L"      L1=KR60:1:3000:50:60:600:0:-50:0:0:0:0:0\n", false},
        {L"KabelKanalVariabel", L"      L1=KL60:1.5:3000:200:60:600:0:100:0:0:3:300:30\n", true},
        {L"KabelKanalVariabel", L"      L1=KL60:1.5:3000:200:60:600:0:100:0:0:300:300:30\n", false},
        {L"KabelKanalVariabel", L"      L1=KL60:1.5:3000:200:60:600:0:100:0:0:-1:300:30\n", false},
        {L"KabelKanalFix", L"      [L1]\n        L1=60:1:0:0:0:4:0:0\n        L2=B-60-100:100:\n      [/L1]\n", false},
        {L"KabelKanalFix", L"      [L1]\n        L1=60:1:0:0:0:0:0:0\n        L2=B-60-100:100:\n      [/L1]\n", true},
        {L"KabelKanalFix", L"      [L1]\n        L1=60:1:0:0:0:0:0:0\n        L2=B-60-100:1e300:\n      [/L1]\n", false},
        {L"KabelKanalFix", L"      [L1]\n        L1=1e-300:1:0:0:0:0:0:0\n        L2=B-60-100:100:\n      [/L1]\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.kind) + L" " + c.row);
        const TrayFill fill = fillTrays(drawing, c.kind, c.row);
        EXPECT_EQ(fill.rows, c.kept ? 1 : 0);
        bool named = false;
        for (const std::wstring& problem : fill.problems) {
            named = named || problem.find(L"the row is dropped") != std::wstring::npos;
        }
        EXPECT_EQ(named, !c.kept);
    }
}

// A row read from a drawing with a size no tray has is refused as damaged, as the catalogue
// file's rows are: a smallest width of -inf covered every width.
TEST(CableTrayCatalogue, DamagedRowsFromADrawingAreRefused)
{
    traycoreInit();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool fixed;
        void (*damage)(nvkDbCabletrayDataDictRecord&, double inf, double nan);
        Acad::ErrorStatus status;
    } cases[] = {
        {"sound variable row", false, [](nvkDbCabletrayDataDictRecord&, double, double) {}, Acad::eOk},
        {"sound fixed row", true, [](nvkDbCabletrayDataDictRecord&, double, double) {}, Acad::eOk},
        {"smallest width -inf", false, [](nvkDbCabletrayDataDictRecord& r, double i, double) { r.breiteMin = -i; },
         Acad::eDwgCorrupt},
        {"smallest width 1e-300", false, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.breiteMin = 1e-300; },
         Acad::eDwgCorrupt},
        {"largest width 1e300", false, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.breiteMax = 1e300; },
         Acad::eDwgCorrupt},
        {"largest width no number", false, [](nvkDbCabletrayDataDictRecord& r, double, double n) { r.breiteMax = n; },
         Acad::eDwgCorrupt},
        {"largest below smallest", false, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.breiteMax = 40.0; },
         Acad::eDwgCorrupt},
        {"negative step", false, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.breiteRaster = -50.0; },
         Acad::eDwgCorrupt},
        {"height key negative", false, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.setDimValue(1, -60.0); },
         Acad::eDwgCorrupt},
        {"fixed width 1e300", true, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.setDimValue(2, 1e300); },
         Acad::eDwgCorrupt},
        {"fixed height 1e-300", true, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.setDimValue(1, 1e-300); },
         Acad::eDwgCorrupt},
        {"section length infinite", true, [](nvkDbCabletrayDataDictRecord& r, double i, double) { r.schusslaenge = i; },
         Acad::eDwgCorrupt},
        {"style 44", false, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.kanalStyle = 44; },
         Acad::eDwgCorrupt},
        {"ladder style", false, [](nvkDbCabletrayDataDictRecord& r, double, double) { r.kanalStyle = 1; }, Acad::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbCabletrayDataDictRecord row;
        row.fixArtikel = c.fixed;
        row.setDimValue(1, 60.0);
        if (c.fixed) {
            row.setDimValue(2, 100.0);
        } else {
            row.setDimValue(2, 50.0);
            row.massA = 60.0;
            row.breiteMin = 50.0;
            row.breiteMax = 600.0;
            row.breiteRaster = 50.0;
        }
        c.damage(row, inf, nan);
        DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
        ASSERT_EQ(row.dwgOutFields(&out), Acad::eOk);
        DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
        in.setBytes(out.bytes());
        nvkDbCabletrayDataDictRecord back;
        EXPECT_EQ(back.dwgInFields(&in), c.status);
    }
}

// A table's weight factor that no material has (negative, beyond any drawing) is
// not taken and is named; the table keeps no factor (no weight is listed) instead of listing
// weights of 1e300 kg or below zero. A sound factor of the table wins over the set's.
TEST(CableTrayCatalogue, AWeightFactorNoMaterialHasIsNotTaken)
{
    TrayDrawing drawing;
    const double unset = nvkPartsDataDictRecord::kUnset;
    struct Case {
        const wchar_t* defaults;
        const wchar_t* table;
        double gewicht;
        bool named;
    } cases[] = {
        {L"    Gewicht=7.85\n", L"", 7.85, false},
        {L"    Gewicht=7.85\n", L"    Gewicht=2.7\n", 2.7, false},
        {L"", L"    Gewicht=1e300\n", unset, true},
        {L"", L"    Gewicht=1e20\n", unset, true},
        {L"", L"    Gewicht=-7.85\n", unset, true},
        {L"    Gewicht=-1e300\n", L"", unset, true},
        {L"    Gewicht=7.85\n", L"    Gewicht=-1\n", 7.85, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.defaults) + L" / " + c.table);
        const TrayFill fill = fillTrays(drawing, L"KabelKanalVariabel",
                                        L"      L1=KR60:1:3000:50:60:600:0:50:0:0:0:0:0\n", c.defaults, c.table);
        EXPECT_EQ(fill.rows, 1);
        EXPECT_EQ(fill.gewicht, c.gewicht);
        bool named = false;
        for (const std::wstring& problem : fill.problems) named = named || problem.find(L"Gewicht") != std::wstring::npos;
        EXPECT_EQ(named, c.named);
    }
}
// The two-key lookup (a neighbour's size taken over, a lost row relinked) answers a row of the
// height nearest to the smaller key that holds the larger as its width, in either order of the
// keys; it answered the last row covering the width whatever its height (every tray taken over
// became 110 high in the lists, every tee 60 high).
TEST(CableTrayCatalogue, TwoKeysFindTheRowOfTheNearestHeightThatHoldsTheWidth)
{
    TrayDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet();
    ASSERT_FALSE(set.isNull());
    struct Case {
        const wchar_t* table;
        double a, b;
        const wchar_t* article;  // empty: no row
    } cases[] = {
        {L"NTK_RINNE", 300, 60, L"KR60"},
        {L"NTK_RINNE", 60, 300, L"KR60"},
        {L"NTK_RINNE", 300, 35, L"KR35"},
        {L"NTK_RINNE", 300, 100, L"KR110"},
        {L"NTK_RINNE", 620, 85, L"KR85"},
        {L"NTK_RINNE", 700, 60, L""},
        {L"NTK_TSTUECK", 300, 110, L"KRT-110-300"},
        {L"NTK_TSTUECK", 110, 300, L"KRT-110-300"},
        {L"NTK_TSTUECK", 300, 60, L"KRT-60-300"},
        {L"NTK_TSTUECK", 250, 85, L"KRT-85-200"},
        {L"NTK_TSTUECK", 700, 85, L"KRT-85-600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b);
        nvkDbCabletrayDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, drawing.table(set, c.table), AcDb::kForRead), Acad::eOk);
        const AcDbObjectId row = table->getAt(c.a, c.b);
        table->close();
        std::wstring article;
        nvkDbCabletrayDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, row, AcDb::kForRead) == Acad::eOk) {
            article = record->getArtikelNr();
            record->close();
        }
        EXPECT_EQ(article, c.article);
    }
}
