// The dimensions pane: the flange's pressure stage and the level fixed by the joining port.
#include <gtest/gtest.h>

#include "CDialog.h"
#include "HostLog.h"
#include "nvkBauteilDimensionenRollDlg.h"
#include "tubeplan_dialog_test_support.h"

namespace {

using namespace dialogtest;

// Gives the pane a parent window and a record without the real dialog around it. Nothing is
// derived here: port counts, table and set ids stay at their defaults unless a test sets them.
class Host : public CDialog, public nvkPipePropHost {
public:
    Host() : CDialog(static_cast<UINT>(990)) {}
    nvkPipePropRecord& record() override { return rec; }
    void reloadPanes() override
    {
        ++reloads;
        if (pane) pane->UpdateData(FALSE);
    }
    nvkPipePropRecord rec;
    // Not owned; it points at a pane on the test's stack. While it is null, reloadPanes only
    // counts the call.
    nvkBauteilDimensionenRollDlg* pane = nullptr;
    int reloads = 0;
};

// Builds one catalogue table in the given set. Each inner vector is a row's keys in level order,
// so {80, 80, 50} is a tee with 80 at levels 1 and 2 and 50 at level 3.
AcDbObjectId addTable(AcDbDatabase& db, AcDbObjectId setId, const std::wstring& id, const std::wstring& group, double maxPn,
                      int levels, const std::vector<std::vector<double>>& rows)
{
    // Stays open for write until the function returns; the pointer's destructor then closes the
    // set, so that the pane can open it.
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
    auto* table = new nvkPartsDataDict();
    table->setStrId(id);
    table->setStrGroup1(group);
    table->setPressureRange(0, maxPn);
    table->setComboSelText(id);
    table->setLeveldataCount(levels);
    // All three levels get the DN format whatever the level count, which is why bend angles appear
    // as "DN 45" in a test below.
    table->setLevelFormat(1, L"DN %.0f");
    table->setLevelFormat(2, L"DN %.0f");
    table->setLevelFormat(3, L"DN %.0f");
    AcDbObjectId tableId;
    // From here on the database owns the table, so it is closed and not deleted. It stays open
    // until its rows are appended.
    set->addDataDict(table, tableId);
    for (const auto& keys : rows) {
        auto* row = new nvkPartsDataDictRecord();
        // Dimension values are numbered from 1, the vector from 0.
        for (std::size_t i = 0; i < keys.size(); ++i) row->setDimValue(static_cast<int>(i) + 1, keys[i]);
        AcDbObjectId rowId;
        table->appendRecord(row, rowId);
        row->close();
    }
    table->close();
    (void)db;
    return tableId;
}

class DimensionsTest : public DialogTest {
protected:
    // The host's template has to be registered before a test calls Create(990). The parts set is
    // made anew for each test, and each test adds the tables it needs.
    void SetUp() override
    {
        DialogTest::SetUp();
        DlgTemplate host;
        host.id = 990;
        host.cx = 268;
        host.cy = 200;
        mfcRegisterDialogTemplate(host, nullptr);
        m_set = addSet(m_db, L"Stahl Nord", L"Werk Nord", {}, {6, 10, 16});
    }
    AcDbObjectId m_set;
};

// The stages are the upper pressures of the three tables: 10, 16 and 40. At 12 bar without a wish,
// 16 is the lowest that reaches. A wish of 25 is no stage and also ends at 16, while a wish of 10
// is a stage and is kept although it lies below 12 bar. No stage reaches 63 bar, so the highest,
// 40, is taken.
TEST_F(DimensionsTest, FlangeTakesTheLowestStageReachingThePressureElseTheHighest)
{
    addTable(m_db, m_set, L"FL_PN10", L"Flansche", 10, 1, {{50}, {80}});
    addTable(m_db, m_set, L"FL_PN16", L"Flansche", 16, 1, {{50}, {80}});
    addTable(m_db, m_set, L"FL_PN40", L"Flansche", 40, 1, {{80}});
    struct Case {
        double flangePn;
        double pressure;
        double chosen;
        std::wstring shown;
    };
    for (const Case& c : {Case{0, 12, 16, L"PN 16"}, Case{25, 12, 16, L"PN 16"}, Case{10, 12, 10, L"PN 10"},
                          Case{0, 63, 40, L"PN 40"}}) {
        // A new host for each case, because the pane writes its choice back into flangePn and
        // would pass it on to the next case.
        Host host;
        ASSERT_TRUE(host.Create(990, nullptr));
        host.rec.dataDictName = L"Flansche";
        host.rec.partsSetId = m_set;
        host.rec.systemPressure = c.pressure;
        host.rec.flangePn = c.flangePn;
        nvkBauteilDimensionenRollDlg pane(dimensionsPaneTemplateFor(L"Flansche", 0), &host, &host);
        host.pane = &pane;
        ASSERT_TRUE(pane.Create(27274, &host));
        EXPECT_EQ(host.rec.flangePn, c.chosen) << c.flangePn << " " << c.pressure;
        auto* pn = static_cast<CComboBox*>(pane.GetDlgItem(3050));
        CString selected;
        pn->GetLBText(pn->GetCurSel(), selected);
        EXPECT_EQ(std::wstring(selected.GetString()), c.shown);
        // The list offers every stage of the set whatever the pressure, so PN 10 can still be
        // picked at 12 bar.
        EXPECT_EQ(itemsOf(*pn), (std::vector<std::wstring>{L"PN 10", L"PN 16", L"PN 40"}));
        // The pane's window is a child of the host's, so it goes first, and both go before their
        // objects leave scope.
        pane.DestroyWindow();
        host.DestroyWindow();
    }
}

// The set has no flange table at all. The requested 16 must not survive in the record, so it falls
// to 0, and the list holds a single disabled entry.
TEST_F(DimensionsTest, FlangeWithoutStagesShowsAnInvalidDisabledPnList)
{
    Host host;
    ASSERT_TRUE(host.Create(990, nullptr));
    host.rec.dataDictName = L"Flansche";
    host.rec.partsSetId = m_set;
    host.rec.systemPressure = 10;
    host.rec.flangePn = 16;
    nvkBauteilDimensionenRollDlg pane(27274, &host, &host);
    ASSERT_TRUE(pane.Create(27274, &host));
    auto* pn = static_cast<CComboBox*>(pane.GetDlgItem(3050));
    EXPECT_EQ(host.rec.flangePn, 0);
    EXPECT_EQ(itemsOf(*pn), (std::vector<std::wstring>{L"- ungültig -"}));
    EXPECT_FALSE(pn->IsWindowEnabled());
    EXPECT_EQ(pane.isValid(), 0);
    EXPECT_EQ(std::wstring(pane.getErrorText().GetString()), L"Sie haben noch keine gültige Bauteilausführung angegeben.");
    pane.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(DimensionsTest, NewTeeJoinedThroughItsBranchFixesLevelThreeAndFiltersTheOthers)
{
    const AcDbObjectId tees = addTable(m_db, m_set, L"T_ST", L"TStuecke", 16, 3,
                                       {{80, 80, 50}, {80, 80, 80}, {100, 100, 50}, {100, 100, 100}, {65, 65, 65}});
    Host host;
    ASSERT_TRUE(host.Create(990, nullptr));
    host.rec.dataDictName = L"TStuecke";
    host.rec.partsSetId = m_set;
    host.rec.systemPressure = 10;
    host.rec.mode = 1;
    host.rec.insulatedPortCount = 3;
    host.rec.givenDimension = 50;
    host.rec.dataDictId = tees;
    nvkBauteilDimensionenRollDlg pane(27263, &host, &host);
    host.pane = &pane;
    ASSERT_TRUE(pane.Create(27263, &host));
    // A new part has no neighbours to carry a change to, so the neighbour box is hidden.
    EXPECT_FALSE(pane.GetDlgItem(3032)->GetStyle() & WS_VISIBLE);
    // The branch (third radio) joins the previous pipe.
    host.rec.connectedPort = 2;
    pane.UpdateData(FALSE);
    pane.onPortClicked();
    // connectedPort and fixedLevel count from 0, while level and levelValues count from 1. The
    // third port is therefore fixedLevel 2 and level[3], which takes the given size of 50.
    EXPECT_EQ(host.rec.fixedLevel, 2);
    EXPECT_EQ(pane.level[3], 50);
    // Only {80, 80, 50} and {100, 100, 50} have a branch of 50, which leaves 80 and 100 for the
    // inlet; 65 drops out.
    EXPECT_EQ(pane.levelValues[1], (std::vector<double>{80, 100}));
    // The fixed level itself is not filtered. It lists each branch size once, in the order of the
    // rows.
    EXPECT_EQ(pane.levelValues[3], (std::vector<double>{50, 80, 100, 65}));
    // Choosing the inlet leaves one outlet; the record is then found.
    auto* inlet = static_cast<CComboBox*>(pane.GetDlgItem(3028));
    inlet->SetCurSel(2);  // after "- bitte wählen -": DN 100
    pane.onLevel1Changed();
    EXPECT_EQ(pane.level[1], 100);
    // With inlet 100 and branch 50 only {100, 100, 50} is left, so the outlet is filled in without
    // a choice and the row is known.
    EXPECT_EQ(pane.level[2], 100);
    EXPECT_FALSE(host.rec.catalogueRecordId.isNull());
    EXPECT_EQ(host.rec.modifyFlags[9], 1);
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Dimensionen: DN 100 / DN 100 / DN 50");
    pane.DestroyWindow();
    host.DestroyWindow();
}

// The table holds DN 80 alone. Asked for 999, the pane takes 80 and names both sizes in a message;
// asked for 80, it takes it silently.
TEST_F(DimensionsTest, ASizeTheSetLacksIsReplacedByTheOnlyOneAndNamed)
{
    const AcDbObjectId pipes = addTable(m_db, m_set, L"R_ST", L"Rohre", 16, 1, {{80}});
    struct Case {
        double given;
        bool named;
    };
    for (const Case& c : {Case{999, true}, Case{80, false}}) {
        // The log is shared by the whole process. Without clearing it, the message of the first
        // case would still be found in the second.
        HostLog::instance().clear();
        Host host;
        ASSERT_TRUE(host.Create(990, nullptr));
        host.rec.dataDictName = L"Rohre";
        host.rec.partsSetId = m_set;
        host.rec.systemPressure = 10;
        host.rec.mode = 1;
        host.rec.givenDimension = c.given;
        host.rec.dataDictId = pipes;
        nvkBauteilDimensionenRollDlg pane(27265, &host, &host);
        host.pane = &pane;
        ASSERT_TRUE(pane.Create(27265, &host));
        EXPECT_EQ(pane.level[1], 80);
        EXPECT_EQ(HostLog::instance().text().find("DN 999 gibt es in diesem Materialset nicht; verwendet wird DN 80.") !=
                      std::string::npos,
                  c.named)
            << HostLog::instance().text();
        pane.DestroyWindow();
        host.DestroyWindow();
    }
}

// Only one number is passed to the format, so a format that wants a string, a %n or a second
// number would read arguments that are not there. Such formats give way to the bare number, which
// keeps its decimals: 2.5 stays "2.5", where %.0f would round it.
TEST_F(DimensionsTest, ALevelFormatFromTheCatalogueIsNeverUsedAsAFormatWithOtherConversions)
{
    EXPECT_EQ(dimensionText(L"DN %.0f", 80), L"DN 80");
    EXPECT_EQ(dimensionText(L"%s %n", 80), L"80");
    EXPECT_EQ(dimensionText(L"%f %f", 2.5), L"2.5");
    EXPECT_EQ(dimensionText(L"", 15), L"15");
}

TEST_F(DimensionsTest, BendOfAOneLevelTableShowsVariableAngleAndAngleChangesAreNotCarriedOver)
{
    // A table with one level has no angle column, so the angle list shows the single entry
    // "variabel" and is disabled. The second table has angles as level 2.
    const AcDbObjectId oneLevel = addTable(m_db, m_set, L"B_FLEX", L"Boegen", 16, 1, {{50}, {80}});
    const AcDbObjectId twoLevels = addTable(m_db, m_set, L"B_3D", L"Boegen", 16, 2, {{50, 45}, {50, 90}, {80, 90}});
    Host host;
    ASSERT_TRUE(host.Create(990, nullptr));
    host.rec.dataDictName = L"Boegen";
    host.rec.partsSetId = m_set;
    host.rec.systemPressure = 10;
    host.rec.dataDictId = oneLevel;
    nvkBauteilDimensionenRollDlg pane(27267, &host, &host);
    host.pane = &pane;
    ASSERT_TRUE(pane.Create(27267, &host));
    auto* angle = static_cast<CComboBox*>(pane.GetDlgItem(3029));
    EXPECT_EQ(itemsOf(*angle), (std::vector<std::wstring>{L"variabel"}));
    EXPECT_FALSE(angle->IsWindowEnabled());
    // An existing part: the radio buttons are hidden, the neighbour boxes shown.
    EXPECT_FALSE(pane.GetDlgItem(1067)->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(pane.GetDlgItem(3033)->GetStyle() & WS_VISIBLE);

    host.rec.dataDictId = twoLevels;
    // Changing the table id in the record does nothing by itself; the pane has to load again to
    // fill its lists from the new table.
    pane.UpdateData(FALSE);
    auto* dn = static_cast<CComboBox*>(pane.GetDlgItem(3028));
    dn->SetCurSel(1);  // after "- bitte wählen -": DN 50
    pane.onLevel1Changed();
    EXPECT_EQ(host.rec.modifyFlags[9], 1);
    // Choosing the size has just set the flag. It is cleared so that the check after the angle
    // change shows whether that change sets it again.
    host.rec.modifyFlags[9] = 0;
    EXPECT_EQ(itemsOf(*angle), (std::vector<std::wstring>{L"- bitte wählen -", L"DN 45", L"DN 90"}));
    // Index 0 is the prompt and 1 is 45, so 2 picks 90.
    angle->SetCurSel(2);
    pane.onLevel2Changed();
    EXPECT_EQ(pane.level[2], 90);
    EXPECT_EQ(host.rec.modifyFlags[9], 0);
    // The angle is level[2] in the pane but index 1 in rememberedLevels, which counts from 0.
    EXPECT_EQ(host.rec.rememberedLevels[1], 90);
    EXPECT_EQ(pane.isValid(), 1);
    pane.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(DimensionsTest, APressureNoTableServesLeavesNoExecutionAndThePaneInvalid)
{
    // A DN 80 pipe of a 16-bar table: at 25 bar no pipe table of the set serves, so the old
    // table and row must not stay chosen; back at 16 bar the part's own come back.
    const AcDbObjectId pipes = addTable(m_db, m_set, L"R_ST", L"Rohre", 16, 1, {{50}, {80}});
    AcDbObjectId row;
    {
        AcDbObjectPointer<nvkPartsDataDict> table(pipes, AcDb::kForRead);
        row = table->getAt(80);
    }
    Host host;
    ASSERT_TRUE(host.Create(990, nullptr));
    host.rec.dataDictName = L"Rohre";
    host.rec.partsSetId = m_set;
    host.rec.systemPressure = 25;
    // The initial ids are set along with the current ones. The current ones are cleared at 25 bar,
    // and the initial ones still name the part's own table and row.
    host.rec.initialDataDictId = host.rec.dataDictId = pipes;
    host.rec.initialCatalogueRecordId = host.rec.catalogueRecordId = row;
    nvkBauteilDimensionenRollDlg pane(27265, &host, &host);
    host.pane = &pane;
    ASSERT_TRUE(pane.Create(27265, &host));
    EXPECT_EQ(itemsOf(pane.m_execution), (std::vector<std::wstring>{L"- ungültig -"}));
    EXPECT_TRUE(host.rec.dataDictId.isNull());
    EXPECT_TRUE(host.rec.catalogueRecordId.isNull());
    EXPECT_EQ(pane.isValid(), 0);
    EXPECT_EQ(std::wstring(pane.getErrorText().GetString()), L"Sie haben noch keine gültige Bauteilausführung angegeben.");
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Dimension: ungültige Ausführung!");

    // The table's upper limit counts as served: 16 bar fits a range of 0 to 16.
    host.rec.systemPressure = 16;
    pane.UpdateData(FALSE);
    EXPECT_EQ(host.rec.dataDictId, pipes);
    EXPECT_EQ(host.rec.catalogueRecordId, row);
    EXPECT_EQ(pane.isValid(), 1);
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Dimension: DN 80");
    pane.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(DimensionsTest, NeighbourBoxClickStoresTheFlagWithoutRefillingTheLists)
{
    const AcDbObjectId pipes = addTable(m_db, m_set, L"R_ST", L"Rohre", 16, 1, {{50}, {80}});
    Host host;
    ASSERT_TRUE(host.Create(990, nullptr));
    host.rec.dataDictName = L"Rohre";
    host.rec.partsSetId = m_set;
    host.rec.systemPressure = 10;
    host.rec.dataDictId = pipes;
    nvkBauteilDimensionenRollDlg pane(27265, &host, &host);
    ASSERT_TRUE(pane.Create(27265, &host));
    auto* dn = static_cast<CComboBox*>(pane.GetDlgItem(3028));
    // The extra entry shows whether the list was rebuilt. A refill would remove it, so finding it
    // still last proves the click left the list alone.
    dn->AddString(L"marker");
    static_cast<CButton*>(pane.GetDlgItem(3032))->SetCheck(BST_CHECKED);
    pane.onNeighbourClicked();
    EXPECT_EQ(host.rec.modifyFlags[8], 1);
    EXPECT_EQ(itemsOf(*dn).back(), L"marker");
    // The mark that holds back a refresh must be cleared again after the click, or later reloads
    // would be held back too.
    EXPECT_EQ(pane.skipRefresh, 0);
    pane.DestroyWindow();
    host.DestroyWindow();
}

// Port 1 would be the second end, but with an insulated port count of 0 the pane falls back to the
// first level. The given 80 then goes to level 1, where {80, 50} and {80, 65} match, leaving 50
// and 65 for level 2; {100, 80} drops out.
TEST_F(DimensionsTest, PortClickBeforeThePortCountIsKnownFixesTheFirstLevel)
{
    const AcDbObjectId reducers = addTable(m_db, m_set, L"RED", L"Reduzierungen", 16, 2, {{80, 50}, {80, 65}, {100, 80}});
    Host host;
    ASSERT_TRUE(host.Create(990, nullptr));
    host.rec.dataDictName = L"Reduzierungen";
    host.rec.partsSetId = m_set;
    host.rec.systemPressure = 10;
    host.rec.mode = 1;
    host.rec.givenDimension = 80;
    host.rec.insulatedPortCount = 0;  // not set by the caller
    host.rec.dataDictId = reducers;
    nvkBauteilDimensionenRollDlg pane(27272, &host, &host);
    host.pane = &pane;
    ASSERT_TRUE(pane.Create(27272, &host));
    host.rec.connectedPort = 1;
    pane.UpdateData(FALSE);
    pane.onPortClicked();
    EXPECT_EQ(host.rec.fixedLevel, 0);
    EXPECT_EQ(pane.level[1], 80);
    EXPECT_EQ(pane.levelValues[2], (std::vector<double>{50, 65}));
    pane.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
