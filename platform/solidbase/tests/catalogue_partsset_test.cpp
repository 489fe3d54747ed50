/*
 * Tests the way of a parts set from its text file into a drawing: loading, lookup by keys, saving
 * and reopening, replacing, and the reports for bad input. The fixture writes a sample set into a
 * temporary folder and points the process-wide sets manager at it; the tests then load it into
 * databases of their own and compare it with the expected tables. The set's connection rules live
 * outside the database object, so separate tests follow them as drawings are closed. One test
 * loads a shipped set and counts its rows against the parsed file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AcDbDatabase.h"
#include "HostLog.h"
#include "catalogue_test_support.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "CLeaf.h"
#include "CNode.h"
#include "ConnectionRulesOfDrawing.h"
#include "NvkAnschlussBauteilData.h"
#include "PrdFormat.h"

namespace {

// The sample mixes three good tables with one, two and three key levels with deliberate faults.
// "R-bad" has too few values, "Kupplungen" has an unknown kind and "Ohne Daten" lacks its rows
// node. The rows are out of order to show the sorting, and "Boegen 3D" overrides the set's PN_MAX
// of 16 with 40. "Muffen A" is a helper table that "Rohre DIN" refers to, not a table of the set.
// Changing a row here also changes kTables, the printed row count and the reported leaf number.
const char* const kSampleSet = R"(#PRD 1
[Stahl Test]
  ID=ST_TEST
  NAME=Stahl Test
  HERSTELLER=Werk Nord
  HERSTELLER_KZ=WN
  KDX=WN
  WERKSTOFF=P235GH
  MATERIALFARBE=194:200:100:50
  GEWERK=Piping
  PN_MIN=10
  PN_MAX=16
  PN_VORSCHLAEGE=16:10
  [DEFAULT]
    KTEXT=<ARTICLE>
  [/DEFAULT]
  [VERBINDUNGSTYPEN]
    TEST_PRESS=TEST_GLATT
    TEST_GLATT=TEST_PRESS:1
    17=0
  [/VERBINDUNGSTYPEN]
  [Rohre DIN]
    TABELLENART=Test Rohre
    GRUPPE=Rohre
    FORMAT_L1=DN %.20g
    KTEXT=Rohr <DN>
    MuffenA=Muffen A
    [DATEN]
      L1=R-50:50:60.3:5.2:
      L1=R-15:15:21.3:1.2:rohr15
      L1=R-25:25:33.7:2.1
      L1=R-bad:32
    [/DATEN]
  [/Rohre DIN]
  [Boegen 3D]
    TABELLENART=Test feste Boegen
    GRUPPE=Boegen
    PN_MAX=40
    [DATEN]
      [L1]
        L1=50:60.3
        L2=B50-90:90:1.1
        L2=B50-45:45:0.6
      [/L1]
      [L1]
        L1=25:33.7
        L2=B25-90:90:0.3
      [/L1]
    [/DATEN]
  [/Boegen 3D]
  [T-Stuecke]
    TABELLENART=Test TStueck
    GRUPPE=TStuecke
    [DATEN]
      [L1]
        L1=50:60.3
        [L2]
          L2=50
          L3=T50-50-25:25
          L3=T50-50-50:50
        [/L2]
        [L2]
          L2=40
          L3=T50-40-25:25
        [/L2]
      [/L1]
    [/DATEN]
  [/T-Stuecke]
  [Kupplungen]
    TABELLENART=Rohrkupplungen V9
    [DATEN]
      L1=K1:15
    [/DATEN]
  [/Kupplungen]
  [Ohne Daten]
    TABELLENART=Test Rohre
    [NOTIZ]
    [/NOTIZ]
  [/Ohne Daten]
  [Muffen A]
    TABELLENART=Muffentabelle
    [DATEN]
      L1=15:18:21.3
      L1=20:20:26.9
    [/DATEN]
  [/Muffen A]
[/Stahl Test]
)";

// An expected row; keys beyond the table's levels are 0.
struct RowExpectation {
    std::wstring article;
    double key1;
    double key2;
    double key3;
};

// An expected table with the values it should end up with, whether they stand in its own node or
// come from the set.
struct TableExpectation {
    std::wstring id;
    std::wstring kind;
    std::wstring group;
    int levels;
    double minPn;
    double maxPn;
    std::vector<RowExpectation> rows;  // in sorted order
};

// Only the three tables that load are listed. In "Boegen 3D" the first key comes from the
// enclosing L1 node and the second from the row's leaf: under 50, "B50-45:45:0.6" becomes article
// B50-45 with the keys 50 and 45.
const std::vector<TableExpectation> kTables = {
    {L"Rohre DIN", L"Test Rohre", L"Rohre", 1, 10, 16,
     {{L"R-15", 15, 0, 0}, {L"R-25", 25, 0, 0}, {L"R-50", 50, 0, 0}}},
    {L"Boegen 3D", L"Test feste Boegen", L"Boegen", 2, 10, 40,
     {{L"B25-90", 25, 90, 0}, {L"B50-45", 50, 45, 0}, {L"B50-90", 50, 90, 0}}},
    {L"T-Stuecke", L"Test TStueck", L"TStuecke", 3, 10, 16,
     {{L"T50-40-25", 50, 40, 25}, {L"T50-50-25", 50, 50, 25}, {L"T50-50-50", 50, 50, 50}}},
};

// Gives each test its own folder holding the sample set and makes it the only folder the manager
// searches.
class PartsSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCatalogueTestClasses();
        folder = catalogueTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        writeText(folder / "ST_TEST.prd", kSampleSet);
        nvkPartsSetsManager::instance()->setPartsSetsFolders({folder.wstring()});
    }
    void TearDown() override
    {
        // The manager outlives the test, so it must not keep a folder that is about to be removed.
        nvkPartsSetsManager::instance()->setPartsSetsFolders({});
        std::filesystem::remove_all(folder);
    }

    // Compares the set and its tables with kTables. It takes only a database, so the same checks
    // serve a freshly loaded drawing and a reopened one. The set is found by its name in lower
    // case and comes back open, hence the close at the end.
    static void checkTables(AcDbDatabase& db)
    {
        nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(L"stahl test", &db, AcDb::kForRead);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->isValidSet());
        EXPECT_EQ(set->getName(), L"Stahl Test");
        EXPECT_EQ(set->getHersteller(), L"Werk Nord");
        EXPECT_EQ(set->getComboSelText(), L"Stahl Test\r\nWerk Nord");
        EXPECT_EQ(set->getId(), L"ST_TEST");
        std::vector<double> offered;
        EXPECT_EQ(set->getPnSuggestionArray(offered), 2);
        // The file says 16:10, so the suggestions come back in ascending order.
        EXPECT_EQ(offered, (std::vector<double>{10, 16}));
        EXPECT_EQ(set->allDataDictIds().size(), kTables.size());
        for (const auto& expected : kTables) {
            SCOPED_TRACE(expected.id);
            nvkPartsDataDict* table = nullptr;
            ASSERT_EQ(acdbOpenObject(table, set->getDataDictId(expected.id), AcDb::kForRead), Acad::eOk);
            // The table must be of the registered class and not just the base, also after it was
            // read back from a file.
            EXPECT_TRUE(catalogueTestTable::cast(table) != nullptr);
            EXPECT_EQ(table->ownerId(), set->objectId());
            EXPECT_EQ(table->getKindName(), expected.kind);
            EXPECT_EQ(table->getGroupName(), expected.group);
            EXPECT_EQ(table->getLeveldataCount(), expected.levels);
            EXPECT_EQ(table->getHerstellerName(), L"Werk Nord");
            EXPECT_EQ(table->getHerstellerKuerzel(), L"WN");
            EXPECT_DOUBLE_EQ(table->minPressure(), expected.minPn);
            EXPECT_DOUBLE_EQ(table->maxPressure(), expected.maxPn);
            EXPECT_EQ(table->getMaterialColorMethod(), AcCmEntityColor::kByColor);
            EXPECT_EQ(table->getMaterialColor().red(), 200);
            // Fatal on purpose, since the loop below indexes the expected rows by the table's
            // record count.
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
    // Loaded by the set's name although the file is called ST_TEST.prd; other tests use the file
    // name.
    AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"Stahl Test", &db, &problems);
    ASSERT_FALSE(setId.isNull());
    EXPECT_EQ(nvkPartsSetsManager::instance()->partsSetName(setId), L"Stahl Test");
    checkTables(db);

    // Extra checks of the fill: the row's block file, the socket helper table, the table texts.
    nvkPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForRead), Acad::eOk);
    catalogueTestTable* pipes = nullptr;
    ASSERT_EQ(acdbOpenObject(pipes, set->getDataDictId(L"Rohre DIN"), AcDb::kForRead), Acad::eOk);
    // The two leaves of the helper table "Muffen A".
    EXPECT_EQ(pipes->socketRows, 2);
    EXPECT_EQ(pipes->getKtextFormat(), L"Rohr <DN>");
    EXPECT_EQ(pipes->formatLevelValue(1, 50), L"DN 50");
    catalogueTestRow* row = nullptr;
    ASSERT_EQ(acdbOpenObject(row, pipes->getAt(15.0), AcDb::kForRead), Acad::eOk);
    // The fifth value of the leaf, "rohr15", becomes a drawing in the folder named after the set's
    // id, beside the set file.
    EXPECT_EQ(row->blockDatei, (folder.wstring() + L"/ST_TEST/rohr15.dwg"));
    row->close();
    pipes->close();
    set->close();

    HostLog::instance().clear();
    // Three rows in each of the three tables.
    EXPECT_EQ(nvkPartsSetsManager::instance()->printPartsSet(setId), 9);
    const std::string log = HostLog::instance().text();
    EXPECT_NE(log.find("Tabelle Boegen 3D (Test feste Boegen, Boegen): 3 Zeilen"), std::string::npos) << log;
    EXPECT_NE(log.find("  DN 50  R-50"), std::string::npos) << log;

    std::filesystem::path file = folder / "drawing.dwg";
    ASSERT_EQ(db.saveAs(file.wstring().c_str()), Acad::eOk);
    // The first argument skips the default drawing, as readDwgFile needs an empty database to
    // fill.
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
        {"short leaf", L"table \"Rohre DIN\", level 1 leaf 4 \"L1\": leaf \"L1\" has 2 values"},
        {"rows node missing", L"table \"Ohne Daten\": the node \"DATEN\" is missing or not the first child"},
    };
    ASSERT_EQ(problems.size(), 4u);  // the table without rows is also reported as empty
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        for (const auto& p : problems) {
            // The message must contain the fragment and also begin with the path of the set file.
            found = found || (p.find(c.fragment) != std::wstring::npos &&
                              p.find((folder / "ST_TEST.prd").wstring()) == 0);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(PartsSetTest, SpecialConnectionTypesOfTheSetAreRegisteredWithTheirPartners)
{
    AcDbDatabase db;
    ASSERT_FALSE(nvkPartsSetsManager::instance()->loadPartsSet(L"ST_TEST", &db).isNull());
    // The names are turned into numbers at run time, so the test compares against the numbers it
    // gets and checks only that they start at 1000.
    int glatt = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"TEST_GLATT");
    int press = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"TEST_PRESS");
    EXPECT_GE(glatt, 1000);
    EXPECT_TRUE(NvkAnschlussBauteilData::fitsVerbindungstyp(press, glatt));
    EXPECT_TRUE(NvkAnschlussBauteilData::fitsVerbindungstyp(glatt, 1));
    // The sample gives TEST_PRESS a single partner, while TEST_GLATT also lists the standard type
    // 1.
    EXPECT_EQ(NvkAnschlussBauteilData::getGueltigeVerbindungenFor(press), (std::vector<int>{glatt}));
}

TEST_F(PartsSetTest, ASetsConnectionRulesGoWithTheDrawingItWasLoadedInto)
{
    const int glatt = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"TEST_GLATT");
    const int press = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"TEST_PRESS");
    // Two standard types made partners by the set: the rule a closed drawing must not leave behind.
    const int flange = 17, face = 0;
    // Held by pointers so that each drawing can be closed at a chosen point of the test.
    auto first = std::make_unique<AcDbDatabase>();
    auto second = std::make_unique<AcDbDatabase>();
    ASSERT_FALSE(nvkPartsSetsManager::instance()->loadPartsSet(L"ST_TEST", first.get()).isNull());
    ASSERT_FALSE(nvkPartsSetsManager::instance()->loadPartsSet(L"ST_TEST", second.get()).isNull());
    first.reset();
    // Both drawings brought the same rule, so closing one must not take it from the other.
    EXPECT_TRUE(NvkAnschlussBauteilData::fitsVerbindungstyp(press, glatt)) << "still loaded in the second drawing";
    second.reset();
    EXPECT_FALSE(NvkAnschlussBauteilData::fitsVerbindungstyp(press, glatt));
    EXPECT_TRUE(NvkAnschlussBauteilData::getGueltigeVerbindungenFor(press).empty());
    // The sample's line "17=0" concerns two standard types, and it has to go with the drawings as
    // well.
    EXPECT_TRUE(NvkAnschlussBauteilData::getGueltigeVerbindungenFor(flange).empty());
    EXPECT_TRUE(NvkAnschlussBauteilData::fitsVerbindungstyp(press, press)) << "a type always fits itself";

    // A later drawing has them again only when it loads the set itself.
    AcDbDatabase later;
    // Asked before the load, so that the true answer below can only come from this drawing's own
    // load.
    EXPECT_FALSE(NvkAnschlussBauteilData::fitsVerbindungstyp(glatt, press));
    ASSERT_FALSE(nvkPartsSetsManager::instance()->loadPartsSet(L"ST_TEST", &later).isNull());
    EXPECT_TRUE(NvkAnschlussBauteilData::fitsVerbindungstyp(glatt, press));
    EXPECT_EQ(NvkAnschlussBauteilData::getGueltigeVerbindungenFor(flange), (std::vector<int>{face}));

    // A rule for the session outlives every drawing.
    {
        AcDbDatabase scratch;
        // Two ways to add a rule: the first is bound to no drawing, the second to scratch, which
        // is destroyed at the end of this block.
        EXPECT_TRUE(NvkAnschlussBauteilData::addGueltigeVerbindung(press, 2));
        EXPECT_TRUE(addConnectionRuleOfDrawing(press, 3, &scratch));
    }
    EXPECT_TRUE(NvkAnschlussBauteilData::fitsVerbindungstyp(press, 2));
    EXPECT_FALSE(NvkAnschlussBauteilData::fitsVerbindungstyp(press, 3));
}

// Counts the rows a file's table holds: the leaves of its last level under "DATEN".
int lastLevelLeaves(const CNode* node, int depth, int levels)
{
    // Below the first level a node's own key takes one leaf, which is not a row. In the sample's
    // "Boegen 3D" the node for 50 has three leaves and so two rows, the node for 25 has two leaves
    // and one row, together 3. Where the last level is written as child nodes, each node is one
    // row.
    if (depth == levels) return node->NrOfChildren() ? node->NrOfChildren() : node->NrOfLeaves() - (depth > 1);
    int count = 0;
    for (int i = 0; i < node->NrOfChildren(); ++i) count += lastLevelLeaves(node->GetChildAt(i), depth + 1, levels);
    if (node->NrOfChildren() == 0 && depth + 1 == levels) count = node->NrOfLeaves() - 1;
    return count;
}

TEST_F(PartsSetTest, TheShippedCopperSetLoadsEveryTableWithItsLevels)
{
    std::filesystem::path data = std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "partssets";
    ASSERT_TRUE(std::filesystem::exists(data / "KPM_KUPFER_PRESS.prd"));
    // Replaces the fixture's folder, so the sample set is out of reach in this test.
    nvkPartsSetsManager::instance()->setPartsSetsFolders({data.wstring()});
    // Stand-in tables for the shipped kinds, with the key levels their table classes use.
    registerCatalogueTestKinds();
    AcDbDatabase db;
    std::vector<std::wstring> problems;
    AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"KPM_KUPFER_PRESS", &db, &problems);
    ASSERT_FALSE(setId.isNull());
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : std::string(problems[0].begin(), problems[0].end()));
    CNode root;
    basekit::PrdError error;
    ASSERT_TRUE(basekit::readPrdFile((data / "KPM_KUPFER_PRESS.prd").wstring(), L':', root, error));
    nvkPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(set->getId(), L"KPM_KUPFER_PRESS");
    int tables = 0;
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        CNode* node = root.GetChildAt(i);
        CLeaf* kind = node->FindLeaf(L"TABELLENART");
        // Nodes without a table kind are no tables, and socket tables only help others, so neither
        // has an entry in the set.
        if (!kind || kind->GetValue() == L"Muffentabelle") continue;
        SCOPED_TRACE(std::string(node->GetName().begin(), node->GetName().end()));
        ++tables;
        nvkPartsDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, set->getDataDictId(node->GetName()), AcDb::kForRead), Acad::eOk);
        int levels = catalogueTestLevelsFor(kind->GetValue());
        // Child 0 is the rows node, since the loader demands "DATEN" as the first child.
        EXPECT_EQ(table->numRecords(), lastLevelLeaves(node->GetChildAt(0), 1, levels));
        EXPECT_GT(table->numRecords(), 0);
        table->close();
    }
    // Catches tables in the set that the file does not account for, which the loop alone would
    // miss.
    EXPECT_EQ(static_cast<int>(set->allDataDictIds().size()), tables);
    set->close();
}

TEST_F(PartsSetTest, AFileThatDoesNotParseIsReportedWithItsLine)
{
    // "[/Falsch]" on the fourth line closes a node that was opened as "[DATA]", hence the 4
    // expected in the message.
    writeText(folder / "Kaputt.prd", "[Kaputt]\n  [DATA]\n    R=1\n  [/Falsch]\n[/Kaputt]\n");
    AcDbDatabase db;
    std::vector<std::wstring> problems;
    EXPECT_TRUE(nvkPartsSetsManager::instance()->loadPartsSet(L"Kaputt", &db, &problems).isNull());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(L"Kaputt.prd"), std::wstring::npos);
    EXPECT_NE(problems[0].find(L"4"), std::wstring::npos);
    // A name that climbs out of the sets folder must not give a set.
    EXPECT_TRUE(nvkPartsSetsManager::instance()->loadPartsSet(L"../etc/passwd", &db, &problems).isNull());
    // A failed load must leave no partly filled set in the drawing.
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
    // With fewer keys than levels the first matching row in sorted order is answered: 50 alone
    // gives B50-45, not B50-90, which stands first in the file. A missing value gives no row and
    // not the nearest one, as DN 32 between 25 and 50 shows.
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
        // keyCount picks the overload, because a 0 in k2 or k3 would otherwise be taken as a key
        // to look for.
        AcDbObjectId rowId = c.keyCount == 1   ? table->getAt(c.k1)
                             : c.keyCount == 2 ? table->getAt(c.k1, c.k2)
                                               : table->getAt(c.k1, c.k2, c.k3);
        // The row is opened by its id, so the table can be closed before that.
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
    // The values of level 2 among the rows whose first key is 50.
    EXPECT_EQ(bends->getDataArray(2, angles, 50), 2);
    EXPECT_EQ(angles, (std::vector<double>{45, 90}));
    AcDbObjectIdArray firstRows;
    // One row for each different first key, here 25 and 50, although the table has three rows.
    EXPECT_EQ(bends->getL1RecordIds(firstRows), 2);
    bends->close();
    AcDbObjectIdArray highPressure;
    // PN 25 lies only within the range 10 to 40 of "Boegen 3D"; the other two tables end at 16.
    EXPECT_EQ(set->getDataDicts(L"", 25, highPressure), 1);
    double minimum = 0, maximum = 0;
    set->getMinMaxPn(L"Flansche", minimum, maximum);
    // No table of the sample belongs to the group "Flansche", and -1 says so.
    EXPECT_EQ(minimum, -1);
    set->close();
}

TEST_F(PartsSetTest, LoadingAgainReplacesTheSetOfThatName)
{
    AcDbDatabase db;
    AcDbObjectId first = nvkPartsSetsManager::instance()->loadPartsSet(L"Stahl Test", &db);
    // The set's name and its file name lead to the same file, so this second load has to find and
    // replace the first set.
    AcDbObjectId second = nvkPartsSetsManager::instance()->loadPartsSet(L"ST_TEST", &db);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(nvkPartsSetsManager::instance()->findPartsSet(L"st_test", &db), second);
    EXPECT_NE(first, second);
    // The old set is erased and not refilled, so ids kept from before a reload no longer lead to
    // the set.
    EXPECT_TRUE(first.isErased());
    EXPECT_EQ(nvkPartsSetsManager::instance()->partsSetIds(&db).size(), 1u);
    std::vector<partsSetInfo> infos;
    // The trade and the manufacturer pattern both fit the sample, where "Werk*" matches "Werk
    // Nord"; the single hit must be the new set, not the erased one.
    EXPECT_EQ(nvkPartsSetsManager::instance()->getPartsSetsInfo(infos, L"Piping", {}, L"Werk*", &db), 1);
    EXPECT_EQ(infos[0].id, second);
}

}  // namespace
