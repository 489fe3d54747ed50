#include <gtest/gtest.h>

#include <memory>

#include "AcDbDatabase.h"
#include "HostLog.h"
#include "catalogue_test_support.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

const char* const kSampleSet = R"(#PRD 1
[Stahl Test]
  HERSTELLER=Werk Nord
  HERSTELLER_KUERZEL=WN
  WERKSTOFF=P235GH
  GEWERK=Piping
  [DEFAULTS]
    PN_MIN=10
    PN_MAX=16
    MATERIAL_FARBE=200:100:50
  [/DEFAULTS]
  [Rohre DIN]
    KIND=Test Rohre
    GRUPPE=Rohre
    FORMAT_L1=DN %.20g
    KTEXT=Rohr <DN>
    MuffenA=Muffen A
    [DATA]
      R=R-50:50:60.3:5.2:
      R=R-15:15:21.3:1.2:rohr15
      R=R-25:25:33.7:2.1
      R=R-bad:32
    [/DATA]
  [/Rohre DIN]
  [Boegen 3D]
    KIND=Test feste Boegen
    GRUPPE=Boegen
    PN_MAX=40
    [DATA]
      [DN 50]
        R=50:60.3
        R=B50-90:90:1.1
        R=B50-45:45:0.6
      [/DN 50]
      [DN 25]
        R=25:33.7
        R=B25-90:90:0.3
      [/DN 25]
    [/DATA]
  [/Boegen 3D]
  [T-Stuecke]
    KIND=Test TStueck
    GRUPPE=TStuecke
    [DATA]
      [A 50]
        R=50:60.3
        [E 50]
          R=50
          R=T50-50-25:25
          R=T50-50-50:50
        [/E 50]
        [E 40]
          R=40
          R=T50-40-25:25
        [/E 40]
      [/A 50]
    [/DATA]
  [/T-Stuecke]
  [Kupplungen]
    KIND=Rohrkupplungen V9
    [DATA]
      R=K1:15
    [/DATA]
  [/Kupplungen]
  [Muffen A]
    [DATA]
      M=15:18:21.3
      M=20:20:26.9
    [/DATA]
  [/Muffen A]
[/Stahl Test]
)";

struct RowExpectation {
    std::wstring article;
    double key1;
    double key2;
    double key3;
};

struct TableExpectation {
    std::wstring id;
    std::wstring kind;
    std::wstring group;
    int levels;
    double minPn;
    double maxPn;
    std::vector<RowExpectation> rows;  // in sorted order
};

const std::vector<TableExpectation> kTables = {
    {L"Rohre DIN", L"Test Rohre", L"Rohre", 1, 10, 16,
     {{L"R-15", 15, 0, 0}, {L"R-25", 25, 0, 0}, {L"R-50", 50, 0, 0}}},
    {L"Boegen 3D", L"Test feste Boegen", L"Boegen", 2, 10, 40,
     {{L"B25-90", 25, 90, 0}, {L"B50-45", 50, 45, 0}, {L"B50-90", 50, 90, 0}}},
    {L"T-Stuecke", L"Test TStueck", L"TStuecke", 3, 10, 16,
     {{L"T50-40-25", 50, 40, 25}, {L"T50-50-25", 50, 50, 25}, {L"T50-50-50", 50, 50, 50}}},
};

class PartsSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCatalogueTestClasses();
        folder = catalogueTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        writeText(folder / "Stahl Test.prd", kSampleSet);
        nvkPartsSetsManager::instance()->setPartsSetsFolders({folder.wstring()});
    }
    void TearDown() override
    {
        nvkPartsSetsManager::instance()->setPartsSetsFolders({});
        std::filesystem::remove_all(folder);
    }

    static void checkTables(AcDbDatabase& db)
    {
        nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(L"stahl test", &db, AcDb::kForRead);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->isValidSet());
        EXPECT_EQ(set->getName(), L"Stahl Test");
        EXPECT_EQ(set->getHersteller(), L"Werk Nord");
        EXPECT_EQ(set->getComboSelText(), L"Stahl Test\r\nWerk Nord");
        EXPECT_EQ(set->allDataDictIds().size(), kTables.size());
        for (const auto& expected : kTables) {
            SCOPED_TRACE(expected.id);
            nvkPartsDataDict* table = nullptr;
            ASSERT_EQ(acdbOpenObject(table, set->getDataDictId(expected.id), AcDb::kForRead), Acad::eOk);
            EXPECT_TRUE(catalogueTestTable::cast(table) != nullptr);
            EXPECT_EQ(table->ownerId(), set->objectId());
            EXPECT_EQ(table->getKindName(), expected.kind);
            EXPECT_EQ(table->getGroupName(), expected.group);
            EXPECT_EQ(table->getLeveldataCount(), expected.levels);
            EXPECT_EQ(table->getHerstellerName(), L"");
            EXPECT_DOUBLE_EQ(table->minPressure(), expected.minPn);
            EXPECT_DOUBLE_EQ(table->maxPressure(), expected.maxPn);
            EXPECT_EQ(table->getMaterialColorMethod(), AcCmEntityColor::kByColor);
            EXPECT_EQ(table->getMaterialColor().red(), 200);
            ASSERT_EQ(table->numRecords(), static_cast<int>(expected.rows.size()));
            for (int i = 0; i < table->numRecords(); ++i) {
                catalogueTestRow* row = nullptr;
                ASSERT_EQ(acdbOpenObject(row, table->recordIdAt(i), AcDb::kForRead), Acad::eOk);
                EXPECT_EQ(row->ownerId(), table->objectId());
                EXPECT_EQ(row->getArtikelNr(), expected.rows[i].article);
                EXPECT_DOUBLE_EQ(row->getDimValue1(), expected.rows[i].key1);
                EXPECT_DOUBLE_EQ(row->getDimValue2(), expected.rows[i].key2);
                EXPECT_DOUBLE_EQ(row->getDimValue3(), expected.rows[i].key3);
                row->close();
            }
            table->close();
        }
        set->close();
    }

    std::filesystem::path folder;
};

