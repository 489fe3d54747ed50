// The reference-edge, insulation-properties and material panes of the part-properties
// dialog, each on a small host that owns the record: the reference-edge grid, typed and
// computed thicknesses with the previous part's thickness, the pressure list and header of
// the material pane and its reload.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CBezugskanteRollDlg.h"
#include "CDialog.h"
#include "CIsoPropRollDlg.h"
#include "CNode.h"
#include "HostInput.h"
#include "HostLog.h"
#include "TextCodec.h"
#include "nvkBezug.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkIsoThicknessManager.h"
#include "nvkMaterialRollDlg.h"
#include "nvkReportNavigator.h"
#include "nvkSortimentPruefung.h"
#include "tubeplan_dialog_test_support.h"

namespace {

using namespace dialogtest;

// A pane under test gets this host twice, as its parent window and as the owner of the record. A
// test therefore prepares rec, lets the pane work on it and reads the result back from the same
// object.
class Host : public CDialog, public nvkPipePropHost {
public:
    Host() : CDialog(static_cast<UINT>(990)) {}
    nvkPipePropRecord& record() override { return rec; }
    // Pushes the record into the pane's controls again through UpdateData(FALSE). The window
    // handle is checked because open() enters the pane before its window exists, and a pane object
    // can outlive its window after DestroyWindow.
    void reloadPanes() override
    {
        ++reloads;
        if (pane && pane->m_hWnd) pane->UpdateData(FALSE);
    }
    nvkPipePropRecord rec;
    // Borrowed, not owned: open() points it at a pane on the test body's stack, so it must not be
    // followed once that body has ended.
    CRollDlg* pane = nullptr;
    int reloads = 0;
};

class PanesTest : public DialogTest {
protected:
    // The bare template has to be registered before Create, which looks it up by the id 990 that
    // the Host constructor also passes. The dialog log is emptied last, so TearDown judges only
    // lines written from here on.
    void SetUp() override
    {
        DialogTest::SetUp();
        DlgTemplate host;
        host.id = 990;
        host.cx = 268;
        host.cy = 200;
        mfcRegisterDialogTemplate(host, nullptr);
        HostInput::instance().clear();
        ASSERT_TRUE(m_host.Create(990, nullptr));
        m_host.ShowWindow(SW_SHOW);
        nvkDialogs::clearLog();
    }
    // Any log line containing "skipped" fails the test, so a scripted step that was passed over
    // cannot go unnoticed behind green expectations. The input queue and the thickness rules live
    // in shared instances that outlast a test, so they are emptied here.
    void TearDown() override
    {
        for (const auto& line : nvkDialogs::logLines())
            if (line.find(L"skipped") != std::wstring::npos) ADD_FAILURE() << std::string(line.begin(), line.end());
        m_host.pane = nullptr;  // the panes lived in the test body
        m_host.DestroyWindow();
        HostInput::instance().clear();
        nvkIsoThicknessManager::instance()->clear();
        DialogTest::TearDown();
    }
    // Enters the pane in the host before creating its window, so that a reload asked for during
    // creation already finds it. The pane stays owned by the caller and has to live as long as the
    // host may refresh it.
    template <class Pane>
    Pane& open(Pane& pane, UINT templateId)
    {
        m_host.pane = &pane;
        EXPECT_TRUE(pane.Create(templateId, &m_host));
        pane.ShowWindow(SW_SHOW);  // as an open pane: its controls take clicks and typing
        return pane;
    }
    std::wstring field(CWnd& pane, int id)
    {
        CString value;
        pane.GetDlgItemText(id, value);
        return value.GetString();
    }
    Host m_host;
};

// Makes the round trip for each type: record to radios, then radios to record. Exactly one of the
// nine buttons may be checked, so the inner loop also compares the eight that must be off.
TEST_F(PanesTest, ReferenceEdgeEveryTypeShowsItsRadioAndComesBackUnchanged)
{
    // type -> the radio of its grid place (column left / middle / right, row top / middle / bottom).
    const int radioOf[9] = {21049, 21050, 21051, 21043, 21175, 21052, 21045, 21044, 21053};
    CBezugskanteRollDlg pane(27254, &m_host, &m_host);
    open(pane, 27254);
    for (int type = 0; type < 9; ++type) {
        m_host.rec.referenceEdgeType = type;
        pane.UpdateData(FALSE);
        for (int id : radioOf)
            EXPECT_EQ(pane.GetDlgItem(id)->SendMessage(BM_GETCHECK) == BST_CHECKED, id == radioOf[type]) << type << " " << id;
        // Overwrites the type with a value no radio stands for. Without this the next check would
        // pass even if UpdateData(TRUE) wrote nothing.
        m_host.rec.referenceEdgeType = -1;
        pane.UpdateData(TRUE);
        EXPECT_EQ(m_host.rec.referenceEdgeType, type);
    }
    // Loading and reading back are not a change by the user, so the flag that a click sets must
    // still be 0 after all nine rounds.
    EXPECT_EQ(m_host.rec.modifyFlags[6], 0);
}

// Starts at type 4 and clicks radio 21053, the last entry of the grid used in the test above,
// index 8. The record must therefore change from 4 to 8, and the header must follow.
TEST_F(PanesTest, ReferenceEdgeRadioClickSetsTheTypeAndTheNeighbourFlag)
{
    m_host.rec.referenceEdgeType = 4;
    CBezugskanteRollDlg pane(27254, &m_host, &m_host);
    open(pane, 27254);
    nvkDialogs::queueAction(L"27254 check 21053 1");
    nvkDialogs::runQueuedActions(pane);
    // An action still waiting would mean that the click never reached the pane, and the checks
    // below would then fail for a misleading reason.
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    EXPECT_EQ(m_host.rec.referenceEdgeType, 8);
    EXPECT_EQ(m_host.rec.modifyFlags[6], 1);
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Bauteilbezug: " + nvkBezug::bezeichnung(8));
}

class InsulationTest : public PanesTest {
protected:
    // Builds two materials, two thickness rules and one tee with the dimensions 80 / 80 / 50. HALB
    // maps DN 80 to 45 and DN 50 to 30, the other rule to 88 and 77. No number occurs in both
    // rules, so a computed thickness shows which rule produced it.
    void SetUp() override
    {
        PanesTest::SetUp();
        for (const wchar_t* name : {L"MW", L"PIR"}) {
            const AcDbObjectId id = nvkIsoManager::createNewIsoDictRec(name);
            // The key name and the display text differ on purpose: lookups below use "MW", while
            // the list shows "MW Rohrschale".
            AcDbObjectPointer<nvkIsoDictRec> record(id, AcDb::kForWrite);
            record->setLangBezeichnung(std::wstring(name) + L" Rohrschale");
        }
        CNode root(L"Daemmdicken");
        // A rule whose name holds menu characters stays one entry.
        for (const wchar_t* type : {L"HALB", L"A|B>C"}) {
            CNode* rule = root.AddChild(type);
            rule->AddLeaf(L"DN", type[0] == L'H' ? L"50:30" : L"50:77");
            rule->AddLeaf(L"DN", type[0] == L'H' ? L"80:45" : L"80:88");
        }
        nvkIsoThicknessManager::instance()->loadFromNode(root);
        m_set = addSet(m_db, L"Stahl Nord", L"Werk Nord", {{L"T_ST", L"TStuecke", 1, 16, {}}}, {6, 10, 16});
        AcDbObjectPointer<nvkPartsSet> set(m_set, AcDb::kForRead);
        AcDbObjectPointer<nvkPartsDataDict> tees(set->getDataDictId(L"T_ST"), AcDb::kForWrite);
        auto* row = new nvkPartsDataDictRecord();
        row->setDimValue(1, 80);
        row->setDimValue(2, 80);
        row->setDimValue(3, 50);
        tees->appendRecord(row, m_tee);
        // After the append the drawing owns the row. It is closed here, not deleted, so that later
        // opens by m_tee succeed.
        row->close();
    }
    // A new tee continuing a previous part at port 0.
    void newTee(double predecessor)
    {
        nvkPipePropRecord& r = m_host.rec;
        r.mode = 1;
        r.hasPredecessor = 1;
        r.insulatedPortCount = 3;
        r.catalogueRecordId = m_tee;
        r.predecessorThickness = predecessor;
        for (double& t : r.insulationThickness) t = predecessor;
    }
    AcDbObjectId m_set, m_tee;
};

TEST_F(InsulationTest, MaterialListFromTheDrawingAndAnUnknownRecordReplacedByTheFirst)
{
    m_host.rec.insulationRecordId = nvkIsoManager::findIsoDictRec(L"PIR");
    CIsoPropRollDlg pane(27268, &m_host, &m_host);
    open(pane, 27268);
    EXPECT_EQ(itemsOf(pane.m_materials), (std::vector<std::wstring>{L"MW Rohrschale", L"PIR Rohrschale"}));
    EXPECT_EQ(pane.m_materials.GetCurSel(), 1);
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Isolierung: PIR Rohrschale");
    // m_tee is a valid id of the wrong kind, a catalogue row. fillMaterials finds no list entry
    // for it and falls back to the first one, MW, which it also writes into the record.
    m_host.rec.insulationRecordId = m_tee;  // not an insulation record
    pane.fillMaterials();
    EXPECT_EQ(m_host.rec.insulationRecordId, nvkIsoManager::findIsoDictRec(L"MW"));
}

// A null id means "no insulation" and is kept, unlike the unknown id in the test above, which is
// replaced by the first material. Filling the list, showing the header and storing must all leave
// it null; only a choice in the list sets a material.
TEST_F(InsulationTest, APartWithoutInsulationStaysWithoutUntilAMaterialIsChosen)
{
    m_host.rec.insulationRecordId = AcDbObjectId();
    CIsoPropRollDlg pane(27268, &m_host, &m_host);
    open(pane, 27268);
    EXPECT_EQ(pane.m_materials.GetCount(), 2);
    EXPECT_EQ(pane.m_materials.GetCurSel(), -1);
    EXPECT_TRUE(m_host.rec.insulationRecordId.isNull());
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Isolierung:  - ohne - ");
    pane.storeSettings();
    EXPECT_TRUE(m_host.rec.insulationRecordId.isNull()) << "OK keeps the part without insulation";
    nvkDialogs::queueAction(L"27268 select 3010 \"PIR Rohrschale\"");
    nvkDialogs::runQueuedActions(pane);
    EXPECT_EQ(m_host.rec.insulationRecordId, nvkIsoManager::findIsoDictRec(L"PIR"));
}

TEST_F(InsulationTest, MaterialEditorAddsToTheDrawingAndTheListIsFilledAgain)
{
    m_host.rec.insulationRecordId = nvkIsoManager::findIsoDictRec(L"PIR");
    CIsoPropRollDlg pane(27268, &m_host, &m_host);
    open(pane, 27268);
    // The editor 29150 opens and ends inside the click on 3026, so its own actions must already
    // stand in the queue before that click is added.
    nvkDialogs::queueAction(L"29150 set 1002 Kautschuk 19 mm");
    nvkDialogs::queueAction(L"29150 click 1003");
    nvkDialogs::queueAction(L"29150 set 1002 MW");  // already there: refused
    nvkDialogs::queueAction(L"29150 click 1003");
    nvkDialogs::queueAction(L"29150 click IDOK");
    nvkDialogs::queueAction(L"27268 click 3026");
    nvkDialogs::runQueuedActions(pane);
    EXPECT_EQ(itemsOf(pane.m_materials),
              (std::vector<std::wstring>{L"Kautschuk 19 mm", L"MW Rohrschale", L"PIR Rohrschale"}));
    // The new entry sorts in front and moves PIR from index 1 to index 2. The record holds an id,
    // not a list position, so the chosen material must stay the same.
    EXPECT_EQ(m_host.rec.insulationRecordId, nvkIsoManager::findIsoDictRec(L"PIR"));
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Ein Dämmstoff mit diesem Namen ist bereits vorhanden.");
}

TEST_F(InsulationTest, EmptyDictionaryLeavesTheListEmptyAndTheRecordUnchanged)
{
    // Declared before the pane, so it is destroyed after it. The host services hold only a pointer
    // to this local database, which is why the fixture's database must be put back before the test
    // ends.
    AcDbDatabase empty;
    acdbHostApplicationServices()->setWorkingDatabase(&empty);
    m_host.rec.insulationRecordId = AcDbObjectId();
    CIsoPropRollDlg pane(27268, &m_host, &m_host);
    open(pane, 27268);
    EXPECT_EQ(pane.m_materials.GetCount(), 0);
    EXPECT_TRUE(m_host.rec.insulationRecordId.isNull());
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Isolierung:  - ohne - ");
    // The window is closed while the database it was filled from is still the working one. The
    // checks above are EXPECTs, which do not leave the function, so the restoring line below is
    // reached even when one fails.
    pane.DestroyWindow();
    acdbHostApplicationServices()->setWorkingDatabase(&m_db);
}

TEST_F(InsulationTest, TypedThicknessIsAWholeNumberAndSurvivesReloadsUntilARuleIsChosen)
{
    m_host.rec.mode = 1;
    m_host.rec.insulatedPortCount = 3;
    m_host.rec.catalogueRecordId = m_tee;
    m_host.rec.insulationThicknessType = L"HALB";
    CIsoPropRollDlg pane(27269, &m_host, &m_host);
    open(pane, 27269);
    // Computed from the rule for DN 80 / 80 / 50.
    EXPECT_EQ((std::vector<double>(m_host.rec.insulationThickness, m_host.rec.insulationThickness + 3)),
              (std::vector<double>{45, 45, 30}));
    struct Case {
        const wchar_t* typed;
        double stored;
        const wchar_t* shown;
    };
    // Reading stops at the first character that is no digit: "12.7" gives 12, without rounding up
    // to 13, and "65 mm" gives 65. The field is then rewritten with the unit.
    for (const Case& c : {Case{L"80", 80, L"80 mm"}, Case{L"12.7", 12, L"12 mm"}, Case{L"65 mm", 65, L"65 mm"}}) {
        nvkDialogs::queueAction(std::wstring(L"27269 set 3020 ") + c.typed);
        // TAB leaves the field, and only then is the typed text taken into the record.
        nvkDialogs::queueAction(L"27269 key 3020 TAB");
        nvkDialogs::runQueuedActions(pane);
        EXPECT_EQ(m_host.rec.insulationThickness[1], c.stored) << c.typed;
        EXPECT_EQ(field(pane, 3020), c.shown);
    }
    EXPECT_EQ(pane.typed[1], 1);
    EXPECT_EQ(m_host.rec.modifyFlags[4], 1);
    // Each refresh would compute 45 for port 1 from HALB again if the typed mark were ignored.
    // Port 1 must keep 65 while port 0, never typed, keeps its computed 45. Two refreshes show
    // that the mark is not used up by the first.
    pane.UpdateData(FALSE);
    pane.UpdateData(FALSE);
    EXPECT_EQ(m_host.rec.insulationThickness[1], 65);
    EXPECT_EQ(m_host.rec.insulationThickness[0], 45);
    // The menu offers both rules as two entries; choosing one recomputes every port.
    HostInput::instance().push(L"A|B>C");
    // Choosing a rule ends the typed value as well: port 1 goes from 65 to 88, the DN 80 value of
    // the new rule, along with the untyped ports.
    pane.onThicknessMenu();
    EXPECT_EQ(m_host.rec.insulationThicknessType, L"A|B>C");
    EXPECT_EQ((std::vector<double>(m_host.rec.insulationThickness, m_host.rec.insulationThickness + 3)),
              (std::vector<double>{88, 88, 77}));
    EXPECT_EQ(field(pane, 3020), L"88 mm");
    HostInput::instance().push(L"B");  // no entry of its own
    pane.onThicknessMenu();
    EXPECT_EQ(m_host.rec.insulationThicknessType, L"A|B>C");
}

// The leading whole number is read first, then the thickness range holds: a typed number too
// big for it is refused with a message naming it, and the stored thickness stays.
TEST_F(InsulationTest, TypedThicknessOutsideItsRangeIsRefusedAndTheStoredOneStays)
{
    m_host.rec.mode = 2;
    m_host.rec.insulatedPortCount = 3;
    m_host.rec.insulationThickness[1] = 40;
    CIsoPropRollDlg pane(27269, &m_host, &m_host);
    open(pane, 27269);
    struct Case {
        const char* name;
        std::wstring typed;
        double stored;
        const wchar_t* named;  // in the refusal; null: taken without a message
    };
    // A double ends near 1.8e308, so 400 nines cannot be held as a finite number. The isfinite
    // check below guards against an infinity reaching the record.
    const std::wstring longDigits(400, L'9');
    // The refused cases stand before the accepted ones because all share one pane: an accepted
    // number marks port 1 as typed, and the check for typed[1] == 0 in a later refused case could
    // then fail. Input without a leading digit, such as "abc" or "-5", counts as 0 and is
    // accepted.
    const Case cases[] = {
        {"400 digits", longDigits, 40, L"9999999999"},
        {"14 digits", L"12345678901234", 40, L"12345678901234"},
        {"just above the range", L"1001 mm", 40, L"1001"},
        {"the range's top", L"1000", 1000, nullptr},
        {"none typed reads 0", L"abc", 0, nullptr},
        {"a sign is no digit", L"-5", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        // Set again for each case, because an accepted number replaces the 40 that the refused
        // cases expect to find unchanged.
        m_host.rec.insulationThickness[1] = 40;
        nvkDialogs::queueAction(L"27269 set 3020 " + c.typed);
        nvkDialogs::queueAction(L"27269 key 3020 TAB");
        nvkDialogs::runQueuedActions(pane);
        EXPECT_EQ(m_host.rec.insulationThickness[1], c.stored);
        EXPECT_TRUE(std::isfinite(m_host.rec.insulationThickness[1]));
        if (c.named) {
            ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
            EXPECT_NE(nvkMessageBoxes::records()[0].text.find(c.named), std::wstring::npos)
                << basekit::toUtf8(nvkMessageBoxes::records()[0].text);
            EXPECT_EQ(field(pane, 3020), L"40 mm");
            EXPECT_EQ(pane.typed[1], 0) << "a refused number is not the port's typed thickness";
        } else {
            EXPECT_TRUE(nvkMessageBoxes::records().empty());
        }
    }
}

TEST_F(InsulationTest, NewTeeTakesThePreviousThicknessAtItsJoiningPort)
{
    struct Case {
        double predecessor;
        int port;
        std::vector<double> thicknesses;
    };
    // All entries start at 10. A predecessor of 40 overwrites only the joining port, so port 2
    // gives 10, 10, 40, 10. A predecessor of 0 clears all four entries, including the fourth,
    // which lies beyond the three insulated ports.
    for (const Case& c : {Case{0, 0, {0, 0, 0, 0}}, Case{40, 0, {40, 10, 10, 10}}, Case{40, 2, {10, 10, 40, 10}}}) {
        newTee(10);
        m_host.rec.predecessorThickness = c.predecessor;
        m_host.rec.connectedPort = c.port;
        CIsoPropRollDlg pane(27269, &m_host, &m_host);
        open(pane, 27269);
        EXPECT_EQ((std::vector<double>(m_host.rec.insulationThickness, m_host.rec.insulationThickness + 4)), c.thicknesses);
        // The joining port's thickness comes from the previous part, so its field is read-only;
        // the other two must stay editable.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((pane.GetDlgItem(kIsoThicknessEdits[i])->GetStyle() & ES_READONLY) != 0, i == c.port) << i;
        // The rule menu is offered to a tee (three insulated ports), not to a part with one.
        EXPECT_TRUE(pane.GetDlgItem(3051)->IsWindowEnabled());
        EXPECT_FALSE(pane.GetDlgItem(3037)->IsWindowVisible());
        pane.DestroyWindow();
    }
    m_host.rec.insulatedPortCount = 1;
    CIsoPropRollDlg single(27268, &m_host, &m_host);
    open(single, 27268);
    EXPECT_FALSE(single.GetDlgItem(3051)->IsWindowEnabled());
    single.DestroyWindow();
}

class MaterialPaneTest : public PanesTest {
protected:
    // The steel set suggests 6, 10, 16 and 25, but its pipe table covers only 6 to 16, so 25 must
    // not be offered. The copper set holds pipes alone, which makes it the set that lacks a part
    // group.
    void SetUp() override
    {
        PanesTest::SetUp();
        m_steel = addSet(m_db, L"Stahl Nord", L"Werk Nord", {{L"ROHR", L"Rohre", 6, 16, {50, 80}}}, {6, 10, 16, 25});
        m_copper = addSet(m_db, L"Kupfer", L"Kupfer Süd", {{L"CU", L"Rohre", 1, 16, {15}}}, {6, 10});
        m_host.rec.mode = 1;
        m_host.rec.dataDictName = L"Rohre";
    }
    AcDbObjectId m_steel, m_copper;
};

TEST_F(MaterialPaneTest, PressureListFromSuggestionsBetweenTheBoundsThenTheBounds)
{
    struct Case {
        double hostPressure;
        double after;
        std::wstring shown;
    };
    // A pressure inside the range is kept. 25 lies above the upper bound 16 and is dropped to -1,
    // so the user has to choose. A host value of -1 means none was given yet, and the initial
    // pressure 16 steps in.
    for (const Case& c : {Case{10, 10, L"10.0 bar"}, Case{25, -1, L"- bitte wählen -"}, Case{-1, 16, L"16.0 bar"}}) {
        m_host.rec.partsSetId = m_steel;
        m_host.rec.systemPressure = c.hostPressure;
        m_host.rec.initialSystemPressure = 16;
        nvkMaterialRollDlg pane(27270, &m_host, &m_host);
        open(pane, 27270);
        EXPECT_EQ(itemsOf(pane.m_pressures), (std::vector<std::wstring>{L"6.0 bar", L"10.0 bar", L"16.0 bar"}));
        EXPECT_EQ(m_host.rec.systemPressure, c.after) << c.hostPressure;
        EXPECT_EQ(field(pane, 3001), c.shown);
        EXPECT_EQ(pane.isValid(), c.after == -1 ? 0 : 1);
        pane.DestroyWindow();
    }
}

TEST_F(MaterialPaneTest, TheOnlyStageStandingInForAMissingOneIsNamed)
{
    const AcDbObjectId oneStage = addSet(m_db, L"Stahl Ein", L"Werk Nord", {{L"ROHR1", L"Rohre", 1, 16, {50}}}, {10});
    struct Case {
        double hostPressure;
        bool named;
    };
    // With a single stage there is nothing to choose, so 999 is replaced by 10 and the log must
    // name both numbers. A pressure that already equals the stage must leave no such line.
    for (const Case& c : {Case{999, true}, Case{10, false}}) {
        HostLog::instance().clear();
        m_host.rec.partsSetId = oneStage;
        m_host.rec.systemPressure = c.hostPressure;
        m_host.rec.initialSystemPressure = c.hostPressure;
        nvkMaterialRollDlg pane(27270, &m_host, &m_host);
        open(pane, 27270);
        EXPECT_EQ(m_host.rec.systemPressure, 10) << c.hostPressure;
        EXPECT_EQ(HostLog::instance().text().find(
                      "Die Druckstufe 999.0 bar gibt es in diesem Materialset nicht; verwendet wird 10.0 bar.") !=
                      std::string::npos,
                  c.named)
            << HostLog::instance().text();
        pane.DestroyWindow();
    }
}

TEST_F(MaterialPaneTest, MakersMaterialsAndAGroupMissingFromTheSet)
{
    // The copper set has no table for this group, so no pressure range exists. The pressure
    // becomes -1 and its list is disabled although the material itself is valid; the error text
    // therefore asks for the pressure, not for the material.
    m_host.rec.dataDictName = L"TStuecke";
    m_host.rec.partsSetId = m_copper;
    m_host.rec.systemPressure = 10;
    nvkMaterialRollDlg pane(27270, &m_host, &m_host);
    open(pane, 27270);
    EXPECT_EQ(itemsOf(pane.m_makers), (std::vector<std::wstring>{L"Alle", L"Kupfer Süd", L"Werk Nord"}));
    EXPECT_EQ(pane.m_makers.GetCurSel(), 1);
    EXPECT_EQ(itemsOf(pane.m_materials), (std::vector<std::wstring>{L"Kupfer"}));
    EXPECT_EQ(m_host.rec.systemPressure, -1);
    EXPECT_FALSE(pane.m_pressures.IsWindowEnabled());
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Bauteiltyp nicht in diesem Materialset vorhanden!");
    EXPECT_EQ(std::wstring(pane.getErrorText().GetString()), L"Sie haben noch kein gültigen Systemdruck angegeben.");
    // "Alle": both sets, the part's set still chosen.
    nvkDialogs::queueAction(L"27270 select 3002 \"Alle\"");
    nvkDialogs::runQueuedActions(pane);
    EXPECT_EQ(itemsOf(pane.m_materials), (std::vector<std::wstring>{L"Kupfer", L"Stahl Nord"}));
    EXPECT_EQ(pane.m_materials.GetCurSel(), 0);
    EXPECT_EQ(m_host.rec.partsSetId, m_copper);
    EXPECT_EQ(m_host.rec.modifyFlags[7], 1);
}

TEST_F(MaterialPaneTest, HeaderShowsTheSelectionTextOnOneLineCutAfterFortyCharacters)
{
    {
        // The inner block closes the set before the pane is created. An object still open for
        // writing could not be opened for reading, and the header would lack its text.
        AcDbObjectPointer<nvkPartsSet> set(m_steel, AcDb::kForWrite);
        set->setComboSelText(L"Stahlrohr geschweisst\r\nEN 10220 mit Zeugnis 3.1 und Prüfung");
    }
    m_host.rec.partsSetId = m_steel;
    m_host.rec.systemPressure = 10;
    nvkMaterialRollDlg pane(27270, &m_host, &m_host);
    open(pane, 27270);
    // The line break becomes one space, and "Stahlrohr geschweisst EN 10220 mit Zeugn" is exactly
    // 40 characters long; the dots follow after the cut.
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"Material: Stahlrohr geschweisst EN 10220 mit Zeugn... (10.0 bar)");
    // 12.5 is none of the set's stages. The field takes a typed pressure between them as it
    // stands, and storeSettings remembers that number.
    nvkDialogs::queueAction(L"27270 set 3001 12.5 bar");
    nvkDialogs::queueAction(L"27270 key 3001 TAB");
    nvkDialogs::runQueuedActions(pane);
    EXPECT_EQ(m_host.rec.systemPressure, 12.5);
    EXPECT_EQ(m_host.rec.modifyFlags[5], 1);
    pane.storeSettings();
    EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_SYS_PN", 0, 2), 12.5);
    EXPECT_EQ(vars()->getString(L"3DT_CURRENT_PARTS_SET", L"", 2), L"Stahl Nord");
}

TEST_F(MaterialPaneTest, ReloadNeedsAChosenSet)
{
    nvkMaterialRollDlg pane(27270, &m_host, &m_host);
    open(pane, 27270);
    ASSERT_EQ(itemsOf(pane.m_materials).front(), L"- bitte wählen -");
    EXPECT_EQ(std::wstring(pane.headerText().GetString()), L"ungültige Materialklasse!");
    EXPECT_EQ(std::wstring(pane.getErrorText().GetString()), L"Sie haben noch kein gültiges Material angegeben.");
    pane.onReload();
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Kein aktuelles Set zum Nachladen ausgewählt.");
    // Sets in the drawing only (no file): choosing one and reloading keeps it chosen.
    nvkDialogs::queueAction(L"27270 select 3000 \"Stahl Nord\"");
    nvkDialogs::runQueuedActions(pane);
    EXPECT_EQ(m_host.rec.partsSetId, m_steel);
    pane.onReload();
    // The count is still 1 from the first refusal, so this reload ran without a new message.
    EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(m_host.rec.partsSetId, m_steel);
    // A check that finds parts no longer fitting the set: reported and told.
    nvkReportNavigator::clearReports();
    auto check = [](AcDbDatabase*, std::vector<std::wstring>& reports) {
        reports.push_back(L"Rohr 1A: Zeile fehlt");
        return 1;
    };
    nvkSortimentPruefung::addCheck(check);
    pane.onReload();
    // Registered checks are shared by the whole test run. Removing it before the ASSERT below
    // matters, since a failing ASSERT leaves the function and the check would stay active for
    // later tests.
    nvkSortimentPruefung::removeCheck(check);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 2u);
    EXPECT_EQ(nvkMessageBoxes::records()[1].text, L"Das neue Materialset hat zu Reports bei einigen Bauteilen geführt\n"
                                                  L"Bitte überprüfen Sie nach dem Editieren die aufgelaufenen Reports.");
    EXPECT_EQ(nvkReportNavigator::reports(), (std::vector<std::wstring>{L"Rohr 1A: Zeile fehlt"}));
    EXPECT_EQ(nvkReportNavigator::refreshCount(), 1);
    EXPECT_EQ(m_host.rec.partsSetId, m_steel);
}

}  // namespace
