// What the dialogs read of the pipe object module and the UI base library: the end types and hose
// kind of the pipe object module's tables of the sample steel set, the preview component of a
// catalogue product, and the assortment check after a parts set was read again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AcDbObjectPointer.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbSymbolTables.h"
#include "CGsPreviewCtrl.h"
#include "CNode.h"
#include "NvkAnschluss.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkNewNetComponent.h"
#include "nvkPartsDataDict.h"
#include "nvkReportNavigator.h"
#include "nvkSortimentPruefung.h"
#include "DataFolder.h"
#include "catalogue_fixture.h"
#include "nvkDialogPipeServices.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

// GoogleTest builds a new fixture object per test, so the drawing and the set loaded into it are
// not shared between tests. The parts sets manager is a singleton, however, and keeps its folders
// from one test to the next.
class DialogServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder comes first: the load below passes only the set's name and no path.
        nvkPartsSetsManager::instance()->setPartsSetsFolders(
            {(std::filesystem::path(basekit::norvakDataFolder()) / "partssets").wstring()});
        m_set = nvkPartsSetsManager::instance()->loadPartsSet(L"RWB_STAHL_PN16", m_drawing.db());
        // A failed assertion here leaves SetUp before the attach, and GoogleTest then skips the
        // test body but still runs TearDown, so the detach has to cope with a module that was not
        // attached.
        ASSERT_FALSE(m_set.isNull());
        nvkDialogPipeServicesAttach();
    }
    void TearDown() override { nvkDialogPipeServicesDetach(); }
    // The set is open only while the id is looked up, since the smart pointer closes it on return.
    // A set that cannot be opened gives a null id, which the callers can assert on.
    AcDbObjectId table(const std::wstring& id)
    {
        AcDbObjectPointer<nvkPartsSet> set(m_set, AcDb::kForRead);
        return set.openStatus() == Acad::eOk ? set->getDataDictId(id) : AcDbObjectId();
    }
    ConstructionDrawing m_drawing;
    AcDbObjectId m_set;
};

TEST_F(DialogServicesTest, PipeTablesAnswerTheirEndTypesAndWhetherTheyAreHoses)
{
    // The column pipeTable is the return value expected of nvkPipeTableEndTypes, while start and
    // end are the texts it has to fill in.
    struct Case {
        const wchar_t* table;
        bool pipeTable;
        const wchar_t* start;
        const wchar_t* end;
        bool hose;
    } const cases[] = {
        {L"RWB_ROHR", true, L"1", L"1", false},
        {L"RWB_SCHLAUCH", true, L"2", L"2", true},
        {L"RWB_SCHWEISSNIPPEL", true, L"1", L"3", false},  // a transition table: ends differ
        {L"RWB_BOGEN90_3D", true, L"1", L"1", false},
    };
    for (const Case& c : cases) {
        // The wide name is narrowed character by character for the trace, which is enough because
        // the table names used here are plain ASCII.
        SCOPED_TRACE(std::string(c.table, c.table + std::wcslen(c.table)));
        const AcDbObjectId id = table(c.table);
        ASSERT_FALSE(id.isNull());
        std::wstring start, end;
        EXPECT_EQ(nvkPipeTableEndTypes(id, start, end), c.pipeTable);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(nvkIsHoseTable(id), c.hose);
    }
    // Both texts are filled beforehand so that a refused call can be told from one that clears its
    // output: the x must still be there afterwards.
    std::wstring start = L"x", end = L"y";
    EXPECT_FALSE(nvkPipeTableEndTypes(m_set, start, end)) << "a parts set is no table";
    EXPECT_EQ(start, L"x");
    EXPECT_FALSE(nvkIsHoseTable(AcDbObjectId()));
}