TEST_F(PartsSetTest, LoadsIntoADrawingAndReadsBackAfterSavingAndReopening)
{
    AcDbDatabase db;
    std::vector<std::wstring> problems;
    AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"Stahl Test", &db, &problems);
    ASSERT_FALSE(setId.isNull());
    EXPECT_EQ(nvkPartsSetsManager::instance()->partsSetName(setId), L"Stahl Test");
    checkTables(db);

    // Extra checks of the fill: the row's block file, the socket helper table, the table texts.
    nvkPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForRead), Acad::eOk);
    catalogueTestTable* pipes = nullptr;
    ASSERT_EQ(acdbOpenObject(pipes, set->getDataDictId(L"Rohre DIN"), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(pipes->socketRows, 2);
    EXPECT_EQ(pipes->getKtextFormat(), L"Rohr <DN>");
    EXPECT_EQ(pipes->formatLevelValue(1, 50), L"DN 50");
    catalogueTestRow* row = nullptr;
    ASSERT_EQ(acdbOpenObject(row, pipes->getAt(15.0), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(row->blockDatei, (folder.wstring() + L"/rohr15.dwg"));
    row->close();
    pipes->close();
    set->close();

    std::filesystem::path file = folder / "drawing.dwg";
    ASSERT_EQ(db.saveAs(file.wstring().c_str()), Acad::eOk);
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    checkTables(reopened);
}

TEST_F(PartsSetTest, ReportsBadTablesAndLeavesWithFileAndPlaceAndLoadsTheRest)
{
    AcDbDatabase db;
    std::vector<std::wstring> problems;
    AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"Stahl Test", &db, &problems);
    ASSERT_FALSE(setId.isNull());
    struct Case {
        const char* name;
        std::wstring fragment;
    };
    const Case cases[] = {
        {"unknown kind", L"table \"Kupplungen\": unknown table kind \"Rohrkupplungen V9\""},
        {"short leaf", L"table \"Rohre DIN\", level 1 leaf 4 \"R\": leaf \"R\" has 2 values"},
    };
    ASSERT_EQ(problems.size(), 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        for (const auto& p : problems) {
            found = found || (p.find(c.fragment) != std::wstring::npos &&
                              p.find((folder / "Stahl Test.prd").wstring()) == 0);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(PartsSetTest, AFileThatDoesNotParseIsReportedWithItsLine)
{
    writeText(folder / "Kaputt.prd", "[Kaputt]\n  [DATA]\n    R=1\n  [/Falsch]\n[/Kaputt]\n");
    AcDbDatabase db;
    std::vector<std::wstring> problems;
    EXPECT_TRUE(nvkPartsSetsManager::instance()->loadPartsSet(L"Kaputt", &db, &problems).isNull());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(L"Kaputt.prd"), std::wstring::npos);
    EXPECT_NE(problems[0].find(L"4"), std::wstring::npos);
    EXPECT_TRUE(nvkPartsSetsManager::instance()->loadPartsSet(L"../etc/passwd", &db, &problems).isNull());
    EXPECT_TRUE(nvkPartsSetsManager::instance()->findPartsSet(L"Kaputt", &db).isNull());
}

TEST_F(PartsSetTest, GetAtFindsRowsByOneToThreeKeys)
{
    AcDbDatabase db;
    AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"Stahl Test", &db);
    ASSERT_FALSE(setId.isNull());
    nvkPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForRead), Acad::eOk);
    struct Case {
        const char* name;
        std::wstring table;
        int keyCount;
        double k1, k2, k3;
        std::wstring article;  // empty: no row
    };
    const Case cases[] = {
        {"one level", L"Rohre DIN", 1, 25, 0, 0, L"R-25"},
        {"one level, missing DN", L"Rohre DIN", 1, 32, 0, 0, L""},
        {"two levels", L"Boegen 3D", 2, 50, 45, 0, L"B50-45"},
        {"two levels, first key only", L"Boegen 3D", 1, 50, 0, 0, L"B50-45"},
        {"two levels, missing angle", L"Boegen 3D", 2, 25, 45, 0, L""},
        {"three levels", L"T-Stuecke", 3, 50, 50, 50, L"T50-50-50"},
        {"three levels, reducing", L"T-Stuecke", 3, 50, 40, 25, L"T50-40-25"},
        {"three levels, missing branch", L"T-Stuecke", 3, 50, 40, 50, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkPartsDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, set->getDataDictId(c.table), AcDb::kForRead), Acad::eOk);
        AcDbObjectId rowId = c.keyCount == 1   ? table->getAt(c.k1)
                             : c.keyCount == 2 ? table->getAt(c.k1, c.k2)
                                               : table->getAt(c.k1, c.k2, c.k3);
        table->close();
        if (c.article.empty()) {
            EXPECT_TRUE(rowId.isNull());
            continue;
        }
        nvkPartsDataDictRecord* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(row->getArtikelNr(), c.article);
        row->close();
    }
    nvkPartsDataDict* bends = nullptr;
    ASSERT_EQ(acdbOpenObject(bends, set->getDataDictId(L"Boegen 3D"), AcDb::kForRead), Acad::eOk);
    std::vector<double> angles;
    EXPECT_EQ(bends->getDataArray(2, angles, 50), 2);
    EXPECT_EQ(angles, (std::vector<double>{45, 90}));
    AcDbObjectIdArray firstRows;
    EXPECT_EQ(bends->getL1RecordIds(firstRows), 2);
    bends->close();
    AcDbObjectIdArray highPressure;
    EXPECT_EQ(set->getDataDicts(L"", 25, highPressure), 1);
    double minimum = 0, maximum = 0;
    set->getMinMaxPn(L"Flansche", minimum, maximum);
    EXPECT_EQ(minimum, -1);
    set->close();
}

TEST_F(PartsSetTest, LoadingAgainReplacesTheSetOfThatName)
{
    AcDbDatabase db;
    AcDbObjectId first = nvkPartsSetsManager::instance()->loadPartsSet(L"Stahl Test", &db);
    AcDbObjectId second = nvkPartsSetsManager::instance()->loadPartsSet(L"Stahl Test", &db);
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.isErased());
    EXPECT_EQ(nvkPartsSetsManager::instance()->partsSetIds(&db).size(), 1u);
    std::vector<partsSetInfo> infos;
    EXPECT_EQ(nvkPartsSetsManager::instance()->getPartsSetsInfo(infos, L"Piping", {}, L"Werk*", &db), 1);
    EXPECT_EQ(infos[0].id, second);
}

}  // namespace
