// The cable-tray catalogue table: lookups by height and width, the sample set's tables, and
// the stored format of tables and rows.
#include "nvkDbCabletrayDataDict.h"

#include <gtest/gtest.h>

#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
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
