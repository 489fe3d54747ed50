// Filling the pipe catalogue tables from catalogue nodes: the leaf layouts of every kind, the
// socket tables, the key levels and the derived values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcRxClass.h"
#include "CLeaf.h"
#include "DwgMemoryFiler.h"
#include "CNode.h"
#include "HostLog.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPartsDataDictDecorator.h"
#include "tubecore_test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A parts-set tree with one table node "T" (its rows under DATEN), a DEFAULT node and a socket
// table "SOCKETS" (DN 15 and DN 20).
std::unique_ptr<CNode> makeSet(const std::wstring& tableLeaves, const std::wstring& rows,
                               const std::wstring& defaults = L"")
{
    // Each SOCKETS leaf reads DN, socket depth, socket diameter: "15:18:21.3" gives DN 15 a depth
    // of 18 and a diameter of 21.3. Besides DN 15 and DN 20 there is a DN 50 row, which the flange
    // test needs. Table leaves, rows and defaults are pasted in as text, so the caller must supply
    // indentation and line ends.
    const std::wstring text = L"#PRD 1\n[Set]\n  [DEFAULT]\n" + defaults + L"  [/DEFAULT]\n  [T]\n" + tableLeaves +
                              L"    [DATEN]\n" + rows + L"    [/DATEN]\n  [/T]\n  [SOCKETS]\n"
                              L"    TABELLENART=Muffentabelle\n    [DATEN]\n      L1=15:18:21.3\n"
                              L"      L1=20:20:26.9\n      L1=50:18:60.3\n    [/DATEN]\n  [/SOCKETS]\n[/Set]\n";
    auto root = std::make_unique<CNode>();
    std::wstring error;
    // EXPECT_TRUE is used because gtest's ASSERT macros return without a value and so cannot stand
    // in a function that returns one. The error text is narrowed character by character, which is
    // enough for ASCII messages.
    EXPECT_TRUE(root->ReadFromString(text, L':', &error)) << std::string(error.begin(), error.end());
    return root;
}

// Holds the table's id and not its pointer, because the table is closed by the time the caller
// gets this; a test opens it again through the id. The result is what setFromNodes returned, which
// the tests compare with the number of rows stored.
template <typename Table>
struct Filled {
    AcDbObjectId tableId;
    int result = 0;
};

// Fills a new table of the class in the drawing; the table is closed afterwards.
template <typename Table>
Filled<Table> fill(WorkingDrawing& drawing, const std::wstring& kind, const std::wstring& rows,
                   const std::wstring& tableLeaves = L"", const std::wstring& defaults = L"",
                   const std::wstring& folder = L"/cat/")
{
    // The holder owns the whole node tree and must outlive setFromNodes, which is handed plain
    // pointers into it.
    std::unique_ptr<CNode> holder = makeSet(tableLeaves, rows, defaults);
    // The root handed on must be the "Set" node itself, since T and DEFAULT are looked up as its
    // direct children. It is either the node that was read into or a child of that node, so both
    // shapes are accepted.
    CNode* root = holder->GetName() == L"Set" ? holder.get() : holder->GetChild(L"Set");
    Filled<Table> out;
    auto* table = new Table();
    // From here the table belongs to the drawing's database, which is why it is closed at the end
    // and not deleted.
    EXPECT_EQ(drawing.db()->addAcDbObject(out.tableId, table), Acad::eOk);
    std::vector<std::wstring> problems;
    // The table is given the address of a local vector. The context has to be reset after the
    // fill, or the table in the drawing would keep a pointer to a vector that ends with this
    // function.
    table->setLoadContext(&problems, L"test");
    out.result = table->setFromNodes(root, root->GetChild(L"T"), root->GetChild(L"DEFAULT"), kind, folder);
    table->setLoadContext(nullptr, L"");
    table->close();
    // A problem reported while filling fails the calling test, so each use of this helper also
    // checks that its rows load without complaint. A test that expects problems has to fill its
    // table itself.
    for (const auto& problem : problems) ADD_FAILURE() << std::string(problem.begin(), problem.end());
    return out;
}

// Opens one row for read for as long as the object lives. The index counts rows in the table's own
// order, which need not be the order in the catalogue text: the fixed bends below are written 90
// then 45 degrees, and index 0 is the 45 degree row.
template <typename Row>
struct OpenRow {
    Row* row = nullptr;
    OpenRow(AcDbObjectId tableId, int index)
    {
        nvkPartsDataDict* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
        AcDbObjectId id = table->recordIdAt(index);
        // The id is all that is needed from the table, so the table is closed before the row is
        // opened and stays free for others to open.
        table->close();
        EXPECT_EQ(acdbOpenObject(row, id, AcDb::kForRead), Acad::eOk);
    }
    // Closes the row at the end of the scope. Tests declare the drawing first, so C++ destroys
    // these guards before it and the row is closed while its database still exists. The pointer
    // stays null if the open failed, hence the check.
    ~OpenRow()
    {
        if (row) row->close();
    }
    Row* operator->() { return row; }
};

// The counterpart of OpenRow for the table itself: open for read during the object's life, closed
// by the destructor. It must also be declared after the drawing, so that it goes first.
template <typename Table>
struct OpenTable {
    Table* table = nullptr;
    explicit OpenTable(AcDbObjectId id) { EXPECT_EQ(acdbOpenObject(table, id, AcDb::kForRead), Acad::eOk); }
    ~OpenTable()
    {
        if (table) table->close();
    }
    Table* operator->() { return table; }
};

}  // namespace