TEST_F(DialogServicesTest, TheTablesAnswerWhetherTheModuleIsAttachedOrNot)
{
    // The dialogs ask directly, so an answer never depends on what the module attached.
    nvkDialogPipeServicesDetach();
    std::wstring start, end;
    EXPECT_TRUE(nvkPipeTableEndTypes(table(L"RWB_SCHWEISSNIPPEL"), start, end));
    // Joining the ends checks their values and their order at once: start 1 and end 3 give 1/3,
    // while swapped ends would give 3/1.
    EXPECT_EQ(start + L"/" + end, L"1/3");
    EXPECT_TRUE(nvkIsHoseTable(table(L"RWB_SCHLAUCH")));
    // Attached again so that the detach in TearDown finds the state that SetUp left.
    nvkDialogPipeServicesAttach();
}

// Adds the sample catalogues to the steel set of the base fixture. The list file is set on a
// singleton, so TearDown resets it, or it would still be set for the tests that run later.
class PreviewTest : public DialogServicesTest {
protected:
    void SetUp() override
    {
        DialogServicesTest::SetUp();
        nvkCatalogManager::getInstance()->setCatalogListFile(
            (std::filesystem::path(basekit::norvakDataFolder()) / "catalogues" / "Kataloge.prd").wstring());
    }
    void TearDown() override
    {
        DialogServicesTest::TearDown();
        nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
    }
};

TEST_F(PreviewTest, AProductWithADrawingIsPreviewedAsItsNetworkComponent)
{
    CGsPreviewCtrl preview;
    ASSERT_TRUE(preview.init(true));
    // Counts the block records that are not erased. The table is opened by hand and must be closed
    // again, or later attempts to open it for writing would fail. The lambda uses EXPECT because
    // the ASSERT macros need a function that returns void.
    const auto blockCount = [&] {
        AcDbBlockTable* blocks = nullptr;
        EXPECT_EQ(m_drawing.db()->getBlockTable(blocks, AcDb::kForRead), Acad::eOk);
        int n = 0;
        for (const AcDbObjectId& id : blocks->recordIds()) n += id.isErased() ? 0 : 1;
        blocks->close();
        return n;
    };
    const int blocksBefore = blockCount();
    ASSERT_TRUE(nvkPreviewCatalogueProduct(L"ARM_NORD", L"AK-PN16-DN80", preview));
    // The same product is shown a second time before the blocks are counted, so a block left
    // behind by either call would show in the comparison.
    ASSERT_TRUE(nvkPreviewCatalogueProduct(L"ARM_NORD", L"AK-PN16-DN80", preview));
    EXPECT_EQ(blockCount(), blocksBefore) << "previews live outside the planner's drawing";
    preview.zoomExtents(AcGeVector3d(-1.0, -1.0, 1.0));
    EXPECT_GT(preview.segments().size(), 50u) << "the valve's body is drawn into the preview";
    // A second product replaces the first; a product without a drawing of its own, a missing
    // one and an unknown catalogue leave the preview empty (the dialog shows the picture).
    EXPECT_TRUE(nvkPreviewCatalogueProduct(L"PUMPEN_SUED", L"UP-DN32", preview));
    // The first of these refusals follows a successful preview, so an empty segment list there
    // proves that the earlier drawing was removed and not merely that nothing was added.
    for (const auto& [catalogue, product] : {std::pair{L"PUMPEN_SUED", L"RV-UNIVERSAL"},
                                             std::pair{L"ARM_NORD", L"GIBT-ES-NICHT"},
                                             std::pair{L"KEIN_KATALOG", L"AK-PN16-DN80"}}) {
        EXPECT_FALSE(nvkPreviewCatalogueProduct(catalogue, product, preview));
        preview.zoomExtents();
        EXPECT_TRUE(preview.segments().empty());
    }
}

TEST_F(PreviewTest, TheComponentTakesItsPortsFromTheDrawingsMarkers)
{
    const std::wstring folder =
        (std::filesystem::path(basekit::norvakDataFolder()) / "catalogues" / "ARM_NORD").wstring();
    nvkDbNetComponent* component = nullptr;
    // A return of 1 comes with a component that the caller owns. It is not added to the drawing
    // here, so the unique_ptr below deletes it at the end of the test.
    ASSERT_EQ(newNetComponent(component, 1.0, folder, L"AV-F1-PN16-DN50", false, m_drawing.db()), 1);
    std::unique_ptr<nvkDbNetComponent> owned(component);
    ASSERT_EQ(component->anschlussAnzahl(), 2);
    const NvkAnschluss* in = component->getAnschluss(0);
    const NvkAnschluss* out = component->getAnschluss(1);
    // Port normals point out of the valve: the inlet sits at the origin and looks along -x, the
    // outlet lies 230 further along x and looks along +x.
    EXPECT_TRUE(in->getPosition().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(in->getNormal().isEqualTo(AcGeVector3d(-1, 0, 0)));
    EXPECT_NEAR(out->getPosition().x, 230.0, 1e-9) << "face to face of a globe valve DN 50";
    EXPECT_TRUE(out->getNormal().isEqualTo(AcGeVector3d(1, 0, 0)));
    EXPECT_EQ(in->getDn(), 50.0);
    EXPECT_EQ(in->getPn(), 16.0);
    EXPECT_NEAR(in->getDurchmesser(), 60.3, 1e-9);
    EXPECT_FALSE(component->getBlockId(0).isNull());

    // The same drawing gives the same block; a scale moves the ports with it; the folder is
    // searched below only when asked to.
    nvkDbNetComponent* again = nullptr;
    const std::wstring root = (std::filesystem::path(basekit::norvakDataFolder()) / "catalogues").wstring();
    // The root of the catalogues is passed this time, and the name carries the extension that the
    // first call left off. Without the search below the folder the result is 0 and the pointer
    // stays null.
    EXPECT_EQ(newNetComponent(again, 2.0, root, L"AV-F1-PN16-DN50.dwg", false, m_drawing.db()), 0);
    EXPECT_EQ(again, nullptr);
    ASSERT_EQ(newNetComponent(again, 2.0, root, L"AV-F1-PN16-DN50.dwg", true, m_drawing.db()), 1);
    std::unique_ptr<nvkDbNetComponent> second(again);
    EXPECT_EQ(again->getBlockId(0), component->getBlockId(0));
    // The length of 230 at scale 1.0 becomes 2.0 * 230 = 460, although both components use the
    // same block.
    EXPECT_NEAR(again->getAnschluss(1)->getPosition().x, 460.0, 1e-9);
}

// A small steel set read from a tree: its pipe table offers the given sizes.
AcDbObjectId loadSteelSet(AcDbDatabase* db, const std::vector<int>& dns)
{
    CNode root(L"Stahl Test");
    // The id is the same on every call, so a second call counts as reading the same set again and
    // not as adding another one. The reload test below depends on that.
    root.AddLeaf(L"ID", L"ST_TEST");
    root.AddLeaf(L"GEWERK", L"Piping");
    root.AddChild(L"DEFAULT");
    root.AddChild(L"VERBINDUNGSTYPEN");
    CNode* table = root.AddChild(L"T_ROHR");
    CNode* rows = table->AddChild(L"DATEN");
    table->AddLeaf(L"TABELLENART", L"Rohre rawData V2");
    table->AddLeaf(L"GRUPPE", L"Rohre");
    table->AddLeaf(L"VERBINDUNG_A", L"1");
    table->AddLeaf(L"VERBINDUNG_E", L"1");
    for (int dn : dns) {
        // Only 50 and 80 are meant as sizes here: 50 gets the diameter 60.3 and any other number
        // gets 88.9.
        const std::wstring d = dn == 50 ? L"60.3" : L"88.9";
        // For DN 50 the row begins R-50:50:60.3:0:3.2, with the size as its second field; rowOf
        // later finds the row by that size.
        rows->AddLeaf(L"L1", L"R-" + std::to_wstring(dn) + L":" + std::to_wstring(dn) + L":" + d +
                                 L":0:3.2:5:0:6000:0:0:0:0:0:0:0:0:SE:SE");
    }
    std::vector<std::wstring> problems;
    return nvkPartsSetsManager::instance()->loadPartsSetFromNode(root, L"test", L"", db, &problems);
}

// Goes from the set to its pipe table and from there to the row of the size. If the set or the
// table cannot be opened, the result is a null id.
AcDbObjectId rowOf(AcDbObjectId setId, double dn)
{
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return AcDbObjectId();
    AcDbObjectPointer<nvkPartsDataDict> table(set->getDataDictId(L"T_ROHR"), AcDb::kForRead);
    return table.openStatus() == Acad::eOk ? table->getAt(dn) : AcDbObjectId();
}

TEST_F(DialogServicesTest, ReadingASetAgainRelinksItsPartsAndReportsThoseItNoLongerOffers)
{
    const AcDbObjectId first = loadSteelSet(m_drawing.db(), {50, 80});
    ASSERT_FALSE(first.isNull());
    AcDbObjectId pipes[2];
    for (int i = 0; i < 2; ++i) {
        auto* pipe = new nvkDbRohr();
        // The part record is linked before the pipe goes into model space. The order of the array
        // matters below: pipes[0] is DN 50 and pipes[1] is DN 80.
        ASSERT_EQ(pipe->changePartRecord(rowOf(first, i == 0 ? 50 : 80), true), Acad::eOk);
        pipes[i] = addToModelSpace(m_drawing.db(), pipe);
    }
    // Opens the pipe anew on each call, because the check may have changed its record id since the
    // last look.
    auto rowOfPipe = [](AcDbObjectId id) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        return pipe->getPartRecId();
    };
    // The reports are kept statically, so leftovers would upset the count of exactly one report
    // expected further down.
    nvkReportNavigator::clearReports();
    // Starts at -1, a value no check should leave, so the 0 expected below must have been written
    // by start.
    int count = -1;

    // The same set again: every part finds its row in the new tables.
    const AcDbObjectId same = loadSteelSet(m_drawing.db(), {50, 80});
    ASSERT_EQ(nvkSortimentPruefung::start(0, count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rowOfPipe(pipes[0]), rowOf(same, 50));
    EXPECT_EQ(rowOfPipe(pipes[1]), rowOf(same, 80));

    // DN 80 is gone from the set: that pipe keeps its row and is reported, the other follows.
    const AcDbObjectId kept = rowOf(same, 80);
    // The old DN 80 row was noted before this read, so the expectation does not depend on what the
    // read does to the former tables.
    const AcDbObjectId smaller = loadSteelSet(m_drawing.db(), {50});
    ASSERT_EQ(nvkSortimentPruefung::start(0, count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(rowOfPipe(pipes[0]), rowOf(smaller, 50));
    EXPECT_EQ(rowOfPipe(pipes[1]), kept);
    ASSERT_EQ(nvkReportNavigator::reports().size(), 1u);
    EXPECT_NE(nvkReportNavigator::reports()[0].find(L"Stahl Test / T_ROHR"), std::wstring::npos)
        << std::string(nvkReportNavigator::reports()[0].begin(), nvkReportNavigator::reports()[0].end());

    // Unloaded, the module's check no longer runs.
    nvkDialogPipeServicesDetach();
    loadSteelSet(m_drawing.db(), {50});
    // The DN 80 pipe still has no row in the set, so a check that ran would count 1 again. start
    // itself still returns 1, which shows that its return value says nothing about missing parts.
    ASSERT_EQ(nvkSortimentPruefung::start(0, count), 1);
    EXPECT_EQ(count, 0);
    nvkReportNavigator::clearReports();
}

}  // namespace