// The choice between leaf and socket table is made for each end separately. R15 has depth 0 at
// both ends, so both take 18 and 21.3 from the DN 15 row. R20 gives depth 7 and spigot 25 at end
// A, which stay, while its end E has depth 0 and takes 20 and 26.9 from the DN 20 row.
TEST(PipeCatalogue, V2RowTakesSocketsFromTablesOnlyWhereTheDepthIsZero)
{
    WorkingDrawing drawing;
    // art, DN, d, extra d, wall, kg/m, fixed length, bar, A1, A2, depth A, spigot A, E1, E2,
    // depth E, spigot E, desc A, desc E
    auto filled = fill<nvkDbRohrDataDict>(drawing, L"Rohre rawData V2",
                                          L"      L1=R15:15:21.3:0:2:1.1:0:6000:0:0:0:0:0:0:0:0:Glatt:Glatt\n"
                                          L"      L1=R20:20:26.9:0:2:1.4:0:6000:0:0:7:25:0:0:0:0:Muffe:Glatt\n",
                                          L"    MuffenA=SOCKETS\n    MuffenE=SOCKETS\n");
    EXPECT_EQ(filled.result, 2);
    OpenRow<nvkDbRohrDataDictRecord> r15(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(r15->muffenTiefeA, 18);
    EXPECT_DOUBLE_EQ(r15->muffenDurchmesserA, 21.3);
    EXPECT_DOUBLE_EQ(r15->muffenTiefeE, 18);
    EXPECT_DOUBLE_EQ(r15->muffenDurchmesserE, 21.3);
    EXPECT_EQ(r15->getAnsDesc(0), L"Glatt");
    OpenRow<nvkDbRohrDataDictRecord> r20(filled.tableId, 1);
    EXPECT_DOUBLE_EQ(r20->muffenTiefeA, 7);
    EXPECT_DOUBLE_EQ(r20->muffenDurchmesserA, 25);
    EXPECT_DOUBLE_EQ(r20->muffenTiefeE, 20);
    EXPECT_DOUBLE_EQ(r20->muffenDurchmesserE, 26.9);
    EXPECT_DOUBLE_EQ(r20->stangenLaenge, 6000);
}

// This layout has a single spigot value for both ends, so a table lookup at one end changes the
// diameter of the other too. R20 has depth 0 at end E: the lookup gives depth 20 and diameter
// 26.9, and the 26.9 replaces the leaf's 24 at both ends although no MuffenA table is named.
TEST(PipeCatalogue, RawDataRowHasOneSocketDiameterForBothEnds)
{
    WorkingDrawing drawing;
    // art, DN, d, wall, kg/m, bar, depth A, depth E, spigot, desc A, desc E
    auto filled = fill<nvkDbRohrDataDict>(drawing, L"Rohre rawData",
                                          L"      L1=R20:20:26.9:2:1.4:6000:5:0:24:A:E\n"
                                          L"      L1=R25:25:33.7:2:1.4:6000:0:0:30:A:E\n",
                                          L"    MuffenE=SOCKETS\n");
    OpenRow<nvkDbRohrDataDictRecord> r20(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(r20->muffenTiefeE, 20);
    EXPECT_DOUBLE_EQ(r20->muffenDurchmesserA, 26.9);
    EXPECT_DOUBLE_EQ(r20->muffenDurchmesserE, r20->muffenDurchmesserA);
    // A DN the socket table does not know keeps the leaf's values.
    OpenRow<nvkDbRohrDataDictRecord> r25(filled.tableId, 1);
    EXPECT_DOUBLE_EQ(r25->muffenTiefeE, 0);
    EXPECT_DOUBLE_EQ(r25->muffenDurchmesserE, 30);
}

TEST(PipeCatalogue, SimplePipesHaveNoPortDescriptionsAndHosesTheirValues)
{
    WorkingDrawing drawing;
    auto simple = fill<nvkDbRohrDataDict>(drawing, L"einfache Rohre", L"      L1=E15:15:21.3:2:1:6000:0:0:0\n");
    // The leaf of this kind ends with numbers and has no texts, so both port descriptions must
    // come back empty and not pick up a neighbouring value.
    OpenRow<nvkDbRohrDataDictRecord> row(simple.tableId, 0);
    EXPECT_EQ(row->getAnsDesc(0), L"");
    EXPECT_EQ(row->getAnsDesc(1), L"");
    EXPECT_DOUBLE_EQ(row->getWandstaerke(), 2);

    auto hose = fill<nvkDbRohrDataDict>(drawing, L"Flexrohre rawData V1",
                                        L"      L1=F15:15:22:1.5:0.3:80:40:2.5:50000:A:E\n");
    OpenRow<nvkDbRohrDataDictRecord> h(hose.tableId, 0);
    // The three hose values stand between the weight and the bar length: 80, 40 and 2.5 in the
    // leaf, then 50000. A shift by one place in the layout would show up in one of these four
    // checks.
    EXPECT_DOUBLE_EQ(h->flexWert1, 80);
    EXPECT_DOUBLE_EQ(h->flexWert2, 40);
    EXPECT_DOUBLE_EQ(h->flexWert3, 2.5);
    EXPECT_DOUBLE_EQ(h->stangenLaenge, 50000);
    OpenTable<nvkDbRohrDataDict> t(hose.tableId);
    EXPECT_TRUE(t->isSchlauchSystem());
    // A hose table still belongs to the pipe group; what sets it apart is isSchlauchSystem, not
    // the group name.
    EXPECT_EQ(t->getGroupName(), L"Rohre");
}

TEST(PipeCatalogue, HoseKindIsCaseSensitive)
{
    WorkingDrawing drawing;
    // The same kind as the hose table above, in lower case. The fill goes through without a
    // reported problem, but the table does not count as a hose system, so the spelling of the kind
    // must be kept exactly.
    auto filled = fill<nvkDbRohrDataDict>(drawing, L"flexrohre rawdata v1", L"      L1=F15:15:22\n");
    OpenTable<nvkDbRohrDataDict> t(filled.tableId);
    EXPECT_FALSE(t->isSchlauchSystem());
}

// The port indexes run A, E, T, T2. A is set on the table and gives 5. E is missing there and
// gives the default 1. T2 is present but empty, which counts as missing, and gives the default 17.
// T is in neither node and gives -1.
TEST(PipeCatalogue, ConnectionTypesFallBackToTheDefaultNode)
{
    WorkingDrawing drawing;
    auto filled = fill<nvkDbTStueckDataDict>(drawing, L"TStueck rawData V1", L"",
                                             L"    VERBINDUNG_A=5\n    VERBINDUNG_T2=\n",
                                             L"    VERBINDUNG_T2=17\n    VERBINDUNG_E=1\n");
    OpenTable<nvkDbTStueckDataDict> t(filled.tableId);
    EXPECT_EQ(t->getVerbindungstypAt(0), 5);
    EXPECT_EQ(t->getVerbindungstypAt(1), 1);
    EXPECT_EQ(t->getVerbindungstypAt(2), -1);
    EXPECT_EQ(t->getVerbindungstypAt(3), 17);
}

// Angles are written in degrees and kept in radians, so the maximum of 90 becomes pi/2. The leaf's
// minimum of 0.5 is expected as pi/180, which is one degree. B20 ends after its weight: the
// missing minimum gives 0 and the missing maximum gives pi, the full range.
TEST(BendCatalogue, VariableBendAngles)
{
    WorkingDrawing drawing;
    auto filled = fill<nvkDbBogenDataDict>(drawing, L"variable Boegen",
                                           L"      L1=B15:15:21.3:28:2:0.1:0.5:90:4\n"
                                           L"      L1=B20:20:26.9:38:2:0.2\n");
    OpenRow<nvkDbBogenDataDictRecord> b15(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(b15->minWinkel, 0.017453292519943295);
    EXPECT_DOUBLE_EQ(b15->maxWinkel, kPi / 2);
    EXPECT_EQ(b15->zusatzZahl, 4);
    EXPECT_EQ(b15->isAngleVariable(), 1);
    OpenRow<nvkDbBogenDataDictRecord> b20(filled.tableId, 1);
    EXPECT_DOUBLE_EQ(b20->minWinkel, 0);
    EXPECT_DOUBLE_EQ(b20->maxWinkel, kPi);
    EXPECT_DOUBLE_EQ(b20->getBogenRadius(), 38);
}

// The number of keys depends on the angle key of the row. With 90 the table is searched by DN and
// angle, two levels; with 0 the angle is free and DN alone is the key, one level.
TEST(BendCatalogue, RawDataKeyLevelsFollowTheFirstRow)
{
    WorkingDrawing drawing;
    // art, block, DN, d, wall, kg, angle key, min, max, radius, segments, 10 port values, desc
    const std::wstring tail = L":0:0:0:0:0:0:0:0:0:0:A:E\n";
    auto fixed = fill<nvkDbBogenDataDict>(drawing, L"Boegen rawData",
                                          L"      L1=B90:blk:50:60.3:2.9:1:90:90:90:76" + tail);
    auto variable = fill<nvkDbBogenDataDict>(drawing, L"Boegen rawData",
                                             L"      L1=BV::50:60.3:2.9:1:0:0:0:76:0" + tail);
    OpenTable<nvkDbBogenDataDict> f(fixed.tableId);
    EXPECT_EQ(f->getLeveldataCount(), 2);
    OpenTable<nvkDbBogenDataDict> v(variable.tableId);
    EXPECT_EQ(v->getLeveldataCount(), 1);
    OpenRow<nvkDbBogenDataDictRecord> vr(variable.tableId, 0);
    // Maximum angle 0 in the catalogue means pi.
    EXPECT_DOUBLE_EQ(vr->maxWinkel, kPi);
    // An empty block name stays empty. If the folder and ending were joined to it regardless, the
    // row would name a file called ".dwg".
    EXPECT_EQ(vr->blockDatei, L"");
    OpenRow<nvkDbBogenDataDictRecord> fr(fixed.tableId, 0);
    // The block path is kept although the test creates no such file, unlike the "feste Boegen"
    // kind below, where a name without a file is emptied.
    EXPECT_EQ(fr->blockDatei, L"/cat/blk.dwg");
    EXPECT_EQ(fr->winkelVariabel, 0);
}

TEST(BendCatalogue, FixedRawTableWithoutBlockOrRadiusStillUsesTwoKeyLevels)
{
    WorkingDrawing drawing;
    // Radius unset (the largest double cannot be written as a leaf, so the block decides; there
    // is none): the stored flag answers.
    auto filled = fill<nvkDbBogenDataDict>(
        drawing, L"Boegen rawData",
        L"      L1=B90:missing_block:50:60.3:2.9:1:90:90:90:1.7976931348623157e308:0:0:0:0:0:0:0:0:0:0:0:A:E\n");
    OpenTable<nvkDbBogenDataDict> t(filled.tableId);
    EXPECT_EQ(t->getLeveldataCount(), 2);
}

// The outer L1 leaf carries what the bends of one DN share (50, 60.3, 2.9), and each L2 leaf adds
// article, angle, weight, radius and block. One group with two L2 leaves therefore gives two rows,
// both with the diameter 60.3.
TEST(BendCatalogue, FixedBendsHaveTwoLevelsAndBlockNamesGetOneDwg)
{
    WorkingDrawing drawing;
    const std::filesystem::path folder = tubecoreTempFolder("fixed_bends");
    // For this kind the file has to exist when the table is filled, but it is not opened as a
    // drawing here, so one character of content is enough. The temporary stream closes at the end
    // of the statement, before the fill.
    std::ofstream(folder / "b90.dwg") << "x";
    // The trailing slash is needed because folder and block name are joined without adding a
    // separator.
    const std::wstring folderText = folder.wstring() + L"/";
    auto filled = fill<nvkDbBogenDataDict>(drawing, L"feste Boegen",
                                           L"      [L1]\n        L1=50:60.3:2.9\n"
                                           L"        L2=B50-90:90:1.1:76::::::::::b90.dwg\n"
                                           L"        L2=B50-45:45:0.6:76::::::::::nothere\n"
                                           L"      [/L1]\n",
                                           L"", L"", folderText);
    EXPECT_EQ(filled.result, 2);
    OpenTable<nvkDbBogenDataDict> t(filled.tableId);
    EXPECT_EQ(t->getLeveldataCount(), 2);
    // Rows are ordered by their keys, DN and then angle, so the 45 degree bend is at index 0
    // although the text lists it second.
    OpenRow<nvkDbBogenDataDictRecord> b45(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(b45->winkelKey, 45);
    EXPECT_DOUBLE_EQ(b45->minWinkel, kPi / 4);
    EXPECT_EQ(b45->blockDatei, L"");  // file not found: emptied
    OpenRow<nvkDbBogenDataDictRecord> b90(filled.tableId, 1);
    // The leaf already says "b90.dwg", and the ending must not be added a second time.
    EXPECT_EQ(b90->blockDatei, (folder / "b90.dwg").wstring());
    EXPECT_DOUBLE_EQ(b90->bogenRadius, 76);
    EXPECT_DOUBLE_EQ(b90->durchmesser, 60.3);
}

// The branch angle belongs to the table and not to a row, so no rows are needed. 45 degrees become
// pi/4; both an explicit 0 and a missing ANGLE_T mean a right-angled branch, pi/2.
TEST(TeeCatalogue, BranchAngleFromTheDefaultNode)
{
    struct Case {
        std::wstring defaults;
        double angle;
    };
    const std::vector<Case> cases = {
        {L"    ANGLE_T=45\n", 0.7853981633974483}, {L"    ANGLE_T=0\n", kPi / 2}, {L"", kPi / 2}};
    WorkingDrawing drawing;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.defaults.begin(), c.defaults.end()));
        auto filled = fill<nvkDbTStueckDataDict>(drawing, L"einfaches TStueck", L"", L"", c.defaults);
        OpenTable<nvkDbTStueckDataDict> t(filled.tableId);
        EXPECT_DOUBLE_EQ(t->getAbzweigWinkel(), c.angle);
    }
}

// The leaf has one DN, one diameter and one wall, which are copied to the three ports, while the
// lengths are given per port (64, 65, 66). Distinct lengths make a mix-up of ports visible. The
// table still has three keys, so an equal tee is found in the same way as a reducing one.
TEST(TeeCatalogue, EqualTeeFillsAllPortsFromOneValue)
{
    WorkingDrawing drawing;
    auto filled = fill<nvkDbTStueckDataDict>(
        drawing, L"einfaches TStueck", L"      L1=T50:tee:50:60.3:64:65:66:2.9:1.5:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0\n");
    OpenRow<nvkDbTStueckDataDictRecord> row(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(row->dnA, 50);
    EXPECT_DOUBLE_EQ(row->dnE, 50);
    EXPECT_DOUBLE_EQ(row->dnT, 50);
    EXPECT_DOUBLE_EQ(row->durchmesserT, 60.3);
    EXPECT_DOUBLE_EQ(row->laengeE, 65);
    EXPECT_DOUBLE_EQ(row->anschlusswertT1, 2.9);
    EXPECT_EQ(row->teeArt, 0);
    OpenTable<nvkDbTStueckDataDict> t(filled.tableId);
    EXPECT_EQ(t->getLeveldataCount(), 3);
}

// The leaf lists its ports, and likewise its descriptions, in the order A, T, E, while getAnsDesc
// counts A, E, T. The second text must therefore come back at index 2 and the third at index 1.
// The DNs follow the same rule: 25 in the second port group is T, 40 in the third is E.
TEST(TeeCatalogue, RawDataDescriptionsComeInOrderATE)
{
    WorkingDrawing drawing;
    const std::wstring port = L"0:0:0:0:0:0";  // wall, value 2, extra, extension, depth, socket d
    auto filled = fill<nvkDbTStueckDataDict>(
        drawing, L"TStueck rawData V1",
        L"      L1=T:blk:1.2:50:60.3:64:" + port + L":25:33.7:50:" + port + L":40:48.3:64:" + port +
            L":12:descA:descT:descE\n",
        L"    MuffenT=SOCKETS\n");
    OpenRow<nvkDbTStueckDataDictRecord> row(filled.tableId, 0);
    EXPECT_EQ(row->getAnsDesc(0), L"descA");
    EXPECT_EQ(row->getAnsDesc(1), L"descE");
    EXPECT_EQ(row->getAnsDesc(2), L"descT");
    EXPECT_DOUBLE_EQ(row->dnE, 40);
    EXPECT_DOUBLE_EQ(row->dnT, 25);
    EXPECT_DOUBLE_EQ(row->zusatzwert, 12);
    // Only port T has a socket table, and DN 25 is not in it.
    EXPECT_DOUBLE_EQ(row->muffenTiefeT, 0);
}

// Both run ports take their DN from the one value in the outer leaf, and the branch DN comes from
// the L2 leaf. The row is therefore found with the keys 50, 50, 25 in the order A, E, T.
TEST(TeeCatalogue, ReducingTeeTableIsSearchedByThreeKeys)
{
    WorkingDrawing drawing;
    auto filled = fill<nvkDbTStueckDataDict>(drawing, L"reduzierendes TStueck",
                                             L"      [L1]\n        L1=50:60.3:64:64:2.9:0:0:0:0:0:0:0:0:0:0\n"
                                             L"        L2=T50-25:blk:25:33.7:50:2:0.9:0:0:0:0:0\n"
                                             L"      [/L1]\n");
    EXPECT_EQ(filled.result, 1);
    OpenTable<nvkDbTStueckDataDict> t(filled.tableId);
    EXPECT_EQ(t->getLeveldataCount(), 3);
    EXPECT_FALSE(t->getAt(50.0, 50.0, 25.0).isNull());
    OpenRow<nvkDbTStueckDataDictRecord> row(filled.tableId, 0);
    // Kind 1 marks the reducing tee; the equal tee above stores 0.
    EXPECT_EQ(row->teeArt, 1);
    EXPECT_DOUBLE_EQ(row->getGewicht(), 0.9);
}

// Each nesting level supplies one port: L1 gives DN 50 for A, L2 gives DN 40 for E, and L3 gives
// DN 25 for T together with the article and weight. A row is made for the innermost leaf, so the
// result is 1 and not 3.
TEST(TeeCatalogue, DoubleReducingTeeReadsThreeLevels)
{
    WorkingDrawing drawing;
    auto filled = fill<nvkDbTStueckDataDict>(drawing, L"doppel-reduzierendes TStueck",
                                             L"      [L1]\n        L1=50:60.3:64:2.9:0:0:0:0:0\n"
                                             L"        [L2]\n          L2=40:48.3:60:2.6:0:0:0:0:0\n"
                                             L"          L3=T504025:blk:25:33.7:50:8:2:0.8:0:0:0:0:0\n"
                                             L"        [/L2]\n      [/L1]\n");
    EXPECT_EQ(filled.result, 1);
    OpenRow<nvkDbTStueckDataDictRecord> row(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(row->dnA, 50);
    EXPECT_DOUBLE_EQ(row->dnE, 40);
    EXPECT_DOUBLE_EQ(row->dnT, 25);
    EXPECT_DOUBLE_EQ(row->zusatzwert, 8);
    EXPECT_EQ(row->getArtikelNr(), L"T504025");
}

// Whether the eccentricity counts is decided by the kind. The eccentric reducer gives 0 in its
// leaf and gets half the difference of its diameters, (60.3 - 42.4) / 2 = 8.95. The plain reducer
// gives 5 in its leaf and still ends with 0.
TEST(ReducerCatalogue, EccentricityAndGroupNames)
{
    WorkingDrawing drawing;
    // art, block, kg, length, DN1, d1, wall1, straight A, A2, depth A, socket A, DN2, d2, wall2,
    // straight E, E2, depth E, socket E, eccentricity, desc A, desc E
    const std::wstring row = L"      L1=R:blk:1:76:50:60.3:2.9:0:0:1:1:32:42.4:2.6:0:0:1:1:%:A:E\n";
    // Puts the eccentricity where the row has its "%". The row is copied first, so it can serve as
    // the pattern again for the next call.
    auto replace = [&](const std::wstring& offset) {
        std::wstring text = row;
        text.replace(text.find(L'%'), 1, offset);
        return text;
    };
    auto exz = fill<nvkDbUebergangDataDict>(drawing, L"ExzReduzierung rawData V1", replace(L"0"));
    auto konz = fill<nvkDbUebergangDataDict>(drawing, L"Reduzierung rawData V1", replace(L"5"));
    OpenRow<nvkDbUebergangDataDictRecord> e(exz.tableId, 0);
    // Compared with a tolerance, because 60.3 and 42.4 have no exact binary form and their
    // difference carries a rounding error.
    EXPECT_NEAR(e->exzentrizitaet, 8.95, 1e-12);
    OpenRow<nvkDbUebergangDataDictRecord> k(konz.tableId, 0);
    EXPECT_DOUBLE_EQ(k->exzentrizitaet, 0);
    OpenTable<nvkDbUebergangDataDict> tk(konz.tableId);
    EXPECT_EQ(tk->getGroupName(), L"Reduzierungen");
    EXPECT_EQ(tk->getLeveldataCount(), 2);

    struct GroupCase {
        std::wstring kind;
        std::wstring group;
    };
    // The tables are filled without rows, so the group name has to come from the kind alone. Two
    // different kinds share the group of the screwed transitions.
    for (const GroupCase& c : std::vector<GroupCase>{{L"Schraubuebergang rawData V1", L"Schraubuebergaenge"},
                                                     {L"Uebergang rawData V1", L"Schraubuebergaenge"},
                                                     {L"Flanschdichtung rawData V1", L"Flanschdichtungen"}}) {
        SCOPED_TRACE(std::string(c.kind.begin(), c.kind.end()));
        auto filled = fill<nvkDbUebergangDataDict>(drawing, c.kind, L"");
        OpenTable<nvkDbUebergangDataDict> t(filled.tableId);
        EXPECT_EQ(t->getGroupName(), c.group);
    }
    // A flange kind given to a reducer table is turned down as a whole: result 0 and no rows,
    // without a reported problem, since the helper would fail on one. That is why the "%" still
    // standing in the row does no harm here.
    auto other = fill<nvkDbUebergangDataDict>(drawing, L"Flansch rawData V1", row);
    EXPECT_EQ(other.result, 0);
    OpenTable<nvkDbUebergangDataDict> ot(other.tableId);
    EXPECT_EQ(ot->numRecords(), 0);
}

// After the two diameters come pairs of a step along the axis and a radius, and kontur keeps them
// as a flat list, so three pairs give size 6. RB simply ends after them; RC adds two pairs of
// zeros, which must not be counted. Rows are told apart by DN2, 42.4 before 48.3.
TEST(ReducerCatalogue, RotationBodyEndsAtTheLastPairTheLeafHolds)
{
    WorkingDrawing drawing;
    // art, block, kg, length, DN1 (= d1), DN2 (= d2), pairs, and nothing after them.
    auto filled = fill<nvkDbUebergangDataDict>(drawing, L"Reduzierung rotbody V1",
                                               L"      L1=RB:blk:0.5:60:60.3:42.4:-10:30:50:25:20:21\n"
                                               L"      L1=RC:blk:0.5:60:60.3:48.3:-10:30:50:25:20:21:0:0:0:0\n");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        OpenRow<nvkDbUebergangDataDictRecord> row(filled.tableId, i);
        // ASSERT stops here if the profile has the wrong size, because the depths checked next are
        // derived from its steps.
        ASSERT_EQ(row->kontur.size(), 6u);
        // The first step is -10, so the profile starts 10 before the part's origin, and that is
        // the socket depth at end A.
        EXPECT_DOUBLE_EQ(row->muffenTiefeA, 10);
        EXPECT_DOUBLE_EQ(row->muffenTiefeE, 0.0);  // (-10 + 50 + 20) - 60
        EXPECT_DOUBLE_EQ(row->durchmesser1, 60.3);
        EXPECT_TRUE(std::isfinite(row->muffenTiefeE));
    }
}

// The leaf gives one DN and two diameters, 60 and 100. Both ends get the diameter 60 and the wall
// (100 - 60) / 2 = 20, and the second DN is a copy of the first. A second key would tell nothing
// apart, so DN is the one level.
TEST(ReducerCatalogue, GasketHasOneKeyAndWallsFromItsDiameters)
{
    WorkingDrawing drawing;
    auto filled = fill<nvkDbUebergangDataDict>(drawing, L"Flanschdichtung rawData V1",
                                               L"      L1=G:blk:50:60:100:0.1:2:A:E\n");
    OpenRow<nvkDbUebergangDataDictRecord> row(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(row->durchmesser1, 60);
    EXPECT_DOUBLE_EQ(row->durchmesser2, 60);
    EXPECT_DOUBLE_EQ(row->wandstaerke1, 20);
    EXPECT_DOUBLE_EQ(row->wandstaerke2, 20);
    EXPECT_DOUBLE_EQ(row->dn2, 50);
    OpenTable<nvkDbUebergangDataDict> t(filled.tableId);
    EXPECT_EQ(t->getLeveldataCount(), 1);
}

// The outer radius is half the diameter, 114.3 / 2 = 57.15. It also bounds the height: the full
// length 40 on the axis, and 0 from the outer radius outwards, the radius itself included.
TEST(EndPartCatalogue, DishedEndAnglesAndHeights)
{
    WorkingDrawing drawing;
    // art, block, DN, d, wall, kg, socket d, socket depth, length, rim, knuckle r, crown r, desc
    // crown = wall + length - rim = 3 + 40 - 10 = 33: knuckle angle pi/2, crown angle 0.
    auto filled = fill<nvkDbEndbauteilDataDict>(drawing, L"Boden rawData V1",
                                                L"      L1=B1:blk:100:114.3:3:1:0:0:40:10:11:33:A\n"
                                                L"      L1=B2:blk:150:168.3:3:1:0:0:40:10:17:0:A\n");
    OpenRow<nvkDbEndbauteilDataDictRecord> row(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(row->krempenWinkel, kPi / 2);
    EXPECT_DOUBLE_EQ(row->woelbWinkel, 0);
    EXPECT_DOUBLE_EQ(row->aussenRadius, 57.15);
    EXPECT_DOUBLE_EQ(row->getLaengeMitAusmitte(0.0), 40);
    EXPECT_DOUBLE_EQ(row->getLaengeMitAusmitte(57.15), 0);
    EXPECT_DOUBLE_EQ(row->getLaengeMitAusmitte(80.0), 0);
    // A crown radius of 0 gives a finite height.
    OpenRow<nvkDbEndbauteilDataDictRecord> flat(filled.tableId, 1);
    // B2 has an outer radius of 84.15, so the distance 20 lies within the end and the height
    // really is worked out from the crown radius 0.
    EXPECT_TRUE(std::isfinite(flat->getLaengeMitAusmitte(20.0)));
    OpenTable<nvkDbEndbauteilDataDict> t(filled.tableId);
    EXPECT_EQ(t->getGroupName(), L"Boeden");
}

// The height of a dished end at a distance from its axis follows its crown; a crown smaller
// than the distance or of 0 still gives a height.
TEST(EndPartCatalogue, DishedEndHeightFollowsTheCrown)
{
    // The height is the length 40 less the drop of the crown, R - sqrt(R*R - x*x). For R = 120 and
    // x = 30 the drop is about 3.81 and the height 36.19; at x = 57, just inside the outer radius
    // 57.15, they are 14.40 and 25.60. With R = 20 and x = 30 the root would be of a negative
    // number and counts as 0, giving 40 - 20 = 20. With R = 0 there is no drop.
    struct Case {
        const char* name;
        const wchar_t* crown;
        double distance;
        double expected;
    } cases[] = {
        {"axis", L"120", 0.0, 40.0},
        {"half way", L"120", 30.0, 40.0 - (120.0 - std::sqrt(120.0 * 120.0 - 30.0 * 30.0))},
        {"near the rim", L"120", 57.0, 40.0 - (120.0 - std::sqrt(120.0 * 120.0 - 57.0 * 57.0))},
        {"crown below the distance", L"20", 30.0, 20.0},
        {"crown 0", L"0", 30.0, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a drawing of its own, so index 0 is sure to be the row of this case.
        WorkingDrawing drawing;
        auto filled = fill<nvkDbEndbauteilDataDict>(
            drawing, L"Boden rawData V1", std::wstring(L"      L1=B1:blk:100:114.3:3:1:0:0:40:10:11:") + c.crown + L":A\n");
        OpenRow<nvkDbEndbauteilDataDictRecord> row(filled.tableId, 0);
        // OpenRow reports a failed open with EXPECT and carries on, so the pointer is checked here
        // before it is used.
        ASSERT_NE(row.row, nullptr);
        const double height = row->getLaengeMitAusmitte(c.distance);
        EXPECT_TRUE(std::isfinite(height));
        EXPECT_NEAR(height, c.expected, 1e-9);
    }
}

// Neither part is curved, so the length does not depend on the distance from the axis. For the
// flat end the distance 100 is far outside its radius and still gives 12, where a dished end would
// give 0.
TEST(EndPartCatalogue, BlindFlangeAndFlatEndAnswerTheirLength)
{
    WorkingDrawing drawing;
    auto blind = fill<nvkDbEndbauteilDataDict>(drawing, L"Blindflansch rawData V1",
                                               L"      L1=BF:blk:50:60.3:0:4:0:0:165:20:102:3:4:18:125:16\n");
    OpenRow<nvkDbEndbauteilDataDictRecord> row(blind.tableId, 0);
    // The length is the sum of two leaf values, the plate of 20 and the raised part of 3. The
    // radius checked next is half of 165.
    EXPECT_DOUBLE_EQ(row->laenge, 23);
    EXPECT_DOUBLE_EQ(row->radius1, 82.5);
    EXPECT_DOUBLE_EQ(row->lochkreisRadius, 125);  // stored as given
    EXPECT_EQ(row->getAnsDesc(0), L"");
    EXPECT_DOUBLE_EQ(row->getLaengeMitAusmitte(0.0), 23);
    OpenTable<nvkDbEndbauteilDataDict> t(blind.tableId);
    EXPECT_EQ(t->getGroupName(), L"Blindflansche");

    auto flat = fill<nvkDbEndbauteilDataDict>(drawing, L"Flachboden rawData V1", L"      L1=FB:blk:50:60.3:3:1:0:0:12\n");
    OpenRow<nvkDbEndbauteilDataDictRecord> f(flat.tableId, 0);
    EXPECT_DOUBLE_EQ(f->getLaengeMitAusmitte(100.0), 12);
}

// Diameters are halved on the way in: 165 gives 82.5 and the bolt circle 125 gives 62.5. This
// differs from the blind flange, which keeps its 125 undivided. The leaf's socket depth is 0, so
// the DN 50 row of the socket table supplies depth 18 and diameter 60.3, halved to 30.15.
TEST(FlangeCatalogue, RadiiAreHalfTheCatalogueDiametersAndSocketsComeFromPortE)
{
    WorkingDrawing drawing;
    // art, block, DN, d, wall, kg, length, hub1 d, l, hub2 d, l, disc d, l, cone d, l, neck l,
    // socket d, socket depth, bolts, hole d, circle d, bolt size, desc A, desc E
    auto filled = fill<nvkDbFlanschDataDict>(
        drawing, L"Flansch rawData V1",
        L"      L1=F50:blk:50:165:2.9:2.5:45:70:10:80:5:165:18:90:10:2:0:0:4:18:125:16:A:E\n",
        L"    MuffenE=SOCKETS\n");
    OpenRow<nvkDbFlanschDataDictRecord> row(filled.tableId, 0);
    EXPECT_DOUBLE_EQ(row->aussenRadius, 82.5);
    EXPECT_DOUBLE_EQ(row->lochkreisRadius, 62.5);
    EXPECT_DOUBLE_EQ(row->radius3, 82.5);
    EXPECT_EQ(row->lochAnzahl, 4);
    EXPECT_DOUBLE_EQ(row->muffenTiefe, 18);
    EXPECT_DOUBLE_EQ(row->muffenRadius, 30.15);
    // A kind meant for end parts is not read by the flange table. It leaves the table empty with
    // result 0 and reports no problem.
    auto other = fill<nvkDbFlanschDataDict>(drawing, L"Boden rawData V1", L"      L1=F50:blk:50\n");
    EXPECT_EQ(other.result, 0);
    OpenTable<nvkDbFlanschDataDict> t(other.tableId);
    EXPECT_EQ(t->numRecords(), 0);
}

// The block file is the catalogue folder and the block name joined as they are: a catalogue may
// keep its blocks in a folder beside its own.
TEST(RowBlocks, BlockNameIsJoinedToTheCatalogueFolderAsItIs)
{
    struct Case {
        std::wstring folder;
        std::wstring name;
        std::wstring expected;
    };
    // The cases fix the rules of the join: ".." is not resolved, a missing slash after the folder
    // is not supplied ("/cat" and "elbow" give "/catelbow.dwg"), backslashes become slashes, and
    // an empty name gives an empty path.
    const std::vector<Case> cases = {
        {L"/cat/", L"elbow", L"/cat/elbow.dwg"},
        {L"/cat/", L"sub/elbow", L"/cat/sub/elbow.dwg"},
        {L"/cat/", L"../blocks/elbow", L"/cat/../blocks/elbow.dwg"},
        {L"/cat/", L"sub/../../x", L"/cat/sub/../../x.dwg"},
        {L"/cat", L"elbow", L"/catelbow.dwg"},
        {L"C:\\Kat\\", L"elbow", L"C:/Kat/elbow.dwg"},
        {L"/cat/", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(pipecatalogue::joinBlockFile(c.folder, c.name, false), c.expected);
    }
    // The last argument says whether an ending already in the name is respected. With true "b.dwg"
    // stays as it is; with false the ending is added regardless and comes out twice.
    EXPECT_EQ(pipecatalogue::joinBlockFile(L"/cat/", L"b.dwg", true), L"/cat/b.dwg");
    EXPECT_EQ(pipecatalogue::joinBlockFile(L"/cat/", L"b.dwg", false), L"/cat/b.dwg.dwg");
}

// A block path that could not be loaded is remembered in a list shared by the flange rows. The
// first call tries the file, gets null and adds the path; the second gets null as well and adds
// nothing.
TEST(RowBlocks, MissingBlockFileIsTriedOnce)
{
    WorkingDrawing drawing;
    // The folder is real and holds no "gone.dwg", so the load fails because of the file and not
    // because of the folder.
    const std::wstring folder = tubecoreTempFolder("missing_block").wstring() + L"/";
    auto filled = fill<nvkDbFlanschDataDict>(
        drawing, L"Flansch rawData V1", L"      L1=F50:gone:50:165:2.9:2.5:45:70:10:80:5:165:18:90:10:2:0:5:4:18:125:16\n",
        L"", L"", folder);
    nvkDbFlanschDataDictRecord* row = nullptr;
    {
        // The table is needed just to find the row's id, so the inner scope closes it before the
        // block is asked for.
        OpenTable<nvkDbFlanschDataDict> t(filled.tableId);
        ASSERT_EQ(acdbOpenObject(row, t->recordIdAt(0), AcDb::kForRead), Acad::eOk);
    }
    // The list belongs to the class and outlives a single test, so growth is measured against the
    // size found here and not against zero.
    const std::size_t before = nvkDbFlanschDataDictRecord::failedBlockFiles().size();
    EXPECT_EQ(row->getBlockDef(AcDb::kForRead), nullptr);
    EXPECT_TRUE(nvkDbFlanschDataDictRecord::failedBlockFiles().contains(row->blockDatei));
    EXPECT_EQ(nvkDbFlanschDataDictRecord::failedBlockFiles().size(), before + 1);
    EXPECT_EQ(row->getBlockDef(AcDb::kForRead), nullptr);
    EXPECT_EQ(nvkDbFlanschDataDictRecord::failedBlockFiles().size(), before + 1);
    row->close();
}


// A drawing keeps the block path its catalogue named where the drawing was made. Opened on
// another machine, a row whose stored folder is gone reads the file of the same name from the
// folder its parts set is read from here; the row keeps its stored text.
TEST(RowBlocks, AStoredBlockPathThatIsGoneIsReadFromTheSetsCatalogueFolder)
{
    WorkingDrawing drawing;
    const AcDbObjectId setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    const AcDbObjectId tableId = drawing.table(setId, L"RWB_BOGEN90_3D");
    ASSERT_FALSE(tableId.isNull());
    // The folder the sample set is read from. One case stores this path itself, to show that a
    // stored path which exists is used directly.
    const std::wstring here = sampleFolder() + L"/RWB_STAHL_PN16/";
    // Each case uses a row with its own DN, because a row that has loaded its block keeps it and
    // could not show a second load. The Windows path checks that the file name is also found after
    // backslashes. The last two cases must fail: one names a file the folder lacks, the other
    // leaves no file name to look for.
    const struct {
        const char* name;
        double dn;
        std::wstring stored;
        bool loads;
    } cases[] = {
        {"another machine's folder", 50, L"/nowhere/i44/data/partssets/RWB_STAHL_PN16/ST-B90-DN50.dwg", true},
        {"a Windows path", 40, L"C:\\Planung\\Kataloge\\RWB_STAHL_PN16\\ST-B90-DN40.dwg", true},
        {"the stored path is there", 32, here + L"ST-B90-DN32.dwg", true},
        {"a file the catalogue folder lacks", 25, L"/nowhere/RWB_STAHL_PN16/ST-B90-DN999.dwg", false},
        {"a folder without a file name", 20, L"/nowhere/RWB_STAHL_PN16/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId rowId = drawing.row(tableId, c.dn);
        ASSERT_FALSE(rowId.isNull());
        nvkDbBogenDataDictRecord* row = nullptr;
        // Opened for write because the test replaces the stored path below.
        ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForWrite), Acad::eOk);
        // If the row already had a block, getBlockDef could answer with it and the stored path
        // would not be tried at all.
        ASSERT_TRUE(row->getBlockDefinitionId().isNull()) << "not loaded before";
        row->blockDatei = c.stored;
        AcDbBlockTableRecord* block = row->getBlockDef(AcDb::kForRead);
        EXPECT_EQ(block != nullptr, c.loads);
        // The block comes back open and has to be closed by the caller.
        if (block) block->close();
        EXPECT_EQ(row->blockDatei, c.stored) << "the stored text stays as stored";
        row->close();
    }
}

namespace {

// Describes one marker by its number, position and two axes. The direction it faces is the cross
// product of x and y: (1,0,0) and (0,0,1) give (0,-1,0), which is the "facing -Y" of the bend test
// below. Swapping the two axes turns the marker round.
struct MarkerSpec {
    int number;
    AcGePoint3d position;
    AcGeVector3d x;
    AcGeVector3d y;
};

// A block definition holding connection markers (diameter 60.3).
AcDbObjectId makeMarkerBlock(AcDbDatabase* db, const std::vector<MarkerSpec>& markers)
{
    AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(db->getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord();
    // "*U" is the AutoCAD prefix for anonymous blocks: the database completes it to a unique name,
    // so several marker blocks can live in one drawing.
    block->setName(L"*U");
    AcDbObjectId blockId;
    EXPECT_EQ(blocks->add(blockId, block), Acad::eOk);
    // The block table can be closed at once, because the new block stays open for write on its own
    // until the markers are in it.
    blocks->close();
    for (const MarkerSpec& spec : markers) {
        auto* marker = new AcDbAnschluss();
        marker->setCoords(spec.position, spec.x, spec.y);
        NvkAnschlussBauteilData data;
        data.setSwpNr(spec.number);
        data.setDurchmesser(60.3);
        marker->setBauteilData(data);
        // Appending passes the marker to the database, so it is closed afterwards and not deleted.
        EXPECT_EQ(block->appendAcDbEntity(marker), Acad::eOk);
        marker->close();
    }
    block->close();
    return blockId;
}

// The row gets a block id and nothing else. Radius and diameter stay as the constructor left them,
// so the getters have to measure them from the block's markers. With a null id the row has no
// block yet, which the undo test uses.
AcDbObjectId bendRowWithBlock(AcDbDatabase* db, AcDbObjectId blockId)
{
    auto* row = new nvkDbBogenDataDictRecord();
    AcDbObjectId rowId;
    EXPECT_EQ(db->addAcDbObject(rowId, row), Acad::eOk);
    row->setBlockDefId(blockId);
    row->close();
    return rowId;
}

}  // namespace

TEST(BendCatalogue, RadiusAndDiameterMeasuredFromTheBlockMarkers)
{
    WorkingDrawing drawing;
    // A 90 degree bend about the Z axis: marker 1 at (76,0,0) facing -Y, marker 2 at (0,76,0)
    // facing -X. A further marker 3 is not a connection end.
    AcDbObjectId blockId = makeMarkerBlock(
        drawing.db(), {{3, {10, 10, 0}, {1, 0, 0}, {0, 1, 0}},
                       {1, {76, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                       {2, {0, 76, 0}, {0, 1, 0}, {0, 0, -1}}});
    AcDbObjectId rowId = bendRowWithBlock(drawing.db(), blockId);
    nvkDbBogenDataDictRecord* row = nullptr;
    ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
    EXPECT_NEAR(row->getBogenRadius(), 76.0, 1e-9);
    EXPECT_DOUBLE_EQ(row->getDurchmesser(), 60.3);
    row->close();
    // The measured values stay in the row and are filed with it.
    ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
    // Reads the field and not the getter, to show that the value measured while the row was open
    // for read was stored in the row.
    EXPECT_NEAR(row->bogenRadius, 76.0, 1e-9);
    DwgMemoryFiler filer(AcDb::kFileFiler, drawing.db());
    ASSERT_EQ(row->dwgOutFields(&filer), Acad::eOk);
    row->close();
    nvkDbBogenDataDictRecord back;
    // The filer has one position for writing and reading, so it must go back to the start before
    // the fields are read in the order they were written.
    filer.rewind();
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    EXPECT_NEAR(back.bogenRadius, 76.0, 1e-9);
}

TEST(BendCatalogue, ParallelMarkersGiveTheDiameterAsRadius)
{
    WorkingDrawing drawing;
    // The axes make marker 1 face +X and marker 2 face -X, 100 apart. Parallel directions have no
    // bend centre, so the radius falls back to the marker diameter 60.3; the distance 100 plays no
    // part.
    AcDbObjectId blockId = makeMarkerBlock(
        drawing.db(), {{1, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {2, {100, 0, 0}, {0, 0, 1}, {0, 1, 0}}});
    AcDbObjectId rowId = bendRowWithBlock(drawing.db(), blockId);
    nvkDbBogenDataDictRecord* row = nullptr;
    ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(row->getBogenRadius(), 60.3);
    row->close();
}

// Markers that face the same way but for a rounding difference meet so far away that the bend
// is straight: the radius is the diameter, as for parallel markers, and the row reads back from
// the drawing.
TEST(BendCatalogue, NearlyParallelMarkersGiveTheDiameterAsRadius)
{
    WorkingDrawing drawing;
    // Marker 2 faces (1, 1e-9, 0), so the planes across the two ends are x = 0 and x = 100 - 1e-9
    // * y. They do meet, but at y = 1e11, and a check for exactly parallel directions would let
    // that pass as a radius.
    AcDbObjectId blockId = makeMarkerBlock(
        drawing.db(), {{1, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {2, {100, 0, 0}, {-1e-9, 1, 0}, {0, 0, 1}}});
    AcDbObjectId rowId = bendRowWithBlock(drawing.db(), blockId);
    nvkDbBogenDataDictRecord* row = nullptr;
    ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(row->getBogenRadius(), 60.3);
    DwgMemoryFiler stored(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(row->dwgOutFields(&stored), Acad::eOk);
    row->close();
    stored.rewind();
    nvkDbBogenDataDictRecord back;
    EXPECT_EQ(back.dwgInFields(&stored), Acad::eOk);
}

// Both ends are needed before anything is measured. Marker 1 alone does carry the diameter 60.3,
// yet diameter and radius both stay at the fallback 1.0, and the angle counts as variable.
TEST(BendCatalogue, BlockWithoutEndMarkerLeavesTheFallbacks)
{
    WorkingDrawing drawing;
    AcDbObjectId blockId = makeMarkerBlock(drawing.db(), {{1, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    AcDbObjectId rowId = bendRowWithBlock(drawing.db(), blockId);
    nvkDbBogenDataDictRecord* row = nullptr;
    ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(row->getBogenRadius(), 1.0);
    EXPECT_DOUBLE_EQ(row->getDurchmesser(), 1.0);
    EXPECT_EQ(row->isAngleVariable(), 1);
    row->close();
}

// Each case has its own article number, which is how a row is recognised after reopening. The rows
// written must come back as the class their kind calls for, and the two rotation bodies must keep
// the length of their profile.
TEST(CatalogueDrawingFile, KindsOutsideTheSampleSetsSurviveSaveAndOpen)
{
    const std::filesystem::path file = tubecoreTempFolder("other_kinds") / "kinds.dwg";
    struct Case {
        std::wstring kind;
        std::wstring rows;
        std::wstring article;
        std::wstring rowClass;
    };
    const std::vector<Case> cases = {
        {L"einfache Rohre", L"      L1=ER:15:21.3:2:1:6000:0:0:0\n", L"ER", L"nvkDbRohrDataDictRecord"},
        {L"Rohre rawData", L"      L1=RR:20:26.9:2:1.4:6000:5:5:24:A:E\n", L"RR", L"nvkDbRohrDataDictRecord"},
        {L"variable Boegen", L"      L1=VB:15:21.3:28:2:0.1\n", L"VB", L"nvkDbBogenDataDictRecord"},
        {L"Reduzierung rotbody V1", L"      L1=RB:blk:0.5:60:60.3:42.4:-10:30:50:25:20:21:A:E\n", L"RB",
         L"nvkDbUebergangDataDictRecord"},
        {L"Uebergang rotbody V1", L"      L1=UB:blk:0.5:60:60.3:42.4:-10:30:70:25:A:E\n", L"UB",
         L"nvkDbUebergangDataDictRecord"},
        {L"Schraubuebergang rawData V1", L"      L1=SU:blk:0.3:40:20:26.9:30:15:15:21.3:22:12:A:E\n", L"SU",
         L"nvkDbUebergangDataDictRecord"},
        {L"Uebergang rawData V1", L"      L1=UR:blk:0.3:40:20:26.9:15:30:15:21.3:12:22:A:E\n", L"UR",
         L"nvkDbUebergangDataDictRecord"},
        {L"Flachboden rawData V1", L"      L1=FB:blk:50:60.3:3:1:0:0:12\n", L"FB", L"nvkDbEndbauteilDataDictRecord"},
    };
    {
        // The inner scope ends the first drawing before the file is opened, so what is checked
        // afterwards can come from the file alone.
        WorkingDrawing drawing;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.kind.begin(), c.kind.end()));
            // fill needs the table class at compile time, while the cases name a kind. A probe
            // table made from the kind tells its class name, which picks the right instance. The
            // probe does not enter a database, so the unique_ptr deletes it.
            std::unique_ptr<nvkPartsDataDict> probe(nvkPartsDataDictDecorator::createTable(c.kind));
            ASSERT_NE(probe, nullptr);
            const std::wstring tableClass = probe->isA()->name();
            int result = 0;
            if (tableClass == L"nvkDbRohrDataDict") {
                result = fill<nvkDbRohrDataDict>(drawing, c.kind, c.rows).result;
            } else if (tableClass == L"nvkDbBogenDataDict") {
                result = fill<nvkDbBogenDataDict>(drawing, c.kind, c.rows).result;
            } else if (tableClass == L"nvkDbUebergangDataDict") {
                result = fill<nvkDbUebergangDataDict>(drawing, c.kind, c.rows).result;
            } else {
                result = fill<nvkDbEndbauteilDataDict>(drawing, c.kind, c.rows).result;
            }
            EXPECT_EQ(result, 1);
        }
        ASSERT_EQ(drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    // The first argument false leaves out the default contents, as ObjectARX requires of a
    // database that is to be filled by readDwgFile.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    std::map<std::wstring, std::wstring> classOfArticle;
    std::map<std::wstring, std::size_t> profileOfArticle;
    for (const AcDbObjectId& id : reopened.allObjectIds()) {
        nvkPartsDataDictRecord* row = nullptr;
        // All objects of the drawing are walked, and opening one that is not a parts row as such
        // fails. That is the expected way to skip layers, tables and the like, so it is not
        // reported.
        if (acdbOpenObject(row, id, AcDb::kForRead) != Acad::eOk) continue;
        classOfArticle[row->getArtikelNr()] = row->isA()->name();
        if (auto* reducer = nvkDbUebergangDataDictRecord::cast(row)) {
            profileOfArticle[row->getArtikelNr()] = reducer->kontur.size();
        }
        row->close();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.begin(), c.kind.end()));
        // An article missing from the file gives an empty class name through the map's operator[],
        // so a lost row fails here too.
        EXPECT_EQ(classOfArticle[c.article], c.rowClass);
    }
    // RB has three pairs and UB two, each stored as two numbers. The description texts after them
    // end the profile and are not counted.
    EXPECT_EQ(profileOfArticle[L"RB"], 6u);
    EXPECT_EQ(profileOfArticle[L"UB"], 4u);
}

// A bad value costs the whole row and gives one problem text, with the source, the table and the
// value. Surplus values are milder: this pipe kind reads 11, the last row has 13, so the row stays
// and a warning in the log names the 2 ignored ones. The table is filled by hand here because the
// fill helper fails on a reported problem.
TEST(PipeCatalogue, RowsWithValuesAgainstTheirMeaningAreDroppedWithTheirPlace)
{
    struct Case {
        const char* name;
        const wchar_t* kind;
        std::wstring row;
        const char* problem;  // "" for a sound row
        const char* warning;  // "" when no warning is due
    } cases[] = {
        {"sound row", L"Rohre rawData", L"      L1=R20:20:26.9:2:1.4:6000:5:0:24:A:E\n", "", ""},
        {"diameter beyond any double", L"Rohre rawData", L"      L1=R20:20:1e400:2:1.4:6000:5:0:24:A:E\n",
         "leaf \"L1\": value \"1e400\" is not a finite number", ""},
        {"diameter nan", L"Rohre rawData", L"      L1=R20:20:nan:2:1.4:6000:5:0:24:A:E\n", "is not a finite number", ""},
        {"negative wall", L"Rohre rawData", L"      L1=R20:20:26.9:-2:1.4:6000:5:0:24:A:E\n",
         "wall thickness -2.000000 is negative", ""},
        {"zero diameter", L"Rohre rawData", L"      L1=R20:20:0:2:1.4:6000:5:0:24:A:E\n",
         "diameter 0.000000 is not greater than 0", ""},
        {"negative DN", L"Rohre rawData", L"      L1=R20:-20:26.9:2:1.4:6000:5:0:24:A:E\n", "DN -20.000000 is not greater", ""},
        {"segment count not whole", L"Boegen rawData",
         L"      L1=BR:blk:20:26.9:2:0.5:90:0:0:38:4.5:0:0:0:0:0:0:0:0:0:0:A:E\n", "value \"4.5\" is not a whole number", ""},
        {"extra values", L"Rohre rawData", L"      L1=R20:20:26.9:2:1.4:6000:5:0:24:A:E:x:y\n", "",
         "leaf \"L1\" has 2 value(s) more than the kind \"Rohre rawData\" reads; they are ignored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingDrawing drawing;
        std::unique_ptr<CNode> holder = makeSet(L"", c.row);
        CNode* root = holder->GetName() == L"Set" ? holder.get() : holder->GetChild(L"Set");
        nvkPartsDataDict* table = nullptr;
        if (std::wstring(c.kind) == L"Boegen rawData") table = new nvkDbBogenDataDict();
        else table = new nvkDbRohrDataDict();
        AcDbObjectId tableId;
        ASSERT_EQ(drawing.db()->addAcDbObject(tableId, table), Acad::eOk);
        std::vector<std::wstring> problems;
        table->setLoadContext(&problems, L"sets/Stahl.prd");
        // The log is shared by the whole process, so it is emptied right before the fill;
        // otherwise a warning from an earlier case would be found again.
        HostLog::instance().clear();
        int rows = table->setFromNodes(root, root->GetChild(L"T"), root->GetChild(L"DEFAULT"), c.kind, L"/cat/");
        table->setLoadContext(nullptr, L"");
        table->close();
        // An empty problem text marks a row that is kept. The row with extra values belongs to
        // these, since it causes a warning and no problem.
        const bool sound = *c.problem == '\0';
        EXPECT_EQ(rows, sound ? 1 : 0);
        // ASSERT is needed because the first problem is read right after this.
        ASSERT_EQ(problems.size(), sound ? 0u : 1u);
        if (!sound) {
            const std::string text = toUtf8(problems[0]);
            EXPECT_NE(text.find("sets/Stahl.prd: table"), std::string::npos) << text;
            EXPECT_NE(text.find("bad values, the row is dropped"), std::string::npos) << text;
            EXPECT_NE(text.find(c.problem), std::string::npos) << text;
        }
        const std::string log = HostLog::instance().text();
        if (*c.warning) {
            EXPECT_NE(log.find("Warning: sets/Stahl.prd: table"), std::string::npos) << log;
            EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        } else {
            // A dropped row is reported through the problem list and must not show up as a warning
            // in the log as well.
            EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
        }
    }
}

// A row that loads its block while a command runs names the block as a recorded change: UNDO of
// the command takes the block back and gives back the row without it, whether the row was open
// for read (a draw) or for write when it loaded the block.
TEST(RowBlocks, UndoOfTheCommandThatLoadedARowsBlockGivesBackTheRowWithoutIt)
{
    WorkingDrawing drawing;
    const std::filesystem::path file = tubecoreTempFolder("row_block_undo") / "elbow.dwg";
    {
        // Writes a small but real drawing as the block file, since here the load has to succeed.
        // The inner scope ends this database before the row reads the file.
        AcDbDatabase blockDrawing;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, blockDrawing.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(76, 0, 0));
        ASSERT_EQ(space->appendAcDbEntity(line), Acad::eOk);
        line->close();
        space->close();
        ASSERT_EQ(blockDrawing.saveAs(file.wstring().c_str()), Acad::eOk);
    }
    // Both open modes are run because a row opened for read has to record its change for undo as
    // well, not just one that was opened for write.
    for (AcDb::OpenMode mode : {AcDb::kForRead, AcDb::kForWrite}) {
        SCOPED_TRACE(mode == AcDb::kForRead ? "row open for read" : "row open for write");
        const AcDbObjectId rowId = bendRowWithBlock(drawing.db(), AcDbObjectId::kNull);
        {
            nvkDbBogenDataDictRecord* row = nullptr;
            ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForWrite), Acad::eOk);
            // The path is set before the undo group begins. The undo must take away the loaded
            // block alone and leave the row and its path in place.
            row->blockDatei = file.wstring();
            row->close();
        }
        drawing.db()->beginUndoGroup();
        nvkDbBogenDataDictRecord* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, rowId, mode), Acad::eOk);
        AcDbBlockTableRecord* block = row->getBlockDef(AcDb::kForRead);
        ASSERT_NE(block, nullptr);
        // The id is kept because the block pointer may not be used after close, and the check
        // after the undo still has to find the block.
        const AcDbObjectId blockId = block->objectId();
        block->close();
        // Block and row are closed before the group ends, so that their changes fall inside the
        // group that is undone.
        row->close();
        drawing.db()->endUndoGroup();
        ASSERT_TRUE(drawing.db()->undoLastGroup());
        // The undo has to reach two places: the block that was added to the drawing is erased, and
        // the row loses its reference to it. If the second part failed, the row would point to an
        // erased block.
        EXPECT_TRUE(blockId.isErased());
        ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(row->getBlockDefinitionId().isNull());
        row->close();
    }
}
